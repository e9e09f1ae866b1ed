/*
 * Chooses and starts an NPC's attacks. SelectAttackPattern picks a pattern by distance,
 * SelectAttackTags draws one attack or combo step from it by weight, and PerformAttackFromPattern
 * turns the tags into an ability or a montage. TryAttackTarget is the entry for ordinary attacks
 * and tries a forced combo montage, then a pending counter, then the current pattern. A running
 * combo is remembered by pattern, combo number and step, so successive calls carry it on. Group
 * cooldowns outlive the combo and narrow later choices.
 */
#include "NPCOffenseController.h"
#include "AI/AIController.h"
#include "AI/BlackboardComponent.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Animation/AnimMontage.h"
#include "Animation/CombatAnimations.h"
#include "Components/CombatComponentInternal.h"
#include "Core/Random.h"
#include "Data/CombatAttackPattern.h"
#include "Data/EnemyConfig.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "NPCCombatComponent.h"
#include "Object/ClassRegistration.h"
#include "Settings/CombatConfig.h"
#include "Subsystems/CombatSubsystem.h"
#include "VantrelCharacterTags.h"
#include "VantrelCombatTags.h"

#include <algorithm>
#include <cmath>
#include <limits>

QS_IMPLEMENT_CLASS(UNPCOffenseController, "VantrelCombat")

namespace
{
// Count must be at least 1, since 0 would give -1; callers test for empty lists first. The upper
// clamp covers a draw of exactly 1.0.
int32 UniformIndex(int32 Count) { return std::min(int32(FMath::FRand() * float(Count)), Count - 1); }

// How far D lies outside the band [Min, Max]; negative inside it.
double DistanceOutsideRange(const UCombatAttackPattern& Pattern, double D)
{
    // For a band of 200 to 400, distance 450 gives 50, 150 also gives 50, and 300 gives -100.
    // Smaller is better, so the value ranks patterns inside and outside their bands alike.
    return std::max(D - double(Pattern.MaxAttackRange), double(Pattern.MinAttackRange) - D);
}

bool IsInRange(const UCombatAttackPattern& Pattern, double D) { return D >= Pattern.MinAttackRange && D <= Pattern.MaxAttackRange; }

// The horizontal vector from the target's owner to the NPC.
FVector FromTargetToOwner(const UCombatComponentBase& Target, const AActor& Owner)
{
    const AActor* TargetActor = Target.GetOwner();
    FVector V = Owner.GetActorLocation() - (TargetActor ? TargetActor->GetActorLocation() : FVector::ZeroVector());
    // Height is dropped so that facing tests compare horizontal directions even when the two stand
    // on different levels.
    V.Z = 0.0;
    return V;
}
} // namespace

void UNPCOffenseController::Init(UEnemyConfig* InEnemyConfig, UNPCCombatComponent* InOwner)
{
    OwnerCombatComponent = InOwner;
    OwnerAbilitySystem = InOwner ? InOwner->GetAbilitySystemComponent() : nullptr;
    OwnerActor = InOwner ? InOwner->GetOwner() : nullptr;
    EnemyConfig = InEnemyConfig;
    UWorld* World = InOwner ? InOwner->GetWorld() : nullptr;
    const UCombatSubsystem* Subsystem = World ? World->GetSubsystem<UCombatSubsystem>() : nullptr;
    // The same precedence as in the defence controller: the subsystem's configuration first, then
    // the component's own.
    CombatConfig = Subsystem && Subsystem->GetCombatConfig() ? Subsystem->GetCombatConfig() : (InOwner ? InOwner->GetConfig() : nullptr);
}

void UNPCOffenseController::BeginDestroy()
{
    // The handle is still valid if an attack ability has not ended yet. The binding is removed
    // before destruction goes on, so the ability system doesn't keep a callback to this object.
    if (UAbilitySystemComponent* Abilities = OwnerAbilitySystem.Get(); Abilities && AbilityEndedHandle.IsValid())
    {
        Abilities->OnAbilityEnded.Remove(AbilityEndedHandle);
    }
    AbilityEndedHandle.Reset();
    Super::BeginDestroy();
}

double UNPCOffenseController::Now() const
{
    const UNPCCombatComponent* Owner = OwnerCombatComponent.Get();
    const UWorld* World = Owner ? Owner->GetWorld() : nullptr;
    return World ? World->GetTimeSeconds() : 0.0;
}

// Looked up on each call instead of being cached, so a change of the current animation set applies
// to the next choice.
UNPCAttacks* UNPCOffenseController::GetAttacks() const
{
    const UNPCCombatComponent* Owner = OwnerCombatComponent.Get();
    const UCombatAnimationConfig* Animations = Owner ? Owner->GetCurrentCombatAnimations() : nullptr;
    return Animations ? Animations->NPCAttacks : nullptr;
}

// Measures in three dimensions to the actor in AggresiveTowards, unlike the flat facing tests. On
// false OutDistance is left untouched, so it must not be used.
bool UNPCOffenseController::GetTargetDistance(double& OutDistance) const
{
    const UNPCCombatComponent* Owner = OwnerCombatComponent.Get();
    const AActor* Target = Owner ? Owner->AggresiveTowards.Get() : nullptr;
    const AActor* Self = OwnerActor.Get();
    if (!Target || !Self)
    {
        return false;
    }
    OutDistance = FVector::Dist(Self->GetActorLocation(), Target->GetActorLocation());
    return true;
}

// Cooldowns are keyed by label alone, so groups with the same label share one, even across
// patterns. A label never used is not cooling.
bool UNPCOffenseController::IsGroupCooling(FName Label) const
{
    const auto Found = GroupCooldowns.find(Label);
    return Found != GroupCooldowns.end() && Now() < Found->second;
}

// Basic attacks have no cooldown, so one of them keeps a pattern usable. A pattern with neither
// basics nor groups is never usable.
bool UNPCOffenseController::IsPatternUsable(const UCombatAttackPattern& Pattern) const
{
    if (!Pattern.BasicAttackTags.empty() || !Pattern.BasicComboAttacks.empty())
    {
        return true;
    }
    return std::any_of(Pattern.CooldownAttackTagGroups.begin(), Pattern.CooldownAttackTagGroups.end(),
                       [this](const FCooldownAttackTagGroup& Group) { return !IsGroupCooling(Group.GroupLabel); });
}

// An index of -1 means that no combo is running. ComboPattern is left as it is, so it has to be
// read together with that index.
void UNPCOffenseController::ResetCombo()
{
    CurrentPatternIndex = -1;
    CurrentComboIndex = -1;
    CurrentPatternTolerance = 0.0f;
}

void UNPCOffenseController::WriteRangesToBlackboard(const UCombatAttackPattern& Pattern) const
{
    const auto* Pawn = Cast<APawn>(OwnerActor.Get());
    const auto* Controller = Pawn ? Pawn->GetController<AAIController>() : nullptr;
    if (UBlackboardComponent* Blackboard = Controller ? Controller->GetBlackboardComponent() : nullptr)
    {
        Blackboard->SetValueAsFloat("MinAttackRange", Pattern.MinAttackRange);
        Blackboard->SetValueAsFloat("MaxAttackRange", Pattern.MaxAttackRange);
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// Pattern choice

void UNPCOffenseController::SelectAttackPattern()
{
    // Cleared first, so an NPC without a target is left with no pattern instead of a stale one.
    CurrentPattern = nullptr;
    UNPCCombatComponent* Owner = OwnerCombatComponent.Get();
    double Distance = 0.0;
    if (!Owner || !GetTargetDistance(Distance))
    {
        return;
    }
    if (UCombatAttackPattern* Combo = ComboPattern.Get(); Combo && CurrentPatternIndex != -1)
    {
        const UCombatComponentBase* Target = Owner->AggresiveTowards->FindComponentByClass<UCombatComponentBase>();
        // Behind: the target faces away from the NPC (not above 0).
        const bool bBehind = Target && Target->GetCombatForwardDirection().Dot(FromTargetToOwner(*Target, *OwnerActor)) <= 0.0;
        const bool bFromBehindAllowed = EnemyConfig && EnemyConfig->bAllowAttackFromBehind;
        // A running combo may overreach its band by the tolerance stored at its start: with a band
        // of 200 to 400 and a tolerance of 50, it goes on up to distance 450. Leaving that reach,
        // or getting behind the target where this isn't allowed, ends the combo and opens the
        // choice to all patterns.
        if (DistanceOutsideRange(*Combo, Distance) <= double(CurrentPatternTolerance) && (!bBehind || bFromBehindAllowed))
        {
            CurrentPattern = Combo;
        }
        else
        {
            ResetCombo();
        }
    }
    if (!CurrentPattern.IsValid())
    {
        const UNPCAttacks* Attacks = GetAttacks();
        std::vector<UCombatAttackPattern*> Best;
        double BestValue = std::numeric_limits<double>::max();
        for (UCombatAttackPattern* Pattern : Attacks ? Attacks->AttackPatterns : std::vector<UCombatAttackPattern*>())
        {
            if (!Pattern || !IsPatternUsable(*Pattern))
            {
                continue;
            }
            const double Value = DistanceOutsideRange(*Pattern, Distance);
            // The lowest value wins and equal ones are collected for a random pick. At distance
            // 250, bands of 100 to 300 and 200 to 600 both give -50 and tie; at 350 they give 50
            // and -150, so the second wins. If no band contains the distance, the nearest one is
            // still chosen.
            if (Value < BestValue)
            {
                BestValue = Value;
                Best.assign(1, Pattern);
            }
            else if (Value == BestValue)
            {
                Best.push_back(Pattern);
            }
        }
        if (!Best.empty())
        {
            CurrentPattern = Best.size() == 1 ? Best.front() : Best[size_t(UniformIndex(int32(Best.size())))];
        }
    }
    if (const UCombatAttackPattern* Chosen = CurrentPattern.Get())
    {
        WriteRangesToBlackboard(*Chosen);
    }
}

// More than a test: when both flank patterns exist, it may replace CurrentPattern. Callers must
// therefore read CurrentPattern after this call, as PerformAttackFromPattern does.
bool UNPCOffenseController::CanAttackTargetNow(UCombatComponentBase* Target)
{
    const AActor* Self = OwnerActor.Get();
    if (!Target || !Self || !EnemyConfig)
    {
        return false;
    }
    const FVector Forward = Target->GetCombatForwardDirection();
    const FVector ToOwner = FromTargetToOwner(*Target, *Self);
    // Only the sign matters here, so neither vector needs unit length. A target turned exactly
    // sideways gives 0 and passes.
    if (Forward.Dot(ToOwner) < 0.0 && !EnemyConfig->bAllowAttackFromBehind)
    {
        return false;
    }
    const UNPCAttacks* Attacks = GetAttacks();
    if (Attacks && Attacks->LeftFlankAttacks && Attacks->RightFlankAttacks)
    {
        // Both directions unit length: the NPC's forward is the unnormalised direction to its target.
        const double Dot = std::clamp(Forward.GetSafeNormal().Dot(ToOwner.GetSafeNormal()), -1.0, 1.0);
        const float Angle = float(std::acos(Dot)) * 57.295776f;
        // The angle runs from 0 to 180 degrees and carries no side. With limits of 30 and 120, an
        // angle of 90 leaves the pattern chosen earlier in place.
        if (Angle < EnemyConfig->LeftFlankAngle)
        {
            CurrentPattern = Attacks->LeftFlankAttacks;
        }
        else if (Angle > EnemyConfig->RightFlankAngle)
        {
            CurrentPattern = Attacks->RightFlankAttacks;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------------------
// Tag draw

FGameplayTagContainer UNPCOffenseController::StartCombo(const FComboAttack& Combo, int32 GlobalIndex)
{
    // The global index numbers all combos of a pattern in one row, cooldown groups first and basic
    // combos last, so a single number is enough to find the combo again on the next call.
    CurrentPatternIndex = GlobalIndex;
    CurrentComboIndex = 0;
    CurrentPatternTolerance = Combo.AnotherAttackMaxDistanceAdditionalOffset;
    const FGameplayTagContainer Tags = Combo.AttackTags.empty() ? FGameplayTagContainer() : Combo.AttackTags.front();
    // A combo of one step is over with that step.
    if (Combo.AttackTags.size() <= 1)
    {
        ResetCombo();
    }
    return Tags;
}

// Returns false when no step is left, and the caller then goes on to a fresh draw. The last step
// ends the combo as it is handed out: with three steps, StartCombo gives the first, two calls here
// give the others, and the next attack is drawn anew.
bool UNPCOffenseController::ContinueCombo(const FComboAttack& Combo, FGameplayTagContainer& OutTags)
{
    const int32 Next = CurrentComboIndex + 1;
    if (Next >= int32(Combo.AttackTags.size()))
    {
        ResetCombo();
        return false;
    }
    CurrentComboIndex = Next;
    OutTags = Combo.AttackTags[size_t(Next)];
    if (Next == int32(Combo.AttackTags.size()) - 1)
    {
        ResetCombo();
    }
    return true;
}

FGameplayTagContainer UNPCOffenseController::SelectAttackTags(UCombatAttackPattern* Pattern)
{
    FGameplayTagContainer Result;
    if (!Pattern)
    {
        return Result;
    }
    if (const UAbilitySystemComponent* Abilities = OwnerAbilitySystem.Get())
    {
        // Forced directions bypass the draw and return before any combo or cooldown state changes,
        // so a running combo can resume once the tags are gone. Several tags add up to several
        // directions.
        const std::pair<const FNativeGameplayTag*, const FNativeGameplayTag*> Forced[] = {
            {&TAG_Combat_NPC_ForceAttackingLeft, &TAG_Combat_ActionDirection_Left},
            {&TAG_Combat_NPC_ForceAttackingRight, &TAG_Combat_ActionDirection_Right},
            {&TAG_Combat_NPC_ForceAttackingTop, &TAG_Combat_ActionDirection_Top},
            {&TAG_Combat_NPC_ForceAttackingBottom, &TAG_Combat_ActionDirection_Bottom}};
        for (const auto& [Force, Direction] : Forced)
        {
            if (Abilities->HasMatchingGameplayTag(*Force))
            {
                Result.AddTag(*Direction);
            }
        }
        if (!Result.IsEmpty())
        {
            return Result;
        }
    }

    // Has to be worked out before ComboPattern is overwritten below. A combo index belongs to the
    // pattern it was counted in, so a different pattern drops it.
    const bool bCanContinue = Pattern == ComboPattern.Get() && CurrentPatternIndex != -1;
    if (!bCanContinue)
    {
        ResetCombo();
    }
    ComboPattern = Pattern;

    std::vector<const FCooldownAttackTagGroup*> Candidates;
    double WeightSum = 0.0;
    int32 Base = 0;
    for (const FCooldownAttackTagGroup& Group : Pattern->CooldownAttackTagGroups)
    {
        const int32 Count = int32(Group.ComboAttacks.size());
        // Continuation is tested before the cooldown because starting a combo puts its own group
        // on cooldown; the other way round, no group combo would get past its first step.
        if (bCanContinue && CurrentPatternIndex >= Base && CurrentPatternIndex < Base + Count &&
            ContinueCombo(Group.ComboAttacks[size_t(CurrentPatternIndex - Base)], Result))
        {
            return Result;
        }
        // Cooling groups are counted too, which keeps the numbering stable. With groups of 2 and 3
        // combos, index 3 is the second combo of the second group and basic combos start at 5.
        Base += Count;
        if (IsGroupCooling(Group.GroupLabel))
        {
            continue;
        }
        Candidates.push_back(&Group);
        WeightSum += Group.UsageFrequencyMultiplier;
    }
    const int32 BasicBase = Base;
    const int32 BasicCombos = int32(Pattern->BasicComboAttacks.size());
    if (bCanContinue && CurrentPatternIndex >= BasicBase && CurrentPatternIndex < BasicBase + BasicCombos &&
        ContinueCombo(Pattern->BasicComboAttacks[size_t(CurrentPatternIndex - BasicBase)], Result))
    {
        return Result;
    }

    const int32 BasicTags = int32(Pattern->BasicAttackTags.size());
    const bool bHasBasics = BasicTags > 0 || BasicCombos > 0;
    const double BasicWeight = bHasBasics ? double(Pattern->BasicAttackUsageFrequencyMultiplier) : 0.0;
    // One draw over all weights. With a basic weight of 2 and two groups of 1 each, a draw of 0.6
    // gives 2.4: past the basics, 0.4 remains, and the first group takes it below 0 and is chosen.
    double X = double(FMath::FRand()) * (BasicWeight + WeightSum);
    if (bHasBasics)
    {
        // A basic weight of 0 never draws a basic attack, not even on a draw of exactly 0.
        if (BasicWeight > 0.0 && X <= BasicWeight)
        {
            const int32 Index = UniformIndex(BasicTags + BasicCombos);
            if (Index < BasicTags)
            {
                return Pattern->BasicAttackTags[size_t(Index)];
            }
            // With 2 basic tags and BasicBase 5, index 3 is the basic combo at position 1, stored
            // under the global index 6.
            return StartCombo(Pattern->BasicComboAttacks[size_t(Index - BasicTags)], BasicBase + Index - BasicTags);
        }
        X -= BasicWeight;
    }

    // The second walk must count like the first, including the groups it skips, or StartCombo
    // would store an index that points to another combo.
    Base = 0;
    for (const FCooldownAttackTagGroup& Group : Pattern->CooldownAttackTagGroups)
    {
        const int32 GroupBase = Base;
        Base += int32(Group.ComboAttacks.size());
        if (std::find(Candidates.begin(), Candidates.end(), &Group) == Candidates.end())
        {
            continue;
        }
        X -= Group.UsageFrequencyMultiplier;
        if (X > 0.0)
        {
            continue;
        }
        const float Deviation = FMath::FRand() * 2.0f * Group.CooldownTimeRandomDeviation - Group.CooldownTimeRandomDeviation;
        // The deviation spreads evenly to both sides: for a cooldown of 10 and a deviation of 2, a
        // draw of 0.75 adds 1, so the group is free again after 11 seconds. The cooldown starts
        // with the draw, even if the attack then fails to start or the group turns out to be
        // empty.
        GroupCooldowns[Group.GroupLabel] = Now() + double(Group.CooldownTime) + double(Deviation);
        const int32 TagCount = int32(Group.AttackTags.size());
        const int32 Total = TagCount + int32(Group.ComboAttacks.size());
        if (Total == 0)
        {
            return Result;
        }
        const int32 Index = UniformIndex(Total);
        if (Index < TagCount)
        {
            return Group.AttackTags[size_t(Index)];
        }
        return StartCombo(Group.ComboAttacks[size_t(Index - TagCount)], GroupBase + Index - TagCount);
    }
    return Result;
}

// ---------------------------------------------------------------------------------------------------------------------
// Starting attacks

bool UNPCOffenseController::PerformAttackFromPattern(UCombatComponentBase* Target, UCombatAttackPattern* Pattern)
{
    // A null Pattern means the current choice, with facing and flank checks. A given Pattern, as
    // in a counter, is used as it is, so the caller must have checked its range.
    UNPCCombatComponent* Owner = OwnerCombatComponent.Get();
    if (!Owner || !Target)
    {
        return false;
    }
    const bool bShowInfo = CombatConfig && CombatConfig->bShowNPCAttackInfo;
    if (!Pattern)
    {
        if (UCombatAttackPattern* Combo = ComboPattern.Get(); Combo && CurrentPatternIndex != -1)
        {
            double Distance = 0.0;
            // Stricter than SelectAttackPattern: here the combo takes over only inside its real
            // band, without the tolerance. It is set before CanAttackTargetNow, so a flank pattern
            // can still replace it.
            if (GetTargetDistance(Distance) && IsInRange(*Combo, Distance))
            {
                CurrentPattern = Combo;
            }
        }
        if (!CanAttackTargetNow(Target))
        {
            return false;
        }
        Pattern = CurrentPattern.Get();
        if (Pattern)
        {
            WriteRangesToBlackboard(*Pattern);
        }
    }
    if (!Pattern)
    {
        Target->OnAttackTicketTakenAway(Owner);
        if (bShowInfo)
        {
            QS_LOG(LogCombatComponent, Display, "Attack Failed! ");
        }
        return false;
    }

    // The draw already advances the combo and starts cooldowns, and a failure below doesn't take
    // that back. It is kept apart from Tags so that the log shows only what the pattern supplied.
    const FGameplayTagContainer Drawn = SelectAttackTags(Pattern);
    FGameplayTagContainer Tags = Drawn;
    if (const UAbilitySystemComponent* Abilities = OwnerAbilitySystem.Get())
    {
        Tags.AppendTags(Abilities->GetOwnedGameplayTags());
    }
    if (Target->GetCurrentState() == ECombatState::ParryRecovery)
    {
        Tags.AddTag(TAG_Combat_AttackAfterParry);
    }
    if (Target->GetCurrentState() == ECombatState::BlockRecovery)
    {
        Tags.AddTag(TAG_Combat_AttackAfterBlock);
    }
    // No agent reports an extra delay for the after-hit window here.
    const double AfterHitWindow = double(Owner->GetActivityTimes().LastHitTime) + (CombatConfig ? CombatConfig->TEST_OtherAnimationAfterHitTime : 0.0f) +
                                  (EnemyConfig ? EnemyConfig->BaseMinimalTimeBetweenAttacks : 0.0f);
    // With a last hit at 10.0, an after-hit time of 0.5 and a base gap of 1.0, attacks before 11.5
    // carry this tag.
    if (Now() < AfterHitWindow)
    {
        Tags.AddTag(TAG_Combat_AttackAfterHit);
    }

    FAttackData Attack;
    Attack.Action = Owner->AttackAction;
    Attack.Instigator = Owner;
    Attack.Target = Target;
    Attack.bIsUnblockable = Pattern->bMakeAllAttackUnblockable;

    const UCombatAnimationConfig* Animations = Owner->GetCurrentCombatAnimations();
    // A matching ability takes precedence, and a montage is looked up only without one. The class
    // is stored because OnAbilityEnded uses it to recognise the end of this attack.
    LastAttackAbility = Animations ? Animations->FindAttackAbilityForTags(Tags) : TSubclassOf<UGameplayAbility>();
    FString Animation;
    if (LastAttackAbility)
    {
        UAbilitySystemComponent* Abilities = OwnerAbilitySystem.Get();
        if (!Abilities)
        {
            return false;
        }
        // Dropping the earlier binding keeps the callback from being registered twice when the
        // previous ability has not reported its end.
        if (AbilityEndedHandle.IsValid())
        {
            Abilities->OnAbilityEnded.Remove(AbilityEndedHandle);
        }
        // Binding and tag come before the activation, since an ability may end while it is being
        // activated and its end would otherwise be missed.
        AbilityEndedHandle = Abilities->OnAbilityEnded.AddUObject(this, &UNPCOffenseController::OnAbilityEnded);
        Abilities->AddLooseGameplayTag(TAG_Character_State_AbilityCasting);
        Abilities->K2_GiveAbilityAndActivate(LastAttackAbility, 0);
    }
    else
    {
        UAnimMontage* Montage = Owner->GetAttackMontageFromTags(Tags).Get();
        if (!Montage)
        {
            if (!Drawn.IsEmpty())
            {
                const AActor* Self = OwnerActor.Get();
                QS_LOG(LogCombatComponent, Warning, "%s has no attack or ability with tags [%s] contained in attack pattern %s",
                       Self ? Self->GetName().c_str() : "None", Drawn.ToStringSimple().c_str(), Pattern->GetName().c_str());
            }
            return false;
        }
        Attack.PlayedAttackMontage = Montage;
        Owner->PerformAttack(Attack, false);
        // An attack that used up the stamina also ends its combo, so the next attack starts from a
        // new draw.
        if (Owner->HasLostAllStamina())
        {
            ResetCombo();
        }
        Animation = Montage->GetName();
    }

    ++AttacksSinceTicketGranted;
    if (bShowInfo)
    {
        FString Info = "Attack Succeeded! " + FString(" Pattern: ") + Pattern->GetName() + " Tags: " + Drawn.ToStringSimple();
        if (!Animation.empty())
        {
            Info += " Animation: " + Animation;
        }
        QS_LOG(LogCombatComponent, Display, "%s", Info.c_str());
    }
    return true;
}

// Hears the end of every ability on the owner, so it first filters by class, accepting subclasses
// of the one started. It then unbinds itself, serving one attack per binding, and removes the tag
// set at the start.
void UNPCOffenseController::OnAbilityEnded(const FAbilityEndedData& Data)
{
    if (!LastAttackAbility || !Data.AbilityClass || !Data.AbilityClass->IsChildOf(LastAttackAbility.Get()))
    {
        return;
    }
    UNPCCombatComponent* Owner = OwnerCombatComponent.Get();
    UAbilitySystemComponent* Abilities = OwnerAbilitySystem.Get();
    if (!Owner || !Abilities)
    {
        return;
    }
    Abilities->OnAbilityEnded.Remove(AbilityEndedHandle);
    AbilityEndedHandle.Reset();
    Abilities->RemoveLooseGameplayTag(TAG_Character_State_AbilityCasting);
    // A copy, so listeners see the same finished attack even if one of them starts another and
    // CurrentAttack changes during the broadcast.
    const FAttackData Ended = Owner->CurrentAttack;
    Owner->Events.OnAttackFinishedNative.Broadcast(Ended);
}

bool UNPCOffenseController::TryAttackTarget(UCombatComponentBase* Target)
{
    UNPCCombatComponent* Owner = OwnerCombatComponent.Get();
    if (!Owner)
    {
        return false;
    }
    // A montage forced by the open combo window skips pattern, tags, range and facing, but still
    // counts towards the attacks since the ticket was granted.
    if (Owner->GetWindows().bComboWindowOpen && IsValid(Owner->GetWindows().PendingComboNotifyData.ForcedAnimationMontage))
    {
        FAttackData Attack;
        Attack.Action = Owner->AttackAction;
        Attack.Instigator = Owner;
        Attack.Target = Target;
        Attack.PlayedAttackMontage = Owner->GetWindows().PendingComboNotifyData.ForcedAnimationMontage;
        Owner->PerformAttack(Attack, false);
        ++AttacksSinceTicketGranted;
        return true;
    }
    // A counter that fails does not end the attempt; the ordinary pattern attack follows in the
    // same call.
    if (Owner->GetCounterLatches().PendingCounterKind != ECounterAttackType::None && TryCounterAttack(Owner->GetCounterLatches().PendingCounterKind, Target))
    {
        return true;
    }
    return PerformAttackFromPattern(Target, nullptr);
}

bool UNPCOffenseController::TryCounterAttack(ECounterAttackType Kind, UCombatComponentBase* Target)
{
    UNPCCombatComponent* Owner = OwnerCombatComponent.Get();
    if (!Owner)
    {
        return false;
    }
    if (!Target)
    {
        Target = Owner->GetAttackTarget();
    }
    // Refusals through this helper discard the pending counter. The plain returns of false further
    // down keep it, so a counter stopped by range or state can be tried again, with a new chance
    // draw.
    auto Refuse = [Owner] {
        Owner->ClearPendingCounter();
        return false;
    };
    const UAbilitySystemComponent* Abilities = OwnerAbilitySystem.Get();
    if (!EnemyConfig || !EnemyConfig->bCanCounterAttack || (Abilities && Abilities->HasMatchingGameplayTag(TAG_Character_State_Stun)) || !Target)
    {
        return Refuse();
    }
    float Chance = 0.0f;
    switch (Kind)
    {
    case ECounterAttackType::AfterDodge:
        Chance = EnemyConfig->CounterAttackChanceForDodge;
        break;
    case ECounterAttackType::AfterParry:
        Chance = EnemyConfig->CounterAttackChanceForParry;
        break;
    case ECounterAttackType::NoEscape:
        Chance = EnemyConfig->CounterAttackChanceForNoEscape;
        break;
    default:
        // Every other kind has chance 0: it passes only on a draw of exactly 0.
        break;
    }
    // A chance of 1 passes on each draw, while 0.25 passes on about one in four.
    if (!(FMath::FRand() <= Chance))
    {
        QS_LOG(LogCombatComponent, Display, "NO COUNTER: Failed CounterAttackChance draw");
        return Refuse();
    }
    if (!Owner->CanPerformAttack())
    {
        return false;
    }
    const UNPCAttacks* Attacks = GetAttacks();
    UCombatAttackPattern* Pattern = nullptr;
    if (Attacks)
    {
        auto Found = Attacks->CounterAttacks.find(Kind);
        // An entry that exists but holds no pattern is treated like a missing one, and both fall
        // back to the default counter.
        if (Found == Attacks->CounterAttacks.end() || !Found->second)
        {
            Found = Attacks->CounterAttacks.find(ECounterAttackType::DefaultCounterAttack);
        }
        Pattern = Found != Attacks->CounterAttacks.end() ? Found->second : nullptr;
    }
    if (!Pattern)
    {
        QS_LOG(LogCombatComponent, Display, "NO COUNTER: Missing Attack Pattern");
        return false;
    }
    double Distance = 0.0;
    if (!GetTargetDistance(Distance))
    {
        return false;
    }
    // Checked here because passing a pattern on skips the distance logic of the ordinary choice.
    if (!IsInRange(*Pattern, Distance))
    {
        QS_LOG(LogCombatComponent, Display, "NO COUNTER: Wrong Distance: %d", int32(Distance));
        return false;
    }
    if (!PerformAttackFromPattern(Target, Pattern))
    {
        return false;
    }
    // Cleared only after the attack has started, so that a failed start leaves the counter
    // pending.
    Owner->ClearPendingCounter();
    return true;
}
