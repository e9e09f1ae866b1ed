#include "AI/BehaviorTreeComponent.h"
#include "AI/AIController.h"
#include "AI/BTNode.h"
#include "AI/BlackboardComponent.h"
#include "Object/ClassRegistration.h"

#include <cstring>

QS_IMPLEMENT_CLASS(UBehaviorTree, "AIModule")
QS_IMPLEMENT_CLASS(UBehaviorTreeComponent, "AIModule")

void UBehaviorTreeComponent::SetDynamicSubtree(const FGameplayTag& InjectTag, UBehaviorTree* Tree)
{
    if (Tree)
    {
        DynamicSubtrees[InjectTag] = Tree;
    }
    else
    {
        DynamicSubtrees.erase(InjectTag);
    }
}

UBehaviorTree* UBehaviorTreeComponent::GetDynamicSubtree(const FGameplayTag& InjectTag) const
{
    const auto Found = DynamicSubtrees.find(InjectTag);
    return Found != DynamicSubtrees.end() ? Found->second.Get() : nullptr;
}

UBehaviorTreeComponent::~UBehaviorTreeComponent()
{
    for (const auto& Instance : Instances)
    {
        if (Instance->Memory)
        {
            Instance->Node->CleanupMemory(*this, Instance->Memory.get());
        }
    }
}

AAIController* UBehaviorTreeComponent::GetAIOwner() const { return Cast<AAIController>(GetOwner()); }

UBlackboardComponent* UBehaviorTreeComponent::GetBlackboardComponent() const
{
    const AAIController* Owner = GetAIOwner();
    return Owner ? Owner->GetBlackboardComponent() : nullptr;
}

UBehaviorTreeComponent::FNodeInstance* UBehaviorTreeComponent::Find(const UBTAuxiliaryNode& Node)
{
    for (const auto& Instance : Instances)
    {
        if (Instance->Node == &Node)
        {
            return Instance.get();
        }
    }
    return nullptr;
}

UBehaviorTreeComponent::FNodeInstance& UBehaviorTreeComponent::FindOrAdd(const UBTAuxiliaryNode& Node)
{
    if (FNodeInstance* Existing = Find(Node))
    {
        return *Existing;
    }
    auto Instance = std::make_unique<FNodeInstance>();
    Instance->Node = &Node;
    if (const uint16 Size = Node.GetInstanceMemorySize())
    {
        Instance->Memory = std::make_unique<uint8[]>(Size);
        std::memset(Instance->Memory.get(), 0, Size);
        Node.InitializeMemory(*this, Instance->Memory.get());
    }
    Instances.push_back(std::move(Instance));
    return *Instances.back();
}

uint8* UBehaviorTreeComponent::GetNodeMemory(const UBTAuxiliaryNode& Node) { return FindOrAdd(Node).Memory.get(); }

void UBehaviorTreeComponent::BecomeRelevant(UBTAuxiliaryNode& Node)
{
    FNodeInstance& Instance = FindOrAdd(Node);
    if (Instance.bRelevant)
    {
        return;
    }
    Instance.bRelevant = true;
    Instance.NextTickRemaining = 0.0f;
    Instance.AccumulatedDelta = 0.0f;
    if (Node.bNotifyBecomeRelevant)
    {
        Node.OnBecomeRelevant(*this, Instance.Memory.get());
    }
}

void UBehaviorTreeComponent::CeaseRelevant(UBTAuxiliaryNode& Node)
{
    FNodeInstance* Instance = Find(Node);
    if (!Instance || !Instance->bRelevant)
    {
        return;
    }
    Instance->bRelevant = false;
    if (Node.bNotifyCeaseRelevant)
    {
        Node.OnCeaseRelevant(*this, Instance->Memory.get());
    }
}

bool UBehaviorTreeComponent::IsRelevant(const UBTAuxiliaryNode& Node) const
{
    for (const auto& Instance : Instances)
    {
        if (Instance->Node == &Node)
        {
            return Instance->bRelevant;
        }
    }
    return false;
}

void UBehaviorTreeComponent::TickAuxiliaryNodes(float DeltaSeconds)
{
    // By index: a tick may make further nodes relevant.
    for (size_t Index = 0; Index < Instances.size(); ++Index)
    {
        FNodeInstance& Instance = *Instances[Index];
        if (!Instance.bRelevant || !Instance.Node->bNotifyTick)
        {
            continue;
        }
        auto& Node = const_cast<UBTAuxiliaryNode&>(*Instance.Node);
        if (!Node.bTickIntervals)
        {
            Node.TickNode(*this, Instance.Memory.get(), DeltaSeconds);
            continue;
        }
        // A node with intervals gets the whole time since its last tick.
        Instance.AccumulatedDelta += DeltaSeconds;
        Instance.NextTickRemaining -= DeltaSeconds;
        if (Instance.NextTickRemaining > 0.0f)
        {
            continue;
        }
        const float Delta = Instance.AccumulatedDelta;
        Instance.AccumulatedDelta = 0.0f;
        Instance.NextTickRemaining = 0.0f;
        Node.TickNode(*this, Instance.Memory.get(), Delta);
    }
}

void UBehaviorTreeComponent::SetNextTickTime(const UBTAuxiliaryNode& Node, const uint8*, float Seconds)
{
    if (FNodeInstance* Instance = Find(Node))
    {
        Instance->NextTickRemaining = Seconds;
    }
}

void UBehaviorTreeComponent::RequestExecution(const UBTDecorator& RequestedBy) { ExecutionRequests.push_back(&RequestedBy); }
