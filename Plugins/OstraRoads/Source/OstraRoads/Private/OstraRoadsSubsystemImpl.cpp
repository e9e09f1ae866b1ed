/*
 * Keeps the registry of road graphs and publishes it to path finding. Registering and
 * unregistering change the slots under the exclusive lock and rebuild the shared list before
 * releasing it, so a reader holding the lock sees a list that matches the registry. Lookups walk
 * the slots directly, in registry order. The configuration asset is loaded on first request.
 */
#include "OstraRoadsSubsystemImpl.h"

#include "Object/ClassRegistration.h"
#include "OstraRoadsConfig.h"
#include "OstraRoadsGraph.h"
#include "OstraRoadsModule.h"
#include "OstraRoadsSettings.h"

QS_IMPLEMENT_CLASS(UOstraRoadsSubsystemImpl, "OstraRoads", [](auto& C) {
    QS_PROPERTY(C, Config);
    QS_PROPERTY(C, Debug_WayPoints);
    QS_PROPERTY(C, Debug_ActionPoints);
})

UOstraRoadsSubsystemImpl::UOstraRoadsSubsystemImpl() : GraphLock(std::make_shared<FOstraRoadsGraphLock>()) {}

void UOstraRoadsSubsystemImpl::Deinitialize()
{
    // The lock object is shared and can outlive the subsystem, so its list is emptied as well; a
    // late reader then finds no entries instead of stale graph pointers.
    FWriteScopeLock Lock(GraphLock->Lock);
    GraphLock->GraphDataList.clear();
    Graphs.clear();
}

void UOstraRoadsSubsystemImpl::RegisterGraph(AOstraRoadsGraph* Graph)
{
    if (!Graph)
        return;
    FWriteScopeLock Lock(GraphLock->Lock);
    FGraphSlot* Free = nullptr;
    // The scan goes on after a free slot is found, because the graph may sit further along. With
    // slots A, empty, B, registering B must return at the third slot, not fill the second.
    for (FGraphSlot& Slot : Graphs)
    {
        if (Slot.Graph == Graph)
            return;
        if (!Slot.Graph && !Free)
            Free = &Slot;
    }
    if (!Free)
        Free = &Graphs.emplace_back();
    *Free = FGraphSlot{Graph, ++NextGraphId};
    // Identifiers are incremented before use, so the first graph gets 1 and 0 stays with empty
    // slots.
    RebuildGraphDataList();
    QS_LOG(LogOstraRoads, Display, "Road graph %s registered: identifier %u, %d way points, %d segments", Graph->GetName().c_str(), Free->GraphId,
           int32(Graph->Data.Nodes.size()), int32(Graph->Data.Segments.size()));
}

void UOstraRoadsSubsystemImpl::UnregisterGraph(AOstraRoadsGraph* Graph)
{
    FWriteScopeLock Lock(GraphLock->Lock);
    for (FGraphSlot& Slot : Graphs)
    {
        if (Graph && Slot.Graph == Graph)
        {
            QS_LOG(LogOstraRoads, Display, "Road graph %s unregistered: identifier %u", Graph->GetName().c_str(), Slot.GraphId);
            // The slot is emptied, not erased, which keeps the other graphs in their order; it
            // must happen before the rebuild, or the list would still publish this graph.
            Slot = FGraphSlot{};
            RebuildGraphDataList();
            return;
        }
    }
}

void UOstraRoadsSubsystemImpl::RebuildGraphDataList()
{
    GraphLock->GraphDataList.clear();
    for (const FGraphSlot& Slot : Graphs)
    {
        if (Slot.Graph && !Slot.Graph->IsGarbage())
            GraphLock->GraphDataList.push_back(FOstraRoadsGraphDataEntry{Slot.Graph, Slot.GraphId, &Slot.Graph->Data});
    }
}

AOstraRoadsGraph* UOstraRoadsSubsystemImpl::FindGraphById(uint32 GraphId) const
{
    for (const FGraphSlot& Slot : Graphs)
    {
        if (Slot.Graph && Slot.GraphId == GraphId && !Slot.Graph->IsGarbage())
            return Slot.Graph;
    }
    return nullptr;
}

std::vector<std::pair<AOstraRoadsGraph*, uint32>> UOstraRoadsSubsystemImpl::GetGraphs() const
{
    std::vector<std::pair<AOstraRoadsGraph*, uint32>> Result;
    for (const FGraphSlot& Slot : Graphs)
    {
        if (Slot.Graph)
            Result.emplace_back(Slot.Graph, Slot.GraphId);
    }
    return Result;
}

const FOstraRoadsGraphData* UOstraRoadsSubsystemImpl::GetGraphData() const
{
    for (const FGraphSlot& Slot : Graphs)
    {
        if (Slot.Graph)
            return &Slot.Graph->Data;
    }
    return nullptr;
}

UOstraRoadsConfig* UOstraRoadsSubsystemImpl::GetConfig()
{
    // While Config is null, each call tries the load again.
    if (!Config)
        Config = Cast<UOstraRoadsConfig>(GetDefault<UOstraRoadsSettings>()->Config.LoadSynchronous());
    return Config;
}
