// The quest heartbeat: every half second of real time from the core ticker, also while the world is paused.
#include "EngineTestFixture.h"
#include "QuestTickSystemInterface.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
class QuestTickSystemTest : public FEngineTest
{
protected:
    UQuestTickSystemInterface* Ticks() const { return Cast<UQuestTickSystemInterface>(GameInstance()->GetSubsystemBase(UQuestTickSystemInterface::StaticClass())); }
};
} // namespace

TEST_F(QuestTickSystemTest, ListenersHearEveryHalfSecondFromTheNextBeatAlsoWhilePaused)
{
    ASSERT_NE(Ticks(), nullptr);
    std::vector<FString> Heard;
    const FDelegateHandle First = Ticks()->AddTickListener(TDelegate<void()>::CreateLambda([&] { Heard.push_back("first"); }));
    World()->SetPaused(true);
    // Up to the first beat, wherever the heartbeat stands when the test begins; from then on they come every 0.5 s.
    for (int32 Frame = 0; Frame < 40 && Heard.empty(); ++Frame)
    {
        Loop.Tick();
    }
    ASSERT_THAT(Heard, testing::ElementsAre("first"));
    Loop.TickSeconds(0.45);
    EXPECT_EQ(Heard.size(), 1u);
    Loop.TickSeconds(0.1);
    EXPECT_THAT(Heard, testing::ElementsAre("first", "first"));
    Heard = {"first"};

    // Added between two beats, it is first heard at the next one; the newest listener is called first, and the one
    // it removes is not called again, not even later in the same beat.
    const FDelegateHandle Second = Ticks()->AddTickListener(TDelegate<void()>::CreateLambda([&] {
        Heard.push_back("second");
        Ticks()->RemoveTickListener(First);
    }));
    Loop.TickSeconds(0.3);
    EXPECT_EQ(Heard.size(), 1u);
    Loop.TickSeconds(0.2);
    EXPECT_THAT(Heard, testing::ElementsAre("first", "second"));
    Loop.TickSeconds(0.5);
    EXPECT_THAT(Heard, testing::ElementsAre("first", "second", "second"));
    Ticks()->RemoveTickListener(Second);
    Ticks()->RemoveTickListener(FDelegateHandle());
    Loop.TickSeconds(1.0);
    EXPECT_EQ(Heard.size(), 3u);
}

TEST_F(QuestTickSystemTest, ListenersAddedDuringABeatWaitForTheNextAndOnesWhoseOwnerIsGoneAreDropped)
{
    ASSERT_NE(Ticks(), nullptr);
    std::vector<FString> Heard;
    UObject* Owner = NewObject<UObject>(World());
    Ticks()->AddTickListener(TDelegate<void()>::CreateWeakLambda(Owner, [&] { Heard.push_back("owned"); }));
    bool bAdded = false;
    const FDelegateHandle Adder = Ticks()->AddTickListener(TDelegate<void()>::CreateLambda([&] {
        Heard.push_back("adder");
        if (!std::exchange(bAdded, true))
        {
            Ticks()->AddTickListener(TDelegate<void()>::CreateLambda([&] { Heard.push_back("late"); }));
            const FDelegateHandle Withdrawn = Ticks()->AddTickListener(TDelegate<void()>::CreateLambda([&] { Heard.push_back("withdrawn"); }));
            Ticks()->RemoveTickListener(Withdrawn);
        }
    }));
    for (int32 Frame = 0; Frame < 40 && Heard.empty(); ++Frame)
    {
        Loop.Tick();
    }
    ASSERT_THAT(Heard, testing::ElementsAre("adder", "owned"));
    Owner->MarkAsGarbage();
    Loop.TickSeconds(0.5);
    EXPECT_THAT(Heard, testing::ElementsAre("adder", "owned", "late", "adder")) << "the late one newest; the owned one gone";
    Ticks()->RemoveTickListener(Adder);
    Loop.TickSeconds(0.5);
    EXPECT_THAT(Heard, testing::ElementsAre("adder", "owned", "late", "adder", "late"));
    CollectGarbage();
}
