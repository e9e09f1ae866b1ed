// The used choice lines: marked once, asked by node and line, and the save section that keeps them.
#include "Cinematic/CinematicSubsystem.h"
#include "Cinematic/UsedChoices.h"
#include "Core/Hash.h"
#include "Object/ClassRegistration.h"
#include "SaveFileLayout.h"
#include "SaveReaderImpl.h"
#include "SaveWriterImpl.h"
#include "TestSupport/ServiceDoubles.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// The subsystem's own record operations, on an instance the test makes.
class UUsedChoicesTestSubsystem : public UCinematicSubsystem
{
    QS_CLASS(UUsedChoicesTestSubsystem, UCinematicSubsystem)
    QS_SERVICE_DOUBLE()
};

const FGuid NodeA(1, 2, 3, 4);
const FGuid NodeB(0xA0, 0xB0, 0xC0, 0xD0);
const FGuid Line1(0x11111111, 0x22222222, 0x33333333, 0x44444444);
const FGuid Line2(5, 6, 7, 8);

std::vector<uint8> WriteSection(ESaveVersion Version, const std::function<void(SaveArchiveBase&)>& Body)
{
    std::vector<uint8> Output;
    std::vector<uint8> Scratch(SaveFileLayout::ScratchSize);
    FSaveWriterImpl Writer(Output, Scratch, NAME_None, Version);
    Writer.WriteHeader();
    {
        SaveSection Root(Writer, FName("Root"));
        SaveSection Section(Writer, FName("CinematicSubsystem"));
        Body(Writer);
    }
    Writer.WriteTablesAndFooter();
    EXPECT_FALSE(Writer.IsError());
    return Output;
}

bool ReadSection(const std::vector<uint8>& Bytes, const std::function<void(SaveArchiveBase&)>& Read)
{
    std::vector<uint8> Scratch(SaveFileLayout::ScratchSize);
    FSaveReaderImpl Reader(std::make_shared<const std::vector<uint8>>(Bytes), Scratch);
    if (!Reader.Open())
    {
        return false;
    }
    SaveSection Root(Reader, FName("Root"));
    SaveSection Section(Reader, FName("CinematicSubsystem"));
    if (!Section)
    {
        return false;
    }
    Read(Reader);
    return true;
}
} // namespace

QS_IMPLEMENT_CLASS(UUsedChoicesTestSubsystem, "DialogueSystemTests")

TEST(UsedChoices, TheKeysAreTheHashesOfTheGuidsLittleEndianBytes)
{
    const uint8 NodeBytes[16] = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0};
    EXPECT_EQ(UsedChoices::HashChoiceNode(NodeA), XXH3Hash64(NodeBytes, 16));
    const uint8 LineBytes[16] = {0x11, 0x11, 0x11, 0x11, 0x22, 0x22, 0x22, 0x22, 0x33, 0x33, 0x33, 0x33, 0x44, 0x44, 0x44, 0x44};
    EXPECT_EQ(UsedChoices::HashLine(Line1), uint32(CityHash64(LineBytes, 16)));
}

TEST(UsedChoices, ALineIsMarkedOncePerNodeAndAskedByNodeAndLine)
{
    std::vector<FUsedChoiceRecord> Records;
    EXPECT_FALSE(UsedChoices::IsUsed(Records, NodeA, Line1));
    UsedChoices::MarkUsed(Records, NodeA, Line1);
    UsedChoices::MarkUsed(Records, NodeA, Line1);
    UsedChoices::MarkUsed(Records, NodeA, Line2);
    UsedChoices::MarkUsed(Records, NodeB, Line1);
    ASSERT_EQ(Records.size(), 2u);
    EXPECT_EQ(Records[0].ChoiceNodeKey, UsedChoices::HashChoiceNode(NodeA));
    EXPECT_EQ(Records[0].UsedLineHashes, (std::vector<uint32>{UsedChoices::HashLine(Line1), UsedChoices::HashLine(Line2)}));
    EXPECT_EQ(Records[1].UsedLineHashes, std::vector<uint32>{UsedChoices::HashLine(Line1)});
    EXPECT_TRUE(UsedChoices::IsUsed(Records, NodeA, Line2));
    EXPECT_FALSE(UsedChoices::IsUsed(Records, NodeB, Line2));
}

TEST(UsedChoices, TheSectionIsTheCountThenEachKeyWithItsHashesAndALoadAppends)
{
    auto* Saved = NewObject<UUsedChoicesTestSubsystem>();
    Saved->MarkChoiceUsed(NodeA, Line1);
    Saved->MarkChoiceUsed(NodeA, Line2);
    Saved->MarkChoiceUsed(NodeB, Line2);
    const std::vector<uint8> Save = WriteSection(ESaveVersion::Current, [&](SaveArchiveBase& Ar) { EXPECT_TRUE(Saved->Save(Ar)); });

    // The layout, field by field.
    ASSERT_TRUE(ReadSection(Save, [&](SaveArchiveBase& Ar) {
        int32 Count = 0;
        Ar << Count;
        ASSERT_EQ(Count, 2);
        for (const FUsedChoiceRecord& Expected : Saved->UsedChoices)
        {
            uint64 Key = 0;
            uint16 HashCount = 0;
            Ar << Key << HashCount;
            EXPECT_EQ(Key, Expected.ChoiceNodeKey);
            ASSERT_EQ(HashCount, Expected.UsedLineHashes.size());
            for (const uint32 ExpectedHash : Expected.UsedLineHashes)
            {
                uint32 Hash = 0;
                Ar << Hash;
                EXPECT_EQ(Hash, ExpectedHash);
            }
        }
        EXPECT_FALSE(Ar.IsError());
    }));

    auto* Loaded = NewObject<UUsedChoicesTestSubsystem>();
    Loaded->MarkChoiceUsed(NodeB, Line1);
    ASSERT_TRUE(ReadSection(Save, [&](SaveArchiveBase& Ar) { EXPECT_TRUE(Loaded->Load(Ar)); }));
    ASSERT_EQ(Loaded->UsedChoices.size(), 3u) << "appended, not merged";
    EXPECT_TRUE(Loaded->IsChoiceUsed(NodeA, Line1));
    EXPECT_TRUE(Loaded->IsChoiceUsed(NodeB, Line1));
    EXPECT_TRUE(Loaded->IsChoiceUsed(NodeB, Line2));
    EXPECT_FALSE(Loaded->IsChoiceUsed(NodeB, FGuid(9, 9, 9, 9)));
    Saved->MarkAsGarbage();
    Loaded->MarkAsGarbage();
}

TEST(UsedChoices, AnOlderOrDamagedSectionAddsNothing)
{
    const auto Raw = [](int32 Count, uint16 HashCount, int32 Hashes) {
        return [=](SaveArchiveBase& Ar) {
            int32 C = Count;
            Ar << C;
            uint64 Key = 5;
            uint16 H = HashCount;
            Ar << Key << H;
            for (int32 Index = 0; Index < Hashes; ++Index)
            {
                uint32 Hash = uint32(Index);
                Ar << Hash;
            }
        };
    };
    const struct
    {
        const char* Name;
        ESaveVersion Version;
        std::function<void(SaveArchiveBase&)> Body;
        bool bLoads;
    } Cases[] = {
        {"a save before the used choices", ESaveVersion(uint16(ESaveVersion::SavingCinematicDialogueChoices) - 1), Raw(1, 1, 1), true},
        {"a record count beyond the section", ESaveVersion::Current, Raw(100000, 1, 1), false},
        {"a negative record count", ESaveVersion::Current, Raw(-1, 0, 0), false},
        {"a hash count beyond the section", ESaveVersion::Current, Raw(1, 0xFFFF, 2), false},
        {"a second record cut short", ESaveVersion::Current, Raw(2, 1, 1), false},
    };
    for (const auto& Case : Cases)
    {
        auto* Subsystem = NewObject<UUsedChoicesTestSubsystem>();
        Subsystem->MarkChoiceUsed(NodeA, Line1);
        const std::vector<FUsedChoiceRecord> Before = Subsystem->UsedChoices;
        const std::vector<uint8> Save = WriteSection(Case.Version, Case.Body);
        ASSERT_TRUE(ReadSection(Save, [&](SaveArchiveBase& Ar) { EXPECT_EQ(Subsystem->Load(Ar), Case.bLoads) << Case.Name; })) << Case.Name;
        EXPECT_EQ(Subsystem->UsedChoices, Before) << Case.Name;
        Subsystem->MarkAsGarbage();
    }
}
