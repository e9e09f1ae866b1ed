/*
 * Brings a player into the world and decides when the game is paused. The game state is spawned
 * while the mode's components are being prepared, so it exists before players log in. Login spawns
 * the controller and its player state and picks a start spot; PostLogin then sets the HUD and runs
 * RestartPlayer, which spawns and possesses a pawn at that spot. Pausing is a list of conditions:
 * SetPause adds one, ClearPause drops those that agree, and the world stays paused while one is
 * left.
 */
#include "Framework/GameModeBase.h"
#include "Core/StringUtils.h"
#include "Framework/DefaultPawn.h"
#include "Framework/GameplayStatics.h"
#include "Framework/GameStateBase.h"
#include "Framework/HUD.h"
#include "Framework/LocalPlayer.h"
#include "Framework/PlayerController.h"
#include "Framework/PlayerStart.h"
#include "Framework/PlayerState.h"
#include "Framework/World.h"
#include "Framework/WorldSettings.h"
#include "Object/ClassRegistration.h"

QS_DECLARE_LOG_CATEGORY(LogGameMode);
QS_DEFINE_LOG_CATEGORY(LogGameMode, Log);

QS_IMPLEMENT_CLASS(AGameModeBase, "Engine", [](auto& C) {
    QS_PROPERTY(C, PlayerControllerClass);
    QS_PROPERTY(C, DefaultPawnClass);
    QS_PROPERTY(C, HUDClass);
    QS_PROPERTY(C, GameStateClass);
    QS_PROPERTY(C, PlayerStateClass);
})

AGameModeBase::AGameModeBase()
{
    // Defaults that a subclass or a loaded property may replace; the spawning code below falls
    // back to the same base classes for a cleared controller, game state or player state class.
    PlayerControllerClass = APlayerController::StaticClass();
    DefaultPawnClass = ADefaultPawn::StaticClass();
    HUDClass = AHUD::StaticClass();
    GameStateClass = AGameStateBase::StaticClass();
    PlayerStateClass = APlayerState::StaticClass();
}

void AGameModeBase::PreInitializeComponents()
{
    AActor::PreInitializeComponents();
    InitGameState();
}

// Only the options are kept here; the map name is unused and no error is reported.
void AGameModeBase::InitGame(const FString& MapName, const FString& Options, FString& ErrorMessage) { OptionsString = Options; }

void AGameModeBase::InitGameState()
{
    UWorld* World = GetWorld();
    // An existing game state is kept, so a repeated call spawns no second one.
    if (!World || GameState)
    {
        return;
    }
    FActorSpawnParameters Params;
    Params.Owner = this;
    GameState = Cast<AGameStateBase>(World->SpawnActor(GameStateClass ? GameStateClass.Get() : AGameStateBase::StaticClass(), FTransform(), Params));
    World->SetGameState(GameState);
}

void AGameModeBase::StartPlay()
{
    // Begin play goes out through the game state when there is one; otherwise the world settings
    // are notified directly.
    if (GameState)
    {
        GameState->HandleBeginPlay();
    }
    else if (AWorldSettings* Settings = GetWorld() ? GetWorld()->GetWorldSettings() : nullptr)
    {
        Settings->NotifyBeginPlay();
    }
}

APlayerController* AGameModeBase::SpawnPlayerController(const FTransform& SpawnTransform)
{
    UWorld* World = GetWorld();
    if (!World)
    {
        return nullptr;
    }
    UClass* Class = PlayerControllerClass ? PlayerControllerClass.Get() : APlayerController::StaticClass();
    return Cast<APlayerController>(World->SpawnActor(Class, SpawnTransform));
}

APlayerController* AGameModeBase::Login(ULocalPlayer* NewPlayer, const FString& Options, FString& ErrorMessage)
{
    APlayerController* PC = SpawnPlayerController(FTransform());
    if (!PC)
    {
        ErrorMessage = "Failed to spawn player controller";
        return nullptr;
    }
    if (UWorld* World = GetWorld())
    {
        FActorSpawnParameters Params;
        Params.Owner = PC;
        PC->PlayerState = Cast<APlayerState>(World->SpawnActor(PlayerStateClass ? PlayerStateClass.Get() : APlayerState::StaticClass(), FTransform(), Params));
        if (PC->PlayerState && NewPlayer)
        {
            // The player at index 0 becomes "LocalUser0". Without a local player no id is set
            // here.
            PC->PlayerState->SetUniqueId(QS::Printf("LocalUser%d", NewPlayer->GetIndexInGameInstance()));
        }
        if (GameState && PC->PlayerState)
        {
            GameState->AddPlayerState(PC->PlayerState);
        }
    }
    // Attached after the player state is assigned, so whatever SetPlayer runs can already use it.
    PC->SetPlayer(NewPlayer);
    FString StartError;
    // Finding no start doesn't fail the login; RestartPlayer searches again when StartSpot is
    // empty.
    if (!UpdatePlayerStartSpot(PC, UGameplayStatics::ParseOption(Options, "Portal"), StartError) && !StartError.empty())
    {
        QS_LOG(LogGameMode, Warning, "Login: %s", StartError.c_str());
    }
    return PC;
}

bool AGameModeBase::UpdatePlayerStartSpot(AController* Player, const FString& Portal, FString& OutErrorMessage)
{
    if (!Player)
    {
        return false;
    }
    AActor* Start = FindPlayerStart(Player, Portal);
    if (!Start)
    {
        return false;
    }
    // Only the yaw is taken: a start turned to pitch -10, yaw 90, roll 5 gives (0, 90, 0), so the
    // player begins level.
    Player->SetInitialLocationAndRotation(Start->GetActorLocation(), FRotator(0.0, Start->GetActorRotation().Yaw, 0.0));
    // Remembered so that RestartPlayer uses the same start, including one chosen by portal name.
    Player->StartSpot = Start;
    return true;
}

void AGameModeBase::PostLogin(APlayerController* NewPlayer)
{
    InitializeHUDForPlayer(NewPlayer);
    HandleStartingNewPlayer(NewPlayer);
}

void AGameModeBase::InitializeHUDForPlayer(APlayerController* NewPlayer)
{
    if (NewPlayer)
    {
        NewPlayer->ClientSetHUD(HUDClass);
    }
}

void AGameModeBase::HandleStartingNewPlayer(APlayerController* NewPlayer) { RestartPlayer(NewPlayer); }

AActor* AGameModeBase::ChoosePlayerStart(AController* Player)
{
    AActor* Found = nullptr;
    if (UWorld* World = GetWorld())
    {
        // The first start in the world's actor order wins. The callback can't end the walk, so
        // later starts are skipped by the check on Found.
        World->ForEachActor<APlayerStart>([&](APlayerStart* Start) {
            if (!Found)
                Found = Start;
        });
    }
    return Found;
}

AActor* AGameModeBase::FindPlayerStart(AController* Player, const FString& IncomingName)
{
    // A name that matches no PlayerStartTag isn't an error: the search falls through to
    // ChoosePlayerStart.
    if (!IncomingName.empty())
    {
        AActor* Named = nullptr;
        if (UWorld* World = GetWorld())
        {
            World->ForEachActor<APlayerStart>([&](APlayerStart* Start) {
                if (!Named && Start->PlayerStartTag.IsEqual(IncomingName))
                    Named = Start;
            });
        }
        if (Named)
        {
            return Named;
        }
    }
    return ChoosePlayerStart(Player);
}

void AGameModeBase::RestartPlayer(AController* NewPlayer)
{
    if (!NewPlayer)
    {
        return;
    }
    // The spot may have been destroyed since login; Get then answers null and a new start is
    // looked up, this time without a portal name.
    AActor* Start = NewPlayer->StartSpot.Get();
    if (!Start)
    {
        Start = FindPlayerStart(NewPlayer);
    }
    // Stays the identity transform when no start is found, which puts the pawn at the origin.
    FTransform SpawnTransform;
    if (Start)
    {
        SpawnTransform = Start->GetActorTransform();
        InitStartSpot(Start, NewPlayer);
    }
    else
    {
        QS_LOG(LogGameMode, Warning, "RestartPlayer: no player start; spawning %s at the world origin", NewPlayer->GetName().c_str());
    }
    RestartPlayerAtTransform(NewPlayer, SpawnTransform);
}

void AGameModeBase::RestartPlayerAtTransform(AController* NewPlayer, const FTransform& SpawnTransform)
{
    // With no pawn class the restart ends here, even for a controller that already has a pawn.
    if (!NewPlayer || GetDefaultPawnClassForController(NewPlayer) == nullptr)
    {
        return;
    }
    // A pawn already possessed is kept where it is; it only gets the new control rotation and
    // Restart below.
    if (!NewPlayer->GetPawn())
    {
        if (APawn* Pawn = SpawnDefaultPawnAtTransform(NewPlayer, SpawnTransform))
        {
            NewPlayer->Possess(Pawn);
        }
    }
    FinishRestartPlayer(NewPlayer, SpawnTransform.Rotator());
}

APawn* AGameModeBase::SpawnDefaultPawnAtTransform(AController* NewPlayer, const FTransform& SpawnTransform)
{
    UWorld* World = GetWorld();
    UClass* Class = GetDefaultPawnClassForController(NewPlayer);
    if (!World || !Class)
    {
        return nullptr;
    }
    FActorSpawnParameters Params;
    Params.Instigator = NewPlayer->GetPawn();
    return Cast<APawn>(World->SpawnActor(Class, SpawnTransform, Params));
}

void AGameModeBase::FinishRestartPlayer(AController* NewPlayer, const FRotator& StartRotation)
{
    // Does nothing when the spawn or the possession failed, since the controller then has no pawn.
    if (APawn* Pawn = NewPlayer->GetPawn())
    {
        NewPlayer->SetControlRotation(FRotator(0.0, StartRotation.Yaw, 0.0));
        Pawn->Restart();
    }
}

bool AGameModeBase::SetPause(APlayerController* PC, TDelegate<bool()> CanUnpauseDelegate)
{
    if (!AllowPausing(PC))
    {
        return false;
    }
    // A pause without a condition gets one that agrees at once, so the next permitted ClearPause
    // lifts it.
    if (!CanUnpauseDelegate.IsBound())
    {
        CanUnpauseDelegate = TDelegate<bool()>::CreateLambda([] { return true; });
    }
    // Each granted call adds its own entry, even for the same controller, and each must agree
    // before play resumes.
    Pausers.push_back(std::move(CanUnpauseDelegate));
    if (UWorld* World = GetWorld())
    {
        World->SetPaused(true);
    }
    return true;
}

bool AGameModeBase::ClearPause()
{
    // While pausing isn't allowed, an existing pause can't be lifted either. With no pausers the
    // call goes on and answers true.
    if (!AllowPausing() && !Pausers.empty())
    {
        return false;
    }
    // Conditions are run on each call, and unbound ones count as agreeing. With two pausers of
    // which one refuses, one entry stays, the world remains paused and the answer is false; a
    // later call succeeds once that one agrees.
    std::erase_if(Pausers, [](const TDelegate<bool()>& CanUnpause) { return !CanUnpause.IsBound() || CanUnpause.Execute(); });
    if (UWorld* World = GetWorld())
    {
        World->SetPaused(!Pausers.empty());
    }
    return Pausers.empty();
}

bool AGameModeBase::IsPaused() const { return !Pausers.empty(); }
