#pragma once
// The component that runs a behaviour tree for its owner, an AI controller. It holds the per-tree memory of the
// auxiliary nodes it has made relevant, ticks them, and records the re-searches that decorators ask for.
#include "Framework/ActorComponent.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <map>

#include <memory>
#include <vector>

class AAIController;
class UBlackboardComponent;
class UBTAuxiliaryNode;
class UBTDecorator;

// A behaviour-tree asset: the nodes come with the AI; here it is what a subtree slot holds.
class UBehaviorTree : public UObject
{
    QS_CLASS(UBehaviorTree, UObject)
};

class UBehaviorTreeComponent : public UActorComponent
{
    QS_CLASS(UBehaviorTreeComponent, UActorComponent)
public:
    ~UBehaviorTreeComponent() override;

    // The controller that owns this component; null when its owner is not an AI controller.
    AAIController* GetAIOwner() const;
    // The AI owner's blackboard; null without owner or blackboard.
    UBlackboardComponent* GetBlackboardComponent() const;

    // The node's memory in this tree, made and initialised on first use (null for a node without memory). It
    // stays valid until the component goes.
    uint8* GetNodeMemory(const UBTAuxiliaryNode& Node);
    // Enters and leaves the branch of Node: the notifications it asked for run with its memory.
    void BecomeRelevant(UBTAuxiliaryNode& Node);
    void CeaseRelevant(UBTAuxiliaryNode& Node);
    bool IsRelevant(const UBTAuxiliaryNode& Node) const;
    // Ticks the relevant nodes that asked for ticks; nodes with intervals only once their time has come.
    void TickAuxiliaryNodes(float DeltaSeconds);

    // Called through the nodes.
    void SetNextTickTime(const UBTAuxiliaryNode& Node, const uint8* NodeMemory, float Seconds);
    void RequestExecution(const UBTDecorator& RequestedBy);
    // Every re-search asked for since creation, oldest first.
    const std::vector<const UBTDecorator*>& GetExecutionRequests() const { return ExecutionRequests; }

    // The tree run in the dynamic slot named by the tag; none clears the slot.
    void SetDynamicSubtree(const FGameplayTag& InjectTag, UBehaviorTree* Tree);
    UBehaviorTree* GetDynamicSubtree(const FGameplayTag& InjectTag) const;

private:
    struct FNodeInstance
    {
        const UBTAuxiliaryNode* Node = nullptr;
        std::unique_ptr<uint8[]> Memory;
        bool bRelevant = false;
        float NextTickRemaining = 0.0f;
        float AccumulatedDelta = 0.0f;
    };
    FNodeInstance& FindOrAdd(const UBTAuxiliaryNode& Node);
    FNodeInstance* Find(const UBTAuxiliaryNode& Node);

    std::vector<std::unique_ptr<FNodeInstance>> Instances;
    std::vector<const UBTDecorator*> ExecutionRequests;
    std::map<FGameplayTag, TWeakObjectPtr<UBehaviorTree>> DynamicSubtrees;
};
