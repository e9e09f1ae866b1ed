#pragma once
// The quest node that drives a post-process through a counted loose tag on the player: "In" adds a count and fires
// "Out", "Stop" removes one and fires "Stopped". The post-process subsystem reacts to the tag appearing and going.
#include "QuestNode.h"
#include "Tags/GameplayTagContainer.h"

class UQuestNodePostProcess : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodePostProcess, UQuestNodeActionBase)
public:
    UQuestNodePostProcess();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    FGameplayTag EffectTag;

private:
    FName StopInputName;
    FName StoppedOutputName;
};
