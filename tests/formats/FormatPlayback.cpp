/*
 * Plays one medium in a container child process and judges the result. Play sends numbered
 * requests and waits for the matching replies or events, and every line read on the way passes one
 * filter that gathers errors, a log and a suspicious status text. FindPicture measures the
 * screenshot Play takes midway, and ExpectPlayedRight turns the gathered Playback into test
 * failures. A medium that does not open or start playing comes back early, with the later fields
 * at their defaults.
 */
#include "formats/FormatPlayback.h"

#include <cairo/cairo.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <nlohmann/json.hpp>

#include "host/ContainerChild.h"
#include "support/TestSandbox.h"

namespace formatstest {

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

// Longest clip is 2 s; a Finished that has not come by then is late by far more than a tick.
constexpr int kQuitAfterSeconds = 12;

bool IsEvent(const json& line, const char* name) { return line.contains("event") && line["event"] == name; }

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Near-black counts as black: 47 in all three channels is dark, 48 in one of them is not. The
// fourth byte is ignored.
bool Dark(const unsigned char* bgrx) { return bgrx[0] < 48 && bgrx[1] < 48 && bgrx[2] < 48; }

int Distance(const unsigned char* a, const unsigned char* b) {
  return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// Whether a status text such as "CLIP.MP4 is Playing  00:00:03/00:00:02" shows a position past
// the total.
bool PositionPassesTotal(const std::string& status) {
  int h1, m1, s1, h2, m2, s2;
  const size_t slash = status.rfind('/');
  // The position is the eight characters before the last slash, so a slash nearer the start would
  // put the read before the text. In the example above, 3 seconds against 2 gives true.
  if (slash == std::string::npos || slash < 8) return false;
  if (std::sscanf(status.c_str() + slash - 8, "%d:%d:%d/%d:%d:%d", &h1, &m1, &s1, &h2, &m2, &s2) != 6) return false;
  return (h1 * 60 + m1) * 60 + s1 > (h2 * 60 + m2) * 60 + s2;
}

}  // namespace

PictureBox FindPicture(const std::string& pngPath) {
  PictureBox box;
  cairo_surface_t* image = cairo_image_surface_create_from_png(pngPath.c_str());
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
    ADD_FAILURE() << "cannot read the screenshot " << pngPath;
    // Cairo hands back an error surface rather than null, so it is released on this path too.
    cairo_surface_destroy(image);
    return box;
  }
  cairo_surface_flush(image);
  const int width = cairo_image_surface_get_width(image);
  const int height = cairo_image_surface_get_height(image);
  const int stride = cairo_image_surface_get_stride(image);
  const unsigned char* data = cairo_image_surface_get_data(image);
  // The window's frame is as wide on the sides as at the bottom. The video area runs from the
  // caption down to the bar; a window that shrank to its bar, as for sound alone, has none.
  const int border = (width - kWidth) / 2;
  // An image 408 wide and 340 high has a border of 4, which puts the end of the video area at row
  // 320.
  const int bottom = height - border - kBarHeight;
  auto pixel = [&](int x, int y) { return data + y * stride + x * 4; };
  // The caption is skipped by walking down the control's first column to a dark pixel. If there is
  // none, top meets bottom and the scan below finds nothing.
  int top = 0;
  while (top < bottom && !Dark(pixel(border, top))) ++top;
  // The limits start inside out so the first bright pixel sets all four; right still at -1
  // afterwards means no picture.
  int left = width, right = -1, upper = height, lower = -1;
  for (int y = top; y < bottom; ++y)
    for (int x = border; x < border + kWidth && x < width; ++x)
      if (!Dark(pixel(x, y))) {
        left = std::min(left, x), right = std::max(right, x);
        upper = std::min(upper, y), lower = std::max(lower, y);
      }
  if (right >= 0) {
    // The box is relative to the video area and its edges are inclusive, hence the + 1: with a
    // border of 4, columns 4 to 403 give left 0 and width 400.
    box = {left - border, upper - top, right - left + 1, lower - upper + 1, 0};
    const unsigned char* centre = pixel(left + box.width / 2, upper + box.height / 2);
    for (int y = upper + box.height * 2 / 3; y <= lower; ++y)
      for (int x = left; x <= right; ++x)
        if (Distance(pixel(x, y), centre) > 200) ++box.textPixels;
  }
  cairo_surface_destroy(image);
  return box;
}

Playback Play(const PlayRequest& request) {
  Playback seen;
  // Numbers the screenshots, so a later Play in this process cannot read an earlier one's picture.
  static int runs = 0;
  const std::string shot = jovtest::SandboxDir() + "/shot-" + std::to_string(++runs) + ".png";
  jovtest::ContainerChild child({"--ipc", "--headless", "--events", "--size",
                                 std::to_string(kWidth) + "x" + std::to_string(kHeight), "--param",
                                 "ShowErrorPopup=0", "--quit-after", std::to_string(kQuitAfterSeconds)});
  // Every line passes through here, so an Errors event is noted whatever is awaited.
  auto await = [&](const std::function<bool(const json&)>& wanted) {
    return child.WaitFor([&](const json& line) {
      if (line.contains("event") && line["event"] != "StatusChange") seen.log += line.dump() + "\n";
      if (IsEvent(line, "StatusChange") && !line["args"].empty() && line["args"][0].is_string() &&
          seen.statusBeyondEnd.empty() && PositionPassesTotal(line["args"][0].get<std::string>()))
        seen.statusBeyondEnd = line["args"][0].get<std::string>();
      if (IsEvent(line, "Errors")) {
        std::string text;
        // Arguments are joined as JSON, so a numeric code 0 gives text starting "0: ", the prefix
        // ExpectPlayedRight looks for.
        for (const json& arg : line["args"]) text += (text.empty() ? "" : ": ") + arg.dump();
        seen.errors.push_back(text);
      }
      return wanted(line);
    });
  };
  child.Send(1, {"Open", request.locator});
  const json opened = await([](const json& line) { return IsEvent(line, "Open") || IsEvent(line, "Errors"); });
  seen.opened = IsEvent(opened, "Open");
  if (!seen.opened) {
    child.Finish();
    return seen;
  }
  // The error list is checked as well, because an Errors event may already have been noted while
  // waiting for Open.
  if (await([](const json& line) { return IsEvent(line, "Play") || IsEvent(line, "Errors"); }).is_null() ||
      !seen.errors.empty()) {
    child.Finish();
    return seen;
  }
  Clock::time_point start = Clock::now();
  child.Send(2, {"GetDuration"});
  const json duration = await([](const json& line) { return line.contains("request_id") && line["request_id"] == 2; });
  if (duration.contains("data") && duration["data"].is_number()) seen.duration = duration["data"].get<double>();
  // Sleeping until a point counted from Play keeps the time spent on GetDuration from delaying the
  // screenshot.
  std::this_thread::sleep_until(start + std::chrono::duration<double>(request.screenshotAfter));
  child.Send(3, {"host", "screenshot", shot});
  if (await([](const json& line) { return line.contains("request_id") && line["request_id"] == 3; })["error"] ==
      "success")
    seen.picture = FindPicture(shot);
  if (request.seekTo) {
    child.Send(4, {"SetPos", *request.seekTo});
    await([](const json& line) { return line.contains("request_id") && line["request_id"] == 4; });
    // From here the clock runs from the seek, so playingFor must then be the time left after it.
    start = Clock::now();
    child.Send(5, {"GetPos"});
    const json position = await([](const json& line) { return line.contains("request_id") && line["request_id"] == 5; });
    if (position.contains("data") && position["data"].is_number()) seen.positionAfterSeek = position["data"].get<double>();
  }
  // A medium that closed after an error never finishes; waiting on for the bound tells nothing.
  const json end = await([](const json& line) { return IsEvent(line, "Finished") || IsEvent(line, "Close"); });
  // At most one of the two times is set; both stay empty when neither event came.
  if (IsEvent(end, "Finished")) seen.finishedAfter = SecondsSince(start);
  if (IsEvent(end, "Close")) seen.closedAfter = SecondsSince(start);
  child.Finish();
  return seen;
}

// A failed ASSERT only leaves this function; the calling test goes on.
void ExpectPlayedRight(const Playback& seen, const Expected& expected) {
  SCOPED_TRACE("events:\n" + seen.log);
  ASSERT_TRUE(seen.opened) << "no Open event";
  if (expected.end == End::LiveCutOff) {
    // The one error is the cut-off's, when the stream has played to its end.
    ASSERT_EQ(seen.errors.size(), 1u) << "a live stream's end is reported once";
    EXPECT_EQ(seen.errors.front().rfind("0: ", 0), 0u) << "not the cut-off's report: " << seen.errors.front();
    EXPECT_FALSE(seen.finishedAfter) << "a live stream has no end to finish at";
    ASSERT_TRUE(seen.closedAfter) << "no Close after the stream ended";
    EXPECT_GT(*seen.closedAfter, expected.playingFor - 0.3) << "closed before the stream ended";
    EXPECT_LT(*seen.closedAfter, expected.playingFor + 1.5) << "closed late";
  } else {
    // The message is built only when the check fails, so front() is never called on an empty list.
    EXPECT_TRUE(seen.errors.empty()) << "Errors: " << seen.errors.front();
  }
  if (expected.duration) {
    EXPECT_NEAR(seen.duration, *expected.duration, 0.25) << "GetDuration";
  } else {
    EXPECT_LE(seen.duration, 0.0) << "a stream without a length has no duration";
  }
  EXPECT_EQ(seen.statusBeyondEnd, "") << "the time shown passes the duration";
  const PictureBox& box = seen.picture;
  if (expected.aspect == 0) {
    EXPECT_TRUE(box.Empty()) << "audio only, yet a picture of " << box.width << "x" << box.height << " is drawn";
  } else if (box.Empty()) {
    ADD_FAILURE() << "no picture is drawn";
  } else {
    // Within a pixel or two of the shape, whichever side the scaling rounded.
    const double wanted = box.height * expected.aspect;
    // A box 300 high at 4:3 should be 400 wide; the tolerance of about 3.3 accepts 397 to 403. It
    // grows with the aspect because one row more or less shifts the wanted width by that much.
    EXPECT_LE(std::abs(box.width - wanted), 2.0 + expected.aspect)
        << "the picture is drawn " << box.width << "x" << box.height << ", not of aspect " << expected.aspect;
  }
  if (expected.subtitles) {
    EXPECT_GT(box.textPixels, 30) << "no subtitle is drawn over the picture";
  }
  // The live case was timed by its Close above and has no Finished to check.
  if (expected.end == End::LiveCutOff) return;
  ASSERT_TRUE(seen.finishedAfter) << "no Finished event";
  // With playingFor at 2.0, Finished must come between 1.7 and 3.5 seconds.
  EXPECT_GT(*seen.finishedAfter, expected.playingFor - 0.3) << "Finished before the end";
  EXPECT_LT(*seen.finishedAfter, expected.playingFor + 1.5) << "Finished late";
}

}  // namespace formatstest
