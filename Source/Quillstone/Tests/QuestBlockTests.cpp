/*
 * Drives the quest block system through the events of other systems and checks when waiting quest
 * steps may go on. The fixture possesses a player and then begins play on the block system, which
 * listens to that player, the loading screen, blood drinking and dialogue. A starting event adds a
 * block reason and its counterpart takes it away; waiters, registered under a key and a check
 * kind, are called on a later loop tick and not inside the event. The keys they leave in Called
 * show the order and the number of calls.
 */
#include "Characters/QuillstonePlayerCharacter.h"
#include "Cinematic/CinematicSubsystem.h"
#include "DrinkBloodSubsystem.h"
#include "EngineTestFixture.h"
#include "LoadingScreenWaiter.h"
#include "OstraLoadingSystem.h"
#include "Nodes/QuestNodeEnd.h"
#include "Quest/QuestBlockSystemImpl.h"
#include "_New/QuestGraphInstance.h"
#include "Framework/PlayerController.h"
#include "Object/ClassRegistration.h"

namespace
{
class ATestPlayerCharacter : public AQuillstonePlayerCharacter
{
    QS_CLASS(ATestPlayerCharacter, AQuillstonePlayerCharacter)
};

// Lets the test raise loading-screen states.
class FLoadingStates : public UOstraLoadingSystem
{
public:
    // Broadcasts the state straight to the listeners, so no map has to load for them to hear it.
    static void Raise(UOstraLoadingSystem* System, ELoadingScreenState State) { System->LoadingScreenStateChanged.Broadcast(State); }
};

class QuestBlockTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        // A loading screen still up from the start would add a block reason of its own, so it is
        // waited out before the block system begins play.
        ASSERT_TRUE(WaitOutLoadingScreen(Loop));
        Player = World()->SpawnActor<ATestPlayerCharacter>();
        World()->GetFirstPlayerController()->Possess(Player);
        Blocks = World()->GetSubsystem<UQuestBlockSystemImpl>();
        ASSERT_NE(Blocks, nullptr);
        Blocks->OnBeginPlay();
    }
    void TearDown() override
    {
        // An assertion in SetUp may have ended it before Blocks was set.
        if (Blocks)
        {
            Blocks->OnEndPlay();
        }
        FEngineTest::TearDown();
    }
    UDrinkBloodSubsystem* DrinkBlood() const { return GameInstance()->GetSubsystem<UDrinkBloodSubsystem>(); }
    UCinematicSubsystem* Cinematics() const { return World()->GetSubsystem<UCinematicSubsystem>(); }
    // The callback only notes its key and stays registered, so a key may turn up in Called more
    // than once.
    void Wait(uint64 Key, FQuestBlockCheckKind Kind)
    {
        Blocks->RegisterWaiter(Key, Kind, TDelegate<void()>::CreateLambda([this, Key] { Called.push_back(Key); }));
    }

    ATestPlayerCharacter* Player = nullptr;
    UQuestBlockSystemImpl* Blocks = nullptr;
    std::vector<uint64> Called;
};
} // namespace

QS_IMPLEMENT_CLASS(ATestPlayerCharacter, "QuillstoneTests")

TEST_F(QuestBlockTest, EachCheckKindWaitsForItsOwnReasons)
{
    struct FCase
    {
        const char* What;
        std::function<void()> Raise;
        std::array<bool, 5> MayProceed; // kinds 0..4
    };
    const FCase Cases[] = {
        {"nothing", [] {}, {true, true, true, true, false}},
        {"blood drinking", [this] { DrinkBlood()->OnBloodDrinkingStarted.Broadcast(nullptr); }, {false, true, true, true, false}},
        {"dialogue", [this] { Cinematics()->OnDialogueStarted.Broadcast(); }, {false, true, true, true, false}},
        {"loading screen", [this] { FLoadingStates::Raise(GameInstance()->GetSubsystem<UOstraLoadingSystem>(), ELoadingScreenState::Loading); },
         {true, false, true, false, false}},
        {"player dead", [this] { Player->GetEvents().OnPlayerDied.Broadcast(); }, {true, true, false, true, false}},
    };
    for (const FCase& Case : Cases)
    {
        // Reasons left from one case would spoil the next, so the map is reloaded in between. The
        // block system ends play while its world still exists, and the player and the system are
        // then fetched anew, as the old pointers belong to the former world.
        Blocks->OnEndPlay();
        ReloadMap();
        Player = World()->SpawnActor<ATestPlayerCharacter>();
        World()->GetFirstPlayerController()->Possess(Player);
        Blocks = World()->GetSubsystem<UQuestBlockSystemImpl>();
        Blocks->OnBeginPlay();
        Case.Raise();
        for (uint8 Kind = 0; Kind < 5; ++Kind)
        {
            // Kind 4 is refused even with nothing raised, just like 200 below: a kind the system
            // doesn't know may not proceed.
            EXPECT_EQ(Blocks->CanProceed(Kind), Case.MayProceed[Kind]) << Case.What << ", kind " << int(Kind);
        }
    }
    EXPECT_FALSE(Blocks->CanProceed(200));
}

TEST_F(QuestBlockTest, OneStopAfterTwoStartsClearsBloodDrinking)
{
    DrinkBlood()->OnBloodDrinkingStarted.Broadcast(nullptr);
    DrinkBlood()->OnBloodDrinkingStarted.Broadcast(nullptr);
    // Two starts leave two reasons, yet a single stop removes both, so the starts are not counted
    // off one by one.
    EXPECT_EQ(Blocks->GetActiveBlockReasons().size(), 2u);
    DrinkBlood()->OnBloodDrinkingStopped.Broadcast(nullptr);
    EXPECT_TRUE(Blocks->GetActiveBlockReasons().empty());
    EXPECT_TRUE(Blocks->CanProceed(0));
}

TEST_F(QuestBlockTest, AWaiterIsCalledOnTheTickAfterEachRemovalWhileItStaysRegistered)
{
    Cinematics()->OnDialogueStarted.Broadcast();
    Wait(1, 0);
    Loop.Tick();
    EXPECT_TRUE(Called.empty());
    Cinematics()->OnDialogueFinished.Broadcast(nullptr, false);
    // The removal only marks the waiters as due; calling them is left to the next tick.
    EXPECT_TRUE(Called.empty());
    Loop.Tick();
    EXPECT_EQ(Called, (std::vector<uint64>{1}));
    Loop.Tick();
    EXPECT_EQ(Called.size(), 1u);

    Player->GetEvents().OnPlayerDied.Broadcast();
    // Death doesn't block kind 0, but taking its reason away still brings the waiter another call.
    Player->GetEvents().OnPlayerResurrected.Broadcast();
    Loop.Tick();
    EXPECT_EQ(Called, (std::vector<uint64>{1, 1}));
    Blocks->UnregisterWaiter(1);
    DrinkBlood()->OnBloodDrinkingStarted.Broadcast(nullptr);
    DrinkBlood()->OnBloodDrinkingStopped.Broadcast(nullptr);
    Loop.Tick();
    EXPECT_EQ(Called.size(), 2u);
}

TEST_F(QuestBlockTest, ThePlayerKindWaitsWhileDeadAndProceedsOnTheTickAfterResurrection)
{
    Player->GetEvents().OnPlayerDied.Broadcast();
    Wait(2, 2);
    // Kind 0 isn't blocked by death, yet its waiter isn't called on the first tick: registering
    // alone sets off no call. After the resurrection both are called in the order they were
    // registered.
    Wait(0, 0);
    Loop.Tick();
    EXPECT_TRUE(Called.empty());
    Player->GetEvents().OnPlayerResurrected.Broadcast();
    Loop.Tick();
    EXPECT_EQ(Called, (std::vector<uint64>{2, 0}));
}

TEST_F(QuestBlockTest, TheLoadingScreenBlocksUntilItsPostLoadOrIdleState)
{
    UOstraLoadingSystem* Loading = GameInstance()->GetSubsystem<UOstraLoadingSystem>();
    Wait(3, 1);
    for (ELoadingScreenState State : {ELoadingScreenState::Requested, ELoadingScreenState::Loading, ELoadingScreenState::Hold})
    {
        FLoadingStates::Raise(Loading, State);
        EXPECT_FALSE(Blocks->CanProceed(1));
    }
    // Three blocking states in a row leave one reason, so the single PostLoad below is enough to
    // clear it.
    EXPECT_EQ(Blocks->GetActiveBlockReasons().size(), 1u);
    FLoadingStates::Raise(Loading, ELoadingScreenState::PostLoad);
    EXPECT_TRUE(Blocks->CanProceed(1));
    Loop.Tick();
    EXPECT_EQ(Called, (std::vector<uint64>{3}));
}

TEST_F(QuestBlockTest, WaitersThatChangeTheListFromTheirCallbackAreWalkedSafely)
{
    DrinkBlood()->OnBloodDrinkingStarted.Broadcast(nullptr);
    // The first waiter changes the list in the middle of the walk: it removes itself and the one
    // after it and adds a new one at the end.
    Blocks->RegisterWaiter(1, 0, TDelegate<void()>::CreateLambda([this] {
        Called.push_back(1);
        Blocks->UnregisterWaiter(1);
        Blocks->UnregisterWaiter(2);
        Wait(4, 0);
    }));
    Wait(2, 0);
    Wait(3, 0);
    DrinkBlood()->OnBloodDrinkingStopped.Broadcast(nullptr);
    Loop.Tick();
    // 2 was unregistered before its turn, 4 came after the walk began.
    EXPECT_EQ(Called, (std::vector<uint64>{1, 3}));
    // Waiters 3 and 4 are left.
    EXPECT_EQ(Blocks->NumWaiters(), 2);
}

TEST_F(QuestBlockTest, EndOfPlayUnbindsFromEveryEventSource)
{
    Blocks->OnEndPlay();
    DrinkBlood()->OnBloodDrinkingStarted.Broadcast(nullptr);
    Cinematics()->OnDialogueStarted.Broadcast();
    Player->GetEvents().OnPlayerDied.Broadcast();
    FLoadingStates::Raise(GameInstance()->GetSubsystem<UOstraLoadingSystem>(), ELoadingScreenState::Loading);
    EXPECT_TRUE(Blocks->GetActiveBlockReasons().empty());
    // Begins play again so that the OnEndPlay() in TearDown has a matching start.
    Blocks->OnBeginPlay();
}

TEST_F(QuestBlockTest, ANodesBlockIsKeyedByItsFullPathAndReleasedThroughIt)
{
    auto* Root = NewObject<UQuestGraphInstance>(GetTransientPackage());
    auto* Instance = NewObject<UQuestGraphInstance>(Root);
    Instance->InstanceId = 3;
    auto* Node = NewObject<UQuestNodeEnd>(GetTransientPackage());
    Node->GUID = 7;
    // The instance's id comes first and the node's GUID second; the root instance adds no part to
    // the path.
    const int64 Path[2] = {3, 7};
    const uint64 Key = MakeQuestBlockKey(*Node, Instance);
    EXPECT_EQ(Key, HashQuestPath(Path, 2));
    Wait(Key, 0);
    Wait(Key, 1);
    Wait(Key + 1, 0);
    // Two waiters share the key and one has its neighbour. Releasing takes one of the pair, so
    // three become two.
    ReleaseQuestBlock(World(), *Node, Instance);
    EXPECT_EQ(Blocks->NumWaiters(), 2) << "the first waiter under the key goes";
    ReleaseQuestBlock(nullptr, *Node, Instance);
    EXPECT_EQ(Blocks->NumWaiters(), 2) << "without a world nothing happens";
}
