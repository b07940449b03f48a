#include "platform/ui/Resources.h"
#include "resources/ModuleTables.h"

namespace TivanoResources {

namespace {

// Hands the library's tables to the layer while the library loads, and takes them back when it
// unloads, so the layer never holds spans into data that is gone. The library's own HINSTANCE is
// the load address found through this object.
class ResourceRegistration {
 public:
  ResourceRegistration() : m_module(plat::ModuleHandleOf(this)) {
    plat::ModuleResources resources;
    resources.strings = StringTable();
    resources.menus = MenuTable();
    resources.dialogs = DialogTable();
    resources.cursors = CursorTable();
    resources.icons = IconTable();
    resources.bitmaps = BitmapTable();
    resources.animations = AnimationTable();
    resources.version = &VersionBlock();
    m_registered = plat::RegisterModuleResources(m_module, resources);
  }
  ~ResourceRegistration() {
    if (m_registered) plat::UnregisterModuleResources(m_module);
  }
  ResourceRegistration(const ResourceRegistration&) = delete;
  ResourceRegistration& operator=(const ResourceRegistration&) = delete;

 private:
  HINSTANCE m_module;
  BOOL m_registered = FALSE;
};

ResourceRegistration g_registration;

}  // namespace

}  // namespace TivanoResources
