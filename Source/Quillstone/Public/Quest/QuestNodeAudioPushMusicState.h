#pragma once
// The quest node that pushes its music state onto the music service's explicit stack; fires "Out", also without the
// service.
#include "QuestNode.h"
#include "Tags/GameplayTagContainer.h"

class UQuestNodeAudioPushMusicState : public UQuestNode
{
    QS_CLASS(UQuestNodeAudioPushMusicState, UQuestNode)
public:
    UQuestNodeAudioPushMusicState();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    FGameplayTag MusicTag;
};
