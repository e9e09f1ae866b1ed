#pragma once
// Payloads of the AI events combat sends.
#include "Object/ObjectMacros.h"
#include "Tags/GameplayTagContainer.h"

// "OstraAI.Event.HitFromWorldDirection": the agent reacts to a hit from a direction of the world; the tags name the
// reaction, its strength and the direction.
struct OstraAI_HitFromWorldDirection_Payload
{
    QS_STRUCT(OstraAI_HitFromWorldDirection_Payload)
    FGameplayTagContainer Tags;
};
