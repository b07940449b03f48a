#include "host/ContainerChild.cpp"
