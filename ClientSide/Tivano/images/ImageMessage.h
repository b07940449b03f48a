#pragma once
// The messages the JPEG reader shows the user when a logo file cannot be opened or decoded for
// lack of memory: a modal box with an OK button on the calling thread. The text is the caller's,
// finished.
#include "platform/core/CString.h"

enum class ImageMessageIcon { None, Error };

void ShowImageMessage(const CString& strText, ImageMessageIcon icon);
