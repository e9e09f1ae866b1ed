#pragma once
// A sense of the perception system: one object per sense class in a world, made by the system, that tells its
// listeners of the stimuli it senses during the system's update.
#include "Object/Object.h"

class UAIPerceptionSystem;

class UAISense : public UObject
{
    QS_CLASS(UAISense, UObject)
public:
    // Senses what it can this frame and reports it through the system; the system ages and forgets stimuli.
    virtual void Update(UAIPerceptionSystem& System) = 0;
    // A listener's config of this sense changed or the listener came or went.
    virtual void OnListenerChanged(UAIPerceptionSystem& System) {}
};
