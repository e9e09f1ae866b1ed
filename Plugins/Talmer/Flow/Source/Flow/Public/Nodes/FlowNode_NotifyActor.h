#pragma once
// Sends NotifyTags to every actor registered under one of IdentityTags (exactly, or under the tags' hierarchy),
// then passes on.
#include "Nodes/FlowNode.h"
#include "Tags/GameplayTagContainer.h"

class UFlowNode_NotifyActor : public UFlowNode
{
    QS_CLASS(UFlowNode_NotifyActor, UFlowNode)
public:
    FGameplayTagContainer IdentityTags;
    bool bExactMatch = true;
    FGameplayTagContainer NotifyTags;
    // Where the notify may be delivered.
    EFlowNetMode NetMode = EFlowNetMode::Authority;

    void ExecuteInput(const FName& PinName) override;
};
