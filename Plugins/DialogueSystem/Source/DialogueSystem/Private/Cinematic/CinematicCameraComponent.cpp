/*
 * Computes the focus distance of a cinematic camera from the actor named by FocusActorTag. The
 * actor's depth along the view gives a focus point, which a filter held in the cinematic subsystem
 * steadies before the distance is measured. Without a tag, actor or subsystem, or with auto focus
 * disabled by its console variable, the parent class decides.
 */
#include "Cinematic/CinematicCameraComponent.h"
#include "Cinematic/CinematicCharacter.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Core/StringUtils.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Settings/CinematicSettings.h"
#include "Settings/DialogueSystemConsoleVariables.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(UCinematicCameraComponent, "DialogueSystem", [](auto& C) { QS_PROPERTY(C, FocusActorTag); })

float UCinematicCameraComponent::GetDesiredFocusDistance(const FVector& CameraLocation) const
{
    const bool bDebug = CVarDialoguePrintDebugFocusInfo.GetValueOnGameThread();
    AActor* FocusActor = FocusActorTag.IsValid() && !CVarDialogueDisableAutoFocus.GetValueOnGameThread() ? GetFocusActor() : nullptr;
    UWorld* World = GetWorld();
    auto* Cinematics = World ? World->GetSubsystem<UCinematicSubsystem>() : nullptr;
    if (!FocusActor || !Cinematics)
    {
        FocusDebugText = bDebug ? FString("Auto Focus: OFF") : FString();
        return Super::GetDesiredFocusDistance(CameraLocation);
    }
    // The nearer eye of a character, along the view; never behind the camera.
    const FVector Forward = GetComponentQuat().RotateVector(FVector(1.0, 0.0, 0.0));
    double Depth = 0.0;
    if (const auto* Character = Cast<ACinematicCharacter>(FocusActor))
    {
        Depth = std::min((Character->GetEyeLocation(EEyeSocketSide::Left) - CameraLocation).Dot(Forward),
                         (Character->GetEyeLocation(EEyeSocketSide::Right) - CameraLocation).Dot(Forward));
    }
    else
    {
        // Other actors have no eyes to ask for, so their location is used.
        Depth = (FocusActor->GetActorLocation() - CameraLocation).Dot(Forward);
    }
    const FVector Point = CameraLocation + Forward * std::max(Depth, 0.0);

    const UCinematicSettings* Settings = UCinematicSettings::Get();
    const double Raw = (Point - CameraLocation).Size();
    // The dead zone depends on the distance: with an exponent of 0.5 and a radius of 5, a Raw of
    // 400 gives 4, then 2, then a dead zone of 10. The outer and snap radii are multiples of it
    // and scale along.
    const float DeadZone = float(std::pow(Raw * 0.01, double(Settings->AutoFocusDeadZoneRadiusExponent))) * Settings->AutoFocusDeadZoneRadius;
    const FStabilizationParams Params{DeadZone, Settings->AutoFocusInterpolationRadiusMultiplier * DeadZone, Settings->AutoFocusSmoothingTime,
                                      Settings->AutoFocusSnapRadiusMultiplier * DeadZone};
    // The filter is stored by tag in the subsystem, so cameras with the same focus tag share it.
    // Although this method is const, each call feeds that shared state.
    const FVector Stable = Cinematics->StabilizedFocusTargets[FocusActorTag].Update(Point, World->GetTimeSeconds(), Params);
    // Measured from the current camera location, so the distance still follows a moving camera
    // while the steadied point rests.
    const float Distance = float((Stable - CameraLocation).Size());
    FocusDebugText = bDebug ? QS::Printf("Auto Focus: ON\nFocus Distance: %.02fm", double(Distance) * 0.01) : FString();
    return Distance;
}
