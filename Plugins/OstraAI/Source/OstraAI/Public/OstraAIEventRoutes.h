#pragma once
// An agent's services by the event tags they subscribe to: an event that no service of the agent listens to passes
// the agent without a walk of its tree, and one that some listen to goes straight to them, in the tree's pre-order.
// Made from the tree at the agent's first event, and again at the first event after any change of a tree's nodes or
// of a node's subscriptions (OstraAIService::TreeGeneration), so it points only at nodes that exist. Whether a node
// runs is read at each delivery: starting and stopping changes nothing here. Game thread only.
#include "OstraAIEvent.h"
#include "OstraAITagRuns.h"

struct FOstraAIService;

namespace OstraAIService
{
// Counts the changes of any tree's nodes (built, added, removed) and of any node's subscriptions (a start, a
// refresh): an agent's index of its tree is made again after one.
extern uint32 TreeGeneration;
inline void NoteTreeChanged() { ++TreeGeneration; }
} // namespace OstraAIService

class FOstraAIEventRoutes
{
public:
    // Hands the event to every running service under Root whose SubscribedEvents holds its exact tag, in pre-order.
    // Inline, defined in OstraAIService.h where the service is complete (include it to dispatch).
    inline void Dispatch(FInstancedStruct& Root, const FOstraAIEvent& Event);

private:
    using FServicesByTag = TOstraAITagRuns<FOstraAIService*>;
    void Rebuild(FInstancedStruct& Root);
    [[gnu::noinline]] void RebuildAndDispatch(FInstancedStruct& Root, const FOstraAIEvent& Event);
    // The common run of one service calls its OnEvent as the delivery's last step.
    inline void DispatchRun(FInstancedStruct& Root, FServicesByTag::FRun Run, const FOstraAIEvent& Event);
    // Out of line, so that the common tag of one service calls it without saving registers for the walk.
    [[gnu::noinline]] void DispatchRunOfSeveral(FInstancedStruct& Root, FServicesByTag::FRun Run, const FOstraAIEvent& Event);

    // The generation and the root value the table was made from; 0 before the first event. Read with the table's
    // mask, just after them.
    uint32 Generation = 0;
    const void* MadeFrom = nullptr;
    FServicesByTag ServicesByTag;
};
