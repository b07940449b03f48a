#pragma once
// What a request's command produced: data for a success, else the error text.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace jovplayer {

struct CommandResult {
  nlohmann::json data;
  std::string error;  // empty: success
  // Runs once the reply is out: a modal loop started here keeps the reply in its place among
  // those of the requests served inside the loop.
  std::function<void()> afterReply = nullptr;
};

inline CommandResult Fail(std::string error) { return CommandResult{nullptr, std::move(error)}; }

}  // namespace jovplayer
