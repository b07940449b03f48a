#pragma once
// Reading a page the way a browser finds the control in it: the first <object> whose classid is
// "clsid:{CLSID}" of the control or its ProgID gives the control's size and, through its <param>
// children, the page parameters. Pure functions; any thread.
#include <string>
#include <string_view>
#include <vector>

#include "host/jovplayer/CommandLine.h"

namespace jovplayer {

struct PageObject {
  bool found = false;
  int width = 0;   // 0: the page gave none (or none in pixels)
  int height = 0;
  std::vector<PageParameter> params;  // in page order, entities decoded
};

// What names the control in a classid attribute: "clsid:" + the CLSID (braces optional) or the
// ProgID, both compared ignoring case.
struct ControlNames {
  std::string clsid;   // "{XXXXXXXX-...}"
  std::string progId;
};

PageObject ParsePage(std::string_view html, const ControlNames& names);

// &amp; &lt; &gt; &quot; &apos; &nbsp; and numeric references (&#65; &#x41;) become their
// characters (UTF-8); anything else stays as written.
std::string DecodeEntities(std::string_view text);

}  // namespace jovplayer
