/*
 * Ties a quest condition to the node that owns it and to the controller that watches for it. The
 * node is found by walking outers, the node and the condition's id make the runtime id, and that
 * id finds the controller in the quest system. A condition without a controller class is watched
 * through BeginEvaluation and EndEvaluation instead; StartWatching and StopWatching choose the
 * route by the same test.
 */
#include "Conditions/QuestConditionType.h"
#include "QuestSystemInterface.h"
#include "_New/QuestGraphInstance.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UQuestConditionType, "VantrelQuest", [](auto& C) {
    C.template Interface<IQuestWaitableInterface>();
    QS_PROPERTY(C, ConditionId);
})

UQuestNode* FindQuestNodeAboveConditions(const UObject* Object)
{
    // The walk starts above Object and passes through conditions alone: a condition inside a
    // logical condition inside a node finds the node, while an outer of another class ends it with
    // null.
    for (UObject* Outer = Object ? Object->GetOuter() : nullptr; Outer; Outer = Outer->GetOuter())
    {
        if (auto* Node = Cast<UQuestNode>(Outer))
        {
            return Node;
        }
        if (!Outer->IsA<UQuestConditionType>())
        {
            return nullptr;
        }
    }
    return nullptr;
}

UQuestNodeWaitingBase* FindOuterWaitingNode(const UQuestNodeController* Controller)
{
    // Unlike FindQuestNodeAboveConditions, this walk starts at the owner itself and steps over
    // objects of other classes.
    for (UObject* Object = Controller ? Controller->GetOwner() : nullptr; Object; Object = Object->GetOuter())
    {
        if (auto* Waiting = Cast<UQuestNodeWaitingBase>(Object))
        {
            return Waiting;
        }
    }
    return nullptr;
}

void WakeUpQuestNode(const UQuestNode* Node, int32 InputIndex)
{
    if (UQuestSystemInterface* System = Node ? Node->GetQuestSystem() : nullptr)
    {
        System->WakeUpNodeAtInput(Node->GetNodeKey(), InputIndex);
    }
}

namespace
{
bool IsNodeOfClass(const UQuestNode* Node, std::string_view ClassName)
{
    // The class is looked up by name; a name that is not registered answers false.
    const UClass* Class = Node ? UClass::FindClass(ClassName) : nullptr;
    return Class && Node->IsA(Class);
}
} // namespace

bool UQuestConditionType::IsOwnedByPauseNode() const { return IsNodeOfClass(GetQuestNode(), "UQuestNodePause"); }

bool UQuestConditionType::IsOwnedByBranchNode() const { return IsNodeOfClass(GetQuestNode(), "UQuestNodeBranch"); }

UQuestNode* UQuestConditionType::GetQuestNode() const
{
    UObject* Outer = GetOuter();
    if (Outer && Outer->IsA<UQuestConditionType>())
    {
        return FindQuestNodeAboveConditions(Outer);
    }
    return Cast<UQuestNode>(Outer);
}

FQuestNodeRuntimeId UQuestConditionType::GetRuntimeId() const
{
    const UQuestNode* Node = GetQuestNode();
    // Without a node the id still carries ConditionId, with path hash 0 and GUID -1.
    return Node ? FQuestNodeRuntimeId{Node->GetPathHash(), Node->GUID, ConditionId} : FQuestNodeRuntimeId{0, -1, ConditionId};
}

UQuestSystemInterface* UQuestConditionType::GetQuestSystem() const
{
    const UQuestNode* Node = GetQuestNode();
    return Node ? Node->GetQuestSystem() : nullptr;
}

UQuestNodeController* UQuestConditionType::FindWaitController() const
{
    const UQuestSystemInterface* System = GetQuestSystem();
    return System ? System->GetWaitController(GetRuntimeId()) : nullptr;
}

void UQuestConditionType::StartWatching(FQuestRunContext& Context, UQuestGraphInstance* GraphInstance)
{
    if (!GetControllerClass())
    {
        BeginEvaluation(Context, GraphInstance);
        return;
    }
    UQuestSystemInterface* System = GetQuestSystem();
    // A controller already held under this id makes a repeated start a no-op, so a condition is
    // not watched twice.
    if (!System || System->HasWaitController(GetRuntimeId()))
    {
        return;
    }
    if (UQuestNodeController* Controller = System->CreateWaitController(Context, GraphInstance, this))
    {
        Controller->Start(Context);
    }
}

void UQuestConditionType::StopWatching(FQuestRunContext& Context)
{
    if (!GetControllerClass())
    {
        EndEvaluation(Context);
        return;
    }
    if (UQuestSystemInterface* System = GetQuestSystem(); System && System->HasWaitController(GetRuntimeId()))
    {
        System->DestroyWaitController(Context, GetRuntimeId());
    }
}
