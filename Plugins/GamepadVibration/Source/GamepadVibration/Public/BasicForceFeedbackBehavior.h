#pragma once
// A vibration that plays one force-feedback effect on the controller under a tag, so that stopping it stops only
// this behaviour's plays.
//   {"Class": "/Script/GamepadVibration.BasicForceFeedbackBehavior", "ForceFeedback": "/Game/FX/FFE_Hit", "Tag": "Hit"}
#include "FeedbackBehavior.h"
#include "Core/Name.h"

class UForceFeedbackEffect;

class UBasicForceFeedbackBehavior : public UFeedbackBehavior
{
    QS_CLASS(UBasicForceFeedbackBehavior, UFeedbackBehavior)
public:
    void StopEffect(APlayerController* Controller) override;
    void PlayEffect(APlayerController* Controller, bool bLooping, bool bPlayWhilePaused) override;

    // The effect played; none plays nothing.
    UForceFeedbackEffect* ForceFeedback = nullptr;
    // Tags the plays, so that a stop ends this behaviour's plays and no other's.
    FName Tag;
};
