#pragma once
// VariantChangeType: automation's conversions between the value types the layer knows. Numeric
// text becomes a number (spaces around it, a sign, a fraction, an exponent, &H hex); integers
// round halves to even as automation does; "true" and "false" in any case and every number
// become booleans (non-zero is VARIANT_TRUE, which is -1 as a number). What does not convert is
// DISP_E_TYPEMISMATCH, what does not fit DISP_E_OVERFLOW, and the target is then left as it was.
// Pure functions: any thread.
#include "platform/com/Variant.h"

typedef uint16_t USHORT;

// Booleans become "True" and "False" instead of "-1" and "0" when converted to text.
constexpr USHORT VARIANT_ALPHABOOL = 0x02;

// target may be source itself. VT_VARIANT as the type copies the value unchanged.
HRESULT VariantChangeType(VARIANT* target, const VARIANT* source, USHORT flags, VARTYPE type);
