#include "media/TestMedia.cpp"
