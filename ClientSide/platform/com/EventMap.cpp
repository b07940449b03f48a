/*
 * Links a class's event table to its base's: a lookup by DISPID tries the class's own entries
 * first, then climbs to the empty root.
 */
#include "platform/com/EventMap.h"

namespace plat {

EventMap::EventMap(const EventMap* base, std::initializer_list<EventEntry> entries)
    : m_base(base), m_entries(entries) {}

const EventEntry* EventMap::Find(DISPID dispid) const {
  for (const EventEntry& entry : m_entries) {
    if (entry.dispid == dispid) return &entry;
  }
  return m_base ? m_base->Find(dispid) : nullptr;
}

std::vector<const EventEntry*> EventMap::Entries() const {
  std::vector<const EventEntry*> all = m_base ? m_base->Entries() : std::vector<const EventEntry*>();
  // These pointers lead into m_entries, so they are valid only while the map lives.
  for (const EventEntry& entry : m_entries) all.push_back(&entry);
  return all;
}

const EventMap& RootEventMap() {
  static const EventMap root(nullptr, {});
  return root;
}

}  // namespace plat
