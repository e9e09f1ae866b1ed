/*
 * Runs the lifetime of the local players, the game-instance subsystems and the objects kept for
 * others. The engine is the outer object, and the world and viewport are reached through it, so
 * both come back null without one. Players enter through AddLocalPlayer and leave through
 * RemoveLocalPlayer, which Shutdown also uses. Kept objects are held weakly, so an entry can
 * outlive its object.
 */
#include "Framework/GameInstance.h"
#include "Framework/Engine.h"
#include "Framework/PlayerController.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UGameInstance, "Engine")

UGameInstance::UGameInstance() : TimerManager(std::make_unique<FTimerManager>()) {}
UGameInstance::~UGameInstance() = default;

void UGameInstance::InitializeSubsystems()
{
    // A second call keeps the existing collection, and a template object gets none.
    if (!Subsystems && !IsTemplate())
    {
        Subsystems = std::make_unique<FSubsystemCollectionBase>(UGameInstanceSubsystem::StaticClass());
        Subsystems->Initialize(this);
    }
}

void UGameInstance::Init() {}

void UGameInstance::Shutdown()
{
    // Walks a list moved out of the member, so code that registers or unregisters during the loop
    // can't disturb the iteration.
    for (const TWeakObjectPtr<UObject>& Referenced : std::vector<TWeakObjectPtr<UObject>>(std::move(ReferencedObjects)))
    {
        if (UObject* Object = Referenced.Get())
        {
            Object->MarkAsGarbage();
        }
    }
    ReferencedObjects.clear();
    // Iterates over a copy because RemoveLocalPlayer erases from LocalPlayers.
    for (ULocalPlayer* Player : std::vector<ULocalPlayer*>(LocalPlayers))
    {
        RemoveLocalPlayer(Player);
    }
    if (Subsystems)
    {
        Subsystems->Deinitialize();
        Subsystems.reset();
    }
}

int32 UGameInstance::AddLocalPlayer(ULocalPlayer* NewPlayer, FPlatformUserId UserId)
{
    if (!NewPlayer)
    {
        return INDEX_NONE;
    }
    auto It = std::find(LocalPlayers.begin(), LocalPlayers.end(), NewPlayer);
    // Adding a listed player again answers its old index, with no second PlayerAdded or broadcast.
    if (It != LocalPlayers.end())
    {
        return int32(It - LocalPlayers.begin());
    }
    // Listed before PlayerAdded and the event, so code they run already finds the player in the
    // list.
    LocalPlayers.push_back(NewPlayer);
    NewPlayer->PlayerAdded(GetGameViewportClient(), UserId);
    OnLocalPlayerAddedEvent.Broadcast(NewPlayer);
    return int32(LocalPlayers.size()) - 1;
}

ULocalPlayer* UGameInstance::CreateLocalPlayer(FPlatformUserId UserId, FString& OutError)
{
    UEngine* Engine = GetEngine();
    // The engine's configured class wins; with no engine or no class set, plain ULocalPlayer is
    // used.
    UClass* Class = Engine && Engine->LocalPlayerClass ? Engine->LocalPlayerClass.Get() : ULocalPlayer::StaticClass();
    auto* Player = NewObject<ULocalPlayer>(this, Class);
    if (!Player)
    {
        OutError = "Failed to create local player of class " + Class->GetName();
        return nullptr;
    }
    AddLocalPlayer(Player, UserId);
    return Player;
}

bool UGameInstance::RemoveLocalPlayer(ULocalPlayer* Player)
{
    auto It = std::find(LocalPlayers.begin(), LocalPlayers.end(), Player);
    if (It == LocalPlayers.end())
    {
        return false;
    }
    // The player is told while it is still listed; only afterwards is it dropped and marked as
    // garbage.
    Player->PlayerRemoved();
    LocalPlayers.erase(It);
    Player->MarkAsGarbage();
    return true;
}

APlayerController* UGameInstance::GetFirstLocalPlayerController() const
{
    ULocalPlayer* Player = GetFirstGamePlayer();
    return Player ? Player->PlayerController : nullptr;
}

UEngine* UGameInstance::GetEngine() const { return Cast<UEngine>(GetOuter()); }

UWorld* UGameInstance::GetWorld() const
{
    UEngine* Engine = GetEngine();
    return Engine ? Engine->GetGameWorld() : nullptr;
}

UGameViewportClient* UGameInstance::GetGameViewportClient() const
{
    UEngine* Engine = GetEngine();
    return Engine ? Engine->GameViewport : nullptr;
}

void UGameInstance::RegisterReferencedObject(UObject* Object)
{
    if (Object && !IsReferencedObject(Object))
    {
        ReferencedObjects.emplace_back(Object);
    }
}

void UGameInstance::UnregisterReferencedObject(UObject* Object)
{
    // Also sweeps out entries whose object is gone, so stale ones don't pile up.
    std::erase_if(ReferencedObjects, [Object](const TWeakObjectPtr<UObject>& Referenced) { return !Referenced.IsValid() || Referenced == Object; });
}

bool UGameInstance::IsReferencedObject(const UObject* Object) const
{
    return Object && std::any_of(ReferencedObjects.begin(), ReferencedObjects.end(), [Object](const TWeakObjectPtr<UObject>& Referenced) { return Referenced == Object; });
}

int32 UGameInstance::GetNumReferencedObjects() const
{
    // Counts live objects only, which can be fewer than the entries in the list.
    return int32(std::count_if(ReferencedObjects.begin(), ReferencedObjects.end(), [](const TWeakObjectPtr<UObject>& Referenced) { return Referenced.IsValid(); }));
}
