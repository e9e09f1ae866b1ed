/*
 * Checks the inventory save record against bytes assembled by hand, independently of the
 * production writer. FLayout emits fields in order, SampleRecord uses it to build one record as a
 * given version lays it out, and Read and Write wrap the two production functions. The versioned
 * test reads that sample under versions 0 to 142; the others cover round trips, damaged input,
 * size limits and the lookup tables behind item handles. A change to the format has to be made in
 * SampleRecord as well as in the code under test.
 */
#include "BytesArchive.h"
#include "InventoryPersistentData.h"
#include "SaveGame/Archive.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace
{
// Writes a record in the layout of one data version, field by field, as the wire format is documented.
class FLayout
{
public:
    explicit FLayout(uint16 InVersion) : Version(InVersion) {}
    FLayout& I32(int32 V) { return Raw(V); }
    FLayout& U16(uint16 V) { return Raw(V); }
    FLayout& U8(uint8 V) { return Raw(V); }
    FLayout& F32(float V) { return Raw(V); }
    FLayout& Name(const char* Text)
    {
        FName Value(Text);
        // The stream operator takes an lvalue because it serves loading as well as saving, hence
        // the local copy of the name.
        Ar << Value;
        return *this;
    }
    // Lists carry a two-byte count, whereas the record's tables, such as identifiers, handles and
    // inventories, carry a four-byte one written with I32.
    FLayout& Array32(const std::vector<int32>& Values)
    {
        U16(uint16(Values.size()));
        for (int32 V : Values)
            I32(V);
        return *this;
    }
    FLayout& Array8(const std::vector<uint8>& Values)
    {
        U16(uint16(Values.size()));
        for (uint8 V : Values)
            U8(V);
        return *this;
    }
    // Thresholds are inclusive: From(74) holds for version 74 itself and for later ones.
    bool From(uint16 V) const { return Version >= V; }
    std::vector<uint8> Bytes() const { return Ar.Bytes; }
    const uint16 Version;

private:
    template <typename T>
    FLayout& Raw(T V)
    {
        Ar.Serialize(&V, sizeof(T));
        return *this;
    }
    FBytesArchive Ar;
};

// The defaults keep two entries of each spawn history. The sample holds three, so a read with
// these limits also shows the trimming.
FInventoryRecordLimits Limits(int32 Spawned = 2, int32 Equippable = 2) { return {Spawned, Equippable}; }

// The sample record in the layout of a version: two identifiers, three handles, two inventories (one stack freed),
// a shop, histories of three, pity and a loadout cache, each field a distinct value.
std::vector<uint8> SampleRecord(uint16 Version)
{
    FLayout L(Version);
    // Versions before 14 have no inventory record, so the sample is empty, and reading it must
    // succeed with a default result.
    if (Version < 14)
        return L.Bytes();
    if (L.From(74))
        L.I32(0x1234567);
    L.I32(2).Name("Sword").Name("Potion");
    if (L.From(72))
        L.I32(3).I32(0).U8(5).I32(1).U8(0).I32(0).U8(7);
    L.I32(2);
    // Inventory 41: stacks 0 and 2, a freed stack 1; two loadouts from 86.
    L.I32(41);
    if (L.From(74))
        L.U8(1);
    // Stack 1 has handle -1 and quantity 0, which marks it as freed. Handle 2 exists in the handle
    // table only from version 72; older samples name it all the same, and the reader keeps it.
    L.Array32({0, -1, 2}).Array32({3, 0, 1});
    // Before 86 an inventory has one loadout, written as two bare lists. From 86 the active index
    // and a four-byte count come first, then a pair of lists per loadout.
    if (!L.From(86))
        L.Array8({6, 2}).Array32({0, -2});
    else
        L.U8(1).I32(2).Array8({6, 2}).Array32({0, -2}).Array8({6}).Array32({-1});
    if (L.From(77))
        L.Array32({2});
    // Inventory 9: empty, with an empty loadout.
    L.I32(9);
    if (L.From(74))
        L.U8(0);
    L.Array32({}).Array32({});
    if (!L.From(86))
        L.Array8({}).Array32({});
    else
        L.U8(0).I32(0);
    if (L.From(77))
        L.Array32({});
    // Versions 24 to 74 carry two lists that the reader has to step over. Their values, 97 to 99,
    // appear nowhere in the expected data, and the fields after them would be misread if they were
    // not consumed.
    if (L.From(24) && !L.From(75))
        L.Array32({99, 98}).Array32({97});
    if (L.From(28))
        L.Array32({1});
    if (L.From(33))
        L.Array32({2});
    if (L.From(75))
    {
        L.I32(1).Name("Merchant.Smith").I32(4).U8(12).U8(18);
        if (L.From(105))
            L.I32(-250);
        L.Array32({0, 1}).Array32({5, 6}).Array32({7}).Array32({8});
    }
    if (L.From(78))
        L.Array32({0, 1, 2, 0});
    if (L.From(81))
        L.Array32({10, 11, 12}).Array32({20, 21, 22});
    // The pity values are floats in a list with four-byte elements. The bit casts put the float's
    // bytes into the integers unchanged, so Array32 can write them.
    if (L.From(89))
        L.Array8({4, 5, 6, 7}).Array32({std::bit_cast<int32>(2.5f), 0, 0, std::bit_cast<int32>(0.75f)});
    if (L.From(91))
        L.F32(1.25f).I32(3);
    if (L.From(118))
        L.I32(1).I32(41).I32(1).Array8({6}).Array32({0});
    return L.Bytes();
}

bool Read(const std::vector<uint8>& Bytes, uint16 Version, FInventoryPersistentData& Out, FInventoryRecordLimits L = Limits())
{
    FBytesArchive Ar(Bytes);
    return ReadInventoryRecord(Ar, Version, Out, L);
}

// Returns the bytes even when the writer reports failure, so callers that care about the outcome
// have to pass bOk.
std::vector<uint8> Write(const FInventoryPersistentData& Data, bool* bOk = nullptr)
{
    FBytesArchive Ar;
    const bool bWritten = WriteInventoryRecord(Ar, Data);
    if (bOk)
        *bOk = bWritten;
    return Ar.Bytes;
}

class InventoryRecordVersions : public testing::TestWithParam<int>
{
};
} // namespace

TEST_P(InventoryRecordVersions, ReadsWhatItsVersionHoldsAndDefaultsTheRest)
{
    const uint16 V = uint16(GetParam());
    FInventoryPersistentData Data;
    ASSERT_TRUE(Read(SampleRecord(V), V, Data));
    if (V < 14)
    {
        EXPECT_TRUE(Data.ItemIds.empty());
        EXPECT_TRUE(Data.StorageStates.empty());
        return;
    }
    EXPECT_EQ(Data.LootSeed, V >= 74 ? 0x1234567 : 0);
    EXPECT_THAT(Data.ItemIds, testing::ElementsAre(FName("Sword"), FName("Potion")));
    if (V >= 72)
        EXPECT_THAT(Data.ItemHandleEntries, testing::ElementsAre(FItemHandleEntry{0, 5}, FItemHandleEntry{1, 0}, FItemHandleEntry{0, 7}));
    else
        EXPECT_THAT(Data.ItemHandleEntries, testing::ElementsAre(FItemHandleEntry{0, 0}, FItemHandleEntry{1, 0}));

    ASSERT_EQ(Data.StorageStates.size(), 2u);
    const FInventoryStorageState& First = Data.StorageStates[0];
    EXPECT_EQ(First.StorageId, 41);
    EXPECT_EQ(First.StateFlags, V >= 74 ? 1 : 0);
    EXPECT_THAT(First.ItemHandles, testing::ElementsAre(0, -1, 2));
    EXPECT_THAT(First.ItemQuantities, testing::ElementsAre(3, 0, 1));
    // Counters and free indices are not stored. The reader rebuilds them: a zero counter per
    // stack, and index 1 as free because of its -1 handle.
    EXPECT_THAT(First.StackChangeCounters, testing::ElementsAre(0, 0, 0));
    EXPECT_THAT(First.FreeStackIndices, testing::ElementsAre(1));
    const FInventoryLoadout Chest{{EEquipmentSlotType::Weapon, EEquipmentSlotType::Chest}, {0, -2}};
    if (V >= 86)
    {
        EXPECT_EQ(First.ActiveLoadoutIndex, 1);
        EXPECT_THAT(First.Loadouts, testing::ElementsAre(Chest, FInventoryLoadout{{EEquipmentSlotType::Weapon}, {-1}}));
    }
    else
    {
        EXPECT_EQ(First.ActiveLoadoutIndex, 0);
        EXPECT_THAT(First.Loadouts, testing::ElementsAre(Chest));
    }
    EXPECT_EQ(First.NewItemHandles, V >= 77 ? std::vector<int32>{2} : std::vector<int32>{});
    EXPECT_EQ(Data.StorageStates[1].StorageId, 9);
    // The second inventory is empty in both layouts, but the old one always holds a loadout, which
    // becomes one empty entry, while the newer one states a count of 0.
    EXPECT_EQ(Data.StorageStates[1].Loadouts.size(), V >= 86 ? 0u : 1u);
    EXPECT_EQ(Data.FindStorage(9), &Data.StorageStates[1]);

    EXPECT_EQ(Data.ExtraQuestItemHandles, V >= 28 ? std::vector<int32>{1} : std::vector<int32>{});
    EXPECT_EQ(Data.SuppressedItemHandles, V >= 33 ? std::vector<int32>{2} : std::vector<int32>{});
    if (V >= 75)
    {
        ASSERT_EQ(Data.ShopStates.size(), 1u);
        EXPECT_THAT(Data.ShopKeys, testing::ElementsAre(FName("Merchant.Smith")));
        // The two bytes are written as 12 and then 18, but the structure holds them the other way
        // round, so 18 comes first here. Swapping them in the reader would go unnoticed with equal
        // values.
        const FShopState Expected{4, 18, 12, V >= 105 ? -250 : 0, {0, 1}, {5, 6}, {7}, {8}};
        EXPECT_EQ(Data.ShopStates[0], Expected);
    }
    else
    {
        EXPECT_TRUE(Data.ShopStates.empty());
    }
    EXPECT_EQ(Data.AcquiredItemHandles, V >= 78 ? std::vector<int32>({0, 1, 2, 0}) : std::vector<int32>{});
    // The sample's third entry, 12, is cut off by the limit of two; the entries kept are the first
    // ones.
    EXPECT_EQ(Data.LastSpawnedItems, V >= 81 ? std::vector<int32>({10, 11}) : std::vector<int32>{});
    EXPECT_EQ(Data.LastSpawnedEquippableItems, V >= 81 ? std::vector<int32>({20, 21}) : std::vector<int32>{});
    // The four counters are present at zero even when the version stores none, so the comparison
    // covers the keys as well as the values.
    std::map<EItemRarityType, float> Pity{{EItemRarityType::Master, 0.0f}, {EItemRarityType::Epic, 0.0f}, {EItemRarityType::Unique, 0.0f},
                                         {EItemRarityType::Mythic, 0.0f}};
    if (V >= 89)
    {
        Pity[EItemRarityType::Master] = 2.5f;
        Pity[EItemRarityType::Mythic] = 0.75f;
    }
    EXPECT_EQ(Data.RarityPityCounters, Pity);
    EXPECT_EQ(Data.UpgradePityCounter, V >= 91 ? 1.25f : 0.0f);
    EXPECT_EQ(Data.DifferentLevelCooldown, V >= 91 ? 3 : 0);
    if (V >= 118)
        EXPECT_THAT(Data.LoadoutCache[41], testing::ElementsAre(FInventoryLoadout{{EEquipmentSlotType::Weapon}, {0}}));
    else
        EXPECT_TRUE(Data.LoadoutCache.empty());
}

// The end of the range is excluded, so versions 0 to 142 run. The name suffix shows the failing
// version directly, for example V85.
INSTANTIATE_TEST_SUITE_P(EverySaveVersion, InventoryRecordVersions, testing::Range(0, 143),
                         [](const testing::TestParamInfo<int>& Info) { return "V" + std::to_string(Info.param); });

TEST(InventoryRecord, TheWriterReproducesAHandBuiltRecordOfTheCurrentLayout)
{
    const std::vector<uint8> Bytes = SampleRecord(142);
    FInventoryPersistentData Data;
    // The limits are raised to three so that the histories survive whole; with the default of two,
    // the written bytes would be shorter than the sample.
    ASSERT_TRUE(Read(Bytes, 142, Data, Limits(3, 3)));
    bool bOk = false;
    EXPECT_EQ(Write(Data, &bOk), Bytes);
    EXPECT_TRUE(bOk);
}

TEST(InventoryRecord, ArraysWithACountOfZeroLeaveTheTargetAsItWas)
{
    FLayout L(142);
    L.I32(0).I32(0).I32(0).I32(0).Array32({}).Array32({}).I32(0).Array32({}).Array32({}).Array32({}).Array8({}).Array32({}).F32(0).I32(0).I32(0);
    FInventoryPersistentData Data;
    // These two handles survive a stored count of zero, so reading into a used record can keep old
    // entries. The crafting record differs: there a zero count empties the list.
    Data.ExtraQuestItemHandles = {4, 5};
    ASSERT_TRUE(Read(L.Bytes(), 142, Data));
    EXPECT_THAT(Data.ExtraQuestItemHandles, testing::ElementsAre(4, 5));
}

TEST(InventoryRecord, RuntimeTablesAreNeverWritten)
{
    FInventoryPersistentData Data;
    FInventoryStorageState& State = Data.FindOrAddStorage(3);
    State.StackChangeCounters = {4};
    State.FreeStackIndices = {0};
    Data.BuybackCounts[1] = 2;
    FInventoryPersistentData Plain;
    // Both records hold the same empty inventory, so any difference in the bytes could come only
    // from the counters, free indices or buyback counts set above.
    Plain.FindOrAddStorage(3);
    EXPECT_EQ(Write(Data), Write(Plain));
}

TEST(InventoryRecord, CorruptRecordsAreRefused)
{
    struct FCase
    {
        const char* Name;
        std::vector<uint8> Bytes;
    };
    // Supplies a sound start, with one identifier, one handle and inventory 7 with its flags; the
    // body continues at the stack lists, where the damage goes.
    const auto Storage = [](auto&& Body) {
        FLayout L(142);
        L.I32(0).I32(1).Name("Sword").I32(1).I32(0).U8(0).I32(1).I32(7).U8(0);
        Body(L);
        return L.Bytes();
    };
    // Completes the record with empty fields, so that a refusal is due to the damaged part and not
    // to missing bytes at the end.
    const auto Tail = [](FLayout& L) {
        L.Array32({}).Array32({}).I32(0).Array32({}).Array32({}).Array32({}).Array8({}).Array32({}).F32(0).I32(0).I32(0);
    };
    const std::vector<FCase> Cases = {
        {"negative identifier count", [] { FLayout L(142); L.I32(0).I32(-1); return L.Bytes(); }()},
        {"identifier count beyond the bytes", [] { FLayout L(142); L.I32(0).I32(1000000); return L.Bytes(); }()},
        {"handle beyond the identifiers", [] { FLayout L(142); L.I32(0).I32(1).Name("Sword").I32(1).I32(1).U8(0); return L.Bytes(); }()},
        {"handles and quantities of different lengths", Storage([&](FLayout& L) { L.Array32({0}).Array32({1, 2}).U8(0).I32(0).Array32({}); Tail(L); })},
        {"slot types and values of different lengths",
         Storage([&](FLayout& L) { L.Array32({0}).Array32({1}).U8(0).I32(1).Array8({6, 2}).Array32({0}).Array32({}); Tail(L); })},
        {"active loadout beyond the loadouts", Storage([&](FLayout& L) { L.Array32({0}).Array32({1}).U8(2).I32(1).Array8({}).Array32({}).Array32({}); Tail(L); })},
        {"negative loadout count", Storage([&](FLayout& L) { L.Array32({0}).Array32({1}).U8(0).I32(-3); })},
        {"shop lists of different lengths",
         [] {
             FLayout L(142);
             L.I32(0).I32(0).I32(0).I32(0).Array32({}).Array32({}).I32(1).Name("M").I32(0).U8(0).U8(0).I32(0).Array32({1}).Array32({}).Array32({}).Array32({});
             return L.Bytes();
         }()},
        {"pity keys and values of different lengths",
         [] {
             FLayout L(142);
             L.I32(0).I32(0).I32(0).I32(0).Array32({}).Array32({}).I32(0).Array32({}).Array32({}).Array32({}).Array8({4}).Array32({}).F32(0).I32(0).I32(0);
             return L.Bytes();
         }()},
        {"truncated record", [] { FLayout L(142); L.I32(0).I32(1); return L.Bytes(); }()},
    };
    for (const FCase& Case : Cases)
    {
        FInventoryPersistentData Data;
        EXPECT_FALSE(Read(Case.Bytes, 142, Data)) << Case.Name;
    }
}

TEST(InventoryRecord, AListBeyondWhatASaveHoldsFailsTheWriteInsteadOfCorruptingIt)
{
    FInventoryPersistentData Data;
    // The count goes out in two bytes. A list too long for it has to fail the write, since a
    // wrapped count would put the fields after it out of step. Exactly the maximum still passes.
    Data.SuppressedItemHandles.assign(MaxSavedArrayElements + 1, 3);
    bool bOk = true;
    Write(Data, &bOk);
    EXPECT_FALSE(bOk);
    Data.SuppressedItemHandles.assign(MaxSavedArrayElements, 3);
    Write(Data, &bOk);
    EXPECT_TRUE(bOk);
}

TEST(InventoryRecord, TheWriterRefusesWhatTheReaderWouldRefuse)
{
    struct FCase
    {
        const char* Name;
        std::function<void(FInventoryPersistentData&)> Damage;
    };
    // The names double as text expected in the archive's error message, so rewording a message in
    // the writer means changing the name here.
    const std::vector<FCase> Cases = {
        {"a handle names an identifier beyond the table", [](FInventoryPersistentData& D) { D.ItemHandleEntries.push_back({5, 0}); }},
        {"an inventory's active loadout is beyond its loadouts", [](FInventoryPersistentData& D) { D.FindOrAddStorage(7).ActiveLoadoutIndex = 2; }},
        {"two inventories share a storage id", [](FInventoryPersistentData& D) { D.StorageStates.push_back(D.StorageStates.front()); }},
        {"a loadout names an unknown slot", [](FInventoryPersistentData& D) { D.FindOrAddStorage(7).Loadouts = {{{EEquipmentSlotType::MAX}, {0}}}; }},
        {"a pity counter names an unknown rarity", [](FInventoryPersistentData& D) { D.RarityPityCounters[EItemRarityType::MAX] = 1.0f; }},
    };
    for (const FCase& Case : Cases)
    {
        FInventoryPersistentData Data;
        const FItemHandle Sword = Data.FindOrAddHandle(Data.FindOrAddItemId(FName("Sword")), 1);
        FInventoryStorageState& State = Data.FindOrAddStorage(7);
        State.ItemHandles = {Sword};
        State.ItemQuantities = {1};
        State.Loadouts = {{{EEquipmentSlotType::Weapon}, {Sword}}};
        bool bOk = false;
        // Writing the undamaged record first proves that the later refusal comes from Damage
        // alone.
        Write(Data, &bOk);
        ASSERT_TRUE(bOk) << Case.Name << ": the sound record is written";
        Case.Damage(Data);
        // The archive is created here instead of through Write because its error text is needed
        // afterwards.
        FBytesArchive Ar;
        EXPECT_FALSE(WriteInventoryRecord(Ar, Data)) << Case.Name;
        EXPECT_THAT(Ar.GetErrorText(), testing::HasSubstr(Case.Name));
    }
}

TEST(InventoryRecord, TheAcquiredListKeepsItsNewestEntries)
{
    FInventoryPersistentData Data;
    // Two more handles are added than the list may hold. The oldest, 0 and 1, drop out, so the
    // front is 2 and the list can still be saved.
    for (int32 Handle = 0; Handle < int32(MaxSavedArrayElements) + 2; ++Handle)
        Data.AddAcquiredItem(Handle);
    ASSERT_EQ(Data.AcquiredItemHandles.size(), MaxSavedArrayElements);
    EXPECT_EQ(Data.AcquiredItemHandles.front(), 2);
    EXPECT_EQ(Data.AcquiredItemHandles.back(), int32(MaxSavedArrayElements) + 1);
    bool bOk = false;
    Write(Data, &bOk);
    EXPECT_TRUE(bOk);
}

TEST(InventoryHandles, OneHandlePerIdentifierAndLevel)
{
    FInventoryPersistentData Data;
    // An empty name gets -1 and no table entry, so it never takes up an identifier.
    EXPECT_EQ(Data.FindOrAddItemId(NAME_None), -1);
    EXPECT_TRUE(Data.ItemIds.empty());
    const int32 Sword = Data.FindOrAddItemId(FName("Sword"));
    EXPECT_EQ(Data.FindOrAddItemId(FName("sword")), Sword); // names ignore case
    const FItemHandle AtThree = Data.FindOrAddHandle(Sword, 3);
    EXPECT_EQ(Data.FindOrAddHandle(Sword, 3), AtThree);
    EXPECT_NE(Data.FindOrAddHandle(Sword, 4), AtThree);
    // Tables grown behind the indexes (as a load does) are found as well, and the linear forms agree.
    Data.ItemIds.push_back(FName("Potion"));
    Data.ItemHandleEntries.push_back({1, 0});
    EXPECT_EQ(Data.FindOrAddItemId(FName("Potion")), 1);
    // A handle is the position in the entry table: the two sword levels took 0 and 1, so the entry
    // pushed directly is 2.
    EXPECT_EQ(Data.FindOrAddHandle(1, 0), 2);
    EXPECT_EQ(Data.FindOrAddHandleLinear(1, 0), 2);
    EXPECT_EQ(Data.FindOrAddItemIdLinear(FName("Sword")), Sword);
    // Replacing the record must reset its lookup index along with the tables, or the old position
    // of the sword would still be found.
    Data = FInventoryPersistentData();
    EXPECT_EQ(Data.FindItemId(FName("Sword")), -1);
}
