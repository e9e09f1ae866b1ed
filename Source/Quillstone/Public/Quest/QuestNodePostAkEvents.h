#pragma once
// The quest nodes that talk to the sound engine, each over a list of records, then fire "Out": post events on the
// actors a record names (globally without a reference), set switches and game parameters on each actor's sound
// object (globally when the reference names no actor), and set states. Events and states may be remembered across
// saves by the audio persistency service, and forget the persistent ones they replace. A value that does not load is
// skipped.
#include "Actors/ActorReference.h"
#include "Object/SoftObjectPtr.h"
#include "QuestNode.h"

#include <vector>

class UAkAudioEvent;
class UAkRtpc;
class UAkStateValue;
class UAkSwitchValue;

struct FPostEventData
{
    QS_STRUCT(FPostEventData)
    TSoftObjectPtr<UAkAudioEvent> AkEvent;
    FActorReference Actor;
    bool bStopWhenAttachedToDestroyed = false;
    FString EventName;
    bool IsPersistent = false;
    bool RemovesOtherPersistent = false;
    TSoftObjectPtr<UAkAudioEvent> OtherPersistent;
};

class UQuestNodePostAkEvents : public UQuestNode
{
    QS_CLASS(UQuestNodePostAkEvents, UQuestNode)
public:
    UQuestNodePostAkEvents();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    std::vector<FPostEventData> EventData;
};
