#include "host/jovplayer/script/ControlObject.h"

#include "host/jovplayer/JsonVariant.h"
#include "host/jovplayer/PageFile.h"
#include "host/jovplayer/script/ScriptEngine.h"
#include "host/jovplayer/script/ScriptValues.h"
#include "platform/core/CaseFold.h"

namespace jovplayer {
namespace {

constexpr const char* kSelf = DUK_HIDDEN_SYMBOL("control");
constexpr const char* kMember = DUK_HIDDEN_SYMBOL("member");
constexpr const char* kEvents = "events";

// The stash's table of attached handlers, one array per event name in lower case; pushed.
void PushEventTable(duk_context* context) {
  duk_push_global_stash(context);
  if (!duk_get_prop_string(context, -1, kEvents)) {
    duk_pop(context);
    duk_push_object(context);
    duk_dup_top(context);
    duk_put_prop_string(context, -3, kEvents);
  }
  duk_remove(context, -2);
}

// The handler array of `event`, made when it is not there yet; pushed.
void PushHandlerList(duk_context* context, const std::string& event) {
  PushEventTable(context);
  const std::string key = plat::FoldLower(event);
  if (!duk_get_prop_string(context, -1, key.c_str())) {
    duk_pop(context);
    duk_push_array(context);
    duk_dup_top(context);
    duk_put_prop_string(context, -3, key.c_str());
  }
  duk_remove(context, -2);
}

// The event name of attachEvent(name, function) and detachEvent(name, function).
std::string EventName(duk_context* context, const char* function) {
  const std::string event = duk_is_string(context, 0) ? duk_get_string(context, 0) : "";
  if (event.empty() || !duk_is_function(context, 1))
    ScriptEngine::Throw(context, std::string(function) + " takes an event name and a function");
  return event;
}

// The script's value at `index` as an argument for the control; `what` names it in the error.
CComVariant Argument(duk_context* context, duk_idx_t index, const std::string& what) {
  nlohmann::json value;
  CComVariant argument;
  if (!ReadJson(context, index, value) || !JsonToVariant(value, argument))
    ScriptEngine::Throw(context, "wrong arguments: " + what + " is not a number, a string, a boolean or null");
  return argument;
}

// A call into the control, with the script's clock stopped while the control works; the
// control's failure becomes the script's error. Pushes the result.
void CallControl(duk_context* context, HostedControl& control, CallKind kind, const std::string& name,
                 const std::vector<CComVariant>& args) {
  CComVariant result;
  std::string error;
  HRESULT hr = S_OK;
  {
    ScriptEngine::NativeWait wait(context);
    hr = control.Call(kind, name, args, result, error);
  }
  if (FAILED(hr)) ScriptEngine::Throw(context, error);
  PushJson(context, VariantToJson(result));
}

// A text the control takes as a locator, relative to the page when it is a relative path.
CComVariant Located(const CComVariant& value, const std::string& pageFolder) {
  if (value.vt != VT_BSTR || !value.bstrVal) return value;
  const std::string text(value.bstrVal, SysStringByteLen(value.bstrVal));
  return CComVariant(PageRelative(text, pageFolder).c_str());
}

void PushFunction(duk_context* context, duk_c_function function, duk_idx_t argc, void* self) {
  duk_push_c_function(context, function, argc);
  duk_push_pointer(context, self);
  duk_put_prop_string(context, -2, kSelf);
}

void* Hidden(duk_context* context, duk_idx_t index) {
  duk_get_prop_string(context, index, kSelf);
  void* pointer = duk_get_pointer(context, -1);
  duk_pop(context);
  return pointer;
}

}  // namespace

ControlObject::ControlObject(HostedControl& control, std::string pageFolder)
    : m_control(control), m_pageFolder(std::move(pageFolder)) {
  // Without a type library the object has no members; every name is then an error.
  m_control.Members(m_members);
}

void ControlObject::Push(duk_context* context) {
  duk_push_object(context);  // the target, never reached past the traps
  duk_push_object(context);  // the handler
  duk_push_pointer(context, this);
  duk_put_prop_string(context, -2, kSelf);
  duk_push_c_function(context, &Get, 3);
  duk_put_prop_string(context, -2, "get");
  duk_push_c_function(context, &Set, 4);
  duk_put_prop_string(context, -2, "set");
  duk_push_c_function(context, &Has, 2);
  duk_put_prop_string(context, -2, "has");
  duk_push_proxy(context, 0);
}

void ControlObject::PushAttached(duk_context* context, const std::string& event) {
  PushEventTable(context);
  const std::string key = plat::FoldLower(event);
  duk_push_array(context);
  if (duk_get_prop_string(context, -2, key.c_str())) {
    const duk_size_t count = duk_get_length(context, -1);
    for (duk_size_t i = 0; i < count; ++i) {
      duk_get_prop_index(context, -1, static_cast<duk_uarridx_t>(i));
      duk_put_prop_index(context, -3, static_cast<duk_uarridx_t>(i));
    }
  }
  duk_pop(context);
  duk_remove(context, -2);
}

const plat::TypeMember* ControlObject::Find(const std::string& name) const {
  for (const plat::TypeMember& member : m_members)
    if (plat::EqualsIgnoringCase(member.name, name)) return &member;
  return nullptr;
}

ControlObject& ControlObject::From(duk_context* context) {
  duk_push_this(context);
  void* self = Hidden(context, -1);
  duk_pop(context);
  return *static_cast<ControlObject*>(self);
}

duk_ret_t ControlObject::Get(duk_context* context) {
  // Symbols (the engine's own questions, such as how to turn the object into text) find nothing.
  if (duk_is_symbol(context, 1) || !duk_is_string(context, 1)) return 0;
  ControlObject& self = From(context);
  const std::string name = duk_get_string(context, 1);
  if (name == "attachEvent" || name == "detachEvent") {
    PushFunction(context, name == "attachEvent" ? &AttachEvent : &DetachEvent, 2, &self);
    return 1;
  }
  const plat::TypeMember* member = self.Find(name);
  // What every object has (toString, valueOf ...) comes from the plain target, so the control
  // can still be shown as text.
  if (!member && duk_has_prop_string(context, 0, name.c_str())) {
    duk_get_prop_string(context, 0, name.c_str());
    return 1;
  }
  if (!member) ScriptEngine::Throw(context, "the control has no property or method " + name);
  if (member->kind == plat::MemberKind::Method) {
    PushFunction(context, &Invoke, DUK_VARARGS, &self);
    duk_push_string(context, member->name.c_str());
    duk_put_prop_string(context, -2, kMember);
    return 1;
  }
  CallControl(context, self.m_control, CallKind::PropertyGet, member->name, {});
  return 1;
}

duk_ret_t ControlObject::Set(duk_context* context) {
  if (duk_is_symbol(context, 1) || !duk_is_string(context, 1)) return 0;
  ControlObject& self = From(context);
  const std::string name = duk_get_string(context, 1);
  const plat::TypeMember* member = self.Find(name);
  if (!member) ScriptEngine::Throw(context, "the control has no property " + name);
  if (member->kind == plat::MemberKind::Method) ScriptEngine::Throw(context, member->name + " is a method, not a property");
  if (member->readOnly) ScriptEngine::Throw(context, "the property " + member->name + " is read-only");
  CComVariant value = Argument(context, 2, "the value for " + member->name);
  if (IsLocatorParameter(member->name)) value = Located(value, self.m_pageFolder);
  const std::vector<CComVariant> args{value};
  CallControl(context, self.m_control, CallKind::PropertyPut, member->name, args);
  duk_push_true(context);
  return 1;
}

duk_ret_t ControlObject::Has(duk_context* context) {
  if (duk_is_symbol(context, 1) || !duk_is_string(context, 1)) {
    duk_push_false(context);
    return 1;
  }
  const std::string name = duk_get_string(context, 1);
  duk_push_boolean(context, name == "attachEvent" || name == "detachEvent" || From(context).Find(name));
  return 1;
}

duk_ret_t ControlObject::Invoke(duk_context* context) {
  duk_push_current_function(context);
  auto* self = static_cast<ControlObject*>(Hidden(context, -1));
  duk_get_prop_string(context, -1, kMember);
  const std::string name = duk_get_string(context, -1);
  duk_pop_2(context);
  std::vector<CComVariant> args;
  for (duk_idx_t i = 0; i < duk_get_top(context); ++i)
    args.push_back(Argument(context, i, "argument " + std::to_string(i + 1) + " of " + name));
  // Open's one argument is the file to open.
  if (plat::EqualsIgnoringCase(name, "Open") && !args.empty()) args[0] = Located(args[0], self->m_pageFolder);
  CallControl(context, self->m_control, CallKind::Method, name, args);
  return 1;
}

duk_ret_t ControlObject::AttachEvent(duk_context* context) {
  PushHandlerList(context, EventName(context, "attachEvent"));
  duk_dup(context, 1);
  duk_put_prop_index(context, -2, static_cast<duk_uarridx_t>(duk_get_length(context, -2)));
  duk_push_true(context);
  return 1;
}

duk_ret_t ControlObject::DetachEvent(duk_context* context) {
  PushHandlerList(context, EventName(context, "detachEvent"));
  const duk_size_t count = duk_get_length(context, -1);
  for (duk_size_t i = 0; i < count; ++i) {
    duk_get_prop_index(context, -1, static_cast<duk_uarridx_t>(i));
    const bool same = duk_strict_equals(context, -1, 1);
    duk_pop(context);
    if (!same) continue;
    // The array's own splice keeps the order of the rest.
    duk_get_prop_string(context, -1, "splice");
    duk_dup(context, -2);
    duk_push_uint(context, static_cast<duk_uint_t>(i));
    duk_push_uint(context, 1);
    duk_call_method(context, 2);
    break;
  }
  return 0;
}

}  // namespace jovplayer
