/*
 * Measures a headerless recording read back from disk. The sink description fixes the sample
 * layout that the constructor takes for granted, so the two must change together. Each measurement
 * turns seconds into a clamped range of frames and walks the samples in it.
 */
#include "media/RecordedAudio.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "media/TestMedia.h"

namespace mediatest {

std::string RecordingSinkDescription(const std::string& path, bool clocked) {
  return "audioconvert ! audioresample ! audio/x-raw,format=S16LE,rate=44100,channels=2 ! filesink "
         "location=" +
         path + (clocked ? " sync=true" : " sync=false");
}

RecordedAudio::RecordedAudio(const std::string& path) {
  const std::vector<unsigned char> bytes = ReadFileBytes(path);
  // A frame is two 16-bit samples, 4 bytes, and a trailing partial frame is dropped: 10 bytes give
  // 2 frames and 4 samples.
  m_frames = bytes.size() / 4;
  m_samples.resize(m_frames * 2);
  std::memcpy(m_samples.data(), bytes.data(), m_frames * 4);
}

double RecordedAudio::Sample(int channel, size_t frame) const {
  return m_samples[2 * frame + channel] / 32768.0;
}

void RecordedAudio::Range(double from, double to, size_t& first, size_t& last) const {
  first = std::min(m_frames, static_cast<size_t>(std::max(0.0, from) * kRate));
  last = std::min(m_frames, static_cast<size_t>(std::max(0.0, to) * kRate));
  // A reversed range becomes empty, which the callers answer with 0 before they could divide by
  // its length.
  last = std::max(first, last);
}

double RecordedAudio::Level(int channel, double from, double to) const {
  size_t first, last;
  Range(from, to, first, last);
  if (first == last) return 0;
  double sum = 0;
  for (size_t i = first; i < last; ++i) sum += Sample(channel, i) * Sample(channel, i);
  return std::sqrt(sum / static_cast<double>(last - first));
}

// Goertzel's single-frequency transform, scaled so a sine of amplitude A gives A / sqrt(2).
double RecordedAudio::ToneLevel(int channel, double frequency, double from, double to) const {
  size_t first, last;
  Range(from, to, first, last);
  if (first == last) return 0;
  const double coefficient = 2 * std::cos(2 * std::numbers::pi * frequency / kRate);
  double previous = 0, beforePrevious = 0;
  for (size_t i = first; i < last; ++i) {
    const double current = Sample(channel, i) + coefficient * previous - beforePrevious;
    beforePrevious = previous;
    previous = current;
  }
  const double power =
      previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
  // A sine of amplitude A over N frames of whole cycles leaves a power of (A * N / 2) squared, so
  // the root of twice that, divided by N, is A / sqrt(2), the same scale as Level().
  return std::sqrt(2 * power) / static_cast<double>(last - first);
}

double RecordedAudio::ChannelDifference(double from, double to) const {
  size_t first, last;
  Range(from, to, first, last);
  double largest = 0;
  for (size_t i = first; i < last; ++i) largest = std::max(largest, std::abs(Sample(0, i) - Sample(1, i)));
  return largest;
}

}  // namespace mediatest
