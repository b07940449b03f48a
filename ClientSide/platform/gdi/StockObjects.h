#pragma once
// The stock objects every DC starts with and GetStockObject hands out. They are made on first
// use and live for the whole process; deleting one does nothing. Safe from any thread.

namespace plat {

// The handle of a stock object (WHITE_BRUSH ... DEFAULT_GUI_FONT), or null for an index the
// layer has none for, and for a stock font when no face is installed at all.
void* StockObject(int index);

// The 1 x 1 monochrome bitmap selected into every new memory DC.
void* StockBitmap();

}  // namespace plat
