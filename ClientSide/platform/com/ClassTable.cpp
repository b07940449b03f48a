#include "platform/com/ClassTable.h"

#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include "platform/com/HResult.h"

namespace plat {
namespace {

struct GuidLess {
  bool operator()(const GUID& a, const GUID& b) const {
    return std::memcmp(&a, &b, sizeof(GUID)) < 0;
  }
};

class ClassTable {
 public:
  // Made on first use, so libraries may register their classes while they load.
  static ClassTable& Instance() {
    static ClassTable table;
    return table;
  }

  // A creator that is replaced or revoked is destroyed after the lock is released, since what it
  // captured may reach back into the table as it goes.
  HRESULT Register(REFCLSID clsid, ClassCreator creator) {
    ClassCreator replaced;
    {
      std::lock_guard lock(m_mutex);
      ClassCreator& slot = m_creators[clsid];
      replaced = std::exchange(slot, std::move(creator));
    }
    return replaced ? S_FALSE : S_OK;
  }

  HRESULT Revoke(REFCLSID clsid) {
    decltype(m_creators)::node_type revoked;
    {
      std::lock_guard lock(m_mutex);
      revoked = m_creators.extract(clsid);
    }
    return revoked ? S_OK : REGDB_E_CLASSNOTREG;
  }

  ClassCreator Find(REFCLSID clsid) {
    std::lock_guard lock(m_mutex);
    auto it = m_creators.find(clsid);
    return it == m_creators.end() ? ClassCreator() : it->second;
  }

 private:
  std::mutex m_mutex;
  // Guarded by m_mutex.
  std::map<CLSID, ClassCreator, GuidLess> m_creators;
};

}  // namespace

HRESULT RegisterBuiltinClass(REFCLSID clsid, ClassCreator creator) {
  if (clsid == CLSID_NULL || !creator) return E_INVALIDARG;
  return ClassTable::Instance().Register(clsid, std::move(creator));
}

HRESULT RevokeBuiltinClass(REFCLSID clsid) { return ClassTable::Instance().Revoke(clsid); }

ClassCreator FindBuiltinClass(REFCLSID clsid) { return ClassTable::Instance().Find(clsid); }

}  // namespace plat
