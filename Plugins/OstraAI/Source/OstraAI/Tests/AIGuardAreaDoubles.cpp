/*
 * Registers the guard area and formation group doubles as classes, the area with its interface.
 */
#include "AIGuardAreaDoubles.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UTestGuardArea, "OstraAITests", [](auto& C) { C.template Interface<IGuardAreaInterface>(); })
QS_IMPLEMENT_CLASS(UTestFormationGroup, "OstraAITests")
