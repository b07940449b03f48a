#pragma once
// Storage for an object that is built on first use and never destroyed. The registry's objects
// live like this because libraries read and write settings from their static constructors and
// destructors, in an order nothing controls; whatever runs last still finds them intact.
namespace plat {

template <typename T>
union Immortal {
  Immortal() : value() {}
  ~Immortal() {}
  T value;
};

}  // namespace plat
