/*
 * Converts single scalar values between the script heap and nlohmann JSON, one function for each
 * direction, with nothing carried over between calls.
 */
#include "host/jovplayer/script/ScriptValues.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace jovplayer {

// Leaves exactly one value on the stack in every case; JSON arrays and objects are pushed as null,
// just like null itself.
void PushJson(duk_context* context, const nlohmann::json& value) {
  if (value.is_boolean()) {
    duk_push_boolean(context, value.get<bool>());
  } else if (value.is_number()) {
    duk_push_number(context, value.get<double>());
  } else if (value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    duk_push_lstring(context, text.data(), text.size());
  } else {
    duk_push_null(context);
  }
}

bool ReadJson(duk_context* context, duk_idx_t index, nlohmann::json& out) {
  switch (duk_get_type(context, index)) {
    case DUK_TYPE_UNDEFINED:
    case DUK_TYPE_NULL:
      out = nullptr;
      return true;
    case DUK_TYPE_BOOLEAN:
      out = duk_get_boolean(context, index) != 0;
      return true;
    case DUK_TYPE_NUMBER: {
      const double number = duk_get_number(context, index);
      // The range test guards the cast, which is undefined for a double outside int32_t:
      // 2147483647.0 becomes an integer, while 2147483648.0 and NaN stay doubles.
      if (std::nearbyint(number) == number && number >= INT32_MIN && number <= INT32_MAX)
        out = static_cast<int32_t>(number);
      else
        out = number;
      return true;
    }
    case DUK_TYPE_STRING: {
      duk_size_t length = 0;
      const char* text = duk_get_lstring(context, index, &length);
      out = std::string(text, length);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace jovplayer
