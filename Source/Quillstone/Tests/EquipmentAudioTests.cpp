/*
 * Checks which weapon switches reach the sound engine as equipment changes. The fixture swaps in
 * doubles for the save system and the audio cache, fills a weapon data asset in which each rule
 * has its own switch value, and turns on the engine's call log. A test spawns an actor, signals
 * that saves and audio data are ready, equips an item through the real inventory, and compares the
 * calls logged for that actor's emitter with an ordered list. Because the log only grows during a
 * test, each expected list repeats the earlier calls before the new ones.
 */
#include "OVVoiceManager.h"
#include "Audio/AkSoundEngine.h"
#include "Appearance/AppearanceComponent.h"
#include "ItemScanConfig.h"
#include "Appearance/AppearanceReceiver.h"
#include "Audio/AkAudioType.h"
#include "Audio/AudioCacheSubsystem.h"
#include "Audio/AudioInventoryComponent.h"
#include "Audio/AudioWeaponDataAsset.h"
#include "Components/OVAudioComponent.h"
#include "Definitions/DefinedNPCInterface.h"
#include "Definitions/VantrelGenericCharacterDefinition.h"
#include "EngineTestFixture.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "Items/ItemWeaponDataAsset.h"
#include "PersistencyComponent.h"
#include "SaveSystemDouble.h"
#include "SaveSystemInterface.h"
#include "ServiceDoubles.h"
#include "Content/AssetManager.h"
#include "Content/AssetRegistry.h"
#include "Core/Paths.h"
#include "Framework/Actor.h"
#include "Object/ClassRegistration.h"
#include "Tags/NativeGameplayTags.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace
{
// Two separate tags: the NPC under test carries the first, and the second marks data that must be
// passed over, so a lookup that ignored the tag would show up as an extra switch.
QS_DEFINE_NATIVE_TAG(TAG_AudioTest_Brute, "Audio.NPC.Brute");
QS_DEFINE_NATIVE_TAG(TAG_AudioTest_Other, "Audio.NPC.Other");
} // namespace

class UEquipmentAudioSaveSystem : public UTestSaveSystem
{
    QS_CLASS(UEquipmentAudioSaveSystem, UTestSaveSystem)
    QS_SERVICE_DOUBLE()
};

// Re-exports CompleteLoad as public, so a test decides when the audio data arrive and can look at
// the state before that moment.
class UEquipmentAudioCache : public UAudioCacheSubsystem
{
    QS_CLASS(UEquipmentAudioCache, UAudioCacheSubsystem)
    QS_SERVICE_DOUBLE()
public:
    using UAudioCacheSubsystem::CompleteLoad;
};

class UEquipmentAudioPersistency : public UPersistencyComponent
{
    QS_CLASS(UEquipmentAudioPersistency, UPersistencyComponent)
public:
    // A constant is enough because no test here spawns more than one AEquipmentAudioActor; two in
    // one world would share the id.
    int32 GetPersistentId() override { return 7; }
};

class UEquipmentAudioDefinition : public UVantrelGenericCharacterDefinition
{
    QS_CLASS(UEquipmentAudioDefinition, UVantrelGenericCharacterDefinition)
public:
    // Set in the constructor, so the class default object carries the tag as well. The actor hands
    // out only its definition class, never an instance.
    UEquipmentAudioDefinition() { AudioTag = TAG_AudioTest_Brute; }
};

// An actor that shows a weapon: its inventory, its emitter and the audio that follows them.
class AEquipmentAudioActor : public AActor, public IDefinedNPCInterface
{
    QS_CLASS(AEquipmentAudioActor, AActor)
public:
    AEquipmentAudioActor()
    {
        CreateDefaultSubobject<UEquipmentAudioPersistency>("Persistency");
        Inventory = CreateDefaultSubobject<UInventoryComponent>("Inventory");
        // Creates the slots as empty entries. Both hands matter to the weapon switches; Chest is
        // the one slot that is not a hand and serves the garment case.
        for (EEquipmentSlotType Slot : {EEquipmentSlotType::Weapon, EEquipmentSlotType::OffHand, EEquipmentSlotType::Chest})
        {
            Inventory->EquipmentSlots[Slot] = nullptr;
        }
        Emitter = CreateDefaultSubobject<UOVAudioComponent>("Emitter");
        // Real from begin play: every switch reaches the sound engine at once.
        Emitter->SetCanBeVirtualised(false);
        Audio = CreateDefaultSubobject<UAudioInventoryComponent>("Audio");
    }
    void SetDefinitionClass(UClass* InDefinitionClass) override { DefinitionClass = InDefinitionClass; }
    UClass* GetDefinitionClass() const override { return DefinitionClass; }

    UInventoryComponent* Inventory = nullptr;
    UOVAudioComponent* Emitter = nullptr;
    UAudioInventoryComponent* Audio = nullptr;
    // Null makes the actor the player in these tests, served from the MainCharacter data; with a
    // definition class it is served from the NPC data instead.
    UClass* DefinitionClass = nullptr;
};

// Shows another actor's inventory through its appearance (as the inventory screen's doll does), with no inventory of
// its own.
class AEquipmentAudioDoll : public AActor, public IAppearanceReceiver
{
    QS_CLASS(AEquipmentAudioDoll, AActor)
public:
    AEquipmentAudioDoll()
    {
        Emitter = CreateDefaultSubobject<UOVAudioComponent>("Emitter");
        Emitter->SetCanBeVirtualised(false);
        Audio = CreateDefaultSubobject<UAudioInventoryComponent>("Audio");
        CreateDefaultSubobject<UAppearanceComponent>("Appearance");
    }
    // Null until the test assigns Shown, which therefore has to happen between the deferred spawn
    // and FinishSpawning.
    UInventoryComponent* GetInventory() const override { return Shown; }
    bool HasInventory() const override { return Shown != nullptr; }

    UOVAudioComponent* Emitter = nullptr;
    UAudioInventoryComponent* Audio = nullptr;
    UInventoryComponent* Shown = nullptr;
};

QS_IMPLEMENT_CLASS(AEquipmentAudioDoll, "QuillstoneTests", [](auto& C) { C.template Interface<IAppearanceReceiver>(); })
QS_IMPLEMENT_CLASS(UEquipmentAudioSaveSystem, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UEquipmentAudioCache, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UEquipmentAudioPersistency, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UEquipmentAudioDefinition, "QuillstoneTests")
QS_IMPLEMENT_CLASS(AEquipmentAudioActor, "QuillstoneTests", [](auto& C) { C.template Interface<IDefinedNPCInterface>(); })

namespace
{
class EquipmentAudio : public FEngineTest
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        return {{"Game", ItemAssetScanConfig}};
    }
    // Doubles and content root go in before the base SetUp, and everything that needs
    // GameInstance() comes after it.
    void SetUp() override
    {
        // The real inventory service, not a double of another suite.
        FServiceDoubles::Install({UEquipmentAudioSaveSystem::StaticClass(), UEquipmentAudioCache::StaticClass(), UInventorySubsystem::StaticClass()},
                                 {USaveSystemInterface::StaticClass(), UAudioCacheSubsystem::StaticClass(), UInventorySubsystem::StaticClass()});
        // The item catalogue of the inventory's own tests: a long blade (a weapon) and a coat.
        FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Source/VantrelInventory/Tests/Content");
        // The asset manager has to scan again after the root changes, or Item("TestBlade") would
        // be looked up in the catalogue of the previous root.
        UAssetManager::Get().RescanPrimaryAssets();
        FEngineTest::SetUp();
        FAkAudioDevice::Get()->SetCallLogEnabled(true);
        Inventories()->ResetPersistentData();

        // Every rule below gets a value of its own, so a name in the log tells which rule sent it.
        // TestBlade counts as Long, hence the Short entries must never appear.
        Data = NewObject<UAudioWeaponDataAsset>(GameInstance());
        Data->Unequips = {Switch("Weapon", "Unarmed"), Switch("Stance", "Relaxed")};
        Data->MainCharacterTypeData = {{EItemWeaponSubtype::Short, Switch("Weapon", "Dagger")}, {EItemWeaponSubtype::Long, Switch("Weapon", "Blade")}};
        // The same item is listed twice on purpose: only the first match may apply, so "Unreached"
        // must stay out of every log.
        Data->MainCharacterItemOverrideData = {{Cast<UItemWeaponDataAsset>(Item("TestBlade")), Switch("Weapon", "HeroBlade")},
                                               {Cast<UItemWeaponDataAsset>(Item("TestBlade")), Switch("Weapon", "Unreached")}};
        Data->NPCDefaultData = {{EItemWeaponSubtype::Long, Switch("Weapon", "NPCBlade")}};
        // Brute appears twice with Other in between. Unlike the item overrides, all entries with
        // the matching tag apply, in list order: a Long weapon gives BruteBlade, then BruteBlade2,
        // and skips OtherBlade and BruteDagger.
        Data->NPCTypeTaggedData = {{TAG_AudioTest_Brute, {{EItemWeaponSubtype::Long, Switch("Weapon", "BruteBlade")}}},
                                   {TAG_AudioTest_Other, {{EItemWeaponSubtype::Long, Switch("Weapon", "OtherBlade")}}},
                                   {TAG_AudioTest_Brute, {{EItemWeaponSubtype::Short, Switch("Weapon", "BruteDagger")},
                                                                                          {EItemWeaponSubtype::Long, Switch("Weapon", "BruteBlade2")}}}};
    }
    // The world is torn down while the doubles are still installed. The final rescan runs after
    // the root is cleared, so the test catalogue does not leak into later suites.
    void TearDown() override
    {
        FAkAudioDevice::Get()->SetCallLogEnabled(false);
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
        FAssetRegistry::Get().ClearContentRoot();
        UAssetManager::Get().RescanPrimaryAssets();
    }
    UInventorySubsystem* Inventories() const { return GameInstance()->GetSubsystem<UInventorySubsystem>(); }
    UEquipmentAudioCache* Cache() const { return World()->GetSubsystem<UEquipmentAudioCache>(); }
    UItemBaseDataAsset* Item(const char* Id) const { return Inventories()->GetItemDataById(FName(Id)); }
    FItemHandle Handle(const char* Id) const { return Inventories()->GetItemHandle(Item(Id), 0); }
    // Makes a new object on each call, so two switches with equal names are still different
    // pointers; the tests compare names taken from the log.
    UAkSwitchValue* Switch(const char* Group, const char* Value)
    {
        auto* Result = NewObject<UAkSwitchValue>(GameInstance());
        Result->GroupName = FName(Group);
        Result->ValueName = FName(Value);
        return Result;
    }
    // Spawning is deferred so that DefinitionClass is already set when play begins for the actor.
    AEquipmentAudioActor* Spawn(UClass* Definition = nullptr)
    {
        auto* Actor = World()->SpawnActorDeferred<AEquipmentAudioActor>(AEquipmentAudioActor::StaticClass(), FTransform());
        Actor->DefinitionClass = Definition;
        Actor->FinishSpawning(FTransform());
        return Actor;
    }
    // Raises both conditions the first switch update waits for: the save system, then the loaded
    // audio data. Tests that need the moment in between raise them one by one.
    void Ready()
    {
        Cast<UEquipmentAudioSaveSystem>(GetSaveSystem())->RaiseSaveSystemReady();
        Cache()->CompleteLoad(Data);
    }
    // The switch calls the sound engine received for the emitter, as "Group=Value".
    template <typename TActor>
    static std::vector<FString> Calls(const TActor& Actor)
    {
        // Filters by game object id, so with two actors in the world each one's calls are read
        // separately. The log holds ids, which are turned back into names here.
        std::vector<FString> Result;
        for (const FAkAudioDevice::FCall& Call : FAkAudioDevice::Get()->GetCallLog())
        {
            if (Call.Kind == EAkCall::SetSwitch && Call.Object == Actor.Emitter->GetAkGameObjectID())
            {
                Result.push_back(FAkAudioDevice::GetNameOfID(Call.ID) + "=" + FAkAudioDevice::GetNameOfID(uint32(Call.SecondID)));
            }
        }
        return Result;
    }
    UAudioWeaponDataAsset* Data = nullptr;
};

TEST_F(EquipmentAudio, ThePlayerGetsTheResetsThenTheTypeSwitchThenTheFirstItemOverride)
{
    AEquipmentAudioActor* Player = Spawn();
    Ready();
    ASSERT_TRUE(Player->Inventory->IsReady());
    EXPECT_THAT(Calls(*Player), ElementsAre("Weapon=Unarmed", "Stance=Relaxed")); // an empty hand: only the resets
    // The new update begins with the resets again, but both groups still hold those values, so
    // nothing is sent for them. Only the type switch and then the override are added to the log.
    EXPECT_EQ(Player->Inventory->TryAddAndEquipItem(Handle("TestBlade"), true, false), EInventoryResult::Success);
    EXPECT_THAT(Calls(*Player), ElementsAre("Weapon=Unarmed", "Stance=Relaxed", "Weapon=Blade", "Weapon=HeroBlade"));
}

TEST_F(EquipmentAudio, AnNPCGetsItsDefaultAndThenEveryEntryOfItsExactSoundTag)
{
    AEquipmentAudioActor* Brute = Spawn(UEquipmentAudioDefinition::StaticClass());
    // This switch is a different object from the one in Data->Unequips, yet it counts as the same
    // value. The single "Weapon=Unarmed" expected below comes from this line; Ready() then adds
    // only "Stance=Relaxed".
    SetSwitchOnComponent(Brute->Emitter, Switch("Weapon", "Unarmed")); // already reset: the sound engine is not asked again
    Ready();
    EXPECT_THAT(Calls(*Brute), ElementsAre("Weapon=Unarmed", "Stance=Relaxed"));
    EXPECT_EQ(Brute->Inventory->TryAddAndEquipItem(Handle("TestBlade"), true, false), EInventoryResult::Success);
    // The blade's MainCharacter override does not reach an NPC: "HeroBlade" is absent although the
    // same item is equipped.
    EXPECT_THAT(Calls(*Brute), ElementsAre("Weapon=Unarmed", "Stance=Relaxed", "Weapon=NPCBlade", "Weapon=BruteBlade", "Weapon=BruteBlade2"));
}

TEST_F(EquipmentAudio, OnlyTheWeaponHandsUpdateAndTheFirstUpdateWaitsForTheLaterReadiness)
{
    AEquipmentAudioActor* Player = Spawn();
    Cast<UEquipmentAudioSaveSystem>(GetSaveSystem())->RaiseSaveSystemReady();
    // Equipping succeeds before the audio data exist. The change is not lost: the first update
    // reads what is in the hand once loading completes.
    EXPECT_EQ(Player->Inventory->TryAddAndEquipItem(Handle("TestBlade"), true, false), EInventoryResult::Success);
    EXPECT_TRUE(Calls(*Player).empty()); // the audio data are not loaded yet
    Cache()->CompleteLoad(Data);
    EXPECT_TRUE(Player->Audio->AreSwitchesApplied());
    const size_t AfterFirst = Calls(*Player).size();
    // Two resets, one type switch and one item override.
    EXPECT_EQ(AfterFirst, 4u);

    EXPECT_EQ(Player->Inventory->TryAddAndEquipItem(Handle("TestCoat"), true, false), EInventoryResult::Success);
    EXPECT_EQ(Calls(*Player).size(), AfterFirst); // a garment leaves the weapon switches alone
    // The off hand updates in full: the weapon group holds another value now, so it is reset again.
    Player->Audio->OnEquipmentSlotChanged(EEquipmentSlotType::OffHand, InvalidItemHandle, InvalidItemHandle);
    // Three calls are added to the first four. Stance still holds Relaxed and is not sent again,
    // while Weapon goes from HeroBlade to Unarmed and back up through Blade. Both handles passed
    // above are invalid, so the blade's switches come from what is equipped, not from the event's
    // arguments.
    EXPECT_THAT(Calls(*Player), ElementsAre("Weapon=Unarmed", "Stance=Relaxed", "Weapon=Blade", "Weapon=HeroBlade", "Weapon=Unarmed", "Weapon=Blade", "Weapon=HeroBlade"));
}

TEST_F(EquipmentAudio, EndOfPlayReleasesTheSubscriptions)
{
    AEquipmentAudioActor* Player = Spawn();
    Ready();
    // Only the audio component goes away; the actor and its inventory live on, so the equip below
    // still succeeds and would reach a subscription left behind.
    Player->Audio->DestroyComponent();
    EXPECT_FALSE(Player->Audio->AreSwitchesApplied());
    // Counted after the destruction, so that calls made while the component ends would not blur
    // the comparison.
    const size_t Before = Calls(*Player).size();
    EXPECT_EQ(Player->Inventory->TryAddAndEquipItem(Handle("TestBlade"), true, false), EInventoryResult::Success);
    EXPECT_EQ(Calls(*Player).size(), Before);
}
TEST_F(EquipmentAudio, AnActorWithoutAnInventoryFollowsTheOneItsAppearanceShows)
{
    AEquipmentAudioActor* Player = Spawn();
    // Deferred, because the audio component has to find the shown inventory when play begins.
    auto* Doll = World()->SpawnActorDeferred<AEquipmentAudioDoll>(AEquipmentAudioDoll::StaticClass(), FTransform());
    Doll->Shown = Player->Inventory;
    Doll->FinishSpawning(FTransform());
    Ready();
    EXPECT_EQ(Doll->Audio->InventoryComponent.Get(), Player->Inventory);
    EXPECT_EQ(Player->Inventory->TryAddAndEquipItem(Handle("TestBlade"), true, false), EInventoryResult::Success);
    // The player's own emitter reacts to the same equip, but under another game object id, so it
    // adds nothing to this list.
    EXPECT_THAT(Calls(*Doll), ElementsAre("Weapon=Unarmed", "Stance=Relaxed", "Weapon=Blade", "Weapon=HeroBlade"));
}
} // namespace
