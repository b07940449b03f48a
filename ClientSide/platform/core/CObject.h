#pragma once
// The root of the class library's serialisable objects: a virtual destructor and Serialize,
// which an object overrides to write itself into, or read itself from, an archive.
class CArchive;

class CObject {
 public:
  virtual ~CObject() = default;
  virtual void Serialize(CArchive& archive) { (void)archive; }

 protected:
  CObject() = default;
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
};
