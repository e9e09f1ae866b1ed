#pragma once
// The reaction condition kinds of the AI plug-in. Distances are in centimetres, angles in degrees. A kind reads the
// stubs, boards and services it names and never changes them; a missing stub, board or service gives the answer its
// comment states. Attitudes are the factions controller's, Neutral when a side is missing.
#include "OstraAIReactionCondition.h"

QS_ENUM(EOstraAIReactionCondition_CheckTarget, uint8, Owner = 0, Instigator = 1, AbilityTarget = 2, Player = 3)
enum class EOstraAIAttitude : uint8;

#define OSTRA_AI_REACTION_CONDITION(Kind)                                                                              \
    QS_DERIVED_STRUCT(Kind, FOstraAIReactionCondition)                                                                 \
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }                                   \
    bool Check(const UOstraAIStub* Owner, const FOstraAIHandledSituations* Entry, const UOstraAIStub* Instigator,      \
               const UOstraAIStub* AbilityTarget, const FGameplayTag& SignalSituation) const override;

// No ability target: false. Nothing blocks a 5 cm sphere on the visibility channel from owner to target.
struct FOstraAIReactionCondition_AbilityTargetInVisibilityLineTrace : FOstraAIReactionCondition
{
    OSTRA_AI_REACTION_CONDITION(FOstraAIReactionCondition_AbilityTargetInVisibilityLineTrace)
};

// No ability target: false. The target is at most Distance away.
struct FOstraAIReactionCondition_AbilityTargetIsCloserThan : FOstraAIReactionCondition
{
    OSTRA_AI_REACTION_CONDITION(FOstraAIReactionCondition_AbilityTargetIsCloserThan)
    float Distance = 0.0f;
};

// The owner's board counts a hostile.
struct FOstraAIReactionCondition_HasAnyHostile : FOstraAIReactionCondition
{
    OSTRA_AI_REACTION_CONDITION(FOstraAIReactionCondition_HasAnyHostile)
};

// The instigator's board records a drawn weapon; false without its board.
struct FOstraAIReactionCondition_InstigatorHasDrawnWeapon : FOstraAIReactionCondition
{
    OSTRA_AI_REACTION_CONDITION(FOstraAIReactionCondition_InstigatorHasDrawnWeapon)
};

// The instigator's board has exactly Tag among its own tags; false without its board (not inverted).
struct FOstraAIReactionCondition_InstigatorHasTag : FOstraAIReactionCondition
{
    OSTRA_AI_REACTION_CONDITION(FOstraAIReactionCondition_InstigatorHasTag)
    bool bInvert = false;
    FGameplayTag Tag;
};

// 359 or more: always. Otherwise the instigator's direction in the horizontal plane lies within half the angle of
// the owner's facing. False without owner or instigator.
struct FOstraAIReactionCondition_InstigatorInFront : FOstraAIReactionCondition
{
    OSTRA_AI_REACTION_CONDITION(FOstraAIReactionCondition_InstigatorInFront)
    float AcceptedAngle = 160.0f;
};

// The owner's board senses the instigator.
struct FOstraAIReactionCondition_InstigatorInSight : FOstraAIReactionCondition
{
    OSTRA_AI_REACTION_CONDITION(FOstraAIReactionCondition_InstigatorInSight)
};

// Nothing blocks a 5 cm sphere on the visibility channel from the owner's eyes to the instigator; false without.
struct FOstraAIReactionCondition_InstigatorInVisibilityLineTrace : FOstraAIReactionCondition
{
    OSTRA_AI_REACTION_CONDITION(FOstraAIReactionCondition_InstigatorInVisibilityLineTrace)
};

// No instigator: true. The instigator is less than Distance away.
struct FOstraAIReactionCondition_InstigatorIsCloserThan : FOstraAIReactionCondition
{
    OSTRA_AI_REACTION_CONDITION(FOstraAIReactionCondition_InstigatorIsCloserThan)
    float Distance = 0.0f;
};

// No instigator: true. The heights differ by less than Distance.
struct FOstraAIReactionCondition_InstigatorIsVerticallyCloserThan : FOstraAIReactionCondition
{
    OSTRA_AI_REACTION_CONDITION(FOstraAIReactionCondition_InstigatorIsVerticallyCloserThan)
    float Distance = 0.0f;
};

// The instigator's pawn is dead; one missing, not ready or without a board counts as dead.
struct FOstraAIReactionCondition_InstigatorIsDead : FOstraAIReactionCondition
{
    OSTRA_AI_REACTION_CONDITION(FOstraAIReactionCondition_InstigatorIsDead)
};

struct FOstraAIReactionCondition_InstigatorIsHostile : FOstraAIReactionCondition
{
    OSTRA_AI_REACTION_CONDITION(FOstraAIReactionCondition_InstigatorIsHostile)
};

// The negation: true without an instigator.
struct FOstraAIReactionCondition_InstigatorIsNotHostile : FOstraAIReactionCondition_InstigatorIsHostile
{
    QS_DERIVED_STRUCT(FOstraAIReactionCondition_InstigatorIsNotHostile, FOstraAIReactionCondition_InstigatorIsHostile)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    bool Check(const UOstraAIStub* Owner, const FOstraAIHandledSituations* Entry, const UOstraAIStub* Instigator, const UOstraAIStub* AbilityTarget,
               const FGameplayTag& SignalSituation) const override;
};

// True without an instigator.
struct FOstraAIReactionCondition_InstigatorIsNotFriendly : FOstraAIReactionCondition
{
    OSTRA_AI_REACTION_CONDITION(FOstraAIReactionCondition_InstigatorIsNotFriendly)
};

// The instigator runs a reaction whose situation is exactly one of Situations or one of their parents; false
// without instigator or board (not inverted).
struct FOstraAIReactionCondition_InstigatorReactsToSituation : FOstraAIReactionCondition
{
    OSTRA_AI_REACTION_CONDITION(FOstraAIReactionCondition_InstigatorReactsToSituation)
    bool bInvert = false;
    FGameplayTagContainer Situations;
};

// The player's stub is less than Distance from the instigator; false without either (not inverted).
struct FOstraAIReactionCondition_IsPlayerNearInstigator : FOstraAIReactionCondition
{
    OSTRA_AI_REACTION_CONDITION(FOstraAIReactionCondition_IsPlayerNearInstigator)
    bool bInvert = false;
    float Distance = 500.0f;
};

// The owner's board senses the player's stub; false without either (not inverted).
struct FOstraAIReactionCondition_IsPlayerInSight : FOstraAIReactionCondition
{
    OSTRA_AI_REACTION_CONDITION(FOstraAIReactionCondition_IsPlayerInSight)
    bool bInvert = false;
};

// The chosen stub carries "OstraAI.Transport" (or a tag below it); a missing stub gives false.
struct FOstraAIReactionCondition_IsFromTransport : FOstraAIReactionCondition
{
    OSTRA_AI_REACTION_CONDITION(FOstraAIReactionCondition_IsFromTransport)
    EOstraAIReactionCondition_CheckTarget CheckTarget = EOstraAIReactionCondition_CheckTarget::Owner;
};

// The negation; a missing stub still gives false.
struct FOstraAIReactionCondition_IsNotFromTransport : FOstraAIReactionCondition
{
    OSTRA_AI_REACTION_CONDITION(FOstraAIReactionCondition_IsNotFromTransport)
    EOstraAIReactionCondition_CheckTarget CheckTarget = EOstraAIReactionCondition_CheckTarget::Owner;
};

// Some agent of Faction within Distance of the owner (the owner too) could be alerted: it has a board, is not in
// combat, runs no reaction and has a reaction for Situation. Without the AI world service: bInvert.
struct FOstraAIReactionCondition_IsAbleToAlert : FOstraAIReactionCondition
{
    OSTRA_AI_REACTION_CONDITION(FOstraAIReactionCondition_IsAbleToAlert)
    FOstraAIReactionCondition_IsAbleToAlert();
    bool bInvert = false;
    float Distance = 5000.0f;
    FGameplayTag Situation;
    FGameplayTag Faction;
};

// The instigator's pawn moves at MinimalSpeed (cm/s) or more, within MinimalAngle degrees of the direction towards
// the owner's pawn. False without either pawn.
struct FOstraAIReactionCondition_InstigatorMovingIntoMyDirection : FOstraAIReactionCondition
{
    OSTRA_AI_REACTION_CONDITION(FOstraAIReactionCondition_InstigatorMovingIntoMyDirection)
    float MinimalAngle = 90.0f;
    float MinimalSpeed = 10.0f;
};

// The negation of the base's test (true without either pawn).
struct FOstraAIReactionCondition_InstigatorNotMovingIntoMyDirection : FOstraAIReactionCondition_InstigatorMovingIntoMyDirection
{
    QS_DERIVED_STRUCT(FOstraAIReactionCondition_InstigatorNotMovingIntoMyDirection, FOstraAIReactionCondition_InstigatorMovingIntoMyDirection)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    bool Check(const UOstraAIStub* Owner, const FOstraAIHandledSituations* Entry, const UOstraAIStub* Instigator, const UOstraAIStub* AbilityTarget,
               const FGameplayTag& SignalSituation) const override;
};

// The owner's board leads along no spline; false without its board (not inverted).
struct FOstraAIReactionCondition_IsNotFollowingSpline : FOstraAIReactionCondition
{
    OSTRA_AI_REACTION_CONDITION(FOstraAIReactionCondition_IsNotFollowingSpline)
    bool bInvert = false;
};

// The owner has Tag (its board's own tags or their parents); false for an agent not initialised (not inverted).
struct FOstraAIReactionCondition_OwnerHasTag : FOstraAIReactionCondition
{
    OSTRA_AI_REACTION_CONDITION(FOstraAIReactionCondition_OwnerHasTag)
    bool bInvert = false;
    FGameplayTag Tag;
};

// The owner's board does not sense the instigator (true without board or instigator).
struct FOstraAIReactionCondition_InstigatorNotInSight : FOstraAIReactionCondition
{
    OSTRA_AI_REACTION_CONDITION(FOstraAIReactionCondition_InstigatorNotInSight)
};

// The player's pawn is nearer to the owner than Distance (inverted: farther; equal fails both ways); false without
// the player's pawn.
struct FOstraAIReactionCondition_PlayerCloserThan : FOstraAIReactionCondition
{
    OSTRA_AI_REACTION_CONDITION(FOstraAIReactionCondition_PlayerCloserThan)
    bool bInvert = false;
    float Distance = 5000.0f;
};

// The owner lacks "OstraAI.Flag.IgnoreStealing".
struct FOstraAIReactionCondition_NotIgnoringStealing : FOstraAIReactionCondition
{
    OSTRA_AI_REACTION_CONDITION(FOstraAIReactionCondition_NotIgnoringStealing)
};

// The entry is not resting on the owner's board; each start of the entry rests it for Duration seconds.
struct FOstraAIReactionCondition_Cooldown : FOstraAIReactionCondition
{
    OSTRA_AI_REACTION_CONDITION(FOstraAIReactionCondition_Cooldown)
    // Seconds the entry rests after each start.
    float Duration = 2.0f;
    void OnReactionStarted(const UOstraAIStub* Owner, const FOstraAIHandledSituations* Entry) const override;
};

// Situation is not blocked for the owner by the reactions controller; false (not inverted) for no situation or
// no controller.
struct FOstraAIReactionCondition_SituationNotBlocked : FOstraAIReactionCondition
{
    OSTRA_AI_REACTION_CONDITION(FOstraAIReactionCondition_SituationNotBlocked)
    bool bInvert = false;
    FGameplayTag Situation;
};

// The signal situation is exactly Situation (a processor's own conditions see none).
struct FOstraAIReactionCondition_SignaledBySituation : FOstraAIReactionCondition
{
    OSTRA_AI_REACTION_CONDITION(FOstraAIReactionCondition_SignaledBySituation)
    bool bInvert = false;
    FGameplayTag Situation;
};

// The chosen agent is in combat; a missing one, or no AI world service, gives bInvert.
struct FOstraAIReactionCondition_IsInCombatCheck : FOstraAIReactionCondition
{
    OSTRA_AI_REACTION_CONDITION(FOstraAIReactionCondition_IsInCombatCheck)
    bool bInvert = false;
    EOstraAIReactionCondition_CheckTarget CheckTarget = EOstraAIReactionCondition_CheckTarget::Instigator;
};

// The owner stands under a roof: five lines on the world-static channel, each to 2000 cm above its start, from the
// owner's pawn and from CheckSize cm off it along +X, -X, +Y and -Y, all hit something. False without pawn or world
// (not inverted).
struct FOstraAIReactionCondition_IsUnderRoof : FOstraAIReactionCondition
{
    OSTRA_AI_REACTION_CONDITION(FOstraAIReactionCondition_IsUnderRoof)
    bool bInvert = false;
    float CheckSize = 100.0f;
};

// The Checker's attitude towards the CheckTarget is Attitude (Friendly unless set). False (not inverted) when both
// name the same stub or one of them is missing.
struct FOstraAIReactionCondition_RelationCheck : FOstraAIReactionCondition
{
    OSTRA_AI_REACTION_CONDITION(FOstraAIReactionCondition_RelationCheck)
    FOstraAIReactionCondition_RelationCheck();
    bool bInvert = false;
    EOstraAIReactionCondition_CheckTarget Checker = EOstraAIReactionCondition_CheckTarget::Owner;
    EOstraAIReactionCondition_CheckTarget CheckTarget = EOstraAIReactionCondition_CheckTarget::Instigator;
    EOstraAIAttitude Attitude;
};
