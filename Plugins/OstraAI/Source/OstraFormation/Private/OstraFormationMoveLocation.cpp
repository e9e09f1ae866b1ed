/*
 * Gives the actor a bare scene component as root, so that it has a location to move.
 */
#include "OstraFormationMoveLocation.h"
#include "Framework/SceneComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(AOstraFormationMoveLocation, "OstraFormation")

AOstraFormationMoveLocation::AOstraFormationMoveLocation()
{
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
}
