// The attack ticket of the attacked character: requests, withdrawals, the distribution on its timer and the pick
// among waiting attackers.
#include "AI/AIController.h"
#include "AI/BlackboardComponent.h"
#include "CharacterBaseAttributeSet.h"
#include "CombatTestFixture.h"
#include "Core/Log.h"
#include "Core/Random.h"
#include "Data/EnemyConfig.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "CombatTestHelpers.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace
{
// Counts what the attacker side of a ticket hears.
struct FTicketEar
{
    // Kept apart from the state changes below, so a test can tell a missing event from a doubled
    // one.
    int32 TakenAway = 0;
    std::vector<bool> States;
    std::vector<AActor*> GrantedBy;
};

// A test queues attackers with RequestTicket on the target, lets a distribution run with Tick,
// then reads the outcome in three places: the target's ticket record, the attacker's Ear and the
// flag on the attacker's blackboard.
class CombatTicketTest : public CombatWorldTest
{
protected:
    void SetUp() override
    {
        CombatWorldTest::SetUp();
        // The target is a component on the fixture's player pawn, so events that name who granted
        // the ticket are compared with Player.
        Target = Cast<UTestPlayerCombat>(Player->AddComponentByClass(UTestPlayerCombat::StaticClass()));
        Config = NewObject<UEnemyConfig>(World());
        // Equal bounds leave one possible refresh time, so the holder's 10 s do not vary between
        // runs.
        Config->TicketRefreshTimeMin = Config->TicketRefreshTimeMax = 10.0f;
        Config->BlockTicketWhenAttackedWithoutTicketTime = 3.0f;
        // The sink captures the fixture and writes to its Lines, so it must be removed before the
        // fixture goes away.
        LogSink = FLog::AddSink([this](const FLogLine& Line) {
            if (Line.Category == "LogCombatTickets")
            {
                Lines.push_back(Line.Message);
            }
        });
    }
    void TearDown() override
    {
        // Removed before the world is torn down, so nothing logged on the way down reaches Lines.
        FLog::RemoveSink(LogSink);
        CombatWorldTest::TearDown();
    }

    // An attacker at the offset from the target (which looks along +X), run by an AI controller with a blackboard.
    UTestNPCCombat* Attacker(const FVector& Offset, const char* Name)
    {
        FActorSpawnParameters Params;
        // The name turns up in the ticket log lines, which the tests compare as whole strings.
        Params.Name = FName(Name);
        auto* Pawn = World()->SpawnActor<ACombatTestPawn>(nullptr, FTransform(FRotator(), Offset), Params);
        auto* Controller = World()->SpawnActor<AAIController>();
        // Blackboard below reads the ticket flag from this component through the pawn's
        // controller, so an attacker needs both the blackboard and the possession.
        Controller->AddComponentByClass(UBlackboardComponent::StaticClass());
        Controller->Possess(Pawn);
        auto* Combat = Cast<UTestNPCCombat>(Pawn->AddComponentByClass(UTestNPCCombat::StaticClass()));
        Combat->EnemyConfig = Config;
        // The lambdas keep this reference for the attacker's lifetime. That works because a
        // std::map does not move its elements when others are inserted; a container that relocates
        // them would leave the reference dangling.
        FTicketEar& Ear = Ears[Combat];
        Combat->Events.OnTicketTakenAwayEvent.AddLambda([&Ear] { ++Ear.TakenAway; });
        Combat->Events.OnTicketStateChanged.AddLambda([&Ear](bool bHas) { Ear.States.push_back(bHas); });
        Combat->Events.OnTicketGrantedNative.AddLambda([&Ear](AActor* By) { Ear.GrantedBy.push_back(By); });
        return Combat;
    }
    static bool Blackboard(const UCombatComponentBase* Combat)
    {
        // Works for fighters made by Attacker; the controller and its blackboard are used without
        // a null check, so the player's component must not be passed here.
        const auto* Controller = Cast<APawn>(Combat->GetOwner())->GetController<AAIController>();
        return Controller->GetBlackboardComponent()->GetValueAsBool("HasActiveCombatTicket");
    }
    // One distribution: the timer runs every 0.25 s.
    void Tick() { Frame(0.25f); }

    UTestPlayerCombat* Target = nullptr;
    UEnemyConfig* Config = nullptr;
    std::map<UCombatComponentBase*, FTicketEar> Ears;
    std::vector<FString> Lines;
    int32 LogSink = 0;
};

TEST_F(CombatTicketTest, ARequestQueuesOnceAndIsRefusedWhileTheTargetIsUntargetable)
{
    UTestNPCCombat* A = Attacker({100, 0, 0}, "A");
    // The result tells whether the attacker holds the ticket already, not whether it was queued:
    // this request returns false and still joins the queue.
    EXPECT_FALSE(Target->RequestTicket(A));
    EXPECT_FALSE(Target->RequestTicket(A));
    EXPECT_EQ(Target->GetTicketState().IncomingAttackQueue.size(), 1u);
    EXPECT_FALSE(Target->RequestTicket(nullptr));

    // Makes A the holder without a distribution, so its earlier queue entry remains; that entry is
    // the one still counted at the end.
    CombatTestHelpers::SetTicketState(*Target, &FCombatTicketState::CurrentAttacker, A);
    EXPECT_TRUE(Target->RequestTicket(A));

    UTestNPCCombat* B = Attacker({120, 0, 0}, "B");
    CombatTestHelpers::SetWindow(*Target, &FCombatWindows::bUntargetable, true);
    EXPECT_FALSE(Target->RequestTicket(B));
    EXPECT_EQ(Target->GetTicketState().IncomingAttackQueue.size(), 1u) << "refused requests do not queue";
}

// Each case puts the attacker into the record directly as holder, as waiting or as neither, then
// calls the withdrawal once and compares events, blackboard and log.
TEST_F(CombatTicketTest, WithdrawalsRaiseTheirEventsOnlyForTheHolderOrAWaitingAttacker)
{
    struct FCase
    {
        const char* Name;
        bool bHolder;
        bool bQueued;
        bool bDebug;
        const char* Line; // with bDebug
    };
    const FCase Cases[] = {
        {"holder", true, false, true, "Ticket taken away from %s"},
        {"waiting", false, true, true, "%s is no longer waiting for ticket"},
        {"neither", false, false, true, nullptr},
        {"holder without debugging", true, false, false, nullptr},
    };
    int32 Index = 0;
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Combat()->bDebugTickets = Case.bDebug;
        Lines.clear();
        // Attackers of earlier cases stay in the world, so each new one gets its own name: W0, W1
        // and so on.
        UTestNPCCombat* A = Attacker({100, 0, 0}, QS::Printf("W%d", Index++).c_str());
        // Starts as true so that clearing it can be seen; for an attacker that neither holds nor
        // waits it has to stay true.
        Cast<APawn>(A->GetOwner())->GetController<AAIController>()->GetBlackboardComponent()->SetValueAsBool("HasActiveCombatTicket", true);
        CombatTestHelpers::SetTicketState(*Target, &FCombatTicketState::CurrentAttacker, Case.bHolder ? A : nullptr);
        CombatTestHelpers::EditTicketState(*Target, [&](FCombatTicketState& R) { R.IncomingAttackQueue.clear(); });
        if (Case.bQueued)
        {
            // The attacker is queued twice on purpose: the withdrawal must remove both entries,
            // yet raise its event once.
            CombatTestHelpers::SetTicketState(*Target, &FCombatTicketState::IncomingAttackQueue, {A, A});
        }
        Target->OnAttackTicketTakenAway(A);

        // Holding and waiting lead to the same events and the same cleared flag; the log line
        // alone tells them apart.
        const bool bRaised = Case.bHolder || Case.bQueued;
        EXPECT_FALSE(Target->GetTicketState().CurrentAttacker.IsValid());
        EXPECT_TRUE(Target->GetTicketState().IncomingAttackQueue.empty());
        EXPECT_EQ(Ears[A].TakenAway, bRaised ? 1 : 0);
        EXPECT_EQ(Ears[A].States, bRaised ? std::vector<bool>{false} : std::vector<bool>{});
        EXPECT_EQ(Blackboard(A), !bRaised);
        // The name in the line is that of the attacked player, not of the attacker.
        EXPECT_EQ(Lines, Case.Line ? std::vector<FString>{QS::Printf(Case.Line, Player->GetName().c_str())} : std::vector<FString>{});
    }
}

TEST_F(CombatTicketTest, ALoneAttackerBehindTheTargetGetsTheTicketFromTheWholeQueue)
{
    Combat()->bDebugTickets = true;
    // The target looks along +X, so -200 puts the sole candidate behind it and the choice has to
    // come from the whole queue.
    UTestNPCCombat* Behind = Attacker({-200, 0, 0}, "Behind");
    Target->RequestTicket(Behind);
    Tick();
    EXPECT_EQ(Target->GetTicketState().CurrentAttacker.Get(), Behind);
    EXPECT_TRUE(Target->GetTicketState().IncomingAttackQueue.empty());
    EXPECT_THAT(Ears[Behind].GrantedBy, ElementsAre(Player));
    EXPECT_THAT(Ears[Behind].States, ElementsAre(true));
    EXPECT_TRUE(Blackboard(Behind));
    // The matcher compares the full list in order, so a second request or grant line would fail it
    // too.
    EXPECT_THAT(Lines, ElementsAre("Ticket requested by Behind", "Ticket granted to Behind"));
    EXPECT_EQ(Target->GetTicketState().TicketParameters.TicketRefreshTime, 10.0f) << "filled from the holder's enemy configuration";
    EXPECT_EQ(Target->GetTicketState().TicketParameters.EnemyConfig.Get(), Config);
}

TEST_F(CombatTicketTest, TheNearestAttackerInFrontIsPreferredAndTheHolderKeepsItsTicketForTheRefreshTime)
{
    // Longer than the 2.5 s this test waits after the grant, so the outcome does not hang on a
    // random draw.
    Config->IfSomeoneCloserTicketRefreshTime = 5.0f;
    UTestNPCCombat* Far = Attacker({400, 0, 0}, "Far");
    UTestNPCCombat* Near = Attacker({150, 50, 0}, "Near");
    // At 50 units this is the nearest of the three, but it stands behind; Near is about 158 units
    // away (150 and 50 along the axes) and in front.
    UTestNPCCombat* Behind = Attacker({-50, 0, 0}, "Behind");
    for (UTestNPCCombat* A : {Far, Near, Behind})
    {
        Target->RequestTicket(A);
    }
    Tick();
    ASSERT_EQ(Target->GetTicketState().CurrentAttacker.Get(), Near);

    // Far moves closer, but within the closer-candidate refresh time the holder stays.
    Far->GetOwner()->SetActorLocation({60, 0, 0});
    // Ten ticks of 0.25 s make 2.5 s, half of the 5 s that apply once someone is closer than the
    // holder.
    for (int32 I = 0; I < 10; ++I)
    {
        Tick();
    }
    EXPECT_EQ(Target->GetTicketState().CurrentAttacker.Get(), Near);
    EXPECT_EQ(Ears[Near].TakenAway, 0);
}

TEST_F(CombatTicketTest, AStruckEnemyBecomesHolderAtTheNextTickEvenWhenOthersAreCloser)
{
    UTestNPCCombat* Holder = Attacker({100, 0, 0}, "Holder");
    UTestNPCCombat* Struck = Attacker({900, 0, 0}, "Struck");
    Target->RequestTicket(Holder);
    Tick();
    ASSERT_EQ(Target->GetTicketState().CurrentAttacker.Get(), Holder);

    // Struck has made no request and stands at 900 against the holder's 100, so its entry in this
    // list is the one thing that can bring it the ticket, and it does so well inside the holder's
    // 10 s.
    CombatTestHelpers::EditTicketState(*Target, [&](FCombatTicketState& R) { R.AttackedEnemiesForTicketsDistribution.push_back(Struck); });
    Tick();
    EXPECT_EQ(Target->GetTicketState().CurrentAttacker.Get(), Struck);
    EXPECT_TRUE(Target->GetTicketState().AttackedEnemiesForTicketsDistribution.empty());
    EXPECT_EQ(Ears[Holder].TakenAway, 1);
    EXPECT_FALSE(Blackboard(Holder));
    EXPECT_TRUE(Blackboard(Struck));
    // The tolerance covers one tick of 0.25 s, so both 3.0 and 2.75 pass, whether or not the block
    // has been counted down yet.
    EXPECT_NEAR(Target->GetTicketState().TicketBlockTimeLeft, 3.0f, 0.3f) << "blocked for the configuration's time, counted down by the tick";
}

TEST_F(CombatTicketTest, ChoosingAnAttackerComparesTheConfiguredAttributesInOrderAndTiesKeepTheEarlier)
{
    Config->AttributesUsedToSelectNextAttacker = {UCharacterBaseAttributeSet::GetHealthAttribute(), UCharacterBaseAttributeSet::GetStaminaAttribute()};
    // No ticket has been granted in this test, and it is a grant that fills the parameters from a
    // configuration, so the configuration is put in by hand.
    CombatTestHelpers::EditTicketState(*Target, [&](FCombatTicketState& R) { R.TicketParameters.EnemyConfig = Config; });
    UTestNPCCombat* First = Attacker({100, 0, 0}, "First");
    UTestNPCCombat* Second = Attacker({100, 10, 0}, "Second");
    UTestNPCCombat* Stronger = Attacker({100, 20, 0}, "Stronger");
    auto Set = [](UCombatComponentBase* C, float Health, float Stamina) {
        // The maxima are set before the current values, so 50 and 20 are within range when they
        // are written.
        C->GetAbilitySystemComponent()->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetMaxHealthAttribute(), 100);
        C->GetAbilitySystemComponent()->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetMaxStaminaAttribute(), 100);
        C->GetAbilitySystemComponent()->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetHealthAttribute(), Health);
        C->GetAbilitySystemComponent()->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetStaminaAttribute(), Stamina);
    };
    Set(First, 50, 10);
    Set(Second, 50, 10);
    Set(Stronger, 50, 20);
    // Both have 50 health and 10 stamina, so no attribute decides and the first in the list stays.
    EXPECT_EQ(Target->ChooseNextAttacker({First, Second}), First);
    EXPECT_EQ(Target->ChooseNextAttacker({First, Second, Stronger}), Stronger) << "the second attribute decides a tie in the first";
    // Stronger would win on stamina and is listed first as well, so Second can be chosen after
    // this only if inactive candidates are left out.
    Stronger->Deactivate();
    EXPECT_EQ(Target->ChooseNextAttacker({Stronger, Second}), Second) << "inactive candidates are dropped";
    // Queued against the order of creation: the two are tied, so the result shows that the order
    // of the queue counts.
    CombatTestHelpers::SetTicketState(*Target, &FCombatTicketState::IncomingAttackQueue, {Second, First});
    EXPECT_EQ(Target->ChooseNextAttacker({}), Second) << "no candidates: the whole queue";
}

TEST_F(CombatTicketTest, TheRandomPickDrawsOneSlotMoreThanCandidatesAndTheLastFallsThroughToTheOrderedPick)
{
    UTestNPCCombat* First = Attacker({100, 0, 0}, "First");
    UTestNPCCombat* Second = Attacker({100, 10, 0}, "Second");
    // Seeds whose second draw lands on slot 1 (Second) and on slot 2 (one past the end).
    auto SlotOf = [](uint32 Seed) {
        // Repeats the pick's own arithmetic: the first draw goes to the chance, the second is
        // scaled to 0..1 and multiplied by three slots. A masked draw of 16384 gives about 1.5,
        // slot 1; the top value 32767 gives exactly 3 and is held at 2. If the pick's formula
        // changes, this must change with it.
        FMath::SRand(Seed);
        FMath::Rand();
        return std::min(int32(float(FMath::Rand() & 0x7fff) / 32767.0f * 3.0f), 2);
    };
    // Zero stands for not found yet, which is why the search starts at seed 1.
    uint32 SeedSecond = 0, SeedPast = 0;
    for (uint32 Seed = 1; Seed < 1000 && (!SeedSecond || !SeedPast); ++Seed)
    {
        const int32 Slot = SlotOf(Seed);
        if (Slot == 1 && !SeedSecond)
        {
            SeedSecond = Seed;
        }
        else if (Slot == 2 && !SeedPast)
        {
            SeedPast = Seed;
        }
    }
    // If the search ran out, the loop below would seed with 0 and test an arbitrary slot, so the
    // test stops here instead.
    ASSERT_NE(SeedSecond, 0u);
    ASSERT_NE(SeedPast, 0u);

    for (const auto& [Seed, Expected] : {std::pair{SeedSecond, Second}, std::pair{SeedPast, First}})
    {
        // A chance above 1 lets any first draw pass. It is set again in each round because the
        // pick puts it back to 0, as the last check shows.
        CombatTestHelpers::SetTicketState(*Target, &FCombatTicketState::RandomTicketChance, 1.1f);
        // Seeded right before the call, so that the pick's two draws are the first two of the
        // sequence, as in the search.
        FMath::SRand(Seed);
        // Slot 2 lies past the two candidates, so that seed ends in the ordered pick, which keeps
        // First.
        EXPECT_EQ(Target->ChooseNextAttacker({First, Second}), Expected) << Seed;
        EXPECT_EQ(Target->GetTicketState().RandomTicketChance, 0.0f);
    }
}
} // namespace

// Every row must end with Holder owning the ticket; what varies is whether the player's lock moves
// from Locked to Holder.
TEST_F(CombatTicketTest, ThePlayerLocksOnToTheNewHolderUnlessHardLockedInAFinisherOrInItsOwnAttack)
{
    struct FCase
    {
        const char* Name;
        ECombatState State;
        bool bHardLock;
        // False in all the rows: the finisher is checked after the loop, by a direct call.
        bool bFinisher;
        bool bFollows;
    };
    const FCase Cases[] = {
        {"idle", ECombatState::Idle, false, false, true},          {"recovering", ECombatState::Recovery, false, false, true},
        {"startup", ECombatState::Startup, false, false, false},   {"active", ECombatState::Active, false, false, false},
        {"hard lock", ECombatState::Idle, true, false, false},
    };
    UTestNPCCombat* Locked = Attacker({300, 0, 0}, "Locked");
    UTestNPCCombat* Holder = Attacker({200, 0, 0}, "Holder");
    for (const FCase& Case : Cases)
    {
        // The holder of the previous case is removed, so that the request below leads to a new
        // grant and not to the answer that the attacker holds the ticket already.
        CombatTestHelpers::SetTicketState(*Target, &FCombatTicketState::CurrentAttacker, nullptr);
        { auto Record = Target->GetLockTargets(); Record.Lock = Locked; Target->SetLockTargets(Record); }
        // Written directly, without a state transition, so that each case starts from exactly this
        // state.
        Target->CurrentState = Case.State;
        { auto Record = Target->GetLockTargets(); Record.bHardLock = Case.bHardLock; Target->SetLockTargets(Record); }
        { auto Record = Target->GetFinishers(); Record.bInProgress = Case.bFinisher; Target->SetFinishers(Record); }
        Target->RequestTicket(Holder);
        Tick();
        // Checked first, because a lock that stayed on Locked would prove nothing if no ticket had
        // been granted.
        ASSERT_EQ(Target->GetTicketState().CurrentAttacker.Get(), Holder) << Case.Name;
        EXPECT_EQ(Target->GetLockTarget().Get(), Case.bFollows ? Holder : Locked) << Case.Name;
    }
    // A finisher holds the lock too (granted directly: the update ends a finisher whose montage is not playing).
    Target->CurrentState = ECombatState::Idle;
    { auto Record = Target->GetLockTargets(); Record.bHardLock = false; Target->SetLockTargets(Record); }
    { auto Record = Target->GetLockTargets(); Record.Lock = Locked; Target->SetLockTargets(Record); }
    { auto Record = Target->GetFinishers(); Record.bInProgress = true; Target->SetFinishers(Record); }
    // Holder still has the ticket from the last case, and the state is idle without a hard lock,
    // as in the first row, where the lock followed. The finisher is thus the one thing left to
    // hold it.
    Target->NotifyTicketGranted();
    EXPECT_EQ(Target->GetLockTarget().Get(), Locked);
    { auto Record = Target->GetFinishers(); Record.bInProgress = false; Target->SetFinishers(Record); }

    // A dead holder is no lock target.
    Target->CurrentState = ECombatState::Idle;
    { auto Record = Target->GetLockTargets(); Record.bHardLock = false; Target->SetLockTargets(Record); }
    { auto Record = Target->GetFinishers(); Record.bInProgress = false; Target->SetFinishers(Record); }
    { auto Record = Target->GetLockTargets(); Record.Lock = Locked; Target->SetLockTargets(Record); }
    CombatTestHelpers::SetTicketState(*Target, &FCombatTicketState::CurrentAttacker, Holder);
    // All else matches the idle case again, so this tag alone keeps the lock on Locked.
    Cast<ACombatTestPawn>(Holder->GetOwner())->AbilitySystem->AddLooseGameplayTag(FGameplayTag::RequestGameplayTag(FName("Character.State.Dead")));
    Target->NotifyTicketGranted();
    EXPECT_EQ(Target->GetLockTarget().Get(), Locked);
}
