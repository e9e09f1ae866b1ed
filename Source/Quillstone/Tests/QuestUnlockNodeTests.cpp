// The end credits' wait, the restricted achievement and the glossary entry a quest unlocks.
#include "Achievements/VantrelAchievementsSubsystem.h"
#include "Content/DataTable.h"
#include "Core/Log.h"
#include "PlaythroughSettings/VantrelPlaythoughSettingsSubsystem.h"
#include "PresentationDoubles.h"
#include "ProgressionDoubles.h"
#include "Quest/QuestNodeEndCredits.h"
#include "Quest/QuestNodeUnlockAchievement.h"
#include "Quest/QuestNodeUnlockGlossaryEntry.h"
#include "QuestNodeTestFixture.h"
#include "Tags/NativeGameplayTags.h"
#include "UISystem/Credits/CreditsSubsystem.h"
#include "Glossary/GlossarySubsystem.h"

#include <gtest/gtest.h>

QS_DEFINE_NATIVE_TAG(TAG_UnlockTest_Tagged, "Glossary.UnlockTest.Tagged");
QS_DEFINE_NATIVE_TAG(TAG_UnlockTest_Row, "Glossary.UnlockTest.Row");

namespace
{
// Fixture with the real credits and glossary subsystems and a recording double for achievements.
// The quest system is a double as well, so a node's wake-up is only noted in WakeUps, and a test
// has to play the next step itself.
class QuestUnlockNodeTest : public FQuestNodeTest
{
protected:
    // Each pair puts the first class in place of the second. The lookup by the real class then
    // returns the double, which is why the cast in Achievements succeeds.
    std::vector<std::pair<const UClass*, const UClass*>> ExtraDoubles() const override
    {
        return {{UTestAchievements::StaticClass(), UVantrelAchievementsSubsystem::StaticClass()}};
    }
    UCreditsSubsystem* Credits() const { return World()->GetSubsystem<UCreditsSubsystem>(); }
    UTestAchievements* Achievements() const { return Cast<UTestAchievements>(GameInstance()->GetSubsystem<UVantrelAchievementsSubsystem>()); }
    UGlossarySubsystem* Glossary() const { return GameInstance()->GetSubsystem<UGlossarySubsystem>(); }
};

// Fixture in which the glossary and credits subsystems do not exist, for the path where a node
// finds no service to call.
class QuestNodesWithoutUnlockServicesTest : public FQuestNodeTest
{
protected:
    // A null first member means that nothing takes the place of the class, so asking for that
    // subsystem gives null.
    std::vector<std::pair<const UClass*, const UClass*>> ExtraDoubles() const override
    {
        return {{nullptr, UGlossarySubsystem::StaticClass()}, {nullptr, UCreditsSubsystem::StaticClass()}};
    }
};
} // namespace

TEST_F(QuestUnlockNodeTest, TheCreditsNodeWaitsForTheCreditsToEndAndLocksSaving)
{
    ASSERT_NE(Credits(), nullptr);
    auto* Node = NewObject<UQuestNodeEndCredits>(World());
    EXPECT_TRUE(Node->LocksSaving());
    // -1 is what a waiting node gives back; 0 is the output through which it goes on.
    EXPECT_EQ(RunNode(*Node), std::vector<int32>{-1}) << "the node waits while the credits roll";
    EXPECT_TRUE(Quests()->WakeUps.empty());
    Credits()->NotifyCreditsEnded();
    EXPECT_EQ(Quests()->WakeUps, std::vector<int32>{-1});

    // The wake-up was only recorded, so it is carried out here by hand with the same -1, and the
    // node then leaves through output 0.
    FQuestNodeActivation WokenUp(Node, -1);
    Node->OnWakeUp(Context, nullptr, WokenUp);
    EXPECT_EQ(std::vector<int32>(WokenUp.Result.begin(), WokenUp.Result.end()), std::vector<int32>{0});
    // Finishing has to drop the binding to the credits. Without that, the second end below would
    // raise the count of wake-ups to 2.
    Node->OnFinished(Context, nullptr);
    Credits()->NotifyCreditsEnded();
    EXPECT_EQ(Quests()->WakeUps.size(), 1u) << "a finished node no longer listens";

    EXPECT_EQ(RunNode(*Node), std::vector<int32>{0}) << "credits that cannot start again in this world leave at once";
}

TEST_F(QuestNodesWithoutUnlockServicesTest, TheUnlockNodesGoOnWithoutTheirServices)
{
    // The capture must exist before the nodes run, since it is searched afterwards for the
    // glossary's message.
    FLogCapture Log;
    auto* Credits = NewObject<UQuestNodeEndCredits>(World());
    EXPECT_EQ(RunNode(*Credits), std::vector<int32>{0}) << "no credits service: the quest must not stall";
    auto* Achievement = NewObject<UQuestNodeUnlockAchievement>(World());
    EXPECT_EQ(RunNode(*Achievement), std::vector<int32>{0});
    auto* Glossary = NewObject<UQuestNodeUnlockGlossaryEntry>(World());
    EXPECT_EQ(RunNode(*Glossary), std::vector<int32>{0});
    EXPECT_TRUE(Log.Contains("Glossary subsystem not found"));
}

TEST_F(QuestUnlockNodeTest, TheRestrictedAchievementIsUnlockedOnlyInAPlaythroughOfItsKind)
{
    auto* Playthrough = World()->GetSubsystem<UVantrelPlaythoughSettingsSubsystem>();
    ASSERT_NE(Playthrough, nullptr);
    Achievements()->RestrictedName = FName("ACH_Restricted");
    auto* Node = NewObject<UQuestNodeUnlockAchievement>(World());
    // The double writes the progress behind the name, so a report reads "ACH_Restricted 100".
    Node->Progress = 100.0f;
    struct FCase
    {
        const char* Name;
        uint8 Kind;
        bool bUnlocked;
    };
    // The restricted name fails in kind 2 and at the MAX value, and passes only in its own kind.
    // Another name passes in kind 2, so the kind matters for the restricted achievement alone.
    const FCase Cases[] = {
        {"ACH_Restricted", 2, false}, {"ACH_Restricted", uint8(EOstraGameDifficulty::MAX), false},
        {"ACH_Other", 2, true},       {"ACH_Restricted", UQuestNodeUnlockAchievement::RestrictedPlaythroughKind, true},
    };
    for (const FCase& Case : Cases)
    {
        // Reports of the previous case would otherwise add to this one, as all cases share one
        // double.
        Achievements()->Reports.clear();
        Playthrough->LowestDifficultyUsed = Case.Kind;
        Node->AchievementName = Case.Name;
        // The quest goes on through output 0 whether or not the achievement was unlocked; a
        // refusal must not stop it.
        EXPECT_EQ(RunNode(*Node), std::vector<int32>{0});
        EXPECT_EQ(Achievements()->Reports, Case.bUnlocked ? std::vector<FString>{FString(Case.Name) + " 100"} : std::vector<FString>{})
            << Case.Name << " in kind " << int32(Case.Kind);
    }
}

TEST_F(QuestUnlockNodeTest, TheGlossaryNodePrefersTheTagOfItsRow)
{
    auto* Table = NewObject<UDataTable>(World());
    Table->SetRowStruct(FGlossaryEntry::StaticStruct());
    FGlossaryEntry Row;
    // The row and the node carry different tags, so the list of unlocked tags shows which of the
    // two was used.
    Row.EntryTag = TAG_UnlockTest_Row;
    Table->AddRow(FName("Entry"), Row);
    auto* Node = NewObject<UQuestNodeUnlockGlossaryEntry>(World());
    Node->GlossaryEntryTag = TAG_UnlockTest_Tagged;
    Node->bDoNotDisplayPrompt = true;
    Node->GlossaryEntryRow = {Table, FName("Entry")};
    EXPECT_EQ(RunNode(*Node), std::vector<int32>{0});
    // The table stays set and only the row name is wrong, so the node has to notice the failed
    // lookup and not just an empty table.
    Node->GlossaryEntryRow.RowName = FName("Missing");
    EXPECT_EQ(RunNode(*Node), std::vector<int32>{0});
    // The order tells the runs apart: the first unlocked the row's tag and left the node's own tag
    // alone, the second unlocked the node's tag.
    EXPECT_EQ(Glossary()->GetUnlockedEntryTags(), (std::vector<FName>{TAG_UnlockTest_Row.GetTag().GetTagName(), TAG_UnlockTest_Tagged.GetTag().GetTagName()}))
        << "a row the table lacks falls back to the tag";
}
