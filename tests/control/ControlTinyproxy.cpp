// The control tests play through the stream tests' tinyproxy too; this builds that one
// definition into the control's test program.
#include "formats/Tinyproxy.cpp"
