#include "VantrelQuestSettings.h"
#include "Abilities/GameplayEffect.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UVantrelQuestSettings, "VantrelQuest", [](auto& C) {
    C.Config("Game");
    C.ConfigProperty("ImmortalityEffectClass", &UVantrelQuestSettings::ImmortalityEffectClass);
})
