/*
 * Hands a temporary file's path from owner to owner, emptying the source so that only the last
 * holder's Reset deletes the file.
 */
#include "net/FetchedFile.h"

#include <utility>

#include "platform/os/FileSystem.h"

FetchedFile::FetchedFile(FetchedFile&& other) noexcept : m_strPath(std::exchange(other.m_strPath, CString())) {}

FetchedFile& FetchedFile::operator=(FetchedFile&& other) noexcept {
  if (this != &other) {
    Reset();
    m_strPath = std::exchange(other.m_strPath, CString());
  }
  return *this;
}

void FetchedFile::Reset() {
  if (!m_strPath.IsEmpty()) DeleteFileA(m_strPath);
  m_strPath.Empty();
}
