#pragma once
// The rules of a map: which controller, pawn, HUD, game state and player state classes it uses, where
// players start, and who may pause.
#include "Framework/Actor.h"
#include "Framework/EngineTypes.h"
#include "Object/SubclassOf.h"

class AController;
class AGameStateBase;
class AHUD;
class APawn;
class APlayerController;
class APlayerStart;
class APlayerState;
class ULocalPlayer;

class AGameModeBase : public AActor
{
    QS_CLASS(AGameModeBase, AActor)
public:
    AGameModeBase();

    TSubclassOf<APlayerController> PlayerControllerClass;
    TSubclassOf<APawn> DefaultPawnClass;
    TSubclassOf<AHUD> HUDClass;
    TSubclassOf<AGameStateBase> GameStateClass;
    TSubclassOf<APlayerState> PlayerStateClass;

    // Before any actor initialises: the map name and the URL options ("?A?B=1").
    virtual void InitGame(const FString& MapName, const FString& Options, FString& ErrorMessage);
    virtual void InitGameState();
    virtual void StartPlay();
    AGameStateBase* GetGameState() const { return GameState; }
    template <typename T>
    T* GetGameState() const
    {
        return Cast<T>(GameState);
    }
    const FString& GetOptionsString() const { return OptionsString; }

    // A local player joins: its controller is spawned; null with an error message when refused.
    virtual APlayerController* Login(ULocalPlayer* NewPlayer, const FString& Options, FString& ErrorMessage);
    virtual void PostLogin(APlayerController* NewPlayer);
    virtual void Logout(AController* Exiting) {}
    virtual APlayerController* SpawnPlayerController(const FTransform& SpawnTransform);
    virtual void HandleStartingNewPlayer(APlayerController* NewPlayer);
    virtual void RestartPlayer(AController* NewPlayer);
    virtual void RestartPlayerAtTransform(AController* NewPlayer, const FTransform& SpawnTransform);
    virtual APawn* SpawnDefaultPawnAtTransform(AController* NewPlayer, const FTransform& SpawnTransform);
    virtual UClass* GetDefaultPawnClassForController(AController* InController) const { return DefaultPawnClass.Get(); }
    virtual AActor* ChoosePlayerStart(AController* Player);
    virtual AActor* FindPlayerStart(AController* Player, const FString& IncomingName = FString());
    // When a player joins: chooses its start spot (FindPlayerStart with the URL's "Portal"), places the
    // controller there and keeps the spot as its StartSpot; answers whether a spot was found.
    virtual bool UpdatePlayerStartSpot(AController* Player, const FString& Portal, FString& OutErrorMessage);
    virtual void InitializeHUDForPlayer(APlayerController* NewPlayer);
    virtual void InitStartSpot(AActor* StartSpot, AController* NewPlayer) {}
    virtual void FinishRestartPlayer(AController* NewPlayer, const FRotator& StartRotation);

    // Pausing: each pauser holds the game paused until it clears its pause.
    virtual bool SetPause(APlayerController* PC, TDelegate<bool()> CanUnpauseDelegate = TDelegate<bool()>());
    virtual bool ClearPause();
    virtual bool IsPaused() const;
    virtual bool AllowPausing(APlayerController* PC = nullptr) const { return true; }

protected:
    void PreInitializeComponents() override;

    FString OptionsString;
    AGameStateBase* GameState = nullptr;
    std::vector<TDelegate<bool()>> Pausers;
};
