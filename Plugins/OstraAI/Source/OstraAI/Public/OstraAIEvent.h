#pragma once
// An AI event: what happened (a tag), its typed details and the agent it is addressed to.
#include "Object/InstancedStruct.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

class UOstraAIStub;

struct FOstraAIEvent
{
    FGameplayTag EventTag;
    // Empty or one of the AI's payload kinds; the queued copy owns it.
    FInstancedStruct Payload;
    // World time in seconds, set when the AI processes the event.
    float TimeStamp = 0.0f;
    // None: every listener hears it.
    TWeakObjectPtr<UOstraAIStub> Recipient;
};
