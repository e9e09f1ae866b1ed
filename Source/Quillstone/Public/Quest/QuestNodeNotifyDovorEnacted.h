#pragma once
// Leaves through "Out", then tells the game mode that an edict was enacted: a game mode that receives edicts gets
// OnDovorTriggered with the court's index of the edict (designers number edicts from 1, the court from 0).
#include "Object/Object.h"
#include "QuestNode.h"

class UDovorTriggerReceiver : public UInterface
{
    QS_CLASS(UDovorTriggerReceiver, UInterface)
};

class IDovorTriggerReceiver
{
    QS_INTERFACE(UDovorTriggerReceiver)
public:
    virtual ~IDovorTriggerReceiver() = default;
    virtual void OnDovorTriggered(int32 InDovorIndex) = 0;
};

class UQuestNodeNotifyDovorEnacted : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodeNotifyDovorEnacted, UQuestNodeActionBase)
public:
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    // The edict, numbered from 1.
    int32 TriggeredDovor = 0;
};
