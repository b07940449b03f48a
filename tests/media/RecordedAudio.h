#pragma once
// Audio the graph played into a recording sink: JOV_AUDIO_SINK names a bin that writes 44.1 kHz
// interleaved 16-bit stereo to a file, which the test reads back once the graph is released and
// measures per channel. Use from the test thread.
#include <string>
#include <vector>

namespace mediatest {

// The JOV_AUDIO_SINK description that records into `path`; with `clocked`, at the pace of
// playback, else as fast as the graph decodes.
std::string RecordingSinkDescription(const std::string& path, bool clocked);

class RecordedAudio {
 public:
  static constexpr int kRate = 44100;

  explicit RecordedAudio(const std::string& path);

  double Seconds() const { return static_cast<double>(m_frames) / kRate; }
  // The amplitude (root mean square, full scale 1) of one channel (0 left, 1 right) over
  // [from, to) seconds.
  double Level(int channel, double from, double to) const;
  // The amplitude of a frequency's component in one channel over [from, to) seconds.
  double ToneLevel(int channel, double frequency, double from, double to) const;
  // The largest difference between the two channels over [from, to) seconds, full scale 1.
  double ChannelDifference(double from, double to) const;

 private:
  double Sample(int channel, size_t frame) const;
  void Range(double from, double to, size_t& first, size_t& last) const;

  std::vector<short> m_samples;
  size_t m_frames = 0;
};

}  // namespace mediatest
