// Ending many quests at once, changing a quest's ending and returning to the main menu.
#include "Object/ClassRegistration.h"
#include "Framework/Engine.h"
#include "Journal.h"
#include "Quest.h"
#include "Quest/QuestNodeChangeQuestEnding.h"
#include "Quest/QuestNodeEndMultipleQuests.h"
#include "Quest/QuestNodeReturnToMainMenu.h"
#include "QuestNodeTestFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
// Ends the second quest when the first one ends.
class UQuestChainListener : public UObject
{
    QS_CLASS(UQuestChainListener, UObject)
public:
    // Ended is the journal's instance, so it is matched through its QuestAssetPtr. When Second
    // ends in turn, its asset is not First, so Other stays null and the chain stops after one
    // step.
    void OnQuestEnded(UQuest* Ended, bool)
    {
        UQuest* Other = Ended->QuestAssetPtr == First ? Journal->FindQuestInstanceUsingAsset(Second) : nullptr;
        if (Other)
        {
            // Ending 7 with Success differs from what the node gives, so a test can tell which of
            // the two ended the quest.
            Journal->FinishQuest(Other, EQuestState::EQS_Success, true, 7, true);
        }
    }
    UJournal* Journal = nullptr;
    UQuest* First = nullptr;
    UQuest* Second = nullptr;
};

class QuestEndingNodeTest : public FQuestNodeTest
{
protected:
    std::vector<int32> Run(UQuestNode& Node) { return RunNode(Node); }
    UJournal* Journal() const { return Quests()->GetJournal(); }
    // Returns the asset, not the journal's instance. State and endings are read from the instance,
    // which has to be looked up by this asset.
    UQuest* Open(const char* Name)
    {
        auto* Asset = NewObject<UQuest>(GameInstance(), nullptr, FName(Name));
        Asset->Id = FGuid::NewGuid();
        Journal()->AddQuest(Asset, true);
        return Asset;
    }
};
} // namespace

QS_IMPLEMENT_CLASS(UQuestChainListener, "QuillstoneTests")

TEST_F(QuestEndingNodeTest, EndingManyQuestsFailsEveryRunningOneButTheExcluded)
{
    UQuest* Kept = Open("QuestKept");
    UQuest* First = Open("QuestFirst");
    UQuest* Second = Open("QuestSecond");
    // Ending the first quest ends the second too, while the node walks the running quests.
    auto* Listener = NewObject<UQuestChainListener>(World());
    // All three pointers are set before the node runs, because the callback uses Journal without a
    // null check once First ends.
    Listener->Journal = Journal();
    Listener->First = First;
    Listener->Second = Second;
    Journal()->OnQuestEnded.Add(TScriptDelegate<void(UQuest*, bool)>::Create(Listener, FName("OnQuestEnded"), &UQuestChainListener::OnQuestEnded));
    auto* Node = NewObject<UQuestNodeEndMultipleQuests>(World());
    // The exclusion list takes the quest asset, the same pointer that Open returned.
    Node->ExcludedQuests = {Kept};
    EXPECT_THAT(Run(*Node), testing::ElementsAre(0));
    EXPECT_NE(Journal()->FindQuestInstanceUsingAsset(Kept), nullptr);
    const UQuest* EndedFirst = Journal()->FindFinishedQuestInstanceUsingAsset(First);
    ASSERT_NE(EndedFirst, nullptr);
    EXPECT_EQ(EndedFirst->State, EQuestState::EQS_Failure);
    // The node itself ended this quest, with Failure and ending 255; the listener would have left
    // Success and 7.
    EXPECT_EQ(EndedFirst->ChosenQuestEnding, 255);
    EXPECT_EQ(Journal()->FindFinishedQuestInstanceUsingAsset(Second)->ChosenQuestEnding, 7) << "ended once, by the listener";

    // Kept is the one quest still running, so the second run shows that the exclusion alone had
    // spared it.
    Node->ExcludedQuests.clear();
    EXPECT_THAT(Run(*Node), testing::ElementsAre(0));
    EXPECT_EQ(Journal()->FindQuestInstanceUsingAsset(Kept), nullptr);
}

TEST_F(QuestEndingNodeTest, TheEndingChangesOnARunningOrFinishedQuestAndTheMenuEndsTheQuestThere)
{
    UQuest* Asset = Open("QuestEnding");
    auto* Change = NewObject<UQuestNodeChangeQuestEnding>(World());
    Change->Quest = Asset;
    Change->ChosenEnding = 3;
    EXPECT_THAT(Run(*Change), testing::ElementsAre(0));
    EXPECT_EQ(Journal()->FindQuestInstanceUsingAsset(Asset)->ChosenQuestEnding, 3);
    // Finishing with ending 1 overwrites the 3 set above, so the 4 read at the end can come from
    // nothing but the second run of the node.
    Journal()->FinishQuest(Journal()->FindQuestInstanceUsingAsset(Asset), EQuestState::EQS_Success, true, 1, true);
    Change->ChosenEnding = 4;
    Run(*Change);
    EXPECT_EQ(Journal()->FindFinishedQuestInstanceUsingAsset(Asset)->ChosenQuestEnding, 4);

    auto* Menu = NewObject<UQuestNodeReturnToMainMenu>(World());
    // An empty result differs from the 0 of the other nodes here: it names no output at all.
    EXPECT_TRUE(Run(*Menu).empty()) << "no output fires";
    EXPECT_TRUE(Engine()->HasPendingTravel());
}
