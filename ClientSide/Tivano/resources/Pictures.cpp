/*
 * Holds the library's pictures as text art: one string per pixel row, one character per pixel, and
 * a palette that gives each character its colour. A resource record joins an id, a size, the rows
 * and the palette, and the accessors at the end hand out the record tables as spans.
 * ResourceRegistration.cpp collects those spans while the library loads. Size and rows are written
 * separately, so an edit must keep them in step, and a character used in a row needs an entry in
 * that picture's palette.
 */
#include "resources/ModuleTables.h"
#include "resources/Resource.h"

namespace TivanoResources {

namespace {

using plat::ArtColor;

// After the character come blue, green, red and opacity; the icon's blue, 144, 64, 32, shows the
// order. Opacity 0 leaves a pixel clear.
constexpr ArtColor kTransparent{'.', 0, 0, 0, 0};
constexpr ArtColor kBlack{'X', 0, 0, 0, 255};
constexpr ArtColor kWhite{'o', 255, 255, 255, 255};

// A white hand with a black outline pointing up; the hot spot is the top of the fingertip.
constexpr ArtColor kHandPalette[] = {kTransparent, kBlack, kWhite};
// The blank rows count too: they fill the picture up to the 32 rows its record declares.
constexpr const char* kHandRows[] = {
    "................................",
    "................................",
    ".........XX.....................",
    "........XooX....................",
    "........XooX....................",
    "........XooX....................",
    "........XooX....................",
    "........XooXXX..................",
    "........XooXooXXX...............",
    "........XooXooXooXX.............",
    "........XooXooXooXoX............",
    ".....XX.XooXooXooXooX...........",
    "....XooXXooXooXooXooX...........",
    "....XoooXoooooooooooX...........",
    ".....XooXoooooooooooX...........",
    "......XoXoooooooooooX...........",
    "......XoooooooooooooX...........",
    ".......XooooooooooooX...........",
    ".......XoooooooooooX............",
    "........XooooooooooX............",
    ".........XoooooooooX............",
    ".........XoooooooooX............",
    ".........XXXXXXXXXXX............",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
};

// The hot spot is column, then row, counted from 0: {9, 2} is the left X of the first row that is
// not blank. If the hand moves within the grid, this pair must move with it.
constexpr plat::CursorResource kCursors[] = {
    {IDC_HANDCURSOR, {9, 2}, {32, 32, kHandRows, kHandPalette}},
};

// The module icon: a white play mark on a blue rounded square.
constexpr ArtColor kIconPalette[] = {
    {'.', 0, 0, 0, 0}, {'K', 0, 0, 0, 255}, {'B', 144, 64, 32, 255}, {'W', 255, 255, 255, 255}};
constexpr const char* kIconRows[] = {
    "................................",
    ".....KKKKKKKKKKKKKKKKKKKKKK.....",
    "...KKBBBBBBBBBBBBBBBBBBBBBBKK...",
    "..KBBBBBBBBBBBBBBBBBBBBBBBBBBK..",
    "..KBBBBBBBBBBBBBBBBBBBBBBBBBBK..",
    ".KBBBBBBBBBBBBBBBBBBBBBBBBBBBBK.",
    ".KBBBBBBBBBBBBBBBBBBBBBBBBBBBBK.",
    ".KBBBBBBBBBBBBBBBBBBBBBBBBBBBBK.",
    ".KBBBBBBBBBWBBBBBBBBBBBBBBBBBBK.",
    ".KBBBBBBBBBWWBBBBBBBBBBBBBBBBBK.",
    ".KBBBBBBBBBWWWWBBBBBBBBBBBBBBBK.",
    ".KBBBBBBBBBWWWWWWBBBBBBBBBBBBBK.",
    ".KBBBBBBBBBWWWWWWWBBBBBBBBBBBBK.",
    ".KBBBBBBBBBWWWWWWWWWBBBBBBBBBBK.",
    ".KBBBBBBBBBWWWWWWWWWWWBBBBBBBBK.",
    ".KBBBBBBBBBWWWWWWWWWWWWBBBBBBBK.",
    ".KBBBBBBBBBWWWWWWWWWWWWBBBBBBBK.",
    ".KBBBBBBBBBWWWWWWWWWWWBBBBBBBBK.",
    ".KBBBBBBBBBWWWWWWWWWBBBBBBBBBBK.",
    ".KBBBBBBBBBWWWWWWWBBBBBBBBBBBBK.",
    ".KBBBBBBBBBWWWWWWBBBBBBBBBBBBBK.",
    ".KBBBBBBBBBWWWWBBBBBBBBBBBBBBBK.",
    ".KBBBBBBBBBWWBBBBBBBBBBBBBBBBBK.",
    ".KBBBBBBBBBWBBBBBBBBBBBBBBBBBBK.",
    ".KBBBBBBBBBBBBBBBBBBBBBBBBBBBBK.",
    ".KBBBBBBBBBBBBBBBBBBBBBBBBBBBBK.",
    ".KBBBBBBBBBBBBBBBBBBBBBBBBBBBBK.",
    "..KBBBBBBBBBBBBBBBBBBBBBBBBBBK..",
    "..KBBBBBBBBBBBBBBBBBBBBBBBBBBK..",
    "...KKBBBBBBBBBBBBBBBBBBBBBBKK...",
    ".....KKKKKKKKKKKKKKKKKKKKKK.....",
    "................................",
};

// Icon and toolbox bitmap both have id 1; they stay distinct because each kind has its own table.
constexpr plat::IconResource kIcons[] = {
    {IDI_ABOUTDLL, {32, 32, kIconRows, kIconPalette}},
};

// The toolbox bitmap: the icon's picture at toolbox size on the toolbox's grey.
constexpr ArtColor kToolboxPalette[] = {
    {'g', 192, 192, 192, 255}, {'K', 0, 0, 0, 255}, {'B', 144, 64, 32, 255}, {'W', 255, 255, 255, 255}};
// Only the four corners use 'g'. It is opaque, so this picture has no clear pixels.
constexpr const char* kToolboxRows[] = {
    "gKKKKKKKKKKKKKKg",
    "KBBBBBBBBBBBBBBK",
    "KBBBBBBBBBBBBBBK",
    "KBBBBWBBBBBBBBBK",
    "KBBBBWWBBBBBBBBK",
    "KBBBBWWWWBBBBBBK",
    "KBBBBWWWWWWBBBBK",
    "KBBBBWWWWWWWBBBK",
    "KBBBBWWWWWWBBBBK",
    "KBBBBWWWWBBBBBBK",
    "KBBBBWWBBBBBBBBK",
    "KBBBBWBBBBBBBBBK",
    "KBBBBBBBBBBBBBBK",
    "KBBBBBBBBBBBBBBK",
    "gKKKKKKKKKKKKKKg",
};

// Width comes first: 16 characters a row, 15 rows.
constexpr plat::BitmapResource kBitmaps[] = {
    {IDB_TIVANO, {16, 15, kToolboxRows, kToolboxPalette}},
};

}  // namespace

// The spans own nothing; they point at static arrays that last as long as the library is loaded.
std::span<const plat::CursorResource> CursorTable() { return kCursors; }
std::span<const plat::IconResource> IconTable() { return kIcons; }
std::span<const plat::BitmapResource> BitmapTable() { return kBitmaps; }

}  // namespace TivanoResources
