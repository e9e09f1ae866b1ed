/*
 * Registers the settings class with properties read from the "Game" configuration; Config names
 * the asset that UFocusAbilitiesSubsystem loads.
 */
#include "VantrelFocusSettings.h"
#include "VantrelFocusConfig.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UVantrelFocusSettings, "VantrelFocus", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, Config);
    QS_CONFIG_PROPERTY(C, ActiveEffectTint);
    QS_CONFIG_PROPERTY(C, DisabledEffectTint);
    QS_CONFIG_PROPERTY(C, bEnableNewFlow);
    QS_CONFIG_PROPERTY(C, SlowMotionDuringTargeting);
})
