#pragma once
// plat::TypeLibrary: the description of a control's automation surface that a host can list:
// the library, the dispatch interface, the event interface and the coclass that ties them, with
// every member's DISPID, types, parameter names and help string. It is built from the control's
// dispatch and event maps and a header the control supplies, never changes afterwards and may be
// read from any thread. IProvideTypeLibrary hands it out.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/DispatchMap.h"
#include "platform/com/EventMap.h"

namespace plat {

// What the control says about its library beyond its maps.
struct TypeLibraryHeader {
  GUID libid;
  WORD majorVersion;
  WORD minorVersion;
  const char* name;
  const char* help;
  const char* helpFile;
  const char* dispatchName;
  const char* dispatchHelp;
  const char* eventsName;
  const char* eventsHelp;
  CLSID clsid;
  const char* coclassName;
  const char* coclassHelp;
};

struct TypeParam {
  std::string name;
  VARTYPE type;
};

struct TypeMember {
  std::string name;
  DISPID dispid;
  MemberKind kind;
  VARTYPE type;  // property type or method result (VT_EMPTY: none)
  bool readOnly;
  std::vector<TypeParam> params;
  std::string help;
};

enum class TypeKind { Dispatch, Events, CoClass };

struct TypeDescription {
  TypeKind kind;
  std::string name;
  GUID guid;
  std::string help;
  std::vector<TypeMember> members;       // interfaces
  std::vector<std::string> interfaces;  // coclass: its default interface, then its default source
};

class TypeLibrary {
 public:
  TypeLibrary(const TypeLibraryHeader& header, const IID& dispatchIid, const DispatchMap& dispatch,
              const IID& eventsIid, const EventMap& events);

  const std::string& Name() const { return m_name; }
  const GUID& Libid() const { return m_libid; }
  const std::string& Help() const { return m_help; }
  const std::string& HelpFile() const { return m_helpFile; }
  WORD MajorVersion() const { return m_major; }
  WORD MinorVersion() const { return m_minor; }
  const std::vector<TypeDescription>& Types() const { return m_types; }
  // By name ignoring case; null when absent.
  const TypeDescription* Find(std::string_view name) const;

 private:
  std::string m_name;
  GUID m_libid;
  std::string m_help;
  std::string m_helpFile;
  WORD m_major;
  WORD m_minor;
  std::vector<TypeDescription> m_types;
};

}  // namespace plat

inline constexpr IID IID_IProvideTypeLibrary = {
    0x6A1C3F52, 0x8D2B, 0x4E71, {0x9C, 0x0A, 0x5B, 0x3E, 0x7D, 0x41, 0xA2, 0x90}};

struct IProvideTypeLibrary : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetTypeLibrary(std::shared_ptr<const plat::TypeLibrary>* library) = 0;

 protected:
  ~IProvideTypeLibrary() = default;
};

PLAT_DECLARE_INTERFACE(IProvideTypeLibrary, IID_IProvideTypeLibrary, IUnknown);
