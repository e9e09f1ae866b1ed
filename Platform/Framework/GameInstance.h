#pragma once
// The game instance: lives from engine start-up to shutdown, owns the local players and the game-instance
// services (created before Init runs).
#include "Framework/LocalPlayer.h"
#include "Framework/Subsystems.h"
#include "Framework/TimerManager.h"
#include "Object/WeakObjectPtr.h"

#include <memory>

class UEngine;
class UGameViewportClient;

class UGameInstance : public UObject
{
    QS_CLASS(UGameInstance, UObject)
public:
    UGameInstance();
    ~UGameInstance() override;

    // The engine's order: InitializeSubsystems, Init ... Shutdown (which deinitialises the subsystems last).
    void InitializeSubsystems();
    virtual void Init();
    virtual void Shutdown();
    // After the first map has been loaded.
    virtual void OnStart() {}

    // Adds the player and starts its services; answers its index in the list.
    virtual int32 AddLocalPlayer(ULocalPlayer* NewPlayer, FPlatformUserId UserId);
    // Creates a player of the engine's local-player class.
    ULocalPlayer* CreateLocalPlayer(FPlatformUserId UserId, FString& OutError);
    bool RemoveLocalPlayer(ULocalPlayer* Player);
    const std::vector<ULocalPlayer*>& GetLocalPlayers() const { return LocalPlayers; }
    int32 GetNumLocalPlayers() const { return int32(LocalPlayers.size()); }
    ULocalPlayer* GetFirstGamePlayer() const { return LocalPlayers.empty() ? nullptr : LocalPlayers[0]; }
    APlayerController* GetFirstLocalPlayerController() const;
    // Raised when a local player has been added.
    TMulticastDelegate<void(ULocalPlayer*)> OnLocalPlayerAddedEvent;

    UWorld* GetWorld() const override;
    UEngine* GetEngine() const;
    UGameViewportClient* GetGameViewportClient() const;
    FTimerManager& GetTimerManager() { return *TimerManager; }

    // Objects the game instance keeps for their owners (asynchronous script actions): each is kept once until it is
    // unregistered; the ones still kept when the game instance shuts down are destroyed with it.
    void RegisterReferencedObject(UObject* Object);
    void UnregisterReferencedObject(UObject* Object);
    bool IsReferencedObject(const UObject* Object) const;
    int32 GetNumReferencedObjects() const;

    template <typename T>
    T* GetSubsystem() const
    {
        return Subsystems ? Subsystems->GetSubsystem<T>() : nullptr;
    }
    USubsystem* GetSubsystemBase(const UClass* Class) const { return Subsystems ? Subsystems->GetSubsystem(Class) : nullptr; }
    const FSubsystemCollectionBase* GetSubsystemCollection() const { return Subsystems.get(); }

private:
    std::vector<ULocalPlayer*> LocalPlayers;
    std::unique_ptr<FSubsystemCollectionBase> Subsystems;
    std::unique_ptr<FTimerManager> TimerManager;
    std::vector<TWeakObjectPtr<UObject>> ReferencedObjects;
};
