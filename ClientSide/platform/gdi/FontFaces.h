#pragma once
// Finds the installed face that stands in for a font description of the platform, through
// fontconfig, and reads the face metrics that size a font the platform's way. Faces are found
// once per description and kept for the process's life. Safe from any thread.
#include <string>

#include "platform/gdi/GdiTypes.h"

typedef struct _cairo_font_face cairo_font_face_t;

namespace plat {

struct InstalledFace {
  cairo_font_face_t* face = nullptr;  // owned by the face cache, never released
  std::string family;                 // as fontconfig names it, e.g. "Liberation Sans"
  // In font units: the cell above and below the baseline (the face's Windows metrics, which
  // the platform sizes cells with) and the average character width.
  double unitsPerEm = 0;
  double cellAscent = 0;
  double cellDescent = 0;
  double averageWidth = 0;
};

// The family asked of fontconfig for a description: the platform's faces map to metric-
// compatible or look-alike free faces; an empty name picks a generic family by pitch and family.
std::string StandInFamily(const LOGFONT& description);

// Null when fontconfig has no face at all, or the matched face cannot be loaded.
const InstalledFace* FindInstalledFace(const LOGFONT& description);

}  // namespace plat
