/*
 * Registers the level sequence class used for interactive scenes.
 */
#include "InteractiveScene/InteractiveSceneLevelSequence.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UInteractiveSceneLevelSequence, "VantrelWorld")
