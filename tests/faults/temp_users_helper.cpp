// Runs each user of the temporary folder once, the way the control does, and prints one line
// "NAME RESULT" for each; the test runs it with TMPDIR on a missing or a full folder. Its one
// argument is the URL of a file on the test's HTTP server.
#include <cstdio>
#include <string>

#include "images/CDrawJpeg.h"
#include "net/CDownloadFile.h"
#include "net/MakeTempFileName.h"
#include "platform/core/CString.h"
#include "platform/os/CaseMemory.h"
#include "platform/os/FileSystem.h"
#include "platform/os/PathLimits.h"
#include "platform/os/TempFiles.h"

namespace {

void Print(const char* name, bool result) { std::printf("%s %d\n", name, result ? 1 : 0); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string url = argv[1];

  char folder[_MAX_PATH];
  const DWORD length = GetTempPathA(sizeof folder, folder);
  Print("temp-path", length > 0 && length < sizeof folder);

  // A name reserved and given back, as a caller that changes its mind does.
  CString reserved;
  MakeTempFileName(reserved, ".NSC");
  Print("reserve", !reserved.IsEmpty());
  if (!reserved.IsEmpty()) DeleteFileA(reserved);

  std::string made;
  Print("temp-file", plat::CreateTempFile(folder, "jov", made));
  if (!made.empty()) DeleteFileA(made.c_str());

  // The logo's and the station file's way: a reserved name, then the fetch into it.
  CString fetched;
  MakeTempFileName(fetched, ".BMP");
  CDownloadFile download;
  Print("fetch", download.Download(url.c_str(), fetched, FALSE));

  // A JPEG logo: the control hands the locator on upper-cased and remembers how it was given.
  CString logo(url.c_str());
  logo.MakeUpper();
  plat::RememberOriginalCase(static_cast<const char*>(logo), url);
  CDrawJpeg image(nullptr);
  Print("jpeg-logo", !image.LoadLogoBitmap(logo).IsEmpty());

  // Proxy discovery asks which program opens a probe page it writes into a folder of its own.
  Print("browser-probe", !CDownloadFile::GetDefaultBrowser().IsEmpty());
  return 0;
}
