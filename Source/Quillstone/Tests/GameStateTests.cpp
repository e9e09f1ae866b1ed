/*
 * Checks how the game state passes quest and time events on to other services. The tests broadcast
 * on the journal and on a time system double, then compare the calls the service doubles recorded,
 * in order, and what the game state's own delegates relayed. The record is one shared list that
 * also fills while a map loads, so the tests clear it right before the step they examine.
 * GameStateTest runs with the doubles in place; a derived fixture leaves most services out to show
 * that the game state copes without them.
 */
#include "EngineTestFixture.h"
#include "GameFrameworkDoubles.h"
#include "GameFramework/QuillstoneGameModeBase.h"
#include "GameFramework/QuillstoneGameStateBase.h"
#include "GameplayVisibilitySubsystem.h"
#include "LoadingScreenWaiter.h"
#include "Quest.h"
#include "QuestComponent.h"
#include "QuestObjective.h"
#include "Core/StringUtils.h"
#include "Object/ClassRegistration.h"
#include "Tags/GameplayTagsManager.h"

namespace
{
class ATestStateGameMode : public AQuillstoneGameModeBase
{
    QS_CLASS(ATestStateGameMode, AQuillstoneGameModeBase)
public:
    // Chosen in the constructor, so the class is already set when the map load creates its game
    // state.
    ATestStateGameMode() { GameStateClass = AQuillstoneGameStateBase::StaticClass(); }
};

// Game time counts milliseconds: 60 * 60000 = 3600000 for an hour. The type is 64 bits wide
// because a 32-bit count would overflow in the 25th day, at 86400000 a day.
constexpr int64 Hour = 3600000;
constexpr int64 Minute = 60000;
constexpr int64 Day = 24 * Hour;

class GameStateTest : public FEngineTest
{
protected:
    // The map address selects the game mode by its script path. The module part has to match the
    // name given to QS_IMPLEMENT_CLASS below, and the class part is written without the leading A.
    FString GetMapUrl() const override { return "/Game/Maps/Empty?game=/Script/QuillstoneTests.TestStateGameMode"; }
    void SetUp() override
    {
        InstallGameFrameworkDoubles(KeepReal());
        FEngineTest::SetUp();
        ASSERT_TRUE(WaitOutLoadingScreen(Loop));
        // Time() is null when the time service is not the double, as a fixture that overrides
        // KeepReal may arrange. Otherwise the clock starts from zero for each test.
        if (UTestTimeSystem* T = Time())
        {
            T->CurrentTime = 0;
        }
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    virtual std::vector<const UClass*> KeepReal() const { return {}; }
    AQuillstoneGameStateBase* State() const { return World()->GetGameState<AQuillstoneGameStateBase>(); }
    UTestTimeSystem* Time() const { return Cast<UTestTimeSystem>(GameInstance()->GetSubsystem<UTimeSystemInterface>()); }
    UJournal* Journal() const { return GameInstance()->GetSubsystem<UQuestSystemInterface>()->GetJournal(); }
    // The given name becomes the object's name, which is what appears in the recorded calls, as in
    // "Mappins.QuestEnded Q_Bridge".
    UQuest* MakeQuest(const char* Name) const { return NewObject<UQuest>(GameInstance(), UQuest::StaticClass(), FName(Name)); }
};
} // namespace

QS_IMPLEMENT_CLASS(ATestStateGameMode, "QuillstoneTests")

TEST_F(GameStateTest, RelaysEveryJournalEventAndRefreshesPinsWhenAQuestEnds)
{
    ASSERT_NE(State(), nullptr);
    EXPECT_EQ(State()->GetQuestJournal(), Journal());
    std::vector<FString> Heard;
    State()->OnQuestAddedMulticastDelegate.AddLambda([&](UQuest* Q, bool bSilent) { Heard.push_back("added " + Q->GetName()); });
    State()->OnQuestUpdatedMulticastDelegate.AddLambda([&](UQuest* Q, bool bSilent) { Heard.push_back(bSilent ? "updated silently" : "updated"); });
    State()->OnQuestTrackedMulticastDelegate.AddLambda([&](UQuest*, const FGuid& Guid, bool) { Heard.push_back("tracked " + Guid.ToString()); });
    State()->OnQuestEndedMulticastDelegate.AddLambda([&](UQuest* Q, bool) { Heard.push_back("ended " + Q->GetName()); });
    UQuest* Quest = MakeQuest("Q_Bridge");
    FGuid Objective;
    FGuid::Parse("0000000A000000000000000000000001", Objective);
    // Loading the map may have recorded calls already; from here on the list holds only what the
    // four broadcasts cause.
    DoubleCalls().clear();
    Journal()->OnQuestAdded.Broadcast(Quest, false);
    Journal()->OnQuestUpdated.Broadcast(Quest, true);
    Journal()->OnQuestTracked.Broadcast(Quest, Objective, false);
    Journal()->OnQuestEnded.Broadcast(Quest, false);
    EXPECT_EQ(Heard, (std::vector<FString>{"added Q_Bridge", "updated silently", "tracked " + Objective.ToString(), "ended Q_Bridge"}));
    // Four events were relayed but just one call was recorded: adding, updating and tracking a
    // quest leave the pins alone.
    EXPECT_EQ(DoubleCalls(), (std::vector<FString>{"Mappins.QuestEnded Q_Bridge"}));
}

TEST_F(GameStateTest, ACompletedObjectiveMovesGameTimeByItsProgressionOrToItsHour)
{
    struct FCase
    {
        const char* Name;
        EObjectiveState State;
        EQuestTimeProgressionType Progression;
        bool bToHour;
        int32 SegmentsToHour;
        // The full list of recorded calls in order, so an extra call fails the case just as a
        // missing one does.
        std::vector<FString> Expected;
    };
    // The rows with a target hour also carry the type Huge, yet expect no ProgressTime: the hour
    // takes precedence over the type. With 3 segments to go the clock moves by 3 and the player is
    // told; with 0 neither happens. Type None still reaches ProgressTime but brings no
    // notification. The pins are updated last in each row, also for the failed objective.
    const FCase Cases[] = {
        {"a failed objective moves no time", EObjectiveState::EOS_Failure, EQuestTimeProgressionType::Large, false, 0, {"Mappins.ObjectiveUpdated Q"}},
        {"progression None moves nothing and tells nobody", EObjectiveState::EOS_Success, EQuestTimeProgressionType::None, false, 0,
         {"Time.ProgressTime None", "Mappins.ObjectiveUpdated Q"}},
        {"a progression type moves time and tells the player", EObjectiveState::EOS_Success, EQuestTimeProgressionType::Small, false, 0,
         {"Time.ProgressTime Small", "Notifications.Notification Time", "Mappins.ObjectiveUpdated Q"}},
        {"a target hour moves by its segments", EObjectiveState::EOS_Success, EQuestTimeProgressionType::Huge, true, 3,
         {"Time.AddTimeSegments 3", "Notifications.Notification Time", "Mappins.ObjectiveUpdated Q"}},
        {"a target hour already reached moves nothing", EObjectiveState::EOS_Success, EQuestTimeProgressionType::Huge, true, 0, {"Mappins.ObjectiveUpdated Q"}},
    };
    for (const FCase& Case : Cases)
    {
        FObjective Objective;
        Objective.State = Case.State;
        Objective.CompletedObjectiveTimeProgression = Case.Progression;
        Objective.bPushTimeToSpecificHour = Case.bToHour;
        Time()->SegmentsToTargetHour = Case.SegmentsToHour;
        int32 Raised = 0;
        // The lambda refers to this iteration's counter. Its binding is removed at the end of the
        // loop body, as otherwise the next broadcast would write to a variable that is gone.
        const FDelegateHandle Handle = State()->OnQuestObjectiveUpdatedMulticastDelegate.AddLambda([&](UQuest*, const FObjective&, bool) { ++Raised; });
        DoubleCalls().clear();
        Journal()->OnQuestObjectiveUpdated.Broadcast(MakeQuest("Q"), Objective, false);
        EXPECT_EQ(DoubleCalls(), Case.Expected) << Case.Name;
        EXPECT_EQ(Raised, 1) << Case.Name;
        State()->OnQuestObjectiveUpdatedMulticastDelegate.Remove(Handle);
    }
}

TEST_F(GameStateTest, GameTimeReachesTheRespawnAndCommunityServicesByWholeHours)
{
    struct FCase
    {
        const char* Name;
        int64 From;
        int64 To;
        std::vector<FString> Expected;
    };
    // The step is the difference of the whole hours, not the elapsed time. From 23:40 to 00:10 is
    // hour 23 to hour 24, so 1, with a new day and 24 modulo 24 = 0 as the community's hour. From
    // 10:59 to 11:01 also gives 1 after two minutes, while 10:05 to 10:55 gives 0 and no call at
    // all.
    const FCase Cases[] = {
        {"23:40 to 00:10 of the next day", 23 * Hour + 40 * Minute, Day + 10 * Minute,
         {"Respawns.AdvanceTime 1 day changed", "Community.SetRequestedHour 0 visible"}},
        {"within the same hour", 10 * Hour + 5 * Minute, 10 * Hour + 55 * Minute, {}},
        {"exactly one hour, 10:30 to 11:30", 10 * Hour + 30 * Minute, 11 * Hour + 30 * Minute,
         {"Respawns.AdvanceTime 1", "Community.SetRequestedHour 11 visible"}},
        {"the same hour of the next day", Day + 8 * Hour, 2 * Day + 8 * Hour, {"Respawns.AdvanceTime 24 day changed", "Community.SetRequestedHour 8 visible"}},
        {"a new hour reached by less than an hour of whole hours", 10 * Hour + 59 * Minute, 11 * Hour + 1 * Minute,
         {"Respawns.AdvanceTime 1", "Community.SetRequestedHour 11 visible"}},
    };
    for (const FCase& Case : Cases)
    {
        DoubleCalls().clear();
        Time()->TimeChanged.Broadcast(Case.From, Case.To);
        EXPECT_EQ(DoubleCalls(), Case.Expected) << Case.Name;
    }
    DoubleCalls().clear();
    // A change of phase alone concerns the community and does not advance the respawns.
    Time()->PhaseChanged.Broadcast(EDayPhase::Night);
    EXPECT_EQ(DoubleCalls(), (std::vector<FString>{"Community.ForceLifePhaseRefresh visible"}));
}

TEST_F(GameStateTest, TheStartingHourAndTheVisibilityOfGameplayReachTheCommunity)
{
    // Day 3 at 14:20; the community is to receive 14, with the days and the minutes dropped.
    Time()->CurrentTime = 3 * Day + 14 * Hour + 20 * Minute;
    DoubleCalls().clear();
    // The new game state reads the clock as it starts, so the time had to be set before the
    // reload.
    ReloadMap();
    std::vector<FString> Community = DoubleCalls();
    // A reload makes other services record calls too, and those are of no interest here.
    std::erase_if(Community, [](const FString& Call) { return !QS::StartsWith(Call, "Community."); });
    EXPECT_EQ(Community, (std::vector<FString>{"Community.SetCurrentHour 14"}));

    // The blocker stays up for the rest of the test. Time and phase still reach the services, only
    // marked hidden instead of visible.
    GameInstance()->GetSubsystem<UGameplayVisibilitySubsystem>()->PushVisibilityBlocker("Menu");
    DoubleCalls().clear();
    Time()->TimeChanged.Broadcast(14 * Hour, 15 * Hour);
    Time()->PhaseChanged.Broadcast(EDayPhase::Night);
    EXPECT_EQ(DoubleCalls(), (std::vector<FString>{"Respawns.AdvanceTime 1", "Community.SetRequestedHour 15 hidden", "Community.ForceLifePhaseRefresh hidden"}));
}

TEST_F(GameStateTest, ASecondMapLoadLeavesNoBindingOfTheFirstGameStateBehind)
{
    // Weak, so that it can tell whether the old game state was really freed instead of keeping it
    // alive.
    TWeakObjectPtr<AQuillstoneGameStateBase> First = State();
    // Game-instance services listen to the day phase too; the game state's own binding is the one that must not double.
    const int32 PhaseListeners = Time()->PhaseChanged.Num();
    ReloadMap();
    Loop.Tick(); // the first game state is freed at the end of the frame
    EXPECT_FALSE(First.IsValid());
    ASSERT_NE(State(), nullptr);
    // Exactly one listener: two would mean that the old binding survived, none that the new game
    // state did not bind.
    EXPECT_EQ(Journal()->OnQuestAdded.Num(), 1);
    EXPECT_EQ(Journal()->OnQuestObjectiveUpdated.Num(), 1);
    EXPECT_EQ(Time()->TimeChanged.Num(), 1);
    EXPECT_EQ(Time()->PhaseChanged.Num(), PhaseListeners);
    int32 Heard = 0;
    State()->OnQuestAddedMulticastDelegate.AddLambda([&](UQuest*, bool) { ++Heard; });
    DoubleCalls().clear();
    Journal()->OnQuestAdded.Broadcast(MakeQuest("Q"), false);
    Journal()->OnQuestEnded.Broadcast(MakeQuest("Q"), false);
    Time()->TimeChanged.Broadcast(10 * Hour, 12 * Hour);
    Time()->PhaseChanged.Broadcast(EDayPhase::Day);
    EXPECT_EQ(Heard, 1);
    // A doubled binding would show here as repeated calls. The clock went from 10 to 12, hence 2
    // hours for the respawns.
    EXPECT_EQ(DoubleCalls(), (std::vector<FString>{"Mappins.QuestEnded Q", "Respawns.AdvanceTime 2", "Community.SetRequestedHour 12 visible",
                                                   "Community.ForceLifePhaseRefresh visible"}));
}

class GameStateWithoutServicesTest : public GameStateTest
{
protected:
    void SetUp() override
    {
        // No quest, time, community or respawn service at all.
        FServiceDoubles::Install({UTestPopulation::StaticClass(), UTestMappins::StaticClass()},
                                 {UQuestSystemInterface::StaticClass(), UTimeSystemInterface::StaticClass(), UCommunitySystemInterface::StaticClass(),
                                  UCommunityRespawnServiceInterface::StaticClass(), UPopulationSystemInterface::StaticClass(),
                                  UMappinSystemInterface::StaticClass()});
        // Calls the engine fixture directly and skips GameStateTest::SetUp, which would install
        // the full set of doubles. The inherited TearDown still removes the ones installed here.
        FEngineTest::SetUp();
    }
};

TEST_F(GameStateWithoutServicesTest, WithoutAQuestSystemTheJournalIsAnEmptyOneAndNothingIsBound)
{
    ASSERT_NE(State(), nullptr);
    UJournal* Journal = State()->GetQuestJournal();
    ASSERT_NE(Journal, nullptr);
    EXPECT_EQ(Journal->OnQuestAdded.Num(), 0);
    FObjective Objective;
    Objective.State = EObjectiveState::EOS_Success;
    // The handlers are called by hand, since with no service to bind to nothing would trigger
    // them. A successful objective and a step of five hours would normally reach the time, respawn
    // and community services.
    State()->OnQuestObjectiveUpdated(MakeQuest("Q"), Objective, false);
    State()->HandleTimeChanged(0, 5 * Hour);
    // Ends the first game state as well, so its unbinding also has to manage without the services.
    ReloadMap();
    EXPECT_NE(State(), nullptr);
}

TEST_F(GameStateTest, ActorsAreLabelledByNameAndTheirQuestIdentityTags)
{
    UTestPopulation* Population = World()->GetSubsystem<UTestPopulation>();
    ASSERT_NE(Population, nullptr);
    ASSERT_TRUE(Population->LabelFunction);
    // The lambda is called on the spot to build the spawn parameters, as the name has to be set
    // before the actor is created.
    AActor* Plain = World()->SpawnActor<AActor>(nullptr, FTransform(), [] {
        FActorSpawnParameters P;
        P.Name = "Villager_12";
        return P;
    }());
    EXPECT_EQ(Population->LabelFunction(Plain), "Villager_12");
    auto* Quest = Cast<UQuestComponent>(Plain->AddComponentByClass(UQuestComponent::StaticClass()));
    // A quest component without tags adds neither text nor a colon.
    EXPECT_EQ(Population->LabelFunction(Plain), "Villager_12");
    // An input tag serves as the identity tag; the label uses nothing but its name.
    Quest->IDTags.AddTag(FGameplayTag::RequestGameplayTag("Player.Input.Walk"));
    EXPECT_EQ(Population->LabelFunction(Plain), "Villager_12: Player.Input.Walk");
}
