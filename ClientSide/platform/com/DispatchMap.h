#pragma once
// A class's automation members by DISPID and name, declared with macros in the manner of the
// class library's maps, and the Invoke logic that serves IDispatch from them. A map is built on
// first use, never changes afterwards and may be read from any thread; Invoke runs the members
// on the calling thread (for a control: its window's thread).
//
//   class CMyCtrl : public COleControl { ... DECLARE_DISPATCH_MAP() };
//
//   BEGIN_DISPATCH_MAP(CMyCtrl, COleControl)
//     DISP_PROPERTY_NOTIFY_ID(CMyCtrl, "Repeat", 3, m_bRepeat, OnRepeatChanged, VT_BOOL)
//     DISP_PROPERTY_EX_ID(CMyCtrl, "CursorType", 22, GetCursorType, SetCursorType, VT_I2)
//     DISP_FUNCTION_ID(CMyCtrl, "SetPos", 27, SetPos, VT_I4, VTS_R8, "nPos", "Seeks")
//   END_DISPATCH_MAP()
//
// Every entry takes an optional help string last; functions take their parameter names (one
// text, separated by commas) before it.
#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/com/DispatchEntry.h"

namespace plat {

class DispatchMap {
 public:
  DispatchMap(const DispatchMap* base, std::initializer_list<DispatchEntry> entries);

  // The class's own entries shadow the base's.
  const DispatchEntry* Find(DISPID dispid) const;
  const DispatchEntry* Find(std::string_view name) const;
  // Base entries first, then the class's own, each in declaration order; shadowed ones left out.
  std::vector<const DispatchEntry*> Entries() const;

  HRESULT GetIDsOfNames(LPOLESTR* names, UINT count, DISPID* ids) const;
  // IDispatch::Invoke on target, whose class declared this map.
  HRESULT Invoke(CObject& target, DISPID dispid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 UINT* argError) const;

 private:
  HRESULT InvokeMethod(CObject& target, const DispatchEntry& entry, DISPPARAMS& params, VARIANT* result,
                       UINT* argError) const;
  HRESULT PutProperty(CObject& target, const DispatchEntry& entry, DISPPARAMS& params, UINT* argError) const;

  const DispatchMap* m_base;
  std::vector<DispatchEntry> m_entries;
};

// The empty map at the root of every chain.
const DispatchMap& RootDispatchMap();

}  // namespace plat

// Inside the class: declares the map's accessors (and leaves the class in public access).
#define DECLARE_DISPATCH_MAP()                           \
 public:                                                 \
  static const plat::DispatchMap& GetThisDispatchMap(); \
  const plat::DispatchMap& GetDispatchMap() const override;

#define BEGIN_DISPATCH_MAP(theClass, baseClass)                                         \
  const plat::DispatchMap& theClass::GetDispatchMap() const { return GetThisDispatchMap(); } \
  const plat::DispatchMap& theClass::GetThisDispatchMap() {                            \
    static const plat::DispatchMap map(&baseClass::GetThisDispatchMap(), {

#define END_DISPATCH_MAP() \
  });                      \
  return map;              \
  }

// A property kept in a member, with a function run after every put.
#define DISP_PROPERTY_NOTIFY_ID(theClass, name, dispid, member, notify, vtType, ...) \
  plat::MakeMemberEntry<&theClass::member, &theClass::notify>(name, dispid, vtType __VA_OPT__(, ) __VA_ARGS__),
// A property kept in a member without a notification.
#define DISP_PROPERTY_ID(theClass, name, dispid, member, vtType, ...) \
  plat::MakeMemberEntry<&theClass::member, nullptr>(name, dispid, vtType __VA_OPT__(, ) __VA_ARGS__),
// A property served by a get and a set function.
#define DISP_PROPERTY_EX_ID(theClass, name, dispid, get, set, vtType, ...) \
  plat::MakeFunctionEntry<&theClass::get, &theClass::set>(name, dispid, vtType __VA_OPT__(, ) __VA_ARGS__),
// A read-only property served by a get function.
#define DISP_PROPERTY_GET_ID(theClass, name, dispid, get, vtType, ...) \
  plat::MakeFunctionEntry<&theClass::get, nullptr>(name, dispid, vtType __VA_OPT__(, ) __VA_ARGS__),
// A method: its result type (VT_EMPTY for none) and its VTS_ parameter list.
#define DISP_FUNCTION_ID(theClass, name, dispid, function, vtResult, vtsParams, ...) \
  plat::MakeMethodEntry<&theClass::function>(name, dispid, vtResult, vtsParams __VA_OPT__(, ) __VA_ARGS__),
