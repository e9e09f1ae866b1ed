#pragma once
// Unlocks a platform achievement by its name with a progress (0..100), then leaves through "Out". One achievement is
// restricted: the one the achievements service names for playthroughs of the restricted kind (the lowest difficulty
// the playthrough used), unlocked only in such a playthrough.
#include "QuestNode.h"

class UQuestNodeUnlockAchievement : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodeUnlockAchievement, UQuestNodeActionBase)
public:
    // The playthrough kind the restricted achievement asks for.
    static constexpr uint8 RestrictedPlaythroughKind = 4;

    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    FString AchievementName;
    float Progress = 0.0f;
};
