#pragma once
// The layer's resource service. A module registers its resource tables under its HINSTANCE when
// it loads (a static object of the module does it) and takes them back when it unloads; code then
// finds strings, menus, dialogs, cursors, icons, bitmaps, animation clips and the version block by
// module and id. The tables stay the module's; the layer keeps spans to them. Every function here
// is safe from any thread; what a Find* returns stays valid while its module is registered.
#include "platform/core/CString.h"
#include "platform/core/Types.h"
#include "platform/ui/ResourceTypes.h"

namespace plat {

// A module's HINSTANCE is the load address of the shared object (or program) that holds
// `address`, so every symbol of one module gives the same handle, whoever asks. Null for an
// address that lies in no loaded object. Ask with the module's code or with data only the module
// uses: a program that uses a library's exported variable holds a copy of it (a copy
// relocation), and that copy's address names the program.
HINSTANCE ModuleHandleOf(const void* address);

// FALSE, with nothing registered, for a null module, a module already registered, or tables that
// are not well formed (IsWellFormedModule). The first module registered becomes the instance
// handle and the default resource handle of the process.
BOOL RegisterModuleResources(HINSTANCE module, const ModuleResources& resources);
// FALSE when the module was not registered.
BOOL UnregisterModuleResources(HINSTANCE module);

// Null for an unregistered module or an id the module does not have.
LPCSTR FindResourceString(HINSTANCE module, UINT id);
const MenuTemplate* FindMenuTemplate(HINSTANCE module, UINT id);
const DialogTemplate* FindDialogTemplate(HINSTANCE module, UINT id);
const CursorResource* FindCursorResource(HINSTANCE module, UINT id);
const IconResource* FindIconResource(HINSTANCE module, UINT id);
const BitmapResource* FindBitmapResource(HINSTANCE module, UINT id);
const AnimationClip* FindAnimationClip(HINSTANCE module, UINT id);
const VersionInfo* FindVersionInfo(HINSTANCE module);

// The value of a version string, its key compared ignoring case; null when there is none.
LPCSTR FindVersionString(const VersionInfo& version, LPCSTR key);

// The string `id` of the resource handle (AfxGetResourceHandle) into `out`, whole; FALSE with
// `out` unchanged when there is none. CString::LoadString is this.
BOOL LoadResourceString(UINT id, CString& out);

}  // namespace plat

// The first module that registered resources and is still registered; null before any did.
HINSTANCE AfxGetInstanceHandle();
// Where LoadString and the class library's resource loading look: the handle last set, or the
// instance handle when none is set (or the one set has unregistered).
HINSTANCE AfxGetResourceHandle();
// Null goes back to the instance handle.
void AfxSetResourceHandle(HINSTANCE module);

// Copies the string `id` of `module` into `buffer`, at most bufferMax - 1 bytes and a NUL, never
// cutting a UTF-8 character in two, and returns the number of bytes copied. 0 (and an empty
// buffer, when there is room for the NUL) for a missing string or an unregistered module; 0 and
// nothing written for a null buffer or a bufferMax below 1.
int LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int bufferMax);
