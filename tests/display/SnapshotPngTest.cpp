// PNG snapshots of the headless screen: what Cairo reads back from the file is exactly what the
// screen showed, colours and orientation included.
#include <cairo/cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "display/DisplayTestSupport.h"
#include "platform/display/HeadlessPresenter.h"
#include "platform/display/SurfacePng.h"
#include "support/TestSandbox.h"

namespace {

using displaytest::FakeWindow;
using displaytest::FilledSurface;

struct CairoSurfaceRelease {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using CairoSurface = std::unique_ptr<cairo_surface_t, CairoSurfaceRelease>;

CairoSurface ReadPng(const std::string& path) {
  return CairoSurface(cairo_image_surface_create_from_png(path.c_str()));
}

COLORREF PngPixel(cairo_surface_t* png, int x, int y) {
  const unsigned char* row = cairo_image_surface_get_data(png) +
                             static_cast<size_t>(y) * cairo_image_surface_get_stride(png);
  uint32_t word = reinterpret_cast<const uint32_t*>(row)[x];
  return RGB((word >> 16) & 0xFF, (word >> 8) & 0xFF, word & 0xFF);
}

void ExpectSamePixels(const plat::Surface& expected, const std::string& path) {
  CairoSurface png = ReadPng(path);
  ASSERT_EQ(cairo_surface_status(png.get()), CAIRO_STATUS_SUCCESS) << path;
  ASSERT_EQ(cairo_image_surface_get_format(png.get()), CAIRO_FORMAT_RGB24);
  ASSERT_EQ(cairo_image_surface_get_width(png.get()), expected.Width());
  ASSERT_EQ(cairo_image_surface_get_height(png.get()), expected.Height());
  for (int y = 0; y < expected.Height(); ++y)
    for (int x = 0; x < expected.Width(); ++x)
      ASSERT_EQ(PngPixel(png.get(), x, y), expected.PixelAt(x, y)) << "at " << x << "," << y;
}

// A screen whose colours and corners tell red from blue and up from down: a red window at the
// top left, a green one at the top right, a blue one at the bottom left, a gradient beside them.
class SnapshotPng : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_presenter.SetScreenSize(CSize(120, 90)));
    m_presenter.ShowWindow(FakeWindow(1), CRect(0, 0, 40, 30),
                           FilledSurface(40, 30, RGB(255, 0, 0)));
    m_presenter.ShowWindow(FakeWindow(2), CRect(80, 0, 120, 30),
                           FilledSurface(40, 30, RGB(0, 255, 0)));
    m_presenter.ShowWindow(FakeWindow(3), CRect(0, 60, 40, 90),
                           FilledSurface(40, 30, RGB(0, 0, 255)));
    auto gradient = plat::Surface::Create(64, 40);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 64; ++x) gradient->SetPixelAt(x, y, RGB(x * 4, y * 6, 255 - x * 4));
    m_presenter.ShowWindow(FakeWindow(4), CRect(48, 40, 112, 80), gradient);
  }

  std::string PathFor(const char* name) { return jovtest::SandboxDir() + "/" + name; }

  plat::HeadlessPresenter m_presenter{[](const plat::ScreenInput&) {}};
};

TEST_F(SnapshotPng, ScreenFileReadsBackWithTheSamePixels) {
  std::string path = PathFor("screen.png");
  ASSERT_TRUE(m_presenter.WritePng(nullptr, path));
  auto screen = m_presenter.Snapshot(nullptr);
  ExpectSamePixels(*screen, path);
  // The corners say the picture is neither mirrored nor upside down, nor red swapped with blue.
  CairoSurface png = ReadPng(path);
  EXPECT_EQ(PngPixel(png.get(), 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(PngPixel(png.get(), 119, 0), RGB(0, 255, 0));
  EXPECT_EQ(PngPixel(png.get(), 0, 89), RGB(0, 0, 255));
  EXPECT_EQ(PngPixel(png.get(), 119, 89), RGB(0, 0, 0));
}

TEST_F(SnapshotPng, WindowFileHoldsThatWindowOnly) {
  std::string path = PathFor("gradient.png");
  ASSERT_TRUE(m_presenter.WritePng(FakeWindow(4), path));
  ExpectSamePixels(*m_presenter.Snapshot(FakeWindow(4)), path);
  CairoSurface png = ReadPng(path);
  EXPECT_EQ(cairo_image_surface_get_width(png.get()), 64);
  EXPECT_EQ(PngPixel(png.get(), 63, 39), RGB(252, 234, 3));
}

TEST_F(SnapshotPng, UnwritableOrUnknownGivesFalseAndNoFile) {
  EXPECT_FALSE(m_presenter.WritePng(FakeWindow(9), PathFor("nothing.png")));
  EXPECT_FALSE(std::filesystem::exists(PathFor("nothing.png")));
  EXPECT_FALSE(m_presenter.WritePng(nullptr, PathFor("missing-folder/screen.png")));
  EXPECT_FALSE(m_presenter.WritePng(nullptr, ""));
}

TEST_F(SnapshotPng, PathsGoThroughPathResolution) {
  // The layer's paths may use backslashes and any case for folders that exist.
  std::filesystem::create_directories(PathFor("Shots"));
  std::string written = jovtest::SandboxDir() + "\\SHOTS\\Screen.png";
  ASSERT_TRUE(m_presenter.WritePng(nullptr, written));
  ExpectSamePixels(*m_presenter.Snapshot(nullptr), PathFor("Shots/Screen.png"));
}

TEST(SurfacePngTest, OnePixelSurfaceWrites) {
  auto surface = FilledSurface(1, 1, RGB(1, 2, 3));
  std::string path = jovtest::SandboxDir() + "/one.png";
  ASSERT_TRUE(plat::WriteSurfacePng(*surface, path));
  ExpectSamePixels(*surface, path);
}

}  // namespace
