/*
 * Builds every BSTR in one malloc block and hands out a pointer past the length prefix; the length
 * and free functions step back over that prefix, so they accept only pointers made here, or NULL.
 */
#include "platform/com/Bstr.h"

#include <cstdlib>
#include <cstring>

namespace {

// The length prefix sits right before the text, as the platform's BSTR keeps it, so a BSTR is
// a plain pointer to its first character.
using Prefix = uint32_t;

BSTR Allocate(const char* text, UINT length) {
  // "abc" takes 4 + 3 + 1 = 8 bytes: the prefix 3, the text and the NUL.
  auto* block = static_cast<char*>(std::malloc(sizeof(Prefix) + length + 1));
  if (!block) return nullptr;
  const Prefix prefix = length;
  std::memcpy(block, &prefix, sizeof prefix);
  char* body = block + sizeof(Prefix);
  if (text) {
    std::memcpy(body, text, length);
  } else {
    std::memset(body, 0, length);
  }
  body[length] = '\0';
  return body;
}

}  // namespace

BSTR SysAllocString(const OLECHAR* text) {
  if (!text) return nullptr;
  return Allocate(text, static_cast<UINT>(std::strlen(text)));
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) { return Allocate(text, length); }

BSTR SysAllocStringByteLen(const char* text, UINT length) { return Allocate(text, length); }

BOOL SysReAllocString(BSTR* target, const OLECHAR* text) {
  if (!target) return FALSE;
  // The copy is made before the old string is freed, so text may point into *target. A NULL text
  // becomes an allocated empty string.
  BSTR copy = text ? SysAllocString(text) : Allocate("", 0);
  if (!copy) return FALSE;
  SysFreeString(*target);
  *target = copy;
  return TRUE;
}

void SysFreeString(BSTR text) {
  if (text) std::free(text - sizeof(Prefix));
}

UINT SysStringLen(BSTR text) {
  if (!text) return 0;
  Prefix prefix;
  std::memcpy(&prefix, text - sizeof(Prefix), sizeof prefix);
  return prefix;
}

UINT SysStringByteLen(BSTR text) { return SysStringLen(text); }
