// The achievement manager against the recording online stand-in: which requests reach the platform, in which order,
// what the statuses become, and the statistic mirrored for every unlocked achievement.
#include "AchievementManager.h"

#include "EngineTestFixture.h"
#include "Online/OnlineAchievements.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
using testing::ElementsAre;
using testing::IsEmpty;

class AchievementManagerTest : public FEngineTest
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        // The id differs from the manager's built-in ACH_INVALID, so a test can tell that the
        // setting was really read.
        return {{"Platforms", "[/Script/AchievementSystem.AchievementSystemSettings]\nInvalidAchievementId=ACH_NONE\n"}};
    }
    void SetUp() override
    {
        // Reset before the engine starts, so that results or calls left by an earlier test do not
        // reach the new world.
        Online().Reset();
        FEngineTest::SetUp();
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        Online().Reset();
    }
    static FOnlineAchievements& Online() { return FOnlineAchievements::Get(); }
    // Looked up through the current world on each call, so after a map reload it gives the new
    // world's manager.
    UAchievementManager* Manager() const { return World()->GetSubsystem<UAchievementManager>(); }
    static std::vector<FString> Writes()
    {
        std::vector<FString> Found;
        for (const FString& Call : Online().GetCalls())
        {
            // Drops the query entries and keeps the order of the writes, so tests on order need
            // not count queries.
            if (Call.starts_with("Write "))
            {
                Found.push_back(Call);
            }
        }
        return Found;
    }
};

TEST_F(AchievementManagerTest, ACompleteRequestIsWrittenOnALaterFrameAndMirroredInItsStatistic)
{
    Manager()->UnlockAchievementByString("ACH_A", 100.0f);
    EXPECT_EQ(Manager()->GetStatus(FName("ACH_A")), EAchievementStatus::Unlocking);
    EXPECT_THAT(Writes(), IsEmpty()) << "nothing is written inside the call";

    // Leaves enough frames for the query to complete and then for the write it starts.
    Loop.TickFrames(3);
    EXPECT_THAT(Online().GetCalls(), ElementsAre("Query LocalUser0", "Write LocalUser0 ACH_A 100"));
    EXPECT_EQ(Manager()->GetStatus(FName("ACH_A")), EAchievementStatus::Unlocked);
    EXPECT_EQ(Online().GetStoredStats().at("LB_ACH_A_STAT"), 1);

    Manager()->UnlockAchievementByName(FName("ACH_A"), 100.0f);
    Loop.TickFrames(3);
    // The two calls are the query and write from before; the repeated request stops at the status
    // check and does not even start a query.
    EXPECT_EQ(Online().GetCalls().size(), 2u) << "an unlocked achievement is never requested again";
}

TEST_F(AchievementManagerTest, ASecondRequestWhileTheFirstIsUnderWayIsIgnored)
{
    Manager()->UnlockAchievementByName(FName("ACH_A"), 100.0f);
    // The first call has already set Unlocking, so this one is neither queued nor followed by a
    // query.
    Manager()->UnlockAchievementByName(FName("ACH_A"), 100.0f);
    Loop.TickFrames(3);
    EXPECT_THAT(Writes(), ElementsAre("Write LocalUser0 ACH_A 100"));
}

TEST_F(AchievementManagerTest, AnAchievementThePlatformShowsCompleteIsDroppedAndItsStatisticSetOnTheFirstRead)
{
    Online().SetPlatformAchievement("LocalUser0", {"ACH_Done", 100.0});
    // Never requested, and at 40 below the threshold, so reading the list must leave it
    // NotUnlocked and without a statistic.
    Online().SetPlatformAchievement("LocalUser0", {"ACH_Half", 40.0});
    Manager()->UnlockAchievementByName(FName("ACH_Done"), 100.0f);
    Loop.TickFrames(3);
    EXPECT_THAT(Writes(), IsEmpty());
    EXPECT_EQ(Manager()->GetStatus(FName("ACH_Done")), EAchievementStatus::Unlocked);
    EXPECT_EQ(Manager()->GetStatus(FName("ACH_Half")), EAchievementStatus::NotUnlocked);
    // Compares the whole map, so a statistic stored for ACH_Half would fail here as well.
    EXPECT_EQ(Online().GetStoredStats(), (std::map<FString, int32>{{"LB_ACH_Done_STAT", 1}}));
}

TEST_F(AchievementManagerTest, AFailedOrPartialWriteLeavesTheAchievementToBeRequestedAgain)
{
    struct FCase
    {
        const char* What;
        bool bWriteSucceeds;
        float Progress;
    };
    for (const FCase& Case : {FCase{"failed write", false, 100.0f}, FCase{"partial write", true, 50.0f}})
    {
        // Clears the calls of the case before, so that the count of two writes below belongs to
        // this case alone. The manager and its statuses live on, hence a different name for each
        // case.
        Online().Reset();
        const FName Name(FString("ACH_") + (Case.bWriteSucceeds ? "Partial" : "Failed"));
        Online().QueueWriteResult(Case.bWriteSucceeds);
        Manager()->UnlockAchievementByName(Name, Case.Progress);
        Loop.TickFrames(3);
        EXPECT_EQ(Manager()->GetStatus(Name), EAchievementStatus::NotUnlocked) << Case.What;
        EXPECT_THAT(Online().GetSetStats(), IsEmpty()) << Case.What;

        // Accepted only because the status went back to NotUnlocked; were it still Unlocking,
        // there would be just one write.
        Manager()->UnlockAchievementByName(Name, Case.Progress);
        Loop.TickFrames(3);
        EXPECT_EQ(Writes().size(), 2u) << Case.What << ": the same request is written again";
    }
}

TEST_F(AchievementManagerTest, TheInvalidIdFromThePlatformSettingsChangesNothing)
{
    EXPECT_EQ(Manager()->GetInvalidAchievementId(), FName("ACH_NONE"));
    Manager()->UnlockAchievementByName(FName("ACH_NONE"), 100.0f);
    Loop.TickFrames(3);
    // No query either: the id is turned away before anything is queued.
    EXPECT_THAT(Online().GetCalls(), IsEmpty());
    EXPECT_EQ(Manager()->NumPendingRequests(), 0);
}

TEST_F(AchievementManagerTest, EachCompletedQueryTakesTheOldestRequestSoAFailedFirstQueryDelaysTheQueue)
{
    // Only the first of the three queries fails. It takes no request, the second takes ACH_A and
    // the third ACH_B, which leaves ACH_C with no query of its own.
    Online().QueueQueryResult(false);
    for (const char* Name : {"ACH_A", "ACH_B", "ACH_C"})
    {
        Manager()->UnlockAchievementByName(FName(Name), 100.0f);
    }
    Loop.TickFrames(3);
    EXPECT_THAT(Writes(), ElementsAre("Write LocalUser0 ACH_A 100", "Write LocalUser0 ACH_B 100"));
    EXPECT_EQ(Manager()->GetStatus(FName("ACH_C")), EAchievementStatus::Unlocking);
    EXPECT_EQ(Manager()->NumPendingRequests(), 1);

    // The query this starts takes ACH_C, the oldest in the queue, so ACH_D is now the one left
    // waiting and does not appear among the writes.
    Manager()->UnlockAchievementByName(FName("ACH_D"), 100.0f);
    Loop.TickFrames(3);
    EXPECT_THAT(Writes(), ElementsAre("Write LocalUser0 ACH_A 100", "Write LocalUser0 ACH_B 100", "Write LocalUser0 ACH_C 100"));
}

TEST_F(AchievementManagerTest, WithoutTheOnlineServiceOrASignedInUserTheRequestStaysQueued)
{
    for (const bool bServiceMissing : {true, false})
    {
        Online().Reset();
        // Each case removes one of the two things StartQuery needs, the service or the user's id,
        // and both end before a query is sent.
        bServiceMissing ? Online().SetAvailable(false) : Online().SetLocalUserId(FString());
        const FName Name(bServiceMissing ? "ACH_NoService" : "ACH_NoUser");
        Manager()->UnlockAchievementByName(Name, 100.0f);
        Loop.TickFrames(3);
        EXPECT_THAT(Online().GetCalls(), IsEmpty());
        // Still Unlocking, as the status is set before the service is looked for and no completion
        // comes to change it.
        EXPECT_EQ(Manager()->GetStatus(Name), EAchievementStatus::Unlocking);
    }
}

TEST_F(AchievementManagerTest, ACompletionAfterTheWorldEndedReachesNoManager)
{
    Manager()->UnlockAchievementByName(FName("ACH_A"), 100.0f);
    // Reloaded before any frame has run, so the query is still under way when its manager's world
    // ends.
    ReloadMap();
    Loop.TickFrames(3);
    EXPECT_THAT(Writes(), IsEmpty()) << "the old world's query completes with no manager to take its request";
    EXPECT_EQ(Manager()->GetStatus(FName("ACH_A")), EAchievementStatus::NotUnlocked) << "a new world starts empty";
}
} // namespace
