#pragma once
// The base of an AI agent's services: the AI creates them by reflection inside instanced structures, starts and stops
// them and ticks them at their interval. Declared with its reflected settings; the AI's service runner waits
// until the game AI exists.
#include "Object/InstancedStruct.h"
#include "Object/ObjectMacros.h"
#include "Tags/GameplayTagContainer.h"

#include <vector>

struct FOstraAIService
{
    QS_STRUCT(FOstraAIService)
    virtual ~FOstraAIService() = default;

    // Names the service among its agent's services.
    FGameplayTag Tag;
    // Seconds between ticks; 0 ticks every frame.
    float TickInterval = 0.0f;
    // AI events the service hears while it runs.
    FGameplayTagContainer SubscribedEvents;
    // Services started and stopped with this one.
    std::vector<FInstancedStruct> ChildServices;
    bool bIsEnabled = true;
    // Started with the agent rather than by its logic.
    bool bAutoStart = false;
    // Set by the runner while the service runs.
    bool bIsRunning = false;
};

// The base of the combat services of an agent.
struct FOstraAIService_Combat : public FOstraAIService
{
    QS_DERIVED_STRUCT(FOstraAIService_Combat, FOstraAIService)
};
