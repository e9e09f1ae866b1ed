#include "AIAgentFixture.h"
#include "OstraAIControllers.h"
#include "OstraAISettings.h"
#include "OstraAITags.h"
#include "Object/GarbageCollection.h"
#include "SaveArchiveBase.h"
#include "Object/ClassRegistration.h"

namespace
{
// Counts the bytes and sections written through it.
class FCountingArchive : public SaveArchiveBase
{
public:
    explicit FCountingArchive(bool bLoading) : SaveArchiveBase(bLoading) {}
    ESaveVersion GetSaveVersion() const override { return ESaveVersion::Current; }
    EGameVersion GetGameVersion() const override { return EGameVersion(); }
    bool OpenSection(FName) override { return ++Sections > 0; }
    void CloseSection() override {}
    void Serialize(void*, int64 Num) override { Bytes += Num; }
    int64 Bytes = 0;
    int32 Sections = 0;
};

using Strings = std::vector<FString>;

TEST_F(AIAgentTest, OneAgentsFourLinesComeInLifeOrder)
{
    UAgentTestStub* Stub = MakeStub(7);
    GivePawn(Stub);
    Population()->OnStubRegistered.Broadcast(Stub);
    EXPECT_TRUE(Stub->IsReady());
    Population()->OnStubRegistered.Broadcast(Stub); // a second report registers nothing and logs nothing
    Population()->OnStubUnregistered.Broadcast(Stub);
    EXPECT_EQ(Lines, (Strings{"AIStub Registered: Agent7", "AIStub Initialized: Agent7", "AIStub Deinitialized: Agent7", "AIStub Unregistered: Agent7"}));
    EXPECT_EQ(AI()->GetNumRegisteredStubs(), 0);
    EXPECT_EQ(AI()->GetNumInitializedStubs(), 0);
}

TEST_F(AIAgentTest, WithTheSwitchOffNothingRegistersTicksOrQueues)
{
    SetSwitches(0, 1);
    GiveServices();
    UAgentTestStub* Stub = MakeStub(7);
    GivePawn(Stub);
    Population()->OnStubRegistered.Broadcast(Stub);
    Population()->OnSpawnEvent.Broadcast(ESpawnEventType::Spawn, 7);
    AI()->SendEvent(Stub, TAG_OstraAI_Event_Death, FInstancedStruct());
    Frame();
    EXPECT_FALSE(Stub->IsReady());
    EXPECT_EQ(Stub->Ticks, 0);
    EXPECT_TRUE(Lines.empty());
    EXPECT_TRUE(Sent.empty());
}

TEST_F(AIAgentTest, AStubWithoutADefinitionIsNeverRegistered)
{
    UAgentTestStub* Stub = MakeStub(7, false);
    GivePawn(Stub);
    AI()->RegisterStub(Stub);
    EXPECT_EQ(AI()->FindStubById(7), nullptr);
    EXPECT_TRUE(Lines.empty());
}

TEST_F(AIAgentTest, APawnHeldForARevealInitialisesOnThePawnChangeOnceRevealed)
{
    UAgentTestStub* Stub = MakeStub(7);
    GivePawn(Stub);
    Stub->StateFlags |= EActorStubStateFlags::PawnHiddenForReveal;
    AI()->RegisterStub(Stub);
    EXPECT_FALSE(Stub->IsReady());
    Population()->OnSpawnEvent.Broadcast(ESpawnEventType::Spawn, 7);
    EXPECT_FALSE(Stub->IsReady()) << "still held";
    Stub->StateFlags &= ~EActorStubStateFlags::PawnHiddenForReveal;
    Population()->OnSpawnEvent.Broadcast(ESpawnEventType::Spawn, 7);
    EXPECT_TRUE(Stub->IsReady());
    Population()->OnSpawnEvent.Broadcast(ESpawnEventType::Despawn, 7);
    EXPECT_FALSE(Stub->IsReady());
    EXPECT_EQ(AI()->FindStubById(7), Stub) << "deinitialised, still registered";
}

TEST_F(AIAgentTest, ReloadingThePawnMakesANewBoardAndServiceTree)
{
    GiveServices();
    UAgentTestStub* Stub = MakeStub(7);
    GivePawn(Stub);
    AI()->RegisterStub(Stub);
    UOstraAIBoard* First = Stub->GetAIBoard();
    ASSERT_NE(First, nullptr);
    Stub->AddTag(TAG_OstraAI_Flag_ForceCombat);
    const FOstraAIService* FirstTree = Stub->GetCurrentAIService();
    Population()->OnSpawnEvent.Broadcast(ESpawnEventType::Despawn, 7);
    EXPECT_EQ(Stub->GetAIBoard(), nullptr);
    EXPECT_EQ(Stub->GetCurrentAIService(), nullptr);
    Population()->OnSpawnEvent.Broadcast(ESpawnEventType::Spawn, 7);
    ASSERT_NE(Stub->GetAIBoard(), nullptr);
    EXPECT_NE(Stub->GetAIBoard(), First);
    EXPECT_FALSE(Stub->HasTag(TAG_OstraAI_Flag_ForceCombat));
    ASSERT_NE(Stub->GetCurrentAIService(), nullptr);
    EXPECT_TRUE(Stub->GetCurrentAIService()->bRunning);
    (void)FirstTree;
}

TEST_F(AIAgentTest, ADeadAgentIsTickedOnceMoreAndUnregisteredAtTheEndOfTheUpdate)
{
    GiveServices();
    UAgentTestStub* Stub = MakeStub(7);
    GivePawn(Stub);
    AI()->RegisterStub(Stub);
    Frame();
    EXPECT_EQ(Stub->Ticks, 1);
    Stub->OnDeath();
    Frame();
    EXPECT_EQ(Stub->Ticks, 2);
    EXPECT_EQ(AI()->FindStubById(7), nullptr);
    Frame();
    EXPECT_EQ(Stub->Ticks, 2);
}

TEST_F(AIAgentTest, AnAgentWithoutServicesInitialisesButIsNeverTicked)
{
    UAgentTestStub* Stub = MakeStub(7);
    GivePawn(Stub);
    AI()->RegisterStub(Stub);
    Stub->GetAIBoard()->AddSensedObject(MakeStub(8));
    Frame();
    EXPECT_TRUE(Stub->IsReady());
    EXPECT_EQ(Stub->Ticks, 0);
    EXPECT_TRUE(AI()->GetTickedStubs().empty());
    EXPECT_EQ(std::count(Sent.begin(), Sent.end(), "OstraAI.Event.SensedListUpdated"), 0);
}

TEST_F(AIAgentTest, AnAgentUnregisteredDuringTheWalkIsSkipped)
{
    GiveServices();
    UAgentTestStub* A = MakeStub(7);
    UAgentTestStub* B = MakeStub(9);
    GivePawn(A);
    GivePawn(B);
    AI()->RegisterStub(A);
    AI()->RegisterStub(B);
    A->UnregisterDuringTick = B;
    Frame();
    EXPECT_EQ(A->Ticks, 1);
    EXPECT_EQ(B->Ticks, 0);
    EXPECT_EQ(AI()->FindStubById(9), nullptr);
}

TEST_F(AIAgentTest, PendingCallbacksRunNewestFirstOnInitialisation)
{
    Strings Order;
    AI()->CallWhenStubInitialized(7, [&Order](UOstraAIStub*) { Order.push_back("first"); });
    AI()->CallWhenStubInitialized(8, [&Order](UOstraAIStub*) { Order.push_back("other"); });
    AI()->CallWhenStubInitialized(7, [&Order](UOstraAIStub*) { Order.push_back("second"); });
    UAgentTestStub* Stub = MakeStub(7);
    GivePawn(Stub);
    AI()->RegisterStub(Stub);
    EXPECT_EQ(Order, (Strings{"second", "first"}));
}

TEST_F(AIAgentTest, TheControllersStandInOrderAndWithoutAReactionsClassThereAreEight)
{
    const auto Names = [this] {
        Strings Result;
        for (const UOstraAIControllerBase* Controller : AI()->GetControllers())
        {
            Result.push_back(Controller->GetClass()->GetName());
        }
        return Result;
    };
    Strings Expected{"OstraAIAggressionController", "OstraAIReactionsController", "OstraAIFactionsController", "OstraAITicketsController",
                     "OstraAICombatController", "OstraAICooldownController", "OstraAICounterController", "OstraAITestController",
                     "OstraAIDebugController"};
    EXPECT_EQ(Names(), Expected);
    EXPECT_NE(AI()->GetReactionsController(), nullptr);
    EXPECT_NE(AI()->FindBuiltInAction(TAG_OstraAI_Action_Generic_Wait), nullptr);
    EXPECT_NE(AI()->FindBuiltInAction(TAG_OstraAI_Action_Move), nullptr);
    EXPECT_NE(AI()->FindRegisteredActionFragment(TAG_OstraAI_Action_Move), nullptr);
    EXPECT_EQ(AI()->FindRegisteredActionFragment(TAG_OstraAI_Action_Generic_Taunt), nullptr);

    ChangeDefaults<UOstraAISettings>()->ReactionControllerClass = TSoftClassPtr<UOstraAIReactionsController>();
    ReloadMap();
    Expected.erase(Expected.begin() + 1);
    EXPECT_EQ(Names(), Expected);
    EXPECT_EQ(AI()->GetReactionsController(), nullptr);
}

TEST_F(AIAgentTest, TheSaveSectionHoldsOnlyTheControllersBlocks)
{
    // A new game's reactions block is its empty name table and filter count, the factions block its four counts.
    FCountingArchive Writer(false);
    EXPECT_TRUE(AI()->Save(Writer));
    EXPECT_EQ(Writer.Bytes, int64(sizeof(int32)) + 5 * int64(sizeof(uint16)));
    EXPECT_EQ(Writer.Sections, 0);
}

TEST_F(AIAgentTest, TheNearestTaggedAgentOnATieIsTheFirstInTheRegistry)
{
    UAgentTestStub* Near = nullptr;
    for (uint32 Id : {9u, 3u, 5u})
    {
        UAgentTestStub* Stub = MakeStub(Id);
        GivePawn(Stub);
        AI()->RegisterStub(Stub);
        Stub->AddTag(TAG_OstraAI_Def_IsCivilian);
        Stub->Location = FVector(Id == 5 ? 300.0 : 100.0, 0, 0);
        Near = Id == 3 ? Stub : Near;
    }
    EXPECT_EQ(AI()->FindNearestStubWithTag(FVector(), TAG_OstraAI_Def_IsCivilian), Near);
    EXPECT_EQ(AI()->FindNearestStubWithTag(FVector(), TAG_OstraAI_Def_IsBoss), nullptr);
    std::vector<UOstraAIStub*> Found;
    AI()->GetStubsInRange(FVector(), 1000.0f, Found);
    EXPECT_TRUE(Found.empty()) << "no spatial layer: nothing";
}

TEST_F(AIAgentTest, AfterGarbageCollectionStaleGuardAreaMembersAndAreasGo)
{
    UObject* Area = NewObject<UOstraAIBoard>(World());
    UAgentTestStub* Member = MakeStub(7);
    UAgentTestStub* Gone = MakeStub(8);
    AI()->AddGuardAreaMember(Area, Member);
    AI()->AddGuardAreaMember(Area, Gone);
    UObject* EmptiedArea = NewObject<UOstraAIBoard>(World());
    AI()->AddGuardAreaMember(EmptiedArea, Gone);
    Gone->MarkAsGarbage();
    CollectGarbage();
    ASSERT_NE(AI()->GetGuardAreaMembers(Area), nullptr);
    EXPECT_EQ(AI()->GetGuardAreaMembers(Area)->size(), 1u);
    EXPECT_EQ(AI()->GetGuardAreaMembers(EmptiedArea), nullptr);
    EXPECT_EQ(AI()->GetGuardAreaMembers(nullptr), nullptr);
}

TEST_F(AIAgentTest, LosingPerceptionOfTheForcedTargetKeepsItSensedAndHostile)
{
    UAgentTestStub* Sensing = MakeStub(7);
    UAgentTestStub* Forced = MakeStub(8);
    UAgentTestStub* Other = MakeStub(9);
    for (UAgentTestStub* Stub : {Sensing, Forced, Other})
    {
        GivePawn(Stub);
        AI()->RegisterStub(Stub);
    }
    UOstraAIBoard* Board = Sensing->GetAIBoard();
    Board->SetForcedTarget(Forced, 5.0f);
    AI()->ProcessPerception_SensingObject(Sensing->GetPawn()->GetController(), Other->GetPawn(), true);
    EXPECT_TRUE(Board->HasSensedObject(Other));
    EXPECT_FALSE(Board->HasHostile(Other)) << "the faction rule answers Neutral";
    AI()->ProcessPerception_SensingObject(Sensing->GetPawn()->GetController(), Forced->GetPawn(), false);
    AI()->ProcessPerception_SensingObject(Sensing->GetPawn()->GetController(), Other->GetPawn(), false);
    EXPECT_TRUE(Board->HasSensedObject(Forced));
    EXPECT_TRUE(Board->HasHostile(Forced));
    EXPECT_FALSE(Board->HasSensedObject(Other));
}

TEST_F(AIAgentTest, TheDebugLinesCountTheAgents)
{
    UAgentTestStub* Stub = MakeStub(7);
    GivePawn(Stub);
    AI()->RegisterStub(Stub);
    AI()->RegisterStub(MakeStub(9));
    EXPECT_EQ(AI()->GetDebugInfoLines(), (Strings{"OstraAI: Enabled", "Combat Mode: Inactive", "AIStubs: R:0 S:1 / 2"}));
}
} // namespace
QS_IMPLEMENT_CLASS(UAgentTestStub, "OstraAITests")
