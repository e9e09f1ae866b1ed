/*
 * Registers FAnimNode_RigidBody for reflection under "Engine", with no properties listed.
 */
#include "Animation/AnimNode_RigidBody.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FAnimNode_RigidBody, "Engine")
