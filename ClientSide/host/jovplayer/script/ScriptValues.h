#pragma once
// Values between the script and the control go the way the container's protocol sends them:
// as JSON values (numbers, strings, booleans, null), which the automation conversions then turn
// into the member's declared types. Functions on the heap of the calling thread.
#include <nlohmann/json.hpp>

#include <duktape.h>

namespace jovplayer {

void PushJson(duk_context* context, const nlohmann::json& value);

// false for what has no automation value: objects, arrays, functions. undefined reads as null;
// a whole number that fits 32 bits as an integer.
bool ReadJson(duk_context* context, duk_idx_t index, nlohmann::json& out);

}  // namespace jovplayer
