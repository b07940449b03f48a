#pragma once
// What the container says about page parameters the control will not take as given: a name the
// control's dispatch interface does not know (ignored by its loader), and a value that does not
// convert to its property's type (the loader then resets every page parameter to its default).
// Called on the UI thread before the control loads them.
#include <string>
#include <vector>

#include "host/jovplayer/CommandLine.h"
#include "platform/com/Dispatch.h"

namespace jovplayer {

// One line per parameter worth a word, without the program's prefix. A name given twice counts
// with its last value, as the property bag keeps it.
std::vector<std::string> CheckPageParameters(IDispatch* control, const std::vector<PageParameter>& params);

}  // namespace jovplayer
