/*
 * Applies actor and pawn states to a live character, to the stub that stands for it, or to a
 * persistent record, and checks both the result and the refusals. Recording doubles for inventory,
 * appearance, movement and persistency note the calls they receive, and the tests read those notes
 * back. The fixture installs the service doubles before the engine starts, then makes one stub
 * with identifier 42 and one character whose own inventory is taken away. The later tests use the
 * same set-up for the blueprint function library, the equipping of default items and the filling
 * of a stub's stored inventory.
 */
#include "Actors/ActorStateAppearance.h"
#include "Actors/ActorStateDisableFocusHighlight.h"
#include "Actors/ActorStateForcedFistfight.h"
#include "Actors/ActorStateMovement.h"
#include "Actors/ActorStateOneLinerInteraction.h"
#include "Actors/ActorStateTag.h"
#include "Actors/ActorStateTest.h"
#include "Actors/ActorStateTorch.h"
#include "Actors/PawnStateUnequipEverything.h"
#include "Actors/PawnStateUnequipFromSlot.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "ActorStubDoubles.h"
#include "Appearance/AppearanceBase.h"
#include "Appearance/AppearanceComponent.h"
#include "Characters/QuillstoneCharacterBase.h"
#include "Definitions/VantrelNPCDefinition.h"
#include "Items/ItemBaseDataAsset.h"
#include "Debug/QSDebugInfoSubsystem.h"
#include "QSBlueprintFunctionLibrary.h"
#include "Interfaces/QuestExtensionBlueprintLibrary.h"
#include "Framework/NavigationSystem.h"
#include "Debug/TextRenderTestComponent.h"
#include "CombatDoubles.h"
#include "EngineTestFixture.h"
#include "GameSystem/WorldStateSystemInterface.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "NPCCombatComponent.h"
#include "Characters/QuillstoneCharacterMovement.h"
#include "PersistencySystemInterface.h"
#include "ServiceDoubles.h"
#include "TimeSystem/TimeSystemInterface.h"
#include "TimeSystem/TimeSystemUserSettings.h"
#include "Object/ClassRegistration.h"

#include <map>

namespace
{

// Records cleaning, equipping and unequipping in call order and changes no inventory. Adding and
// removing items fails, so a state that came to depend on those calls would not appear to succeed.
class UStateTestInventory : public UInventoryComponent
{
    QS_CLASS(UStateTestInventory, UInventoryComponent)
public:
    EInventoryResult CleanEquipmentSlot(EEquipmentSlotType Slot, bool bAllLoadouts) override
    {
        Cleaned.emplace_back(Slot, bAllLoadouts);
        return EInventoryResult::Success;
    }
    EInventoryResult UnequipItem(EEquipmentSlotType Slot, bool bAllLoadouts) override
    {
        Unequipped.push_back(Slot);
        return EInventoryResult::Success;
    }
    void EquipItem(FItemHandle Item, EEquipmentSlotType Slot) override { Equipped.emplace_back(Item, Slot); }
    EInventoryResult AddItems(const std::map<FItemHandle, int32>&, bool) override { return EInventoryResult::Failure; }
    EInventoryResult RemoveItems(const std::map<FItemHandle, int32>&) override { return EInventoryResult::ItemsNotFound; }
    void AddCurrencies(const std::map<ECurrencyType, int32>&) override {}
    EInventoryResult RemoveCurrencies(const std::map<ECurrencyType, int32>&) override { return EInventoryResult::NotEnoughCurrency; }
    FItemHandle GetHandleForAssetInInventory(const UItemBaseDataAsset*) const override { return InvalidItemHandle; }
    uint32 GetStorageId() const override { return StorageId; }
    // Zero stands for an inventory without storage; a test sets another number to link it to the
    // defaults held by UStateTestInventories.
    uint32 StorageId = 0;
    std::vector<std::pair<EEquipmentSlotType, bool>> Cleaned;
    std::vector<std::pair<FItemHandle, EEquipmentSlotType>> Equipped;
    std::vector<EEquipmentSlotType> Unequipped;
};

class UStateTestAppearance : public UAppearanceComponent
{
    QS_CLASS(UStateTestAppearance, UAppearanceComponent)
public:
    // Null would be recorded like any other appearance, so the list shows exactly what was passed
    // and in which order.
    void ApplyAppearance(UAppearanceBase* Appearance) override { Applied.push_back(Appearance); }
    std::vector<UAppearanceBase*> Applied;
};

// Stored inventories: per stub, loadouts of slot -> item index.
class UStateTestInventories : public UInventorySubsystem
{
    QS_CLASS(UStateTestInventories, UInventorySubsystem)
    QS_SERVICE_DOUBLE()
public:
    bool HasStoredInventory(uint32 StubId) const override { return Stored.count(StubId) > 0; }
    int32 GetNumLoadouts(uint32 StubId) const override { return HasStoredInventory(StubId) ? int32(Stored.at(StubId).size()) : 0; }
    // Fixed at 1 rather than 0, so a write to the current loadout can be told from a write to the
    // first one.
    int32 GetCurrentLoadoutIndex(uint32) const override { return 1; }
    // A slot counts as occupied only with an item index of 0 or more; a missing entry and a
    // negative index both mean empty. The stub must have a stored inventory and Loadout must lie
    // within it, as neither is checked here.
    bool IsSlotOccupied(uint32 StubId, int32 Loadout, EEquipmentSlotType Slot) const override
    {
        const auto& Slots = Stored.at(StubId)[size_t(Loadout)];
        const auto It = Slots.find(Slot);
        return It != Slots.end() && It->second >= 0;
    }
    void SetSlotItemIndex(uint32 StubId, int32 Loadout, EEquipmentSlotType Slot, int32 ItemIndex) override
    {
        // Grows the list so that the loadout exists and never shrinks it. Writing loadout 1 for an
        // unknown stub gives max(0, 1 + 1) = 2 loadouts, of which loadout 0 stays empty.
        Stored[StubId].resize(std::max<size_t>(Stored[StubId].size(), size_t(Loadout) + 1));
        Stored[StubId][size_t(Loadout)][Slot] = ItemIndex;
    }
    // Looks up the pair of storage and slot, so a default set for one storage does not show up in
    // another.
    FItemHandle GetDefaultItemForSlot(uint32 StorageId, EEquipmentSlotType Slot) const override
    {
        const auto It = Defaults.find({StorageId, Slot});
        return It != Defaults.end() ? It->second : InvalidItemHandle;
    }
    std::map<std::pair<uint32, EEquipmentSlotType>, FItemHandle> Defaults;
    // The handles set for (item, level); none for any other.
    FItemHandle GetItemHandle(const UItemBaseDataAsset* Item, uint8 Level) const override
    {
        const auto It = Handles.find({Item, Level});
        return It != Handles.end() ? It->second : InvalidItemHandle;
    }
    std::map<std::pair<const UItemBaseDataAsset*, uint8>, FItemHandle> Handles;
    // Filling a stored inventory: recorded ("create 42", "add 42 7 3", "equip 42 Weapon 8"); a created one exists.
    void CreateStoredInventory(uint32 StubId) override
    {
        // The bare index creates an entry without loadouts. That is enough for HasStoredInventory
        // to answer true, which is how a second filling finds the inventory already there.
        Stored[StubId];
        Filled.push_back(QS::Printf("create %u", StubId));
    }
    void AddToStoredInventory(uint32 StubId, FItemHandle Item, int32 Quantity) override
    {
        Filled.push_back(QS::Printf("add %u %d %d", StubId, int32(Item), Quantity));
    }
    // The slot is written by its enum name, so the expected text reads "Weapon" and not a number.
    // Like adding, equipping is only recorded and leaves Stored untouched.
    void EquipInStoredInventory(uint32 StubId, EEquipmentSlotType Slot, FItemHandle Item) override
    {
        Filled.push_back(QS::Printf("equip %u %s %d", StubId, StaticEnum<EEquipmentSlotType>()->GetNameStringByValue(int64(Slot)).c_str(), int32(Item)));
    }
    std::vector<FString> Filled;
    // This and the next four overrides give neutral answers: the item unchanged, an amount or seed
    // of zero, or no handle.
    FItemHandle GetNewGamePlusItemHandle(FItemHandle Handle) const override { return Handle; }
    const UItemBaseDataAsset* GetNewGamePlusItemAsset(const UItemBaseDataAsset* Item) const override { return Item; }
    int32 GetQuestCurrencyAmount(EQuestCurrencyTransactionType) const override { return 0; }
    FItemHandle GetCurrencyItemHandle(ECurrencyType) const override { return InvalidItemHandle; }
    uint32 GetLootSeed() const override { return 0; }
    std::map<uint32, std::vector<std::map<EEquipmentSlotType, int32>>> Stored;
};

class UStateTestMovement : public UQuillstoneCharacterMovement
{
    QS_CLASS(UStateTestMovement, UQuillstoneCharacterMovement)
public:
    // A test clears the flag to reach the branch in which a state has to refuse the movement
    // component.
    bool IsMovementValid() const override { return bValid; }
    bool bValid = true;
};

class AStateTestCharacter : public AQuillstoneCharacterBase
{
    QS_CLASS(AStateTestCharacter, AQuillstoneCharacterBase)
public:
    // Records both arguments without calling the base class, so the tests see what a state asked
    // for and not what became of the torch.
    bool SetTorchEnabled(bool bEnabled, bool bOnlyAtNight) override
    {
        Torches.emplace_back(bEnabled, bOnlyAtNight);
        return true;
    }
    std::vector<std::pair<bool, bool>> Torches;
};

// A character as the base class makes it: its torch is the ability system's loose tag.
class ALibraryTestCharacter : public AQuillstoneCharacterBase
{
    QS_CLASS(ALibraryTestCharacter, AQuillstoneCharacterBase)
};

class UStateTestText : public UTextRenderTestComponent
{
    QS_CLASS(UStateTestText, UTextRenderTestComponent)
public:
    // Keeps the text as a plain string, which a test can compare directly.
    void SetText(const FText& InText) override { Text = InText.ToString(); }
    FString Text;
};

// The world's persistency in these tests only: other tests keep the real one.
class UStateTestPersistency : public UPersistencySystemInterface
{
    QS_CLASS(UStateTestPersistency, UPersistencySystemInterface)
    QS_SERVICE_DOUBLE()
public:
    // Gives null for a record type other than FTestPS, for identifier 0, and for a missing record
    // when bCreate is false. Otherwise the record is found or made, and the pointer stays valid
    // while others are added, because std::map does not move its elements.
    void* GetPersistentData(int32 Id, bool bCreate, const UScriptStruct* Type) override
    {
        if (Type != FTestPS::StaticStruct() || (!bCreate && !Records.count(Id)) || Id == 0)
        {
            return nullptr;
        }
        return &Records[Id];
    }
    // Zero means that the actor has no identifier, which fits GetPersistentData refusing a record
    // for 0.
    int32 GetIdForActor(const AActor* Actor) const override
    {
        auto It = Ids.find(Actor);
        return It != Ids.end() ? It->second : 0;
    }
    std::map<int32, FTestPS> Records;
    std::map<const AActor*, int32> Ids;
};

class UStateTestAbilities : public UAbilitySystemComponent
{
    QS_CLASS(UStateTestAbilities, UAbilitySystemComponent)
public:
    // Notes the tag together with its presence, so a test can count the notifications separately
    // from the tag counts.
    void OnTagUpdated(const FGameplayTag& Tag, bool bTagExists) override { Updates.emplace_back(Tag.ToString(), bTagExists); }
    std::vector<std::pair<FString, bool>> Updates;
};

class AStateTestAbilityPawn : public APawn, public IAbilitySystemInterface
{
    QS_CLASS(AStateTestAbilityPawn, APawn)
public:
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return Abilities; }
    // Null until a test adds the component, which gives the tag state a pawn with the interface
    // but no ability system.
    UStateTestAbilities* Abilities = nullptr;
};

// NPC definitions are made only as their kinds.
class UStubInventoryTestDefinition : public UVantrelNPCDefinition
{
    QS_CLASS(UStubInventoryTestDefinition, UVantrelNPCDefinition)
};

// Shared set-up for the tests in this suite. Members are filled in SetUp, after the base fixture
// has started, and hold nothing usable before that.
class ActorStateTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The doubles are installed before the base fixture starts and removed after it has ended,
        // so they are in place for the whole life of the game instance.
        FServiceDoubles::Install({UStateTestPersistency::StaticClass(), UStateTestInventories::StaticClass()}, {UPersistencySystemInterface::StaticClass()});
        // Night then falls without the loading screen's transition.
        ChangeDefaults<UTimeSystemUserSettings>()->bEnableTimeSkipLoadingScreen = false;
        FEngineTest::SetUp();
        GameInstance()->GetSubsystem<UTimeSystemInterface>()->OnBeginPlay();
        // The identifier 42 is the key under which the tests look up the stored inventory. The
        // appearance index starts at 9 so that a reset to 0 is a visible change.
        Stub = NewObject<UTestActorStub>(World());
        Stub->Id = 42;
        Stub->AppearanceIndex = 9;
        Inventories = GameInstance()->GetSubsystem<UStateTestInventories>();
        Character = World()->SpawnActor<AStateTestCharacter>();
        // The tests give the character a recording inventory in place of its own.
        Character->InventoryComponent->DestroyComponent();
        Character->InventoryComponent = nullptr;
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    // Makes a component and enters it among the owner's components, where the code under test can
    // find it.
    template <typename T>
    T* Add(AActor* Owner)
    {
        T* Component = NewObject<T>(Owner);
        Owner->AddOwnedComponent(Component);
        return Component;
    }
    template <typename T>
    T* State()
    {
        return NewObject<T>(World());
    }
    // Twelve hours on: the clock applies the change of phase on a tick once half a second of real time has passed.
    void AtNight()
    {
        // One second of ticking exceeds the half second the clock waits for. A failed assertion
        // leaves only this helper, not the test that called it.
        UTimeSystemInterface* Clock = GameInstance()->GetSubsystem<UTimeSystemInterface>();
        Clock->AddTime(12 * GameTime::MsPerHour);
        Loop.TickSeconds(1.0);
        ASSERT_TRUE(Clock->IsNight());
    }

    // The stub is not linked to the character by default; a test that needs the link sets it.
    UTestActorStub* Stub = nullptr;
    UStateTestInventories* Inventories = nullptr;
    AStateTestCharacter* Character = nullptr;
};
} // namespace

QS_IMPLEMENT_CLASS(UStateTestInventory, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UStateTestAppearance, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UStateTestInventories, "QuillstoneTests", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UStubInventoryTestDefinition, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UStateTestMovement, "QuillstoneTests")
// The test character walks with the recording movement.
static const bool bStateTestMovementSet = ACharacter::SetDefaultSubobjectClass<AStateTestCharacter, UStateTestMovement>(FName("CharMoveComp"));
QS_IMPLEMENT_CLASS(AStateTestCharacter, "QuillstoneTests")
QS_IMPLEMENT_CLASS(ALibraryTestCharacter, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UStateTestText, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UStateTestPersistency, "QuillstoneTests", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UStateTestAbilities, "QuillstoneTests")
QS_IMPLEMENT_CLASS(AStateTestAbilityPawn, "QuillstoneTests", [](auto& C) { C.template Interface<IAbilitySystemInterface>(); })

TEST_F(ActorStateTest, DescriptionsNameWhatTheStateDoes)
{
    auto* Appearance = State<UActorStateAppearance>();
    EXPECT_EQ(Appearance->GetDescription(), "No Appearance Set");
    // The object's name is given explicitly because the description is built from it.
    Appearance->Appearance = NewObject<UAppearanceBase>(World(), UAppearanceBase::StaticClass(), FName("Noble"));
    EXPECT_EQ(Appearance->GetDescription(), "Apply appearance Noble");
    auto* Torch = State<UActorStateTorch>();
    Torch->bEnabled = true;
    Torch->bOnlyAtNight = true;
    auto* Slot = State<UPawnStateUnequipFromSlot>();
    Slot->FromSlot = EEquipmentSlotType::OffHand;
    auto* Test = State<UActorStateTest>();
    Test->ValueToSet = 3;
    auto* Fistfight = State<UActorStateForcedFistfight>();
    auto* OneLiner = State<UActorStateOneLinerInteraction>();
    OneLiner->bEnable = true;
    // States made inside the table keep their default values, so they cover the disabled wordings;
    // the ones made above cover the others. The focus highlight state is not disabled by default
    // and therefore reads as reenabling.
    const std::vector<std::pair<UActorState*, FString>> Expected = {
        {Torch, "Enable Torch (Only at Night)"},       {State<UActorStateTorch>(), "Disable Torch"},
        {Slot, "Unequip from slot OffHand"},           {State<UPawnStateUnequipEverything>(), "Unequip Everything"},
        {Test, "Set value of 3"},                      {Fistfight, "Stop forced fistfight"},
        {OneLiner, "EnableOneLinerInteraction = true"}, {State<UActorStateDisableFocusHighlight>(), "Reenable Focus Highlight"},
        {State<UActorStateMovement>(), "Override Movement"},
    };
    for (const auto& [Made, Text] : Expected)
    {
        EXPECT_EQ(Made->GetDescription(), Text);
    }
}

TEST_F(ActorStateTest, ATorchOnlyAtNightAppliedInTheDayIsOutAndKeepsItsFlag)
{
    auto* Torch = State<UActorStateTorch>();
    Torch->bEnabled = true;
    Torch->bOnlyAtNight = true;
    // The stub starts lit so that applying the state by day has to put the torch out, not merely
    // leave it out.
    Stub->Flags = EActorStubRecordFlag::TorchLit;
    EXPECT_TRUE(Torch->ApplyToStub(Stub));
    EXPECT_EQ(Stub->Flags, EActorStubRecordFlag::TorchOnlyAtNight);
    // Only the flag that went away is notified; gaining TorchOnlyAtNight adds no entry.
    EXPECT_EQ(Stub->Notified, std::vector<EActorStubRecordFlag>{EActorStubRecordFlag::TorchLit});
    EXPECT_TRUE(Torch->ApplyToPawn(Character));
    AtNight();
    EXPECT_TRUE(Torch->ApplyToPawn(Character));
    EXPECT_TRUE(Torch->ApplyToStub(Stub));
    EXPECT_EQ(Stub->Flags, FActorStubRecordFlags({EActorStubRecordFlag::TorchLit, EActorStubRecordFlag::TorchOnlyAtNight}));
    // The first pair comes from the day and the second from the night. The state decides by the
    // time of day itself and passes false for bOnlyAtNight in both cases.
    EXPECT_EQ(Character->Torches, (std::vector<std::pair<bool, bool>>{{false, false}, {true, false}}));
    // A plain pawn is not a character with a torch, so the state reports failure.
    EXPECT_FALSE(Torch->ApplyToPawn(World()->SpawnActor<APawn>()));
}

TEST_F(ActorStateTest, AnAppearanceIsKeptInTheStubAsItsPlaceInTheWorldStateList)
{
    auto* Appearance = State<UActorStateAppearance>();
    EXPECT_TRUE(Appearance->ApplyToStub(Stub));
    EXPECT_EQ(Stub->AppearanceIndex, 0); // no appearance: the override is cleared

    auto* Noble = NewObject<UAppearanceBase>(World(), UAppearanceBase::StaticClass(), FName("Noble"));
    Appearance->Appearance = Noble;
    Appearance->bCleanGarmentSlotsBeforeApplying = true;
    auto* WorldState = GameInstance()->GetSubsystem<UWorldStateSystemInterface>();
    // Another object is registered first and takes place 1, so the appearance has to get 2. Places
    // begin at 1, which leaves 0 free to mean no override.
    WorldState->RegisterObject(FSoftObjectPath("/Game/Appearance/Other.Other"));
    EXPECT_TRUE(Appearance->ApplyToStub(Stub));
    EXPECT_EQ(Stub->AppearanceIndex, 2);
    EXPECT_EQ(WorldState->GetObjectById(2), FSoftObjectPath(Noble));
    // Only loadout 1 is written, yet there are two entries, because the double grows its list up
    // to that index.
    ASSERT_EQ(Inventories->Stored[42].size(), 2u); // the current loadout, 1
    EXPECT_EQ(Inventories->Stored[42][1].size(), 5u);
    // Cleaning a garment slot writes -2 to the stored inventory, while the unequip states write
    // -1. To IsSlotOccupied both are empty.
    EXPECT_EQ(Inventories->Stored[42][1][EEquipmentSlotType::Feet], -2);

    EXPECT_FALSE(Appearance->ApplyToPawn(Character)); // no appearance component
    auto* Inventory = Add<UStateTestInventory>(Character);
    auto* Look = Add<UStateTestAppearance>(Character);
    EXPECT_TRUE(Appearance->ApplyToPawn(Character));
    EXPECT_EQ(Look->Applied, std::vector<UAppearanceBase*>{Noble});
    EXPECT_EQ(Inventory->Cleaned.size(), 5u); // the five garment slots
    // Feet is the last slot cleaned, and false limits the cleaning to the current loadout, as with
    // the stored inventory.
    EXPECT_EQ(Inventory->Cleaned.back(), std::make_pair(EEquipmentSlotType::Feet, false));
}

TEST_F(ActorStateTest, UnequippingFromASlotOfASpawnedNPCsStubLeavesTheStoredInventoryAlone)
{
    auto* Unequip = State<UPawnStateUnequipFromSlot>();
    Unequip->FromSlot = EEquipmentSlotType::Weapon;
    // Loadout 0 holds item 7 in the weapon slot; loadout 1 has only a head item, which shows what
    // happens where the slot is empty.
    Inventories->Stored[42] = {{{EEquipmentSlotType::Weapon, 7}}, {{EEquipmentSlotType::Head, 3}}};
    Stub->Pawn = Character;
    // While the stub has a pawn the state refuses it, and item 7 stays. The change then has to go
    // through the pawn's own inventory component.
    EXPECT_FALSE(Unequip->ApplyToStub(Stub));
    EXPECT_EQ(Inventories->Stored[42][0][EEquipmentSlotType::Weapon], 7);
    auto* Inventory = Add<UStateTestInventory>(Character);
    EXPECT_TRUE(Unequip->ApplyToPawn(Character));
    EXPECT_EQ(Inventory->Unequipped, std::vector<EEquipmentSlotType>{EEquipmentSlotType::Weapon});

    Stub->Pawn = nullptr;
    EXPECT_TRUE(Unequip->ApplyToStub(Stub));
    // Without a pawn the occupied slot is emptied with -1. Loadout 1 had no weapon entry and gets
    // none, so a slot that is already empty is not written.
    EXPECT_EQ(Inventories->Stored[42][0][EEquipmentSlotType::Weapon], -1);
    EXPECT_EQ(Inventories->Stored[42][1].count(EEquipmentSlotType::Weapon), 0u);
    Stub->Id = 43; // no stored inventory
    EXPECT_FALSE(Unequip->ApplyToStub(Stub));
}

TEST_F(ActorStateTest, UnequippingEverythingEmptiesEverySlot)
{
    auto* Unequip = State<UPawnStateUnequipEverything>();
    auto* Inventory = Add<UStateTestInventory>(Character);
    EXPECT_TRUE(Unequip->ApplyToPawn(Character));
    // MAX is the number of slots, and each of them is unequipped whether or not it holds
    // something.
    EXPECT_EQ(Inventory->Unequipped.size(), size_t(EEquipmentSlotType::MAX));
    Inventories->Stored[42] = {{{EEquipmentSlotType::Ring2, 1}}};
    EXPECT_TRUE(Unequip->ApplyToStub(Stub));
    EXPECT_EQ(Inventories->Stored[42][0][EEquipmentSlotType::Ring2], -1);
    // One slot was stored at first and now every slot has an entry. This state writes empty slots
    // too, unlike the one for a single slot.
    EXPECT_EQ(Inventories->Stored[42][0].size(), size_t(EEquipmentSlotType::MAX));
}

TEST_F(ActorStateTest, MovementOverridesAreClampedOrEnded)
{
    auto* Movement = Cast<UStateTestMovement>(Character->GetCharacterMovement());
    ASSERT_NE(Movement, nullptr);
    // The local variable hides the fixture's State method from the lines after it, hence the call
    // through this.
    auto* State = this->State<UActorStateMovement>();
    State->bOverrideInputSize = true;
    State->OverrideInputSizeValue = 1.7f;
    EXPECT_TRUE(State->ApplyToPawn(Character));
    // The size is limited to 1, so 1.7 arrives as 1.0.
    EXPECT_EQ(Movement->GetOverrideInputSize(), 1.0f);
    State->bOverrideInputSize = false;
    EXPECT_TRUE(State->ApplyToPawn(Character));
    // A value of -1 marks that no override is in force; switching the flag off ends the earlier
    // one.
    EXPECT_EQ(Movement->GetOverrideInputSize(), -1.0f);
    Movement->bValid = false;
    // The state fails when the movement component reports itself invalid. A stub is refused as
    // well, so this override reaches a live pawn only.
    EXPECT_FALSE(State->ApplyToPawn(Character));
    EXPECT_FALSE(State->ApplyToStub(Stub));
}

TEST_F(ActorStateTest, FocusHighlightFistfightAndOneLinersReachTheirTargets)
{
    auto* Highlight = State<UActorStateDisableFocusHighlight>();
    Highlight->bDisabled = true;
    EXPECT_TRUE(Highlight->ApplyToPawn(Character));
    EXPECT_TRUE(Character->bDisableFocusHighlight);
    EXPECT_FALSE(Highlight->ApplyToPawn(World()->SpawnActor<APawn>()));

    auto* Fistfight = State<UActorStateForcedFistfight>();
    Fistfight->bEnabled = true;
    // Fails until the character has a combat component; once it is added, the same state succeeds
    // and passes its flag on.
    EXPECT_FALSE(Fistfight->ApplyToPawn(Character));
    auto* Combat = Add<UTestNPCCombat>(Character);
    EXPECT_TRUE(Fistfight->ApplyToPawn(Character));
    EXPECT_EQ(Combat->Modes, std::vector<bool>{true});

    auto* OneLiner = State<UActorStateOneLinerInteraction>();
    OneLiner->bEnable = true;
    // This state works the other way round: it refuses the pawn and accepts the stub. The override
    // is kept in the world state under the stub's identifier, 42.
    EXPECT_FALSE(OneLiner->ApplyToPawn(Character));
    EXPECT_TRUE(OneLiner->ApplyToStub(Stub));
    bool bEnabled = false;
    EXPECT_TRUE(GameInstance()->GetSubsystem<UWorldStateSystemInterface>()->GetOneLinerOverride(42, bEnabled));
    EXPECT_TRUE(bEnabled);
}

TEST_F(ActorStateTest, TheTestStateShowsItsValueAndKeepsItInTheRecord)
{
    auto* Test = State<UActorStateTest>();
    AActor* Sign = World()->SpawnActor<AActor>();
    auto* Persistency = NewObject<UStateTestPersistency>(World());
    // Without a text component on the actor there is nothing to show the value, and the state
    // fails.
    EXPECT_FALSE(Test->ApplyToActor(Persistency, Sign));
    auto* Text = Add<UStateTestText>(Sign);
    // The values 1 to 3 have words of their own; 7 stands for the rest, which show the default
    // text.
    for (const auto& [Value, Shown] : std::vector<std::pair<int32, FString>>{{1, "One"}, {2, "Two"}, {3, "Three"}, {7, "Default State"}})
    {
        Test->ValueToSet = Value;
        // Showing the value needs no persistency, so null is accepted here, whereas ApplyToRecord
        // below refuses it.
        EXPECT_TRUE(Test->ApplyToActor(nullptr, Sign));
        EXPECT_EQ(Text->Text, Shown);
    }
    EXPECT_TRUE(Test->ApplyToRecord(Persistency, 5));
    // The state still carries 7 from the last round of the loop, and that value lands in record 5.
    EXPECT_EQ(Persistency->Records[5].Value, 7);
    EXPECT_FALSE(Test->ApplyToRecord(Persistency, 0));
    EXPECT_FALSE(Test->ApplyToRecord(nullptr, 5));
}

TEST_F(ActorStateTest, TheTestTextShowsTheStoredValueAtBeginPlay)
{
    // The subsystem asked for by its interface has to be the double installed in SetUp; the
    // assertion makes sure before its records are used.
    auto* Persistency = Cast<UStateTestPersistency>(World()->GetSubsystem<UPersistencySystemInterface>());
    ASSERT_NE(Persistency, nullptr);
    AActor* Sign = World()->SpawnActor<AActor>();
    auto* Text = Add<UTextRenderTestComponent>(Sign);
    Text->BeginPlay(); // no record: the text stays as it was
    EXPECT_TRUE(Text->GetText().ToString().empty());
    // The actor leads to identifier 11, and record 11 holds 2, so the text becomes "Two" at the
    // next BeginPlay.
    Persistency->Ids[Sign] = 11;
    Persistency->Records[11].Value = 2;
    Text->BeginPlay();
    EXPECT_EQ(Text->GetText().ToString(), "Two");
}

// Uses the character without the recording override, so the torch state can be read back from the
// tag on its ability system.
TEST_F(ActorStateTest, TheTorchFunctionsToggleTheTorchOfTheCharacterAndItsStub)
{
    auto* Owner = World()->SpawnActor<ALibraryTestCharacter>();
    ASSERT_NE(Owner->GetAbilitySystemComponent(), nullptr);
    // Links the character to the stub, so the functions can keep the stub's TorchLit flag in step
    // with the tag.
    Owner->StubComponent = UTestStubComponent::AddTo(*Owner, Stub);
    EXPECT_FALSE(UQSBlueprintFunctionLibrary::HasTorch(Owner));
    UQSBlueprintFunctionLibrary::EnableTorch(Owner, false); // already out: nothing
    EXPECT_TRUE(Stub->Flags.IsEmpty());
    UQSBlueprintFunctionLibrary::ToggleTorch(Owner);
    EXPECT_TRUE(UQSBlueprintFunctionLibrary::HasTorch(Owner));
    EXPECT_EQ(Stub->Flags, EActorStubRecordFlag::TorchLit);
    UQSBlueprintFunctionLibrary::EnableTorch(Owner, true); // already lit: nothing
    // The count is still 1: lighting a lit torch must not add the loose tag again, or putting it
    // out once would leave one behind.
    EXPECT_EQ(Owner->GetAbilitySystemComponent()->GetTagCount(FGameplayTag::RequestGameplayTag("Traversal.Torch")), 1);
    UQSBlueprintFunctionLibrary::EnableTorch(Owner, false);
    EXPECT_FALSE(UQSBlueprintFunctionLibrary::HasTorch(Owner));
    EXPECT_TRUE(Stub->Flags.IsEmpty());
    // A null character has to be tolerated; the test passes by getting through this call.
    UQSBlueprintFunctionLibrary::ToggleTorch(nullptr);
}

TEST_F(ActorStateTest, ThePointBehindTheCameraIsProjectedOntoNavigationOrLeftAsIs)
{
    AActor* Target = World()->SpawnActor<AActor>();
    auto* Root = NewObject<USceneComponent>(Target);
    Target->SetRootComponent(Root);
    auto* Camera = NewObject<USceneComponent>(Target);
    Target->AddOwnedComponent(Camera);
    struct FCase
    {
        FVector Camera;
        FVector Expected;
    };
    // Behind: away from the target; almost straight above the target: down the camera's up axis.
    const FCase Cases[] = {{{-300, 0, 0}, {-400, 0, 0}}, {{0, 0, 300}, {0, 0, 200}}, {{20, 0, 300}, {20, 0, 200}}};
    // The target stands at the origin and the distance is 100. From (-300, 0, 0) the point moves
    // on to -400. From (20, 0, 300) the camera is nearly overhead, so the height drops to 200
    // while X stays 20. False means that no navigation point was found, yet the result is still
    // filled in.
    for (const FCase& Case : Cases)
    {
        Camera->SetRelativeLocation(Case.Camera);
        FVector Result;
        EXPECT_FALSE(UQSBlueprintFunctionLibrary::FindPointBehindTPPCamera(Camera, Target, Result, 100.0f));
        EXPECT_LT(FVector::DistSquared(Result, Case.Expected), 1e-6) << Result;
    }
    // Answers only for the default query extent, so a successful projection also shows which
    // extent was asked for. Points are put at height 0.
    FNavigationSystem::SetProjection([](const UWorld*, const FVector& Point, const FVector& Extent) -> std::optional<FVector> {
        return Extent == FNavigationSystem::DefaultQueryExtent ? std::optional<FVector>(FVector(Point.X, Point.Y, 0)) : std::nullopt;
    });
    // The camera is raised to 50, so the unprojected point would not lie at height 0 and the check
    // on Z can tell the two apart.
    Camera->SetRelativeLocation(FVector(-300, 0, 50));
    FVector Result;
    EXPECT_TRUE(UQSBlueprintFunctionLibrary::FindPointBehindTPPCamera(Camera, Target, Result, 100.0f));
    EXPECT_EQ(Result.Z, 0.0);
    // The projection is set for the whole navigation system, not for this world, and would
    // otherwise stay in force for later tests.
    FNavigationSystem::SetProjection(nullptr);
}

TEST_F(ActorStateTest, LevelDeltasAndCultureGoThroughTheirServices)
{
    EXPECT_EQ(UQSBlueprintFunctionLibrary::GetLevelDeltaToPlayer(World(), 5), 4); // a new player is level 1
    // A quest's level: its last level requirement, else its region's level (1 on a map without regions), else 0.
    auto* Quest = NewObject<UQuest>(GameInstance());
    // No quest counts as level 0, and 0 - 1 = -1. With the region extension the level is 1, which
    // gives 0.
    EXPECT_EQ(UQSBlueprintFunctionLibrary::GetQuestLevelDeltaToPlayer(World(), nullptr), -1);
    Quest->Extensions.push_back(FInstancedStruct::Make(FQuestRegionExtension()));
    EXPECT_EQ(UQSBlueprintFunctionLibrary::GetQuestLevelDeltaToPlayer(World(), Quest), 0);
    FQuestLevelRequirementExtension Requirement;
    Requirement.SuggestedLevel = 12;
    Quest->Extensions.push_back(FInstancedStruct::Make(Requirement));
    Requirement.SuggestedLevel = 7;
    Quest->Extensions.push_back(FInstancedStruct::Make(Requirement));
    // Of the requirements 12 and 7 the last one in the list counts, not the highest: 7 - 1 = 6. It
    // also takes precedence over the region extension that stands before both.
    EXPECT_EQ(UQSBlueprintFunctionLibrary::GetQuestLevelDeltaToPlayer(World(), Quest), 6);
    UQSBlueprintFunctionLibrary::SetCulture("fr-FR");
    EXPECT_EQ(UQSBlueprintFunctionLibrary::GetCulture(), "fr-FR");
    // Sets the culture back to "en", so that French is not left in force after the test.
    UQSBlueprintFunctionLibrary::SetCulture("en");
    EXPECT_FALSE(UQSBlueprintFunctionLibrary::CanRespawnPlayerDebug());
}

TEST_F(ActorStateTest, TheDebugInfoOverlayNeverExists) { EXPECT_EQ(World()->GetSubsystem<UQSDebugInfoSubsystem>(), nullptr); }

TEST_F(ActorStateTest, TagStatesAddRemoveAndSetCountsAndOnlyAddAndRemoveNotify)
{
    auto* Pawn = World()->SpawnActor<AStateTestAbilityPawn>();
    auto* State = this->State<UActorStateTag>();
    State->Tag = FGameplayTag::RequestGameplayTag("Time.IsDay");
    EXPECT_FALSE(State->ApplyToPawn(Pawn)); // no ability system yet
    Pawn->Abilities = Add<UStateTestAbilities>(Pawn);
    // A reference into the component, so each step below reads the current counts without asking
    // again.
    FGameplayTagCountContainer& Counts = Pawn->Abilities->GetGameplayTagCountContainer();

    // The steps build on each other: ExpectedCount is the tag's count after the step, and
    // ExpectedUpdates is the number of notifications since the beginning, not for the step alone.
    struct FStep
    {
        ETagStateAction Action;
        int32 Count;
        int32 ExpectedCount;
        size_t ExpectedUpdates;
    };
    const FStep Steps[] = {
        {ETagStateAction::Add, 2, 2, 1},    // appears: told, present
        {ETagStateAction::Add, 1, 3, 1},    // no change of presence
        {ETagStateAction::Set, 3, 3, 1},    // the same count: nothing changes
        {ETagStateAction::Remove, 3, 0, 2}, // disappears: told, absent
        {ETagStateAction::Set, 4, 4, 2},    // appears without being told
        {ETagStateAction::Add, 0, 4, 2},    // nothing to add
        {ETagStateAction::Set, 0, 0, 2},    // disappears without being told
    };
    for (const FStep& Step : Steps)
    {
        State->Action = Step.Action;
        State->Count = Step.Count;
        EXPECT_TRUE(State->ApplyToPawn(Pawn));
        EXPECT_EQ(Counts.GetExplicitTagCount(State->Tag), Step.ExpectedCount) << int(Step.Action) << " " << Step.Count;
        EXPECT_EQ(Pawn->Abilities->Updates.size(), Step.ExpectedUpdates) << int(Step.Action) << " " << Step.Count;
    }
    // Seven steps give two notifications, one when Add brings the tag from 0 to 2 and one when
    // Remove takes it from 3 to 0. Set crosses zero in both directions without one.
    EXPECT_EQ(Pawn->Abilities->Updates, (std::vector<std::pair<FString, bool>>{{"Time.IsDay", true}, {"Time.IsDay", false}}));
    State->Action = ETagStateAction::Remove;
    State->Count = 2;
    EXPECT_EQ(State->GetDescription(), "Remove Tag [Time.IsDay] Count: 2");
    EXPECT_FALSE(State->ApplyToStub(Stub));
}

TEST_F(ActorStateTest, AnInventoryEquipsTheDefaultItemsOfItsOwnStoredInventorySlotBySlot)
{
    using E = EEquipmentSlotType;
    // The last slot counts too; another inventory's defaults and an inventory without storage identifier do not.
    Inventories->Defaults = {{{7, E::Ring2}, 22}, {{7, E::Head}, 11}, {{8, E::Weapon}, 33}, {{0, E::Chest}, 44}};
    auto* Inventory = Add<UStateTestInventory>(Character);
    // The storage identifier is still 0. The defaults contain an entry for 0 on purpose, and it
    // must not be equipped.
    Inventory->EquipDefaultItemsPerSlot();
    EXPECT_TRUE(Inventory->Equipped.empty());

    Inventory->StorageId = 7;
    Inventory->EquipDefaultItemsPerSlot();
    // Ring2 was listed first in the defaults but comes second here, because the slots are walked
    // in their enum order. The weapon of storage 8 does not appear.
    const std::vector<std::pair<FItemHandle, E>> Expected{{11, E::Head}, {22, E::Ring2}};
    EXPECT_EQ(Inventory->Equipped, Expected);
}

TEST_F(ActorStateTest, AStubsStoredInventoryIsFilledFromItsDefinitionOnceOrWhenItsRecordAsksForARefill)
{
    auto* Bread = NewObject<UItemBaseDataAsset>(GameInstance());
    auto* Sword = NewObject<UItemBaseDataAsset>(GameInstance());
    // Handles depend on item and level: Bread has one only at level 2, and Sword only at level 0,
    // the level used for equipment.
    Inventories->Handles = {{{Bread, 2}, 7}, {{Sword, 0}, 8}};
    auto* Definition = NewObject<UStubInventoryTestDefinition>(GameInstance());
    Definition->InventoryItems[Bread] = FInventoryItem{Bread, 3, 2};
    Definition->InventoryItems[nullptr] = FInventoryItem{nullptr, 5, 0}; // no asset: skipped
    Definition->EquipmentSlots[EEquipmentSlotType::Weapon] = Sword;

    UVantrelNPCDefinition::InitializeStubInventoryFromDefinition(Definition, Stub);
    // The inventory is created before anything goes into it. Bread gives handle 7 in quantity 3;
    // Sword is added once as handle 8 and only then equipped.
    EXPECT_EQ(Inventories->Filled, (std::vector<FString>{"create 42", "add 42 7 3", "add 42 8 1", "equip 42 Weapon 8"}));

    Inventories->Filled.clear();
    UVantrelNPCDefinition::InitializeStubInventoryFromDefinition(Definition, Stub);
    EXPECT_TRUE(Inventories->Filled.empty()) << "an existing stored inventory is kept";

    // This flag is what asks for a refill, and it overrides the rule that an existing inventory is
    // kept. It has to be cleared afterwards, or the next initialisation would fill the inventory
    // again.
    Stub->SetPersistentRecordFlag(EActorStubRecordFlag::CreatedByCommunity, true);
    UVantrelNPCDefinition::InitializeStubInventoryFromDefinition(Definition, Stub);
    EXPECT_EQ(Inventories->Filled.size(), 4u) << "a refill makes it anew";
    EXPECT_FALSE(Stub->HasRecordFlag(EActorStubRecordFlag::CreatedByCommunity)) << "and clears the request";

    Inventories->Filled.clear();
    // A missing definition or a missing stub ends the call before anything is created, so nothing
    // is recorded.
    UVantrelNPCDefinition::InitializeStubInventoryFromDefinition(nullptr, Stub);
    UVantrelNPCDefinition::InitializeStubInventoryFromDefinition(Definition, nullptr);
    EXPECT_TRUE(Inventories->Filled.empty());
}
