/*
 * Lets tasks, conditions and evaluators written as UObject classes run in a tree whose nodes are
 * structs. Each wrapper names its class as the instance data type, and later calls fetch that
 * instance from the execution context and forward to it. The forwarding calls are const, so
 * whatever changes during a run belongs in the instance object. PostLoad is the exception: it
 * copies the task's settings into TaskFlags. A missing instance makes a task fail and a condition
 * false, while the other forwarded calls do nothing.
 */
#include "OstraHLTreeBlueprintWrappers.h"

#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FOstraHLTreeBlueprintTaskWrapper, "OstraHLTree", [](auto& S) { QS_PROPERTY(S, TaskClass); })
QS_IMPLEMENT_STRUCT(FOstraHLTreeBlueprintConditionWrapper, "OstraHLTree", [](auto& S) { QS_PROPERTY(S, ConditionClass); })
QS_IMPLEMENT_STRUCT(FOstraHLTreeBlueprintEvaluatorWrapper, "OstraHLTree", [](auto& S) { QS_PROPERTY(S, EvaluatorClass); })

namespace
{
// Gives Class back only if it is TBase or derives from it. A null or unrelated class yields null,
// so a wrapper whose class is unset reports no instance data type.
template <typename TBase>
const UStruct* ClassIfDerived(UClass* Class)
{
    return Class && Class->IsChildOf(TBase::StaticClass()) ? Class : nullptr;
}
} // namespace

const UStruct* FOstraHLTreeBlueprintTaskWrapper::GetInstanceDataType() const
{
    return ClassIfDerived<UOstraHLTreeTaskBlueprintBase>(TaskClass.Get());
}

void FOstraHLTreeBlueprintTaskWrapper::PostLoad(const FOstraHLTreeDataView& InstanceData)
{
    // A view without a Struct yields a null object. Otherwise Memory is read as a UObject, which
    // relies on GetInstanceDataType having named a class and not a plain struct.
    UObject* Object = InstanceData.Struct ? static_cast<UObject*>(InstanceData.Memory) : nullptr;
    UOstraHLTreeTaskBlueprintBase* Task = Cast<UOstraHLTreeTaskBlueprintBase>(Object);
    // Without a task of the right class the flags keep the values they had.
    if (!Task)
    {
        return;
    }
    // Clears the bit as well as setting it, so a flag left from earlier does not outlive a setting
    // that is now off. With TaskFlags 5, turning off Flag 4 leaves 1.
    auto Set = [this](uint8 Flag, bool bOn) { TaskFlags = bOn ? uint8(TaskFlags | Flag) : uint8(TaskFlags & ~Flag); };
    Set(StateChangeOnReselect, Task->bShouldStateChangeOnReselect);
    Set(CallTick, Task->ShouldCallTick());
    Set(CallTickOnlyOnEvents, Task->bShouldCallTickOnlyOnEvents);
    Set(CopyBoundPropertiesOnTick, Task->bShouldCopyBoundPropertiesOnTick);
    Set(CopyBoundPropertiesOnExit, Task->bShouldCopyBoundPropertiesOnExitState);
}

EOstraHLTreeRunStatus FOstraHLTreeBlueprintTaskWrapper::EnterState(FOstraHLTreeExecutionContext& Context, const FOstraHLTreeTransitionResult& Transition) const
{
    UOstraHLTreeTaskBlueprintBase* Task = Context.GetInstanceObject<UOstraHLTreeTaskBlueprintBase>();
    // A null instance gives Failed, the same answer Tick gives.
    return Task ? Task->EnterState(Context, Transition) : EOstraHLTreeRunStatus::Failed;
}

void FOstraHLTreeBlueprintTaskWrapper::ExitState(FOstraHLTreeExecutionContext& Context, const FOstraHLTreeTransitionResult& Transition) const
{
    if (UOstraHLTreeTaskBlueprintBase* Task = Context.GetInstanceObject<UOstraHLTreeTaskBlueprintBase>())
    {
        Task->ExitState(Context, Transition);
    }
}

void FOstraHLTreeBlueprintTaskWrapper::StateCompleted(FOstraHLTreeExecutionContext& Context, EOstraHLTreeRunStatus CompletionStatus,
                                                      const FOstraHLTreeActiveStates& CompletedActiveStates) const
{
    if (UOstraHLTreeTaskBlueprintBase* Task = Context.GetInstanceObject<UOstraHLTreeTaskBlueprintBase>())
    {
        Task->StateCompleted(Context, CompletionStatus, CompletedActiveStates);
    }
}

EOstraHLTreeRunStatus FOstraHLTreeBlueprintTaskWrapper::Tick(FOstraHLTreeExecutionContext& Context, float DeltaTime) const
{
    UOstraHLTreeTaskBlueprintBase* Task = Context.GetInstanceObject<UOstraHLTreeTaskBlueprintBase>();
    return Task ? Task->Tick(Context, DeltaTime) : EOstraHLTreeRunStatus::Failed;
}

const UStruct* FOstraHLTreeBlueprintConditionWrapper::GetInstanceDataType() const
{
    return ClassIfDerived<UOstraHLTreeConditionBlueprintBase>(ConditionClass.Get());
}

bool FOstraHLTreeBlueprintConditionWrapper::TestCondition(FOstraHLTreeExecutionContext& Context) const
{
    UOstraHLTreeConditionBlueprintBase* Condition = Context.GetInstanceObject<UOstraHLTreeConditionBlueprintBase>();
    // The null test comes first, so a missing instance counts as a condition not met.
    return Condition && Condition->TestCondition(Context);
}

const UStruct* FOstraHLTreeBlueprintEvaluatorWrapper::GetInstanceDataType() const
{
    return ClassIfDerived<UOstraHLTreeEvaluatorBlueprintBase>(EvaluatorClass.Get());
}

void FOstraHLTreeBlueprintEvaluatorWrapper::TreeStart(FOstraHLTreeExecutionContext& Context) const
{
    if (UOstraHLTreeEvaluatorBlueprintBase* Evaluator = Context.GetInstanceObject<UOstraHLTreeEvaluatorBlueprintBase>())
    {
        Evaluator->TreeStart(Context);
    }
}

void FOstraHLTreeBlueprintEvaluatorWrapper::TreeStop(FOstraHLTreeExecutionContext& Context) const
{
    if (UOstraHLTreeEvaluatorBlueprintBase* Evaluator = Context.GetInstanceObject<UOstraHLTreeEvaluatorBlueprintBase>())
    {
        Evaluator->TreeStop(Context);
    }
}

void FOstraHLTreeBlueprintEvaluatorWrapper::Tick(FOstraHLTreeExecutionContext& Context, float DeltaTime) const
{
    if (UOstraHLTreeEvaluatorBlueprintBase* Evaluator = Context.GetInstanceObject<UOstraHLTreeEvaluatorBlueprintBase>())
    {
        Evaluator->Tick(Context, DeltaTime);
    }
}
