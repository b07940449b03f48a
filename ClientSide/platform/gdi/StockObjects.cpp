/*
 * Builds the stock pens, brushes, fonts, palette and bitmap in one pass and afterwards only hands
 * out their handles. StockObject and StockBitmap both go through Stock(), so the first valid
 * request for one object creates the whole set. The handle table keeps the objects themselves,
 * entered with Stock lifetime, while the set here holds nothing but the handles.
 */
#include "platform/gdi/StockObjects.h"

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/core/Immortal.h"
#include "platform/gdi/FontObject.h"
#include "platform/gdi/GdiTable.h"

namespace plat {
namespace {

constexpr int kStockCount = DEFAULT_GUI_FONT + 1;

// The sign of the height picks the measure: positive is a cell height, negative an em height. For
// the dialog font below, 8 * 96 / 72 = 10.67 rounds to 11, hence -11.
LOGFONT DialogFace(LONG height) {
  LOGFONT font = {};
  font.lfHeight = height;
  font.lfWeight = FW_NORMAL;
  // The structure was zeroed, so copying at most 31 characters leaves the terminator in place.
  std::strncpy(font.lfFaceName, "MS Sans Serif", LF_FACESIZE - 1);
  return font;
}

// The twenty colours a palette-based screen reserves, which the default palette holds.
std::vector<PALETTEENTRY> StaticColours() {
  static constexpr BYTE kColours[20][3] = {
      {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
      {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
      {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
      {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
  std::vector<PALETTEENTRY> entries;
  for (const auto& c : kColours) entries.push_back({c[0], c[1], c[2], 0});
  return entries;
}

struct StockSet {
  // Indexed directly by the stock constants, 0 to 17; slots that the constructor does not fill,
  // such as 1 to 3, stay null.
  std::array<void*, kStockCount> objects{};
  void* bitmap = nullptr;

  StockSet() {
    auto& table = GdiTable::Instance();
    auto add = [&](int index, std::shared_ptr<GdiObject> object) {
      objects[index] = table.Insert(std::move(object), GdiLifetime::Stock);
    };
    add(WHITE_BRUSH, std::make_shared<BrushObject>(false, RGB(255, 255, 255)));
    add(BLACK_BRUSH, std::make_shared<BrushObject>(false, RGB(0, 0, 0)));
    add(NULL_BRUSH, std::make_shared<BrushObject>(true, RGB(0, 0, 0)));
    add(WHITE_PEN, std::make_shared<PenObject>(PS_SOLID, 1, RGB(255, 255, 255)));
    add(BLACK_PEN, std::make_shared<PenObject>(PS_SOLID, 1, RGB(0, 0, 0)));
    add(NULL_PEN, std::make_shared<PenObject>(PS_NULL, 1, RGB(0, 0, 0)));
    add(SYSTEM_FONT, FontObject::Create(DialogFace(kDefaultCellHeight)));
    // The dialog font: 8 points at 96 pixels per inch.
    add(DEFAULT_GUI_FONT, FontObject::Create(DialogFace(-11)));
    add(DEFAULT_PALETTE, std::make_shared<PaletteObject>(StaticColours()));
    bitmap = table.Insert(
        std::make_shared<BitmapObject>(Surface::Create(1, 1), BitmapFormat::Monochrome),
        GdiLifetime::Stock);
  }
};

const StockSet& Stock() {
  // Built once, thread-safely, and never destroyed: DCs may be deleted during process exit.
  static Immortal<StockSet> set;
  return set.value;
}

}  // namespace

void* StockObject(int index) {
  // Checked before Stock() is called, so a bad index neither reads past the array nor builds the
  // set.
  if (index < 0 || index >= kStockCount) return nullptr;
  return Stock().objects[index];
}

void* StockBitmap() { return Stock().bitmap; }

}  // namespace plat
