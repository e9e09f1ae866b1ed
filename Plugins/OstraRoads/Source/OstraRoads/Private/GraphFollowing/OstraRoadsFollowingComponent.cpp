/*
 * Registers the class and defines its destructor outside the header.
 */
#include "GraphFollowing/OstraRoadsFollowingComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UOstraRoadsFollowingComponent, "OstraRoads")

UOstraRoadsFollowingComponent::~UOstraRoadsFollowingComponent() = default;
