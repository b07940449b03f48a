#include <cmath>
#include <numbers>

#include "resources/ModuleTables.h"
#include "resources/Resource.h"

namespace TivanoResources {

namespace {

// The busy animation: twelve grey spokes around the centre, one bright spoke circling clockwise
// with a fading tail, on black (the control's default background). One frame per spoke position,
// so the clip loops seamlessly, at a turn a second.
constexpr int kSide = 32;
constexpr int kSpokes = 12;
constexpr DWORD kFrameMs = 1000 / kSpokes;
constexpr double kInnerRadius = 6.5;
constexpr double kOuterRadius = 14.0;
constexpr double kHalfWidth = 1.4;
constexpr int kSubsamples = 4;  // per axis: the spokes' edges are smoothed
constexpr int kTail = 6;        // spokes behind the head that still glow
constexpr double kDimLevel = 56.0;

double SpokeLevel(int age) {
  if (age >= kTail) return kDimLevel;
  return 255.0 - (255.0 - kDimLevel) * age / kTail;
}

// How bright the point is in `frame`, 0 when it lies on no spoke. Angles run clockwise from the
// top, so spoke k points at k / kSpokes of a turn.
double PointLevel(double dx, double dy, int frame) {
  const double radius = std::hypot(dx, dy);
  if (radius < kInnerRadius || radius > kOuterRadius) return 0.0;
  const double step = 2.0 * std::numbers::pi / kSpokes;
  const double angle = std::atan2(dx, -dy);
  const long nearest = std::lround(angle / step);
  if (radius * std::fabs(std::sin(angle - nearest * step)) > kHalfWidth) return 0.0;
  const int spoke = static_cast<int>(((nearest % kSpokes) + kSpokes) % kSpokes);
  const int age = (frame - spoke + kSpokes) % kSpokes;
  return SpokeLevel(age);
}

std::vector<uint8_t> DrawFrame(int frame) {
  std::vector<uint8_t> pixels(static_cast<size_t>(kSide) * kSide * 4, 0);
  const double centre = kSide / 2.0;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      double sum = 0.0;
      for (int sy = 0; sy < kSubsamples; ++sy)
        for (int sx = 0; sx < kSubsamples; ++sx)
          sum += PointLevel(x + (sx + 0.5) / kSubsamples - centre, y + (sy + 0.5) / kSubsamples - centre,
                            frame);
      const auto grey = static_cast<uint8_t>(std::lround(sum / (kSubsamples * kSubsamples)));
      uint8_t* pixel = &pixels[(static_cast<size_t>(y) * kSide + x) * 4];
      pixel[0] = pixel[1] = pixel[2] = grey;
    }
  }
  return pixels;
}

plat::AnimationClip DrawBusyClip() {
  plat::AnimationClip clip;
  clip.width = kSide;
  clip.height = kSide;
  clip.frameMs = kFrameMs;
  for (int frame = 0; frame < kSpokes; ++frame) clip.frames.push_back(DrawFrame(frame));
  return clip;
}

const plat::AnimationClip& BusyClip() {
  static const plat::AnimationClip clip = DrawBusyClip();
  return clip;
}

}  // namespace

std::span<const plat::AnimationResource> AnimationTable() {
  static const plat::AnimationResource table[] = {{IDR_BUSY_ANIMATION, &BusyClip()}};
  return table;
}

}  // namespace TivanoResources
