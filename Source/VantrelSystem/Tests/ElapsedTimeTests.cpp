/*
 * Checks the two wait services, one driven by changes of the game clock and one by the seconds of
 * running play. The fixture replaces the save and quest systems with doubles, starts the clock and
 * then both services, and leaves the quest runtime stopped so that real time stands still until a
 * test starts it. Tests register waits under numeric keys, move time with Advance or the loop, and
 * compare the names that the callbacks wrote to Fired. Further tests write the services to save
 * records, read them back and bind callbacks again, since a record restores keys and deadlines but
 * not callbacks.
 */
#include "EngineTestFixture.h"
#include "QuestSystemDouble.h"
#include "SaveSystemDouble.h"
#include "TimeSystem/GameTimeSystemImpl.h"
#include "TimeSystem/RealTimeSystemImpl.h"
#include "TimeSystem/TimeSystemImpl.h"
#include "Framework/PlayerController.h"
#include "Object/ClassRegistration.h"

using namespace GameTime;

namespace
{

class ElapsedTimeTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The doubles must be installed before the base SetUp creates the subsystems, and are
        // removed only after the base TearDown has finished with them.
        FServiceDoubles::Install({UTestSaveSystem::StaticClass(), UTestQuestSystem::StaticClass()},
                                 {USaveSystemInterface::StaticClass(), UQuestSystemInterface::StaticClass()});
        FEngineTest::SetUp();
        Clock = GameInstance()->GetSubsystem<UTimeSystemImpl>();
        GameTimers = GameInstance()->GetSubsystem<UGameTimeSystemImpl>();
        RealTimers = GameInstance()->GetSubsystem<URealTimeSystemImpl>();
        Quests = GameInstance()->GetSubsystem<UTestQuestSystem>();
        Quests->bRunning = false;
        // The clock starts before the services that listen to it.
        Clock->OnBeginPlay();
        GameTimers->OnBeginPlay();
        RealTimers->OnBeginPlay();
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    // Name is captured by value, so the callback may outlive the argument it was made from.
    FElapsedTimeCallback Record(const FString& Name)
    {
        return FElapsedTimeCallback::CreateLambda([this, Name] { Fired.push_back(Name); });
    }
    // Moves the clock through any phase change at once.
    void Advance(int64 Change) { Clock->AddTimeInternal(Change, false, true); }

    UTimeSystemImpl* Clock = nullptr;
    UGameTimeSystemImpl* GameTimers = nullptr;
    URealTimeSystemImpl* RealTimers = nullptr;
    UTestQuestSystem* Quests = nullptr;
    std::vector<FString> Fired;
};
} // namespace


TEST_F(ElapsedTimeTest, AGameTimeWaitFiresWithTheClockChangeThatReachesItsDeadline)
{
    Advance(2 * MsPerHour); // 09:30 is the nearest boundary to 10:00
    GameTimers->RegisterElapsedTimeCallback(1, MsPerDay, Record("day"));
    GameTimers->RegisterElapsedTimeCallback(2, 3 * MsPerHour, Record("three hours"));
    EXPECT_EQ(GameTimers->GetRemainingTime(1), MsPerDay);
    // 22.5 hours pass the three-hour deadline and leave 24 - 22.5 = 1.5 hours of the day's wait.
    Advance(22 * MsPerHour + 30 * MsPerMinute);
    EXPECT_EQ(Fired, std::vector<FString>{"three hours"});
    EXPECT_EQ(GameTimers->GetRemainingTime(1), 90 * MsPerMinute);
    Advance(3 * MsPerHour);
    EXPECT_EQ(Fired, (std::vector<FString>{"three hours", "day"}));
    EXPECT_FALSE(GameTimers->HasRegisterElapsedTimeCallback(1));
    // A key without a wait has a remaining time of zero, the same as one that is due, so
    // HasRegisterElapsedTimeCallback is what tells them apart.
    EXPECT_EQ(GameTimers->GetRemainingTime(1), 0);
}

TEST_F(ElapsedTimeTest, OneJumpFiresEveryPassedWaitInDeadlineOrder)
{
    GameTimers->RegisterElapsedTimeCallback(3, 3 * MsPerHour, Record("third"));
    GameTimers->RegisterElapsedTimeCallback(1, MsPerHour, Record("first"));
    GameTimers->RegisterElapsedTimeCallback(2, 2 * MsPerHour, Record("second"));
    // The jump passes the deadlines at one, two and three hours in a single clock change, and the
    // waits were registered in another order.
    Advance(6 * MsPerHour);
    EXPECT_EQ(Fired, (std::vector<FString>{"first", "second", "third"}));
}

TEST_F(ElapsedTimeTest, AKeyRegisteredTwiceFiresTheStoredCallbackOnceAndThenNothing)
{
    GameTimers->RegisterElapsedTimeCallback(7, MsPerHour, Record("first"));
    // The second registration replaces the callback but leaves the first deadline standing, so the
    // key now has waits at one and at four hours.
    GameTimers->RegisterElapsedTimeCallback(7, 4 * MsPerHour, Record("second"));
    Advance(90 * MsPerMinute);
    EXPECT_EQ(Fired, std::vector<FString>{"second"}); // the latest callback is the stored one
    EXPECT_TRUE(GameTimers->HasRegisterElapsedTimeCallback(7));
    // In total 4.5 hours have passed, so the four-hour wait ends too. Its callback was used up at
    // the first deadline, so the key goes away and nothing is called.
    Advance(3 * MsPerHour);
    EXPECT_EQ(Fired.size(), 1u);
    EXPECT_FALSE(GameTimers->HasRegisterElapsedTimeCallback(7));
}

TEST_F(ElapsedTimeTest, ACallbackThatRegistersItsOwnKeyAgainKeepsTheNewRegistration)
{
    std::function<void()> Again;
    int32 Count = 0;
    // Captures by reference, so the function can hand a copy of itself to the next registration.
    // Again and Count must therefore outlive every firing.
    Again = [&] {
        ++Count;
        // A wait of zero is due at once. Were it fired within the same clock change, this callback
        // would register and fire without end.
        GameTimers->RegisterElapsedTimeCallback(9, 0, FElapsedTimeCallback::CreateLambda(Again));
    };
    GameTimers->RegisterElapsedTimeCallback(9, MsPerHour, FElapsedTimeCallback::CreateLambda(Again));
    Advance(90 * MsPerMinute);
    EXPECT_EQ(Count, 1); // a deadline already reached waits for the next change
    EXPECT_TRUE(GameTimers->HasRegisterElapsedTimeCallback(9));
    Advance(90 * MsPerMinute);
    EXPECT_EQ(Count, 2);

    RealTimers->RegisterElapsedTimeCallback(9, 1.0f, FElapsedTimeCallback::CreateLambda([&] {
        ++Count;
        RealTimers->RegisterElapsedTimeCallback(9, 1.0f, Record("real again"));
    }));
    Quests->bRunning = true;
    // The extra 0.05 seconds carry the elapsed time past the one-second deadline in spite of
    // rounding in the frame times.
    Loop.TickSeconds(1.05);
    EXPECT_EQ(Count, 3);
    Loop.TickSeconds(1.0);
    EXPECT_EQ(Fired, std::vector<FString>{"real again"});
}

TEST_F(ElapsedTimeTest, CallbacksMayUnregisterOtherWaitsWhileWaitsFire)
{
    // All three waits share one deadline, so the second is removed while the pass that would fire
    // it is under way. It must be skipped without the third being lost.
    GameTimers->RegisterElapsedTimeCallback(1, MsPerHour, FElapsedTimeCallback::CreateLambda([this] {
        Fired.push_back("first");
        GameTimers->UnregisterElapsedTimeCallback(2);
    }));
    GameTimers->RegisterElapsedTimeCallback(2, MsPerHour, Record("second"));
    GameTimers->RegisterElapsedTimeCallback(3, MsPerHour, Record("third"));
    Advance(90 * MsPerMinute);
    EXPECT_EQ(Fired, (std::vector<FString>{"first", "third"}));
}

TEST_F(ElapsedTimeTest, RealTimeRunsOnlyUnpausedWhileTheQuestRuntimeRuns)
{
    RealTimers->RegisterElapsedTimeCallback(1, 2.0f, Record("real"));
    Loop.TickSeconds(3.0);
    EXPECT_EQ(RealTimers->GetElapsedTime(), 0.0f);
    Quests->bRunning = true;
    // With the quest runtime now running, the pause is the only thing left to hold real time. The
    // assert stops the test if the pause was not granted.
    ASSERT_TRUE(World()->GetFirstPlayerController()->SetPause(true));
    Loop.TickSeconds(3.0);
    EXPECT_EQ(RealTimers->GetElapsedTime(), 0.0f);
    World()->GetFirstPlayerController()->SetPause(false);
    Loop.TickSeconds(1.0);
    // The elapsed time is a sum of frame times, so it is compared with a tolerance.
    EXPECT_NEAR(RealTimers->GetElapsedTime(), 1.0f, 1e-3f);
    EXPECT_NEAR(RealTimers->GetRemainingTime(1), 1.0f, 1e-3f);
    EXPECT_TRUE(Fired.empty());
    Loop.TickSeconds(1.05);
    EXPECT_EQ(Fired, std::vector<FString>{"real"});
    EXPECT_EQ(RealTimers->GetRemainingTime(1), 0.0f);
}

TEST_F(ElapsedTimeTest, RebindingAfterALoadRunsTheElapsedCallbackForAWaitThatEnded)
{
    GameTimers->RegisterElapsedTimeCallback(5, MsPerHour, Record("before the save"));
    const auto Bytes = SaveTestUtil::WriteRecord(*GameTimers);
    // Ending play empties the list, so the wait found after reading can only come from the record.
    GameTimers->OnEndPlay();
    GameTimers->OnBeginPlay();
    ASSERT_TRUE(SaveTestUtil::ReadRecord(*GameTimers, Bytes));
    GameTimers->RegisterElapsedTimeCallbackOnLoad(5, Record("bound"), Record("already"));
    // The first callback bound after a load stays, unlike a plain registration, where the latest
    // one replaces it.
    GameTimers->RegisterElapsedTimeCallbackOnLoad(5, Record("ignored"), Record("already"));
    // Key 6 is not in the record, so its wait counts as over and the second callback runs at once,
    // before the clock moves.
    GameTimers->RegisterElapsedTimeCallbackOnLoad(6, Record("never"), Record("already 6"));
    EXPECT_EQ(Fired, std::vector<FString>{"already 6"});
    Advance(90 * MsPerMinute);
    EXPECT_EQ(Fired, (std::vector<FString>{"already 6", "bound"}));
}

TEST_F(ElapsedTimeTest, BothServicesRegisterAsSavablesForThePlayOfAMap)
{
    UTestSaveSystem* Save = Engine()->GetEngineSubsystem<UTestSaveSystem>();
    EXPECT_TRUE(Save->IsRegistered(GameTimers));
    EXPECT_TRUE(Save->IsRegistered(RealTimers));
    GameTimers->RegisterElapsedTimeCallback(1, MsPerHour, Record("dropped"));
    GameTimers->OnEndPlay();
    RealTimers->OnEndPlay();
    EXPECT_FALSE(Save->IsRegistered(GameTimers));
    EXPECT_FALSE(Save->IsRegistered(RealTimers));
    Advance(2 * MsPerHour);
    EXPECT_TRUE(Fired.empty()); // unbound from the clock, list emptied
}

namespace
{
// A fixture of its own lets the record test run once per save version, each time with fresh
// services.
class ElapsedTimeRecordTest : public ElapsedTimeTest, public testing::WithParamInterface<ESaveVersion>
{
};
} // namespace

TEST_P(ElapsedTimeRecordTest, BothRecordsRoundTrip)
{
    // This key needs all 64 bits, so a record that narrowed keys would fail the comparison below.
    GameTimers->RegisterElapsedTimeCallback(0xFFFFFFFFFFFFFFF0ull, MsPerDay, Record("day"));
    GameTimers->RegisterElapsedTimeCallback(2, MsPerHour, Record("hour"));
    Quests->bRunning = true;
    // Gives the real-time service a non-zero elapsed time, so a restore that started again from
    // zero would be noticed.
    Loop.TickSeconds(0.5);
    RealTimers->RegisterElapsedTimeCallback(3, 10.0f, Record("real"));
    const float Elapsed = RealTimers->GetElapsedTime();
    const auto GameBytes = SaveTestUtil::WriteRecord(*GameTimers, GetParam());
    const auto RealBytes = SaveTestUtil::WriteRecord(*RealTimers, GetParam());
    // Takes a copy of the entries, as OnEndPlay below empties the service's own list.
    const auto GameEntries = GameTimers->GetEntries();

    GameTimers->OnEndPlay();
    RealTimers->OnBeginPlay();
    ASSERT_TRUE(SaveTestUtil::ReadRecord(*GameTimers, GameBytes));
    ASSERT_TRUE(SaveTestUtil::ReadRecord(*RealTimers, RealBytes));
    ASSERT_EQ(GameTimers->GetEntries().size(), 2u);
    EXPECT_EQ(GameTimers->GetEntries()[0].Key, 2u);
    EXPECT_EQ(GameTimers->GetEntries()[1].Key, 0xFFFFFFFFFFFFFFF0ull);
    EXPECT_EQ(GameTimers->GetEntries()[1].Deadline, GameEntries[1].Deadline);
    EXPECT_EQ(RealTimers->GetElapsedTime(), Elapsed);
    EXPECT_EQ(RealTimers->GetRemainingTime(3), 10.0f);
}

// The suffix is the version's number, which gives each instance a distinct name made of characters
// that the test framework accepts.
INSTANTIATE_TEST_SUITE_P(EverySaveVersion, ElapsedTimeRecordTest, testing::ValuesIn(SaveTestUtil::AllVersions()),
                         [](const testing::TestParamInfo<ESaveVersion>& Info) { return QS::Printf("V%d", int(Info.param)); });

TEST_F(ElapsedTimeTest, AWaitCountBeyondTheRecordIsRefused)
{
    class FHostile : public ISaveGameInterface
    {
    public:
        // Gives the default object of the game-time service as its own, so the record is written
        // on behalf of that class.
        UObject* _getUObject() const override { return UGameTimeSystemImpl::StaticClass()->GetDefaultObject(); }
        ESaveVersion GetFirstSaveVersion() const override { return ESaveVersion::Initial; }
        bool Save(SaveArchiveBase& Ar) override
        {
            // Claims 4000 waits but writes a single key and deadline: 16 bytes where 64,000 would
            // be needed.
            uint16 Count = 4000;
            uint64 Key = 1;
            int64 Deadline = 2;
            Ar << Count << Key << Deadline;
            return true;
        }
        bool Load(SaveArchiveBase&) override { return false; }
    } Hostile;
    GameTimers->RegisterElapsedTimeCallback(1, MsPerHour, Record("kept"));
    EXPECT_FALSE(SaveTestUtil::ReadRecord(*GameTimers, SaveTestUtil::WriteRecord(Hostile)));
    // The refused read leaves the wait registered beforehand in place.
    EXPECT_EQ(GameTimers->GetEntries().size(), 1u);
}
