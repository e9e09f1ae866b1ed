/*
 * Checks how loot bag records are written and read, and how the subsystem turns a body's recorded
 * loot into a pooled bag near the player. The archive tests compare against bytes built by hand,
 * so a mistake shared by reader and writer still shows. The subsystem tests spawn a body with a
 * chosen storage id, record its loot, move, empty or destroy things, and then run UpdateRange to
 * see what becomes of record and bag. Tests that show bags need the bag class configured before
 * Reset, because the pool is filled there. Console switches are global, so tests that flip one put
 * it back.
 */
#include "DoorTestTypes.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "LootBags/LootBagRecord.h"
#include "LootBags/LootBagSubsystem.h"
#include "LootBags/LootBagsConfig.h"
#include "Interactable/LootContainer/LootBagContainer.h"
#include "Focusable/InteractableComponent.h"
#include "Core/Random.h"
#include "Items/ItemBaseDataAsset.h"
#include "Core/ConsoleManager.h"
#include "MemorySaveArchive.h"
#include "SaveSystemDouble.h"
#include "VantrelCharacterTags.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

namespace
{
// The record's documented layout: an int32 count, then per slot the id, the three doubles of the location and the
// stacks (an int32 count, then handle and quantity as int32).
std::vector<uint8> LootBagBytes(const std::vector<FLootBagRecord>& Slots)
{
    std::vector<uint8> Out;
    // Appends the raw bytes of a value, so the argument's type fixes the width written. That is
    // why the sizes are cast to int32 before they are passed: a bare size() would add the bytes of
    // a size_t and shift everything after it.
    auto Put = [&Out](const auto& V) {
        const auto* Bytes = reinterpret_cast<const uint8*>(&V);
        Out.insert(Out.end(), Bytes, Bytes + sizeof(V));
    };
    Put(int32(Slots.size()));
    for (const FLootBagRecord& Slot : Slots)
    {
        Put(Slot.StorageId);
        Put(Slot.Location.X);
        Put(Slot.Location.Y);
        Put(Slot.Location.Z);
        Put(int32(Slot.Items.size()));
        for (const auto& [Handle, Quantity] : Slot.Items)
        {
            Put(Handle);
            Put(Quantity);
        }
    }
    return Out;
}

// Three slots that differ in kind: a used one with two stacks, a free one (id 0, nothing inside)
// and one with a negative id. By the layout above they take 4 + 48 + 32 + 40 = 124 bytes.
std::vector<FLootBagRecord> SampleSlots()
{
    return {{12, FVector(1.5, -2.0, 300.0), {{4, 2}, {7, 1}}}, {0, FVector(), {}}, {-3, FVector(0, 0, -1), {{9, 5}}}};
}

// Parameterized by the raw number of a save version, which the test casts back to ESaveVersion.
class LootBagRecordVersions : public ::testing::TestWithParam<uint16>
{
};
} // namespace

TEST_P(LootBagRecordVersions, RoundTripsAndMatchesTheHandWrittenLayout)
{
    const auto Version = ESaveVersion(GetParam());
    std::vector<FLootBagRecord> Written = SampleSlots();
    FMemorySaveArchive Writer(Version);
    ASSERT_TRUE(LootBagRecord::Write(Writer, Written));
    // Comparing with the hand-built bytes pins the layout itself. A round trip alone would still
    // pass if Write and Read changed together, and saves already on disk would no longer load.
    EXPECT_EQ(Writer.Bytes, LootBagBytes(Written));

    FMemorySaveArchive Reader(Version, Writer.Bytes);
    std::vector<FLootBagRecord> Read;
    ASSERT_TRUE(LootBagRecord::Read(Reader, Read));
    // The reader must end exactly at the last byte; stopping short or running over would misplace
    // whatever follows the records in a larger archive.
    EXPECT_EQ(Reader.ReadAt, Writer.Bytes.size());
    EXPECT_EQ(Read, Written);
}

// Range leaves out its end, hence the + 1 to include Current. Adding to a uint16 yields an int, so
// the sum is cast back to give both bounds the same type. A new save version joins the run as soon
// as Current moves.
INSTANTIATE_TEST_SUITE_P(EverySaveVersionWithLootBags, LootBagRecordVersions,
                         ::testing::Range(uint16(ESaveVersion::SavingLootBags), uint16(uint16(ESaveVersion::Current) + 1)));

// Each case damages a count or the length, and Read has to return false and also leave the archive
// in its error state, since later readers of the same archive look at that.
TEST(LootBagRecord, CountsThatTheBytesCannotHoldFailTheArchive)
{
    struct FCase
    {
        const char* What;
        std::vector<uint8> Bytes;
    };
    std::vector<uint8> NegativeStacks = LootBagBytes({{5, FVector(), {}}});
    const int32 Minus = -1;
    // The stack count of the first slot sits behind the slot count (4 bytes), the id (4) and three
    // doubles (24), at offset 32. A change to the record layout has to move this offset and the
    // one used for HugeStacks.
    std::memcpy(NegativeStacks.data() + 4 + 4 + 24, &Minus, 4);
    std::vector<uint8> HugeStacks = LootBagBytes({{5, FVector(), {{1, 1}}}});
    // 1 << 28 stacks of 8 bytes each come to 2^31 bytes, one more than an int32 can hold. A size
    // check that multiplies in 32 bits would overflow here instead of refusing the count.
    const int32 Huge = 1 << 28;
    std::memcpy(HugeStacks.data() + 4 + 4 + 24, &Huge, 4);
    std::vector<uint8> Truncated = LootBagBytes(SampleSlots());
    // Removes three of the four bytes of the last quantity, so 121 of 124 bytes remain. The counts
    // are all plausible and the failure comes only at the very end of the data.
    Truncated.resize(Truncated.size() - 3);
    // The counts are little-endian: four 0xFF bytes are -1, and 00 00 10 00 is 0x00100000, or
    // 1048576 slots with no bytes behind them.
    const FCase Cases[] = {
        {"a negative slot count", {0xFF, 0xFF, 0xFF, 0xFF}},
        {"more slots than bytes", {0x00, 0x00, 0x10, 0x00}},
        {"a negative stack count", NegativeStacks},
        {"more stacks than bytes", HugeStacks},
        {"a cut record", Truncated},
    };
    for (const FCase& Case : Cases)
    {
        FMemorySaveArchive Reader(ESaveVersion::SavingLootBags, Case.Bytes);
        std::vector<FLootBagRecord> Read;
        EXPECT_FALSE(LootBagRecord::Read(Reader, Read)) << Case.What;
        EXPECT_TRUE(Reader.IsError()) << Case.What;
    }
}

// A body that generated loot: its own storage id (the one NextId holds when it is made), an inventory and an
// ability system.
class ALootBagTestBody : public ADoorTestPlayer
{
    QS_CLASS(ALootBagTestBody, ADoorTestPlayer)
public:
    int32 GetPersistentID() const override { return Id; }
    // Id copies this while the object is being constructed, so it must be set before the spawn;
    // changing it later does not affect a body that already exists.
    static inline int32 NextId = 0;
    int32 Id = NextId;
};
QS_IMPLEMENT_CLASS(ALootBagTestBody, "VantrelWorldTests")

class LootBagTest : public FDoorTest
{
protected:
    ULootBagSubsystem* LootBags() const { return GameInstance()->GetSubsystem<ULootBagSubsystem>(); }
    // A body standing at the place (its feet 88 below), holding two keys as its generated loot.
    ALootBagTestBody* SpawnBody(int32 Id, const FVector& Location)
    {
        // The id has to be in place before the spawn and goes back to 0 right after it, so that a
        // body spawned by other means does not take over the same storage.
        ALootBagTestBody::NextId = Id;
        auto* Body = SpawnStandingCharacter<ALootBagTestBody>(Location);
        ALootBagTestBody::NextId = 0;
        Body->Inventory->TryAddItem(KeyHandle(), 2, true);
        // Marks the storage as having had its loot generated, so the two keys added above stand as
        // the body's generated loot.
        Body->Inventory->GetStorage()->StateFlags |= StorageFlagLootGenerated;
        return Body;
    }
    FItemHandle KeyHandle() const { return GameInstance()->GetSubsystem<UInventorySubsystem>()->GetItemHandle(Key(), 0); }
    // An actor's location is the centre of its capsule, so the feet lie one scaled half height
    // lower: with 88 a body at Z 300 has its feet at 212. Records are compared with this point,
    // not with the actor's location.
    static FVector Feet(const ACharacter& Body)
    {
        return Body.GetActorLocation() - FVector(0, 0, Body.GetCapsuleComponent()->GetScaledCapsuleHalfHeight());
    }
};

// Follows one body from recording to destruction. The record and the tracked body are separate:
// the first is kept for the bag that will replace the body, the second ends with the body.
TEST_F(LootBagTest, ABodysLootIsRecordedAtItsFeetAndTheRecordOutlivesTheBody)
{
    ASSERT_NE(LootBags(), nullptr);
    ALootBagTestBody* Body = SpawnBody(41, FVector(100, 200, 300));
    LootBags()->RecordGeneratedLootForStorage(Body);
    const FLootBagRecord* Record = LootBags()->FindRecord(41);
    ASSERT_NE(Record, nullptr);
    EXPECT_TRUE(Record->Location.Equals(Feet(*Body), 1e-6)) << Record->Location;
    EXPECT_THAT(Record->Items, ::testing::ElementsAre(std::pair<int32, int32>(KeyHandle(), 2)));
    EXPECT_EQ(LootBags()->GetTrackedBody(41), Body);
    FVector Location;
    EXPECT_TRUE(LootBags()->GetLootBagLocation(41, Location));
    EXPECT_EQ(Location, Record->Location);
    // An id without a record gives false, so callers have to check the result before using the
    // location.
    EXPECT_FALSE(LootBags()->GetLootBagLocation(42, Location));

    Body->Destroy();
    EXPECT_EQ(LootBags()->GetTrackedBody(41), nullptr) << "forgotten at its end of play";
    EXPECT_NE(LootBags()->FindRecord(41), nullptr) << "the record stays for its bag";
}

// The vanished tag counts at two moments: when the loot is recorded, where it prevents tracking,
// and afterwards, where adding it ends tracking. In the first case the record is still made.
TEST_F(LootBagTest, AVanishedBodyIsNeverTrackedAndOneThatVanishesLaterIsForgotten)
{
    ALootBagTestBody* Vanished = SpawnBody(51, FVector(0, 0, 300));
    Vanished->Abilities->AddLooseGameplayTag(TAG_Character_State_Vanished);
    LootBags()->RecordGeneratedLootForStorage(Vanished);
    EXPECT_NE(LootBags()->FindRecord(51), nullptr);
    EXPECT_EQ(LootBags()->GetTrackedBody(51), nullptr);

    ALootBagTestBody* Later = SpawnBody(52, FVector(0, 500, 300));
    LootBags()->RecordGeneratedLootForStorage(Later);
    ASSERT_EQ(LootBags()->GetTrackedBody(52), Later);
    // Adding the tag is enough; no update runs between this line and the check, so the subsystem
    // has to react to the tag change itself.
    Later->Abilities->AddLooseGameplayTag(TAG_Character_State_Vanished);
    EXPECT_EQ(LootBags()->GetTrackedBody(52), nullptr);
    // With the tracking gone, the end-of-play binding must go too, or the body would keep calling
    // back into the subsystem about an id it no longer stands for.
    EXPECT_FALSE(Later->OnEndPlay.IsBound()) << "its end of play is let go";
}

// Storage ids are unique among the records. Recording id 61 a second time from a new place updates
// the existing slot, while id 62 gets one of its own.
TEST_F(LootBagTest, LootGeneratedTwiceForOneStorageReplacesItsRecordAndFreedSlotsAreReusedFirst)
{
    ALootBagTestBody* Body = SpawnBody(61, FVector(0, 0, 300));
    LootBags()->RecordGeneratedLootForStorage(Body);
    Body->SetActorLocation(FVector(700, 0, 300));
    LootBags()->RecordGeneratedLootForStorage(Body);
    ASSERT_EQ(LootBags()->GetRecords().size(), 1u);
    EXPECT_TRUE(LootBags()->FindRecord(61)->Location.Equals(Feet(*Body), 1e-6));

    ALootBagTestBody* Other = SpawnBody(62, FVector(0, 900, 300));
    LootBags()->RecordGeneratedLootForStorage(Other);
    EXPECT_EQ(LootBags()->GetRecords().size(), 2u);
    // Reset drops the tracked bodies along with the records, even though the body of id 62 is
    // still alive in the world.
    LootBags()->Reset();
    EXPECT_TRUE(LootBags()->GetRecords().empty());
    EXPECT_EQ(LootBags()->GetTrackedBody(62), nullptr);
}

// Loading happens on top of a live record for id 71, so the loaded entry has to win without
// leaving a second slot for the same id.
TEST_F(LootBagTest, SavedRecordsComeBackAndALoadedIdAlreadyHeldReplacesItsRecord)
{
    ALootBagTestBody* Body = SpawnBody(71, FVector(0, 0, 300));
    LootBags()->RecordGeneratedLootForStorage(Body);
    FMemorySaveArchive Writer(ESaveVersion::Current);
    ASSERT_TRUE(LootBags()->Save(Writer));

    // The same id saved elsewhere, a free slot and a new id.
    const std::vector<FLootBagRecord> Saved = {{71, FVector(5, 6, 7), {{3, 1}}}, {0, FVector(), {}}, {72, FVector(8, 9, 10), {}}};
    FMemorySaveArchive Reader(ESaveVersion::Current, LootBagBytes(Saved));
    ASSERT_TRUE(LootBags()->Load(Reader));
    const std::vector<FLootBagRecord>& Records = LootBags()->GetRecords();
    EXPECT_EQ(std::count_if(Records.begin(), Records.end(), [](const FLootBagRecord& R) { return R.StorageId == 71; }), 1) << "one slot for the id";
    EXPECT_EQ(*LootBags()->FindRecord(71), Saved[0]);
    EXPECT_EQ(*LootBags()->FindRecord(72), Saved[2]);
    // Three slots: 71 with its loaded contents, the free one with id 0, and 72. The free slot is
    // kept rather than dropped, which lets the next recording use it.
    EXPECT_EQ(Records.size(), 3u);

    // The loaded free slot is taken before a new one.
    LootBags()->RecordGeneratedLootForStorage(SpawnBody(73, FVector(0, 900, 300)));
    EXPECT_EQ(Records.size(), 3u);

    // Before the loot bags were saved nothing is read.
    FMemorySaveArchive Older(ESaveVersion(uint16(ESaveVersion::SavingLootBags) - 1), LootBagBytes({{99, FVector(), {}}}));
    EXPECT_TRUE(LootBags()->Load(Older));
    EXPECT_EQ(LootBags()->FindRecord(99), nullptr);
    EXPECT_EQ(Older.ReadAt, 0u);
}

TEST_F(LootBagTest, ResetBindsTheGameLoadedEventOnceAndShutdownLeavesTheSaveSystem)
{
    auto* Saves = Cast<UTestSaveSystem>(GetSaveSystem());
    ASSERT_NE(Saves, nullptr);
    // Starts from an unbound state, whatever the fixture has set up before, and the log is cleared
    // so that it holds just the calls made from here on.
    LootBags()->Shutdown();
    Saves->Log.clear();
    LootBags()->Reset();
    const FDelegateHandle Bound = LootBags()->GameLoadedHandle;
    LootBags()->Reset();
    EXPECT_TRUE(Bound.IsValid());
    EXPECT_EQ(LootBags()->GameLoadedHandle, Bound) << "bound once";
    // Registering is repeated by each Reset, while the game-loaded binding is not: the handle is
    // the same after the second call. A second binding would run the handler twice for one load.
    EXPECT_THAT(Saves->Log, ::testing::ElementsAre("register:LootBagSubsystem", "register:LootBagSubsystem"));
    Saves->Log.clear();
    LootBags()->Shutdown();
    EXPECT_FALSE(LootBags()->GameLoadedHandle.IsValid());
    // ElementsAre also checks the order: the delegate is unbound first, then the subsystem is
    // unregistered.
    EXPECT_THAT(Saves->Log, ::testing::ElementsAre("unbind-game-loaded", "unregister:LootBagSubsystem"));
}

TEST(LootBagRange, ABagIsOutOfRangeOnlyBeyondTheRangeMeasuredHorizontally)
{
    struct FCase
    {
        const char* What;
        FVector Location;
        bool bOut;
    };
    // Locations are in centimetres and the range is given in metres, so 100 m is 10000 units, and
    // exactly 10000 still counts as within. The diagonal case is about 9899 units away, although
    // its two offsets add up to 14000. Height is ignored, so 50000 straight up is in range.
    const FCase Cases[] = {
        {"exactly at 100 m", FVector(10000, 0, 0), false},
        {"just beyond", FVector(10000.5, 0, 0), true},
        {"diagonally within", FVector(7000, 7000, 0), false},
        {"far above", FVector(0, 0, 50000), false},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(ULootBagSubsystem::IsOutOfRange(FVector(), Case.Location, 100.0f), Case.bOut) << Case.What;
    }
}

// Preservation has three ways to say yes: any item at all, a listed rarity or a listed type. The
// console switch overrides a configuration that says no, but an empty bag is refused before all of
// them.
TEST_F(LootBagTest, ABagIsKeptWhileItHoldsAnythingOrWhatTheConfigurationPreserves)
{
    ALootBagTestBody* Body = SpawnBody(81, FVector(0, 0, 300));
    UInventoryComponent& Inventory = *Body->Inventory;
    const EItemRarityType KeyRarity = Key()->ItemRarity;
    // Picks a rarity that is certain to differ from the key's, whatever the asset is set to, so
    // that the refusing case cannot match by accident.
    const EItemRarityType OtherRarity = KeyRarity == EItemRarityType::Epic ? EItemRarityType::Mythic : EItemRarityType::Epic;
    auto* Config = NewObject<ULootBagsConfig>(GameInstance());
    struct FCase
    {
        const char* What;
        FLoogBagsPreservationConfig Preservation;
        bool bForce;
        bool bKept;
    };
    FLoogBagsPreservationConfig ByRarity;
    ByRarity.bPreserveBagsWithAnyItems = false;
    ByRarity.PreservingItemRarities = {KeyRarity};
    FLoogBagsPreservationConfig ByType;
    ByType.bPreserveBagsWithAnyItems = false;
    ByType.PreservingItemTypes = {Key()->ItemType};
    FLoogBagsPreservationConfig OtherOnly;
    OtherOnly.bPreserveBagsWithAnyItems = false;
    OtherOnly.PreservingItemRarities = {OtherRarity};
    // The last two cases share one configuration and differ in the console switch alone, so the
    // changed result can come from nothing else.
    const FCase Cases[] = {
        {"anything, by default", FLoogBagsPreservationConfig(), false, true},
        {"a preserved rarity", ByRarity, false, true},
        {"a preserved type", ByType, false, true},
        {"only other rarities preserved", OtherOnly, false, false},
        {"forced by the console", OtherOnly, true, true},
    };
    LootBags()->Config = Config;
    for (const FCase& Case : Cases)
    {
        Config->PreservationConfig = Case.Preservation;
        // Written for each case, also when it is 0, because the value set for one case stays until
        // it is overwritten.
        FConsoleManager::Get().ProcessLine(Case.bForce ? "bags.ForcePreserveBagsWithAnyItems 1" : "bags.ForcePreserveBagsWithAnyItems 0");
        EXPECT_EQ(LootBags()->ShouldKeepBag(Inventory), Case.bKept) << Case.What;
    }
    // Forcing is switched on again before the last keys are taken out, to show that even this does
    // not keep an empty bag.
    FConsoleManager::Get().ProcessLine("bags.ForcePreserveBagsWithAnyItems 1");
    Inventory.RemoveItem(KeyHandle(), 2);
    EXPECT_FALSE(LootBags()->ShouldKeepBag(Inventory)) << "an empty bag is never kept";
    FConsoleManager::Get().ProcessLine("bags.ForcePreserveBagsWithAnyItems 0");
    LootBags()->Config = nullptr;
}

// The record of a tracked body follows it on each update, so the bag later appears where the body
// ended up and not where its loot was generated.
TEST_F(LootBagTest, EachRangeUpdateTakesTheTrackedBodiesPlacesAndArmsTheNext)
{
    ALootBagTestBody* Body = SpawnBody(91, FVector(0, 0, 300));
    LootBags()->RecordGeneratedLootForStorage(Body);
    Body->SetActorLocation(FVector(400, 0, 300));
    FConsoleManager::Get().ProcessLine("bags.ForceFreezeRangeUpdates 1");
    // Freezing does not stop the two things checked next: the record still takes the body's new
    // place, and the timer for the next run is still armed. Without the timer, updates would not
    // resume after the freeze.
    LootBags()->UpdateRange();
    FConsoleManager::Get().ProcessLine("bags.ForceFreezeRangeUpdates 0");
    EXPECT_TRUE(LootBags()->FindRecord(91)->Location.Equals(Feet(*Body), 1e-6)) << "also while frozen";
    EXPECT_TRUE(World()->GetTimerManager().IsTimerActive(LootBags()->RangeUpdateTimer));

    Body->SetActorLocation(FVector(800, 0, 300));
    // Slightly more than the one-second interval, so the armed timer fires by itself; UpdateRange
    // is not called by hand here.
    Step(1.05f);
    EXPECT_TRUE(LootBags()->FindRecord(91)->Location.Equals(Feet(*Body), 1e-6)) << "the next run, a second later";
    World()->GetTimerManager().ClearTimer(LootBags()->RangeUpdateTimer);
}

// Bags shown near the player: a configuration naming the bag class, a fresh pool, the player at the origin.
class LootBagShowTest : public LootBagTest
{
protected:
    void SetUp() override
    {
        LootBagTest::SetUp();
        BagConfig = NewObject<ULootBagsConfig>(GameInstance());
        BagConfig->LootBag = ALootBagContainer::StaticClass();
        // The configuration must be set before Reset, which spawns the pool from its bag class.
        // Changing the class later takes another Reset to have an effect.
        LootBags()->Config = BagConfig;
        LootBags()->Reset();
        Player = SpawnPlayer(FVector(0, 0, 100), false);
    }
    void TearDown() override
    {
        // Done here rather than in the test that sets the switch, so it is also put back when an
        // ASSERT leaves that test early. The subsystem is shut down before it loses its
        // configuration.
        FConsoleManager::Get().ProcessLine("bags.DespawnOutOfRangeOnly 0");
        LootBags()->Shutdown();
        LootBags()->Config = nullptr;
        LootBagTest::TearDown();
    }
    // A body whose loot is recorded and which is then removed, leaving its record to a bag.
    FVector LeaveLoot(int32 Id, const FVector& Location)
    {
        ALootBagTestBody* Body = SpawnBody(Id, Location);
        LootBags()->RecordGeneratedLootForStorage(Body);
        // Taken before the body is destroyed, so callers can compare the bag's place with it.
        const FVector BodyFeet = Feet(*Body);
        Body->Destroy();
        return BodyFeet;
    }
    // Runs one update and clears the timer it armed, so bags change only when a test asks for it
    // and not during some later step.
    void Update()
    {
        LootBags()->UpdateRange();
        World()->GetTimerManager().ClearTimer(LootBags()->RangeUpdateTimer);
    }
    int32 Keys(const ALootBagContainer& Bag) const { return Bag.GetProxyInventory()->GetItemQuantity(KeyHandle(), false); }
    // Counts the bags that still exist and are inactive. An entry whose actor is gone, or is no
    // loot bag, casts to null and is not counted as free.
    int32 FreeBags() const
    {
        return int32(std::ranges::count_if(LootBags()->SpawnedLootBags, [](const TWeakObjectPtr<AActor>& Bag) {
            const auto* Pooled = Cast<ALootBagContainer>(Bag.Get());
            return Pooled && !Pooled->IsActive();
        }));
    }
    ULootBagsConfig* BagConfig = nullptr;
    ADoorTestPlayer* Player = nullptr;
};

TEST_F(LootBagShowTest, AResetPoolsSixteenFreeBagsAndABagClassThatIsNoLootBagSpawnsNone)
{
    EXPECT_EQ(LootBags()->SpawnedLootBags.size(), 16u);
    EXPECT_EQ(FreeBags(), 16);
    // Keeps hold of a bag from the first pool to check after the second reset that it was
    // destroyed, not merely dropped from the list.
    const AActor* First = LootBags()->SpawnedLootBags[0].Get();
    LootBags()->Reset();
    EXPECT_EQ(LootBags()->SpawnedLootBags.size(), 16u) << "a second reset replaces the pool";
    EXPECT_TRUE(First->IsActorBeingDestroyed());

    // AActor is a valid class but no loot bag. The pool stays empty, the update shows nothing, and
    // the record has to survive so that the loot is not lost.
    BagConfig->LootBag = AActor::StaticClass();
    LootBags()->Reset();
    EXPECT_TRUE(LootBags()->SpawnedLootBags.empty());
    LeaveLoot(11, FVector(0, 300, 300));
    Update();
    EXPECT_EQ(LootBags()->GetSpawnedBag(11), nullptr);
    EXPECT_NE(LootBags()->FindRecord(11), nullptr) << "the record is kept all the same";
}

TEST_F(LootBagShowTest, ARemovedBodyLeavesABagAtItsFeetHoldingItsLootWithARandomYaw)
{
    const FVector BodyFeet = LeaveLoot(21, FVector(200, 300, 300));
    // The same seed is used twice: once to work out the expected yaw, once for the update, which
    // must therefore draw the yaw as its first random number. FRand gives 0 to 1, so the yaw runs
    // from -179 to 179; a draw of 0.5 gives 0.
    FMath::SRand(7);
    const double ExpectedYaw = FMath::FRand() * 358.0f - 179.0f;
    FMath::SRand(7);
    Update();
    ALootBagContainer* Bag = LootBags()->GetSpawnedBag(21);
    ASSERT_NE(Bag, nullptr);
    EXPECT_TRUE(Bag->IsActive());
    EXPECT_EQ(Bag->GetProxyInventory()->ProxyStorageId, 21);
    EXPECT_EQ(Keys(*Bag), 2);
    EXPECT_EQ(Bag->InteractableComponent->GetInteractionState(), EInteractableState::Interactable);
    const FVector At = Bag->GetActorLocation();
    EXPECT_DOUBLE_EQ(At.X, BodyFeet.X);
    EXPECT_DOUBLE_EQ(At.Y, BodyFeet.Y);
    // With the feet at Z 212, the bag may come to rest anywhere from 112 to 212. X and Y have to
    // match exactly, so the move is straight down.
    EXPECT_LE(At.Z, BodyFeet.Z) << "moved down onto what lies below";
    EXPECT_GE(At.Z, BodyFeet.Z - 100.0);
    const FRotator Rotation = Bag->GetActorRotation();
    EXPECT_NEAR(Rotation.Yaw, ExpectedYaw, 1e-3);
    EXPECT_NEAR(Rotation.Pitch, 0.0, 1e-6);
    EXPECT_NEAR(Rotation.Roll, 0.0, 1e-6);
    EXPECT_EQ(Bag->GetActorScale3D(), FVector(1.0, 1.0, 1.0));

    Update();
    EXPECT_EQ(LootBags()->GetSpawnedBag(21), Bag) << "shown once";
}

// Contents travel both ways: from record to bag when it is shown, and back when it is taken away.
// Otherwise the key the player took would be there again on the next visit.
TEST_F(LootBagShowTest, ABagTakenAwayOutOfRangeKeepsWhatThePlayerLeftInIt)
{
    LeaveLoot(31, FVector(0, 300, 300));
    Update();
    ALootBagContainer* Bag = LootBags()->GetSpawnedBag(31);
    ASSERT_NE(Bag, nullptr);
    Bag->GetProxyInventory()->RemoveItem(KeyHandle(), 1);
    EXPECT_NE(LootBags()->FindRecord(31), nullptr) << "one key left is worth keeping";

    // The bag stands at X 0 with the same Y, so this puts the player 10100 units away
    // horizontally.
    Player->SetActorLocation(FVector(10100, 300, 100));
    Update();
    EXPECT_EQ(LootBags()->GetSpawnedBag(31), nullptr);
    EXPECT_FALSE(Bag->IsActive());
    // Storage id 0 marks the bag as free for the next record, while the record itself now holds
    // the one remaining key.
    EXPECT_EQ(Bag->GetProxyInventory()->ProxyStorageId, 0);
    EXPECT_THAT(LootBags()->FindRecord(31)->Items, ::testing::ElementsAre(std::pair<int32, int32>(KeyHandle(), 1)));

    Player->SetActorLocation(FVector(0, 0, 100));
    Update();
    ALootBagContainer* Again = LootBags()->GetSpawnedBag(31);
    ASSERT_NE(Again, nullptr);
    EXPECT_EQ(Keys(*Again), 1);
    EXPECT_EQ(Again->InteractableComponent->GetInteractionState(), EInteractableState::Interactable);

    // A save takes the shown bag's contents too.
    Again->GetProxyInventory()->AddItemInternal(KeyHandle(), 4, true, true);
    // No update runs between adding the four keys and saving, so Save has to collect the contents
    // of shown bags itself: 1 + 4 = 5.
    FMemorySaveArchive Writer(ESaveVersion::Current);
    ASSERT_TRUE(LootBags()->Save(Writer));
    FMemorySaveArchive Reader(ESaveVersion::Current, Writer.Bytes);
    std::vector<FLootBagRecord> Saved;
    ASSERT_TRUE(LootBagRecord::Read(Reader, Saved));
    ASSERT_EQ(Saved.size(), 1u);
    EXPECT_THAT(Saved[0].Items, ::testing::ElementsAre(std::pair<int32, int32>(KeyHandle(), 5)));
}

TEST_F(LootBagShowTest, AnEmptiedBagGoesAtTheNextUpdateOrOnlyOnceOutOfRange)
{
    for (const bool bOutOfRangeOnly : {false, true})
    {
        FConsoleManager::Get().ProcessLine(bOutOfRangeOnly ? "bags.DespawnOutOfRangeOnly 1" : "bags.DespawnOutOfRangeOnly 0");
        Player->SetActorLocation(FVector(0, 0, 100));
        // Each pass has its own id, so the second does not meet the emptied storage of the first.
        const int32 Id = bOutOfRangeOnly ? 42 : 41;
        LeaveLoot(Id, FVector(0, 300, 300));
        Update();
        ALootBagContainer* Bag = LootBags()->GetSpawnedBag(Id);
        ASSERT_NE(Bag, nullptr);
        // Taking the last keys splits the two lifetimes: the record is released immediately,
        // whereas the bag actor stays visible and its id waits for removal.
        Bag->GetProxyInventory()->RemoveItem(KeyHandle(), 2);
        EXPECT_EQ(LootBags()->FindRecord(Id), nullptr) << "released at once";
        EXPECT_TRUE(LootBags()->IsAwaitingRemoval(Id));
        EXPECT_TRUE(Bag->IsActive()) << "still shown until an update";
        Update();
        EXPECT_EQ(Bag->IsActive(), bOutOfRangeOnly) << bOutOfRangeOnly;
        if (bOutOfRangeOnly)
        {
            // The bag is at Y 300, so the distance is 10001 units, just past the range; the
            // earlier update at the origin had to leave it standing.
            Player->SetActorLocation(FVector(0, 10301, 100));
            Update();
            EXPECT_FALSE(Bag->IsActive()) << "more than the range away";
        }
        EXPECT_FALSE(LootBags()->IsAwaitingRemoval(Id));
    }
}

TEST_F(LootBagShowTest, ABagNotWorthKeepingIsTakenAwayAsSoonAsItIsShown)
{
    BagConfig->PreservationConfig.bPreserveBagsWithAnyItems = false;
    // A rarity the key does not have, so nothing in the bag is worth preserving and the bag is
    // refused although it holds two keys.
    BagConfig->PreservationConfig.PreservingItemRarities = {Key()->ItemRarity == EItemRarityType::Epic ? EItemRarityType::Mythic : EItemRarityType::Epic};
    LeaveLoot(51, FVector(0, 300, 300));
    Update();
    EXPECT_EQ(LootBags()->GetSpawnedBag(51), nullptr);
    EXPECT_EQ(LootBags()->FindRecord(51), nullptr);
    EXPECT_FALSE(LootBags()->IsAwaitingRemoval(51));
    // The whole cycle fits in one update: the bag is back in the pool, the record is gone and no
    // id is left waiting for removal.
    EXPECT_EQ(FreeBags(), 16);
}

TEST_F(LootBagShowTest, MoreBagsThanThePoolHoldsSpawnMoreAndLootGeneratedAgainTakesItsBagAway)
{
    // Ids 101 to 117 make 17 records, one more than the pool of 16. They stand at Y 100 to 1700,
    // all close enough to be shown by the same update.
    for (int32 Id = 101; Id <= 117; ++Id)
    {
        LeaveLoot(Id, FVector(0, 100.0 * (Id - 100), 300));
    }
    Update();
    EXPECT_EQ(LootBags()->SpawnedLootBags.size(), 17u);
    EXPECT_EQ(FreeBags(), 0);
    ALootBagContainer* Bag = LootBags()->GetSpawnedBag(117);
    ASSERT_NE(Bag, nullptr);

    ALootBagTestBody* Again = SpawnBody(117, FVector(0, 5000, 300));
    // A new body for id 117 takes precedence over its bag. The bag is hidden at once, without
    // waiting for an update, so the same loot is never offered in two places.
    LootBags()->RecordGeneratedLootForStorage(Again);
    EXPECT_EQ(LootBags()->GetSpawnedBag(117), nullptr);
    EXPECT_FALSE(Bag->IsActive());
    EXPECT_EQ(LootBags()->GetTrackedBody(117), Again);
    EXPECT_TRUE(LootBags()->FindRecord(117)->Location.Equals(Feet(*Again), 1e-6));
    Update();
    EXPECT_EQ(LootBags()->GetSpawnedBag(117), nullptr) << "its body is tracked";
    EXPECT_EQ(LootBags()->SpawnedLootBags.size(), 17u) << "the extra bag is kept";
}

TEST_F(LootBagShowTest, WhatThePlayerTookFromABodyIsNotInItsBag)
{
    ALootBagTestBody* Body = SpawnBody(61, FVector(0, 300, 300));
    LootBags()->RecordGeneratedLootForStorage(Body);
    // Taken after the loot was recorded, so two keys were recorded and one is left. The bag has to
    // show what remained at the end, or the player could collect the same key twice.
    Body->Inventory->RemoveItem(KeyHandle(), 1);
    Body->Destroy();
    Update();
    ALootBagContainer* Bag = LootBags()->GetSpawnedBag(61);
    ASSERT_NE(Bag, nullptr);
    EXPECT_EQ(Keys(*Bag), 1);
}
