/*
 * Registers the buff container component's class with the VantrelStats module.
 */
#include "BuffContainerComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UBuffContainerComponent, "VantrelStats")
