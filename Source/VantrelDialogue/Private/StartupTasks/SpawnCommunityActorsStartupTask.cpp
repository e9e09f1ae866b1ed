/*
 * Brings a dialogue's participants into place before it plays and releases them when it ends.
 * StartTask sorts them into actors already present, whose stubs are held, and stubs to spawn, then
 * waits for the spawn request and polls until the characters have animation instances.
 * SpawnRequest lives from StartTask to OnDialogueEnded, which lifts the holds and reactivates
 * movement. Cancelling stops the waiting but leaves that release to OnDialogueEnded.
 */
#include "StartupTasks/SpawnCommunityActorsStartupTask.h"
#include "ActorStub.h"
#include "ActorStubComponent.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Cinematic/BaseActorSelector.h"
#include "Cinematic/CinematicCharacter.h"
#include "Cinematic/CinematicDialogue.h"
#include "Framework/PawnMovementComponent.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "PopulationSystemInterface.h"
#include "SpawnAndWaitUtility.h"

#include <vector>

QS_IMPLEMENT_CLASS(USpawnCommunityActorsStartupTask, "VantrelDialogue")

namespace
{
constexpr float ReadinessPollSeconds = 0.3f;

UActorStub* FindStubOf(const AActor* Actor)
{
    const auto* Component = Actor ? Actor->FindComponentByClass<UActorStubComponent>() : nullptr;
    return Component ? Component->GetStub() : nullptr;
}

UActorComponent* FindMovementOf(const AActor* Actor)
{
    const auto* Pawn = Cast<APawn>(Actor);
    return Pawn ? Pawn->GetMovementComponent() : nullptr;
}
} // namespace

USpawnCommunityActorsStartupTask::USpawnCommunityActorsStartupTask() { Timeout = 30.0f; }

USpawnCommunityActorsStartupTask::~USpawnCommunityActorsStartupTask() = default;

void USpawnCommunityActorsStartupTask::StartTask(FOnStartupTaskFinished OnFinished)
{
    UDialogueStartupTaskBase::StartTask(std::move(OnFinished));
    UWorld* World = GetWorld();
    // Created even if nothing needs spawning, because OnDialogueEnded takes a null request to mean
    // there is nothing to release.
    SpawnRequest = std::make_unique<FSpawnAndWaitUtility>(World);
    std::vector<uint32> Present;
    std::vector<uint32> ToSpawn;
    if (const UCinematicDialogue* Dialogue = GetDialogue())
    {
        for (const FDialogueSequenceActor& Participant : Dialogue->Spawners)
        {
            if (!Participant.SelectActor || !Participant.bBindToSpawnedActor)
            {
                continue;
            }
            if (const auto* Actor = Cast<AActor>(Participant.SelectActor->GetSelectedObject()))
            {
                if (UActorStub* Stub = FindStubOf(Actor))
                {
                    Stub->SetActorStubFlags(true, StubStateFlag_HeldByDialogue);
                    Present.push_back(Stub->GetStubId());
                }
            }
            else if (const uint32 Id = Participant.SelectActor->GetStubIdToSpawn(); Id != 0)
            {
                // An id of 0 does not get here: it means the selector names no stub to spawn, and
                // the participant is skipped.
                ToSpawn.push_back(Id);
            }
        }
    }
    // Present actors are stopped now, spawned ones in the callback below, since their pawns may
    // not exist yet.
    StopMovement(Present);
    if (ToSpawn.empty())
    {
        CheckReadiness();
        return;
    }
    SpawnRequest->AddWaitIds(ToSpawn);
    // The callback may run after this task is destroyed or has ended; the weak pointer and the
    // IsStarted test then make it do nothing.
    const TWeakObjectPtr<USpawnCommunityActorsStartupTask> Self(this);
    SpawnRequest->Start(
        [Self](std::span<const uint32> Spawned) {
            if (USpawnCommunityActorsStartupTask* Task = Self.Get(); Task && Task->IsStarted())
            {
                Task->StopMovement(Spawned);
                Task->CheckReadiness();
            }
        },
        GetSpawnTransform(ToSpawn.front()));
}

// Picks the place to spawn by falling back in steps: the player pawn, the first stub's stored
// location, the dialogue's staged set, then a default transform. A location of zero counts as
// unknown in the first two steps, so a pawn standing at the origin is passed over too.
FTransform USpawnCommunityActorsStartupTask::GetSpawnTransform(uint32 FirstStubToSpawn) const
{
    UWorld* World = GetWorld();
    const APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    const APawn* Player = Controller ? Controller->GetPawn() : nullptr;
    FTransform Transform = Player ? Player->GetActorTransform() : FTransform();
    if (!Transform.GetLocation().IsZero())
    {
        return Transform;
    }
    // No player character: where the population keeps the first stub to spawn, else the dialogue's stage.
    const UPopulationSystemInterface* Population = World ? World->GetSubsystem<UPopulationSystemInterface>() : nullptr;
    const UActorStub* Stub = Population ? Population->FindStub(FirstStubToSpawn) : nullptr;
    if (Stub && !Stub->GetStubLocation().IsZero())
    {
        return FTransform(Stub->GetStubLocation());
    }
    const UCinematicDialogue* Dialogue = GetDialogue();
    const ADialogueMovieSet* Stage = Dialogue ? Dialogue->GetStagedMovieSet() : nullptr;
    return Stage ? Stage->GetActorTransform() : FTransform();
}

void USpawnCommunityActorsStartupTask::StopMovement(std::span<const uint32> StubIds) const
{
    UWorld* World = GetWorld();
    const UPopulationSystemInterface* Population = World ? World->GetSubsystem<UPopulationSystemInterface>() : nullptr;
    for (const uint32 Id : StubIds)
    {
        // An id whose stub has no pawn is skipped, as are all ids when there is no population
        // system.
        if (UActorComponent* Movement = Population ? FindMovementOf(Population->GetStubPawn(Id)) : nullptr)
        {
            Movement->Deactivate();
        }
    }
}

// Only a selected cinematic character that has a mesh but no animation instance holds the dialogue
// back. Participants with no actor, another actor type or no mesh count as ready.
bool USpawnCommunityActorsStartupTask::AreParticipantsReady() const
{
    const UCinematicDialogue* Dialogue = GetDialogue();
    if (!Dialogue)
    {
        return true;
    }
    for (const FDialogueSequenceActor& Participant : Dialogue->Spawners)
    {
        const auto* Character = Participant.SelectActor ? Cast<ACinematicCharacter>(Participant.SelectActor->GetSelectedObject()) : nullptr;
        const USkeletalMeshComponent* Mesh = Character ? Character->GetMesh() : nullptr;
        if (Mesh && !Mesh->GetAnimInstance())
        {
            return false;
        }
    }
    return true;
}

// Runs once directly and then from its own repeating timer until the participants are ready.
void USpawnCommunityActorsStartupTask::CheckReadiness()
{
    UWorld* World = GetWorld();
    if (AreParticipantsReady())
    {
        if (World)
        {
            // Cleared before finishing; otherwise the repeating timer could call FinishTask again.
            World->GetTimerManager().ClearTimer(ReadinessTimer);
        }
        FinishTask();
        return;
    }
    // Polls come through here too, so the active test keeps them from restarting the timer.
    if (World && !World->GetTimerManager().IsTimerActive(ReadinessTimer))
    {
        World->GetTimerManager().SetTimer(ReadinessTimer, FTimerDelegate::CreateUObject(this, &USpawnCommunityActorsStartupTask::CheckReadiness),
                                          ReadinessPollSeconds, true);
    }
}

void USpawnCommunityActorsStartupTask::CancelTask()
{
    UDialogueStartupTaskBase::CancelTask();
    if (SpawnRequest)
    {
        // Stopped but not destroyed, so OnDialogueEnded can still hand its entries back.
        SpawnRequest->Stop();
    }
    if (UWorld* World = GetWorld())
    {
        World->GetTimerManager().ClearTimer(ReadinessTimer);
    }
}

void USpawnCommunityActorsStartupTask::OnDialogueEnded()
{
    UDialogueStartupTaskBase::OnDialogueEnded();
    if (UWorld* World = GetWorld())
    {
        World->GetTimerManager().ClearTimer(ReadinessTimer);
    }
    if (!SpawnRequest)
    {
        return;
    }
    if (const UCinematicDialogue* Dialogue = GetDialogue())
    {
        Dialogue->ForEachBoundSpeaker([](const FGameplayTag&, AActor* Speaker) {
            // The two lookups are independent, so a speaker without a stub still gets its movement
            // back.
            if (UActorComponent* Movement = FindMovementOf(Speaker))
            {
                Movement->Activate(false);
            }
            if (UActorStub* Stub = FindStubOf(Speaker))
            {
                Stub->SetActorStubFlags(false, StubStateFlag_HeldByDialogue);
            }
        });
    }
    if (bFullRelease)
    {
        SpawnRequest->DeactivateActivatedEntries();
    }
    else
    {
        SpawnRequest->ReactivateWithTeleport();
    }
    // Dropping the request makes a second call return early at the null test.
    SpawnRequest.reset();
}
