/*
 * Registers the asset class under "AIModule" and adds no behaviour.
 */
#include "AI/AIDefinition.h"

#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UAIDefinition, "AIModule")
