#pragma once
// Intermediate bases of game quest nodes that name a transport, or an objective with its mappin, and the base of
// nodes built around conditions. Node kinds derive from them; none is a node of its own.
#include "Actors/ActorReference.h"
#include "Core/Guid.h"
#include "Core/Text.h"
#include "QuestNode.h"

class UQuest;

// A quest's objective and the mappin that marks it.
struct FSingleObjectiveMappinRow
{
    QS_STRUCT(FSingleObjectiveMappinRow)
    UQuest* Quest = nullptr;
    FText ObjectiveText;
    FGuid ObjectiveGuid;
    FText MappinText;
    FGuid MappinGuid;
};

class UQuestNodeTransportBase : public UQuestNode
{
    QS_CLASS(UQuestNodeTransportBase, UQuestNode)
public:
    // The transport the node drives.
    FActorReference TransportReference;
    // Fixed once created.
    FGuid TransportGuid;
};

// Pins "In" and "Out".
class UQuestNodeMappinBase : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodeMappinBase, UQuestNodeActionBase)
public:
    FSingleObjectiveMappinRow ObjectiveAndMappin;
};

class UQuestNodeConditionBased : public UQuestNode
{
    QS_CLASS(UQuestNodeConditionBased, UQuestNode)
};
