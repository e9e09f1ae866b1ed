/*
 * Spawns a population NPC asynchronously with the help of a spawner actor and reports the outcome
 * through the Spawned and Failed delegates. RunAsyncAction only stores the parameters and
 * registers the action, which leaves the caller time to bind the delegates; Activate then creates
 * the spawner and starts it. The spawner's callbacks lead back here through weak pointers.
 */
#include "Population/SpawnPopulationActorAsyncAction.h"
#include "ActorStub.h"
#include "Framework/GameplayStatics.h"
#include "Framework/Pawn.h"
#include "Framework/SceneComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Population/VantrelPopulationSimpleSpawner.h"

QS_IMPLEMENT_CLASS(USpawnPopulationActorAsyncAction, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, Spawner);
    QS_PROPERTY(C, ContextWorld);
})

USpawnPopulationActorAsyncAction* USpawnPopulationActorAsyncAction::RunAsyncAction(UObject* WorldContext, const TSoftClassPtr<UObject>& NPCDefinitionClass,
                                                                                   const TSoftClassPtr<UObject>& AIDefinitionClass, const FVector& Location,
                                                                                   float Rotation)
{
    UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    // Without a world there is no action at all, so callers must test for null before binding
    // delegates.
    if (!World)
    {
        return nullptr;
    }
    auto* Action = NewObject<USpawnPopulationActorAsyncAction>(World);
    Action->ContextWorld = World;
    Action->NPCDefinitionClass = NPCDefinitionClass;
    Action->AIDefinitionClass = AIDefinitionClass;
    Action->Location = Location;
    Action->Rotation = Rotation;
    // The game instance keeps the action referenced until SetReadyToDestroy; without this it could
    // be garbage collected while the spawn is pending.
    Action->RegisterWithGameInstance(WorldContext);
    return Action;
}

void USpawnPopulationActorAsyncAction::Activate()
{
    UWorld* World = ContextWorld.Get();
    const APawn* Player = World ? UGameplayStatics::GetPlayerPawn(World, 0) : nullptr;
    const USceneComponent* Root = Player ? Player->GetRootComponent() : nullptr;
    // This places the spawner actor only, at the player or at the origin when there is no player.
    // The NPC's own location goes to Start separately.
    const FVector Where = Root ? Root->GetComponentLocation() : FVector::ZeroVector();
    Spawner = World ? World->SpawnActor<AVantrelPopulationSimpleSpawner>(nullptr, FTransform(Where)) : nullptr;
    // The spawner may call back after the action is gone, so the callbacks check this pointer
    // instead of capturing the action itself.
    const TWeakObjectPtr<USpawnPopulationActorAsyncAction> Weak(this);
    const bool bStarted = Spawner && Spawner->Start(
                                         NPCDefinitionClass, AIDefinitionClass, Location, Rotation,
                                         [Weak](APawn* Pawn, UActorStub* Stub) {
                                             if (USpawnPopulationActorAsyncAction* Action = Weak.Get())
                                             {
                                                 Action->OnStubSpawned(Pawn, Stub);
                                             }
                                         },
                                         [Weak](UActorStub* Stub) {
                                             if (USpawnPopulationActorAsyncAction* Action = Weak.Get())
                                             {
                                                 Action->OnStubNotified(Stub);
                                             }
                                         });
    // Reached without a world, without a spawner and when Start refuses. This branch broadcasts
    // nothing; it only releases the action.
    if (!bStarted)
    {
        SetReadyToDestroy();
    }
}

void USpawnPopulationActorAsyncAction::OnStubSpawned(APawn* Pawn, UActorStub*)
{
    // Broadcast first, so that listeners run while the action is still registered.
    Spawned.Broadcast(Spawner, Pawn);
    SetReadyToDestroy();
}

// Listeners get a null pawn here and must not use it.
void USpawnPopulationActorAsyncAction::OnStubNotified(UActorStub*) { Failed.Broadcast(Spawner, nullptr); }
