#include "platform/core/GlobalMemory.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>

#include "platform/core/Immortal.h"

namespace {

constexpr size_t kMaxBlockBytes = 0x7FFFFFFF;

struct Block {
  std::unique_ptr<std::byte[]> data;
  size_t size = 0;      // what the caller asked for
  size_t capacity = 0;  // what data holds; at least one byte, so even an empty block has a pointer
  bool moveable = false;
  UINT locks = 0;
};

// Zeroed storage for `bytes`, or null when there is none.
std::unique_ptr<std::byte[]> AllocateZeroed(size_t capacity) {
  return std::unique_ptr<std::byte[]>(new (std::nothrow) std::byte[capacity]());
}

// Every live block, by handle. A moveable block's handle is the address of its Block record,
// which no data pointer can equal, so one table serves both kinds.
class GlobalHeap {
 public:
  static GlobalHeap& Instance() {
    static plat::Immortal<GlobalHeap> instance;
    return instance.value;
  }

  HGLOBAL Allocate(UINT flags, size_t bytes) {
    if (bytes > kMaxBlockBytes) return nullptr;
    auto block = std::make_unique<Block>();
    block->capacity = std::max<size_t>(bytes, 1);
    block->data = AllocateZeroed(block->capacity);
    if (!block->data) return nullptr;
    block->size = bytes;
    block->moveable = (flags & GMEM_MOVEABLE) != 0;
    HGLOBAL handle = block->moveable ? static_cast<HGLOBAL>(block.get()) : block->data.get();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_blocks.emplace(handle, std::move(block));
    return handle;
  }

  HGLOBAL Reallocate(HGLOBAL handle, size_t bytes, UINT flags) {
    if (bytes > kMaxBlockBytes) return nullptr;
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_blocks.find(handle);
    if (it == m_blocks.end()) return nullptr;
    Block& block = *it->second;
    if (bytes <= block.capacity) {
      // A block that shrank earlier still holds its old bytes past the size; growing back into
      // them must show zeros as any growth does.
      if (bytes > block.size) std::memset(block.data.get() + block.size, 0, bytes - block.size);
      block.size = bytes;
      return handle;
    }
    bool pointerOut = !block.moveable || block.locks > 0;
    if (pointerOut && !(flags & GMEM_MOVEABLE)) return nullptr;
    std::unique_ptr<std::byte[]> data = AllocateZeroed(bytes);
    if (!data) return nullptr;
    std::memcpy(data.get(), block.data.get(), block.size);
    block.data = std::move(data);
    block.capacity = bytes;
    block.size = bytes;
    if (block.moveable) return handle;
    std::unique_ptr<Block> moved = std::move(it->second);
    m_blocks.erase(it);
    HGLOBAL newHandle = moved->data.get();
    m_blocks.emplace(newHandle, std::move(moved));
    return newHandle;
  }

  LPVOID Lock(HGLOBAL handle) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Block* block = Find(handle);
    if (!block) return nullptr;
    if (block->moveable) ++block->locks;
    return block->data.get();
  }

  BOOL Unlock(HGLOBAL handle) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Block* block = Find(handle);
    if (!block || block->locks == 0) return FALSE;
    return --block->locks > 0 ? TRUE : FALSE;
  }

  size_t Size(HGLOBAL handle) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Block* block = Find(handle);
    return block ? block->size : 0;
  }

  HGLOBAL Free(HGLOBAL handle) {
    if (!handle) return nullptr;
    std::unique_ptr<Block> freed;
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_blocks.find(handle);
    if (it == m_blocks.end()) return handle;
    // Released after the table is unlocked (declared before the lock).
    freed = std::move(it->second);
    m_blocks.erase(it);
    return nullptr;
  }

 private:
  GlobalHeap() = default;
  template <typename T>
  friend union plat::Immortal;

  Block* Find(HGLOBAL handle) {
    auto it = m_blocks.find(handle);
    return it == m_blocks.end() ? nullptr : it->second.get();
  }

  std::mutex m_mutex;
  std::unordered_map<HGLOBAL, std::unique_ptr<Block>> m_blocks;  // guarded by m_mutex
};

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, size_t bytes) { return GlobalHeap::Instance().Allocate(flags, bytes); }

HGLOBAL GlobalReAlloc(HGLOBAL block, size_t bytes, UINT flags) {
  return GlobalHeap::Instance().Reallocate(block, bytes, flags);
}

LPVOID GlobalLock(HGLOBAL block) { return GlobalHeap::Instance().Lock(block); }

BOOL GlobalUnlock(HGLOBAL block) { return GlobalHeap::Instance().Unlock(block); }

size_t GlobalSize(HGLOBAL block) { return GlobalHeap::Instance().Size(block); }

HGLOBAL GlobalFree(HGLOBAL block) { return GlobalHeap::Instance().Free(block); }
