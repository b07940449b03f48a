/*
 * Keeps one registry key handle in m_hKey and runs the value reads and writes against it. Opening
 * or creating a key goes through ReplaceKey, so a failed attempt leaves no current key and the
 * value calls after it work on a null handle until another open succeeds. Texts and DWORDs go to
 * the registry directly, while window placements and serialised objects pass through an archive
 * over a memory file to a REG_BINARY value and back.
 */
#include "net/CRegistry.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/os/CArchive.h"
#include "platform/os/CMemFile.h"
#include "platform/ui/CWnd.h"

namespace {

// Room for 199 characters and the NUL; a longer name makes the enumeration call fail, which ends
// the listing with FALSE.
constexpr DWORD kEnumNameBufferSize = 200;
constexpr UINT kMemFileGrowBytes = 1024;
constexpr int kArchiveBufferSize = 4096;
constexpr DWORD kPlacementBufferSize = sizeof(WINDOWPLACEMENT);

// WriteArchived owns the block detached from the CMemFile through this; it is released with
// std::free, so a plain unique_ptr, which uses delete, would not match.
struct FreeDeleter {
  void operator()(void* block) const { std::free(block); }
};

}  // namespace

// Takes over the handle: the destructor or the next successful or failed open closes it, so the
// caller must not close it as well.
CRegistry::CRegistry(HKEY hKeyRoot) : m_hKey(hKeyRoot) {}

CRegistry::~CRegistry() { Close(); }

// Replacing the current key without closing it would leak its handle on every reopen; nothing
// else holds that handle, so it is released here.
void CRegistry::ReplaceKey(HKEY newKey) {
  HKEY previous = m_hKey;
  m_hKey = newKey;
  // When an open yields the very handle already held, closing it would leave m_hKey pointing at a
  // closed key.
  if (previous && previous != newKey) RegCloseKey(previous);
}

// The path is recorded before the attempt, so m_strKeyName names the last path asked for even when
// the open fails. OpenKey and Create leave it alone.
BOOL CRegistry::Open(HKEY hKeyRoot, LPCSTR pszPath) {
  m_strKeyName = pszPath;
  return OpenKey(hKeyRoot, pszPath);
}

BOOL CRegistry::Open(LPCSTR pszPath) {
  m_strKeyName = pszPath;
  return OpenKey(pszPath);
}

BOOL CRegistry::OpenKey(HKEY hKeyRoot, LPCSTR pszPath) {
  HKEY opened = nullptr;
  LONG status = RegOpenKeyExA(hKeyRoot, pszPath, 0, KEY_ALL_ACCESS, &opened);
  // The old key is closed only here, after RegOpenKeyExA has returned, because the one-argument
  // OpenKey passes m_hKey itself as the root. A failure closes it too and leaves m_hKey null, so a
  // relative open cannot simply be retried with another path.
  ReplaceKey(status == ERROR_SUCCESS ? opened : nullptr);
  return status == ERROR_SUCCESS;
}

BOOL CRegistry::OpenKey(LPCSTR pszPath) { return OpenKey(m_hKey, pszPath); }

// Success covers both a new key and one that already existed; the disposition that tells them
// apart is not passed on.
BOOL CRegistry::Create(HKEY hKeyRoot, LPCSTR pszPath, DWORD dwOptions) {
  HKEY created = nullptr;
  DWORD disposition = 0;
  LONG status = RegCreateKeyExA(hKeyRoot, pszPath, 0, nullptr, dwOptions, KEY_ALL_ACCESS, nullptr,
                                &created, &disposition);
  ReplaceKey(status == ERROR_SUCCESS ? created : nullptr);
  return status == ERROR_SUCCESS;
}

void CRegistry::Close() {
  if (m_hKey) {
    RegCloseKey(m_hKey);
    // Nulling the handle makes a second Close, or the destructor after an explicit Close, do
    // nothing.
    m_hKey = nullptr;
  }
}

// Works below the root passed in and neither uses nor changes the current key.
BOOL CRegistry::DeleteKey(HKEY hKeyRoot, LPCSTR pszPath) {
  return RegDeleteKeyA(hKeyRoot, pszPath) == ERROR_SUCCESS;
}

BOOL CRegistry::DeleteValue(LPCSTR pszValue) {
  return RegDeleteValueA(m_hKey, pszValue) == ERROR_SUCCESS;
}

BOOL CRegistry::ValueExists(LPCSTR pszValue) {
  // With no type, data or size asked for, the query tests presence alone, so a value of any type
  // counts. FALSE can also mean that the query itself failed.
  return RegQueryValueExA(m_hKey, pszValue, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

BOOL CRegistry::ReadString(LPCSTR pszValue, CString& strText) {
  DWORD type = REG_NONE;
  DWORD size = 0;
  if (RegQueryValueExA(m_hKey, pszValue, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      type != REG_SZ)
    return FALSE;
  // One byte more than the value, zeroed, so a text stored without its NUL still ends inside
  // the buffer.
  std::vector<char> buffer(static_cast<size_t>(size) + 1, '\0');
  // The capacity given is the value's size without the spare byte, so the query cannot overwrite
  // the final zero. For "abc" stored as 3 bytes the buffer has 4 and strnlen gives 3; stored with
  // its NUL, size is 4 and the length is still 3.
  DWORD read = size;
  if (RegQueryValueExA(m_hKey, pszValue, nullptr, &type, reinterpret_cast<LPBYTE>(buffer.data()),
                       &read) == ERROR_SUCCESS &&
      type == REG_SZ)
    strText = CString(buffer.data(), static_cast<int>(strnlen(buffer.data(), read)));
  return TRUE;
}

BOOL CRegistry::WriteString(LPCSTR pszValue, LPCSTR pszText) {
  if (!pszText) return FALSE;
  // The NUL is stored with the text: "abc" takes 4 bytes and an empty text 1.
  return RegSetValueExA(m_hKey, pszValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(pszText),
                        static_cast<DWORD>(std::strlen(pszText) + 1)) == ERROR_SUCCESS;
}

BOOL CRegistry::ReadDWORD(LPCSTR pszValue, DWORD* pdwNumber) {
  DWORD type = REG_NONE;
  // On input this is the room at pdwNumber, so a value longer than 4 bytes fails the query instead
  // of writing past the number.
  DWORD size = sizeof(DWORD);
  LONG status = RegQueryValueExA(m_hKey, pszValue, nullptr, &type,
                                 reinterpret_cast<LPBYTE>(pdwNumber), &size);
  return status == ERROR_SUCCESS && type == REG_DWORD;
}

BOOL CRegistry::WriteDWORD(LPCSTR pszValue, DWORD* pdwNumber) {
  if (!pdwNumber) return FALSE;
  return RegSetValueExA(m_hKey, pszValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(pdwNumber),
                        sizeof(DWORD)) == ERROR_SUCCESS;
}

// Both callers are in this source file, which is why the template's body can stay here instead of
// in the header.
template <typename Write>
BOOL CRegistry::WriteArchived(LPCSTR pszValue, Write write) {
  CMemFile file(kMemFileGrowBytes);
  CArchive archive(&file, CArchive::store, kArchiveBufferSize);
  write(archive);
  // Closing flushes what the archive still buffers into the file; a length taken earlier could
  // miss those bytes. The length must in turn be read before Detach takes the block away from the
  // file.
  archive.Close();
  auto length = static_cast<DWORD>(file.GetLength());
  std::unique_ptr<BYTE, FreeDeleter> data(file.Detach());
  return RegSetValueExA(m_hKey, pszValue, 0, REG_BINARY, data.get(), length) == ERROR_SUCCESS;
}

BOOL CRegistry::WriteWindowPlacement(LPCSTR pszValue, CWnd* pWnd) {
  if (!pWnd) return FALSE;
  WINDOWPLACEMENT placement{};
  // GetWindowPlacement expects the structure's size here before the call. The field is not stored;
  // ReadWindowPlacement fills it in again.
  placement.length = sizeof placement;
  // A window that cannot tell its placement would store zeros as if they were one.
  if (!pWnd->GetWindowPlacement(&placement)) return FALSE;
  return WriteArchived(pszValue, [&placement](CArchive& archive) {
    archive << static_cast<DWORD>(placement.flags) << static_cast<DWORD>(placement.showCmd);
    archive.Write(&placement.ptMinPosition, sizeof placement.ptMinPosition);
    archive.Write(&placement.ptMaxPosition, sizeof placement.ptMaxPosition);
    archive.Write(&placement.rcNormalPosition, sizeof placement.rcNormalPosition);
  });
}

BOOL CRegistry::ReadWindowPlacement(LPCSTR pszValue, CWnd* pWnd) {
  if (!pWnd) return FALSE;
  std::vector<BYTE> buffer(kPlacementBufferSize);
  DWORD type = REG_NONE;
  // The structure also has the length field, so it has more room than the 40 stored bytes (4 + 4 +
  // 8 + 8 + 16). A value too big for it fails the query.
  DWORD size = kPlacementBufferSize;
  if (RegQueryValueExA(m_hKey, pszValue, nullptr, &type, buffer.data(), &size) != ERROR_SUCCESS ||
      type != REG_BINARY)
    return FALSE;
  // size now holds the bytes actually read, so a short value runs out in the archive instead of
  // supplying the buffer's zeros. The file works on the vector's memory, which must outlive it.
  CMemFile file(buffer.data(), size);
  CArchive archive(&file, CArchive::load, kArchiveBufferSize);
  WINDOWPLACEMENT placement{};
  DWORD flags = 0;
  DWORD showCmd = 0;
  archive >> flags >> showCmd;
  UINT positions = archive.Read(&placement.ptMinPosition, sizeof placement.ptMinPosition) +
                   archive.Read(&placement.ptMaxPosition, sizeof placement.ptMaxPosition) +
                   archive.Read(&placement.rcNormalPosition, sizeof placement.rcNormalPosition);
  // A value shorter than a placement would move the window to whatever the missing bytes say.
  BOOL complete = !archive.HasFailed() && positions == 2 * sizeof(POINT) + sizeof(RECT);
  archive.Close();
  if (!complete) return FALSE;
  placement.length = sizeof placement;
  placement.flags = flags;
  placement.showCmd = showCmd;
  pWnd->SetWindowPlacement(&placement);
  return TRUE;
}

BOOL CRegistry::WriteObject(LPCSTR pszValue, CObject* pObject) {
  if (!pObject) return FALSE;
  return WriteArchived(pszValue, [pObject](CArchive& archive) { pObject->Serialize(archive); });
}

// Serialize runs before completeness is known, so on FALSE the object may already be partly
// overwritten.
BOOL CRegistry::ReadObject(LPCSTR pszValue, CObject* pObject) {
  if (!pObject) return FALSE;
  DWORD type = REG_NONE;
  DWORD size = 0;
  if (RegQueryValueExA(m_hKey, pszValue, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      type != REG_BINARY)
    return FALSE;
  std::vector<BYTE> buffer(size);
  // If the value grew since its size was asked, the buffer is too small and this query fails. The
  // type is checked again because it may have changed too.
  if (RegQueryValueExA(m_hKey, pszValue, nullptr, &type, buffer.data(), &size) != ERROR_SUCCESS ||
      type != REG_BINARY)
    return FALSE;
  CMemFile file(buffer.data(), size);
  CArchive archive(&file, CArchive::load, kArchiveBufferSize);
  pObject->Serialize(archive);
  // A value shorter than what the object reads back is not a successful read.
  BOOL complete = !archive.HasFailed();
  archive.Close();
  return complete;
}

BOOL CRegistry::EnumKeys(LPCSTR pszPath, CStringArray& names) {
  HKEY subkey = nullptr;
  DWORD count = 0;
  // The subkey gets a handle of its own, so the current key stays as it is; the single close at
  // the end also covers a failed count or entry.
  LONG status = RegOpenKeyExA(m_hKey, pszPath, 0, KEY_ALL_ACCESS, &subkey);
  if (status == ERROR_SUCCESS)
    status = RegQueryInfoKeyA(subkey, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr,
                              nullptr, nullptr, nullptr, nullptr);
  if (status == ERROR_SUCCESS) {
    names.RemoveAll();
    for (DWORD index = 0; index < count && status == ERROR_SUCCESS; ++index) {
      char name[kEnumNameBufferSize];
      // Goes in as the buffer's capacity and comes back as the name's length, so it must be set
      // again for each entry.
      DWORD nameSize = kEnumNameBufferSize;
      status = RegEnumKeyExA(subkey, index, name, &nameSize, nullptr, nullptr, nullptr, nullptr);
      if (status == ERROR_SUCCESS) names.Add(name);
    }
  }
  if (subkey) RegCloseKey(subkey);
  return status == ERROR_SUCCESS;
}

// Lists the current key's own values; if the count cannot be had, the array keeps its old
// contents.
BOOL CRegistry::EnumValues(CStringArray& names) {
  DWORD count = 0;
  LONG status = RegQueryInfoKeyA(m_hKey, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 &count, nullptr, nullptr, nullptr, nullptr);
  if (status == ERROR_SUCCESS) {
    names.RemoveAll();
    for (DWORD index = 0; index < count && status == ERROR_SUCCESS; ++index) {
      char name[kEnumNameBufferSize];
      DWORD nameSize = kEnumNameBufferSize;
      DWORD type = REG_NONE;
      status = RegEnumValueA(m_hKey, index, name, &nameSize, nullptr, &type, nullptr, nullptr);
      if (status == ERROR_SUCCESS) names.Add(name);
    }
  }
  return status == ERROR_SUCCESS;
}
