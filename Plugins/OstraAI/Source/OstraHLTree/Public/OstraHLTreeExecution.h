#pragma once
// What the nodes of a running high-level tree see: the instance storage with its queued transition requests and
// events, the owner, the state being processed and the current node's instance data. Nothing here runs a tree; a
// runner fills the context before each node operation.
#include "Object/InstancedStruct.h"
#include "Object/Object.h"
#include "OstraHLTree.h"

class UObject;

struct FOstraHLTreeExecutionContext
{
    UObject* Owner = nullptr;
    FOstraHLTreeInstanceStorage* Storage = nullptr;
    FOstraHLTreeStateHandle CurrentlyProcessedState;
    // The current node's instance data (a structure of its instance-data type).
    void* InstanceData = nullptr;

    // The instance object of a node whose instance data is an object; none when it is not a T.
    template <typename T>
    T* GetInstanceObject() const
    {
        return Cast<T>(static_cast<UObject*>(InstanceData));
    }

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
