/*
 * Gives the base behaviour empty bodies, so a subclass overrides only what it needs.
 */
#include "FeedbackBehavior.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UFeedbackBehavior, "GamepadVibration")

void UFeedbackBehavior::StopEffect(APlayerController*) {}

void UFeedbackBehavior::PlayEffect(APlayerController*, bool, bool) {}
