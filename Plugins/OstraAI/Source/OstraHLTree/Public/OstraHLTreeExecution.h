#pragma once
// What the nodes of a running high-level tree see: the instance storage with its queued transition requests and
// events, the owner, the state being processed and the current node's instance data. Nothing here runs a tree; a
// runner fills the context before each node operation.
#include "Object/InstancedStruct.h"
#include "OstraHLTree.h"

class UObject;

QS_ENUM(EOstraHLTreeRunStatus, uint8, Running = 0, Failed = 1, Succeeded = 2, Stopped = 3, Unset = 4)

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

// The storage of one running tree.
struct FOstraHLTreeRunStorage
{
    FOstraHLTreeInstanceStorage Instance;
    FOstraHLTreeEventQueue EventQueue;
    std::vector<FOstraHLTreeTransitionRequest> TransitionRequests;
};

struct FOstraHLTreeExecutionContext
{
    UObject* Owner = nullptr;
    FOstraHLTreeRunStorage* Storage = nullptr;
    FOstraHLTreeStateHandle CurrentlyProcessedState;
    // The current node's instance data (a structure of its instance-data type).
    void* InstanceData = nullptr;

    template <typename T>
    T& GetInstanceData() const
    {
        return *static_cast<T*>(InstanceData);
    }
};

struct FOstraHLTreeStateLink
{
    QS_STRUCT(FOstraHLTreeStateLink)
    FOstraHLTreeStateHandle StateHandle;
};
