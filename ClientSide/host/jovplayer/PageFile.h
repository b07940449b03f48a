#pragma once
// Reading a page the way a browser finds the control in it: the first <object> whose classid is
// "clsid:{CLSID}" of the control or its ProgID gives the control's size and, through its <param>
// children, the page parameters; the locators among them that are relative paths are taken
// relative to the page's folder, as a browser resolves them against the page. The page goes
// through libxml2's HTML parser, which knows every named entity and keeps the text of scripts
// and styles as text. Pure functions (PageFolder asks the file system); any thread.
#include <string>
#include <string_view>
#include <vector>

#include "host/jovplayer/CommandLine.h"

namespace jovplayer {

// A <script> of the page, in document order.
struct PageScript {
  int line = 1;          // the page line of its tag, where its text starts
  std::string text;      // inline text (empty with a src)
  std::string src;       // the file it names, resolved against the page's folder
  std::string forId;     // with `event`: a handler of that object's event
  std::string event;     // "Name(args)" as written
  std::string language;  // the type or language attribute as written (empty: JavaScript)
};

struct PageObject {
  bool found = false;
  std::string id;  // the control's id attribute
  int width = 0;   // 0: the page gave none (or none in pixels)
  int height = 0;
  std::vector<PageParameter> params;  // in page order, entities decoded
  std::vector<PageScript> scripts;    // every script of the page, also without the control
};

// What names the control in a classid attribute: "clsid:" + the CLSID (braces optional) or the
// ProgID, both compared ignoring case.
struct ControlNames {
  std::string clsid;   // "{XXXXXXXX-...}"
  std::string progId;
};

// With a pageFolder, the values of the locator parameters (MediaURL, Logo) that are relative
// paths are joined to it; without, every value stays as the page wrote it.
PageObject ParsePage(std::string_view html, const ControlNames& names, const std::string& pageFolder = {});

// The absolute folder of the page file at `path` (relative to the current folder when it is
// relative itself).
std::string PageFolder(const std::string& path);

// Whether the named parameter or property holds a locator (MediaURL, Logo), ignoring case.
bool IsLocatorParameter(const std::string& name);

// `locator` taken relative to the page's folder when it is a relative path.
std::string PageRelative(const std::string& locator, const std::string& pageFolder);

// A locator that names a place without the page's help: a URL with a scheme, a path from the
// root (/ or \), a drive path (C:\ or C:/), or nothing at all.
bool IsAbsoluteLocator(std::string_view locator);

}  // namespace jovplayer
