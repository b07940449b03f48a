/*
 * Flattens a control's dispatch map, event map and header into three owned descriptions, stored in
 * the order dispatch interface, event interface, coclass. The constructor does all the work; Find
 * then only searches the result.
 */
#include "platform/com/TypeLibrary.h"

#include "platform/core/CaseFold.h"

namespace plat {
namespace {

// A std::string must not be built from a null pointer, so absent texts become empty.
std::string TextOr(const char* text) { return text ? text : ""; }

// Pairs each parameter type with its name; a parameter without a name is called after its place.
std::vector<TypeParam> ParamsOf(const char* types, const char* names) {
  const std::vector<std::string_view> split = SplitParamNames(names);
  std::vector<TypeParam> params;
  // types holds one byte per parameter and ends at a zero byte, so it must not be null. It alone
  // sets the count: two types with the single name "url" give "url" and "arg2", and surplus names
  // are ignored.
  for (size_t index = 0; types[index]; ++index) {
    std::string name(index < split.size() ? split[index] : std::string_view());
    if (name.empty()) name = "arg" + std::to_string(index + 1);
    // Going through unsigned char keeps a byte above 127 from being sign-extended into a different
    // type.
    params.push_back(TypeParam{std::move(name), static_cast<VARTYPE>(static_cast<unsigned char>(types[index]))});
  }
  return params;
}

}  // namespace

TypeLibrary::TypeLibrary(const TypeLibraryHeader& header, const IID& dispatchIid, const DispatchMap& dispatch,
                         const IID& eventsIid, const EventMap& events)
    : m_name(TextOr(header.name)),
      m_libid(header.libid),
      m_help(TextOr(header.help)),
      m_helpFile(TextOr(header.helpFile)),
      m_major(header.majorVersion),
      m_minor(header.minorVersion) {
  TypeDescription methods{TypeKind::Dispatch, TextOr(header.dispatchName), dispatchIid, TextOr(header.dispatchHelp),
                          {}, {}};
  for (const DispatchEntry* entry : dispatch.Entries()) {
    methods.members.push_back(TypeMember{entry->name, entry->dispid, entry->kind, entry->type,
                                         entry->kind == MemberKind::Property && !entry->put,
                                         ParamsOf(entry->params, entry->paramNames), TextOr(entry->help)});
  }
  TypeDescription fired{TypeKind::Events, TextOr(header.eventsName), eventsIid, TextOr(header.eventsHelp), {}, {}};
  for (const EventEntry* entry : events.Entries()) {
    fired.members.push_back(TypeMember{entry->name, entry->dispid, MemberKind::Method, VT_EMPTY, false,
                                       ParamsOf(entry->params, entry->paramNames), TextOr(entry->help)});
  }
  // Copies both interface names, so it must come before the moves below empty them.
  TypeDescription coclass{TypeKind::CoClass, TextOr(header.coclassName), header.clsid, TextOr(header.coclassHelp),
                          {}, {methods.name, fired.name}};
  m_types.push_back(std::move(methods));
  m_types.push_back(std::move(fired));
  m_types.push_back(std::move(coclass));
}

// The pointer leads into m_types and is valid only while the library lives. When names collide,
// the earlier type wins.
const TypeDescription* TypeLibrary::Find(std::string_view name) const {
  for (const TypeDescription& type : m_types) {
    if (EqualsIgnoringCase(type.name, name)) return &type;
  }
  return nullptr;
}

}  // namespace plat
