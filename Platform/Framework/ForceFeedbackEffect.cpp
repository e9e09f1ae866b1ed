/*
 * Registers the effect class with Duration as its listed property.
 */
#include "Framework/ForceFeedbackEffect.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UForceFeedbackEffect, "Engine", [](auto& C) { QS_PROPERTY(C, Duration); })
