#pragma once
// The high-level tree's settings, from the module's configuration file "OstraHLTree".
#include "Object/DeveloperSettings.h"

class UOstraHLTreeSettings : public UDeveloperSettings
{
    QS_CLASS(UOstraHLTreeSettings, UDeveloperSettings)
public:
    // Debugger traces start by themselves outside the editor; no traces exist here, the value is kept for them.
    bool bAutoStartDebuggerTracesOnNonEditorTargets = false;
};
