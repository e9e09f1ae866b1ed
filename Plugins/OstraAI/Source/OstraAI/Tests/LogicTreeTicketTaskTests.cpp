/*
 * Exercises the task that hands one of the agent's tickets to a chosen attacker, and the ticket
 * filters and cooldown decorators that read the same board. The fixture gives the agent a board
 * with one free standard ticket and three attackers. Most tests rearrange that board, call a task,
 * filter or decorator directly on the Main context without starting a tree, and read the outcome
 * back from the board. The standard ticket has to stay the first TicketBoard record, because the
 * helpers address it by index 0. Two small reflected classes supply the configuration and the
 * attribute that some choices depend on.
 */
#include "LogicTree/Nodes/OstraAILogicNode_Task_GiveTicketToAttacker.h"
#include "LogicTreeDecoratorFixture.h"
#include "LogicTree/Decorators/OstraAILogicNodeDecorator_Cooldowns.h"
#include "LogicTree/Nodes/OstraAILogicNode_Filters.h"
#include "OstraAIConfig.h"
#include "OstraAIDef.h"
#include "OstraAIPayloads.h"
#include "OstraAITags.h"
#include "Animation/AnimMontage.h"
#include "Core/Random.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>

// A configuration whose agents keep the standard ticket always, and whose difficulty adds 3 s to cooldowns.
class UTicketKeeperTestAIConfig : public UOstraAIConfig
{
    QS_CLASS(UTicketKeeperTestAIConfig, UOstraAIConfig)
public:
    UTicketKeeperTestAIConfig()
    {
        // Read by the AlwaysKeepStandardTicketFlag method and by the filter that looks for such an
        // attacker.
        bAlwaysKeepStandardTicket = true;
        // Differs from the 50 s set on the ticket cooldown decorator, so the cooldown test can
        // tell which of the two was used.
        BlockTicketWhenAttackedWithoutTicketTime = 4.0f;
    }
    // A fixed answer whatever the world, so that a 5 s cooldown with the difficulty bonus must
    // last 8 s.
    float GetCooldownBasedOnCurrentDifficulty(UObject* WorldContext) const override { return 3.0f; }
};
QS_IMPLEMENT_CLASS(UTicketKeeperTestAIConfig, "OstraAITests")

// The attribute a ticket may be handed over by.
class UTicketTestAttributeSet : public UAttributeSet
{
    QS_CLASS(UTicketTestAttributeSet, UAttributeSet)
public:
    GAMEPLAYATTRIBUTE_PROPERTY_GETTER(UTicketTestAttributeSet, Threat)
    FGameplayAttributeData Threat = 0.0f;
};
// A gameplay attribute refers to a reflected property, so Threat has to be listed here for its
// getter to be of use.
QS_IMPLEMENT_CLASS(UTicketTestAttributeSet, "OstraAITests", [](auto& C) { QS_PROPERTY(C, Threat); })

namespace
{
using EStatus = EOstraAILogicTree_TaskRunStatus;
using EMethod = EGiveTicketToAttacker_SelectionMethod;

// The agent with a standard ticket to give and three attackers: Near (100), Far (300) and Counter (50, which may
// only counter-attack).
class LogicTreeTicketTaskTest : public LogicTreeDecoratorTest
{
public:
    // The base set-up runs first because Attacker places each stub relative to the agent and the
    // lines after it write to the agent's board.
    void SetUp() override
    {
        LogicTreeDecoratorTest::SetUp();
        Near = Attacker(20, 100.0);
        Far = Attacker(21, 300.0);
        Counter = Attacker(22, 50.0);
        // Counter is the nearest of the three, so any method that forgot this tag would pick it by
        // distance.
        Counter->GetAbilitySystemComponent()->AddLooseGameplayTag(TAG_OstraAI_BehaviorModifier_PerformOnlyCounterAttacks);
        // The order matters: ties between attackers go to the one listed first.
        Board()->Aggression.SetAttackers({Near, Far, Counter});
        // One ticket and no holder yet. A single holder therefore uses up the whole record.
        Board()->TicketBoard.push_back({TAG_OstraAI_Ticket_Standard, {1, {}}});
    }
    // Puts the stub Distance units from the agent along X, so distances can be compared by the
    // numbers given in SetUp.
    UDecoratedStub* Attacker(uint32 Id, double Distance)
    {
        UDecoratedStub* Made = MakeDecoratedStub(Id);
        // Each attacker gets an ability component on an actor of its own, so tags and attributes
        // set on one do not show on another. The board passed in is the one the stub already has.
        Made->Equip(Made->GetAIBoard(), NewObject<UAbilitySystemComponent>(NewObject<AActor>()), nullptr);
        Made->Location = Stub->GetStubLocation() + FVector(Distance, 0.0, 0.0);
        return Made;
    }
    // Runs only the begin step of a new task. The ticket type stays at its default, the standard
    // ticket.
    EStatus Give(EMethod Method)
    {
        FOstraAILogicNode_Task_GiveTicketToAttacker Task;
        Task.SelectionMethod = Method;
        return Task.OnBeginExecute(*Main);
    }
    // Requires a first record on the board, so it must not be called after TicketBoard is cleared;
    // the test that does so looks at HeldTickets instead.
    std::vector<UOstraAIStub*> Holders() const
    {
        std::vector<UOstraAIStub*> Result;
        for (const auto& Holder : Board()->TicketBoard[0].second.Holders)
            Result.push_back(Holder.Get());
        return Result;
    }
    UDecoratedStub* Near = nullptr;
    UDecoratedStub* Far = nullptr;
    UDecoratedStub* Counter = nullptr;
};

TEST_F(LogicTreeTicketTaskTest, EachMethodPicksItsAttackerAndCounterOnlyAttackersAreLeftOutButForTheRecentlyHit)
{
    // Arrange may be empty. Expected answers null when the method should find nobody, which stands
    // for both a Failed status and an empty holder list.
    struct FCase
    {
        EMethod Method;
        std::function<void(LogicTreeTicketTaskTest&)> Arrange;
        std::function<UOstraAIStub*(LogicTreeTicketTaskTest&)> Expected;
    };
    // The cases share one board, so the second RecentlyHit case has to reset the recent attacker
    // that the first one set.
    const std::vector<FCase> Cases = {
        {EMethod::Closest, nullptr, [](LogicTreeTicketTaskTest& T) { return T.Near; }},
        {EMethod::RecentlyHit, [](LogicTreeTicketTaskTest& T) { T.Board()->Combat.RecentAttacker = T.Counter; }, [](LogicTreeTicketTaskTest& T) { return T.Counter; }},
        {EMethod::RecentlyHit, [](LogicTreeTicketTaskTest& T) { T.Board()->Combat.RecentAttacker = nullptr; }, [](LogicTreeTicketTaskTest&) { return nullptr; }},
        {EMethod::Helper, nullptr, [](LogicTreeTicketTaskTest&) { return nullptr; }},
        {EMethod::AlwaysKeepStandardTicketFlag, nullptr, [](LogicTreeTicketTaskTest&) { return nullptr; }},
    };
    for (size_t I = 0; I < Cases.size(); ++I)
    {
        // The last case's choice would otherwise still hold the ticket, and a choice that already
        // holds it makes the task fail.
        Board()->TicketBoard[0].second.Holders.clear();
        if (Cases[I].Arrange)
            Cases[I].Arrange(*this);
        UOstraAIStub* Expected = Cases[I].Expected(*this);
        EXPECT_EQ(Give(Cases[I].Method), Expected ? EStatus::Succeeded : EStatus::Failed) << I;
        EXPECT_EQ(Holders(), Expected ? std::vector<UOstraAIStub*>{Expected} : std::vector<UOstraAIStub*>{}) << I;
    }
    // A fixed seed makes the ten draws the same on each run.
    FMath::SRand(3);
    for (int32 Draw = 0; Draw < 10; ++Draw)
    {
        Board()->TicketBoard[0].second.Holders.clear();
        // Stops the test on failure, because front() on an empty holder list is undefined.
        ASSERT_EQ(Give(EMethod::Random), EStatus::Succeeded);
        EXPECT_NE(Holders().front(), Counter);
    }
}

// Ties keep the candidates' order; only attribute values above 0 count; the helper is whoever holds the helper
// ticket; the flag method reads the hostiles, not the attackers.
TEST_F(LogicTreeTicketTaskTest, TheOtherMethodsPickByDistanceAttributeHelperTicketAndFlag)
{
    // Clears the holders, runs a new task and answers the new holder or null. It also checks on
    // each call that the status agrees with the board: Failed exactly when nobody holds the
    // ticket.
    auto Pick = [this](EMethod Method, const FGameplayAttribute& Attribute = {}) {
        Board()->TicketBoard[0].second.Holders.clear();
        FOstraAILogicNode_Task_GiveTicketToAttacker Task;
        Task.SelectionMethod = Method;
        Task.AttributeUsedToSelectNextAttacker = Attribute;
        const EStatus Status = Task.OnBeginExecute(*Main);
        const std::vector<UOstraAIStub*> Now = Holders();
        EXPECT_EQ(Status, Now.empty() ? EStatus::Failed : EStatus::Succeeded);
        return Now.empty() ? nullptr : Now.front();
    };
    // Far now stands 100 behind the agent and Near 100 in front, so their distances are equal and
    // only the order decides.
    Far->Location = Stub->GetStubLocation() - FVector(100.0, 0.0, 0.0);
    EXPECT_EQ(Pick(EMethod::Closest), Near) << "a tie keeps the first";
    // Far stays ahead of Near for the rest of the test, which is why Far also wins the attribute
    // tie at 2 below.
    Board()->Aggression.SetAttackers({Far, Near, Counter});
    EXPECT_EQ(Pick(EMethod::Closest), Far);

    // Adds the attribute set only on first use; later calls change the value on the same set.
    auto Threat = [](UDecoratedStub* Each, float Value) {
        auto* Abilities = Each->GetAbilitySystemComponent();
        if (!Abilities->HasAttributeSetForAttribute(UTicketTestAttributeSet::GetThreatAttribute()))
            Abilities->AddAttributeSetSubobject(NewObject<UTicketTestAttributeSet>(Abilities));
        Abilities->SetNumericAttributeBase(UTicketTestAttributeSet::GetThreatAttribute(), Value);
    };
    const FGameplayAttribute ByThreat = UTicketTestAttributeSet::GetThreatAttribute();
    Threat(Near, -1.0f);
    Threat(Far, 0.0f);
    // By value alone Counter would win with 9, while Near at -1 and Far at 0 do not count, so a
    // null answer covers both rules at once.
    Threat(Counter, 9.0f);
    EXPECT_EQ(Pick(EMethod::HighestAttribute, ByThreat), nullptr) << "nothing above 0; the counter-attacker is left out";
    Threat(Near, 2.0f);
    EXPECT_EQ(Pick(EMethod::HighestAttribute, ByThreat), Near);
    Threat(Far, 2.0f);
    EXPECT_EQ(Pick(EMethod::HighestAttribute, ByThreat), Far) << "a tie keeps the first";
    EXPECT_EQ(Pick(EMethod::HighestAttribute), nullptr) << "no attribute";

    // Appended as a second record, so index 0 remains the standard ticket that Pick clears and
    // reads.
    Board()->TicketBoard.push_back({TAG_OstraAI_Ticket_Helper, {1, {Near}}});
    EXPECT_EQ(Pick(EMethod::Helper), Near);

    auto* KeeperDefinition = NewObject<UOstraAIDef>(World());
    KeeperDefinition->Config = UTicketKeeperTestAIConfig::StaticClass();
    Far->UseDefinition(KeeperDefinition);
    EXPECT_EQ(Pick(EMethod::AlwaysKeepStandardTicketFlag), nullptr) << "an attacker, but no hostile";
    // Near is added first and lacks the flag, so choosing Far shows that the configuration decides
    // and not the order of the hostiles.
    Board()->BP_AddHostile(Near);
    Board()->BP_AddHostile(Far);
    EXPECT_EQ(Pick(EMethod::AlwaysKeepStandardTicketFlag), Far);
}

TEST_F(LogicTreeTicketTaskTest, AChoiceThatHoldsTheTicketFailsAndAFullTicketMovesToTheChoice)
{
    // Near is the closest and already the holder, so there is nobody to move the ticket to and the
    // board stays as it was.
    Board()->TicketBoard[0].second.Holders = {Near};
    EXPECT_EQ(Give(EMethod::Closest), EStatus::Failed);
    EXPECT_EQ(Holders(), std::vector<UOstraAIStub*>{Near});

    // The hand-over is the tickets controller's: the holder hears its loss, the choice its ticket, timed now.
    Board()->TicketBoard[0].second.Holders = {Far};
    // A held ticket is recorded on both sides: the giver's board lists the holder, and the
    // holder's own board lists the ticket and sets bHasTicket. Both are filled in by hand here so
    // that the loss can be observed.
    Far->GetAIBoard()->HeldTickets.push_back({Stub, TAG_OstraAI_Ticket_Standard, 0.0});
    Far->GetAIBoard()->TicketUser.bHasTicket = true;
    // Drops earlier events, so the check below sees only those of this hand-over.
    Sent.clear();
    EXPECT_EQ(Give(EMethod::Closest), EStatus::Succeeded);
    EXPECT_EQ(Holders(), std::vector<UOstraAIStub*>{Near});
    EXPECT_TRUE(Far->GetAIBoard()->HeldTickets.empty());
    EXPECT_FALSE(Far->GetAIBoard()->TicketUser.bHasTicket);
    EXPECT_TRUE(Near->GetAIBoard()->TicketUser.bHasTicket);
    ASSERT_EQ(Near->GetAIBoard()->HeldTickets.size(), 1u);
    EXPECT_EQ(Near->GetAIBoard()->HeldTickets[0].Provider.Get(), Stub);
    EXPECT_DOUBLE_EQ(Near->GetAIBoard()->HeldTickets[0].TimeReceived, World()->GetTimeSeconds());
    // A superset match, because other events may be sent along with these two.
    EXPECT_THAT(Sent, testing::IsSupersetOf({"OstraAI.Event.TicketLost", "OstraAI.Event.TicketReceived"}));
}

TEST_F(LogicTreeTicketTaskTest, WithoutARecordOfTheTicketTypeNothingIsHandedOver)
{
    Board()->TicketBoard.clear();
    EXPECT_EQ(Give(EMethod::Closest), EStatus::Failed);
    EXPECT_TRUE(Near->GetAIBoard()->HeldTickets.empty());
    FOstraAILogicNode_Task_GiveTicketToAttacker Task;
    // An untouched task shows its defaults, the random method and the standard ticket. The label
    // of the flag method leaves the ticket type out.
    EXPECT_EQ(Task.GetLabel(), "Give Ticket To Random Attacker: OstraAI.Ticket.Standard");
    Task.SelectionMethod = EMethod::AlwaysKeepStandardTicketFlag;
    EXPECT_EQ(Task.GetLabel(), "Give Ticket To Attacker with \"Always Keep Standard Ticket\"");
}

// The ticket filters read the board: a ticket to give with an attacker that may take it, and an attacker configured
// to keep the standard ticket; the VATS-exit filter wants a montage to carry on with.
TEST_F(LogicTreeTicketTaskTest, TheTicketFiltersReadTheAttackersAndTheTicketsOfTheBoard)
{
    FOstraAILogicNode_Filter_CanGiveTicket CanGive;
    EXPECT_EQ(CanGive.GetLabel(), "Can Give Ticket: OstraAI.Ticket.Standard");
    EXPECT_TRUE(CanGive.MeetsCriteria(*Main));
    CanGive.bNot = true;
    EXPECT_FALSE(CanGive.MeetsCriteria(*Main));
    CanGive.bNot = false;
    // The record has one ticket, so one holder leaves none to give.
    Board()->TicketBoard[0].second.Holders = {Near};
    EXPECT_FALSE(CanGive.MeetsCriteria(*Main)) << "every ticket is held";
    // With the ticket free again, only the disabled attackers can explain the next refusal.
    Board()->TicketBoard[0].second.Holders.clear();
    for (UDecoratedStub* Each : {Near, Far, Counter})
        Each->GetAIBoard()->TicketUser.bTicketsDisabled = true;
    EXPECT_FALSE(CanGive.MeetsCriteria(*Main)) << "no attacker may take one";

    FOstraAILogicNode_Filter_ThereIsAnAttackerWithAlwaysKeepStandardTicketFlag Keeper;
    EXPECT_FALSE(Keeper.MeetsCriteria(*Main));
    auto* KeeperDefinition = NewObject<UOstraAIDef>(World());
    KeeperDefinition->Config = UTicketKeeperTestAIConfig::StaticClass();
    // Far is an attacker here and no hostile was added, yet the filter passes; the selection
    // method with the same flag wants a hostile.
    Far->UseDefinition(KeeperDefinition);
    EXPECT_TRUE(Keeper.MeetsCriteria(*Main));
    Keeper.bNot = true;
    EXPECT_FALSE(Keeper.MeetsCriteria(*Main));

    FOstraAILogicNode_Filter_ExitVatsMontageExist Exit;
    // Set from the start: if it were applied, the checks without a montage would answer true.
    Exit.bNot = true;
    EXPECT_FALSE(Exit.MeetsCriteria(*Main));
    FOstraAI_ExitedVats_Payload Payload;
    Board()->RecentEvents.ExitedVats.Payload = FInstancedStruct::Make(Payload);
    EXPECT_FALSE(Exit.MeetsCriteria(*Main)) << "no montage";
    auto* Montage = NewObject<UAnimMontage>();
    Payload.ExitMontage = Montage;
    // The struct stored before is a copy, so the changed payload has to be stored again.
    Board()->RecentEvents.ExitedVats.Payload = FInstancedStruct::Make(Payload);
    EXPECT_TRUE(Exit.MeetsCriteria(*Main)) << "bNot is not applied";
}

TEST(LogicTreeTestFilters, AReentrantQueryFilterAnswersAsSetAndNamesItsSettings)
{
    FOstraAILogicNode_Test_Filter_ReentrantQuery Filter;
    EXPECT_EQ(Filter.GetLabel(), "[Test] Reentrant Query [NestedQuery | Pass | <None>]");
    // Both flags off must answer false and both on true, so the answer follows the setting even
    // though no query is run.
    Filter.bRunNestedQuery = false;
    Filter.bAlwaysPassAfterNestedQuery = false;
    Filter.NestedQueryTypeTag = TAG_OstraAI_Action_Generic_Wait;
    EXPECT_EQ(Filter.GetLabel(), "[Test] Reentrant Query [NoNestedQuery | Fail | OstraAI.Action.Generic.Wait]");
    FOstraAILogicTree_ExecutionContext Context;
    EXPECT_FALSE(Filter.MeetsCriteria(Context));
    Filter.bRunNestedQuery = true;
    Filter.bAlwaysPassAfterNestedQuery = true;
    EXPECT_TRUE(Filter.MeetsCriteria(Context)) << "without a service no query runs";
}

// The ticket cooldown takes its length from the configuration of the standard ticket's holder, and a cooldown with
// the difficulty bonus adds the configuration's seconds.
TEST_F(LogicTreeTicketTaskTest, ATicketCooldownLastsWhatTheHoldersConfigurationSays)
{
    auto* KeeperDefinition = NewObject<UOstraAIDef>(World());
    KeeperDefinition->Config = UTicketKeeperTestAIConfig::StaticClass();
    Far->UseDefinition(KeeperDefinition);
    FTemp_OstraAILogicNodeDecorator_SetTicketCooldown Ticket;
    Ticket.CooldownName = "Blocked";
    // A decoy: the label shows the configuration's field instead, and the cooldown must last 4 s.
    Ticket.CooldownDuration = 50.0f;
    EXPECT_EQ(Ticket.GetDescription(), "[TEMP] Set Ticket Cooldown: Blocked [BlockTicketWhenAttackedWithoutTicketTime] s [Pre]");
    Ticket.ActivateCooldown(*Main);
    // Without a holder there is no configuration to take the length from, so no cooldown is
    // recorded at all.
    EXPECT_FALSE(Board()->Cooldowns.Cooldowns.contains(FName("Blocked"))) << "nobody holds the ticket";
    Board()->TicketBoard[0].second.Holders = {Far};
    Ticket.ActivateCooldown(*Main);
    // World time narrowed to float and back; the tolerance of 1e-3 in the checks absorbs the
    // rounding.
    const double Now = double(float(World()->GetTimeSeconds()));
    EXPECT_NEAR(Board()->Cooldowns.Cooldowns.at(FName("Blocked")).EndTime - Now, 4.0, 1e-3);

    // The bonus is checked with the agent itself on this configuration: 5 s set plus 3 s added
    // gives 8.
    Stub->UseDefinition(KeeperDefinition);
    FOstraAILogicNodeDecorator_SetCooldown Plain;
    Plain.CooldownName = "Taunt";
    Plain.CooldownDuration = 5.0f;
    Plain.bAddAdditionalCooldownPerDifficulty = true;
    Plain.ActivateCooldown(*Main);
    EXPECT_NEAR(Board()->Cooldowns.Cooldowns.at(FName("Taunt")).EndTime - Now, 8.0, 1e-3);
}
} // namespace
