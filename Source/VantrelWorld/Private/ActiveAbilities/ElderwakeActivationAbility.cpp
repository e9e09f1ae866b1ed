/*
 * An ability used on quest interaction actors. CanBeActivated tests the target's interactable
 * component for range and state, and GetInfoText turns its time cost into text. PlayAbilityMontage
 * picks a montage by combat mode and equipped weapon, loads it asynchronously, then blocks focus
 * input and plays it; the montage's notifies are passed on by name. EndAbility restores the focus
 * presentation, however the ability ended.
 */
#include "ActiveAbilities/ElderwakeActivationAbility.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Content/AssetManager.h"
#include "Content/StreamableManager.h"
#include "Focusable/InteractableComponent.h"
#include "FocusAbilitiesSubsystem.h"
#include "Framework/Character.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Framework/WorldContextSubsystem.h"
#include "Interactable/AbilityBasedQuestInteractionActor.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "Items/ItemWeaponDataAsset.h"
#include "Object/ClassRegistration.h"
#include "VantrelCombatTags.h"
#include "VantrelPlayerTags.h"
#include "VantrelWorldSettings.h"

QS_IMPLEMENT_CLASS(UElderwakeActivationAbility, "VantrelWorld", [](auto& C) {
    QS_PROPERTY(C, AbilityMontageSwordEquipped);
    QS_PROPERTY(C, InCombatAbilityMontageSword);
    QS_PROPERTY(C, InCombatAbilityMontagePlank);
    QS_PROPERTY(C, AbilityMontageHandToHand);
    QS_PROPERTY(C, AdditionalDescription);
    QS_PROPERTY(C, InfoText);
    QS_PROPERTY(C, bRestoreHandToHand);
})

namespace
{
UAbilitySystemComponent* ElderwakeAbilitiesOf(const AActor* Actor)
{
    const auto* Owner = Cast<IAbilitySystemInterface>(Actor);
    return Owner ? Owner->GetAbilitySystemComponent() : nullptr;
}

// Null for a null target and for any actor that isn't a quest interaction actor; the callers take
// that as nothing to interact with.
const UInteractableComponent* ElderwakeInteractableOf(const AActor* Target)
{
    const auto* Quest = Cast<AAbilityBasedQuestInteractionActor>(Target);
    return Quest ? Quest->InteractableComponent : nullptr;
}
} // namespace

// A player who carries the vampire tag can't activate this ability.
UElderwakeActivationAbility::UElderwakeActivationAbility() { ActivationBlockedTags.AddTag(TAG_Player_IsVampire.GetTag()); }

// In sword mode a Swordlike weapon gives the Plank montage, and anything else, even no weapon, the
// Sword one. Outside sword mode no weapon or a Swordlike one gives the hand-to-hand montage, and
// other items AbilityMontageSwordEquipped. The result refers to a member of this ability.
const TSoftObjectPtr<UAnimMontage>& UElderwakeActivationAbility::ChooseMontage(bool bInSwordMode, const UItemBaseDataAsset* Weapon) const
{
    const auto* WeaponData = Cast<UItemWeaponDataAsset>(Weapon);
    const bool bSwordlike = WeaponData && WeaponData->WeaponType == EItemWeaponSubtype::Swordlike;
    if (bInSwordMode)
    {
        return bSwordlike ? InCombatAbilityMontagePlank : InCombatAbilityMontageSword;
    }
    if (!Weapon || bSwordlike)
    {
        return AbilityMontageHandToHand;
    }
    return AbilityMontageSwordEquipped;
}

float UElderwakeActivationAbility::GetAbilityRangeForTarget(const AActor* Target) const
{
    // Only a positive override counts; zero or less falls back to the range of the target's
    // interactable, and a target without one has range 0.
    if (AbilityRangeOverride > 0.0f)
    {
        return AbilityRangeOverride;
    }
    const UInteractableComponent* Interactable = ElderwakeInteractableOf(Target);
    return Interactable ? GetDefault<UVantrelWorldSettings>()->GetInteractionRangeDistance(Interactable->GetInteractionRange()) : 0.0f;
}

bool UElderwakeActivationAbility::CanBeActivated(AActor* Instigator, AActor* Target, EAbilityActivationOutcome& Outcome, EAbilityCostOutcomeMask& CostMask) const
{
    // The target is tested before the base class sees it, so a null target or the instigator
    // itself is reported as NoTarget.
    if (!Target || Target == Instigator)
    {
        Outcome = EAbilityActivationOutcome::NoTarget;
        return false;
    }
    if (!Super::CanBeActivated(Instigator, Target, Outcome, CostMask))
    {
        return false;
    }
    const UInteractableComponent* Interactable = ElderwakeInteractableOf(Target);
    if (!Interactable)
    {
        return false;
    }
    const double Range = GetAbilityRangeForTarget(Target);
    // Distance is measured to the focus box and not to the actor's origin, so a large object can
    // be used from its edge. Both sides are squared: a range of 200 allows up to 40000, and
    // exactly 200 units still passes.
    if (Interactable->ComputeFocusBox().ComputeSquaredDistanceToPoint(Instigator ? Instigator->GetActorLocation() : FVector()) > Range * Range)
    {
        Outcome = EAbilityActivationOutcome::TooFarAway;
        return false;
    }
    return Interactable->GetInteractionState() != EInteractableState::Disabled;
}

FText UElderwakeActivationAbility::GetInfoText(const AActor* Target) const
{
    const UInteractableComponent* Interactable = ElderwakeInteractableOf(Target);
    // A cost of zero gives an empty text, so that no cost of 0 is displayed.
    if (!Interactable || Interactable->DisplayedTimeSegmentCost == 0)
    {
        return FText();
    }
    return FText::Format(InfoText, {FText::AsNumber(int32(Interactable->DisplayedTimeSegmentCost))});
}

void UElderwakeActivationAbility::ActivateAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo, const FGameplayEventData* TriggerEventData)
{
    Super::ActivateAbility(Handle, ActorInfo, TriggerEventData);
    const UAbilitySystemComponent* Abilities = ElderwakeAbilitiesOf(GetAvatarActorFromActorInfo());
    // Whether the avatar was in fistfight mode is recorded at activation, because the tag may have
    // changed by the time the flag is read.
    bRestoreHandToHand = Abilities && Abilities->HasMatchingGameplayTag(TAG_Combat_AnimationType_FistfightMode.GetTag());
}

void UElderwakeActivationAbility::EndAbility(bool bWasCancelled)
{
    UWorld* World = GetWorld();
    // The presentation is restored after a cancelled ability as well as a finished one, while the
    // interaction itself is reported only if it wasn't cancelled. Both happen before the base
    // class ends the ability.
    if (auto* Focus = World ? World->GetSubsystem<UFocusAbilitiesSubsystem>() : nullptr)
    {
        Focus->RestoreFocusCinematicPresentation();
    }
    if (!bWasCancelled)
    {
        NotifyOnInteractionExecute();
    }
    Super::EndAbility(bWasCancelled);
}

void UElderwakeActivationAbility::PlayAbilityMontage(AActor* Target)
{
    AActor* Avatar = GetAvatarActorFromActorInfo();
    const UAbilitySystemComponent* Abilities = ElderwakeAbilitiesOf(Avatar);
    const bool bSwordMode = Abilities && (Abilities->HasMatchingGameplayTag(TAG_Combat_Mode_HumanSword.GetTag()) ||
                                          Abilities->HasMatchingGameplayTag(TAG_Combat_Mode_VampireSword.GetTag()));
    const UInventoryComponent* Inventory = Avatar ? Avatar->FindComponentByClass<UInventoryComponent>() : nullptr;
    const FItemHandle Equipped = Inventory ? Inventory->GetEquippedHandle(EEquipmentSlotType::Weapon, -1, true) : InvalidItemHandle;
    // A negative handle means that no weapon is equipped. ChooseMontage then gets a null weapon,
    // as it does when the inventory is missing.
    UInventorySubsystem* Inventories = Equipped >= 0 ? GetSubsystem<UInventorySubsystem>(this) : nullptr;
    const TSoftObjectPtr<UAnimMontage>& Montage = ChooseMontage(bSwordMode, Inventories ? Inventories->GetAssetForItem(Equipped) : nullptr);
    TWeakObjectPtr<AActor> WeakTarget = Target;
    // The load may finish after the ability or the target is gone, so both are captured weakly.
    // The soft pointer is captured by copy, so the callback doesn't depend on the ability's
    // member.
    MontageLoad = UAssetManager::GetStreamableManager().RequestAsyncLoad(Montage.ToSoftObjectPath(), [Self = TWeakObjectPtr<UElderwakeActivationAbility>(this), Montage, WeakTarget] {
        UElderwakeActivationAbility* Ability = Self.Get();
        UAnimMontage* Loaded = Montage.Get();
        auto* Character = Ability ? Cast<ACharacter>(Ability->GetAvatarActorFromActorInfo()) : nullptr;
        USkeletalMeshComponent* Mesh = Character ? Character->GetMesh() : nullptr;
        UAnimInstance* Anim = Mesh ? Mesh->GetAnimInstance() : nullptr;
        // Anim is null whenever the ability, character or mesh is, so this one test also
        // guarantees that Ability can be used below.
        if (!Loaded || !Anim)
        {
            return;
        }
        UWorld* AbilityWorld = Ability->GetWorld();
        if (auto* Focus = AbilityWorld ? AbilityWorld->GetSubsystem<UFocusAbilitiesSubsystem>() : nullptr)
        {
            // Input is blocked only now, when montage and anim instance are known to exist. A
            // failed load returns earlier and leaves no block behind.
            Focus->PushFocusInputBlock(WeakTarget.Get());
        }
        // Running montages are stopped with no blend time, so the new one starts without overlap.
        Anim->StopAllMontages(0.0f);
        Anim->Montage_Play(Loaded, 1.0f);
        Anim->OnPlayMontageNotifyBegin.AddUObject(Ability, &UElderwakeActivationAbility::OnMontageNotifyBegin);
    });
}

// Passes on only the notify's name; the payload isn't used.
void UElderwakeActivationAbility::OnMontageNotifyBegin(FName NotifyName, const FBranchingPointNotifyPayload&) { NotifyOnMontageNotifyBegin(NotifyName); }
