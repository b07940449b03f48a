/*
 * Runs the About dialog from a stack object, blocking until it closes.
 */
#include "control/TivanoAboutBox.h"

#include "resources/Resource.h"

INT_PTR ShowTivanoAboutBox() {
  CDialog dlgAbout(IDD_ABOUTBOX_TIVANO);
  return dlgAbout.DoModal();
}
