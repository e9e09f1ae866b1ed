// The player's defence: the guard that follows the stick, the block button, the parry lock and window, and the
// decision that answers an enemy attack reaching the player.
#include "Components/PlayerCombatComponent.h"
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
// The guard that meets a swing: Left by Right, Right by Left, Top and Bottom by themselves; a swing without direction
// by Left or Right at random. Diagonals meet nothing.
EBlockingDirection GuardForSwing(EWeaponSwingDirection Swing)
{
    switch (Swing)
    {
    case EWeaponSwingDirection::Left: return EBlockingDirection::Right;
    case EWeaponSwingDirection::Right: return EBlockingDirection::Left;
    case EWeaponSwingDirection::Top: return EBlockingDirection::Top;
    case EWeaponSwingDirection::Bottom: return EBlockingDirection::Bottom;
    default: return 0.5f > FMath::FRand() ? EBlockingDirection::Left : EBlockingDirection::Right;
    }
}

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
    ForwardMovementInput = InputValue;
    UpdateGuardDirectionFromInput();
}

void UPlayerCombatComponent::OnRightMovementAction(float InputValue)
{
    RightMovementInput = InputValue;
    UpdateGuardDirectionFromInput();
}

void UPlayerCombatComponent::UpdateGuardDirectionFromInput()
{
    const double A = RightMovementInput;
    const double F = ForwardMovementInput;
    EBlockingDirection NewDirection = EBlockingDirection::None;
    if (A == 1.0)
    {
        NewDirection = EBlockingDirection::Right;
    }
    else if (A == -1.0)
    {
        NewDirection = EBlockingDirection::Left;
    }
    else if (F == 1.0)
    {
        NewDirection = EBlockingDirection::Top;
    }
    else if (F == -1.0)
    {
        NewDirection = EBlockingDirection::Bottom;
    }
    else if (Config && std::sqrt(F * F + A * A + UpMovementInput * UpMovementInput) > Config->AttackDirectionSelectionDeadzone)
    {
        const double SquaredLength = F * F + A * A;
        double Forward = F;
        if (SquaredLength < 1e-8)
        {
            Forward = 0.0;
        }
        else if (SquaredLength != 1.0)
        {
            Forward = F / std::sqrt(SquaredLength);
        }
        double Angle = std::acos(std::clamp(Forward, -1.0, 1.0)) * 180.0 / FMath::Pi;
        if (A < 0.0)
        {
            Angle = -Angle;
        }
        NewDirection = GuardDirectionFromAngle(Angle);
    }
    else if (bAutoParryWindow)
    {
        NewDirection = BlockingDirection;
    }
    if (!CanPerformBlockInDirection(NewDirection))
    {
        NewDirection = EBlockingDirection::None;
    }
    const EBlockingDirection Previous = BlockingDirection;
    BlockingDirection = NewDirection;
    SetBlockingDirection(Previous);
}

EBlockingDirection UPlayerCombatComponent::GuardDirectionFromAngle(double AngleDegrees) const
{
    if (!Config)
    {
        return EBlockingDirection::None;
    }
    const double A = Config->TopInputDirectionAngle;
    const double W = Config->DiagonalBlockAngle;
    const double B = Config->BottomInputDirectionAngle;
    const double C = std::abs(AngleDegrees);
    const bool bRight = AngleDegrees > 0.0;
    if (C < A - W)
    {
        return EBlockingDirection::Top;
    }
    if (C < A)
    {
        return bRight ? EBlockingDirection::TopRight : EBlockingDirection::TopLeft;
    }
    if (C < 180.0 - B - W)
    {
        return bRight ? EBlockingDirection::Right : EBlockingDirection::Left;
    }
    if (C < 180.0 - B + W)
    {
        return bRight ? EBlockingDirection::BottomRight : EBlockingDirection::BottomLeft;
    }
    return EBlockingDirection::Bottom;
}

void UPlayerCombatComponent::SetBlockingDirection(EBlockingDirection InBlockingDirection)
{
    if (InBlockingDirection == BlockingDirection)
    {
        return;
    }
    OnBlockingDirectionChanged.Broadcast();
    if (CurrentState == ECombatState::Blocking)
    {
        OnDirectionalBlockStarted.Broadcast();
    }
    if (IsBlocking())
    {
        const float Now = NowSecondsAsFloat(this);
        float& TakenUp = BlockingDirectionChangeTimes[BlockingDirection];
        bParryLocked = Config && Now - TakenUp < Config->ParryInputCooldown;
        TakenUp = Now;
    }
    PreviousBlockingDirection = InBlockingDirection;
    RefreshThreadSafeState();
}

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
    const UCombatComponentBase* Enemy = CurrentlyAttackingEnemy.Get();
    const AActor* EnemyOwner = Enemy ? Enemy->GetOwner() : nullptr;
    const AActor* Owner = GetOwner();
    if (!EnemyOwner || !Owner)
    {
        return false;
    }
    const FVector ToEnemy = Flattened(EnemyOwner->GetActorLocation() - Owner->GetActorLocation());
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
        float& TakenUp = BlockingDirectionChangeTimes[BlockingDirection];
        bParryLocked = Config && Now - TakenUp < Config->ParryInputCooldown;
        TakenUp = Now;
        PreviousBlockingDirection = EBlockingDirection::None;
    }
    else
    {
        BlockReleaseTime = Now;
    }
    if (ShouldStartBlocking())
    {
        SetState(ECombatState::Blocking);
    }
    else if (ShouldStopBlocking())
    {
        SetState(ECombatState::Idle);
    }
}

bool UPlayerCombatComponent::ShouldStopBlocking() const
{
    if (!Super::ShouldStopBlocking())
    {
        return false;
    }
    const auto TakenUp = BlockingDirectionChangeTimes.find(BlockingDirection);
    const float Since = NowSecondsAsFloat(this) - (TakenUp != BlockingDirectionChangeTimes.end() ? TakenUp->second : 0.0f);
    if (Since > (Config ? Config->GuardReleaseDelay : 0.0f))
    {
        return true;
    }
    const UWorld* World = GetWorld();
    return World && std::abs(World->GetEffectiveTimeDilation()) <= 0.1f;
}

bool UPlayerCombatComponent::CanParry() const { return !bParryLocked && CVarEnableParry.GetValueOnGameThread(); }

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
    const UCombatComponentBase* Attacker = AttackData.Instigator;
    const UCombatSubsystem* Subsystem = CombatSubsystem.Get();
    const FVantrelActionDifficulty Difficulty = Subsystem ? Subsystem->GetActionDifficultySettings() : FVantrelActionDifficulty();
    const float Now = NowSecondsAsFloat(this);
    auto Carries = [this](FGameplayTag Tag) { return ParentAbilitySystemComponent && ParentAbilitySystemComponent->HasMatchingGameplayTag(Tag); };
    auto TakenUpAt = [this](EBlockingDirection Direction) {
        const auto Found = BlockingDirectionChangeTimes.find(Direction);
        return Found != BlockingDirectionChangeTimes.end() ? Found->second : 0.0f;
    };
    auto ParryWindowAccepts = [&](float Time) { return Attacker && Attacker->IsParryWindowOpenAt(Time, GetParryWindowMultiplier(), true); };
    // Drawn once, so that the current and the previous guard are judged against the same swing.
    const EBlockingDirection Meeting = GuardForSwing(AttackData.Direction);
    auto Covers = [Meeting](EBlockingDirection Guard) { return Guard == Meeting; };
    const bool bOmniblockAllowed = Config && Config->bEnableOmniblock && !Carries(TAG_Character_State_Fatigued);
    const bool bOwnAttackStarting = CurrentState == ECombatState::Startup || CurrentState == ECombatState::Active;

    if (Difficulty.bAttackParryAlwaysWhenYouAreAttackingAndRemoveAdditiveHits && bOwnAttackStarting && HitActorsThisWindow.empty())
    {
        return EDefenseType::AttackParry;
    }
    if (bAutoParryWindow && CanParry())
    {
        if (ParryWindowAccepts(std::max(TakenUpAt(BlockingDirection), float(AutoParryWindowStartTime))))
        {
            if (Covers(BlockingDirection == EBlockingDirection::None ? EBlockingDirection::Top : BlockingDirection))
            {
                return EDefenseType::Parry;
            }
            return bOmniblockAllowed ? EDefenseType::OmniBlock : EDefenseType::None;
        }
    }
    if (IsAttackingOrDashing(CurrentState))
    {
        if (!Attacker || !Attacker->CanAttackParry())
        {
            return EDefenseType::None;
        }
        const bool bAlreadyReached = std::find(Attacker->HitActorsThisWindow.begin(), Attacker->HitActorsThisWindow.end(), GetOwner()) !=
                                         Attacker->HitActorsThisWindow.end() ||
                                     std::find(Attacker->HitActorsPreviousWindows.begin(), Attacker->HitActorsPreviousWindows.end(), GetOwner()) !=
                                         Attacker->HitActorsPreviousWindows.end();
        const UOstraAIStub* OwnStub = AIStub.Get();
        if (!OwnStub)
        {
            const UOstraAISubsystem* AI = UOstraAISubsystem::Get();
            OwnStub = AI ? AI->FindPlayerStub() : nullptr;
        }
        const float Cover = Attacker->GetAttackParryHitWindowCoverPercent().value_or(0.0f);
        const bool bWindowsCover = !bAlreadyReached && !AttackData.bIsUnblockable && !CurrentAttack.bIsUnblockable &&
                                   UCombatBlueprintFunctionLibrary::AreHitWindowsCover(Cover, Attacker->GetAIStub(), OwnStub);
        return bWindowsCover && HitActorsThisWindow.empty() ? EDefenseType::AttackParry : EDefenseType::None;
    }
    if (CurrentState != ECombatState::Blocking && Now - BlockReleaseTime > (Config ? Config->GuardReleaseDelay : 0.0f))
    {
        return EDefenseType::None;
    }

    const bool bCurrentCovers = Covers(BlockingDirection);
    const bool bPreviousCovers = Covers(PreviousBlockingDirection);
    if ((bCurrentCovers || ShouldAutoSelectBlockDirection()) && CanParry() && ParryWindowAccepts(TakenUpAt(BlockingDirection)))
    {
        return EDefenseType::Parry;
    }
    EDefenseType Result = EDefenseType::None;
    if (bCurrentCovers)
    {
        Result = EDefenseType::SpecialDefense;
    }
    else if (Config && Now - TakenUpAt(BlockingDirection) < Config->DualGuardWindow && bPreviousCovers)
    {
        const bool bParry = BlockingDirection == EBlockingDirection::None && CanParry() && ParryWindowAccepts(TakenUpAt(PreviousBlockingDirection));
        Result = bParry ? EDefenseType::Parry : EDefenseType::SpecialDefense;
    }
    else if (bOmniblockAllowed)
    {
        const auto* UserSettings = GEngine ? Cast<UOstraGameUserSettings>(GEngine->GetGameUserSettings()) : nullptr;
        const bool bAutoBlock = UserSettings && UserSettings->GetSettingBool(EOstraSetting::Game_Difficulty_CombatAutoBlock);
        if (BlockingDirection == EBlockingDirection::None || bAutoBlock || Carries(TAG_CharDev_DirectionalOmniblock))
        {
            Result = EDefenseType::OmniBlock;
        }
    }
    if ((Result == EDefenseType::SpecialDefense || Result == EDefenseType::OmniBlock) &&
        FMath::FRand() < AttributeOf(ParentAbilitySystemComponent, UPlayerAttributeSet::GetChanceForApplyingParryOnBlockAttribute()))
    {
        Result = EDefenseType::Parry;
    }
    return Result;
}

UCombatAction* UPlayerCombatComponent::GetSpecialDefenseAction(ESpecialAttackType Type) const
{
    const auto Found = SpecialDefenseActions.find(Type);
    if (Found != SpecialDefenseActions.end() && Found->second)
    {
        return Found->second;
    }
    // A directional block without its own action answers as a block: without an answer the attacker would drop
    // the hit altogether.
    return Type == ESpecialAttackType::None ? BlockAction : nullptr;
}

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
    const UCombatComponentBase* Helper = LastBlockedEnemy.Get();
    if (Board && Board->Combat.bFocusOnHelper && Helper && Helper->IsAlive() && Helper->GetOwner())
    {
        return (Helper->GetOwner()->GetActorLocation() - Location).GetSafeNormal();
    }
    const UCombatComponentBase* Target = CurrentLockTarget.Get();
    const bool bFollowTarget = !bCameraDetachedFromTarget || CurrentState == ECombatState::Startup || CurrentState == ECombatState::Active;
    if (!Target || !Target->IsAlive() || !Target->GetOwner() || !bFollowTarget)
    {
        return Control;
    }
    const FVector ToTarget = (Target->GetOwner()->GetActorLocation() - Location).GetSafeNormal();
    const double Influence = Config ? Config->LockOnMovementInfluence : 0.0;
    const FVector Blended(Control.X + (ToTarget.X - Control.X) * Influence, Control.Y + (ToTarget.Y - Control.Y) * Influence, Influence * ToTarget.Z);
    const double Length = Blended.Size();
    return Length < 1e-4 ? FVector() : Blended * (1.0 / Length);
}
