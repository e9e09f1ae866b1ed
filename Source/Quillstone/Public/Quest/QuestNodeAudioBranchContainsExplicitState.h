#pragma once
// The quest node that branches on the music service: "True" when the explicit stack holds exactly its music state
// (not a parent), "False" otherwise. Without the service it fires nothing.
#include "QuestNode.h"
#include "Tags/GameplayTagContainer.h"

class UQuestNodeAudioBranchContainsExplicitState : public UQuestNode
{
    QS_CLASS(UQuestNodeAudioBranchContainsExplicitState, UQuestNode)
public:
    UQuestNodeAudioBranchContainsExplicitState();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    FGameplayTag MusicTag;
};
