#include "LogicTree/Nodes/OstraAILogicNode_Task_GiveTicketToAttacker.h"
#include "LogicTreeDecoratorFixture.h"
#include "OstraAITags.h"
#include "Core/Random.h"

namespace
{
using EStatus = EOstraAILogicTree_TaskRunStatus;
using EMethod = EGiveTicketToAttacker_SelectionMethod;

// The agent with a standard ticket to give and three attackers: Near (100), Far (300) and Counter (50, which may
// only counter-attack).
class LogicTreeTicketTaskTest : public LogicTreeDecoratorTest
{
public:
    void SetUp() override
    {
        LogicTreeDecoratorTest::SetUp();
        Near = Attacker(20, 100.0);
        Far = Attacker(21, 300.0);
        Counter = Attacker(22, 50.0);
        Counter->GetAbilitySystemComponent()->AddLooseGameplayTag(TAG_OstraAI_BehaviorModifier_PerformOnlyCounterAttacks);
        Board()->Aggression.Attackers = {Near, Far, Counter};
        Board()->TicketBoard.push_back({TAG_OstraAI_Ticket_Standard, {1, {}}});
    }
    UDecoratedStub* Attacker(uint32 Id, double Distance)
    {
        UDecoratedStub* Made = MakeDecoratedStub(Id);
        Made->Equip(Made->GetAIBoard(), NewObject<UAbilitySystemComponent>(NewObject<AActor>()), nullptr);
        Made->Location = Stub->GetStubLocation() + FVector(Distance, 0.0, 0.0);
        return Made;
    }
    EStatus Give(EMethod Method)
    {
        FOstraAILogicNode_Task_GiveTicketToAttacker Task;
        Task.SelectionMethod = Method;
        return Task.OnBeginExecute(*Main);
    }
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
    struct FCase
    {
        EMethod Method;
        std::function<void(LogicTreeTicketTaskTest&)> Arrange;
        std::function<UOstraAIStub*(LogicTreeTicketTaskTest&)> Expected;
    };
    const std::vector<FCase> Cases = {
        {EMethod::Closest, nullptr, [](LogicTreeTicketTaskTest& T) { return T.Near; }},
        {EMethod::RecentlyHit, [](LogicTreeTicketTaskTest& T) { T.Board()->Combat.RecentAttacker = T.Counter; }, [](LogicTreeTicketTaskTest& T) { return T.Counter; }},
        {EMethod::RecentlyHit, [](LogicTreeTicketTaskTest& T) { T.Board()->Combat.RecentAttacker = nullptr; }, [](LogicTreeTicketTaskTest&) { return nullptr; }},
        {EMethod::Helper, nullptr, [](LogicTreeTicketTaskTest&) { return nullptr; }},
        {EMethod::AlwaysKeepStandardTicketFlag, nullptr, [](LogicTreeTicketTaskTest&) { return nullptr; }},
    };
    for (size_t I = 0; I < Cases.size(); ++I)
    {
        Board()->TicketBoard[0].second.Holders.clear();
        if (Cases[I].Arrange)
            Cases[I].Arrange(*this);
        UOstraAIStub* Expected = Cases[I].Expected(*this);
        EXPECT_EQ(Give(Cases[I].Method), Expected ? EStatus::Succeeded : EStatus::Failed) << I;
        EXPECT_EQ(Holders(), Expected ? std::vector<UOstraAIStub*>{Expected} : std::vector<UOstraAIStub*>{}) << I;
    }
    FMath::SRand(3);
    for (int32 Draw = 0; Draw < 10; ++Draw)
    {
        Board()->TicketBoard[0].second.Holders.clear();
        ASSERT_EQ(Give(EMethod::Random), EStatus::Succeeded);
        EXPECT_NE(Holders().front(), Counter);
    }
}

TEST_F(LogicTreeTicketTaskTest, AChoiceThatHoldsTheTicketFailsAndAFullTicketMovesToTheChoice)
{
    Board()->TicketBoard[0].second.Holders = {Near};
    EXPECT_EQ(Give(EMethod::Closest), EStatus::Failed);
    EXPECT_EQ(Holders(), std::vector<UOstraAIStub*>{Near});

    Board()->TicketBoard[0].second.Holders = {Far};
    Far->GetAIBoard()->HeldTickets.push_back({Stub, TAG_OstraAI_Ticket_Standard, 0.0});
    EXPECT_EQ(Give(EMethod::Closest), EStatus::Succeeded);
    EXPECT_EQ(Holders(), std::vector<UOstraAIStub*>{Near});
    EXPECT_TRUE(Far->GetAIBoard()->HeldTickets.empty());
    EXPECT_TRUE(Near->GetAIBoard()->TicketUser.bHasTicket);
}

TEST_F(LogicTreeTicketTaskTest, WithoutARecordOfTheTicketTypeNothingIsHandedOver)
{
    Board()->TicketBoard.clear();
    EXPECT_EQ(Give(EMethod::Closest), EStatus::Failed);
    EXPECT_TRUE(Near->GetAIBoard()->HeldTickets.empty());
    FOstraAILogicNode_Task_GiveTicketToAttacker Task;
    EXPECT_EQ(Task.GetLabel(), "Give Ticket To Random Attacker: OstraAI.Ticket.Standard");
    Task.SelectionMethod = EMethod::AlwaysKeepStandardTicketFlag;
    EXPECT_EQ(Task.GetLabel(), "Give Ticket To Attacker with \"Always Keep Standard Ticket\"");
}
} // namespace
