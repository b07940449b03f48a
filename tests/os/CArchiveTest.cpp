/*
 * Exercises CArchive in both directions, mostly over memory files. The usual path is to store
 * values with operator<<, take the bytes out of the file, and either compare them with a
 * hand-written layout or load them through a second archive. An archive buffers, so a storing
 * archive is closed or destroyed before its file is inspected. Failure is a state kept in the
 * archive and read with HasFailed; the stream operators themselves report nothing.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "os/OsTestSupport.h"
#include "platform/os/CArchive.h"
#include "platform/os/CMemFile.h"

namespace {

// Releases the block that CMemFile::Detach hands over with free instead of unique_ptr's default
// delete, also when the copy into a vector throws.
struct FreeDeleter {
  void operator()(BYTE* p) const { std::free(p); }
};

// The bytes a store leaves in a memory file growing in 1024-byte steps, as the registry stores
// objects.
template <typename Fill>
std::vector<BYTE> Stored(Fill fill, int bufferSize = 4096) {
  CMemFile file(1024);
  {
    CArchive archive(&file, CArchive::store, bufferSize);
    fill(archive);
    // Closing here rather than leaving it to the destructor lets the next line see a failure of
    // the last flush.
    archive.Close();
    EXPECT_FALSE(archive.HasFailed());
  }
  // The length is read before Detach takes the block away from the file; from then on the
  // unique_ptr owns it.
  auto length = static_cast<size_t>(file.GetLength());
  std::unique_ptr<BYTE, FreeDeleter> data(file.Detach());
  return std::vector<BYTE>(data.get(), data.get() + length);
}

// Takes ints so that hex literals and characters such as 'a' can stand in one list without
// narrowing errors.
std::vector<BYTE> Bytes(std::initializer_list<int> values) {
  std::vector<BYTE> bytes;
  for (int v : values) bytes.push_back(static_cast<BYTE>(v));
  return bytes;
}

TEST(CArchiveTest, NumbersAreStoredLittleEndian) {
  std::vector<BYTE> bytes = Stored([](CArchive& ar) {
    // LONG -2 is 0xFFFFFFFE and gives FE FF FF FF; 1.0f is 0x3F800000 and gives 00 00 80 3F; -2.0
    // is seven zero bytes and then C0. With the 1, 2 and 4 bytes before them that makes 23 bytes,
    // with no padding or type tags.
    ar << BYTE{0x01} << WORD{0x0203} << DWORD{0x04050607} << LONG{-2} << 1.0f << -2.0;
  });
  EXPECT_EQ(bytes, Bytes({0x01, 0x03, 0x02, 0x07, 0x06, 0x05, 0x04, 0xFE, 0xFF, 0xFF, 0xFF, 0x00,
                          0x00, 0x80, 0x3F, 0,    0,    0,    0,    0,    0,    0x00, 0xC0}));
}

TEST(CArchiveTest, StringLengthsTakeTheLongerPrefixesFromTheirThresholds) {
  struct Case {
    int length;
    std::vector<BYTE> prefix;
  };
  // A length up to 0xFE takes one byte. From 0xFF on, a byte FF announces a WORD, and a WORD FFFF
  // announces a DWORD. 0xFFFE already needs the DWORD, because FF FE FF marks a wide-character
  // string. 70000 is 0x00011170, hence 70 11 01 00.
  const Case cases[] = {
      {0, Bytes({0x00})},
      {0xFE, Bytes({0xFE})},
      {0xFF, Bytes({0xFF, 0xFF, 0x00})},
      {0xFFFD, Bytes({0xFF, 0xFD, 0xFF})},
      {0xFFFE, Bytes({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00})},
      {70000, Bytes({0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00})},
  };
  for (const Case& c : cases) {
    CString text(std::string(static_cast<size_t>(c.length), 'q'));
    std::vector<BYTE> bytes = Stored([&](CArchive& ar) { ar << text; });
    // This has to be an ASSERT: with fewer bytes than the prefix, the iterators below would run
    // past the end.
    ASSERT_EQ(bytes.size(), c.prefix.size() + c.length) << c.length;
    EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + c.prefix.size()), c.prefix)
        << c.length;

    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive archive(&file, CArchive::load);
    // Starts non-empty so that the case of length 0 proves that loading an empty string clears its
    // target.
    CString back("unchanged");
    archive >> back;
    EXPECT_FALSE(archive.HasFailed()) << c.length;
    EXPECT_TRUE(back == text) << c.length;
  }
}

TEST(CArchiveTest, EveryTypeRoundTripsThroughSmallBuffers) {
  const CString longText(std::string(70000, 'L'));
  // 128-byte archive buffers make every value cross refills and flushes.
  std::vector<BYTE> bytes = Stored(
      [&](CArchive& ar) {
        // The BYTE after the empty string shows that the string took up just its one length byte.
        ar << BYTE{0xAB} << WORD{0xBEEF} << LONG{INT_MIN} << DWORD{0xDEADBEEF} << int{123456}
           << 3.25f << -1e300 << CString("short") << longText << CString("") << BYTE{0x7F};
      },
      128);

  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive archive(&file, CArchive::load, 128);
  EXPECT_TRUE(archive.IsLoading());
  BYTE b = 0;
  WORD w = 0;
  LONG l = 0;
  DWORD d = 0;
  int i = 0;
  float f = 0;
  double x = 0;
  CString s1, s2, s3("x");
  BYTE last = 0;
  // The stream carries no type information, so the loads must repeat the types and the order of
  // the stores.
  archive >> b >> w >> l >> d >> i >> f >> x >> s1 >> s2 >> s3 >> last;
  EXPECT_FALSE(archive.HasFailed());
  EXPECT_EQ(b, 0xAB);
  EXPECT_EQ(w, 0xBEEF);
  EXPECT_EQ(l, INT_MIN);
  EXPECT_EQ(d, 0xDEADBEEFu);
  EXPECT_EQ(i, 123456);
  EXPECT_EQ(f, 3.25f);
  EXPECT_EQ(x, -1e300);
  EXPECT_TRUE(s1 == "short");
  EXPECT_TRUE(s2 == longText);
  EXPECT_TRUE(s3 == "");
  EXPECT_EQ(last, 0x7F);
}

TEST(CArchiveTest, WorksOverADiskFileToo) {
  std::string path = ostest::FreshFolder() + "/archive.bin";
  {
    CFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
    // Declared after the file and so destroyed before it: the destructor's flush still finds the
    // file open.
    CArchive archive(&file, CArchive::store, 128);
    EXPECT_TRUE(archive.IsStoring());
    archive << DWORD{42} << CString(std::string(300, 'p'));
  }
  CFile file;
  ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
  // 300 is above 0xFE, so the string's prefix is FF plus a WORD, 3 bytes; 4 + 3 + 300 = 307.
  EXPECT_EQ(file.GetLength(), 4u + 3u + 300u);
  CArchive archive(&file, CArchive::load, 128);
  DWORD d = 0;
  CString s;
  archive >> d >> s;
  EXPECT_FALSE(archive.HasFailed());
  EXPECT_EQ(d, 42u);
  EXPECT_EQ(s.GetLength(), 300);
}

TEST(CArchiveTest, LoadingPastTheEndLeavesValuesAloneAndFails) {
  enum class Read { Dword, String };
  struct Case {
    const char* what;
    Read read;
    std::vector<BYTE> bytes;
  };
  // Each row ends before its value is complete, except the wide string, which is refused for its
  // kind. The gigabyte row claims 0x40000000 characters and supplies one.
  const Case cases[] = {
      {"nothing", Read::String, {}},
      {"half a DWORD", Read::Dword, Bytes({0x01, 0x02})},
      {"a string shorter than its length", Read::String, Bytes({0x05, 'a', 'b'})},
      {"a WORD length cut off", Read::String, Bytes({0xFF, 0x10})},
      {"a DWORD length promising a gigabyte", Read::String,
       Bytes({0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x40, 'a'})},
      {"a wide-character string", Read::String, Bytes({0xFF, 0xFE, 0xFF, 0x01, 'a', 0x00})},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> bytes = c.bytes;
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive archive(&file, CArchive::load);
    if (c.read == Read::Dword) {
      // A partial load would show here: the bytes 01 02 would replace part of the pattern.
      DWORD d = 0x11111111;
      archive >> d;
      EXPECT_EQ(d, 0x11111111u) << c.what;
    } else {
      CString s("unchanged");
      archive >> s;
      EXPECT_TRUE(s == "unchanged") << c.what;
    }
    EXPECT_TRUE(archive.HasFailed()) << c.what;
  }
}

TEST(CArchiveTest, RawReadsReturnShortCountsWithoutFailing) {
  BYTE bytes[3] = {1, 2, 3};
  CMemFile file(bytes, sizeof bytes);
  CArchive archive(&file, CArchive::load);
  BYTE out[8] = {};
  // Unlike operator>>, Read treats the end of the data as a normal result: 3 of 8 bytes, then 0.
  EXPECT_EQ(archive.Read(out, sizeof out), 3u);
  EXPECT_EQ(archive.Read(out, sizeof out), 0u);
  EXPECT_FALSE(archive.HasFailed());
}

TEST(CArchiveTest, ClosingALoadGivesBackWhatWasBufferedButNotRead) {
  BYTE bytes[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  CMemFile file(bytes, sizeof bytes);
  CArchive archive(&file, CArchive::load);
  WORD w = 0;
  archive >> w;
  archive.Close();
  // The archive may have read all 10 bytes ahead. Close must move the file back over the unread
  // ones, to just behind the WORD.
  EXPECT_EQ(file.GetPosition(), 2u);
  // A closed archive has let go of its file.
  BYTE b = 0x55;
  archive >> b;
  EXPECT_EQ(b, 0x55);
  EXPECT_TRUE(archive.HasFailed());
  EXPECT_EQ(archive.GetFile(), nullptr);
}

TEST(CArchiveTest, AStoreTheFileCannotTakeFails) {
  BYTE small[4] = {};
  CMemFile file(small, sizeof small);
  CArchive archive(&file, CArchive::store);
  // Stores 8 bytes where the caller's array holds 4. The failure is looked for after Close, when
  // everything buffered has been pushed to the file.
  archive << DWORD{1} << DWORD{2};
  archive.Close();
  EXPECT_TRUE(archive.HasFailed());

  CMemFile other;
  CArchive storing(&other, CArchive::store);
  BYTE b = 0;
  // Reading from a storing archive also returns 0, but here it counts as a failure.
  EXPECT_EQ(storing.Read(&b, 1), 0u);
  EXPECT_TRUE(storing.HasFailed());
}

TEST(CArchiveTest, UsesTheCallersBufferWhenGivenOne) {
  const std::string text = "through a caller's sixteen-byte buffer";
  // Lives outside the lambda, so it outlasts the archive that uses it. The 38 characters and their
  // length byte exceed it, which forces flushes in between.
  BYTE buffer[16];
  std::vector<BYTE> bytes = [&] {
    CMemFile file;
    {
      // No explicit Close: the end of this scope has to flush the rest before the length is read.
      CArchive archive(&file, CArchive::store, sizeof buffer, buffer);
      archive << CString(text);
    }
    auto length = static_cast<size_t>(file.GetLength());
    std::unique_ptr<BYTE, FreeDeleter> data(file.Detach());
    return std::vector<BYTE>(data.get(), data.get() + length);
  }();
  ASSERT_EQ(bytes.size(), 1 + text.size());
  EXPECT_EQ(bytes[0], text.size());
  EXPECT_EQ(std::string(bytes.begin() + 1, bytes.end()), text);
}

}  // namespace
