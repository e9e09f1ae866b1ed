#pragma once
// The population's areas and volumes react to one overlap only: the player-controlled character's capsule.
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"

namespace PopulationOverlaps
{
inline bool IsPlayerCapsule(const AActor* Other, const UPrimitiveComponent* OtherComponent)
{
    const auto* Character = Cast<ACharacter>(Other);
    return Character && Character->IsPlayerControlled() && OtherComponent &&
           OtherComponent == static_cast<const UPrimitiveComponent*>(Character->GetCapsuleComponent());
}
} // namespace PopulationOverlaps
