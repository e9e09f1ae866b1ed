#pragma once
// The vampire's blood as a bar of segments, kept on the player state so that the blood outlives a change of pawn:
// the bar lends its vampire attribute set (which holds the amounts) to the possessed pawn's ability system. It
// answers questions about the bar (length, segment of a level, capacity), restores blood by the rules of permanent
// damage, locks and unlocks the blood, and tells listeners when the bar, the fatigue state or the blood changes.
// Game thread only.
#include "Abilities/GameplayEffectTypes.h"
#include "Core/Delegate.h"
#include "Framework/ActorComponent.h"

#include <vector>

class APawn;
class APlayerState;
class UAbilitySystemComponent;
class UVampireAttributeSet;

// One segment: the blood it holds when full.
struct FBloodBarSegment
{
    QS_STRUCT(FBloodBarSegment)
    virtual ~FBloodBarSegment() = default;
    float BloodAmount = 100.0f;
};

class UBloodBarComponent : public UActorComponent
{
    QS_CLASS(UBloodBarComponent, UActorComponent)
public:
    UBloodBarComponent();

    // --- queries: blood is the set's current Blood, permanent damage its current BloodPermDamage ---
    float GetBlood() const;
    float GetBloodPermDamage() const;
    // The sum of the segments' amounts.
    float GetBloodBarLength() const;
    int32 GetSegmentCount() const { return int32(BloodBarSegments.size()); }
    // 0 for an index outside the bar.
    float GetSingleSegmentBloodAmount(int32 SegmentIndex) const;
    // The blood at which the segment starts: 0 for index 0 or below, the bar length at or past the end.
    float GetSegmentStartBlood(int32 SegmentIndex) const;
    // The segment holding the level (a level on a boundary belongs to the lower segment) and the blood inside it;
    // one past the last segment for a level above a bar that is not full.
    int32 GetSegmentIndexForBloodLevel(float Blood, float& BloodInSegment) const;
    int32 GetSegmentIndexForBloodHealthRestoration(float BloodHealthRestoration, float& BloodRestorationInSegment) const;
    // Permanent damage eats the bar from its end: the segment it reaches and the damage inside it (0 and the out
    // value untouched when it covers the whole bar).
    int32 GetSegmentIndexForPermDamage(float Damage, float& DamageInSegment) const;
    // Filled segments as a fraction (2.5: two full and half of the third); a segment of no blood adds nothing.
    float GetCurrentBloodBarsScaled() const;
    // The bar length minus permanent damage; with none, plus one segment under "CharDev.Overdrink".
    float GetBloodCapacity() const;
    int32 GetFullyDamagedSegmentCount() const;
    bool CanRecoverSegments() const { return GetBlood() >= GetBloodCapacity(); }
    bool IsFatigued() const;

    // --- changes (through the ability system that holds the set; skipped while the bar itself holds it) ---
    void RestoreAmount(float ReplenishAmountLiteral, bool bIgnorePermDamage);
    // P is a fraction of one segment.
    void RestorePercentage(float PercentageAmount, bool bIgnorePermDamage);
    // Blood as a share of the whole bar; a locked bar stays locked at the new values.
    void SetBloodPercent(float InBloodPercent);
    void HealAndReplenishAllSegments();
    // Pins blood and permanent damage with the settings' override effect (one lock at a time).
    void LockBlood();
    void UnlockBlood();
    bool IsBloodLocked() const { return LockHandle.IsValid(); }
    // Damages every segment after the one that holds the blood.
    void DamageSegmentsAboveBlood();

    // The vampire set tells the bar of every change of blood.
    void OnBloodChanged(float OldBlood, float NewBlood);
    // The player state's pawn changed: the set moves to the new pawn (or back to the bar).
    void OnOwningStatePawnSet(APlayerState* Player, APawn* NewPawn, APawn* OldPawn);

    UAbilitySystemComponent* GetPawnASC() const { return PawnASC.Get(); }
    APawn* GetOwningPawn() const { return OwningPawn.Get(); }

    TMulticastDelegate<void()> OnBloodBarChanged;
    TMulticastDelegate<void()> OnFatigueChanged;
    TMulticastDelegate<void()> OnBloodValueChanged;
    std::vector<FBloodBarSegment> BloodBarSegments;
    UVampireAttributeSet* VampireAttributeSet = nullptr;

protected:
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

private:
    // The first segment whose amount holds what is left of Amount (INDEX_NONE past the bar), and what is left.
    int32 WalkSegments(float Amount, float& InSegment) const;
    void RecalculateBloodBar();
    void SetBase(const FGameplayAttribute& Attribute, float Value) const;
    float GetPawnAttribute(const FGameplayAttribute& Attribute) const;
    void UnbindFromPawn();

    TWeakObjectPtr<UAbilitySystemComponent> PawnASC;
    TWeakObjectPtr<APawn> OwningPawn;
    TWeakObjectPtr<APlayerState> OwningState;
    FDelegateHandle PawnSetHandle;
    // The pawn's end takes the set back first, so that it never goes down with the pawn.
    FDelegateHandle PawnEndPlayHandle;
    FDelegateHandle FatigueHandle;
    FDelegateHandle LevelHandle;
    FDelegateHandle BloodPerSegmentHandle;
    FDelegateHandle SegmentCountHandle;
    FActiveGameplayEffectHandle LockHandle;
};
