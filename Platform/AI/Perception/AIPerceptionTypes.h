#pragma once
// What perception shares: a stimulus (one sense's news of one actor) and what a listener knows of an actor.
#include "Core/Math.h"
#include "Core/Name.h"
#include "Object/WeakObjectPtr.h"

#include <limits>
#include <vector>

class AActor;
class UClass;

// One sense's news of one actor. Its age grows while it is kept; a stimulus that is not sensed any more is kept
// (not successfully sensed) until its max age, and then forgotten.
struct FAIStimulus
{
    // The sense's class; null for none.
    const UClass* Type = nullptr;
    FVector StimulusLocation;
    FVector ReceiverLocation;
    float Strength = 0.0f;
    // Seconds since it was last sensed.
    float Age = 0.0f;
    // Seconds it is kept once not sensed; the largest float stands for never forgotten.
    float ExpirationAge = std::numeric_limits<float>::max();
    FName Tag;
    bool bSuccessfullySensed = false;

    bool WasSuccessfullySensed() const { return bSuccessfullySensed; }
    bool IsExpired() const { return Age >= ExpirationAge; }
    bool IsValid() const { return Type != nullptr; }
};

// What a listener knows of an actor: the last stimulus of each sense that told of it.
struct FActorPerceptionInfo
{
    TWeakObjectPtr<AActor> Target;
    std::vector<FAIStimulus> LastSensedStimuli;
    // Any sense senses it now.
    bool IsSensed() const;
    const FAIStimulus* Find(const UClass* Sense) const;
};
