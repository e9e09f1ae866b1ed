/*
 * Registers the ragdoll handler interface class with the VantrelCombat module.
 */
#include "QsRagdollHandlerInterface.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UQsRagdollHandlerInterface, "VantrelCombat")
