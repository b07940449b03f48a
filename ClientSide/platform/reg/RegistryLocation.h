#pragma once
// Where the registry file lives: JOV_REGISTRY when set, else jov/registry.db in the XDG config
// home. Read from the environment each time it is asked, so the store asks once, on first use.
#include <string>

#include "platform/core/Types.h"

namespace plat {

// The store's file path, or "" when neither JOV_REGISTRY nor a home directory is known.
std::string RegistryFilePath();

// Makes sure path is a file the store may use: a regular file (a symbolic link is followed) is
// used as it is, whatever its mode; a missing one is created empty, for its owner alone.
// Answers ERROR_NOT_REGISTRY_FILE for a device, FIFO, socket or folder, which stays untouched,
// and ERROR_REGISTRY_IO_FAILED when the file cannot be looked at or made.
LONG PrepareStoreFile(const std::string& path);

// The sentence that tells a user why the store at RegistryFilePath() answered
// ERROR_NOT_REGISTRY_FILE.
std::string RefusedStoreText();

// Creates every missing folder of dir with owner-only access; true when dir exists afterwards.
bool CreatePrivateDirectories(const std::string& dir);

}  // namespace plat
