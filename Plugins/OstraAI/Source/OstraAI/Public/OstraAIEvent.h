#pragma once
// An AI event: what happened (a tag), its typed details and the agent it is addressed to; and the subscriptions that
// receive events by tag.
#include "OstraAITagListenerHandle.h"
#include "Core/ScriptDelegate.h"
#include "Object/InstancedStruct.h"
#include "Object/ObjectMacros.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <functional>
#include <memory>

class UOstraAIStub;

struct FOstraAIEvent
{
    QS_STRUCT(FOstraAIEvent)
    FGameplayTag EventTag;
    // Empty or one of the AI's payload kinds (OstraAIPayloads.h); the queued copy owns it.
    FInstancedStruct Payload;
    // World time in seconds, set when the AI processes the event.
    float TimeStamp = 0.0f;
    // None: every listener hears it.
    TWeakObjectPtr<UOstraAIStub> Recipient;
};

using FOstraAIEventDelegate = TScriptDelegate<void(UOstraAIStub*, FOstraAIEvent)>;

// A native receiver of events. One with an owner is valid while the owner lives; one without, while it has a function.
struct FOstraAIEventHandler
{
    TWeakObjectPtr<UObject> Owner;
    bool bHasOwner = false;
    std::function<void(const FOstraAIEvent&)> Function;

    bool IsValid() const { return Function && (!bHasOwner || Owner.IsValid()); }
    void HandleEvent(const FOstraAIEvent& Event) const { Function(Event); }
};

// One subscription or tag listener as registered, shared by the AI service and whoever holds its handle. What a
// dispatch reads (the subscriber and the handler) lives in the service's records, one beside the other per tag.
struct FOstraAIEventsSubscription
{
    // Set at once on removal: the subscription is skipped from then on and leaves at the next safe point.
    bool bRemoved = false;
    int32 Id = 0;
    FOstraAIEventDelegate Delegate;
    FGameplayTagContainer Tags;
};
