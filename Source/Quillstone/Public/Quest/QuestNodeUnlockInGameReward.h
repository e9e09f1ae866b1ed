#pragma once
// Marks where a story step grants an in-game reward: leaves through "Out" and changes nothing itself; its data is for
// other readers.
#include "Object/SoftObjectPtr.h"
#include "QuestNode.h"

QS_ENUM(EInGameRewardType, uint8, HonorMode = 0)

class UQuestNodeUnlockInGameReward : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodeUnlockInGameReward, UQuestNodeActionBase)
public:
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override { Activation.TriggerOutput("Out"); }

    EInGameRewardType RewardType = EInGameRewardType::HonorMode;
    TSoftObjectPtr<UObject> HonorModeCompletedTutorialSchema;
};
