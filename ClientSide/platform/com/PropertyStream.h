#pragma once
// A property bag written to a stream and read back: how a control's state travels through
// IPersistStreamInit. The stream holds a tag, the number of properties, then per property its
// name, its type and its value (integers little-endian). Called on the control's thread.
#include "platform/com/MemoryPropertyBag.h"

namespace plat {

HRESULT WritePropertyStream(IStream& stream, const MemoryPropertyBag& bag);
// Adds what the stream holds to bag; STG_E_READFAULT for a stream that ends early or is not
// one of these.
HRESULT ReadPropertyStream(IStream& stream, MemoryPropertyBag& bag);

}  // namespace plat
