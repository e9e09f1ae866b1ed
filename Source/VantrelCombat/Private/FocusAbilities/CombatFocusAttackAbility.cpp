// The weapon and claw focus abilities.
#include "FocusAbilities/CombatFocusAttackAbility.h"
#include "OstraAITags.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "CharDevAttributeSet.h"
#include "CharacterBaseAttributeSet.h"
#include "CombatHelpers.h"
#include "Components/PlayerCombatComponent.h"
#include "FocusAbilitiesSubsystem.h"
#include "Framework/World.h"
#include "Interfaces/PlayerCharacterInterfaces.h"
#include "Object/ClassRegistration.h"
#include "Tags/NativeGameplayTags.h"
#include "VantrelCombatTags.h"
#include "VantrelPlayerTags.h"
#include "Weapons/WeaponBase.h"

#include <algorithm>

// Sets the rules shared by the weapon and claw focus attacks: when one may be used, what it costs,
// how its cooldown scales and which tags its effects carry. The four registered flags say which
// fighting styles an ability accepts, and IsRequiredItemEquipped matches them against the gameplay
// tags on the player. Range and blocking tags come from the focus config, reached through the
// world's focus subsystem, while cost and cooldown are adjusted by attributes of the owner's
// ability system. The hooks for the end of the ability and the unlocking of input then undo or
// restore state on the player's combat component.
QS_IMPLEMENT_CLASS(UCombatFocusAttackAbilityBase, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, bVampireSword);
    QS_PROPERTY(C, bVampireClaw);
    QS_PROPERTY(C, bHumanSword);
    QS_PROPERTY(C, bHumanHandToHand);
})

using namespace CombatHelpers;

namespace
{
constexpr const FNativeGameplayTag& TAG_Weapon_Sword_FocusAttack = TAG_OstraAI_Weapon_Sword;
constexpr const FNativeGameplayTag& TAG_Weapon_Claws_FocusAttack = TAG_OstraAI_Weapon_Claws;

const UVantrelFocusConfig* FocusConfigOf(const UObject* WorldContext)
{
    UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    const UFocusAbilitiesSubsystem* Subsystem = World ? World->GetSubsystem<UFocusAbilitiesSubsystem>() : nullptr;
    // Null when the context, its world, the subsystem or the config is missing, so each caller
    // supplies its own fallback: no blocking tags, or a range of 0.
    return Subsystem ? Subsystem->GetConfig() : nullptr;
}
} // namespace

void UCombatFocusAttackAbilityBase::EndAbility(bool bWasCancelled)
{
    // An inactive ability stops here, so a stray call neither lifts the collision suspension nor
    // reaches the base class.
    if (!IsActive())
    {
        return;
    }
    if (UPlayerCombatComponent* PlayerCombat = PlayerCombatOf(GetAvatarActorFromActorInfo()))
    {
        // Runs for a cancelled ability as well as a completed one; otherwise an interrupted attack
        // could leave the suspension in place.
        PlayerCombat->LiftCollisionSuspension();
    }
    Super::EndAbility(bWasCancelled);
}

FGameplayTagContainer UCombatFocusAttackAbilityBase::GetAbilityBlockingTags() const
{
    const AActor* Avatar = GetAvatarActorFromActorInfo();
    // The avatar supplies the world when there is one; the ability object itself is the fallback
    // context.
    const UVantrelFocusConfig* Config = FocusConfigOf(Avatar ? static_cast<const UObject*>(Avatar) : this);
    return Config ? Config->TagsToBlockSwordAbilities : FGameplayTagContainer();
}

bool UCombatFocusAttackAbilityBase::IsNotBlockedByUsageTags(const UAbilitySystemComponent* InstigatorAsc, const UAbilitySystemComponent* TargetAsc,
                                                            const UFocusAbilitiesSubsystem* Subsystem) const
{
    // One matching tag on the instigator is enough to block the ability, whatever the base class
    // would say. Without an instigator only the base check decides.
    if (InstigatorAsc && InstigatorAsc->HasAnyMatchingGameplayTags(GetAbilityBlockingTags()))
    {
        return false;
    }
    return Super::IsNotBlockedByUsageTags(InstigatorAsc, TargetAsc, Subsystem);
}

bool UCombatFocusAttackAbilityBase::IsRequiredItemEquipped(const AActor* PlayerActor) const
{
    const UAbilitySystemComponent* Tags = AbilitySystemOf(PlayerActor);
    // The open-world pre-combat type needs no item. An actor without an ability system passes too,
    // so true doesn't prove that a weapon is in hand.
    if (GetFocusAbilityType() == EFocusAbilityType::OpenWorldPreCombatVampire || !Tags)
    {
        return true;
    }
    // Both sword flags are served by the same mode tag. If neither is set, the checks go on to the
    // unarmed styles.
    if (Tags->HasMatchingGameplayTag(TAG_Combat_Mode_HumanSword) && (bHumanSword || bVampireSword))
    {
        return true;
    }
    const bool bFistfight = Tags->HasMatchingGameplayTag(TAG_Combat_Mode_Fistfight);
    const bool bUsesFists = Tags->HasMatchingGameplayTag(TAG_Player_UseFistsAsVampire);
    // Claws need three things at once: fistfight mode, the vampire tag, and no tag that makes the
    // vampire use fists.
    if (bFistfight && Tags->HasMatchingGameplayTag(TAG_Player_IsVampire) && !bUsesFists && bVampireClaw)
    {
        return true;
    }
    // What remains is plain fist fighting, open to humans and to vampires who use fists. For
    // example, a vampire in fistfight mode with the fists tag fails the claw test above, passes
    // this one, and is then judged by bHumanHandToHand alone.
    if (!bFistfight || (!bUsesFists && !Tags->HasMatchingGameplayTag(TAG_Player_IsHuman)))
    {
        return false;
    }
    return bHumanHandToHand;
}

float UCombatFocusAttackAbilityBase::GetAbilityRange(const UObject* WorldContextObject) const
{
    const UVantrelFocusConfig* Config = FocusConfigOf(WorldContextObject);
    return Config ? Config->SwordAbilitiesRange : 0.0f;
}

void UCombatFocusAttackAbilityBase::NotifyInputUnlocked(bool bWasInGameplay)
{
    Super::NotifyInputUnlocked(bWasInGameplay);
    if (bRestoreSwordFightPending)
    {
        UPlayerCombatComponent* PlayerCombat = PlayerCombatOf(GetAvatarActorFromActorInfo());
        // The swordfight is toggled only if the component is still active and in some combat mode,
        // since either may have changed while input was locked.
        if (PlayerCombat && PlayerCombat->IsActive() && PlayerCombat->GetCombatMode() != ECombatModeType::None)
        {
            PlayerCombat->ToggleSwordfight();
        }
    }
    // Cleared whether or not the toggle took place, so an old request can't fire at a later
    // unlock.
    bRestoreSwordFightPending = false;
}

FGameplayAttribute UCombatFocusAttackAbilityBase::GetChargeSlotsCostModifierAttribute() const
{
    return UCharDevAttributeSet::GetSwordSkillChargeSlotsCostModifierAttribute();
}

FGameplayAttribute UCombatFocusAttackAbilityBase::GetCooldownMultiplierAttribute() const
{
    return UCharDevAttributeSet::GetSwordSkillCooldownMultiplierAttribute();
}

int32 UCombatFocusAttackAbilityBase::GetCostInChargeSlots(const AActor* AbilityOwner, const AActor* Target, int32 Level) const
{
    int32 Cost = Super::GetCostInChargeSlots(AbilityOwner, Target, Level);
    if (const UAbilitySystemComponent* Owner = AbilitySystemOf(AbilityOwner))
    {
        // The cast drops the fraction toward zero, so a modifier of -1.5 takes off 1 slot, not 2.
        Cost += int32(Owner->GetNumericAttribute(GetChargeSlotsCostModifierAttribute()));
    }
    // Discounts can't make the attack free: a base cost of 2 with a modifier of -3 gives -1, which
    // is raised to 1.
    return std::max(Cost, 1);
}

float UCombatFocusAttackAbilityBase::GetCooldownMultiplier(const UAbilitySystemComponent* AbilitySystem) const
{
    const FGameplayAttribute Multiplier = GetCooldownMultiplierAttribute();
    // Without an ability system or the matching attribute set the multiplier is 1, which leaves
    // the cooldown unscaled.
    return AbilitySystem && AbilitySystem->HasAttributeSetForAttribute(Multiplier) ? AbilitySystem->GetNumericAttribute(Multiplier) : 1.0f;
}

FGameplayTagContainer UCombatFocusAttackAbilityBase::GetTagsAppliedToEffect(const FGameplayEffectSpecHandle& Spec, const AActor* PlayerActor, bool bOfflineCalc) const
{
    FGameplayTagContainer Tags;
    const UPlayerCombatComponent* PlayerCombat = PlayerCombatOf(PlayerActor);
    // The weapon tag follows the combat mode at the time of the call. Both sword modes share one
    // tag; an inactive component or another mode adds none, and only the ability's own tags below
    // remain.
    if (PlayerCombat && PlayerCombat->IsActive())
    {
        switch (PlayerCombat->GetCombatMode())
        {
        case ECombatModeType::VampireHandToHand:
            Tags.AddTag(TAG_Weapon_Claws_FocusAttack);
            break;
        case ECombatModeType::VampireSword:
        case ECombatModeType::Sword:
            Tags.AddTag(TAG_Weapon_Sword_FocusAttack);
            break;
        default:
            break;
        }
    }
    Tags.AppendTags(GetTagsAppliedToEffectAbilitySpecific());
    return Tags;
}

float UCombatFocusAttackAbilityBase::GetEffectApplyChanceValue(const FFocusAbilityGameplayEffect& Effect, const AActor* Instigator, const AActor* Target) const
{
    // A flagged effect has a chance of 1 and skips the base calculation, including whatever
    // instigator and target would contribute to it.
    return Effect.bAlwaysApplyEffect ? 1.0f : Super::GetEffectApplyChanceValue(Effect, Instigator, Target);
}

float UCombatFocusAttackAbilityBase::GetTargetHealth() const
{
    // Reads the cached target, not one passed in. A result of 0 can mean no target or no health
    // attribute as well as no health left.
    const UAbilitySystemComponent* Target = AbilitySystemOf(GetTargetActor(TargetDataCache));
    const FGameplayAttribute Health = UCharacterBaseAttributeSet::GetHealthAttribute();
    return Target && Target->HasAttributeSetForAttribute(Health) ? Target->GetNumericAttribute(Health) : 0.0f;
}

void UCombatFocusAttackAbilityBase::TryPlayBloodEffects(AActor* Target, EAttackStrength AttackStrength, const FVector& HitLocation,
                                                        UCombatComponentBase* DefenderCombatComponent)
{
    const auto* Provider = Cast<IPlayerCombatComponentProvider>(GetAvatarActorFromActorInfo());
    UCombatComponentBase* PlayerCombat = Provider ? Provider->GetPlayerCombatComponent() : nullptr;
    // The attacker's main weapon plays the effect, so nothing is shown when the avatar provides no
    // combat component or the weak pointer to the weapon is empty.
    if (AWeaponBase* Weapon = PlayerCombat ? PlayerCombat->GetMainWeapon_WeakPtr().Get() : nullptr)
    {
        Weapon->NotifyPlayBloodVFX(HitLocation, DefenderCombatComponent);
    }
}
