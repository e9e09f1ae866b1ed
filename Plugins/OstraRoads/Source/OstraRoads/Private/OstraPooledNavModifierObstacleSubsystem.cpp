/*
 * Keeps a pool of obstacle actors and lends them to characters, so that a character can mark the
 * navigation mesh without a spawn for each request. A lend moves an obstacle from the free list to
 * the in-use list and queues it to be switched on; a release only queues it to be switched off.
 * The timed batch in Tick carries out both queues and is the one place where a lent obstacle
 * becomes free again. Lends are keyed by the character's address, with weak pointers beside the
 * key to tell a living character from a gone one.
 */
#include "OstraPooledNavModifierObstacleSubsystem.h"

#include "Core/ConsoleManager.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraPooledNavModifierObstacle.h"
#include "OstraRoadsModule.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UOstraPooledNavModifierObstacleSubsystem, "OstraRoads")

namespace
{
const FConsoleVariableHandle CVarPooledObstacles("ov.NavMesh.EnablePooledObstacles");

bool IsPoolSwitchedOn() { return CVarPooledObstacles.GetInt(0) > 0; }

void SetRelevant(AOstraPooledNavModifierObstacle& Obstacle, bool bRelevant)
{
    if (Obstacle.NavModifierComponent)
    {
        Obstacle.NavModifierComponent->SetNavigationRelevancy(bRelevant);
    }
}
} // namespace

void UOstraPooledNavModifierObstacleSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    UTickableWorldSubsystem::Initialize(Collection);
    bEnabled = IsPoolSwitchedOn();
}

void UOstraPooledNavModifierObstacleSubsystem::Deinitialize()
{
    FreeObstacles.clear();
    InUseObstacles.clear();
    PendingEnable.clear();
    PendingRelease.clear();
    ObstacleByCharacter.clear();
    SpareLends.clear();
    UTickableWorldSubsystem::Deinitialize();
}

void UOstraPooledNavModifierObstacleSubsystem::OnWorldBeginPlay(UWorld& InWorld)
{
    UTickableWorldSubsystem::OnWorldBeginPlay(InWorld);
    bEnabled = IsPoolSwitchedOn();
    if (!bEnabled)
    {
        return;
    }
    FreeObstacles.clear();
    InUseObstacles.clear();
    // Nothing is spawned here. The count restarts at zero and bNeedsFill lets the first ticks fill
    // the pool step by step.
    PoolSize = 0;
    DesiredPoolSize = InitialPoolSize;
    bNeedsFill = true;
}

void UOstraPooledNavModifierObstacleSubsystem::Tick(float DeltaTime)
{
    // The switch is read again on every tick, so the pool can be turned on or off while the world
    // runs; acquire and release go by this stored value.
    bEnabled = IsPoolSwitchedOn();
    if (!bEnabled)
    {
        return;
    }
    if (bNeedsFill && PoolSize < DesiredPoolSize)
    {
        FillPool();
    }
    BatchTimer += DeltaTime;
    // ProcessBatch sets the timer back to zero, so time beyond the interval is not carried into
    // the next one.
    if (BatchTimer >= BatchInterval)
    {
        ProcessBatch();
    }
}

AOstraPooledNavModifierObstacle* UOstraPooledNavModifierObstacleSubsystem::SpawnObstacle()
{
    UWorld* World = GetWorld();
    return World ? World->SpawnActor<AOstraPooledNavModifierObstacle>() : nullptr;
}

void UOstraPooledNavModifierObstacleSubsystem::FillPool()
{
    UWorld* World = GetWorld();
    // The cap spreads spawning over several ticks. With 20 wanted, 14 present and a cap of 4, this
    // fill spawns 4 and the next one the remaining 2.
    const int32 Count = std::min(DesiredPoolSize - PoolSize, MaxSpawnsPerFill);
    for (int32 Index = 0; World && Index < Count; ++Index)
    {
        // A spawn that fails leaves no entry and is not counted, so that the next fill makes up for it.
        AOstraPooledNavModifierObstacle* Obstacle = SpawnObstacle();
        if (!Obstacle || !Obstacle->NavModifierComponent)
        {
            continue;
        }
        Obstacle->NavModifierComponent->SetCanEverAffectNavigation(true);
        // A free obstacle may affect navigation but is not relevant to it yet; only the batch
        // after a lend turns that on.
        Obstacle->NavModifierComponent->SetNavigationRelevancy(false);
        FreeObstacles.emplace_back(Obstacle);
        ++PoolSize;
    }
    // After a capped or partly failed fill the flag stays set, and Tick calls again until the
    // target is met.
    if (PoolSize >= DesiredPoolSize)
    {
        bNeedsFill = false;
    }
}

AOstraPooledNavModifierObstacle* UOstraPooledNavModifierObstacleSubsystem::TakeFromPool()
{
    while (!FreeObstacles.empty())
    {
        AOstraPooledNavModifierObstacle* Obstacle = FreeObstacles.back().Get();
        FreeObstacles.pop_back();
        if (Obstacle)
        {
            InUseObstacles.emplace_back(Obstacle);
            return Obstacle;
        }
        // Something else destroyed it: the pool spawns another.
        --PoolSize;
        bNeedsFill = true;
    }
    // An empty pool raises its target and fills at once, but this request still gets null. The new
    // obstacles serve later requests, so a caller has to ask again.
    DesiredPoolSize += PoolGrowth;
    bNeedsFill = true;
    FillPool();
    return nullptr;
}

AActor* UOstraPooledNavModifierObstacleSubsystem::AcquireObstacle(AActor* Requester)
{
    const auto* Character = Cast<ACharacter>(Requester);
    const UCapsuleComponent* Capsule = Character ? Character->GetCapsuleComponent() : nullptr;
    // Only a character with a capsule can borrow, because the obstacle's height is taken from that
    // capsule.
    if (!bEnabled || !Capsule)
    {
        return nullptr;
    }
    AOstraPooledNavModifierObstacle* Obstacle = nullptr;
    bool bHeld = false;
    const auto Found = ObstacleByCharacter.find(Requester);
    // A matching key alone proves nothing, since a new actor can reuse a destroyed one's address.
    // The weak pointer has to resolve to this requester and the obstacle has to be alive;
    // otherwise the old lend ends and another obstacle is taken.
    if (Found != ObstacleByCharacter.end() && Found->second.Character.Get() == Requester && Found->second.Obstacle.IsValid())
    {
        Obstacle = Found->second.Obstacle.Get();
        bHeld = true;
    }
    else
    {
        if (Found != ObstacleByCharacter.end())
        {
            // An entry of a character gone before this one took its address.
            EndLend(Found);
        }
        Obstacle = TakeFromPool();
    }
    if (!Obstacle)
    {
        return nullptr;
    }
    Obstacle->SetActorLocation(Requester->GetActorLocation());
    if (UOstraPooledNavModifierObstacleComponent* Component = Obstacle->NavModifierComponent)
    {
        // A scaled half height of 88 gives a height of 176 and an offset of -88 on Z.
        Component->ObstacleHeight = 2.0f * Capsule->GetScaledCapsuleHalfHeight();
        Component->ObstacleOffset = FVector(0, 0, -Component->ObstacleHeight / 2.0f);
        // A repeated request moves the same obstacle, and if that one is already relevant its
        // modifiers are refreshed now. A new lend waits for the batch instead.
        if (bHeld && Component->IsNavigationRelevant())
        {
            Component->RefreshNavigationModifiers();
        }
    }
    if (!bHeld)
    {
        PendingEnable.emplace_back(Obstacle);
        RecordLend(*Requester, *Obstacle);
        QS_LOG(LogOstraRoads, Display, "Pooled obstacle %s lent to %s", Obstacle->GetName().c_str(), Requester->GetName().c_str());
    }
    return Obstacle;
}

void UOstraPooledNavModifierObstacleSubsystem::ReleaseObstacle(AActor* Requester)
{
    if (!bEnabled)
    {
        return;
    }
    const auto Found = ObstacleByCharacter.find(Requester);
    if (Found == ObstacleByCharacter.end())
    {
        return;
    }
    EndLend(Found);
}

void UOstraPooledNavModifierObstacleSubsystem::RecordLend(AActor& Character, AOstraPooledNavModifierObstacle& Obstacle)
{
    if (SpareLends.empty())
    {
        ObstacleByCharacter.emplace(&Character, FLent{&Character, &Obstacle});
        return;
    }
    // Reuses the map node of an ended lend instead of allocating one; the key may be changed
    // because the node is outside the map. The character must have no entry at this point, which
    // AcquireObstacle ensures by ending a stale one first.
    FLentMap::node_type Node = std::move(SpareLends.back());
    SpareLends.pop_back();
    Node.key() = &Character;
    Node.mapped() = FLent{&Character, &Obstacle};
    ObstacleByCharacter.insert(std::move(Node));
}

UOstraPooledNavModifierObstacleSubsystem::FLentMap::iterator UOstraPooledNavModifierObstacleSubsystem::EndLend(FLentMap::iterator Lend)
{
    // The successor is read before the extraction, because afterwards Lend is no longer a position
    // in the map. Returning it lets a loop over the map go on while lends end.
    const FLentMap::iterator Next = std::next(Lend);
    PendingRelease.push_back(Lend->second.Obstacle);
    SpareLends.push_back(ObstacleByCharacter.extract(Lend));
    return Next;
}

AOstraPooledNavModifierObstacle* UOstraPooledNavModifierObstacleSubsystem::GetObstacleOf(const AActor* Character) const
{
    const auto Found = ObstacleByCharacter.find(Character);
    return Found != ObstacleByCharacter.end() && Found->second.Character.Get() == Character ? Found->second.Obstacle.Get() : nullptr;
}

void UOstraPooledNavModifierObstacleSubsystem::ReleaseObstaclesOfGoneCharacters()
{
    for (auto It = ObstacleByCharacter.begin(); It != ObstacleByCharacter.end();)
    {
        // A character destroyed without a release is recognised by its dead weak pointer.
        It = It->second.Character.IsValid() ? std::next(It) : EndLend(It);
    }
}

void UOstraPooledNavModifierObstacleSubsystem::ProcessBatch()
{
    // Runs before the queues are read, so that obstacles of gone characters return to the pool in
    // this same batch.
    ReleaseObstaclesOfGoneCharacters();
    int32 SwitchedOn = 0;
    // Switching on comes before switching off: an obstacle lent and released between two batches
    // is in both queues and must end up off.
    for (const TWeakObjectPtr<AOstraPooledNavModifierObstacle>& Weak : PendingEnable)
    {
        if (AOstraPooledNavModifierObstacle* Obstacle = Weak.Get())
        {
            SetRelevant(*Obstacle, true);
            ++SwitchedOn;
        }
    }
    int32 SwitchedOff = 0;
    for (const TWeakObjectPtr<AOstraPooledNavModifierObstacle>& Weak : PendingRelease)
    {
        AOstraPooledNavModifierObstacle* Obstacle = Weak.Get();
        if (!Obstacle)
        {
            continue;
        }
        SetRelevant(*Obstacle, false);
        ++SwitchedOff;
        // Only an obstacle found in the in-use list goes back to the free list, so one that is
        // queued twice cannot be free twice and be lent to two characters.
        const auto InUse = std::find_if(InUseObstacles.begin(), InUseObstacles.end(), [Obstacle](const auto& Lent) { return Lent.Get() == Obstacle; });
        if (InUse != InUseObstacles.end())
        {
            InUseObstacles.erase(InUse);
            FreeObstacles.emplace_back(Obstacle);
        }
    }
    if (SwitchedOn > 0 || SwitchedOff > 0)
    {
        QS_LOG(LogOstraRoads, Display, "Pooled obstacles batch: %d switched on, %d switched off", SwitchedOn, SwitchedOff);
    }
    PendingEnable.clear();
    PendingRelease.clear();
    BatchTimer = 0.0f;
}
