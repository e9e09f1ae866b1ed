// The player's attacks: input queues one attack, the update performs it once the component allows, choosing its
// direction, the context tags that say what kind of attack it is, its montage or a finisher, and its play rate.
#include "Components/PlayerCombatComponent.h"
#include "Components/PlayerAttackChoice.h"
#include "OstraAITags.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/GameplayEffect.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/CombatAnimMetaData.h"
#include "Animation/CombatAnimations.h"
#include "CharacterBaseAttributeSet.h"
#include "CombatBlueprintFunctionLibrary.h"
#include "CombatComponentInternal.h"
#include "CombatHelpers.h"
#include "Content/Curves.h"
#include "Core/ConsoleManager.h"
#include "Core/Random.h"
#include "Creatures/CreatureInterface.h"
#include "Data/CombatAction.h"
#include "Framework/Character.h"
#include "Framework/Engine.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "InventoryComponent.h"
#include "Items/ItemWeaponDataAsset.h"
#include "NPCCombatComponent.h"
#include "OstraAIBoard.h"
#include "OstraAIPayloads.h"
#include "OstraAIConfig.h"
#include "OstraAIEvent.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraGameUserSettings.h"
#include "Settings/CombatConfig.h"
#include "Data/CombatMode.h"
#include "Data/EnemyConfig.h"
#include "Framework/MeshComponent.h"
#include "Subsystems/CharacterDevelopmentSubsystem.h"
#include "Subsystems/CombatSubsystem.h"
#include "Tags/NativeGameplayTags.h"
#include "VantrelAbilityTags.h"
#include "VantrelCharacterTags.h"
#include "VantrelCombatTags.h"
#include "VantrelEffectTags.h"
#include "Weapons/WeaponBase.h"

#include <algorithm>
#include <cmath>

// The attack's short names for tags the utility and AI modules own. CombatComponentTags names some of the same tags
// and the component's other sources use those unqualified, so a name here is one of its own.
namespace PlayerAttackTags
{
// These are references, which need only the address of each tag object, so no tag is read while
// they are set up.
constexpr const FNativeGameplayTag& DisableQueueAttacking = TAG_Combat_DisablePlayerQueueAttacking;
constexpr const FNativeGameplayTag& ComboAttackTag = TAG_Combat_ComboAttack;
constexpr const FNativeGameplayTag& ComboEnder = TAG_Combat_ComboAttack_Ender;
constexpr const FNativeGameplayTag& ComboSufficientResources = TAG_Combat_ComboAttack_WithSufficientResources;
constexpr const FNativeGameplayTag& ComboCooldown = TAG_Effect_TimedEffect_ComboCooldown;
constexpr const FNativeGameplayTag& OmniAttack = TAG_Combat_OmniAttack;
constexpr const FNativeGameplayTag& AttackUnreactable = TAG_Combat_AttackUnreactable;
constexpr const FNativeGameplayTag& NoAdditives = TAG_Combat_NoAdditivesAttack;
constexpr const FNativeGameplayTag& SprintAbility = TAG_Abilities_Sprint;
constexpr const FNativeGameplayTag& Unblockable = TAG_OstraAI_Action_Attribute_Unblockable;
constexpr const FNativeGameplayTag& Unreactable = TAG_OstraAI_Action_Attribute_Unreactable;
constexpr const FNativeGameplayTag& ConsumeWeakSpot = TAG_OstraAI_Action_Attribute_ConsumeWeakSpot;
constexpr const FNativeGameplayTag& ReactionBlocked = TAG_OstraAI_Action_InstigatorReaction_Blocked;
constexpr const FNativeGameplayTag& ReactionParried = TAG_OstraAI_Action_InstigatorReaction_Parried;
constexpr const FNativeGameplayTag& ReactionAttackParried = TAG_OstraAI_Action_InstigatorReaction_AttackParried;
constexpr const FNativeGameplayTag& ReactionOmniblocked = TAG_OstraAI_Action_InstigatorReaction_Omniblocked;
constexpr const FNativeGameplayTag& WeakSpotLeft = TAG_OstraAI_WeakSpot_Left;
constexpr const FNativeGameplayTag& WeakSpotRight = TAG_OstraAI_WeakSpot_Right;
constexpr const FNativeGameplayTag& WeakSpotTop = TAG_OstraAI_WeakSpot_Top;
constexpr const FNativeGameplayTag& WeakSpotBottom = TAG_OstraAI_WeakSpot_Bottom;
constexpr const FNativeGameplayTag& EventAttackDequeued = TAG_OstraAI_Event_PlayerAttackDequeued;
constexpr const FNativeGameplayTag& EventAttackStarted = TAG_OstraAI_Event_AttackStarted;
constexpr const FNativeGameplayTag& MeleeSwing = TAG_OstraAI_AttackHitPayload_AttackType_Melee_Swing;
constexpr const FNativeGameplayTag& EventFinisher = TAG_OstraAI_Event_Finisher;
constexpr const FNativeGameplayTag& KilledBrutally = TAG_OstraAI_Flag_KilledBrutally;
constexpr const FNativeGameplayTag& StateFinisher = TAG_OstraAI_CharacterState_Finisher;
constexpr const FNativeGameplayTag& BlockFinisher = TAG_Character_State_BlockFinisher;
constexpr const FNativeGameplayTag& AllowFinishersWhenImmortal = TAG_Character_State_AllowFinishersWhenImmortal;
constexpr const FNativeGameplayTag& Immortality = TAG_Effect_Immortality;
constexpr const FNativeGameplayTag& WantUnconscious = TAG_OstraAI_Flag_WantUnconscious;
} // namespace PlayerAttackTags

using namespace CombatHelpers;
using namespace PlayerAttackTags;

namespace
{
// Seconds an enemy attack on the player counts as coming; after that it no longer blocks a finisher.
constexpr double AttackOnMeMemory = 10.0;

// A missing ability system counts as having no tags, so a negated test passes for it.
bool AbilitySystemHas(const UAbilitySystemComponent* Abilities, const FGameplayTag& Tag) { return Abilities && Abilities->HasMatchingGameplayTag(Tag); }

bool ComponentHas(const UCombatComponentBase* Component, const FGameplayTag& Tag)
{
    return Component && AbilitySystemHas(Component->GetAbilitySystemComponent(), Tag);
}

// Input settings of other modules; the defaults hold while the variable is not declared.
const FConsoleVariableHandle AttackInvertHorizontals("ov.input.InvertHorizontals");
const FConsoleVariableHandle AttackInvertVerticals("ov.input.InvertVerticals");
const FConsoleVariableHandle AttackNeutralDirectionMode("ov.input.NeutralAttackDirectionMode");

// A uniform draw in 1..N from the shared generator.
int32 DrawOneTo(int32 N)
{
    const float U = FMath::FRand();
    // The min covers a draw of exactly 1. With N = 4, U = 0.6 gives 2 + 1 = 3, while U = 1 would
    // give 4, is cut to 3 and returns 4.
    return std::min(int32(U * float(N)), N - 1) + 1;
}

bool IsSwordMode(ECombatModeType Mode) { return Mode == ECombatModeType::VampireSword || Mode == ECombatModeType::Sword; }

// The AI configuration of an AI-driven enemy; none for another enemy.
const UOstraAIConfig* AIConfigOf(const UCombatComponentBase* Target)
{
    const UOstraAIStub* Stub = Target && Target->UsesStubAI() ? Target->GetAIStub() : nullptr;
    const UClass* Class = Stub ? Stub->GetAIConfigClass() : nullptr;
    // This reads the class default object, so the values belong to the enemy's class and not to
    // the single enemy.
    return Class && Class->IsChildOf(UOstraAIConfig::StaticClass()) ? Cast<UOstraAIConfig>(Class->GetDefaultObject()) : nullptr;
}

float HorizontalDistance(const UCombatComponentBase* A, const UCombatComponentBase* B)
{
    const AActor* OwnerA = A ? A->GetOwner() : nullptr;
    const AActor* OwnerB = B ? B->GetOwner() : nullptr;
    // A missing side or owner gives 0, the same as standing on the spot. GatherAttackContext
    // therefore looks up the distance tag for 0 when there is no target.
    return OwnerA && OwnerB ? float(FVector::Dist2D(OwnerA->GetActorLocation(), OwnerB->GetActorLocation())) : 0.0f;
}

FGameplayTag WeakSpotFacing(EWeaponSwingDirection Direction)
{
    switch (Direction)
    {
    // Left and right are swapped because the fighters face each other: a swing from the left lands
    // on the other's right. A direction outside these four gives an invalid tag, which the caller
    // has to test.
    case EWeaponSwingDirection::Left: return WeakSpotRight;
    case EWeaponSwingDirection::Right: return WeakSpotLeft;
    case EWeaponSwingDirection::Top: return WeakSpotTop;
    case EWeaponSwingDirection::Bottom: return WeakSpotBottom;
    default: return FGameplayTag();
    }
}

// A montage offers itself to the tags when it has no combat meta data or its query matches them.
bool MontageAccepts(const UAnimMontage* Montage, const FGameplayTagContainer& Tags)
{
    const UCombatAnimMetaData* Meta = Montage ? UCombatBlueprintFunctionLibrary::GetCombatMetaData(Montage) : nullptr;
    return Montage && (!Meta || Meta->TagQuery.IsEmpty() || Meta->TagQuery.Matches(Tags));
}

// The finishers of the animations that the target's tags allow, in identifier order.
std::vector<FGameplayTag> OfferedFinishers(const UCombatAnimationConfig& Animations, const FGameplayTagContainer& TargetTags)
{
    std::vector<FGameplayTag> Offered;
    for (const auto& [Id, Montage] : Animations.Finishers)
    {
        if (MontageAccepts(Montage, TargetTags))
        {
            Offered.push_back(Id);
        }
    }
    return Offered;
}

// The root-motion travel left in the target's playing montage, scaled by its mesh.
float PredictedTravel(const UCombatComponentBase* Target)
{
    const UAnimInstance* Anim = Target ? Target->GetOwnerAnimInstance() : nullptr;
    const UAnimMontage* Montage = Anim ? Anim->GetCurrentActiveMontage() : nullptr;
    if (!Montage)
    {
        return 0.0f;
    }
    const float Position = Anim->Montage_GetPosition(Montage);
    // The max keeps the range from running backwards when the position is already past the end, in
    // which case no travel is left.
    const FVector Travel = Montage->ExtractRootMotionFromTrackRange(Position, std::max(Position, Montage->GetPlayLength())).GetLocation();
    const auto* Character = Cast<ACharacter>(Target->GetOwner());
    const USceneComponent* Mesh = Character ? Character->GetMeshComponent() : nullptr;
    const FVector Scale = Mesh ? Mesh->GetComponentScale() : FVector(1, 1, 1);
    // Height is left out, to match HorizontalDistance. A travel of 100 along X on a mesh scaled by
    // 1.2 counts as 120.
    return float(FVector(Travel.X * Scale.X, Travel.Y * Scale.Y, 0.0).Size());
}
} // namespace

// ---------------------------------------------------------------------------------------------------------------------
// The queue

void UPlayerCombatComponent::ResetQueuedAttack() { AttackQueue.Queued = FQueuedAttack(); }

bool UPlayerCombatComponent::QueuedAttackHasAllTags(const FGameplayTagContainer& Tags) const { return AttackQueue.Queued.GameplayTags.HasAll(Tags); }

bool UPlayerCombatComponent::CanQueueAttack() const
{
    // A queued combo ender cannot be replaced by another attack; it has to be performed or time
    // out first.
    if (!IsActive() || AbilitySystemHas(ParentAbilitySystemComponent, DisableQueueAttacking) || AttackQueue.Queued.GameplayTags.HasTag(ComboEnder))
    {
        return false;
    }
    const UCombatSubsystem* Subsystem = CombatSubsystem.Get();
    // After the combat mode has ended, attacks can still be queued as long as the subsystem
    // reports combat.
    return !CombatModeState.bEnded || (Subsystem && Subsystem->bIsInCombat);
}

bool UPlayerCombatComponent::QueueAttack(const FGameplayTagContainer& AdditionalTags)
{
    if (!CanQueueAttack())
    {
        return false;
    }
    // The older queued attack is dropped before the new one is tested, so a direction that is
    // refused below leaves the queue empty and does not bring the older attack back.
    ResetQueuedAttack();
    AttackQueue.Queued.GameplayTags = AdditionalTags;
    AttackQueue.Queued.Time = NowSeconds(this);
    // A neutral stick gives None here. The direction is left open until ChooseDequeuedDirection,
    // which may then draw one.
    AttackQueue.Queued.Direction = ChooseAttackDirection(false);
    if (!CanPerformAttackInDirection(AttackQueue.Queued.Direction))
    {
        ResetQueuedAttack();
        return false;
    }
    PlayerEvents.OnAttackQueued.Broadcast(AttackQueue.Queued);
    return true;
}

bool UPlayerCombatComponent::RepeatPreviousAttack(const FGameplayTagContainer& AdditionalTags)
{
    if (!CanQueueAttack())
    {
        return false;
    }
    // The extra tags join those the attack already had, and the fresh time restarts its queue
    // time-out.
    AttackQueue.Previous.GameplayTags.AppendTags(AdditionalTags);
    AttackQueue.Previous.Time = NowSeconds(this);
    AttackQueue.Queued = AttackQueue.Previous;
    // The attack is moved out of Previous, not copied. DequeueAndPerformAttack fills Previous
    // again once an attack has been performed.
    AttackQueue.Previous = FQueuedAttack();
    if (!CanPerformAttackInDirection(AttackQueue.Queued.Direction))
    {
        ResetQueuedAttack();
        return false;
    }
    PlayerEvents.OnAttackQueued.Broadcast(AttackQueue.Queued);
    return true;
}

// Finds the combo of the item that belongs to the current mode: the sword slot for both sword
// modes, the claw slot for vampire hand to hand. An invalid tag means that there is no combo,
// whether for lack of configuration, of a fitting mode or of an equipped item.
FGameplayTag UPlayerCombatComponent::GetDirectionRequiredForCombo() const
{
    if (!Config)
    {
        return FGameplayTag();
    }
    EEquipmentSlotType Slot;
    if (IsSwordMode(CombatModeState.Mode))
    {
        Slot = Config->SwordComboItemSlot;
    }
    else if (CombatModeState.Mode == ECombatModeType::VampireHandToHand)
    {
        Slot = Config->ClawComboItemSlot;
    }
    else
    {
        return FGameplayTag();
    }
    auto Found = AttackQueue.EquippedCombos.find(Slot);
    return Found != AttackQueue.EquippedCombos.end() ? Found->second.RequiredDirectionTag : FGameplayTag();
}

bool UPlayerCombatComponent::TryQueueComboAttack(const FGameplayTagContainer& AdditionalTags)
{
    const UCombatSubsystem* Subsystem = CombatSubsystem.Get();
    // A valid direction tag also proves that Config is set, that the mode has a combo slot and
    // that the slot has an entry. The lines below rely on this when they read Config and call
    // at(), so keep this test ahead of them.
    if (!Subsystem || !Subsystem->bIsInCombat || AbilitySystemHas(ParentAbilitySystemComponent, ComboCooldown) || !GetDirectionRequiredForCombo().IsValid())
    {
        return false;
    }
    // The combo attack is the item's own: the caller's tags do not join it.
    const EEquipmentSlotType Slot = IsSwordMode(CombatModeState.Mode) ? Config->SwordComboItemSlot : Config->ClawComboItemSlot;
    FGameplayTagContainer Tags = AttackQueue.EquippedCombos.at(Slot).ComboTags;
    // The ender tag does more than describe the attack: it locks the queue in CanQueueAttack,
    // selects the ender time-out, lets the attack through in the middle of a swing and rules out a
    // finisher.
    for (const FGameplayTag& Tag : {ComboEnder.GetTag(), Unblockable.GetTag(), Unreactable.GetTag(), ComboSufficientResources.GetTag()})
    {
        Tags.AddTag(Tag);
    }
    return QueueAttack(Tags);
}

EWeaponSwingDirection UPlayerCombatComponent::ChooseAttackDirection(bool bAllowNeutral) const
{
    const double Forward = GuardStick.Forward;
    const double Right = GuardStick.Right;
    const double DeadZone = Config ? Config->AttackDirectionSelectionDeadzone : 0.0;
    // The larger deflection decides, and a tie falls through to the vertical test: Right 0.5 with
    // Forward 0.5 gives a top or bottom swing.
    if (std::abs(Right) > std::abs(Forward) && std::abs(Right) > DeadZone)
    {
        // Without inversion the swing comes from the side opposite to the stick: Right = 0.8
        // returns Left, and Right = -0.8 returns Right.
        const bool bLeft = AttackInvertHorizontals.GetBool(false) ? Right < 0.0 : Right > 0.0;
        return bLeft ? EWeaponSwingDirection::Left : EWeaponSwingDirection::Right;
    }
    if (std::abs(Forward) > DeadZone)
    {
        // The vertical axis works the same way: without inversion Forward = 0.8 returns Bottom and
        // Forward = -0.8 returns Top.
        const bool bTop = AttackInvertVerticals.GetBool(false) ? Forward > 0.0 : Forward <= 0.0;
        return bTop ? EWeaponSwingDirection::Top : EWeaponSwingDirection::Bottom;
    }
    if (!bAllowNeutral)
    {
        // None tells the caller that the stick names no direction. AttackPerkFactsFor uses this to
        // tell a chosen direction from a drawn one.
        return EWeaponSwingDirection::None;
    }
    // Never the last direction when there is one: k in 1..3 skips it.
    auto AvoidLast = [this] {
        const int32 K = DrawOneTo(3);
        // The draw covers three values and jumps over the last direction. If that has the value 2,
        // draws of 1, 2 and 3 become 1, 3 and 4.
        return EWeaponSwingDirection(K < int32(AttackQueue.LastDirection) ? K : K + 1);
    };
    switch (AttackNeutralDirectionMode.GetInt(4))
    {
    case 1: return AttackQueue.LastDirection != EWeaponSwingDirection::None ? AttackQueue.LastDirection : EWeaponSwingDirection(DrawOneTo(4));
    case 2: return EWeaponSwingDirection(DrawOneTo(4));
    case 3: return AvoidLast();
    // This mode also holds while the variable is not declared. The draw is free until the repeat
    // count reaches 1; after that the last direction is left out.
    case 4: return AttackQueue.SameDirectionRepeatCount >= 1 ? AvoidLast() : EWeaponSwingDirection(DrawOneTo(4));
    default: return EWeaponSwingDirection::Top;
    }
}

bool UPlayerCombatComponent::CanPerformAttack(bool bEarlyTest) const
{
    // The early test asks only the base class, so it can succeed with nothing queued.
    if (bEarlyTest)
    {
        return Super::CanPerformAttack(true);
    }
    if (!IsAttackQueued())
    {
        return false;
    }
    const bool bInSwing = CurrentState == ECombatState::Startup || CurrentState == ECombatState::Active;
    // The same direction again in the middle of a swing has to wait for the combo window, where
    // ApplyComboWindow turns it into a pirouette. Another direction, or a combo ender, need not
    // wait for it.
    if (AttackQueue.Queued.Direction == CurrentAttack.Direction && !Windows.bComboWindowOpen && bInSwing && !HasQueuedAttackTags(FGameplayTagContainer(ComboEnder)))
    {
        return false;
    }
    return Super::CanPerformAttack(false);
}

// A running finisher refuses every state change, so bInProgress has to be cleared by EndFinisher
// before the player can act again.
bool UPlayerCombatComponent::CanEnterState(ECombatState State) const { return !Finishers.bInProgress && Super::CanEnterState(State); }

void UPlayerCombatComponent::SetCurrentAttackTarget(UCombatComponentBase* Target)
{
    // A real target is stored directly; only clearing the target goes through the base class.
    if (Target)
    {
        AttackExecution.CurrentAttackTarget = Target;
        return;
    }
    Super::SetCurrentAttackTarget(Target);
}

// ---------------------------------------------------------------------------------------------------------------------
// Performing the queued attack

bool FPlayerAttackChoice::ApplyComboWindow(const FComboWindowFacts& Facts)
{
    // Set by GatherAttackContext for a riposte that has already received its window tag and must
    // not be changed here.
    if (bSkipComboRules)
    {
        return false;
    }
    // This is tested before the riposte, so repeating the direction in an open window turns even a
    // riposte into a pirouette. Its parry or block tags stay in the context; only the after-hit
    // tag is taken out.
    if (Facts.bComboWindowOpen && Facts.CurrentType != EAttackType::Pirouette && Facts.Direction == Facts.CurrentDirection)
    {
        Context.RemoveTag(TAG_Combat_AttackAfterHit);
        Context.AddTag(TAG_Combat_AttackPriouette);
        Type = EAttackType::Pirouette;
    }
    else if (Type == EAttackType::Riposte)
    {
        Context.AddTag(TAG_Combat_AttackInRiposteWindow);
    }
    else if (Facts.bComboWindowOpen && Type == EAttackType::First && Facts.bNoRecentHit && Facts.bMissCooldownOver)
    {
        Context.AddTag(TAG_Combat_AttackAfterMiss);
        Type = EAttackType::Miss;
        // True asks the caller to stamp LastMissAttackTime, which starts the cooldown for the next
        // attack of this kind.
        return true;
    }
    return false;
}

void FPlayerAttackChoice::ApplyDifficultyAndPerks(const FAttackPerkFacts& Facts)
{
    // A riposte that is not allowed becomes a plain first attack. Its parry tag has to go before
    // the last test below, which would otherwise still make the attack unreactable.
    if (Type == EAttackType::Riposte && !Facts.bRiposteAllowed)
    {
        Context.RemoveTag(TAG_Combat_AttackAfterBlock);
        Context.RemoveTag(TAG_Combat_AttackAfterParry);
        Type = EAttackType::First;
    }
    if (Facts.bNoAdditives)
    {
        Context.AddTag(NoAdditives);
    }
    if (Type == EAttackType::FollowUp && !Facts.bFollowUpAllowed)
    {
        Context.RemoveTag(TAG_Combat_AttackAfterHit);
        Type = EAttackType::First;
    }
    if (Facts.bNewManualDirection)
    {
        Context.AddTag(TAG_Combat_AttackNewManualDirection);
    }
    // Tested by tag and not by type, so a pirouette that began as a riposte after a parry is
    // unreactable too.
    if (Context.HasTag(TAG_Combat_AttackAfterParry))
    {
        Context.AddTag(AttackUnreactable);
    }
}

// Runs the queued attack through its steps. A refused direction or a time-out empties the queue,
// while missing animations or a missing montage return with the attack still queued, so that a
// later call can try again until the time-out.
void UPlayerCombatComponent::DequeueAndPerformAttack()
{
    // 1. Direction: the stick, else the neutral choice for an attack queued without one.
    EWeaponSwingDirection Direction = EWeaponSwingDirection::None;
    FGameplayTagContainer AttackTags;
    if (!ChooseDequeuedDirection(Direction, AttackTags))
    {
        ResetQueuedAttack();
        return;
    }
    // 2. Time-out, lengthened by the combo window of the attack in progress.
    const double Time = NowSeconds(this);
    // Tested before a target is chosen, so an attack that is too old changes neither the target
    // nor the focus.
    if (HasQueuedAttackTimedOut(Time))
    {
        ResetQueuedAttack();
        return;
    }
    if (!GetCurrentCombatAnimations())
    {
        return;
    }
    // 3. Target: the lock target, or the enemy the player just defended against when a riposte on it is allowed.
    UNPCCombatComponent* Target = ChooseDequeuedAttackTarget();
    // The target may be null, in which case the call goes on to the base class. It is set before
    // the montage is known.
    SetCurrentAttackTarget(Target);
    // 4. Context: distance, queued tags, direction; then what the target's state says.
    FPlayerAttackChoice Choice = GatherAttackContext(Target, Direction, Time);
    // 5. The combo window: the same direction again is a pirouette; an attack that found nothing after a miss.
    if (Choice.ApplyComboWindow(ComboWindowFactsFor(Direction, Time)))
    {
        // Only an after-miss attack restarts this cooldown; ComboWindowFactsFor reads the time
        // back.
        AttackQueue.LastMissAttackTime = float(Time);
    }
    // 6. Difficulty and perks.
    Choice.ApplyDifficultyAndPerks(AttackPerkFactsFor(Direction));
    // The context already holds the queued tags, so the ender test below sees them. AttackTags may
    // also carry the omni tag, which is not part of the context.
    AttackTags.AppendTags(Choice.Context);
    if (AttackTags.HasTag(ComboEnder))
    {
        ApplyComboCooldownEffect();
    }
    // 7. Montage; without one the attack stays queued until it times out.
    FAttackData Attack;
    if (!PrepareDequeuedAttack(Attack, Choice, Target, Direction, AttackTags, Time))
    {
        return;
    }
    // 8. A finisher on the lock target when it may be finished, else the attack.
    const auto* UserSettings = GEngine ? Cast<UOstraGameUserSettings>(GEngine->GetGameUserSettings()) : nullptr;
    bool bFinishersOn = false;
    // Finishers need a setting that can be read and is on; without user settings the normal attack
    // is performed.
    const bool bFinishersShown = UserSettings && UserSettings->GetSettingAsBool(EOstraSetting::Game_Accessibility_ShowFinishers, bFinishersOn) && bFinishersOn;
    // The target may be the enemy just defended against and not the locked one.
    // CanPerformFinisherOnLockTarget looks only at the lock, so both must be the same before
    // PerformFinisher gets this target.
    if (Target && Target == LockTargets.Lock.Get() && !AttackTags.HasTag(ComboEnder) && bFinishersShown && CanPerformFinisherOnLockTarget())
    {
        PerformFinisher(Target);
    }
    else
    {
        // Anything but First forces the combo. PrepareDequeuedAttack has already turned a First
        // inside an open combo window into Base, so that one is forced as well.
        PerformAttack(Attack, Choice.Type != EAttackType::First);
    }
    // Kept for RepeatPreviousAttack, after a finisher as well as after an attack. The copy has to
    // come before the reset.
    AttackQueue.Previous = AttackQueue.Queued;
    ResetQueuedAttack();
}

bool UPlayerCombatComponent::ChooseDequeuedDirection(EWeaponSwingDirection& OutDirection, FGameplayTagContainer& OutAttackTags) const
{
    const double DeadZone = Config ? Config->AttackDirectionSelectionDeadzone : 0.0;
    // The stick at this moment outranks the queued direction, and a neutral draw is allowed only
    // for an attack queued without one. An attack queued as Left with the stick since released
    // gets None here and falls back to Left.
    OutDirection = ChooseAttackDirection(AttackQueue.Queued.Direction == EWeaponSwingDirection::None);
    if (OutDirection == EWeaponSwingDirection::None)
    {
        OutDirection = AttackQueue.Queued.Direction;
    }
    // The omni tag needs a neutral stick both times: when the attack was queued and now. A stick
    // moved in between gives an ordinary directed attack.
    if (AttackQueue.Queued.Direction == EWeaponSwingDirection::None && std::abs(double(GuardStick.Forward)) <= DeadZone &&
        std::abs(double(GuardStick.Right)) <= DeadZone)
    {
        OutAttackTags.AddTag(OmniAttack);
    }
    return CanPerformAttackInDirection(OutDirection);
}

bool UPlayerCombatComponent::HasQueuedAttackTimedOut(double Now) const
{
    const bool bEnder = AttackQueue.Queued.GameplayTags.HasTag(ComboEnder);
    // Without Config the base time is 0, so only the combo window of the current montage can keep
    // the attack waiting.
    double Timeout = Config ? (bEnder ? Config->ComboEnderAttackQueueTimeout : Config->AttackQueueTimeout) : 0.0;
    if (const UAnimNotify_CombatNotifyState* Combo = UCombatBlueprintFunctionLibrary::GetFirstNotify(ECombatNotifyType::ComboWindow, CurrentAttack.PlayedAttackMontage))
    {
        // With a time-out of 0.5 and a wait of 0.3, an attack queued at 10.0 is still good at 10.8
        // and gone after that.
        Timeout += Combo->NotifyData.PlayerInputWaitDuration;
    }
    return Now - AttackQueue.Queued.Time > Timeout;
}

UNPCCombatComponent* UPlayerCombatComponent::ChooseDequeuedAttackTarget()
{
    UOstraAIStub* PlayerStub = GetAIStub();
    UOstraAIBoard* PlayerBoard = PlayerStub ? PlayerStub->GetAIBoard() : nullptr;
    auto* Target = Cast<UNPCCombatComponent>(LockTargets.Lock.Get());
    if (PlayerBoard)
    {
        // The helper focus is dropped on each call and set again only if the defended enemy is
        // chosen below. Listeners therefore hear null first, even when the same enemy follows.
        PlayerBoard->Combat.bFocusOnHelper = false;
    }
    PlayerEvents.OnFocusOnHelperChanged.Broadcast(nullptr);
    auto* Defended = Cast<UNPCCombatComponent>(DefenceMemory.LastBlockedEnemy.Get());
    // The defence must not be older than the last performed attack. Once the player has attacked
    // after it, the lock target counts again.
    if (Defended && Defended->IsAlive() && Defended->UsesStubAI() && Defended->GetAIStub() && ActivityTimes.LastDefenseTime >= AttackExecution.AttackPerformedTime)
    {
        const UOstraAIStub* Stub = Defended->GetAIStub();
        const UOstraAIConfig* AIConfig = AIConfigOf(Defended);
        const bool bParried = Stub->HasTag(ReactionParried) || Stub->HasTag(ReactionAttackParried);
        const bool bBlocked = Stub->HasTag(ReactionBlocked) || Stub->HasTag(ReactionOmniblocked);
        // Parry and block each have their own switch in the enemy's configuration: an enemy that
        // was blocked but allows only attacks after a parry is not chosen.
        if (AIConfig && ((bParried && AIConfig->bBramAttackAfterParryTag) || (bBlocked && AIConfig->bBramAttackAfterBlockTag)))
        {
            // This redirects the attack alone; the player's lock target stays as it is.
            Target = Defended;
            if (PlayerBoard)
            {
                PlayerBoard->Combat.bFocusOnHelper = true;
            }
            PlayerEvents.OnFocusOnHelperChanged.Broadcast(Target);
        }
    }
    return Target;
}

// Builds the tags that the montage search and the later rules work from. The reaction branches
// form one chain in which the first match wins, so an attack gets at most one kind here; if none
// matches, the type keeps its initial value.
FPlayerAttackChoice UPlayerCombatComponent::GatherAttackContext(UNPCCombatComponent* Target, EWeaponSwingDirection Direction, double Time)
{
    FPlayerAttackChoice Choice;
    FGameplayTagContainer& Context = Choice.Context;
    if (const FGameplayTag DistanceTag = GetDistanceAttackTag(HorizontalDistance(this, Target)); DistanceTag.IsValid())
    {
        Context.AddTag(DistanceTag);
    }
    Context.AppendTags(AttackQueue.Queued.GameplayTags);
    Context.AddTag(GetActionDirectionTag(Direction));
    EAttackType& Type = Choice.Type;
    // An event counts only if it is not older than the last performed attack. An attack at 12.0
    // thus uses up a defence made at 11.5.
    auto Recent = [this](float T) { return T >= AttackExecution.AttackPerformedTime; };
    const float AfterHitTime = Config ? Config->TEST_OtherAnimationAfterHitTime : 0.0f;
    // With a window of 0.5, a hit at 20.0 from an attack performed at 19.6 counts until just
    // before 20.5.
    const bool bHitRecently = Time < ActivityTimes.LastHitTime + AfterHitTime && Recent(ActivityTimes.LastHitTime);
    // AIConfigOf gives none for a null target, and the order of the test relies on that: the
    // target is read only once a configuration was found.
    if (const UOstraAIConfig* AIConfig = AIConfigOf(Target); AIConfig && Target->GetAIStub())
    {
        const UOstraAIStub* Stub = Target->GetAIStub();
        if (Stub->HasTag(ReactionParried) && AIConfig->bBramAttackAfterParryTag && Recent(ActivityTimes.LastDefenseTime))
        {
            Context.AddTag(TAG_Combat_AttackAfterParry);
            Type = EAttackType::Riposte;
        }
        else if (Stub->HasTag(ReactionAttackParried) && AIConfig->bBramAttackAfterParryTag && Recent(ActivityTimes.LastDefenseTime))
        {
            Context.AddTag(TAG_Combat_AttackAfterAttackParry);
            // Both tags are added, so montages and rules that ask only for an attack after a parry
            // accept this one too.
            Context.AddTag(TAG_Combat_AttackAfterParry);
            Type = EAttackType::Riposte;
        }
        else if ((Stub->HasTag(ReactionBlocked) || Stub->HasTag(ReactionOmniblocked)) && AIConfig->bBramAttackAfterBlockTag && Recent(ActivityTimes.LastDefenseTime))
        {
            Context.AddTag(TAG_Combat_AttackAfterBlock);
            Type = EAttackType::Riposte;
        }
        else if (IsPerfectDodgeRiposteWindowOpen() && AIConfig->bBramAttackAfterBlockTag && Recent(ActivityTimes.LastDodgeTime))
        {
            Context.AddTag(TAG_Combat_AttackAfterParry);
            Context.AddTag(TAG_Combat_AttackAfterPerfectDodge);
            // Unlike after a parry, the tag that makes the attack unreactable to the AI is added
            // here at once and not left to the later rules.
            Context.AddTag(Unreactable);
            Type = EAttackType::Riposte;
        }
        else if (bHitRecently && AIConfig->bBramAttackAfterHitTag)
        {
            const float FollowUpRange = Config ? Config->FollowUpMaxEnemyPredictedDistance : 0.0f;
            // The target's remaining root motion is taken off the distance. An enemy 400 away with
            // 150 still to travel counts as 250, which is within a range of 300. The result may be
            // negative, which is in range for any positive limit.
            if (HorizontalDistance(this, Target) - PredictedTravel(Target) < FollowUpRange)
            {
                Context.AddTag(TAG_Combat_AttackAfterHit);
                Type = EAttackType::FollowUp;
            }
        }
        // Weak spots stand outside the chain above, so they add their tags to any kind of attack,
        // a plain one included.
        if (const FGameplayTag WeakSpot = WeakSpotFacing(Direction); WeakSpot.IsValid() && ComponentHas(Target, WeakSpot))
        {
            Context.AddTag(Unreactable);
            Context.AddTag(ConsumeWeakSpot);
            PlayerEvents.OnWeakspotExploited.Broadcast(Target);
        }
    }
    else if (Target && !Target->UsesStubAI())
    {
        const UEnemyConfig* EnemyConfig = Target->EnemyConfig;
        const ECombatState TargetState = Target->GetCurrentState();
        // An enemy without a stub has no reaction tags, so its combat state takes their place:
        // parry recovery stands for a parry, block recovery for a block.
        if (TargetState == ECombatState::ParryRecovery && EnemyConfig && EnemyConfig->bBramAttackAfterParryTag && Recent(ActivityTimes.LastDefenseTime))
        {
            Context.AddTag(TAG_Combat_AttackAfterParry);
            Type = EAttackType::Riposte;
        }
        else if (TargetState == ECombatState::BlockRecovery && EnemyConfig && EnemyConfig->bBramAttackAfterBlockTag && Recent(ActivityTimes.LastDefenseTime))
        {
            Context.AddTag(TAG_Combat_AttackAfterBlock);
            Context.AddTag(TAG_Combat_AttackInRiposteWindow);
            Type = EAttackType::Riposte;
            // The window tag is added here, so ApplyComboWindow is skipped. Otherwise the same
            // direction in an open window would turn this riposte into a pirouette.
            Choice.bSkipComboRules = true;
        }
        else if (bHitRecently && EnemyConfig && EnemyConfig->bBramAttackAfterHitTag)
        {
            Context.AddTag(TAG_Combat_AttackAfterHit);
            Type = EAttackType::FollowUp;
        }
    }
    return Choice;
}

FComboWindowFacts UPlayerCombatComponent::ComboWindowFactsFor(EWeaponSwingDirection Direction, double Time) const
{
    const float AfterHitTime = Config ? Config->TEST_OtherAnimationAfterHitTime : 0.0f;
    const float MissCooldown = Config ? Config->SpecialAttackAfterMissCooldown : 0.0f;
    FComboWindowFacts Facts;
    Facts.bComboWindowOpen = Windows.bComboWindowOpen;
    Facts.CurrentType = CurrentAttack.AttackType;
    Facts.CurrentDirection = CurrentAttack.Direction;
    Facts.Direction = Direction;
    // This is the exact opposite of bHitRecently in GatherAttackContext, split by its two
    // conditions. Change both together, or an attack could count as a follow-up and as a miss, or
    // as neither.
    Facts.bNoRecentHit = Time >= ActivityTimes.LastHitTime + AfterHitTime || !(ActivityTimes.LastHitTime >= AttackExecution.AttackPerformedTime);
    Facts.bMissCooldownOver = Time >= AttackQueue.LastMissAttackTime + MissCooldown;
    return Facts;
}

FAttackPerkFacts UPlayerCombatComponent::AttackPerkFactsFor(EWeaponSwingDirection Direction) const
{
    const UCombatSubsystem* Subsystem = CombatSubsystem.Get();
    // Without the subsystem the default difficulty applies, and the tags alone decide most of the
    // rest.
    const FVantrelActionDifficulty Difficulty = Subsystem ? Subsystem->GetActionDifficultySettings() : FVantrelActionDifficulty();
    const bool bSword = IsSwordMode(CombatModeState.Mode);
    const bool bClaws = CombatModeState.Mode == ECombatModeType::VampireHandToHand;
    FAttackPerkFacts Facts;
    // There are two ways to a riposte: the development tag, or a difficulty that grants it while
    // the parry stun latch is set.
    Facts.bRiposteAllowed = (Difficulty.bAlwaysRiposteAfterAttackParry && CounterLatches.bParryStunLatch) || AbilitySystemHas(ParentAbilitySystemComponent, TAG_CharDev_Riposte);
    Facts.bNoAdditives = Difficulty.bAttackParryAlwaysWhenYouAreAttackingAndRemoveAdditiveHits;
    // Only the sword and claw modes need a tag of their own for follow-ups; other modes are
    // allowed them without one.
    Facts.bFollowUpAllowed = !((bSword && !AbilitySystemHas(ParentAbilitySystemComponent, TAG_CharDev_SwordFollowUp)) ||
                               (bClaws && !AbilitySystemHas(ParentAbilitySystemComponent, TAG_CharDev_ClawsFollowUp)));
    // The stick must point to the new direction right now. A direction drawn on a neutral stick
    // does not count, as ChooseAttackDirection(false) then returns None.
    Facts.bNewManualDirection =
        AttackQueue.LastDirection != EWeaponSwingDirection::None && Direction != AttackQueue.LastDirection && Direction == ChooseAttackDirection(false);
    return Facts;
}

bool UPlayerCombatComponent::PrepareDequeuedAttack(FAttackData& Attack, FPlayerAttackChoice& Choice, UNPCCombatComponent* Target,
                                                   EWeaponSwingDirection Direction, const FGameplayTagContainer& AttackTags, double Time)
{
    Attack.Target = Target;
    Attack.Direction = Direction;
    Attack.AttackTags = AttackTags;
    Attack.bIsUnblockable = AttackTags.HasTag(Unblockable);
    UAnimMontage* Montage = AttackQueue.ForcedNextMontage.Get();
    // A forced montage serves one attack. It is taken out of the queue data at once, so the next
    // attack searches by tags again.
    AttackQueue.ForcedNextMontage = nullptr;
    if (!Montage)
    {
        Montage = GetAttackMontageFromTags(Choice.Context, Attack).Get();
    }
    if (!Montage)
    {
        // The caller keeps the attack queued on false, so the search is repeated with fresh tags
        // on the next try.
        return false;
    }
    // Inside an open combo window a plain attack continues the combo. The caller compares the type
    // with First afterwards, so this has to be changed here and not later.
    if (Choice.Type == EAttackType::First && Windows.bComboWindowOpen)
    {
        Choice.Type = EAttackType::Base;
    }
    if (CanPerformAnyAction())
    {
        AttackQueue.PlayRateFactor = 1.0f;
        Attack.PlayedAttackMontage = Montage;
        Attack.TimePerformed = Time;
        Attack.AttackType = Choice.Type;
    }
    return true;
}

FGameplayTag UPlayerCombatComponent::GetDistanceAttackTag(float Distance) const
{
    // Without Config the iterator is a default one that must not be compared; the next line tests
    // Config first for that reason.
    auto Found = Config ? Config->CombatModes.find(CombatModeState.Mode) : decltype(Config->CombatModes.end()){};
    const UCombatMode* Mode = Config && Found != Config->CombatModes.end() ? Found->second : nullptr;
    // A fatigued player gets no distance tag unless the mode asks for it.
    if (!Mode || (AbilitySystemHas(ParentAbilitySystemComponent, TAG_Character_State_Fatigued) && !Mode->bShouldAddWhenFatigued))
    {
        return FGameplayTag();
    }
    FGameplayTag Best;
    for (const auto& [Threshold, Tag] : Mode->TagsByDistance)
    {
        // The last threshold within reach wins, so the entries have to come in rising order. With
        // thresholds 0, 200 and 400, a distance of 250 passes the first two and keeps the tag of
        // 200.
        if (Threshold <= Distance)
        {
            Best = Tag;
        }
    }
    return Best;
}

// Searches from the most special set to the most general: combo attacks, then the sets for the
// target's creature type, then the ordinary attacks. The montage found may then get another
// animation sequence, drawn by the player's level.
TWeakObjectPtr<UAnimMontage> UPlayerCombatComponent::GetAttackMontageFromTags(const FGameplayTagContainer& Tags, const FAttackData& Attack) const
{
    const UCombatAnimationConfig* Animations = GetCurrentCombatAnimations();
    if (!Animations)
    {
        return nullptr;
    }
    // The query joins the player's own tags, the context and the tags of the attack, so a montage
    // can depend on any of them.
    FGameplayTagContainer Query = OwnedTags(this);
    Query.AppendTags(Tags);
    Query.AppendTags(Attack.AttackTags);
    UAnimMontage* Montage = Query.HasTag(ComboAttackTag) ? FindMontageInSet(Animations->ComboAttacks, Query) : nullptr;
    if (!Montage && Attack.Target)
    {
        const auto* Creature = Cast<ICreatureInterface>(Attack.Target->GetOwner());
        const FGameplayTagContainer TargetTags = OwnedTags(Attack.Target);
        for (const FAnimMontageSetOverride& Special : Animations->SpecialAttacksPerCreatureType)
        {
            if (Creature && Special.Creatures.Contains(Creature->GetCreatureType()) && TargetTags.HasAll(Special.AdditionalTags))
            {
                // The assignment is intended. An override that fits the creature but has no
                // montage for the query does not stop the search; the next override gets its turn.
                if ((Montage = FindMontageInSet(Special.Anims, Query)))
                {
                    break;
                }
            }
        }
    }
    if (!Montage)
    {
        Montage = FindMontageInSet(Animations->Attacks, Query);
    }
    if (!Montage)
    {
        return nullptr;
    }

    // The expertise: one of the montage's level sequences, weighted by the level curves at the player's level.
    UCombatAnimAttackLevelData* Levels = nullptr;
    for (UAnimMetaData* Meta : Montage->MetaData)
    {
        if ((Levels = Cast<UCombatAnimAttackLevelData>(Meta)))
        {
            break;
        }
    }
    // Without level data, sequences or configuration the montage is played as it is authored.
    if (!Levels || Levels->ExpertiseAnimationSequences.empty() || !Config)
    {
        return Montage;
    }
    auto Apply = [Montage](UAnimSequenceBase* Sequence) {
        // A null sequence leaves the segments alone, which also covers a forced level that the
        // montage does not have.
        if (Sequence)
        {
            SetMontageSegmentsAnimation(Montage, Sequence);
        }
        return Montage;
    };
    if (Config->bForcePlayerAttackAnimations)
    {
        auto Forced = Levels->ExpertiseAnimationSequences.find(Config->ForcedPlayerAttackAnimations);
        return Apply(Forced != Levels->ExpertiseAnimationSequences.end() ? Forced->second : nullptr);
    }
    const float Ratio = GetAttackLevelRatio();
    std::vector<std::pair<UAnimSequenceBase*, float>> Weighted;
    float Total = 0.0f;
    for (const auto& [Level, Sequence] : Levels->ExpertiseAnimationSequences)
    {
        // Levels count from 1 and curves from 0, so level 1 reads curve 0. The subtraction is
        // unsigned, which is why None is ruled out before Index is used.
        const size_t Index = size_t(Level) - 1;
        const UCurveFloat* Curve = Level != EPlayerAnimationLevel::None && Index < Config->PlayerAttackAnimationsProbabilityCurves.size()
                                       ? Config->PlayerAttackAnimationsProbabilityCurves[Index]
                                       : nullptr;
        // A level without a curve weighs 0, and a curve that dips below 0 is cut off, since a
        // negative weight would upset the total and the draw.
        const float Weight = Curve ? std::max(0.0f, Curve->GetFloatValue(Ratio)) : 0.0f;
        Weighted.emplace_back(Sequence, Weight);
        Total += Weight;
    }
    if (Total <= 0.0f)
    {
        return Montage;
    }
    // The draw walks through the weights. With 1, 0 and 3 the total is 4, and a draw of 0.5 gives
    // 2: the first takes off 1, the second is passed over, and the remaining 1 falls within the
    // third.
    float Pick = (float(FMath::Rand() & 0x7FFF) / 32767.0f) * Total;
    for (const auto& [Sequence, Weight] : Weighted)
    {
        // The weight is tested as well because Pick can be exactly 0, which would otherwise select
        // a sequence that has no chance.
        if (Weight > 0.0f && Pick <= Weight)
        {
            return Apply(Sequence);
        }
        Pick -= Weight;
    }
    // Rounding in the subtractions can leave Pick slightly above the last weight; the last
    // sequence then takes the draw.
    return Apply(Weighted.back().first);
}

float UPlayerCombatComponent::GetAttackLevelRatio() const
{
    const UWorld* World = GetWorld();
    const UGameInstance* Game = World ? World->GetGameInstance() : nullptr;
    const auto* Development = Game ? Game->GetSubsystem<UCharacterDevelopmentSubsystem>() : nullptr;
    // The casts keep the division from being a whole-number one: level 12 of 50 gives 0.24. The
    // result is not clamped, and a cap of 0 or a missing subsystem gives 0.
    return Development && Development->PlayerLevelCap > 0 ? float(Development->GetCurrentLevel()) / float(Development->PlayerLevelCap) : 0.0f;
}

void UPlayerCombatComponent::PerformAttack(const FAttackData& Attack, bool bForceCombo)
{
    UOstraAIStub* PlayerStub = GetAIStub();
    if (UOstraAIBoard* Board = PlayerStub ? PlayerStub->GetAIBoard() : nullptr)
    {
        Board->Combat.bIsDuringUnblockableAttack = Attack.AttackTags.HasTag(Unblockable);
    }
    LockTargets.bCameraDetached = false;
    // A lock target is sought only when there is none, so an existing lock is never replaced by
    // attacking.
    if (!LockTargets.Lock.IsValid())
    {
        // The range from the configuration holds in combat. Outside it the reach is fixed, and
        // twice as long while sprinting.
        const float Range = IsCombatActive() ? (Config ? Config->TargetingRange : 0.0f) : (AbilitySystemHas(ParentAbilitySystemComponent, SprintAbility) ? 600.0f : 300.0f);
        SwitchLockTarget(ETargetChangeDirection::Any, Range);
    }
    // Noted here and not in the dequeue step, so an attack performed by another route counts
    // towards the direction history as well.
    AttackQueue.NotePerformed(Attack.Direction);
    Super::PerformAttack(Attack, bForceCombo);

    if (UWorld* World = GetWorld())
    {
        // Read after the base class has started the attack, since it is the impact of that attack
        // that counts. It is a point in world time, not a duration.
        const float Impact = GetAttackImpactTime();
        const float Lead = Config ? Config->AttackEventReportingTimeBeforeImpact : 0.0f;
        // An impact at 12.5 with a lead of 0.2, seen at 12.0, gives a delay of 0.3. An impact
        // already closer than the lead gives 0.
        const float Delay = std::max(0.0f, Impact - float(World->GetTimeSeconds()) - Lead);
        // A rate of 0 would clear the timer instead of firing it, so a report that is due at once
        // gets a tiny delay.
        World->GetTimerManager().SetTimer(AttackReportTimer, this, &UPlayerCombatComponent::ReportAttackStarted, Delay > 0.0f ? Delay : 0.0001f, false);
        if (UOstraAISubsystem* AI = World->GetSubsystem<UOstraAISubsystem>(); AI && PlayerStub)
        {
            FOstraAIEvent Event;
            // This event goes out at once, while the one for the started attack waits for the
            // timer.
            Event.EventTag = EventAttackDequeued;
            Event.TimeStamp = float(World->GetTimeSeconds());
            AI->ReportEventToStub(PlayerStub, Event);
        }
    }
}

void UPlayerCombatComponent::ReportAttackStarted()
{
    UWorld* World = GetWorld();
    if (World)
    {
        // The report may come from the hit notify before the timer has run out. Clearing the timer
        // first keeps the same attack from being reported twice.
        World->GetTimerManager().ClearTimer(AttackReportTimer);
    }
    UOstraAISubsystem* AI = World ? World->GetSubsystem<UOstraAISubsystem>() : nullptr;
    UOstraAIStub* PlayerStub = GetAIStub();
    if (!AI || !PlayerStub || !GetOwnerAnimInstance())
    {
        return;
    }
    FOstraAI_AttackHit_Payload Payload;
    Payload.Attacker = PlayerStub;
    // The attack data is read when the report goes out and not when the timer was set, so it
    // describes whatever attack is current by then.
    Payload.OverlappingWeaponActor = CurrentAttack.Weapon;
    Payload.Target = CurrentAttack.Target ? CurrentAttack.Target->GetAIStub() : nullptr;
    Payload.AttackType = MeleeSwing;
    // The attack is wrapped into the payload and the payload into the event, so a receiver has to
    // unpack two layers to reach it.
    Payload.AttackData = FInstancedStruct::Make(CurrentAttack);
    Payload.ActionTags = CurrentAttack.AttackTags;
    FOstraAIEvent Event;
    Event.EventTag = EventAttackStarted;
    Event.Payload = FInstancedStruct::Make(Payload);
    Event.TimeStamp = float(World->GetTimeSeconds());
    AI->ReportEventToStub(PlayerStub, Event);
}

void UPlayerCombatComponent::OnCombatAnimNotifyBegin(const FCombatNotifyData& Data, UAnimSequenceBase* Animation)
{
    Super::OnCombatAnimNotifyBegin(Data, Animation);
    UWorld* World = GetWorld();
    // The hit may come before the timer, for instance when the montage plays faster than
    // predicted. The AI then still hears of the attack at the hit; once it is reported, the timer
    // is no longer active and further hits add nothing.
    if (Data.NotifyType == ECombatNotifyType::AttackHit && World && World->GetTimerManager().IsTimerActive(AttackReportTimer))
    {
        ReportAttackStarted();
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// Finishers

bool UPlayerCombatComponent::CanPerformFinisherOnLockTarget()
{
    const UCombatAnimationConfig* Animations = GetCurrentCombatAnimations();
    if (!Animations)
    {
        return false;
    }
    const double Time = NowSeconds(this);
    for (auto It = Attackers.AttacksOnMe.begin(); It != Attackers.AttacksOnMe.end();)
    {
        // Old entries are cleared out here, on demand. An attack noted at 95 still blocks a
        // finisher at 104 and is dropped at 106. The loop has to go on from what erase returns, as
        // the erased iterator is no longer valid.
        It = Time - It->second > AttackOnMeMemory ? Attackers.AttacksOnMe.erase(It) : std::next(It);
    }
    if (!Attackers.AttacksOnMe.empty())
    {
        return false;
    }
    auto* Target = Cast<UNPCCombatComponent>(LockTargets.Lock.Get());
    // A dead target, or one that does not run on a stub, leaves Stub null and is refused with the
    // missing board below.
    const UOstraAIStub* Stub = Target && Target->IsAlive() && Target->UsesStubAI() ? Target->GetAIStub() : nullptr;
    const UOstraAIBoard* Board = Stub ? Stub->GetAIBoard() : nullptr;
    const UOstraAIConfig* AIConfig = AIConfigOf(Target);
    if (!Board || !Board->Combat.bCanBeFinished || !AIConfig || !AIConfig->bEnemyAllowsFinishers)
    {
        return false;
    }
    // A target that is immortal or meant to fall unconscious is spared, unless its own tag
    // explicitly permits finishers.
    if ((ComponentHas(Target, WantUnconscious) || ComponentHas(Target, Immortality)) && !ComponentHas(Target, AllowFinishersWhenImmortal))
    {
        return false;
    }
    // The blocking tag works from either side, on the target or on the player.
    if (ComponentHas(Target, BlockFinisher) || AbilitySystemHas(ParentAbilitySystemComponent, BlockFinisher))
    {
        return false;
    }
    // The two distances add up: 150 from the configuration and 50 from the enemy give a reach of
    // 200.
    const float Reach = (Config ? Config->FinishersDistanceThreshold : 0.0f) + AIConfig->FinishersDistance;
    const AActor* Owner = GetOwner();
    const AActor* TargetOwner = Target->GetOwner();
    // Both limits are strict, so health exactly at the threshold is not low enough. The negated
    // form also refuses a value that is not a number.
    if (!(Target->GetHealthPercentage() < AIConfig->FinishersHPPercentage) || !Owner || !TargetOwner ||
        !(FVector::Dist(Owner->GetActorLocation(), TargetOwner->GetActorLocation()) < Reach))
    {
        return false;
    }
    // Asked last, with the same list that PerformFinisher draws from, so a yes here means that
    // there is something to draw.
    return !OfferedFinishers(*Animations, OwnedTags(Target)).empty();
}

// Plays a finisher on both fighters and holds the player in it until EndFinisher. Whatever can
// fail is tested before the first change, so a return of false leaves both sides as they were.
bool UPlayerCombatComponent::PerformFinisher(UCombatComponentBase* Target)
{
    const UCombatAnimationConfig* Animations = GetCurrentCombatAnimations();
    UAnimInstance* Anim = GetOwnerAnimInstance();
    AActor* Owner = GetOwner();
    AActor* TargetOwner = Target ? Target->GetOwner() : nullptr;
    if (!Animations || !Anim || !Owner || !TargetOwner)
    {
        return false;
    }
    const std::vector<FGameplayTag> Offered = OfferedFinishers(*Animations, OwnedTags(Target));
    if (Offered.empty())
    {
        return false;
    }
    // The least played finishers are the candidates; one is drawn among them.
    const std::vector<FGameplayTag> Candidates = Finishers.LeastPlayed(Offered);
    const float R = float(FMath::Rand() & 0x7FFF) / 32767.0f;
    // With three candidates, R = 0.5 gives index 1. R can be exactly 1, which would give index 3,
    // so the min brings it back to the last one.
    const FGameplayTag Chosen = Candidates[std::min(size_t(R * float(Candidates.size())), Candidates.size() - 1)];
    // The count steers later draws away from this finisher until the others offered have caught
    // up.
    ++Finishers.Played[Chosen];

    UOstraAIStub* TargetStub = Target->GetAIStub();
    UOstraAIBoard* TargetBoard = TargetStub ? TargetStub->GetAIBoard() : nullptr;
    // The flag depends on the text of the identifier, so renaming a finisher can change whether
    // the kill counts as brutal.
    if (TargetBoard && Chosen.ToString().find("Head") != FString::npos)
    {
        TargetBoard->AddTag(KilledBrutally);
    }
    UWorld* World = GetWorld();
    if (UOstraAISubsystem* AI = World ? World->GetSubsystem<UOstraAISubsystem>() : nullptr; AI && TargetStub)
    {
        FOstraAIEvent Event;
        Event.EventTag = EventFinisher;
        Event.Recipient = TargetStub;
        Event.TimeStamp = float(World->GetTimeSeconds());
        AI->ReportEventToStub(TargetStub, Event);
    }
    // The player faces the target, the target the player.
    const FVector Between = TargetOwner->GetActorLocation() - Owner->GetActorLocation();
    // Only the yaw is set, from the flattened line between the two, so a height difference does
    // not tilt either of them.
    Owner->SetActorRotation(FRotator(0.0, FVector(Between.X, Between.Y, 0.0).Rotation().Yaw, 0.0));
    TargetOwner->SetActorRotation(FRotator(0.0, FVector(-Between.X, -Between.Y, 0.0).Rotation().Yaw, 0.0));

    // The identifier came from this same map, so at() finds it, and MontageAccepts has already
    // refused a null montage.
    UAnimMontage* Montage = Animations->Finishers.at(Chosen);
    Finishers.bInterrupted = false;
    Anim->Montage_Play(Montage, 1.0f);
    // UpdateFinisher watches this montage to see when the finisher is over.
    MontageWatch.LastPlayedActionMontage = Montage;
    // An interruption may leave the montage playing (a new play of it): the report ends the finisher all the same.
    UnbindFinisherInterruption();
    Finishers.AnimInstance = Anim;
    // The handler only raises a flag, and only for this montage. The finisher is ended by the next
    // UpdateFinisher, which keeps the binding from being removed while its own event is being
    // sent.
    Finishers.InterruptedHandle = Anim->OnMontageBlendingOut.AddWeakLambda(this, [this, Montage](UAnimMontage* Ended, bool bInterrupted) {
        if (bInterrupted && Ended == Montage && Finishers.bInProgress)
        {
            Finishers.bInterrupted = true;
        }
    });
    // The victim's side of the pair is the finisher of the same identifier in its own animations.
    const UCombatAnimationConfig* TargetAnimations = Target->GetCurrentCombatAnimations();
    UAnimInstance* TargetAnim = Target->GetOwnerAnimInstance();
    if (TargetAnimations && TargetAnim)
    {
        // A victim without the matching montage does not stop the finisher; the player's side
        // plays alone.
        if (auto Paired = TargetAnimations->Finishers.find(Chosen); Paired != TargetAnimations->Finishers.end() && Paired->second)
        {
            TargetAnim->Montage_Play(Paired->second, 1.0f);
        }
    }
    Finishers.Opponent = TargetOwner;
    // From here on CanEnterState refuses other states, and EndFinisher has something to undo.
    Finishers.bInProgress = true;
    if (ParentAbilitySystemComponent && !ParentAbilitySystemComponent->HasMatchingGameplayTag(StateFinisher))
    {
        ParentAbilitySystemComponent->AddLooseGameplayTag(StateFinisher);
    }
    // This raises a count, not a switch, so suspensions can overlap. Each one needs its own lift,
    // which EndFinisher makes for this one.
    ++BodyEffects.CollisionSuspensionCount;
    return true;
}

void UPlayerCombatComponent::UpdateFinisher(float DeltaTime)
{
    if (!Finishers.bInProgress)
    {
        return;
    }
    const UAnimInstance* Anim = GetOwnerAnimInstance();
    // There are three ways to the end: the montage has run out, an interruption was noted, or the
    // animation instance is gone. The last one keeps the player from being stuck in a finisher
    // that can no longer play.
    if (!Anim || !Anim->Montage_IsPlaying(MontageWatch.LastPlayedActionMontage.Get()) || Finishers.bInterrupted)
    {
        EndFinisher();
    }
}

void UPlayerCombatComponent::UnbindFinisherInterruption()
{
    // The instance is the one bound at the start, which need not be the owner's current one, and
    // it may be gone by now.
    if (UAnimInstance* Anim = Finishers.AnimInstance.Get())
    {
        Anim->OnMontageBlendingOut.Remove(Finishers.InterruptedHandle);
    }
    Finishers.AnimInstance = nullptr;
    Finishers.InterruptedHandle.Reset();
}

void UPlayerCombatComponent::EndFinisher()
{
    // A second call must do nothing, since it would lift a collision suspension that belongs to
    // someone else.
    if (!Finishers.bInProgress)
    {
        return;
    }
    // Cleared before the rest, so a callback from the steps below already sees the finisher as
    // over and cannot end it again.
    Finishers.bInProgress = false;
    Finishers.bInterrupted = false;
    UnbindFinisherInterruption();
    if (ParentAbilitySystemComponent && ParentAbilitySystemComponent->HasMatchingGameplayTag(StateFinisher))
    {
        ParentAbilitySystemComponent->RemoveLooseGameplayTag(StateFinisher);
    }
    BodyEffects.LiftCollisionSuspension();
    Finishers.Opponent = nullptr;
}

// ---------------------------------------------------------------------------------------------------------------------
// Warnings, combos and the combo window

void UPlayerCombatComponent::WarnEnemiesInRange()
{
    std::vector<AActor*> Actors;
    GetActorsInRadius(Actors, AttackWarningRange);
    for (AActor* Actor : Actors)
    {
        UCombatComponentBase* Enemy = Actor ? Actor->FindComponentByClass<UCombatComponentBase>() : nullptr;
        // The list gives an enemy one warning however often this runs; it is warned again only
        // after ReleaseWarnedEnemies has emptied the list.
        if (Enemy && Enemy != this && std::find(Attackers.Warned.begin(), Attackers.Warned.end(), Enemy) == Attackers.Warned.end())
        {
            // Listed before the call, so that a warning which leads back here does not reach the
            // same enemy twice.
            Attackers.Warned.push_back(Enemy);
            Enemy->EnemyAttackWarning(this, true, FName());
        }
    }
}

void UPlayerCombatComponent::ReleaseWarnedEnemies()
{
    // The list is moved out before the enemies are told, so a callback that warns anew fills a
    // fresh list and does not disturb this loop.
    const std::vector<UCombatComponentBase*> Warned = std::move(Attackers.Warned);
    Attackers.Warned.clear();
    for (UCombatComponentBase* Enemy : Warned)
    {
        // Enemies may have been destroyed or switched off since the warning; those are dropped
        // without a call.
        if (IsValid(Enemy) && Enemy->IsActive())
        {
            Enemy->EnemyAttackWarning(this, false, FName());
        }
    }
}

void UPlayerCombatComponent::ApplyComboCooldownEffect()
{
    if (!ParentAbilitySystemComponent || !Config || !Config->ComboCooldownEffectClass)
    {
        return;
    }
    const FGameplayEffectSpecHandle Spec = MakeOutgoingSpec(Config->ComboCooldownEffectClass);
    // The spec can be valid and still have no effect definition, so both are tested before it is
    // applied.
    if (Spec.IsValid() && Spec.Data->Def)
    {
        ParentAbilitySystemComponent->ApplyGameplayEffectSpecToSelf(*Spec.Data);
    }
}

void UPlayerCombatComponent::CloseComboWindow()
{
    // A window that is already closed is left alone, so closing it again has no side effects.
    if (Windows.bComboWindowOpen)
    {
        SetComboWindow(false, true);
    }
}

bool UPlayerCombatComponent::IsPerformingComboAttack() const
{
    return IsAttackingState(CurrentState) && CurrentAttack.AttackTags.HasTag(ComboAttackTag);
}

bool UPlayerCombatComponent::IsPerformingComboEnderAttack() const
{
    return IsAttackingState(CurrentState) && CurrentAttack.AttackTags.HasTag(ComboEnder);
}

// ---------------------------------------------------------------------------------------------------------------------
// Play rate

namespace
{
const UCombatMode* ModeOf(const UCombatConfig* Config, ECombatModeType Mode)
{
    // The default iterator only fills the gap when there is no Config; it is not compared, because
    // Config is tested first in the next line.
    auto Found = Config ? Config->CombatModes.find(Mode) : std::map<ECombatModeType, UCombatMode*>::const_iterator();
    return Config && Found != Config->CombatModes.end() ? Found->second : nullptr;
}

// A missing curve gives 1, which leaves the products it goes into unchanged.
float EvalOrOne(const UCurveFloat* Curve, float Time) { return Curve ? Curve->GetFloatValue(Time) : 1.0f; }
} // namespace

float UPlayerCombatComponent::EvaluateAttackPlayRateCurves(float SectionFraction) const
{
    const UCombatMode* Mode = ModeOf(Config, CombatModeState.Mode);
    if (!Mode)
    {
        return 1.0f;
    }
    const UCurveFloat* ByType = nullptr;
    switch (CurrentAttack.AttackType)
    {
    case EAttackType::First: ByType = Mode->FirstAttackPlayRateCurve; break;
    case EAttackType::Base: ByType = Mode->BaseAttackPlayRateCurve; break;
    case EAttackType::FollowUp: ByType = Mode->FollowUpsAttackPlayRateCurve; break;
    case EAttackType::Riposte: ByType = Mode->RiposteAttackPlayRateCurve; break;
    case EAttackType::Pirouette: ByType = Mode->PirouetteAttackPlayRateCurve; break;
    // Types without a curve of their own, such as the after-miss attack, follow only the curve for
    // all attacks.
    default: break;
    }
    // The two curves multiply: 1.2 for the type and 0.9 for all attacks give 1.08.
    return EvalOrOne(ByType, SectionFraction) * EvalOrOne(Mode->AllAttackPlayRateCurve, SectionFraction);
}

// Multiplies three independent factors, for weapon, combo and combat mode. Each stays at 1 when it
// does not apply, so a montage outside all of them plays at its normal rate.
float UPlayerCombatComponent::GetMontagePlayRate(const UAnimMontage* Montage) const
{
    float Weapon = 1.0f;
    const UCombatMode* Mode = ModeOf(Config, CombatModeState.Mode);
    // The weapon's speed applies only in the sword modes and only to montages tagged as attacks,
    // so reactions and dodges keep their rate.
    if (Config && Montage && IsSwordMode(CombatModeState.Mode) && UCombatBlueprintFunctionLibrary::GetTagFromMontageData(Montage) == TAG_Animation_Attack.GetTag())
    {
        const UInventoryComponent* Inventory = OwnerInventory.Get();
        const auto* Data = Inventory ? Cast<UItemWeaponDataAsset>(CombatItemAsset(this, Inventory->GetEquippedHandle(Config->SwordComboItemSlot, -1, false))) : nullptr;
        if (Data)
        {
            bool bOverridden = false;
            if (auto Overrides = Config->PlayerWeaponAttackSpeedOverridesForTags.find(Data->WeaponType);
                Overrides != Config->PlayerWeaponAttackSpeedOverridesForTags.end())
            {
                const UCombatAnimMetaData* Meta = UCombatBlueprintFunctionLibrary::GetCombatMetaData(Montage);
                // The first montage tag with an override wins, in the order of the montage's own
                // tags.
                for (const FGameplayTag& Tag : Meta ? Meta->AdditionalMontageTags.GetGameplayTagArray() : std::vector<FGameplayTag>())
                {
                    if (auto Speed = Overrides->second.TagToAnimSpeed.find(Tag); Speed != Overrides->second.TagToAnimSpeed.end())
                    {
                        Weapon = Speed->second;
                        bOverridden = true;
                        break;
                    }
                }
            }
            // The general speed of the weapon type is used only when no tag override was found;
            // the two never multiply.
            if (auto Speed = Config->PlayerWeaponAttackSpeeds.find(Data->WeaponType); !bOverridden && Speed != Config->PlayerWeaponAttackSpeeds.end())
            {
                Weapon = Speed->second;
            }
        }
    }
    float Combo = 1.0f;
    // The ender is tested first, because a combo ender may also carry the combo attack tag and
    // would otherwise take the wrong multiplier.
    if (Config && IsPerformingComboEnderAttack())
    {
        Combo = Config->ComboEnderPlayrateMultiplier;
    }
    else if (Config && IsPerformingComboAttack())
    {
        Combo = Config->ComboAttackPlayrateMultiplier;
    }
    const bool bStrong = CurrentAttack.Action && CurrentAttack.Action->AttackStrength == EAttackStrength::Strong;
    const float Metrics = Mode ? (bStrong ? Mode->MetricsScalingSettings.StrongAttackPlayrate : Mode->MetricsScalingSettings.AttackPlayrate) : 1.0f;
    return Weapon * Combo * Metrics;
}

float UPlayerCombatComponent::ScaleByDifficulty(EPlayRateType Kind, float Value) const
{
    const UCombatMode* Mode = ModeOf(Config, CombatModeState.Mode);
    if (!Mode)
    {
        return Value;
    }
    // Fatigue uses fixed factors for each kind and leaves the curves out: an attack value of 1.0
    // with a factor of 0.8 gives 0.8.
    if (AbilitySystemHas(ParentAbilitySystemComponent, TAG_Character_State_Fatigued))
    {
        switch (Kind)
        {
        case EPlayRateType::Attack: return Mode->FatiguedStateAttackPlayRate * Value;
        case EPlayRateType::Reaction: return Mode->FatiguedStateReactionPlayRate * Value;
        case EPlayRateType::ParryBlockReaction: return Mode->FatiguedStateParryBlockReactionPlayRate * Value;
        case EPlayRateType::Dodge: return Mode->FatiguedStateDodgePlayRate * Value;
        default: return Value;
        }
    }
    // A rested attack starts at the curves' value for the beginning of the section;
    // UpdateFatiguedAttackPlayRate then follows them while the montage plays.
    return Kind == EPlayRateType::Attack ? EvaluateAttackPlayRateCurves(0.0f) : Value;
}

void UPlayerCombatComponent::UpdateFatiguedAttackPlayRate()
{
    UAnimInstance* Anim = GetOwnerAnimInstance();
    UAnimMontage* Montage = CurrentAttack.PlayedAttackMontage;
    // Despite its name this works only while the player is not fatigued; a fatigued attack keeps
    // the rate it started with, as far as this method goes.
    if (!IsAttackingState(CurrentState) || !Anim || !Montage || AbilitySystemHas(ParentAbilitySystemComponent, TAG_Character_State_Fatigued) || !Anim->Montage_IsPlaying(Montage))
    {
        return;
    }
    // The curves run over the current section; a section of no length evaluates at its start.
    const float Position = Anim->Montage_GetPosition(Montage);
    float Start = 0.0f;
    float End = 0.0f;
    Montage->GetSectionStartAndEndTime(Montage->GetSectionIndexFromPosition(Position), Start, End);
    const float Length = End - Start;
    // In a section from 1.0 to 3.0, position 1.5 gives 0.25.
    const float Fraction = Length > 0.0f ? (Position - Start) / Length : 0.0f;
    // The full rate is rebuilt from its factors on each call and not scaled from the last one, so
    // the factors do not pile up.
    float Rate = EvaluateAttackPlayRateCurves(Fraction) * GetMontagePlayRate(Montage) * AttackQueue.PlayRateFactor;
    const FGameplayAttribute SpeedAttribute = UCharacterBaseAttributeSet::GetAttackSpeedMultiplierAdditiveAttribute();
    if (ParentAbilitySystemComponent && ParentAbilitySystemComponent->HasAttributeSetForAttribute(SpeedAttribute))
    {
        // The attribute is an addition to 1: a value of 0.2 speeds the attack up by a fifth, and 0
        // changes nothing.
        Rate *= 1.0f + ParentAbilitySystemComponent->GetNumericAttribute(SpeedAttribute);
    }
    Anim->Montage_SetPlayRate(Montage, Rate);
}
