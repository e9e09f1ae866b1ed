#include "OstraAudioSettings.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UOstraAudioSettings, "OstraAudio", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, MainCharacterCombatGameplayVo);
    QS_CONFIG_PROPERTY(C, MainCharacterCombatCinematicGameplayVo);
    QS_CONFIG_PROPERTY(C, MainCharacterInternalDialogueVo);
    QS_CONFIG_PROPERTY(C, AkEventsByDialoguePlaybackMode);
})
