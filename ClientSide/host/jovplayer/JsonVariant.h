#pragma once
// Automation values as JSON and back: integers for VT_I2/VT_I4, numbers for VT_R8, true/false for
// VT_BOOL, strings for BSTRs, null for an empty value. Pure functions; any thread.
#include <nlohmann/json.hpp>

#include "platform/com/ComVariant.h"

namespace jovplayer {

nlohmann::json VariantToJson(const VARIANT& value);

// FALSE for JSON that has no automation value (arrays, objects). The member's declared type
// converts it afterwards, as automation converts a script's arguments.
BOOL JsonToVariant(const nlohmann::json& value, CComVariant& out);

}  // namespace jovplayer
