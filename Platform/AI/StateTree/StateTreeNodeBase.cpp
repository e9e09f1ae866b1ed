/*
 * Registers the reflected node bases and the event structure, and keeps one shared record of the
 * hooks each task type overrides.
 */
#include "AI/StateTree/StateTreeConditionBase.h"
#include "AI/StateTree/StateTreeConsiderationBase.h"
#include "AI/StateTree/StateTreePropertyFunctionBase.h"
#include "AI/StateTree/StateTreeTaskBase.h"
#include "Object/ClassRegistration.h"


// The node bases, registered together: content names them and schemas test against them.
QS_IMPLEMENT_STRUCT(FStateTreeNodeBase, "StateTreeModule", [](auto& S) { QS_PROPERTY(S, Name); })
QS_IMPLEMENT_STRUCT(FStateTreeTaskBase, "StateTreeModule", [](auto& S) { QS_PROPERTY(S, bShouldCallTick); })
QS_IMPLEMENT_STRUCT(FStateTreeConditionCommonBase, "StateTreeModule")
QS_IMPLEMENT_STRUCT(FStateTreePropertyFunctionCommonBase, "StateTreeModule")
QS_IMPLEMENT_STRUCT(FStateTreeConsiderationCommonBase, "StateTreeModule")
QS_IMPLEMENT_STRUCT(FStateTreeEvent, "StateTreeModule", [](auto& S) {
    QS_PROPERTY(S, Tag);
    QS_PROPERTY(S, Payload);
    QS_PROPERTY(S, Origin);
    QS_PROPERTY(S, Delay);
})

namespace
{
TTypeHookRecord<UScriptStruct>& TaskHookRecord()
{
    // A function-local static is built on the first call, so the record exists whichever static
    // initialiser reaches it first.
    static TTypeHookRecord<UScriptStruct> Record;
    return Record;
}
} // namespace

// Hooks is a bit set of EHooks: a type overriding EnterState and StateCompleted but not ExitState
// is recorded as 1 | 4 = 5.
void FStateTreeTaskBase::RecordOverriddenHooks(const UScriptStruct* Struct, uint8 Hooks) { TaskHookRecord().Record(Struct, Hooks); }

uint8 FStateTreeTaskBase::GetOverriddenHooks(const UScriptStruct* Struct) { return TaskHookRecord().Find(Struct, OverridesAll); }
