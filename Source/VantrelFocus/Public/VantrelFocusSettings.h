#pragma once
// Which configuration asset focus abilities use, and the module's global switches (configuration file "Game"),
// read through the default object.
#include "Core/Color.h"
#include "Object/DeveloperSettings.h"
#include "Object/SoftObjectPtr.h"

class UVantrelFocusConfig;

class UVantrelFocusSettings : public UDeveloperSettings
{
    QS_CLASS(UVantrelFocusSettings, UDeveloperSettings)
public:
    // None leaves focus abilities without configuration.
    TSoftObjectPtr<UVantrelFocusConfig> Config;
    // Tints of the effects the ability UI shows as active and as disabled.
    FLinearColor ActiveEffectTint{1.0f, 1.0f, 1.0f, 1.0f};
    FLinearColor DisabledEffectTint{1.0f, 1.0f, 1.0f, 1.0f};
    // The new focus-abilities flow.
    bool bEnableNewFlow = false;
    // Time dilation while the player targets.
    float SlowMotionDuringTargeting = 0.5f;
};
