#include "OstraPooledNavModifierObstacleSubsystem.h"
#include "OstraRoadsAgentInterface.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UOstraRoadsAgentInterface, "OstraRoads")
QS_IMPLEMENT_ABSTRACT_CLASS(UOstraPooledNavModifierObstacleSubsystem, "OstraRoads")
