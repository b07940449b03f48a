#include "host/jovplayer/ParameterCheck.h"

#include <memory>

#include "platform/com/ComPtr.h"
#include "platform/com/ComVariant.h"
#include "platform/com/TypeLibrary.h"
#include "platform/com/VariantConvert.h"
#include "platform/core/CaseFold.h"

namespace jovplayer {
namespace {

// The dispatch interface's members, as its type library lists them; empty without one.
std::vector<plat::TypeMember> DispatchMembers(IDispatch* control) {
  CComPtr<IDispatch> held(control);
  CComPtr<IProvideTypeLibrary> provider;
  std::shared_ptr<const plat::TypeLibrary> library;
  if (FAILED(held.QueryInterface(&provider)) || !provider || FAILED(provider->GetTypeLibrary(&library)) || !library)
    return {};
  for (const plat::TypeDescription& type : library->Types())
    if (type.kind == plat::TypeKind::Dispatch) return type.members;
  return {};
}

const char* TypeWord(VARTYPE type) {
  switch (type) {
    case VT_BOOL: return "true or false";
    case VT_I2:
    case VT_I4: return "a whole number";
    case VT_R8: return "a number";
    default: return "its type";
  }
}

bool IsLaterGiven(const std::vector<PageParameter>& params, size_t index) {
  for (size_t later = index + 1; later < params.size(); ++later)
    if (plat::EqualsIgnoringCase(params[later].first, params[index].first)) return true;
  return false;
}

}  // namespace

std::vector<std::string> CheckPageParameters(IDispatch* control, const std::vector<PageParameter>& params) {
  std::vector<std::string> lines;
  if (!control) return lines;
  const std::vector<plat::TypeMember> members = DispatchMembers(control);
  for (size_t i = 0; i < params.size(); ++i) {
    const auto& [name, value] = params[i];
    if (IsLaterGiven(params, i)) continue;
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name.c_str())};
    if (FAILED(control->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) {
      lines.push_back("the control has no property " + name + "; the page parameter " + name + "=" + value +
                      " is ignored");
      continue;
    }
    for (const plat::TypeMember& member : members) {
      if (member.dispid != id || member.kind != plat::MemberKind::Property) continue;
      const CComVariant text(value.c_str());
      CComVariant converted;
      if (member.type != VT_BSTR && FAILED(VariantChangeType(&converted, &text, 0, member.type)))
        lines.push_back("the page parameter " + name + "=" + value + " is not " + TypeWord(member.type) +
                        "; the control resets every page parameter to its default");
      break;
    }
  }
  return lines;
}

}  // namespace jovplayer
