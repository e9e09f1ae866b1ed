#pragma once
// The unified navigation's project settings ("Game" configuration), read from the class default object.
#include "Object/DeveloperSettings.h"

class UOstraRoadsUnifiedNavigationSettings : public UDeveloperSettings
{
    QS_CLASS(UOstraRoadsUnifiedNavigationSettings, UDeveloperSettings)
public:
    // Recorded with every nearby agent of the unified follower, in world units; no decision reads it.
    float AvoidanceAgentRadius = 20.0f;
    // The room one agent takes in a portal; two agents that meet add theirs.
    float CrossPortalOccupancyRadius = 45.0f;
};
