#include "host/jovplayer/RequestHandler.h"

#include <vector>

#include "host/jovplayer/Excerpt.h"
#include "host/jovplayer/HostCommands.h"
#include "host/jovplayer/HostInput.h"
#include "host/jovplayer/HostMenu.h"
#include "host/jovplayer/JsonVariant.h"
#include "host/jovplayer/LineAssembler.h"
#include "platform/core/CaseFold.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/Timers.h"
#include "platform/ui/WindowApi.h"

namespace jovplayer {
namespace {

constexpr UINT kRetryMs = 10;

bool IsInt(const nlohmann::json& value) { return value.is_number_integer(); }

// The arguments after the command's words, checked against a count.
bool HasArgs(const nlohmann::json& command, size_t first, size_t count) { return command.size() == first + count; }

}  // namespace

void RequestHandler::OnRequestPosted() {
  // After a quit the run only winds down: the requests still posted are not served.
  if (m_window.IsQuitting()) return;
  // Posted messages come before input, so a request served now would overtake the input a
  // request just gave (or the menu a right click of the probe is acting on; it ends within a few
  // ticks). Once that is done, a request that arrives is served, also inside a modal loop. The
  // check handles nothing: a dialog that another thread's send opened would run inside it, and
  // this announcement (the end of the input, say) would wait for that dialog to close.
  if (HasInputQueued() || IsMenuProbeRunning()) {
    ++m_deferred;
    SetTimer(m_window.Handle(), kRequestRetryTimer, kRetryMs, nullptr);
    return;
  }
  std::optional<QueuedRequest> request = m_requests();
  if (!request) return;
  if (request->endOfInput && request->client != kStandardInput) {
    // Every request of the socket client before its end has been answered.
    m_outputs.Remove(request->client);
  } else if (request->endOfInput) {
    EndOfInput();
  } else if (request->tooLong) {
    m_outputs.Send(request->client, {{"request_id", nullptr},
                                     {"error", "a request line has more than " + std::to_string(kMaxRequestLine) +
                                                   " bytes; it was skipped"}});
  } else {
    Serve(request->client, request->line);
  }
}

void RequestHandler::EndOfInput() {
  // The end of the requests ends the run, and every modal loop that is open with it; an
  // accepted Open's events are let through first.
  if (!m_openPending) {
    m_window.Quit();
    return;
  }
  m_quitWhenOpened = true;
  SetTimer(m_window.Handle(), kOpenWaitTimer, kOpenWaitMs, nullptr);
}

void RequestHandler::OnEvent(const std::string& name) {
  if (name == "Open" || name == "Errors") {
    ++m_openOutcomes;
    m_openPending = false;
    // The quit comes from the message loop a moment later, not from inside the event: the
    // control fires it from its open worker's last step, which would otherwise be cut short and
    // leave the teardown waiting for the worker.
    if (m_quitWhenOpened) SetTimer(m_window.Handle(), kOpenWaitTimer, 0, nullptr);
  }
  m_observer.Check();
}

void RequestHandler::OnOpenWaitOver() {
  KillTimer(m_window.Handle(), kOpenWaitTimer);
  m_window.Quit();
}

// Timers repeat until killed, so this one is stopped first. Each counted announcement is posted
// back as a message of its own: three deferred give three posts, and if input is still pending
// they are counted and put off again.
void RequestHandler::OnRetry() {
  KillTimer(m_window.Handle(), kRequestRetryTimer);
  for (; m_deferred > 0; --m_deferred) PostMessageA(m_window.Handle(), WM_JOV_REQUEST, 0, 0);
}

void RequestHandler::Serve(ClientId client, const std::string& line) {
  nlohmann::json request = nlohmann::json::parse(line, nullptr, false);
  nlohmann::json id = nullptr;
  CommandResult result;
  if (request.is_discarded() || !request.is_object()) {
    result = Fail("not a JSON object: " + Excerpt(line));
  } else {
    if (request.contains("request_id")) id = request["request_id"];
    const auto command = request.find("command");
    if (command == request.end() || !command->is_array() || command->empty() || !(*command)[0].is_string()) {
      result = Fail("a request needs \"command\": [NAME, ARG...]");
    } else {
      result = Run(client, *command);
    }
  }
  nlohmann::json reply = {{"request_id", id}, {"error", result.error.empty() ? "success" : result.error}};
  if (result.error.empty()) reply["data"] = result.data;
  m_outputs.Send(client, reply);
  if (result.afterReply) result.afterReply();
  m_observer.Check();
}

CommandResult RequestHandler::Run(ClientId client, const nlohmann::json& command) {
  const std::string& name = command[0].get_ref<const std::string&>();
  if (name == "host") return RunHostCommand(m_host, command);
  if (name == "observe_property" || name == "unobserve_property") return RunObservation(client, command);
  const bool open = plat::FoldUpper(name) == "OPEN";
  const unsigned outcomesBefore = m_openOutcomes;
  CommandResult result = RunMember(command);
  // An open the control took reports its outcome by an event, later on its worker's behalf, or
  // already while the request ran.
  if (open && result.error.empty()) m_openPending = m_openOutcomes == outcomesBefore;
  return result;
}

CommandResult RequestHandler::RunObservation(ClientId client, const nlohmann::json& command) {
  const bool observe = command[0] == "observe_property";
  if (observe ? !HasArgs(command, 1, 2) || !IsInt(command[1]) || !command[2].is_string()
              : !HasArgs(command, 1, 1) || !IsInt(command[1]))
    return Fail(observe ? "wrong arguments: [\"observe_property\", ID, NAME]"
                        : "wrong arguments: [\"unobserve_property\", ID]");
  std::string error;
  const long long id = command[1].get<long long>();
  const BOOL done = observe ? m_observer.Observe(client, id, command[2].get<std::string>(), error)
                            : m_observer.Unobserve(client, id, error);
  if (!done) return Fail(error);
  return CommandResult{nullptr, {}};
}

// Maps a command onto a call of the control. ["set_property", "X", 5] becomes a PropertyPut of X
// with the arguments {5}, while ["X", 5] is a method call of X with the same arguments.
CommandResult RequestHandler::RunMember(const nlohmann::json& command) {
  const std::string& name = command[0].get_ref<const std::string&>();
  CallKind kind = CallKind::Method;
  std::string member = name;
  size_t first = 1;
  if (name == "get_property" || name == "set_property") {
    kind = name == "get_property" ? CallKind::PropertyGet : CallKind::PropertyPut;
    // Counts the whole array, command word included: word and name for a get, plus the value for a
    // set.
    const size_t wanted = kind == CallKind::PropertyGet ? 2 : 3;
    if (command.size() != wanted || !command[1].is_string())
      return Fail(kind == CallKind::PropertyGet ? "wrong arguments: [\"get_property\", NAME]"
                                                : "wrong arguments: [\"set_property\", NAME, VALUE]");
    member = command[1].get<std::string>();
    first = 2;
  }
  std::vector<CComVariant> args;
  // The position in the message counts from 1 after the words: for set_property the value sits at
  // i = 2 with first = 2 and is called argument 1.
  for (size_t i = first; i < command.size(); ++i) {
    CComVariant value;
    if (!JsonToVariant(command[i], value))
      return Fail("wrong arguments: argument " + std::to_string(i - first + 1) + " of " + member +
                  " is not a number, string, boolean or null");
    args.push_back(std::move(value));
  }
  CComVariant result;
  std::string error;
  if (FAILED(m_control.Call(kind, member, args, result, error))) return Fail(error);
  return CommandResult{kind == CallKind::PropertyPut ? nlohmann::json(nullptr) : VariantToJson(result), {}};
}

}  // namespace jovplayer
