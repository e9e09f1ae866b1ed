/*
 * Registers UPlayerAttributeSet with the object system under "VantrelStats", without listing
 * properties.
 */
#include "PlayerAttributeSet.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UPlayerAttributeSet, "VantrelStats")
