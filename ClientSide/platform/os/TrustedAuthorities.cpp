#include "platform/os/TrustedAuthorities.h"

#include <cstdlib>

namespace plat {

const char* ExtraAuthoritiesFile() {
  const char* path = std::getenv("JOV_CA_FILE");
  return path && *path ? path : nullptr;
}

}  // namespace plat
