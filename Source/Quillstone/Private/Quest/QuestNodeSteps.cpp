/*
 * Runs the quest graph steps that act on things in the world: teleporting a pawn, steering an
 * actor on a spline, sending named blueprint events to actors and changing how NPCs react. The
 * nodes hold the settings and turn inputs into outputs, while work that outlasts one activation
 * sits in a controller or, for the reaction steps, in a stub observer. The teleport and reaction
 * steps finish later by waking their node with a code, which OnWakeUp turns into an output. The
 * spline and custom event controllers share a watcher that reports the actors a reference finds
 * now and those whose quest component registers afterwards. Teleport and reactions also work on
 * stubs, so an NPC needs no spawned pawn to be affected.
 */
#include "Quest/QuestNodeSteps.h"
#include "Framework/WorldContextSubsystem.h"
#include "ActorStub.h"
#include "Conditions/QuestStubSetObserver.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "PopulationSystemInterface.h"
#include "Character/OstraPreTeleportHandlerInterface.h"
#include "Framework/Character.h"
#include "Framework/CharacterMovementComponent.h"
#include "Framework/Controller.h"
#include "Framework/GameInstance.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Quest/Conditions/QuestConditionCinematicType.h"
#include "Quest/Conditions/QuestConditionCombatType.h"
#include "Quest/QuestNodeCustomEventsForActor.h"
#include "QuestActorObserver.h"
#include "QuestComponent.h"
#include "QuestNodeServices.h"
#include "QuestSystemInterface.h"
#include "GameSystem/WorldStateSystemInterface.h"
#include "_New/QuestGraphInstance.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(UQuestNodeTeleportPawnToActor, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, PawnRef);
    QS_PROPERTY(C, DestinationRef);
    QS_PROPERTY(C, bDefineOffsetDistanceOrRotation);
    QS_PROPERTY(C, OffsetDistance);
    QS_PROPERTY(C, OffsetRotation);
})
QS_IMPLEMENT_CLASS(UQuestNodeTeleportPawnToActor_Controller, "Quillstone", [](auto& C) {
    // The controller passes itself to AddLoadingProvider in SetHoldingLoadingScreen, so its class
    // has to list the provider interface.
    C.template Interface<ILoadingProviderInterface>();
    QS_PROPERTY(C, TeleportSafetyPlatform);
    QS_PROPERTY(C, TargetCharacter);
})
QS_IMPLEMENT_CLASS(UQuestNodeControlActorOnSpline, "Quillstone", [](auto& C) { QS_PROPERTY(C, SplinePathRef); })
QS_IMPLEMENT_CLASS(UQuestNodeControlActorOnSpline_Controller, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestNodeCustomEventsForActor, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, ActorRef);
    QS_PROPERTY(C, StartEvent);
    QS_PROPERTY(C, EndEvent);
})
QS_IMPLEMENT_CLASS(UQuestNodeCustomEventsForActor_Controller, "Quillstone")
QS_IMPLEMENT_ABSTRACT_CLASS(UQuestNodeReactionProfileForNPCsBase, "Quillstone", [](auto& C) { QS_PROPERTY(C, NPCReferences, EPropertyFlags::Instanced); })
QS_IMPLEMENT_CLASS(UQuestNodeResetReactionProfileForNPCs, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestNodeSetReactionProfileForNPCs, "Quillstone", [](auto& C) { QS_PROPERTY(C, ReactionProfile); })
QS_IMPLEMENT_CLASS(UQuestNodeSetReactionFilterForNPCs, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, FilterMode);
    QS_PROPERTY(C, Situations);
})

namespace
{
// The reaction nodes further down use this name for their Out pin too, so changing it changes
// their pins as well.
const FName TeleportOutPin("Out");

void ReportNodeError(const UQuestNodeController& Controller, const FString& Text)
{
    // The message is dropped when the controller no longer has a node to report on.
    if (UQuestNode* Node = Controller.GetNode())
    {
        Node->ReportError(FText::FromString(Text));
    }
}
} // namespace

// --- teleport pass ---

void UQuestNodeTeleportPawnToActor_Controller::ApplyOffsets(FVector& Location, FRotator& Rotation, double HeightOffset) const
{
    // Changes the caller's location and rotation in place. From the origin at yaw 0, with
    // OffsetDistance 200, OffsetRotation 180 and a height of 90, the result is (200, 0, 90) at yaw
    // 180.
    const auto* Node = Cast<UQuestNodeTeleportPawnToActor>(GetNode());
    double Distance = 0.0;
    double Turn = 0.0;
    // Without the flag both offsets stay 0, whatever values the node still stores, and just the
    // height is added.
    if (Node && Node->bDefineOffsetDistanceOrRotation)
    {
        Distance = Node->OffsetDistance;
        Turn = Node->OffsetRotation;
    }
    // Read before Rotation is overwritten below: the distance runs along the old facing, not along
    // the turned one.
    const FVector Forward = Rotation.Vector();
    Location = Location + Forward * Distance + FVector(0.0, 0.0, HeightOffset);
    // Pitch and roll are dropped so that a tilted destination does not tilt whoever arrives there.
    Rotation = FRotator(0.0, Rotation.Yaw + Turn, 0.0);
}

// Leaves its result in TeleportState, which the callers read to report a failure.
void UQuestNodeTeleportPawnToActor_Controller::TeleportPawn(APawn& Pawn)
{
    // The handler runs before the movement mode is read, so a mode it changes is the one that is
    // saved and given back.
    if (auto* Handler = Cast<IOstraPreTeleportHandlerInterface>(&Pawn))
    {
        Handler->PrepareForTeleport();
    }
    // No movement during the teleport; the mode comes back only when the pawn arrived.
    auto* Movement = Pawn.FindComponentByClass<UCharacterMovementComponent>();
    const EMovementMode PreviousMode = Movement ? Movement->MovementMode : EMovementMode::MOVE_None;
    // The custom mode is saved along with the main one, because restoring MOVE_Custom without its
    // number would lose which custom mode it was.
    const uint8 PreviousCustomMode = Movement ? Movement->CustomMovementMode : 0;
    if (Movement)
    {
        Movement->SetMovementMode(EMovementMode::MOVE_None);
    }
    // With no known destination the pawn's own place is the base, so a distance or turn is applied
    // relative to where it stands.
    FVector Location = bDestinationKnown ? DestinationLocation : Pawn.GetActorLocation();
    FRotator Rotation = bDestinationKnown ? DestinationRotation : Pawn.GetActorRotation();
    ApplyOffsets(Location, Rotation, Pawn.GetTeleportHeightOffset());
    if (!Pawn.TeleportTo(Location, Rotation))
    {
        // CheckIfPlayerReady relies on this state: after a failure it must not wait for a movement
        // mode that stays off.
        TeleportState = EQuestTeleportState::TeleportFailed;
        return;
    }
    if (AController* Controller = Pawn.GetController())
    {
        // A controller keeps a view rotation of its own, apart from the pawn's, so it is turned
        // too and the view faces the new way.
        Controller->SetControlRotation(Rotation);
    }
    TeleportState = EQuestTeleportState::Teleported;
    if (Movement)
    {
        Movement->SetMovementMode(PreviousMode, PreviousCustomMode);
    }
}

// The caller sets TeleportState to NoPawnFound first. Whatever is moved overwrites it, so finding
// that value unchanged at the end means nothing matched.
void UQuestNodeTeleportPawnToActor_Controller::TeleportPawnsOfReference(const FActorReference& PawnRef)
{
    const FActorReferenceResolveContext Context(GetWorld(), PawnRef);

    // Unspawned NPCs first; a stub with a pawn is moved through its pawn below.
    Context.ResolveStubs([this](UActorStub* Stub) -> uint8 {
        if (!Stub || Stub->GetPawn())
        {
            return 0;
        }
        // Same fallback as for a pawn, but a stub has just a yaw, so pitch and roll start at 0.
        FVector Location = bDestinationKnown ? DestinationLocation : Stub->GetStubLocation();
        FRotator Rotation = bDestinationKnown ? DestinationRotation : FRotator(0.0, Stub->GetStubYaw(), 0.0);
        // A stub is placed at ground level, hence the height of 0, while TeleportPawn adds the
        // pawn's own offset.
        ApplyOffsets(Location, Rotation, 0.0);
        Stub->SetStubLocationAndYaw(Location, float(Rotation.Yaw));
        TeleportState = EQuestTeleportState::Teleported;
        return 0;
    });

    Context.ResolveActors([this](AActor* Actor) -> uint8 {
        // Actors that are not pawns are passed over and leave the state alone, so a reference
        // naming nothing else ends in "No pawn found".
        if (auto* Pawn = Cast<APawn>(Actor))
        {
            TeleportPawn(*Pawn);
        }
        return 0;
    });

    if (TeleportState == EQuestTeleportState::NoPawnFound)
    {
        ReportNodeError(*this, "No pawn found");
    }
    else if (TeleportState == EQuestTeleportState::TeleportFailed)
    {
        ReportNodeError(*this, "Teleport failed");
    }
}

// --- teleport node and the player's teleport ---

UQuestNodeTeleportPawnToActor::UQuestNodeTeleportPawnToActor()
{
    AddInputPin(FName("In"));
    AddOutputPin(TeleportOutPin);
}

// Activate casts what FindWaitController and CreateWaitController return to this class, so both
// places have to name the same type.
UClass* UQuestNodeTeleportPawnToActor::GetControllerClass() const { return UQuestNodeTeleportPawnToActor_Controller::StaticClass(); }

void UQuestNodeTeleportPawnToActor::Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation)
{
    // A controller that already exists is not started again: a second activation during the
    // player's teleport leaves the running one as it is.
    auto* Controller = Cast<UQuestNodeTeleportPawnToActor_Controller>(FindWaitController(this));
    if (!Controller)
    {
        Controller = Cast<UQuestNodeTeleportPawnToActor_Controller>(CreateWaitController(Context, Cast<UQuestGraphInstance>(GraphInstance)));
        if (Controller)
        {
            Controller->Start(Context);
        }
    }
    // Anything but the player's teleport is finished inside Start, so Out fires in this same call.
    // For the player bDone is still false and Out comes from OnWakeUp. A missing controller also
    // fires Out, so the quest does not stall here.
    if (!Controller || Controller->bDone)
    {
        Activation.TriggerOutputByName(TeleportOutPin);
    }
}

void UQuestNodeTeleportPawnToActor::OnWakeUp(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    // CheckIfLoadingScreenGone sends this code as the last step of the player's teleport.
    if (Activation.InputIndex == WakeTeleported)
    {
        Activation.TriggerOutputByName(TeleportOutPin);
    }
}

// Sets bDone on each way out except the player's, which CheckIfLoadingScreenGone completes later.
void UQuestNodeTeleportPawnToActor_Controller::Start(FQuestRunContext&)
{
    auto* Node = Cast<UQuestNodeTeleportPawnToActor>(GetNode());
    UWorld* World = QuestControllerWorld(*this);
    if (!Node || !World)
    {
        bDone = true;
        return;
    }
    AActor* Destination = FActorReferenceResolveContext(World, Node->DestinationRef).GetFirstActor();
    if (!Destination)
    {
        ReportNodeError(*this, QS::Printf("QuestNodePath: %s | No destination actor found", Node->GetDebugName(GraphInstance.Get()).c_str()));
        // A missing destination is reported but still counts as done, so the graph moves on with
        // nobody teleported.
        bDone = true;
        return;
    }
    bDestinationKnown = true;
    // The place is copied once. A destination that moves while the level streams in is not
    // followed.
    DestinationLocation = Destination->GetActorLocation();
    DestinationRotation = Destination->GetActorRotation();
    // A pawn's location is its middle; the teleported pawn gets its own half height back in the pass.
    if (const auto* DestinationPawn = Cast<APawn>(Destination))
    {
        // With the destination pawn's middle at Z 190 and an offset of 90, the ground is 100. A
        // pawn with an offset of 60 teleported there then gets Z 160.
        DestinationLocation.Z -= DestinationPawn->GetTeleportHeightOffset();
    }

    // Only the player waits for streaming; a reference naming anything else goes through the pass at once.
    std::vector<AActor*> Actors;
    FActorReferenceResolveContext(World, Node->PawnRef).ResolveActors([&Actors](AActor* Actor) -> uint8 {
        Actors.push_back(Actor);
        return 0;
    });
    // Exactly one match is required. With two, TargetCharacter is null and both are moved in the
    // immediate pass, even when one of them is the player's.
    TargetCharacter = Actors.size() == 1 ? Cast<ACharacter>(Actors.front()) : nullptr;
    if (TargetCharacter && TargetCharacter->IsPlayerControlled())
    {
        StartPlayerTeleport(*TargetCharacter);
        return;
    }
    // The starting value TeleportPawnsOfReference needs to tell that nothing was found.
    TeleportState = EQuestTeleportState::NoPawnFound;
    TeleportPawnsOfReference(Node->PawnRef);
    bDone = true;
}

// Can come at any stage of the teleport, so each step below copes with having nothing to undo.
void UQuestNodeTeleportPawnToActor_Controller::Stop(FQuestRunContext&)
{
    if (UWorld* World = QuestControllerWorld(*this))
    {
        World->GetTimerManager().ClearTimer(PollTimer);
    }
    ReleaseStreaming();
    SetHoldingLoadingScreen(false);
}

// Begins a chain of polled steps: wait for streaming and teleport, wait until the player can move,
// wait for the loading screen, then wake the node. PollTimer is shared by them all.
void UQuestNodeTeleportPawnToActor_Controller::StartPlayerTeleport(ACharacter& Player)
{
    UWorld* World = QuestControllerWorld(*this);
    if (auto* WorldState = QuestControllerGameService<UWorldStateSystemInterface>(*this))
    {
        // Without the world state service the handle stays invalid, which the first step takes as
        // nothing to wait for.
        StreamingSource = WorldState->CreateStreamingSource(DestinationLocation);
    }
    // Holds the player up should it arrive before the ground under the destination.
    TeleportSafetyPlatform = World->SpawnActor<AActor>(nullptr, FTransform(DestinationLocation));
    // Held from before the move until CheckIfPlayerReady lets go, so the streaming and the jump
    // happen behind the loading screen.
    SetHoldingLoadingScreen(true);
    Poll(&UQuestNodeTeleportPawnToActor_Controller::CheckIfStreamInCompleted);
}

void UQuestNodeTeleportPawnToActor_Controller::CheckIfStreamInCompleted()
{
    const auto* WorldState = QuestControllerGameService<UWorldStateSystemInterface>(*this);
    // Waits while there is a valid source that is not ready; with no service or no source the
    // teleport goes ahead at the first poll.
    if (WorldState && StreamingSource.IsValid() && !WorldState->IsStreamingSourceReady(StreamingSource))
    {
        return;
    }
    // The character may have been destroyed while the level streamed in. The move is then skipped,
    // but the later steps still run so that the loading screen is let go.
    if (IsValid(TargetCharacter))
    {
        TeleportPawn(*TargetCharacter);
        if (TeleportState == EQuestTeleportState::TeleportFailed)
        {
            ReportNodeError(*this, "Teleport failed");
        }
    }
    // Comes after the move, because until then the streaming source and the platform are what keep
    // the destination ready for the player.
    ReleaseStreaming();
    Poll(&UQuestNodeTeleportPawnToActor_Controller::CheckIfPlayerReady);
}

void UQuestNodeTeleportPawnToActor_Controller::CheckIfPlayerReady()
{
    // Ready: it moves again. A failed teleport leaves the player's movement off, and ends the wait all the same.
    const auto* Movement = IsValid(TargetCharacter) ? TargetCharacter->FindComponentByClass<UCharacterMovementComponent>() : nullptr;
    // TeleportPawn has already given the old mode back, so this waits just when that mode was
    // itself MOVE_None or something has switched movement off since.
    if (Movement && TeleportState == EQuestTeleportState::Teleported && Movement->MovementMode == EMovementMode::MOVE_None)
    {
        return;
    }
    // The hold has to go before the next step, which waits for the loading state to end.
    SetHoldingLoadingScreen(false);
    Poll(&UQuestNodeTeleportPawnToActor_Controller::CheckIfLoadingScreenGone);
}

void UQuestNodeTeleportPawnToActor_Controller::CheckIfLoadingScreenGone()
{
    const auto* Loading = QuestControllerGameService<UOstraLoadingSystem>(*this);
    // The loading state may outlast this controller's hold, and the quest waits for it. Without a
    // loading system the step passes at once.
    if (Loading && Loading->IsInLoadingState())
    {
        return;
    }
    if (UWorld* World = QuestControllerWorld(*this))
    {
        // The timer loops, so leaving it running would wake the node again at the next poll.
        World->GetTimerManager().ClearTimer(PollTimer);
    }
    // Set before the wake, so an activation arriving from here on also finds the teleport
    // finished.
    bDone = true;
    UQuestNode* Node = GetNode();
    if (UQuestSystemInterface* Quests = Node ? Node->GetQuestSystem() : nullptr)
    {
        Quests->WakeUpNodeAtInput(Node->GetNodeKey(), UQuestNodeTeleportPawnToActor::WakeTeleported);
    }
}

// Setting PollTimer again replaces the step that was running, which keeps one step active at a
// time. The step repeats each PollSeconds until another replaces it or the timer is cleared.
void UQuestNodeTeleportPawnToActor_Controller::Poll(void (UQuestNodeTeleportPawnToActor_Controller::*Step)())
{
    if (UWorld* World = QuestControllerWorld(*this))
    {
        World->GetTimerManager().SetTimer(PollTimer, this, Step, PollSeconds, true);
    }
}

// Called after the teleport and again from Stop. Invalidating the handle and clearing the platform
// pointer make the second call do nothing.
void UQuestNodeTeleportPawnToActor_Controller::ReleaseStreaming()
{
    if (StreamingSource.IsValid())
    {
        if (auto* WorldState = QuestControllerGameService<UWorldStateSystemInterface>(*this))
        {
            WorldState->DestroyStreamingSource(StreamingSource);
        }
        // Done even when the service is gone, so the handle is not tried again.
        StreamingSource.Invalidate();
    }
    if (IsValid(TeleportSafetyPlatform))
    {
        TeleportSafetyPlatform->Destroy();
    }
    TeleportSafetyPlatform = nullptr;
}

void UQuestNodeTeleportPawnToActor_Controller::SetHoldingLoadingScreen(bool bHold)
{
    // Keeps adding and removing the provider in pairs: Stop asks for a release even when nothing
    // is held or the hold was already let go.
    if (bHold == bHoldingLoadingScreen)
    {
        return;
    }
    auto* Loading = QuestControllerGameService<UOstraLoadingSystem>(*this);
    bHoldingLoadingScreen = bHold;
    if (!Loading)
    {
        return;
    }
    if (bHold)
    {
        Loading->AddLoadingProvider(this, this);
    }
    else
    {
        Loading->RemoveLoadingProvider(this);
    }
}

// --- spline actor ---

FQuestActorReferenceWatcher::~FQuestActorReferenceWatcher()
{
    // The delegate was bound with AddRaw and holds a bare pointer to this watcher, so it must be
    // removed before the watcher dies. The observer may have gone first, hence the weak pointer.
    if (auto* Found = Cast<UQuestActorObserver>(Observer.Get()); Found && Handle.IsValid())
    {
        Found->OnQuestComponentRegistered.Remove(Handle);
    }
}

// Reports through two callbacks: ResolvedCallback for the actors the reference finds during this
// call, RegisteredCallback for those that turn up afterwards.
void FQuestActorReferenceWatcher::Start(FActorCallback ResolvedCallback, FActorCallback RegisteredCallback)
{
    FActorReferenceResolveContext(World, Reference).ResolveActors([&ResolvedCallback](AActor* Actor) -> uint8 {
        if (ResolvedCallback)
        {
            ResolvedCallback(Actor);
        }
        return 0;
    });
    Registered = std::move(RegisteredCallback);
    const auto* Quests = GetSubsystem<UQuestSystemInterface>(World);
    UQuestActorObserver* Found = Quests ? Quests->GetActorObserver() : nullptr;
    // A valid handle means the watcher already listens, so calling Start twice does not bind
    // twice.
    if (Found && !Handle.IsValid())
    {
        Observer = Found;
        Handle = Found->OnQuestComponentRegistered.AddRaw(this, &FQuestActorReferenceWatcher::OnRegistered);
    }
}

// Hears of each quest component that registers, not just those of the reference, so the reference
// is resolved afresh to see whether the owner belongs to it.
void FQuestActorReferenceWatcher::OnRegistered(UQuestComponent* Component)
{
    AActor* Owner = Component ? Component->GetOwner() : nullptr;
    if (!Owner || !Registered)
    {
        return;
    }
    bool bReferenced = false;
    FActorReferenceResolveContext(World, Reference).ResolveActors([Owner, &bReferenced](AActor* Actor) -> uint8 {
        // Overwritten for each actor visited, so the result relies on the nonzero return ending
        // the pass at a match.
        bReferenced = Actor == Owner;
        return bReferenced ? 1 : 0;
    });
    if (bReferenced)
    {
        Registered(Owner);
    }
}

void UQuestNodeControlActorOnSpline_Controller::StartWatching(bool bInRestoringSave)
{
    // Stored before the watcher starts, because Watcher->Start can reach OnSplineActorResolved
    // within the same call and that reads the flag.
    bRestoringSave = bInRestoringSave;
    const auto* Node = Cast<UQuestNodeControlActorOnSpline>(GetNode());
    UWorld* World = GetWorld();
    if (!World || !Node || !Node->SplinePathRef.ReferenceType || !Node->SplinePathRef.ReferenceType->IsValid() || Watcher)
    {
        return;
    }
    Watcher = std::make_unique<FQuestActorReferenceWatcher>(World, Node->SplinePathRef);
    // One handler serves both callbacks, as it makes no difference whether the actor was there
    // already or came later.
    auto OnActor = [this](AActor* Actor) { OnSplineActorResolved(Actor); };
    Watcher->Start(OnActor, OnActor);
}

void UQuestNodeControlActorOnSpline_Controller::OnSplineActorResolved(AActor* Actor)
{
    // The first actor found is kept and further ones are ignored. Once it is destroyed the weak
    // pointer turns invalid and the next actor to register takes its place.
    if (ControlledActor.IsValid())
    {
        return;
    }
    ControlledActor = Actor;
    if (bRestoringSave)
    {
        // A loaded game asks the actor to take up its saved position; a fresh start leaves it
        // where it is.
        CallActorEvent(FName("Quest_LoadPosition"));
    }
}

namespace
{
// Runs the actor's blueprint event of that name, or reports why it cannot.
void CallQuestActorEvent(const UQuestNodeController& Controller, AActor* Actor, FName EventName)
{
    // CallEndEvent passes null on purpose to get this report when no actor is left.
    if (!Actor)
    {
        ReportNodeError(Controller, "Actor not found");
        return;
    }
    switch (Actor->CallScriptEventByName(EventName))
    {
    case EScriptEventCallResult::NoSuchFunction: ReportNodeError(Controller, QS::Printf("Event [%s] not found", EventName.ToString().c_str())); break;
    case EScriptEventCallResult::NotAnEvent: ReportNodeError(Controller, QS::Printf("Event [%s] is not a BP event", EventName.ToString().c_str())); break;
    case EScriptEventCallResult::Ran: break;
    }
}
} // namespace

// Goes through the weak pointer, so an actor that was not found yet or is destroyed ends in the
// "Actor not found" report.
void UQuestNodeControlActorOnSpline_Controller::CallActorEvent(FName EventName) { CallQuestActorEvent(*this, ControlledActor.Get(), EventName); }

// The actor is told of the end here, whatever stops the controller; the Stop input of the node
// sends no event itself.
void UQuestNodeControlActorOnSpline_Controller::Stop(FQuestRunContext&) { CallActorEvent(FName("Quest_FinishBP")); }

UQuestNodeControlActorOnSpline::UQuestNodeControlActorOnSpline()
{
    // Activate compares against these same strings, so a pin renamed here must be renamed there
    // too.
    for (const char* Pin : {"In", "Move Actor To Next Point", "Show Actor", "Hide Actor", "Stop"})
    {
        AddInputPin(FName(Pin));
    }
    AddOutputPin(FName("Stopped"));
}

UClass* UQuestNodeControlActorOnSpline::GetControllerClass() const { return UQuestNodeControlActorOnSpline_Controller::StaticClass(); }

void UQuestNodeControlActorOnSpline::Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation)
{
    auto* Controller = Cast<UQuestNodeControlActorOnSpline_Controller>(FindWaitController(this));
    const bool bRestoring = Context.Mode == EQuestActivationMode::Restore;
    // In a normal run just the In pin makes a controller, and other inputs before it do nothing.
    // On restore any input makes one, because the save may have been taken after In had passed.
    if (Activation.IsInput("In") || (bRestoring && !Controller))
    {
        if (!Controller)
        {
            Controller = Cast<UQuestNodeControlActorOnSpline_Controller>(CreateWaitController(Context, Cast<UQuestGraphInstance>(GraphInstance)));
        }
        if (Controller)
        {
            Controller->StartWatching(bRestoring);
        }
    }
    if (!Controller)
    {
        return;
    }
    if (bRestoring)
    {
        // Shown first, then the restored input is applied on top: restoring at Hide Actor sends
        // the unhide event and then the hide event.
        Controller->CallActorEvent(FName("Quest_UnhideVFX"));
    }
    if (Activation.IsInput("Move Actor To Next Point"))
    {
        Controller->CallActorEvent(FName("Quest_MoveWisps"));
    }
    else if (Activation.IsInput("Show Actor"))
    {
        Controller->CallActorEvent(FName("Quest_UnhideVFX"));
    }
    else if (Activation.IsInput("Hide Actor"))
    {
        Controller->CallActorEvent(FName("Quest_HideVFX"));
    }
    else if (Activation.IsInput("Stop"))
    {
        Activation.TriggerOutputByName(FName("Stopped"));
    }
}

// --- custom events for an actor ---

UQuestNodeCustomEventsForActor::UQuestNodeCustomEventsForActor()
{
    AddInputPin(FName("Start"));
    AddInputPin(FName("Stop"));
    AddOutputPin(FName("Started"));
    AddOutputPin(FName("Stopped"));
}

UClass* UQuestNodeCustomEventsForActor::GetControllerClass() const { return UQuestNodeCustomEventsForActor_Controller::StaticClass(); }

void UQuestNodeCustomEventsForActor::Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation)
{
    auto* Controller = Cast<UQuestNodeCustomEventsForActor_Controller>(FindWaitController(this));
    // Handled before the start event is checked, so stopping works for a node that has no start
    // event.
    if (Activation.IsInput("Stop"))
    {
        if (EndEvent.IsNone())
        {
            ReportError(FText::FromString("End Event not set"));
        }
        else if (Controller)
        {
            // Without a controller nothing was started, so there is no actor to tell, and Stopped
            // still fires below.
            Controller->CallEndEvent();
        }
        Activation.TriggerOutputByName(FName("Stopped"));
        return;
    }
    // Leaves before a controller is made, so a later Stop finds none to call.
    if (StartEvent.IsNone())
    {
        ReportError(FText::FromString("Start Event not set"));
        return;
    }
    if (!Controller)
    {
        Controller = Cast<UQuestNodeCustomEventsForActor_Controller>(CreateWaitController(Context, Cast<UQuestGraphInstance>(GraphInstance)));
    }
    if (Controller)
    {
        // Start returns early once it has a watcher, so a repeated Start input does not send the
        // event again to the same actors.
        Controller->Start(Context);
    }
    // A restored run sets up the watcher again, which sends StartEvent to the actors it finds, but
    // does not fire Started a second time.
    if (Context.Mode == EQuestActivationMode::Normal)
    {
        Activation.TriggerOutputByName(FName("Started"), true);
    }
}

UQuestNodeCustomEventsForActor_Controller::UQuestNodeCustomEventsForActor_Controller() = default;
// Defined here, where the watcher's full type is known, which the unique pointer needs in order to
// destroy it.
UQuestNodeCustomEventsForActor_Controller::~UQuestNodeCustomEventsForActor_Controller() = default;

void UQuestNodeCustomEventsForActor_Controller::Start(FQuestRunContext& Context)
{
    const auto* Node = Cast<UQuestNodeCustomEventsForActor>(GetNode());
    UWorld* World = Context.World ? Context.World : GetWorld();
    if (!Node || !World || Watcher)
    {
        return;
    }
    Watcher = std::make_unique<FQuestActorReferenceWatcher>(World, Node->ActorRef);
    auto OnActor = [this](AActor* Actor) { OnActorResolved(Actor); };
    Watcher->Start(OnActor, OnActor);
}

void UQuestNodeCustomEventsForActor_Controller::OnActorResolved(AActor* Actor)
{
    const auto* Node = Cast<UQuestNodeCustomEventsForActor>(GetNode());
    // An actor found at the start can show up again when its quest component registers; the list
    // keeps StartEvent to one call for each actor.
    if (!Actor || !Node || std::ranges::find(ResolvedActors, TWeakObjectPtr<AActor>(Actor)) != ResolvedActors.end())
    {
        return;
    }
    // Recorded before the call, so an event that makes the actor register again finds it in the
    // list already.
    ResolvedActors.emplace_back(Actor);
    CallQuestActorEvent(*this, Actor, Node->StartEvent);
}

void UQuestNodeCustomEventsForActor_Controller::CallEndEvent()
{
    const auto* Node = Cast<UQuestNodeCustomEventsForActor>(GetNode());
    if (!Node)
    {
        return;
    }
    bool bCalled = false;
    // Actors destroyed since the start are passed over. If that leaves none, the null call below
    // produces a single error report.
    for (const TWeakObjectPtr<AActor>& Actor : ResolvedActors)
    {
        if (Actor.IsValid())
        {
            bCalled = true;
            CallQuestActorEvent(*this, Actor.Get(), Node->EndEvent);
        }
    }
    if (!bCalled)
    {
        CallQuestActorEvent(*this, nullptr, Node->EndEvent);
    }
}

// --- reaction settings for NPCs ---

UQuestNodeReactionProfileForNPCsBase::UQuestNodeReactionProfileForNPCsBase()
{
    AddInputPin(FName("In"));
    AddInputPin(FName("Stop"));
    AddOutputPin(TeleportOutPin);
    AddOutputPin(FName("Stopped"));
    AddOutputPin(FName("Completed"));
}

UQuestNodeReactionProfileForNPCsBase::~UQuestNodeReactionProfileForNPCsBase() = default;

void UQuestNodeReactionProfileForNPCsBase::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (Activation.IsInput("Stop"))
    {
        // Stops the setting from reaching NPCs that spawn later; those already changed keep it.
        NPCWatcher.reset();
        bWaiting = false;
        Activation.TriggerOutputByName(FName("Stopped"));
        return;
    }
    UWorld* World = Context.World ? Context.World : QuestNodeWorld(*this);
    NPCWatcher = World ? std::make_unique<FQuestStubSetObserver>(World) : nullptr;
    // ExpectedCount counts valid references and ProcessedCount counts applied stubs. With three
    // single NPC references and two stubs found, the counts are 3 and 2 and the node waits for one
    // more.
    ExpectedCount = 0;
    ProcessedCount = 0;
    // Keeps ApplyToStub from waking the node while this call is still adding up; the result is
    // judged once at the end.
    bInActivation = true;
    std::vector<UOstraAIStub*> Direct;
    for (UBaseStubReference* Reference : NPCReferences)
    {
        // Invalid references are not counted, so they cannot hold up completion. An empty list
        // gives 0 of 0 and completes at once.
        if (!Reference || !Reference->IsValid())
        {
            continue;
        }
        ++ExpectedCount;
        if (Cast<UCommunityStubReferenceType>(Reference) || Cast<UCommunityStubAllRowsReferenceType>(Reference))
        {
            if (NPCWatcher)
            {
                NPCWatcher->AddEntries(FActorReference{Reference});
            }
            continue;
        }
        // A single quest NPC: its stub as the reference has it now.
        FActorReferenceResolveContext(World, FActorReference{Reference}).ResolveStubs([&Direct](UActorStub* Stub) -> uint8 {
            if (auto* Agent = Cast<UOstraAIStub>(Stub))
            {
                // Collected here and applied after the loop, so no setting is changed while a
                // reference is still being resolved.
                Direct.push_back(Agent);
            }
            return 0;
        });
    }
    for (UOstraAIStub* Stub : Direct)
    {
        ApplyToStub(*Stub);
    }
    if (NPCWatcher)
    {
        auto* Population = World->GetSubsystem<UPopulationSystemInterface>();
        // Looks the stub up by id at the time of each call, and gives null when the population
        // system no longer has it.
        const auto StubOf = [Population](uint32 StubId) { return Population ? Cast<UOstraAIStub>(Population->FindStub(StubId)) : nullptr; };
        NPCWatcher->Bind(
            [this, StubOf](uint32 StubId, APawn*) {
                if (UOstraAIStub* Stub = StubOf(StubId))
                {
                    ApplyToStub(*Stub);
                }
            },
            [this](uint32, APawn*) { OnStubLost(); });
        // Covers the NPCs that have already spawned, while the callbacks above take the later
        // ones. The ids are copied so that the loop does not depend on the observer's list staying
        // unchanged.
        for (uint32 StubId : std::vector<uint32>(NPCWatcher->GetSpawnedIds()))
        {
            if (UOstraAIStub* Stub = StubOf(StubId))
            {
                ApplyToStub(*Stub);
            }
        }
    }
    bInActivation = false;
    const bool bCompleted = ProcessedCount >= ExpectedCount;
    bWaiting = !bCompleted;
    // On restore the setting is applied again and the wait goes on, but no output is fired from
    // here.
    if (Context.Mode != EQuestActivationMode::Normal)
    {
        return;
    }
    if (bCompleted)
    {
        NPCWatcher.reset();
        Activation.TriggerOutputs({TeleportOutPin, FName("Completed")});
    }
    else
    {
        // Out fires now with the node kept waiting; Completed follows from OnWakeUp.
        Activation.TriggerOutputByName(TeleportOutPin, true);
    }
}

void UQuestNodeReactionProfileForNPCsBase::ApplyToStub(UOstraAIStub& Stub)
{
    ++ProcessedCount;
    ApplySetting(Stub);
    // bWaiting is cleared before the wake, so NPCs that spawn after the count is reached still get
    // the setting but do not wake the node again.
    if (bWaiting && !bInActivation && ProcessedCount == ExpectedCount)
    {
        bWaiting = false;
        if (UQuestSystemInterface* Quests = GetQuestSystem())
        {
            Quests->WakeUpNodeAtInput(GetNodeKey(), WakeCompleted);
        }
    }
}

void UQuestNodeReactionProfileForNPCsBase::OnWakeUp(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (Activation.InputIndex == WakeCompleted)
    {
        // Destroyed here and not in ApplyToStub, which can be running inside one of the watcher's
        // own callbacks.
        NPCWatcher.reset();
        Activation.TriggerOutputByName(FName("Completed"));
    }
}

void UQuestNodeReactionProfileForNPCsBase::Deactivate(FQuestRunContext& Context, ENodeGraphState State)
{
    UQuestNodeWaitingBase_TEMP::Deactivate(Context, State);
    // The watcher's callbacks hold a plain this, so it must not outlive the node's active time.
    NPCWatcher.reset();
    bWaiting = false;
}

// Null is how SwitchReactionsConfig is asked to drop the special profile.
void UQuestNodeResetReactionProfileForNPCs::ApplySetting(UOstraAIStub& Stub) { UOstraAIStub::SwitchReactionsConfig(Stub, nullptr); }

void UQuestNodeSetReactionProfileForNPCs::ApplySetting(UOstraAIStub& Stub)
{
    UClass* Profile = ReactionProfile.Get();
    // The class default object serves as the configuration, so no instance is made. An empty
    // ReactionProfile passes null, just as the reset node does.
    UOstraAIStub::SwitchReactionsConfig(Stub, Profile ? Profile->GetDefaultObject() : nullptr);
}

void UQuestNodeSetReactionFilterForNPCs::ApplySetting(UOstraAIStub& Stub)
{
    UWorld* World = Stub.GetWorld();
    auto* AI = World ? World->GetSubsystem<UOstraAISubsystem>() : nullptr;
    if (UOstraAIReactionsController* Reactions = AI ? AI->GetReactionsController() : nullptr)
    {
        // The filter is kept by stub id in the reactions controller rather than on the stub.
        // Without that controller nothing is set, yet ApplyToStub has counted the stub as
        // processed.
        Reactions->SetStubSituationFilter(int32(Stub.GetStubId()), FilterMode, Situations);
    }
}
