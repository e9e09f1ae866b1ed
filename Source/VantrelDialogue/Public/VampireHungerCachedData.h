#pragma once
// What the authoring tools work out of a dialogue that leads to a vampire-urge choice, read while it plays.
#include "Object/Object.h"
#include "Tags/GameplayTagContainer.h"

// In a line node's cached data.
struct FVampireHungerCachedNodeData
{
    QS_STRUCT(FVampireHungerCachedNodeData)
    // Seconds from this node's start to the urge choice.
    float TimeToVampireHungerChoice = 0.0f;
    bool bIsTimeAmbiguous = false;
    bool bIsVampireHungerChoiceReachable = false;
    bool bIsVampireUrgeChoice = false;
};

// In the dialogue's cached data.
struct FVampireHungerCachedDialogueData
{
    QS_STRUCT(FVampireHungerCachedDialogueData)
    bool bHasVampireHungerChoice = false;
    // Identity tag of the participant the player would drink from.
    FGameplayTag BloodDrinkingTarget;
};
