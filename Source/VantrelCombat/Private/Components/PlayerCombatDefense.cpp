// The player's defence: the guard that follows the stick, the block button, the parry lock and window, and the
// decision that answers an enemy attack reaching the player.
#include "Components/PlayerCombatComponent.h"
#include "Components/CombatGuardModel.h"
#include "Abilities/AbilitySystemComponent.h"
#include "CharDevAttributeSet.h"
#include "CombatBlueprintFunctionLibrary.h"
#include "CombatComponentTags.h"
#include "CombatHelpers.h"
#include "Core/Random.h"
#include "Data/CombatAction.h"
#include "DifficultyConfig.h"
#include "Framework/Engine.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "OstraAIBoard.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraGameUserSettings.h"
#include "PlayerAttributeSet.h"
#include "Settings/CombatConfig.h"
#include "Subsystems/CombatSubsystem.h"
#include "VantrelCharacterTags.h"
#include "VantrelCombatConsoleVariables.h"
#include "VantrelCombatTags.h"
#include "VantrelEffectTags.h"
#include "VantrelPlayerTags.h"

#include <algorithm>
#include <cmath>

using namespace CombatHelpers;

namespace
{
// Drops the height before normalising, so only the heading counts. A vector that points straight
// up or down leaves nothing to normalise and comes back as zero, which IsAttackerInFrontOfMe then
// reads as "not in front".
FVector Flattened(FVector Vector)
{
    Vector.Z = 0.0;
    return Vector.GetSafeNormal();
}
} // namespace

// ---------------------------------------------------------------------------------------------------------------------
// Guard

void UPlayerCombatComponent::OnForwardMovementAction(float InputValue)
{
    // Each stick axis arrives in its own call, so the other half of GuardStick keeps its last
    // value and the direction is worked out from the pair. Pushing to a diagonal can therefore
    // pass through one intermediate direction.
    GuardStick.Forward = InputValue;
    UpdateGuardDirectionFromInput();
}

void UPlayerCombatComponent::OnRightMovementAction(float InputValue)
{
    GuardStick.Right = InputValue;
    UpdateGuardDirectionFromInput();
}

void UPlayerCombatComponent::UpdateGuardDirectionFromInput()
{
    // The current direction and the auto parry window go in along with the stick, so the result
    // can depend on the guard already held and not on the stick alone.
    EBlockingDirection NewDirection = FCombatGuardModel::DirectionFromStick(GuardStick, BlockingDirection, Windows.bAutoParryWindow, FGuardSettings::From(Config));
    if (!CanPerformBlockInDirection(NewDirection))
    {
        NewDirection = EBlockingDirection::None;
    }
    // The field is overwritten before SetBlockingDirection is called, so the old value has to be
    // saved first and handed over. Passing the new direction instead would make that method return
    // at once, with no event and no recorded change.
    const EBlockingDirection Previous = BlockingDirection;
    BlockingDirection = NewDirection;
    SetBlockingDirection(Previous);
}

EBlockingDirection UPlayerCombatComponent::GuardDirectionFromAngle(double AngleDegrees) const
{
    return FCombatGuardModel::DirectionFromAngle(AngleDegrees, FGuardSettings::From(Config));
}

// The parameter is the direction being left; BlockingDirection must already hold the new one.
// Equal values mean nothing changed, so repeated stick input in the same direction raises no
// events and leaves the change times alone.
void UPlayerCombatComponent::SetBlockingDirection(EBlockingDirection InBlockingDirection)
{
    if (InBlockingDirection == BlockingDirection)
    {
        return;
    }
    Events.OnBlockingDirectionChanged.Broadcast();
    // Moving the guard while the block is up counts as the start of a new directional block; with
    // the block down only the general change event goes out.
    if (CurrentState == ECombatState::Blocking)
    {
        Events.OnDirectionalBlockStarted.Broadcast();
    }
    Guard.OnDirectionChanged(DefenceMemory.BlockingDirectionChangeTimes, InBlockingDirection, BlockingDirection, IsBlocking(), NowSecondsAsFloat(this),
                             FGuardSettings::From(Config));
    RefreshThreadSafeState();
}

// Three sources are asked in order of strength: the disabling tag beats the console variable,
// which beats the difficulty setting. Without a combat subsystem the last one counts as off.
bool UPlayerCombatComponent::ShouldAutoSelectBlockDirection() const
{
    if (ParentAbilitySystemComponent && ParentAbilitySystemComponent->HasMatchingGameplayTag(TAG_Combat_DisableAutoSelectingBlockDirection))
    {
        return false;
    }
    if (CVarAutoSelectBlockDirection.GetValueOnGameThread())
    {
        return true;
    }
    const UCombatSubsystem* Subsystem = CombatSubsystem.Get();
    return Subsystem && Subsystem->GetActionDifficultySettings().AutoSelectBlockDirection;
}

bool UPlayerCombatComponent::IsAttackerInFrontOfMe() const
{
    const UCombatComponentBase* Enemy = Attackers.Enemy.Get();
    const AActor* EnemyOwner = Enemy ? Enemy->GetOwner() : nullptr;
    const AActor* Owner = GetOwner();
    if (!EnemyOwner || !Owner)
    {
        return false;
    }
    const FVector ToEnemy = Flattened(EnemyOwner->GetActorLocation() - Owner->GetActorLocation());
    // Both vectors have unit length when the forward direction is level, so 0.5 is the cosine of
    // 60 degrees: an enemy up to just under 60 degrees to either side is in front, one at 90
    // degrees gives 0 and is not.
    return GetCombatForwardDirection().Dot(ToEnemy) > 0.5;
}

// ---------------------------------------------------------------------------------------------------------------------
// Block button and parry

void UPlayerCombatComponent::SetDesiredBlockState(bool bInWantsToBlock)
{
    Super::SetDesiredBlockState(bInWantsToBlock);
    const float Now = NowSecondsAsFloat(this);
    if (bInWantsToBlock)
    {
        // The guard model hears of the press or release before the state is decided below, because
        // ShouldStopBlocking consults the same change times that are passed here.
        Guard.OnBlockPressed(DefenceMemory.BlockingDirectionChangeTimes, BlockingDirection, Now, FGuardSettings::From(Config));
    }
    else
    {
        Guard.OnBlockReleased(Now);
    }
    // When neither question says yes, as after a release that is still inside the release delay,
    // the state is left as it is.
    if (ShouldStartBlocking())
    {
        SetState(ECombatState::Blocking);
    }
    else if (ShouldStopBlocking())
    {
        SetState(ECombatState::Idle);
    }
}

// The base class has to agree first. After that either an elapsed release delay or a nearly frozen
// world is enough to let the block drop.
bool UPlayerCombatComponent::ShouldStopBlocking() const
{
    if (!Super::ShouldStopBlocking())
    {
        return false;
    }
    if (FCombatGuardModel::IsPastReleaseDelay(DefenceMemory.BlockingDirectionChangeTimes, BlockingDirection, NowSecondsAsFloat(this), FGuardSettings::From(Config)))
    {
        return true;
    }
    const UWorld* World = GetWorld();
    // At a tenth of normal speed or slower the release delay is skipped, so the block can end
    // without waiting for it.
    return World && std::abs(World->GetEffectiveTimeDilation()) <= 0.1f;
}

bool UPlayerCombatComponent::CanParry() const { return !Guard.bParryLocked && CVarEnableParry.GetValueOnGameThread(); }

// The defence decision and UpdatePendingParryWindows both use this value, so the window that is
// announced and the one that is judged are scaled alike. An attribute of 1.2 and a vampire factor
// of 1.5 give 1.8; a missing attribute counts as 1 and leaves the window unscaled.
float UPlayerCombatComponent::GetParryWindowMultiplier() const
{
    float Multiplier = AttributeOf(ParentAbilitySystemComponent, UCharDevAttributeSet::GetParryWindowMultiplierAttribute(), 1.0f);
    if (Config && ParentAbilitySystemComponent && ParentAbilitySystemComponent->HasMatchingGameplayTag(TAG_Player_IsVampire))
    {
        Multiplier *= Config->VampireParryWindowMultiplier;
    }
    return Multiplier;
}

// ---------------------------------------------------------------------------------------------------------------------
// Defence decision

EDefenseType UPlayerCombatComponent::GetDefenseTypeForAttack(const FCombatNotifyData& AnimData, const FAttackData& AttackData) const
{
    // Answers an attack in two parts: Facts is a snapshot of the component's state taken now,
    // while Queries holds the questions that need the attacker or the settings and are worked out
    // when the guard model asks them. The model makes the decision; nothing on this component is
    // changed here.
    const UCombatComponentBase* Attacker = AttackData.Instigator;
    const UCombatSubsystem* Subsystem = CombatSubsystem.Get();
    const FVantrelActionDifficulty Difficulty = Subsystem ? Subsystem->GetActionDifficultySettings() : FVantrelActionDifficulty();
    auto Carries = [this](FGameplayTag Tag) { return ParentAbilitySystemComponent && ParentAbilitySystemComponent->HasMatchingGameplayTag(Tag); };

    FGuardDefenseFacts Facts;
    Facts.Swing = AttackData.Direction;
    Facts.Guard = BlockingDirection;
    Facts.Now = NowSecondsAsFloat(this);
    Facts.bAttackParryWhileAttacking = Difficulty.bAttackParryAlwaysWhenYouAreAttackingAndRemoveAdditiveHits;
    // Startup and Active together mean the player's own swing is under way, which is what an
    // attack parry needs to know about; bAttackingOrDashing below is the wider question.
    Facts.bOwnAttackStarting = CurrentState == ECombatState::Startup || CurrentState == ECombatState::Active;
    Facts.bOwnSwingReachedNoOne = HitWindow.HitActorsThisWindow.empty();
    Facts.bAutoParryWindow = Windows.bAutoParryWindow;
    Facts.AutoParryWindowStartTime = Windows.AutoParryWindowStartTime;
    Facts.bCanParry = CanParry();
    Facts.bAttackingOrDashing = IsAttackingOrDashing(CurrentState);
    Facts.bBlockingState = CurrentState == ECombatState::Blocking;
    Facts.bFatigued = Carries(TAG_Character_State_Fatigued);
    Facts.bAutoSelectGuard = ShouldAutoSelectBlockDirection();
    Facts.ParryOnBlockChance = AttributeOf(ParentAbilitySystemComponent, UPlayerAttributeSet::GetChanceForApplyingParryOnBlockAttribute());

    FGuardDefenseQueries Queries;
    // The lambdas capture locals and parameters by reference, so they are valid during this call
    // alone and must not be kept by the model. Without an attacker no time is accepted as a parry.
    Queries.ParryWindowAccepts = [&](float Time) { return Attacker && Attacker->IsParryWindowOpenAt(Time, GetParryWindowMultiplier(), true); };
    Queries.AttackParryAnswer = [&] { return AttackParryAnswer(Attacker, AttackData); };
    Queries.OmniblockWithAnyGuard = [&] {
        const auto* UserSettings = GEngine ? Cast<UOstraGameUserSettings>(GEngine->GetGameUserSettings()) : nullptr;
        bool bAutoBlock = false;
        // The setting counts when the lookup returns true and the value it wrote is true as well;
        // otherwise the character development tag can still grant the same right.
        return (UserSettings && UserSettings->GetSettingAsBool(EOstraSetting::Game_Difficulty_CombatAutoBlock, bAutoBlock) && bAutoBlock) ||
               Carries(TAG_CharDev_DirectionalOmniblock);
    };
    return Guard.DecideDefense(Facts, DefenceMemory.BlockingDirectionChangeTimes, FGuardSettings::From(Config), Queries);
}

// Two swings cancel each other only if the attacker permits it, its swing has not reached the
// player yet, neither attack is unblockable, the hit windows overlap enough and the player's own
// window has hit nobody. Any failed condition gives None.
EDefenseType UPlayerCombatComponent::AttackParryAnswer(const UCombatComponentBase* Attacker, const FAttackData& AttackData) const
{
    if (!Attacker || !Attacker->CanAttackParry())
    {
        return EDefenseType::None;
    }
    // Both the current and the earlier windows of the attacker are checked, since a hit that has
    // already landed cannot be parried afterwards.
    const bool bAlreadyReached = Attacker->GetHitWindow().HasReached(GetOwner()) || Attacker->GetHitWindow().HasReachedEarlier(GetOwner());
    const UOstraAIStub* OwnStub = AIStub.Get();
    // Falls back to the subsystem's player agent when this component has no agent of its own
    // bound. It may still be null, and is passed on as such.
    if (!OwnStub)
    {
        const UOstraAISubsystem* AI = UOstraAISubsystem::Get();
        OwnStub = AI ? AI->FindPlayerStub() : nullptr;
    }
    const float Cover = Attacker->GetAttackParryHitWindowCoverPercent().value_or(0.0f);
    const bool bWindowsCover = !bAlreadyReached && !AttackData.bIsUnblockable && !CurrentAttack.bIsUnblockable &&
                               UCombatBlueprintFunctionLibrary::AreHitWindowsCover(Cover, Attacker->GetAIStub(), OwnStub);
    return bWindowsCover && HitWindow.HitActorsThisWindow.empty() ? EDefenseType::AttackParry : EDefenseType::None;
}

UCombatAction* UPlayerCombatComponent::GetSpecialDefenseAction(ESpecialAttackType Type) const
{
    const auto Found = SpecialDefenseActions.find(Type);
    // An entry that holds a null action is treated like a missing entry, so it too reaches the
    // fallback below.
    if (Found != SpecialDefenseActions.end() && Found->second)
    {
        return Found->second;
    }
    // A directional block without its own action answers as a block: without an answer the attacker would drop
    // the hit altogether.
    return Type == ESpecialAttackType::None ? BlockAction : nullptr;
}

// No action and an omniblock leave stamina unscaled at 1. Parry and directional block each read
// their own attribute with no fallback of 1 given, so an owner without that attribute set gets 0
// and not an unscaled value.
float UPlayerCombatComponent::GetParryStaminaMultiplier(const UCombatAction* Action) const
{
    if (!Action || Action->bIsOmniblock)
    {
        return 1.0f;
    }
    if (Action->bIsParry)
    {
        return AttributeOf(ParentAbilitySystemComponent, UCharDevAttributeSet::GetParryStaminaRestoreMultiplierAttribute());
    }
    return AttributeOf(ParentAbilitySystemComponent, UCharDevAttributeSet::GetDirectionalBlockStaminaRestoreMultiplierAttribute());
}

// The flat bonus belongs to the plain directional block alone; a parry is rewarded through
// GetParryStaminaMultiplier and an omniblock through neither.
float UPlayerCombatComponent::GetParryStaminaBonus(const UCombatAction* Action) const
{
    if (!Action || Action->bIsParry || Action->bIsOmniblock)
    {
        return 0.0f;
    }
    return AttributeOf(ParentAbilitySystemComponent, UCharDevAttributeSet::GetDirectionalBlockStaminaRestoreModifierAttribute());
}

// ---------------------------------------------------------------------------------------------------------------------
// Facing

FVector UPlayerCombatComponent::GetCombatForwardDirection() const
{
    // Without a controller there is no control direction: the owner's facing stands in.
    const APawn* Pawn = Cast<APawn>(GetOwner());
    if (!Pawn || !Pawn->GetController())
    {
        return Super::GetCombatForwardDirection();
    }
    const FVector Control = Flattened(Pawn->GetControlRotation().Vector());
    const FVector Location = Pawn->GetActorLocation();

    const UOstraAIStub* Stub = AIStub.Get();
    const UOstraAIBoard* Board = Stub ? Stub->GetAIBoard() : nullptr;
    const UCombatComponentBase* Helper = DefenceMemory.LastBlockedEnemy.Get();
    // While the board focuses on the helper, the enemy blocked last wins over the lock target, and
    // the direction goes straight to it, height included. The helper must be alive and have an
    // owner, or the lock target is tried.
    if (Board && Board->Combat.bFocusOnHelper && Helper && Helper->IsAlive() && Helper->GetOwner())
    {
        return (Helper->GetOwner()->GetActorLocation() - Location).GetSafeNormal();
    }
    const UCombatComponentBase* Target = LockTargets.Lock.Get();
    // A detached camera frees the player from the lock target, except during the start and active
    // part of an attack, when the swing is still drawn towards it.
    const bool bFollowTarget = !LockTargets.bCameraDetached || CurrentState == ECombatState::Startup || CurrentState == ECombatState::Active;
    if (!Target || !Target->IsAlive() || !Target->GetOwner() || !bFollowTarget)
    {
        return Control;
    }
    const FVector ToTarget = (Target->GetOwner()->GetActorLocation() - Location).GetSafeNormal();
    const double Influence = Config ? Config->LockOnMovementInfluence : 0.0;
    // Moves from the control direction towards the target by Influence; the control height is 0,
    // so height is just Influence times the target's. Control (1, 0, 0), target (0, 1, 0) and 0.25
    // give (0.75, 0.25, 0), about (0.95, 0.32, 0) once normalised.
    const FVector Blended(Control.X + (ToTarget.X - Control.X) * Influence, Control.Y + (ToTarget.Y - Control.Y) * Influence, Influence * ToTarget.Z);
    const double Length = Blended.Size();
    // Opposite directions can cancel out: control (1, 0, 0) and target (-1, 0, 0) at 0.5 give
    // length 0. The zero vector is returned then, which avoids a division by zero, so callers must
    // cope with having no direction.
    return Length < 1e-4 ? FVector() : Blended * (1.0 / Length);
}
