#pragma once
// The game's reaction conditions: the world's clock, facts and areas as the AI's reactions see them. A kind that
// misses the service, stub or board it reads answers as its comment says.
#include "Reactions/OstraAIReactionConditions.h"
#include "OstraFormationTypes.h"
#include "TimeSystem/TimeSystemTypes.h"

#include <optional>

class AQuillstonePopulationAreaTrigger;
class UGameInstance;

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

// Rain falls in the owner's world: the world state's current weather preset has some rain. False without the owner,
// the world state or a preset (not inverted).
struct FQuillstoneAIReactionCondition_IsRaining : FOstraAIReactionCondition
{
    OSTRA_AI_REACTION_CONDITION(FQuillstoneAIReactionCondition_IsRaining)
    bool bInvert = false;
};

// The rain amount of the current weather preset of the game instance's world state (rain falls above 0); none for a
// null game instance, no world state or no preset.
std::optional<float> QuillstoneRainAmount(const UGameInstance* GameInstance);

// The owner's body type is BodyType; false without the owner (not inverted).
struct FQuillstoneAIReactionCondition_BodyType : FOstraAIReactionCondition
{
    OSTRA_AI_REACTION_CONDITION(FQuillstoneAIReactionCondition_BodyType)
    bool bInvert = false;
    FName BodyType = FName("Man");
};

// The owner is a crowd NPC: its community row holds exactly one phase, and that phase's behaviour is the crowd's. An
// owner without a row is none; false without the owner (not inverted).
struct FQuillstoneAIReactionCondition_IsCrowd : FOstraAIReactionCondition
{
    OSTRA_AI_REACTION_CONDITION(FQuillstoneAIReactionCondition_IsCrowd)
    bool bInvert = false;
};

// Fewer than Limit agents run a reaction of the entry's reaction kind; true without the AI or its reactions.
struct FQuillstoneAIReactionCondition_Limited : FOstraAIReactionCondition
{
    OSTRA_AI_REACTION_CONDITION(FQuillstoneAIReactionCondition_Limited)
    int32 Limit = 0;
};

// The court's alert stage, as the game's reactions cached it this frame, is High; false without them.
struct FQuillstoneAIReactionCondition_CorvantAlertIsHigh : FOstraAIReactionCondition
{
    OSTRA_AI_REACTION_CONDITION(FQuillstoneAIReactionCondition_CorvantAlertIsHigh)
};

// The player fights: its agent waits for forced combat; else, while the cached in-combat flag is set and the agent
// is in combat, some attacker of it is targetable and its board is not in passive combat; else the cached flag.
struct FQuillstoneAIReactionCondition_IsCombatModeActive : FOstraAIReactionCondition
{
    OSTRA_AI_REACTION_CONDITION(FQuillstoneAIReactionCondition_IsCombatModeActive)
};

// The fact's integer exceeds Value (the fact on the left, unlike IsIntFactCheck). False without the quest service,
// its facts or FactTag.
struct FQuillstoneAIReactionCondition_IsIntFactGreaterThan : FOstraAIReactionCondition
{
    OSTRA_AI_REACTION_CONDITION(FQuillstoneAIReactionCondition_IsIntFactGreaterThan)
    FGameplayTag FactTag;
    int32 Value = 0;
};

// The game clock of the owner's world says day; false without the owner or the clock.
struct FQuillstoneAIReactionCondition_IsDay : FOstraAIReactionCondition
{
    OSTRA_AI_REACTION_CONDITION(FQuillstoneAIReactionCondition_IsDay)
};

// The transport whose formation the owner marches in is defeated; false without board, formation or transport
// (not inverted).
struct FQuillstoneAIReactionCondition_Transport_IsDefeated : FOstraAIReactionCondition
{
    OSTRA_AI_REACTION_CONDITION(FQuillstoneAIReactionCondition_Transport_IsDefeated)
    bool bInvert = false;
};

// The owner's formation is in State; false without board or formation (not inverted).
struct FQuillstoneAIReactionCondition_Transport_IsInState : FOstraAIReactionCondition
{
    OSTRA_AI_REACTION_CONDITION(FQuillstoneAIReactionCondition_Transport_IsInState)
    EOstraFormationState State = EOstraFormationState::Active;
    bool bInvert = false;
};

// No other member of the owner's guard area runs a reaction to this instigator; true without board or area (not
// inverted).
struct FQuillstoneAIReactionCondition_GuardArea_ReactionNotPlayedByOtherGuard : FOstraAIReactionCondition
{
    OSTRA_AI_REACTION_CONDITION(FQuillstoneAIReactionCondition_GuardArea_ReactionNotPlayedByOtherGuard)
    bool bInvert = false;
};

// No other member of the owner's guard area stands strictly nearer to the instigator (with
// bCheckOnlyIfGuardSeesInstigator only the members observing an instigator that has a board count). True (not
// inverted) without board, area or instigator, and with bIgnoreIfAlreadyExecuted while the owner runs a reaction.
struct FQuillstoneAIReactionCondition_GuardArea_IsTheClosestGuard : FOstraAIReactionCondition
{
    OSTRA_AI_REACTION_CONDITION(FQuillstoneAIReactionCondition_GuardArea_IsTheClosestGuard)
    bool bInvert = false;
    bool bIgnoreIfAlreadyExecuted = true;
    bool bCheckOnlyIfGuardSeesInstigator = true;
};

// The owner's guard area holds the instigator's location; bInvert without area or instigator.
struct FQuillstoneAIReactionCondition_GuardArea_InvestigatorInsideArea : FOstraAIReactionCondition
{
    OSTRA_AI_REACTION_CONDITION(FQuillstoneAIReactionCondition_GuardArea_InvestigatorInsideArea)
    bool bInvert = false;
};

// The owner's guard area is restricted; bInvert without area.
struct FQuillstoneAIReactionCondition_GuardArea_IsRestricted : FOstraAIReactionCondition
{
    OSTRA_AI_REACTION_CONDITION(FQuillstoneAIReactionCondition_GuardArea_IsRestricted)
    bool bInvert = false;
};

// An owner out of combat may always; one in combat only when its formation lets combat start (false without one).
struct FQuillstoneTransport_ReactionCondition_CanTransportStartCombat : FOstraAIReactionCondition
{
    OSTRA_AI_REACTION_CONDITION(FQuillstoneTransport_ReactionCondition_CanTransportStartCombat)
};

// An owner in combat may always; one out of combat only while its formation is InCombat (false without one).
struct FQuillstoneTransport_ReactionCondition_CanTransportStopCombat : FOstraAIReactionCondition
{
    OSTRA_AI_REACTION_CONDITION(FQuillstoneTransport_ReactionCondition_CanTransportStopCombat)
};
