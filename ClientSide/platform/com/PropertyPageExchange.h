#pragma once
// The property exchanges of a property page's DoDataExchange: each pairs a control with a
// property of the edited objects. Called before the DDX_ exchange of the same member: opening the
// page, it reads the property into the member; applying, it defers the property's put until
// DDP_PostProcessing, after the controls were read. Runs on the page's thread.
#include "platform/core/CString.h"
#include "platform/ui/DataExchange.h"

void DDP_Check(CDataExchange* exchange, int id, BOOL& member, LPCSTR propertyName);
void DDP_Text(CDataExchange* exchange, int id, CString& member, LPCSTR propertyName);
// Applying: sets the deferred properties of the controls the user changed.
void DDP_PostProcessing(CDataExchange* exchange);
