#include "CommunitySystemInterface.h"
#include "EngineTestFixture.h"
#include "FactsDB.h"
#include "OstraLoadingSystem.h"
#include "QuestObjective.h"
#include "QuestSettings.h"
#include "QuestSystemInterface.h"
#include "SaveSystemDouble.h"
#include "Settings/VantrelSystemSettings.h"
#include "TimeSystem/TimeSystemImpl.h"
#include "TimeSystem/TimeSystemUserSettings.h"
#include "VantrelWorldTags.h"
#include "Core/Log.h"
#include "Core/PlatformTime.h"
#include "Object/ClassRegistration.h"

#include <map>

using namespace GameTime;

namespace
{
class UTestFacts : public UFactsDB
{
    QS_CLASS(UTestFacts, UFactsDB)
public:
    int32 FactGetInt(const FGameplayTag& Fact) const override
    {
        const auto It = Values.find(Fact.GetTagName());
        return It != Values.end() ? It->second : 0;
    }
    bool FactDoesExist(const FGameplayTag& Fact) const override { return Values.count(Fact.GetTagName()) > 0; }
    void FactSetInt(const FGameplayTag& Fact, int32 Value) override { Values[Fact.GetTagName()] = Value; }
    std::map<FName, int32> Values;
};

class UTestClockQuestSystem : public UQuestSystemInterface
{
    QS_CLASS(UTestClockQuestSystem, UQuestSystemInterface)
    QS_SERVICE_DOUBLE()
public:
    void Initialize(FSubsystemCollectionBase&) override { Facts = NewObject<UTestFacts>(this); }
    bool IsRunning() const override { return bRunning; }
    UFactsDB* GetFactsDB() const override { return Facts; }
    FQuestTaggedActorRegistry* GetTaggedActorRegistry() override { return nullptr; }
    UTestFacts* Facts = nullptr;
    bool bRunning = true;
};

class UTestClockCommunities : public UCommunitySystemInterface
{
    QS_CLASS(UTestClockCommunities, UCommunitySystemInterface)
    QS_SERVICE_DOUBLE()
public:
    uint32 FindCommunity(const ICommunityResolveContext&) override { return 0; }
    ECommunityEntryStatus ForEachStubOfEntry(uint32, const UDataTable*, FName, const std::function<uint8(UActorStub*)>&) override
    {
        return ECommunityEntryStatus::Invalid;
    }
    void BindCurrentHoursProvider(FCurrentHoursProvider InProvider) override { Provider = std::move(InProvider); }
    void UnbindCurrentHoursProvider() override { Provider.Unbind(); }
    bool IsCurrentHoursProviderBound() const override { return Provider.IsBound(); }
    FCurrentHoursProvider Provider;
};

class UTestPhaseBlocker : public UObject, public IDayPhaseChangeBlockerInterface
{
    QS_CLASS(UTestPhaseBlocker, UObject)
public:
    bool IsBlockingDayPhaseChange() const override { return bBlocking; }
    bool bBlocking = true;
};

FString HourMinute(int64 Time)
{
    const FDayTime T = ToDayTime(Time);
    return QS::Printf("%02d:%02d", T.Hour, T.Minute);
}

FString PhaseName(EDayPhase Phase) { return Phase == EDayPhase::Day ? "Day" : Phase == EDayPhase::Night ? "Night" : "None"; }

constexpr int64 At(int64 Day, int64 Hour, int64 Minute = 0) { return Day * MsPerDay + Hour * MsPerHour + Minute * MsPerMinute; }

class TimeSystemTest : public FEngineTest
{
protected:
    virtual std::vector<const UClass*> ReplacedServices() const
    {
        return {USaveSystemInterface::StaticClass(), UQuestSystemInterface::StaticClass(), UCommunitySystemInterface::StaticClass()};
    }
    void SetUp() override
    {
        FServiceDoubles::Install({UTestSaveSystem::StaticClass(), UTestClockQuestSystem::StaticClass(), UTestClockCommunities::StaticClass()},
                                 ReplacedServices());
        UVantrelSystemSettings* Settings = GetMutableDefault<UVantrelSystemSettings>();
        SavedTypes = Settings->QuestTimeProgressionTypes;
        Settings->DayStartVideoName = "Dawn";
        Settings->NightStartVideoName = "Dusk";
        FQuestTimeProgressionTypeDefinition Small;
        Small.TimeSegments = 2;
        FQuestTimeProgressionTypeDefinition None;
        Settings->QuestTimeProgressionTypes = {{EQuestTimeProgressionType::Small, Small}, {EQuestTimeProgressionType::Minimal, None}};
        FEngineTest::SetUp();
        Clock = GameInstance()->GetSubsystem<UTimeSystemImpl>();
        ASSERT_NE(Clock, nullptr);
        Clock->OnBeginPlay();
        Clock->OnDayPhaseTransitionApplied.AddLambda([this](EDayPhase Phase) { Events.push_back("applied " + PhaseName(Phase)); });
        Clock->OnDayPhaseSkipped.AddLambda([this](EDayPhase Phase) { Events.push_back("skipped " + PhaseName(Phase)); });
        Clock->OnDayPhaseTransitionFinished.AddLambda([this](EDayPhase Phase) { Events.push_back("finished " + PhaseName(Phase)); });
        Clock->AddOnDayPhaseChanged(TDelegate<void(EDayPhase)>::CreateLambda([this](EDayPhase Phase) { Events.push_back("phase " + PhaseName(Phase)); }));
        Clock->AddOnDayTimeChanged(TDelegate<void(int64, int64)>::CreateLambda(
            [this](int64 Previous, int64 Current) { Events.push_back("time " + HourMinute(Previous) + ">" + HourMinute(Current)); }));
        if (UOstraLoadingSystem* Loading = GameInstance()->GetSubsystem<UOstraLoadingSystem>())
        {
            Loading->LoadingScreenStateChanged.AddLambda([this, Loading](ELoadingScreenState State) {
                if (State == ELoadingScreenState::Requested)
                {
                    FString Videos;
                    for (const FString& Name : Loading->GetCurrentParams().VideoNames)
                    {
                        Videos += Name;
                    }
                    Events.push_back("screen " + Videos);
                }
            });
        }
        Save()->Log.clear();
        Events.clear();
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        UVantrelSystemSettings* Settings = GetMutableDefault<UVantrelSystemSettings>();
        Settings->QuestTimeProgressionTypes = SavedTypes;
        Settings->DayStartVideoName.clear();
        Settings->NightStartVideoName.clear();
        Settings->TimeSegmentsPer12H = 8;
        Settings->DaytimeStartHour = 8;
        GetMutableDefault<UTimeSystemUserSettings>()->bEnableTimeSkipLoadingScreen = true;
        GetMutableDefault<UOstraLoadingSystemSettings>()->AdditionalLoadingScreenHoldTime = 2.0f;
        FServiceDoubles::Uninstall();
    }
    UTestSaveSystem* Save() const { return Engine()->GetEngineSubsystem<UTestSaveSystem>(); }
    UTestFacts* Facts() const { return GameInstance()->GetSubsystem<UTestClockQuestSystem>()->Facts; }
    // Puts the clock at Time at once and forgets what that raised.
    void StartAt(int64 Time)
    {
        Clock->AddTimeInternal(Time - Clock->GetCurrentTime(), false, true);
        Events.clear();
        Save()->Log.clear();
    }
    // The events with the save requests after them.
    std::vector<FString> EventsAndSaves() const
    {
        std::vector<FString> All = Events;
        for (const FString& Entry : Save()->Log)
        {
            if (Entry.starts_with("autosave:"))
            {
                All.push_back(Entry);
            }
        }
        return All;
    }

    std::map<EQuestTimeProgressionType, FQuestTimeProgressionTypeDefinition> SavedTypes;
    UTimeSystemImpl* Clock = nullptr;
    std::vector<FString> Events;
};
} // namespace

QS_IMPLEMENT_CLASS(UTestFacts, "VantrelSystemTests")
QS_IMPLEMENT_CLASS(UTestClockQuestSystem, "VantrelSystemTests")
QS_IMPLEMENT_CLASS(UTestClockCommunities, "VantrelSystemTests")
QS_IMPLEMENT_CLASS(UTestPhaseBlocker, "VantrelSystemTests", [](auto& C) { C.template Interface<IDayPhaseChangeBlockerInterface>(); })

TEST_F(TimeSystemTest, TheClockFollowsItsTableOfCases)
{
    const std::vector<FString> NightTransition = {"screen Dusk",    "time 18:30>21:30", "phase Night", "applied Night",
                                                  "finished Night", "autosave:TimeSystem_PhaseChange|"};
    struct FCase
    {
        const char* Name;
        int64 Start; // -1: as a new game starts
        std::function<void()> Act;
        int64 ExpectedTime;
        std::vector<FString> ExpectedEvents;
    };
    const FCase Cases[] = {
        {"a new game starts at 08:00 of day 0 in the day", -1,
         [this] {
             EXPECT_TRUE(Clock->IsDay());
             EXPECT_EQ(Clock->GetCurrentDay(), 0);
             EXPECT_EQ(UTimeSystemImpl::GetTimeOfDayName(Clock->ConvertDayTimeToSegmentedTime(Clock->GetCurrentDayTime())).ToString(), "Day");
         },
         At(0, 8), {}},
        {"the day number advances at the day start, not at midnight", -1,
         [this] {
             EXPECT_FALSE(Clock->IsDayReached(At(1, 7, 59), 1, false));
             EXPECT_TRUE(Clock->IsDayReached(At(1, 8), 1, false));
             EXPECT_FALSE(Clock->IsDayReached(At(1, 8), 1, true));
             EXPECT_TRUE(Clock->IsDayReached(At(1, 20), 1, true));
             EXPECT_TRUE(Clock->IsDayNotReached(At(0, 3), 0, true) == false);
         },
         At(0, 8), {}},
        {"45 minutes snap to the later boundary", At(0, 8), [this] { Clock->AddTime(0, 45, 0); }, At(0, 9, 30), {"time 08:00>09:30"}},
        {"44 minutes snap back and still broadcast", At(0, 8), [this] { Clock->AddTime(0, 44, 0); }, At(0, 8), {"time 08:00>08:00"}},
        {"a change into the night waits and then runs behind the loading screen", At(0, 18, 30),
         [this] {
             Clock->AddTime(3, 0, 0);
             EXPECT_EQ(Clock->GetCurrentTime(), At(0, 18, 30));
             EXPECT_EQ(Clock->GetPendingDayTime(), (FDayTime{21, 30, 0}));
             EXPECT_TRUE(Clock->IsPhaseTransitionQueuedOrInProgress());
             EXPECT_TRUE(Clock->IsSaveLocked());
             Loop.TickSeconds(0.4);
             EXPECT_TRUE(Events.empty());
             Loop.TickSeconds(5.0);
             EXPECT_FALSE(Clock->IsSaveLocked());
         },
         At(0, 21, 30), NightTransition},
        {"night to night is applied at once", At(0, 20), [this] { Clock->SetTime(6, 0, 0, false); }, At(1, 6, 30), {"time 20:00>06:30"}},
        {"a whole day passes the night: skipped, no phase change", At(0, 11),
         [this] {
             Clock->AddTime(24 * MsPerHour);
             EXPECT_EQ(Clock->GetPendingChanges(), std::vector<int64>{MsPerDay});
             Loop.TickSeconds(5.0);
         },
         At(1, 11), {"screen Dawn", "time 11:00>11:00", "skipped Night", "applied Day", "finished Day", "autosave:TimeSystem_PhaseChange|"}},
        {"a blocker holds the change, which starts 0.5 s after the first free tick", At(0, 18, 30),
         [this] {
             auto* Blocker = NewObject<UTestPhaseBlocker>(GameInstance());
             auto* Gone = NewObject<UTestPhaseBlocker>(GameInstance());
             Clock->AddDayPhaseChangeBlocker(Blocker);
             Clock->AddDayPhaseChangeBlocker(Gone);
             Gone->MarkAsGarbage();
             Clock->AddTime(3, 0, 0);
             Loop.TickSeconds(2.0);
             EXPECT_TRUE(Events.empty());
             Blocker->bBlocking = false;
             Loop.TickSeconds(0.45);
             EXPECT_EQ(Clock->GetState(), ETimeSystemState::Normal);
             Loop.TickSeconds(0.1);
             EXPECT_NE(Clock->GetState(), ETimeSystemState::Normal);
             Loop.TickSeconds(5.0);
             Clock->RemoveDayPhaseChangeBlocker(Blocker);
         },
         At(0, 21, 30), NightTransition},
        {"with day progression off the calendar day stays", At(0, 23),
         [this] {
             Clock->EnableDayProgression(false, false);
             EXPECT_FALSE(Clock->CanProgressTime(EQuestTimeProgressionType::Small));
             Clock->AddTime(3, 0, 0);
         },
         At(0, 2), {"time 23:00>02:00"}},
        {"enabling day progression restores the time it was disabled at", At(0, 14),
         [this] {
             Clock->EnableDayProgression(false, false);
             Clock->AddTime(3, 0, 0);
             Clock->EnableDayProgression(true, true);
         },
         At(0, 14), {"time 14:00>17:00", "time 17:00>14:00"}},
        {"without the loading screen the transition is applied at once", At(0, 18, 30),
         [this] {
             GetMutableDefault<UTimeSystemUserSettings>()->bEnableTimeSkipLoadingScreen = false;
             Clock->AddTime(3, 0, 0);
             Loop.TickSeconds(0.6);
             GetMutableDefault<UTimeSystemUserSettings>()->bEnableTimeSkipLoadingScreen = true;
         },
         At(0, 21, 30), {"time 18:30>21:30", "phase Night", "applied Night", "finished Night", "autosave:TimeSystem_PhaseChange|"}},
        {"a skipped video leaves the list empty once", At(0, 18, 30),
         [this] {
             Clock->SkipVideoOnNextPhaseTransition();
             Clock->AddTime(3, 0, 0);
             Loop.TickSeconds(5.0);
         },
         At(0, 21, 30), {"screen ", "time 18:30>21:30", "phase Night", "applied Night", "finished Night", "autosave:TimeSystem_PhaseChange|"}},
        {"changes queued during a transition join it", At(0, 18, 30),
         [this] {
             Clock->AddTime(3, 0, 0);
             for (int32 Frame = 0; Frame < 60 && Clock->GetState() == ETimeSystemState::Normal; ++Frame)
             {
                 Loop.Tick();
             }
             ASSERT_EQ(Clock->GetState(), ETimeSystemState::PhaseChangeRequested);
             Clock->AddTime(1, 30, 0);
             Loop.TickSeconds(5.0);
         },
         At(0, 23), {"screen Dusk", "time 18:30>23:00", "phase Night", "applied Night", "finished Night", "autosave:TimeSystem_PhaseChange|"}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Clock->OnBeginPlay();
        Clock->FinishTimeInterpolation();
        if (Case.Start >= 0)
        {
            StartAt(Case.Start);
        }
        Events.clear();
        Save()->Log.clear();
        Case.Act();
        EXPECT_EQ(HourMinute(Clock->GetCurrentTime()) + QS::Printf(" day %lld", (long long)CalendarDay(Clock->GetCurrentTime())),
                  HourMinute(Case.ExpectedTime) + QS::Printf(" day %lld", (long long)CalendarDay(Case.ExpectedTime)));
        EXPECT_EQ(EventsAndSaves(), Case.ExpectedEvents);
        EXPECT_EQ(Clock->GetState(), ETimeSystemState::Normal);
        EXPECT_TRUE(Clock->GetPendingChanges().empty());
    }
}
