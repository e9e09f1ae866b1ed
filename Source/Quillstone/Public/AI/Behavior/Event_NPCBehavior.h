#pragma once
// Tells an NPC's behaviour something happened ("AI.NPCBehavior.Event.Done": it is over), through the event bus of the
// NPC's AI controller.
#include "EventBus/BaseEvent.h"
#include "Tags/GameplayTagContainer.h"

class UEvent_NPCBehavior : public UBaseEvent
{
    QS_CLASS(UEvent_NPCBehavior, UBaseEvent)
public:
    FGameplayTag EventTag;
};
