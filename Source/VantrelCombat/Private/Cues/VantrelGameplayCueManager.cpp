/*
 * Registers UVantrelGameplayCueManager with the object system under the VantrelCombat module,
 * without listing properties.
 */
#include "Cues/VantrelGameplayCueManager.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UVantrelGameplayCueManager, "VantrelCombat")
