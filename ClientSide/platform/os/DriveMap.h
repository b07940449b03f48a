#pragma once
// Which Linux folder a drive letter of the system's paths stands for. The registry value
// HKEY_CURRENT_USER\<product key>\Drives\<letter> (REG_SZ, an absolute folder; the product key is
// the one its module gave, see reg/ProductSettings.h) wins;
// without it C: is $XDG_DATA_HOME/jov/drive_c and Z: is the root. Read afresh on every call, so a
// changed mapping takes effect at once. The default drive C is made on first use with the folders
// every such drive has ("Program Files", "Windows", "Windows\Temp"); a folder the registry names
// is the user's and is used as it is. Safe from any thread.
#include <optional>
#include <string>

namespace plat {

// The folder for a drive letter of either case, without a trailing '/' ("/" for the root), or
// nothing when the letter is not mapped. An empty value unmaps a drive; a value that is not an
// absolute folder, or not a string, leaves the drive unmapped rather than guessing.
std::optional<std::string> DriveFolder(char letter);

}  // namespace plat
