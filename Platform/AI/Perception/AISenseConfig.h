#pragma once
// How a perception component uses one sense. A component holds one config per sense class.
#include "Object/Object.h"

class UAISense;

class UAISenseConfig : public UObject
{
    QS_CLASS(UAISenseConfig, UObject)
public:
    // The sense class this config sets up.
    virtual UClass* GetSenseImplementation() const = 0;
    // Seconds a stimulus no longer sensed is kept; 0 keeps it for ever.
    float MaxAge = 0.0f;
    bool bStartsEnabled = true;
    // The max age as stimuli carry it: the largest float for 0.
    float GetMaxAge() const;
};

// Sight: a source within the radius (the lose radius once seen) and the half angle of the listener's view, with a
// clear visibility trace from its eyes.
class UAISenseConfig_Sight : public UAISenseConfig
{
    QS_CLASS(UAISenseConfig_Sight, UAISenseConfig)
public:
    UClass* GetSenseImplementation() const override;
    float SightRadius = 3000.0f;
    float LoseSightRadius = 3500.0f;
    // Half angle of the view cone, in degrees.
    float PeripheralVisionAngleDegrees = 90.0f;
};

// Hearing: a noise within the hearing range times its loudness (and its own range, when above 0).
class UAISenseConfig_Hearing : public UAISenseConfig
{
    QS_CLASS(UAISenseConfig_Hearing, UAISenseConfig)
public:
    UClass* GetSenseImplementation() const override;
    float HearingRange = 3000.0f;
};
