#pragma once
// plat::MemoryPropertyBag: a property bag in memory, what a host fills with a page's parameters
// (PARAM name and value texts) before it loads a control, and what a control saves into. Names
// are matched ignoring case, as page parameters are; writing a name again replaces its value.
// Any thread may call it.
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/com/ComVariant.h"
#include "platform/com/Persistence.h"
#include "platform/core/ThreadSafety.h"

namespace plat {

class MemoryPropertyBag : public ComObject<IPropertyBag> {
 public:
  MemoryPropertyBag() = default;

  HRESULT STDMETHODCALLTYPE Read(LPCOLESTR name, VARIANT* value, IErrorLog* log) override;
  HRESULT STDMETHODCALLTYPE Write(LPCOLESTR name, VARIANT* value) override;

  struct Property {
    std::string name;
    CComVariant value;
  };

  // A copy of every property, in the order their names were first written.
  std::vector<Property> Contents() const;

 private:
  Property* FindLocked(std::string_view name) REQUIRES(m_mutex);

  mutable Mutex m_mutex;
  std::vector<Property> m_properties GUARDED_BY(m_mutex);
  // Each name folded to upper case, to its place in m_properties: a page may hold thousands of
  // parameters, and a search through all of them per write would make loading it quadratic.
  std::unordered_map<std::string, size_t> m_byFoldedName GUARDED_BY(m_mutex);
};

}  // namespace plat
