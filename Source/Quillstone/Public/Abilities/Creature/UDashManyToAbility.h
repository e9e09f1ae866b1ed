#pragma once
// A chain of dashes towards a far destination along the navigation path: each link sends "Abilities.Dash" with a
// point at most MaxDashDistance ahead (spread sideways and forwards at random while more dashes remain), and the
// next starts when that dash ends. The chain ends when the destination is within AcceptableRadius, when a dash is
// cancelled, or when no dash length fits.
#include "Core/Math.h"
#include "Abilities/GameplayAbility.h"

class AQuillstoneCharacterBase;
class UBTTaskDashToParameters;
struct FAbilityEndedData;

class UUDashManyToAbility : public UGameplayAbility
{
    QS_CLASS(UUDashManyToAbility, UGameplayAbility)
public:
    UUDashManyToAbility();

    TWeakObjectPtr<AQuillstoneCharacterBase> InstigatorCharacter;
    UBTTaskDashToParameters* DashParams = nullptr;

    void ActivateAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo, const FGameplayEventData* TriggerEventData) override;
    void EndAbility(bool bWasCancelled = false) override;
    void OnInnerDashAbilityEnd(const FAbilityEndedData& AbilityData);

    // The dash count and step for a distance L to the next path point: the first S from DashesLeft down to 1 with
    // L / S ≥ MinDashDistance, step min(MaxDashDistance, L / S). False when L < MinDashDistance or no S fits.
    static bool ChooseDashStep(float Length, int32 DashesLeft, float MinDashDistance, float MaxDashDistance, int32& OutDashes, float& OutStep);

    // --- read by tests ---
    int32 GetDashesLeft() const { return DashesLeft; }
    int32 GetDashCount() const { return DashCount; }

private:
    void StartNextDash();
    // The dash point moved sideways and along the dash, when a candidate has a direct path from the point.
    FVector DistortDashPoint(const FVector& DashPoint, const FVector& Direction);

    FVector Destination;
    int32 DashesLeft = 0;
    bool bLastSide = false;
    int32 DashCount = 0;
    FDelegateHandle AbilityEndedHandle;
};
