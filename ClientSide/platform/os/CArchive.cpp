/*
 * Moves typed values between a program and a file through one buffer, in one direction fixed at
 * construction. The numeric operators turn values into bytes, or bytes into values, by way of the
 * little-endian helpers, which rest on Write and ReadExact; strings add a length prefix. m_cursor
 * and m_limit describe the buffer for both directions, so each method must leave them consistent.
 * Failure is a flag that stays set, so a caller can run a series of operators and check once at
 * the end. A store must be flushed or closed before its last bytes reach the file.
 */
#include "platform/os/CArchive.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

namespace {

constexpr int kMinBufferSize = 128;
// A string is read in pieces so a corrupt length cannot make the archive allocate gigabytes
// before it finds out the data is not there.
constexpr size_t kStringPiece = 64 * 1024;
constexpr BYTE kLongerLength = 0xFF;
constexpr WORD kWideStringMark = 0xFFFE;
constexpr WORD kDwordLength = 0xFFFF;

}  // namespace

CArchive::CArchive(CFile* file, UINT mode, int bufferSize, void* buffer)
    : m_file(file), m_loading((mode & load) != 0) {
  // A caller's buffer is used at its given size, however small; the minimum applies only to the
  // archive's own. m_buffer points into m_ownBuffer, which must therefore not be resized later.
  if (buffer && bufferSize > 0) {
    m_buffer = static_cast<BYTE*>(buffer);
    m_capacity = static_cast<size_t>(bufferSize);
  } else {
    m_ownBuffer.resize(static_cast<size_t>(std::max(bufferSize, kMinBufferSize)));
    m_buffer = m_ownBuffer.data();
    m_capacity = m_ownBuffer.size();
  }
}

CArchive::~CArchive() { Close(); }

bool CArchive::Usable(bool forLoading) {
  if (m_file && m_loading == forLoading) return true;
  m_failed = true;
  return false;
}

UINT CArchive::Read(void* buffer, UINT count) {
  if (!Usable(true)) return 0;
  auto* out = static_cast<BYTE*>(buffer);
  UINT done = 0;
  while (done < count) {
    if (m_cursor == m_limit) {
      UINT remaining = count - done;
      // A request at least as large as the buffer skips it. With a capacity of 4096 and 100 bytes
      // buffered, a read of 10000 copies those 100 and takes 9900 straight from the file.
      if (remaining >= m_capacity) {
        done += m_file->Read(out + done, remaining);
        break;
      }
      m_cursor = 0;
      m_limit = m_file->Read(m_buffer, static_cast<UINT>(m_capacity));
      // At the end of the file both indexes are 0, which reads as an empty buffer, so a later
      // Flush seeks nowhere.
      if (m_limit == 0) break;
    }
    size_t piece = std::min<size_t>(count - done, m_limit - m_cursor);
    std::memcpy(out + done, m_buffer + m_cursor, piece);
    m_cursor += piece;
    done += static_cast<UINT>(piece);
  }
  return done;
}

void CArchive::Write(const void* buffer, UINT count) {
  if (!Usable(false)) return;
  const auto* in = static_cast<const BYTE*>(buffer);
  while (count > 0) {
    // A full buffer is written out only when another byte needs room: 5000 bytes stored into an
    // empty 4096-byte buffer write 4096 and leave 904 waiting.
    if (m_cursor == m_capacity) WriteOutBuffer();
    size_t piece = std::min<size_t>(count, m_capacity - m_cursor);
    std::memcpy(m_buffer + m_cursor, in, piece);
    m_cursor += piece;
    in += piece;
    count -= static_cast<UINT>(piece);
  }
}

void CArchive::WriteOutBuffer() {
  if (m_cursor > 0 && !m_file->Write(m_buffer, static_cast<UINT>(m_cursor))) m_failed = true;
  // Reset even when the file refused the bytes; otherwise Write would find no room and loop
  // forever.
  m_cursor = 0;
}

void CArchive::Flush() {
  if (!m_file) return;
  if (!m_loading) {
    WriteOutBuffer();
    return;
  }
  // If 4096 bytes were buffered and 100 handed out, the file moves back 3996. The seek must come
  // before the indexes are cleared.
  if (m_limit > m_cursor) m_file->Seek(-static_cast<LONGLONG>(m_limit - m_cursor), CFile::current);
  m_cursor = m_limit = 0;
}

void CArchive::Close() {
  // Flush needs the file, so it runs first. A second Close finds a null file and does nothing.
  Flush();
  m_file = nullptr;
}

bool CArchive::ReadExact(void* buffer, UINT count) {
  // Bytes read before a shortfall stay consumed, so callers load into locals and assign only on
  // success.
  if (Read(buffer, count) == count) return true;
  m_failed = true;
  return false;
}

template <typename T>
void CArchive::StoreLittleEndian(T value) {
  BYTE bytes[sizeof(T)];
  // Shifting makes the order independent of the machine's: the WORD 0x1234 is stored as 34 12.
  for (size_t i = 0; i < sizeof(T); ++i)
    bytes[i] = static_cast<BYTE>(static_cast<uint64_t>(value) >> (8 * i));
  Write(bytes, sizeof bytes);
}

template <typename T>
bool CArchive::LoadLittleEndian(T& value) {
  BYTE bytes[sizeof(T)];
  if (!ReadExact(bytes, sizeof bytes)) return false;
  uint64_t assembled = 0;
  // Starts from the highest byte: 34 12 gives 0x12, then 0x1234. Testing before decrementing ends
  // the loop at 0 without the unsigned index wrapping.
  for (size_t i = sizeof(T); i-- > 0;) assembled = (assembled << 8) | bytes[i];
  value = static_cast<T>(assembled);
  return true;
}

CArchive& CArchive::operator<<(BYTE value) {
  StoreLittleEndian(value);
  return *this;
}

CArchive& CArchive::operator<<(WORD value) {
  StoreLittleEndian(value);
  return *this;
}

CArchive& CArchive::operator<<(uint32_t value) {
  StoreLittleEndian(value);
  return *this;
}

CArchive& CArchive::operator<<(int32_t value) { return *this << static_cast<uint32_t>(value); }
CArchive& CArchive::operator<<(float value) { return *this << std::bit_cast<uint32_t>(value); }

CArchive& CArchive::operator<<(double value) {
  StoreLittleEndian(std::bit_cast<uint64_t>(value));
  return *this;
}

CArchive& CArchive::operator<<(const CString& value) {
  auto length = static_cast<uint32_t>(value.GetLength());
  // Length 200 is stored as C8, 300 as FF 2C 01, and 70000 as FF FF FF 70 11 01 00. Lengths equal
  // to a mark take the next longer form, so a reader cannot confuse the two.
  if (length < kLongerLength) {
    *this << static_cast<BYTE>(length);
  } else if (length < kWideStringMark) {
    *this << kLongerLength << static_cast<WORD>(length);
  } else {
    *this << kLongerLength << kDwordLength << length;
  }
  Write(value.str().data(), length);
  return *this;
}

CArchive& CArchive::operator>>(BYTE& value) {
  LoadLittleEndian(value);
  return *this;
}

CArchive& CArchive::operator>>(WORD& value) {
  LoadLittleEndian(value);
  return *this;
}

CArchive& CArchive::operator>>(uint32_t& value) {
  LoadLittleEndian(value);
  return *this;
}

CArchive& CArchive::operator>>(int32_t& value) {
  uint32_t bits = 0;
  if (LoadLittleEndian(bits)) value = static_cast<int32_t>(bits);
  return *this;
}

CArchive& CArchive::operator>>(float& value) {
  uint32_t bits = 0;
  if (LoadLittleEndian(bits)) value = std::bit_cast<float>(bits);
  return *this;
}

CArchive& CArchive::operator>>(double& value) {
  uint64_t bits = 0;
  if (LoadLittleEndian(bits)) value = std::bit_cast<double>(bits);
  return *this;
}

CArchive& CArchive::operator>>(CString& value) {
  BYTE shortLength = 0;
  if (!LoadLittleEndian(shortLength)) return *this;
  uint32_t length = shortLength;
  if (shortLength == kLongerLength) {
    WORD wordLength = 0;
    if (!LoadLittleEndian(wordLength)) return *this;
    length = wordLength;
    // Wide-character strings, and lengths past 32 bits, are never stored by this layer.
    if (wordLength == kWideStringMark) {
      m_failed = true;
      return *this;
    }
    // Any other WORD is already the length; this mark is replaced by the DWORD that follows.
    if (wordLength == kDwordLength && !LoadLittleEndian(length)) return *this;
  }
  std::string text;
  // A length of 150000 is read as 65536, 65536 and 18928 bytes. A length of 0 skips the loop and
  // yields an empty string.
  while (text.size() < length) {
    size_t piece = std::min<size_t>(kStringPiece, length - text.size());
    size_t start = text.size();
    text.resize(start + piece);
    if (!ReadExact(text.data() + start, static_cast<UINT>(piece))) return *this;
  }
  value = CString(std::move(text));
  return *this;
}
