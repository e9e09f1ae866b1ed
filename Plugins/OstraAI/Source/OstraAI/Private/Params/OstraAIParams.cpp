/*
 * Registers the parameter structs behind AI actions, movement tasks and reactions with the object
 * system, then implements the few methods they carry. The registrations name the fields that
 * reflection can reach. Action and task structs turn their fields into a readable description, and
 * some also into gameplay tags. Several reaction structs answer CanReact from the owner's board,
 * its attitudes and the state of the subsystem. Those checks differ in what a missing object
 * means, some refusing and others allowing, and the combat check can also write to the board and
 * the attitudes.
 */
#include "Params/OstraAIParams.h"
#include "Params/OstraAIParams_Reaction.h"
#include "Core/StringUtils.h"
#include "Core/Text.h"
#include "Framework/Actor.h"
#include "Object/ClassRegistration.h"
#include "GuardAreaInterface.h"
#include "OstraAIBoard.h"
#include "OstraAIControllers.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"

// Without a property lambda the struct is registered by name alone, with no fields listed for it.
QS_IMPLEMENT_STRUCT(FOstraAIParams, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIParams_Wait, "OstraAI", [](auto& S) {
    // In seconds, as the description prints it.
    QS_PROPERTY(S, Duration);
})
QS_IMPLEMENT_STRUCT(FOstraAIParams_Attack, "OstraAI", [](auto& S) {
    // A gameplay tag rather than a vector or angle; GetTags puts it beside the attack tag, so the
    // direction can be matched like any other tag.
    QS_PROPERTY(S, Direction);
    QS_PROPERTY(S, AdditionalTags);
    QS_PROPERTY(S, AttackRange);
    // This flag and bNoIndicator reach tag queries only through GetTags, which turns each one that
    // is set into an attribute tag.
    QS_PROPERTY(S, bUnblockable);
    QS_PROPERTY(S, bNoIndicator);
})
QS_IMPLEMENT_STRUCT(FOstraAIParams_Block, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Direction);
    // In seconds; it appears in the description but has no part in the tags.
    QS_PROPERTY(S, Duration);
})
QS_IMPLEMENT_STRUCT(FOstraAIParams_CustomGuard, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, bEnableCustomGuard);
    QS_PROPERTY(S, CustomGuardDirectionMappings);
})
QS_IMPLEMENT_STRUCT(FOstraAIParams_AdditionalTags, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Tags);
})
QS_IMPLEMENT_STRUCT(FOstraAIParams_DashTo, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, AcceptableRadius);
    QS_PROPERTY(S, MaxDashNumbers);
    QS_PROPERTY(S, MinDashNumbers);
    QS_PROPERTY(S, MaxDashDistance);
    QS_PROPERTY(S, MinDashDistance);
    QS_PROPERTY(S, MaxDistortionLeftRight);
    QS_PROPERTY(S, MinDistortionLeftRight);
    QS_PROPERTY(S, MaxDistortionForward);
    QS_PROPERTY(S, MaxDistortionBackward);
    QS_PROPERTY(S, bAlwaysTryToChangeDashSides);
    QS_PROPERTY(S, bShowDebug);
})
QS_IMPLEMENT_STRUCT(FOstraAIParams_DashToRange, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, bRelativeRange);
    QS_PROPERTY(S, ArcAngle);
})
QS_IMPLEMENT_STRUCT(FOstraAIParams_Defense, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIParams_Follower, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, MaxDistanceThenTeleport);
})
QS_IMPLEMENT_STRUCT(FOstraAIParams_Leader, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIParams_MoveTo, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Location);
    QS_PROPERTY(S, Target);
    QS_PROPERTY(S, AcceptanceRadius);
    QS_PROPERTY(S, bReachTestIncludesAgentRadius);
    QS_PROPERTY(S, bAllowPartialPath);
    QS_PROPERTY(S, bRequireNavigableEndLocation);
    QS_PROPERTY(S, bProjectGoalLocation);
    QS_PROPERTY(S, bDontStopMovementOnRelease);
})
QS_IMPLEMENT_STRUCT(FOstraAIParams_MoveToPreferredRangeNodes, "OstraAI", [](auto& S) {
    // EvaluateInterval and Timeout are in seconds and RequiredFrontArcAngle is in degrees, going
    // by the units in the description.
    QS_PROPERTY(S, EvaluateInterval);
    QS_PROPERTY(S, Timeout);
    QS_PROPERTY(S, RequiredFrontArcAngle);
    QS_PROPERTY(S, TurnTowardsMovementDirectionBeforeMoving);
    QS_PROPERTY(S, PrioritisedAlias);
})
QS_IMPLEMENT_STRUCT(FOstraAIParams_Task, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIParams_Task_MoveBehindPlayer, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, TurnTowardsMovementDirectionBeforeMoving);
})
QS_IMPLEMENT_STRUCT(FOstraAIParams_Task_MoveToRange, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, ArcAngle);
    QS_PROPERTY(S, TurnTowardsMovementDirectionBeforeMoving);
    QS_PROPERTY(S, bKeepMovingUntilTargetIsReallyReached);
    QS_PROPERTY(S, bMoveToAPointWithLineOfSight);
})
QS_IMPLEMENT_STRUCT(FOstraAIParams_Task_MoveToOrbit, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Duration);
    QS_PROPERTY(S, AcceptableRadius);
})
QS_IMPLEMENT_STRUCT(FOstraAIParams_Task_MoveToSelectedAttackRange, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIParams_Task_MoveTowardGuardArea, "OstraAI", [](auto& S) {
    // A pair with a Min and a Max rather than one number; the description prints both ends.
    QS_PROPERTY(S, Timeout);
})
QS_IMPLEMENT_STRUCT(FOstraAIParams_Task_UseCustomIdleBehaviorLogicTask, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIParams_Reaction, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAISimpleFloatRange, "OstraAI", [](auto& S) {
    // Just the two ends, with no bound type, unlike the Range fields below that are read through
    // LowerBound and UpperBound.
    QS_PROPERTY(S, Min);
    QS_PROPERTY(S, Max);
})
QS_IMPLEMENT_STRUCT(FOstraAIParams_Reaction_AlertGuard, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, SearchDistance);
    QS_PROPERTY(S, Faction);
    QS_PROPERTY(S, Behaviour);
    QS_PROPERTY(S, InitialVoiceOver);
    QS_PROPERTY(S, RepeatedVoiceOver);
    QS_PROPERTY(S, VoiceOverRandomTime);
    QS_PROPERTY(S, AlertVoiceOver);
    QS_PROPERTY(S, AcceptanceDistance);
    QS_PROPERTY(S, GuardReaction);
    QS_PROPERTY(S, PawnNextReaction);
})
QS_IMPLEMENT_STRUCT(FOstraAIParams_Reaction_Alerted, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, InitialVoiceOver);
    QS_PROPERTY(S, RepeatedVoiceOver);
    QS_PROPERTY(S, VoiceOverRandomTime);
    QS_PROPERTY(S, FoundVoiceOver);
    QS_PROPERTY(S, StopVoiceOver);
    QS_PROPERTY(S, AcceptanceDistance);
    QS_PROPERTY(S, ReachedDistance);
    QS_PROPERTY(S, SearchTimer);
    QS_PROPERTY(S, StopSearchDistance);
})
QS_IMPLEMENT_STRUCT(FOstraAIParams_Reaction_BackToOrigin, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIParams_Reaction_ChaseAndCatch, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, DialogueInput);
    QS_PROPERTY(S, VoiceSet);
})
QS_IMPLEMENT_STRUCT(FOstraAIParams_Reaction_EngageInCombat, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, ActivationDistance);
    QS_PROPERTY(S, InitialDelay);
    QS_PROPERTY(S, VoiceSet);
    // Lets CanReact make a non-friendly instigator hostile first, instead of only checking for
    // hostiles that are already known.
    QS_PROPERTY(S, bForce);
})
QS_IMPLEMENT_STRUCT(FOstraAIParams_Reaction_EngageInDialogue, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIParams_Reaction_FormationStartCombat, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIParams_Reaction_GoToSituationOrigin, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, StartVoiceSet);
    QS_PROPERTY(S, ActivationDistance);
    QS_PROPERTY(S, StopDistance);
    QS_PROPERTY(S, bKeepApproaching);
    QS_PROPERTY(S, KeepDistance);
    QS_PROPERTY(S, EndReactionAfter);
    QS_PROPERTY(S, ContinuousVoiceSet);
    QS_PROPERTY(S, Action);
    QS_PROPERTY(S, VoiceOverTime);
})
QS_IMPLEMENT_STRUCT(FOstraAIParams_Reaction_HideFromFight, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, VoiceOver);
    QS_PROPERTY(S, DistanceFromFight);
    QS_PROPERTY(S, bDontRunFromFriendlies);
    QS_PROPERTY(S, bAlwaysRunFromPlayer);
})
QS_IMPLEMENT_STRUCT(FOstraAIParams_Reaction_InvestigateDeadBody, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, SuspicionRange);
    QS_PROPERTY(S, ApproachDistance);
    QS_PROPERTY(S, SearchRadius);
    QS_PROPERTY(S, SearchTimeMin);
    QS_PROPERTY(S, SearchTimeRandom);
    QS_PROPERTY(S, CheckingTimeMin);
    QS_PROPERTY(S, CheckingRandom);
    QS_PROPERTY(S, BodyNoticedVO);
    QS_PROPERTY(S, NearBodyVO);
    QS_PROPERTY(S, BodyCheckedVO);
    QS_PROPERTY(S, SearchVO);
    QS_PROPERTY(S, SearchOverVO);
    QS_PROPERTY(S, SearchFoundVO);
})
QS_IMPLEMENT_STRUCT(FOstraAIParams_Reaction_InvestigateSuspiciousIntruder, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, SuspicionRange);
    QS_PROPERTY(S, SuspicionVO);
    QS_PROPERTY(S, RecognitionRange);
    QS_PROPERTY(S, RecognitionVO);
    QS_PROPERTY(S, EscapeRange);
    QS_PROPERTY(S, EscapeVO);
    QS_PROPERTY(S, TimeToAttack);
})
QS_IMPLEMENT_STRUCT(FOstraAIParams_Reaction_Observe, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, ActivationDistance);
    QS_PROPERTY(S, VoiceSet);
    QS_PROPERTY(S, Action);
    QS_PROPERTY(S, RandomActionTime);
    QS_PROPERTY(S, bDrawWeapon);
    QS_PROPERTY(S, DeactivationDistance);
    QS_PROPERTY(S, DeactivationTimeout);
    QS_PROPERTY(S, bStartCombatIfContinued);
    QS_PROPERTY(S, CombatTimeout);
})
QS_IMPLEMENT_STRUCT(FOstraAIParams_Reaction_ObserveAndStepBack, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, ActivationDistance);
    QS_PROPERTY(S, VoiceSet);
    QS_PROPERTY(S, bDrawWeapon);
    QS_PROPERTY(S, DistanceThreshold);
    QS_PROPERTY(S, DistanceRange);
    QS_PROPERTY(S, DeactivationDistance);
    QS_PROPERTY(S, DeactivationTimeout);
    QS_PROPERTY(S, bStartCombatIfContinued);
    QS_PROPERTY(S, CombatTimeout);
    QS_PROPERTY(S, MaxStepBackDistance);
})
QS_IMPLEMENT_STRUCT(FOstraAIParams_Reaction_OnPathBlocked, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIParams_Reaction_PauseFormation, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, AggressionVoiceOver);
    QS_PROPERTY(S, RepeatableVoiceOver);
    QS_PROPERTY(S, RepeatableAction);
    QS_PROPERTY(S, ObserveDelay);
    QS_PROPERTY(S, VoiceSetRepeatableTimer);
    QS_PROPERTY(S, AggressionTimer);
    QS_PROPERTY(S, CombatTimer);
    QS_PROPERTY(S, MovementTimer);
    QS_PROPERTY(S, AproachDistance);
})
QS_IMPLEMENT_STRUCT(FOstraAIParams_Reaction_PersuadeIntruderToLeaveGuardArea, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, VoiceSetInitial);
    QS_PROPERTY(S, VoiceSet);
    QS_PROPERTY(S, VoiceSetAggressive);
    QS_PROPERTY(S, VoiceSetAttack);
    QS_PROPERTY(S, WarningInterval);
    QS_PROPERTY(S, Action);
    QS_PROPERTY(S, TimeToAttack);
    QS_PROPERTY(S, FollowDistance);
    QS_PROPERTY(S, ModifierMaxTime);
    QS_PROPERTY(S, ModifierGuardArea);
    QS_PROPERTY(S, ModifierGuard);
})
QS_IMPLEMENT_STRUCT(FOstraAIParams_Reaction_PersuadeToStopForbiddenAction, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Action);
    QS_PROPERTY(S, VoiceOver);
    QS_PROPERTY(S, VoiceOverInitial);
    QS_PROPERTY(S, VoiceOverOnStop);
    QS_PROPERTY(S, VoiceOverOnCombat);
    QS_PROPERTY(S, VoiceOverTime);
    QS_PROPERTY(S, bStartCombatIfRepeated);
    QS_PROPERTY(S, RepeatitionsNumber);
    QS_PROPERTY(S, bDrawWeapon);
    QS_PROPERTY(S, bDrawWeaponOnStart);
    QS_PROPERTY(S, DrawWeaponAfterTime);
    QS_PROPERTY(S, DrawWeaponAfterRepetitions);
    QS_PROPERTY(S, bFollow);
    QS_PROPERTY(S, StartCombatTimer);
    QS_PROPERTY(S, ReactionStopTimer);
    QS_PROPERTY(S, FollowDistance);
})
QS_IMPLEMENT_STRUCT(FOstraAIParams_Reaction_ReactToBloodDrinking, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIParams_Reaction_ResumeFormation, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, VoiceOver);
})
QS_IMPLEMENT_STRUCT(FOstraAIParams_Reaction_RunAway, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, ActivationDistance);
    QS_PROPERTY(S, VoiceSet);
    QS_PROPERTY(S, VoiceSetRepeatable);
    QS_PROPERTY(S, VoiceSetRepeatableTimer);
    QS_PROPERTY(S, ActionAtGoal);
    QS_PROPERTY(S, DistanceThreshold);
    QS_PROPERTY(S, DistanceRange);
    QS_PROPERTY(S, DeactivationTimeout);
    QS_PROPERTY(S, RememberFor);
    QS_PROPERTY(S, MaxRunAwayDistance);
    QS_PROPERTY(S, bPanicking);
})
QS_IMPLEMENT_STRUCT(FOstraAIParams_Reaction_SetInstigatorAsHostile, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, VoiceOver);
})
QS_IMPLEMENT_STRUCT(FOstraAIParams_Reaction_SetPlayerAsHostile, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, VoiceOver);
})
QS_IMPLEMENT_STRUCT(FOstraAIParams_Reaction_StartedRaining, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Distance);
    QS_PROPERTY(S, ActionPointTag);
    QS_PROPERTY(S, bAnyActionPointTag);
    QS_PROPERTY(S, bOnlyReactionActionPoints);
    QS_PROPERTY(S, bUnderRoofCheck);
})
QS_IMPLEMENT_STRUCT(FOstraAIParams_Reaction_StaticFear, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, ActivationDistance);
    QS_PROPERTY(S, VoiceSet);
    QS_PROPERTY(S, DeactivationTimeout);
    QS_PROPERTY(S, bDeactivateIfSignalNotReceived);
    QS_PROPERTY(S, VoiceOverRandomTime);
    QS_PROPERTY(S, RememberFor);
    QS_PROPERTY(S, bPanicking);
})
QS_IMPLEMENT_STRUCT(FOstraAIParams_Reaction_VoiceOver, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, ActivationDistance);
    QS_PROPERTY(S, VoiceSet);
    QS_PROPERTY(S, Action);
})

namespace
{
// Fills each numbered placeholder with the argument at that position, so the list order must
// follow the numbers in the pattern. With "Wait {0} sec" and a single argument of 2 the result is
// "Wait 2 sec".
FString FormatParams(const char* Pattern, std::initializer_list<FText> Arguments)
{
    return FText::Format(FText::FromString(Pattern), Arguments).ToString();
}

// Keeps only the number of the bound. Whether the bound is inclusive, exclusive or open is lost,
// so the text made from it is for reading and not for rebuilding the range.
FText RangeBound(const FFloatRangeBound& Bound) { return FText::AsNumber(Bound.Value); }
} // namespace

FString FOstraAIParams_Wait::GetDescription() const { return FormatParams("Wait {0} sec", {FText::AsNumber(Duration)}); }

FGameplayTagContainer FOstraAIParams_Wait::GetTags() const { return FGameplayTagContainer(TAG_OstraAI_Action_Generic_Wait); }

// Builds a fresh container on each call, so a change to the fields shows up in the next call and
// the caller can alter the result without touching the struct.
FGameplayTagContainer FOstraAIParams_Attack::GetTags() const
{
    // The attack tag goes in first and unconditionally, so a query for attacks matches whatever
    // the direction, extra tags and flags are. An attack with bUnblockable set and bNoIndicator
    // clear carries the attack tag, its direction, the additional tags and the unblockable
    // attribute.
    FGameplayTagContainer Result(TAG_OstraAI_Action_Attack);
    Result.AddTag(Direction);
    Result.AppendTags(AdditionalTags);
    if (bUnblockable)
    {
        Result.AddTag(TAG_OstraAI_Action_Attribute_Unblockable);
    }
    if (bNoIndicator)
    {
        Result.AddTag(TAG_OstraAI_Action_Attribute_NoIndicator);
    }
    return Result;
}

FString FOstraAIParams_Block::GetDescription() const
{
    FString DirectionText = Direction.ToString();
    // The shared parent path of the direction tags, 18 characters long. Renaming that tag branch
    // means changing this text too, or descriptions go back to showing the full tag.
    static constexpr std::string_view Prefix = "OstraAI.Direction.";
    // Only a leading match is cut. OstraAI.Direction.Left with a Duration of 1.5 gives
    // "Defense.Guard: Left 1.5s", while a tag from another branch is printed whole.
    if (DirectionText.starts_with(Prefix))
    {
        // Works on the local copy of the text; the Direction tag itself is unchanged.
        DirectionText.erase(0, Prefix.size());
    }
    return QS::Printf("Defense.Guard: %s %gs", DirectionText.c_str(), double(Duration));
}

FGameplayTagContainer FOstraAIParams_Block::GetTags() const
{
    // The direction is a second tag beside the block tag, so a query can ask for blocking in
    // general or for one side.
    FGameplayTagContainer Result(TAG_OstraAI_Action_Defense_Block);
    Result.AddTag(Direction);
    return Result;
}

FString FOstraAIParams_AdditionalTags::GetDescription() const { return Tags.ToStringSimple(); }

FString FOstraAIParams_DashToRange::GetDescription() const
{
    // Bounds of 200 and 400 read "Dash To Range 200..400".
    return FormatParams("Dash To Range {0}..{1}", {RangeBound(Range.LowerBound), RangeBound(Range.UpperBound)});
}

FString FOstraAIParams_MoveToPreferredRangeNodes::GetDescription() const
{
    // The %g format drops trailing zeros, so an interval of 0.50 prints as 0.5s and a timeout of
    // 10.0 as 10s. The order of the arguments must follow the pattern: interval, timeout, arc,
    // alias.
    return QS::Printf("Move To Preferred Range Nodes: %gs, %gs, %g degrees, prioritise %s", double(EvaluateInterval), double(Timeout),
                      double(RequiredFrontArcAngle), PrioritisedAlias.ToString().c_str());
}

FString FOstraAIParams_Task_MoveBehindPlayer::GetDescription() const
{
    return FormatParams("Move Behind Player To Range {0}..{1}", {RangeBound(Range.LowerBound), RangeBound(Range.UpperBound)});
}

FString FOstraAIParams_Task_MoveToRange::GetDescription() const
{
    // The third argument is passed whether or not the flag is set, so the {2} placeholder has
    // something to replace it in both cases.
    return FormatParams("Move To Range {0}..{1} {2}",
                        {RangeBound(Range.LowerBound), RangeBound(Range.UpperBound),
                         FText::FromString(bKeepMovingUntilTargetIsReallyReached ? "(Keep Moving Until Target Is Reached)" : "")});
}

FString FOstraAIParams_Task_MoveToOrbit::GetDescription() const { return FormatParams("Move To Orbit (Duration: {0}s)", {FText::AsNumber(Duration)}); }

FString FOstraAIParams_Task_MoveTowardGuardArea::GetDescription() const
{
    // With Min 3 and Max 8 this reads "Move Toward Guard Area: Timeout(3,8)".
    return FormatParams("Move Toward Guard Area: Timeout({0},{1})", {FText::AsNumber(Timeout.Min), FText::AsNumber(Timeout.Max)});
}

FName FOstraAIParams_Reaction::GetReactionName() const
{
    // Function-local static, so the name is built on the first call and reused afterwards.
    static const FName Name("Reaction_Unknown");
    return Name;
}

// More than a query: with bForce set it may change the owner's board and attitude before
// answering. Those changes stay even when the answer is false, so calling it just to look can have
// lasting effects.
bool FOstraAIParams_Reaction_EngageInCombat::CanReact(UOstraAIStub* Owner, UOstraAIStub* Instigator) const
{
    UOstraAIBoard* Board = Owner ? Owner->GetAIBoard() : nullptr;
    // Covers both a null owner and an owner without a board, which makes the later uses of Owner
    // and Board valid.
    if (!Board)
    {
        return false;
    }
    // The forced path is for an instigator that is neither friendly nor already on the hostile
    // list. A friendly one is left alone even with bForce, and the HasHostile test keeps repeated
    // calls from adding the same instigator again.
    if (bForce && Instigator && Owner->GetAttitudeTowards(Instigator) != EOstraAIAttitude::Friendly && !Board->HasHostile(Instigator))
    {
        // The instigator is entered as sensed before it is made hostile, so by the time it is
        // added to the hostiles the board already knows of it.
        if (!Board->HasSensedObject(Instigator))
        {
            Board->AddSensedObject(Instigator);
        }
        // A neutral instigator is switched to Hostile here; for one that is Hostile already but
        // missing from the board's list, only the list is brought up to date.
        if (Owner->GetAttitudeTowards(Instigator) != EOstraAIAttitude::Hostile)
        {
            Owner->SetAttitudeTowards(Instigator, EOstraAIAttitude::Hostile, true);
        }
        Board->BP_AddHostile(Instigator);
    }
    // Evaluated after the forced step, so a hostile added just above can count in the same call.
    // The list must hold someone and one of them must be reachable: with three hostiles and none
    // reachable the answer is false.
    return !Board->Hostiles.empty() && Board->HasReachableHostile();
}

bool FOstraAIParams_Reaction_ReactToBloodDrinking::CanReact(UOstraAIStub* Owner, UOstraAIStub* Instigator) const
{
    const UOstraAIBoard* Board = Owner ? Owner->GetAIBoard() : nullptr;
    // A missing board or instigator refuses the reaction, since neither the attitude nor the
    // sensing could be judged.
    if (!Board || !Instigator)
    {
        return false;
    }
    // Refuses only when both conditions hold. A hostile the owner has not sensed still passes, and
    // so does a sensed instigator that is not hostile; a hostile already sensed does not.
    return !(Owner->GetAttitudeTowards(Instigator) == EOstraAIAttitude::Hostile && Board->HasSensedObject(Instigator));
}

// Limits the approach by where the player is, not the instigator, who is not consulted. The owner
// serves only to reach the guard area held in its board's combat data.
bool FOstraAIParams_Reaction_GoToSituationOrigin::CanReact(UOstraAIStub* Owner, UOstraAIStub* Instigator) const
{
    const UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    const UOstraAIStub* Player = AI ? AI->FindPlayerStub() : nullptr;
    const UOstraAIBoard* Board = Owner ? Owner->GetAIBoard() : nullptr;
    // Null when there is no board, no area is set, or the object does not implement the guard area
    // interface; the return below then treats the owner as not tied to an area.
    const auto* Area = Board ? Cast<IGuardAreaInterface>(Board->Combat.GuardArea.Get()) : nullptr;
    // The extent the guards' own approach allows around their area.
    constexpr float GuardAreaExtent = 5000.0f;
    // Allows by default: the distance matters only when both a player and an area exist. A player
    // 4000 units from the area passes the 5000 limit and one 6000 units away does not.
    return !Player || !Area || Area->IsWithinRadiusOfArea(Player->GetStubLocation(), GuardAreaExtent);
}

bool FOstraAIParams_Reaction_SetInstigatorAsHostile::CanReact(UOstraAIStub* Owner, UOstraAIStub* Instigator) const
{
    // The null test comes first so that IsHostileTowards is not called on a missing owner, for
    // which the answer is true. An owner already hostile to the instigator gets false, as there
    // would be nothing left to change.
    return !Owner || !Owner->IsHostileTowards(Instigator);
}

// Caps how many of these run at once through the subsystem's controller. Neither the owner nor the
// instigator is looked at, so the limit is shared and not per agent.
bool FOstraAIParams_Reaction_ChaseAndCatch::CanReact(UOstraAIStub* Owner, UOstraAIStub* Instigator) const
{
    const UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    const UOstraAIReactionsController* Reactions = AI ? AI->GetReactionsController() : nullptr;
    // Running reactions are counted by this struct's type. The comparison is strict because the
    // new one is not yet in the count: with MaxRunning at 2, one running allows another and two
    // running refuse it. Without a controller the answer is false.
    return Reactions && Reactions->CountRunningReactions(GetScriptStruct()) < MaxRunning;
}

bool FOstraAIParams_Reaction_SetPlayerAsHostile::CanReact(UOstraAIStub* Owner, UOstraAIStub* Instigator) const
{
    const UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    const UOstraAIStub* Player = AI ? AI->FindPlayerStub() : nullptr;
    // Player can be non-null only if the subsystem was found, so this one test also covers the use
    // of AI below.
    if (!Player)
    {
        return false;
    }
    // Goes through the subsystem's attitude lookup. Once the player counts as hostile to the owner
    // the reaction is refused, so it does not repeat.
    return AI->GetAttitude(Owner, Player) != EOstraAIAttitude::Hostile;
}
