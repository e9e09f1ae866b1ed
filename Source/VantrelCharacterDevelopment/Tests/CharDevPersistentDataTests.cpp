/*
 * Checks that the character development record and the quickslot presets come back from a save as
 * they went in, for the current layout and for older ones. A test writes a record into an
 * in-memory save, either with the record's own Write or by hand with WriteAsVersion, and reads it
 * over a second record chosen in advance. Expected works out from both records what the read must
 * give, and ExpectSameRecord compares the result field by field. The remaining tests feed in
 * legacy layouts, impossible counts and flags, and damaged bytes, and look at the reader's
 * position and error state.
 */
#include "CharDevPersistentData.h"
#include "SaveArchiveBase.h"
#include "SaveSystemDouble.h"
#include "SaveReaderImpl.h"
#include "SaveWriterImpl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace
{
// A whole save of the version whose "Root" section holds what Fill writes.
std::vector<uint8> WriteSave(const std::function<void(FSaveWriterImpl&)>& Fill, ESaveVersion Version = ESaveVersion::Current)
{
    std::vector<uint8> Bytes = SaveTestUtil::WriteRootSave(Fill, Version);
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
    // function has to return the bytes.
    EXPECT_FALSE(Bytes.empty());
    return Bytes;
}

// Opens the save's "Root" section and hands the reader to Read.
void ReadSave(const std::vector<uint8>& Bytes, const std::function<void(FSaveReaderImpl&)>& Read) { ASSERT_TRUE(SaveTestUtil::ReadRootSave(Bytes, Read)); }

// Record is the state before loading, so a field that the save lacks keeps the caller's value. A
// failed assertion inside ReadSave leaves only ReadSave, not the test: if the reader is never
// handed over, Record comes back as given and *bOutError is not written. Callers therefore start
// the flag at the opposite of what they expect, true where no error may occur and false where one
// must.
FCharDevPersistentData ReadRecord(const std::vector<uint8>& Save, FCharDevPersistentData Record, bool* bOutError = nullptr)
{
    ReadSave(Save, [&](FSaveReaderImpl& Reader) {
        // The version is taken from the save itself, so the record is read by the layout that
        // WriteSave was asked for.
        Record.Read(Reader, uint16(Reader.GetSaveVersion()));
        if (bOutError)
        {
            *bOutError = Reader.IsError();
        }
    });
    return Record;
}

// Adds the entries in the order given, which matters because the round trip also checks that
// order.
FTraitLevelMap Levels(std::initializer_list<std::pair<const char*, int32>> Entries)
{
    FTraitLevelMap Map;
    for (const auto& [Name, Level] : Entries)
    {
        Map.Add(FName(Name), Level);
    }
    return Map;
}

// The same for name sets: the order of the arguments becomes the order of insertion.
FInsertionOrderNameSet Names(std::initializer_list<const char*> Entries)
{
    FInsertionOrderNameSet Set;
    for (const char* Name : Entries)
    {
        Set.Add(FName(Name));
    }
    return Set;
}

// Every field differs from its default and from every other, so a swapped or skipped field shows.
FCharDevPersistentData Sample()
{
    FCharDevPersistentData Data;
    Data.CurrentLevel = 12;
    Data.StartingLevel = 3;
    Data.CurrentXP = 450;
    Data.TraitPoints = 7;
    Data.SpentTraitPoints = 21;
    Data.EnabledModes = 5;
    // Not in name order: the save keeps the order of insertion.
    Data.TraitLevels = Levels({{"Zeal", 2}, {"Agility", 1}});
    // Zeal is owned at level 2 but was once bought at 3, and Ward is not owned at all. A read that
    // copies the owned levels here, as older saves need, can thus be told from one that reads the
    // saved map.
    Data.OnceBoughtTraitLevels = Levels({{"Zeal", 3}, {"Agility", 1}, {"Ward", 2}});
    Data.UnhiddenTraits = Names({"Secret", "Hidden"});
    Data.UnblockedTraitLevels = Levels({{"Zeal", 4}});
    Data.ViewedUnblockedTraits = Levels({{"Zeal", 2}, {"Ward", 5}});
    Data.DiscoveredUnblockedTraits = Levels({{"Ward", 6}});
    Data.EquippedTraits = Names({"Zeal", "Ward"});
    Data.UserEquippedTraits.Add(ECharacterDevelopmentAbilityType::Magic, {FName("Ward"), FName("Zeal")});
    // A type with an empty list is an entry of its own and must still be there after reading, not
    // be dropped.
    Data.UserEquippedTraits.Add(ECharacterDevelopmentAbilityType::Combat, {});
    Data.bUseDemoActiveAbilities = true;
    Data.EnabledAbilityTypes = 3;
    return Data;
}

// An int32 count, then a name and an int32 level for each entry, in the map's order. The values
// are copied into locals first because the entries of a const map are const, and << is given plain
// variables.
void WriteLevelsRaw(FSaveWriterImpl& Writer, const FTraitLevelMap& Map)
{
    int32 Count = Map.Num();
    Writer << Count;
    for (const auto& [Key, Value] : Map)
    {
        FName Name = Key;
        int32 Level = Value;
        Writer << Name << Level;
    }
}

// An int32 count and then the names, the form shared by the name sets and the lists per ability
// type.
void WriteNamesRaw(FSaveWriterImpl& Writer, const std::vector<FName>& List)
{
    int32 Count = int32(List.size());
    Writer << Count;
    for (FName Name : List)
    {
        Writer << Name;
    }
}

// What a save of that version holds, built by hand from the layout each version had.
void WriteAsVersion(FSaveWriterImpl& Writer, uint16 V, const FCharDevPersistentData& D)
{
    // A field is in the save from the version that introduced it onwards. New fields were placed
    // in the middle of the record rather than at its end, so the order of the blocks below is the
    // format itself: moving one shifts every later byte.
    auto At = [V](ESaveVersion Since) { return V >= uint16(Since); };
    int32 Level = D.CurrentLevel, Starting = D.StartingLevel, XP = D.CurrentXP, Points = D.TraitPoints, Spent = D.SpentTraitPoints;
    uint8 Modes = D.EnabledModes, Types = D.EnabledAbilityTypes;
    Writer << Level;
    // The starting level sits between the level and the experience. A reader that took it from a
    // save without it would use the experience, 450 in the sample, as the starting level.
    if (At(ESaveVersion::SavingCharDevStartingLevel))
    {
        Writer << Starting;
    }
    Writer << XP << Points << Spent << Modes;
    WriteLevelsRaw(Writer, D.TraitLevels);
    if (At(ESaveVersion::SavingOnceBoughtTraits))
    {
        WriteLevelsRaw(Writer, D.OnceBoughtTraitLevels);
    }
    WriteNamesRaw(Writer, D.UnhiddenTraits.ToArray());
    if (At(ESaveVersion::UnblockingTraits))
    {
        WriteLevelsRaw(Writer, D.UnblockedTraitLevels);
    }
    if (At(ESaveVersion::SavingViewedUnblockedTraits))
    {
        WriteLevelsRaw(Writer, D.ViewedUnblockedTraits);
    }
    if (At(ESaveVersion::SavingDiscoveredUnblockedTraits))
    {
        WriteLevelsRaw(Writer, D.DiscoveredUnblockedTraits);
    }
    if (At(ESaveVersion::SavingEquippedTraits))
    {
        WriteNamesRaw(Writer, D.EquippedTraits.ToArray());
    }
    if (At(ESaveVersion::SavingUserEquippedTraits))
    {
        // The number of types, and for each type its key followed by a counted list of names.
        int32 Count = D.UserEquippedTraits.Num();
        Writer << Count;
        for (const auto& [Type, Traits] : D.UserEquippedTraits)
        {
            ECharacterDevelopmentAbilityType Key = Type;
            Writer << Key;
            WriteNamesRaw(Writer, Traits);
        }
    }
    if (At(ESaveVersion::SavingCharacterDevelopmentAAType))
    {
        // The flag takes four bytes, not one, and holds 0 or 1; a test below expects 2 to be
        // refused.
        uint32 Demo = D.bUseDemoActiveAbilities ? 1 : 0;
        Writer << Demo;
    }
    if (At(ESaveVersion::SavingCharacterDevelopmentAATrees))
    {
        Writer << Types;
    }
}

// The record a save of the version gives when read over Previous.
FCharDevPersistentData Expected(uint16 V, const FCharDevPersistentData& Saved, const FCharDevPersistentData& Previous)
{
    // Starts from what was saved and then replaces each field that the version did not hold yet.
    // Most of these keep the earlier record's value, while two are derived from other fields
    // instead.
    auto At = [V](ESaveVersion Since) { return V >= uint16(Since); };
    FCharDevPersistentData E = Saved;
    if (!At(ESaveVersion::SavingCharDevStartingLevel))
        E.StartingLevel = Previous.StartingLevel;
    // Without a record of past purchases, the levels owned now stand in for it: the sample gives
    // Zeal 2 and Agility 1, not the saved Zeal 3, Agility 1 and Ward 2.
    if (!At(ESaveVersion::SavingOnceBoughtTraits))
        E.OnceBoughtTraitLevels = Saved.TraitLevels;
    if (!At(ESaveVersion::UnblockingTraits))
        E.UnblockedTraitLevels = Previous.UnblockedTraitLevels;
    if (!At(ESaveVersion::SavingViewedUnblockedTraits))
        E.ViewedUnblockedTraits = Previous.ViewedUnblockedTraits;
    // Must come after the viewed levels are settled above, because it copies the result. If the
    // save has viewed levels, those are copied; if it has neither, the viewed levels of the
    // earlier record are, such as OldViewed 2.
    if (!At(ESaveVersion::SavingDiscoveredUnblockedTraits))
        E.DiscoveredUnblockedTraits = E.ViewedUnblockedTraits;
    if (!At(ESaveVersion::SavingEquippedTraits))
        E.EquippedTraits = Previous.EquippedTraits;
    if (!At(ESaveVersion::SavingUserEquippedTraits))
        E.UserEquippedTraits = Previous.UserEquippedTraits;
    if (!At(ESaveVersion::SavingCharacterDevelopmentAAType))
        E.bUseDemoActiveAbilities = Previous.bUseDemoActiveAbilities;
    if (!At(ESaveVersion::SavingCharacterDevelopmentAATrees))
        E.EnabledAbilityTypes = Previous.EnabledAbilityTypes;
    return E;
}

// A record to read over whose fields differ from the sample's.
FCharDevPersistentData Previous()
{
    // DiscoveredUnblockedTraits stays empty here on purpose of the rule in Expected: no version
    // keeps it from the earlier record, so it has no old value to show.
    FCharDevPersistentData Data;
    Data.StartingLevel = 9;
    Data.UnblockedTraitLevels = Levels({{"Old", 1}});
    Data.ViewedUnblockedTraits = Levels({{"OldViewed", 2}});
    Data.EquippedTraits = Names({"OldEquipped"});
    Data.UserEquippedTraits.Add(ECharacterDevelopmentAbilityType::Vampire, {FName("OldSlot")});
    Data.EnabledAbilityTypes = 1;
    return Data;
}

// Compares fields singly, so that a failure names the field and the remaining ones are still
// checked. The sets are compared as arrays, which makes their order count too.
void ExpectSameRecord(const FCharDevPersistentData& Actual, const FCharDevPersistentData& Wanted)
{
    EXPECT_EQ(Actual.CurrentLevel, Wanted.CurrentLevel);
    EXPECT_EQ(Actual.StartingLevel, Wanted.StartingLevel);
    EXPECT_EQ(Actual.CurrentXP, Wanted.CurrentXP);
    EXPECT_EQ(Actual.TraitPoints, Wanted.TraitPoints);
    EXPECT_EQ(Actual.SpentTraitPoints, Wanted.SpentTraitPoints);
    EXPECT_EQ(Actual.EnabledModes, Wanted.EnabledModes);
    EXPECT_TRUE(Actual.TraitLevels == Wanted.TraitLevels);
    EXPECT_TRUE(Actual.OnceBoughtTraitLevels == Wanted.OnceBoughtTraitLevels);
    EXPECT_EQ(Actual.UnhiddenTraits.ToArray(), Wanted.UnhiddenTraits.ToArray());
    EXPECT_TRUE(Actual.UnblockedTraitLevels == Wanted.UnblockedTraitLevels);
    EXPECT_TRUE(Actual.ViewedUnblockedTraits == Wanted.ViewedUnblockedTraits);
    EXPECT_TRUE(Actual.DiscoveredUnblockedTraits == Wanted.DiscoveredUnblockedTraits);
    EXPECT_EQ(Actual.EquippedTraits.ToArray(), Wanted.EquippedTraits.ToArray());
    EXPECT_TRUE(Actual.UserEquippedTraits == Wanted.UserEquippedTraits);
    EXPECT_EQ(Actual.bUseDemoActiveAbilities, Wanted.bUseDemoActiveAbilities);
    EXPECT_EQ(Actual.EnabledAbilityTypes, Wanted.EnabledAbilityTypes);
}
} // namespace

TEST(CharDevPersistentData, TheCurrentRecordRoundTripsFieldByFieldInInsertionOrder)
{
    const FCharDevPersistentData Saved = Sample();
    const std::vector<uint8> Save = WriteSave([&](FSaveWriterImpl& Writer) { Saved.Write(Writer); });
    // Starts as true, so a read that never happens fails the test as well.
    bool bError = true;
    const FCharDevPersistentData Read = ReadRecord(Save, FCharDevPersistentData(), &bError);
    EXPECT_FALSE(bError);
    ExpectSameRecord(Read, Saved);
    // Pointee fails on a null pointer, so a missing key is reported as a failure instead of being
    // dereferenced.
    EXPECT_THAT(Read.TraitLevels.Find(FName("Zeal")), testing::Pointee(2));
    // Agility would come first in name order; finding Zeal at the front shows that the order of
    // insertion was kept.
    EXPECT_EQ(Read.TraitLevels.begin()->first, FName("Zeal"));
}

// Carries the save version as the parameter; the test below runs once for each value listed after
// it.
class CharDevRecordVersions : public testing::TestWithParam<ESaveVersion>
{
};

// The bytes come from WriteAsVersion and not from the record's Write, so reading is checked
// against a layout that does not change along with the code under test. The version in the save's
// header and the one that shapes the fields are the same parameter.
TEST_P(CharDevRecordVersions, AHandBuiltRecordOfTheVersionReadsByTheVersionTable)
{
    const uint16 V = uint16(GetParam());
    const FCharDevPersistentData Saved = Sample();
    const std::vector<uint8> Save = WriteSave([&](FSaveWriterImpl& Writer) { WriteAsVersion(Writer, V, Saved); }, GetParam());
    bool bError = true;
    const FCharDevPersistentData Read = ReadRecord(Save, Previous(), &bError);
    EXPECT_FALSE(bError);
    // Previous builds an equal record at each call, so this one stands for the state that was read
    // over.
    ExpectSameRecord(Read, Expected(V, Saved, Previous()));
}

// Each version that changes what the record holds, and the one before it.
INSTANTIATE_TEST_SUITE_P(GatedVersions, CharDevRecordVersions,
                         testing::Values(ESaveVersion::SavingCharacterDevelopmentv2, ESaveVersion(48), ESaveVersion::UnblockingTraits,
                                         ESaveVersion(52), ESaveVersion::SavingEquippedTraits, ESaveVersion(61),
                                         ESaveVersion::SavingCharacterDevelopmentAAType, ESaveVersion(67),
                                         ESaveVersion::SavingCharacterDevelopmentAATrees, ESaveVersion(84),
                                         ESaveVersion::SavingUserEquippedTraits, ESaveVersion(86), ESaveVersion::SavingViewedUnblockedTraits,
                                         ESaveVersion(88), ESaveVersion(89), ESaveVersion::SavingOnceBoughtTraits, ESaveVersion(92),
                                         ESaveVersion::SavingDiscoveredUnblockedTraits, ESaveVersion(138),
                                         ESaveVersion::SavingCharDevStartingLevel, ESaveVersion::Current));

// One older version spelled out with plain values, independent of the rules in Expected. The
// record read over is a fresh one, so what version 85 lacks shows as defaults: no viewed or
// discovered levels, and starting level 1 rather than the sample's 3.
TEST(CharDevPersistentData, AVersion85SaveCopiesTheOwnedLevelsAndKeepsWhatItLacks)
{
    const FCharDevPersistentData Saved = Sample();
    const std::vector<uint8> Save = WriteSave([&](FSaveWriterImpl& Writer) { WriteAsVersion(Writer, 85, Saved); }, ESaveVersion(85));
    const FCharDevPersistentData Read = ReadRecord(Save, FCharDevPersistentData());
    EXPECT_TRUE(Read.OnceBoughtTraitLevels == Saved.TraitLevels);
    EXPECT_EQ(Read.ViewedUnblockedTraits.Num(), 0);
    EXPECT_EQ(Read.DiscoveredUnblockedTraits.Num(), 0);
    EXPECT_EQ(Read.StartingLevel, 1);
}

TEST(CharDevPersistentData, ALegacyRecordKeepsLevelAndSummedExperienceAndGivesThePointsBack)
{
    const std::vector<uint8> Save = WriteSave(
        [](FSaveWriterImpl& Writer) {
            // The experience is held in two parts, and 70 + 30 must come out as the single value
            // 100. The two fields after them are filled with 99 so that a mix-up with a neighbour
            // would show.
            int32 Level = 4, XPA = 70, XPB = 30, Unused = 99;
            Writer << Level << XPA << XPB << Unused << Unused;
            WriteNamesRaw(Writer, {FName("Gone"), FName("AlsoGone")});
            int32 Trailer = 0x5A5A;
            Writer << Trailer;
        },
        ESaveVersion(20));
    ReadSave(Save, [](FSaveReaderImpl& Reader) {
        // Read over a filled record, to show which fields the legacy read sets and which it
        // leaves: the starting level stays 9 and the unblocked levels stay as they were.
        FCharDevPersistentData Record = Previous();
        Record.Read(Reader, uint16(Reader.GetSaveVersion()));
        EXPECT_EQ(Record.CurrentLevel, 4);
        EXPECT_EQ(Record.CurrentXP, 100);
        EXPECT_EQ(Record.TraitPoints, 123);
        EXPECT_EQ(Record.SpentTraitPoints, 0);
        EXPECT_EQ(Record.StartingLevel, 9);
        EXPECT_TRUE(Record.UnblockedTraitLevels == Previous().UnblockedTraitLevels);
        // The trailer comes straight after the two names, so it reads correctly only if the names
        // were consumed exactly, although the record does not keep them.
        int32 Trailer = 0;
        Reader << Trailer; // the discarded names were read past
        EXPECT_EQ(Trailer, 0x5A5A);
    });
}

TEST(CharDevPersistentData, ASaveOlderThanTheRecordReadsNothing)
{
    const std::vector<uint8> Save = WriteSave(
        [](FSaveWriterImpl& Writer) {
            // The marker stands where a record would begin. It must still be the next value after
            // Read, which shows that not a single byte was taken.
            int32 Marker = 77;
            Writer << Marker;
        },
        ESaveVersion(16));
    ReadSave(Save, [](FSaveReaderImpl& Reader) {
        FCharDevPersistentData Record;
        Record.Read(Reader, uint16(Reader.GetSaveVersion()));
        EXPECT_EQ(Record, FCharDevPersistentData());
        int32 Marker = 0;
        Reader << Marker;
        EXPECT_EQ(Marker, 77);
    });
}

TEST(CharDevPersistentData, AFreshRecordWritesItsDefaultsWithEmptyCountsAndFourBytesForTheDemoFlag)
{
    std::vector<uint8> Bytes;
    const std::vector<uint8> Save = WriteSave([](FSaveWriterImpl& Writer) {
        // Measured as a difference, because the header and the section's start are already written
        // when the record begins.
        const int64 Start = Writer.Tell();
        FCharDevPersistentData().Write(Writer);
        // Five int32, a byte, seven empty counts, the empty per-type map, four bytes of flag and a byte.
        EXPECT_EQ(Writer.Tell() - Start, 5 * 4 + 1 + 7 * 4 + 4 + 4 + 1);
    });
    ReadSave(Save, [](FSaveReaderImpl& Reader) {
        // Reads the fields back as raw values in layout order, so the defaults are checked in the
        // bytes and not through the record's own Read. The first two are the level and the
        // starting level, both 1.
        int32 Ints[5] = {};
        uint8 Modes = 0;
        for (int32& Value : Ints)
            Reader << Value;
        Reader << Modes;
        EXPECT_THAT(Ints, testing::ElementsAre(1, 1, 0, 0, 0));
        EXPECT_EQ(Modes, 15);
        // Eight counts: the seven maps and sets and then the map per ability type. Each variable
        // starts at a value that is not expected, here -1, so a read that stores nothing is
        // noticed.
        for (int32 I = 0; I < 8; ++I)
        {
            int32 Count = -1;
            Reader << Count;
            EXPECT_EQ(Count, 0) << "count " << I;
        }
        uint32 Demo = 9;
        uint8 Types = 0;
        Reader << Demo << Types;
        EXPECT_EQ(Demo, 0u);
        EXPECT_EQ(Types, 7);
    });
}

TEST(CharDevPersistentData, BadCountsAndABadDemoFlagSetTheArchiveError)
{
    struct FCase
    {
        const char* What;
        std::function<void(FSaveWriterImpl&)> Write;
    };
    // Writes a valid start of a current record, five int32 and the modes, so that a case goes
    // wrong at the count or flag it is about.
    auto Leading = [](FSaveWriterImpl& Writer) {
        int32 Ints[5] = {2, 1, 0, 0, 0};
        uint8 Modes = 15;
        for (int32& Value : Ints)
            Writer << Value;
        Writer << Modes;
    };
    // Seven zeros pass the maps and sets and lead up to the count of the map per type; eight pass
    // that one too and lead up to the demo flag.
    auto EmptyCounts = [](FSaveWriterImpl& Writer, int32 N) {
        for (int32 Zero = 0; N > 0; --N)
            Writer << Zero;
    };
    const FCase Cases[] = {
        {"negative count", [&](FSaveWriterImpl& W) { Leading(W); int32 Count = -1; W << Count; }},
        {"count beyond the bytes", [&](FSaveWriterImpl& W) { Leading(W); int32 Count = 0x7FFFFFFF; W << Count; }},
        {"per-type map beyond the bytes", [&](FSaveWriterImpl& W) { Leading(W); EmptyCounts(W, 7); int32 Count = 1'000'000; W << Count; }},
        {"demo flag 2", [&](FSaveWriterImpl& W) { Leading(W); EmptyCounts(W, 8); uint32 Demo = 2; uint8 Types = 7; W << Demo << Types; }},
    };
    for (const FCase& Case : Cases)
    {
        // Starts as false, so the case also fails if the record is never read.
        bool bError = false;
        const FCharDevPersistentData Read = ReadRecord(WriteSave(Case.Write), FCharDevPersistentData(), &bError);
        EXPECT_TRUE(bError) << Case.What;
        // The first two cases spoil the count of this very map, and it must stay empty instead of
        // being sized by a count that the bytes cannot fill.
        EXPECT_EQ(Read.TraitLevels.Num(), 0) << Case.What;
    }
}

TEST(QuickslotRecord, PresetsAreACountAndTwentyRawBytesEach)
{
    const std::vector<FQuickslotPreset> Presets = {{0, 1, 2, 3, 4}, {0, 5, 6, 7, 8}};
    const std::vector<uint8> Save = WriteSave([&](FSaveWriterImpl& Writer) {
        const int64 Start = Writer.Tell();
        EXPECT_TRUE(WriteQuickslotPresets(Writer, Presets));
        // Two bytes of count and two presets of twenty bytes each.
        EXPECT_EQ(Writer.Tell() - Start, 2 + 40);
    });
    ReadSave(Save, [&](FSaveReaderImpl& Reader) {
        // Three entries beforehand and two in the save: the read must replace the list, not append
        // to it or leave a third entry behind.
        std::vector<FQuickslotPreset> Read = {{0, 9, 9, 9, 9}, {}, {}};
        ReadQuickslotPresets(Reader, uint16(Reader.GetSaveVersion()), Read);
        EXPECT_EQ(Read, Presets);
        EXPECT_FALSE(Reader.IsError());
    });
}

TEST(QuickslotRecord, OlderSavesAndAnEmptyCountLeaveThePresetsAndBadCountsAreRefused)
{
    const std::vector<FQuickslotPreset> Kept = {{0, 9, 9, 9, 9}};
    struct FCase
    {
        const char* What;
        ESaveVersion Version;
        uint16 Count;
        bool bError;
    };
    // A version 99 save is skipped even though its bytes hold a preset. A count of 0 leaves the
    // presets as they are rather than clearing them. A count of 500 with a single preset behind it
    // is an error, and the old presets stay then as well.
    const FCase Cases[] = {
        {"version 99", ESaveVersion(99), 1, false},
        {"count 0", ESaveVersion::Current, 0, false},
        {"count beyond the bytes", ESaveVersion::Current, 500, true},
    };
    for (const FCase& Case : Cases)
    {
        const std::vector<uint8> Save = WriteSave(
            [&](FSaveWriterImpl& Writer) {
                uint16 Count = Case.Count;
                Writer << Count;
                FQuickslotPreset One{0, 1, 1, 1, 1};
                Writer.SerializeBytes(&One, sizeof(One));
            },
            Case.Version);
        ReadSave(Save, [&](FSaveReaderImpl& Reader) {
            std::vector<FQuickslotPreset> Presets = Kept;
            ReadQuickslotPresets(Reader, uint16(Reader.GetSaveVersion()), Presets);
            EXPECT_EQ(Presets, Kept) << Case.What;
            EXPECT_EQ(Reader.IsError(), Case.bError) << Case.What;
        });
    }
    // The writer is set up by hand here because the test needs its position around a refused call.
    // Locals are destroyed in reverse order, so the section closes before the writer goes, and the
    // writer goes before its two buffers.
    std::vector<uint8> Output;
    std::vector<uint8> Scratch(SaveFileLayout::ChunkSize);
    FSaveWriterImpl Writer(Output, Scratch, NAME_None);
    Writer.WriteHeader();
    SaveSection Root(Writer, FName("Root"));
    const int64 Before = Writer.Tell();
    // The count is a uint16, at most 65,535. One preset more is refused before anything is
    // written, since a wrapped count of 0 would put bytes into the save that no reader expects.
    EXPECT_FALSE(WriteQuickslotPresets(Writer, std::vector<FQuickslotPreset>(65'536)));
    EXPECT_EQ(Writer.Tell(), Before);
    // The refusal leaves the writer usable: a list that fits can still be written afterwards.
    EXPECT_TRUE(WriteQuickslotPresets(Writer, std::vector<FQuickslotPreset>(3)));
}

// The standard libFuzzer entry point, defined elsewhere and called here like an ordinary function.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size);

TEST(CharDevPersistentData, DamagedSavesOfBothRecordsAreReadWithoutFaultThroughTheFuzzEntry)
{
    const std::vector<uint8> Save = WriteSave([](FSaveWriterImpl& Writer) {
        {
            // The inner block closes the first section before the second one opens, so the two lie
            // side by side under the root rather than one inside the other.
            SaveSection Section(Writer, FName("CharacterDevelopmentSubsystem"));
            Sample().Write(Writer);
        }
        SaveSection Section(Writer, FName("CharacterDevelopmentQuickslotSubsystem"));
        WriteQuickslotPresets(Writer, {{0, 1, 2, 3, 4}});
    });
    // Two damaged forms for each position: the whole save with all eight bits of that byte
    // inverted, and the save cut off just before it, from length 0 up to one byte short. Nothing
    // is compared; the test passes if every call returns.
    for (size_t At = 0; At < Save.size(); ++At)
    {
        std::vector<uint8> Damaged = Save;
        Damaged[At] ^= 0xFF;
        LLVMFuzzerTestOneInput(Damaged.data(), Damaged.size());
        LLVMFuzzerTestOneInput(Save.data(), At);
    }
}
