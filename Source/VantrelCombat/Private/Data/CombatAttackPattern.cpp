/*
 * Registers the data types that describe how an NPC attacks, and holds no logic of its own. Combo
 * attacks and cooldown groups are structs, while patterns and the attack collection are classes,
 * with flank and counter attacks listed beside the patterns. The lambdas name the fields that the
 * object system is told about. UManyEnemiesAssistConfig is registered without such a list.
 */
#include "Data/CombatAttackPattern.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FComboAttack, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, AttackTags);
    QS_PROPERTY(C, AnotherAttackMaxDistanceAdditionalOffset);
})
QS_IMPLEMENT_STRUCT(FCooldownAttackTagGroup, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, GroupLabel);
    QS_PROPERTY(C, CooldownTime);
    QS_PROPERTY(C, CooldownTimeRandomDeviation);
    QS_PROPERTY(C, UsageFrequencyMultiplier);
    QS_PROPERTY(C, AttackTags);
    QS_PROPERTY(C, ComboAttacks);
})
QS_IMPLEMENT_CLASS(UCombatAttackPattern, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, CooldownAttackTagGroups);
    QS_PROPERTY(C, BasicAttackTags);
    QS_PROPERTY(C, BasicComboAttacks);
    QS_PROPERTY(C, BasicAttackUsageFrequencyMultiplier);
    QS_PROPERTY(C, MinAttackRange);
    QS_PROPERTY(C, MaxAttackRange);
    QS_PROPERTY(C, bMakeAllAttackUnblockable);
    QS_PROPERTY(C, bUseDash);
    QS_PROPERTY(C, bCustomizeDash);
    QS_PROPERTY(C, DashCustomConfig);
})
QS_IMPLEMENT_CLASS(UNPCAttacks, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, AttackPatterns);
    QS_PROPERTY(C, LeftFlankAttacks);
    QS_PROPERTY(C, RightFlankAttacks);
    QS_PROPERTY(C, CounterAttacks);
})
QS_IMPLEMENT_CLASS(UManyEnemiesAssistConfig, "VantrelCombat")
