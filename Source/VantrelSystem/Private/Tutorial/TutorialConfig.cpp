/*
 * Registers UTutorialConfig with the object system for the VantrelSystem module.
 */
#include "Tutorial/TutorialConfig.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UTutorialConfig, "VantrelSystem")
