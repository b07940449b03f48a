#pragma once
// The events a control class can fire, declared with macros beside its dispatch map: name,
// DISPID, parameter types and names, help. The map feeds the type library and lets FireEvent
// check what it is asked to fire. Built on first use, read-only afterwards, any thread.
//
//   BEGIN_EVENT_MAP(CMyCtrl, COleControl)
//     EVENT_CUSTOM_ID("Open", 1, VTS_BSTR, "szFileName", "A media was opened")
//     EVENT_CUSTOM_ID("Play", 3, VTS_NONE)
//   END_EVENT_MAP()
#include <initializer_list>
#include <vector>

#include "platform/com/DispatchEntry.h"

namespace plat {

struct EventEntry {
  const char* name;
  DISPID dispid;
  const char* params;      // VTS_ characters
  const char* paramNames;  // separated by commas
  const char* help;
};

inline EventEntry MakeEventEntry(const char* name, DISPID dispid, const char* params, const char* paramNames = "",
                                 const char* help = "") {
  return EventEntry{name, dispid, params, paramNames, help};
}

class EventMap {
 public:
  EventMap(const EventMap* base, std::initializer_list<EventEntry> entries);

  const EventEntry* Find(DISPID dispid) const;
  // Base entries first, then the class's own, in declaration order.
  std::vector<const EventEntry*> Entries() const;

 private:
  const EventMap* m_base;
  std::vector<EventEntry> m_entries;
};

const EventMap& RootEventMap();

}  // namespace plat

#define DECLARE_EVENT_MAP()                           \
 public:                                              \
  static const plat::EventMap& GetThisEventMap(); \
  const plat::EventMap& GetEventMap() const override;

#define BEGIN_EVENT_MAP(theClass, baseClass)                                         \
  const plat::EventMap& theClass::GetEventMap() const { return GetThisEventMap(); } \
  const plat::EventMap& theClass::GetThisEventMap() {                              \
    static const plat::EventMap map(&baseClass::GetThisEventMap(), {

#define END_EVENT_MAP() \
  });                   \
  return map;           \
  }

#define EVENT_CUSTOM_ID(name, dispid, vtsParams, ...) \
  plat::MakeEventEntry(name, dispid, vtsParams __VA_OPT__(, ) __VA_ARGS__),

// The parameter types FireEvent takes, as the class library spells them.
#define EVENT_PARAM(vtsParams) vtsParams
