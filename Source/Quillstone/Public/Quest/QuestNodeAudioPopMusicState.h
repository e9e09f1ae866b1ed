#pragma once
// The quest node that pops the top of the music service's explicit stack (an empty stack is the service's to
// handle); fires "Out", also without the service.
#include "QuestNode.h"

class UQuestNodeAudioPopMusicState : public UQuestNode
{
    QS_CLASS(UQuestNodeAudioPopMusicState, UQuestNode)
public:
    UQuestNodeAudioPopMusicState();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
};
