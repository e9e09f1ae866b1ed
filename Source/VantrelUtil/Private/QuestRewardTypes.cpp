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
