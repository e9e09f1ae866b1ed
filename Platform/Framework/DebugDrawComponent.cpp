/*
 * Makes the component draw-only as soon as it is constructed.
 */
#include "Framework/DebugDrawComponent.h"

#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UDebugDrawComponent, "Engine")

UDebugDrawComponent::UDebugDrawComponent()
{
    MakeDebugDrawOnly();
}
