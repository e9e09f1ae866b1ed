#pragma once
// The quest node that sets the music service's macro state; fires "Out", also without the
// service.
#include "QuestNode.h"
#include "Tags/GameplayTagContainer.h"

class UQuestNodeAudioSetMusicMacroState : public UQuestNode
{
    QS_CLASS(UQuestNodeAudioSetMusicMacroState, UQuestNode)
public:
    UQuestNodeAudioSetMusicMacroState();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    FGameplayTag MusicTag;
};
