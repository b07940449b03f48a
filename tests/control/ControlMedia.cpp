// The control tests play the same media as the graph's own tests, made by the same tool; this
// builds that one definition into the control's test program too.
#include "media/TestMedia.cpp"
