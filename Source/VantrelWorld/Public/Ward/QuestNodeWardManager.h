#pragma once
// On "In": fires "Out", then checks that its reference names a ward (TargetState is carried for the designers; no
// step applies it yet).
#include "Actors/ActorReference.h"
#include "QuestNode.h"
#include "Ward/RuneActor.h"

class UQuestNodeWardManager : public UQuestNode
{
    QS_CLASS(UQuestNodeWardManager, UQuestNode)
public:
    UQuestNodeWardManager();

    FActorReference WardActorReference;
    ERuneState TargetState = ERuneState::Disabled;

    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
};
