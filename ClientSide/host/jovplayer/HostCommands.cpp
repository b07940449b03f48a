/*
 * Checks a JSON request against a table of forms and runs the handler of the first one whose word,
 * argument count and argument kinds all fit. That check comes before the handler, so handlers read
 * their arguments by position without testing the kinds again. Rows may share a word, and when
 * none of them fits, their usages are joined into the error. Handlers act on the context's window
 * and control or call the input, menu and window functions, and each answers with a CommandResult.
 */
#include "host/jovplayer/HostCommands.h"

#include <cstdio>
#include <optional>

#include "host/jovplayer/CommandLine.h"
#include "host/jovplayer/Excerpt.h"
#include "host/jovplayer/HostInput.h"
#include "host/jovplayer/HostMenu.h"
#include "host/jovplayer/HostWindows.h"
#include "platform/com/OleObject.h"
#include "platform/os/FileReplacement.h"
#include "platform/os/Paths.h"

namespace jovplayer {
namespace {

// What an argument must be.
enum class Arg {
  Int,
  String,
  VirtualKey,   // an integer from 1 to 254
  MouseAction,  // one of the names of kMouseActions
};

// Names are compared exactly, case included: "Move" is no action.
constexpr struct {
  const char* name;
  MouseAction action;
} kMouseActions[] = {{"move", MouseAction::Move},       {"ldown", MouseAction::LeftDown}, {"lup", MouseAction::LeftUp},
                     {"rdown", MouseAction::RightDown}, {"rup", MouseAction::RightUp}};

// Serves twice: Fits asks whether the name exists, and the "mouse" handler then takes the action
// itself.
std::optional<MouseAction> MouseActionNamed(const nlohmann::json& value) {
  if (!value.is_string()) return std::nullopt;
  for (const auto& entry : kMouseActions)
    if (value == entry.name) return entry.action;
  return std::nullopt;
}

// Kinds are strict: 3.0 and "3" are no integers here, and nothing is converted.
bool Fits(Arg kind, const nlohmann::json& value) {
  switch (kind) {
    case Arg::Int:
      return value.is_number_integer();
    case Arg::String:
      return value.is_string();
    case Arg::VirtualKey:
      // The type test must come first, since get<long long>() throws on a value that is no number,
      // such as a string.
      return value.is_number_integer() && value.get<long long>() >= 1 && value.get<long long>() <= 254;
    case Arg::MouseAction:
      return MouseActionNamed(value).has_value();
  }
  return false;
}

// The arguments after ["host", WHAT].
struct Args {
  // A reference to the caller's request, so work put off until after the handler must copy what it
  // needs from it.
  const nlohmann::json& command;
  // Index 0 is the first argument after WHAT: for ["host", "click", 30, 40], Int(0) is 30 and
  // Point(0) is (30, 40).
  int Int(size_t i) const { return command[2 + i].get<int>(); }
  std::string String(size_t i) const { return command[2 + i].get<std::string>(); }
  CPoint Point(size_t i) const { return CPoint(Int(i), Int(i + 1)); }
};

using Handler = CommandResult (*)(HostContext&, const Args&);

// The answer of a form that has nothing to report but its success.
CommandResult Done() { return CommandResult{true, {}}; }

CommandResult Click(HostContext& host, const Args& args, plat::MouseButton button, int count) {
  SendClick(host.window.ControlWindow(), args.Point(0), button, count);
  return Done();
}

// `args` is what gets checked and `argNames` is only text, so a change to one needs the same
// change to the other. `run` is a plain function pointer, so the lambdas in the table cannot
// capture anything.
struct Form {
  const char* what;
  std::initializer_list<Arg> args;
  const char* argNames;  // as the usage and the README show them, "" for none
  const char* condition;  // what the usage adds about the values, "" for nothing
  Handler run;
};

// Order matters only among rows with the same word, where the first fit wins. The two "menu" rows
// differ in argument count: none lists the menu, one integer chooses from it.
const Form kForms[] = {
    {"click", {Arg::Int, Arg::Int}, "X, Y", "",
     [](HostContext& host, const Args& args) { return Click(host, args, plat::MouseButton::Left, 1); }},
    {"rclick", {Arg::Int, Arg::Int}, "X, Y", "",
     [](HostContext& host, const Args& args) { return Click(host, args, plat::MouseButton::Right, 1); }},
    {"dblclick", {Arg::Int, Arg::Int}, "X, Y", "",
     [](HostContext& host, const Args& args) { return Click(host, args, plat::MouseButton::Left, 2); }},
    {"mouse", {Arg::MouseAction, Arg::Int, Arg::Int}, "\"move\"|\"ldown\"|\"lup\"|\"rdown\"|\"rup\", X, Y", "",
     [](HostContext& host, const Args& args) {
       // Matches has already found the name, so the optional holds a value. The point starts at
       // index 1 because the action takes index 0.
       SendMouse(host.window.ControlWindow(), args.Point(1), *MouseActionNamed(args.command[2]));
       return Done();
     }},
    {"key", {Arg::VirtualKey}, "VK", "with VK 1 to 254",
     [](HostContext&, const Args& args) {
       // Fits has kept the value within 1 to 254, so the cast cannot change it.
       SendKey(static_cast<UINT>(args.Int(0)));
       return Done();
     }},
    {"menu", {}, "", "",
     [](HostContext& host, const Args&) { return CommandResult{ListContextMenu(host.window.ControlWindow()), {}}; }},
    {"menu", {Arg::Int}, "ID", "",
     [](HostContext& host, const Args& args) {
       // A disabled or missing item gives the answer false, not a failed request.
       return CommandResult{ChooseContextMenuItem(host.window.ControlWindow(), static_cast<UINT>(args.Int(0))), {}};
     }},
    {"windows", {}, "", "", [](HostContext&, const Args&) { return CommandResult{ListWindows(), {}}; }},
    {"press", {Arg::String, Arg::String}, "TITLE, TEXT", "",
     [](HostContext&, const Args& args) {
       std::string error;
       if (!PressButton(args.String(0), args.String(1), error)) return Fail(error);
       return Done();
     }},
    {"properties", {}, "", "",
     [](HostContext& host, const Args&) {
       // Tested before answering, while the request can still fail. The callback below holds a
       // reference to the context, which must therefore still exist when it runs.
       if (!host.control.HasVerbs()) return Fail("the control has no verbs");
       // Answered as the pages come up; the verb's own failure can only be said on standard error.
       return CommandResult{true, {}, [&host] {
                              const HRESULT hr = host.control.DoVerb(OLEIVERB_PROPERTIES, host.window.Handle());
                              if (FAILED(hr))
                                std::fprintf(stderr, "jovplayer: the property pages cannot be shown (HRESULT 0x%08X)\n",
                                             static_cast<unsigned>(hr));
                            }};
     }},
    // The condition is kMaxSide's, which the assertion below keeps true.
    {"resize", {Arg::Int, Arg::Int}, "W, H", "with W and H from 1 to 16384 pixels",
     [](HostContext& host, const Args& args) {
       // Fits only knows that both are integers; the range is ResizeClient's to judge, so this
       // handler words the usage error itself.
       if (!host.window.ResizeClient(CSize(args.Int(0), args.Int(1))))
         return Fail("wrong arguments: [\"host\", \"resize\", W, H] with W and H from 1 to " +
                     std::to_string(kMaxSide) + " pixels");
       return Done();
     }},
    {"screenshot", {Arg::String}, "PATH", "",
     [](HostContext& host, const Args& args) {
       const std::string path = args.String(0);
       if (host.window.WriteScreenshot(path)) return Done();
       // The cause is looked up only after the write has failed; when none is found, the message
       // ends after the path.
       const std::string why = plat::ReplacementProblem(plat::ResolvePath(path));
       return Fail("cannot write " + Excerpt(path) + (why.empty() ? "" : ": " + why));
     }},
    {"quit", {}, "", "",
     [](HostContext& host, const Args&) {
       host.window.Quit();
       return Done();
     }},
};

// Changing kMaxSide stops the build here until the number in the "resize" condition is changed
// too.
static_assert(kMaxSide == 16384, "the resize form's condition names the largest side");

// Gives `["host", "resize", W, H]`, or `["host", "quit"]` when there are no argument names. The
// condition is left to the caller, as the README list does without it.
std::string Usage(const Form& form) {
  std::string usage = std::string("[\"host\", \"") + form.what + "\"";
  if (*form.argNames) usage += std::string(", ") + form.argNames;
  return usage + "]";
}

// The count must match exactly, so a surplus argument is refused as well. Testing it first also
// keeps the indexing below within the request.
bool Matches(const Form& form, const nlohmann::json& command) {
  if (command.size() != 2 + form.args.size()) return false;
  size_t at = 2;
  for (Arg kind : form.args)
    if (!Fits(kind, command[at++])) return false;
  return true;
}

}  // namespace

// Element 0 is not looked at; the caller has to know already that this is a host request.
CommandResult RunHostCommand(HostContext& context, const nlohmann::json& command) {
  if (command.size() < 2 || !command[1].is_string()) return Fail("wrong arguments: [\"host\", WHAT, ...]");
  const std::string& what = command[1].get_ref<const std::string&>();
  // Also records whether the word is known: it stays empty unless a row had that word. For
  // ["host", "menu", "x"] both rows fail, and the reply names `["host", "menu"]` or `["host",
  // "menu", ID]`.
  std::string usages;
  for (const Form& form : kForms) {
    if (what != form.what) continue;
    if (Matches(form, command)) return form.run(context, Args{command});
    usages += (usages.empty() ? "" : " or ") + Usage(form) + (*form.condition ? std::string(" ") + form.condition : "");
  }
  if (!usages.empty()) return Fail("wrong arguments: " + usages);
  return Fail("unknown command host " + Excerpt(what));
}

// Follows the table's order, so a word with two forms appears twice.
std::string HostCommandList() {
  std::string list;
  for (const Form& form : kForms) list += (list.empty() ? "`" : ", `") + Usage(form) + "`";
  return list;
}

}  // namespace jovplayer
