// The special-attack slot of the HUD: which equipped item's combo it shows, when it shows, and the countdown of the
// combo's cooldown effect.
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/GameplayEffect.h"
#include "Abilities/GameplayEffectSpec.h"
#include "Components/CombatComponentBase.h"
#include "NPCCombatComponent.h"
#include "Content/AssetManager.h"
#include "Content/AssetRegistry.h"
#include "Core/Paths.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Interfaces/CharacterInterfaces.h"
#include "Interfaces/PlayerCharacterInterfaces.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "ItemScanConfig.h"
#include "Items/ItemBaseDataAsset.h"
#include "Object/ClassRegistration.h"
#include "QuillstoneInventoryProvider.h"
#include "StateNotifyFixture.h"
#include "Subsystems/CombatSubsystem.h"
#include "UI/SpecialAttackHUDWidget.h"
#include "VantrelEffectTags.h"
#include "VantrelPlayerTags.h"
#include "CombatTestFixture.h"

#include <gtest/gtest.h>

// A fighter with an inventory (when asked) and a combat component, a vampire when told.
class ASpecialAttackTestFighter : public ANotifyTestCharacter,
                                  public IQuillstoneInventoryProvider,
                                  public ICombatComponentGetterInterface,
                                  public ICharacterVampireStateProvider
{
    QS_CLASS(ASpecialAttackTestFighter, ANotifyTestCharacter)
public:
    ASpecialAttackTestFighter()
    {
        Inventory = CreateDefaultSubobject<UInventoryComponent>("Inventory");
        // The member initialisers below that set these pointers to null run before this
        // constructor body, so they do not undo the assignments made here.
        Inventory->bUseFallbackInventory = true;
        Combat = CreateDefaultSubobject<UNPCCombatComponent>("Combat");
    }
    // Turning the flag off hides the inventory from callers of the interface while the component
    // itself lives on. The flag is read on each call, so a test can change it halfway.
    UInventoryComponent* GetInventoryComponentInterface() const override { return bWithInventory ? Inventory : nullptr; }
    UCombatComponentBase* GetCombatComponent() const override { return Combat; }
    bool IsVampire() const override { return bVampire; }
    // Hunger and blood stay at fixed values, so the vampire flag is the one part of this interface
    // that the tests vary.
    bool IsHungerHigh() const override { return false; }
    float GetBloodFraction() const override { return 0.0f; }
    float GetBloodSegmentsAtNightStart() const override { return 0.0f; }
    void ResetBloodSegmentsOnNightStart() override {}
    float GetBloodBarLength() const override { return 0.0f; }
    UInventoryComponent* Inventory = nullptr;
    UCombatComponentBase* Combat = nullptr;
    bool bWithInventory = true;
    bool bVampire = false;
};
QS_IMPLEMENT_CLASS(ASpecialAttackTestFighter, "VantrelCombatTests", [](auto& C) {
    C.template Interface<IAbilitySystemInterface>();
    C.template Interface<IQuillstoneInventoryProvider>();
    C.template Interface<ICombatComponentGetterInterface>();
    C.template Interface<ICharacterVampireStateProvider>();
})

namespace
{
class SpecialAttackHUDTest : public CombatWorldTest
{
protected:
    std::map<FString, FString> GetConfig() const override { return {{"Game", ItemAssetScanConfig}}; }
    void SetUp() override
    {
        // The order matters: the content root has to point at the test items before the rescan,
        // and both come before the base set-up, so that the lookups by id further down find those
        // items.
        FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Source/VantrelCombat/Tests/Content");
        UAssetManager::Get().RescanPrimaryAssets();
        CombatWorldTest::SetUp();
        Inventories()->ResetPersistentData();
        Fighter = World()->SpawnActor<ASpecialAttackTestFighter>();
        // The slot widget is created for the first player controller, so that controller must
        // possess the fighter before a test makes a slot.
        World()->GetFirstPlayerController()->Possess(Fighter);
        Loop.Tick(); // the save system gets ready
        Sword = Inventories()->GetItemDataById(FName("CombatSwordA"));
        // The claws are really a mail shirt's data; the name tells the part the item plays once it
        // is put in the hands slot.
        Claws = Inventories()->GetItemDataById(FName("CombatMailShirt"));
        // Both items share one combo, so the tests tell them apart by the displayed item and its
        // kind, not by the combo.
        ComboData = NewObject<UItemComboDataAsset>(World());
        Sword->Combo = ComboData;
        Claws->Combo = ComboData;
    }
    void TearDown() override
    {
        // SetUp changed the item assets in place, and the combo has this test's world as its
        // outer. The pointers are cleared while that world still stands, so no item keeps a combo
        // from a finished test.
        Sword->Combo = nullptr;
        Claws->Combo = nullptr;
        CombatWorldTest::TearDown();
        // The content root is given back after the base has torn down, in the reverse order of
        // SetUp, and the second rescan drops the test items from the asset manager's view.
        FAssetRegistry::Get().ClearContentRoot();
        UAssetManager::Get().RescanPrimaryAssets();
    }
    UInventorySubsystem* Inventories() const { return GameInstance()->GetSubsystem<UInventorySubsystem>(); }
    void Equip(EEquipmentSlotType Slot, UItemBaseDataAsset* Item) const
    {
        Fighter->Inventory->SetEquipmentSlot(Slot, Inventories()->GetItemHandle(Item, 0), true, true);
    }
    USpecialAttackHUDWidget* MakeSlot() const
    {
        auto* Slot = CreateWidget<USpecialAttackHUDWidget>(World()->GetFirstPlayerController());
        // A slot listens while it is in the viewport; taking it out with RemoveFromParent ends
        // that, and the tests rely on both.
        Slot->AddToViewport();
        return Slot;
    }
    // A timed effect of the seconds given, the cooldown tag granted or among its asset tags.
    UGameplayEffect* Cooldown(float Seconds, bool bAsAssetTag) const
    {
        auto* Effect = NewObject<UGameplayEffect>(World());
        Effect->DurationPolicy = EGameplayEffectDurationType::HasDuration;
        Effect->DurationMagnitude = FGameplayEffectModifierMagnitude(FScalableFloat(Seconds));
        // Asset tags describe the effect itself, while granted tags go to whoever it is applied
        // to. The slot has to recognise a cooldown by either, so the tests build both forms.
        if (bAsAssetTag)
        {
            Effect->AddComponent<UAssetTagsGameplayEffectComponent>()->AssetTags.AddTag(TAG_Effect_TimedEffect_ComboCooldown);
        }
        else
        {
            Effect->AddComponent<UTargetTagsGameplayEffectComponent>()->GrantedTags.AddTag(TAG_Effect_TimedEffect_ComboCooldown);
        }
        return Effect;
    }
    ASpecialAttackTestFighter* Fighter = nullptr;
    UItemBaseDataAsset* Sword = nullptr;
    UItemBaseDataAsset* Claws = nullptr;
    UItemComboDataAsset* ComboData = nullptr;
};
} // namespace

TEST_F(SpecialAttackHUDTest, TheSlotShowsTheComboItemInAFightOnlyAndNothingWithoutAnInventory)
{
    Equip(EEquipmentSlotType::Weapon, Sword);
    USpecialAttackHUDWidget* Slot = MakeSlot();
    EXPECT_EQ(Slot->GetVisibility(), ESlateVisibility::Collapsed);
    // The subsystem's events are broadcast by hand, so no enemy or real fight is needed to show or
    // hide the slot.
    Combat()->OnCombatStarted.Broadcast();
    EXPECT_EQ(Slot->GetDisplayedKind(), USpecialAttackHUDWidget::KindWeapon);
    EXPECT_EQ(Slot->DisplayedItem, Sword);
    // The slot is drawn but takes no mouse hits itself, unlike a plain Visible widget.
    EXPECT_EQ(Slot->GetVisibility(), ESlateVisibility::SelfHitTestInvisible);
    Combat()->OnCombatEnded.Broadcast();
    EXPECT_EQ(Slot->GetVisibility(), ESlateVisibility::Collapsed);

    // An item without a combo is no special attack.
    Sword->Combo = nullptr;
    Slot->ChooseSpecialAttackHint(USpecialAttackHUDWidget::KindWeapon);
    EXPECT_EQ(Slot->DisplayedItem, nullptr);

    // The old slot is taken down first, so the next broadcast concerns the new one alone. The
    // inventory is hidden before that slot is made, so it never gets to see the equipped sword.
    Slot->RemoveFromParent();
    Fighter->bWithInventory = false;
    USpecialAttackHUDWidget* Bare = MakeSlot();
    Combat()->OnCombatStarted.Broadcast();
    EXPECT_EQ(Bare->GetVisibility(), ESlateVisibility::Collapsed);
    EXPECT_EQ(Bare->DisplayedItem, nullptr);
}

TEST_F(SpecialAttackHUDTest, AVampireShowsItsClawsUnlessItFightsWithFistsAndTheItemFreezesDuringACombatAbility)
{
    Equip(EEquipmentSlotType::Weapon, Sword);
    Equip(EEquipmentSlotType::Hands, Claws);
    Fighter->bVampire = true;
    USpecialAttackHUDWidget* Slot = MakeSlot();
    // Choosing an item works without a fight: the kind and the item are set here although no
    // combat has started.
    Slot->ChooseSpecialAttackHint(USpecialAttackHUDWidget::KindHands);
    EXPECT_EQ(Slot->GetDisplayedKind(), USpecialAttackHUDWidget::KindHands);
    EXPECT_EQ(Slot->DisplayedItem, Claws);

    Fighter->AbilitySystem->AddLooseGameplayTag(TAG_Player_UseFistsAsVampire);
    // An explicit request for the hands does not fall back on the weapon: with the fists tag set,
    // it leaves no item and no kind. The fallback shows when the slot chooses for itself, as it
    // does on the combat start below.
    Slot->ChooseSpecialAttackHint(USpecialAttackHUDWidget::KindHands);
    EXPECT_EQ(Slot->DisplayedItem, nullptr) << "no hands item for kind 1";
    EXPECT_EQ(Slot->GetDisplayedKind(), USpecialAttackHUDWidget::KindNone);
    Combat()->OnCombatStarted.Broadcast();
    EXPECT_EQ(Slot->DisplayedItem, Sword) << "the weapon instead";

    Slot->OnCombatAbilityStarted(nullptr);
    // This asks for no item at all, yet the sword stays because an ability is running. The slot
    // collapses once the finish call has ended the freeze.
    Slot->ChooseSpecialAttackHint(USpecialAttackHUDWidget::KindNone);
    EXPECT_EQ(Slot->DisplayedItem, Sword) << "frozen";
    Slot->OnCombatAbilityFinished(nullptr);
    EXPECT_EQ(Slot->GetVisibility(), ESlateVisibility::Collapsed) << "nothing left to show after the ability";
}

TEST_F(SpecialAttackHUDTest, TheCombatComponentsWeaponAndStanceChangesRefreshTheShownItemWhileTheSlotIsBound)
{
    Equip(EEquipmentSlotType::Weapon, Sword);
    Equip(EEquipmentSlotType::Hands, Claws);
    Fighter->bVampire = true;
    USpecialAttackHUDWidget* Slot = MakeSlot();
    Combat()->OnCombatStarted.Broadcast();
    // The rest of the test is about moving away from the claws, so it stops here if they are not
    // shown to begin with.
    ASSERT_EQ(Slot->DisplayedItem, Claws);

    // The vampire takes to its fists: the stance change shows the weapon's combo.
    Fighter->AbilitySystem->AddLooseGameplayTag(TAG_Player_UseFistsAsVampire);
    // The tag must be in place before the broadcast, because the slot chooses again while handling
    // the event.
    Fighter->Combat->Events.OnCombatStanceChanged.Broadcast(EWeaponAnimationType::Sword);
    EXPECT_EQ(Slot->GetDisplayedKind(), USpecialAttackHUDWidget::KindWeapon);
    EXPECT_EQ(Slot->DisplayedItem, Sword);

    // A main weapon spawned without a combo leaves nothing to show.
    Sword->Combo = nullptr;
    // The weapon passed is null, so the choice rests on the equipped item, whose combo has just
    // been removed. The claws cannot step in, since the fists tag is still set.
    Fighter->Combat->Events.OnMainWeaponSpawned.Broadcast(nullptr);
    EXPECT_EQ(Slot->DisplayedItem, nullptr);
    // Giving the combo back is what makes the last check mean something: a slot that still heard
    // the events would now find the sword again, so an item that stays null shows it did not.
    Sword->Combo = ComboData;

    Slot->RemoveFromParent();
    Fighter->Combat->Events.OnMainWeaponSpawned.Broadcast(nullptr);
    Fighter->Combat->Events.OnCombatStanceChanged.Broadcast(EWeaponAnimationType::HandToHand);
    EXPECT_EQ(Slot->DisplayedItem, nullptr) << "a slot taken down hears neither";
}

TEST_F(SpecialAttackHUDTest, ACooldownCountsDownFromTheEffectAddedOrFromTheScanWithOnePredicate)
{
    Equip(EEquipmentSlotType::Weapon, Sword);
    USpecialAttackHUDWidget* Slot = MakeSlot();
    UAbilitySystemComponent& Abilities = *Fighter->AbilitySystem;

    // Added while the slot listens: granted tag.
    Abilities.ApplyGameplayEffectToSelf(Cooldown(1.0f, false), 1.0f, Abilities.MakeEffectContext());
    // This is the full length of the cooldown, while the remaining time is the value that counts
    // down.
    EXPECT_FLOAT_EQ(Slot->ShownCooldown, 1.0f);
    EXPECT_TRUE(Slot->IsTickerRunning());
    Loop.TickSeconds(0.5);
    // Half of the 1 s cooldown has passed, so about 0.5 s is left. The bounds of 0.3 and 0.7 leave
    // room for the size of the ticks.
    EXPECT_GT(Slot->ShownRemaining, 0.3f);
    EXPECT_LT(Slot->ShownRemaining, 0.7f);
    // In total 1.3 s have now passed, which is beyond the 1 s duration, so the effect has run out
    // and the slot must have let go of it.
    Loop.TickSeconds(0.8);
    EXPECT_FALSE(Slot->IsTickerRunning());
    EXPECT_FALSE(Slot->GetTrackedCooldown().IsValid());
    EXPECT_FLOAT_EQ(Slot->ShownCooldown, 0.0f) << "finished";

    // An untagged or untimed effect is no cooldown.
    auto* Untagged = NewObject<UGameplayEffect>(World());
    Untagged->DurationPolicy = EGameplayEffectDurationType::HasDuration;
    Untagged->DurationMagnitude = FGameplayEffectModifierMagnitude(FScalableFloat(2.0f));
    UGameplayEffect* Endless = Cooldown(2.0f, true);
    // Set after the helper has built a timed effect, so the tag stays and just the policy changes.
    // Each of the two effects thus meets one condition, having a duration or having the tag, and
    // neither may start the ticker.
    Endless->DurationPolicy = EGameplayEffectDurationType::Infinite;
    Abilities.ApplyGameplayEffectToSelf(Untagged, 1.0f, Abilities.MakeEffectContext());
    Abilities.ApplyGameplayEffectToSelf(Endless, 1.0f, Abilities.MakeEffectContext());
    EXPECT_FALSE(Slot->IsTickerRunning());

    // Running before the fight, as an asset tag: the scan on showing finds it.
    Slot->RemoveFromParent();
    // Applied while no slot is in the viewport, so no added event can reach the one made next.
    // That slot stays idle until the combat start makes it scan the active effects.
    Abilities.ApplyGameplayEffectToSelf(Cooldown(3.0f, true), 1.0f, Abilities.MakeEffectContext());
    USpecialAttackHUDWidget* Later = MakeSlot();
    EXPECT_FALSE(Later->IsTickerRunning());
    Combat()->OnCombatStarted.Broadcast();
    // The untagged and the endless effect are still active, so the scan has to pass over both to
    // arrive at 3 s.
    EXPECT_FLOAT_EQ(Later->ShownCooldown, 3.0f);
    EXPECT_TRUE(Later->IsTickerRunning());
    Later->RemoveFromParent();
    // Almost the whole 3 s are left, so the ticker stops because the slot was removed and not
    // because the cooldown ended.
    EXPECT_FALSE(Later->IsTickerRunning()) << "taken down with the slot";
}
