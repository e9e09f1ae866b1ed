/*
 * Creates sketch instances from a class and flattens their node and link maps into arrays that a
 * quest run can read quickly. CreateSketchInstance constructs the object, lets a
 * blueprint-generated class fill the maps, then has IndexRuntimeGraph derive the arrays, the id
 * hash table and the look-ahead data. The index holds raw node pointers and pointers into
 * RuntimeConnections, so it must be rebuilt whenever those maps change.
 */
#include "QuestSketch.h"
#include "ParameterBlueprintGeneratedClass.h"
#include "QuestNode.h"
#include "Nodes/QuestNodeEnd.h"
#include "Nodes/QuestNodeSubSketch.h"
#include "Core/ModuleManager.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <bit>
#include <limits>

QS_IMPLEMENT_MODULE(FDefaultModuleImpl, Quest)
QS_IMPLEMENT_STRUCT(FQuestSketchOptions, "Quest", [](auto& S) { QS_PROPERTY(S, bPausable); })
QS_IMPLEMENT_CLASS(UQuestSketch, "Quest", [](auto& C) {
    QS_PROPERTY(C, Inputs);
    QS_PROPERTY(C, Outputs);
    QS_PROPERTY(C, Options);
    QS_PROPERTY(C, SecondarySketchClass);
})

UQuestSketch* UQuestSketch::CreateSketchInstance(UObject* Outer, UClass* SketchClass, const FGuid& GraphGuid)
{
    if (!SketchClass || !SketchClass->IsChildOf(UQuestSketch::StaticClass()))
    {
        return nullptr;
    }
    // Drops the class suffix before adding the graph's guid: a class "Intro_C" gives "Intro_"
    // followed by the guid text.
    FString Name = SketchClass->GetName();
    if (Name.ends_with("_C"))
    {
        Name.resize(Name.size() - 2);
    }
    Name += "_" + GraphGuid.ToString();
    // An instance starts from its class's defaults (options, pins), whatever kind of class it is.
    FObjectCreateParams Params;
    Params.Outer = Outer;
    Params.Class = SketchClass;
    Params.Name = FName(Name);
    Params.Template = SketchClass->GetDefaultObject();
    auto* Sketch = static_cast<UQuestSketch*>(StaticConstructObject(Params));
    if (!Sketch)
    {
        return nullptr;
    }
    // The class default object lists its live instances. UQuestGraphInstance::Teardown takes the
    // sketch off that list again.
    Sketch->DefaultObject = Cast<UQuestSketch>(SketchClass->GetDefaultObject());
    if (Sketch->DefaultObject)
    {
        Sketch->DefaultObject->SketchInstances.push_back(Sketch);
    }
    if (const auto* Compiled = dynamic_cast<const UParameterBlueprintGeneratedClass*>(SketchClass))
    {
        Compiled->InitInstance(Sketch, GraphGuid, Sketch->RuntimeNodes, Sketch->RuntimeConnections);
    }
    else
    {
        // Without nodes the index below comes out empty, whatever RuntimeConnections holds.
        Sketch->RuntimeNodes.clear();
    }
    Sketch->IndexRuntimeGraph();
    return Sketch;
}

void UQuestSketch::IndexRuntimeGraph()
{
    // The maps iterate in id order, so the lists come out sorted.
    IndexedNodes.clear();
    IndexedNodeIds.clear();
    LinkRanges.clear();
    NodeIndexById.clear();
    IndexedLinks.clear();
    OutLinksById.clear();
    for (const auto& [Id, Links] : RuntimeConnections)
    {
        // Stores the address of the map's own value, which is good for as long as that map entry
        // lives. FindOutLinks searches this list by halves and so depends on its id order.
        OutLinksById.emplace_back(Id, &Links);
    }
    for (const auto& [Id, Node] : RuntimeNodes)
    {
        // Entries that are not quest nodes are skipped, so an index here can differ from the
        // position in RuntimeNodes.
        if (auto* QuestNode = Cast<UQuestNode>(Node))
        {
            FIndexedNode& Indexed = IndexedNodes.emplace_back();
            IndexedNodeIds.push_back(Id);
            Indexed.Node = QuestNode;
            Indexed.bIsExit = QuestNode->IsA<UQuestNodeEnd>() || QuestNode->IsA<UQuestNodeSubSketchOutput>();
            Indexed.Hooks = UNodeBase::GetOverriddenHooks(QuestNode->GetClass());
        }
    }
    if (!IndexedNodes.empty())
    {
        // A power of two at least twice the node count keeps the table half empty, so probing
        // meets a free slot. Five nodes give bit_ceil(10) = 16 slots, mask 15 and shift 60.
        const size_t Capacity = std::bit_ceil(IndexedNodes.size() * 2);
        NodeIndexById.assign(Capacity, FIdEntry{});
        NodeIndexMask = Capacity - 1;
        NodeIndexShift = 64 - std::countr_zero(Capacity);
        for (size_t Index = 0; Index < IndexedNodes.size(); ++Index)
        {
            size_t Entry = NodeIdHome(IndexedNodeIds[Index]);
            // Linear probing: a taken slot sends the id to the next one, and the mask wraps the
            // last slot round to 0. A negative Index marks a free slot.
            while (NodeIndexById[Entry].Index >= 0)
            {
                Entry = (Entry + 1) & NodeIndexMask;
            }
            NodeIndexById[Entry] = {IndexedNodeIds[Index], int32(Index)};
        }
    }
    // Needs the finished id table, since a link may point to a node with a higher index. Each
    // output becomes a header followed by its targets: output 0 with two targets and output 1 with
    // one are stored as header, target, target, header, target, so Num is 5.
    for (size_t Index = 0; Index < IndexedNodes.size(); ++Index)
    {
        FIndexedNode& Indexed = IndexedNodes[Index];
        FLinkRange& Range = LinkRanges.emplace_back(FLinkRange{int32(IndexedLinks.size()), 0});
        const FNodeOutLinks* Links = FindOutLinks(IndexedNodeIds[Index]);
        Indexed.bHasOutputs = Links && !Links->OutLinks.empty();
        if (!Indexed.bHasOutputs)
        {
            Indexed.Links = Range;
            continue;
        }
        for (const FNodePinOut& Out : Links->OutLinks)
        {
            const size_t OutputEntry = IndexedLinks.size();
            IndexedLinks.emplace_back().Output = {Out.OutputPinIdx, 0};
            for (const FNodePinIn& Target : Out.Inputs)
            {
                // A target that is not a quest node of this graph is passed over.
                const int32 TargetIndex = FindNodeIndex(Target.NodeGUID);
                if (TargetIndex >= 0)
                {
                    IndexedLinks.emplace_back().Target = {IndexedNodes[size_t(TargetIndex)].Node, TargetIndex, Target.InputPinIdx};
                    // Reaches the header by index because the emplace_back above may have moved
                    // the array.
                    ++IndexedLinks[OutputEntry].Output.NumTargets;
                }
            }
        }
        Range.Num = int32(IndexedLinks.size()) - Range.First;
        const int32 SolePin = IndexedLinks[size_t(Range.First)].Output.OutputPinIdx;
        // Num is 2 when there is one header and one resolved target. That link is kept in the
        // node's own entry, which spares a run the trip to IndexedLinks. LinkRanges still holds
        // the range for IsConnectedOutput.
        if (Links->OutLinks.size() == 1 && Range.Num == 2 && SolePin >= 0 && SolePin <= std::numeric_limits<int16>::max())
        {
            Indexed.SolePin = int16(SolePin);
            Indexed.SoleTarget = IndexedLinks[size_t(Range.First) + 1].Target;
        }
        else
        {
            Indexed.Links = Range;
        }
    }
    // Three sole links on from each node, where every link on the way is sole.
    if (IndexedNodes.size() <= size_t(std::numeric_limits<int16>::max()))
    {
        for (FIndexedNode& Indexed : IndexedNodes)
        {
            int32 Steps = 0;
            int32 At = -1;
            // For a chain A, B, C, D of sole links, A gets the index of D. A chain that ends or
            // fans out sooner gives -1, and the step limit also ends the walk in a cycle.
            for (const FIndexedNode* Node = &Indexed; Steps < 3 && Node->HasSoleTarget(); Node = &IndexedNodes[size_t(At)], ++Steps)
            {
                At = Node->SoleTarget.Node;
            }
            Indexed.AheadNode = Steps == 3 ? int16(At) : int16(-1);
        }
    }
}

// Jumps from header to header over the targets between them. It reads LinkRanges, as a node with a
// sole link has no range in its entry. A negative output, such as the -1 of a waiting node, does
// not count as connected.
bool UQuestSketch::IsConnectedOutput(int32 Index, int32 Output) const
{
    const FLinkRange& Range = LinkRanges[size_t(Index)];
    for (int32 Link = Range.First; Link < Range.First + Range.Num; Link += 1 + IndexedLinks[size_t(Link)].Output.NumTargets)
    {
        if (IndexedLinks[size_t(Link)].Output.OutputPinIdx == Output)
        {
            return Output >= 0;
        }
    }
    return false;
}

static_assert(sizeof(UQuestSketch::FIndexedNode) == 32, "two indexed nodes to a cache line");

UQuestNode* UQuestSketch::FindQuestNode(int64 NodeId) const
{
    const int32 Index = FindNodeIndex(NodeId);
    return Index >= 0 ? IndexedNodes[size_t(Index)].Node : nullptr;
}

const FNodeOutLinks* UQuestSketch::FindOutLinks(int64 NodeId) const
{
    // lower_bound stops at the first id not below the wanted one, so equality must still be
    // tested.
    const auto Found =
        std::lower_bound(OutLinksById.begin(), OutLinksById.end(), NodeId, [](const auto& Entry, int64 Wanted) { return Entry.first < Wanted; });
    return Found != OutLinksById.end() && Found->first == NodeId ? Found->second : nullptr;
}

// A null class, which RestorePath can pass, fails the cast like a class that is not
// blueprint-generated, and both give a default guid.
FGuid UQuestSketch::GetFirstGraphGuid(const UClass* SketchClass)
{
    const auto* Compiled = dynamic_cast<const UParameterBlueprintGeneratedClass*>(SketchClass);
    return Compiled ? Compiled->GetFirstGraphGuid() : FGuid();
}
