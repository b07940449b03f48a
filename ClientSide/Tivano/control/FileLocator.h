#pragma once
// Locators users paste from a browser or a file manager: file:///tmp/a%20b.ogv names the local
// path /tmp/a b.ogv. The control turns them into that path before any other rewriting, so a path
// that happens to hold "http" is never taken for a web address. Pure; any thread.
#include "platform/core/CString.h"

// TRUE when `name` is a file URI of this machine (no host, or "localhost"): `path` = its path,
// percent-decoded; a drive form (file:///C:/dir/a.mpg) gives the drive path. A file URI of
// another host, or any other name, gives FALSE and leaves `path` alone: such a locator goes on
// as it is, and the graph refuses its scheme with an error the host hears.
BOOL LocalPathFromFileLocator(const char* name, CString& path);
