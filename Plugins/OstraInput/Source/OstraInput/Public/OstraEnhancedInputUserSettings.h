#pragma once
// The user-settings class the project names for enhanced input.
#include "Input/EnhancedInputUserSettings.h"

class UOstraEnhancedInputUserSettings : public UEnhancedInputUserSettings
{
    QS_CLASS(UOstraEnhancedInputUserSettings, UEnhancedInputUserSettings)
};
