#include "OstraAIEventRoutes.h"
#include "OstraAIService.h"

void FOstraAIEventRoutes::Rebuild(FInstancedStruct& Root)
{
    ServicesByTag.Reset();
    OstraAIService::ForEachService(Root, [this](FOstraAIService& Service) {
        for (const FGameplayTag& Tag : Service.SubscribedEvents)
        {
            if (Tag.IsValid())
            {
                ServicesByTag.Add(Tag, &Service);
            }
        }
    });
    Generation = OstraAIService::TreeGeneration;
    MadeFrom = Root.GetMemory();
}

void FOstraAIEventRoutes::RebuildAndDispatch(FInstancedStruct& Root, const FOstraAIEvent& Event)
{
    Rebuild(Root);
    Dispatch(Root, Event);
}

void FOstraAIEventRoutes::DispatchRunOfSeveral(FInstancedStruct& Root, FServicesByTag::FRun Run, const FOstraAIEvent& Event)
{
    const uint32 Made = Generation;
    for (int32 Index = 0; Index < Run.Num; ++Index)
    {
        FOstraAIService& Service = *Run[Index];
        if (Service.bRunning)
        {
            Service.OnEvent(Event);
        }
        if (OstraAIService::TreeGeneration == Made || Index + 1 == Run.Num)
        {
            continue;
        }
        // The tree changed under the call (a node added, removed or resubscribed): the table may point at nodes
        // that are gone. The rest of the delivery walks the tree as it stands now, after the node just called.
        bool bPastCalled = false;
        OstraAIService::ForEachService(Root, [&](FOstraAIService& Node) {
            if (!bPastCalled)
            {
                bPastCalled = &Node == &Service;
            }
            else if (Node.bRunning && OstraAIService::IsSubscribedTo(Node, Event.EventTag))
            {
                Node.OnEvent(Event);
            }
        });
        return;
    }
}
