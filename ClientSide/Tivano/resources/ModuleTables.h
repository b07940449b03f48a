#pragma once
// The control library's resource tables, one accessor per kind, gathered into one bundle and
// registered with the layer when the library loads (ResourceRegistration.cpp). The tables are
// constant data; the busy animation is drawn once, on first use. Any thread may read them.
#include <span>

#include "platform/ui/ResourceTypes.h"

namespace TivanoResources {

std::span<const plat::StringResource> StringTable();
std::span<const plat::MenuTemplate> MenuTable();
std::span<const plat::DialogTemplate> DialogTable();
std::span<const plat::CursorResource> CursorTable();
std::span<const plat::IconResource> IconTable();
std::span<const plat::BitmapResource> BitmapTable();
std::span<const plat::AnimationResource> AnimationTable();
const plat::VersionInfo& VersionBlock();

}  // namespace TivanoResources
