#pragma once
// The handle of an AI tag listener, light enough for the headers of the components that keep one.
#include <memory>

struct FOstraAIEventsSubscription;

// A tag listener's registration, shared with the AI service; UnregisterTagListener takes it. Invalid when empty.
struct FOstraAITagListenerHandle
{
    std::shared_ptr<FOstraAIEventsSubscription> Subscription;

    bool IsValid() const { return Subscription != nullptr; }
    void Reset() { Subscription.reset(); }
};
