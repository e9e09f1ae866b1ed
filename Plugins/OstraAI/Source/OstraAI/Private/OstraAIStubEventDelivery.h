#pragma once
// The agent's own delivery of an event, inline for its two callers: the agent's ReceiveEvent and the subsystem's
// processing, which runs it without the virtual call for agents whose class keeps it.
#include "OstraAIBoard.h"
#include "OstraAIService.h"
#include "OstraAIStub.h"

inline void UOstraAIStub::ReceiveEventAsAgent(const FOstraAIEvent& Event)
{
    // The common event, with no action running, calls nothing before the services': no registers to save.
    if (AIBoard && !AIBoard->ActiveActions.empty()) [[unlikely]]
    {
        ReceiveEventWithActions(Event);
        return;
    }
    EventRoutes.Dispatch(Services, Event);
}
