/*
 * Registers UPlayerMovementAttributeSet with the object system under "VantrelStats", without
 * listing properties.
 */
#include "PlayerMovementAttributeSet.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UPlayerMovementAttributeSet, "VantrelStats")
