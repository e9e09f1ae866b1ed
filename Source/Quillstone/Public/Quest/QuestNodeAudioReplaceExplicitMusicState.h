#pragma once
// The quest node that replaces the top of the music service's explicit stack with its music state; fires "Out", also without the
// service.
#include "QuestNode.h"
#include "Tags/GameplayTagContainer.h"

class UQuestNodeAudioReplaceExplicitMusicState : public UQuestNode
{
    QS_CLASS(UQuestNodeAudioReplaceExplicitMusicState, UQuestNode)
public:
    UQuestNodeAudioReplaceExplicitMusicState();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    FGameplayTag MusicTag;
};
