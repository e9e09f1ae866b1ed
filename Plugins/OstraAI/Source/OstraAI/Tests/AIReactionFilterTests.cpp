// The per-agent situation filters of the reactions controller: the modes, the blocking order and their save block.
#include "AIAgentFixture.h"
#include "MemorySaveArchive.h"
#include "OstraAIControllers.h"
#include "OstraFormationGroup.h"
#include "OstraFormationGroup_PawnData.h"
#include "SaveVersion.h"
#include "Core/Log.h"
#include "Tags/GameplayTagsManager.h"

#include <gmock/gmock.h>

namespace
{
using EMode = EOstraAISituationsFilterMode;

// Registers the name with the tag manager and hands back the tag, so the tests need no project tag
// configuration. The fixture calls it from its member initialisers, so the same names are added
// again for each test.
FGameplayTag SituationTag(const char* Name) { return UGameplayTagsManager::Get().AddTag(Name, "", EGameplayTagSourceType::DataTable, FName("OstraAITests")); }

FGameplayTagContainer Tags(std::initializer_list<FGameplayTag> List)
{
    FGameplayTagContainer Container;
    for (const FGameplayTag& Tag : List)
    {
        Container.AddTag(Tag);
    }
    return Container;
}

// Steps the numeric value down by one, which gives the last version below a threshold even where
// no enumerator has that value.
ESaveVersion VersionBefore(ESaveVersion Version) { return ESaveVersion(uint16(Version) - 1); }
} // namespace

class AIReactionFilterTest : public AIAgentTest
{
protected:
    // The filters are keyed by stub id, so the 3 given to MakeStub must stay equal to the 3 passed
    // to SetStubSituationFilter below. A failed ASSERT here also keeps the test body from running,
    // so the bodies use Reactions without checking it.
    void SetUp() override
    {
        AIAgentTest::SetUp();
        Reactions = AI()->GetReactionsController();
        ASSERT_NE(Reactions, nullptr);
        Stub = MakeStub(3);
        GivePawn(Stub);
        AI()->RegisterStub(Stub);
    }
    // Writes the controller's block alone, without the rest of the AI's section, so byte 0 of the
    // result is the start of the name table. The hand-written layouts and the damage offsets below
    // count on that.
    std::vector<uint8> SaveBlock(ESaveVersion Version)
    {
        FMemorySaveArchive Writer(Version);
        Reactions->WritePersistentState(Writer);
        return Writer.Bytes;
    }

    UOstraAIReactionsController* Reactions = nullptr;
    UAgentTestStub* Stub = nullptr;
    // Child extends Parent by one dotted part, so it matches Parent hierarchically but not
    // exactly. Other shares only the prefix above them and must never match either.
    const FGameplayTag Parent = SituationTag("OstraAI.Situation.FilterTest");
    const FGameplayTag Child = SituationTag("OstraAI.Situation.FilterTest.Child");
    const FGameplayTag Other = SituationTag("OstraAI.Situation.FilterOther");
};

TEST_F(AIReactionFilterTest, EachFilterModeBlocksItsSituationsWithTheirChildTags)
{
    struct FCase
    {
        EMode Mode;
        FGameplayTagContainer Situations;
        // The answer IsSituationBlocked must give for each of the three tags, true meaning
        // blocked.
        bool bParent, bChild, bOther;
    };
    // Allow blocks whatever its list does not cover, so an empty list blocks everything. A listed
    // tag covers its children but not its parent: Block with Parent stops Child too, while Block
    // with Child leaves Parent open.
    const FCase Cases[] = {
        {EMode::Allow, {}, true, true, true},
        {EMode::Allow, Tags({Parent}), false, false, true},
        {EMode::Block, Tags({Parent}), true, true, false},
        {EMode::Block, Tags({Child}), false, true, false},
        {EMode::BlockAll, {}, true, true, true},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(int32(Case.Mode));
        // Setting a filter replaces the stub's earlier one, so the cases do not add up.
        Reactions->SetStubSituationFilter(3, Case.Mode, Case.Situations);
        EXPECT_EQ(Reactions->IsSituationBlocked(Stub, Parent), Case.bParent);
        EXPECT_EQ(Reactions->IsSituationBlocked(Stub, Child), Case.bChild);
        EXPECT_EQ(Reactions->IsSituationBlocked(Stub, Other), Case.bOther);
    }
    Reactions->SetStubSituationFilter(3, EMode::Default, Tags({Parent}));
    EXPECT_TRUE(Reactions->StubSituationFilters.empty()) << "Default removes the filter";
    EXPECT_FALSE(Reactions->IsSituationBlocked(Stub, Parent));
    EXPECT_FALSE(Reactions->IsSituationBlocked(nullptr, Parent));
    EXPECT_FALSE(Reactions->IsSituationBlockedByFormation(Stub, Parent)) << "an agent without a formation";
}

TEST_F(AIReactionFilterTest, AFormationMembersFilterBlocksAfterTheAgentsOwnFilterAndOnlyForItsPawnsRecord)
{
    auto* Group = NewObject<UOstraFormationGroup>(World());
    auto* Member = NewObject<UOstraFormationGroup_PawnData>(Group);
    auto* Stranger = NewObject<UOstraFormationGroup_PawnData>(Group);
    // The stranger's record stands first, so a lookup that simply took the first record would give
    // the wrong answer below.
    Group->FormationPawnsData = {Stranger, Member};
    // The pawn ties an agent to its record in the formation; the stub id plays no part there.
    Member->PawnPtr = Stub->GetPawn();
    Reactions->SetFormationMemberSituationFilter(Member, EMode::Block, Tags({Parent}));
    // BlockAll on the other record would block Other as well, which is what shows whose record was
    // consulted.
    Reactions->SetFormationMemberSituationFilter(Stranger, EMode::BlockAll, {});
    EXPECT_FALSE(Reactions->IsSituationBlocked(Stub, Child)) << "the board names no formation yet";
    Stub->GetAIBoard()->Formation = Group;
    EXPECT_TRUE(Reactions->IsSituationBlockedByFormation(Stub, Child));
    EXPECT_FALSE(Reactions->IsSituationBlockedByFormation(Stub, Other)) << "the pawn's record, not the other member's";
    // With the agent's own filter naming only Other, that filter accounts for the first answer.
    // Child passes it and is then stopped by the formation record, which lists Parent.
    Reactions->SetStubSituationFilter(3, EMode::Block, Tags({Other}));
    EXPECT_TRUE(Reactions->IsSituationBlocked(Stub, Other));
    EXPECT_TRUE(Reactions->IsSituationBlocked(Stub, Child));

    Reactions->SetFormationMemberSituationFilter(Member, EMode::Default, Tags({Parent}));
    EXPECT_TRUE(Member->Situations.IsEmpty()) << "Default keeps no situations";
    EXPECT_FALSE(Reactions->IsSituationBlockedByFormation(Stub, Child));
    Reactions->SetFormationMemberSituationFilter(nullptr, EMode::BlockAll, {});
    // Both records now hold BlockAll, yet neither points at the agent's pawn, so the formation
    // blocks nothing.
    Member->PawnPtr = nullptr;
    Reactions->SetFormationMemberSituationFilter(Member, EMode::BlockAll, {});
    EXPECT_FALSE(Reactions->IsSituationBlockedByFormation(Stub, Child)) << "no record for the pawn";
}

TEST_F(AIReactionFilterTest, TheFiltersRoundTripThroughTheAIsSectionUnderEverySaveVersionItTellsApart)
{
    // Each threshold is tried just below and exactly at its value, since the section's layout
    // changes there, and then the current version is tried.
    for (ESaveVersion Version : {VersionBefore(ESaveVersion::SavingAIReactionFilters), ESaveVersion::SavingAIReactionFilters,
                                 VersionBefore(ESaveVersion::SavingAIFactionsAttitudes), ESaveVersion::SavingAIFactionsAttitudes, ESaveVersion::Current})
    {
        SCOPED_TRACE(int32(Version));
        // The previous pass leaves its loaded filters behind, and they would otherwise be saved
        // again under the next version.
        Reactions->StubSituationFilters.clear();
        Reactions->SetStubSituationFilter(3, EMode::Block, Tags({Parent, Other}));
        Reactions->SetStubSituationFilter(5, EMode::Allow, Tags({Other, Child}));
        Reactions->SetStubSituationFilter(7, EMode::BlockAll, {});
        Reactions->SetStubSituationFilter(4, EMode::Block, Tags({Parent}));
        // Gives the factions block something to carry. It is read after the filters, so a filter
        // block that consumed too few or too many bytes would spoil it.
        AI()->GetFactionsController()->StubFactions = {{3, Parent}};
        FMemorySaveArchive Writer(Version);
        ASSERT_TRUE(AI()->Save(Writer));
        // What the game held before the load does not survive it.
        Reactions->SetStubSituationFilter(9, EMode::BlockAll, {});
        FMemorySaveArchive Reader(Version, Writer.Bytes);
        ASSERT_TRUE(AI()->Load(Reader));
        EXPECT_FALSE(Reader.IsError());
        // An older save has no filter block, but loading it still drops the filters held in
        // memory: 3, 4, 5, 7 and 9 were set, and none remain.
        if (Version < ESaveVersion::SavingAIReactionFilters)
        {
            EXPECT_TRUE(Reactions->StubSituationFilters.empty());
            continue;
        }
        const std::map<int32, FOstraAISituationFilter> Expected = {
            {3, {EMode::Block, Tags({Parent, Other})}}, {5, {EMode::Allow, Tags({Other, Child})}}, {7, {EMode::BlockAll, {}}}};
        EXPECT_EQ(Reactions->StubSituationFilters, Expected) << "the even id is not saved";
        if (Version >= ESaveVersion::SavingAIFactionsAttitudes)
        {
            EXPECT_THAT(AI()->GetFactionsController()->StubFactions, testing::ElementsAre(testing::Pair(3u, Parent))) << "the factions block follows";
        }
    }
}

TEST_F(AIReactionFilterTest, TheBlockIsANameTableAndSixteenByteRecordsWhoseMaskBitsNameTableEntries)
{
    Reactions->SetStubSituationFilter(3, EMode::Block, Tags({Other, Parent}));
    const std::vector<uint8> Written = SaveBlock(ESaveVersion::Current);
    // Written by hand: two names (int32 length with the terminator, the text), a uint16 count, one record.
    FMemorySaveArchive Expected(ESaveVersion::Current);
    int32 TableCount = 2;
    // The table follows the order in which the tags entered the container: Other is entry 0 and
    // Parent entry 1. Swapping them here would change the expected bytes.
    FName First = Other.GetTagName(), Second = Parent.GetTagName();
    uint16 Count = 1;
    int32 Id = 3;
    uint8 Mode = 2, R0 = 0, R1 = 0, R2 = 0;
    uint64 Mask = 0b11;
    // One record is 4 bytes of id, 1 of mode, 3 reserved and 8 of mask, 16 in all. The mask 0b11
    // selects table entries 0 and 1, and mode 2 is Block.
    Expected << TableCount << First << Second << Count << Id << Mode << R0 << R1 << R2 << Mask;
    EXPECT_EQ(Written, Expected.Bytes);

    // A mask bit beyond the table adds no tag; the reserved bytes are ignored.
    FMemorySaveArchive Odd(ESaveVersion::Current);
    TableCount = 1;
    Count = 1;
    Mode = 1;
    R1 = 0x7F;
    // Bit 0 names the only table entry, Other. Bit 2 points past the table and is skipped without
    // failing the read.
    Mask = 0b101;
    Odd << TableCount << First << Count << Id << Mode << R0 << R1 << R2 << Mask;
    FMemorySaveArchive Reader(ESaveVersion::Current, Odd.Bytes);
    ASSERT_TRUE(Reactions->ReadPersistentState(Reader));
    const std::map<int32, FOstraAISituationFilter> Loaded = {{3, {EMode::Allow, Tags({Other})}}};
    EXPECT_EQ(Reactions->StubSituationFilters, Loaded);
}

TEST_F(AIReactionFilterTest, TheWriterKeepsTheFirstSixtyFourTagsAndWarnsOfTheRest)
{
    FGameplayTagContainer Many;
    // Two more than the 64 bits of a record's mask, so exactly two tags must be dropped and
    // counted in the warning.
    for (int32 Index = 0; Index < 66; ++Index)
    {
        Many.AddTag(SituationTag(QS::Printf("OstraAI.Situation.Many%d", Index).c_str()));
    }
    Reactions->SetStubSituationFilter(3, EMode::Block, Many);
    FLogCapture Log;
    const std::vector<uint8> Written = SaveBlock(ESaveVersion::Current);
    EXPECT_TRUE(Log.Contains("0 situation filters and 2 situation tags beyond the block's room are not saved"));
    FMemorySaveArchive Reader(ESaveVersion::Current, Written);
    ASSERT_TRUE(Reactions->ReadPersistentState(Reader));
    const FGameplayTagContainer& Loaded = Reactions->StubSituationFilters.at(3).Situations;
    EXPECT_EQ(Loaded.Num(), 64);
    // Index 63 takes the highest bit of the mask and is the last to fit; index 64 is the first one
    // left out.
    EXPECT_TRUE(Loaded.HasTagExact(Many.GetByIndex(63)));
    EXPECT_FALSE(Loaded.HasTagExact(Many.GetByIndex(64))) << "no tag aliases onto an earlier bit";
}

TEST_F(AIReactionFilterTest, ADamagedBlockIsRefusedAndAppliesNothing)
{
    Reactions->SetStubSituationFilter(3, EMode::Block, Tags({Parent}));
    const std::vector<uint8> Good = SaveBlock(ESaveVersion::Current);
    // The table: its int32 count, one name of 4 + length + 1 bytes; then the uint16 count and the record.
    const size_t CountAt = 4 + 4 + Parent.ToString().size() + 1;
    const size_t ModeAt = CountAt + 2 + 4;
    // Stops the test if the layout has moved, since the damage below would then hit other bytes
    // than it names.
    ASSERT_EQ(Good[ModeAt], uint8(EMode::Block));
    struct FDamage
    {
        const char* What;
        std::function<void(std::vector<uint8>&)> Apply;
    };
    // The bytes are little-endian. Three 0xFF bytes make the table count 16777215, 0x80 in byte 3
    // sets its sign bit, and the two count bytes make 65535 records. Changing the id's low byte
    // turns stub 3 into stub 2. Cutting three bytes leaves 5 of the mask's 8.
    for (const FDamage& Damage : {FDamage{"a filter mode above BlockAll", [&](auto& Bytes) { Bytes[ModeAt] = 4; }},
                                  FDamage{"a filter of stub 2, which no stub carries", [&](auto& Bytes) { Bytes[CountAt + 2] = 2; }},
                                  FDamage{"a name table longer than the save", [](auto& Bytes) { Bytes[0] = 0xFF; Bytes[1] = 0xFF; Bytes[2] = 0xFF; }},
                                  FDamage{"a negative name table", [](auto& Bytes) { Bytes[3] = 0x80; }},
                                  FDamage{"a record count longer than the save", [&](auto& Bytes) { Bytes[CountAt] = 0xFF; Bytes[CountAt + 1] = 0xFF; }},
                                  FDamage{"a cut record", [](auto& Bytes) { Bytes.resize(Bytes.size() - 3); }}})
    {
        SCOPED_TRACE(Damage.What);
        // Puts a filter in place before each read, so the empty map at the end shows that a
        // refused block also clears what was held before.
        Reactions->SetStubSituationFilter(5, EMode::BlockAll, {});
        std::vector<uint8> Bytes = Good;
        Damage.Apply(Bytes);
        FMemorySaveArchive Reader(ESaveVersion::Current, Bytes);
        EXPECT_FALSE(Reactions->ReadPersistentState(Reader));
        // The archive is marked as failed even where every byte could be read, as with the bad
        // mode, so a caller that looks only at the archive notices too.
        EXPECT_TRUE(Reader.IsError());
        EXPECT_TRUE(Reactions->StubSituationFilters.empty());
    }
}
