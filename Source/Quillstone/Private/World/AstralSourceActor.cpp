/*
 * Plays a trail from this actor to each pawn the population system starts to spawn, and keeps the
 * pawn hidden and its behavior blocked until the trail has landed and the spawn is done. The
 * population handlers only add or mark entries in ActiveSpawns; Tick moves the trails, runs the
 * end step and removes finished entries. Handlers and ticking are switched on and off together by
 * StartWaiting and StopWaiting.
 */
#include "World/AstralSourceActor.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Framework/NiagaraComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "PopulationSystemInterface.h"
#include "VantrelCombatTags.h"

#include <algorithm>

QS_IMPLEMENT_STRUCT(FExtendedSpawnData, "Quillstone", [](auto& S) { QS_PROPERTY(S, Vfx); })
QS_IMPLEMENT_CLASS(AAstralSourceActor, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, SpawnTrailFX);
    QS_PROPERTY(C, SpawnHitFX);
    QS_PROPERTY(C, SpawnVfxDuration);
    QS_PROPERTY(C, SpawnVfxBulgeFactor);
    QS_PROPERTY(C, ActiveSpawns, EPropertyFlags::Transient);
})

AAstralSourceActor::AAstralSourceActor()
{
    // Ticking must be permitted here for SetActorTickEnabled to work later; it stays off until
    // StartWaiting.
    PrimaryActorTick.bCanEverTick = true;
    PrimaryActorTick.bStartWithTickEnabled = false;
}

void AAstralSourceActor::StartWaiting()
{
    UWorld* World = GetWorld();
    UPopulationSystemInterface* Population = World ? World->GetSubsystem<UPopulationSystemInterface>() : nullptr;
    if (!World || IsWaiting() || !Population)
    {
        return;
    }
    SpawnFinishedHandle = Population->AddSpawnFinishedHandler(UPopulationSystemInterface::FOnSpawnFinished::CreateUObject(this, &AAstralSourceActor::HandleSpawnFinished));
    SpawnStartedHandle = Population->AddSpawnStartedHandler(UPopulationSystemInterface::FOnSpawnStarted::CreateUObject(this, &AAstralSourceActor::HandleSpawnStarted));
    SetActorTickEnabled(true);
}

void AAstralSourceActor::StopWaiting()
{
    if (!IsWaiting())
    {
        return;
    }
    UWorld* World = GetWorld();
    if (UPopulationSystemInterface* Population = World ? World->GetSubsystem<UPopulationSystemInterface>() : nullptr)
    {
        Population->RemoveSpawnFinishedHandler(SpawnFinishedHandle);
        Population->RemoveSpawnStartedHandler(SpawnStartedHandle);
    }
    SpawnFinishedHandle = SpawnStartedHandle = FDelegateHandle();
    SetActorTickEnabled(false);
}

void AAstralSourceActor::EndPlay(EEndPlayReason Reason)
{
    StopWaiting();
    AActor::EndPlay(Reason);
}

void AAstralSourceActor::HandleSpawnStarted(const FPopulationSpawnRequest& Request)
{
    FExtendedSpawnData Spawn;
    Spawn.SpawnHandle = Request.RegistryHandle;
    ActiveSpawns.push_back(Spawn);
    StartOrEndSpawn(ActiveSpawns.back(), true);
}

void AAstralSourceActor::HandleSpawnFinished(bool bFailed, uint32 Handle)
{
    if (bFailed)
    {
        return;
    }
    // Only marks the entry. A spawn done after 0.5 s with a 2 s trail is still revealed at about 2
    // s, when Tick sees the trail arrive.
    const auto Found = std::find_if(ActiveSpawns.begin(), ActiveSpawns.end(), [Handle](const FExtendedSpawnData& Spawn) { return Spawn.SpawnHandle == Handle; });
    if (Found != ActiveSpawns.end())
    {
        Found->bSpawnDone = true;
    }
}

// Both ends of a spawn share this step: starting hides the pawn and blocks its AI, ending reverts
// both. The pawn is looked up by handle each time, and nothing happens when it is not registered
// or no longer valid.
void AAstralSourceActor::StartOrEndSpawn(FExtendedSpawnData& Spawn, bool bStarting)
{
    UWorld* World = GetWorld();
    UPopulationSystemInterface* Population = World ? World->GetSubsystem<UPopulationSystemInterface>() : nullptr;
    AActor* Pawn = Population ? Population->FindRegisteredActor(Spawn.SpawnHandle) : nullptr;
    if (!IsValid(Pawn))
    {
        return;
    }
    Pawn->SetActorHiddenInGame(bStarting);
    if (UAbilitySystemComponent* Abilities = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Pawn, true))
    {
        if (bStarting)
        {
            // Loose tags are counted, so this add needs exactly one matching removal in the end
            // step.
            Abilities->AddLooseGameplayTag(TAG_AI_Behavior_Blocked);
        }
        else
        {
            Abilities->RemoveLooseGameplayTag(TAG_AI_Behavior_Blocked);
        }
    }
    if (bStarting)
    {
        Spawn.StartTime = float(World->GetTimeSeconds());
        // Fixed at the start: the trail flies to this point and the hit effect plays there, even
        // if the pawn moves meanwhile.
        Spawn.TargetLocation = Pawn->GetActorLocation();
        if (SpawnTrailFX)
        {
            // Neither destroyed nor returned to the pool by itself, because Tick keeps moving it;
            // the end step must release it.
            Spawn.Vfx = UNiagaraFunctionLibrary::SpawnSystemAtLocation(this, SpawnTrailFX, GetActorLocation(), FRotator(), FVector(1.0, 1.0, 1.0), false, true,
                                                                       ENCPoolMethod::ManualRelease, true);
        }
        return;
    }
    if (Spawn.Vfx)
    {
        Spawn.Vfx->Deactivate();
        Spawn.Vfx->ReleaseToPool();
        Spawn.Vfx = nullptr;
    }
    if (SpawnHitFX)
    {
        UNiagaraFunctionLibrary::SpawnSystemAtLocation(this, SpawnHitFX, Spawn.TargetLocation, FRotator(), FVector(1.0, 1.0, 1.0), true, true,
                                                       ENCPoolMethod::AutoRelease, true);
    }
}

void AAstralSourceActor::Tick(float DeltaSeconds)
{
    AActor::Tick(DeltaSeconds);
    const UWorld* World = GetWorld();
    if (!World)
    {
        return;
    }
    const FVector Source = GetActorLocation();
    const float Now = float(World->GetTimeSeconds());
    // A duration of 0.01 s or less falls back to one second, which also keeps the division below
    // away from zero.
    const float Duration = SpawnVfxDuration > 0.01f ? SpawnVfxDuration : 1.0f;
    // Entries may be appended while an end step runs: walk by index.
    for (size_t Index = 0; Index < ActiveSpawns.size(); ++Index)
    {
        FExtendedSpawnData& Spawn = ActiveSpawns[Index];
        if (!Spawn.bTrailArrived)
        {
            const float T = std::clamp((Now - Spawn.StartTime) / Duration, 0.0f, 1.0f);
            const FVector Line = Spawn.TargetLocation - Source;
            // The straight line plus an upward arc that is zero at both ends and highest halfway.
            // Over 1000 units with a bulge factor of 1, T = 0.5 lifts the point by 1000 * 0.5 *
            // 0.5 = 250.
            const FVector Point = Source + Line * double(T) + FVector(0.0, 0.0, Line.Size() * double((1.0f - T) * T * SpawnVfxBulgeFactor));
            if (Spawn.Vfx)
            {
                Spawn.Vfx->SetWorldLocation(Point);
            }
            if (T < 1.0f)
            {
                continue;
            }
            Spawn.bTrailArrived = true;
        }
        if (Spawn.bSpawnDone)
        {
            StartOrEndSpawn(ActiveSpawns[Index], false);
        }
    }
    // Erased after the walk, since removing entries inside it would shift the indexes.
    std::erase_if(ActiveSpawns, [](const FExtendedSpawnData& Spawn) { return Spawn.bTrailArrived && Spawn.bSpawnDone; });
}
