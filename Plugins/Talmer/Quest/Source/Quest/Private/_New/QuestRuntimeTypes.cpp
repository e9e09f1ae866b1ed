/*
 * Holds the id paths that locate quest nodes and the hashing that turns a path into a compact key,
 * so that a node can be looked up by hash and id instead of by its whole path.
 */
#include "_New/QuestRuntimeTypes.h"
#include "Object/ClassRegistration.h"

#include <bit>
#include <cstring>

bool FQuestFullPath::Add(int64 Element)
{
    if (Count >= MaxElements)
    {
        return false;
    }
    Elements[Count++] = Element;
    return true;
}

bool FQuestFullPath::operator==(const FQuestFullPath& Other) const
{
    return Count == Other.Count && std::memcmp(Elements, Other.Elements, sizeof(int64) * size_t(Count)) == 0;
}

uint32 GetTypeHash(const FQuestNodeRuntimeId& Id)
{
    return HashCombine(HashCombine(GetTypeHash64(Id.PathHash), GetTypeHash64(uint64(Id.NodeId))), uint32(Id.ConditionId));
}

uint64 HashQuestPath(const int64* Elements, int32 Count)
{
    static_assert(std::endian::native == std::endian::little, "path elements are hashed as little-endian bytes");
    return XXH3Hash64(Elements, sizeof(int64) * size_t(Count > 0 ? Count : 0));
}

FQuestNodeKey HashQuestNodePath(const FQuestFullPath& NodePath)
{
    if (NodePath.Count < 1)
    {
        return FQuestNodeKey{};
    }
    // The last element is the node and what precedes it is its instance: {3, 17, 42} gives the
    // hash of {3, 17} and node id 42.
    return {HashQuestPath(NodePath.Elements, NodePath.Count - 1), NodePath.Elements[NodePath.Count - 1]};
}

QS_IMPLEMENT_STRUCT(FQuestNodeRuntimeId, "Quest", [](auto& S) {
    QS_PROPERTY(S, PathHash);
    QS_PROPERTY(S, NodeId);
    QS_PROPERTY(S, ConditionId);
})
