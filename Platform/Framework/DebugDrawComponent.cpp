#include "Framework/DebugDrawComponent.h"

#include "Framework/CollisionProfile.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UDebugDrawComponent, "Engine")

UDebugDrawComponent::UDebugDrawComponent()
{
    CollisionProfileName = UCollisionProfile::NoCollision_ProfileName;
    CollisionEnabled = ECollisionEnabled::NoCollision;
    bGenerateOverlapEvents = false;
    bCanEverAffectNavigation = false;
}
