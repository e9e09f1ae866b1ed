#include "VantrelQuestSettings.h"
#include "Abilities/GameplayEffect.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UVantrelQuestSettings, "VantrelQuest", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, ImmortalityEffectClass);
    QS_CONFIG_PROPERTY(C, InvulnerabilityEffectClass);
    QS_CONFIG_PROPERTY(C, TagsAllowingForNewGamePlus);
})
