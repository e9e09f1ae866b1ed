#include "AI/StateTree/StateTreeConditionBase.h"
#include "AI/StateTree/StateTreeConsiderationBase.h"
#include "AI/StateTree/StateTreePropertyFunctionBase.h"
#include "AI/StateTree/StateTreeTaskBase.h"
#include "Object/ClassRegistration.h"

#include <mutex>
#include <unordered_map>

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
struct FTaskHookRecord
{
    std::mutex Mutex;
    std::unordered_map<const UScriptStruct*, uint8> Hooks;
};
FTaskHookRecord& TaskHookRecord()
{
    static FTaskHookRecord Record;
    return Record;
}
} // namespace

void FStateTreeTaskBase::RecordOverriddenHooks(const UScriptStruct* Struct, uint8 Hooks)
{
    FTaskHookRecord& Record = TaskHookRecord();
    const std::lock_guard Lock(Record.Mutex);
    Record.Hooks[Struct] = Hooks;
}

uint8 FStateTreeTaskBase::GetOverriddenHooks(const UScriptStruct* Struct)
{
    FTaskHookRecord& Record = TaskHookRecord();
    const std::lock_guard Lock(Record.Mutex);
    const auto Found = Record.Hooks.find(Struct);
    return Found != Record.Hooks.end() ? Found->second : uint8(OverridesAll);
}
