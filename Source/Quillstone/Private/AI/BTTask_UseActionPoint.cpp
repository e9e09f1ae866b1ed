#include "AI/Legacy/Tasks/BTTask_UseActionPoint.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Framework/Character.h"
#include "Object/ClassRegistration.h"
#include "PopulationTags.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UBTTask_UseActionPoint, "Quillstone")

namespace
{
UAbilitySystemComponent* AbilitiesOf(ACharacter& Character)
{
    const auto* Owner = Cast<IAbilitySystemInterface>(&Character);
    return Owner ? Owner->GetAbilitySystemComponent() : nullptr;
}

// The alignment's place at its alpha.
void PlaceAt(ACharacter& Character, const FActionPointAlignment& Alignment)
{
    const double Alpha = std::clamp(Alignment.Alpha, 0.0, 1.0);
    FVector Location = Alignment.StartLocation + Alignment.DeltaLocation * Alpha;
    if (!Alignment.bIncludeHeight)
    {
        Location.Z = Character.GetActorLocation().Z;
    }
    Character.SetActorLocation(Location);
    if (!Alignment.bLocationOnly)
    {
        Character.SetActorRotation(FRotator(0.0, FRotator::NormalizeAxis(Alignment.StartYaw + Alignment.DeltaYaw * Alpha), 0.0));
    }
}
} // namespace

bool UBTTask_UseActionPoint::CanUseActionPoint(ACharacter& Character)
{
    // Whether the pawn is busy with another action waits until the game AI exists.
    const UAbilitySystemComponent* Abilities = AbilitiesOf(Character);
    return !Abilities || !Abilities->HasMatchingGameplayTag(TAG_Character_State_PlayingSpawnMontage);
}

// Entering animations by angle need the motion-warping targets of the game AI: until the game AI exists the montage
// starts without one.
bool UBTTask_UseActionPoint::PlayEnterAnimation(ACharacter&, float, const FVector&, float, bool, FBTUseActionPointMemory&) { return false; }

// The turn on the spot is the game AI's request: until the game AI exists the pawn turns with its alignment.
void UBTTask_UseActionPoint::RotateTowardsActionPoint(FBTUseActionPointMemory&, float) {}

void UBTTask_UseActionPoint::OnActionPointMontageStarted(ACharacter& Character, FActionPointAlignment& Alignment, bool)
{
    if (UAbilitySystemComponent* Abilities = AbilitiesOf(Character))
    {
        Abilities->AddLooseGameplayTag(TAG_Character_State_ActionPoint);
    }
    if (Alignment.Alpha >= 0.0 && Alignment.Alpha < 1.0 && Alignment.Duration <= 0.0)
    {
        Alignment.Alpha = 1.0;
        PlaceAt(Character, Alignment);
    }
}

void UBTTask_UseActionPoint::UpdateAlignment(ACharacter& Character, FActionPointAlignment& Alignment, float DeltaSeconds)
{
    if (Alignment.Alpha < 0.0 || Alignment.Alpha >= 1.0)
    {
        return;
    }
    Alignment.Alpha = Alignment.Duration > 0.0 ? std::min(1.0, Alignment.Alpha + double(DeltaSeconds) / Alignment.Duration) : 1.0;
    PlaceAt(Character, Alignment);
}

void UBTTask_UseActionPoint::OnLeaveActionPoint(ACharacter& Character, FBTUseActionPointMemory&)
{
    UAbilitySystemComponent* Abilities = AbilitiesOf(Character);
    if (Abilities && Abilities->HasMatchingGameplayTag(TAG_Character_State_ActionPoint))
    {
        Abilities->RemoveLooseGameplayTag(TAG_Character_State_ActionPoint);
    }
}

// Torches are props of the game AI: until the game AI exists nobody holds one.
void UBTTask_UseActionPoint::SetUseTorch(ACharacter&, bool) {}
void UBTTask_UseActionPoint::RestoreTorch(ACharacter&) {}

// The quick exit is a flag of the NPC's AI board: until the game AI exists the NPC never leaves quickly.
bool UBTTask_UseActionPoint::ShouldLeaveQuickly(FBTUseActionPointMemory&) { return false; }
