#pragma once
// The hosted control as the page's script sees it: an object whose properties are the
// control's (read and written through IDispatch by name, ignoring case as automation does) and
// whose methods call the control's, with the dispatch layer's conversions and its errors as
// script errors; attachEvent and detachEvent keep the handlers of its events in attach order.
// Any other name is an error. Locators the script hands the control (MediaURL, Logo, Open's
// file name) are taken relative to the page, as the page's own parameters are. Owned by the page host; used on the UI thread.
#include <string>
#include <vector>

#include <duktape.h>

#include "host/jovplayer/HostedControl.h"

namespace jovplayer {

class ControlObject {
 public:
  // The control outlives this object.
  ControlObject(HostedControl& control, std::string pageFolder);
  ControlObject(const ControlObject&) = delete;
  ControlObject& operator=(const ControlObject&) = delete;

  // Pushes the script's object for the control (a new one each call: make it once).
  void Push(duk_context* context);
  // Pushes a copy of the handlers attached for `event` (an array, maybe empty): a handler that
  // detaches itself does not shift the others under the caller.
  static void PushAttached(duk_context* context, const std::string& event);

 private:
  const plat::TypeMember* Find(const std::string& name) const;
  static ControlObject& From(duk_context* context);  // the `this` handler's

  static duk_ret_t Get(duk_context* context);
  static duk_ret_t Set(duk_context* context);
  static duk_ret_t Has(duk_context* context);
  static duk_ret_t Invoke(duk_context* context);
  static duk_ret_t AttachEvent(duk_context* context);
  static duk_ret_t DetachEvent(duk_context* context);

  HostedControl& m_control;
  const std::string m_pageFolder;
  std::vector<plat::TypeMember> m_members;
};

}  // namespace jovplayer
