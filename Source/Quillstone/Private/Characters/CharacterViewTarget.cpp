/*
 * Computes camera views and the points they look at, as free functions that keep no state: the
 * world passed in is queried on each call. A missing world, subsystem, controller or pawn leads to
 * false, zero, null or a fallback location, so callers need no checks of their own. The focus view
 * exists only while a focus ability runs and starts from the live player camera, while the behind
 * view is plain geometry between two points.
 */
#include "Characters/CharacterViewTarget.h"
#include "Animation/SkeletalMeshComponent.h"
#include "FocusAbilitiesSubsystem.h"
#include "Framework/Character.h"
#include "Framework/GameInstance.h"
#include "Framework/MinimalViewInfo.h"
#include "Framework/PlayerCameraManager.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Settings/CinematicSettings.h"
#include "VantrelFocusConfig.h"

namespace CharacterViewTarget
{
namespace
{
const UFocusAbilitiesSubsystem* FocusAbilities(const UWorld* World) { return World ? World->GetSubsystem<UFocusAbilitiesSubsystem>() : nullptr; }
} // namespace

bool IsFocusAbilityPlaying(const UWorld* World)
{
    const UFocusAbilitiesSubsystem* Focus = FocusAbilities(World);
    return Focus && Focus->IsFocusAbilityRunning();
}

bool CalcFocusAbilityView(const UWorld* World, const FVector& Target, FMinimalViewInfo& OutResult)
{
    if (!IsFocusAbilityPlaying(World))
    {
        return false;
    }
    // World cannot be null here, because the check above already returned false for a null world.
    const APlayerController* Controller = World->GetFirstPlayerController();
    const APlayerCameraManager* Camera = Controller ? Controller->PlayerCameraManager : nullptr;
    if (!Camera)
    {
        return false;
    }
    // The camera keeps its place and its other settings; only the rotation and the two FOV fields
    // are replaced below.
    OutResult = Camera->GetCameraCacheView();
    OutResult.Rotation = (Target - OutResult.Location).GetSafeNormal().Rotation();
    OutResult.FOV = Camera->GetFOVAngle();
    OutResult.DesiredFOV = Camera->GetFOVAngle();
    return true;
}

float GetFocusCameraRaise(const UWorld* World, bool bNecrospeak, bool bNewFlow)
{
    const UFocusAbilitiesSubsystem* Focus = FocusAbilities(World);
    const UVantrelFocusConfig* Config = Focus ? Focus->GetConfig() : nullptr;
    if (!Config)
    {
        return 0.0f;
    }
    if (bNecrospeak)
    {
        return bNewFlow ? Config->CameraVerticalOffsetWhileTargetingNecrospeakNewFlow : Config->CameraVerticalOffsetWhileTargetingNecrospeak;
    }
    return bNewFlow ? Config->CameraVerticalOffsetWhileTargetingHeadsNewFlow : Config->CameraVerticalOffsetWhileTargetingHeads;
}

APawn* FindPlayerPawn(const UWorld* World)
{
    if (!World)
    {
        return nullptr;
    }
    // The game instance's local player is preferred, and the world's first controller is only
    // asked when there is none.
    APlayerController* Controller = World->GetGameInstance() ? World->GetGameInstance()->GetFirstLocalPlayerController() : nullptr;
    if (!Controller)
    {
        Controller = World->GetFirstPlayerController();
    }
    return Controller ? Controller->GetPawn() : nullptr;
}

FVector HeadLocation(const ACharacter& Character)
{
    const FName Head = GetDefault<UCinematicSettings>()->SlotNameHead;
    if (const USkeletalMeshComponent* Mesh = Character.GetMesh())
    {
        return Mesh->GetSocketTransform(Head).GetLocation();
    }
    return Character.GetActorLocation();
}

FVector PlayerHeadLocation(const UWorld* World, const FVector& Fallback)
{
    const APawn* Player = FindPlayerPawn(World);
    if (const auto* PlayerCharacter = Cast<ACharacter>(Player))
    {
        return HeadLocation(*PlayerCharacter);
    }
    return Player ? Player->GetActorLocation() : Fallback;
}

void CalcBehindView(const FVector& From, const FVector& Target, double Distance, float Raise, FMinimalViewInfo& OutResult)
{
    const FVector Direction = (Target - From).GetSafeNormal();
    OutResult.Rotation = Direction.Rotation();
    // The rotation is taken before the raise, so raising does not tilt the view. From (0, 0, 0),
    // Target (1000, 0, 0), Distance 300 and Raise 50 give the location (700, 0, 50).
    OutResult.Location = Target - Direction * Distance + FVector(0.0, 0.0, Raise);
    OutResult.DesiredFOV = 60.0f;
}
} // namespace CharacterViewTarget
