/*
 * Runs a shell script that encodes one clip per table row into a folder named after the row, and
 * reuses a clip already there.
 */
#include "formats/FormatClips.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "media/TestMedia.h"
#include "support/TestSandbox.h"

namespace formatstest {

std::string MakeClip(const std::string& row, const std::string& file) {
  const std::filesystem::path script = jovtest::SourcePath("tests/formats/make-format-clip.sh");
  const std::filesystem::path folder = std::filesystem::path(jovtest::SandboxDir()) / "clips" / row;
  std::filesystem::create_directories(folder);
  const std::string clip = (folder / file).string();
  if (std::filesystem::exists(clip)) return clip;
  // Both the exit status and the file itself are checked, so a returned path names a clip that
  // exists.
  if (mediatest::RunProgram({"bash", script.string(), row, clip}) != 0 || !std::filesystem::exists(clip)) {
    ADD_FAILURE() << "make-format-clip.sh could not make " << row;
    return "";
  }
  return clip;
}

}  // namespace formatstest
