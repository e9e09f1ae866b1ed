/*
 * Registers the court's settings object, bound to the Game config, and the structs that describe
 * an edict: its name, description, effects and the facts to set. The court code reads the values
 * through the class default object.
 */
#include "Court/CourtSettings.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FDovorFact, "VantrelQuest", [](auto& S) {
    QS_PROPERTY(S, Tag);
    QS_PROPERTY(S, Value);
})
QS_IMPLEMENT_STRUCT(FDovorEffect, "VantrelQuest", [](auto& S) {
    QS_PROPERTY(S, SpriteOverride);
    QS_PROPERTY(S, EffectName);
})
QS_IMPLEMENT_STRUCT(FDovorInfo, "VantrelQuest", [](auto& S) {
    QS_PROPERTY(S, DovorName);
    QS_PROPERTY(S, DovorDescription);
    QS_PROPERTY(S, Effects);
    QS_PROPERTY(S, DovorFacts);
})
QS_IMPLEMENT_CLASS(UCourtSettings, "VantrelQuest", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, AlertLevelTag);
    QS_CONFIG_PROPERTY(C, AlertLevelsToHandleTag);
    QS_CONFIG_PROPERTY(C, Edicts);
    QS_CONFIG_PROPERTY(C, EdictsStringTable);
    QS_CONFIG_PROPERTY(C, MaxAlertLevel);
    QS_CONFIG_PROPERTY(C, AlertStagesThresholds);
    QS_CONFIG_PROPERTY(C, AlertChanges);
    QS_CONFIG_PROPERTY(C, CourtRoot);
    // UCompoundCourtEntry::GetPowerLevel blends with 1 minus this value, so it belongs in the
    // range 0 to 1.
    QS_CONFIG_PROPERTY(C, PowerFromUnresolvedChild);
    QS_CONFIG_PROPERTY(C, CourtAllegianceIcons);
    QS_CONFIG_PROPERTY(C, CourtAllegianceIconsTracked);
    QS_CONFIG_PROPERTY(C, CourtFinalQuestIcons);
    QS_CONFIG_PROPERTY(C, CourtFinalQuestIconsTracked);
})
