/*
 * Ties a local player to its viewport, user id and subsystems, and builds the scene view seen
 * through its PlayerController. Subsystems live from PlayerAdded to PlayerRemoved. The world and
 * the player's index are looked up through the game instance that is its outer.
 */
#include "Framework/LocalPlayer.h"
#include "Framework/GameInstance.h"
#include "Framework/PlayerCameraManager.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(ULocalPlayer, "Engine", [](auto& C) { C.Config("Engine"); })

ULocalPlayer::ULocalPlayer() = default;
ULocalPlayer::~ULocalPlayer() = default;

void ULocalPlayer::PlayerAdded(UGameViewportClient* InViewportClient, FPlatformUserId InUserId)
{
    ViewportClient = InViewportClient;
    UserId = InUserId;
    // A repeated call updates the viewport and user id but keeps the existing subsystems; after
    // PlayerRemoved, a new set is built. Templates get none.
    if (!Subsystems && !IsTemplate())
    {
        Subsystems = std::make_unique<FSubsystemCollectionBase>(ULocalPlayerSubsystem::StaticClass());
        Subsystems->Initialize(this);
    }
}

void ULocalPlayer::PlayerRemoved()
{
    if (Subsystems)
    {
        // The collection shuts down while the player still holds it, and only then is freed. A
        // second call finds null and does nothing.
        Subsystems->Deinitialize();
        Subsystems.reset();
    }
}

FSceneView* ULocalPlayer::CalcSceneView(FSceneViewFamily* ViewFamily, FVector& OutViewLocation, FRotator& OutViewRotation, FViewport* Viewport,
                                        FViewElementDrawer* ViewDrawer, int32 StereoViewIndex)
{
    // Fails before the out parameters or the family are touched, so no half-filled view is left
    // behind.
    if (!ViewFamily || !PlayerController || !IsValid(PlayerController))
    {
        return nullptr;
    }
    // These values stand only when the controller has no camera manager.
    float FOV = 90.0f;
    float Aspect = 16.0f / 9.0f;
    if (APlayerCameraManager* Camera = PlayerController->PlayerCameraManager)
    {
        FOV = Camera->GetFOVAngle();
        Aspect = Camera->GetCameraCacheView().AspectRatio;
    }
    PlayerController->GetPlayerViewPoint(OutViewLocation, OutViewRotation);
    // The view is added to the family and returned by address, so the caller must not delete it.
    FSceneView* Result = &ViewFamily->AddView();
    PlayerController->GatherHiddenPrimitives(OutViewLocation, Result->HiddenPrimitives);
    Result->ViewLocation = OutViewLocation;
    Result->ViewRotation = OutViewRotation;
    Result->FOV = FOV;
    Result->AspectRatio = Aspect;
    BuildViewFrustum(Result->ViewFrustum, OutViewLocation, OutViewRotation, FOV, Aspect);
    // The view's post-process settings are gathered now: listeners blend theirs in.
    if (UWorld* World = PlayerController->GetWorld())
    {
        // Broadcast after the location, hidden primitives and frustum are filled in, so listeners
        // receive a complete view; the second hook's listeners run after the first's.
        World->FirstPostProcessHook.Broadcast(OutViewLocation, Result);
        World->SecondPostProcessHook().Broadcast(OutViewLocation, Result);
    }
    return Result;
}

UGameInstance* ULocalPlayer::GetGameInstance() const { return Cast<UGameInstance>(GetOuter()); }

UWorld* ULocalPlayer::GetWorld() const
{
    UGameInstance* GameInstance = GetGameInstance();
    return GameInstance ? GameInstance->GetWorld() : nullptr;
}

int32 ULocalPlayer::GetIndexInGameInstance() const
{
    UGameInstance* GameInstance = GetGameInstance();
    if (!GameInstance)
    {
        return -1;
    }
    const auto& Players = GameInstance->GetLocalPlayers();
    auto It = std::find(Players.begin(), Players.end(), this);
    // The third player in the list gets 2; one that is not in it gets -1, the same answer as
    // without a game instance.
    return It == Players.end() ? -1 : int32(It - Players.begin());
}
