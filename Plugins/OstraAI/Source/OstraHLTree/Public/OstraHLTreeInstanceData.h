#pragma once
// The per-instance storage of a high-level tree: where a running tree keeps its active frames, the instance data of
// its running nodes, and the transition requests and events its nodes queue. Nothing here runs a tree.
#include "Object/InstancedStruct.h"
#include "Object/PropertyBag.h"
#include "OstraHLTreeTypes.h"
#include "Tags/GameplayTagContainer.h"

#include <array>

class UObject;
class UOstraHLTree;

QS_ENUM(EOstraHLTreeTransitionPriority, uint8, None = 0, Normal = 1, Medium = 2, High = 3, Critical = 4)
QS_ENUM(EOstraHLTreeRunStatus, uint8, Running = 0, Failed = 1, Succeeded = 2, Stopped = 3, Unset = 4)
QS_ENUM(EOstraHLTreeStateChangeType, uint8, None = 0, Changed = 1, Sustained = 2)
QS_ENUM(EOstraHLTreeUpdatePhase, uint8, Unset = 0, StartTree, StopTree, StartGlobalTasks, StopGlobalTasks, TickOstraHLTree,
        ApplyTransitions, TriggerTransitions, TickingGlobalTasks, TickingTasks, TransitionConditions, StateSelection,
        TrySelectBehavior, EnterConditions, EnterStates, ExitStates, StateCompleted)
QS_ENUM(EOstraHLTreeTransitionSourceType, uint8, Unset = 0, Asset = 1, ExternalRequest = 2, Internal = 3)

struct FOstraHLTreeEvent
{
    QS_STRUCT(FOstraHLTreeEvent)
    FGameplayTag Tag;
    FInstancedStruct Payload;
    FName Origin;
};

struct FOstraHLTreeEventQueue
{
    QS_STRUCT(FOstraHLTreeEventQueue)
    // Events beyond this many before the tree consumes them are dropped.
    static constexpr int32 MaxActiveEvents = 64;
    std::vector<FOstraHLTreeEvent> Events;
};

struct FOstraHLTreeTransitionRequest
{
    QS_STRUCT(FOstraHLTreeTransitionRequest)
    // Requests beyond this many before the tree consumes them are dropped.
    static constexpr int32 MaxPendingTransitionRequests = 32;
    FOstraHLTreeStateHandle SourceState;
    UOstraHLTree* SourceOstraHLTree = nullptr;
    FOstraHLTreeStateHandle SourceRootState;
    FOstraHLTreeStateHandle TargetState;
    EOstraHLTreeTransitionPriority Priority = EOstraHLTreeTransitionPriority::Normal;
};

// At most this many states are active in one frame.
struct FOstraHLTreeActiveStates
{
    QS_STRUCT(FOstraHLTreeActiveStates)
    static constexpr int32 MaxStates = 8;
    std::array<FOstraHLTreeStateHandle, MaxStates> States{};
    uint8 NumStates = 0;
};

struct FOstraHLTreeExecutionFrame
{
    QS_STRUCT(FOstraHLTreeExecutionFrame)
    UOstraHLTree* OstraHLTree = nullptr;
    FOstraHLTreeStateHandle RootState{0};
    FOstraHLTreeActiveStates ActiveStates;
    FOstraHLTreeIndex16 ExternalDataBaseIndex;
    FOstraHLTreeIndex16 GlobalInstanceIndexBase;
    FOstraHLTreeIndex16 ActiveInstanceIndexBase;
    FOstraHLTreeDataHandle StateParameterDataHandle;
    FOstraHLTreeDataHandle GlobalParameterDataHandle;
    bool bIsGlobalFrame = false;
};

struct FOstraHLTreeTransitionDelayedState
{
    QS_STRUCT(FOstraHLTreeTransitionDelayedState)
    UOstraHLTree* OstraHLTree = nullptr;
    FOstraHLTreeIndex16 TransitionIndex;
    float TimeLeft = 0.0f;
};

struct FOstraHLTreeTransitionResult
{
    QS_STRUCT(FOstraHLTreeTransitionResult)
    std::vector<FOstraHLTreeExecutionFrame> NextActiveFrames;
    EOstraHLTreeRunStatus CurrentRunStatus = EOstraHLTreeRunStatus::Unset;
    FOstraHLTreeStateHandle SourceState;
    FOstraHLTreeStateHandle TargetState;
    FOstraHLTreeStateHandle CurrentState;
    EOstraHLTreeStateChangeType ChangeType = EOstraHLTreeStateChangeType::None;
    EOstraHLTreeTransitionPriority Priority = EOstraHLTreeTransitionPriority::None;
    UOstraHLTree* SourceOstraHLTree = nullptr;
    FOstraHLTreeStateHandle SourceRootState;
};

// Where a transition came from; not stored.
struct FOstraHLTreeTransitionSource
{
    EOstraHLTreeTransitionSourceType SourceType = EOstraHLTreeTransitionSourceType::Unset;
    FOstraHLTreeIndex16 TransitionIndex;
    FOstraHLTreeStateHandle TargetState;
    EOstraHLTreeTransitionPriority Priority = EOstraHLTreeTransitionPriority::None;
};

struct FOstraHLTreeExecutionState
{
    QS_STRUCT(FOstraHLTreeExecutionState)
    std::vector<FOstraHLTreeExecutionFrame> ActiveFrames;
    std::vector<FOstraHLTreeTransitionDelayedState> DelayedTransitions;
    FOstraHLTreeIndex16 EnterStateFailedFrameIndex;
    FOstraHLTreeIndex16 EnterStateFailedTaskIndex;
    EOstraHLTreeRunStatus LastTickStatus = EOstraHLTreeRunStatus::Failed;
    EOstraHLTreeRunStatus TreeRunStatus = EOstraHLTreeRunStatus::Unset;
    EOstraHLTreeRunStatus RequestedStop = EOstraHLTreeRunStatus::Unset;
    EOstraHLTreeUpdatePhase CurrentPhase = EOstraHLTreeUpdatePhase::Unset;
    FOstraHLTreeIndex16 CompletedFrameIndex;
    FOstraHLTreeStateHandle CompletedStateHandle;
    uint16 StateChangeCount = 0;
};

// A blueprint node's instance object, kept in the storage.
struct FOstraHLTreeInstanceObjectWrapper
{
    QS_STRUCT(FOstraHLTreeInstanceObjectWrapper)
    UObject* InstanceObject = nullptr;
};

struct FOstraHLTreeTemporaryInstanceData
{
    QS_STRUCT(FOstraHLTreeTemporaryInstanceData)
    UOstraHLTree* OstraHLTree = nullptr;
    FOstraHLTreeStateHandle RootState;
    FOstraHLTreeDataHandle DataHandle;
    FOstraHLTreeIndex16 OwnerNodeIndex;
    FInstancedStruct Instance;
};

struct FOstraHLTreeInstanceStorage
{
    QS_STRUCT(FOstraHLTreeInstanceStorage)
    FOstraHLTreeExecutionState ExecutionState;
    std::vector<FInstancedStruct> InstanceStructs;
    std::vector<FOstraHLTreeTemporaryInstanceData> TemporaryInstances;
    FOstraHLTreeEventQueue EventQueue;
    std::vector<FOstraHLTreeTransitionRequest> TransitionRequests;
    FInstancedPropertyBag GlobalParameters;

    // The instance structures, temporary instances, events and requests emptied; the execution state as new.
    void Reset();
    // Every instance structure has a type and every object wrapper holds an object.
    bool IsValid() const;
};

// One tree instance's storage. Each value owns its storage, so a copy is a deep copy and a new value starts fresh;
// share a value through a shared pointer.
struct FOstraHLTreeInstanceData
{
    QS_STRUCT(FOstraHLTreeInstanceData)
    FOstraHLTreeInstanceStorage Storage;

    bool IsValid() const { return Storage.IsValid(); }
};
