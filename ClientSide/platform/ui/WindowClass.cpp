/*
 * Holds the process's window classes in one registry behind a mutex. RegisterClassA,
 * AfxRegisterWndClass and DefaultChildWindowClass each fill in an entry and hand it to Register;
 * the first refuses a taken name, while the other two accept the class already there. Lookups go
 * through FindWindowClass and share the stored entry, which is const once registered.
 */
#include "platform/ui/WindowClass.h"

#include <mutex>
#include <vector>

#include "platform/core/CaseFold.h"
#include "platform/core/Format.h"
#include "platform/core/Immortal.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/IntResource.h"
#include "platform/ui/MessageApi.h"

namespace plat {
namespace {

// Atoms of registered classes start here, well above the ids MAKEINTRESOURCE names can clash
// with in practice, as the platform's class atoms do.
constexpr ATOM kFirstAtom = 0xC000;

class ClassRegistry {
 public:
  static ClassRegistry& Instance() {
    static Immortal<ClassRegistry> instance;
    return instance.value;
  }

  std::shared_ptr<const WindowClass> Find(LPCSTR name) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return FindLocked(name);
  }

  // Registers a copy of `windowClass` under a fresh atom; null when the name is taken.
  std::shared_ptr<const WindowClass> Register(WindowClass windowClass, bool reuseExisting) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The search and the insertion share one lock, so two threads can't both register a name. With
    // `reuseExisting` the class found is returned as it stands and the new properties are dropped.
    if (auto existing = FindLocked(windowClass.name.c_str())) return reuseExisting ? existing : nullptr;
    // Entries are never removed, so the count gives an unused number: the first class gets 0xC000,
    // the third 0xC002.
    windowClass.atom = static_cast<ATOM>(kFirstAtom + m_classes.size());
    auto registered = std::make_shared<const WindowClass>(std::move(windowClass));
    m_classes.push_back(registered);
    return registered;
  }

 private:
  ClassRegistry() = default;
  // Lets Immortal construct the registry through its private constructor.
  friend union plat::Immortal<ClassRegistry>;

  // Needs m_mutex held.
  std::shared_ptr<const WindowClass> FindLocked(LPCSTR name) const {
    if (!name) return nullptr;
    for (const auto& windowClass : m_classes) {
      // A name that is really an atom is compared as a number and never read as text.
      if (IS_INTRESOURCE(name) ? windowClass->atom == reinterpret_cast<uintptr_t>(name)
                               : EqualsIgnoringCase(windowClass->name, name))
        return windowClass;
    }
    return nullptr;
  }

  std::mutex m_mutex;
  // --- Guarded by m_mutex. Classes are never removed, so the names handed out stay valid.
  std::vector<std::shared_ptr<const WindowClass>> m_classes;
};

}  // namespace

std::shared_ptr<const WindowClass> FindWindowClass(LPCSTR name) { return ClassRegistry::Instance().Find(name); }

std::shared_ptr<const WindowClass> DefaultChildWindowClass() {
  WindowClass windowClass;
  windowClass.name = "AfxWnd";
  windowClass.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  windowClass.procedure = &DefWindowProcA;
  windowClass.cursor = LoadCursorA(nullptr, IDC_ARROW);
  // Later calls get the class stored by the first.
  return ClassRegistry::Instance().Register(std::move(windowClass), true);
}

}  // namespace plat

ATOM RegisterClassA(const WNDCLASSA* windowClass) {
  // The test for an atom comes before the name's first character is read, since an atom is no
  // valid pointer.
  if (!windowClass || !windowClass->lpfnWndProc || !windowClass->lpszClassName ||
      IS_INTRESOURCE(windowClass->lpszClassName) || !*windowClass->lpszClassName)
    return 0;
  plat::WindowClass entry;
  // Copies the text, so the caller's buffer needn't outlive the call.
  entry.name = windowClass->lpszClassName;
  entry.style = windowClass->style;
  entry.procedure = windowClass->lpfnWndProc;
  entry.instance = windowClass->hInstance;
  entry.icon = windowClass->hIcon;
  entry.cursor = windowClass->hCursor;
  entry.background = windowClass->hbrBackground;
  auto registered = plat::ClassRegistry::Instance().Register(std::move(entry), false);
  return registered ? registered->atom : 0;
}

LPCSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon) {
  plat::WindowClass entry;
  // The name spells out the properties, which is how equal ones find the same class: style 11 with
  // any handles begins "Afx:b:".
  entry.name = plat::FormatText("Afx:%x:%p:%p:%p", classStyle, static_cast<void*>(cursor),
                                static_cast<void*>(background), static_cast<void*>(icon));
  entry.style = classStyle;
  entry.procedure = &DefWindowProcA;
  entry.cursor = cursor;
  entry.background = background;
  entry.icon = icon;
  // Reusing an existing class means Register never gives null here, and the registry keeps the
  // string alive after the local pointer goes.
  return plat::ClassRegistry::Instance().Register(std::move(entry), true)->name.c_str();
}
