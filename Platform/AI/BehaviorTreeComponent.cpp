#include "AI/BehaviorTreeComponent.h"
#include "AI/BehaviorTree.h"
#include "AI/AIController.h"
#include "AI/BTNode.h"
#include "AI/BTTask_RunBehaviorDynamic.h"
#include "AI/BlackboardComponent.h"
#include "Core/Log.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

#include <cstring>
#include <utility>

QS_DECLARE_LOG_CATEGORY(LogBehaviorTreeComponent);
QS_DEFINE_LOG_CATEGORY(LogBehaviorTreeComponent, Log);

QS_IMPLEMENT_CLASS(UBehaviorTreeComponent, "AIModule")

UBehaviorTreeComponent::UBehaviorTreeComponent() { PrimaryComponentTick.bCanEverTick = true; }

UBehaviorTreeComponent::~UBehaviorTreeComponent()
{
    for (const auto& Instance : Instances)
    {
        if (Instance->Memory && Instance->Alive.IsValid())
        {
            Instance->Node->CleanupMemory(*this, Instance->Memory.get());
        }
    }
}

void UBehaviorTreeComponent::StartTree(UBehaviorTree& Asset)
{
    RootTree = &Asset;
    StartLogic();
}

UBehaviorTree* UBehaviorTreeComponent::GetCurrentTree() const
{
    for (auto It = ActiveSubtrees.rbegin(); It != ActiveSubtrees.rend(); ++It)
    {
        if (UBehaviorTree* Tree = It->Tree.Get())
        {
            return Tree;
        }
    }
    return RootTree.Get();
}

void UBehaviorTreeComponent::TickComponent(float DeltaTime, ELevelTick TickType)
{
    UBrainComponent::TickComponent(DeltaTime, TickType);
    if (!bSearchFromRootPending)
    {
        return;
    }
    bSearchFromRootPending = false;
    // Searching from the root leaves the running branch: its tasks are aborted, so the node of the changed slot
    // starts again with the new subtree when the search reaches it.
    AbortRunningTasks();
    ++RootSearchCount;
}

void UBehaviorTreeComponent::ScheduleNextTick(float Seconds)
{
    if (!(Seconds >= 0.0f))
    {
        QS_LOG(LogBehaviorTreeComponent, Warning, "UBehaviorTreeComponent::ScheduleNextTick: %s: %f is not a time", GetPathName().c_str(), Seconds);
        return;
    }
    ScheduledTicks.push_back(Seconds);
}

void UBehaviorTreeComponent::EnterSubtree(const UBTTaskNode& Task, UBehaviorTree& Subtree) { ActiveSubtrees.push_back({&Task, &Subtree}); }

void UBehaviorTreeComponent::StopLogic(const std::string& Reason)
{
    AbortRunningTasks();
    UBrainComponent::StopLogic(Reason);
}

void UBehaviorTreeComponent::AbortRunningTasks()
{
    std::vector<UBTTaskNode*> Running;
    for (const auto& Instance : Instances)
    {
        if (Instance->Task && Instance->bRunning && Instance->Alive.IsValid())
        {
            Running.push_back(const_cast<UBTTaskNode*>(Instance->Task));
        }
    }
    // Aborting may finish other work through the tasks' callbacks, so the list is taken first.
    for (UBTTaskNode* Task : Running)
    {
        AbortTask(*Task);
    }
}

const UBehaviorTreeComponent::FNodeInstance* UBehaviorTreeComponent::Find(const UBTNode& Node) const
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

UBehaviorTreeComponent::FNodeInstance* UBehaviorTreeComponent::Find(const UBTNode& Node)
{
    return const_cast<FNodeInstance*>(std::as_const(*this).Find(Node));
}

UBehaviorTreeComponent::FNodeInstance& UBehaviorTreeComponent::FindOrAdd(const UBTNode& Node)
{
    if (FNodeInstance* Existing = Find(Node))
    {
        return *Existing;
    }
    auto Instance = std::make_unique<FNodeInstance>();
    Instance->Node = &Node;
    Instance->Auxiliary = Cast<UBTAuxiliaryNode>(&Node);
    Instance->Task = Cast<UBTTaskNode>(&Node);
    Instance->Alive = const_cast<UBTNode*>(&Node);
    if (const uint16 Size = Node.GetInstanceMemorySize())
    {
        Instance->Memory = std::make_unique<uint8[]>(Size);
        std::memset(Instance->Memory.get(), 0, Size);
        Node.InitializeMemory(*this, Instance->Memory.get());
    }
    Instances.push_back(std::move(Instance));
    return *Instances.back();
}

uint8* UBehaviorTreeComponent::GetNodeMemory(const UBTNode& Node) { return FindOrAdd(Node).Memory.get(); }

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
    const FNodeInstance* Instance = Find(Node);
    return Instance && Instance->bRelevant;
}

void UBehaviorTreeComponent::TickAuxiliaryNodes(float DeltaSeconds)
{
    // By index: a tick may make further nodes relevant.
    for (size_t Index = 0; Index < Instances.size(); ++Index)
    {
        FNodeInstance& Instance = *Instances[Index];
        if (!Instance.Auxiliary || !Instance.bRelevant || !Instance.Auxiliary->bNotifyTick)
        {
            continue;
        }
        auto& Node = const_cast<UBTAuxiliaryNode&>(*Instance.Auxiliary);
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

EBTNodeResult UBehaviorTreeComponent::ExecuteTask(UBTTaskNode& Task)
{
    FNodeInstance& Instance = FindOrAdd(Task);
    if (Instance.bRunning)
    {
        return EBTNodeResult::InProgress;
    }
    Instance.bRunning = true;
    Instance.bHasResult = false;
    const EBTNodeResult Result = Task.ExecuteTask(*this, Instance.Memory.get());
    // A task may have finished latently inside its own execute.
    if (Result != EBTNodeResult::InProgress && Find(Task)->bRunning)
    {
        OnTaskFinished(Task, Result);
    }
    return Result;
}

EBTNodeResult UBehaviorTreeComponent::AbortTask(UBTTaskNode& Task)
{
    FNodeInstance* Instance = Find(Task);
    if (!Instance || !Instance->bRunning)
    {
        return EBTNodeResult::Aborted;
    }
    const EBTNodeResult Result = Task.AbortTask(*this, Instance->Memory.get());
    if (Result != EBTNodeResult::InProgress && Find(Task)->bRunning)
    {
        OnTaskFinished(Task, EBTNodeResult::Aborted);
    }
    return Result;
}

void UBehaviorTreeComponent::TickTasks(float DeltaSeconds)
{
    for (size_t Index = 0; Index < Instances.size(); ++Index)
    {
        FNodeInstance& Instance = *Instances[Index];
        if (Instance.Task && Instance.bRunning && Instance.Task->bNotifyTick)
        {
            const_cast<UBTTaskNode&>(*Instance.Task).TickTask(*this, Instance.Memory.get(), DeltaSeconds);
        }
    }
}

bool UBehaviorTreeComponent::IsTaskRunning(const UBTTaskNode& Task) const
{
    const FNodeInstance* Instance = Find(Task);
    return Instance && Instance->bRunning;
}

std::optional<EBTNodeResult> UBehaviorTreeComponent::GetTaskResult(const UBTTaskNode& Task) const
{
    const FNodeInstance* Instance = Find(Task);
    if (!Instance || !Instance->bHasResult)
    {
        return std::nullopt;
    }
    return Instance->LastResult;
}

void UBehaviorTreeComponent::OnTaskFinished(const UBTTaskNode& Task, EBTNodeResult Result)
{
    FNodeInstance* Instance = Find(Task);
    // Only a running task finishes, once.
    if (!Instance || !Instance->bRunning)
    {
        return;
    }
    Instance->bRunning = false;
    std::erase_if(ActiveSubtrees, [&Task](const FActiveSubtree& Active) { return Active.Task == &Task; });
    Instance->bHasResult = true;
    Instance->LastResult = Result;
    if (Task.bNotifyTaskFinished)
    {
        const_cast<UBTTaskNode&>(Task).OnTaskFinished(*this, Instance->Memory.get(), Result);
    }
}

void UBehaviorTreeComponent::SetDynamicSubtree(FGameplayTag Tag, UBehaviorTree* Tree)
{
    if (Tree)
    {
        DynamicSubtrees[Tag] = Tree;
    }
    else
    {
        DynamicSubtrees.erase(Tag);
    }
    for (const FActiveSubtree& Active : ActiveSubtrees)
    {
        const auto* Dynamic = Cast<UBTTask_RunBehaviorDynamic>(Active.Task);
        if (Dynamic && Dynamic->InjectionTag == Tag)
        {
            bSearchFromRootPending = true;
        }
    }
}

UBehaviorTree* UBehaviorTreeComponent::GetDynamicSubtree(FGameplayTag Tag) const
{
    const auto It = DynamicSubtrees.find(Tag);
    return It == DynamicSubtrees.end() ? nullptr : It->second.Get();
}
