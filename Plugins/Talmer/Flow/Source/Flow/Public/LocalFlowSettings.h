#pragma once
// A user's authoring setting (EditorPerProjectUserSettings); the run time reads nothing of it.
#include "Object/DeveloperSettings.h"

class ULocalFlowSettings : public UDeveloperSettings
{
    QS_CLASS(ULocalFlowSettings, UDeveloperSettings)
public:
    // Tools show the colour-blind node colours.
    bool bUseColorblindNodeColors = false;
};
