/*
 * Registers the quest settings class with reflection and ties it to the Game config, through which
 * the listed effect classes, icons, string table, persistency cache and New Game+ tags can be set
 * without changing code.
 */
#include "VantrelQuestSettings.h"
#include "Abilities/GameplayEffect.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UVantrelQuestSettings, "VantrelQuest", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, ImmortalityEffectClass);
    QS_CONFIG_PROPERTY(C, InvulnerabilityEffectClass);
    QS_CONFIG_PROPERTY(C, DamageEffectClass);
    QS_CONFIG_PROPERTY(C, FullHealEffectClass);
    QS_CONFIG_PROPERTY(C, FullFatigueEffectClass);
    QS_CONFIG_PROPERTY(C, SkipNextWeaponDrawAnimEffectClass);
    QS_CONFIG_PROPERTY(C, SoftObjectPtrPersistencyCache);
    QS_CONFIG_PROPERTY(C, TutorialsStringTable);
    QS_CONFIG_PROPERTY(C, QuestIcon);
    QS_CONFIG_PROPERTY(C, TrackedQuestIcon);
    QS_CONFIG_PROPERTY(C, MainQuestIcon);
    QS_CONFIG_PROPERTY(C, TagsAllowingForNewGamePlus);
})
