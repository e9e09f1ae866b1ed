#pragma once
// A gamepad vibration asset: how long it plays (the vibration's curves are not simulated; a controller records what
// plays, APlayerController::ClientPlayForceFeedback).
//   {"Class": "/Script/Engine.ForceFeedbackEffect", "Duration": 0.4}
#include "Core/Name.h"
#include "Object/Object.h"

class UForceFeedbackEffect : public UObject
{
    QS_CLASS(UForceFeedbackEffect, UObject)
public:
    // Seconds one play lasts; a looping play goes on until stopped.
    float Duration = 0.0f;
};

// How one play of an effect goes.
struct FForceFeedbackParameters
{
    // A play with a tag replaces the play of that tag; None tags nothing.
    FName Tag;
    bool bLooping = false;
    // Its time runs on the real clock rather than the world's dilated one.
    bool bIgnoreTimeDilation = false;
    bool bPlayWhilePaused = false;
};
