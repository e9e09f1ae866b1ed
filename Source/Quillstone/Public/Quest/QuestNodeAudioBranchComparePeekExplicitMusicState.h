#pragma once
// The quest node that branches on the music service: "True" when the top of the explicit stack is exactly its music state
// (not a parent), "False" otherwise. Without the service it fires nothing.
#include "QuestNode.h"
#include "Tags/GameplayTagContainer.h"

class UQuestNodeAudioBranchComparePeekExplicitMusicState : public UQuestNode
{
    QS_CLASS(UQuestNodeAudioBranchComparePeekExplicitMusicState, UQuestNode)
public:
    UQuestNodeAudioBranchComparePeekExplicitMusicState();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    FGameplayTag MusicTag;
};
