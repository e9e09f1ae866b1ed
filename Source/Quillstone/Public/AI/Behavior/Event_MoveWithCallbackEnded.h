#pragma once
// A scripted move of an NPC ended, sent through the event bus of the NPC's AI controller: quest nodes that sent the
// NPC somewhere wait for it.
#include "AI/AITypes.h"
#include "EventBus/BaseEvent.h"

class UEvent_MoveWithCallbackEnded : public UBaseEvent
{
    QS_CLASS(UEvent_MoveWithCallbackEnded, UBaseEvent)
public:
    // How the move ended (Success when the NPC reached its target).
    EPathFollowingResult MoveResult = EPathFollowingResult::Invalid;
};
