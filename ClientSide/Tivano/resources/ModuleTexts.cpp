// The module's texts: the string table and the version block.
#include "resources/ModuleTables.h"
#include "resources/Resource.h"

namespace TivanoResources {

namespace {

// The help page's host here is the default one; the Help command puts the configured host in
// its place and keeps the path.
constexpr plat::StringResource kStrings[] = {
    {IDS_TIVANO, "JOVPlayer1 Control"},
    {IDS_TIVANO_PPG, "JOVPlayer1 Property Page"},
    {IDS_TIVANO_PPG_CAPTION, "General"},
    {IDS_ERR_QUARTZ_INIT, "Quartz core components failed to initalize."},
    {IDS_ERR_INVALID_FORMAT, "Invalid media format"},
    {IDS_ERR_CANNOT_PLAY, "Cannot play"},
    {IDS_ERR_CANNOT_PAUSE, "Cannot pause"},
    {IDS_ERR_CANNOT_STOP, "Cannot stop"},
    {IDS_ERR_INVALID_SEEK, "Invalid seek position"},
    {IDS_ERR_CANNOT_CONNECT, "Cannot connect to server"},
    {IDS_ERR_CANNOT_CREATE_STREAM, "Cannot create stream"},
    {IDS_ERR_NOT_FOUND, "File or Object not found"},
    {IDS_ERR_SEEK_POSITION, "Invalid seek position"},
    {IDS_ERR_TIMED_OUT, "Operation timed out"},
    {IDS_ERR_VIDEO_WINDOW, "Cannot set video window"},
    {IDS_HELP_URL, "http://localhost/clntocx/Playerhelp.asp"},
    {IDS_ERR_DISCONNECTED, "Player disconnected"},
    {IDS_ERR_NETWORK_FAILURE, "Network Failure"},
    {IDS_ERR_AUTHENTICATION, "Authentication failed"},
    {IDS_ERR_INTERNAL_SERVER, "Internal Error %ld"},
    {IDS_ERR_PROTOCOL_MISSING, "The required Internet protocol is not installed on your computer"},
    {IDS_ERR_INTERNAL_GRAPH, "Internal Error %#lx"},
    {IDS_ERR_NOT_SUPPORTED, "The current media is not supported in this mode"},
    {IDS_NETWORK_ERROR, "Network Error"},
    {IDS_ERR_OUT_OF_MEMORY,
     "System does not have enough memory to play this object.\n Please quit some applications or "
     "increase the virtual memory of the system and try again."},
};

// The fixed parts repeat the "FileVersion" and "ProductVersion" texts as numbers. The empty
// "OLESelfRegister" entry marks the library as one that registers itself.
constexpr plat::VersionString kVersionStrings[] = {
    {"CompanyName", "JOV"},
    {"FileDescription", "Palisk Player Module"},
    {"FileVersion", "3, 0, 1, 11"},
    {"InternalName", "Palisk Player OCX"},
    {"OriginalFilename", "JOVPlayer1.OCX"},
    {"ProductName", "Palisk Player Module"},
    {"ProductVersion", "3, 0, 0, 0"},
    {"OLESelfRegister", ""},
};

constexpr plat::VersionInfo kVersion = {
    {3, 0, 1, 11}, {3, 0, 0, 0}, 0x0409, 0x04b0, kVersionStrings,
};

}  // namespace

std::span<const plat::StringResource> StringTable() { return kStrings; }

const plat::VersionInfo& VersionBlock() { return kVersion; }

}  // namespace TivanoResources
