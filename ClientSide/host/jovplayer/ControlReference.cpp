#include "host/jovplayer/ControlReference.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "host/jovplayer/HostedControl.h"
#include "host/jovplayer/JsonVariant.h"
#include "platform/com/ComObject.h"
#include "platform/com/Guid.h"
#include "platform/com/ObjBase.h"
#include "platform/com/Persistence.h"
#include "platform/core/CaseFold.h"

namespace jovplayer {
namespace {

// A page without parameters that remembers what the control asked it for: the names a load
// reads are the control's page parameters, in the order it reads them.
class RecordingPropertyBag : public plat::ComObject<IPropertyBag> {
 public:
  HRESULT STDMETHODCALLTYPE Read(LPCOLESTR name, VARIANT*, IErrorLog*) override {
    if (name) m_names.emplace_back(name);
    return E_INVALIDARG;  // what a bag answers for a name it does not hold
  }
  HRESULT STDMETHODCALLTYPE Write(LPCOLESTR, VARIANT*) override { return E_NOTIMPL; }

  const std::vector<std::string>& Names() const { return m_names; }

 private:
  std::vector<std::string> m_names;  // the creating thread only
};

const plat::TypeDescription* FindType(const plat::TypeLibrary& library, plat::TypeKind kind) {
  for (const plat::TypeDescription& type : library.Types())
    if (type.kind == kind) return &type;
  return nullptr;
}

const std::string* FindIgnoringCase(const std::vector<std::string>& names, const std::string& name) {
  for (const std::string& candidate : names)
    if (plat::EqualsIgnoringCase(candidate, name)) return &candidate;
  return nullptr;
}

std::string DispidText(DISPID dispid) { return std::to_string(static_cast<long>(dispid)); }

std::string Arguments(const std::vector<plat::TypeParam>& params) {
  std::string text;
  for (const plat::TypeParam& param : params) {
    if (!text.empty()) text += ", ";
    text += std::string(TypeName(param.type)) + " " + param.name;
  }
  return text;
}

// A table cell: a help string may hold characters that end a cell or a row.
std::string Cell(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '|')
      out += "\\|";
    else
      out += c == '\n' ? ' ' : c;
  }
  return out;
}

// Tables carry a description column only when the type library says something about a member.
bool AnyHelp(const std::vector<plat::TypeMember>& members) {
  return std::any_of(members.begin(), members.end(), [](const plat::TypeMember& m) { return !m.help.empty(); });
}

std::string HelpCell(bool shown, const std::string& help) { return shown ? " " + Cell(help) + " |" : ""; }

void WriteHelp(std::ostringstream& out, const plat::TypeDescription& type) {
  out << "`" << type.name << "` `" << plat::GuidToString(type.guid) << "`";
  if (!type.help.empty()) out << ": " << type.help << ".";
  out << "\n\n";
}

}  // namespace

const char* TypeName(VARTYPE type) {
  switch (type) {
    case VT_EMPTY:
      return "void";
    case VT_I2:
      return "short";
    case VT_I4:
      return "long";
    case VT_R8:
      return "double";
    case VT_BSTR:
      return "BSTR";
    case VT_BOOL:
      return "VARIANT_BOOL";
    case VT_VARIANT:
      return "VARIANT";
    default:
      return "?";
  }
}

HRESULT DescribeControl(IDispatch* control, ControlReference& reference, std::string& error) {
  CComPtr<IProvideTypeLibrary> provider;
  std::shared_ptr<const plat::TypeLibrary> library;
  if (FAILED(CComPtr<IDispatch>(control).QueryInterface(&provider)) || FAILED(provider->GetTypeLibrary(&library)) ||
      !library) {
    error = "the control has no type library";
    return E_NOINTERFACE;
  }
  const plat::TypeDescription* dispatch = FindType(*library, plat::TypeKind::Dispatch);
  const plat::TypeDescription* events = FindType(*library, plat::TypeKind::Events);
  const plat::TypeDescription* coclass = FindType(*library, plat::TypeKind::CoClass);
  if (!dispatch || !events || !coclass) {
    error = "the control's type library lacks its dispatch interface, event interface or coclass";
    return E_FAIL;
  }
  CComPtr<IPersistPropertyBag> persist;
  CComPtr<RecordingPropertyBag> page = plat::MakeComObject<RecordingPropertyBag>();
  if (FAILED(CComPtr<IDispatch>(control).QueryInterface(&persist)) || FAILED(persist->Load(page, nullptr))) {
    error = "the control does not load from a page";
    return E_FAIL;
  }
  HostedControl hosted{CComPtr<IDispatch>(control)};
  reference = ControlReference{library->Name(), library->Help(), *dispatch, *events, *coclass, {}};
  auto& members = reference.dispatch.members;
  for (const plat::TypeMember& member : members) {
    if (member.kind != plat::MemberKind::Property) continue;
    ReferenceProperty property{member, {}, {}};
    if (const std::string* name = FindIgnoringCase(page->Names(), member.name)) {
      CComVariant value;
      if (FAILED(hosted.Call(CallKind::PropertyGet, member.name, {}, value, error))) return E_FAIL;
      property.pageParameter = *name;
      property.defaultText = VariantToJson(value).dump();
    }
    reference.properties.push_back(std::move(property));
  }
  members.erase(std::remove_if(members.begin(), members.end(),
                               [](const plat::TypeMember& m) { return m.kind == plat::MemberKind::Property; }),
                members.end());
  return S_OK;
}

HRESULT DescribeHostedControl(const HostedClass& hosted, ControlReference& reference, std::string& error) {
  CoInitialize(nullptr);
  HRESULT hr = S_OK;
  {
    CComPtr<IDispatch> control;
    hr = CreateControl(hosted, control, error);
    if (SUCCEEDED(hr)) hr = DescribeControl(control, reference, error);
  }
  CoUninitialize();
  return hr;
}

std::string PageParametersText(const ControlReference& reference) {
  size_t nameWidth = 4;
  for (const ReferenceProperty& property : reference.properties)
    nameWidth = std::max(nameWidth, property.pageParameter.size());
  std::ostringstream out;
  char line[256];
  std::snprintf(line, sizeof line, "%-*s  %-12s  %s\n", static_cast<int>(nameWidth), "NAME", "TYPE", "DEFAULT");
  out << line;
  for (const ReferenceProperty& property : reference.properties) {
    if (property.pageParameter.empty()) continue;
    std::snprintf(line, sizeof line, "%-*s  %-12s  %s\n", static_cast<int>(nameWidth),
                  property.pageParameter.c_str(), TypeName(property.member.type), property.defaultText.c_str());
    out << line;
  }
  return out.str();
}

std::string ReferenceMarkdown(const ControlReference& reference) {
  std::ostringstream out;
  out << "# The control's automation surface\n\n"
      << "<!-- Made by jovref from the control's dispatch and event maps and its property exchange; do not edit.\n"
      << "     Refresh with: cmake --build build --target control_doc -->\n\n"
      << "Type library `" << reference.libraryName << "`";
  if (!reference.libraryHelp.empty()) out << ": " << reference.libraryHelp << ".";
  out << " Coclass ";
  WriteHelp(out, reference.coclass);
  out << "A page sets the page parameters with `<param name=\"NAME\" value=\"VALUE\">` inside the control's "
         "`<object>`; `jovplayer --param NAME=VALUE` does the same. Names are matched ignoring case. Defaults are "
         "written as the JSON values the container's protocol uses.\n\n";

  out << "## Properties\n\n";
  WriteHelp(out, reference.dispatch);
  std::vector<plat::TypeMember> propertyMembers;
  for (const ReferenceProperty& property : reference.properties) propertyMembers.push_back(property.member);
  bool help = AnyHelp(propertyMembers);
  out << "| Property | DISPID | Type | Access | Page parameter | Default |" << (help ? " Description |" : "")
      << "\n|---|---|---|---|---|---|" << (help ? "---|" : "") << "\n";
  for (const ReferenceProperty& property : reference.properties) {
    const plat::TypeMember& member = property.member;
    out << "| `" << member.name << "` | " << DispidText(member.dispid) << " | " << TypeName(member.type) << " | "
        << (member.readOnly ? "read" : "read/write") << " | "
        << (property.pageParameter.empty() ? "-" : "`" + property.pageParameter + "`") << " | "
        << (property.defaultText.empty() ? "-" : "`" + Cell(property.defaultText) + "`") << " |"
        << HelpCell(help, member.help) << "\n";
  }
  help = AnyHelp(reference.dispatch.members);
  out << "\n## Methods\n\n"
      << "| Method | DISPID | Result | Arguments |" << (help ? " Description |" : "") << "\n|---|---|---|---|"
      << (help ? "---|" : "") << "\n";
  for (const plat::TypeMember& member : reference.dispatch.members) {
    out << "| `" << member.name << "` | " << DispidText(member.dispid) << " | " << TypeName(member.type) << " | "
        << (member.params.empty() ? "-" : Arguments(member.params)) << " |" << HelpCell(help, member.help) << "\n";
  }
  out << "\n## Events\n\n";
  WriteHelp(out, reference.events);
  help = AnyHelp(reference.events.members);
  out << "| Event | DISPID | Arguments |" << (help ? " Description |" : "") << "\n|---|---|---|" << (help ? "---|" : "")
      << "\n";
  for (const plat::TypeMember& member : reference.events.members) {
    out << "| `" << member.name << "` | " << DispidText(member.dispid) << " | "
        << (member.params.empty() ? "-" : Arguments(member.params)) << " |" << HelpCell(help, member.help) << "\n";
  }
  out << "\n## `jovplayer --help-params`\n\n```\n" << PageParametersText(reference) << "```\n";
  return out.str();
}

}  // namespace jovplayer
