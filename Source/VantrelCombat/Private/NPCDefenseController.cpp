/*
 * Decides how an NPC answers incoming attacks: which side it guards, whether it parries, blocks or
 * dodges, and when its own attack can be parried. Init sets the starting mode and ratios, and
 * Update drifts the ratios back to their base values. RecordAttack notes an attack and pins the
 * guard, GetDefenseTypeForAttack and ShouldDodge judge it against GuardDirection, and
 * OnAttackReceived or OnIncomingAttackCancelled releases the pin. Received attacks feed a small
 * history from which the next guard side is predicted. The parry window queries stand apart: they
 * read the owner's attack timing and none of the guard state.
 */
#include "NPCDefenseController.h"
#include "Abilities/AbilitySystemComponent.h"
#include "CombatBlueprintFunctionLibrary.h"
#include "CombatHelpers.h"
#include "CombatStatQueries.h"
#include "Core/Random.h"
#include "Data/EnemyConfig.h"
#include "Framework/World.h"
#include "NPCCombatComponent.h"
#include "Object/ClassRegistration.h"
#include "OstraAIBoard.h"
#include "OstraAIStub.h"
#include "OstraAITags.h"
#include "Settings/CombatConfig.h"
#include "Subsystems/CombatSubsystem.h"
#include "VantrelCharacterTags.h"
#include "VantrelCombatTags.h"
#include "Weapons/WeaponBase.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(UNPCDefenseController, "VantrelCombat", [](auto& C) { QS_PROPERTY(C, Config); })

using namespace CombatHelpers;

namespace
{
// A uniformly drawn swing direction, Left to Bottom.
EWeaponSwingDirection RandomSwingDirection()
{
    // The draw gives 0 to 3, shifted to the enum values 1 to 4. A draw of exactly 1.0 would give
    // 4, which the second arm keeps at 4 instead of running past the last direction.
    const int32 B = int32(FMath::FRand() * 4.0f);
    return EWeaponSwingDirection(uint8(B < 3 ? B + 1 : 4));
}

// Stops at Target instead of overshooting: from 0.5 towards 0.3 a step of 0.05 gives 0.45, and a
// step of 0.4 gives 0.3.
float MoveTowards(float Value, float Target, float MaxStep)
{
    return Value < Target ? std::min(Value + MaxStep, Target) : std::max(Value - MaxStep, Target);
}

float WeaponDefensePenalty(const AWeaponBase* Weapon) { return Weapon ? Weapon->EnemyDefensePenalty : 0.0f; }

// The subsystem's configuration wins over the component's own. The result can be null, so readers
// of Config supply a fallback.
UCombatConfig* ServiceCombatConfig(const UNPCCombatComponent* Owner)
{
    UWorld* World = Owner ? Owner->GetWorld() : nullptr;
    UCombatSubsystem* Subsystem = World ? World->GetSubsystem<UCombatSubsystem>() : nullptr;
    if (Subsystem && Subsystem->GetCombatConfig())
    {
        return Subsystem->GetCombatConfig();
    }
    return Owner ? Owner->GetConfig() : nullptr;
}
} // namespace

void UNPCDefenseController::Init(UEnemyConfig* InEnemyConfig, UNPCCombatComponent* InOwner)
{
    EnemyConfig = InEnemyConfig;
    OwnerCombatComponent = InOwner;
    // The predictable-dodge flag also selects the directional mode, even where directional guard
    // itself is disabled, because that dodge depends on a predicted guard side.
    if (EnemyConfig && (EnemyConfig->bCanUseDirectionalGuard || EnemyConfig->bAlwaysDodgeWhenAttackDirectionIsPredictable))
    {
        DirectionHistory.clear();
        GuardMode = EGuardType::Directional;
        GuardDirection = int32(FMath::FRand() * 2.0f) < 1 ? EBlockingDirection::Right : EBlockingDirection::Left;
        const FDirectionalGuardConfig& Cooldown = EnemyConfig->DirectionalGuardConfig;
        // Uniform between the two limits: with 1 and 3 seconds, a draw of 0.5 gives 2 seconds.
        GuardChangeCooldown = Cooldown.GuardChangeCooldownMin + FMath::FRand() * (Cooldown.GuardChangeCooldownMax - Cooldown.GuardChangeCooldownMin);
    }
    else if (EnemyConfig && EnemyConfig->bCanUseNeutralGuard)
    {
        GuardMode = EGuardType::Neutral;
        GuardDirection = EBlockingDirection::None;
    }
    else
    {
        GuardMode = EGuardType::None;
    }
    // Starting at zero lets the first UpdateGuardMode change the mode at once if its other
    // conditions hold.
    GuardModeTimer = 0.0f;
    NeutralGuardSuccessRatio = EnemyConfig ? EnemyConfig->NeutralGuardConfig.BaseSuccessRatio : 0.0f;
    DodgeSuccessRatio = EnemyConfig ? EnemyConfig->DodgeConfig.BaseSuccessRatio : 0.0f;
    Config = ServiceCombatConfig(InOwner);
}

float UNPCDefenseController::Now() const
{
    const UWorld* World = OwnerCombatComponent ? OwnerCombatComponent->GetWorld() : nullptr;
    return World ? float(World->GetTimeSeconds()) : 0.0f;
}

bool UNPCDefenseController::OwnerHasTag(const FGameplayTag& Tag) const { return Carries(OwnerCombatComponent, Tag); }

// Dereferences the owner unchecked, so the caller must have tested it first, as
// GetDefenseTypeForAttack does.
bool UNPCDefenseController::IsOwnerInAction() const
{
    const ECombatState State = OwnerCombatComponent->GetCurrentState();
    return State == ECombatState::Startup || State == ECombatState::Active || State == ECombatState::Recovery || State == ECombatState::Dashing;
}

// Left and right are mirrored because attacker and defender face each other. A swing without a
// direction gets a random side, so two calls for the same attack can disagree; keep the result
// where one answer has to hold.
EBlockingDirection UNPCDefenseController::GuardFor(EWeaponSwingDirection Direction)
{
    switch (Direction)
    {
    case EWeaponSwingDirection::Left:
        return EBlockingDirection::Right;
    case EWeaponSwingDirection::Right:
        return EBlockingDirection::Left;
    case EWeaponSwingDirection::Top:
        return EBlockingDirection::Top;
    case EWeaponSwingDirection::Bottom:
        return EBlockingDirection::Bottom;
    default:
        return int32(FMath::FRand() * 2.0f) > 0 ? EBlockingDirection::Left : EBlockingDirection::Right;
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// Per frame

void UNPCDefenseController::Update(float DeltaTime)
{
    if (!OwnerCombatComponent)
    {
        return;
    }
    // Read again on each update, so a configuration swapped on the component takes effect here
    // without another Init.
    EnemyConfig = OwnerCombatComponent->EnemyConfig;
    if (!EnemyConfig)
    {
        return;
    }
    if (!EnemyConfig->bCanUseDirectionalGuard && !EnemyConfig->bCanUseNeutralGuard)
    {
        GuardMode = EGuardType::None;
    }

    // A dodge takes the place of the guard upkeep for this frame. While CanDodge refuses, the wish
    // stays set and the guard branches below run as usual.
    if (bWantsDodge && OwnerCombatComponent->CanDodge())
    {
        const FVector Dodge = OwnerCombatComponent->FindDodgeDirection();
        if (std::abs(Dodge.X) > 0.0001 || std::abs(Dodge.Y) > 0.0001 || std::abs(Dodge.Z) > 0.0001)
        {
            OwnerCombatComponent->DodgeAlongVector(Dodge);
            // The ratio is lowered when the dodge is carried out, not when ShouldDodge agrees to
            // it, so a wish that is cancelled costs nothing.
            DodgeSuccessRatio -= EnemyConfig->DodgeConfig.RatioDecreaseOnSuccess;
            bWantsDodge = false;
        }
        else
        {
            // Nowhere to go: the wish to dodge becomes a strike. Dropping the wish first keeps it from being retried
            // every frame, and from blocking the very attack that replaces it.
            bWantsDodge = false;
            OwnerCombatComponent->TryCounterAttack(ECounterAttackType::NoEscape, nullptr);
        }
    }
    else if (GuardMode == EGuardType::Directional || EnemyConfig->bAlwaysDodgeWhenAttackDirectionIsPredictable)
    {
        GuardChangeCooldown -= DeltaTime;
        // A recorded attack pins the guard side until it is received or cancelled. The cooldown
        // keeps running meanwhile, so a new side may be due as soon as the pin is released.
        if (GuardChangeCooldown < 0.0f && !bAttackRecorded)
        {
            ChooseGuardDirection();
        }
    }
    else if (GuardMode == EGuardType::Neutral)
    {
        // Only the neutral mode is re-examined per frame; leaving the directional mode is decided
        // in OnAttackReceived, where the success ratio changes.
        UpdateGuardMode();
    }

    GuardModeTimer -= DeltaTime;
    NeutralGuardSuccessRatio = MoveTowards(NeutralGuardSuccessRatio, EnemyConfig->NeutralGuardConfig.BaseSuccessRatio,
                                           EnemyConfig->NeutralGuardConfig.DeltaReturnToBase * DeltaTime);
    DodgeSuccessRatio = MoveTowards(DodgeSuccessRatio, EnemyConfig->DodgeConfig.BaseSuccessRatio, EnemyConfig->DodgeConfig.DeltaReturnToBase * DeltaTime);
    const float ReturnRate = Config ? Config->EnemyBlockCountDeltaReturnToBase : 0.0f;
    // The floor of 0 also wipes out a negative credit, so the debt left by a parry lasts until the
    // next update at the latest.
    ParryCredit = std::max(0.0f, ParryCredit - DeltaTime * ReturnRate);
}

// ---------------------------------------------------------------------------------------------------------------------
// Guard side and mode

void UNPCDefenseController::ChooseGuardDirection()
{
    // Forced sides are tested in a fixed order, so Left wins if several tags are present. These
    // exits skip the new cooldown: once it has run out, the tags are read again each frame and the
    // guard follows their removal without delay.
    if (OwnerHasTag(TAG_Combat_NPC_ForceDefendingLeft))
    {
        GuardDirection = EBlockingDirection::Left;
        return;
    }
    if (OwnerHasTag(TAG_Combat_NPC_ForceDefendingRight))
    {
        GuardDirection = EBlockingDirection::Right;
        return;
    }
    if (OwnerHasTag(TAG_Combat_NPC_ForceDefendingTop))
    {
        GuardDirection = EBlockingDirection::Top;
        return;
    }
    if (OwnerHasTag(TAG_Combat_NPC_ForceDefendingBottom))
    {
        GuardDirection = EBlockingDirection::Bottom;
        return;
    }
    if (EnemyConfig)
    {
        const FDirectionalGuardConfig& Cooldown = EnemyConfig->DirectionalGuardConfig;
        GuardChangeCooldown = Cooldown.GuardChangeCooldownMin + FMath::FRand() * (Cooldown.GuardChangeCooldownMax - Cooldown.GuardChangeCooldownMin);
    }
    GuardDirection = GuardFor(PredictNextDirection());
}

EWeaponSwingDirection UNPCDefenseController::PredictNextDirection()
{
    // A long pause makes the history's starting point a guess.
    if (Now() - LastIncomingAttackTime > 2.0f)
    {
        LastAttackDirection = RandomSwingDirection();
    }
    // The history maps each direction to the one that last followed it. If Left was followed by
    // Top, a last attack of Left predicts Top; a direction with no successor yet gives a random
    // guess.
    const auto Found = DirectionHistory.find(LastAttackDirection);
    return Found != DirectionHistory.end() ? Found->second : RandomSwingDirection();
}

void UNPCDefenseController::SwitchToNeutralGuard()
{
    // EnemyConfig must be set, which UpdateGuardMode ensures. With GuardDirection at None no swing
    // is met until RecordAttack draws an answer.
    GuardMode = EGuardType::Neutral;
    GuardModeTimer = EnemyConfig->NeutralGuardDuration;
    GuardDirection = EBlockingDirection::None;
}

void UNPCDefenseController::SwitchToDirectionalGuard()
{
    GuardMode = EGuardType::Directional;
    GuardModeTimer = EnemyConfig->NeutralGuardCooldown;
    ChooseGuardDirection();
    // The measurement starts afresh as one imagined success. The first miss then gives (1 * 1 + 0)
    // / 2 = 0.5 and a second one (2 * 0.5 + 0) / 3 = 0.33, so a new directional phase isn't judged
    // on old results.
    DirectionalGuardSuccessRatio = 1.0f;
    GuardSuccessSamples = 1;
}

void UNPCDefenseController::UpdateGuardMode()
{
    if (!EnemyConfig)
    {
        return;
    }
    if (OwnerHasTag(TAG_Character_State_Petrified))
    {
        // Being petrified overrides the configuration and the timer. Each call restarts the
        // neutral duration, so the time to leave this mode counts from the last call made while
        // petrified.
        SwitchToNeutralGuard();
    }
    else if (GuardMode == EGuardType::Directional && EnemyConfig->bCanUseNeutralGuard && GuardModeTimer <= 0.0f &&
             EnemyConfig->MinSuccessRationNeeded >= DirectionalGuardSuccessRatio)
    {
        // Directional guard is given up only after its minimum time and only if the share of
        // attacks it met has fallen to the configured threshold or below.
        SwitchToNeutralGuard();
    }
    else if (GuardMode == EGuardType::Neutral && EnemyConfig->bCanUseDirectionalGuard && GuardModeTimer <= 0.0f)
    {
        SwitchToDirectionalGuard();
    }
}

// Releases the pin without touching the success ratio or the direction history, since an attack
// that never arrived says nothing about either.
void UNPCDefenseController::OnIncomingAttackCancelled()
{
    if (GuardMode == EGuardType::Neutral)
    {
        GuardDirection = EBlockingDirection::None;
    }
    bWantsDodge = false;
    bAttackRecorded = false;
}

// ---------------------------------------------------------------------------------------------------------------------
// Defence decisions

EDefenseType UNPCDefenseController::GetDefenseTypeForAttack(const FAttackData& Attack, const AWeaponBase* AttackerWeapon)
{
    if (!OwnerCombatComponent || !EnemyConfig)
    {
        return EDefenseType::None;
    }
    // Comes before CanDefend on purpose: a petrified NPC blocks whatever its state, guard side or
    // parry credit.
    if (OwnerHasTag(TAG_Character_State_Petrified))
    {
        return EDefenseType::Block;
    }
    if (!OwnerCombatComponent->CanDefend())
    {
        return EDefenseType::None;
    }
    const bool bInAction = IsOwnerInAction();
    if ((bInAction && !EnemyConfig->bCanParryDuringAllActions) || OwnerCombatComponent->GetCurrentState() == ECombatState::AbilityCasting)
    {
        return EDefenseType::None;
    }
    // An attack parry answers a swing with the swing already under way. It needs the configured
    // overlap of both hit windows, but neither a matching guard side nor parry credit.
    if (EnemyConfig->bCanAttackParry && bInAction && Attack.Instigator &&
        UCombatBlueprintFunctionLibrary::AreHitWindowsCover(EnemyConfig->AttackParryHitWindowCoverPercent, Attack.Instigator->GetAIStub(),
                                                            OwnerCombatComponent->GetAIStub()))
    {
        return EDefenseType::AttackParry;
    }
    if (GuardMode == EGuardType::None || GuardFor(Attack.Direction) != GuardDirection)
    {
        return EDefenseType::None;
    }
    // Parries and special defences trade credit. From 0 a parry leaves -1, so another attack
    // before the next update gets a special defence, which pays back 1, or 0.5 against a weapon
    // that is difficult to parry. In the latter case -0.5 is still a debt, and a second special
    // defence is due before the next parry.
    if (EnemyConfig->bCanParry && ParryCredit >= 0.0f)
    {
        ParryCredit -= 1.0f;
        // Repeating one direction has a price: besides being parried, it marks a no-escape counter
        // on the owner.
        if (IsAttackDirectionPredictable(Attack.Direction))
        {
            OwnerCombatComponent->MarkNoEscapeCounter();
        }
        return EDefenseType::Parry;
    }
    ParryCredit += AttackerWeapon && AttackerWeapon->bDifficultToParry ? 0.5f : 1.0f;
    return EDefenseType::SpecialDefense;
}

// RecordAttack keeps both values. With a minimum of 3, three Left swings in quick succession make
// a Left swing predictable but not a Top one. Without Config the minimum is 0, and matching the
// last direction is enough.
bool UNPCDefenseController::IsAttackDirectionPredictable(EWeaponSwingDirection Direction) const
{
    const int32 MashingCount = Config ? Config->MinimumMashingAttackCounter : 0;
    return SameDirectionCount >= MashingCount && Direction == LastReceivedDirection;
}

void UNPCDefenseController::RecordAttack(const FAttackData& Attack)
{
    if (!OwnerCombatComponent || !EnemyConfig)
    {
        return;
    }
    bAttackRecorded = true;
    const float Time = Now();
    const float MinimumGap = Config ? Config->MinimumTimeBetweenAttacks : 0.0f;
    // A streak needs the same direction and a short gap. With a minimum gap of 1 second, Left at
    // 5.0 and Left at 5.8 count 2, while Left at 7.0 starts again at 1. The old time and direction
    // must be compared before they are overwritten below.
    if (Time - LastRecordedAttackTime > MinimumGap || Attack.Direction != LastReceivedDirection)
    {
        SameDirectionCount = 1;
    }
    else
    {
        ++SameDirectionCount;
    }
    LastRecordedAttackTime = Time;
    LastReceivedDirection = Attack.Direction;

    // A tired attacker is met on the correct side in every guard mode, without a draw.
    if (Attack.Instigator && Carries(Attack.Instigator, TAG_Character_State_Fatigued))
    {
        GuardDirection = GuardFor(Attack.Direction);
    }
    if (GuardMode == EGuardType::Neutral)
    {
        const EBlockingDirection Answer = GuardFor(Attack.Direction);
        if (Answer != GuardDirection)
        {
            const FStandardDefenseConfig& Neutral = EnemyConfig->NeutralGuardConfig;
            // The weapon's penalty lowers the chance: a ratio of 0.6 and a penalty of 0.2 succeed
            // on draws below 0.4. Success makes the next one less likely and failure more likely,
            // which evens out streaks. A guard that already matches takes no draw.
            if (FMath::FRand() < NeutralGuardSuccessRatio - WeaponDefensePenalty(Attack.Weapon))
            {
                NeutralGuardSuccessRatio -= Neutral.RatioDecreaseOnSuccess;
                GuardDirection = Answer;
            }
            else
            {
                NeutralGuardSuccessRatio += Neutral.RatioIncreaseOnFail;
            }
        }
    }
}

// Not a pure query: a failed draw raises the ratio and a predictable attack may mark a counter, so
// asking twice about one attack changes later answers.
bool UNPCDefenseController::ShouldDodge(const FAttackData& Attack)
{
    if (!OwnerCombatComponent || !EnemyConfig)
    {
        return false;
    }
    const ECombatState State = OwnerCombatComponent->GetCurrentState();
    if (OwnerHasTag(TAG_Character_State_Petrified) || State == ECombatState::Dashing)
    {
        return false;
    }
    const bool bAttacking = State == ECombatState::Startup || State == ECombatState::Active || State == ECombatState::Recovery;
    if (OwnerHasTag(TAG_Combat_DisableReactionsDuringAttacks) && (OwnerCombatComponent->GetAttackExecution().bDashAttackInProgress || bAttacking))
    {
        return false;
    }
    if (!EnemyConfig->bCanDodge)
    {
        return false;
    }
    const bool bGuardAnswers = GuardFor(Attack.Direction) == GuardDirection;
    // A guard that already meets the swing is preferred to a dodge, except in hitstun, where the
    // checks below may still choose one.
    if (EnemyConfig->CanBlock() && bGuardAnswers && State != ECombatState::Hitstun)
    {
        return false;
    }
    if (EnemyConfig->bAlwaysDodgeWhenAttackDirectionIsPredictable && bGuardAnswers)
    {
        if (IsAttackDirectionPredictable(Attack.Direction))
        {
            OwnerCombatComponent->MarkNoEscapeCounter();
        }
        return true;
    }
    if (EnemyConfig->bAlwaysDodgeWhenPlayerInFatigueState && Carries(Attack.Instigator, TAG_Character_State_Fatigued))
    {
        return true;
    }
    if (FMath::FRand() < DodgeSuccessRatio - WeaponDefensePenalty(Attack.Weapon))
    {
        return true;
    }
    DodgeSuccessRatio += EnemyConfig->DodgeConfig.RatioIncreaseOnFail;
    return false;
}

void UNPCDefenseController::OnAttackReceived(const FAttackData& Attack)
{
    if (!OwnerCombatComponent || !EnemyConfig)
    {
        return;
    }
    bAttackRecorded = false;
    IncomingAttack = Attack;

    const bool bMetGuard = GuardFor(Attack.Direction) == GuardDirection;
    const int32 Samples = GuardSuccessSamples;
    // Running average, taken before the guard side changes below. With ratio 0.5 over 2 samples, a
    // met attack gives (2 * 0.5 + 1) / 3 = 0.67. Capping the sample count keeps new results from
    // losing their weight as the fight goes on.
    DirectionalGuardSuccessRatio = (float(Samples) * DirectionalGuardSuccessRatio + (bMetGuard ? 1.0f : 0.0f)) / float(Samples + 1);
    GuardSuccessSamples = std::min(Samples + 1, MaxGuardSuccessSamples);
    // Must precede ChooseGuardDirection: with the old time, the prediction could take this attack
    // for the end of a long pause and replace the last direction with a random one.
    LastIncomingAttackTime = Now();

    if (!EnemyConfig->bAlwaysDodgeWhenAttackDirectionIsPredictable && (GuardMode != EGuardType::Directional || Attack.Direction == EWeaponSwingDirection::None))
    {
        if (GuardMode == EGuardType::Neutral)
        {
            // A neutral answer holds for one attack only; the next one has to win its own draw in
            // RecordAttack.
            GuardDirection = EBlockingDirection::None;
            UpdateGuardMode();
        }
        bWantsDodge = false;
        return;
    }
    // Stores the pair of previous and current direction, so it has to run before
    // LastAttackDirection moves on. Left followed by Right stores Right under Left, and the next
    // prediction looks under Right.
    DirectionHistory[LastAttackDirection] = Attack.Direction;
    LastAttackDirection = Attack.Direction;
    UpdateGuardMode();
    ChooseGuardDirection();
    bWantsDodge = false;
}

// Looks up the dodge directions configured for the target's current swing and returns the first
// one with enough free space. A zero vector means there is no target, no entry or no room.
FVector UNPCDefenseController::FindDodgeDirection() const
{
    if (!OwnerCombatComponent || !EnemyConfig || !Config)
    {
        return FVector::ZeroVector();
    }
    AActor* Target = OwnerCombatComponent->AggresiveTowards.Get();
    const UCombatComponentBase* TargetCombat = Target ? Target->FindComponentByClass<UCombatComponentBase>() : nullptr;
    if (!TargetCombat)
    {
        return FVector::ZeroVector();
    }
    const auto Entry = Config->AttackDirToDodgeDir.find(TargetCombat->CurrentAttack.Direction);
    if (Entry == Config->AttackDirToDodgeDir.end())
    {
        return FVector::ZeroVector();
    }
    const float Distance = EnemyConfig->MetricsScalingSettings.DodgeMetric;
    // Optional directions are tried only once all main ones are blocked. Tags are drawn without
    // replacement, so the order is random, yet each listed entry is tested at most once and the
    // loop ends.
    for (const FGameplayTagContainer* Directions : {&Entry->second.MainDirections, &Entry->second.OptionalDirections})
    {
        std::vector<FGameplayTag> Left = Directions->GetGameplayTagArray();
        while (!Left.empty())
        {
            const int32 Count = int32(Left.size());
            const int32 Index = std::min(int32(FMath::FRand() * float(Count)), Count - 1);
            const FGameplayTag Tag = Left[size_t(Index)];
            Left.erase(Left.begin() + Index);
            const FVector Direction = OwnerCombatComponent->GetDodgeVector(Tag);
            if (UCombatBlueprintFunctionLibrary::CheckSpaceForActor(OwnerCombatComponent->GetOwner(), Direction, Distance))
            {
                return Direction;
            }
        }
    }
    return FVector::ZeroVector();
}

// ---------------------------------------------------------------------------------------------------------------------
// The owner's attack, as the defending player sees it

UNPCCombatComponent* UNPCDefenseController::GetWindowOwner() const
{
    if (IsInitialized())
    {
        return OwnerCombatComponent;
    }
    // The stub AI fights without this controller ever being initialised: its attacks are timed on the component.
    auto* Outer = Cast<UNPCCombatComponent>(GetOuter());
    // The configuration is tested here because both window queries dereference it without a check
    // of their own.
    return Outer && Outer->EnemyConfig && Outer->UsesStubAI() ? Outer : nullptr;
}

// Fills OutParryPoint even when it returns false, which happens only for a stub attack with
// neither a parry point nor a hit window. It also passes the stub's timing to the owner, so it
// isn't free of side effects.
bool UNPCDefenseController::GetParryPoint(UNPCCombatComponent& Owner, float& OutParryPoint) const
{
    const UOstraAIStub* Stub = Owner.UsesStubAI() ? Owner.GetAIStub() : nullptr;
    const UOstraAIBoard* Board = Stub ? Stub->GetAIBoard() : nullptr;
    bool bHasWindow = true;
    if (Board && Board->HasActiveActionWithTag(TAG_OstraAI_Action_Attack))
    {
        const float Performed = float(Board->GetActiveActionStartTime(TAG_OstraAI_Action_Attack));
        // The AI's attack: its montage's parry point, else the middle of its hit window.
        float Point = UCombatBlueprintFunctionLibrary::GetParryPointNotificationTime(Stub);
        if (Point < 0.0f)
        {
            const float Start = UCombatBlueprintFunctionLibrary::GetHitWindowTime(Stub, false);
            const float End = UCombatBlueprintFunctionLibrary::GetHitWindowTime(Stub, true);
            bHasWindow = !(Start == -1.0f && End == -1.0f);
            // A window from 0.4 to 0.8 gives 0.6.
            Point = Start + (End - Start) * 0.5f;
        }
        Owner.NoteAttackTimes(Performed, Point);
    }
    OutParryPoint = Owner.GetAttackExecution().ExpectedHitTime;
    return bHasWindow;
}

bool UNPCDefenseController::IsParryWindowOpenAt(float Time, float WindowMultiplier) const
{
    UNPCCombatComponent* Owner = GetWindowOwner();
    if (!Owner)
    {
        return false;
    }
    const UEnemyConfig* Enemy = Owner->EnemyConfig;
    if (Enemy->bInfiniteParryWindow)
    {
        return true;
    }
    float ParryPoint = 0.0f;
    GetParryPoint(*Owner, ParryPoint);
    UWorld* World = Owner->GetWorld();
    const UCombatSubsystem* Subsystem = World ? World->GetSubsystem<UCombatSubsystem>() : nullptr;
    const float Difficulty = Subsystem ? CombatStatQueries::GetParryWindowMultiplier(Subsystem->GetActionDifficultySettings()) : 1.0f;
    // No agent reports a play-rate factor for the window here.
    constexpr float PlayRateFactor = 1.0f;
    // The window has a start but no end here. With a parry point at 10.0, a window of 0.3 and a
    // difficulty factor of 1.5, it is open at any time after 9.55, including times past the parry
    // point.
    return Time > ParryPoint - Difficulty * Enemy->ParryWindowTime * WindowMultiplier * PlayRateFactor;
}

bool UNPCDefenseController::IsParryWindowOpen(float WindowMultiplier) const
{
    UNPCCombatComponent* Owner = GetWindowOwner();
    if (!Owner)
    {
        return false;
    }
    if (Owner->EnemyConfig->bInfiniteParryWindow)
    {
        return true;
    }
    const UWorld* World = Owner->GetWorld();
    float ParryPoint = 0.0f;
    // The missing-window answer is checked here first, because IsParryWindowOpenAt uses only the
    // time and ignores that result.
    return GetParryPoint(*Owner, ParryPoint) && IsParryWindowOpenAt(World ? float(World->GetTimeSeconds()) : 0.0f, WindowMultiplier);
}

bool UNPCDefenseController::CanAttackParry() const { return EnemyConfig ? EnemyConfig->bCanAttackParry : true; }

std::optional<float> UNPCDefenseController::GetAttackParryHitWindowCoverPercent() const
{
    return EnemyConfig ? std::optional<float>(EnemyConfig->AttackParryHitWindowCoverPercent) : std::nullopt;
}
