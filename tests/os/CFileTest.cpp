/*
 * Runs CFile against real files in a fresh sandbox folder: opening and creating, seeking, error
 * causes, the life of the descriptor, and GetStatus. Every test starts with Existing.dat holding
 * ten bytes, and contents are checked with ostest::ReadFile so that CFile does not vouch for
 * itself. Failures come back as return values: FALSE from Open and Write, -1 from Seek, 0 from
 * Read, with the cause in a CFileException if the caller of Open passes one.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "os/OsTestSupport.h"
#include "platform/os/CFile.h"

namespace {

namespace fs = std::filesystem;

class CFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = ostest::FreshFolder();
    // The mixed case lets tests open the file under another spelling and see that the real name is
    // found.
    m_existing = m_folder + "/Existing.dat";
    ostest::WriteFile(m_existing, "0123456789");
  }

  std::string m_folder;
  std::string m_existing;
};

TEST_F(CFileTest, CreateEmptiesAnExistingFileUnlessNoTruncate) {
  {
    CFile file;
    ASSERT_TRUE(file.Open(m_existing.c_str(), CFile::modeCreate | CFile::modeNoTruncate |
                                                  CFile::modeReadWrite | CFile::shareDenyNone));
    EXPECT_EQ(file.GetLength(), 10u);
    // Moves to position 10 before writing, so the two bytes follow the old content instead of
    // replacing some of it.
    EXPECT_EQ(file.SeekToEnd(), 10u);
    EXPECT_TRUE(file.Write("AB", 2));
  }
  EXPECT_EQ(ostest::ReadFile(m_existing), "0123456789AB");
  {
    CFile file;
    ASSERT_TRUE(
        file.Open(m_existing.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary));
    EXPECT_EQ(file.GetLength(), 0u);
    EXPECT_TRUE(file.Write("new", 3));
  }
  EXPECT_EQ(ostest::ReadFile(m_existing), "new");
}

TEST_F(CFileTest, OpensThroughPathResolution) {
  CFile file;
  ASSERT_TRUE(file.Open((m_folder + "\\EXISTING.DAT").c_str(), CFile::modeRead));
  // The path is the one found on disk, not the spelling passed to Open.
  EXPECT_EQ(std::string(file.GetFilePath()), m_existing);
  // Zero-filled and one longer than the read, so the text stays terminated for the string
  // comparison.
  char text[4] = {};
  EXPECT_EQ(file.Read(text, 3), 3u);
  EXPECT_STREQ(text, "012");
  file.Close();
  EXPECT_FALSE(file.IsOpen());
  // Close forgets the path as well, and the same object can then open another file.
  EXPECT_EQ(std::string(file.GetFilePath()), "");

  // A new file keeps the case it was given.
  ASSERT_TRUE(
      file.Open((m_folder + "\\NewFile.TXT").c_str(), CFile::modeCreate | CFile::modeWrite));
  EXPECT_TRUE(fs::exists(m_folder + "/NewFile.TXT"));
}

TEST_F(CFileTest, ReadsSeeksAndResizes) {
  CFile file;
  ASSERT_TRUE(file.Open(m_existing.c_str(), CFile::modeReadWrite));
  // The offset counts from the end: 10 - 3 = 7. The following read asks for 8 bytes and gets the 3
  // that are left.
  EXPECT_EQ(file.Seek(-3, CFile::end), 7);
  char tail[8] = {};
  EXPECT_EQ(file.Read(tail, sizeof tail), 3u);
  EXPECT_STREQ(tail, "789");
  EXPECT_EQ(file.Read(tail, sizeof tail), 0u);
  // A position before the start is refused and the position stays.
  EXPECT_EQ(file.Seek(-11, CFile::end), -1);
  // 99 is no seek origin; like the seek to 10 - 11, it is refused and the position stays at 10.
  EXPECT_EQ(file.Seek(7, 99), -1);
  EXPECT_EQ(file.GetPosition(), 10u);
  EXPECT_EQ(file.Seek(-2, CFile::current), 8);
  // Shortens the file to 4 bytes while the position is 8, beyond the new end, so the test goes
  // back to the beginning afterwards.
  EXPECT_TRUE(file.SetLength(4));
  EXPECT_EQ(file.GetLength(), 4u);
  file.SeekToBegin();
  EXPECT_EQ(file.GetPosition(), 0u);
  EXPECT_TRUE(file.Flush());
  file.Close();
  EXPECT_EQ(ostest::ReadFile(m_existing), "0123");
}

TEST_F(CFileTest, RefusesWhatCannotBeOpenedAndSaysWhy) {
  fs::create_directories(m_folder + "/Folder");
  struct Case {
    std::string path;
    UINT flags;
    int cause;
  };
  // A missing last name is fileNotFound. A missing folder, a file used as a folder and an unmapped
  // drive are badPath. A folder itself is accessDenied, here found through another case. Flags
  // that Open does not take are invalidFile, even though the file exists.
  const Case cases[] = {
      {m_folder + "/missing.dat", CFile::modeRead, CFileException::fileNotFound},
      {m_folder + "/missing/new.dat", CFile::modeCreate | CFile::modeWrite,
       CFileException::badPath},
      {m_folder + "/folder", CFile::modeRead, CFileException::accessDenied},
      {m_folder + "/folder", CFile::modeCreate | CFile::modeWrite, CFileException::accessDenied},
      {m_existing + "/below", CFile::modeRead, CFileException::badPath},
      {"Q:\\unmapped.dat", CFile::modeRead, CFileException::badPath},
      {m_existing, 3, CFileException::invalidFile},
      {m_existing, CFile::modeRead | 0x4000 /* typeText */, CFileException::invalidFile},
  };
  for (const Case& c : cases) {
    CFile file;
    CFileException error;
    EXPECT_FALSE(file.Open(c.path.c_str(), c.flags, &error)) << c.path;
    EXPECT_EQ(error.m_cause, c.cause) << c.path;
    // The exception keeps the path as the caller wrote it, since resolving it may be what failed.
    EXPECT_EQ(std::string(error.m_strFileName), c.path);
    EXPECT_FALSE(file.IsOpen());
  }
  // A refused create must not leave the missing folder behind, nor may refused flags touch the
  // existing file.
  EXPECT_FALSE(fs::exists(m_folder + "/missing"));
  EXPECT_EQ(ostest::ReadFile(m_existing), "0123456789");
}

TEST_F(CFileTest, AnOpenFileIsNotReopenedAndWrongDirectionsFail) {
  CFile file;
  ASSERT_TRUE(file.Open(m_existing.c_str(), CFile::modeRead));
  CFileException error;
  // The second Open fails, but the first one stays in force: the write below is refused for its
  // direction.
  EXPECT_FALSE(file.Open(m_existing.c_str(), CFile::modeRead, &error));
  EXPECT_EQ(error.m_cause, CFileException::invalidFile);
  EXPECT_FALSE(file.Write("x", 1));
  EXPECT_EQ(ostest::ReadFile(m_existing), "0123456789");

  // Without an open file each call gives its own failure value: 0 for Read and GetLength, FALSE
  // for Write, -1 for Seek.
  CFile closed;
  char byte = 0;
  EXPECT_EQ(closed.Read(&byte, 1), 0u);
  EXPECT_FALSE(closed.Write(&byte, 1));
  EXPECT_EQ(closed.Seek(0, CFile::begin), -1);
  EXPECT_EQ(closed.GetLength(), 0u);
}

TEST_F(CFileTest, TheDestructorClosesTheDescriptor) {
  int fd = CFile::hFileNull;
  {
    CFile file;
    ASSERT_TRUE(file.Open(m_existing.c_str(), CFile::modeRead));
    // Copied so that the descriptor can still be probed after the object is gone.
    fd = file.m_hFile;
    EXPECT_GE(fcntl(fd, F_GETFD), 0);
    // Close-on-exec keeps the descriptor from being inherited by programs this process starts.
    EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC);
  }
  // fcntl gives -1 for a closed descriptor. Nothing may open a file between the scope's end and
  // this line, because the number could be reused.
  EXPECT_EQ(fcntl(fd, F_GETFD), -1);
}

TEST_F(CFileTest, GetStatusDescribesFilesAndFolders) {
  // A fixed time in whole seconds, so the comparison below can be exact.
  const time_t when = 1234567890;
  utimbuf times{when, when};
  ASSERT_EQ(utime(m_existing.c_str(), &times), 0);
  CFileStatus status;
  ASSERT_TRUE(CFile::GetStatus((m_folder + "\\existing.DAT").c_str(), status));
  EXPECT_EQ(status.m_size, 10);
  EXPECT_EQ(status.m_mtime, when);
  EXPECT_EQ(status.m_attribute, CFile::normal);
  EXPECT_STREQ(status.m_szFullName, m_existing.c_str());

  fs::create_directories(m_folder + "/Sub");
  ASSERT_TRUE(CFile::GetStatus((m_folder + "/SUB").c_str(), status));
  EXPECT_EQ(status.m_attribute & CFile::directory, CFile::directory);
  // A folder counts as size 0, whatever size the file system itself gives for it.
  EXPECT_EQ(status.m_size, 0);
  EXPECT_EQ(std::string(status.m_szFullName), m_folder + "/Sub");

  // Takes the write permission from everyone; the attribute then is readOnly instead of normal,
  // not both.
  ASSERT_EQ(chmod(m_existing.c_str(), 0444), 0);
  ASSERT_TRUE(CFile::GetStatus(m_existing.c_str(), status));
  EXPECT_EQ(status.m_attribute, CFile::readOnly);

  // A failed call must leave the caller's struct as it was, so a value is planted to be found
  // again. A null path is one such failure.
  CFileStatus untouched;
  untouched.m_size = 42;
  EXPECT_FALSE(CFile::GetStatus((m_folder + "/missing").c_str(), untouched));
  EXPECT_FALSE(CFile::GetStatus(nullptr, untouched));
  EXPECT_EQ(untouched.m_size, 42);
  EXPECT_STREQ(untouched.m_szFullName, "");
}

}  // namespace
