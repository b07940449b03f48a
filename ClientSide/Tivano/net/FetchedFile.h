#pragma once
// A file a fetch stored in the temporary folder, deleted when its one owner lets it go: when the
// owner is destroyed, resets it or takes another in its place. Moves, never copies. Used by one
// thread at a time; handing it on to another thread must go through a synchronisation.
#include "platform/core/CString.h"

class FetchedFile {
 public:
  FetchedFile() = default;
  explicit FetchedFile(CString strPath) : m_strPath(std::move(strPath)) {}
  ~FetchedFile() { Reset(); }
  FetchedFile(FetchedFile&& other) noexcept;
  FetchedFile& operator=(FetchedFile&& other) noexcept;
  FetchedFile(const FetchedFile&) = delete;
  FetchedFile& operator=(const FetchedFile&) = delete;

  // Empty when the object holds no file.
  const CString& GetPath() const { return m_strPath; }
  // Deletes the file now.
  void Reset();

 private:
  CString m_strPath;
};
