#pragma once
// The quests' hold on the chapels. The chapel manager triggers "Out" first, then, when told to, switches fast travel
// at the chapel of the journal's id for its static reference's path. The global switch triggers "Out" and sets the
// global chapel state. Neither does more without the chapel service (or, for the manager, the journal).
#include "Actors/ActorReference.h"
#include "GameSystem/ChapelSystemInterface.h"
#include "QuestNode.h"

class UQuestNodeChapelManager : public UQuestNode
{
    QS_CLASS(UQuestNodeChapelManager, UQuestNode)
public:
    UQuestNodeChapelManager();

    // Only a static reference names a chapel.
    FActorReference ChapelReference;
    bool bModifyFastTravelEnabled = false;
    bool bFastTravelEnabled = false;

    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
};

class UQuestNodeSetGlobalChapelState : public UQuestNode
{
    QS_CLASS(UQuestNodeSetGlobalChapelState, UQuestNode)
public:
    UQuestNodeSetGlobalChapelState();

    EChapelState State = EChapelState::Enabled;

    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
};
