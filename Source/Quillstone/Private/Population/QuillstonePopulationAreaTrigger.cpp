/*
 * Keeps the player's AI board informed of the trigger volumes the player stands in. Begin overlap
 * lists this actor on the board, and end overlap and end play erase it again. An overlap that
 * exists when play begins is tested separately; if the player's stub is not ready by then, the
 * listing waits for the stub's initialized event. The overlap handlers look the board up through
 * the AI subsystem each time, so they work with whichever player stub is current.
 */
#include "Population/QuillstonePopulationAreaTrigger.h"
#include "Population/QuillstonePopulationAreaTrigger_Curfew.h"
#include "Framework/BoxComponent.h"
#include "Framework/CollisionQueries.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraAIBoard.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"

#include <algorithm>
#include <vector>

QS_IMPLEMENT_CLASS(AQuillstonePopulationAreaTrigger, "Quillstone")
QS_IMPLEMENT_CLASS(AQuillstonePopulationAreaTrigger_Curfew, "Quillstone")

namespace
{
// The player's capsule's object type, which the traversal traces also use: the trigger overlaps only it.
constexpr ECollisionChannel PopulationTriggerChannel = ECollisionChannel::ECC_GameTraceChannel5;

// Null when the world, the AI subsystem or the player stub is missing, so callers must test the
// result.
UOstraAIStub* FindPlayerStubOf(const UWorld* World)
{
    const UOstraAISubsystem* AI = World ? World->GetSubsystem<UOstraAISubsystem>() : nullptr;
    return AI ? AI->FindPlayerStub() : nullptr;
}
} // namespace

AQuillstonePopulationAreaTrigger::AQuillstonePopulationAreaTrigger()
{
    PrimaryActorTick.bCanEverTick = false;
    BrushComponent->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
    // Ignoring every channel has to come first: made after the next call, it would wipe out the
    // one overlap response.
    BrushComponent->SetCollisionResponseToAllChannels(ECollisionResponse::ECR_Ignore);
    BrushComponent->SetCollisionResponseToChannel(PopulationTriggerChannel, ECollisionResponse::ECR_Overlap);
}

void AQuillstonePopulationAreaTrigger::BeginPlay()
{
    Super::BeginPlay();
    // The two bound checks keep a repeated begin play from subscribing twice.
    if (!BeginOverlapHandle.IsBound())
    {
        BeginOverlapHandle = OnActorBeginOverlap.AddScopedUObject(this, &AQuillstonePopulationAreaTrigger::OnOverlapBegin);
    }
    if (!EndOverlapHandle.IsBound())
    {
        EndOverlapHandle = OnActorEndOverlap.AddScopedUObject(this, &AQuillstonePopulationAreaTrigger::OnOverlapEnd);
    }
    // Covers a player who already stands inside the volume when it begins play.
    if (!TestInitialOverlap())
    {
        return;
    }
    UOstraAIStub* Player = FindPlayerStubOf(GetWorld());
    if (!Player)
    {
        return;
    }
    if (Player->IsReady())
    {
        AddToBoard(Player->GetAIBoard());
        return;
    }
    // Listed once the player's agent is up; weakly bound and removed at end play, so that a trigger unloaded first
    // leaves no callback behind.
    StopWaitingForPlayerStub();
    // Remembered so that the listener can later be removed from this same stub, even if the
    // subsystem finds another player stub by then.
    AwaitedPlayerStub = Player;
    PlayerStubInitializedHandle = Player->InitializedListeners.AddUObject(this, &AQuillstonePopulationAreaTrigger::OnPlayerStubInitialized);
}

void AQuillstonePopulationAreaTrigger::EndPlay(EEndPlayReason Reason)
{
    Super::EndPlay(Reason);
    BeginOverlapHandle.Reset();
    EndOverlapHandle.Reset();
    StopWaitingForPlayerStub();
    // Erased last, once the callbacks that could list the trigger again have been dropped.
    RemoveFromPlayerBoard();
}

void AQuillstonePopulationAreaTrigger::OnOverlapBegin(AActor*, AActor*)
{
    AddToBoard(FindPlayerBoard());
}

void AQuillstonePopulationAreaTrigger::OnOverlapEnd(AActor*, AActor*) { RemoveFromPlayerBoard(); }

UOstraAIBoard* AQuillstonePopulationAreaTrigger::FindPlayerBoard() const
{
    const UOstraAIStub* Player = FindPlayerStubOf(GetWorld());
    return Player ? Player->GetAIBoard() : nullptr;
}

// A null board is accepted and ignored, so callers pass lookup results straight in.
void AQuillstonePopulationAreaTrigger::AddToBoard(UOstraAIBoard* Board)
{
    if (Board)
    {
        Board->AddOverlappedPopulationTrigger(this);
    }
}

void AQuillstonePopulationAreaTrigger::RemoveFromPlayerBoard()
{
    if (UOstraAIBoard* Board = FindPlayerBoard())
    {
        // Erases each entry equal to this actor and does nothing when there is none, so end play
        // may follow an end overlap.
        std::erase(Board->OverlappedPopulationTriggers, TWeakObjectPtr<AActor>(this));
    }
}

bool AQuillstonePopulationAreaTrigger::TestInitialOverlap() const
{
    UWorld* World = GetWorld();
    if (!World || !BrushComponent)
    {
        return false;
    }
    // The trigger itself is passed as the actor to ignore, so that its own brush is not counted.
    FCollisionQueryParams Params(FName("PopulationAreaTrigger"), false, this);
    std::vector<FOverlapResult> Overlaps;
    return World->OverlapMultiByChannel(Overlaps, BrushComponent->GetComponentLocation(), FQuat::Identity(), PopulationTriggerChannel,
                                        BrushComponent->GetCollisionShape(), Params);
}

void AQuillstonePopulationAreaTrigger::OnPlayerStubInitialized(UOstraAIStub* Stub)
{
    // One listing for the one overlap the begin play found; a later re-initialisation of the agent adds none.
    StopWaitingForPlayerStub();
    AddToBoard(Stub ? Stub->GetAIBoard() : nullptr);
}

void AQuillstonePopulationAreaTrigger::StopWaitingForPlayerStub()
{
    // The stub may be gone already; then only the local state is cleared. Calling this with
    // nothing awaited is harmless.
    if (UOstraAIStub* Stub = AwaitedPlayerStub.Get())
    {
        Stub->InitializedListeners.Remove(PlayerStubInitializedHandle);
    }
    AwaitedPlayerStub.Reset();
    PlayerStubInitializedHandle = FDelegateHandle();
}
