#include "Settings/CinematicSettings.h"
#include "Animation/AnimInstance.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UCinematicSettings, "DialogueSystem", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, VoiceOverLanguage);
    QS_CONFIG_PROPERTY(C, SupportedVoiceOverLanguages);
    QS_CONFIG_PROPERTY(C, SlotNameHead);
    QS_CONFIG_PROPERTY(C, CinematicAnimLayerClass);
})
