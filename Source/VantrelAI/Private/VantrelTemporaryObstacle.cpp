/*
 * Keeps a character's temporary circular obstacle in two places, the world's bypassing system and
 * the road agent marks. Setting and clearing both go through the same live-character check and
 * address both places, so the two stay in step.
 */
#include "VantrelTemporaryObstacle.h"

#include "Framework/Character.h"
#include "Framework/World.h"
#include "OstraBypassingSystem.h"
#include "OstraRoadsUtils.h"

namespace
{
// Null for a character that is null, invalid or being destroyed, which makes both callers return
// without doing anything.
UWorld* LiveCharacterWorld(ACharacter* Character)
{
    return IsValid(Character) && !Character->IsActorBeingDestroyed() ? Character->GetWorld() : nullptr;
}
} // namespace

void VantrelAI::SetTemporaryObstacle(ACharacter* Character, const FVector& Centre, float Radius, ACharacter* OtherCharacter)
{
    // A radius of zero or less means no obstacle, so it withdraws the earlier one.
    if (Radius <= 0.0f)
    {
        ClearTemporaryObstacle(Character);
        return;
    }
    UWorld* World = LiveCharacterWorld(Character);
    if (!World)
    {
        return;
    }
    // A world without the bypassing system still gets the road mark.
    if (auto* Bypassing = World->GetSubsystem<UOstraBypassingSystem>())
    {
        Bypassing->AddBypassRequest(Character, Centre, Radius, OtherCharacter);
    }
    OstraRoads::SetAgentMark(Character, Centre, Radius, OtherCharacter);
}

void VantrelAI::ClearTemporaryObstacle(ACharacter* Character)
{
    UWorld* World = LiveCharacterWorld(Character);
    if (!World)
    {
        return;
    }
    if (auto* Bypassing = World->GetSubsystem<UOstraBypassingSystem>())
    {
        Bypassing->RemoveBypassRequest(Character);
    }
    OstraRoads::ClearAgentMark(Character);
}
