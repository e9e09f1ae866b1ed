/*
 * Gives NPCs quest orders: lead along a spline, follow a player, move to an actor, flee from one,
 * and the matching stops. Activation resolves a target or starts watching for NPCs, and a found
 * NPC goes through ApplyWhenReady to the node's ApplyToNPC, which orders its AI controller. AI
 * events, bus events or helper callbacks wake the node with a code, which OnWakeUp turns into an
 * output pin. DrivenStubIds holds the NPCs a node has taken on and is emptied by Deactivate.
 * Stopping a leader or follower also reports an event on which its starting node finishes.
 */
#include "AI/Behavior/Event_MoveWithCallbackEnded.h"
#include "AI/QuillstoneAIControllerBase.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Characters/HumanoidNPCBase.h"
#include "Characters/QuillstoneCharacterBase.h"
#include "Camera/OstraCameraComponent.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "Core/Log.h"
#include "EventBus/EventBusComponent.h"
#include "Framework/NavigationSystem.h"
#include "Framework/PlayerController.h"
#include "Framework/SplineComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraAIBlueprintFunctionLibrary.h"
#include "OstraAIBoard.h"
#include "OstraAIEvent.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "Quest/QuestNPCNodeSupport.h"
#include "Quest/QuestNodeNPCFollowPlayer.h"
#include "Quest/QuestNodeNPCFollowSpline.h"
#include "Quest/QuestNodeNPCMoveToActor.h"
#include "Quest/QuestNodeNPCStartEscapeFromActor.h"
#include "Quest/QuestNodeNPCStopEscapeFromActor.h"
#include "Quest/QuestNodeNPCStopMovingAlongSpline.h"
#include "Quest/QuestNodeStopNPCStopFollowing.h"
#include "Quest/QuestSplinePath.h"
#include "QuestHelperInterface.h"
#include "QSBlueprintFunctionLibrary.h"
#include "QuillstoneNames.h"
#include "VantrelCharacterTags.h"

QS_IMPLEMENT_CLASS(UQuestNodeNPCFollowSpline, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, SplinePathRef);
    QS_PROPERTY(C, bWaitForPlayer);
    QS_PROPERTY(C, PlayerWanderOffRadius);
    // Added to PlayerWanderOffRadius to give the leader's stop radius, so it is no radius by
    // itself.
    QS_PROPERTY(C, LeaderStopOffset);
    // Goes both into the controller's spline order and onto the AI board.
    QS_PROPERTY(C, PlayerToFarEventRadius);
    QS_PROPERTY(C, TimeToTurnToPlayer);
    QS_PROPERTY(C, bMoveBackwards);
    QS_PROPERTY(C, bLoopMovementOnSpline);
    QS_PROPERTY(C, bShouldForceSpeed);
    QS_PROPERTY(C, ForceSpeed);
    QS_PROPERTY(C, OverrideMovementProfile);
    QS_PROPERTY(C, bIgnoreNavmeshAndNavlinksWhenOnSpline);
    QS_PROPERTY(C, bUseFastActionPointExitMode);
})
QS_IMPLEMENT_CLASS(UQuestNodeNPCFollowPlayer, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, TargetRef);
    QS_PROPERTY(C, FollowAreaTagRef);
    QS_PROPERTY(C, KeepDistanceToPlayer);
    QS_PROPERTY(C, TeleportDistance);
    QS_PROPERTY(C, ReturnToAPDistance);
    QS_PROPERTY(C, bUseFastActionPointExitMode);
})
QS_IMPLEMENT_CLASS(UQuestNodeNPCMoveToActor, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, TargetRef);
    QS_PROPERTY(C, bShouldTrackPosition);
    QS_PROPERTY(C, bShouldFollowTarget);
    QS_PROPERTY(C, bUseFastActionPointExitMode);
    QS_PROPERTY(C, MovementSpeedMultiplier);
    QS_PROPERTY(C, MovementProfile);
    // Period of the repeating BringNPCsCloser timer, which runs only with bShouldTrackPosition
    // set.
    QS_PROPERTY(C, TeleportToPlayerInterval);
    // Serves twice: as the distance beyond which an NPC is moved, and as the distance from the
    // player at which it is put down.
    QS_PROPERTY(C, PlayerTooFarDistance);
})
QS_IMPLEMENT_CLASS(UQuestNodeNPCStartEscapeFromActor, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, TargetRef);
    QS_PROPERTY(C, TargetRequest);
    QS_PROPERTY(C, WaypointTag);
    QS_PROPERTY(C, ReactionDistance);
    QS_PROPERTY(C, MovementSpeedMultiplier);
    QS_PROPERTY(C, MovementProfile);
    QS_PROPERTY(C, bUseFastActionPointExitMode);
})
QS_IMPLEMENT_CLASS(UQuestNodeNPCStopEscapeFromActor, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestNodeNPCStopMovingAlongSpline, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestNodeStopNPCStopFollowing, "Quillstone")

QS_DECLARE_LOG_CATEGORY(LogQuestNPCNodes);
QS_DEFINE_LOG_CATEGORY(LogQuestNPCNodes, Log);

namespace
{
using namespace QuestNPCNodes;
using namespace QuillstoneNames;

// Pins are found by name, so the constructors and the triggers share these constants; a spelling
// that differed in one place would not match its pin.
const FName PinFinished("Finished");
const FName PinPlayerTooFar("Player Too Far");
// Kept as a name and turned into text or a string where it is reported, as the callers need
// different types.
const FName NotControlledText("Found character is not controlled!");
// Spline-point search of a leader put back near the player: spacing and goal radius (world units).
constexpr float LeaderTeleportSpacing = 300.0f;
constexpr float LeaderTeleportGoalRadius = 100.0f;
// A blocked leader's teleport is tried again this many times, each 10 units higher.
constexpr int32 LeaderTeleportRetries = 5;
constexpr double LeaderTeleportRaise = 10.0;

void ReportNPCFailure(UQuestNode& Node, const char* Text) { Node.ReportError(FText::FromString(Text)); }

// "Out", staying, in Normal mode; a restored activation fires nothing again.
void FireOutStaying(const FQuestRunContext& Context, FQuestNodeActivation& Activation)
{
    // The second argument keeps the node active after the pulse, which it needs because its NPCs
    // and results arrive later.
    if (Context.Mode == EQuestActivationMode::Normal)
    {
        Activation.TriggerOutputByName(PinOut, true);
    }
    else
    {
        Activation.SetResult(-1);
    }
}

// A character without an ability component counts as no vampire and so takes the plain teleport.
bool IsVampire(const AQuillstoneCharacterBase& Character)
{
    const UAbilitySystemComponent* Abilities = Character.GetAbilitySystemComponent();
    return Abilities && Abilities->HasMatchingGameplayTag(TAG_NPC_IsVampire);
}

// The clean-up after a follower or leader teleport: its controller stops, its board no longer crouches.
void AfterTeleport(AActor& Actor, UOstraAIStub* Stub)
{
    // The actor need not be a pawn or have a controller; either gap just skips the stop. A path
    // begun at the old place no longer fits after the jump, hence the stop.
    if (auto* Controller = Cast<AQuillstoneAIControllerBase>(Cast<APawn>(&Actor) ? Cast<APawn>(&Actor)->GetController() : nullptr))
    {
        Controller->StopMovement();
    }
    if (UOstraAIBoard* Board = Stub ? Stub->GetAIBoard() : nullptr)
    {
        Board->Follower.bIsCrouchingToPlayer = false;
    }
}

// Gives the event's stub only if this node drives it. A recipient that is gone or belongs to
// another node gives null, so callers can act on the result without touching foreign NPCs.
UOstraAIStub* StubOfEvent(const UQuestNodeNPCBase& Node, const FOstraAIEvent& Event)
{
    UOstraAIStub* Stub = Event.Recipient.Get();
    return Stub && Node.IsDriving(int32(Stub->GetStubId())) ? Stub : nullptr;
}
} // namespace

// --- follow spline ---

UQuestNodeNPCFollowSpline::UQuestNodeNPCFollowSpline()
{
    AddInputPin(PinIn);
    AddOutputPin(PinOut);
    AddOutputPin(PinFinished);
    AddOutputPin(PinPlayerTooFar);
}

// The spline and the NPCs may turn up in either order. An NPC found before the spline is passed
// over by OnNPCFound, and OnTargetResolved asks for the present NPCs once the spline is known.
void UQuestNodeNPCFollowSpline::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    KeepNodeKey();
    FireOutStaying(Context, Activation);
    ResolveTarget(NodeWorld(*this), SplinePathRef);
    StartWatching(*this);
}

void UQuestNodeNPCFollowSpline::OnWakeUp(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (Activation.InputIndex == WakePlayerTooFar)
    {
        // Stays active, so the pin can fire again each time the player falls too far behind;
        // Finished below is triggered without staying.
        Activation.TriggerOutputByName(PinPlayerTooFar, true);
    }
    else if (Activation.InputIndex == WakeFinished)
    {
        Activation.TriggerOutputByName(PinFinished);
    }
}

void UQuestNodeNPCFollowSpline::Deactivate(FQuestRunContext& Context, ENodeGraphState State)
{
    UQuestNodeNPCBase::Deactivate(Context, State);
    // The loop runs over a copy, so a change to DrivenStubIds during a release cannot break the
    // iteration.
    for (int32 StubId : std::vector<int32>(DrivenStubIds))
    {
        // A full release: besides leader mode it takes back the movement profile and the follower
        // movement setting, which the stop event leaves in place.
        ReleaseLeader(StubId, true);
    }
    DrivenStubIds.clear();
    StopListening(*this, EventListener);
    DropWatchers();
    // Must be empty for the next activation, as OnTargetResolved ignores a new target while a
    // spline is still held.
    Spline.Reset();
}

void UQuestNodeNPCFollowSpline::OnTargetResolved(AActor* Target)
{
    // The first live spline wins. A second resolve is ignored, so NPCs already walking are not
    // ordered again.
    if (Spline.IsValid())
    {
        return;
    }
    auto* Path = Cast<AQuestSplinePath>(Target);
    if (!Path)
    {
        ReportNPCFailure(*this, "Not a Quest Spline Path");
        return;
    }
    Spline = Path;
    // Catches up on NPCs that were found before the spline was there and were therefore skipped.
    FindPresentNPCs(*this);
}

void UQuestNodeNPCFollowSpline::OnNPCFound(int32 StubId, AQuillstoneCharacterBase* Character)
{
    if (Spline.IsValid())
    {
        ApplyWhenReady(*this, StubId, Character);
    }
}

// Forgets the profile handle without popping it, so a later release for this id finds nothing to
// pop.
void UQuestNodeNPCFollowSpline::OnNPCLost(int32 StubId)
{
    RemoveDrivenStub(StubId);
    ProfileHandles.erase(StubId);
}

void UQuestNodeNPCFollowSpline::ApplyToNPC(int32 StubId, UOstraAIStub* Stub)
{
    // Registered before the checks below, so even an NPC that cannot be ordered now is visited by
    // Deactivate; ReleaseLeader copes with a missing character or controller.
    AddDrivenStub(StubId);
    // One listener serves all NPCs of the node, so it is made with the first of them and only
    // once. StubOfEvent later sorts out whose event it is.
    if (!EventListener.IsValid())
    {
        FGameplayTagContainer Tags;
        Tags.AddTag(TAG_OstraAI_Event_Follower_ExitFollowArea);
        Tags.AddTag(TAG_OstraAI_Event_Follower_StopFollowing);
        Tags.AddTag(TAG_OstraAI_Event_Follower_Teleport);
        // The callback holds the node weakly: if the node is destroyed first, the event is dropped
        // instead of reaching a dead object.
        TWeakObjectPtr<UQuestNodeNPCFollowSpline> Self(this);
        EventListener = Listen(*this, Tags, [Self](const FOstraAIEvent& Event) {
            if (UQuestNodeNPCFollowSpline* Node = Self.Get())
            {
                Node->OnFollowSplineEvent(Event);
            }
        });
    }
    AQuillstoneCharacterBase* Character = CharacterOf(Stub);
    if (!Character)
    {
        ReportNPCFailure(*this, "Tried to 'Move NPC along Spline' but this is not AQuillstoneCharacterBase.");
        return;
    }
    AQuillstoneAIControllerBase* Controller = ControllerOf(Character);
    if (!Controller)
    {
        ReportNPCFailure(*this, "Tried to 'Move NPC along Spline' without an AI Controller. The character could be dead.");
        return;
    }
    AQuestSplinePath* Path = Spline.Get();
    USplineComponent* SplineComponent = Path ? Path->SplineComponent : nullptr;
    // The spline order carries the fast action-point exit.
    Controller->AIMoveAlongSpline(Path, PlayerToFarEventRadius, bMoveBackwards, bUseFastActionPointExitMode);
    SetBlackboardFlag(*Controller, LeaderMode, true);
    // The board repeats the order's settings for the AI logic. It is filled before RestartLogic,
    // so the restarted logic begins with the complete set.
    if (UOstraAIBoard* Board = Stub->GetAIBoard())
    {
        FOstraAIBoardFragment_Leader& Leader = Board->Leader;
        Leader.bLeaderModeEnabled = true;
        Leader.TargetSpline = SplineComponent;
        Leader.bMoveBackward = bMoveBackwards;
        Leader.bLoopSpline = bLoopMovementOnSpline;
        Leader.bWaitForPlayer = bWaitForPlayer;
        Leader.TimeToTurnToPlayer = TimeToTurnToPlayer;
        Leader.bOverrideSpeed = bShouldForceSpeed;
        Leader.OverridenSpeed = ForceSpeed;
        Leader.PlayerToFarEventRadius = PlayerToFarEventRadius;
        // The stop radius lies outside the detection radius by the offset. With
        // PlayerWanderOffRadius 600 and LeaderStopOffset 200 the player is detected within 600 and
        // the stop radius is 800.
        Leader.LeaderStopRadius = LeaderStopOffset + PlayerWanderOffRadius;
        Leader.PlayerDetectionRadius = PlayerWanderOffRadius;
        // The start point: the spline's far end when walking it backwards.
        Leader.CurrentSplinePosition = bMoveBackwards && SplineComponent ? SplineComponent->GetSplineLength() : 0.0f;
        Leader.bIgnoreNavmeshAndNavlinksWhenOnSpline = bIgnoreNavmeshAndNavlinksWhenOnSpline;
    }
    SetFollowerMovement(*Character, true);
    if (OverrideMovementProfile)
    {
        const int32 Handle = Character->PushMovementProfile(OverrideMovementProfile);
        // Remembered per NPC so that ReleaseLeader can pop exactly this profile and leave those
        // pushed by others alone.
        ProfileHandles[StubId] = Handle;
        if (UOstraAIBoard* Board = Stub->GetAIBoard())
        {
            Board->Leader.MovementProfileHandle = Handle;
            Board->Leader.bHasCustomMovementProfile = true;
        }
    }
    // Comes last, after the flag, board, movement setting and profile, so that the logic starts
    // over with all of them in place.
    RestartLogic(*Controller);
}

// Ends leader mode in two strengths. With bRelease false, used on the stop event, only the mode
// flags and the spline are cleared. With true, used by Deactivate, the wait, the profile and the
// movement setting are undone as well. Calling it first with false and then with true is the
// normal course, so each step tolerates being repeated.
void UQuestNodeNPCFollowSpline::ReleaseLeader(int32 StubId, bool bRelease)
{
    UOstraAIStub* Stub = FindStub(*this, StubId);
    AQuillstoneCharacterBase* Character = CharacterOf(Stub);
    if (AQuillstoneAIControllerBase* Controller = ControllerOf(Character))
    {
        SetBlackboardFlag(*Controller, LeaderMode, false);
    }
    if (UOstraAIBoard* Board = Stub ? Stub->GetAIBoard() : nullptr)
    {
        FOstraAIBoardFragment_Leader& Leader = Board->Leader;
        Leader.bLeaderModeEnabled = false;
        Leader.TargetSpline.Reset();
        if (bRelease)
        {
            // The wait for the player is this node's.
            Leader.bWaitForPlayer = Leader.bWaitForPlayer && !bWaitForPlayer;
            Leader.MovementProfileHandle = -1;
            Leader.bHasCustomMovementProfile = false;
        }
    }
    // What follows acts on the character itself, so it needs both a full release and a living
    // character object.
    if (!bRelease || !Character)
    {
        return;
    }
    if (const auto Found = ProfileHandles.find(StubId); Found != ProfileHandles.end())
    {
        Character->PopMovementProfile(Found->second);
        // Erased after the pop, so a second release cannot pop the same handle twice.
        ProfileHandles.erase(Found);
    }
    SetFollowerMovement(*Character, false);
}

// The pins are not fired here: the wake codes go to OnWakeUp, which has the activation needed to
// trigger them. Board changes and teleports need no activation and are done at once.
void UQuestNodeNPCFollowSpline::OnFollowSplineEvent(const FOstraAIEvent& Event)
{
    UOstraAIStub* Stub = StubOfEvent(*this, Event);
    if (Event.EventTag == TAG_OstraAI_Event_Follower_StopFollowing)
    {
        Wake(*this, WakeFinished);
        if (Stub)
        {
            // The light release: the walk is over, but the profile and the movement setting stay
            // until Deactivate.
            ReleaseLeader(int32(Stub->GetStubId()), false);
        }
    }
    else if (Event.EventTag == TAG_OstraAI_Event_Follower_ExitFollowArea)
    {
        Wake(*this, WakePlayerTooFar);
    }
    else if (Event.EventTag == TAG_OstraAI_Event_Follower_Teleport && Stub)
    {
        MoveAheadAlongSpline(*Stub);
    }
}

// Puts a leader at a point further along its spline, taken from the board's state and not from the
// node's settings, so the search goes on from the NPC's current spline position and direction.
void UQuestNodeNPCFollowSpline::MoveAheadAlongSpline(UOstraAIStub& Stub)
{
    auto* Leader = Cast<AHumanoidNPCBase>(Stub.GetActor());
    const UOstraAIBoard* Board = Stub.GetAIBoard();
    if (!Leader || !Board)
    {
        return;
    }
    const FOstraAIBoardFragment_Leader& State = Board->Leader;
    float GoalDistance = 0.0f;
    FVector Target = UOstraAIBlueprintFunctionLibrary::GetMovementTargetAlongSpline(
        Leader, Cast<USplineComponent>(State.TargetSpline.Get()), GoalDistance, State.bMoveBackward, LeaderTeleportSpacing, LeaderTeleportGoalRadius,
        State.CurrentSplinePosition, State.bIgnoreNavmeshAndNavlinksWhenOnSpline);
    // A zero vector is taken as no point found. The leader then stays where it is, though the
    // clean-up at the end still runs.
    if (!Target.IsZero())
    {
        const FRotator Rotation = Leader->GetActorRotation();
        if (IsVampire(*Leader))
        {
            UQuestNodeNPCFollowPlayer::ShadowstepTo(Leader, Target, Rotation);
        }
        else
        {
            // Makes up to six tries: the found point itself, then five raised ones. The raises add
            // up, so for a point at Z 100 the heights are 100, 110, 120, 130, 140 and 150. The
            // first success ends the loop; if all fail, the leader stays where it was.
            for (int32 Attempt = 0; Attempt <= LeaderTeleportRetries; ++Attempt)
            {
                if (Attempt > 0)
                {
                    Target.Z += LeaderTeleportRaise;
                }
                if (Leader->TeleportTo(Target, Rotation))
                {
                    break;
                }
            }
        }
    }
    AfterTeleport(*Leader, &Stub);
}

// --- follow player ---

UQuestNodeNPCFollowPlayer::UQuestNodeNPCFollowPlayer()
{
    AddInputPin(PinIn);
    for (const char* Pin : {"Out", "ExitFollowArea", "MoveFarFromFollowArea", "ReturnToFollowArea", "ApproachedPlayer", "PathNotExist", "Finished"})
    {
        AddOutputPin(FName(Pin));
    }
}

// Watching for NPCs starts only in OnTargetResolved, so no follow order is given before the player
// is known.
void UQuestNodeNPCFollowPlayer::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    KeepNodeKey();
    FireOutStaying(Context, Activation);
    ResolveTarget(NodeWorld(*this), TargetRef);
}

void UQuestNodeNPCFollowPlayer::OnWakeUp(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    // Pairs each wake code with its pin. A code not in the table falls through the loop and fires
    // nothing.
    static const struct
    {
        int32 Code;
        const char* Output;
    } Outputs[] = {{WakeExitFollowArea, "ExitFollowArea"}, {WakeMoveFarFromArea, "MoveFarFromFollowArea"}, {WakeReturn, "ReturnToFollowArea"},
                   {WakeBackToNearDistance, "ApproachedPlayer"}, {WakeStopFollowing, "Finished"}, {WakePathNotExist, "PathNotExist"}};
    for (const auto& Entry : Outputs)
    {
        if (Entry.Code == Activation.InputIndex)
        {
            // Only the stop code ends the node; the other pins keep it active, as the player may
            // leave and re-enter the area many times.
            Activation.TriggerOutputByName(FName(Entry.Output), Entry.Code != WakeStopFollowing);
            return;
        }
    }
}

void UQuestNodeNPCFollowPlayer::Deactivate(FQuestRunContext& Context, ENodeGraphState State)
{
    UQuestNodeNPCBase::Deactivate(Context, State);
    // Has to come before the release loop: ReleaseFollower reports the stop-following event, which
    // this node listens for, and it would otherwise wake itself while shutting down.
    StopListening(*this, EventListener);
    for (int32 StubId : std::vector<int32>(DrivenStubIds))
    {
        // An NPC whose character is gone is skipped silently. An error is reported only for a
        // character that is there but has no usable controller.
        if (AQuillstoneCharacterBase* Character = CharacterOf(FindStub(*this, StubId)); Character && !ReleaseFollower(Character))
        {
            ReportError(FText::FromName(NotControlledText));
        }
    }
    DrivenStubIds.clear();
    DropWatchers();
}

void UQuestNodeNPCFollowPlayer::OnTargetResolved(AActor* Target)
{
    if (!Target)
    {
        ReportNPCFailure(*this, "No Valid Target Actor Found");
        return;
    }
    Player = Target;
    // Started after Player is set, because ApplyToNPC hands Player to the controller.
    StartWatching(*this);
}

void UQuestNodeNPCFollowPlayer::OnNPCFound(int32 StubId, AQuillstoneCharacterBase* Character)
{
    // Kept for TeleportNextToPlayer, which moves this character and uses the stub only for the
    // clean-up.
    Follower = Character;
    ApplyWhenReady(*this, StubId, Character);
}

void UQuestNodeNPCFollowPlayer::OnNPCLost(int32 StubId) { RemoveDrivenStub(StubId); }

void UQuestNodeNPCFollowPlayer::ApplyToNPC(int32 StubId, UOstraAIStub* Stub)
{
    AddDrivenStub(StubId);
    // Made once for the node, with the first NPC. The tags cover both events that become pins and
    // two requests, the area check and the teleport, which the node answers directly.
    if (!EventListener.IsValid())
    {
        FGameplayTagContainer Tags;
        for (const FGameplayTag& Tag :
             {FGameplayTag(TAG_OstraAI_Event_Follower_StopFollowing), FGameplayTag(TAG_OstraAI_Event_Follower_ExitFollowArea),
              FGameplayTag(TAG_OstraAI_Event_Follower_MoveFarFromArea), FGameplayTag(TAG_OstraAI_Event_Follower_Return),
              FGameplayTag(TAG_OstraAI_Event_Follower_Teleport), FGameplayTag(TAG_OstraAI_Event_Follower_BackToNearDistance),
              FGameplayTag(TAG_OstraAI_Event_Follower_CheckPlayerInArea), FGameplayTag(TAG_OstraAI_Event_Follower_PathNotExist)})
        {
            Tags.AddTag(Tag);
        }
        TWeakObjectPtr<UQuestNodeNPCFollowPlayer> Self(this);
        EventListener = Listen(*this, Tags, [Self](const FOstraAIEvent& Event) {
            if (UQuestNodeNPCFollowPlayer* Node = Self.Get())
            {
                Node->OnFollowPlayerEvent(Event);
            }
        });
    }
    UOstraAIBoard* Board = Stub->GetAIBoard();
    if (Board)
    {
        Board->Follower.bFollowerModeEnabled = true;
    }
    AQuillstoneCharacterBase* Character = CharacterOf(Stub);
    AQuillstoneAIControllerBase* Controller = ControllerOf(Character);
    if (!Controller)
    {
        return;
    }
    // The follow order carries the fast action-point exit.
    Controller->AIMoveToActor(Player.Get(), true, false, bUseFastActionPointExitMode);
    SetBlackboardFlag(*Controller, FollowerMode, true);
    if (Board)
    {
        Board->Follower.KeepDistanceToPlayer = KeepDistanceToPlayer;
        Board->Follower.TeleportDistance = TeleportDistance;
        Board->Follower.ReturnToAPDistance = ReturnToAPDistance;
    }
    // Gives the board a first answer before the logic restarts, so it does not begin with an area
    // flag from earlier.
    CheckPlayerInArea(Stub);
    SetFollowerMovement(*Character, true);
    RestartLogic(*Controller);
}

// One matching area is enough, and a point on the face of the bounding box counts as inside. With
// no player, no areas, or only areas that have been destroyed the answer is false.
bool UQuestNodeNPCFollowPlayer::IsPlayerInFollowArea() const
{
    const AActor* Followed = Player.Get();
    if (!Followed)
    {
        return false;
    }
    const FVector Location = Followed->GetActorLocation();
    for (const TWeakObjectPtr<AActor>& Area : FollowAreaActors)
    {
        if (const AActor* Actor = Area.Get(); Actor && Actor->GetComponentsBoundingBox(true).IsInsideOrOn(Location))
        {
            return true;
        }
    }
    return false;
}

void UQuestNodeNPCFollowPlayer::CheckPlayerInArea(UOstraAIStub* Stub)
{
    // The list is built anew on each check, so areas that have appeared or gone since are taken
    // into account. Without the clear, every check would add the same actors again.
    FollowAreaActors.clear();
    FActorReferenceResolveContext(NodeWorld(*this), FollowAreaTagRef).ResolveActors([this](AActor* Actor) -> uint8 {
        FollowAreaActors.emplace_back(Actor);
        return 0;
    });
    bPlayerInFollowArea = IsPlayerInFollowArea();
    if (UOstraAIBoard* Board = Stub ? Stub->GetAIBoard() : nullptr)
    {
        // The AI logic reads the result from the board; the node keeps its own copy in
        // bPlayerInFollowArea.
        Board->Follower.bIsPlayerInFollowArea = bPlayerInFollowArea;
    }
}

// The area check and the teleport are carried out on the spot. The other tags are only passed on
// as wake codes, and OnWakeUp picks the pin.
void UQuestNodeNPCFollowPlayer::OnFollowPlayerEvent(const FOstraAIEvent& Event)
{
    const FGameplayTag& Tag = Event.EventTag;
    UOstraAIStub* Stub = Event.Recipient.Get();
    if (Tag == TAG_OstraAI_Event_Follower_CheckPlayerInArea)
    {
        CheckPlayerInArea(Stub);
    }
    else if (Tag == TAG_OstraAI_Event_Follower_StopFollowing)
    {
        Wake(*this, WakeStopFollowing);
    }
    else if (Tag == TAG_OstraAI_Event_Follower_ExitFollowArea)
    {
        Wake(*this, WakeExitFollowArea);
    }
    else if (Tag == TAG_OstraAI_Event_Follower_MoveFarFromArea)
    {
        Wake(*this, WakeMoveFarFromArea);
    }
    else if (Tag == TAG_OstraAI_Event_Follower_Return)
    {
        Wake(*this, WakeReturn);
    }
    else if (Tag == TAG_OstraAI_Event_Follower_Teleport)
    {
        TeleportNextToPlayer(Stub);
    }
    else if (Tag == TAG_OstraAI_Event_Follower_BackToNearDistance)
    {
        Wake(*this, WakeBackToNearDistance);
    }
    else if (Tag == TAG_OstraAI_Event_Follower_PathNotExist)
    {
        Wake(*this, WakePathNotExist);
    }
}

// Needs a player character, because the search starts from its follow camera; any other followed
// actor leaves the follower where it is.
void UQuestNodeNPCFollowPlayer::TeleportNextToPlayer(UOstraAIStub* Stub)
{
    auto* PlayerCharacter = Cast<AQuillstonePlayerCharacter>(Player.Get());
    AActor* FollowerActor = Follower.Get();
    if (!PlayerCharacter || !FollowerActor)
    {
        return;
    }
    if (auto* Humanoid = Cast<AHumanoidNPCBase>(FollowerActor))
    {
        const bool bVampire = IsVampire(*Humanoid);
        FVector Point;
        // Looks for a point behind the camera, so the arrival is out of the player's view. The
        // distance setting depends on the way of travel. If no point is found there is no jump,
        // but the clean-up below still runs.
        if (UQSBlueprintFunctionLibrary::FindPointBehindTPPCamera(PlayerCharacter->FollowCamera, PlayerCharacter, Point,
                                                                 bVampire ? ShadowstepBehindCamera : TeleportBehindCamera))
        {
            if (bVampire)
            {
                ShadowstepTo(Humanoid, Point, Humanoid->GetActorRotation());
            }
            else
            {
                Humanoid->TeleportTo(Point, Humanoid->GetActorRotation());
            }
        }
    }
    // The event's stub may be gone by now, so it is looked up from the actor in that case.
    AfterTeleport(*FollowerActor, Stub ? Stub : UOstraAISubsystem::GetAIStubFromActor(FollowerActor));
}

// Used by this node's Deactivate and by the stop-following node, so it works from the character
// alone and not from any node's state. False means there was no controller and nothing was done.
// True covers the case without a stub too, where the controller has been stopped but there is no
// board to reset.
bool UQuestNodeNPCFollowPlayer::ReleaseFollower(AQuillstoneCharacterBase* Character)
{
    AQuillstoneAIControllerBase* Controller = ControllerOf(Character);
    if (!Controller)
    {
        return false;
    }
    Controller->AIStopFollowing();
    UOstraAIStub* Stub = UOstraAISubsystem::GetAIStubFromActor(Character);
    if (!Stub)
    {
        return true;
    }
    // A follow node listening for this tag wakes with WakeStopFollowing and fires Finished. This
    // is how a separate stop node brings the follow node to its end.
    QuestNPCNodes::ReportEventToStub(Stub, TAG_OstraAI_Event_Follower_StopFollowing);
    SetBlackboardFlag(*Controller, FollowerMode, false);
    if (UOstraAIBoard* Board = Stub->GetAIBoard())
    {
        Board->Follower.bFollowerModeEnabled = false;
    }
    SetFollowerMovement(*Character, false);
    return true;
}

// Takes any pawn, but only a humanoid NPC can make the move. Other pawns, and null, stay put and
// leave a warning in the log.
void UQuestNodeNPCFollowPlayer::ShadowstepTo(APawn* Pawn, const FVector& Location, const FRotator& Rotation)
{
    if (auto* Humanoid = Cast<AHumanoidNPCBase>(Pawn))
    {
        Humanoid->ShadowstepTo(Location, Rotation);
        return;
    }
    QS_LOG(LogQuestNPCNodes, Warning, "ShadowstepTo: %s has no event \"ShadowstepTo\"", Pawn ? Pawn->GetName().c_str() : "None");
}

// --- move to actor ---

UQuestNodeNPCMoveToActor::UQuestNodeNPCMoveToActor()
{
    AddInputPin(PinIn);
    AddOutputPin(PinOut);
    AddOutputPin(PinFinished);
}

void UQuestNodeNPCMoveToActor::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    KeepNodeKey();
    FireOutStaying(Context, Activation);
    // Only the target is looked up here. OnTargetResolved starts the watch for NPCs, so a move
    // order is never built before a target was found.
    ResolveTarget(NodeWorld(*this), TargetRef);
}

void UQuestNodeNPCMoveToActor::OnWakeUp(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    // The first ended move is enough, whichever NPC it belongs to. Tracking stops before the pin
    // fires, so no NPC is teleported after the node has reported its end.
    if (Activation.InputIndex == WakeMoveFinished)
    {
        StopTracking();
        Activation.TriggerOutputByName(PinFinished);
    }
}

void UQuestNodeNPCMoveToActor::Deactivate(FQuestRunContext& Context, ENodeGraphState State)
{
    UQuestNodeNPCBase::Deactivate(Context, State);
    StopTracking();
    // Each NPC may have a listener on its controller's event bus; these belong to the buses and
    // have to be removed one by one before the ids are forgotten.
    for (int32 StubId : std::vector<int32>(DrivenStubIds))
    {
        Unsubscribe(StubId);
    }
    DrivenStubIds.clear();
    DropWatchers();
}

void UQuestNodeNPCMoveToActor::OnTargetResolved(AActor* InTarget)
{
    if (!InTarget)
    {
        ReportNPCFailure(*this, "No Valid Target Actor Found");
        return;
    }
    Target = InTarget;
    StartWatching(*this);
}

void UQuestNodeNPCMoveToActor::OnNPCFound(int32 StubId, AQuillstoneCharacterBase* Character) { ApplyWhenReady(*this, StubId, Character); }

void UQuestNodeNPCMoveToActor::OnNPCLost(int32 StubId)
{
    // Unsubscribed first, so a lost NPC whose controller lives on cannot finish the node any more.
    Unsubscribe(StubId);
    RemoveDrivenStub(StubId);
    // The timer is shared by all NPCs and therefore stops only with the last one. A later NPC
    // starts it again through ApplyToNPC.
    if (DrivenStubIds.empty())
    {
        StopTracking();
    }
}

void UQuestNodeNPCMoveToActor::ApplyToNPC(int32 StubId, UOstraAIStub* Stub)
{
    AQuillstoneCharacterBase* Character = CharacterOf(Stub);
    AQuillstoneAIControllerBase* Controller = ControllerOf(Character);
    if (!Controller)
    {
        ReportNPCFailure(*this, "Actor doesn't have a controller, probably he's dead");
        return;
    }
    // An NPC can be applied more than once. Dropping its old listener first keeps to one listener
    // per NPC; otherwise the map entry would be overwritten and the old handle lost.
    Unsubscribe(StubId);
    if (UEventBusComponent* Bus = Controller->GetEventBus())
    {
        // Registered before the move order is given, so a move that ends at once is still heard.
        // The weak binding keeps the callback from running once the node is destroyed.
        const FDelegateHandle Handle = Bus->RegisterListener<UEvent_MoveWithCallbackEnded>(
            FEventBusListener::CreateWeakLambda(this, [this](UBaseEvent*) { Wake(*this, WakeMoveFinished); }));
        // The bus is stored with the handle, since a handle can be removed only from the bus that
        // issued it.
        MoveEndedHandles[StubId] = {Bus, Handle};
    }
    if (MovementProfile)
    {
        Character->PushMovementProfile(MovementProfile);
    }
    Controller->AIMoveToActor(Target.Get(), bShouldFollowTarget, bShouldTrackPosition, bUseFastActionPointExitMode);
    AddDrivenStub(StubId);
    UWorld* World = NodeWorld(*this);
    // Starts one repeating timer for the whole node. The validity check keeps further NPCs from
    // restarting it and so pushing back its next run.
    if (Target.IsValid() && bShouldTrackPosition && !TrackTimer.IsValid() && World)
    {
        World->GetTimerManager().SetTimer(TrackTimer, this, &UQuestNodeNPCMoveToActor::BringNPCsCloser, TeleportToPlayerInterval, true);
    }
}

// Keeps tracked NPCs from falling too far behind the player. The distance is measured to the first
// player's pawn, not to the move target. With no pawn this round does nothing and the timer tries
// again later.
void UQuestNodeNPCMoveToActor::BringNPCsCloser()
{
    UWorld* World = NodeWorld(*this);
    const APlayerController* PlayerController = World ? World->GetFirstPlayerController() : nullptr;
    const APawn* PlayerPawn = PlayerController ? PlayerController->GetPawn() : nullptr;
    if (!PlayerPawn)
    {
        return;
    }
    const FVector PlayerLocation = PlayerPawn->GetActorLocation();
    for (int32 StubId : DrivenStubIds)
    {
        AQuillstoneCharacterBase* Character = CharacterOf(FindStub(*this, StubId));
        if (!Character)
        {
            continue;
        }
        const FVector Away = Character->GetActorLocation() - PlayerLocation;
        // Exactly at the limit still counts as near enough, so an NPC just put down at that
        // distance is not moved again.
        if (Away.Size() <= PlayerTooFarDistance)
        {
            continue;
        }
        FVector Closer;
        // The goal lies on the line from the player to the NPC, at the limit distance. With a
        // limit of 3000, the player at X 0 and the NPC at X 5000, it is X 3000. It is then
        // projected onto the navigation mesh, so the NPC can walk on from there; if that fails, it
        // stays until the next round.
        if (FNavigationSystem::ProjectPointToNavigation(World, PlayerLocation + Away.GetSafeNormal() * double(PlayerTooFarDistance), Closer))
        {
            Character->TeleportTo(Closer, Character->GetActorRotation());
        }
    }
}

void UQuestNodeNPCMoveToActor::StopTracking()
{
    if (UWorld* World = NodeWorld(*this))
    {
        World->GetTimerManager().ClearTimer(TrackTimer);
    }
    // Done even without a world, because ApplyToNPC starts a new timer only while this handle is
    // invalid.
    TrackTimer.Invalidate();
}

// Can be called for an NPC with no listener, and repeatedly: the map entry decides, and it is
// erased at the end.
void UQuestNodeNPCMoveToActor::Unsubscribe(int32 StubId)
{
    const auto Found = MoveEndedHandles.find(StubId);
    if (Found == MoveEndedHandles.end())
    {
        return;
    }
    // The bus may have been destroyed together with its controller. There is then nothing to
    // unregister, but the entry still has to go.
    if (auto* Bus = Cast<UEventBusComponent>(Found->second.first.Get()))
    {
        Bus->UnregisterListener<UEvent_MoveWithCallbackEnded>(Found->second.second);
    }
    MoveEndedHandles.erase(Found);
}

// --- escape ---

UQuestNodeNPCStartEscapeFromActor::UQuestNodeNPCStartEscapeFromActor()
{
    AddInputPin(PinIn);
    AddOutputPin(PinOut);
    AddOutputPin(PinFinished);
}

void UQuestNodeNPCStartEscapeFromActor::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    KeepNodeKey();
    FireOutStaying(Context, Activation);
    ResolveTarget(NodeWorld(*this), TargetRef);
}

void UQuestNodeNPCStartEscapeFromActor::OnWakeUp(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    // Sent by the escape listener set up in ApplyToNPC; the first NPC whose escape ends finishes
    // the node.
    if (Activation.InputIndex == WakeEscapeEnded)
    {
        Activation.TriggerOutputByName(PinFinished);
    }
}

void UQuestNodeNPCStartEscapeFromActor::Deactivate(FQuestRunContext& Context, ENodeGraphState State)
{
    UQuestNodeNPCBase::Deactivate(Context, State);
    DropWatchers();
    if (UQuestHelperInterface* Helper = GetQuestHelper(this))
    {
        // Goes through EscapingNPCs and not DrivenStubIds: OnNPCLost removes the stub id but not
        // the entry here, so a lost NPC that still exists is unregistered too.
        for (const TWeakObjectPtr<AActor>& Npc : EscapingNPCs)
        {
            if (AActor* Actor = Npc.Get())
            {
                Helper->UnregisterNpcEscape(Actor);
            }
        }
    }
    EscapingNPCs.clear();
    DrivenStubIds.clear();
}

void UQuestNodeNPCStartEscapeFromActor::OnTargetResolved(AActor* Target)
{
    if (!Target)
    {
        ReportNPCFailure(*this, "No Valid Actor Found");
        return;
    }
    // An actor of another kind is refused before the watch starts, so no NPC gets an order to flee
    // from it.
    if (!Cast<AQuillstoneCharacterBase>(Target))
    {
        ReportNPCFailure(*this, "Not a Quillstone Character");
        return;
    }
    // Set before StartWatching, as ApplyToNPC passes it to the controller.
    Threat = Target;
    StartWatching(*this);
}

void UQuestNodeNPCStartEscapeFromActor::OnNPCFound(int32 StubId, AQuillstoneCharacterBase* Character) { ApplyWhenReady(*this, StubId, Character); }

void UQuestNodeNPCStartEscapeFromActor::OnNPCLost(int32 StubId) { RemoveDrivenStub(StubId); }

void UQuestNodeNPCStartEscapeFromActor::ApplyToNPC(int32 StubId, UOstraAIStub* Stub)
{
    AQuillstoneCharacterBase* Character = CharacterOf(Stub);
    AQuillstoneAIControllerBase* Controller = ControllerOf(Character);
    if (!Controller)
    {
        return;
    }
    if (MovementProfile)
    {
        Character->PushMovementProfile(MovementProfile);
    }
    FName Waypoints = WaypointTag.GetTagName();
    Controller->AIStartEscapeFromActor(Threat.Get(), Waypoints, ReactionDistance, bUseFastActionPointExitMode);
    AddDrivenStub(StubId);
    // The end of an escape is learned through the helper. Without one the NPC still gets its
    // order, but no listener is registered to wake the node.
    if (UQuestHelperInterface* Helper = GetQuestHelper(this))
    {
        EscapingNPCs.emplace_back(Character);
        // The helper can outlive the node, so the listener holds it weakly and does nothing once
        // it has gone.
        TWeakObjectPtr<UQuestNodeNPCStartEscapeFromActor> Self(this);
        Helper->RegisterNpcEscape(Character, UQuestHelperInterface::FNpcEscapeListener::CreateLambda([Self](AActor*) {
            if (UQuestNodeNPCStartEscapeFromActor* Node = Self.Get())
            {
                Wake(*Node, WakeEscapeEnded);
            }
        }));
    }
}

UQuestNodeNPCStopEscapeFromActor::UQuestNodeNPCStopEscapeFromActor()
{
    AddInputPin(PinIn);
    AddOutputPin(PinOut);
}

void UQuestNodeNPCStopEscapeFromActor::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    KeepNodeKey();
    // Out does not wait for an NPC to be found or stopped.
    Activation.TriggerOutputByName(PinOut);
    StartWatching(*this);
}

void UQuestNodeNPCStopEscapeFromActor::OnNPCFound(int32 StubId, AQuillstoneCharacterBase* Character) { ApplyWhenReady(*this, StubId, Character); }

void UQuestNodeNPCStopEscapeFromActor::OnNPCLost(int32 StubId) { RemoveDrivenStub(StubId); }

void UQuestNodeNPCStopEscapeFromActor::ApplyToNPC(int32 StubId, UOstraAIStub* Stub)
{
    AQuillstoneCharacterBase* Character = CharacterOf(Stub);
    // A missing controller is no error here: the order is skipped, and the helper is still told if
    // there is a character.
    if (AQuillstoneAIControllerBase* Controller = ControllerOf(Character))
    {
        Controller->AIStopEscapeFromActor();
    }
    AddDrivenStub(StubId);
    if (UQuestHelperInterface* Helper = GetQuestHelper(this); Helper && Character)
    {
        // Speaks to the same helper with which the start node registers its escape listener.
        Helper->OnNpcEscapeEnded(Character);
    }
}

// --- stop moving along spline ---

UQuestNodeNPCStopMovingAlongSpline::UQuestNodeNPCStopMovingAlongSpline()
{
    AddInputPin(PinIn);
    AddOutputPin(PinOut);
    AddOutputPin(PinCharacterStopped);
}

void UQuestNodeNPCStopMovingAlongSpline::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    KeepNodeKey();
    // NPCs that are ready at once can be applied inside StartWatching. The flag tells ApplyToNPC
    // not to wake the node for them, because the outputs are chosen right below from bStopped;
    // otherwise the stop would be signalled twice.
    bApplying = true;
    StartWatching(*this);
    bApplying = false;
    if (Context.Mode == EQuestActivationMode::Normal)
    {
        // If an NPC was stopped during the call above, both pins fire together. If none was, only
        // Out fires and the node stays active, and the stop pin follows through OnWakeUp.
        if (bStopped)
        {
            Activation.TriggerOutputs({PinOut, PinCharacterStopped});
        }
        else
        {
            Activation.TriggerOutputByName(PinOut, true);
        }
    }
    else if (bStopped)
    {
        // On a restored activation Out is left alone, as it fired the first time; only the stop is
        // reported.
        Activation.TriggerOutputByName(PinCharacterStopped);
    }
}

void UQuestNodeNPCStopMovingAlongSpline::OnWakeUp(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (Activation.InputIndex == WakeStopped)
    {
        Activation.TriggerOutputByName(PinCharacterStopped);
    }
}

void UQuestNodeNPCStopMovingAlongSpline::Deactivate(FQuestRunContext& Context, ENodeGraphState State)
{
    UQuestNodeNPCBase::Deactivate(Context, State);
    DropWatchers();
    DrivenStubIds.clear();
    // Reset so that the next activation counts its first stop anew.
    bStopped = false;
}

void UQuestNodeNPCStopMovingAlongSpline::OnNPCFound(int32 StubId, AQuillstoneCharacterBase* Character) { ApplyWhenReady(*this, StubId, Character); }

void UQuestNodeNPCStopMovingAlongSpline::OnNPCLost(int32 StubId) { RemoveDrivenStub(StubId); }

void UQuestNodeNPCStopMovingAlongSpline::ApplyToNPC(int32 StubId, UOstraAIStub* Stub)
{
    AQuillstoneAIControllerBase* Controller = ControllerOf(CharacterOf(Stub));
    // Leaves before bStopped is set, so an NPC without a controller does not count as stopped.
    if (!Controller)
    {
        ReportNPCFailure(*this, NotControlledText.ToString().c_str());
        return;
    }
    Controller->AIStopMovingAlongSpline();
    AddDrivenStub(StubId);
    // Read before bStopped is set, since only the first stop may wake the node. If two NPCs come
    // in after activation, the first sees false and wakes it, and the second sees true and does
    // not.
    const bool bFirstStop = !bStopped;
    bStopped = true;
    // The follow-spline node listens for this tag, fires its Finished pin and takes the NPC out of
    // leader mode.
    ReportEventToStub(Stub, TAG_OstraAI_Event_Follower_StopFollowing);
    if (!bApplying && bFirstStop)
    {
        Wake(*this, WakeStopped);
    }
}

// --- stop following ---

UQuestNodeStopNPCStopFollowing::UQuestNodeStopNPCStopFollowing()
{
    AddInputPin(PinIn);
    AddOutputPin(PinOut);
}

// Out comes one tick after activation. NPCs that are ready now are released first and their stop
// events go out, so follow nodes can react before the graph moves on from here.
void UQuestNodeStopNPCStopFollowing::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    KeepNodeKey();
    StartWatching(*this);
    // Result -1 without a pin: nothing fires now, and the node waits for the timer's wake.
    Activation.SetResult(-1);
    UWorld* World = NodeWorld(*this);
    // A pending timer is left to run, so a repeated activation does not lead to two wakes.
    if (World && !NextTickTimer.IsValid())
    {
        TWeakObjectPtr<UQuestNodeStopNPCStopFollowing> Self(this);
        NextTickTimer = World->GetTimerManager().SetTimerForNextTick(FTimerDelegate::CreateLambda([Self] {
            if (UQuestNodeStopNPCStopFollowing* Node = Self.Get())
            {
                // Cleared before the wake, so an activation that follows from it finds the handle
                // free and can set a new timer.
                Node->NextTickTimer.Invalidate();
                Wake(*Node, WakeNextTick);
            }
        }));
    }
}

void UQuestNodeStopNPCStopFollowing::OnWakeUp(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (Activation.InputIndex == WakeNextTick)
    {
        Activation.TriggerOutputByName(PinOut);
    }
}

void UQuestNodeStopNPCStopFollowing::Deactivate(FQuestRunContext& Context, ENodeGraphState State)
{
    UQuestNodeNPCBase::Deactivate(Context, State);
    if (UWorld* World = NodeWorld(*this))
    {
        // The weak pointer in the timer covers only a destroyed node. A node that is inactive but
        // still alive would be woken by the pending tick, so the timer is taken out here.
        World->GetTimerManager().ClearTimer(NextTickTimer);
    }
    NextTickTimer.Invalidate();
    DropWatchers();
    DrivenStubIds.clear();
}

void UQuestNodeStopNPCStopFollowing::OnNPCFound(int32 StubId, AQuillstoneCharacterBase* Character) { ApplyWhenReady(*this, StubId, Character); }

void UQuestNodeStopNPCStopFollowing::OnNPCLost(int32 StubId) { RemoveDrivenStub(StubId); }

void UQuestNodeStopNPCStopFollowing::ApplyToNPC(int32 StubId, UOstraAIStub* Stub)
{
    AddDrivenStub(StubId);
    // Shares the follow node's release, which also reports the stop event that ends that node. It
    // fails only when no controller is found for the character.
    if (!UQuestNodeNPCFollowPlayer::ReleaseFollower(CharacterOf(Stub)))
    {
        ReportNPCFailure(*this, NotControlledText.ToString().c_str());
    }
}
