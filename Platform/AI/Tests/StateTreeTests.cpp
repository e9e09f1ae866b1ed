/*
 * Tests state trees from linking to the end of a run. The node types in the first part mostly
 * write a line to a shared log when the tree calls them, and the tests compare that log with the
 * expected order of calls. The macros in the middle register the types and their properties. A
 * tree, loaded or built in code, has to be linked before it runs; the run itself is kept in an
 * FStateTreeInstanceData, and an execution context joins owner, tree and data to start, tick and
 * stop it.
 */
#include "AllocationCounter.h"
#include "AI/StateTree/StateTree.h"
#include "AI/StateTree/StateTreeConditionBase.h"
#include "AI/StateTree/StateTreeDelayTask.h"
#include "AI/StateTree/StateTreeExecutionContext.h"
#include "AI/StateTree/StateTreePropertyFunctionBase.h"
#include "AI/StateTree/StateTreeReference.h"
#include "AI/StateTree/StateTreeSchema.h"
#include "Content/AssetRegistry.h"
#include "Content/ContentLoader.h"
#include "Core/Paths.h"
#include "Core/Random.h"
#include "GeneratedContent.h"
#include "Object/ClassRegistration.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/NativeGameplayTags.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

// The second tag is a child of the first, and the third is unrelated to both. That lets the tests
// tell an exact match from one between parent and child.
QS_DEFINE_NATIVE_TAG(TAG_StateTreeTest_Alert, "StateTreeTest.Alert");
QS_DEFINE_NATIVE_TAG(TAG_StateTreeTest_Alert_Loud, "StateTreeTest.Alert.Loud");
QS_DEFINE_NATIVE_TAG(TAG_StateTreeTest_Calm, "StateTreeTest.Calm");

namespace
{
// One list for all nodes, because the hooks are const and a node is shared by every run of its
// tree. It outlives a test, so the fixture empties it in SetUp.
std::vector<FString>& StateTreeTestLog()
{
    static std::vector<FString> Log;
    return Log;
}

// Without members: the tests only compare which object arrived. It serves as the owner of runs and
// as a context datum.
class UStateTreeTestStub : public UObject
{
    QS_CLASS(UStateTreeTestStub, UObject)
};

// Unrelated to the stub class, so that handing over a stub where a board is asked for is a
// mismatch of class.
class UStateTreeTestBoard : public UObject
{
    QS_CLASS(UStateTreeTestBoard, UObject)
};

// Adds nothing to the base task. It exists to be refused by the schema below, for its type alone.
struct FStateTreeTestForbiddenTask : FStateTreeTaskBase
{
    QS_DERIVED_STRUCT(FStateTreeTestForbiddenTask, FStateTreeTaskBase)
};

// An owner kind's schema: its agent and its board, and every node but the forbidden one.
class UStateTreeTestSchema : public UStateTreeSchema
{
    QS_CLASS(UStateTreeTestSchema, UStateTreeSchema)
public:
    // What the base schema refuses stays refused. IsChildOf also catches any struct derived from
    // the forbidden task.
    bool IsStructAllowed(const UScriptStruct* Struct) const override
    {
        return Super::IsStructAllowed(Struct) && !Struct->IsChildOf(FStateTreeTestForbiddenTask::StaticStruct());
    }
    // Returns a reference, so the list is a static that lives on after the call.
    const std::vector<FStateTreeExternalDataDesc>& GetContextDataDescs() const override
    {
        static const std::vector<FStateTreeExternalDataDesc> Descs{{FName("AIStub"), UStateTreeTestStub::StaticClass()},
                                                                   {FName("AIBoard"), UStateTreeTestBoard::StaticClass()}};
        return Descs;
    }
};

// More context data than a context keeps inside itself: the stub named last is the one bound.
class UStateTreeTestWideSchema : public UStateTreeSchema
{
    QS_CLASS(UStateTreeTestWideSchema, UStateTreeSchema)
public:
    // Six entries of one class, which only their names tell apart. The list is built once, on the
    // first call.
    const std::vector<FStateTreeExternalDataDesc>& GetContextDataDescs() const override
    {
        static const std::vector<FStateTreeExternalDataDesc> Descs = [] {
            std::vector<FStateTreeExternalDataDesc> Made;
            for (const char* Name : {"A", "B", "C", "D", "E", "AIStub"})
                Made.push_back({FName(Name), UStateTreeTestStub::StaticClass()});
            return Made;
        }();
        return Descs;
    }
};

// What a task of one run changes. The task itself is const and shared between runs, so counters
// and bound values have to live here.
struct FStateTreeTestTaskInstanceData
{
    QS_STRUCT(FStateTreeTestTaskInstanceData)
    int32 Ticks = 0;
    // Input and Output are what bindings write to in the tests. The tick logs both, so the log
    // shows which values had been copied by then.
    int32 Input = 0;
    int32 Output = 0;
    // The status given on the chosen tick. It need not be a success: the tests also use Failed,
    // and Running to keep the state going.
    EStateTreeRunStatus Answer = EStateTreeRunStatus::Succeeded;
    // The stub is held by a plain pointer and the board by a weak one, so that binding a context
    // object is covered for both kinds of property.
    UStateTreeTestStub* Stub = nullptr;
    TWeakObjectPtr<UStateTreeTestBoard> Board;
};

// Records what the tree calls; answers Answer on tick SucceedOnTick (never with 0) and sends its events from Tick.
struct FStateTreeTestTask : FStateTreeTaskBase
{
    QS_DERIVED_STRUCT(FStateTreeTestTask, FStateTreeTaskBase)
    using FInstanceDataType = FStateTreeTestTaskInstanceData;
    // Names the struct the tree makes for this task. GetInstanceData(*this) returns that data
    // typed by FInstanceDataType, so the two must agree.
    const UScriptStruct* GetInstanceDataType() const override { return FInstanceDataType::StaticStruct(); }

    EStateTreeRunStatus EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult& Transition) const override
    {
        const FInstanceDataType& Data = Context.GetInstanceData(*this);
        // The suffix appears only if the binding had already filled Stub, which shows whether
        // values are copied before the enter hook runs.
        StateTreeTestLog().push_back(Name.ToString() + ".Enter" + (Data.Stub ? FString(" with stub") : FString()));
        return EStateTreeRunStatus::Running;
    }
    void ExitState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult& Transition) const override
    {
        StateTreeTestLog().push_back(Name.ToString() + ".Exit");
    }
    EStateTreeRunStatus Tick(FStateTreeExecutionContext& Context, float DeltaTime) const override
    {
        FInstanceDataType& Data = Context.GetInstanceData(*this);
        // Counted before anything else, so the first tick is 1 and a setting of 0 can never match.
        ++Data.Ticks;
        // The numbers in the log are tick, Input and Output: "First.Tick:2:0:100" is the second
        // tick with an Output of 100.
        StateTreeTestLog().push_back(QS::Printf("%s.Tick:%d:%d:%d", Name.ToString().c_str(), Data.Ticks, Data.Input, Data.Output));
        if (SendOnTick > 0 && Data.Ticks == SendOnTick)
            Context.SendEvent(EventTag);
        // The second tag follows one tick later. The test for SendOnTick > 0 matters here: with 0,
        // the first tick would equal SendOnTick + 1 and send the tag unasked.
        if (SendOnTick > 0 && Data.Ticks == SendOnTick + 1)
            Context.SendEvent(SecondEventTag);
        // Stopping ends the run and its tasks' data with it, so Data must not be used after this
        // call. The method returns at once.
        if (Data.Ticks == StopOnTick)
            return Context.Stop();
        return Data.Ticks == SucceedOnTick ? Data.Answer : EStateTreeRunStatus::Running;
    }
    void StateCompleted(FStateTreeExecutionContext& Context, EStateTreeRunStatus CompletionStatus) const override
    {
        StateTreeTestLog().push_back(Name.ToString() + ".Completed");
    }

    int32 SucceedOnTick = 0;
    // The tick on which EventTag is sent, with SecondEventTag on the next; 0 sends neither.
    int32 SendOnTick = 0;
    // The tick on which the task stops the whole run, or 0 for never. It is looked at before
    // SucceedOnTick, so it wins when both name the same tick.
    int32 StopOnTick = 0;
    FGameplayTag EventTag;
    FGameplayTag SecondEventTag;
};

// With these defaults the condition passes, as 1 is greater than 0. A test makes it fail by
// setting Value to 0.
struct FStateTreeTestConditionInstanceData
{
    QS_STRUCT(FStateTreeTestConditionInstanceData)
    int32 Value = 1;
    int32 Threshold = 0;
};

struct FStateTreeTestCondition : FStateTreeConditionCommonBase
{
    QS_DERIVED_STRUCT(FStateTreeTestCondition, FStateTreeConditionCommonBase)
    using FInstanceDataType = FStateTreeTestConditionInstanceData;
    const UScriptStruct* GetInstanceDataType() const override { return FInstanceDataType::StaticStruct(); }
    bool TestCondition(FStateTreeExecutionContext& Context) const override
    {
        // Logged before the comparison, so that a condition that fails leaves its line too.
        StateTreeTestLog().push_back(Name.ToString() + ".Test");
        const FInstanceDataType& Data = Context.GetInstanceData(*this);
        return Data.Value > Data.Threshold;
    }
};

struct FStateTreeTestCountFunctionInstanceData
{
    QS_STRUCT(FStateTreeTestCountFunctionInstanceData)
    int32 Input = 0;
    // Kept in the function's own data, which lives for the whole run and is not made again with
    // the states. A later value therefore tells how often the function has run.
    int32 Calls = 0;
    int32 Result = 0;
};

// Result is its input plus the number of times it ran.
struct FStateTreeTestCountFunction : FStateTreePropertyFunctionCommonBase
{
    QS_DERIVED_STRUCT(FStateTreeTestCountFunction, FStateTreePropertyFunctionCommonBase)
    using FInstanceDataType = FStateTreeTestCountFunctionInstanceData;
    const UScriptStruct* GetInstanceDataType() const override { return FInstanceDataType::StaticStruct(); }
    void Execute(FStateTreeExecutionContext& Context) const override
    {
        FInstanceDataType& Data = Context.GetInstanceData(*this);
        // The count is raised before it is added, so the first run on an input of 10 gives 11 and
        // the second 12.
        Data.Result = Data.Input + ++Data.Calls;
    }
};

// The same, which also sends an alert on its first call.
struct FStateTreeTestAlertingFunction : FStateTreeTestCountFunction
{
    QS_DERIVED_STRUCT(FStateTreeTestAlertingFunction, FStateTreeTestCountFunction)
    void Execute(FStateTreeExecutionContext& Context) const override
    {
        // The base runs first and raises Calls, so 1 below means that this is the first run.
        FStateTreeTestCountFunction::Execute(Context);
        if (Context.GetInstanceData(*this).Calls == 1)
        {
            Context.SendEvent(TAG_StateTreeTest_Alert);
        }
    }
};

// A delay whose tick is its own: the tree reaches it through its Tick, not the built-in delay's.
struct FStateTreeTestLoggedDelayTask : FStateTreeDelayTask
{
    QS_DERIVED_STRUCT(FStateTreeTestLoggedDelayTask, FStateTreeDelayTask)
    EStateTreeRunStatus Tick(FStateTreeExecutionContext& Context, float DeltaTime) const override
    {
        StateTreeTestLog().push_back(Name.ToString() + ".Tick");
        return FStateTreeDelayTask::Tick(Context, DeltaTime);
    }
};

// Stops and starts the run from its second tick.
// Keeps the hooks of the test task it extends, overriding only the tick.
struct FStateTreeTestQuietTask : FStateTreeTestTask
{
    QS_DERIVED_STRUCT(FStateTreeTestQuietTask, FStateTreeTestTask)
    EStateTreeRunStatus Tick(FStateTreeExecutionContext& Context, float DeltaTime) const override { return EStateTreeRunStatus::Running; }
};

// Unlike Stop alone, the restart leaves a running tree behind. The tick that caused it is still
// under way and goes on with the tasks after this one.
struct FStateTreeTestRestartTask : FStateTreeTaskBase
{
    QS_DERIVED_STRUCT(FStateTreeTestRestartTask, FStateTreeTaskBase)
    using FInstanceDataType = FStateTreeTestTaskInstanceData;
    const UScriptStruct* GetInstanceDataType() const override { return FInstanceDataType::StaticStruct(); }
    EStateTreeRunStatus Tick(FStateTreeExecutionContext& Context, float DeltaTime) const override
    {
        // The count is read and done with before the restart, as the new run has data of its own.
        // That data starts at 0, so the new run would restart on its second tick as well.
        if (++Context.GetInstanceData(*this).Ticks == 2)
        {
            StateTreeTestLog().push_back(Name.ToString() + ".Restart");
            Context.Stop();
            Context.Start();
        }
        return EStateTreeRunStatus::Running;
    }
};

// Three structs deriving from one another. A reference bound to the middle one can then be asked
// for as itself, as its base and as a struct derived from it.
struct FStateTreeTestBaseStruct
{
    QS_STRUCT(FStateTreeTestBaseStruct)
    int32 A = 0;
};
struct FStateTreeTestMiddleStruct : FStateTreeTestBaseStruct
{
    QS_DERIVED_STRUCT(FStateTreeTestMiddleStruct, FStateTreeTestBaseStruct)
    int32 B = 0;
};
struct FStateTreeTestLeafStruct : FStateTreeTestMiddleStruct
{
    QS_DERIVED_STRUCT(FStateTreeTestLeafStruct, FStateTreeTestMiddleStruct)
    int32 C = 0;
};

struct FStateTreeTestRefTaskInstanceData
{
    QS_STRUCT(FStateTreeTestRefTaskInstanceData)
    TStateTreePropertyRef<int32> IntRef;
    // Untyped, unlike the int32 references: the type is given when the pointer is asked for, and a
    // type that does not fit yields null.
    FStateTreePropertyRef StructRef;
    // Bound to an earlier task's Output in one tree and to a parameter in others. The task writes
    // through it without knowing which.
    TStateTreePropertyRef<int32> OwnerRef;
    // Left without a binding on purpose, to show that such a reference resolves to null.
    FStateTreePropertyRef Unbound;
};

// Adds 100 to what OwnerRef refers to on every tick.
struct FStateTreeTestRefTask : FStateTreeTaskBase
{
    QS_DERIVED_STRUCT(FStateTreeTestRefTask, FStateTreeTaskBase)
    using FInstanceDataType = FStateTreeTestRefTaskInstanceData;
    const UScriptStruct* GetInstanceDataType() const override { return FInstanceDataType::StaticStruct(); }
    EStateTreeRunStatus Tick(FStateTreeExecutionContext& Context, float DeltaTime) const override
    {
        // Resolved through the context on each tick and never kept as a pointer, since the
        // target's place can change between runs. When nothing is found the tick just goes on.
        if (int32* Owned = Context.GetInstanceData(*this).OwnerRef.GetMutablePtr(Context))
            *Owned += 100;
        return EStateTreeRunStatus::Running;
    }
};

struct FStateTreeTestListTaskInstanceData
{
    QS_STRUCT(FStateTreeTestListTaskInstanceData)
    std::vector<int32> Values;
};
// Adds 10 to its list's first value on its tick, which completes its state; the value it saw is kept.
struct FStateTreeTestListTask : FStateTreeTaskBase
{
    QS_DERIVED_STRUCT(FStateTreeTestListTask, FStateTreeTaskBase)
    using FInstanceDataType = FStateTreeTestListTaskInstanceData;
    // Static because the instance data is gone once the state has been left, and the tests look at
    // the value after that.
    static inline int32 LastSeen = 0;
    const UScriptStruct* GetInstanceDataType() const override { return FInstanceDataType::StaticStruct(); }
    EStateTreeRunStatus Tick(FStateTreeExecutionContext& Context, float DeltaTime) const override
    {
        std::vector<int32>& Values = Context.GetInstanceData(*this).Values;
        // The value seen already includes the 10: a list starting with 1 gives 11. An empty list
        // gives -1.
        LastSeen = Values.empty() ? -1 : (Values[0] += 10);
        // Succeeds on each tick, so a state with a transition to itself is entered again every
        // time.
        return EStateTreeRunStatus::Succeeded;
    }
};
// Has no instance data: logs whether its tick finds data for itself, and what it finds of its state's first task.
struct FStateTreeTestDatalessTask : FStateTreeTaskBase
{
    QS_DERIVED_STRUCT(FStateTreeTestDatalessTask, FStateTreeTaskBase)
    EStateTreeRunStatus Tick(FStateTreeExecutionContext& Context, float DeltaTime) const override
    {
        // Written for trees of one state whose first task is either this one or an
        // FStateTreeTestTask: the cast further down relies on that type. When this task is the
        // first, the lookup is skipped and -1 is logged.
        const FStateTreeNodeBase& First = Context.GetStateTree().States[0].Tasks[0].Node.Get<FStateTreeNodeBase>();
        const void* FirstData = &First == this ? nullptr : Context.GetInstanceDataPtr(First);
        StateTreeTestLog().push_back(QS::Printf("%s.Tick:%s:%d", Name.ToString().c_str(), Context.GetInstanceDataPtr(*this) ? "data" : "none",
                                                FirstData ? static_cast<const FStateTreeTestTaskInstanceData*>(FirstData)->Ticks : -1));
        return EStateTreeRunStatus::Running;
    }
};
// Plain data of mixed sizes, so that a state of several of these lays them out with padding between.
struct FStateTreeTestPlainTaskInstanceData
{
    QS_STRUCT(FStateTreeTestPlainTaskInstanceData)
    uint8 Small = 0;
    double Big = 0.0;
    int32 Ticks = 0;
};
// Adds Step to its Big on entering and logs what it sees; each tick counts and logs, and completes its state on
// tick SucceedOnTick.
struct FStateTreeTestPlainTask : FStateTreeTaskBase
{
    QS_DERIVED_STRUCT(FStateTreeTestPlainTask, FStateTreeTaskBase)
    using FInstanceDataType = FStateTreeTestPlainTaskInstanceData;
    const UScriptStruct* GetInstanceDataType() const override { return FInstanceDataType::StaticStruct(); }
    EStateTreeRunStatus EnterState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult& Transition) const override
    {
        FInstanceDataType& Data = Context.GetInstanceData(*this);
        // Adds to whatever the defaults or a binding put there. The logged value thus tells
        // whether the copy came before the enter hook.
        Data.Big += Step;
        StateTreeTestLog().push_back(QS::Printf("%s.Enter:%d:%g:%d", Name.ToString().c_str(), Data.Small, Data.Big, Data.Ticks));
        return EStateTreeRunStatus::Running;
    }
    EStateTreeRunStatus Tick(FStateTreeExecutionContext& Context, float DeltaTime) const override
    {
        FInstanceDataType& Data = Context.GetInstanceData(*this);
        ++Data.Ticks;
        StateTreeTestLog().push_back(QS::Printf("%s.Tick:%d:%g:%d", Name.ToString().c_str(), Data.Small, Data.Big, Data.Ticks));
        return Data.Ticks == SucceedOnTick ? EStateTreeRunStatus::Succeeded : EStateTreeRunStatus::Running;
    }
    double Step = 0.0;
    int32 SucceedOnTick = 0;
};
// Shared by the two tasks below. Bindings write Step; Count and Ticks change only through the
// ticks.
struct FStateTreeTestStepTaskInstanceData
{
    QS_STRUCT(FStateTreeTestStepTaskInstanceData)
    int32 Step = 0;
    int32 Count = 0;
    int32 Ticks = 0;
};
// Sends Tag from each tick and counts them; no hooks and plain data, so that its states' transitions are laid out
// fused.
struct FStateTreeTestSenderTask : FStateTreeTaskBase
{
    QS_DERIVED_STRUCT(FStateTreeTestSenderTask, FStateTreeTaskBase)
    using FInstanceDataType = FStateTreeTestStepTaskInstanceData;
    const UScriptStruct* GetInstanceDataType() const override { return FInstanceDataType::StaticStruct(); }
    EStateTreeRunStatus Tick(FStateTreeExecutionContext& Context, float DeltaTime) const override
    {
        // Only counts: the task never ends its state, so it is the events that move the tree on.
        ++Context.GetInstanceData(*this).Ticks;
        Context.SendEvent(Tag);
        return EStateTreeRunStatus::Running;
    }
    FGameplayTag Tag;
};
// Adds Step to Count on each tick and completes its state on tick SucceedOnTick, sending SignalTag (when set) as it
// does; has no other hook.
struct FStateTreeTestStepTask : FStateTreeTaskBase
{
    QS_DERIVED_STRUCT(FStateTreeTestStepTask, FStateTreeTaskBase)
    using FInstanceDataType = FStateTreeTestStepTaskInstanceData;
    const UScriptStruct* GetInstanceDataType() const override { return FInstanceDataType::StaticStruct(); }
    EStateTreeRunStatus Tick(FStateTreeExecutionContext& Context, float DeltaTime) const override
    {
        FInstanceDataType& Data = Context.GetInstanceData(*this);
        // Added before the test for completion, so the tick that completes the state counts as
        // well.
        Data.Count += Data.Step;
        // Ticks is at least 1 here, so a SucceedOnTick of 0 never completes the state.
        if (++Data.Ticks != SucceedOnTick)
            return EStateTreeRunStatus::Running;
        if (SignalTag.IsValid())
            Context.SendEvent(SignalTag);
        return EStateTreeRunStatus::Succeeded;
    }
    int32 SucceedOnTick = 0;
    FGameplayTag SignalTag;
};
// Without data or tick, told when its state is left: a state holding one takes every transition the general way.
struct FStateTreeTestToldTask : FStateTreeTaskBase
{
    QS_DERIVED_STRUCT(FStateTreeTestToldTask, FStateTreeTaskBase)
    FStateTreeTestToldTask() { bShouldCallTick = false; }
    // Empty, yet the override is the point: a task that overrides the hook has to be told,
    // whatever its body does, and that alone keeps its state off the fused path.
    void ExitState(FStateTreeExecutionContext& Context, const FStateTreeTransitionResult& Transition) const override {}
};
} // namespace

QS_IMPLEMENT_CLASS(UStateTreeTestStub, "PlatformAITests")
QS_IMPLEMENT_CLASS(UStateTreeTestBoard, "PlatformAITests")
QS_IMPLEMENT_CLASS(UStateTreeTestSchema, "PlatformAITests")
QS_IMPLEMENT_CLASS(UStateTreeTestWideSchema, "PlatformAITests")
QS_IMPLEMENT_STRUCT(FStateTreeTestForbiddenTask, "PlatformAITests")
QS_IMPLEMENT_STRUCT(FStateTreeTestTaskInstanceData, "PlatformAITests", [](auto& S) {
    // Bindings name these properties by their text, so a field a test binds to, such as Input or
    // Stub, has to be listed here. A field used from code only, like the sender task's Tag, works
    // without it.
    QS_PROPERTY(S, Ticks);
    QS_PROPERTY(S, Input);
    QS_PROPERTY(S, Output);
    QS_PROPERTY(S, Answer);
    QS_PROPERTY(S, Stub);
    QS_PROPERTY(S, Board);
})
QS_IMPLEMENT_STRUCT(FStateTreeTestTask, "PlatformAITests", [](auto& S) {
    QS_PROPERTY(S, SucceedOnTick);
    QS_PROPERTY(S, SendOnTick);
    QS_PROPERTY(S, StopOnTick);
    QS_PROPERTY(S, EventTag);
    QS_PROPERTY(S, SecondEventTag);
})
QS_IMPLEMENT_STRUCT(FStateTreeTestConditionInstanceData, "PlatformAITests", [](auto& S) {
    QS_PROPERTY(S, Value);
    QS_PROPERTY(S, Threshold);
})
QS_IMPLEMENT_STRUCT(FStateTreeTestCondition, "PlatformAITests")
QS_IMPLEMENT_STRUCT(FStateTreeTestCountFunctionInstanceData, "PlatformAITests", [](auto& S) {
    // Result is registered because bindings read it, Input because another binding may fill it;
    // that is how functions are chained.
    QS_PROPERTY(S, Input);
    QS_PROPERTY(S, Calls);
    QS_PROPERTY(S, Result);
})
QS_IMPLEMENT_STRUCT(FStateTreeTestCountFunction, "PlatformAITests")
QS_IMPLEMENT_STRUCT(FStateTreeTestAlertingFunction, "PlatformAITests")
QS_IMPLEMENT_STRUCT(FStateTreeTestLoggedDelayTask, "PlatformAITests")
QS_IMPLEMENT_STRUCT(FStateTreeTestRestartTask, "PlatformAITests")
QS_IMPLEMENT_STRUCT(FStateTreeTestQuietTask, "PlatformAITests")
QS_IMPLEMENT_STRUCT(FStateTreeTestBaseStruct, "PlatformAITests", [](auto& S) { QS_PROPERTY(S, A); })
QS_IMPLEMENT_STRUCT(FStateTreeTestMiddleStruct, "PlatformAITests", [](auto& S) { QS_PROPERTY(S, B); })
QS_IMPLEMENT_STRUCT(FStateTreeTestLeafStruct, "PlatformAITests", [](auto& S) { QS_PROPERTY(S, C); })
QS_IMPLEMENT_STRUCT(FStateTreeTestRefTaskInstanceData, "PlatformAITests", [](auto& S) {
    QS_PROPERTY(S, IntRef);
    QS_PROPERTY(S, StructRef);
    QS_PROPERTY(S, OwnerRef);
    QS_PROPERTY(S, Unbound);
})
QS_IMPLEMENT_STRUCT(FStateTreeTestRefTask, "PlatformAITests")
QS_IMPLEMENT_STRUCT(FStateTreeTestListTaskInstanceData, "PlatformAITests", [](auto& S) { QS_PROPERTY(S, Values); })
QS_IMPLEMENT_STRUCT(FStateTreeTestListTask, "PlatformAITests")
QS_IMPLEMENT_STRUCT(FStateTreeTestDatalessTask, "PlatformAITests")
QS_IMPLEMENT_STRUCT(FStateTreeTestSenderTask, "PlatformAITests")
QS_IMPLEMENT_STRUCT(FStateTreeTestPlainTaskInstanceData, "PlatformAITests", [](auto& S) {
    QS_PROPERTY(S, Small);
    QS_PROPERTY(S, Big);
    QS_PROPERTY(S, Ticks);
})
QS_IMPLEMENT_STRUCT(FStateTreeTestPlainTask, "PlatformAITests", [](auto& S) {
    QS_PROPERTY(S, Step);
    QS_PROPERTY(S, SucceedOnTick);
})
QS_IMPLEMENT_STRUCT(FStateTreeTestStepTaskInstanceData, "PlatformAITests", [](auto& S) {
    QS_PROPERTY(S, Step);
    QS_PROPERTY(S, Count);
    QS_PROPERTY(S, Ticks);
})
QS_IMPLEMENT_STRUCT(FStateTreeTestStepTask, "PlatformAITests", [](auto& S) {
    QS_PROPERTY(S, SucceedOnTick);
    QS_PROPERTY(S, SignalTag);
})
QS_IMPLEMENT_STRUCT(FStateTreeTestToldTask, "PlatformAITests")

namespace
{
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// No world is made here: a run needs an owner object, a tree and instance data, nothing else.
class StateTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The /Game paths given to Load resolve under this folder until TearDown clears it.
        FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Platform/AI/Tests/Content");
        // A test that stopped at a failed ASSERT may have left lines behind.
        StateTreeTestLog().clear();
        Owner = NewObject<UStateTreeTestStub>();
        Board = NewObject<UStateTreeTestBoard>();
    }
    void TearDown() override
    {
        Owner->MarkAsGarbage();
        Board->MarkAsGarbage();
        FAssetRegistry::Get().ClearContentRoot();
    }
    // A loaded tree has already been linked or carries its link errors: the tests ask IsReadyToRun
    // without calling Link. The pointer may be null, so callers check it first.
    static UStateTree* Load(const char* Name)
    {
        return FContentLoader::LoadObject<UStateTree>(FSoftObjectPath(FString("/Game/StateTree/") + Name));
    }
    // Starts a run of a tree of the test schema with its two context data set.
    EStateTreeRunStatus StartWithContextData(FStateTreeExecutionContext& Context) const
    {
        // The names are the ones the test schema lists. Every one of its context data has to be
        // set before Start, or the run fails.
        Context.SetContextDataByName(FName("AIStub"), Owner);
        Context.SetContextDataByName(FName("AIBoard"), Board);
        return Context.Start();
    }
    // A tree of one state, "Only", running the tasks in order.
    template <typename... TTasks>
    static UStateTree* OneStateTree(const TTasks&... Tasks)
    {
        // The tree is not linked yet, so the caller can still add transitions, default data and
        // bindings. It then has to call Link before running it.
        UStateTree* Tree = NewObject<UStateTree>();
        Tree->Schema = NewObject<UStateTreeSchema>(Tree);
        FStateTreeState& State = Tree->States.emplace_back();
        State.Name = FName("Only");
        ((State.Tasks.emplace_back().Node = FInstancedStruct::Make(Tasks)), ...);
        return Tree;
    }
    // Names matter beyond the log: bindings find their source and target nodes by them. Any other
    // settings come in with Node.
    template <typename TNode>
    static TNode Named(const char* Name, TNode Node = TNode())
    {
        Node.Name = FName(Name);
        return Node;
    }
    // The log since the last call.
    static std::vector<FString> TakeLog() { return std::exchange(StateTreeTestLog(), {}); }
    // For tasks of the first state, and only while that state is active. The cast is unchecked, so
    // TData must be the task's own data type, and the reference must not be used after the run
    // ends.
    template <typename TData>
    static TData& TaskData(FStateTreeExecutionContext& Context, const UStateTree& Tree, int32 Task)
    {
        const FStateTreeNodeBase& Node = Tree.States[0].Tasks[size_t(Task)].Node.Get<FStateTreeNodeBase>();
        return *static_cast<TData*>(Context.GetInstanceDataPtr(Node));
    }

    // Owner of each run and, where the schema asks for one, also the AIStub datum.
    UStateTreeTestStub* Owner = nullptr;
    UStateTreeTestBoard* Board = nullptr;
};

TEST_F(StateTreeTest, RunsStatesTasksTransitionsAndEventsInOrder)
{
    UStateTree* Tree = Load("ST_Sequence");
    ASSERT_NE(Tree, nullptr);
    ASSERT_TRUE(Tree->IsReadyToRun());
    FStateTreeInstanceData Data;
    // The status before the first Start differs from that of a run that was stopped, as the last
    // check of this test shows.
    EXPECT_EQ(Data.GetRunStatus(), EStateTreeRunStatus::Unset);
    FStateTreeExecutionContext Context(*Owner, *Tree, Data);

    EXPECT_EQ(Context.Start(), EStateTreeRunStatus::Running);
    EXPECT_EQ(Context.GetActiveStateName(), FName("Work"));
    // The state's enter condition is tested before any of its tasks is entered, and the tasks
    // enter in their listed order.
    EXPECT_THAT(TakeLog(), ElementsAre("IsOpen.Test", "First.Enter", "Second.Enter"));
    EXPECT_EQ(Context.Start(), EStateTreeRunStatus::Running); // a running instance is left as it is
    EXPECT_TRUE(TakeLog().empty());

    // What one tick has to leave behind: the status returned, the state active afterwards, and the
    // lines logged by that tick alone.
    struct FStep
    {
        EStateTreeRunStatus Status;
        const char* State;
        std::vector<FString> Log;
    };
    const FStep Steps[] = {
        {EStateTreeRunStatus::Running, "Work", {"First.Tick:1:0:0", "Second.Tick:1:0:0"}},
        // Completed in its second tick: exits in reverse order before the next state's first enter.
        {EStateTreeRunStatus::Running,
         "Listen",
         {"First.Tick:2:0:0", "Second.Tick:2:0:0", "Second.Completed", "First.Completed", "Second.Exit", "First.Exit", "Listener.Enter"}},
        // Sends the parent tag: it waits for the next tick.
        {EStateTreeRunStatus::Running, "Listen", {"Listener.Tick:1:0:0"}},
        // The parent tag arrives and does not fire the child tag's transition; the child tag is sent.
        {EStateTreeRunStatus::Running, "Listen", {"Listener.Tick:2:0:0"}},
        {EStateTreeRunStatus::Succeeded, "None", {"Listener.Tick:3:0:0", "Listener.Exit"}},
    };
    for (const FStep& Step : Steps)
    {
        EXPECT_EQ(Context.Tick(0.1f), Step.Status);
        // A run that has ended has no active state; its empty name is what FName("None") stands
        // for.
        EXPECT_EQ(Context.GetActiveStateName(), FName(Step.State));
        EXPECT_EQ(TakeLog(), Step.Log);
    }
    EXPECT_EQ(Context.Tick(0.1f), EStateTreeRunStatus::Succeeded); // an ended run does not tick
    EXPECT_TRUE(TakeLog().empty());

    // Started again, then stopped: exits in reverse order.
    EXPECT_EQ(Context.Start(), EStateTreeRunStatus::Running);
    TakeLog();
    EXPECT_EQ(Context.Stop(), EStateTreeRunStatus::Stopped);
    // No "Completed" lines: stopping leaves the state without completing it.
    EXPECT_THAT(TakeLog(), ElementsAre("Second.Exit", "First.Exit"));
    EXPECT_EQ(Context.GetActiveStateName(), FName());
    EXPECT_EQ(Data.GetRunStatus(), EStateTreeRunStatus::Stopped);
}

TEST_F(StateTreeTest, AnEventQueuedOnTheInstanceDataArrivesAtTheNextTick)
{
    UStateTree* Tree = Load("ST_Sequence");
    ASSERT_NE(Tree, nullptr);
    FStateTreeInstanceData Data;
    FStateTreeExecutionContext Context(*Owner, *Tree, Data);
    ASSERT_EQ(Context.Start(), EStateTreeRunStatus::Running);
    // Two ticks bring the run from Work to Listen, as the steps of the test above show.
    Context.Tick(0.1f);
    Context.Tick(0.1f);
    ASSERT_EQ(Context.GetActiveStateName(), FName("Listen"));
    TakeLog();

    // An event without a valid tag is refused and does not enter the queue, which holds one event
    // after the next call.
    EXPECT_FALSE(Data.SendEvent(FGameplayTag()));
    ASSERT_TRUE(Data.SendEvent(TAG_StateTreeTest_Alert_Loud, FInstancedStruct(), FName("Holder")));
    ASSERT_EQ(Data.GetEventQueue().size(), 1u);
    EXPECT_EQ(Data.GetEventQueue()[0].Origin, FName("Holder"));
    // The listener ticks once before the event takes the transition. In the sequence above the end
    // comes only in its third tick, as there the task has to send the event itself.
    EXPECT_EQ(Context.Tick(0.1f), EStateTreeRunStatus::Succeeded);
    EXPECT_THAT(TakeLog(), ElementsAre("Listener.Tick:1:0:0", "Listener.Exit"));
}

TEST_F(StateTreeTest, InstanceDataOutlivesALinkAgainAndItsTree)
{
    auto* Tree = NewObject<UStateTree>();
    Tree->Schema = NewObject<UStateTreeSchema>(Tree);
    FStateTreeState& State = Tree->States.emplace_back();
    State.Name = FName("Work");
    FStateTreeEditorNode& Task = State.Tasks.emplace_back();
    Task.Node.InitializeAs<FStateTreeTestTask>().Name = FName("First");
    Task.InstanceData.InitializeAs<FStateTreeTestTaskInstanceData>();
    ASSERT_TRUE(Tree->Link()) << ::testing::PrintToString(Tree->GetLinkErrors());
    // The node is the key by which a context finds instance data. It stays the same object through
    // the second link, so the lookup fails below because of the layout, not the key.
    const FStateTreeNodeBase& Node = Task.Node.Get<FStateTreeNodeBase>();
    // On the heap so that the test can choose when it is destroyed, namely after the tree.
    auto Data = std::make_unique<FStateTreeInstanceData>();
    {
        FStateTreeExecutionContext Context(*Owner, *Tree, *Data);
        ASSERT_EQ(Context.Start(), EStateTreeRunStatus::Running);
        ASSERT_NE(Context.GetInstanceDataPtr(Node), nullptr);
        TakeLog();

        // Laid out by the earlier link: the run ends without its tasks being reached through the new one.
        ASSERT_TRUE(Tree->Link());
        // The data was laid out for the link before, so asking for it by node finds nothing.
        EXPECT_EQ(Context.GetInstanceDataPtr(Node), nullptr);
        EXPECT_EQ(Context.Tick(0.1f), EStateTreeRunStatus::Failed);
        EXPECT_EQ(Context.GetActiveStateName(), FName());
        // No exit line either: the run is abandoned, as its tasks can no longer be matched to the
        // data.
        EXPECT_TRUE(TakeLog().empty());
        // A new start lays the data out for the current link, and the same node finds its data
        // again.
        EXPECT_EQ(Context.Start(), EStateTreeRunStatus::Running);
        EXPECT_THAT(TakeLog(), ElementsAre("First.Enter"));
        EXPECT_NE(Context.GetInstanceDataPtr(Node), nullptr);
    }
    // The holder's data ends the running task's data after the tree is gone.
    Tree->MarkAsGarbage();
    // Marking alone does not free the tree. It has to be collected here, or the next line would
    // still find it in memory and prove nothing.
    CollectGarbage();
    // The run was never stopped, so this also ends the data of a task that is still active.
    Data.reset();
}

// A context kept over instance data that another tree's context lays out again (its block freed, a new one made,
// perhaps at the same address) reaches nothing of the new run on its steady tick, nor after its own tree links again.
TEST_F(StateTreeTest, AKeptContextTicksOnlyTheLayoutItSawAndItsTreesLink)
{
    // The two trees differ only in the name of their task. Mixed-up data would not show as a crash
    // but as a line with the wrong name.
    auto MakeTree = [](const char* TaskName) {
        auto* Tree = NewObject<UStateTree>();
        Tree->Schema = NewObject<UStateTreeSchema>(Tree);
        FStateTreeState& State = Tree->States.emplace_back();
        State.Name = FName("Work");
        FStateTreeEditorNode& Task = State.Tasks.emplace_back();
        Task.Node.InitializeAs<FStateTreeTestTask>().Name = FName(TaskName);
        Task.InstanceData.InitializeAs<FStateTreeTestTaskInstanceData>();
        return Tree;
    };
    UStateTree* First = MakeTree("First");
    UStateTree* Second = MakeTree("Second");
    ASSERT_TRUE(First->Link());
    ASSERT_TRUE(Second->Link());
    FStateTreeInstanceData Data;
    FStateTreeExecutionContext Kept(*Owner, *First, Data);
    ASSERT_EQ(Kept.Start(), EStateTreeRunStatus::Running);
    // One tick makes the run steady, so that the later tick through this context may take the
    // short path.
    Kept.Tick(0.1f);
    {
        FStateTreeExecutionContext Other(*Owner, *Second, Data);
        ASSERT_EQ(Other.Start(), EStateTreeRunStatus::Running);
        Other.Tick(0.1f);
    }
    TakeLog();
    // The status is the one kept in the shared data, where the other tree's run is going on. No
    // task of either tree is reached.
    EXPECT_EQ(Kept.Tick(0.1f), EStateTreeRunStatus::Running);
    EXPECT_TRUE(TakeLog().empty()) << "the other tree's run is not ticked through the kept context";

    // Data of its own, so that the second part depends on the link alone and not on a second
    // context.
    FStateTreeInstanceData Own;
    FStateTreeExecutionContext Again(*Owner, *First, Own);
    ASSERT_EQ(Again.Start(), EStateTreeRunStatus::Running);
    Again.Tick(0.1f);
    ASSERT_TRUE(First->Link());
    TakeLog();
    EXPECT_EQ(Again.Tick(0.1f), EStateTreeRunStatus::Failed) << "a steady run of the earlier link is abandoned";
    EXPECT_TRUE(TakeLog().empty());
    // The run left in Data belongs to the second tree, so it is stopped through a context made for
    // that tree. The other run has already failed and needs no stop.
    FStateTreeExecutionContext(*Owner, *Second, Data).Stop();
}

TEST_F(StateTreeTest, ACompletedStateWithoutTransitionEndsTheTreeWithItsResult)
{
    UStateTree* Tree = Load("ST_Result");
    ASSERT_NE(Tree, nullptr);
    ASSERT_TRUE(Tree->IsReadyToRun()) << ::testing::PrintToString(Tree->GetLinkErrors());
    struct FCase
    {
        // The text given for the Answer parameter, or null to give no parameter at all.
        const char* Answer;
        bool bById;
        EStateTreeRunStatus Ends;
    };
    for (const FCase& Case : {FCase{nullptr, false, EStateTreeRunStatus::Succeeded}, FCase{"Failed", false, EStateTreeRunStatus::Failed},
                              FCase{"Failed", true, EStateTreeRunStatus::Failed}})
    {
        SCOPED_TRACE(Case.Answer ? Case.Answer : "defaults");
        FStateTreeInstanceData Data;
        FStateTreeExecutionContext Context(*Owner, *Tree, Data);
        FInstancedPropertyBag Given;
        if (Case.Answer)
        {
            // A copy, so that renaming it or blanking its id leaves the asset alone.
            FPropertyBagPropertyDesc Answer = *Tree->Parameters.FindPropertyDescByName(FName("Answer"));
            // Given by name, or by id under another name.
            Answer.ID = Case.bById ? Answer.ID : FGuid();
            // By id the parameter gets a name the tree does not know; by name it loses its id.
            // Each case thus leaves only one way to match it.
            Answer.Name = Case.bById ? FName("Outcome") : Answer.Name;
            ASSERT_TRUE(Given.AddProperty(Answer));
            ASSERT_EQ(Given.SetValueFromText(Answer.Name, Case.Answer), EPropertyBagResult::Success);
        }
        // An empty bag is allowed: parameters it lacks keep the asset's values, here an Answer
        // that succeeds and a Count of 5.
        EXPECT_EQ(Context.Start(&Given), EStateTreeRunStatus::Running);
        EXPECT_EQ(Context.Tick(0.0f), Case.Ends);
        // Idle still ticks after Worker has given its answer in the same tick. Completion and exit
        // then go through the tasks in reverse order. The 5 in Idle's line is the Count parameter,
        // bound to its Input.
        EXPECT_THAT(TakeLog(), ElementsAre("Worker.Enter", "Idle.Enter", "Worker.Tick:1:0:0", "Idle.Tick:1:5:0", "Idle.Completed", "Worker.Completed",
                                           "Idle.Exit", "Worker.Exit"));
    }

    // A holder's run: the asset's parameters with one written first, ticked at once up to 10 more times.
    FInstancedPropertyBag Parameters = Tree->Parameters;
    ASSERT_EQ(Parameters.SetValueInt32(FName("Count"), 42), EPropertyBagResult::Success);
    // The worker then answers Running on its tick, so its state never completes and the loop below
    // makes all ten ticks.
    ASSERT_EQ(Parameters.SetValueFromText(FName("Answer"), "Running"), EPropertyBagResult::Success);
    FStateTreeInstanceData Data;
    FStateTreeExecutionContext Context(*Owner, *Tree, Data);
    EStateTreeRunStatus Status = Context.Start(&Parameters);
    for (int32 Extra = 0; Extra < 10 && Status == EStateTreeRunStatus::Running; ++Extra)
    {
        Status = Context.Tick(0.0f);
    }
    EXPECT_EQ(Status, EStateTreeRunStatus::Running); // the worker answers Running on its tick
    EXPECT_EQ(Context.Stop(), EStateTreeRunStatus::Stopped);
    EXPECT_THAT(TakeLog(), ::testing::Contains("Idle.Tick:10:42:0"));
    // The value is read from the run's own copy of the parameters, which the instance data holds.
    EXPECT_EQ(Data.GetParameters().GetValueInt32(FName("Count")).GetValue(), 42);
}

TEST_F(StateTreeTest, AHolderKeepsAReferenceInStepWithTheAssetsParametersById)
{
    UStateTree* Tree = Load("ST_Result");
    ASSERT_NE(Tree, nullptr);
    // What a holder's content gave before the asset changed: the count under its old name, and a removed parameter.
    struct FHolder
    {
        FStateTreeReference Reference;
        FStateTreeInstanceData InstanceData;
    } Holder;
    FInstancedPropertyBag& Old = Holder.Reference.GetMutableParameters();
    // Takes over the id of the asset's Count. The id is what shows, despite the other name, that
    // this is the same parameter.
    Old.AddProperty(FName("OldCount"), EPropertyBagPropertyType::Int32, Tree->Parameters.FindPropertyDescByName(FName("Count"))->ID);
    Old.SetValueInt32(FName("OldCount"), 9);
    Old.AddProperty(FName("Gone"), EPropertyBagPropertyType::Bool);
    // Set after the old parameters, which are then brought in step with this tree: Count keeps the
    // 9 under its new name, Answer is added with the asset's value, and Gone is dropped.
    Holder.Reference.SetStateTree(Tree);

    const FInstancedPropertyBag& InStep = Holder.Reference.GetParameters();
    EXPECT_EQ(InStep.Num(), 2);
    EXPECT_EQ(InStep.GetValueInt32(FName("Count")).GetValue(), 9);
    EXPECT_EQ(InStep.GetValueAsText(FName("Answer")).GetValue(), "Succeeded");
    EXPECT_EQ(InStep.FindPropertyDescByName(FName("Gone")), nullptr);

    FStateTreeExecutionContext Context(*Owner, *Holder.Reference.GetStateTree(), Holder.InstanceData);
    EXPECT_EQ(Context.Start(&InStep), EStateTreeRunStatus::Running);
    EXPECT_EQ(Context.Tick(0.0f), EStateTreeRunStatus::Succeeded);
    // The 9 has come all the way from the renamed parameter to the bound Input.
    EXPECT_THAT(TakeLog(), ::testing::Contains("Idle.Tick:1:9:0"));
}

TEST_F(StateTreeTest, TheRunStatusNumbersFitInAByte)
{
    // Checked when compiling. The table below fixes each number, so putting the enumerators in
    // another order fails here even though the names still compile.
    static_assert(sizeof(EStateTreeRunStatus) == 1);
    const std::pair<EStateTreeRunStatus, uint8> Numbers[] = {{EStateTreeRunStatus::Running, 0},
                                                             {EStateTreeRunStatus::Failed, 1},
                                                             {EStateTreeRunStatus::Succeeded, 2},
                                                             {EStateTreeRunStatus::Stopped, 3},
                                                             {EStateTreeRunStatus::Unset, 4}};
    for (const auto& [Status, Number] : Numbers)
    {
        EXPECT_EQ(uint8(Status), Number);
    }
}

TEST_F(StateTreeTest, TheNodeBasesGiveTheirNeutralAnswers)
{
    // The base condition never passes; the base task runs until something else ends its state.
    UStateTree* Tree = NewObject<UStateTree>();
    Tree->Schema = NewObject<UStateTreeSchema>(Tree);
    // Guarded comes first, so a start would choose it if its condition passed. Ending up in Open
    // shows that it did not.
    for (const char* Name : {"Guarded", "Open"})
    {
        FStateTreeState& State = Tree->States.emplace_back();
        State.Name = FName(Name);
        State.Tasks.emplace_back().Node.InitializeAs<FStateTreeTaskBase>();
    }
    // Added after the loop, through the index: growing the list of states may move them, so no
    // reference from inside the loop is kept.
    Tree->States[0].EnterConditions.emplace_back().Node.InitializeAs<FStateTreeConditionCommonBase>();
    ASSERT_TRUE(Tree->Link());
    FStateTreeInstanceData Data;
    FStateTreeExecutionContext Context(*Owner, *Tree, Data);
    EXPECT_EQ(Context.Start(), EStateTreeRunStatus::Running);
    EXPECT_EQ(Context.GetActiveStateName(), FName("Open"));
    for (int32 Tick = 0; Tick < 3; ++Tick)
    {
        EXPECT_EQ(Context.Tick(1.0f), EStateTreeRunStatus::Running);
    }
    Context.Stop();
    Tree->MarkAsGarbage();
}

TEST_F(StateTreeTest, ATaskThatStopsTheRunFromItsTickEndsTheTickThere)
{
    UStateTree* Tree = NewObject<UStateTree>();
    Tree->Schema = NewObject<UStateTreeSchema>(Tree);
    FStateTreeState& State = Tree->States.emplace_back();
    State.Name = FName("Only");
    for (const char* Name : {"Stopper", "After"})
    {
        FStateTreeTestTask Task;
        Task.Name = FName(Name);
        // Only the first task stops the run; the second is there to show whether the tick goes on
        // past it.
        Task.StopOnTick = Task.Name == FName("Stopper") ? 1 : 0;
        State.Tasks.emplace_back().Node = FInstancedStruct::Make(Task);
    }
    ASSERT_TRUE(Tree->Link());
    FStateTreeInstanceData Data;
    FStateTreeExecutionContext Context(*Owner, *Tree, Data);
    Context.Start();
    TakeLog();
    EXPECT_EQ(Context.Tick(0.1f), EStateTreeRunStatus::Stopped);
    // After is never ticked, but it had been entered and so it still exits, before the task that
    // stopped the run.
    EXPECT_THAT(TakeLog(), ElementsAre("Stopper.Tick:1:0:0", "After.Exit", "Stopper.Exit"));
    EXPECT_EQ(Context.GetActiveStateName(), FName());
    Tree->MarkAsGarbage();
}

TEST_F(StateTreeTest, ContextDataMustAllBeSetWithObjectsOfTheirClasses)
{
    UStateTree* Tree = Load("ST_Context");
    ASSERT_NE(Tree, nullptr);
    ASSERT_TRUE(Tree->IsReadyToRun()) << ::testing::PrintToString(Tree->GetLinkErrors());
    // A real object of the wrong class for the board, to tell that case from a missing object.
    UStateTreeTestStub* OtherStub = NewObject<UStateTreeTestStub>();
    struct FCase
    {
        const char* Name;
        UObject* Stub;
        UObject* Board;
        bool bValid;
    };
    const FCase Cases[] = {
        {"both", Owner, Board, true},
        {"no stub", nullptr, Board, false},
        {"no board", Owner, nullptr, false},
        {"a stub as the board", Owner, OtherStub, false},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FStateTreeInstanceData Data;
        FStateTreeExecutionContext Context(*Owner, *Tree, Data);
        // Setting reports only whether the name is known. Null or an object of the wrong class is
        // taken too, and found out by the check that follows.
        EXPECT_TRUE(Context.SetContextDataByName(FName("AIStub"), Case.Stub));
        EXPECT_TRUE(Context.SetContextDataByName(FName("AIBoard"), Case.Board));
        EXPECT_EQ(Context.AreContextDataViewsValid(), Case.bValid);
        EXPECT_EQ(Context.Start(), Case.bValid ? EStateTreeRunStatus::Running : EStateTreeRunStatus::Failed);
        EXPECT_EQ(Context.GetActiveStateName(), Case.bValid ? FName("Watch") : FName());
        // Called in every case, also after a start that failed and left nothing running.
        Context.Stop();
        TakeLog();
    }
    FStateTreeInstanceData Data;
    FStateTreeExecutionContext Context(*Owner, *Tree, Data);
    // A name the schema does not list is refused.
    EXPECT_FALSE(Context.SetContextDataByName(FName("AIDriver"), Owner));
    ASSERT_EQ(StartWithContextData(Context), EStateTreeRunStatus::Running);
    const auto& Watcher = TaskData<FStateTreeTestTaskInstanceData>(Context, *Tree, 0);
    EXPECT_EQ(Watcher.Stub, Owner);
    EXPECT_EQ(Watcher.Board.Get(), Board);
    // The function runs each time its result is copied: at the enter and at every tick.
    Context.Tick(0.1f);
    Context.Tick(0.1f);
    // The first tick shows 12 and not 11, as the copy made at the enter already used up one run of
    // the function.
    EXPECT_THAT(TakeLog(), ElementsAre("Watcher.Enter with stub", "Watcher.Tick:1:12:0", "Watcher.Tick:2:13:0"));
    Context.Stop();

    // A holder that knows its schema's order sets by index, found by name where the tree holds another datum there. A
    // datum set again to the object it holds keeps the check; another object is checked again.
    FStateTreeInstanceData KeptData;
    FStateTreeExecutionContext Kept(*Owner, *Tree, KeptData);
    EXPECT_TRUE(Kept.SetContextDataAt(1, FName("AIStub"), Owner)) << "the board is at 1";
    // The same index as the line before with another name. The name decides, so the stub did not
    // end up in the board's place.
    EXPECT_TRUE(Kept.SetContextDataAt(1, FName("AIBoard"), Board));
    EXPECT_TRUE(Kept.AreContextDataViewsValid());
    // A usable index does not help a name that the schema lacks.
    EXPECT_FALSE(Kept.SetContextDataAt(0, FName("AIDriver"), Owner));
    EXPECT_TRUE(Kept.SetContextDataAt(0, FName("AIStub"), Owner));
    EXPECT_TRUE(Kept.AreContextDataViewsValid());
    // An index beyond the list is no error: the board is still found by its name, and so the wrong
    // object reaches it.
    EXPECT_TRUE(Kept.SetContextDataAt(7, FName("AIBoard"), OtherStub));
    EXPECT_FALSE(Kept.AreContextDataViewsValid()) << "a stub as the board";
    EXPECT_EQ(Kept.Start(), EStateTreeRunStatus::Failed);
    // The failed start does no lasting harm: once the datum is put right, the same context starts.
    Kept.SetContextDataAt(1, FName("AIBoard"), Board);
    EXPECT_EQ(Kept.Start(), EStateTreeRunStatus::Running);
    Kept.Stop();
    TakeLog();
    OtherStub->MarkAsGarbage();
}

TEST_F(StateTreeTest, ASchemaOfManyContextDataIsFilledAndBoundLikeAnyOther)
{
    UStateTree* Tree = NewObject<UStateTree>();
    Tree->Schema = NewObject<UStateTreeTestWideSchema>(Tree);
    FStateTreeState& State = Tree->States.emplace_back();
    State.Name = FName("Only");
    FStateTreeTestTask Watcher;
    Watcher.Name = FName("Watcher");
    State.Tasks.emplace_back().Node = FInstancedStruct::Make(Watcher);
    FStateTreePropertyBinding& ToStub = Tree->Bindings.emplace_back();
    // The source is a context datum, named as in the schema, instead of a parameter or another
    // node.
    ToStub.Source.Context = FName("AIStub");
    ToStub.TargetNode = FName("Watcher");
    ToStub.TargetPath = "Stub";
    ASSERT_TRUE(Tree->Link()) << ::testing::PrintToString(Tree->GetLinkErrors());
    FStateTreeInstanceData Data;
    FStateTreeExecutionContext Context(*Owner, *Tree, Data);
    // Of the right class for every entry. Binding the wrong entry would go unnoticed by type
    // checks, but Stub would then be this object and not Owner.
    UStateTreeTestStub* Others = NewObject<UStateTreeTestStub>();
    for (const char* Name : {"A", "B", "C", "D", "E"})
        EXPECT_TRUE(Context.SetContextDataByName(FName(Name), Others));
    EXPECT_FALSE(Context.AreContextDataViewsValid()) << "the last is not set";
    EXPECT_TRUE(Context.SetContextDataByName(FName("AIStub"), Owner));
    EXPECT_TRUE(Context.AreContextDataViewsValid());
    ASSERT_EQ(Context.Start(), EStateTreeRunStatus::Running);
    EXPECT_EQ(TaskData<FStateTreeTestTaskInstanceData>(Context, *Tree, 0).Stub, Owner);
    Context.Stop();
    Others->MarkAsGarbage();
    Tree->MarkAsGarbage();
}

TEST_F(StateTreeTest, LinkRefusesWhatCannotRunAndNamesStateNodeAndPath)
{
    UStateTree* Forbidden = Load("ST_Forbidden");
    ASSERT_NE(Forbidden, nullptr);
    EXPECT_FALSE(Forbidden->IsReadyToRun());
    EXPECT_THAT(Forbidden->GetLinkErrors(), ElementsAre(HasSubstr("state Guarded, node Smuggled: StateTreeTestForbiddenTask is not allowed")));
    FStateTreeInstanceData Data;
    FStateTreeExecutionContext Context(*Owner, *Forbidden, Data);
    // The context data are set here, so the failure can only come from the refused link.
    EXPECT_EQ(StartWithContextData(Context), EStateTreeRunStatus::Failed);
    EXPECT_TRUE(TakeLog().empty());

    UStateTree* Broken = Load("ST_BrokenLinks");
    ASSERT_NE(Broken, nullptr);
    EXPECT_FALSE(Broken->IsReadyToRun());
    // One link collects the errors of the whole tree instead of ending at the first. ElementsAre
    // asks for these in this order and no others.
    EXPECT_THAT(Broken->GetLinkErrors(),
                ElementsAre(HasSubstr("state A, node -: a transition leads to an unknown state \"Nowhere\""),
                            HasSubstr("state A, node Early, path Input: types differ: the source is FString, the target int32"),
                            HasSubstr("state A, node Early, path Input: the source node \"Late\" does not live"),
                            HasSubstr("state A, node Early, path Board: types differ: the context datum is a StateTreeTestStub"),
                            HasSubstr("state A, node Late, path Input: the source does not resolve: node Early: Missing: PropertyNotFound")));
}

TEST_F(StateTreeTest, ATreeDocumentOfMoreStatesOrNodesThanItsLimitsIsRefusedNamingTheDocumentThePropertyAndTheLimit)
{
    using FJson = nlohmann::json;
    FGeneratedContent Content;
    const FJson Good = FGeneratedContent::ReadSource("Platform/AI/Tests/Content/StateTree/ST_Sequence.json");
    // A task taken from a valid document. Repeating it leaves the count as the only thing wrong.
    const FJson Task = Good["States"][1]["Tasks"][0];
    const auto Damaged = [&](const char* Where, size_t Count) {
        FJson Tree = Good;
        FJson& Work = Tree["States"][1];
        // Work is a reference into the array being replaced. That holds because the new array is
        // built completely from it before the assignment lets the old one go.
        if (FString(Where) == "States")
            Tree["States"] = FJson(Count, Work);
        else if (FString(Where) == "Transitions")
            Work["Transitions"] = FJson(Count, Work["Transitions"][0]);
        else
            Work[Where] = FJson(Count, Task);
        return Tree;
    };
    // Each count is one above its limit, so a limit that moved by one in either direction fails
    // here or in the full state at the end.
    const struct
    {
        const char* Where;
        size_t Count;
        const char* Refusal;
    } Cases[] = {
        {"States", 4097, "StateTree.States: 4,097 values, beyond the limit of 4,096"},
        {"Tasks", 257, "StateTree.States: StateTreeState.Tasks: 257 values, beyond the limit of 256"},
        {"Transitions", 257, "StateTreeState.Transitions: 257 values, beyond the limit of 256"},
    };
    for (const auto& Case : Cases)
    {
        // A package of its own for every case, so that no case finds what an earlier one loaded.
        const FString Package = FString("/Game/StateTree/ST_Many") + Case.Where;
        Content.Write(Package, Damaged(Case.Where, Case.Count));
        const FString Refusal = FGeneratedContent::LoadFails(Package);
        EXPECT_THAT(Refusal, HasSubstr(FString("ST_Many") + Case.Where + ".json: ")) << Case.Where;
        EXPECT_THAT(Refusal, HasSubstr(Case.Refusal)) << Case.Where;
    }
    Content.Write("/Game/StateTree/ST_FullState", Damaged("Tasks", 256));
    // Exactly 256 tasks still load: the limit itself is allowed. LoadFails returns an empty text
    // when there is nothing to refuse.
    EXPECT_EQ(FGeneratedContent::LoadFails("/Game/StateTree/ST_FullState"), "");
}

TEST_F(StateTreeTest, PropertyReferencesResolveOnlyAsTheBoundType)
{
    UStateTree* Tree = Load("ST_Refs");
    ASSERT_NE(Tree, nullptr);
    ASSERT_TRUE(Tree->IsReadyToRun()) << ::testing::PrintToString(Tree->GetLinkErrors());
    FStateTreeInstanceData Data;
    FStateTreeExecutionContext Context(*Owner, *Tree, Data);
    ASSERT_EQ(Context.Start(), EStateTreeRunStatus::Running);
    // Task 1 is the one holding the references; task 0 is the earlier task that OwnerRef points
    // into.
    const auto& Refs = TaskData<FStateTreeTestRefTaskInstanceData>(Context, *Tree, 1);

    struct FCase
    {
        const char* Name;
        bool bResolves;
    };
    // Seen as the untyped base, so that the same binding can be asked for as int64, float or
    // double and not only as its own type.
    const FStateTreePropertyRef& IntRef = Refs.IntRef;
    const FStateTreePropertyRef& StructRef = Refs.StructRef;
    const FCase Cases[] = {
        {"int32 as int32", IntRef.GetMutablePtr<int32>(Context) != nullptr},
        {"int32 as int64", IntRef.GetMutablePtr<int64>(Context) != nullptr},
        {"int32 as float", IntRef.GetMutablePtr<float>(Context) != nullptr},
        {"int32 as double", IntRef.GetMutablePtr<double>(Context) != nullptr},
        {"struct as itself", StructRef.GetMutablePtr<FStateTreeTestMiddleStruct>(Context) != nullptr},
        {"struct as its base", StructRef.GetMutablePtr<FStateTreeTestBaseStruct>(Context) != nullptr},
        {"struct as a derived one", StructRef.GetMutablePtr<FStateTreeTestLeafStruct>(Context) != nullptr},
        {"unbound", Refs.Unbound.GetMutablePtr<int32>(Context) != nullptr},
    };
    // In the same order as Cases, which gives the loop its length. A case added there needs its
    // answer here.
    const bool Expected[] = {true, false, false, false, true, true, false, false};
    for (size_t I = 0; I < std::size(Cases); ++I)
    {
        EXPECT_EQ(Cases[I].bResolves, Expected[I]) << Cases[I].Name;
    }
    EXPECT_EQ(Refs.IntRef.GetPropertyType(Context), &PropertyTypeOf<int32>());
    EXPECT_EQ(Refs.Unbound.GetPropertyType(Context), nullptr);
    *Refs.IntRef.GetMutablePtr(Context) = 8;
    // Writing through the reference has changed the parameter of this run, not a copy in the task.
    EXPECT_EQ(Data.GetParameters().GetValueInt32(FName("Count")).GetValue(), 8);

    // The writer adds through its reference after the owner's tick: the owner reads it at its next tick.
    TakeLog();
    Context.Tick(0.1f);
    Context.Tick(0.1f);
    // In the first tick Owner logs an Output of 0 and then the writer adds 100. Owner sees that
    // 100 only in its second tick, because it is ticked first.
    EXPECT_THAT(TakeLog(), ElementsAre("Owner.Tick:1:0:0", "Owner.Tick:2:0:100"));
    // A copy, since Refs itself lies in the data that Stop ends. Asking through Refs afterwards
    // would read memory that is no longer the task's.
    const TStateTreePropertyRef<int32> OwnerRef = Refs.OwnerRef;
    ASSERT_NE(OwnerRef.GetMutablePtr(Context), nullptr);
    Context.Stop();
    EXPECT_EQ(OwnerRef.GetMutablePtr(Context), nullptr) << "the owner's instance data is gone with its state";
}

TEST_F(StateTreeTest, TheDelayTaskDrawsItsTimeWhenItsStateIsEntered)
{
    UStateTree* Tree = Load("ST_Delay");
    ASSERT_NE(Tree, nullptr);
    ASSERT_TRUE(Tree->IsReadyToRun()) << ::testing::PrintToString(Tree->GetLinkErrors());
    // Seed 0 leaves the generator where it is.
    auto Run = [&](float Duration, float Deviation, bool bForever, uint32 Seed, int32 Ticks, float& OutDrawn) {
        // Starts from the asset's parameters, so each run differs from the asset only in the three
        // values set here.
        FInstancedPropertyBag Parameters = Tree->Parameters;
        Parameters.SetValueFloat(FName("Duration"), Duration);
        Parameters.SetValueFloat(FName("Deviation"), Deviation);
        Parameters.SetValueBool(FName("Forever"), bForever);
        if (Seed)
            FMath::SRand(Seed);
        FStateTreeInstanceData Data;
        FStateTreeExecutionContext Context(*Owner, *Tree, Data);
        Context.Start(&Parameters);
        // Read before any tick, so this is the time drawn at the enter, with nothing subtracted
        // yet.
        OutDrawn = TaskData<FStateTreeDelayTaskInstanceData>(Context, *Tree, 0).RemainingTime;
        EStateTreeRunStatus Status = EStateTreeRunStatus::Running;
        for (int32 I = 0; I < Ticks && Status == EStateTreeRunStatus::Running; ++I)
        {
            Status = Context.Tick(0.1f);
        }
        return Status;
    };
    // Both begin outside the possible 0 to 3, on the wrong side, so the first draw replaces them.
    float Lowest = 10.0f;
    float Highest = -1.0f;
    // Seeded once for all 40 draws, which makes them the same in each run of the test. Seeding
    // before every draw would give one value 40 times.
    FMath::SRand(11);
    for (int32 Draw = 0; Draw < 40; ++Draw)
    {
        float Drawn = 0.0f;
        Run(1.0f, 2.0f, false, 0, 0, Drawn);
        Lowest = std::min(Lowest, Drawn);
        Highest = std::max(Highest, Drawn);
    }
    float Drawn = -1.0f;
    Run(1.0f, 2.0f, false, 5, 0, Drawn);
    // The same seed again, so the next number taken directly must equal the one the task drew. A
    // duration of 1 with a deviation of 2 would reach from -1 to 3; the part below 0 is cut off.
    FMath::SRand(5);
    EXPECT_FLOAT_EQ(Drawn, FMath::FRandRange(0.0f, 3.0f)) << "the shared generator, over the range the deviation gives";
    EXPECT_GE(Lowest, 0.0f);
    EXPECT_LE(Highest, 3.0f);
    // The draws spread over more than half of the range, so a task that ignored the deviation
    // would fail.
    EXPECT_GT(Highest - Lowest, 1.5f);

    EXPECT_EQ(Run(0.0f, 0.0f, false, 7, 1, Drawn), EStateTreeRunStatus::Succeeded);
    EXPECT_EQ(Drawn, 0.0f);
    // Four ticks make 0.4 s and six make 0.6 s. The fifth, at about 0.5 s, is left out because
    // rounding could decide it either way.
    EXPECT_EQ(Run(0.5f, 0.0f, false, 7, 4, Drawn), EStateTreeRunStatus::Running);
    EXPECT_EQ(Run(0.5f, 0.0f, false, 7, 6, Drawn), EStateTreeRunStatus::Succeeded);
    // Forever wins over a duration of 0, which would otherwise have succeeded in the first tick.
    EXPECT_EQ(Run(0.0f, 0.0f, true, 7, 1000, Drawn), EStateTreeRunStatus::Running);

    UStateTree* Derived = NewObject<UStateTree>();
    Derived->Schema = NewObject<UStateTreeSchema>(Derived);
    FStateTreeState& State = Derived->States.emplace_back();
    State.Name = FName("Wait");
    FStateTreeTestLoggedDelayTask Logged;
    Logged.Name = FName("Logged");
    State.Tasks.emplace_back().Node = FInstancedStruct::Make(Logged);
    // After one tick of 0.1 s about 0.05 s are left, so the delay ends in the second.
    State.Tasks[0].InstanceData.InitializeAs<FStateTreeDelayTaskInstanceData>().Duration = 0.15f;
    ASSERT_TRUE(Derived->Link()) << ::testing::PrintToString(Derived->GetLinkErrors());
    FStateTreeInstanceData Data;
    FStateTreeExecutionContext Context(*Owner, *Derived, Data);
    ASSERT_EQ(Context.Start(), EStateTreeRunStatus::Running);
    EXPECT_EQ(Context.Tick(0.1f), EStateTreeRunStatus::Running);
    EXPECT_EQ(Context.Tick(0.1f), EStateTreeRunStatus::Succeeded);
    EXPECT_THAT(TakeLog(), ElementsAre("Logged.Tick", "Logged.Tick")) << "a task derived from the delay is ticked as itself";
    Derived->MarkAsGarbage();
}

TEST_F(StateTreeTest, MovedInstanceDataKeepsItsRunAndItsReferences)
{
    UStateTree* Tree = Load("ST_Refs");
    ASSERT_NE(Tree, nullptr);
    // The context that starts this run is gone before the data is moved, as a context refers to
    // the data it was made with.
    FStateTreeInstanceData Started;
    {
        FStateTreeExecutionContext Context(*Owner, *Tree, Started);
        ASSERT_EQ(Context.Start(), EStateTreeRunStatus::Running);
    }
    // The parameters and the tasks' data now belong to another object. References that had stored
    // addresses inside the old one would fail below.
    FStateTreeInstanceData Data = std::move(Started);
    FStateTreeExecutionContext Context(*Owner, *Tree, Data);
    const auto& Refs = TaskData<FStateTreeTestRefTaskInstanceData>(Context, *Tree, 1);
    ASSERT_NE(Refs.IntRef.GetMutablePtr(Context), nullptr);
    *Refs.IntRef.GetMutablePtr(Context) = 8;
    EXPECT_EQ(Data.GetParameters().GetValueInt32(FName("Count")).GetValue(), 8);
    TakeLog();
    Context.Tick(0.1f);
    Context.Tick(0.1f);
    EXPECT_THAT(TakeLog(), ElementsAre("Owner.Tick:1:0:0", "Owner.Tick:2:0:100"));

    // A context over the data that was moved from. It behaves like data that was never started,
    // which is why its tick answers Unset.
    FStateTreeExecutionContext Left(*Owner, *Tree, Started);
    EXPECT_EQ(Refs.IntRef.GetMutablePtr(Left), nullptr) << "the data moved away resolves nothing";
    EXPECT_EQ(Left.Tick(0.1f), EStateTreeRunStatus::Unset);
    Context.Stop();
}

TEST_F(StateTreeTest, AReferenceInInstanceDataResolvesInTheRunOfTheContextAskedAndInEachNewRun)
{
    UStateTree* Tree = Load("ST_Refs");
    ASSERT_NE(Tree, nullptr);
    FStateTreeInstanceData First;
    FStateTreeInstanceData Second;
    FStateTreeExecutionContext A(*Owner, *Tree, First);
    FStateTreeExecutionContext B(*Owner, *Tree, Second);
    ASSERT_EQ(A.Start(), EStateTreeRunStatus::Running);
    ASSERT_EQ(B.Start(), EStateTreeRunStatus::Running);
    // This reference lies in the data of A but is asked through B. It holds what it is bound to
    // and not an address, so the context decides whose parameter is reached.
    const auto& Refs = TaskData<FStateTreeTestRefTaskInstanceData>(A, *Tree, 1);
    ASSERT_NE(Refs.IntRef.GetMutablePtr(B), nullptr);
    *Refs.IntRef.GetMutablePtr(B) = 20;
    EXPECT_EQ(Second.GetParameters().GetValueInt32(FName("Count")).GetValue(), 20) << "asked through another run's context";
    // Still the asset's value, as the write through B went to the other run.
    EXPECT_EQ(First.GetParameters().GetValueInt32(FName("Count")).GetValue(), 3);

    A.Stop();
    FInstancedPropertyBag Given = Tree->Parameters;
    Given.SetValueInt32(FName("Count"), 7);
    ASSERT_EQ(A.Start(&Given), EStateTreeRunStatus::Running);
    // Fetched again because the new run made new data. Refs from before the Stop must not be used
    // any more.
    const auto& Again = TaskData<FStateTreeTestRefTaskInstanceData>(A, *Tree, 1);
    ASSERT_NE(Again.IntRef.GetMutablePtr(A), nullptr);
    EXPECT_EQ(*Again.IntRef.GetMutablePtr(A), 7) << "the new run's parameters";
    ASSERT_NE(Again.OwnerRef.GetMutablePtr(A), nullptr);
    *Again.OwnerRef.GetMutablePtr(A) = 5;
    // The write through OwnerRef is looked up directly in the data of task 0, so it has reached
    // the new run's task and not the place of the old one.
    EXPECT_EQ(TaskData<FStateTreeTestTaskInstanceData>(A, *Tree, 0).Output, 5) << "the earlier task's data of the new run";
    A.Stop();
    B.Stop();
}

TEST_F(StateTreeTest, AStateEnteredAgainMakesItsTasksDataFromTheDefaultsInTheRoomItHeld)
{
    UStateTree* Tree = OneStateTree(Named<FStateTreeTestListTask>("List"));
    // A std::vector keeps its elements on the heap, so a list that was made from nothing on each
    // entry would show up in the allocation count.
    Tree->States[0].Tasks[0].InstanceData.InitializeAs<FStateTreeTestListTaskInstanceData>().Values = {1, 2, 3, 4, 5, 6, 7, 8};
    // The task succeeds on every tick and this leads back to the same state, so each tick leaves
    // it and enters it again.
    Tree->States[0].Transitions.emplace_back().State = FName("Only");
    ASSERT_TRUE(Tree->Link()) << ::testing::PrintToString(Tree->GetLinkErrors());
    FStateTreeInstanceData Data;
    FStateTreeExecutionContext Context(*Owner, *Tree, Data);
    ASSERT_EQ(Context.Start(), EStateTreeRunStatus::Running);
    ASSERT_EQ(Context.Tick(0.1f), EStateTreeRunStatus::Running); // the first time the state is entered again
    EXPECT_EQ(FStateTreeTestListTask::LastSeen, 11);
    {
        // Opened only after the first entry again, because what is allocated up to that point is
        // allowed.
        const QSAllocationCounter::FScope Scope;
        for (int32 Entry = 0; Entry < 4; ++Entry)
        {
            Context.Tick(0.1f);
        }
        EXPECT_EQ(Scope.ThisThread(), 0u) << "the list's room is kept between its state's entries";
    }
    // 1 from the defaults plus 10. Had the list been carried over, five ticks would have brought
    // it to 51.
    EXPECT_EQ(FStateTreeTestListTask::LastSeen, 11) << "each entry starts from the defaults";
    EXPECT_EQ(Context.Stop(), EStateTreeRunStatus::Stopped);
    // Keeping the room is not keeping the data: after the stop the task has none.
    EXPECT_EQ(Context.GetInstanceDataPtr(Tree->States[0].Tasks[0].Node.Get<FStateTreeNodeBase>()), nullptr);
    Tree->MarkAsGarbage();
}

TEST_F(StateTreeTest, ATickTransitionFiresOverAnUntickedTaskAndTheContextIsCheckedAgainAfterItChanges)
{
    UStateTree* Tree = NewObject<UStateTree>();
    Tree->Schema = NewObject<UStateTreeSchema>(Tree);
    FStateTreeTaskBase Idle;
    Idle.Name = FName("Idle");
    // First then has no task to tick at all. The tick must look at its transitions all the same.
    Idle.bShouldCallTick = false;
    FStateTreeDelayTask Wait;
    Wait.Name = FName("Wait");
    FStateTreeState& First = Tree->States.emplace_back();
    First.Name = FName("First");
    First.Tasks.emplace_back().Node = FInstancedStruct::Make(Idle);
    FStateTreeTransition& OnTick = First.Transitions.emplace_back();
    OnTick.Trigger = EStateTreeTransitionTrigger::OnTick;
    OnTick.State = FName("Second");
    // Adding a state may move those already in the list, so First and OnTick are not used from
    // here on.
    FStateTreeState& Second = Tree->States.emplace_back();
    Second.Name = FName("Second");
    Second.Tasks.emplace_back().Node = FInstancedStruct::Make(Wait);
    // Never completes, so the run stays in Second once it is there.
    Second.Tasks[0].InstanceData.InitializeAs<FStateTreeDelayTaskInstanceData>().bRunForever = true;
    ASSERT_TRUE(Tree->Link()) << ::testing::PrintToString(Tree->GetLinkErrors());

    FStateTreeInstanceData Data;
    FStateTreeExecutionContext Context(*Owner, *Tree, Data);
    ASSERT_EQ(Context.Start(), EStateTreeRunStatus::Running);
    EXPECT_EQ(Context.GetActiveStateName(), FName("First"));
    EXPECT_EQ(Context.Tick(0.1f), EStateTreeRunStatus::Running);
    EXPECT_EQ(Context.GetActiveStateName(), FName("Second"));

    UStateTree* Checked = Load("ST_Context");
    ASSERT_NE(Checked, nullptr);
    FStateTreeInstanceData CheckedData;
    FStateTreeExecutionContext CheckedContext(*Owner, *Checked, CheckedData);
    ASSERT_EQ(StartWithContextData(CheckedContext), EStateTreeRunStatus::Running);
    TakeLog();
    // Taken away from a run that was already going, so the check at the start no longer covers it.
    CheckedContext.SetContextDataByName(FName("AIBoard"), nullptr);
    CheckedContext.Tick(0.1f);
    EXPECT_TRUE(TakeLog().empty()) << "a tick without its context data does not run";
    CheckedContext.SetContextDataByName(FName("AIBoard"), Board);
    CheckedContext.Tick(0.1f);
    // Tick 1 and the value 12: the tick that was held back neither counted nor ran the bound
    // function.
    EXPECT_THAT(TakeLog(), ElementsAre("Watcher.Tick:1:12:0"));
    CheckedContext.Stop();
    Tree->MarkAsGarbage();
}

// A steady run with an event queued ticks without the full checks only while nothing else changed: a context datum
// set after or before the event, or a link of the tree, still sends the tick through them.
TEST_F(StateTreeTest, AnEventQueuedOnASteadyRunArrivesOnlyWhileTheContextAndTheLinkStillHold)
{
    UStateTree* Tree = Load("ST_Context");
    ASSERT_NE(Tree, nullptr);
    FStateTreeInstanceData Data;
    FStateTreeExecutionContext Context(*Owner, *Tree, Data);
    ASSERT_EQ(StartWithContextData(Context), EStateTreeRunStatus::Running);
    Context.Tick(0.1f);
    // Setting the datum and queueing the event each change what the next tick may assume. Both
    // orders are tried, so that neither can hide the other.
    for (const bool bEventFirst : {true, false})
    {
        TakeLog();
        if (bEventFirst)
            Context.SendEvent(TAG_StateTreeTest_Alert);
        Context.SetContextDataByName(FName("AIBoard"), nullptr);
        if (!bEventFirst)
            Context.SendEvent(TAG_StateTreeTest_Alert);
        EXPECT_EQ(Context.Tick(0.1f), EStateTreeRunStatus::Running);
        EXPECT_TRUE(TakeLog().empty()) << "event first: " << bEventFirst;
        // The event is not lost with the tick that could not run; it is delivered by the next one,
        // once the board is back.
        EXPECT_EQ(Data.GetEventQueue().size(), 1u) << "event first: " << bEventFirst;
        Context.SetContextDataByName(FName("AIBoard"), Board);
        Context.Tick(0.1f);
        // One line is one tick of the watcher: the held-back tick is not made up for.
        EXPECT_EQ(TakeLog().size(), 1u) << "event first: " << bEventFirst;
        EXPECT_TRUE(Data.GetEventQueue().empty()) << "event first: " << bEventFirst;
    }
    // Delivered as the steady tick's events: the next steady tick has none.
    Context.SendEvent(TAG_StateTreeTest_Alert);
    Context.Tick(0.1f);
    EXPECT_TRUE(Data.GetEventQueue().empty());
    // The events of a tick are no longer offered once that tick is over.
    EXPECT_TRUE(Context.GetEventsToProcess().empty());
    Context.SendEvent(TAG_StateTreeTest_Alert);
    ASSERT_TRUE(Tree->Link());
    EXPECT_EQ(Context.Tick(0.1f), EStateTreeRunStatus::Failed) << "a run of an earlier link is abandoned, events or not";
}
} // namespace

// The steady tick is compiled when a state is entered: each case checks that what ticks after a change is the new
// state's tasks, on their fresh data, with bindings and references read at their current places.
TEST_F(StateTreeTest, TheSteadyTickFollowsEveryTransitionAndEachRunsParameters)
{
    UStateTree* Tree = NewObject<UStateTree>();
    Tree->Schema = NewObject<UStateTreeSchema>(Tree);
    // Given no value, so it starts at 0. All changes below come from the writer.
    Tree->Parameters.AddProperty(FName("Total"), EPropertyBagPropertyType::Int32);
    FStateTreeState& Count = Tree->States.emplace_back();
    Count.Name = FName("Count");
    FStateTreeTestTask Counter;
    Counter.Name = FName("Counter");
    Counter.SucceedOnTick = 2;
    Count.Tasks.emplace_back().Node = FInstancedStruct::Make(Counter);
    Count.Transitions.emplace_back().State = FName("Write");
    // Count is complete at this point. Its reference is not used again, as adding this state may
    // move it.
    FStateTreeState& Write = Tree->States.emplace_back();
    Write.Name = FName("Write");
    // Listed before Watcher, so in each tick the watcher's copy of Total already includes the 100
    // just added.
    FStateTreeTestRefTask Writer;
    Writer.Name = FName("Writer");
    Write.Tasks.emplace_back().Node = FInstancedStruct::Make(Writer);
    FStateTreeTestTask Watcher;
    Watcher.Name = FName("Watcher");
    Write.Tasks.emplace_back().Node = FInstancedStruct::Make(Watcher);
    FStateTreeTransition& Back = Write.Transitions.emplace_back();
    Back.Trigger = EStateTreeTransitionTrigger::OnEvent;
    Back.EventTag = TAG_StateTreeTest_Alert;
    Back.State = FName("Count");
    // The reference returned is good only until the next call, which may move the bindings. A
    // caller that adds to it does so at once.
    auto Bind = [&](const char* Parameter, const char* Node, const char* Path) -> FStateTreePropertyBinding& {
        FStateTreePropertyBinding& Binding = Tree->Bindings.emplace_back();
        Binding.Source.Parameter = Parameter;
        Binding.TargetNode = FName(Node);
        Binding.TargetPath = Path;
        return Binding;
    };
    FStateTreeTestCountFunction Calls;
    Calls.Name = FName("Calls");
    // The empty parameter name leaves the source open; the next lines name a function as the
    // source instead.
    FStateTreePropertyBinding& FromFunction = Bind("", "Counter", "Input");
    FromFunction.Source.Function.Node = FInstancedStruct::Make(Calls);
    FromFunction.Source.Path = "Result";
    Bind("Total", "Counter", "Output");
    // OwnerRef is a reference, so this binding lets the writer change Total. The bindings to
    // Output around it only copy the value.
    Bind("Total", "Writer", "OwnerRef");
    Bind("Total", "Watcher", "Output");
    ASSERT_TRUE(Tree->Link()) << ::testing::PrintToString(Tree->GetLinkErrors());

    FStateTreeInstanceData Data;
    FStateTreeExecutionContext Context(*Owner, *Tree, Data);
    ASSERT_EQ(Context.Start(), EStateTreeRunStatus::Running);
    EXPECT_THAT(TakeLog(), ElementsAre("Counter.Enter"));
    // Counter's Input is the function's count: 1 at the first enter, 2 and 3 on the two ticks, 4
    // when Count is entered again, then 5. Output is Total, which the writer raises to 100 and 200
    // in the two ticks that Write is active.
    struct FStep
    {
        const char* What;
        bool bSendAlert;
        std::vector<FString> Log;
    };
    // The function counts its runs through the whole run; each entered state's tasks start from their defaults.
    const FStep Steps[] = {
        {"the entered state ticks", false, {"Counter.Tick:1:2:0"}},
        {"a task finishing takes the transition", false, {"Counter.Tick:2:3:0", "Counter.Completed", "Counter.Exit", "Watcher.Enter"}},
        {"the new state's tasks tick, the reference writes first", false, {"Watcher.Tick:1:0:100"}},
        {"an event-driven transition", true, {"Watcher.Tick:2:0:200", "Watcher.Exit", "Counter.Enter"}},
        {"the state entered again ticks on fresh data", false, {"Counter.Tick:1:5:200"}},
    };
    for (const FStep& Step : Steps)
    {
        if (Step.bSendAlert)
            Context.SendEvent(TAG_StateTreeTest_Alert);
        EXPECT_EQ(Context.Tick(0.1f), EStateTreeRunStatus::Running) << Step.What;
        EXPECT_EQ(TakeLog(), Step.Log) << Step.What;
    }

    // A run started again has parameters of its own: the reference and the bindings follow them.
    Context.Stop();
    FInstancedPropertyBag Given;
    Given.AddProperty(FName("Total"), EPropertyBagPropertyType::Int32);
    Given.SetValueInt32(FName("Total"), 5);
    ASSERT_EQ(Context.Start(&Given), EStateTreeRunStatus::Running);
    // Two ticks complete Count and enter Write, so the third is the first in which the writer
    // adds: 5 plus 100 gives 105.
    Context.Tick(0.1f);
    Context.Tick(0.1f);
    TakeLog();
    Context.Tick(0.1f);
    EXPECT_THAT(TakeLog(), ElementsAre("Watcher.Tick:1:0:105"));
    EXPECT_EQ(Data.GetParameters().GetValueInt32(FName("Total")).GetValue(), 105);
    Context.Stop();
    Tree->MarkAsGarbage();
}

// A task's bindings copy in their order each time: a property function reading another runs after it, and a value
// read from an earlier task of the state is the one that task left this tick.
TEST_F(StateTreeTest, BindingsRunChainedFunctionsInnerFirstAndReadEarlierTasksAsTheyAre)
{
    UStateTree* Tree = NewObject<UStateTree>();
    Tree->Schema = NewObject<UStateTreeSchema>(Tree);
    Tree->Parameters.AddProperty(FName("Base"), EPropertyBagPropertyType::Int32);
    // 10 is the input of the inner function, which keeps its results well apart from the small
    // tick counts in the same log.
    Tree->Parameters.SetValueInt32(FName("Base"), 10);
    FStateTreeState& Chain = Tree->States.emplace_back();
    Chain.Name = FName("Chain");
    for (const char* Name : {"First", "Second"})
    {
        FStateTreeTestTask Task;
        Task.Name = FName(Name);
        Chain.Tasks.emplace_back().Node = FInstancedStruct::Make(Task);
    }
    auto Bind = [&](const char* Node, const char* Path) -> FStateTreePropertyBinding& {
        FStateTreePropertyBinding& Binding = Tree->Bindings.emplace_back();
        Binding.TargetNode = FName(Node);
        Binding.TargetPath = Path;
        return Binding;
    };
    auto Function = [](const char* Name) {
        FStateTreeTestCountFunction Function;
        Function.Name = FName(Name);
        return FInstancedStruct::Make(Function);
    };
    FStateTreePropertyBinding& FromOuter = Bind("Second", "Input");
    FromOuter.Source.Function.Node = Function("Outer");
    FromOuter.Source.Path = "Result";
    // The target is itself a function, named by the binding before. This one is listed later, yet
    // Inner has to run first: the order follows who reads whom. Run the other way round, Outer
    // would use the Inner result of the copy before and give 13 instead of 14.
    FStateTreePropertyBinding& FromInner = Bind("Outer", "Input");
    FromInner.Source.Function.Node = Function("Inner");
    FromInner.Source.Path = "Result";
    Bind("Inner", "Input").Source.Parameter = "Base";
    Bind("First", "Output").Source.Parameter = "Base";
    // Reads a field that the other task changes in its tick. The 1 in the first tick shows that
    // the copy is made right before Second ticks, not once for the whole state.
    FStateTreePropertyBinding& FromFirst = Bind("Second", "Output");
    FromFirst.Source.Node = FName("First");
    FromFirst.Source.Path = "Ticks";
    ASSERT_TRUE(Tree->Link()) << ::testing::PrintToString(Tree->GetLinkErrors());

    FStateTreeInstanceData Data;
    FStateTreeExecutionContext Context(*Owner, *Tree, Data);
    ASSERT_EQ(Context.Start(), EStateTreeRunStatus::Running);
    TakeLog();
    // Each copy runs Inner (Base + its runs), then Outer (Inner's result + its runs): 11 and 12 at the enter, then
    // 12 and 14, 13 and 16.
    Context.Tick(0.1f);
    EXPECT_THAT(TakeLog(), ElementsAre("First.Tick:1:0:10", "Second.Tick:1:14:1"));
    Context.Tick(0.1f);
    EXPECT_THAT(TakeLog(), ElementsAre("First.Tick:2:0:10", "Second.Tick:2:16:2"));
    Context.Stop();
    Tree->MarkAsGarbage();
}

// A task that stops and starts the run from its tick: the old state's later tasks tick on, now on the new run's data.
TEST_F(StateTreeTest, ARunRestartedFromATasksTickTicksTheStatesLaterTasksOnTheNewRunsData)
{
    // The restarting task comes first, so that a task of the old state is still due when the run
    // is replaced.
    UStateTree* Tree = OneStateTree(Named<FStateTreeTestRestartTask>("Restarter"), Named<FStateTreeTestTask>("After"));
    ASSERT_TRUE(Tree->Link());
    FStateTreeInstanceData Data;
    FStateTreeExecutionContext Context(*Owner, *Tree, Data);
    Context.Start();
    EXPECT_THAT(TakeLog(), ElementsAre("After.Enter"));
    EXPECT_EQ(Context.Tick(0.1f), EStateTreeRunStatus::Running);
    EXPECT_THAT(TakeLog(), ElementsAre("After.Tick:1:0:0"));
    EXPECT_EQ(Context.Tick(0.1f), EStateTreeRunStatus::Running);
    // The last line has a count of 1: After ticks in the same call, but on data made by the
    // restart. On the old run's data it would have been 2.
    EXPECT_THAT(TakeLog(), ElementsAre("Restarter.Restart", "After.Exit", "After.Enter", "After.Tick:1:0:0"));
    EXPECT_EQ(Context.Tick(0.1f), EStateTreeRunStatus::Running);
    // The count goes on from there, so the tick made during the restart belonged to the new run.
    EXPECT_THAT(TakeLog(), ElementsAre("After.Tick:2:0:0"));
    Context.Stop();
    Tree->MarkAsGarbage();
}

// A completed state takes its first transition that fires, whose conditions pass and whose target can be entered;
// the same whether conditions decide it at the tick or nothing can (the tree knows the answer when it links).
TEST_F(StateTreeTest, ACompletedStateTakesTheFirstTransitionThatFiresAndCanBeTaken)
{
    struct FCase
    {
        const char* Name;
        EStateTreeRunStatus Answer;
        // Guard and Lock are the values given to the two conditions: 1 passes and 0 fails against
        // the threshold of 0.
        int32 Guard;
        int32 Lock; // -1: no enter condition
        bool bGuarded; // the first completion transition has a condition
        const char* Reached;
    };
    const FCase Cases[] = {
        {"failed: only the failure transition fires", EStateTreeRunStatus::Failed, 1, 1, true, "OnFailure"},
        {"succeeded: the guarded transition passes", EStateTreeRunStatus::Succeeded, 1, 1, true, "Guarded"},
        {"succeeded: the guard fails, the locked state opens", EStateTreeRunStatus::Succeeded, 0, 1, true, "Locked"},
        {"succeeded: the guard fails, the locked state stays shut", EStateTreeRunStatus::Succeeded, 0, 0, true, "Fallback"},
        {"succeeded: no guard, the locked state opens", EStateTreeRunStatus::Succeeded, 1, 1, false, "Locked"},
        {"succeeded: no guard, the locked state stays shut", EStateTreeRunStatus::Succeeded, 1, 0, false, "Fallback"},
        {"succeeded: no guard and no lock", EStateTreeRunStatus::Succeeded, 1, -1, false, "Locked"},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        UStateTree* Tree = NewObject<UStateTree>();
        Tree->Schema = NewObject<UStateTreeSchema>(Tree);
        // The reference holds only until the next state is added. Work is therefore finished,
        // transitions included, before the loop further down adds the others.
        auto AddState = [&](const char* Name) -> FStateTreeState& {
            FStateTreeState& State = Tree->States.emplace_back();
            State.Name = FName(Name);
            FStateTreeTestTask Task;
            Task.Name = FName(FString(Name) + "Task");
            State.Tasks.emplace_back().Node = FInstancedStruct::Make(Task);
            return State;
        };
        auto Condition = [](const char* Name, int32 Value) {
            FStateTreeTestCondition Test;
            Test.Name = FName(Name);
            FStateTreeEditorNode Node;
            Node.Node = FInstancedStruct::Make(Test);
            Node.InstanceData.InitializeAs<FStateTreeTestConditionInstanceData>().Value = Value;
            return Node;
        };
        FStateTreeState& Work = AddState("Work");
        FStateTreeTestTask& Worker = Work.Tasks[0].Node.GetMutable<FStateTreeTestTask>();
        Worker.SucceedOnTick = 1;
        // Answer is set in the default data, from which the task's own data is made when Work is
        // entered.
        Work.Tasks[0].InstanceData.InitializeAs<FStateTreeTestTaskInstanceData>().Answer = Case.Answer;
        auto AddTransition = [&](EStateTreeTransitionTrigger Trigger, const char* Target) -> FStateTreeTransition& {
            FStateTreeTransition& Transition = Work.Transitions.emplace_back();
            Transition.Trigger = Trigger;
            Transition.State = FName(Target);
            return Transition;
        };
        // Listed first, so a failed Work takes it before the transitions on completion are looked
        // at. After a success it does not fire and the next ones have their turn.
        AddTransition(EStateTreeTransitionTrigger::OnStateFailed, "OnFailure");
        if (Case.bGuarded)
            AddTransition(EStateTreeTransitionTrigger::OnStateCompleted, "Guarded").Conditions.push_back(Condition("Guard", Case.Guard));
        // Its target may refuse to be entered. The walk then has to go on to Fallback instead of
        // ending here.
        AddTransition(EStateTreeTransitionTrigger::OnStateSucceeded, "Locked");
        AddTransition(EStateTreeTransitionTrigger::OnStateCompleted, "Fallback");
        for (const char* Name : {"OnFailure", "Guarded", "Locked", "Fallback"})
            AddState(Name);
        // States are numbered in the order added: Work 0, OnFailure 1, Guarded 2, Locked 3,
        // Fallback 4. A state put in between has to change this index.
        if (Case.Lock >= 0)
            Tree->States[3].EnterConditions.push_back(Condition("Lock", Case.Lock));
        ASSERT_TRUE(Tree->Link()) << ::testing::PrintToString(Tree->GetLinkErrors());

        FStateTreeInstanceData Data;
        FStateTreeExecutionContext Context(*Owner, *Tree, Data);
        ASSERT_EQ(Context.Start(), EStateTreeRunStatus::Running);
        EXPECT_EQ(Context.Tick(0.1f), EStateTreeRunStatus::Running);
        EXPECT_EQ(Context.GetActiveStateName(), FName(Case.Reached));
        // The state reached ticks its own task on its fresh data.
        TakeLog();
        Context.Tick(0.1f);
        EXPECT_THAT(TakeLog(), ElementsAre(FString(Case.Reached) + "Task.Tick:1:0:0"));
        Context.Stop();
        Tree->MarkAsGarbage();
    }
}

// Entering, leaving and completing call only the hooks a task type overrides, itself or through a base of its own.
TEST_F(StateTreeTest, OnlyTheHooksATaskTypeOverridesAreCalled)
{
    using FBase = FStateTreeTaskBase;
    // Tick is not among the recorded hooks: the restart task overrides nothing else and is
    // expected to have 0. The quiet task has them all through its base, although its own body
    // overrides only Tick.
    const struct
    {
        const UScriptStruct* Type;
        uint8 Hooks;
    } Cases[] = {
        {FStateTreeTaskBase::StaticStruct(), 0},
        {FStateTreeTestRestartTask::StaticStruct(), 0},
        {FStateTreeDelayTask::StaticStruct(), FBase::OverridesEnter},
        {FStateTreeTestTask::StaticStruct(), FBase::OverridesAll},
        {FStateTreeTestQuietTask::StaticStruct(), FBase::OverridesAll},
        {FStateTreeTestConditionInstanceData::StaticStruct(), FBase::OverridesAll}, // not a task: nothing recorded
    };
    for (const auto& Case : Cases)
    {
        EXPECT_EQ(FBase::GetOverriddenHooks(Case.Type), Case.Hooks) << Case.Type->GetName();
    }

    FStateTreeTestTask Worker;
    Worker.SucceedOnTick = 1;
    // Three kinds side by side: one without hooks, one with inherited hooks and one with its own.
    // Only the last ever completes the state.
    UStateTree* Tree = OneStateTree(Named<FStateTreeTaskBase>("Plain"), Named<FStateTreeTestQuietTask>("Quiet"), Named("Worker", Worker));
    ASSERT_TRUE(Tree->Link()) << ::testing::PrintToString(Tree->GetLinkErrors());
    FStateTreeInstanceData Data;
    FStateTreeExecutionContext Context(*Owner, *Tree, Data);
    ASSERT_EQ(Context.Start(), EStateTreeRunStatus::Running);
    EXPECT_EQ(Context.Tick(0.1f), EStateTreeRunStatus::Succeeded);
    // Plain leaves no line anywhere, and Quiet none for its tick. Completion and exit again run
    // from the last task to the first.
    EXPECT_THAT(TakeLog(), ElementsAre("Quiet.Enter", "Worker.Enter", "Worker.Tick:1:0:0", "Worker.Completed", "Quiet.Completed", "Worker.Exit",
                                       "Quiet.Exit"));
    Tree->MarkAsGarbage();
}

// A task without data finds none for itself, alone in its state or between tasks that have some (whose data it
// still finds), on the checked tick and the steady one alike.
TEST_F(StateTreeTest, ATaskWithoutDataFindsNoneForItselfAndItsNeighboursData)
{
    // Here the task is the first of its state, so it does not look for a neighbour's data and logs
    // -1.
    UStateTree* Alone = OneStateTree(Named<FStateTreeTestDatalessTask>("Bare"));
    UStateTree* Between = OneStateTree(Named<FStateTreeTestTask>("A"), Named<FStateTreeTestDatalessTask>("Bare"), Named<FStateTreeTestTask>("B"));
    // Each log covers two ticks. In the second tree Bare reads the count of A after A has ticked,
    // hence 1 and then 2.
    const struct
    {
        UStateTree* Tree;
        std::vector<FString> Log;
    } Cases[] = {
        {Alone, {"Bare.Tick:none:-1", "Bare.Tick:none:-1"}},
        {Between, {"A.Tick:1:0:0", "Bare.Tick:none:1", "B.Tick:1:0:0", "A.Tick:2:0:0", "Bare.Tick:none:2", "B.Tick:2:0:0"}},
    };
    for (const auto& Case : Cases)
    {
        ASSERT_TRUE(Case.Tree->Link());
        FStateTreeInstanceData Data;
        FStateTreeExecutionContext Context(*Owner, *Case.Tree, Data);
        ASSERT_EQ(Context.Start(), EStateTreeRunStatus::Running);
        TakeLog();
        // The first tick after the start goes through the checks, the second is the steady one.
        // Both must find the same.
        EXPECT_EQ(Context.Tick(0.1f), EStateTreeRunStatus::Running);
        EXPECT_EQ(Context.Tick(0.1f), EStateTreeRunStatus::Running);
        EXPECT_EQ(TakeLog(), Case.Log);
        Context.Stop();
    }
}

// A state whose tasks' data are all plain makes them at once from their defaults on every entry: each task's own
// defaults in its own place, every one made before the first is entered, each entered after the bindings that read
// an earlier task's data, and a delay among them ticked from its place.
TEST_F(StateTreeTest, AStateOfPlainTasksEnteredAgainMakesEachFromItsOwnDefaultsAndEntersThemInOrder)
{
    FStateTreeTestPlainTask First = Named<FStateTreeTestPlainTask>("First");
    First.Step = 100.0;
    FStateTreeTestPlainTask Second = Named<FStateTreeTestPlainTask>("Second");
    Second.Step = 1.0;
    // First keeps a SucceedOnTick of 0, so it is always Second that completes the state, in its
    // second tick.
    Second.SucceedOnTick = 2;
    UStateTree* Tree = OneStateTree(First, Named<FStateTreeDelayTask>("Wait"), Second);
    FStateTreeState& Only = Tree->States[0];
    // The three tasks get defaults that differ in every respect, so data made from a neighbour's
    // defaults or in the wrong place shows in the log.
    FStateTreeTestPlainTaskInstanceData& FirstDefaults = Only.Tasks[0].InstanceData.InitializeAs<FStateTreeTestPlainTaskInstanceData>();
    FirstDefaults.Small = 7;
    FirstDefaults.Big = 0.5;
    // Starts the count at 10: an entry that set the data to zero instead of copying the defaults
    // would log 1 and not 11.
    FirstDefaults.Ticks = 10;
    Only.Tasks[1].InstanceData.InitializeAs<FStateTreeDelayTaskInstanceData>().Duration = 5.0f;
    Only.Tasks[2].InstanceData.InitializeAs<FStateTreeTestPlainTaskInstanceData>().Small = 3;
    Only.Transitions.emplace_back().State = FName("Only");
    // Copied before Second is entered and again before each of its ticks. First has entered by
    // then, so the value is 0.5 plus 100, and Second's own step makes it 101.5 for the enter line
    // only.
    FStateTreePropertyBinding& FromFirst = Tree->Bindings.emplace_back();
    FromFirst.Source.Node = FName("First");
    FromFirst.Source.Path = "Big";
    FromFirst.TargetNode = FName("Second");
    FromFirst.TargetPath = "Big";
    ASSERT_TRUE(Tree->Link()) << ::testing::PrintToString(Tree->GetLinkErrors());

    FStateTreeInstanceData Data;
    FStateTreeExecutionContext Context(*Owner, *Tree, Data);
    ASSERT_EQ(Context.Start(), EStateTreeRunStatus::Running);
    // Second's Big is First's after First entered, then its own step (its tick copies First's again).
    const std::vector<FString> Entry{"First.Enter:7:100.5:10", "Second.Enter:3:101.5:0"};
    EXPECT_EQ(TakeLog(), Entry);
    // Kept through the entry again further down. The data is made anew in the same place, so the
    // reference stays good until the run stops.
    const FStateTreeDelayTaskInstanceData& Wait = TaskData<FStateTreeDelayTaskInstanceData>(Context, *Tree, 1);
    EXPECT_EQ(Wait.Duration, 5.0f);
    Context.Tick(0.5f);
    EXPECT_FLOAT_EQ(Wait.RemainingTime, 4.5f);
    EXPECT_THAT(TakeLog(), ElementsAre("First.Tick:7:100.5:11", "Second.Tick:3:100.5:1"));
    Context.Tick(0.5f); // Second completes the state, which is entered again
    std::vector<FString> Expected{"First.Tick:7:100.5:12", "Second.Tick:3:100.5:2"};
    Expected.insert(Expected.end(), Entry.begin(), Entry.end());
    // Both ticks are finished before the state is left and entered, so the two enter lines come
    // last and equal those of the start.
    EXPECT_EQ(TakeLog(), Expected);
    EXPECT_FLOAT_EQ(Wait.RemainingTime, 5.0f) << "the delay's data is made again too";
    Context.Tick(0.5f);
    // The same lines as in the first tick of the run: nothing of the earlier stay in the state is
    // left.
    EXPECT_THAT(TakeLog(), ElementsAre("First.Tick:7:100.5:11", "Second.Tick:3:100.5:1"));
    EXPECT_FLOAT_EQ(Wait.RemainingTime, 4.5f);
    EXPECT_EQ(Context.Stop(), EStateTreeRunStatus::Stopped);
    EXPECT_EQ(Context.GetInstanceDataPtr(Only.Tasks[0].Node.Get<FStateTreeNodeBase>()), nullptr);
    EXPECT_EQ(Context.GetInstanceDataPtr(Only.Tasks[2].Node.Get<FStateTreeNodeBase>()), nullptr);
    Tree->MarkAsGarbage();
}

// A property function read by a state's second task lives for the whole run: entering the state again makes its
// tasks' data anew and leaves the function's count alone.
TEST_F(StateTreeTest, APropertyFunctionReadByALaterTaskKeepsItsDataWhenTheStateIsEnteredAgain)
{
    FStateTreeTestStepTask First = Named<FStateTreeTestStepTask>("First");
    // First decides when the state completes. Second never does and only shows what its binding
    // brought.
    First.SucceedOnTick = 2;
    UStateTree* Tree = OneStateTree(First, Named<FStateTreeTestStepTask>("Second"));
    Tree->States[0].Transitions.emplace_back().State = FName("Only");
    FStateTreePropertyBinding& Step = Tree->Bindings.emplace_back();
    Step.Source.Function.Node = FInstancedStruct::Make(Named<FStateTreeTestCountFunction>("Calls"));
    Step.Source.Path = "Result";
    Step.TargetNode = FName("Second");
    Step.TargetPath = "Step";
    ASSERT_TRUE(Tree->Link()) << ::testing::PrintToString(Tree->GetLinkErrors());

    FStateTreeInstanceData Data;
    FStateTreeExecutionContext Context(*Owner, *Tree, Data);
    ASSERT_EQ(Context.Start(), EStateTreeRunStatus::Running); // the function's first call
    const auto& Second = TaskData<FStateTreeTestStepTaskInstanceData>(Context, *Tree, 1);
    // The function runs once at the start. Tick 1 is its second run, giving a step of 2 and a
    // count of 2. Tick 2 is the third; the state then completes, and the fourth run, at the entry,
    // leaves a step of 4 on a fresh count of 0. Ticks 3 and 4 repeat this with 5, 6 and 7.
    const std::vector<std::pair<int32, int32>> StepAndCount{{2, 2}, {4, 0}, {5, 5}, {7, 0}};
    for (size_t Tick = 0; Tick < StepAndCount.size(); ++Tick)
    {
        // Every second tick completes the state, which is entered again: fresh task data, and a call at entry.
        Context.Tick(0.1f);
        EXPECT_EQ(std::make_pair(Second.Step, Second.Count), StepAndCount[Tick]) << "tick " << Tick + 1;
    }
    Context.Stop();
    Tree->MarkAsGarbage();
}

// Plain states of untold tasks take their transitions as one walk; the same tree with a told task in each state takes
// them the general way. Both must run alike, tick by tick: entering makes fresh data and runs the binding's property
// function, leaving forgets the reference, and the first event transition in order whose tag came (exactly) is taken.
TEST_F(StateTreeTest, AnEventATaskSendsWhileAnEventTakesAFusedTransitionIsDeliveredOnTheNextTick)
{
    UStateTree* Tree = NewObject<UStateTree>();
    Tree->Schema = NewObject<UStateTreeSchema>(Tree);
    // Every tick of the state's task sends Sends; the state is left when Leaves arrives.
    auto AddState = [&](const char* Name, const FGameplayTag& Sends, const FGameplayTag& Leaves, const char* Target) {
        FStateTreeState& State = Tree->States.emplace_back();
        State.Name = FName(Name);
        FStateTreeTestSenderTask Sender = Named<FStateTreeTestSenderTask>((FString(Name) + "Sender").c_str());
        Sender.Tag = Sends;
        State.Tasks.emplace_back().Node = FInstancedStruct::Make(Sender);
        FStateTreeTransition& Transition = State.Transitions.emplace_back();
        Transition.Trigger = EStateTreeTransitionTrigger::OnEvent;
        Transition.EventTag = Leaves;
        Transition.State = FName(Target);
    };
    // Each state sends what would move the other one or nothing at all, never what moves itself. A
    // change of state therefore shows which tick an event was delivered in.
    AddState("A", TAG_StateTreeTest_Calm, TAG_StateTreeTest_Alert, "B");
    AddState("B", TAG_StateTreeTest_Alert_Loud, TAG_StateTreeTest_Calm, "A");
    ASSERT_TRUE(Tree->Link()) << ::testing::PrintToString(Tree->GetLinkErrors());
    // Without this the test could pass on the general path and say nothing about the fused one.
    for (const QSPrivate::FStateTreeLinkedState& State : Tree->GetLinkedStates())
        ASSERT_TRUE(State.Transitions[0].bFused) << State.Name.ToString();
    FStateTreeInstanceData Data;
    FStateTreeExecutionContext Context(*Owner, *Tree, Data);
    ASSERT_EQ(Context.Start(), EStateTreeRunStatus::Running);
    Context.Tick(0.1f);
    EXPECT_EQ(Context.GetActiveStateName(), FName("A")) << "its own Calm does not move it";
    Context.SendEvent(TAG_StateTreeTest_Alert);
    Context.Tick(0.1f);
    EXPECT_EQ(Context.GetActiveStateName(), FName("B")) << "the Calm A's task sent in this tick waits for the next";
    // The Calm that A sent in the tick that left it is delivered now, to B, whose transition waits
    // for just that tag.
    Context.Tick(0.1f);
    EXPECT_EQ(Context.GetActiveStateName(), FName("A"));
    // B sent the child tag Alert.Loud in its last tick. A waits for Alert and stays, as the match
    // has to be exact.
    Context.Tick(0.1f);
    EXPECT_EQ(Context.GetActiveStateName(), FName("A"));
    Context.Stop();
    Tree->MarkAsGarbage();
}

TEST_F(StateTreeTest, PlainStatesTakeTheirTransitionsAsTheGeneralWalkDoes)
{
    // Both trees come from the same code and differ only in the told task, so any difference
    // between their runs is due to the path taken.
    auto MakeTree = [](bool bTold) {
        UStateTree* Tree = NewObject<UStateTree>();
        Tree->Schema = NewObject<UStateTreeSchema>(Tree);
        Tree->Parameters.AddProperty(FName("Total"), EPropertyBagPropertyType::Int32);
        auto AddState = [&](const char* Name, FInstancedStruct Task, std::initializer_list<std::pair<FGameplayTag, const char*>> Transitions) {
            FStateTreeState& State = Tree->States.emplace_back();
            State.Name = FName(Name);
            State.Tasks.emplace_back().Node = std::move(Task);
            if (bTold)
                State.Tasks.emplace_back().Node = FInstancedStruct::Make(FStateTreeTestToldTask());
            for (const auto& [Tag, Target] : Transitions)
            {
                FStateTreeTransition& Transition = State.Transitions.emplace_back();
                // An invalid tag in the list stands for a transition on completion; a valid one
                // makes it wait for that event.
                Transition.Trigger = Tag.IsValid() ? EStateTreeTransitionTrigger::OnEvent : EStateTreeTransitionTrigger::OnStateCompleted;
                Transition.EventTag = Tag;
                Transition.State = FName(Target);
            }
        };
        FStateTreeTestStepTask Counter = Named<FStateTreeTestStepTask>("Counter");
        Counter.SucceedOnTick = 3;
        AddState("Wait", FInstancedStruct::Make(Named<FStateTreeDelayTask>("Delay")), {{FGameplayTag(), "Count"}, {TAG_StateTreeTest_Alert, "Write"}});
        AddState("Count", FInstancedStruct::Make(Counter), {{FGameplayTag(), "Write"}, {TAG_StateTreeTest_Alert, "Wait"}});
        AddState("Write", FInstancedStruct::Make(Named<FStateTreeTestRefTask>("Writer")), {{TAG_StateTreeTest_Alert, "Wait"}, {TAG_StateTreeTest_Calm, "Count"}});
        // With ticks of 0.1 s this leaves 0.15, then 0.05, and ends in the third tick, away from
        // any exact boundary.
        Tree->States[0].Tasks[0].InstanceData.InitializeAs<FStateTreeDelayTaskInstanceData>().Duration = 0.25f;
        // A default far from 0 shows in each snapshot whether the entry made the data from the
        // defaults.
        Tree->States[1].Tasks[0].InstanceData.InitializeAs<FStateTreeTestStepTaskInstanceData>().Count = 1000;
        FStateTreePropertyBinding& Step = Tree->Bindings.emplace_back();
        Step.Source.Function.Node = FInstancedStruct::Make(Named<FStateTreeTestCountFunction>("Calls"));
        Step.Source.Path = "Result";
        Step.TargetNode = FName("Counter");
        Step.TargetPath = "Step";
        FStateTreePropertyBinding& Total = Tree->Bindings.emplace_back();
        Total.Source.Parameter = "Total";
        Total.TargetNode = FName("Writer");
        Total.TargetPath = "OwnerRef";
        return Tree;
    };
    UStateTree* Fused = MakeTree(false);
    UStateTree* General = MakeTree(true);
    ASSERT_TRUE(Fused->Link()) << ::testing::PrintToString(Fused->GetLinkErrors());
    ASSERT_TRUE(General->Link()) << ::testing::PrintToString(General->GetLinkErrors());
    // Makes sure that the two trees really take different paths. Otherwise the comparison below
    // would compare a path with itself.
    for (const UStateTree* Tree : {Fused, General})
        for (const QSPrivate::FStateTreeLinkedState& State : Tree->GetLinkedStates())
            for (const QSPrivate::FStateTreeLinkedTransition& Transition : State.Transitions)
                ASSERT_EQ(Transition.bFused, Tree == Fused) << State.Name.ToString();

    struct FRun
    {
        const UStateTree* Tree;
        FStateTreeInstanceData Data;
        std::unique_ptr<FStateTreeExecutionContext> Context;
        // Puts the whole visible run into one text. Data is looked up for all three states, and
        // only that of the active one is found, so data left over from another state would show as
        // well.
        FString Snapshot() const
        {
            auto DataOf = [&](int32 State) { return Context->GetInstanceDataPtr(Tree->States[size_t(State)].Tasks[0].Node.Get<FStateTreeNodeBase>()); };
            FString Out = Context->GetActiveStateName().ToString() + QS::Printf(" total %d", Data.GetParameters().GetValueInt32(FName("Total")).GetValue());
            if (const auto* Delay = static_cast<const FStateTreeDelayTaskInstanceData*>(DataOf(0)))
                Out += QS::Printf(" delay %.2f", Delay->RemainingTime);
            // Step, count and ticks, in this order.
            if (const auto* Counter = static_cast<const FStateTreeTestStepTaskInstanceData*>(DataOf(1)))
                Out += QS::Printf(" counter %d/%d/%d", Counter->Step, Counter->Count, Counter->Ticks);
            if (DataOf(2))
                Out += " writer";
            return Out;
        }
    };
    FRun Runs[] = {{Fused, {}, nullptr}, {General, {}, nullptr}};
    // The contexts are made only once the runs are in their final place, because each refers to
    // the data inside its FRun.
    for (FRun& Run : Runs)
    {
        Run.Context = std::make_unique<FStateTreeExecutionContext>(*Owner, *Run.Tree, Run.Data);
        ASSERT_EQ(Run.Context->Start(), EStateTreeRunStatus::Running);
    }
    // Where Calm and Alert arrive together in Write, Wait is entered: the order of the transitions
    // decides, not that of the events. In the last step the writer still adds its 100 before Calm
    // takes the run to Count.
    struct FStep
    {
        std::vector<FGameplayTag> Events;
        const char* Expected;
    };
    // The counter's step is the function's count of runs: once on entering, then before each tick.
    const FStep Steps[] = {
        {{}, "Wait total 0 delay 0.15"},
        {{}, "Wait total 0 delay 0.05"},
        {{}, "Count total 0 counter 1/1000/0"},
        {{}, "Count total 0 counter 2/1002/1"},
        {{}, "Count total 0 counter 3/1005/2"},
        {{}, "Write total 0 writer"},
        {{}, "Write total 100 writer"},
        {{TAG_StateTreeTest_Calm, TAG_StateTreeTest_Alert}, "Wait total 200 delay 0.25"},
        {{TAG_StateTreeTest_Alert_Loud}, "Wait total 200 delay 0.15"},
        {{TAG_StateTreeTest_Calm}, "Wait total 200 delay 0.05"},
        {{}, "Count total 200 counter 5/1000/0"},
        {{TAG_StateTreeTest_Alert}, "Wait total 200 delay 0.25"},
        {{TAG_StateTreeTest_Alert}, "Write total 200 writer"},
        {{TAG_StateTreeTest_Calm}, "Count total 300 counter 7/1000/0"},
    };
    for (size_t I = 0; I < std::size(Steps); ++I)
    {
        for (FRun& Run : Runs)
        {
            for (const FGameplayTag& Tag : Steps[I].Events)
                Run.Context->SendEvent(Tag);
            EXPECT_EQ(Run.Context->Tick(0.1f), EStateTreeRunStatus::Running) << "tick " << I + 1;
        }
        // The fused run is held against the fixed text and the general one against the fused, so a
        // fault common to both paths is found too.
        EXPECT_EQ(Runs[0].Snapshot(), Steps[I].Expected) << "tick " << I + 1;
        EXPECT_EQ(Runs[1].Snapshot(), Runs[0].Snapshot()) << "tick " << I + 1;
    }
    for (FRun& Run : Runs)
        EXPECT_EQ(Run.Context->Stop(), EStateTreeRunStatus::Stopped);
    Fused->MarkAsGarbage();
    General->MarkAsGarbage();
}

// The short tick of a state of one ticking task still takes the state's tick transition, whatever that task is.
TEST_F(StateTreeTest, ATickTransitionFiresOverAStateOfOneTickingTask)
{
    // Goes into the second state, which then has nothing to tick and no transition, and so stays
    // active.
    FStateTreeTaskBase Idle = Named<FStateTreeTaskBase>("Idle");
    Idle.bShouldCallTick = false;
    // One built-in task and one of the test's own, as the short tick may treat them differently.
    const FInstancedStruct Ticking[] = {FInstancedStruct::Make(Named<FStateTreeDelayTask>("Task")), FInstancedStruct::Make(Named<FStateTreeTestStepTask>("Task"))};
    for (const FInstancedStruct& Task : Ticking)
    {
        UStateTree* Tree = NewObject<UStateTree>();
        Tree->Schema = NewObject<UStateTreeSchema>(Tree);
        FStateTreeState& First = Tree->States.emplace_back();
        First.Name = FName("First");
        First.Tasks.emplace_back().Node = Task;
        FStateTreeTransition& OnTick = First.Transitions.emplace_back();
        OnTick.Trigger = EStateTreeTransitionTrigger::OnTick;
        OnTick.State = FName("Second");
        FStateTreeState& Second = Tree->States.emplace_back();
        Second.Name = FName("Second");
        Second.Tasks.emplace_back().Node = FInstancedStruct::Make(Idle);
        ASSERT_TRUE(Tree->Link()) << ::testing::PrintToString(Tree->GetLinkErrors());

        FStateTreeInstanceData Data;
        FStateTreeExecutionContext Context(*Owner, *Tree, Data);
        ASSERT_EQ(Context.Start(), EStateTreeRunStatus::Running);
        EXPECT_EQ(Context.Tick(0.1f), EStateTreeRunStatus::Running);
        // Reached after a single tick, so the task's tick did not replace the look at the
        // transition.
        EXPECT_EQ(Context.GetActiveStateName(), FName("Second")) << Task.GetScriptStruct()->GetName();
        Context.Stop();
        Tree->MarkAsGarbage();
    }
}

// An event sent on the tick a state completes through a fused transition, by the completing task or by the entry of
// the state entered (its binding's function, run at entry), waits in the queue: the tick does not take it for a steady
// one, and the next delivers it to the state entered.
TEST_F(StateTreeTest, AnEventSentAsAStateCompletesIsDeliveredToTheStateItsFusedTransitionEnters)
{
    for (const bool bEntrySends : {false, true})
    {
        SCOPED_TRACE(bEntrySends ? "sent by the entry" : "sent by the completing task");
        UStateTree* Tree = NewObject<UStateTree>();
        Tree->Schema = NewObject<UStateTreeSchema>(Tree);
        // SucceedOnTick of 0 makes a state that never completes by itself, and an invalid Signal
        // one that sends nothing.
        auto AddState = [&](const char* Name, int32 SucceedOnTick, FGameplayTag Signal, EStateTreeTransitionTrigger Trigger, const char* Target) {
            FStateTreeState& State = Tree->States.emplace_back();
            State.Name = FName(Name);
            FStateTreeTestStepTask Task = Named<FStateTreeTestStepTask>(Name);
            Task.SucceedOnTick = SucceedOnTick;
            Task.SignalTag = Signal;
            State.Tasks.emplace_back().Node = FInstancedStruct::Make(Task);
            FStateTreeTransition& Transition = State.Transitions.emplace_back();
            Transition.Trigger = Trigger;
            // A transition on completion gets an empty tag; the others all wait for the alert.
            Transition.EventTag = Trigger == EStateTreeTransitionTrigger::OnEvent ? TAG_StateTreeTest_Alert : FGameplayTag();
            Transition.State = FName(Target);
        };
        AddState("Signal", 1, bEntrySends ? FGameplayTag() : TAG_StateTreeTest_Alert, EStateTreeTransitionTrigger::OnStateCompleted, "Listen");
        AddState("Listen", 0, FGameplayTag(), EStateTreeTransitionTrigger::OnEvent, "Done");
        // Also leaves on an alert, back to Signal. An event delivered twice would therefore be
        // seen as leaving Done.
        AddState("Done", 0, FGameplayTag(), EStateTreeTransitionTrigger::OnEvent, "Signal");
        if (bEntrySends)
        {
            // The function is read by Listen, so its first run, the one that sends the alert,
            // happens while Listen is being entered.
            FStateTreePropertyBinding& Step = Tree->Bindings.emplace_back();
            Step.Source.Function.Node = FInstancedStruct::Make(Named<FStateTreeTestAlertingFunction>("Alerting"));
            Step.Source.Path = "Result";
            Step.TargetNode = FName("Listen");
            Step.TargetPath = "Step";
        }
        ASSERT_TRUE(Tree->Link()) << ::testing::PrintToString(Tree->GetLinkErrors());
        ASSERT_TRUE(Tree->GetLinkedStates()[0].Transitions[0].bFused);

        FStateTreeInstanceData Data;
        FStateTreeExecutionContext Context(*Owner, *Tree, Data);
        ASSERT_EQ(Context.Start(), EStateTreeRunStatus::Running);
        EXPECT_EQ(Context.Tick(0.1f), EStateTreeRunStatus::Running);
        EXPECT_EQ(Context.GetActiveStateName(), FName("Listen"));
        // The state has changed within this tick, but the event is still waiting: it was sent too
        // late for the events this tick looked at.
        EXPECT_EQ(Data.GetEventQueue().size(), 1u);
        EXPECT_EQ(Context.Tick(0.1f), EStateTreeRunStatus::Running);
        EXPECT_EQ(Context.GetActiveStateName(), FName("Done"));
        EXPECT_TRUE(Data.GetEventQueue().empty());
        // One more tick shows that the event is used up: Done would have led back to Signal.
        EXPECT_EQ(Context.Tick(0.1f), EStateTreeRunStatus::Running);
        EXPECT_EQ(Context.GetActiveStateName(), FName("Done"));
        Context.Stop();
        Tree->MarkAsGarbage();
    }
}
