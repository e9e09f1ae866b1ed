/*
 * Plays and stops the ForceFeedback asset on a controller under Tag; without a controller or an
 * asset both calls do nothing.
 */
#include "BasicForceFeedbackBehavior.h"
#include "Framework/ForceFeedbackEffect.h"
#include "Framework/PlayerController.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UBasicForceFeedbackBehavior, "GamepadVibration", [](auto& C) {
    QS_PROPERTY(C, ForceFeedback);
    QS_PROPERTY(C, Tag);
})

void UBasicForceFeedbackBehavior::StopEffect(APlayerController* Controller)
{
    if (Controller && ForceFeedback)
    {
        Controller->ClientStopForceFeedback(ForceFeedback, Tag);
    }
}

void UBasicForceFeedbackBehavior::PlayEffect(APlayerController* Controller, bool bLooping, bool bPlayWhilePaused)
{
    if (!Controller || !ForceFeedback)
    {
        return;
    }
    FForceFeedbackParameters Parameters;
    // The same Tag goes into the play and the stop, which is how StopEffect finds what was started
    // here.
    Parameters.Tag = Tag;
    Parameters.bLooping = bLooping;
    Parameters.bIgnoreTimeDilation = false;
    Parameters.bPlayWhilePaused = bPlayWhilePaused;
    Controller->ClientPlayForceFeedback(ForceFeedback, Parameters);
}
