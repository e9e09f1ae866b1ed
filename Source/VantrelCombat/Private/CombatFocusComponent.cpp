// Set-up, targets, charged slots, cooldowns and the loadout of the combat focus component, and the execution of
// its plans.
#include "CombatFocusComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/GameplayAbilityTargetTypes.h"
#include "Abilities/GameplayEffect.h"
#include "CombatBlueprintFunctionLibrary.h"
#include "Components/PlayerCombatComponent.h"
#include "Core/Random.h"
#include "FocusAbilitiesSubsystem.h"
#include "FocusAbilityBase.h"
#include "FocusAbilityTargetable.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "NPCCombatComponent.h"
#include "Object/ClassRegistration.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "PlayerAttributeSet.h"
#include "Settings/CombatConfig.h"
#include "Subsystems/CombatSubsystem.h"
#include "VampireAttributeSet.h"
#include "VantrelAbilitySystemComponent.h"
#include "VantrelCharacterTags.h"
#include "VantrelEffectTags.h"
#include "VantrelFocusConfig.h"
#include "VantrelFocusSettings.h"
#include "VantrelPlayerTags.h"

#include <algorithm>
#include <functional>

// Keeps the set of focus abilities the owner holds, picks and marks the actor they aim at, and
// runs planned actions one after another. BeginPlay caches the subsystems and prepares reusable
// effect specs; granted and removed abilities then keep the loadout current. ExecutePlan pays for
// the whole plan up front and starts the first action. From there ExecuteNextAction,
// SkipCurrentAction and OnAbilityEnded share CurrentActionIndex and pass control along until
// FinishPlan clears the state. ChargedActionCosts runs parallel to PlannedActions, and
// LastChargeCost holds what a cancelled hit of the running action gives back.
QS_IMPLEMENT_CLASS(UCombatFocusComponent, "VantrelCombat")

namespace
{
// Compared with squared lengths, so it stands for a length of 0.0001: anything that short counts
// as having no direction.
constexpr double SmallSquaredLength = 1e-8;

// A zero vector comes back for a vector too short to normalise, which avoids a division by zero
// when two actors share a position.
FVector SafeNormal(const FVector& V) { return V.SizeSquared() > SmallSquaredLength ? V / V.Size() : FVector::ZeroVector(); }

// An actor that is null or has no root component counts as standing at the world origin.
FVector LocationOf(const AActor* Actor) { return Actor && Actor->GetRootComponent() ? Actor->GetActorLocation() : FVector::ZeroVector(); }

// The candidate whose direction from the owner lies closest to the current forward, on the side asked for, that
// the filter accepts and nothing hides from the owner; null when none qualifies.
AActor* PickTargetInDirection(const std::function<bool(AActor*)>& Filter, UWorld* World, AActor* Owner, AActor* Current,
                              const std::vector<AActor*>& Candidates, ETargetChangeDirection Side)
{
    if (!World || !Owner)
    {
        return nullptr;
    }
    const FVector Origin = LocationOf(Owner);
    FVector Forward;
    if (Current)
    {
        // With a current target, directions are measured from the line between owner and target,
        // not from where the owner looks. Repeated switches therefore step on from the last
        // target.
        Forward = LocationOf(Current) - Origin;
    }
    else
    {
        const auto* Pawn = Cast<APawn>(Owner);
        Forward = (Pawn ? Pawn->GetControlRotation() : Owner->GetActorRotation()).Vector();
    }
    // If the owner stands on the current target, forward becomes zero. Every candidate then scores
    // 2 and the first one that passes the other tests wins.
    Forward = Forward.SizeSquared() < SmallSquaredLength ? FVector::ZeroVector() : Forward / Forward.Size();
    // Forward turned a quarter circle in the horizontal plane: forward (1, 0) gives right (0, 1).
    // Height plays no part in telling left from right.
    const FVector Right(-Forward.Y, Forward.X, 0.0);

    AActor* Best = nullptr;
    double BestScore = 0.0;
    for (AActor* Candidate : Candidates)
    {
        if (!Candidate || Candidate == Current)
        {
            continue;
        }
        const FVector Goal = LocationOf(Candidate);
        const FVector Dir = SafeNormal(Goal - Origin);
        // Lower is better: 1 is straight along forward, 2 is at a right angle and 3 is directly
        // behind.
        const double Score = 2.0 - Forward.Dot(Dir);
        const double Sideways = Right.Dot(Dir);
        // A candidate with a sideways value of exactly 0, such as one dead ahead, counts as left
        // and is refused for right. Any other side value skips this test.
        if ((Side == ETargetChangeDirection::Left && Sideways > 0.0) || (Side == ETargetChangeDirection::Right && Sideways <= 0.0))
        {
            continue;
        }
        // An equal score does not replace the pick, so the earlier candidate wins a tie. Testing
        // the score here also spares worse candidates the filter and the line trace below.
        if (Best && Score >= BestScore)
        {
            continue;
        }
        if (Filter && !Filter(Candidate))
        {
            continue;
        }
        FCollisionQueryParams Params;
        // Owner and candidate are ignored because the trace runs from one to the other and would
        // otherwise hit them. What it still hits is an obstacle between the two.
        Params.AddIgnoredActor(Owner);
        Params.AddIgnoredActor(Candidate);
        FHitResult Hit;
        if (World->LineTraceSingleByChannel(Hit, Origin, Goal, ECollisionChannel::ECC_Visibility, Params))
        {
            continue;
        }
        Best = Candidate;
        BestScore = Score;
    }
    return Best;
}

// Case-blind for ASCII letters only; other characters by their code.
bool LessIgnoringAsciiCase(const FString& A, const FString& B)
{
    // Comparing as unsigned char puts bytes above 127 after the ASCII ones, whether or not plain
    // char is signed. Names that differ only in case, such as "Bolt" and "bolt", are equal here:
    // neither is less.
    return std::lexicographical_compare(A.begin(), A.end(), B.begin(), B.end(), [](char X, char Y) {
        const auto Lower = [](char C) { return C >= 'A' && C <= 'Z' ? char(C - 'A' + 'a') : C; };
        return static_cast<unsigned char>(Lower(X)) < static_cast<unsigned char>(Lower(Y));
    });
}

// The shared 15-bit draw: 0 to 1, both included.
float Draw() { return float(FMath::Rand() & 0x7FFF) / 32767.0f; }

// Unlike CombatHelpers' AbilitySystemOf, it checks the actor itself before the lookup.
UAbilitySystemComponent* NullCheckedAbilitySystemOf(const AActor* Actor)
{
    return Actor ? UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Actor, true) : nullptr;
}

// An AoE candidate stays when it is a live, hostile NPC that the ability allows and that abilities may be used on.
bool IsAoETargetAllowed(const UFocusAbilityBase& Ability, AActor* Actor)
{
    const UNPCCombatComponent* Npc = Actor ? Actor->FindComponentByClass<UNPCCombatComponent>() : nullptr;
    if (!Npc || !Ability.IsCreatureAllowedByAbility(Actor) || !Npc->IsAlive())
    {
        return false;
    }
    // An NPC without a stub has no attitude to ask for and is accepted at once, which also skips
    // the tag check at the end.
    const UOstraAIStub* Agent = Npc->GetAIStub();
    if (!Agent)
    {
        return true;
    }
    const UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    const UOstraAIStub* PlayerAgent = AI ? AI->FindPlayerStub() : nullptr;
    if (Agent->GetAttitudeTowards(PlayerAgent) != EOstraAIAttitude::Hostile)
    {
        return false;
    }
    // The tag is read from the pawn of the stub. A pawn without an ability system is refused, as
    // the missing tag could not be confirmed.
    const UAbilitySystemComponent* Holder = NullCheckedAbilitySystemOf(Agent->GetPawn());
    return Holder && !Holder->HasMatchingGameplayTag(TAG_Character_State_CantUseAAOnMe);
}
} // namespace

// Focus mode is the activation state, so the component starts inactive.
UCombatFocusComponent::UCombatFocusComponent() { bAutoActivate = false; }

// Fetches what the other methods rely on. Each lookup may come back null, so the pointers are
// tested again wherever they are used.
void UCombatFocusComponent::BeginPlay()
{
    UActorComponent::BeginPlay();
    AActor* Owner = GetOwner();
    UWorld* World = GetWorld();
    const UCombatSubsystem* CombatSubsystem = World ? World->GetSubsystem<UCombatSubsystem>() : nullptr;
    Config = CombatSubsystem ? CombatSubsystem->GetCombatConfig() : nullptr;
    AbilitySystem = UVantrelAbilitySystemComponent::GetVantrelAbilitySystemComponent(Owner);
    Combat = Owner ? Owner->FindComponentByClass<UPlayerCombatComponent>() : nullptr;

    UVantrelAbilitySystemComponent* Abilities = AbilitySystem.Get();
    if (Abilities)
    {
        AbilityAddedHandle = Abilities->OnAbilityGiven.AddUObject(this, &UCombatFocusComponent::OnAbilityGiven);
        AbilityRemovedHandle = Abilities->OnAbilityRemoved.AddUObject(this, &UCombatFocusComponent::OnAbilityRemoved);
    }
    FocusAbilitiesSubsystem = World ? World->GetSubsystem<UFocusAbilitiesSubsystem>() : nullptr;
    if (UFocusAbilitiesSubsystem* Focus = FocusAbilitiesSubsystem.Get())
    {
        AbilityHitCanceledHandle = Focus->OnAbilityHitCanceled.AddUObject(this, &UCombatFocusComponent::OnAbilityHitCanceled);
    }
    if (Abilities)
    {
        // Abilities granted before the delegate was bound raised no event here, so they are passed
        // through the same handler by hand. Without this pass they would be missing from the
        // loadout.
        for (FGameplayAbilitySpec& Spec : Abilities->GetActivatableAbilities())
        {
            OnAbilityGiven(Spec);
        }
    }
    const UCombatConfig* CombatConfig = Config.Get();
    // The specs are built once and reused; callers set the magnitude before each application. An
    // effect class that is not set gives a null spec, and the matching cost is then not applied.
    const auto MakeSpec = [](TSubclassOf<UGameplayEffect> Effect) -> std::unique_ptr<FGameplayEffectSpec> {
        const UGameplayEffect* Default = Effect.GetDefaultObject();
        return Default ? std::make_unique<FGameplayEffectSpec>(Default, UAbilitySystemGlobals::AllocGameplayEffectContext(), 1.0f) : nullptr;
    };
    SpellCostSpec = MakeSpec(CombatConfig ? CombatConfig->SpellCostEffectClass : nullptr);
    ConsumeActionSlotSpec = MakeSpec(ConsumeActionSlotEffect);
    const UVantrelFocusSettings* Settings = GetDefault<UVantrelFocusSettings>();
    bNewFlowEnabled = Settings->bEnableNewFlow;
    if (bNewFlowEnabled)
    {
        // The project setting replaces the component's own slow motion value only under the new
        // flow.
        SlowmoAmount = Settings->SlowMotionDuringTargeting;
    }
    // Zero means there is nothing to give back, so a cancelled hit reported before any action has
    // started is ignored.
    LastChargeCost = 0;
}

void UCombatFocusComponent::EndPlay(EEndPlayReason Reason)
{
    if (UFocusAbilitiesSubsystem* Focus = FocusAbilitiesSubsystem.Get())
    {
        // The subscription is stored in the subsystem, not in this component, so it has to be
        // taken off there by its handle.
        Focus->OnAbilityHitCanceled.Remove(AbilityHitCanceledHandle);
    }
    AbilityHitCanceledHandle.Reset();
    UActorComponent::EndPlay(Reason);
}

void UCombatFocusComponent::OnAbilityGiven(FGameplayAbilitySpec& Spec)
{
    // Only an ability that has an instance enters the loadout, so the set holds instances and not
    // class defaults. OnAbilityRemoved looks up the same pointer to erase it.
    if (auto* Ability = Cast<UFocusAbilityBase>(Spec.GetPrimaryInstance()))
    {
        FocusAbilityLoadout.insert(Ability);
    }
}

void UCombatFocusComponent::OnAbilityRemoved(FGameplayAbilitySpec& Spec)
{
    if (auto* Ability = Cast<UFocusAbilityBase>(Spec.GetPrimaryInstance()))
    {
        FocusAbilityLoadout.erase(Ability);
    }
}

// Targets.

AActor* UCombatFocusComponent::GetTargetedActor() const { return FocusTarget.IsValid() ? FocusTarget.Get() : GetOwner(); }

// Changes the target and its mark only, without moving the camera or telling listeners;
// SetFocusTarget adds both. Null clears the target.
void UCombatFocusComponent::SwitchTargetedFocusActor(AActor* Actor)
{
    // The old mark goes before the new one is set. If the same actor is passed again it ends up
    // marked; the other order would leave it unmarked.
    if (auto* Old = FocusTarget.IsValid() ? Cast<IFocusAbilityTargetable>(FocusTarget.Get()) : nullptr)
    {
        Old->SetIsFocusTargeted(false);
    }
    FocusTarget = Actor;
    if (auto* New = Actor ? Cast<IFocusAbilityTargetable>(Actor) : nullptr)
    {
        New->SetIsFocusTargeted(true);
    }
}

void UCombatFocusComponent::OnCombatLockTargetChanged(UCombatComponentBase* InTarget)
{
    // Losing the lock passes null, which is ignored here, so the last focus target stays in place.
    if (InTarget)
    {
        SetFocusTarget(InTarget->GetOwner());
    }
}

void UCombatFocusComponent::SetFocusTarget(AActor* Actor)
{
    SwitchTargetedFocusActor(Actor);
    // Under the new flow the camera moves to the target only in open world mode; under the old
    // flow it does so in every mode.
    if (!bNewFlowEnabled || CurrentFocusAbilitiesMode == EFocusAbilitiesMode::FocusOpenWorldMode)
    {
        UWorld* World = GetWorld();
        if (!World)
        {
            return;
        }
        if (APlayerController* Controller = World->GetFirstPlayerController())
        {
            // The ease-in with exponent 2 starts slowly: halfway through the 0.2 seconds the blend
            // has covered a quarter of the way. Locking the outgoing view keeps the starting point
            // fixed during the blend.
            FViewTargetTransitionParams Blend;
            Blend.BlendTime = 0.2f;
            Blend.BlendFunction = EViewTargetBlendFunction::VTBlend_EaseIn;
            Blend.BlendExp = 2.0f;
            Blend.bLockOutgoing = true;
            Controller->SetViewTarget(Actor, Blend);
        }
    }
    OnFocusTargetChanged.Broadcast(Actor);
}

void UCombatFocusComponent::SetTargetInFront()
{
    UWorld* World = GetWorld();
    const auto OnScreen = [this](AActor* Candidate) { return UCombatBlueprintFunctionLibrary::IsActorOnScreen(this, Candidate); };
    // Higher priorities first; the first group with a pick decides.
    AActor* Found = nullptr;
    // Priorities run from 2 down to 0, so a candidate with any other priority is not considered. A
    // group whose members are all off screen or hidden yields no pick, and the next lower one gets
    // its turn.
    for (int32 Priority = 2; Priority >= 0 && !Found; --Priority)
    {
        std::vector<AActor*> Group;
        for (AActor* Candidate : PossibleOpenWorldActorsToTarget)
        {
            const auto* Targetable = Candidate ? Cast<IFocusAbilityTargetable>(Candidate) : nullptr;
            if (Targetable && Targetable->GetTargetPriority() == Priority)
            {
                Group.push_back(Candidate);
            }
        }
        if (!Group.empty())
        {
            Found = PickTargetInDirection(OnScreen, World, GetOwner(), FocusTarget.Get(), Group, ETargetChangeDirection::Any);
        }
    }
    if (Found)
    {
        // Uses the plain switch, so the view stays where it is and OnFocusTargetChanged is not
        // raised.
        SwitchTargetedFocusActor(Found);
    }
    else
    {
        // With no pick the candidate list is emptied while the present focus target is kept.
        // SwitchOpenWorldTarget then finds nothing until the list is filled again.
        PossibleOpenWorldActorsToTarget.clear();
    }
}

void UCombatFocusComponent::SwitchOpenWorldTarget(ETargetChangeDirection TargetChangeDirection)
{
    if (CurrentFocusAbilitiesMode == EFocusAbilitiesMode::FocusOpenWorldMode)
    {
        // No filter is passed, so unlike SetTargetInFront this can also choose an actor that is
        // off screen.
        if (AActor* Found = PickTargetInDirection(nullptr, GetWorld(), GetOwner(), FocusTarget.Get(), PossibleOpenWorldActorsToTarget, TargetChangeDirection))
        {
            SetFocusTarget(Found);
        }
    }
    else if (CurrentFocusAbilitiesMode == EFocusAbilitiesMode::FocusCombatMode)
    {
        UPlayerCombatComponent* Player = Combat.Get();
        const UCombatConfig* Configuration = Config.Get();
        if (Player && Configuration)
        {
            // In combat mode the lock target leads, so the change is asked of the player's combat
            // component and FocusTarget is not touched here.
            Player->SwitchLockTarget(TargetChangeDirection, Configuration->TargetingRange, true);
        }
    }
}

// Loadout and cooldowns.

void UCombatFocusComponent::GetCurrentLoadout(std::vector<UFocusAbilityBase*>& OutCombatAbilities, std::vector<UFocusAbilityBase*>& OutFocusAbilities) const
{
    OutCombatAbilities.clear();
    OutFocusAbilities.clear();
    const UAbilitySystemComponent* Abilities = NullCheckedAbilitySystemOf(GetOwner());
    const bool bVampire = Abilities && Abilities->HasMatchingGameplayTag(TAG_Player_IsVampire);
    const bool bCombatMode = CurrentFocusAbilitiesMode == EFocusAbilitiesMode::FocusCombatMode;
    const bool bOpenWorld = CurrentFocusAbilitiesMode == EFocusAbilitiesMode::FocusOpenWorldMode;
    // Combat abilities are listed in every mode, and Magic needs only an owner who is not a
    // vampire. The remaining types depend on the mode too, so a vampire outside both modes gets no
    // focus abilities.
    for (UFocusAbilityBase* Ability : FocusAbilityLoadout)
    {
        if (!Ability)
        {
            continue;
        }
        switch (Ability->GetFocusAbilityType())
        {
        case EFocusAbilityType::Combat:
            OutCombatAbilities.push_back(Ability);
            break;
        case EFocusAbilityType::Vampire:
            if (bVampire && bCombatMode)
            {
                OutFocusAbilities.push_back(Ability);
            }
            break;
        case EFocusAbilityType::Magic:
            if (!bVampire)
            {
                OutFocusAbilities.push_back(Ability);
            }
            break;
        case EFocusAbilityType::ExclusiveOpenWorldMagic:
            if (!bVampire && bOpenWorld)
            {
                OutFocusAbilities.push_back(Ability);
            }
            break;
        case EFocusAbilityType::ExclusiveOpenWorldVampire:
        case EFocusAbilityType::OpenWorldPreCombatVampire:
            if (bVampire && bOpenWorld)
            {
                OutFocusAbilities.push_back(Ability);
            }
            break;
        default:
            break;
        }
    }
    const AActor* Owner = GetOwner();
    // Sorts the combat list by slot cost and then by name: costs 2 "Arc", 1 "slam", 1 "Cut" become
    // Cut, slam, Arc. The focus list keeps the loadout's order.
    std::stable_sort(OutCombatAbilities.begin(), OutCombatAbilities.end(), [Owner](const UFocusAbilityBase* A, const UFocusAbilityBase* B) {
        const int32 CostA = A->GetPreviousLevelCostInChargeSlots(Owner);
        const int32 CostB = B->GetPreviousLevelCostInChargeSlots(Owner);
        if (CostA != CostB)
        {
            return CostA < CostB;
        }
        return LessIgnoringAsciiCase(A->GetName().ToString(), B->GetName().ToString());
    });
}

void UCombatFocusComponent::ReduceCooldownsByValue(const float ReductionValueInSeconds)
{
    for (const UFocusAbilityBase* Ability : FocusAbilityLoadout)
    {
        if (Ability)
        {
            // The last argument tells how to read the amount: false for seconds here, true for a
            // fraction in ReduceCooldownsByTypeFraction.
            Ability->ReduceCooldown(GetOwner(), ReductionValueInSeconds, false);
        }
    }
}

void UCombatFocusComponent::ReduceCooldownsByTypeFraction(const std::map<EFocusAbilityType, float>& FractionByType)
{
    for (const UFocusAbilityBase* Ability : FocusAbilityLoadout)
    {
        // A null ability is given the end iterator, so the single test below skips both null
        // entries and types missing from the map.
        const auto Found = Ability ? FractionByType.find(Ability->GetFocusAbilityType()) : FractionByType.end();
        if (Found != FractionByType.end())
        {
            Ability->ReduceCooldown(GetOwner(), Found->second, true);
        }
    }
}

void UCombatFocusComponent::ResetCooldowns()
{
    for (const UFocusAbilityBase* Ability : FocusAbilityLoadout)
    {
        if (Ability)
        {
            Ability->RemoveCooldown(GetOwner());
        }
    }
}

// Charged slots.

void UCombatFocusComponent::SetSlotsChargedOverride(float InSlots)
{
    // The previous override goes first because only one handle is kept; overwriting it would leave
    // the older effect with no way to remove it. If the set-up below fails, no override remains at
    // all.
    ResetSlotsChargedOverride();
    UAbilitySystemComponent* Abilities = NullCheckedAbilitySystemOf(GetOwner());
    const UFocusAbilitiesSubsystem* Focus = FocusAbilitiesSubsystem.Get();
    const UVantrelFocusConfig* FocusConfig = Focus ? Focus->GetConfig() : nullptr;
    const UGameplayEffect* Effect = FocusConfig ? FocusConfig->ActionsSlotsSetEffect.GetDefaultObject() : nullptr;
    if (!Abilities || !Effect)
    {
        return;
    }
    FGameplayEffectSpec Spec(Effect, UAbilitySystemGlobals::AllocGameplayEffectContext(), 1.0f);
    Spec.SetSetByCallerMagnitude(TAG_Effect_ActionSlotsSet, InSlots);
    SlotsChargedOverrideHandle = Abilities->ApplyGameplayEffectSpecToSelf(Spec);
}

void UCombatFocusComponent::ResetSlotsChargedOverride()
{
    if (!SlotsChargedOverrideHandle.IsValid())
    {
        return;
    }
    if (UAbilitySystemComponent* Abilities = NullCheckedAbilitySystemOf(GetOwner()))
    {
        // A stack count of -1 removes the whole effect, however many stacks it has.
        Abilities->RemoveActiveGameplayEffect(SlotsChargedOverrideHandle, -1);
    }
    // Cleared even when no ability system was found, so the stale handle is not used again.
    SlotsChargedOverrideHandle = FActiveGameplayEffectHandle();
}

// Execution.

void UCombatFocusComponent::ExecutePlan()
{
    if (bExecuting)
    {
        return;
    }
    AActor* Owner = GetOwner();
    UAbilitySystemComponent* Abilities = NullCheckedAbilitySystemOf(Owner);
    // The waivers lower PlannedHealthOrBloodCost, so they must be rolled before the total is
    // clamped and charged.
    RollHealthCostWaivers();
    const float SpellCost = ClampHealthOrBloodCost(PlannedHealthOrBloodCost);
    if (Abilities && SpellCostSpec)
    {
        SpellCostSpec->SetSetByCallerMagnitude(TAG_Effect_SpellCost, SpellCost);
        Abilities->ApplyGameplayEffectSpecToSelf(*SpellCostSpec);
    }
    // One entry per action, zero unless charged. Slot costs of 2, 0 and 1 store {2, 0, 1} and
    // apply the effect twice, with -2 and -1. The stored numbers are needed later, when each
    // action starts.
    ChargedActionCosts.assign(PlannedActions.size(), 0);
    for (size_t Index = 0; Index < PlannedActions.size(); ++Index)
    {
        const FPlannedAction& Action = PlannedActions[Index];
        const int32 Charges = Action.Ability ? Action.Ability->GetCostInChargeSlots(Owner, Action.Targets.empty() ? nullptr : Action.Targets[0], -1) : 0;
        if (Charges == 0)
        {
            continue;
        }
        ChargedActionCosts[Index] = Charges;
        if (Abilities && ConsumeActionSlotSpec)
        {
            ConsumeActionSlotSpec->SetSetByCallerMagnitude(TAG_Effect_FocusChargesCost, -float(Charges));
            Abilities->ApplyGameplayEffectSpecToSelf(*ConsumeActionSlotSpec);
        }
        OnActionCostApplied.Broadcast();
    }
    // The running action's charges, set as it starts.
    LastChargeCost = 0;
    CurrentActionIndex = 0;
    bExecuting = true;
    if (Abilities)
    {
        // Bound before the first action starts, because an ability can end while it is still being
        // activated and that end must move the plan on.
        AbilityEndedHandle = Abilities->OnAbilityEnded.AddUObject(this, &UCombatFocusComponent::OnAbilityEnded);
    }
    if (!PlannedActions.empty() && !IsInstantActionPlanned())
    {
        bSequencePlanExecuting = true;
    }
    EndCombatFocus();
    if (UFocusAbilitiesSubsystem* Focus = FocusAbilitiesSubsystem.Get())
    {
        // Set before the first action, since a plan that is empty or refused throughout reaches
        // FinishPlan inside the next call. Setting it afterwards would leave the flag on with no
        // plan running.
        Focus->bPlanRunning = true;
    }
    ExecuteNextAction();
    OnPlanExecutionStartedDelegate.Broadcast();
    const UFocusAbilitiesSubsystem* Focus = FocusAbilitiesSubsystem.Get();
    if (!Focus || !Focus->GetIsInFocusAbilityCinematicMode())
    {
        // Outside cinematic mode the mark is dropped once the first action is under way. The
        // action works from its own target list, so it loses nothing.
        SwitchTargetedFocusActor(nullptr);
    }
}

void UCombatFocusComponent::RollHealthCostWaivers()
{
    const UAbilitySystemComponent* Abilities = NullCheckedAbilitySystemOf(GetOwner());
    for (const FPlannedAction& Action : PlannedActions)
    {
        if (!Action.Ability)
        {
            continue;
        }
        const float Cost = Action.Ability->GetHealthCost(Abilities, false);
        float Charged = Cost;
        // The strict comparison means a probability of 0 never waives a cost. With costs of 20 and
        // 15 planned as 35, waiving the second leaves 20 to pay, and the abilities record 20 and
        // 0.
        if (Draw() < Action.Ability->GetCostCancellationProbability(Abilities))
        {
            PlannedHealthOrBloodCost -= Cost;
            Charged = 0.0f;
        }
        Action.Ability->ChargedHealthCost = Charged;
    }
}

// Limits the cost so that paying it does not take blood, for a vampire, or health, for others,
// below the minimum. With 50 left and a minimum of 10, a cost of 45 becomes 40 and a cost of 30
// stays 30.
float UCombatFocusComponent::ClampHealthOrBloodCost(float Cost) const
{
    const UAbilitySystemComponent* Abilities = NullCheckedAbilitySystemOf(GetOwner());
    if (!Abilities)
    {
        return Cost;
    }
    const bool bVampire = Abilities->HasMatchingGameplayTag(TAG_Player_IsVampire);
    const float Resource = Abilities->GetNumericAttribute(bVampire ? UVampireAttributeSet::GetBloodAttribute() : UCharacterBaseAttributeSet::GetHealthAttribute());
    const float Minimum = Abilities->GetNumericAttribute(UPlayerAttributeSet::GetMinimumHpAfterAbilityCostAttribute());
    if (Resource - Cost - 1.1920929e-07f < Minimum)
    {
        // A resource already under the minimum pays nothing rather than being refilled to it.
        return std::max(Resource - Minimum, 0.0f);
    }
    return Cost;
}

// Starts the action at CurrentActionIndex, or ends the plan once the index has run past the last
// one. It is re-entered from SkipCurrentAction and OnAbilityEnded, possibly while an earlier call
// is still on the stack.
void UCombatFocusComponent::ExecuteNextAction()
{
    if (CurrentActionIndex < 0 || CurrentActionIndex >= int32(PlannedActions.size()))
    {
        FinishPlan();
        return;
    }
    // Taken as a copy on purpose: an ability that ends during activation can carry the plan
    // through to FinishPlan, which clears PlannedActions. A reference would then dangle in the
    // lines after activation.
    const FPlannedAction Action = PlannedActions[CurrentActionIndex];
    AActor* Owner = GetOwner();
    if (!Action.Ability)
    {
        SkipCurrentAction();
        return;
    }
    // A single target is checked again because it may have died or changed since planning. Actions
    // with several targets or none go on without this check.
    if (Action.Targets.size() == 1)
    {
        AActor* Target = Action.Targets[0];
        EAbilityActivationOutcome Outcome = EAbilityActivationOutcome::None;
        EAbilityCostOutcomeMask CostMask = EAbilityCostOutcomeMask::None;
        if (!IsValid(Target) || !Action.Ability->CanBeActivated(Owner, Target, Outcome, CostMask))
        {
            SkipCurrentAction();
            return;
        }
    }
    AActor* MainTarget = Action.Targets.empty() ? nullptr : Action.Targets[0];
    const TSubclassOf<UGameplayAbility> AbilityClass = Action.Ability->GetAbilityToActivateClass(MainTarget);
    if (MainTarget)
    {
        // An action on the owner leaves the focus target alone, but listeners are still told of
        // the target.
        if (MainTarget != Owner)
        {
            SwitchTargetedFocusActor(MainTarget);
        }
        OnFocusTargetChanged.Broadcast(MainTarget);
    }
    UAbilitySystemComponent* Abilities = NullCheckedAbilitySystemOf(Owner);
    if (Abilities && !Abilities->HasMatchingGameplayTag(TAG_Player_Input_BlockTagAbilities))
    {
        Abilities->AddLooseGameplayTag(TAG_Player_Input_BlockTagAbilities);
        // Recorded only when added here, so FinishPlan does not remove a block that something else
        // had set.
        AddedLooseTags.push_back(TAG_Player_Input_BlockTagAbilities);
    }
    const int32 StartedIndex = CurrentActionIndex;
    // These fields are set before activation because the ability may end or have its hit cancelled
    // inside that call, and both handlers read them. An action with no stored charge counts as 0.
    LastChargeCost = StartedIndex < int32(ChargedActionCosts.size()) ? ChargedActionCosts[StartedIndex] : 0;
    ExecutingAbilityClass = AbilityClass.Get();
    if (!Abilities || !AbilityClass || !Abilities->TryActivateAbilityByClass(AbilityClass, true))
    {
        // An ability that does not start would never end: the action goes as a refused one does.
        LastChargeCost = 0;
        ExecutingAbilityClass = nullptr;
        SkipCurrentAction();
        return;
    }
    if (!bExecuting || CurrentActionIndex != StartedIndex)
    {
        // The ability ended while it started; the plan has moved on.
        return;
    }
    // Sent after activation so that the ability is already running when its targets arrive.
    const FGameplayEventData EventData = MakeFocusTargetEventData(Action);
    OnActionExecuted.Broadcast(Action.Ability);
    UAbilitySystemBlueprintLibrary::SendGameplayEventToActor(Owner, TAG_Player_Focus_Target, EventData);
}

// Moves on first and refunds afterwards. If the first two of three actions are refused, the third
// is started and then both refunds are applied as the calls return. The plan may be finished by
// then, so the refund reads none of its state.
void UCombatFocusComponent::SkipCurrentAction()
{
    ++CurrentActionIndex;
    ExecuteNextAction();
    UAbilitySystemComponent* Abilities = NullCheckedAbilitySystemOf(GetOwner());
    const UGameplayEffect* Refund = RefundActionSlotEffect.GetDefaultObject();
    if (Abilities && Refund)
    {
        Abilities->ApplyGameplayEffectToSelf(Refund, 1.0f, SpellCostSpec ? SpellCostSpec->GetContext() : Abilities->MakeEffectContext());
    }
}

FGameplayEventData UCombatFocusComponent::MakeFocusTargetEventData(const FPlannedAction& Action) const
{
    FGameplayEventData Data;
    Data.Instigator = GetOwner();
    Data.Target = Action.Targets.empty() ? nullptr : Action.Targets[0];
    // The target data carries the full list, including the first actor, which is also set as the
    // event's single target.
    Data.TargetData.Add(FGameplayAbilityTargetData::MakeActorArray(Action.Targets));
    return Data;
}

void UCombatFocusComponent::OnAbilityEnded(const FAbilityEndedData& EndedData)
{
    // The delegate reports every ability that ends on this system, so only the class started by
    // the plan may advance it. A null class means no action is waiting for its end.
    if (CurrentActionIndex < 0 || CurrentActionIndex >= int32(PlannedActions.size()) || !ExecutingAbilityClass || EndedData.AbilityClass != ExecutingAbilityClass)
    {
        return;
    }
    // Both fields are cleared before the next action starts, since ExecuteNextAction fills them
    // again. Clearing them afterwards would wipe the new action's values and stall the plan.
    LastChargeCost = 0;
    ExecutingAbilityClass = nullptr;
    ++CurrentActionIndex;
    ExecuteNextAction();
}

void UCombatFocusComponent::FinishPlan()
{
    if (UAbilitySystemComponent* Abilities = NullCheckedAbilitySystemOf(GetOwner()))
    {
        Abilities->OnAbilityEnded.Remove(AbilityEndedHandle);
        // Outside focus mode nothing else removes the input block that an action added.
        if (CurrentFocusAbilitiesMode == EFocusAbilitiesMode::None)
        {
            for (const FGameplayTag& Tag : AddedLooseTags)
            {
                Abilities->RemoveLooseGameplayTag(Tag);
            }
            AddedLooseTags.clear();
        }
    }
    AbilityEndedHandle.Reset();
    if (UFocusAbilitiesSubsystem* Focus = FocusAbilitiesSubsystem.Get())
    {
        // A plan that played no sequence leaves no slow motion armed for a later one.
        Focus->bPlanRunning = false;
    }
    bExecuting = false;
    // CurrentActionIndex keeps its value, but with an empty list no index is in range, so a late
    // OnAbilityEnded returns at once.
    PlannedActions.clear();
    ChargedActionCosts.clear();
    ExecutingAbilityClass = nullptr;
    LastChargeCost = 0;
    Deactivate();
}

// Gives back the slots of the running action with the same effect that took them, but with the
// opposite sign: a charge of -2 is answered with +2.
void UCombatFocusComponent::OnAbilityHitCanceled()
{
    UAbilitySystemComponent* Abilities = NullCheckedAbilitySystemOf(GetOwner());
    if (LastChargeCost == 0 || !Abilities || !ConsumeActionSlotSpec)
    {
        return;
    }
    ConsumeActionSlotSpec->SetSetByCallerMagnitude(TAG_Effect_FocusChargesCost, float(LastChargeCost));
    // Zeroed before the effect is applied, so a second cancelled hit of the same action, or one
    // raised during the application, returns nothing more.
    LastChargeCost = 0;
    Abilities->ApplyGameplayEffectSpecToSelf(*ConsumeActionSlotSpec);
}

void UCombatFocusComponent::ExecuteInstantAbility(UFocusAbilityBase* Ability)
{
    if (!Ability || !(Ability->IsAbilityInstant() || bNewFlowEnabled))
    {
        return;
    }
    AActor* Owner = GetOwner();
    const int32 Level = Ability->GetAbilityLevelFromSpec(Owner);
    const ECombatFocusTargetingType Type = Ability->GetTargetingTypeForLevel(Level);
    std::vector<AActor*> Targets;
    if (Type == ECombatFocusTargetingType::AoE)
    {
        AActor* Focused = FocusTarget.Get();
        if (!Focused)
        {
            return;
        }
        // When the focused actor is out of working distance, the area is not searched and that
        // actor is the only target.
        if (Ability->IsOutsideWorkingDistance(Owner, Focused))
        {
            Targets.push_back(Focused);
        }
        else
        {
            if (const UPlayerCombatComponent* Player = Combat.Get())
            {
                Player->GetActorsInRadius(Targets, Ability->GetLevelDefinition(Level).AoERadius);
            }
            Ability->FilterTargets(Targets, Owner, Focused);
            // Walks backwards so that erasing an element does not shift those still to be visited.
            // The decrement sits in the condition, so three targets are visited as 2, 1, 0 and the
            // unsigned index stops in time.
            for (size_t Index = Targets.size(); Index-- > 0;)
            {
                if (!IsAoETargetAllowed(*Ability, Targets[Index]))
                {
                    Targets.erase(Targets.begin() + std::ptrdiff_t(Index));
                }
            }
            // The focused actor must come first, as slot cost, ability class and event target are
            // all taken from Targets[0]. It is put in even if the filters dropped it; otherwise a
            // swap turns {A, B, Focused} into {Focused, B, A}.
            const auto Found = std::find(Targets.begin(), Targets.end(), Focused);
            if (Found == Targets.end())
            {
                Targets.insert(Targets.begin(), Focused);
            }
            else
            {
                std::iter_swap(Targets.begin(), Found);
            }
        }
    }
    else
    {
        AActor* Target = Type == ECombatFocusTargetingType::Self ? Owner : GetTargetedActor();
        if (!Target)
        {
            return;
        }
        Targets.push_back(Target);
        if (Type != ECombatFocusTargetingType::Self)
        {
            Ability->AddExtraTargets(Owner, Target, Targets);
        }
    }
    // Targets are settled before this point, so the early returns above leave the component as it
    // was, without an action planned.
    Activate(false);
    PlannedHealthOrBloodCost += Ability->GetHealthCost(NullCheckedAbilitySystemOf(Owner), false);
    FPlannedAction Action;
    Action.Ability = Ability;
    Action.Targets = std::move(Targets);
    PlannedActions.push_back(std::move(Action));
    OnFocusModeExited();
}

// Plans a single action on the given target and runs it at once. No health or blood cost is added
// for it, though ExecutePlan still charges its slots.
void UCombatFocusComponent::ExecuteFinisherAbility(TSubclassOf<UFinisherAbilityBase> FinisherAbility, AActor* TargetActor)
{
    Activate(false);
    UClass* Class = FinisherAbility.Get();
    FPlannedAction Action;
    // Works on the class default object, not a granted instance. A missing class, or one that is
    // not a focus ability, gives null, and ExecuteNextAction skips such an action.
    Action.Ability = Class ? Cast<UFocusAbilityBase>(Class->GetDefaultObject()) : nullptr;
    Action.Targets = {TargetActor};
    PlannedActions.push_back(std::move(Action));
    ExecutePlan();
}
