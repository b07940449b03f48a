#pragma once
// The reference of a control's automation surface, read from the control itself: its type
// library (members, DISPIDs, types, parameter names, help strings) and one load from an empty
// property bag (the names it reads are its page parameters, the values it then holds their
// defaults). The texts made from it are `jovplayer --help-params` and docs/control.md. Called
// on the thread that created the control.
#include <string>
#include <vector>

#include "host/jovplayer/ControlActivation.h"
#include "platform/com/Dispatch.h"
#include "platform/com/TypeLibrary.h"

namespace jovplayer {

struct ReferenceProperty {
  plat::TypeMember member;
  std::string pageParameter;  // empty: loading the control does not read it
  std::string defaultText;    // the value after a load from an empty page; empty when not a page parameter
};

struct ControlReference {
  std::string libraryName;
  std::string libraryHelp;
  plat::TypeDescription dispatch;  // its members are the methods only; the properties are below
  plat::TypeDescription events;
  plat::TypeDescription coclass;
  std::vector<ReferenceProperty> properties;  // in the dispatch map's order
};

// Fills `reference` from a freshly created, not yet loaded control (this loads it). On failure
// `error` says why.
HRESULT DescribeControl(IDispatch* control, ControlReference& reference, std::string& error);

// Creates the hosted control by its ProgID (registering its library when needed), describes it
// and lets it go, with COM initialised for the call.
HRESULT DescribeHostedControl(const HostedClass& hosted, ControlReference& reference, std::string& error);

// The IDL spelling of an automation type ("long", "BSTR", "VARIANT_BOOL" ...).
const char* TypeName(VARTYPE type);

// The page parameters as aligned text lines: name, type, default.
std::string PageParametersText(const ControlReference& reference);

// The whole reference as Markdown, a table per kind of member.
std::string ReferenceMarkdown(const ControlReference& reference);

}  // namespace jovplayer
