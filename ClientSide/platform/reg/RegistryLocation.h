#pragma once
// Where the registry file lives: JOV_REGISTRY when set, else jov/registry.db in the XDG config
// home. Read from the environment each time it is asked, so the store asks once, on first use.
#include <string>

namespace plat {

// The store's file path, or "" when neither JOV_REGISTRY nor a home directory is known.
std::string RegistryFilePath();

// Creates every missing folder of dir with owner-only access; true when dir exists afterwards.
bool CreatePrivateDirectories(const std::string& dir);

}  // namespace plat
