#pragma once
// The quest node that branches on the music service: "True" when the macro music state is exactly its music state
// (not a parent), "False" otherwise. Without the service it fires nothing.
#include "QuestNode.h"
#include "Tags/GameplayTagContainer.h"

class UQuestNodeAudioBranchCompareMusicMacroState : public UQuestNode
{
    QS_CLASS(UQuestNodeAudioBranchCompareMusicMacroState, UQuestNode)
public:
    UQuestNodeAudioBranchCompareMusicMacroState();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    FGameplayTag MusicTag;
};
