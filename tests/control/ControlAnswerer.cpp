// The control tests answer message boxes with the same watcher as the image tests; this builds
// that one definition into the control's test program too.
#include "images/MessageBoxAnswerer.cpp"
