#pragma once
// The module's About box (dialog 1): modal and without a parent, so it stands apart from the
// control's window. Call it on a thread that may run a modal loop (the control's window thread).
#include "platform/ui/CDialog.h"

// Builds dialog 1, runs it until the user closes it and destroys it; the EndDialog value (IDOK),
// or -1 when the dialog could not be made.
INT_PTR ShowTivanoAboutBox();
