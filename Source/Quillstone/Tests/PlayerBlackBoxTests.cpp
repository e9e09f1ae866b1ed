// The black box keeps the player's whereabouts and tracked quest in the crash context.
#include "Characters/Player/PlayerBlackBox.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "Core/CrashContext.h"
#include "EngineTestFixture.h"
#include "Framework/World.h"
#include "Quest.h"
#include "QuestSystemDouble.h"

#include <gtest/gtest.h>

namespace
{
// The quest double is installed before the engine fixture starts and removed after it stops, so
// the world that asks for the quest system lives wholly between the two.
class PlayerBlackBoxTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FServiceDoubles::Install({UTestQuestSystem::StaticClass()}, {UQuestSystemInterface::StaticClass()});
        FEngineTest::SetUp();
        // The crash context is reached through static calls and outlives a test, so both keys are
        // reset here.
        FGenericCrashContext::SetGameData("PlayerLocation", "");
        FGenericCrashContext::SetGameData("TrackedQuest", "");
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    UTestQuestSystem* Quests() const { return World()->GetGameInstance()->GetSubsystem<UTestQuestSystem>(); }
};
} // namespace

TEST_F(PlayerBlackBoxTest, WritesWhereThePlayerStandsEveryFiveSecondsAndTheTrackedQuestWhileThereIsOne)
{
    AQuillstonePlayerCharacter* Player = World()->SpawnActor<AQuillstonePlayerCharacter>();
    Player->SetActorLocationAndRotation(FVector(1234.4, -56.6, 100.0), FRotator(0.0, 90.0, 0.0));
    // The first refresh comes with the component's first tick, five seconds in, then every five seconds.
    Loop.TickFrames(5 * 60 + 2);
    // Coordinates are rounded, not cut off: -56.6 gives -57. The rotation follows as pitch, yaw
    // and roll.
    EXPECT_EQ(FGenericCrashContext::GetGameData("PlayerLocation"), "1234,-57,100;0,90,0");
    EXPECT_EQ(FGenericCrashContext::GetGameData("TrackedQuest"), "");

    Quests()->TrackedQuest = NewObject<UQuest>(Quests(), UQuest::StaticClass(), FName("Q_FindTheCourt"));
    Player->SetActorLocationAndRotation(FVector(10.0, 20.0, 30.0), FRotator(0.0, -45.0, 0.0));
    // 302 frames have run, so 240 more reach 542, short of the second refresh at 600, and the old
    // place still stands.
    Loop.TickFrames(4 * 60);
    EXPECT_EQ(FGenericCrashContext::GetGameData("PlayerLocation"), "1234,-57,100;0,90,0");
    Loop.TickFrames(60 + 2);
    // The key is asked for in lower case on purpose: lookups ignore case.
    EXPECT_EQ(FGenericCrashContext::GetGameData("playerlocation"), "10,20,30;0,-45,0");
    EXPECT_EQ(FGenericCrashContext::GetGameData("TrackedQuest"), "Q_FindTheCourt");

    // A name with an instance number is written as it prints.
    Quests()->TrackedQuest = NewObject<UQuest>(Quests(), UQuest::StaticClass(), FName("Q_Court_3"));
    // A direct tick refreshes at once, without waiting out the interval.
    Player->BlackBox->TickComponent(0.0f, ELevelTick::LEVELTICK_All);
    EXPECT_EQ(FGenericCrashContext::GetGameData("TrackedQuest"), "Q_Court_3");

    Quests()->TrackedQuest = nullptr;
    Player->BlackBox->TickComponent(0.0f, ELevelTick::LEVELTICK_All);
    const auto Entries = FGenericCrashContext::GetAllGameData();
    // Searching the whole list shows that the entry is gone, which comparing its value with an
    // empty string would not.
    EXPECT_TRUE(std::none_of(Entries.begin(), Entries.end(), [](const auto& Entry) { return Entry.first == "TrackedQuest"; }));
}
