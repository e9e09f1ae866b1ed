/*
 * Keeps a row of blood segments for a player state and turns blood and permanent damage into
 * positions along it. Both values live in the vampire attribute set, which this component creates
 * and attaches to the ability system of the current pawn; getters read the set, while SetBase
 * writes through the component that owns it. Blood fills the bar from the first segment up, and
 * permanent damage takes it from the last segment down. When a pawn is set, attribute listeners
 * are bound that rebuild the segments, and the old pawn's listeners must be removed before the
 * stored pawn is replaced.
 */
#include "BloodBarComponent.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerState.h"
#include "Framework/SpectatorPawn.h"
#include "Object/ClassRegistration.h"
#include "VampireAttributeSet.h"
#include "VantrelEffectTags.h"
#include "StatsConfig.h"
#include "VantrelStatsSettings.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_STRUCT(FBloodBarSegment, "VantrelStats", [](auto& S) { QS_PROPERTY(S, BloodAmount); })
QS_IMPLEMENT_CLASS(UBloodBarComponent, "VantrelStats", [](auto& C) {
    QS_PROPERTY(C, BloodBarSegments);
    QS_PROPERTY(C, VampireAttributeSet);
})

UBloodBarComponent::UBloodBarComponent() { VampireAttributeSet = NewObject<UVampireAttributeSet>(this, UVampireAttributeSet::StaticClass(), FName("VampireAttributeSet")); }

float UBloodBarComponent::GetBlood() const { return VampireAttributeSet ? VampireAttributeSet->GetBlood() : 0.0f; }

float UBloodBarComponent::GetBloodPermDamage() const { return VampireAttributeSet ? VampireAttributeSet->GetBloodPermDamage() : 0.0f; }

// Summed from the segments, not from count times size, so it follows the bar as last rebuilt even
// if the pawn's attributes have changed since.
float UBloodBarComponent::GetBloodBarLength() const
{
    float Length = 0.0f;
    for (const FBloodBarSegment& Segment : BloodBarSegments)
    {
        Length += Segment.BloodAmount;
    }
    return Length;
}

// An index outside the bar gives 0, which lets callers pass -1 for an empty bar.
float UBloodBarComponent::GetSingleSegmentBloodAmount(int32 SegmentIndex) const
{
    return SegmentIndex >= 0 && SegmentIndex < GetSegmentCount() ? BloodBarSegments[size_t(SegmentIndex)].BloodAmount : 0.0f;
}

// The sum of all segments before the index: with segments of 100, index 2 starts at 200. Indexes
// below the bar give 0 and those past it give the full length.
float UBloodBarComponent::GetSegmentStartBlood(int32 SegmentIndex) const
{
    if (SegmentIndex <= 0)
    {
        return 0.0f;
    }
    if (SegmentIndex >= GetSegmentCount())
    {
        return GetBloodBarLength();
    }
    float Start = 0.0f;
    for (int32 Index = 0; Index < SegmentIndex; ++Index)
    {
        Start += BloodBarSegments[size_t(Index)].BloodAmount;
    }
    return Start;
}

// Finds the segment an amount ends in, counted from the first, and how far into it. A boundary
// belongs to the lower segment: with three segments of 100, 100 gives index 0 with 100 in it, and
// 150 gives index 1 with 50. An amount of 350 runs off the end and gives INDEX_NONE with the
// leftover 50.
int32 UBloodBarComponent::WalkSegments(float Amount, float& InSegment) const
{
    for (int32 Index = 0; Index < GetSegmentCount(); ++Index)
    {
        const float SegmentAmount = BloodBarSegments[size_t(Index)].BloodAmount;
        if (Amount <= SegmentAmount)
        {
            InSegment = Amount;
            return Index;
        }
        Amount -= SegmentAmount;
    }
    InSegment = Amount;
    return INDEX_NONE;
}

// Can return an index one past the last segment, for blood beyond the bar, so callers must limit
// it before using it to look up a segment.
int32 UBloodBarComponent::GetSegmentIndexForBloodLevel(float Blood, float& BloodInSegment) const
{
    if (const int32 Index = WalkSegments(Blood, BloodInSegment); Index != INDEX_NONE)
    {
        return Index;
    }
    // The comparison uses the current attribute, not the Blood argument. If current blood exactly
    // fills the bar, the answer is the last segment, full; otherwise the excess counts as a
    // segment of its own.
    if (GetBloodBarLength() != GetBlood())
    {
        return GetSegmentCount();
    }
    if (!BloodBarSegments.empty())
    {
        BloodInSegment = BloodBarSegments.back().BloodAmount;
    }
    return GetSegmentCount() - 1;
}

// An amount beyond the bar is put in the last segment, never past it as for a blood level. An
// empty bar gives -1.
int32 UBloodBarComponent::GetSegmentIndexForBloodHealthRestoration(float BloodHealthRestoration, float& BloodRestorationInSegment) const
{
    const int32 Index = WalkSegments(BloodHealthRestoration, BloodRestorationInSegment);
    return Index != INDEX_NONE ? Index : GetSegmentCount() - 1;
}

// Walks from the last segment down, because permanent damage eats the bar from its end. With three
// segments of 100, damage of 150 uses up index 2 and gives index 1 with 50 in it. Damage larger
// than the whole bar gives 0 and does not write DamageInSegment, so callers set it beforehand.
int32 UBloodBarComponent::GetSegmentIndexForPermDamage(float Damage, float& DamageInSegment) const
{
    int32 Index = GetSegmentCount() - 1;
    while (Index >= 0 && Damage > BloodBarSegments[size_t(Index)].BloodAmount)
    {
        Damage -= BloodBarSegments[size_t(Index)].BloodAmount;
        --Index;
    }
    if (Index < 0)
    {
        return 0;
    }
    DamageInSegment = Damage;
    return Index;
}

// Blood measured in segments: 150 in a bar of three 100s is 50 / 100 + 1 = 1.5.
float UBloodBarComponent::GetCurrentBloodBarsScaled() const
{
    float InSegment = 0.0f;
    const int32 Index = GetSegmentIndexForBloodLevel(GetBlood(), InSegment);
    // Blood beyond the bar has no segment of its own to divide by, so the last one's size is used:
    // 350 gives 50 / 100 + 3 = 3.5.
    const float Amount = GetSingleSegmentBloodAmount(std::min(Index, GetSegmentCount() - 1));
    // A segment that holds no blood contributes nothing rather than a division by zero.
    return (Amount != 0.0f ? InSegment / Amount : 0.0f) + float(Index);
}

float UBloodBarComponent::GetBloodCapacity() const
{
    const float Length = GetBloodBarLength();
    const float PermDamage = GetBloodPermDamage();
    // Permanent damage is checked first, so the extra overdrink segment counts only on an
    // undamaged bar. Three segments of 100 hold 200 with 100 damage, 300 without damage, and 400
    // with the overdrink tag.
    if (PermDamage > 0.0f)
    {
        return Length - PermDamage;
    }
    const UAbilitySystemComponent* Pawn = GetPawnASC();
    if (Pawn && Pawn->HasMatchingGameplayTag(TAG_CharDev_Overdrink) && VampireAttributeSet)
    {
        return Length + VampireAttributeSet->GetBloodPerSegment();
    }
    return Length;
}

// Counts the segments needed to cover the usable blood and returns the rest, so a segment damaged
// only in part is not counted. With three 100s and damage of 150, usable blood is 150, two
// segments are walked and the result is 1.
int32 UBloodBarComponent::GetFullyDamagedSegmentCount() const
{
    const float Usable = GetBloodBarLength() - GetBloodPermDamage();
    float Sum = 0.0f;
    int32 Walked = 0;
    for (const FBloodBarSegment& Segment : BloodBarSegments)
    {
        if (Sum >= Usable)
        {
            break;
        }
        Sum += Segment.BloodAmount;
        ++Walked;
    }
    return GetSegmentCount() - Walked;
}

bool UBloodBarComponent::IsFatigued() const
{
    const UAbilitySystemComponent* Pawn = GetPawnASC();
    return Pawn && Pawn->HasMatchingGameplayTag(TAG_Effect_Blood_Fatigue);
}

// Writes through whichever ability system owns the set. Without an owner the write is dropped
// silently, so callers need no check of their own.
void UBloodBarComponent::SetBase(const FGameplayAttribute& Attribute, float Value) const
{
    UAbilitySystemComponent* Holder = VampireAttributeSet ? VampireAttributeSet->GetOwningAbilitySystemComponent() : nullptr;
    if (Holder)
    {
        Holder->SetNumericAttributeBase(Attribute, Value);
    }
}

// Reads from the pawn's ability system and gives 0 without one, which a caller cannot tell from a
// real 0.
float UBloodBarComponent::GetPawnAttribute(const FGameplayAttribute& Attribute) const
{
    const UAbilitySystemComponent* Pawn = GetPawnASC();
    return Pawn ? Pawn->GetNumericAttribute(Attribute) : 0.0f;
}

// Adds blood, and what does not fit below the capacity eats into permanent damage. Example with
// three 100s, blood 100 and damage 200: restoring 50 finds no free room, so damage falls to 150,
// is then rounded down to one segment, 100, and blood becomes 150.
void UBloodBarComponent::RestoreAmount(float ReplenishAmountLiteral, bool bIgnorePermDamage)
{
    const float PermDamage = GetBloodPermDamage();
    const UAbilitySystemComponent* Pawn = GetPawnASC();
    const bool bOverdrink = Pawn && Pawn->HasMatchingGameplayTag(TAG_CharDev_Overdrink);
    const bool bKeepPermDamage = (!bIgnorePermDamage && !CanRecoverSegments()) || (PermDamage <= 0.0f && bOverdrink);
    if (!bKeepPermDamage)
    {
        const float Free = GetBloodCapacity() - GetBlood();
        const float Overflow = std::min(ReplenishAmountLiteral - std::min(Free, ReplenishAmountLiteral), PermDamage);
        // This value must be written before the next call, since GetFullyDamagedSegmentCount reads
        // it back from the attribute to do the rounding.
        SetBase(UVampireAttributeSet::GetBloodPermDamageAttribute(), PermDamage - std::max(Overflow, 0.0f));
        // Permanent damage stays a whole number of segments: a segment freed in part is freed whole.
        SetBase(UVampireAttributeSet::GetBloodPermDamageAttribute(),
                float(GetFullyDamagedSegmentCount()) * GetPawnAttribute(UVampireAttributeSet::GetBloodPerSegmentAttribute()));
    }
    SetBase(UVampireAttributeSet::GetBloodAttribute(), ReplenishAmountLiteral + GetBlood());
}

// The percentage is a fraction of one segment, not of the bar: 0.5 with segments of 100 restores
// 50. The segment measured is the one where permanent damage ends, and negative input restores
// nothing.
void UBloodBarComponent::RestorePercentage(float PercentageAmount, bool bIgnorePermDamage)
{
    if (BloodBarSegments.empty())
    {
        return;
    }
    float InSegment = 0.0f;
    const int32 Segment = GetSegmentIndexForPermDamage(GetBloodPermDamage(), InSegment);
    const float Amount = std::max(PercentageAmount, 0.0f) * GetSingleSegmentBloodAmount(std::min(Segment, GetSegmentCount() - 1));
    RestoreAmount(std::max(Amount, 0.0f), bIgnorePermDamage);
}

// Takes a fraction of the bar's length, so 0.5 of 300 sets blood to 150. Permanent damage is only
// ever lowered here, to make room: 200 becomes 150, while 100 stays.
void UBloodBarComponent::SetBloodPercent(float InBloodPercent)
{
    // A lock holds the amounts it was applied with, so it is lifted for the writes and applied
    // again to hold the new ones.
    const bool bWasLocked = IsBloodLocked();
    if (bWasLocked)
    {
        UnlockBlood();
    }
    const float Length = GetBloodBarLength();
    const float Blood = Length * InBloodPercent;
    SetBase(UVampireAttributeSet::GetBloodPermDamageAttribute(), std::min(Length - Blood, GetBloodPermDamage()));
    SetBase(UVampireAttributeSet::GetBloodAttribute(), Blood);
    if (bWasLocked)
    {
        LockBlood();
    }
}

void UBloodBarComponent::HealAndReplenishAllSegments()
{
    SetBase(UVampireAttributeSet::GetBloodPermDamageAttribute(), 0.0f);
    SetBase(UVampireAttributeSet::GetBloodAttribute(), GetBloodBarLength());
}

// Applies the configured override effect with the present blood and permanent damage as its
// magnitudes. Any earlier lock is removed first, so that one handle is enough to track it; without
// a pawn or a configured effect the blood ends up unlocked.
void UBloodBarComponent::LockBlood()
{
    UnlockBlood();
    UAbilitySystemComponent* Pawn = GetPawnASC();
    const TSubclassOf<UGameplayEffect>& Override = GetDefault<UVantrelStatsSettings>()->BloodOverrideEffect;
    if (!Pawn || !Override.Get())
    {
        return;
    }
    FGameplayEffectSpec Spec(Override.GetDefaultObject(), UAbilitySystemGlobals::AllocGameplayEffectContext(), 1.0f);
    Spec.SetSetByCallerMagnitude(TAG_Effect_Blood_ReplenishAmount, GetBlood());
    Spec.SetSetByCallerMagnitude(TAG_Effect_Blood_PermDamageAmount, GetBloodPermDamage());
    LockHandle = Pawn->ApplyGameplayEffectSpecToSelf(Spec);
}

void UBloodBarComponent::UnlockBlood()
{
    if (!LockHandle.IsValid())
    {
        return;
    }
    if (UAbilitySystemComponent* Pawn = GetPawnASC())
    {
        Pawn->RemoveActiveGameplayEffect(LockHandle, -1);
    }
    // Cleared even if the pawn's ability system is gone, so a stale handle does not count as a
    // lock.
    LockHandle.Invalidate();
}

// Sets permanent damage to the sum of the segments after the one blood stands in, replacing the
// old value. Blood of 150 in three 100s leaves only index 2 above it, so damage becomes 100.
void UBloodBarComponent::DamageSegmentsAboveBlood()
{
    float InSegment = 0.0f;
    const int32 From = GetSegmentIndexForBloodLevel(GetBlood(), InSegment) + 1;
    float Damage = 0.0f;
    for (int32 Index = std::max(From, 0); Index < GetSegmentCount(); ++Index)
    {
        Damage += BloodBarSegments[size_t(Index)].BloodAmount;
    }
    SetBase(UVampireAttributeSet::GetBloodPermDamageAttribute(), Damage);
}

void UBloodBarComponent::OnBloodChanged(float OldBlood, float NewBlood)
{
    if (OldBlood != NewBlood)
    {
        // Sent before permanent damage is updated below, so a listener reading it here still sees
        // the old value.
        OnBloodValueChanged.Broadcast();
    }
    float InOld = 0.0f;
    float InNew = 0.0f;
    const int32 Old = GetSegmentIndexForBloodLevel(OldBlood, InOld);
    const int32 New = GetSegmentIndexForBloodLevel(NewBlood, InNew);
    // Only crossing a boundary costs segments. With three 100s, going from 300 to 250 stays in
    // index 2 and changes nothing, while 250 to 80 goes from index 2 to 0 and sets damage to 200.
    // The check for New >= 0 leaves out an empty bar.
    if (New >= 0 && New < Old)
    {
        // Dropping into a lower segment damages every segment above it.
        float Damage = 0.0f;
        for (int32 Index = New + 1; Index < GetSegmentCount(); ++Index)
        {
            Damage += BloodBarSegments[size_t(Index)].BloodAmount;
        }
        SetBase(UVampireAttributeSet::GetBloodPermDamageAttribute(), Damage);
    }
}

// Rebuilds the segments from the pawn's count and size attributes. Without a pawn both read as 0,
// which empties the bar.
void UBloodBarComponent::RecalculateBloodBar()
{
    const float Count = GetPawnAttribute(UVampireAttributeSet::GetBloodSegmentCountAttribute());
    const float Amount = GetPawnAttribute(UVampireAttributeSet::GetBloodPerSegmentAttribute());
    const int32 Before = GetSegmentCount();
    // Must be counted before the sizes change below, because it weighs the old segments against
    // the old damage.
    const int32 Damaged = GetFullyDamagedSegmentCount();
    // A count beyond any bar that could be shown is data gone wrong; the bar stays within reason.
    const int32 Wanted = int32(std::clamp(std::trunc(double(Count)), 0.0, 10000.0));
    for (FBloodBarSegment& Segment : BloodBarSegments)
    {
        Segment.BloodAmount = Amount;
    }
    BloodBarSegments.resize(size_t(Wanted), FBloodBarSegment{});
    for (int32 Index = Before; Index < Wanted; ++Index)
    {
        BloodBarSegments[size_t(Index)].BloodAmount = Amount;
    }
    // The damaged tail keeps its number of segments, and every segment added is added damaged.
    SetBase(UVampireAttributeSet::GetBloodPermDamageAttribute(), float(Wanted + Damaged - Before) * Amount);
    // Example: growing from 3 segments with 1 damaged to 5 gives 5 + 1 - 3 = 3 damaged, so the two
    // usable ones stay two.
    if (GetPawnASC())
    {
        OnBloodBarChanged.Broadcast();
    }
}

void UBloodBarComponent::BeginPlay()
{
    Super::BeginPlay();
    if (APlayerState* State = Cast<APlayerState>(GetOwner()))
    {
        OwningState = State;
        PawnSetHandle = State->OnPawnSet.AddUObject(this, &UBloodBarComponent::OnOwningStatePawnSet);
        // A pawn that was set before the binding above will not be announced again, so the handler
        // is called by hand.
        if (APawn* Pawn = State->GetPawn())
        {
            OnOwningStatePawnSet(State, Pawn, nullptr);
        }
    }
    if (VampireAttributeSet)
    {
        VampireAttributeSet->BloodBarComponent = this;
    }
}

void UBloodBarComponent::EndPlay(EEndPlayReason Reason)
{
    if (APlayerState* State = OwningState.Get())
    {
        State->OnPawnSet.Remove(PawnSetHandle);
    }
    PawnSetHandle.Reset();
    UnbindFromPawn();
    Super::EndPlay(Reason);
}

// Works on the stored pawn and ability system, so it must run before either is replaced. It leaves
// both set; the caller needs the old ability system to take the attribute set off it.
void UBloodBarComponent::UnbindFromPawn()
{
    if (APawn* Previous = OwningPawn.Get(); Previous && PawnEndPlayHandle.IsValid())
    {
        Previous->OnEndPlay.Remove(PawnEndPlayHandle);
    }
    PawnEndPlayHandle.Reset();
    UAbilitySystemComponent* Pawn = GetPawnASC();
    if (!Pawn)
    {
        return;
    }
    Pawn->GetGameplayAttributeValueChangeDelegate(UCharacterBaseAttributeSet::GetLevelAttribute()).Remove(LevelHandle);
    Pawn->GetGameplayAttributeValueChangeDelegate(UVampireAttributeSet::GetBloodPerSegmentAttribute()).Remove(BloodPerSegmentHandle);
    Pawn->GetGameplayAttributeValueChangeDelegate(UVampireAttributeSet::GetBloodSegmentCountAttribute()).Remove(SegmentCountHandle);
    Pawn->UnregisterGameplayTagEvent(FatigueHandle, TAG_Effect_Blood_Fatigue, EGameplayTagEventType::NewOrRemoved);
    LevelHandle.Reset();
    BloodPerSegmentHandle.Reset();
    SegmentCountHandle.Reset();
    FatigueHandle.Reset();
}

void UBloodBarComponent::OnOwningStatePawnSet(APlayerState*, APawn* NewPawn, APawn*)
{
    UnbindFromPawn();
    OwningPawn = NewPawn;
    if (!VampireAttributeSet)
    {
        PawnASC.Reset();
        return;
    }
    // No pawn, or exactly the base spectator class, detaches the set: it leaves the old ability
    // system and goes back under this component. A class derived from the spectator pawn is
    // treated as a normal pawn.
    if (!NewPawn || NewPawn->GetClass() == ASpectatorPawn::StaticClass())
    {
        if (UAbilitySystemComponent* Previous = GetPawnASC())
        {
            Previous->RemoveSpawnedAttribute(VampireAttributeSet);
        }
        VampireAttributeSet->Rename(nullptr, this);
        PawnASC.Reset();
        return;
    }
    VampireAttributeSet->Rename(nullptr, NewPawn);
    PawnEndPlayHandle = NewPawn->OnEndPlay.AddWeakLambda(this, [this](AActor* Ended, EEndPlayReason) {
        // Only the end of the pawn still stored here detaches the set; one that has since been
        // replaced must not.
        if (OwningPawn.Get() == Ended)
        {
            OnOwningStatePawnSet(OwningState.Get(), nullptr, Cast<APawn>(Ended));
        }
    });
    UAbilitySystemComponent* Pawn = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(NewPawn, true);
    PawnASC = Pawn;
    if (!Pawn)
    {
        return;
    }
    Pawn->AddAttributeSetSubobject(VampireAttributeSet);
    // One handler serves all three attributes and ignores the change data, since the rebuild reads
    // the current values itself. The weak binding keeps it from running on a destroyed component.
    auto Recalculate = [this](const FOnAttributeChangeData&) { RecalculateBloodBar(); };
    LevelHandle = Pawn->GetGameplayAttributeValueChangeDelegate(UCharacterBaseAttributeSet::GetLevelAttribute()).AddWeakLambda(this, Recalculate);
    BloodPerSegmentHandle = Pawn->GetGameplayAttributeValueChangeDelegate(UVampireAttributeSet::GetBloodPerSegmentAttribute()).AddWeakLambda(this, Recalculate);
    SegmentCountHandle = Pawn->GetGameplayAttributeValueChangeDelegate(UVampireAttributeSet::GetBloodSegmentCountAttribute()).AddWeakLambda(this, Recalculate);
    FatigueHandle = Pawn->RegisterGameplayTagEvent(TAG_Effect_Blood_Fatigue, EGameplayTagEventType::NewOrRemoved)
                        .AddWeakLambda(this, [this](const FGameplayTag, int32) { OnFatigueChanged.Broadcast(); });
}
