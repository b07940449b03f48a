// The container child and the media tools of the other test areas, built into this program too.
#include "host/ContainerChild.cpp"
#include "media/TestMedia.cpp"
