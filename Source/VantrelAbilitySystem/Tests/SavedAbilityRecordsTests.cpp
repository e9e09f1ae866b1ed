/*
 * Checks the save format of persistent effects and attributes at two levels: the two blocks as
 * bytes, then the services that hold them at run time. WriteSave wraps a callback's output in a
 * "Root" section and ReadSave opens it again, so a test body handles only its own part. When both
 * blocks sit directly in "Root", nothing separates them, so reads must follow the order of the
 * writes: effects, then attributes. The sample functions build equal values on each call, which
 * lets one call feed the writer and another give the expected result.
 */
#include "Abilities/GameplayEffect.h"
#include "AttributeSaveSystem.h"
#include "SaveReaderImpl.h"
#include "SaveSystemDouble.h"
#include "SaveWriterImpl.h"
#include "SavedAbilityRecords.h"
#include "VantrelAbilitySubsystem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace
{
// A whole save of the version whose "Root" section holds what Fill writes.
std::vector<uint8> WriteSave(const std::function<void(FSaveWriterImpl&)>& Fill, ESaveVersion Version = ESaveVersion::Current)
{
    std::vector<uint8> Bytes = SaveTestUtil::WriteRootSave(Fill, Version);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and do not
    // compile in a function that returns one.
    EXPECT_FALSE(Bytes.empty());
    return Bytes;
}

// Opens the save's "Root" section and hands the reader to Read.
void ReadSave(const std::vector<uint8>& Bytes, const std::function<void(FSaveReaderImpl&)>& Read) { ASSERT_TRUE(SaveTestUtil::ReadRootSave(Bytes, Read)); }

// Appends the bytes as given, with no count in front, so a test can lay out a block by hand,
// including one the writers would refuse.
void Raw(FSaveWriterImpl& Writer, std::vector<uint8> Bytes) { Writer.SerializeBytes(Bytes.data(), int64(Bytes.size())); }

FPersistentEffectsSaveBlock SampleEffects()
{
    FPersistentEffectsSaveBlock Block;
    Block.Names = {FName("GE_Blessing"), FName("GE_Curse")};
    // StartTimes runs parallel to EffectIndices, and the indices point into Names. Owner 1 has
    // GE_Blessing twice (index 0), so repeats must survive. Its times cover milliseconds,
    // fractional seconds and a negative value. Owner 7 checks that a record with empty arrays is
    // kept.
    Block.Records = {{1, {0, 1, 0}, {FEffectStartTime::FromMilliseconds(90'000), FEffectStartTime::FromSeconds(12.5), FEffectStartTime::FromMilliseconds(-1)}},
                     {7, {}, {}}};
    return Block;
}

FAttributesSaveBlock SampleAttributes()
{
    FAttributesSaveBlock Block;
    Block.Records = {{1, {int32(ESavedAttributeType::Health), int32(ESavedAttributeType::Blood)}, {80.0f, 250.5f}}, {3, {}, {}}};
    return Block;
}
} // namespace

// The fixture does not come from the block writers, so a layout change made to reader and writer
// alike would still pass the round trip but fail here. Numbers are little-endian: record counts
// and owner ids take four bytes, array counts inside a record take two.
TEST(SavedAbilityRecords, HandBuiltBlocksReadFieldByField)
{
    const std::vector<uint8> Save = WriteSave([](FSaveWriterImpl& Writer) {
        // Effects: one name, one record of owner 7 with index 0 started at 90,000 ms.
        Raw(Writer, {0x01, 0x00, 0x00, 0x00});
        // The name goes through the writer's own operator, so this test does not pin how a name is
        // encoded.
        FName Name("GE_Blessing");
        Writer << Name;
        // In order: record count 1, owner 7, a two-byte index count of 1, the four-byte index 0,
        // and a two-byte start-time count of 1.
        Raw(Writer, {0x01, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00});
        // 0x00015F90 is 90,000, in eight bytes. Nothing beside it tells milliseconds from seconds,
        // so the reader of the value must know which applies.
        Raw(Writer, {0x90, 0x5F, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00});
        // Attributes: one record of owner 1: Health 100, Blood 0.5.
        Raw(Writer, {0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00});
        // A two-byte count of 2, then the floats 0x42C80000 (100) and 0x3F000000 (0.5).
        Raw(Writer, {0x02, 0x00, 0x00, 0x00, 0xC8, 0x42, 0x00, 0x00, 0x00, 0x3F});
    });
    ReadSave(Save, [](FSaveReaderImpl& Reader) {
        FPersistentEffectsSaveBlock Effects;
        ASSERT_TRUE(Effects.Read(Reader)) << Reader.GetErrorText();
        EXPECT_THAT(Effects.Names, testing::ElementsAre(FName("GE_Blessing")));
        ASSERT_EQ(Effects.Records.size(), 1u);
        EXPECT_EQ(Effects.Records[0].OwnerId, 7);
        EXPECT_THAT(Effects.Records[0].EffectIndices, testing::ElementsAre(0));
        ASSERT_EQ(Effects.Records[0].StartTimes.size(), 1u);
        EXPECT_EQ(Effects.Records[0].StartTimes[0].AsMilliseconds(), 90'000);
        FAttributesSaveBlock Attributes;
        // Starts where the effects read stopped, so an effects read that took too many or too few
        // bytes also shows up here.
        ASSERT_TRUE(Attributes.Read(Reader)) << Reader.GetErrorText();
        ASSERT_EQ(Attributes.Records.size(), 1u);
        EXPECT_EQ(Attributes.Records[0].OwnerId, 1);
        EXPECT_THAT(Attributes.Records[0].Types, testing::ElementsAre(1, 2));
        EXPECT_THAT(Attributes.Records[0].Values, testing::ElementsAre(100.0f, 0.5f));
    });
}

TEST(SavedAbilityRecords, EmptyStoresWriteTheirZeroCountsOnly)
{
    // Starting at -1 makes the test fail if the callback never runs.
    int64 EffectsBytes = -1;
    int64 AttributesBytes = -1;
    WriteSave([&](FSaveWriterImpl& Writer) {
        const int64 Start = Writer.Tell();
        EXPECT_TRUE(FPersistentEffectsSaveBlock().Write(Writer));
        const int64 Middle = Writer.Tell();
        EXPECT_TRUE(FAttributesSaveBlock().Write(Writer));
        EffectsBytes = Middle - Start;
        AttributesBytes = Writer.Tell() - Middle;
    });
    // Two four-byte counts, names and records. The attribute block has no name table, hence 4
    // below.
    EXPECT_EQ(EffectsBytes, 8);
    EXPECT_EQ(AttributesBytes, 4);
}

TEST(SavedAbilityRecords, EachBlockIsReadOnlyFromTheVersionThatIntroducedIt)
{
    // Pins the numbers themselves: they are stored in existing saves, so inserting a version
    // before these two would change how those saves are read.
    static_assert(int32(ESaveVersion::SavingPersistentGamplayEffects) == 54 && int32(ESaveVersion::SavingAttributes) == 55);
    for (ESaveVersion Version : SaveTestUtil::AllVersions())
    {
        const bool bEffects = Version >= ESaveVersion::SavingPersistentGamplayEffects;
        const bool bAttributes = Version >= ESaveVersion::SavingAttributes;
        // The writers write whatever they are given; the readers decide by the save's version.
        const std::vector<uint8> Save = WriteSave(
            [](FSaveWriterImpl& Writer) {
                SampleEffects().Write(Writer);
                SampleAttributes().Write(Writer);
            },
            Version);
        ReadSave(Save, [&](FSaveReaderImpl& Reader) {
            FPersistentEffectsSaveBlock Effects;
            EXPECT_TRUE(Effects.Read(Reader));
            FAttributesSaveBlock Attributes;
            // A save of 54 holds no attribute block; whatever follows the effects is not read as one.
            if (bEffects)
            {
                EXPECT_TRUE(Attributes.Read(Reader));
            }
            // Below 54 both are empty, at 54 only the effects come back, from 55 on both do. A
            // skipped block still counts as a successful read. The version is printed on failure
            // because the loop runs through many.
            EXPECT_EQ(Effects.Records, bEffects ? SampleEffects().Records : std::vector<FSavedPersistentEffects>()) << int32(Version);
            EXPECT_EQ(Attributes.Records, bAttributes ? SampleAttributes().Records : std::vector<FSavedAttributes>()) << int32(Version);
        });
    }
}

TEST(SavedAbilityRecords, BothBlocksRoundTripAtTheCurrentVersion)
{
    const std::vector<uint8> Save = WriteSave([](FSaveWriterImpl& Writer) {
        SampleEffects().Write(Writer);
        SampleAttributes().Write(Writer);
    });
    ReadSave(Save, [](FSaveReaderImpl& Reader) {
        FPersistentEffectsSaveBlock Effects;
        FAttributesSaveBlock Attributes;
        ASSERT_TRUE(Effects.Read(Reader));
        ASSERT_TRUE(Attributes.Read(Reader));
        EXPECT_EQ(Effects.Names, SampleEffects().Names);
        EXPECT_EQ(Effects.Records, SampleEffects().Records);
        EXPECT_DOUBLE_EQ(Effects.Records[0].StartTimes[1].AsSeconds(), 12.5);
        EXPECT_EQ(Attributes.Records, SampleAttributes().Records);
    });
}

TEST(SavedAbilityRecords, BadCountsFailTheReadInsteadOfBeingTrusted)
{
    // Each row is a raw attribute block: four-byte record count, four-byte owner, then the two
    // arrays, each behind a two-byte count.
    const std::vector<std::vector<uint8>> Attributes = {
        {0xFF, 0xFF, 0xFF, 0xFF},                                                             // negative record count
        {0x00, 0x00, 0x01, 0x00},                                                             // 65,536 records, no bytes
        {0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x30, 0x75, 0x01, 0x00, 0x00, 0x00}, // 30,000 types, one there
        // one type, no value: the parallel arrays differ
        {0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00},
    };
    for (const std::vector<uint8>& Bytes : Attributes)
    {
        const std::vector<uint8> Save = WriteSave([&](FSaveWriterImpl& Writer) { Raw(Writer, Bytes); });
        ReadSave(Save, [](FSaveReaderImpl& Reader) {
            FAttributesSaveBlock Block;
            EXPECT_FALSE(Block.Read(Reader));
            // The reader must carry the error as well as the block returning false, so that
            // whoever holds the reader can also see the failure.
            EXPECT_TRUE(Reader.IsError());
        });
    }
    // An effect record with a start time missing for one of its indices.
    const std::vector<uint8> Save = WriteSave([](FSaveWriterImpl& Writer) {
        // No names, one record of owner 1, and two indices, 0 and 1. The next line gives a
        // start-time count of only 1, so the arrays differ in length.
        Raw(Writer, {0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00});
        Raw(Writer, {0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    });
    ReadSave(Save, [](FSaveReaderImpl& Reader) {
        FPersistentEffectsSaveBlock Block;
        EXPECT_FALSE(Block.Read(Reader));
    });
}

TEST(SavedAbilityRecords, TheWritersRefuseAnArrayTheirCountsCannotHold)
{
    FAttributesSaveBlock Attributes;
    // One more than a two-byte count can hold: 65,536 would wrap to 0, and the elements after it
    // would be read as something else.
    Attributes.Records.push_back({1, std::vector<int32>(65'536, 1), std::vector<float>(65'536, 0.0f)});
    FPersistentEffectsSaveBlock Effects;
    Effects.Names = {FName("GE_A")};
    Effects.Records.push_back({1, std::vector<int32>(65'535, 0), std::vector<FEffectStartTime>(65'535)});
    // The order of these locals matters: they are destroyed in reverse, so the section ends while
    // the writer and its buffers still exist.
    std::vector<uint8> Output;
    std::vector<uint8> Scratch(SaveFileLayout::ChunkSize);
    FSaveWriterImpl Writer(Output, Scratch, NAME_None);
    Writer.WriteHeader();
    SaveSection Root(Writer, FName("Root"));
    EXPECT_TRUE(Effects.Write(Writer)); // 65,535 still fits
    EXPECT_FALSE(Writer.IsError());
    // The refused write comes second so that the error flag can first be seen clear after the
    // largest array that fits.
    EXPECT_FALSE(Attributes.Write(Writer));
    EXPECT_TRUE(Writer.IsError());
}

// libFuzzer's standard entry point, called here as a plain function. The C linkage must match its
// definition or the test does not link.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size);

TEST(SavedAbilityRecords, DamagedSavesOfBothBlocksAreReadWithoutFaultThroughTheFuzzEntry)
{
    const std::vector<uint8> Save = WriteSave([](FSaveWriterImpl& Writer) {
        {
            // The inner braces end this section before the next one opens, so the two lie side by
            // side instead of nested.
            SaveSection Section(Writer, FName("VantrelAbilitySubsystem"));
            SampleEffects().Write(Writer);
        }
        SaveSection Section(Writer, FName("AttributeSaveSystem"));
        SampleAttributes().Write(Writer);
    });
    for (size_t At = 0; At < Save.size(); ++At)
    {
        std::vector<uint8> Damaged = Save;
        // Inverts all eight bits, so the byte is sure to change: 0x01 becomes 0xFE.
        Damaged[At] ^= 0xFF;
        LLVMFuzzerTestOneInput(Damaged.data(), Damaged.size());
        // The same save cut to its first At bytes, from empty input up to one byte short. Results
        // are not compared; the test passes when the calls return.
        LLVMFuzzerTestOneInput(Save.data(), At);
    }
}

// --- the two services' stores ---

TEST(AbilitySubsystemStore, RecordsByOwnerForgetsTheFirstEntryAndKeepsEmptyRecords)
{
    auto* Subsystem = NewObject<UVantrelAbilitySubsystem>();
    const UGameplayEffect* A = GetDefault<UGameplayEffect>();
    Subsystem->RecordPersistentEffect(5, A, FEffectStartTime::FromMilliseconds(10));
    Subsystem->RecordPersistentEffect(5, A, FEffectStartTime::FromMilliseconds(20));
    Subsystem->RecordPersistentEffect(6, A, FEffectStartTime::FromMilliseconds(30));
    // Three recordings of one effect share a single name entry, so each record refers to index 0.
    EXPECT_THAT(Subsystem->GetSavedEffectNames(), testing::ElementsAre(FName("GameplayEffect")));
    Subsystem->ForgetPersistentEffect(5, A);
    ASSERT_NE(Subsystem->FindOwnerEffects(5), nullptr);
    // Of the starts 10 and 20 the first recorded goes, although both entries name the same effect.
    EXPECT_THAT(Subsystem->FindOwnerEffects(5)->StartTimes, testing::ElementsAre(FEffectStartTime::FromMilliseconds(20)));
    Subsystem->ForgetPersistentEffect(5, A);
    Subsystem->ForgetPersistentEffect(5, A); // nothing left to forget
    Subsystem->ForgetPersistentEffect(9, A); // no record
    ASSERT_NE(Subsystem->FindOwnerEffects(5), nullptr);
    EXPECT_TRUE(Subsystem->FindOwnerEffects(5)->EffectIndices.empty());
    // Forgetting removes entries from a record, not names, so index 0 still resolves.
    EXPECT_EQ(Subsystem->GetSavedEffectByIndex(0), A);
    EXPECT_EQ(Subsystem->GetSavedEffectByIndex(1), nullptr);
    EXPECT_EQ(Subsystem->GetSavedEffectByIndex(-1), nullptr);
    DestroyAllObjects();
}

TEST(AbilitySubsystemStore, ADamagedBlockFailsTheLoadAndKeepsTheStore)
{
    auto* Subsystem = NewObject<UVantrelAbilitySubsystem>();
    Subsystem->RecordPersistentEffect(5, GetDefault<UGameplayEffect>(), FEffectStartTime::FromMilliseconds(10));
    const std::vector<uint8> Bytes = WriteSave([](FSaveWriterImpl& Writer) {
        SaveSection Section(Writer, FName("VantrelAbilitySubsystem"));
        // 0xFFFFFFFE is -2, placed where the effects block has its name count.
        Raw(Writer, {0xFE, 0xFF, 0xFF, 0xFF});
    });
    EXPECT_FALSE(SaveTestUtil::ReadRecord(*Subsystem, Bytes));
    ASSERT_NE(Subsystem->FindOwnerEffects(5), nullptr);
    EXPECT_EQ(Subsystem->FindOwnerEffects(5)->EffectIndices.size(), 1u);
    DestroyAllObjects();
}

TEST(AbilitySubsystemStore, SavingIsLockedWhileThePlayerIsDeadOrDrinking)
{
    auto* Subsystem = NewObject<UVantrelAbilitySubsystem>();
    EXPECT_FALSE(Subsystem->IsSaveLocked());
    Subsystem->bDrinkingBlood = true;
    EXPECT_TRUE(Subsystem->IsSaveLocked());
    Subsystem->bDrinkingBlood = false;
    Subsystem->bPlayerDead = true;
    EXPECT_TRUE(Subsystem->IsSaveLocked());
    // Ending play clears the flag still set here, so a death in one world does not block saving in
    // the next.
    Subsystem->OnEndPlay();
    EXPECT_FALSE(Subsystem->IsSaveLocked());
    DestroyAllObjects();
}

TEST(AttributeSaveStore, KeepsOneValuePerTypeAndOwnerAndRoundTrips)
{
    auto* Store = NewObject<UAttributeSaveSystem>();
    float Value = -1.0f;
    EXPECT_FALSE(Store->GetSavedAttribute(1, ESavedAttributeType::Health, Value));
    // A miss leaves the output argument untouched, so a caller can preset a default.
    EXPECT_FLOAT_EQ(Value, -1.0f);
    Store->SetSavedAttribute(1, ESavedAttributeType::Health, 50.0f);
    Store->SetSavedAttribute(1, ESavedAttributeType::Health, 70.0f);
    Store->SetSavedAttribute(1, ESavedAttributeType::Blood, 120.0f);
    Store->SetSavedAttribute(2, ESavedAttributeType::MutationLevel, 3.0f);
    ASSERT_EQ(Store->GetSavedAttributesByOwner().size(), 2u);
    // Setting Health twice replaced 50 with 70 instead of adding a second entry: types 1 (Health)
    // and 2 (Blood) appear once each.
    EXPECT_THAT(Store->GetSavedAttributesByOwner()[0].Types, testing::ElementsAre(1, 2));

    const std::vector<uint8> Bytes = SaveTestUtil::WriteRecord(*Store);
    auto* Loaded = NewObject<UAttributeSaveSystem>();
    ASSERT_TRUE(SaveTestUtil::ReadRecord(*Loaded, Bytes));
    EXPECT_EQ(Loaded->GetSavedAttributesByOwner(), Store->GetSavedAttributesByOwner());
    EXPECT_TRUE(Loaded->GetSavedAttribute(1, ESavedAttributeType::Health, Value));
    EXPECT_FLOAT_EQ(Value, 70.0f);
    // The owner has a record but no value of this type, which counts as a miss just like an
    // unknown owner.
    EXPECT_FALSE(Loaded->GetSavedAttribute(1, ESavedAttributeType::TorchDuration, Value));
    DestroyAllObjects();
}
