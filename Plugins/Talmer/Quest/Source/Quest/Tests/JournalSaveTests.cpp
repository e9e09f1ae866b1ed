// The journal's save section: its bytes under every save version, written by hand as the oracle, what a load makes
// of them, and the damaged sections a load refuses without touching the journal.
#include "Journal.h"
#include "JournalSaveRecord.h"
#include "Quest.h"
#include "SaveSystemDouble.h"
#include "SaveSystemTypes.h"
#include "Core/Log.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// The ids come from Seed alone, so expected bytes can be written down in advance: Seed 0x10 gives
// the quest id (0x10, 0x11, 0x12, 0x13) and its objectives (0x10, 100, 0, 1), (0x10, 101, 0, 1)
// and so on. Each asset in a test needs its own Seed, or ids would collide.
UQuest* MakeAsset(const char* Name, ENewQuestType Type, uint32 Seed, int32 Objectives)
{
    auto* Quest = NewObject<UQuest>(GetTransientPackage(), UQuest::StaticClass(), FName(Name));
    Quest->NewType = Type;
    Quest->Id = FGuid(Seed, Seed + 1, Seed + 2, Seed + 3);
    for (int32 I = 0; I < Objectives; ++I)
    {
        FObjective& Objective = Quest->Objectives.emplace_back();
        Objective.Id = FGuid(Seed, 100 + uint32(I), 0, 1);
        Objective.Text = FText::FromString(QS::Printf("%s.%d", Name, I));
    }
    return Quest;
}

// True when Version is Needed or later; it decides which fields a version's layout holds.
bool From(ESaveVersion Version, ESaveVersion Needed) { return SaveTestUtil::AtLeast(Version, Needed); }

// Reads a journal section written by Fill into the journal; false when the load refused.
bool LoadSection(UJournal& Journal, ESaveVersion Version, const std::function<void(FSaveWriterImpl&)>& Fill)
{
    const std::vector<uint8> Bytes = SaveTestUtil::WriteRootSave(
        [&](FSaveWriterImpl& Writer) {
            // The section is opened before Fill runs and lives until the lambda returns, so all
            // that Fill writes lies inside it.
            SaveSection Section(Writer, FName("Journal"));
            Fill(Writer);
        },
        Version);
    return SaveTestUtil::ReadRecord(Journal, Bytes);
}

class JournalSaveTest : public testing::Test
{
protected:
    // Leaves one quest of each kind the save tells apart: Errand open and tracked in the User
    // slot, Main open and tracked in the Main slot, Done finished with ending 5. The states are
    // set on the instances AddQuest returns, not on the assets.
    void SetUp() override
    {
        Journal = NewObject<UJournal>();
        Errand = MakeAsset("Q_SaveErrand", ENewQuestType::Story, 0x10, 3);
        Main = MakeAsset("Q_SaveMain", ENewQuestType::MainGoal, 0x20, 1);
        Done = MakeAsset("Q_SaveDone", ENewQuestType::NanoPOI, 0x30, 1);
        UQuest* ErrandQuest = Journal->AddQuest(Errand, false);
        ErrandQuest->Objectives[0].State = EObjectiveState::EOS_Active;
        // A fractional count, to show what is left of it once it is saved as an int32.
        ErrandQuest->Objectives[0].CurrentCount = 2.7f;
        ErrandQuest->Objectives[0].TimeRevealed = FDateTime(1000);
        ErrandQuest->Objectives[1].State = EObjectiveState::EOS_Success;
        ErrandQuest->Objectives[1].TimeRevealed = FDateTime(900);
        UQuest* MainQuest = Journal->AddQuest(Main, false);
        MainQuest->Objectives[0].State = EObjectiveState::EOS_Active;
        UQuest* DoneQuest = Journal->AddQuest(Done, false);
        DoneQuest->Objectives[0].State = EObjectiveState::EOS_Active;
        // The active objective ends together with the quest, which is why Done's expected
        // objective state is 2 and not 1.
        Journal->FinishQuest(DoneQuest, EQuestState::EQS_Success, true, 5, true);
        // Tracking comes after the objective states are set, since TrackQuest refuses a quest
        // without an active objective. It picks the first active one, here Objectives[0].
        ASSERT_TRUE(Journal->TrackQuest(ErrandQuest));
        // A main goal is refused by the User slot, so this quest has to name the Main slot itself.
        ASSERT_TRUE(Journal->TrackQuestObjective(ETrackedQuestType::Main, MainQuest, MainQuest->Objectives[0].Id));
    }
    void TearDown() override { DestroyAllObjects(); }

    // The section of the fixture, field by field, as a save of the version holds it.
    void WriteExpected(FSaveWriterImpl& W, ESaveVersion Version) const
    {
        // Before SavingObjectives the journal's section is there but holds nothing.
        if (!From(Version, ESaveVersion::SavingObjectives))
            return;
        // Writes one quest in saved order: state, objective id hashes (newer versions only),
        // reveal times, counts, states, asset path, and the ending (newer versions only). Each
        // list carries its own int16 count, even though all of them are equally long here.
        const auto Quest = [&](uint8 State, const UQuest* Asset, std::vector<int64> Times, std::vector<int32> Counts, std::vector<uint8> States,
                               uint8 Ending) {
            W << State;
            const int16 N = int16(Asset->Objectives.size());
            if (From(Version, ESaveVersion::SavingJournalObjectiveGuids))
            {
                int16 Count = N;
                W << Count;
                for (const FObjective& Objective : Asset->Objectives)
                {
                    // An objective is saved as a 32-bit hash of its id, not as the whole guid.
                    int32 Id = HashObjectiveId(Objective.Id);
                    W << Id;
                }
            }
            int16 Count = N;
            W << Count;
            for (int64 T : Times)
                W << T;
            W << Count;
            for (int32 C : Counts)
                W << C;
            W << Count;
            for (uint8 S : States)
                W << S;
            // The asset is saved by its path, which a load needs to find it again.
            FName Path(Asset->GetPathName());
            W << Path;
            if (From(Version, ESaveVersion::SavingCustomQuestEndings))
                W << Ending;
        };
        // Opened quests stand in the order they were added, Errand and then Main.
        int32 Opened = 2;
        W << Opened;
        // The row traces SetUp: state 1 is active; reveal times are in ticks; 2.7 became 2;
        // objective states are active (1), success (2) and the untouched third (0); no ending was
        // chosen.
        Quest(1, Errand, {1000, 900, 0}, {2, 0, 0}, {1, 2, 0}, 0);
        Quest(1, Main, {0}, {0}, {1}, 0);
        int32 Finished = 1;
        W << Finished;
        Quest(2, Done, {0}, {0}, {2}, 5);
        const auto Key = [](const UQuest* Asset) { return UJournal::MakeQuestKey(Asset); };
        if (From(Version, ESaveVersion::SavingJournalMainGoal))
        {
            // The Main slot is written before the User slot, each as its quest's key followed by
            // the four words of the objective's guid.
            for (const auto& [Asset, Objective] : {std::pair{Main, Main->Objectives[0].Id}, std::pair{Errand, Errand->Objectives[0].Id}})
            {
                FString Text = Key(Asset);
                W.SerializeShortString(Text);
                FGuid Guid = Objective;
                W << Guid.A << Guid.B << Guid.C << Guid.D;
            }
            return;
        }
        // Older versions keep just the key of the quest in the User slot, in a nested section.
        // Neither the Main slot nor a tracked objective is saved.
        SaveSection Tracked(W, FName("TrackedQuest"));
        FString Text = Key(Errand);
        W << Text;
    }

    UJournal* Journal = nullptr;
    // These three are the assets. The journal works on copies of them, so tests fetch the copies
    // with the Find functions that take an asset.
    UQuest* Errand = nullptr;
    UQuest* Main = nullptr;
    UQuest* Done = nullptr;
};

class JournalSaveVersions : public JournalSaveTest, public testing::WithParamInterface<ESaveVersion>
{
};
} // namespace

// Checks both directions apart: the written bytes against the layout made by hand, then the same
// bytes loaded into a fresh journal. A mistake made alike in writing and reading would pass a
// plain round trip, but not the comparison of bytes.
TEST_P(JournalSaveVersions, WritesItsVersionsLayoutAndLoadsItBack)
{
    const ESaveVersion Version = GetParam();
    const std::vector<uint8> Written = SaveTestUtil::WriteRecord(*Journal, Version);
    const std::vector<uint8> Expected = SaveTestUtil::WriteRootSave(
        [&](FSaveWriterImpl& Writer) {
            SaveSection Section(Writer, FName("Journal"));
            WriteExpected(Writer, Version);
        },
        Version);
    // Two empty buffers would compare equal and prove nothing, so the written one must hold
    // something first.
    ASSERT_FALSE(Written.empty());
    EXPECT_EQ(Written, Expected);

    auto* Loaded = NewObject<UJournal>();
    ASSERT_TRUE(SaveTestUtil::ReadRecord(*Loaded, Written));
    if (!From(Version, ESaveVersion::SavingObjectives))
    {
        EXPECT_EQ(Loaded->OpenedQuests.Num() + Loaded->FinishedQuests.Num(), 0u) << "nothing below the objectives' version";
        return;
    }
    UQuest* ErrandQuest = Loaded->FindQuestInstanceUsingAsset(Errand);
    UQuest* DoneQuest = Loaded->FindFinishedQuestInstanceUsingAsset(Done);
    // The pointers are used below, so a quest that did not come back has to stop the test here.
    ASSERT_TRUE(ErrandQuest && DoneQuest && Loaded->FindQuestInstanceUsingAsset(Main));
    EXPECT_EQ(ErrandQuest->GetOuter(), Loaded);
    EXPECT_EQ(ErrandQuest->QuestAssetPtr, Errand);
    EXPECT_EQ(ErrandQuest->State, EQuestState::EQS_Active);
    EXPECT_EQ(ErrandQuest->Objectives[0].State, EObjectiveState::EOS_Active);
    EXPECT_EQ(ErrandQuest->Objectives[0].CurrentCount, 2.0f) << "2.7 is saved as 2";
    EXPECT_EQ(ErrandQuest->Objectives[0].TimeRevealed.GetTicks(), 1000);
    EXPECT_EQ(ErrandQuest->Objectives[1].State, EObjectiveState::EOS_Success);
    EXPECT_EQ(ErrandQuest->Objectives[2].State, EObjectiveState::EOS_None);
    EXPECT_EQ(DoneQuest->State, EQuestState::EQS_Success);
    // Versions that do not save the ending load it as 0, although Done was finished with 5.
    EXPECT_EQ(DoneQuest->ChosenQuestEnding, From(Version, ESaveVersion::SavingCustomQuestEndings) ? 5 : 0);
    EXPECT_EQ(Loaded->GetTrackedQuest(), ErrandQuest);
    if (From(Version, ESaveVersion::SavingJournalMainGoal))
    {
        EXPECT_EQ(Loaded->GetTrackedObjectiveGuid(), Errand->Objectives[0].Id);
        EXPECT_EQ(Loaded->GetTrackedMainQuest(), Loaded->FindQuestInstanceUsingAsset(Main));
        EXPECT_EQ(Loaded->GetTrackedMainObjectiveGuid(), Main->Objectives[0].Id);
    }
    else
    {
        EXPECT_EQ(Loaded->GetTrackedMainQuest(), nullptr) << "older saves track the User slot only";
        EXPECT_FALSE(Loaded->GetTrackedObjectiveGuid().IsValid());
        // An old save knows the tracked quest but not its objective, so the guid stays invalid
        // until PostLoadGame picks one. Errand has a single active objective here, so first and
        // last are the same; PostLoadFillsAnEmptyObjectiveAndAnnouncesTheSlots tells them apart.
        EXPECT_TRUE(Loaded->PostLoadGame());
        EXPECT_EQ(Loaded->GetTrackedObjectiveGuid(), Errand->Objectives[0].Id) << "the quest's last active objective";
    }
}

// Runs the test once for each version and names each run by the version's number. GoogleTest
// requires these names to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(EverySaveVersion, JournalSaveVersions, testing::ValuesIn(SaveTestUtil::AllVersions()),
                         [](const testing::TestParamInfo<ESaveVersion>& Info) { return std::to_string(int32(Info.param)); });

TEST_F(JournalSaveTest, SavedObjectivesFollowTheirIdsOrTheirPlaceInOlderSaves)
{
    // The asset changed since the save: its first two objectives swapped places and a new one was added.
    const FJournalSaveRecord Saved = Journal->MakeSaveRecord();
    // The record was taken before this, so it keeps the old order: active, success, none. The
    // asset now reads old second, old first, old third, new.
    std::swap(Errand->Objectives[0], Errand->Objectives[1]);
    Errand->Objectives.emplace_back().Id = FGuid(7, 7, 7, 7);
    // Current saves objective ids, while the second version is one whose entries are matched by
    // place.
    for (const ESaveVersion Version : {ESaveVersion::Current, ESaveVersion::RemovedNodePerEachPS})
    {
        SCOPED_TRACE(int32(Version));
        auto* Loaded = NewObject<UJournal>();
        ASSERT_TRUE(LoadSection(*Loaded, Version, [&](FSaveWriterImpl& W) { Saved.Write(W); }));
        const UQuest* Quest = Loaded->FindQuestInstanceUsingAsset(Errand);
        ASSERT_NE(Quest, nullptr);
        const bool bById = Version == ESaveVersion::Current;
        // The objective that was active (now second) by id; by place the first takes the first entry.
        EXPECT_EQ(Quest->Objectives[0].State, bById ? EObjectiveState::EOS_Success : EObjectiveState::EOS_Active);
        // Slot 1 now holds the objective that was first. By id it finds its own entry, active; by
        // place it takes the second entry, success.
        EXPECT_EQ(Quest->Objectives[1].State, bById ? EObjectiveState::EOS_Active : EObjectiveState::EOS_Success);
        EXPECT_EQ(Quest->Objectives[3].State, EObjectiveState::EOS_None) << "an objective added after the save keeps its defaults";
    }
}

TEST_F(JournalSaveTest, AQuestWhoseAssetIsNoQuestIsDroppedAndTheLastMatchingEntryWins)
{
    FJournalSaveRecord Record = Journal->MakeSaveRecord();
    // This path leads to an existing object of the wrong class, while the finished quest's path
    // below leads to no object. Either way that one quest is dropped and the load still succeeds.
    Record.OpenedQuests[1].Asset = FName(Journal->GetPathName());
    // Both entries name the third objective. The first says state 3 and count 4, the second state
    // 2 and count 9; entries are applied in order, so success and 9 remain. All four lists get two
    // entries so that they line up by index.
    Record.OpenedQuests[0].ObjectiveIds = {HashObjectiveId(Errand->Objectives[2].Id), HashObjectiveId(Errand->Objectives[2].Id)};
    Record.OpenedQuests[0].ObjectiveStates = {3, 2};
    Record.OpenedQuests[0].Counters = {4, 9};
    Record.OpenedQuests[0].TimesRevealed = {1, 2};
    Record.FinishedQuests[0].Asset = FName("/Game/Quests/Q_NotThere.Q_NotThere");
    auto* Loaded = NewObject<UJournal>();
    ASSERT_TRUE(LoadSection(*Loaded, ESaveVersion::Current, [&](FSaveWriterImpl& W) { Record.Write(W); }));
    EXPECT_EQ(Loaded->OpenedQuests.Num(), 1u);
    EXPECT_EQ(Loaded->FinishedQuests.Num(), 0u);
    const UQuest* Quest = Loaded->FindQuestInstanceUsingAsset(Errand);
    ASSERT_NE(Quest, nullptr);
    EXPECT_EQ(Quest->Objectives[2].State, EObjectiveState::EOS_Success);
    EXPECT_EQ(Quest->Objectives[2].CurrentCount, 9.0f);
    EXPECT_EQ(Quest->Objectives[0].State, EObjectiveState::EOS_None) << "no entry names it";
    EXPECT_EQ(Loaded->GetTrackedMainQuest(), nullptr) << "its tracked quest was dropped";
}

// Loads into the fixture's filled journal rather than a fresh one, so any change made before the
// refusal would show. The cases share that journal, and the checks are repeated after each of
// them.
TEST_F(JournalSaveTest, ADamagedSectionFailsTheLoadAndKeepsTheJournal)
{
    const FString OpenedKey = Journal->OpenedQuests.GetEntries()[0].first;
    struct FCase
    {
        const char* What;
        std::function<void(FSaveWriterImpl&)> Fill;
        const char* Error;
    };
    // Makes a Fill that writes its arguments from left to right, each at the width of its type, so
    // the casts in the cases decide the bytes. It is mutable so that the captured copies can be
    // passed as non-const values.
    const auto Put = [](auto... Values) { return [=](FSaveWriterImpl& W) mutable { ((W << Values), ...); }; };
    // The counts are refused where they are read. In the fourth case there are no opened quests
    // and one finished quest with state 2; its id, time and counter lists are empty, and the
    // fourth list claims 30000 states that the section cannot hold.
    const std::vector<FCase> Cases = {
        {"a negative quest count", Put(int32(-1)), "opened quests: count -1"},
        {"more quests than the section holds", Put(int32(1000), uint8(1)), "opened quests: count 1000"},
        {"a negative objective list", Put(int32(1), uint8(1), int16(-2)), "objective ids: count -2"},
        {"an objective list beyond the section", Put(int32(0), int32(1), uint8(2), int16(0), int16(0), int16(0), int16(30000)),
         "objective states: count 30000"},
        {"a cut-short section", Put(int32(0), int32(0), uint8(3)), ""},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        // A new capture for each case keeps the errors of earlier cases out of the count.
        FLogCapture Log;
        EXPECT_FALSE(LoadSection(*Journal, ESaveVersion::Current, Case.Fill));
        const std::vector<FString> Errors = SaveTestUtil::ErrorLines(Log);
        ASSERT_EQ(Errors.size(), 1u) << "the refusal is logged once";
        EXPECT_NE(Errors[0].find(Case.Error), FString::npos) << Errors[0];
        EXPECT_EQ(Journal->OpenedQuests.Num(), 2u);
        EXPECT_NE(Journal->OpenedQuests.Find(OpenedKey), nullptr);
        EXPECT_EQ(Journal->FinishedQuests.Num(), 1u);
        EXPECT_EQ(Journal->GetTrackedQuest(), Journal->FindQuestInstanceUsingAsset(Errand));
    }
}

TEST_F(JournalSaveTest, PostLoadFillsAnEmptyObjectiveAndAnnouncesTheSlots)
{
    FJournalSaveRecord Record = Journal->MakeSaveRecord();
    // Index 1 is the User slot and index 0 the Main slot. The User slot keeps its quest but loses
    // its objective; the Main slot loses its quest.
    Record.TrackedObjectives[1] = FGuid();
    Record.TrackedQuests[0].clear();
    auto* Loaded = NewObject<UJournal>();
    ASSERT_TRUE(LoadSection(*Loaded, ESaveVersion::Current, [&](FSaveWriterImpl& W) { Record.Write(W); }));
    UQuest* Quest = Loaded->FindQuestInstanceUsingAsset(Errand);
    // With objectives 0 and 2 both active, picking the first would give a different answer from
    // picking the last.
    Quest->Objectives[2].State = EObjectiveState::EOS_Active;
    std::vector<FString> Heard;
    // Added before PostLoadGame, which does the announcing. The lambda relies on each announcement
    // naming a quest and one of that quest's objectives.
    Loaded->OnTrackedObjectiveChanged.AddLambda([&](UQuest* Tracked, const FGuid& Guid) {
        Heard.push_back(Tracked->QuestAssetPtr->GetName() + " " + Tracked->FindObjective(Guid)->Text.ToString());
    });
    EXPECT_TRUE(Loaded->PostLoadGame());
    EXPECT_EQ(Loaded->GetTrackedObjectiveGuid(), Errand->Objectives[2].Id) << "the last active objective";
    EXPECT_EQ(Loaded->GetTrackedMainQuest(), nullptr) << "saved empty, stays empty";
    EXPECT_THAT(Heard, testing::ElementsAre("Q_SaveErrand Q_SaveErrand.2"));
}

TEST_F(JournalSaveTest, TheMetadataNamesTheUserTrackedQuest)
{
    FSaveMetadataMap Metadata;
    Journal->AddSaveMetadata(Metadata);
    ASSERT_NE(Metadata.Find(ESaveMetadataKey::Quest), nullptr);
    // These are the four words of Errand's id, built from Seed 0x10, as 32 hex digits. Main is
    // tracked as well, but its slot is not the one named.
    EXPECT_EQ(std::get<FString>(*Metadata.Find(ESaveMetadataKey::Quest)), "00000010000000110000001200000013");
    auto* Empty = NewObject<UJournal>();
    // The same map is passed again, so the entry has to be replaced, not only added.
    Empty->AddSaveMetadata(Metadata);
    EXPECT_EQ(std::get<FString>(*Metadata.Find(ESaveMetadataKey::Quest)), "");
}

// A plain duplicate is a new quest, so the quest, its objectives and their mappins need new ids to
// stay apart from the original's. There is no fixture here, so the test destroys its objects
// itself.
TEST(QuestDuplicationTest, AnEditorCopyGetsFreshIdsButKeepsItsStartSpot)
{
    UQuest* Original = MakeAsset("Q_Original", ENewQuestType::Story, 0x40, 2);
    Original->Objectives[1].Mappins.resize(2);
    UQuest* Copy = DuplicateObject(Original, GetTransientPackage(), FName("Q_Copy"));
    ASSERT_NE(Copy, nullptr);
    EXPECT_NE(Copy->Id, Original->Id);
    EXPECT_TRUE(Copy->Id.IsValid());
    for (size_t I = 0; I < 2; ++I)
    {
        EXPECT_NE(Copy->Objectives[I].Id, Original->Objectives[I].Id);
        EXPECT_EQ(Copy->Objectives[I].Text.ToString(), Original->Objectives[I].Text.ToString());
    }
    EXPECT_NE(Copy->Objectives[1].Mappins[0].Id, Original->Objectives[1].Mappins[0].Id);
    EXPECT_NE(Copy->Objectives[1].Mappins[1].Id, Original->Objectives[1].Mappins[1].Id);
    EXPECT_EQ(Copy->StartSpotMappin.Id, Original->StartSpotMappin.Id);
    // The fourth argument marks a copy for play, which keeps the quest's id so that it still
    // stands for the original.
    UQuest* ForPlay = DuplicateObject(Original, GetTransientPackage(), FName("Q_ForPlay"), true);
    EXPECT_EQ(ForPlay->Id, Original->Id) << "a copy for a play session is the same quest";
    DestroyAllObjects();
}
