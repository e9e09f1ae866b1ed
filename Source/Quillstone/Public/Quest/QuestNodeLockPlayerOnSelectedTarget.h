#pragma once
// Locks the player's combat on one NPC whose AI is ready, softly or hard. Leaves through "Out" first.
#include "QuestNode.h"

class UActorReferenceType;

class UQuestNodeLockPlayerOnSelectedTarget : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodeLockPlayerOnSelectedTarget, UQuestNodeActionBase)
public:
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    bool bHardLock = false;
    UActorReferenceType* LockOnThisNPC = nullptr;
};
