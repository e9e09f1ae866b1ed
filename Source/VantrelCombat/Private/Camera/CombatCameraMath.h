#pragma once
// Helpers the combat and effect camera modes share.
#include "Components/PlayerCombatComponent.h"
#include "Core/Math.h"
#include "Framework/Actor.h"
#include "Interfaces/PlayerCharacterInterfaces.h"

#include <algorithm>
#include <cmath>

namespace CombatCameraMath
{
// The player combat component of the camera's target actor, or null.
inline UPlayerCombatComponent* FindPlayerCombat(const AActor* Target)
{
    const auto* Provider = Cast<IPlayerCombatComponentProvider>(Target);
    return Provider ? Provider->GetPlayerCombatComponent() : nullptr;
}

// The unit vector; one too short to normalise is kept as it is.
inline FVector NormalOrSelf(const FVector& V) { return V.SizeSquared() > FMath::SmallNumber ? V / V.Size() : V; }

inline FVector PlaneProject(const FVector& V, const FVector& Normal) { return V - Normal * V.Dot(Normal); }

// Degrees between two directions.
inline double AngleBetween(const FVector& A, const FVector& B)
{
    return FMath::RadiansToDegrees(std::acos(std::clamp(NormalOrSelf(A).Dot(NormalOrSelf(B)), -1.0, 1.0)));
}

// The rotation between From (Alpha 0) and To (Alpha 1) the short way round.
inline FRotator ShortestPathLerp(const FRotator& From, const FRotator& To, double Alpha)
{
    return FQuat::Slerp(From.Quaternion(), To.Quaternion(), Alpha).Rotator();
}

// Moves Current toward Goal by DeltaTime × Speed of the way; the share is clamped to 0..1 so that a long frame
// neither overshoots nor diverges.
inline FVector Trail(const FVector& Current, const FVector& Goal, float DeltaTime, float Speed)
{
    return Current + (Goal - Current) * std::clamp(double(DeltaTime) * Speed, 0.0, 1.0);
}

// Any component further than 1e-4 from zero.
inline bool IsSet(const FVector& V) { return !V.IsNearlyZero(1e-4); }
} // namespace CombatCameraMath
