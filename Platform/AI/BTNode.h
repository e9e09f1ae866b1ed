#pragma once
// Nodes of behaviour trees: tasks, which do the work of a branch, and decorators, which guard a branch
// and can be told when it is entered and left. A node says which notifications it wants through its
// bNotify flags; the tree calls only those.
#include "Object/Object.h"

class UBehaviorTreeComponent;

QS_ENUM(EBTNodeResult, uint8, Succeeded, Failed, Aborted, InProgress)

// What a node is handed while the tree searches and moves between branches.
struct FBehaviorTreeSearchData
{
    explicit FBehaviorTreeSearchData(UBehaviorTreeComponent& InOwnerComp) : OwnerComp(InOwnerComp) {}
    UBehaviorTreeComponent& OwnerComp;
};

class UBTNode : public UObject
{
    QS_CLASS(UBTNode, UObject)
public:
    // Shown in the tree's editor and debugger.
    FString NodeName;
};

class UBTTaskNode : public UBTNode
{
    QS_CLASS(UBTTaskNode, UBTNode)
public:
    // Starts the task; InProgress means that it finishes later.
    virtual EBTNodeResult ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) { return EBTNodeResult::Succeeded; }

    bool bNotifyTick = false;
    bool bNotifyTaskFinished = false;
};

class UBTAuxiliaryNode : public UBTNode
{
    QS_CLASS(UBTAuxiliaryNode, UBTNode)
public:
    bool bNotifyBecomeRelevant = false;
    bool bNotifyCeaseRelevant = false;
    bool bNotifyTick = false;
};

class UBTDecorator : public UBTAuxiliaryNode
{
    QS_CLASS(UBTDecorator, UBTAuxiliaryNode)
public:
    // Whether the guarded branch may run; the base lets it run.
    virtual bool CalculateRawConditionValue(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) const { return true; }
    // When the guarded branch is entered (bNotifyActivation) and left (bNotifyDeactivation).
    virtual void OnNodeActivation(FBehaviorTreeSearchData& SearchData) {}
    virtual void OnNodeDeactivation(FBehaviorTreeSearchData& SearchData, EBTNodeResult NodeResult) {}
    // When the branch has finished (bNotifyProcessed).
    virtual void OnNodeProcessed(FBehaviorTreeSearchData& SearchData, EBTNodeResult& NodeResult) {}

    bool bNotifyActivation = false;
    bool bNotifyDeactivation = false;
    bool bNotifyProcessed = false;
};
