// The journal through its real class: quests opened, ended and reopened with what listeners hear, objective
// lookups, and the two tracking slots with their per-tick check.
#include "Journal.h"
#include "JournalTestListener.h"
#include "Quest.h"
#include "Core/StringUtils.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

// The header only declares the listener; its class is registered here, in one source file.
QS_IMPLEMENT_CLASS(UTestJournalListener, "QuestTests")

namespace
{
// The texts double as the objectives' names in the listener's lines. Ids are left as construction
// gives them, and the lookup tests rely on these being different for each objective.
UQuest* MakeQuest(const char* Name, ENewQuestType Type, std::vector<const char*> Objectives)
{
    auto* Quest = NewObject<UQuest>(GetTransientPackage(), UQuest::StaticClass(), FName(Name));
    Quest->NewType = Type;
    for (const char* Text : Objectives)
    {
        FObjective& Objective = Quest->Objectives.emplace_back();
        Objective.Text = FText::FromString(Text);
    }
    return Quest;
}

// Writes the state directly, without telling the journal, so listeners hear nothing until a
// journal call reports it.
void SetState(UQuest* Instance, int32 Objective, EObjectiveState State) { Instance->Objectives[size_t(Objective)].State = State; }

class JournalTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Journal = NewObject<UJournal>();
        Listener = NewObject<UTestJournalListener>();
        // Attached before any quest is added, so the first "added" line is recorded too.
        Listener->Listen(*Journal);
    }
    void TearDown() override { DestroyAllObjects(); }

    UJournal* Journal = nullptr;
    UTestJournalListener* Listener = nullptr;
};
} // namespace

TEST_F(JournalTest, QuestKeysAreTheAssetNameAndIdAndIgnoreCase)
{
    UQuest* Errand = MakeQuest("Q_Errand", ENewQuestType::Story, {"Go"});
    Errand->Id = FGuid(0xA, 0xB, 0xC, 0xD);
    EXPECT_EQ(UJournal::MakeQuestKey(Errand), "Q_Errand0000000A0000000B0000000C0000000D");
    // A name stores its number one higher than it is shown, so 4 reads as "_3". The key is then
    // "Q_Errand_3" followed by the 32 hex digits of the id, and the two assets get different keys
    // although their ids are equal.
    auto* Numbered = NewObject<UQuest>(GetTransientPackage(), UQuest::StaticClass(), FName(std::string_view("Q_Errand"), 4));
    Numbered->Id = Errand->Id;
    EXPECT_EQ(UJournal::MakeQuestKey(Numbered), "Q_Errand_30000000A0000000B0000000C0000000D");

    UQuest* Instance = Journal->AddQuest(Errand, false);
    ASSERT_NE(Instance, nullptr);
    // Finding the quest by the lower-cased key shows that the lookup ignores case.
    EXPECT_EQ(Journal->OpenedQuests.Find(QS::ToLower(Instance->InstanceId)), Instance);
    EXPECT_EQ(Instance->GetOuter(), Journal);
    EXPECT_EQ(Instance->QuestAssetPtr, Errand);
    EXPECT_EQ(Instance->Id, Errand->Id);
    // The instance keeps the asset's objective ids, so an id taken from either one fits both.
    EXPECT_EQ(Instance->Objectives[0].Id, Errand->Objectives[0].Id) << "a copy of the asset";
}

TEST_F(JournalTest, OpeningEndingAndReopeningAQuestTellTheListenersInOrder)
{
    UQuest* Errand = MakeQuest("Q_Errand", ENewQuestType::Story, {"Go", "Report", "Hidden"});
    // The silent flag reaches the "added" event but not the "changed" one that follows it.
    UQuest* Instance = Journal->AddQuest(Errand, true);
    ASSERT_NE(Instance, nullptr);
    EXPECT_EQ(Instance->State, EQuestState::EQS_Active);
    EXPECT_THAT(Listener->Take(), testing::ElementsAre("added Q_Errand EQS_Active silent", "changed"));
    // A quest can be open only once; the second call returns null and tells no one.
    EXPECT_EQ(Journal->AddQuest(Errand, false), nullptr) << "opened already";
    EXPECT_TRUE(Listener->Take().empty());

    SetState(Instance, 0, EObjectiveState::EOS_Active);
    // Here the flag is passed on to both events, unlike in AddQuest.
    Journal->NotifyObjectiveUpdated(Instance, Instance->Objectives[0], true);
    EXPECT_THAT(Listener->Take(), testing::ElementsAre("objective Go EOS_Active silent", "changed silent"));

    SetState(Instance, 1, EObjectiveState::EOS_Active);
    // Go and Report are both active, so each fails and is reported with its own "changed" before
    // the quest is updated. "ended" comes last, with no "changed" after it, so a listener to it
    // finds everything else already told.
    Journal->FinishQuest(Instance, EQuestState::EQS_Failure, true, 3, false);
    EXPECT_THAT(Listener->Take(), testing::ElementsAre("objective Go EOS_Failure", "changed", "objective Report EOS_Failure", "changed",
                                                       "updated Q_Errand EQS_Failure", "changed", "ended Q_Errand EQS_Failure"));
    EXPECT_EQ(Instance->Objectives[2].State, EObjectiveState::EOS_None) << "only active objectives end with the quest";
    EXPECT_EQ(Instance->ChosenQuestEnding, 3);
    EXPECT_EQ(Journal->FindQuestInstanceUsingAsset(Errand), nullptr);
    EXPECT_EQ(Journal->FindFinishedQuestInstanceUsingAsset(Errand), Instance);

    // The instance is among the finished quests now, so neither call has an effect: the failure is
    // not turned into a success.
    Journal->NotifyObjectiveUpdated(Instance, Instance->Objectives[0], false);
    Journal->FinishQuest(Instance, EQuestState::EQS_Success, false, 0, false);
    EXPECT_TRUE(Listener->Take().empty()) << "a quest that is not open changes nothing";
    EXPECT_EQ(Instance->State, EQuestState::EQS_Failure);

    // The same instance moves from the finished quests back to the opened ones; no new copy is
    // made.
    EXPECT_EQ(Journal->ReactivateQuest(Errand), Instance);
    EXPECT_EQ(Instance->State, EQuestState::EQS_Active);
    EXPECT_TRUE(Listener->Take().empty()) << "reopening tells no one";
    EXPECT_EQ(Journal->FindQuestInstanceUsingAsset(Errand), Instance);
    EXPECT_EQ(Journal->ReactivateQuest(Errand), nullptr) << "not finished any more";
}

TEST_F(JournalTest, QuestListsByState)
{
    UQuest* Won = Journal->AddQuest(MakeQuest("Q_Won", ENewQuestType::Story, {}), false);
    // Has the same type as Open but is finished, so the query by type below must leave it out.
    UQuest* Lost = Journal->AddQuest(MakeQuest("Q_Lost", ENewQuestType::NanoPOI, {}), false);
    UQuest* Open = Journal->AddQuest(MakeQuest("Q_Open", ENewQuestType::NanoPOI, {}), false);
    Journal->FinishQuest(Won, EQuestState::EQS_Success, false, 0, false);
    Journal->FinishQuest(Lost, EQuestState::EQS_Failure, false, 0, false);
    // One vector serves all the queries, so each call has to replace its content. If the calls
    // appended, the success case would give Open and Won instead of Won.
    std::vector<UQuest*> Quests;
    const std::vector<std::pair<EQuestState, std::vector<UQuest*>>> Cases = {
        {EQuestState::EQS_Init, {}}, {EQuestState::EQS_Active, {Open}}, {EQuestState::EQS_Success, {Won}}, {EQuestState::EQS_Failure, {Lost}}};
    for (const auto& [State, Expected] : Cases)
    {
        Journal->GetQuests(State, Quests);
        EXPECT_EQ(Quests, Expected) << int32(State);
    }
    Journal->GetOpenedQuestsOfNewType(ENewQuestType::NanoPOI, Quests);
    EXPECT_EQ(Quests, std::vector<UQuest*>{Open});
    // Won is the only Story quest and it has ended, so the list is empty, and Open from the
    // previous call is gone as well.
    Journal->GetOpenedQuestsOfNewType(ENewQuestType::Story, Quests);
    EXPECT_TRUE(Quests.empty());
}

TEST(QuestTest, ObjectiveLookupsAndOrder)
{
    UQuest* Quest = MakeQuest("Q_Lookups", ENewQuestType::Story, {"First", "Second", "Third"});
    EXPECT_EQ(Quest->GetObjectiveBy(Quest->Objectives[1].Id).Text.ToString(), "Second");
    // The answer for an unknown id looks like a real one, so a caller who must know the difference
    // has to ask IsObjectiveExisting.
    EXPECT_EQ(Quest->GetObjectiveBy(FGuid::NewGuid()).Text.ToString(), "First") << "an unknown id answers the first objective";
    EXPECT_TRUE(Quest->IsObjectiveExisting(Quest->Objectives[2].Id));
    EXPECT_FALSE(Quest->IsObjectiveExisting(FGuid()));
    const UQuest* Empty = MakeQuest("Q_Empty", ENewQuestType::Story, {});
    EXPECT_TRUE(Empty->GetObjectiveBy(FGuid()).Text.IsEmpty()) << "a quest without objectives answers a default one";

    // Revealed on the 1st, 3rd and 2nd. Third is active and so leads although Second is later; the
    // others follow from latest to earliest: Second, First.
    Quest->Objectives[0].TimeRevealed = FDateTime(2026, 1, 1);
    Quest->Objectives[1].TimeRevealed = FDateTime(2026, 1, 3);
    Quest->Objectives[2].TimeRevealed = FDateTime(2026, 1, 2);
    Quest->Objectives[2].State = EObjectiveState::EOS_Active;
    std::vector<FString> Order;
    for (const FObjective& Each : Quest->SortObjectivesByTimeRevealed())
    {
        Order.push_back(Each.Text.ToString());
    }
    EXPECT_THAT(Order, testing::ElementsAre("Third", "Second", "First")) << "active first, then the latest revealed";

    // The number is the ending's own value, not its place in the list: 5 finds "Stayed", the
    // second entry, while 0 and 9 match none.
    Quest->EndingDescriptions = {{FText::FromString("Fled"), 4}, {FText::FromString("Stayed"), 5}};
    FText Ending;
    for (const auto& [Chosen, bFound, Text] : std::vector<std::tuple<uint8, bool, const char*>>{{0, false, ""}, {5, true, "Stayed"}, {9, false, ""}})
    {
        Quest->ChosenQuestEnding = Chosen;
        // Emptied each time, so the text compared comes from this call and not from an earlier
        // one.
        Ending = FText();
        EXPECT_EQ(Quest->GetChosenQuestEndingDescription(Ending), bFound) << int32(Chosen);
        EXPECT_EQ(Ending.ToString(), Text) << int32(Chosen);
    }
}

TEST_F(JournalTest, TrackingTakesOnlyTrackableQuestsAndTellsOnlyOfChanges)
{
    UQuest* MainAsset = MakeQuest("Q_Main", ENewQuestType::MainGoal, {"Rule"});
    UQuest* Errand = MakeQuest("Q_Errand", ENewQuestType::Story, {"Go", "Report"});
    UQuest* Main = Journal->AddQuest(MainAsset, false);
    UQuest* Instance = Journal->AddQuest(Errand, false);
    // Drops the lines from adding the quests, so that the list checked at the end holds tracking
    // events only.
    Listener->Take();
    EXPECT_FALSE(Journal->TrackQuest(Instance)) << "no active objective";
    SetState(Main, 0, EObjectiveState::EOS_Active);
    SetState(Instance, 1, EObjectiveState::EOS_Active);
    // Main has an active objective by now, so its type is the only reason left to refuse it.
    // Naming the objective does not get round the rule either.
    EXPECT_FALSE(Journal->TrackQuest(Main)) << "a main goal is not for the User slot";
    EXPECT_FALSE(Journal->TrackQuestObjective(ETrackedQuestType::User, Main, Main->Objectives[0].Id));

    EXPECT_FALSE(Journal->TrackQuest(Errand)) << "an asset is never trackable itself";
    EXPECT_TRUE(Journal->TrackQuest(Instance));
    EXPECT_EQ(Journal->GetTrackedQuest(), Instance);
    // Go is not active, so Report at index 1 is chosen.
    EXPECT_EQ(Journal->GetTrackedObjectiveGuid(), Instance->Objectives[1].Id) << "its first active objective";
    // TrackQuestObjective replaces an asset with its opened instance, which TrackQuest does not.
    // The result is false here because that quest and objective are tracked already.
    EXPECT_FALSE(Journal->TrackQuestObjective(Errand, Instance->Objectives[1].Id)) << "an asset stands for its opened instance: the same again";
    EXPECT_TRUE(Journal->TrackQuestObjective(ETrackedQuestType::Main, MainAsset, Main->Objectives[0].Id));
    // Just the two calls that changed a slot are heard; the refusals and the repeated call add no
    // line.
    EXPECT_THAT(Listener->Take(), testing::ElementsAre("tracked Q_Errand Report silent", "tracked Q_Main Rule silent"));
    EXPECT_EQ(Journal->GetTrackedMainQuest(), Main);
}

TEST_F(JournalTest, TheTrackingCheckWaitsOutItsDelayAndReplacesAnInvalidSlot)
{
    UQuest* First = Journal->AddQuest(MakeQuest("Q_First", ENewQuestType::NanoPOI, {"A"}), false);
    UQuest* Story = Journal->AddQuest(MakeQuest("Q_Story", ENewQuestType::Story, {"B", "C"}), false);
    UQuest* Second = Journal->AddQuest(MakeQuest("Q_Second", ENewQuestType::Story, {"D"}), false);
    for (UQuest* Quest : {First, Story, Second})
    {
        SetState(Quest, 0, EObjectiveState::EOS_Active);
    }
    ASSERT_TRUE(Journal->TrackQuest(First));
    Listener->Take();

    // Finishing the quest leaves it in its slot; replacing it is left to ValidateTrackedQuests.
    Journal->FinishQuest(First, EQuestState::EQS_Success, true, 0, true);
    Listener->Take();
    // Each call uses up one step of the delay before anything is checked: with 2, the first two
    // calls only count down and the third one acts.
    Journal->TrackingValidationDelay = 2;
    Journal->ValidateTrackedQuests();
    Journal->ValidateTrackedQuests();
    EXPECT_EQ(Journal->GetTrackedQuest(), First) << "waits while the delay counts down";
    Journal->ValidateTrackedQuests();
    // Story and Second have the same type, so the one added first wins.
    EXPECT_EQ(Journal->GetTrackedQuest(), Story) << "the smallest NewType, the first met on ties";
    EXPECT_EQ(Journal->GetTrackedObjectiveGuid(), Story->Objectives[0].Id);
    EXPECT_THAT(Listener->Take(), testing::ElementsAre("tracked Q_Story B silent"));

    // The tracked objective is done but another one is active, so the check keeps the quest and
    // moves on to C. The delay has run out, so a single call is enough.
    SetState(Story, 0, EObjectiveState::EOS_Success);
    SetState(Story, 1, EObjectiveState::EOS_Active);
    Journal->ValidateTrackedQuests();
    EXPECT_EQ(Journal->GetTrackedQuest(), Story) << "a quest with another active objective stays";
    EXPECT_EQ(Journal->GetTrackedObjectiveGuid(), Story->Objectives[1].Id);
    // The slot is valid by now, so this call must add no second "tracked" line.
    Journal->ValidateTrackedQuests();
    EXPECT_THAT(Listener->Take(), testing::ElementsAre("tracked Q_Story C silent")) << "a valid slot tells nothing";
    EXPECT_EQ(Journal->GetTrackedMainQuest(), nullptr) << "no main goal: the slot stays empty";
}

TEST_F(JournalTest, TheMapAsksForPathsToTheTrackedQuestsActiveObjectivesUntilItEnds)
{
    UQuest* Errand = MakeQuest("Q_Errand", ENewQuestType::Story, {"Go", "Wait", "Report"});
    // Collects what the map would ask for at this moment; it can be called again after each
    // change.
    const auto Requests = [this] {
        std::vector<FString> Asked;
        ForEachPendingMappinPathRequest(*Journal, [&](UQuest& Quest, const FObjective& Objective) {
            Asked.push_back(Quest.QuestAssetPtr->GetName() + " " + Objective.Text.ToString());
        });
        return Asked;
    };
    EXPECT_TRUE(Requests().empty()) << "nothing tracked";
    UQuest* Instance = Journal->AddQuest(Errand, false);
    SetState(Instance, 0, EObjectiveState::EOS_Active);
    SetState(Instance, 1, EObjectiveState::EOS_Success);
    SetState(Instance, 2, EObjectiveState::EOS_Active);
    ASSERT_TRUE(Journal->TrackQuest(Instance));
    // Wait has succeeded, so it is skipped; the other two come in the quest's own order.
    EXPECT_THAT(Requests(), testing::ElementsAre("Q_Errand Go", "Q_Errand Report"));
    for (const EQuestState Ended : {EQuestState::EQS_Success, EQuestState::EQS_Failure})
    {
        // The state is set directly, without FinishQuest, so the quest remains opened and tracked.
        // Its state alone has to stop the requests.
        Instance->State = Ended;
        EXPECT_TRUE(Requests().empty());
    }
}
