/*
 * Registers the move target interface as an abstract class; UOstraRoadsMoveTargetSubsystem derives
 * from it.
 */
#include "GraphFollowing/OstraRoadsMoveTargetSubsystemInterface.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UOstraRoadsMoveTargetSubsystemInterface, "OstraRoads")
