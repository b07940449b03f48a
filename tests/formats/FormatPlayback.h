#pragma once
// One medium played through the real container, headless, over its request protocol, and what a
// user would see of it: whether it opened, the errors it raised, the duration the control gives,
// the picture's box on a screenshot taken while it plays, and when Finished came. Use from the
// test thread; the container quits by itself after a bound, so no wait can hang.
#include <optional>
#include <string>
#include <vector>

namespace formatstest {

// The bounding box of the non-black pixels of the video area; empty when no picture is drawn.
struct PictureBox {
  int left = 0, top = 0, width = 0, height = 0;
  // Pixels in the lower third of the box that are far from the colour at its centre: drawn text.
  int textPixels = 0;
  bool Empty() const { return width == 0 || height == 0; }
};

struct PlayRequest {
  std::string locator;
  double screenshotAfter = 0.5;     // seconds after Play; the first second's colour is still up
  std::optional<double> seekTo = std::nullopt;  // SetPos while playing, just after the screenshot
};

struct Playback {
  bool opened = false;
  std::vector<std::string> errors;  // "code: description: details" of each Errors event
  double duration = -1;             // GetDuration once playing
  PictureBox picture;
  std::optional<double> positionAfterSeek;
  std::optional<double> finishedAfter;  // seconds from Play (or from the seek) to Finished
  std::optional<double> closedAfter;    // seconds from Play (or from the seek) to a Close instead
  std::string statusBeyondEnd;      // the first status text whose position passes its total
  std::string log;                  // the events seen, for failure messages
};

// The bounding box of the picture on a screenshot of the container window whose control is
// kWidth x kHeight; the bar's rows and the window's frame are left out.
PictureBox FindPicture(const std::string& pngPath);

Playback Play(const PlayRequest& request);

// How a medium that plays right ends. A stream without a length is a live one to the control:
// when its server stops sending, the control reports the cut-off (an error of code 0) and
// closes, as it does for a live stream it loses; only a medium with a length finishes.
enum class End { Finished, LiveCutOff };

// What a user expects of a medium that plays right.
struct Expected {
  Expected(double shape, std::optional<double> length, double playing = 2.0, bool text = false,
           End ending = End::Finished)
      : aspect(shape), duration(length), playingFor(playing), subtitles(text), end(ending) {}
  double aspect = 0;                  // width over height of the picture as shown; 0: audio only
  std::optional<double> duration;     // seconds; none for a stream without a length
  double playingFor = 2.0;            // seconds from Play (or the seek) to the real end
  bool subtitles = false;             // text drawn over the lower part of the picture
  End end = End::Finished;
};

// Records a test failure, saying what was seen, for each way the playback differs.
void ExpectPlayedRight(const Playback& seen, const Expected& expected);

inline constexpr int kWidth = 400;
inline constexpr int kHeight = 316;  // a 300-row video area above the 16-row bar
inline constexpr int kBarHeight = 16;

}  // namespace formatstest
