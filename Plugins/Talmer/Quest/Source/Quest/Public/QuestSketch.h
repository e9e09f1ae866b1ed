#pragma once
// A quest sketch: a graph of quest nodes. The class (a content class whose generated class carries the compiled
// graphs) is what the quest system starts; each running graph is a sketch instance holding the instanced nodes.
#include "NodeRuntimeTypes.h"
#include "Object/Object.h"
#include "Object/SoftObjectPtr.h"

#include <span>
#include <utility>
#include <vector>

class UQuestNode;

struct FQuestSketchOptions
{
    QS_STRUCT(FQuestSketchOptions)
    // The sketch's nodes are not woken while the game is paused.
    bool bPausable = true;
};

class UQuestSketch : public UObject
{
    QS_CLASS(UQuestSketch, UObject)
public:
    // A sketch instance of the class under Outer, named "<class without _C>_<GUID in 32 digits>", holding the
    // graph of that GUID when the class carries compiled graphs (none otherwise). Null for a class that is not a
    // quest sketch class.
    static UQuestSketch* CreateSketchInstance(UObject* Outer, UClass* SketchClass, const FGuid& GraphGuid);
    // The first compiled graph's GUID of a sketch class (zero without one).
    static FGuid GetFirstGraphGuid(const UClass* SketchClass);

    std::vector<FName> Inputs;
    std::vector<FName> Outputs;
    FQuestSketchOptions Options;
    TSoftClassPtr<UQuestSketch> SecondarySketchClass;
    // On an instance: the class default object it was made from. On the default object: its live instances.
    UQuestSketch* DefaultObject = nullptr;
    std::vector<UQuestSketch*> SketchInstances;
    FRuntimeNodeMap RuntimeNodes;
    FRuntimeConnectionMap RuntimeConnections;

    // The graph as the activation loop walks it: every quest node with its connected outputs, whose targets are
    // resolved to the indices of their nodes. Built from RuntimeNodes and RuntimeConnections, which change only when
    // the instance is made and torn down: each of those calls IndexRuntimeGraph.
    struct FIndexedTarget
    {
        // The target's node: its index, and the object, which the loop fetches ahead.
        UQuestNode* Object = nullptr;
        int32 Node = -1;
        int32 InputPinIdx = 0;
    };
    struct FIndexedOutput
    {
        int32 OutputPinIdx;
        int32 NumTargets;
    };
    // A node's links follow each other in one list, so that one line holds what a fan reads: each connected
    // output's entry, then an entry for each of its targets.
    union FIndexedLink
    {
        FIndexedLink() : Output{} {}
        FIndexedOutput Output;
        FIndexedTarget Target;
    };
    struct FLinkRange
    {
        int32 First;
        int32 Num;
    };
    // What an activation reads of its node, two to a cache line (its id and output lists are kept apart).
    struct alignas(32) FIndexedNode
    {
        // The node's one connected output when it has one target, or -1.
        bool HasSoleTarget() const { return SolePin >= 0; }

        UQuestNode* Node = nullptr;
        union
        {
            // With a sole pin, that output's target: the usual link, which the loop follows without reading the
            // links. Otherwise where the node's links are (none without outputs).
            FIndexedTarget SoleTarget{};
            FLinkRange Links;
        };
        // A pin beyond int16 takes the links.
        int16 SolePin = -1;
        // The node three sole links on, or -1: its entry is fetched two steps before the loop reads it.
        int16 AheadNode = -1;
        bool bHasOutputs = false;
        // An end or sub-sketch output node, whose run reaches an exit of the sketch.
        bool bIsExit = false;
        // The node's key is in the quest system's waiting list: a node that finishes unlisted, or goes on waiting
        // listed, leaves the list alone. Read from the list when the instance is made (after a load too) and kept
        // by every change of the list that names the node.
        bool bListedAsWaiting = false;
        // The hooks its class overrides (UNodeBase::EHooks): the others are not called.
        uint8 Hooks = 0;
    };
    void IndexRuntimeGraph();
    // Null or -1 for an id the graph lacks.
    UQuestNode* FindQuestNode(int64 NodeId) const;
    int32 FindNodeIndex(int64 NodeId) const
    {
        if (NodeIndexById.empty())
        {
            return -1;
        }
        for (size_t Entry = NodeIdHome(NodeId);; Entry = (Entry + 1) & NodeIndexMask)
        {
            const FIdEntry& Found = NodeIndexById[Entry];
            if (Found.Index < 0 || Found.Id == NodeId)
            {
                return Found.Index;
            }
        }
    }
    const FNodeOutLinks* FindOutLinks(int64 NodeId) const;
    const FIndexedNode& GetIndexedNode(int32 Index) const { return IndexedNodes[size_t(Index)]; }
    FIndexedNode& GetIndexedNode(int32 Index) { return IndexedNodes[size_t(Index)]; }
    // The id the node has in the graph.
    int64 GetIndexedNodeId(int32 Index) const { return IndexedNodeIds[size_t(Index)]; }
    int32 NumIndexedNodes() const { return int32(IndexedNodes.size()); }
    // Starts reading where the index's lists are found, for a run about to start in this graph.
    void FetchIndexAhead() const
    {
        __builtin_prefetch(&IndexedNodes);
        __builtin_prefetch(&IndexedLinks);
    }
    // Starts reading the links of a node without a sole target (its entry read already).
    void FetchLinksAhead(const FIndexedNode& Indexed) const
    {
        const FIndexedLink* First = IndexedLinks.data() + Indexed.Links.First;
        __builtin_prefetch(First);
        __builtin_prefetch(First + (Indexed.Links.Num - 1));
    }
    // The links of a node without a sole target.
    std::span<const FIndexedLink> GetLinks(const FIndexedNode& Indexed) const
    {
        return {IndexedLinks.data() + Indexed.Links.First, size_t(Indexed.Links.Num)};
    }
    // Whether the node of that index has that output connected.
    bool IsConnectedOutput(int32 Index, int32 Output) const;

private:
    size_t NodeIdHome(int64 NodeId) const { return size_t((uint64(NodeId) * 0x9E3779B97F4A7C15ull) >> NodeIndexShift); }

    // Sorted by id; the same place in IndexedNodeIds and LinkRanges holds the node's id and where its links are.
    std::vector<FIndexedNode> IndexedNodes;
    std::vector<int64> IndexedNodeIds;
    std::vector<FLinkRange> LinkRanges;
    // The index of each node by id: open addressing with linear probing, at most half full, index -1 for an empty
    // entry; a wake-up finds its node with one or two neighbouring reads, the id beside the index.
    struct FIdEntry
    {
        int64 Id = 0;
        int32 Index = -1;
    };
    std::vector<FIdEntry> NodeIndexById;
    size_t NodeIndexMask = 0;
    int NodeIndexShift = 64;
    std::vector<FIndexedLink> IndexedLinks;
    std::vector<std::pair<int64, const FNodeOutLinks*>> OutLinksById;
};
