#pragma once
// Node identity in the quest runtime. A graph instance's path lists the ids of the instances from the root's
// top-level child down to it (a top-level instance's id first, then the ids of the enclosing sub-sketch nodes); a
// node's path adds the node's id. A path holds at most 16 elements.
#include "Core/CoreTypes.h"
#include "Core/Hash.h"
#include "Object/ObjectMacros.h"

#include <functional>

struct FQuestFullPath
{
    static constexpr int32 MaxElements = 16;

    // False (and the path unchanged) when it is full.
    bool Add(int64 Element);
    int64 Last() const { return Count > 0 ? Elements[Count - 1] : -1; }
    bool operator==(const FQuestFullPath& Other) const;

    int64 Elements[MaxElements] = {};
    int32 Count = 0;
};

// A node: the hash of its graph instance's path and its id. An instance's own key has node id -1.
struct FQuestNodeKey
{
    uint64 PathHash = 0;
    int64 NodeId = -1;
    bool operator==(const FQuestNodeKey&) const = default;
};

// A waitable activation: a node (condition id -1) or one condition of it.
struct FQuestNodeRuntimeId
{
    QS_STRUCT(FQuestNodeRuntimeId)
    uint64 PathHash = 0;
    int64 NodeId = -1;
    int32 ConditionId = -1;
    bool operator==(const FQuestNodeRuntimeId&) const = default;
};

// HashCombine(HashCombine(H(PathHash), H(NodeId)), ConditionId), H folding 64 bits as hashed containers do.
uint32 GetTypeHash(const FQuestNodeRuntimeId& Id);

// XXH3-64 over the elements as little-endian int64 values.
uint64 HashQuestPath(const int64* Elements, int32 Count);
// The key of a node from its full path: the hash of every element but the last, and the last as node id.
FQuestNodeKey HashQuestNodePath(const FQuestFullPath& NodePath);

struct FQuestWaitingNode
{
    FQuestNodeKey Key;
    // The input through which the node was activated.
    int32 InputIndex = -1;
    bool operator==(const FQuestWaitingNode&) const = default;
};

template <>
struct std::hash<FQuestNodeKey>
{
    size_t operator()(const FQuestNodeKey& Key) const noexcept { return size_t(Key.PathHash ^ (uint64(Key.NodeId) * 0x9E3779B97F4A7C15ull)); }
};

template <>
struct std::hash<FQuestNodeRuntimeId>
{
    size_t operator()(const FQuestNodeRuntimeId& Id) const noexcept { return GetTypeHash(Id); }
};
