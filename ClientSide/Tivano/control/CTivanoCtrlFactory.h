#pragma once
// The class factory of the control: one object of the library's lifetime (TivanoModule.cpp).
// Instances come from the creator the control puts in the class table under its CLSID; this
// class adds the control's registration. Any thread may use it.
#include "platform/com/COleObjectFactory.h"

class CTivanoCtrlFactory : public COleObjectFactory {
 public:
  CTivanoCtrlFactory();

  // Registering writes the control class and then marks it safe for scripting and for
  // initialisation; those category steps never change the result. Unregistering removes the class
  // and its ProgID and leaves the categories.
  BOOL UpdateRegistry(BOOL bRegister) override;
};
