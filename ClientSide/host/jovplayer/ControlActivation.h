#pragma once
// Making the hosted control as a page does: by its ProgID through the registry, registering the
// control library found next to the program (or in ../lib) when the ProgID is not registered or
// its library is gone. Reading the library's version block for --version. Called on the
// container's UI thread.
#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/Dispatch.h"

namespace jovplayer {

// What the container hosts: the control's ProgID, CLSID text and the library file that serves it.
struct HostedClass {
  std::string progId;
  std::string clsid;        // "{...}", for pages that name the control by CLSID
  std::string libraryName;  // file name looked for next to the program and in ../lib
};

// The control of this project.
HostedClass PlayerClass();

// The existing files among <program dir>/libraryName and <program dir>/../lib/libraryName.
std::vector<std::string> LibraryCandidates(const std::string& libraryName);

// Loads the library and calls its DllRegisterServer. On failure `error` says why.
HRESULT RegisterLibrary(const std::string& path, std::string& error);

// The control as IDispatch. Registers the first candidate library (saying so on standard
// error) when the registration names another library file, or when the ProgID or its class's
// library cannot be found, then tries once more. A registration that found the store held by
// another registering container past its wait is tried once again. On failure `error` is the
// line to print.
HRESULT CreateControl(const HostedClass& hosted, CComPtr<IDispatch>& control, std::string& error);

// "FileVersion" and "ProductName" of the version block of the library activation loads for the
// ProgID (registering the program's own first, as CreateControl does), with that library's
// path, as one line; FALSE when no library loads or it has no version block.
BOOL LoadedLibraryVersion(const HostedClass& hosted, std::string& line);

}  // namespace jovplayer
