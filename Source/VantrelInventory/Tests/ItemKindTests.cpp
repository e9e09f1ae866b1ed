/*
 * Tests what the kinds of items do when they are equipped, used, upgraded, looted or traded, and
 * how the inventory subsystem rolls levels and loot. ItemTest puts its own stats config, player
 * tag and game mode in place and spawns wearers that carry an inventory and an ability system.
 * Tests act on the inventory and read the outcome as active gameplay effects, recorded effect
 * handles, quantities and coin. Some tests edit the item assets in place, and those that give an
 * item custom effects clear them at the end.
 */
#include "InventoryTestFixture.h"
#include "InventoryBlueprintFunctionLibrary.h"
#include "InventorySystemGamemodeInterface.h"
#include "InventoryTransaction.h"
#include "StatsConfig.h"
#include "VantrelEffectTags.h"
#include "VantrelInventorySettings.h"
#include "VantrelPlayerTags.h"
#include "VantrelStatsSettings.h"
#include "Interfaces/RespecHandler.h"
#include "Interfaces/PlayerCharacterInterfaces.h"
#include "Items/ItemClothingDataAsset.h"
#include "Items/ItemPlainDataAssets.h"
#include "Items/ItemUsableDataAssets.h"
#include "Items/ItemWeaponDataAsset.h"
#include "Loot/LootPick.h"
#include "Loot/LootTableDataAsset.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/ActiveGameplayEffect.h"
#include "Content/CurveTable.h"
#include "Core/Random.h"
#include "Framework/GameModeBase.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

// The player's answers: attack speed 2, level cap 30, level 10; records respec requests.
class AItemTestGameMode : public AGameModeBase, public IInventorySystemGamemodeInterface, public IRespecHandler
{
    QS_CLASS(AItemTestGameMode, AGameModeBase)
public:
    // The expected values below rest on these answers: the speed of 2 is a factor in the damage
    // per second, and level 10 is what a missing item level is rolled to.
    float GetPlayerWeaponAttackSpeed(EItemWeaponSubtype) const override { return 2.0f; }
    int32 GetPlayerLevelCap() const override { return 30; }
    int32 GetPlayerLevel() const override { return 10; }
    bool IsLootingEnabled() const override { return true; }
    // Only records the handle, so a test can tell that the request arrived and for which item.
    void NotifyRespecRequested(FItemHandle ItemHandle) override { Respecs.push_back(ItemHandle); }
    std::vector<FItemHandle> Respecs;
};

// An inventory actor that also answers what an item may ask of its owner: an ability system to put
// effects on, a torch to toggle, which is merely counted, and a level. The base constructor runs
// first, so the inventory already exists when Abilities is created.
class AItemTestWearer : public AInventoryTestActor, public IAbilitySystemInterface, public ITorchUser, public IInventoryLevelProvider
{
    QS_CLASS(AItemTestWearer, AInventoryTestActor)
public:
    int32 GetInventoryLevel() const override { return 10; }
    AItemTestWearer() { Abilities = CreateDefaultSubobject<UAbilitySystemComponent>("Abilities"); }
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return Abilities; }
    void NotifyTorchToggled() override { ++Toggles; }
    UAbilitySystemComponent* Abilities = nullptr;
    int32 Toggles = 0;
};

// Defines an effect class that changes no attribute. Its infinite duration keeps every application
// active until something removes it, so tests can count effects by class and read the magnitudes
// they were given. Each use still needs its own QS_IMPLEMENT_CLASS.
#define QS_ITEM_TEST_EFFECT(Name)                                                                                      \
    class Name : public UGameplayEffect                                                                                \
    {                                                                                                                  \
        QS_CLASS(Name, UGameplayEffect)                                                                                \
    public:                                                                                                            \
        Name() { DurationPolicy = EGameplayEffectDurationType::Infinite; }                                             \
    };
// These are separate classes because the tests look effects up by class. The boost's curve row is
// named ItemTestBoost, without the _C at the end of its class name.
QS_ITEM_TEST_EFFECT(UItemTestWeaponStats)
QS_ITEM_TEST_EFFECT(UItemTestClothingStats)
QS_ITEM_TEST_EFFECT(UItemTestBoost_C)

// Worn, it makes its wearer proficient in medium armour.
class UItemTestProficiency : public UGameplayEffect
{
    QS_CLASS(UItemTestProficiency, UGameplayEffect)
public:
    UItemTestProficiency()
    {
        DurationPolicy = EGameplayEffectDurationType::Infinite;
        // The tag lasts as long as the effect. A garment carrying this effect therefore changes
        // the very tag that its own penalty depends on, and the proficiency test uses that.
        AddComponent<UTargetTagsGameplayEffectComponent>()->GrantedTags.AddTag(TAG_CharDev_Proficiency_ArmorMediumWeight);
    }
};

QS_IMPLEMENT_CLASS(AItemTestGameMode, "VantrelInventoryTests", [](auto& C) {
    C.template Interface<IInventorySystemGamemodeInterface>();
    C.template Interface<IRespecHandler>();
})
QS_IMPLEMENT_CLASS(AItemTestWearer, "VantrelInventoryTests", [](auto& C) {
    C.template Interface<IAbilitySystemInterface>();
    C.template Interface<ITorchUser>();
    C.template Interface<IInventoryLevelProvider>();
})
QS_IMPLEMENT_CLASS(UItemTestWeaponStats, "VantrelInventoryTests")
QS_IMPLEMENT_CLASS(UItemTestClothingStats, "VantrelInventoryTests")
QS_IMPLEMENT_CLASS(UItemTestBoost_C, "VantrelInventoryTests")
QS_IMPLEMENT_CLASS(UItemTestProficiency, "VantrelInventoryTests")

namespace
{
// Everything SetUp changes in the stats and inventory settings sits in mutable default objects,
// not in the fixture, so whatever is added there has to be undone in TearDown as well.
class ItemTest : public FInventoryTest
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        auto Config = FInventoryTest::GetConfig();
        // The base config is kept and only an "Engine" entry is added, so the item scan and the
        // tables still apply. The class path names the game mode without its leading A.
        Config["Engine"] = "[/Script/EngineSettings.GameMapsSettings]\nGlobalDefaultGameMode=/Script/VantrelInventoryTests.ItemTestGameMode\n";
        return Config;
    }
    void SetUp() override
    {
        FInventoryTest::SetUp();
        Loop.TickFrames(2);
        Config = NewObject<UStatsConfig>();
        // Neither this raw pointer nor the soft pointer in the settings keeps the object alive, so
        // it is rooted against garbage collection.
        Config->AddToRoot();
        Config->WeaponStatsEffectClass = UItemTestWeaponStats::StaticClass();
        Config->ClothingStatsEffectClass = UItemTestClothingStats::StaticClass();
        Config->AttributeGrowthMultiplierPerLevel = NewObject<UCurveTable>(Config);
        Config->AttributeGrowthMultiplierPerLevel->AddRow(FName("WeaponDamage")).AddKey(1.0f, 1.0f);
        // The second call with the same name extends the same row, which then runs from 1 at level
        // 1 to 2 at level 11 and gives 1.5 at level 6. The boost row has a single key and so
        // yields 3 at any level.
        Config->AttributeGrowthMultiplierPerLevel->AddRow(FName("WeaponDamage")).AddKey(11.0f, 2.0f);
        Config->AttributeGrowthMultiplierPerLevel->AddRow(FName("ItemTestBoost")).AddKey(1.0f, 3.0f);
        UVantrelStatsSettings* Stats = GetMutableDefault<UVantrelStatsSettings>();
        // The old value must be read before the next line overwrites it; TearDown writes it back.
        SavedConfig = Stats->StatsConfig;
        Stats->StatsConfig = TSoftObjectPtr<UStatsConfig>(Config);
        auto* Settings = GetMutableDefault<UVantrelInventorySettings>();
        // The boss tag serves as the player tag in these tests, so an actor counts as the player
        // once Wearer has given it that tag.
        Settings->PlayerTag = TAG_Stats_IsBoss;
        Settings->SwordAttackStaminaCostMultipliersByWeaponType = {{EItemWeaponSubtype::Long, 0.25f}};
    }
    void TearDown() override
    {
        GetMutableDefault<UVantrelStatsSettings>()->StatsConfig = SavedConfig;
        auto* Settings = GetMutableDefault<UVantrelInventorySettings>();
        Settings->PlayerTag = FGameplayTag();
        Settings->SwordAttackStaminaCostMultipliersByWeaponType.clear();
        FInventoryTest::TearDown();
    }
    // Spawns a wearer whose id and slots are set before it begins play. With bPlayer false it has
    // the same slots and the same ability system but lacks the player tag, so what it equips gives
    // it no stats.
    AItemTestWearer* Wearer(int32 Id, bool bPlayer = true)
    {
        auto* Actor = World()->SpawnActorDeferred<AItemTestWearer>(AItemTestWearer::StaticClass(), FTransform());
        Actor->Persistency->Id = Id;
        // Two ring slots allow one ring handle to be worn twice at the same time.
        for (EEquipmentSlotType Slot : {EEquipmentSlotType::Weapon, EEquipmentSlotType::Chest, EEquipmentSlotType::Ring, EEquipmentSlotType::Ring2})
            Actor->Inventory->EquipmentSlots[Slot] = nullptr;
        Actor->FinishSpawning(FTransform());
        if (bPlayer)
            Actor->Abilities->AddLooseGameplayTag(TAG_Stats_IsBoss);
        return Actor;
    }
    // Gathers the active effects of a class afresh on each call. Equipping and unequipping change
    // that set, so tests call this again after such a step and do not reuse an earlier result.
    static std::vector<const FActiveGameplayEffect*> Effects(UAbilitySystemComponent& Abilities, const UClass* Class)
    {
        std::vector<const FActiveGameplayEffect*> Found;
        for (FActiveGameplayEffectHandle Handle : Abilities.GetActiveEffectsOfClass(Class))
            Found.push_back(Abilities.GetActiveGameplayEffect(Handle));
        return Found;
    }
    UStatsConfig* Config = nullptr;
    TSoftObjectPtr<UStatsConfig> SavedConfig;
};
} // namespace

TEST_F(ItemTest, AnEquippedWeaponPutsItsLevelledStatsOnThePlayerAndUnequippingRemovesExactlyThem)
{
    auto* Blade = Cast<UItemWeaponDataAsset>(Item("TestBlade"));
    ASSERT_NE(Blade, nullptr);
    // The custom effect has a base magnitude of 0.5, which the growth row of its class scales when
    // the blade is equipped.
    Blade->CustomEffectParameters = {{UItemTestBoost_C::StaticClass(), 0.5f}};
    AItemTestWearer* Actor = Wearer(30);
    UAbilitySystemComponent& Abilities = *Actor->Abilities;
    // Another weapon's stats go first, whoever applied them.
    Abilities.ApplyGameplayEffectToSelf(GetDefault<UItemTestWeaponStats>(), 1.0f, Abilities.MakeEffectContext());
    const FItemHandle Level6 = Handle("TestBlade", 6);
    Actor->Inventory->TryAddItem(Level6, 1, false);
    ASSERT_EQ(Actor->Inventory->TryEquipItem(Level6, false, false), EInventoryResult::Success);

    const auto Stats = Effects(Abilities, UItemTestWeaponStats::StaticClass());
    // The effect applied by hand above is of this same class. Finding one and not two shows that
    // equipping cleared it before adding its own.
    ASSERT_EQ(Stats.size(), 1u);
    const FGameplayEffectSpec& Spec = Stats[0]->Spec;
    // The spec keeps level 0 because the item's level has already gone into the set-by-caller
    // magnitudes; a level here as well could scale them twice.
    EXPECT_EQ(Spec.GetLevel(), 0.0f);
    EXPECT_TRUE(Spec.DynamicAssetTags.HasTagExact(TAG_Stats_Source_Weapon));
    // Growth at level 6 is 1.5 (1 at level 1, 2 at level 11).
    EXPECT_FLOAT_EQ(Spec.GetSetByCallerMagnitude(TAG_Stats_Weapon_Damage_Min), 15.0f);
    // With the growth of 1.5 divided out, the minimum of 15 above and this 30 come to 10 and 20,
    // the values at level 1.
    EXPECT_FLOAT_EQ(Spec.GetSetByCallerMagnitude(TAG_Stats_Weapon_Damage_Max), 30.0f);
    EXPECT_FLOAT_EQ(Spec.GetSetByCallerMagnitude(TAG_Stats_Weapon_DamageAgainstHealthTypeMultiplier), 1.5f);
    EXPECT_FLOAT_EQ(Spec.GetSetByCallerMagnitude(TAG_Stats_AttackStaminaCostMultiplier), 0.75f);
    const auto Custom = Effects(Abilities, UItemTestBoost_C::StaticClass());
    ASSERT_EQ(Custom.size(), 1u);
    EXPECT_FLOAT_EQ(Custom[0]->Spec.GetSetByCallerMagnitude(TAG_Stats_CustomModifier), 1.5f); // row "ItemTestBoost": 3 * 0.5
    // One entry is recorded for each effect applied under the item's handle: the weapon stats and
    // the custom effect. Unequipping relies on these entries to find what it must remove.
    EXPECT_EQ(Actor->Inventory->ItemEffectHandles.count(Level6), 2u);
    // (30 + 15) / 2 * speed 2 * 1.35.
    EXPECT_FLOAT_EQ(Blade->GetDamagePerSecond(6, &Abilities), 60.75f);
    EXPECT_FLOAT_EQ(Blade->GetWeaponDamage(Level6, EWeaponDamageEdge::Max, &Abilities), 30.0f);

    // Both effects and both recorded handles must go. An effect left behind would keep boosting a
    // player who no longer wears the blade.
    Actor->Inventory->UnequipItem(EEquipmentSlotType::Weapon, false);
    EXPECT_TRUE(Effects(Abilities, UItemTestWeaponStats::StaticClass()).empty());
    EXPECT_TRUE(Effects(Abilities, UItemTestBoost_C::StaticClass()).empty());
    EXPECT_EQ(Actor->Inventory->ItemEffectHandles.count(Level6), 0u);
    Blade->CustomEffectParameters.clear();
}

TEST_F(ItemTest, OnlyTheBearerOfThePlayerTagGetsEquipmentStats)
{
    // The slots, the ability system and the steps are those of a player; only the tag is missing.
    // No effect may be applied then, and no handle recorded for a later removal.
    AItemTestWearer* Actor = Wearer(31, false);
    const FItemHandle Blade = Handle("TestBlade", 3);
    Actor->Inventory->TryAddItem(Blade, 1, false);
    Actor->Inventory->TryEquipItem(Blade, false, false);
    EXPECT_TRUE(Effects(*Actor->Abilities, UItemTestWeaponStats::StaticClass()).empty());
    EXPECT_TRUE(Actor->Inventory->ItemEffectHandles.empty());
}

TEST_F(ItemTest, ARingWornTwiceLosesOneWearingsEffectsPerUnequip)
{
    AItemTestWearer* Actor = Wearer(32);
    UInventoryComponent& Inventory = *Actor->Inventory;
    const FItemHandle Band = Handle("TestBand", 2);
    // Two units are added because each ring slot takes up one of them.
    Inventory.TryAddItem(Band, 2, false);
    EXPECT_THAT(Item("TestBand")->GetMatchingEquipmentSlots(&Inventory), ElementsAre(EEquipmentSlotType::Ring, EEquipmentSlotType::Ring2));
    Inventory.TryEquipItemInSlot(Band, EEquipmentSlotType::Ring, false, false);
    Inventory.TryEquipItemInSlot(Band, EEquipmentSlotType::Ring2, false, false);
    auto Worn = Effects(*Actor->Abilities, UItemTestClothingStats::StaticClass());
    // Both slots wear the same item handle, so the effects are told apart by wearing and not by
    // item: two of them now, one after the first unequip, none after the second.
    ASSERT_EQ(Worn.size(), 2u);
    EXPECT_TRUE(Worn[0]->Spec.DynamicAssetTags.HasTagExact(TAG_Stats_Source_Clothing));
    EXPECT_TRUE(Worn[0]->Spec.HasSetByCallerMagnitude(TAG_Stats_Clothing_Toughness));
    // Only one entry recorded under this handle may be removed here. Erasing all entries by key
    // would strip the stats of the ring that is still on the other hand.
    Inventory.UnequipItem(EEquipmentSlotType::Ring, false);
    EXPECT_EQ(Effects(*Actor->Abilities, UItemTestClothingStats::StaticClass()).size(), 1u);
    EXPECT_EQ(Inventory.ItemEffectHandles.count(Band), 1u);
    Inventory.UnequipItem(EEquipmentSlotType::Ring2, false);
    EXPECT_TRUE(Effects(*Actor->Abilities, UItemTestClothingStats::StaticClass()).empty());
}

TEST_F(ItemTest, AGarmentsPenaltyFollowsTheWearersProficiencyInEveryLoadoutThatWearsIt)
{
    auto* Coat = Cast<UItemClothingDataAsset>(Item("TestCoat"));
    ASSERT_NE(Coat, nullptr);
    Coat->ArmorType = EArmorType::Heavy; // 0.25 without the heavy-weight proficiency
    // The custom effect is there to show that the penalty reaches it too, and not only the
    // garment's own toughness.
    Coat->CustomEffectParameters = {{UItemTestBoost_C::StaticClass(), 2.0f}};
    AItemTestWearer* Actor = Wearer(33);
    UAbilitySystemComponent& Abilities = *Actor->Abilities;
    UInventoryComponent& Inventory = *Actor->Inventory;
    const FItemHandle Worn = Handle("TestCoat", 1);
    Inventory.TryAddItem(Worn, 1, false);
    ASSERT_EQ(Inventory.TryEquipItem(Worn, false, false), EInventoryResult::Success);
    // (toughness 8, custom 2 x growth 3) x (1 - penalty), one effect of each however often the tag moves.
    const auto Expect = [&](float Toughness, float Custom, const char* When) {
        // The effects are looked up on each call, because a change of the proficiency tag replaces
        // them. When names the step, as the same checks run several times.
        const auto Stats = Effects(Abilities, UItemTestClothingStats::StaticClass());
        const auto Boost = Effects(Abilities, UItemTestBoost_C::StaticClass());
        ASSERT_EQ(Stats.size(), 1u) << When;
        ASSERT_EQ(Boost.size(), 1u) << When;
        EXPECT_FLOAT_EQ(Stats[0]->Spec.GetSetByCallerMagnitude(TAG_Stats_Clothing_Toughness), Toughness) << When;
        EXPECT_FLOAT_EQ(Boost[0]->Spec.GetSetByCallerMagnitude(TAG_Stats_CustomModifier), Custom) << When;
        EXPECT_EQ(Inventory.ItemEffectHandles.count(Worn), 2u) << When;
    };
    // Without the tag a quarter is lost: 8 x 0.75 = 6 for the toughness and 2 x 3 x 0.75 = 4.5 for
    // the custom effect. With the tag both are whole, at 8 and 6.
    Expect(6.0f, 4.5f, "equipped without the proficiency");
    Abilities.AddLooseGameplayTag(TAG_CharDev_Proficiency_ArmorHeavyWeight);
    Expect(8.0f, 6.0f, "proficient");
    // Losing the tag brings the penalty back while the coat stays on; nothing has to be equipped
    // again by hand.
    Abilities.RemoveLooseGameplayTag(TAG_CharDev_Proficiency_ArmorHeavyWeight);
    Expect(6.0f, 4.5f, "the proficiency lost");

    // Loadout 1 never wrote the chest slot: it wears the coat it borrows, and the coat follows there too.
    Inventory.SetActiveLoadout(1);
    ASSERT_EQ(Inventory.GetEquippedHandle(EEquipmentSlotType::Chest, -1, true), Worn);
    Abilities.AddLooseGameplayTag(TAG_CharDev_Proficiency_ArmorHeavyWeight);
    Expect(8.0f, 6.0f, "proficient while borrowing");
    Abilities.RemoveLooseGameplayTag(TAG_CharDev_Proficiency_ArmorHeavyWeight);

    // A garment that itself makes the wearer proficient is put on again once, not for ever.
    Coat->ArmorType = EArmorType::Medium;
    Coat->CustomEffectParameters = {{UItemTestProficiency::StaticClass(), 1.0f}};
    // Taking the coat off and putting it on again makes the new armour type and the new effect
    // list count. The old effects go with the unequip, before the new ones are applied.
    Inventory.UnequipItem(EEquipmentSlotType::Chest, false);
    ASSERT_EQ(Inventory.TryEquipItem(Worn, false, false), EInventoryResult::Success);
    // The tag comes from the coat's own effect. Equipping it therefore moves the tag it listens
    // to, which is where an endless round of reapplying could start.
    EXPECT_TRUE(Abilities.HasMatchingGameplayTag(TAG_CharDev_Proficiency_ArmorMediumWeight));
    Abilities.AddLooseGameplayTag(TAG_CharDev_Proficiency_ArmorMaster);
    // A further proficiency tag has just been added while the coat's own is active. If each
    // reapplication set off another, effects would pile up or the call would not return; one of
    // each shows that it settles.
    EXPECT_EQ(Effects(Abilities, UItemTestProficiency::StaticClass()).size(), 1u);
    EXPECT_EQ(Effects(Abilities, UItemTestClothingStats::StaticClass()).size(), 1u);
    Coat->ArmorType = EArmorType::None;
    Coat->CustomEffectParameters.clear();
}

TEST_F(ItemTest, NamesOfRowsDropTheirSuffixes)
{
    // Only the NGP suffix is cut off, in upper or lower case. A number at the end stays part of
    // the row name.
    EXPECT_EQ(UItemWeaponDataAsset::GetAppearanceRowName("DA_Sword_NGP"), FName("DA_Sword"));
    EXPECT_EQ(UItemWeaponDataAsset::GetAppearanceRowName("DA_Sword_ngp"), FName("DA_Sword"));
    EXPECT_EQ(UItemWeaponDataAsset::GetAppearanceRowName("DA_Sword_3"), FName("DA_Sword_3"));
}

TEST_F(ItemTest, EveryKindsConstructorSetsItsDefaults)
{
    // The flags are bits of one mask and the table compares the whole mask, so U | S fails both
    // for a missing bit and for an extra one.
    constexpr uint8 U = uint8(EItemProperty::IsUsable), S = uint8(EItemProperty::IsStackable), E = uint8(EItemProperty::IsEquippable);
    struct FCase
    {
        const UItemBaseDataAsset* Item;
        EItemType Type;
        EItemRarityType Rarity;
        uint8 Flags;
        float Weight;
        bool bSingleUse;
        size_t Slots;
    };
    using R = EItemRarityType;
    // The values are read from the class default objects, so they show what the constructors set
    // and owe nothing to the test content.
    const FCase Cases[] = {
        {GetDefault<UItemQuestDataAsset>(), EItemType::Quest, R::Common, 0, 0.0f, false, 0},
        {GetDefault<UItemJunkDataAsset>(), EItemType::Junk, R::Junk, S, 0.0f, false, 0},
        {GetDefault<UItemCatalystDataAsset>(), EItemType::Catalyst, R::Common, 0, 0.0f, false, 0},
        {GetDefault<UItemKeyDataAsset>(), EItemType::Key, R::Common, 0, 0.0f, false, 0},
        {GetDefault<UItemValuableDataAsset>(), EItemType::Valuable, R::Common, S, 0.0f, false, 0},
        {GetDefault<UItemSilverDataAsset>(), EItemType::Silver, R::Common, S, 1.0f, false, 0},
        {GetDefault<UItemToothDataAsset>(), EItemType::Tooth, R::Common, S, 0.0f, false, 0},
        {GetDefault<UItemCurrencyDataAsset>(), EItemType::Currency, R::Common, S, 0.0f, false, 0},
        {GetDefault<UItemUtilityDataAsset>(), EItemType::Utility, R::Common, S, 0.0f, false, 0},
        {GetDefault<UItemTorchDataAsset>(), EItemType::Utility, R::Common, U | S, 0.0f, false, 0},
        {GetDefault<UItemReadableDataAsset>(), EItemType::Readable, R::Common, U, 0.0f, false, 0},
        {GetDefault<UItemRecipeDataAsset>(), EItemType::Recipe, R::Common, U, 0.0f, true, 0},
        {GetDefault<UItemCharDevDataAsset>(), EItemType::CharDev, R::Common, U | S, 0.0f, false, 0},
        {GetDefault<UItemConsumableDataAsset>(), EItemType::Consumable, R::Common, U | S, 0.0f, false, 4},
        {GetDefault<UItemRespecDataAsset>(), EItemType::Consumable, R::Common, U | S, 0.0f, false, 4},
        {GetDefault<UItemIngredientDataAsset>(), EItemType::Ingredient, R::Common, U | S, 0.0f, false, 0},
        {GetDefault<UItemServiceDataAsset>(), EItemType::Service, R::Common, U | S, 0.0f, false, 0},
        {GetDefault<UItemWeaponDataAsset>(), EItemType::Weapon, R::Common, U | E, 0.0f, false, 2},
        {GetDefault<UItemClothingDataAsset>(), EItemType::Clothing, R::Common, U | E, 0.0f, false, 0},
    };
    for (const FCase& Case : Cases)
    {
        // Adds the class name to every failure in this round of the loop, as the checks themselves
        // do not say which row they belong to.
        SCOPED_TRACE(Case.Item->GetClass()->GetName());
        EXPECT_EQ(Case.Item->ItemType, Case.Type);
        EXPECT_EQ(Case.Item->ItemRarity, Case.Rarity);
        EXPECT_EQ(Case.Item->ItemProperties, Case.Flags);
        EXPECT_EQ(Case.Item->ItemWeight, Case.Weight);
        EXPECT_EQ(Case.Item->IsSingleUse, Case.bSingleUse);
        EXPECT_EQ(Case.Item->MatchingEquipmentSlots.size(), Case.Slots);
    }
    // The table compares only the number of slots. ElementsAre also fixes which slots they are and
    // their order.
    EXPECT_THAT(GetDefault<UItemConsumableDataAsset>()->MatchingEquipmentSlots,
                ElementsAre(EEquipmentSlotType::Quickslot1, EEquipmentSlotType::Quickslot2, EEquipmentSlotType::Quickslot3, EEquipmentSlotType::Quickslot4));
    // Char-dev items, respec items and recipes are consumed by their own logic.
    EXPECT_FALSE(GetDefault<UItemCharDevDataAsset>()->ShouldRemoveOnUse());
    EXPECT_FALSE(GetDefault<UItemRespecDataAsset>()->ShouldRemoveOnUse());
    EXPECT_FALSE(GetDefault<UItemRecipeDataAsset>()->ShouldRemoveOnUse());
}

TEST_F(ItemTest, UsingItemsFollowsTheUsersFormAndDispatchesToItsHandlers)
{
    // Another test uses storage id 33 as well. They do not meet, because SetUp resets the
    // persistent data before each test.
    AItemTestWearer* Actor = Wearer(33);
    UInventoryComponent& Inventory = *Actor->Inventory;
    const FItemHandle Potion = Handle("TestPotion");
    Inventory.TryAddItem(Potion, 1, false);
    std::vector<int32> Seen;
    // The listener notes how many potions are left at the moment of the event. Seen thus tells how
    // often the event was raised, and whether the unit had already been removed by then.
    Inventory.OnItemUsedNative.AddLambda([&](FItemHandle) { Seen.push_back(Inventory.GetItemQuantity(Potion, false)); });
    Actor->Abilities->AddLooseGameplayTag(TAG_Player_IsVampire);
    EXPECT_EQ(Item("TestPotion")->CanUseItem(Potion, &Inventory), EItemUsableResult::ConsumableAsHumanOnly);
    // A refused use must raise no event. Seen has a single entry at the end, and that one comes
    // from the use that succeeds.
    EXPECT_EQ(Inventory.UseItem(Potion), EInventoryResult::ItemNotUsable);
    Actor->Abilities->RemoveLooseGameplayTag(TAG_Player_IsVampire);
    EXPECT_EQ(Inventory.UseItem(Potion), EInventoryResult::Success);
    EXPECT_THAT(Seen, ElementsAre(0)); // raised after the last unit went

    UItemTorchDataAsset* Torch = NewObject<UItemTorchDataAsset>();
    // The method is called directly on a new object, so no stack is needed. The toggle reaches the
    // actor by way of the inventory that is passed in.
    Torch->OnItemUsed(InvalidItemHandle, &Inventory);
    EXPECT_EQ(Actor->Toggles, 1);
    // The handle 7 belongs to no item of this test; what matters is that it arrives at the game
    // mode unchanged.
    NewObject<UItemRespecDataAsset>()->OnItemUsed(7, &Inventory);
    auto* GameMode = World()->GetAuthGameMode<AItemTestGameMode>();
    ASSERT_NE(GameMode, nullptr);
    EXPECT_THAT(GameMode->Respecs, ElementsAre(7));

    // Using an equipped weapon takes it off.
    const FItemHandle Blade = Handle("TestBlade", 1);
    Inventory.TryAddItem(Blade, 1, false);
    // The first use puts the blade on. The second finds it worn, takes it off and reports that
    // with a result of its own, so a caller that tests for Success alone would miss it.
    EXPECT_EQ(Inventory.UseItem(Blade), EInventoryResult::Success);
    EXPECT_EQ(Inventory.UseItem(Blade), EInventoryResult::ItemUnequipped);
}

TEST_F(ItemTest, RollSeedsMixTheLootSeedStorageAndSaltOnUnsigned32Bits)
{
    struct FCase
    {
        uint32 Seed, Storage, Salt, Expected;
    };
    // The expected numbers pin the mixing formula bit for bit, since any change to it gives the
    // same storage a different seed. The rows go up to 0x7FFFFFFF and 0xFFFFFFFF, where signed
    // arithmetic or a wider type is most likely to show.
    for (const FCase& Case : {FCase{0, 0, 0, 0xCD94BFDEu}, FCase{1, 2, 0, 0xCD94AF4Du}, FCase{0x7FFFFFFF, 42, 0, 0x8103B4CDu},
                              FCase{12345, 0xFFFFFFFF, 7, 0xC8F2D6B0u}})
    {
        EXPECT_EQ(UInventorySubsystem::MakeRollSeed(Case.Seed, Case.Storage, Case.Salt), Case.Expected);
    }
}

TEST_F(ItemTest, LevelRollsStayWithinOneAndTheCapAndFollowTheVariations)
{
    auto* Blade = Cast<UItemWeaponDataAsset>(Item("TestBlade"));
    // With a player level of 10 the spread of -2 to 3 allows the levels 8 to 13, which are the
    // bounds checked in the loop.
    Blade->MinItemLevelVariation = -2;
    Blade->MaxItemLevelVariation = 3;
    // The fixed seed makes all the rolls of this test repeatable.
    FRandomStream Stream(5);
    for (int I = 0; I < 50; ++I)
    {
        const uint8 Level = Inventories()->RollItemLevel(World(), Blade, 10, Stream);
        ASSERT_GE(Level, 8);
        ASSERT_LE(Level, 13);
    }
    Blade->MinItemLevelVariation = -20;
    Blade->MaxItemLevelVariation = -30; // below the minimum: player level + minimum, at least 1
    // The range is inverted, so the minimum alone counts: 10 - 20 = -10, which is raised to 1.
    EXPECT_EQ(Inventories()->RollItemLevel(World(), Blade, 10, Stream), 1);
    Blade->MinItemLevelVariation = 200;
    Blade->MaxItemLevelVariation = 0;
    // Again the minimum counts: 10 + 200 = 210, which is cut down to the level cap.
    EXPECT_EQ(Inventories()->RollItemLevel(World(), Blade, 10, Stream), Inventories()->GetLevelCap());
    Blade->MinItemLevelVariation = Blade->MaxItemLevelVariation = 0;
    // Junk has no levels and rolls 0, whatever the player's level. The bounds of 1 and the cap
    // hold for items that do have levels.
    EXPECT_EQ(Inventories()->RollItemLevel(World(), Item("TestJunk"), 10, Stream), 0);
}

TEST_F(ItemTest, MissingLevelsAreRolledAndReplaceTheHandleEverywhere)
{
    AItemTestWearer* Actor = Wearer(34);
    UInventoryComponent& Inventory = *Actor->Inventory;
    Inventory.bIsPlayerInventory = true;
    const FItemHandle Unlevelled = Handle("TestBlade", 0);
    // Level 0 stands for a level not yet rolled. Two units are added so that the quantity can be
    // seen to survive the change of handle.
    Inventory.TryAddItem(Unlevelled, 2, false);
    Inventory.TryEquipItem(Unlevelled, false, false);
    Inventory.SetActiveLoadout(1);
    // The blade is equipped in loadout 1 as well, so that both loadouts hold the old handle
    // themselves.
    Inventory.TryEquipItem(Unlevelled, false, false);
    Inventory.RollMissingItemLevels(Inventory.GetStorage());
    const FInventoryStorageState& State = *Inventory.GetStorage();
    // The rolled handle takes the place of the old one at the same index, so the stack keeps its
    // position and its quantity.
    const FItemHandle Rolled = State.ItemHandles[0];
    EXPECT_NE(Rolled, Unlevelled);
    EXPECT_EQ(Inventories()->GetLevelForHandle(Rolled), 10); // no spread, no curves: the player level
    EXPECT_EQ(State.ItemQuantities[0], 2);
    // The loadouts store handles too. If only the stack changed, their slots would still name the
    // level 0 blade, which the inventory no longer holds.
    for (const FInventoryLoadout& Loadout : State.Loadouts)
        EXPECT_THAT(Loadout.SlotHandles, ElementsAre(Rolled));
}

TEST_F(ItemTest, TheWeightedPickDampsByHistoryAndPrefersPity)
{
    const UItemBaseDataAsset* Seen = Item("TestBlade");
    // The blade stands in the item history twice, so its damping factor of 0.5 applies twice.
    const UItemBaseDataAsset* HistoryItems[] = {Seen, Seen};
    // A mask has one bit for each slot type, at the position given by the enum value. Candidates
    // carry the same kind of mask, so a shared slot is found by comparing bits.
    const uint32 Masks[] = {1u << uint8(EEquipmentSlotType::Chest)};
    const FLootHistoryView History{HistoryItems, Masks, 0.5f, 0.9f};
    const FLootCandidate Candidates[] = {{Item("TestBlade"), 1, 8.0f, 1u << uint8(EEquipmentSlotType::Weapon)},
                                         {Item("TestCoat"), 1, 10.0f, 1u << uint8(EEquipmentSlotType::Chest)},
                                         {Item("TestJunk"), 1, 1.0f, 0, true}};
    float Weights[3];
    LootPick::DampedWeights(Candidates, History, Weights);
    // The blade gets 8 x 0.5 x 0.5 = 2 for two earlier sightings. The coat gets 10 x 0.9 = 9,
    // because its chest slot is in the slot history. The junk is in neither history and keeps its
    // 1.
    EXPECT_THAT(Weights, ElementsAre(2.0f, 9.0f, 1.0f));
    for (int32 Seed = 0; Seed < 20; ++Seed)
    {
        FRandomStream Stream(Seed);
        // Candidate 2 has the lowest weight of the three, but it is the one with the pity flag
        // set, and it wins for every seed.
        ASSERT_EQ(LootPick::PickCandidate(Candidates, History, Stream), 2);
        // A second stream with the same seed takes two fractions by hand and must end in the same
        // state. The pick thus uses exactly two draws even when pity decides it, and whatever is
        // rolled next from the stream does not shift.
        FRandomStream TwoDraws(Seed);
        TwoDraws.GetFraction();
        TwoDraws.GetFraction();
        EXPECT_EQ(Stream.GetCurrentSeed(), TwoDraws.GetCurrentSeed());
    }
}

namespace
{
// Builds a table of one level set with one set and one group that holds all the items: 2 to 4
// items, up to 3 of each, and 5 to 50 coins with a chance of 1. Every push_back copies its
// argument, so each level has to be complete before it is added to the one above; later changes to
// the local would not reach the table.
ULootTableDataAsset* MakeTable(const std::vector<UItemBaseDataAsset*>& Items)
{
    auto* Table = NewObject<ULootTableDataAsset>();
    FLootTableLevelSetConfig LevelSet;
    LevelSet.CurrencySpawnChance = 1.0f;
    LevelSet.MinCurrency = 5;
    LevelSet.MaxCurrency = 50;
    FLootTableSetConfig Set;
    Set.MinItems = 2;
    Set.MaxItems = 4;
    FLootTableItemGroup Group;
    for (UItemBaseDataAsset* Item : Items)
    {
        FLootTableItemConfig Entry;
        Entry.Item = Item;
        Entry.MaxQuantity = 3;
        Group.LootTableItems.push_back(Entry);
    }
    Set.LootTableGroups.push_back(Group);
    LevelSet.LootTableSets.push_back(Set);
    Table->LootTableLevelSets.push_back(LevelSet);
    return Table;
}
} // namespace

TEST_F(ItemTest, TheLootOfASeedAndStorageIsTheSameEveryTimeAndHistoriesStayBounded)
{
    ULootTableDataAsset* Table = MakeTable({Item("TestBlade"), Item("TestCoat"), Item("TestJunk"), Item("TestPotion")});
    // Each roll starts with an empty output and empty options, and only the storage id differs
    // between calls. The histories live in the subsystem's persistent data, so they carry over
    // from one roll to the next.
    const auto Roll = [&](uint32 Storage) {
        std::map<FItemHandle, int32> Output;
        std::map<FName, bool> Options;
        FLootGenerationData Data;
        Data.LootTable = Table;
        Data.Output = &Output;
        Data.Options = &Options;
        Data.StorageId = Storage;
        Data.OwnerLevel = 3;
        Inventories()->GenerateItemLoot(Data);
        return Output;
    };
    // This has to be a copy, since the roll writes to the persistent data itself.
    const FInventoryPersistentData Before = Inventories()->GetPersistentData();
    const auto First = Roll(77);
    EXPECT_FALSE(First.empty());
    // A roll may yield up to four items, yet each history holds no more than two entries after it.
    EXPECT_LE(Inventories()->GetPersistentData().LastSpawnedItems.size(), 2u);
    EXPECT_LE(Inventories()->GetPersistentData().LastSpawnedEquippableItems.size(), 2u);
    // Histories damp the weights of a roll. Without putting them back, the second roll for storage
    // 77 would start from other weights and could come out differently.
    Inventories()->GetPersistentData() = Before;
    EXPECT_EQ(Roll(77), First);
    // Ten more storages, 78 to 87, are rolled without a reset, so a history that was not trimmed
    // would grow past the limit here.
    for (int I = 0; I < 10; ++I)
        Roll(78 + I);
    EXPECT_LE(Inventories()->GetPersistentData().LastSpawnedItems.size(), 2u);
    EXPECT_LE(Inventories()->GetPersistentData().LastSpawnedEquippableItems.size(), 2u);
}

TEST_F(ItemTest, AContainerRollsOnceAndARefusedAddRollsAgainLater)
{
    ULootTableDataAsset* Table = MakeTable({Item("TestJunk")});
    AInventoryTestActor* Chest = Spawn(40, [&](UInventoryComponent& Inventory) { Inventory.LootTable = Table; });
    EXPECT_FALSE(Chest->Inventory->IsEmpty()); // the loot is still to come
    Chest->Inventory->GenerateAndCommitLoot(ELootGenerationSource::Default);
    EXPECT_TRUE(Chest->Inventory->GetStorage()->StateFlags & StorageFlagLootGenerated);
    // Copied, so that the comparison after the second call is with the earlier state and not with
    // the storage itself.
    const std::vector<FItemHandle> Stacks = Chest->Inventory->GetStorage()->ItemHandles;
    // The flag set by the first call makes this one leave the stacks as they are; otherwise each
    // opening of the chest could bring more loot.
    Chest->Inventory->GenerateAndCommitLoot(ELootGenerationSource::Default);
    EXPECT_EQ(Chest->Inventory->GetStorage()->ItemHandles, Stacks);

    AInventoryTestActor* Small = Spawn(41, [&](UInventoryComponent& Inventory) {
        Inventory.LootTable = Table;
        // One unit of junk weighs 1, so not even the smallest roll fits under a limit of 0.5 and
        // the add is refused.
        Inventory.WeightLimit = 0.5f;
    });
    Small->Inventory->GenerateAndCommitLoot(ELootGenerationSource::Default);
    // The flag stays clear when the loot could not be added. Were it set anyway, the container
    // would remain empty for good.
    EXPECT_FALSE(Small->Inventory->GetStorage()->StateFlags & StorageFlagLootGenerated);
}

TEST_F(ItemTest, ACorpsesWornSwordBreaksAndUnbreakableTypesAreNotLooted)
{
    auto* Table = NewObject<ULootTableDataAsset>();
    Table->LootTableLevelSets.push_back(FLootTableLevelSetConfig()); // both chances 0: everything breaks
    AItemTestWearer* Corpse = Wearer(42, false);
    Corpse->Inventory->LootTable = Table;
    const FItemHandle Blade = Handle("TestBlade", 4), Coat = Handle("TestCoat", 4), Band = Handle("TestBand", 4);
    Corpse->Inventory->AddItems({{Blade, 1}, {Coat, 1}, {Band, 1}}, false);
    Corpse->Inventory->TryEquipItem(Blade, false, false);
    Corpse->Inventory->GenerateBrokenLoot();
    EXPECT_EQ(Corpse->Inventory->GetItemQuantity(Blade, false), 0);
    // Handle is called without a level here, so the broken blade is held at level 0 although the
    // blade that broke had level 4.
    EXPECT_EQ(Corpse->Inventory->GetItemQuantity(Handle("TestBrokenBlade"), false), 1);
    EXPECT_EQ(Corpse->Inventory->GetItemToLoot(Coat), InvalidItemHandle); // no broken version: nothing
    EXPECT_EQ(Corpse->Inventory->GetItemToLoot(Band), Band);              // jewellery never breaks

    AInventoryTestActor* Looter = Spawn(43);
    // The coat has nothing to be looted as, so the transfer fails. The unit stays on the corpse:
    // it is neither handed over nor lost.
    EXPECT_EQ(Inventories()->TransferItemInternal(Corpse->Inventory, Looter->Inventory, Coat, 1, false), EInventoryResult::Failure);
    EXPECT_EQ(Corpse->Inventory->GetItemQuantity(Coat, false), 1);
}

TEST_F(ItemTest, AnUpgradeIsCheckedWholeBeforeAnythingChangesAndPaysTheSmith)
{
    AItemTestWearer* Actor = Wearer(44);
    UInventoryComponent& Inventory = *Actor->Inventory;
    AInventoryTestActor* Smith = Spawn(45);
    const FItemHandle Blade = Handle("TestBlade", 2);
    Inventory.TryAddItem(Blade, 1, false);
    Inventory.TryEquipItem(Blade, false, false);
    Inventory.AddCurrency(ECurrencyType::Coin, 1000);
    const int32 Cost = Item("TestBlade")->GetUpgradeCost(Blade, &Inventory, 4);
    // With a cost of 0 the coin checks below would pass without any payment.
    ASSERT_GT(Cost, 0);

    // Over the weight limit the upgraded unit would not come back: refused, nothing changes.
    Inventory.WeightLimit = 1.0f;
    FItemHandle Upgraded = 0;
    // The blade weighs 2 and cannot return under a limit of 1. The checks that follow go through
    // all that an upgrade touches, the output handle, the stack, the worn slot and the coin, and
    // find no half-done step.
    EXPECT_EQ(Inventory.UpgradeItem(Smith->Inventory, Blade, 4, Upgraded, false), EInventoryResult::NotEnoughSpace);
    EXPECT_EQ(Upgraded, InvalidItemHandle);
    EXPECT_EQ(Inventory.GetItemQuantity(Blade, false), 1);
    EXPECT_EQ(Inventory.GetEquippedHandle(EEquipmentSlotType::Weapon, -1, true), Blade);
    EXPECT_EQ(Inventory.GetCurrencyAmount(ECurrencyType::Coin), 1000);

    // A limit of 0 means no limit, so the same upgrade now goes through.
    Inventory.WeightLimit = 0.0f;
    EXPECT_EQ(Inventory.UpgradeItem(Smith->Inventory, Blade, 4, Upgraded, false), EInventoryResult::Success);
    EXPECT_EQ(Upgraded, Handle("TestBlade", 4));
    // The weapon slot must follow to the new handle, or the player would be left wearing a blade
    // that is no longer in the inventory.
    EXPECT_EQ(Inventory.GetEquippedHandle(EEquipmentSlotType::Weapon, -1, true), Upgraded);
    EXPECT_EQ(Inventory.GetCurrencyAmount(ECurrencyType::Coin), 1000 - Cost);
    // The coin moves to the smith in full, so the two balances still add up to 1000.
    EXPECT_EQ(Smith->Inventory->GetCurrencyAmount(ECurrencyType::Coin), Cost);
    EXPECT_EQ(Inventory.ItemEffectHandles.count(Blade), 0u);
    // The effects move along with the handle: the old one has no entry left, and the new one has a
    // single entry for the weapon stats.
    EXPECT_EQ(Inventory.ItemEffectHandles.count(Upgraded), 1u);
    // The blade already has level 4, so asking for level 4 is refused. Upgraded is passed here
    // both as the item and as the output.
    EXPECT_EQ(Inventory.UpgradeItem(Smith->Inventory, Upgraded, 4, Upgraded, false), EInventoryResult::ItemNotUpgradeable);
}

TEST_F(ItemTest, ATransactionSettlesCoinFirstAndChangesNothingWhenASideRefuses)
{
    AInventoryTestActor* Player = Spawn(50, [](UInventoryComponent& Inventory) { Inventory.bIsPlayerInventory = true; });
    AInventoryTestActor* Merchant = Spawn(51);
    const FItemHandle Junk = Handle("TestJunk"), Blade = Handle("TestBlade", 1);
    Player->Inventory->AddItems({{Junk, 4}}, false);
    Merchant->Inventory->AddItems({{Blade, 1}}, false);

    // The third field lists what the first inventory gives, the fourth what it receives. The net
    // is seen from that side, so a negative amount is what the player has to pay.
    FInventoryTransaction Sell{Player->Inventory, Merchant->Inventory, {{Junk, 4}}, {}};
    EXPECT_EQ(Sell.GetNetCurrency(), 0); // junk sells for 0 in the tests' content
    FInventoryTransaction Buy{Player->Inventory, Merchant->Inventory, {}, {{Blade, 1}}};
    EXPECT_EQ(Buy.GetNetCurrency(), -40);
    // The player has no coin yet. The lack of it is reported with its own result, before the goods
    // are looked at.
    EXPECT_EQ(Buy.Apply(), EInventoryTransactionResult::NotEnoughCurrencyDownstream);
    Player->Inventory->AddCurrency(ECurrencyType::Coin, 100);
    Player->Inventory->WeightLimit = 1.0f; // the blade weighs 2, the junk 4
    // The player can now pay the 40, but the blade does not fit. The next two checks show that the
    // payment was not kept and that the blade is still with the merchant.
    EXPECT_EQ(Buy.Apply(), EInventoryTransactionResult::Failure);
    EXPECT_EQ(Player->Inventory->GetCurrencyAmount(ECurrencyType::Coin), 100);
    EXPECT_EQ(Merchant->Inventory->GetItemQuantity(Blade, false), 1);
    Player->Inventory->WeightLimit = 0.0f;
    // The same transaction object is applied again after two refusals, so a refusal leaves nothing
    // on it that spoils a later attempt. 40 of the 100 coins move, which leaves the player 60.
    EXPECT_EQ(Buy.Apply(), EInventoryTransactionResult::Success);
    EXPECT_EQ(Player->Inventory->GetCurrencyAmount(ECurrencyType::Coin), 60);
    EXPECT_EQ(Merchant->Inventory->GetCurrencyAmount(ECurrencyType::Coin), 40);
    EXPECT_EQ(Player->Inventory->GetItemQuantity(Blade, false), 1);
    // A trade with nothing on either side has nothing to refuse and counts as a success, not as an
    // error.
    FInventoryTransaction Empty{Player->Inventory, Merchant->Inventory, {}, {}};
    EXPECT_EQ(Empty.Apply(), EInventoryTransactionResult::Success);
}

TEST_F(ItemTest, APriceBeyondInt32CannotBePaidInsteadOfWrapping)
{
    AInventoryTestActor* Player = Spawn(52, [](UInventoryComponent& Inventory) { Inventory.bIsPlayerInventory = true; });
    AInventoryTestActor* Merchant = Spawn(53);
    const FItemHandle Potion = Handle("TestPotion");
    Merchant->Inventory->AddItems({{Potion, 3000}}, false);
    // The player gets the most that an int32 holds, 2,147,483,647 coins, so no balance of that
    // type could pay the price below.
    Player->Inventory->AddCurrency(ECurrencyType::Coin, std::numeric_limits<int32>::max());
    FInventoryTransaction Buy{Player->Inventory, Merchant->Inventory, {}, {{Potion, 3000}}};
    // 3000 potions at 1,000,000 each need 64 bits. Cut to 32 bits, -3,000,000,000 would become
    // 1,294,967,296, and the purchase would look like a gain for the player.
    EXPECT_EQ(Buy.GetNetCurrency(), -3000000000LL);
    EXPECT_EQ(Buy.Apply(), EInventoryTransactionResult::NotEnoughCurrencyDownstream);
    EXPECT_EQ(Player->Inventory->GetItemQuantity(Potion, false), 0);
    EXPECT_EQ(Player->Inventory->GetCurrencyAmount(ECurrencyType::Coin), std::numeric_limits<int32>::max());
}

