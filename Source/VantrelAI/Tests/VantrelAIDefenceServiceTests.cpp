// A fighting NPC's defence services: where its guard goes and when it changes, whether its opponent counts as inside
// the area it guards, and the pain events it keeps sending.
#include "AIDoubles.h"
#include "Actions/OstraAIActionExecutionContext.h"
#include "EngineTestFixture.h"
#include "FocusAbilitiesSubsystem.h"
#include "GuardAreaInterface.h"
#include "OstraAIControllers.h"
#include "OstraAIDef.h"
#include "OstraAIPayloads.h"
#include "OstraAISettings.h"
#include "OstraAITags.h"
#include "OstraFormationGroup.h"
#include "VantrelAIBoard.h"
#include "VantrelAICombatTypes.h"
#include "VantrelAICoreTags.h"
#include "VantrelAIService_GuardAreaWatcher.h"
#include "VantrelAIService_Pain.h"
#include "VantrelAIStub.h"
#include "VantrelAITestAgents.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Core/ConsoleManager.h"
#include "Core/Random.h"
#include "Framework/Character.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <gtest/gtest.h>

// Runs the guard, guard area and pain services of one NPC against one opponent, with test doubles
// in place of the AI subsystem and the game event processor. The fixture spawns two agents, puts
// the NPC in combat with the other as its target, and builds a service in an agent's service root.
// A test then sets up the boards, ticks the service and reads back the guard direction, the game
// events or the events sent to the agent. The event list and the console switch are shared between
// tests, so SetUp resets them, and services must be torn down before the world is.
class ADefenceTestPawn : public ACharacter, public IAbilitySystemInterface
{
    QS_CLASS(ADefenceTestPawn, ACharacter)
public:
    ADefenceTestPawn() { AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystem"); }
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return AbilitySystem; }
    UAbilitySystemComponent* AbilitySystem = nullptr;
};

// Counts the times the forced return to the guard area was cleared of the AI's invulnerability.
class UDefenceTestStub : public TTestVantrelStub<UVantrelAIStub>
{
    QS_CLASS(UDefenceTestStub, UVantrelAIStub)
public:
    // Only records the source, so a test can check both how often the call came and who made it.
    void RemoveInvulnerability(UObject* Source) override { InvulnerabilitySources.push_back(Source); }
    std::vector<UObject*> InvulnerabilitySources;
};

// A round guard area of Radius around Centre.
class UDefenceTestGuardArea : public UObject, public IGuardAreaInterface
{
    QS_CLASS(UDefenceTestGuardArea, UObject)
public:
    AActor* GetGuardAreaActor() override { return nullptr; }
    // Height is ignored and the edge itself counts as inside. Comparing squares avoids a square
    // root.
    bool IsInside(const FVector& Location) const override { return FVector::DistSquared2D(Location, Centre) <= Radius * Radius; }
    bool IsInsideCombatBuffer(const FVector& Location) const override { return IsInside(Location); }
    FVector GetClosestEdgePoint(const FVector& Location) const override
    {
        // At the centre itself the safe normal is zero, so the point returned is the centre and
        // not one on the edge.
        const FVector Out = (Location - Centre).GetSafeNormal2D();
        return FVector(Centre.X + Out.X * Radius, Centre.Y + Out.Y * Radius, Location.Z);
    }
    FVector GetClosestCombatBufferEdgePoint(const FVector& Location) const override { return GetClosestEdgePoint(Location); }
    UBoxComponent* GetSoftGuardAreaCollisionComponent() const override { return nullptr; }
    bool IsEnabled() const override { return true; }
    bool IsRestricted() const override { return true; }
    bool ShouldAggroMembersWhenStealingIsNoticed() const override { return false; }
    float GetReactionTimeOverride() const override { return -1.0f; }
    FVector Centre;
    double Radius = 500.0;
};

// Lets a case set the size of the formation's combat area directly; zero stands for a formation
// that has none.
class UDefenceTestFormationGroup : public UOstraFormationGroup
{
    QS_CLASS(UDefenceTestFormationGroup, UOstraFormationGroup)
public:
    float GetActiveCombatAreaSize() const override { return AreaSize; }
    float AreaSize = 0.0f;
};

// The lambda registers the interface with the class, in addition to the plain C++ inheritance
// above.
QS_IMPLEMENT_CLASS(ADefenceTestPawn, "VantrelAITests", [](auto& C) { C.template Interface<IAbilitySystemInterface>(); })
QS_IMPLEMENT_CLASS(UDefenceTestStub, "VantrelAITests")
QS_IMPLEMENT_CLASS(UDefenceTestGuardArea, "VantrelAITests", [](auto& C) { C.template Interface<IGuardAreaInterface>(); })
QS_IMPLEMENT_CLASS(UDefenceTestFormationGroup, "VantrelAITests")

namespace
{
// The NPC has id 5 and stands at the origin; its opponent has id 6 and stands 300 away along X.
// Both get a pawn with an ability system and a board of their own.
class VantrelAIDefenceServiceTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The doubles are installed before the base SetUp and removed after the base TearDown, so
        // they are in place for the world's whole life. AI() relies on this when it casts the
        // subsystem to the test class.
        FServiceDoubles::Install({UTestAISubsystem::StaticClass()}, {UOstraAISubsystem::StaticClass()});
        ChangeDefaults<UOstraAISettings>()->GameEventProcessorClass = UTestGameEventProcessor::StaticClass();
        UTestGameEventProcessor::Events().clear();
        // One test switches the AI off through this console variable, so every test sets it to on
        // for itself.
        FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 1");
        FEngineTest::SetUp();
        // Agent passes the definition to MakeReady, so it has to exist before the first agent is
        // made.
        Definition = NewObject<UOstraAIDef>(World());
        Npc = Agent(FVector(0, 0, 0), 5);
        Enemy = Agent(FVector(300, 0, 0), 6);
        Npc->GetAIBoard()->Target = Enemy;
        Npc->GetAIBoard()->Combat.bInCombat = true;
        // A fixed seed makes the random guard directions and countdowns the same in every run.
        FMath::SRand(7);
    }
    void TearDown() override
    {
        for (UDefenceTestStub* Stub : {Npc, Enemy})
        {
            TearDownServices(Stub);
        }
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    UTestAISubsystem* AI() const { return Cast<UTestAISubsystem>(UOstraAISubsystem::Get()); }
    // Deinitializes the service before its storage is reset, so it can let go of what it listens
    // to while it still exists. An empty root is skipped, so TearDown may call this again after a
    // test has already done so.
    static void TearDownServices(UDefenceTestStub* Stub)
    {
        if (auto* Service = Stub->ServiceRoot().GetMutablePtr<FOstraAIService>())
        {
            OstraAIService::DeinitializeService(*Service);
        }
        Stub->ServiceRoot().Reset();
    }
    static ADefenceTestPawn* Body(const UOstraAIStub* Stub) { return Cast<ADefenceTestPawn>(Stub->GetPawn()); }

    UDefenceTestStub* Agent(const FVector& Where, uint32 Id)
    {
        auto* Pawn = World()->SpawnActor<ADefenceTestPawn>(nullptr, FTransform(FRotator(), Where));
        Pawn->AbilitySystem->InitAbilityActorInfo(Pawn, Pawn);
        auto* Stub = NewObject<UDefenceTestStub>(World());
        Stub->Id = Id;
        Stub->Pawn = Pawn;
        Stub->MakeReady(NewObject<UVantrelAIBoard>(Stub), Definition);
        Stub->BindAbilities(Pawn->AbilitySystem);
        return Stub;
    }
    // Builds the service inside the stub's root, so the returned reference is good only until
    // TearDownServices resets that root. With bStart false the service is initialized but not
    // started, which leaves it to start itself.
    template <typename TService>
    TService& Build(UDefenceTestStub* Stub, bool bStart = true)
    {
        auto& Service = Stub->ServiceRoot().InitializeAs<TService>();
        Service.ServiceType = TService::StaticStruct();
        // The owner is set before initialization because a service may need its agent as soon as
        // it initializes.
        OstraAIService::SetOwner(Service, Stub);
        OstraAIService::InitializeServices(Service);
        if (bStart)
        {
            OstraAIService::Start(Service);
        }
        return Service;
    }
    // Takes the attacks newest first, each with its age in seconds, and appends them to the
    // opponent's board, while the NPC's board only names the attacker. Nothing is cleared, so a
    // test that calls it again must empty the list first.
    void Attacks(std::initializer_list<std::pair<FGameplayTag, double>> Newest)
    {
        Npc->GetAIBoard()->Combat.RecentAttacker = Enemy;
        for (const auto& [Direction, SecondsAgo] : Newest)
        {
            FOstraAI_Attack_Payload Attack;
            Attack.AttackDirection = Direction;
            // An age is taken off the current world time, so the start may be negative in a young
            // world; only the difference counts.
            Attack.StartTime = World()->GetTimeSeconds() - SecondsAgo;
            Enemy->GetAIBoard()->Combat.RecentAttacks.push_back(Attack);
        }
    }
    FGameplayTag Guarded() const { return Npc->GetAIBoard()->Combat.BlockingDirection; }
    // The directions the game events reported, in order.
    static std::vector<FGameplayTag> ReportedGuards()
    {
        std::vector<FGameplayTag> Out;
        for (const FOstraAIEvent& Event : UTestGameEventProcessor::Events())
        {
            // Also fails the test when any other kind of game event was reported, so callers may
            // treat the list as guard changes only.
            EXPECT_EQ(Event.EventTag, TAG_OstraAI_Event_NPCBlockDirectionChanged.GetTag());
            const auto* Payload = Event.Payload.GetPtr<FOstraAI_Action_Payload>();
            // An empty tag in the result normally means a lowered guard; an event without the
            // payload reads the same way.
            Out.push_back(Payload ? Payload->ActionTag : FGameplayTag());
        }
        return Out;
    }
    // The tags of the events the agent was sent, in order.
    std::vector<FGameplayTag> SentTo(const UOstraAIStub* Stub) const
    {
        std::vector<FGameplayTag> Out;
        for (const auto& Reported : AI()->Reported)
        {
            // The double records the events of all agents together, so those sent to others are
            // left out here.
            if (Reported.Stub.Get() == Stub)
            {
                Out.push_back(Reported.Event.EventTag);
            }
        }
        return Out;
    }

    UOstraAIDef* Definition = nullptr;
    UDefenceTestStub* Npc = nullptr;
    UDefenceTestStub* Enemy = nullptr;
};

TEST_F(VantrelAIDefenceServiceTest, TheGuardPredictsTheAttackersNextSwingFromItsRecentAttacks)
{
    // The lists run from newest to oldest. In the second case the newest Left also occurred 3 s
    // ago and a Top came after it, so Top is expected. In the third the newest Bottom also
    // occurred 2 s ago and a Right came after it, so the guard goes to the mirror side, Left.
    const struct
    {
        const char* Name;
        bool bSimpler;
        std::initializer_list<std::pair<FGameplayTag, double>> Attacks;
        FGameplayTag Expected;
    } Cases[] = {
        {"simpler: the mirror of a Left 1 s ago", true, {{TAG_OstraAI_Direction_Left, 1.0}}, TAG_OstraAI_Direction_Right},
        {"full: a Top followed the earlier Left", false, {{TAG_OstraAI_Direction_Left, 1.0}, {TAG_OstraAI_Direction_Top, 2.0}, {TAG_OstraAI_Direction_Left, 3.0}},
         TAG_OstraAI_Direction_Top},
        {"full: a Right followed the earlier Right, guarded by its mirror", false,
         {{TAG_OstraAI_Direction_Bottom, 0.5}, {TAG_OstraAI_Direction_Right, 1.0}, {TAG_OstraAI_Direction_Bottom, 2.0}}, TAG_OstraAI_Direction_Left},
    };
    for (const auto& Case : Cases)
    {
        Enemy->GetAIBoard()->Combat.RecentAttacks.clear();
        UTestGameEventProcessor::Events().clear();
        // A new service for each case has no countdown left from the last one, so its first tick
        // chooses a guard.
        auto& Guard = Build<FVantrelAIService_Guard>(Npc);
        Guard.bSelectSimplerPredictionAlgorithm = Case.bSimpler;
        Attacks(Case.Attacks);
        Guard.OnTick(0.1f);
        EXPECT_EQ(Guarded(), Case.Expected) << Case.Name;
        EXPECT_EQ(ReportedGuards(), std::vector<FGameplayTag>{Case.Expected}) << Case.Name;
        // After a choice the next one is due in 3 s, give or take half a second.
        EXPECT_GE(Guard.Countdown, 2.5f) << Case.Name;
        EXPECT_LE(Guard.Countdown, 3.5f) << Case.Name;
        TearDownServices(Npc);
    }

    // Attacks that name no direction (as the player's may) predict nothing: the guard is random, never empty.
    Enemy->GetAIBoard()->Combat.RecentAttacks.clear();
    auto& Guard = Build<FVantrelAIService_Guard>(Npc);
    // Two attacks without a direction give the prediction a history but nothing to work with.
    Attacks({{FGameplayTag(), 1.0}, {FGameplayTag(), 2.0}});
    Guard.OnTick(0.1f);
    EXPECT_TRUE(Guarded().MatchesTag(TAG_OstraAI_Direction)) << Guarded().ToString();
}

TEST_F(VantrelAIDefenceServiceTest, WithoutARecentAttackTheGuardTakesARandomQuarterEveryThreeSecondsOrSo)
{
    Attacks({{TAG_OstraAI_Direction_Left, 6.0}}); // older than the 5 s window
    auto& Guard = Build<FVantrelAIService_Guard>(Npc);
    std::vector<float> Changes;
    float Time = 0.0f;
    // 600 ticks of 0.05 s make 30 s. Even if every wait were the longest, 3.5 s, there would be
    // eight more changes after the first, so the minimum of 8 below holds for any seed.
    for (int32 Tick = 0; Tick < 600; ++Tick, Time += 0.05f)
    {
        // A growing event list marks the tick on which the guard was chosen anew.
        const size_t Before = UTestGameEventProcessor::Events().size();
        Guard.OnTick(0.05f);
        if (UTestGameEventProcessor::Events().size() != Before)
        {
            Changes.push_back(Time);
        }
    }
    ASSERT_GE(Changes.size(), 8u);
    EXPECT_EQ(Changes.front(), 0.0f) << "the first tick chooses";
    for (size_t Index = 1; Index < Changes.size(); ++Index)
    {
        // A change can only fall on a tick, so the gap may be off by one step of 0.05 s; the 0.06
        // covers that and the rounding of the summed time.
        EXPECT_GE(Changes[Index] - Changes[Index - 1], 2.5f - 0.06f);
        EXPECT_LE(Changes[Index] - Changes[Index - 1], 3.5f + 0.06f);
    }
    const std::vector<FGameplayTag> Guards = ReportedGuards();
    EXPECT_EQ(std::set<FGameplayTag>(Guards.begin(), Guards.end()).size() > 1, true) << "random quarters vary";
    for (const FGameplayTag& Direction : Guards)
    {
        EXPECT_TRUE(Direction.MatchesTag(TAG_OstraAI_Direction)) << Direction.ToString();
    }
}

TEST_F(VantrelAIDefenceServiceTest, TheShadowStormsSlowMotionLowersTheGuardOnceAndPausesIt)
{
    auto& Guard = Build<FVantrelAIService_Guard>(Npc);
    // The first tick raises a guard, so that there is something to lower; its event is then
    // cleared from the list.
    Guard.OnTick(0.1f);
    ASSERT_TRUE(Guarded().IsValid());
    UTestGameEventProcessor::Events().clear();
    auto* Focus = World()->GetSubsystem<UFocusAbilitiesSubsystem>();
    ASSERT_EQ(Guard.FocusAbilitiesSubsystem, Focus);
    Focus->SetIsShadowStormSlowMoEnabled(true);
    // Ten seconds is far more than the longest countdown of 3.5 s, so a guard that was not paused
    // would have chosen again.
    for (int32 Tick = 0; Tick < 100; ++Tick)
    {
        Guard.OnTick(0.1f);
    }
    EXPECT_FALSE(Guarded().IsValid());
    EXPECT_EQ(ReportedGuards(), std::vector<FGameplayTag>{FGameplayTag()}) << "reported once";
    Focus->SetIsShadowStormSlowMoEnabled(false);
    Guard.OnTick(0.1f);
    EXPECT_TRUE(Guarded().IsValid()) << "the guard comes back at once";
    // The two events are the lowering and the new guard.
    EXPECT_EQ(ReportedGuards().size(), 2u);
}

// Each case places the opponent and the area and tells what the watcher sends (none: nothing).
TEST_F(VantrelAIDefenceServiceTest, TheGuardAreaWatcherTellsWhetherTheOpponentIsInside)
{
    auto* Area = NewObject<UDefenceTestGuardArea>(World());
    // Its edge nearest the NPC is 9500 away; with the fallback margin of 4000 it reaches from -14500 to -5500.
    Area->Centre = FVector(-10000, 0, 0);
    Area->Radius = 500.0;
    auto* Group = NewObject<UDefenceTestFormationGroup>(World());
    // The formation sits at the origin, so an opponent's X is also its distance from the
    // formation.
    Group->Position = FVector(0, 0, 0);
    const FGameplayTag Inside = TAG_OstraAI_Event_OpponentInsideCombatGuardArea;
    const FGameplayTag Outside = TAG_OstraAI_Event_OpponentOutsideCombatGuardArea;
    const FGameplayTag None;
    enum class EPlace : uint8
    {
        Area,
        Formation,
        Origin
    };
    // The nearest edge is at -9500. A player at -5000 is 4500 from it, closer than the NPC's 9500,
    // and counts as inside; at 4500 the distance is 14000 and only a recent hit changes the
    // answer. A non-player has to be within the margin, so -6000 is inside and -5000, past -5500,
    // is not.
    const struct
    {
        const char* Name;
        EPlace Place;
        FVector Opponent;
        bool bPlayer;
        double HitSecondsAgo;
        float FormationSize;
        FGameplayTag Expected;
    } Cases[] = {
        {"a player outside the area but nearer to it than the NPC", EPlace::Area, FVector(-5000, 0, 0), true, 100.0, 0, Inside},
        {"a player outside the area and farther from it", EPlace::Area, FVector(4500, 0, 0), true, 100.0, 0, Outside},
        {"a player farther, but hit the NPC 2 s ago", EPlace::Area, FVector(4500, 0, 0), true, 2.0, 0, Inside},
        {"a non-player outside, nearer to the area", EPlace::Area, FVector(-5000, 0, 0), false, 100.0, 0, Outside},
        {"a non-player within the fallback margin", EPlace::Area, FVector(-6000, 0, 0), false, 100.0, 0, Inside},
        {"a formation without a combat area", EPlace::Formation, FVector(300, 0, 0), false, 100.0, 0.0f, None},
        {"inside the formation's area", EPlace::Formation, FVector(300, 0, 0), false, 100.0, 400.0f, Inside},
        {"outside the formation's area", EPlace::Formation, FVector(500, 0, 0), false, 100.0, 400.0f, Outside},
        {"no area: within 4000 of the combat origin", EPlace::Origin, FVector(3900, 0, 0), false, 100.0, 0, Inside},
        {"no area: beyond 4000 of the combat origin", EPlace::Origin, FVector(4100, 0, 0), false, 100.0, 0, Outside},
    };
    // One watcher serves all cases, since it judges the board afresh on each tick and repeats an
    // answer that has not changed.
    auto& Watcher = Build<FVantrelAIService_GuardAreaWatcher>(Npc);
    for (const auto& Case : Cases)
    {
        UOstraAIBoard* Board = Npc->GetAIBoard();
        // A case sets the guard area or the formation or neither, and clears the other, so nothing
        // stays from the case before.
        Board->Combat.GuardArea = Case.Place == EPlace::Area ? Area : nullptr;
        Board->Formation = Case.Place == EPlace::Formation ? Group : nullptr;
        Group->AreaSize = Case.FormationSize;
        // In these cases id 1 makes the opponent the player, and 6 is the id it was created with.
        Enemy->Id = Case.bPlayer ? 1 : 6;
        Body(Enemy)->SetActorLocation(Case.Opponent);
        // The hit is dated back from the world's time: 2 s counts as recent, 100 s does not.
        Board->RecentEvents.AttackHitMe.TimeStamp = float(World()->GetTimeSeconds() - Case.HitSecondsAgo);
        AI()->Reported.clear();
        Watcher.OnTick(0.1f);
        const std::vector<FGameplayTag> Sent = SentTo(Npc);
        EXPECT_EQ(Sent, Case.Expected.IsValid() ? std::vector<FGameplayTag>{Case.Expected} : std::vector<FGameplayTag>{}) << Case.Name;
    }

    AI()->Reported.clear();
    // The last case left the opponent 4100 from the origin with no area or formation, where a tick
    // would send the outside event. Silence here therefore comes from the two flags and not from
    // the placement.
    Npc->GetAIBoard()->Combat.bInCombat = false;
    Watcher.OnTick(0.1f);
    Npc->GetAIBoard()->Combat.bInCombat = true;
    Npc->GetAIBoard()->Combat.bIgnoreGuardAreas = true;
    Watcher.OnTick(0.1f);
    EXPECT_TRUE(SentTo(Npc).empty()) << "out of combat, or ignoring guard areas outside a formation";
}

TEST_F(VantrelAIDefenceServiceTest, AnOpponentInsideTheAreaEndsTheForcedReturn)
{
    auto* Area = NewObject<UDefenceTestGuardArea>(World());
    // The area is centred on the opponent, which is therefore inside with the default radius of
    // 500.
    Area->Centre = FVector(300, 0, 0);
    Npc->GetAIBoard()->Combat.GuardArea = Area;
    auto& Watcher = Build<FVantrelAIService_GuardAreaWatcher>(Npc);
    // The first tick runs without the flag and shows that being inside does not by itself touch
    // the invulnerability.
    Watcher.OnTick(0.1f);
    EXPECT_TRUE(Npc->InvulnerabilitySources.empty()) << "no forced return to end";
    Npc->AddTag(TAG_OstraAI_Flag_ForceReturnToGuardArea);
    Watcher.OnTick(0.1f);
    // The source passed on must be the AI subsystem; the list also shows that there was exactly
    // one call.
    EXPECT_EQ(Npc->InvulnerabilitySources, std::vector<UObject*>{UOstraAISubsystem::Get()});
    EXPECT_FALSE(Npc->HasTag(TAG_OstraAI_Flag_ForceReturnToGuardArea));
    // One event for each of the two ticks: the forced return changes nothing in what is sent.
    EXPECT_EQ(SentTo(Npc), (std::vector<FGameplayTag>{TAG_OstraAI_Event_OpponentInsideCombatGuardArea, TAG_OstraAI_Event_OpponentInsideCombatGuardArea}));
}

TEST_F(VantrelAIDefenceServiceTest, PainIsReportedEveryIntervalWhileNoActionRunsAndTheCountdownSurvivesAStop)
{
    UAbilitySystemComponent* Abilities = Body(Npc)->AbilitySystem;
    // The service is not started by hand, because the pain tag on the ability system is what
    // starts and stops it.
    auto& Pain = Build<FVantrelAIService_Pain>(Npc, false);
    // Advances in steps of 0.1 s and returns the number of events since the test began, not just
    // those of this call. The small slack keeps a rounding error in the sum from adding one more
    // step.
    const auto Tick = [&](float Seconds) {
        for (float Done = 0.0f; Done < Seconds - 1e-4f; Done += 0.1f)
        {
            OstraAIService::Tick(Pain, 0.1f);
        }
        return SentTo(Npc).size();
    };
    EXPECT_EQ(Tick(1.0f), 0u) << "not in pain: stopped";
    // Adding the tag starts the service within this call, before any tick.
    Abilities->AddLooseGameplayTag(TAG_OstraAI_CharacterState_Pain);
    EXPECT_TRUE(Pain.bRunning);
    EXPECT_EQ(Tick(0.1f), 1u) << "the first start sends at once";
    const auto& Sent = AI()->Reported.back();
    EXPECT_EQ(Sent.Event.EventTag, TAG_OstraAI_Event_Pain.GetTag());
    ASSERT_NE(Sent.Event.Payload.GetPtr<FOstraAI_Action_Payload>(), nullptr);
    EXPECT_EQ(Sent.Event.Payload.GetPtr<FOstraAI_Action_Payload>()->ActionTag, TAG_OstraAI_Event_Pain.GetTag());
    // 4.8 s after the first event is still short of the interval of 5 s; the next 0.3 s take it to
    // 5.1 and bring the second event.
    EXPECT_EQ(Tick(4.8f), 1u);
    EXPECT_EQ(Tick(0.3f), 2u) << "five seconds later";

    auto* Action = NewObject<UOstraAIActionExecutionContext>(World());
    // An entry in the list of active actions is enough to hold the reports back.
    Npc->GetAIBoard()->ActiveActions.push_back(Action);
    // Seven seconds is longer than the interval, so a report falls due here and waits for the
    // action to end.
    EXPECT_EQ(Tick(7.0f), 2u) << "never while an action runs";
    Npc->GetAIBoard()->ActiveActions.clear();
    EXPECT_EQ(Tick(0.1f), 3u) << "within one tick once it ends";

    // Uses up 2 s of the 5, so that about 3 s remain when the tag goes.
    EXPECT_EQ(Tick(2.0f), 3u);
    Abilities->RemoveLooseGameplayTag(TAG_OstraAI_CharacterState_Pain);
    EXPECT_FALSE(Pain.bRunning);
    const float Left = Pain.Countdown;
    Abilities->AddLooseGameplayTag(TAG_OstraAI_CharacterState_Pain);
    EXPECT_FLOAT_EQ(Pain.Countdown, Left) << "the countdown survives the stop";
    // 2.8 s is less than the 3 s that remained and 0.3 s more passes it. A countdown restarted in
    // full would send nothing yet, and one set to zero would have sent at once.
    EXPECT_EQ(Tick(2.8f), 3u);
    EXPECT_EQ(Tick(0.3f), 4u);
}

TEST_F(VantrelAIDefenceServiceTest, APainServiceBuiltWhileThePainTagIsThereStartsAtOnceAndHearsNothingOnceGone)
{
    UAbilitySystemComponent* Abilities = Body(Npc)->AbilitySystem;
    // The tag is there before the service is, so no change of the tag can start it; it has to look
    // at the current state when it initializes.
    Abilities->AddLooseGameplayTag(TAG_OstraAI_CharacterState_Pain);
    auto& Pain = Build<FVantrelAIService_Pain>(Npc, false);
    EXPECT_TRUE(Pain.bRunning);
    // Pain refers to storage that this call resets, so it must not be used from here on.
    TearDownServices(Npc);
    // Taking the tag away and adding it again would call any listener the service had left on the
    // ability system.
    Abilities->RemoveLooseGameplayTag(TAG_OstraAI_CharacterState_Pain);
    Abilities->AddLooseGameplayTag(TAG_OstraAI_CharacterState_Pain);
    EXPECT_TRUE(SentTo(Npc).empty());
}

// With the AI off nothing would hear the reports: none is made, the guard still changes and the pain goes as soon as
// the AI is on again.
TEST_F(VantrelAIDefenceServiceTest, WhileTheAIIsOffTheGuardStillChangesButNeitherItNorThePainIsReported)
{
    Body(Npc)->AbilitySystem->AddLooseGameplayTag(TAG_OstraAI_CharacterState_Pain);
    // The tag is already there, so the service is running even though it was not started by hand.
    auto& Pain = Build<FVantrelAIService_Pain>(Npc, false);
    // The root already holds the pain service, so the guard is a local object whose owner and
    // initialization are set by hand.
    FVantrelAIService_Guard Guard;
    Guard.Owner = Npc;
    Guard.OnInitialize();
    FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 0");
    // Ten seconds cover several guard changes and two pain intervals, so each service had
    // something to report.
    for (int32 Tick = 0; Tick < 100; ++Tick)
    {
        OstraAIService::Tick(Pain, 0.1f);
        Guard.OnTick(0.1f);
    }
    EXPECT_TRUE(Guarded().IsValid());
    EXPECT_TRUE(UTestGameEventProcessor::Events().empty());
    EXPECT_TRUE(SentTo(Npc).empty());
    FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 1");
    OstraAIService::Tick(Pain, 0.1f);
    // Exactly one event arrives: the reports that fell due while the AI was off are not made up
    // for.
    EXPECT_EQ(SentTo(Npc), std::vector<FGameplayTag>{TAG_OstraAI_Event_Pain}) << "at once";
}
} // namespace
