/*
 * Registers three reward structs with the object system under VantrelUtil, each through a lambda
 * that names its fields one by one, so a field new to a struct needs a line here before it is
 * registered with the rest.
 */
#include "QuestRewardTypes.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FQuestSkillReward, "VantrelUtil", [](auto& S) {
    QS_PROPERTY(S, Skill);
    QS_PROPERTY(S, TargetLevel);
    QS_PROPERTY(S, bObtain);
    QS_PROPERTY(S, bUnblock);
    QS_PROPERTY(S, bIsAdditive);
    QS_PROPERTY(S, bDisplayObtainedNotification);
})
QS_IMPLEMENT_STRUCT(FCountedItem, "VantrelUtil", [](auto& S) {
    QS_PROPERTY(S, Item);
    QS_PROPERTY(S, Quantity);
})
QS_IMPLEMENT_STRUCT(FQuestRewardInfo, "VantrelUtil", [](auto& S) {
    QS_PROPERTY(S, Items);
    QS_PROPERTY(S, Skills);
    QS_PROPERTY(S, Coins);
    QS_PROPERTY(S, Experience);
    QS_PROPERTY(S, TraitPoints);
    QS_PROPERTY(S, VampireMutation);
})
