// BuildLocator followed by IsValidLocator on arbitrary text, on a control that is created as a
// container creates it but never placed in a window: neither needs one. What always holds (a
// file:// locator of this machine standing for its path from the start):
// a rewritten web locator keeps no "HTTP", a local path that passes comes back without "/", a
// URL that passes and anything refused come back untouched, and a stored locator given again
// (as the event clock gives MediaURL to Open) builds and passes unchanged.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "control/CTivanoCtrl.h"
#include "control/FileLocator.h"
#include "control/TivanoGuids.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ObjBase.h"

namespace {

CTivanoCtrl& Control() {
  static CComPtr<IDispatch> control = [] {
    CComPtr<IDispatch> created;
    jovfuzz::Require(CoCreateInstance(CLSID_JOVPlayer1Ctrl, nullptr, CLSCTX_INPROC_SERVER, IID_DTivano,
                                      reinterpret_cast<void**>(&created)) == S_OK,
                     "the control cannot be created");
    return created;
  }();
  return static_cast<CTivanoCtrl&>(*control);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A locator stops at its first NUL, as the host's text does.
  const std::string given(reinterpret_cast<const char*>(data), size);
  CString upper(given.c_str());
  LocalPathFromFileLocator(given.c_str(), upper);
  upper.MakeUpper();
  // A web locator naming a station file is fetched from whatever host the bytes name; the
  // fetcher's answers have a target of their own, and a fuzzer sends nothing off this machine.
  if (upper.Find(".NSC") >= 0) return 0;

  CTivanoCtrl& control = Control();
  CString locator = control.BuildLocator(given.c_str());
  const bool web = upper.Find("://") >= 0 && upper.Find("HTTP") >= 0;
  jovfuzz::Require(web ? locator.Find("HTTP") < 0 : locator == upper,
                   "the rewriting left an HTTP scheme or changed a locator it has no rule for");

  const CString built = locator;
  const BOOL valid = control.IsValidLocator(locator);
  CString slashes = built;
  slashes.Replace('/', '\\');
  const bool url = slashes.Find(":\\\\") >= 0;
  if (!valid || url) {
    jovfuzz::Require(locator == built, "a refused locator or a URL was changed by the check");
  } else {
    jovfuzz::Require(locator == slashes, "a local path came back with another change than its slashes");
  }
  jovfuzz::Require(!valid || !locator.IsEmpty(), "an empty locator passed");
  if (!valid) return 0;

  CString again = control.BuildLocator(locator);
  jovfuzz::Require(again == locator, "a stored locator builds into another one");
  jovfuzz::Require(control.IsValidLocator(again) && again == locator, "a stored locator no longer passes");
  return 0;
}
