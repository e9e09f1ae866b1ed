/*
 * Checks which navigation config the application uses while configs are pushed onto and popped
 * from the game instance's stack. The fixture boots the engine, then the tests change the stack
 * through the subsystem and read the config in force back from the application. The lowest
 * priority value wins, and among equal values the latest push. A config that counts its register
 * and unregister calls reveals swaps that the final state alone would not show.
 */
#include "EngineTestFixture.h"
#include "NavigationConfigSubsystem.h"
#include "Framework/GameInstance.h"
#include "UI/NavigationConfig.h"
#include "UI/SlateApplication.h"

#include <memory>

namespace
{
// Counts the application's register and unregister calls, so a re-apply that swaps nothing shows.
class FCountingNavigationConfig : public FNavigationConfig
{
public:
    void OnRegister() override { ++Registered; }
    void OnUnregister() override { ++Unregistered; }
    int32 Registered = 0;
    int32 Unregistered = 0;
};

class NavigationConfigStack : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The engine must be up first, since the subsystem is fetched from the game instance. A
        // failed assertion in SetUp keeps the test body from running on a null pointer.
        FEngineTest::SetUp();
        Subsystem = GameInstance()->GetSubsystem<UNavigationConfigSubsystem>();
        ASSERT_NE(Subsystem, nullptr);
        ASSERT_TRUE(FSlateApplication::IsInitialized());
        EngineConfig = FSlateApplication::Get().GetNavigationConfig();
    }
    std::shared_ptr<FNavigationConfig> Active() const { return FSlateApplication::Get().GetNavigationConfig(); }

    UNavigationConfigSubsystem* Subsystem = nullptr;
    std::shared_ptr<FNavigationConfig> EngineConfig;
    // The test framework builds a new fixture for each test, so both counters start at zero.
    std::shared_ptr<FCountingNavigationConfig> A = std::make_shared<FCountingNavigationConfig>();
    std::shared_ptr<FCountingNavigationConfig> B = std::make_shared<FCountingNavigationConfig>();
};
} // namespace

TEST_F(NavigationConfigStack, TheLaterPushOfOnePriorityWinsAndPoppingItRestoresTheEarlier)
{
    Subsystem->PushNavigationConfig(A, ENavigationConfigPriority::UiManager);
    Subsystem->PushNavigationConfig(B, ENavigationConfigPriority::UiManager);
    EXPECT_EQ(Active(), B);
    Subsystem->PopNavigationConfig(B);
    EXPECT_EQ(Active(), A);
    EXPECT_EQ(B->Unregistered, 1);
    // A is registered by its own push and again when B's pop brings it back, which makes 2. B is
    // unregistered once, by that pop.
    EXPECT_EQ(A->Registered, 2);
}

TEST_F(NavigationConfigStack, ALowerPriorityValueWinsWhateverTheOrderOfThePushes)
{
    // Both push orders must give the same winner, so the priority decides and not the time of the
    // push.
    for (bool bHubFirst : {true, false})
    {
        SCOPED_TRACE(bHubFirst ? "hub first" : "UI manager first");
        auto Hub = std::make_shared<FNavigationConfig>();
        auto Manager = std::make_shared<FNavigationConfig>();
        if (bHubFirst)
        {
            Subsystem->PushNavigationConfig(Hub, ENavigationConfigPriority::Hub);
            Subsystem->PushNavigationConfig(Manager, ENavigationConfigPriority::UiManager);
        }
        else
        {
            Subsystem->PushNavigationConfig(Manager, ENavigationConfigPriority::UiManager);
            Subsystem->PushNavigationConfig(Hub, ENavigationConfigPriority::Hub);
        }
        EXPECT_EQ(Active(), Hub);
        ASSERT_NE(Subsystem->GetActiveEntry(), nullptr);
        EXPECT_EQ(Subsystem->GetActiveEntry()->Priority, ENavigationConfigPriority::Hub);
        // Both configs are popped so that the next round starts with an empty stack.
        Subsystem->PopNavigationConfig(Hub);
        Subsystem->PopNavigationConfig(Manager);
    }
}

TEST_F(NavigationConfigStack, PoppingTheLastLeavesItInForceAndAnEmptyStackChangesNothing)
{
    Subsystem->PushNavigationConfig(A, ENavigationConfigPriority::Nexus);
    Subsystem->PushNavigationConfig(A, ENavigationConfigPriority::Hub);
    Subsystem->PopNavigationConfig(A); // one pop removes both pushes
    EXPECT_TRUE(Subsystem->GetStack().empty());
    EXPECT_EQ(Active(), A);
    // With no successor on the stack, A is not unregistered, so navigation is never left without a
    // config.
    EXPECT_EQ(A->Unregistered, 0);

    Subsystem->PopNavigationConfig(B); // never pushed
    // A null config is not stacked: the stack stays empty and A remains in force.
    Subsystem->PushNavigationConfig(nullptr, ENavigationConfigPriority::Nexus);
    EXPECT_TRUE(Subsystem->GetStack().empty());
    EXPECT_EQ(Active(), A);
    EXPECT_EQ(A->Unregistered, 0);
    EXPECT_NE(EngineConfig, nullptr);
}

TEST_F(NavigationConfigStack, AHubScreenOverTheUiManagerWinsAndANeverPushedPopOnlyReappliesTheWinner)
{
    auto C = std::make_shared<FNavigationConfig>();
    Subsystem->PushNavigationConfig(A, ENavigationConfigPriority::Hub);
    // B comes later but with the weaker priority, so it waits on the stack without taking over
    // from A.
    Subsystem->PushNavigationConfig(B, ENavigationConfigPriority::UiManager);
    EXPECT_EQ(Active(), A);
    Subsystem->PushNavigationConfig(C, ENavigationConfigPriority::Hub);
    EXPECT_EQ(Active(), C) << "same priority, later push";
    Subsystem->PopNavigationConfig(C);
    EXPECT_EQ(Active(), A);

    // A config set around the stack is replaced by the winner on a pop of a config that was never pushed.
    auto Elsewhere = std::make_shared<FNavigationConfig>();
    // This bypasses the stack, whose entries stay as they were while the application uses a config
    // the stack does not hold.
    FSlateApplication::Get().SetNavigationConfig(Elsewhere);
    Subsystem->PopNavigationConfig(std::make_shared<FNavigationConfig>());
    EXPECT_EQ(Active(), A);
    // The pop of an unknown config removed no entry: A and B are both still there, with B second.
    ASSERT_EQ(Subsystem->GetStack().size(), 2u);
    EXPECT_EQ(Subsystem->GetStack()[1].Config, B);
}
