#pragma once
// The kinds of resources a module hands the layer, and the one bundle it registers them in
// (Resources.h). The bundle points into the module's own data, which must stay put while the
// module is registered; the layer copies nothing but the spans. Read-only once registered.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/MenuTemplate.h"
#include "platform/ui/ResourceImage.h"

namespace plat {

struct StringResource {
  UINT id;
  LPCSTR text;  // UTF-8, never empty: the platform cannot tell an empty string from a missing one
};

struct CursorResource {
  UINT id;
  POINT hotSpot;  // the pixel that points, from the top-left corner of the art
  ImageArt art;
};

struct IconResource {
  UINT id;
  ImageArt art;
};

struct BitmapResource {
  UINT id;
  ImageArt art;  // alpha is ignored: bitmaps are opaque
};

// An animation clip as decoded frames, since the layer has no video decoder for resources.
// Every frame is width * height pixels of B, G, R, unused bytes, top row first.
struct AnimationClip {
  int width = 0;
  int height = 0;
  DWORD frameMs = 0;  // how long each frame shows
  std::vector<std::vector<uint8_t>> frames;
};

struct AnimationResource {
  UINT id;
  const AnimationClip* clip;
};

struct VersionString {
  LPCSTR key;
  LPCSTR value;  // may be "" (an entry whose presence is its meaning)
};

struct VersionInfo {
  WORD fileVersion[4];     // the fixed part, most significant first
  WORD productVersion[4];
  WORD language;           // of the string block, e.g. 0x0409
  WORD codePage;           // e.g. 0x04b0
  std::span<const VersionString> strings;
};

struct ModuleResources {
  std::span<const StringResource> strings;
  std::span<const MenuTemplate> menus;
  std::span<const DialogTemplate> dialogs;
  std::span<const CursorResource> cursors;
  std::span<const IconResource> icons;
  std::span<const BitmapResource> bitmaps;
  std::span<const AnimationResource> animations;
  const VersionInfo* version = nullptr;
};

// Every id unique within its kind, every menu and dialog one the layer can build (see their
// headers), strings not empty, pictures well formed (IsWellFormedImage) with hot spots inside
// their cursors, clips with frames of their stated size, version strings with key and value.
bool IsWellFormedModule(const ModuleResources& resources);

}  // namespace plat
