#pragma once
// A state-tree asset: its schema, its parameters' defaults, its states and the bindings that feed its nodes'
// instance data. A document:
//
//   {"Class": "StateTree",
//    "Schema": {"Class": "MySchema"},
//    "Parameters": [{"Name": "Speed", "ID": "…", "Type": "Float", "Value": 300}],
//    "States": [{"Name": "Idle",
//                "EnterConditions": [{"Node": {"Struct": "FMyCondition", "Name": "CanIdle"}}],
//                "Tasks": [{"Node": {"Struct": "FStateTreeDelayTask", "Name": "Wait"},
//                           "InstanceData": {"Struct": "FStateTreeDelayTaskInstanceData", "Duration": 2}}],
//                "Transitions": [{"Trigger": "OnStateCompleted", "Type": "GotoState", "State": "Walk"},
//                                {"Trigger": "OnEvent", "EventTag": "AI.Alert", "Type": "Failed",
//                                 "Conditions": [{"Node": {"Struct": "FMyCondition", "Name": "Awake"}}]}]}],
//    "Bindings": [{"Source": {"Context": "AIStub"}, "TargetNode": "Wait", "TargetPath": "AIStub"},
//                 {"Source": {"Parameter": "Speed"}, "TargetNode": "Walk", "TargetPath": "Speed"},
//                 {"Source": {"Parameter": "Range", "Path": "UpperBound.Value"}, "TargetNode": "Walk", "TargetPath": "Max"},
//                 {"Source": {"Node": "Wait", "Path": "RemainingTime"}, "TargetNode": "Walk", "TargetPath": "Delay"},
//                 {"Source": {"Function": {"Node": {"Struct": "FMyFunction", "Name": "Double"}}, "Path": "Result"},
//                  "TargetNode": "Walk", "TargetPath": "Count"}]}
//
// A node's "InstanceData" may be left out for its type's defaults. A binding's source is a context datum by name (into
// an object pointer or weak pointer of a class it is), a tree parameter (with a path into a structure value), a
// property of another node's instance data or of a property function's (by path); other sources copy into a target
// of exactly their type. A node source must live whenever the target is copied: a task earlier in the target task's
// state, a task of the state whose transition condition is the target, or any condition or property function (a
// property function's inputs read no task). A binding whose target is a property reference makes the reference refer
// to the source. Node names are unique within a tree.
//
// The asset links when it loads (or when Link is called): a node the schema does not allow or of the wrong base, a
// binding whose source or target does not resolve or whose types differ, a state name that is unknown or taken, and
// a node name that is taken are each refused with an error naming the state, the node and the path, and the asset
// does not run. Hierarchical child states, linked trees, utility selection and global tasks are not part of it.
#include "AI/StateTree/StateTreeInstanceData.h"
#include "AI/StateTree/StateTreeTypes.h"
#include "Object/PropertyBag.h"
#include "Object/PropertyPath.h"

#include <vector>

class FStateTreeExecutionContext;
class UStateTreeSchema;
struct FStateTreeNodeBase;
struct FStateTreeTaskBase;
struct FStateTreePropertyFunctionCommonBase;

// A node as authored: the node structure and its instance data's defaults.
struct FStateTreeEditorNode
{
    QS_STRUCT(FStateTreeEditorNode)
    FInstancedStruct Node;
    FInstancedStruct InstanceData;
};

struct FStateTreeTransition
{
    QS_STRUCT(FStateTreeTransition)
    EStateTreeTransitionTrigger Trigger = EStateTreeTransitionTrigger::OnStateCompleted;
    // OnEvent: matched exactly (a tag below or above it does not fire).
    FGameplayTag EventTag;
    EStateTreeTransitionType Type = EStateTreeTransitionType::GotoState;
    // GotoState: the target.
    FName State;
    // All must pass.
    std::vector<FStateTreeEditorNode> Conditions;
};

struct FStateTreeState
{
    QS_STRUCT(FStateTreeState)
    // The most conditions, tasks and transitions content may give one state, and conditions one transition:
    // every one of them is linked, laid out in the run's memory and visited on the state's every tick.
    static constexpr int32 MaxNodes = 256;
    FName Name;
    std::vector<FStateTreeEditorNode> EnterConditions;
    std::vector<FStateTreeEditorNode> Tasks;
    std::vector<FStateTreeTransition> Transitions;
};

struct FStateTreeBindingSource
{
    QS_STRUCT(FStateTreeBindingSource)
    // Exactly one of these four.
    FName Context;
    FString Parameter;
    FName Node;
    FStateTreeEditorNode Function;
    // Inside a node's or the function's instance data; for a parameter, inside its structure value.
    FString Path;
};

struct FStateTreePropertyBinding
{
    QS_STRUCT(FStateTreePropertyBinding)
    FStateTreeBindingSource Source;
    FName TargetNode;
    FString TargetPath;
};

namespace QSPrivate
{
enum class EStateTreeNodeRole : uint8
{
    Task,
    EnterCondition,
    TransitionCondition,
    PropertyFunction,
};
enum class EStateTreeBindingSourceKind : uint8
{
    Context,
    Parameter,
    Node,
};

// Where a linked value lives: a fixed offset inside its container, or (through arrays, instanced structures and
// sub-objects) a path resolved each time.
struct FStateTreeValueAccess
{
    size_t Offset = 0;
    FPropertyPath Path;
    bool bDynamic = false;
    const FPropertyType* Type = nullptr;
};

struct FStateTreeLinkedBinding
{
    EStateTreeBindingSourceKind Kind = EStateTreeBindingSourceKind::Node;
    // The context datum's index, the parameter's index in the run's bag, or the source node.
    int32 SourceIndex = INDEX_NONE;
    // A property function that runs before the source is read (the source node then is the function), with what
    // its run needs at hand.
    bool bFunction = false;
    bool bFunctionHasBindings = false;
    bool bFunctionHasData = false;
    const FStateTreePropertyFunctionCommonBase* Function = nullptr;
    size_t FunctionOffset = 0;
    const UStruct* SourceStruct = nullptr;
    FStateTreeValueAccess Source;
    FStateTreeValueAccess Target;
    // Numbers, enumerations and bools copy as their bytes (0: through the type).
    size_t PlainSize = 0;
    // A node's plain value at a fixed place copied into one: both places in the instance block, known at link.
    bool bBlockCopy = false;
    size_t SourceBlockOffset = 0;
    size_t TargetBlockOffset = 0;
};

// One step of copying a node's bindings, flattened at link: the property functions a binding reads run before it.
enum class EStateTreeCopyOp : uint8
{
    // Plain bytes between fixed places of the instance block.
    Copy,
    // The same from a task's data, which lives only while its state is active.
    CopyFromTask,
    // A property function run on its data.
    Function,
    // A property function run on its data, then plain bytes of its result copied (the usual binding of one).
    FunctionThenCopy,
    // Any other binding, copied through its linked form.
    Binding,
};

struct FStateTreeCopyStep
{
    EStateTreeCopyOp Op = EStateTreeCopyOp::Copy;
    uint32 Size = 0;
    // Copy: the places in the block; Function: its data's place.
    size_t Source = 0;
    size_t Target = 0;
    // CopyFromTask: the source task; Binding: the target node.
    int32 Node = INDEX_NONE;
    // FunctionThenCopy: the function's data's place.
    uint32 FunctionData = 0;
    // Function: the function node; Binding: the linked binding.
    const void* Item = nullptr;
    // Function: the function node when it has instance data, else null (the node at hand while it runs).
    const FStateTreeNodeBase* DataNode = nullptr;
};

// A property reference in a node's instance data whose bound value stays in place while that data lives (a
// parameter, a condition's or property function's property, or an earlier task's of the same state), resolved
// into the reference when the data is made.
struct FStateTreeHeldReference
{
    // The reference's place in the instance block.
    uint32 BlockOffset = 0;
    uint32 RefIndex = 0;
};

struct FStateTreeLinkedNode
{
    const FStateTreeNodeBase* Node = nullptr;
    const UScriptStruct* NodeStruct = nullptr;
    const UScriptStruct* InstanceDataType = nullptr;
    const void* Defaults = nullptr;
    size_t Offset = 0;
    // Instance data that is made by copying the defaults' bytes and ends without a destructor.
    bool bPlainData = false;
    EStateTreeNodeRole Role = EStateTreeNodeRole::Task;
    int32 StateIndex = INDEX_NONE;
    // A task's place in its state.
    int32 Order = 0;
    std::vector<FStateTreeLinkedBinding> Bindings;
    // The bindings as steps, in the tree's list of them.
    uint32 FirstStep = 0;
    uint32 NumSteps = 0;
    std::vector<FStateTreeHeldReference> HeldReferences;
};

// What entering a state plain to enter calls: nothing, its one delay, its one task's one property-function binding,
// or each of its entering calls.
enum class EStateTreePlainEntry : uint8
{
    None,
    OneDelay,
    OneFunction,
    Each,
};

struct FStateTreeStateTask;

// The half (8, 16 or 32 bytes) of the overlapping head and tail that copy Size bytes, or 0 for a size the general
// copy takes: known at link, so that entering does not test the size.
constexpr uint8 StateTreeCopyHalf(size_t Size)
{
    return Size >= 8 && Size <= 16 ? 8 : Size > 16 && Size <= 32 ? 16 : Size > 32 && Size <= 64 ? 32 : 0;
}

// A fused transition's walk in one record, so that taking it reads nothing of either state: the bytes leaving clears
// and the references it forgets, then the target's list image, its tasks' defaults, the bytes entering sets and
// what entering calls.
struct FStateTreeFusedTransition
{
    uint32 LeftAliveOffset = 0;
    uint32 LeftNumTasks = 0;
    const FStateTreeHeldReference* LeftReferences = nullptr;
    uint32 NumLeftReferences = 0;
    int32 TargetState = INDEX_NONE;
    // The target's active list; a list of one task is copied whole beside its data's place.
    const FStateTreeActiveList* ListImage = nullptr;
    uint32 ListDataOffset = 0;
    bool bOneTaskList = false;
    EStateTreePlainEntry Entry = EStateTreePlainEntry::None;
    uint32 AliveOffset = 0;
    uint32 NumTasks = 0;
    // The defaults copied to TaskDataOffset: the tree's, or (null) the run's image at ImageOffset in the block, which
    // holds the references resolved.
    uint32 TaskDataOffset = 0;
    uint32 DefaultsSize = 0;
    // The half of a head-and-tail copy of DefaultsSize bytes (StateTreeCopyHalf).
    uint8 DefaultsCopyHalf = 0;
    const uint8* Defaults = nullptr;
    uint32 ImageOffset = 0;
    // The delay's data (OneDelay), the binding (OneFunction), or the calls (Each).
    uint32 EnterDataOffset = 0;
    const FStateTreeCopyStep* EnterStep = nullptr;
    const FStateTreeStateTask* EnterCalls = nullptr;
    uint32 NumEnterCalls = 0;
};

struct FStateTreeLinkedState;

struct FStateTreeLinkedTransition
{
    EStateTreeTransitionTrigger Trigger;
    FGameplayTag EventTag;
    EStateTreeTransitionType Type;
    int32 TargetState = INDEX_NONE;
    // What taking the transition tells the tasks it leaves and enters.
    FName TargetName;
    std::vector<int32> Conditions;
    // Taken as one walk: a state to a state with nothing to test, both plain to leave and enter (below); then the
    // walk as the link laid it out.
    bool bFused = false;
    FStateTreeFusedTransition Fused;
};

// A task as entering and leaving its state reach it, the state's tasks side by side in order.
struct FStateTreeStateTask
{
    const FStateTreeTaskBase* Task = nullptr;
    // Its instance data: the defaults, the type (null: none) and the place; plain data is copied as its bytes.
    const void* Defaults = nullptr;
    const UScriptStruct* DataType = nullptr;
    size_t Offset = 0;
    size_t Size = 0;
    bool bPlainData = false;
    int32 NodeIndex = INDEX_NONE;
    const FStateTreeCopyStep* Steps = nullptr;
    uint32 NumSteps = 0;
    // The hooks its type overrides (FStateTreeTaskBase::EHooks): the others are not called.
    uint8 Hooks = 0;
    // Delay: the built-in delay, entered by the context itself.
    EStateTreeTickCall Call = EStateTreeTickCall::Virtual;
    const FStateTreeHeldReference* HeldReferences = nullptr;
    uint32 NumHeldReferences = 0;
};

inline constexpr int32 StateTreeDecideAtRun = -2;

struct FStateTreeEventTransition
{
    FGameplayTag Tag;
    const FStateTreeLinkedTransition* Transition = nullptr;
};

struct FStateTreeLinkedState
{
    // What entering and leaving read first, side by side.
    // The active list entering copies (ActiveListSize bytes, in the tree's list of them), and the places of its tasks'
    // data in the block.
    const FStateTreeActiveList* ActiveList = nullptr;
    const uint32* ActiveDataOffsets = nullptr;
    uint32 ActiveListSize = 0;
    // Its tasks are the nodes from FirstTaskNode on, in order.
    uint32 FirstTaskNode = 0;
    uint32 NumTasks = 0;
    // Every task has plain instance data: entering makes them all at once from TaskDefaults, laid out as the block
    // from TaskDataOffset on, sets their alive bytes and resolves their HeldReferences (bHoldsReferences: there are
    // some: from the run's image of the defaults with them resolved, at EntryImageOffset in the block); leaving
    // forgets those and clears the bytes.
    bool bPlainTaskData = false;
    bool bHoldsReferences = false;
    // The hooks any of its tasks overrides.
    uint8 TaskHooks = 0;
    bool bHasTickTransition = false;
    bool bHasEventTransition = false;
    // Plain to leave: its tasks' data are plain and none is told it is left or completed. Plain to enter: its tasks'
    // data are plain, it ticks one task or none, and entering it calls no task's EnterState (a delay is entered by the
    // context). A transition between two such states, with no condition to test, only clears and sets bytes.
    bool bPlainLeave = false;
    bool bPlainEnter = false;
    // Its transitions can only fire on events, each on its tag alone, with nothing to test (the event table decides).
    bool bEventsDecide = false;
    uint32 TaskDataOffset = 0;
    uint32 EntryImageOffset = 0;
    std::vector<uint8> TaskDefaults;
    // Those tasks that entering calls or copies bindings for, in order, and those that leaving calls, in reverse.
    std::vector<FStateTreeStateTask> EnterCalls;
    std::vector<FStateTreeStateTask> ExitCalls;
    // Every task's held references, for a state of plain task data.
    std::vector<FStateTreeHeldReference> HeldReferences;
    // The transitions that can fire while the state runs (on an event or each tick), in order.
    std::vector<int32> RunningTransitions;
    // For the state completed Failed ([0]) or Succeeded ([1]) on a tick without events, found at link: the transition
    // taken, INDEX_NONE when none fires (the run ends with the state's result), or StateTreeDecideAtRun when
    // conditions decide.
    int32 CompletedTransition[2] = {StateTreeDecideAtRun, StateTreeDecideAtRun};
    // The same transition when it is fused, else null.
    const FStateTreeLinkedTransition* FusedCompletion[2] = {nullptr, nullptr};
    // With bEventsDecide: its event transitions in order, each with its tag.
    std::vector<FStateTreeEventTransition> EventTable;
    FName Name;
    std::vector<int32> EnterConditions;
    std::vector<FStateTreeLinkedTransition> Transitions;
    // Every task, in order.
    std::vector<FStateTreeStateTask> TaskCalls;
};

// A property reference's target: a parameter (SourceIndex into the run's bag) or a node's property.
struct FStateTreeLinkedReference
{
    EStateTreeBindingSourceKind Kind = EStateTreeBindingSourceKind::Node;
    int32 SourceIndex = INDEX_NONE;
    const UStruct* SourceStruct = nullptr;
    FStateTreeValueAccess Source;
};
} // namespace QSPrivate

class UStateTree : public UObject
{
    QS_CLASS(UStateTree, UObject)
public:
    ~UStateTree() override;
    // The most states and bindings content may give a tree.
    static constexpr int32 MaxStates = 4096;
    static constexpr int32 MaxBindings = 4096;
    UStateTreeSchema* Schema = nullptr;
    FInstancedPropertyBag Parameters;
    std::vector<FStateTreeState> States;
    std::vector<FStateTreePropertyBinding> Bindings;

    void PostLoad() override;
    // Links the authored data into what runs; false (each problem logged) when it cannot run. Call again after
    // changing the authored data.
    bool Link();
    bool IsReadyToRun() const { return bReadyToRun; }
    // Counts the links: instance data laid out by an earlier link is not run against this one.
    uint32 GetLinkGeneration() const { return LinkGeneration; }
    // Different for every link of every tree in the process (never 0): instance data holding the stamp of a tree's
    // current link were laid out by that link.
    uint64 GetLinkStamp() const { return LinkStamp; }
    // The problems of the last link, in the order found.
    const std::vector<FString>& GetLinkErrors() const { return LinkErrors; }

    // For the execution context: the linked form.
    const std::vector<QSPrivate::FStateTreeLinkedNode>& GetLinkedNodes() const { return LinkedNodes; }
    const std::vector<QSPrivate::FStateTreeLinkedState>& GetLinkedStates() const { return LinkedStates; }
    const std::vector<QSPrivate::FStateTreeLinkedReference>& GetLinkedReferences() const { return LinkedReferences; }
    const QSPrivate::FStateTreeCopyStep* GetCopySteps() const { return CopySteps.data(); }
    size_t GetInstanceDataSize() const { return InstanceDataSize; }
    size_t GetInstanceDataAlignment() const { return InstanceDataAlignment; }
    // In a run's block: the nodes' data (GetInstanceDataSize bytes), a liveness and a kept byte per node, then the
    // resolved references from this offset, then the entry images of the plain states that hold references, up to
    // the block's size.
    size_t GetReferencesOffset() const { return ReferencesOffset; }
    size_t GetBlockSize() const { return BlockSize; }
    const std::vector<FStateTreeExternalDataDesc>& GetContextDataDescs() const { return ContextDataDescs; }
    // The execution contexts over this tree, which forget the layout they last saw when it links again (their short
    // tick then takes the checks). Game thread only: a tree links on a loading thread before any context exists.
    void AddContext(FStateTreeExecutionContext& Context) const;
    static void RemoveContext(FStateTreeExecutionContext& Context);

private:
    friend class FStateTreeLinker;
    mutable FStateTreeExecutionContext* FirstContext = nullptr;
    bool bReadyToRun = false;
    uint32 LinkGeneration = 0;
    uint64 LinkStamp = ~uint64(0);
    std::vector<FString> LinkErrors;
    std::vector<QSPrivate::FStateTreeLinkedNode> LinkedNodes;
    std::vector<QSPrivate::FStateTreeLinkedState> LinkedStates;
    std::vector<QSPrivate::FStateTreeLinkedReference> LinkedReferences;
    // Every state's active list and its tasks' data places, side by side.
    std::vector<uint64> ActiveLists;
    std::vector<uint32> ActiveDataOffsets;
    // Every node's bindings as steps, each node's side by side.
    std::vector<QSPrivate::FStateTreeCopyStep> CopySteps;
    std::vector<FStateTreeExternalDataDesc> ContextDataDescs;
    size_t InstanceDataSize = 0;
    size_t InstanceDataAlignment = 1;
    size_t ReferencesOffset = 0;
    size_t BlockSize = 0;
};
