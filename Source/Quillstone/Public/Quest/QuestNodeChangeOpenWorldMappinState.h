#pragma once
// The quest nodes that set open-world mappins to a state through the open-world journal, with an empty source: every
// mappin of a content asset, of one of its groups, or a single one. A missing asset or an id the asset lacks is
// reported and changes nothing; each fires "Out".
#include "MappinTypes.h"
#include "OpenWorldContent.h"
#include "QuestNode.h"

class UQuestNodeChangeOpenWorldMappinState : public UQuestNode
{
    QS_CLASS(UQuestNodeChangeOpenWorldMappinState, UQuestNode)
public:
    UQuestNodeChangeOpenWorldMappinState();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    EMappinState NewState = EMappinState::Regular;
    UOpenWorldContent* OpenWorldContent = nullptr;
};

class UQuestNodeChangeGroupOpenWorldMappinState : public UQuestNode
{
    QS_CLASS(UQuestNodeChangeGroupOpenWorldMappinState, UQuestNode)
public:
    UQuestNodeChangeGroupOpenWorldMappinState();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    EMappinState NewState = EMappinState::Regular;
    FOpenWorldGroupRow GroupRow;
};

class UQuestNodeChangeSingleOpenWorldMappinState : public UQuestNode
{
    QS_CLASS(UQuestNodeChangeSingleOpenWorldMappinState, UQuestNode)
public:
    UQuestNodeChangeSingleOpenWorldMappinState();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    EMappinState NewState = EMappinState::Regular;
    FOpenWorldMappinRow MappinRow;
};

// Moves every open-world mappin of a type that stands in one state to another; the rest stay as they are.
class UQuestNodeChangeOpenWorldMappinsOfTypeStateFromTo : public UQuestNode
{
    QS_CLASS(UQuestNodeChangeOpenWorldMappinsOfTypeStateFromTo, UQuestNode)
public:
    UQuestNodeChangeOpenWorldMappinsOfTypeStateFromTo();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    EMappinType MappinType = EMappinType::None;
    EMappinState OldState = EMappinState::None;
    EMappinState NewState = EMappinState::None;
};

// Reveals the open-world mappins of a region, as entering it does.
class UQuestNodeRevealOpenWorldMappins : public UQuestNode
{
    QS_CLASS(UQuestNodeRevealOpenWorldMappins, UQuestNode)
public:
    UQuestNodeRevealOpenWorldMappins();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    FGameplayTag RegionTag;
};
