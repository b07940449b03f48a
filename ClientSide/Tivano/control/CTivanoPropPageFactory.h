#pragma once
// The class factory of the control's property page: one object of the library's lifetime
// (TivanoModule.cpp). Instances come from the creator the page puts in the class table. Any
// thread may use it.
#include "platform/com/COleObjectFactory.h"

class CTivanoPropPageFactory : public COleObjectFactory {
 public:
  CTivanoPropPageFactory();

  // The page class with its type name, and the page's ProgID beside it, so a host can name it.
  BOOL UpdateRegistry(BOOL bRegister) override;
};
