#include "OstraPooledNavModifierObstacleSubsystem.h"
#include "OstraRoadsAgentInterface.h"
#include "OstraRoadsPathFindingQueryOwnerWithContext.h"
#include "OstraRoadsSubsystemInterface.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UOstraRoadsAgentInterface, "OstraRoads")
QS_IMPLEMENT_ABSTRACT_CLASS(UOstraPooledNavModifierObstacleSubsystem, "OstraRoads")
QS_IMPLEMENT_ABSTRACT_CLASS(UOstraRoadsSubsystemInterface, "OstraRoads")
QS_IMPLEMENT_CLASS(UOstraRoadsPathFindingQueryOwnerWithContext, "OstraRoads")
