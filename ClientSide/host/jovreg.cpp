// jovreg: reads and edits the settings store from the command line, through the same Reg* calls
// the libraries use. Exit status 0 on success, 1 for a bad call or a store that fails, 2 for a key
// or value that does not exist.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "control/SettingsTable.h"
#include "host/jovreg/SelfRegistration.h"
#include "host/jovreg/ValueText.h"
#include "platform/core/CaseFold.h"
#include "platform/reg/RegistryLocation.h"
#include "platform/reg/RegistryStore.h"
#include "platform/reg/WinReg.h"

namespace {

using jovreg::EncodeValue;
using jovreg::FormatValue;
using jovreg::Layout;
using jovreg::TypeName;

constexpr int kExitSuccess = 0;
constexpr int kExitBadCall = 1;
constexpr int kExitMissing = 2;

constexpr const char* kUsage =
    "usage:\n"
    "  jovreg set KEY NAME TYPE VALUE  TYPE: sz, expand_sz, dword (decimal or 0x hex),\n"
    "                                  binary (hex bytes \"01 00 0a\"),\n"
    "                                  multi_sz (one argument per string)\n"
    "  jovreg get KEY [NAME]           one value (NAME \"\" is the default value), or every\n"
    "                                  value as NAME<TAB>TYPE<TAB>VALUE\n"
    "  jovreg delete KEY [NAME]        a value, or the key with everything below it\n"
    "  jovreg enum KEY                 the subkeys one a line, then the values as get lists them\n"
    "  jovreg register LIB             calls the component library's DllRegisterServer\n"
    "  jovreg unregister LIB           calls its DllUnregisterServer\n"
    "  jovreg settings                 the player's known settings (under HKCU\\Software\\JOV\\\n"
    "                                  JOVPlayer1\\Settings) as NAME<TAB>TYPE<TAB>DEFAULT<TAB>READ BY\n"
    "  jovreg --help                   this text\n"
    "KEY: HKCU\\..., HKLM\\..., HKCR\\... or HKEY_CURRENT_USER\\..., HKEY_LOCAL_MACHINE\\...,\n"
    "     HKEY_CLASSES_ROOT\\...\n"
    "In listings multi_sz strings are joined by the two characters \\0.\n"
    "environment: JOV_REGISTRY names the settings file (default $XDG_CONFIG_HOME/jov/registry.db,\n"
    "  or ~/.config/jov/registry.db)\n"
    "exit status: 0; 1 for a bad call or a failure; 2 for a key or value that does not exist\n";

// Prints the message with the whole usage text to stderr and hands back the exit status, so a
// caller can report and leave in one return statement.
int BadCall(const std::string& message) {
  std::fprintf(stderr, "jovreg: %s\n%s", message.c_str(), kUsage);
  return kExitBadCall;
}

// The exit status for a failed Reg* call: a missing key or value is 2, anything else 1.
int Failed(const std::string& what, LONG error) {
  // Tested first because scripts can tell a missing key or value from a failure by the exit status
  // alone; the codes below differ only in their wording.
  if (error == ERROR_FILE_NOT_FOUND) {
    std::fprintf(stderr, "jovreg: %s does not exist\n", what.c_str());
    return kExitMissing;
  }
  const char* reason = "failed";
  if (error == ERROR_ACCESS_DENIED) reason = "access denied";
  if (error == ERROR_REGISTRY_IO_FAILED) reason = "the registry file cannot be read or written";
  if (error == ERROR_SHARING_VIOLATION) reason = "the registry file is locked by another process";
  // Declared outside the if block because reason may point into this string, which has to live
  // until the fprintf below has read it.
  std::string refusal;
  if (error == ERROR_NOT_REGISTRY_FILE) {
    refusal = plat::RefusedStoreText();
    reason = refusal.c_str();
  }
  std::fprintf(stderr, "jovreg: %s: %s (error %d)\n", what.c_str(), reason,
               static_cast<int>(error));
  return kExitBadCall;
}

// A parsed KEY argument: a predefined root handle, which needs no closing, and the path below it
// without a leading backslash. An empty subKey means the root itself.
struct KeyPath {
  HKEY root = nullptr;
  std::string subKey;
};

// Splits the text at its first backslash and compares the part before it with both spellings of
// each root, ignoring case. "hkcu\Software\JOV" has its separator at 4, which gives
// HKEY_CURRENT_USER and "Software\JOV". When no root matches, it returns false and leaves *key as
// it was.
bool ParseKey(const std::string& text, KeyPath* key) {
  struct Root {
    const char* shortName;
    const char* longName;
    HKEY handle;
  };
  const Root roots[] = {{"HKCU", "HKEY_CURRENT_USER", HKEY_CURRENT_USER},
                        {"HKLM", "HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
                        {"HKCR", "HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT}};
  size_t separator = text.find('\\');
  // Without a backslash, separator is npos and substr takes the whole text, so a bare "HKLM" still
  // names a root.
  std::string_view rootName = std::string_view(text).substr(0, separator);
  for (const Root& root : roots) {
    if (plat::EqualsIgnoringCase(rootName, root.shortName) ||
        plat::EqualsIgnoringCase(rootName, root.longName)) {
      key->root = root.handle;
      key->subKey = separator == std::string::npos ? "" : text.substr(separator + 1);
      return true;
    }
  }
  return false;
}

// Writes by length rather than as a C string, so a NUL byte inside a value's text does not cut the
// line short.
void PrintLine(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
}

// Opens KEY for the command; on failure prints why and sets *exitStatus.
bool OpenKey(const KeyPath& path, const std::string& keyText, HKEY* key, int* exitStatus) {
  // The same access mask serves get, enum and the deletion of a value, so a key that cannot be
  // opened for writing cannot be listed here either.
  LONG result = RegOpenKeyExA(path.root, path.subKey.c_str(), 0, KEY_READ | KEY_WRITE, key);
  if (result == ERROR_SUCCESS) return true;
  *exitStatus = Failed("key " + keyText, result);
  return false;
}

// Reads the index-th value; buffers are sized from the key's maxima and grown when another
// writer made a longer one meanwhile.
LONG ReadValueAt(HKEY key, DWORD index, std::string* name, DWORD* type, std::vector<BYTE>* data) {
  for (;;) {
    DWORD maxName = 0, maxData = 0;
    LONG result = RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                   nullptr, &maxName, &maxData, nullptr, nullptr);
    if (result != ERROR_SUCCESS) return result;
    // The reported maximum leaves out the terminating NUL, but the enumeration needs room for it:
    // a longest name of 8 characters takes a buffer of 9.
    std::vector<char> nameBuffer(maxName + 1);
    data->assign(maxData, 0);
    DWORD nameLength = static_cast<DWORD>(nameBuffer.size());
    DWORD dataSize = maxData;
    result = RegEnumValueA(key, index, nameBuffer.data(), &nameLength, nullptr, type, data->data(),
                           &dataSize);
    // The value outgrew the sizes just queried, so both maxima are read again for the same index.
    if (result == ERROR_MORE_DATA) continue;
    if (result != ERROR_SUCCESS) return result;
    // On success nameLength and dataSize hold the actual sizes, the name's without its NUL, so
    // both results are cut down from the maxima.
    name->assign(nameBuffer.data(), nameLength);
    data->resize(dataSize);
    return ERROR_SUCCESS;
  }
}

// Walks the indexes from 0 until the store reports no more items, which is the normal end and not
// an error. A key without values therefore prints nothing and succeeds.
int ListValues(HKEY key, const std::string& keyText) {
  std::string name;
  DWORD type = 0;
  std::vector<BYTE> data;
  for (DWORD index = 0;; ++index) {
    LONG result = ReadValueAt(key, index, &name, &type, &data);
    if (result == ERROR_NO_MORE_ITEMS) return kExitSuccess;
    if (result != ERROR_SUCCESS) return Failed("values of " + keyText, result);
    // The default value has an empty name, which would leave the first column blank.
    PrintLine((name.empty() ? "(Default)" : name) + "\t" + TypeName(type) + "\t" +
              FormatValue(type, data, Layout::Listing));
  }
}

int ListSubkeys(HKEY key, const std::string& keyText) {
  // The index advances only after a name is printed, so the retry on ERROR_MORE_DATA asks for the
  // same subkey again instead of skipping it.
  for (DWORD index = 0;;) {
    DWORD maxName = 0;
    LONG result = RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, &maxName, nullptr,
                                   nullptr, nullptr, nullptr, nullptr, nullptr);
    std::vector<char> buffer(maxName + 1);
    DWORD length = static_cast<DWORD>(buffer.size());
    // A failed query skips the enumeration and keeps its own error code for the checks below.
    if (result == ERROR_SUCCESS)
      result =
          RegEnumKeyExA(key, index, buffer.data(), &length, nullptr, nullptr, nullptr, nullptr);
    if (result == ERROR_MORE_DATA) continue;
    if (result == ERROR_NO_MORE_ITEMS) return kExitSuccess;
    if (result != ERROR_SUCCESS) return Failed("subkeys of " + keyText, result);
    PrintLine(std::string(buffer.data(), length));
    ++index;
  }
}

// Reads in two steps, first the size with a null buffer and then the data, and starts over if the
// value grew in between.
int PrintValue(HKEY key, const std::string& keyText, const std::string& name) {
  std::string what = "value \"" + name + "\" of " + keyText;
  for (;;) {
    DWORD type = 0, size = 0;
    LONG result = RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size);
    if (result != ERROR_SUCCESS) return Failed(what, result);
    std::vector<BYTE> data(size);
    result = RegQueryValueExA(key, name.c_str(), nullptr, &type, data.data(), &size);
    if (result == ERROR_MORE_DATA) continue;
    if (result != ERROR_SUCCESS) return Failed(what, result);
    // The value may also have shrunk since the size query; the second call has set size to the
    // bytes really read.
    data.resize(size);
    std::string text = FormatValue(type, data, Layout::Alone);
    // A multi_sz with empty text prints nothing at all, while an empty value of another type still
    // gives a blank line.
    if (!(type == REG_MULTI_SZ && text.empty())) PrintLine(text);
    return kExitSuccess;
  }
}

// Takes args as KEY, NAME, TYPE and then the value strings. Three arguments are enough to get past
// the count check; whether an empty list of strings suits the type is left to EncodeValue.
int Set(const KeyPath& path, const std::vector<std::string>& args) {
  if (args.size() < 3) return BadCall("set needs KEY NAME TYPE VALUE");
  DWORD type = 0;
  std::vector<BYTE> bytes;
  // Encoding comes before the key is created, so a bad type or value leaves no new key behind.
  std::string problem = EncodeValue(args[2], {args.begin() + 3, args.end()}, &type, &bytes);
  if (!problem.empty()) return BadCall(problem);
  HKEY key = nullptr;
  LONG result = RegCreateKeyExA(path.root, path.subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                KEY_WRITE, nullptr, &key, nullptr);
  if (result != ERROR_SUCCESS) return Failed("key " + args[0], result);
  result =
      RegSetValueExA(key, args[1].c_str(), 0, type, bytes.data(), static_cast<DWORD>(bytes.size()));
  // The handle is closed before the result is examined, so the success and failure paths both
  // release it.
  RegCloseKey(key);
  return result == ERROR_SUCCESS ? kExitSuccess
                                 : Failed("value \"" + args[1] + "\" of " + args[0], result);
}

// Runs the four commands that take a KEY. The caller has already checked the command name, so the
// last branch below can only be enum.
int Run(const std::string& command, const std::vector<std::string>& args) {
  if (args.empty()) return BadCall(command + " needs a KEY");
  KeyPath path;
  if (!ParseKey(args[0], &path)) return BadCall("unknown root in \"" + args[0] + "\"");
  // Set leaves before the argument limit is applied, because a multi_sz value takes one argument
  // per string.
  if (command == "set") return Set(path, args);
  size_t maxArgs = command == "enum" ? 1 : 2;
  if (args.size() > maxArgs) return BadCall("too many arguments for " + command);
  bool named = args.size() == 2;
  // Deleting a whole key works from the root and path, so no handle to that key is opened. Past
  // this point a delete always has a value name in args[1].
  if (command == "delete" && !named) {
    LONG result = RegDeleteKeyA(path.root, path.subKey.c_str());
    return result == ERROR_SUCCESS ? kExitSuccess : Failed("key " + args[0], result);
  }
  HKEY key = nullptr;
  int status = kExitSuccess;
  if (!OpenKey(path, args[0], &key, &status)) return status;
  if (command == "delete") {
    LONG result = RegDeleteValueA(key, args[1].c_str());
    if (result != ERROR_SUCCESS) status = Failed("value \"" + args[1] + "\" of " + args[0], result);
  } else if (command == "get") {
    // An empty NAME still counts as given: get KEY "" prints the default value, while get KEY
    // lists them all.
    status = named ? PrintValue(key, args[0], args[1]) : ListValues(key, args[0]);
  } else {
    status = ListSubkeys(key, args[0]);
    // Values are listed only if the subkeys came through, so the first failure decides the exit
    // status.
    if (status == kExitSuccess) status = ListValues(key, args[0]);
  }
  // Once the key is open, the branches above set status instead of returning, so that each of them
  // reaches this close.
  RegCloseKey(key);
  return status;
}

// Prints the built-in table of settings with their defaults and opens no key, so values stored by
// the user do not show up here.
int ListSettings() {
  for (const KnownSetting& setting : KnownSettings()) {
    const std::string value = setting.type == REG_DWORD ? std::to_string(setting.number) : std::string(setting.text);
    std::printf("%s\t%s\t%s\t%s\n", setting.name, TypeName(setting.type).c_str(), value.c_str(), setting.readBy);
  }
  // Output is buffered, so a failed write, to a full disk for example, may first show at the
  // flush; it turns the status into 1.
  return std::fflush(stdout) == 0 ? kExitSuccess : kExitBadCall;
}

int RunCommandLine(int argc, char** argv) {
  if (argc < 2) return BadCall("missing command");
  std::string command = argv[1];
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(kUsage, stdout);
    return kExitSuccess;
  }
  // These two take a library file instead of a KEY, so they are handled before anything is parsed
  // as a key.
  if (command == "register" || command == "unregister") {
    if (argc != 3) return BadCall(command + " needs exactly one LIB");
    const auto what = command == "register" ? jovreg::SelfRegistration::Register : jovreg::SelfRegistration::Unregister;
    return jovreg::RunSelfRegistration(what, argv[2]);
  }
  if (command == "settings") return argc == 2 ? ListSettings() : BadCall("settings takes no arguments");
  if (command != "set" && command != "get" && command != "delete" && command != "enum")
    return BadCall("unknown command \"" + command + "\"");
  int status = Run(command, std::vector<std::string>(argv + 2, argv + argc));
  // A failed flush replaces only a success; a status such as 2 for a missing value is kept.
  if (std::fflush(stdout) != 0 && status == kExitSuccess) return kExitBadCall;
  return status;
}

}  // namespace

// The store is closed after the command, so that what it wrote is in the file itself and not
// only in the write-ahead log once no other process has the store open.
int main(int argc, char** argv) {
  // The status is held in a variable because the store may be closed only after the command has
  // finished and released its key handles.
  const int status = RunCommandLine(argc, argv);
  plat::CloseRegistryStore();
  return status;
}
