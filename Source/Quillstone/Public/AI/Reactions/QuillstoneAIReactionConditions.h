#pragma once
// The game's reaction conditions: the world's clock, facts and areas as the AI's reactions see them. A kind that
// misses the service, stub or board it reads answers as its comment says.
#include "Reactions/OstraAIReactionConditions.h"
#include "TimeSystem/TimeSystemTypes.h"

class AQuillstonePopulationAreaTrigger;

QS_ENUM(FQuillstoneAIReactionCondition_ValueCheckType, uint8, Equal = 0, Greater = 1, GreaterEqual = 2, Less = 3, LessEqual = 4)

// The instigator's board lists an overlapped population trigger of AreaType (or a subclass). False without
// instigator, board or AreaType (not inverted).
struct FQuillstoneAIReactionCondition_IsInstigatorInsideArea : FOstraAIReactionCondition
{
    OSTRA_AI_REACTION_CONDITION(FQuillstoneAIReactionCondition_IsInstigatorInsideArea)
    bool bInvert = false;
    TSubclassOf<AQuillstonePopulationAreaTrigger> AreaType;
};

// Value against the fact's integer (0 for an unknown fact), Value on the left: Greater means Value exceeds the fact.
// False without the AI world service, the quest service or its facts, or without FactTag.
struct FQuillstoneAIReactionCondition_IsIntFactCheck : FOstraAIReactionCondition
{
    OSTRA_AI_REACTION_CONDITION(FQuillstoneAIReactionCondition_IsIntFactCheck)
    FQuillstoneAIReactionCondition_ValueCheckType CheckType = FQuillstoneAIReactionCondition_ValueCheckType::Equal;
    FGameplayTag FactTag;
    int32 Value = 0;
};

// The game clock of the owner's world says night; false without the owner or the clock.
struct FQuillstoneAIReactionCondition_IsNight : FOstraAIReactionCondition
{
    OSTRA_AI_REACTION_CONDITION(FQuillstoneAIReactionCondition_IsNight)
};

// No enemy of the owner within Distance (the AI world service's enemy query); without the service there is none.
struct FQuillstoneAIReactionCondition_NoEnemiesNearby : FOstraAIReactionCondition
{
    OSTRA_AI_REACTION_CONDITION(FQuillstoneAIReactionCondition_NoEnemiesNearby)
    bool bInvert = false;
    float Distance = 1000.0f;
};

// The time of day lies strictly between From and To, over midnight when From is later than To. False without the
// owner or the game clock (not inverted).
struct FQuillstoneAIReactionCondition_TimeIsBetween : FOstraAIReactionCondition
{
    OSTRA_AI_REACTION_CONDITION(FQuillstoneAIReactionCondition_TimeIsBetween)
    FDayTime From;
    FDayTime To;
    bool bInvert = false;
};

// Whether Now lies strictly between From and To (hours of the day), over midnight when From > To.
bool QuillstoneIsTimeBetween(const FDayTime& From, const FDayTime& To, const FDayTime& Now);
