// The humanoid NPC in the game's AI and population: an NPC placed in a level takes an agent of its own from its
// definition's AI definition, and the population's movement pass makes a far NPC's movement step less often.
#include "AI/AIController.h"
#include "ActorStubComponent.h"
#include "ActorStubDoubles.h"
#include "Characters/HumanoidNPCBase.h"
#include "Characters/QuillstoneCharacterMovement.h"
#include "CommunityRow.h"
#include "Core/Log.h"
#include "Definitions/VantrelGenericCharacterDefinition.h"
#include "Definitions/VantrelNPCDefinition.h"
#include "EngineTestFixture.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraAIDef.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "PopulationSystemInterface.h"
#include "TraversalTestMatchers.h"

#include <gtest/gtest.h>

namespace
{
// A humanoid definition that names an AI definition (the AI's own base), as the bundled enemy's does.
class UAgentTestDefinition : public UVantrelGenericCharacterDefinition
{
    QS_CLASS(UAgentTestDefinition, UVantrelGenericCharacterDefinition)
public:
    UAgentTestDefinition()
    {
        // The soft class is UOstraAIDef itself, so the agent test can compare the definition its
        // agent ends up with against that class's default object. PawnClass names the NPC class
        // that the tests place.
        AIDefinition = TSoftClassPtr<UObject>(UOstraAIDef::StaticClass());
        PawnClass = TSoftClassPtr<APawn>(AHumanoidNPCBase::StaticClass());
    }
};

// An NPC definition (whose pawn part wants the NPC not yet in play) that names an AI definition.
class UNPCAgentTestDefinition : public UVantrelNPCDefinition
{
    QS_CLASS(UNPCAgentTestDefinition, UVantrelNPCDefinition)
public:
    UNPCAgentTestDefinition()
    {
        AIDefinition = TSoftClassPtr<UObject>(UOstraAIDef::StaticClass());
        PawnClass = TSoftClassPtr<APawn>(AHumanoidNPCBase::StaticClass());
    }
};

// The same without an AI definition.
class UAgentlessTestDefinition : public UVantrelGenericCharacterDefinition
{
    QS_CLASS(UAgentlessTestDefinition, UVantrelGenericCharacterDefinition)
public:
    UAgentlessTestDefinition() { PawnClass = TSoftClassPtr<APawn>(AHumanoidNPCBase::StaticClass()); }
};

// Shared by the cases below, which follow an NPC from placement to the end of its play. AIOn holds
// the AI's console variable at 1 for the test's life, and a case that wants the AI off sets it to
// 0 before it places its NPC.
class FHumanoidNPCAgentTest : public FEngineTest
{
protected:
    // The AI runs for every case but the one that switches it off.
    FScopedConsoleVariable AIOn{"ov.ai.Subsystem", "1"};

    // An NPC placed at the location with the definition (and the stub, when given) and possessed by an AI
    // controller, as a level's NPC is: its level sets both before it begins play.
    AHumanoidNPCBase* PlaceNPC(UClass* Definition, const FVector& Location = FVector::ZeroVector(), UActorStub* Held = nullptr)
    {
        // The spawn is deferred because the NPC decides about its agent at begin play, which
        // FinishSpawning brings on. A definition or stub set after that call would come too late
        // to have a say in it.
        auto* NPC = World()->SpawnActorDeferred<AHumanoidNPCBase>(AHumanoidNPCBase::StaticClass(), FTransform(Location));
        NPC->SetDefinitionClass(Definition);
        if (Held)
        {
            NPC->StubComponent->SetStub(Held);
        }
        NPC->FinishSpawning(FTransform(Location));
        World()->SpawnActor<AAIController>()->Possess(NPC);
        // There is no floor in the test world, so a walking or falling mode would move the NPC
        // away from where it was placed.
        NPC->GetCharacterMovement()->SetMovementMode(EMovementMode::MOVE_None);
        return NPC;
    }
    // Steps the world alone. The population case below uses Loop.Tick instead, which runs the
    // whole engine frame.
    void Tick(float Seconds = 0.1f) { World()->Tick(ELevelTick::LEVELTICK_All, Seconds); }
};
} // namespace

// The registrations stand at global scope, outside the unnamed namespace that holds the classes,
// yet in the same source file, since the classes cannot be named from another one.
QS_IMPLEMENT_CLASS(UAgentTestDefinition, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UAgentlessTestDefinition, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UNPCAgentTestDefinition, "QuillstoneTests")

TEST_F(FHumanoidNPCAgentTest, APlacedNPCTakesAnAgentBeforeItBeginsPlayThatJoinsTheAIAfterItsFirstFrameAndLeavesAtEndOfPlay)
{
    // Follows one agent through its life: claimed inside PlaceNPC, unknown to the AI after one
    // tick, registered after the second, unchanged after the third and gone once its NPC is
    // destroyed. The second NPC shows that ids differ and that destroying the first leaves the
    // other agent registered.
    AHumanoidNPCBase* First = PlaceNPC(UAgentTestDefinition::StaticClass());
    AHumanoidNPCBase* Second = PlaceNPC(UAgentTestDefinition::StaticClass(), FVector(500.0, 0.0, 0.0));
    UOstraAIStub* Agent = First->GetPlacedAgent();
    ASSERT_NE(Agent, nullptr) << "claimed at begin play";
    EXPECT_EQ(First->StubComponent->GetStub(), Agent);
    EXPECT_EQ(Agent->GetPawn(), First);
    EXPECT_EQ(First->GetDefinitionClass(), UAgentTestDefinition::StaticClass()) << "the definition applied";
    ASSERT_NE(Agent->GetCommunityRow(), nullptr);
    EXPECT_EQ(Agent->GetCommunityRow()->AIDefinition.Get(), UOstraAIDef::StaticClass());
    UOstraAISubsystem* AI = World()->GetSubsystem<UOstraAISubsystem>();
    ASSERT_NE(AI, nullptr);
    Tick();
    EXPECT_EQ(AI->FindStubById(Agent->GetStubId()), nullptr) << "not before the world's services ran a frame with it";

    Tick();
    EXPECT_EQ(Agent->GetAIDefinition(), GetDefault<UOstraAIDef>());
    EXPECT_EQ(AI->FindStubById(Agent->GetStubId()), Agent) << "registered with the AI";
    ASSERT_NE(Second->GetPlacedAgent(), nullptr);
    EXPECT_NE(Second->GetPlacedAgent()->GetStubId(), Agent->GetStubId()) << "ids from the world's id service";
    EXPECT_NE(Agent->GetStubId(), 0u);

    Tick();
    EXPECT_EQ(First->GetPlacedAgent(), Agent) << "claimed once";

    // The id is copied before Destroy, so the lookup afterwards does not have to go through the
    // agent of a destroyed NPC.
    const uint32 Id = Agent->GetStubId();
    First->Destroy();
    EXPECT_EQ(AI->FindStubById(Id), nullptr) << "gone from the AI with its NPC";
    EXPECT_NE(AI->FindStubById(Second->GetPlacedAgent()->GetStubId()), nullptr);
}

TEST_F(FHumanoidNPCAgentTest, APlacedNPCsDefinitionIsAppliedBeforeItBeginsPlay)
{
    // The capture has to exist before the NPC is placed, because a message about a definition
    // applied too late would be logged during begin play, inside PlaceNPC.
    FLogCapture Log;
    AHumanoidNPCBase* NPC = PlaceNPC(UNPCAgentTestDefinition::StaticClass());
    Tick();
    Tick();
    ASSERT_NE(NPC->GetPlacedAgent(), nullptr);
    EXPECT_EQ(Log.Count("CharacterBegunPlay"), 0);
}

TEST_F(FHumanoidNPCAgentTest, AnNPCTakesNoAgentWithoutAnAIDefinitionWithAStubAlreadyOrWithTheAIOff)
{
    struct FCase
    {
        const char* Name;
        UClass* Definition;
        bool bHoldsStub;
        bool bAIOff;
    };
    // Each row gives one reason to go without an agent: no AI definition, no definition at all, a
    // stub already held, or the AI switched off. In the last two the definition does name an AI,
    // so the stub or the switch alone must prevent the claim.
    for (const FCase& Case : {FCase{"no AI definition", UAgentlessTestDefinition::StaticClass(), false, false},
                              FCase{"no definition", nullptr, false, false}, FCase{"a stub already", UAgentTestDefinition::StaticClass(), true, false},
                              FCase{"the AI off", UAgentTestDefinition::StaticClass(), false, true}})
    {
        // Set before PlaceNPC, since the NPC begins play inside it. The explicit 1 in the other
        // rows keeps them independent of their order in the table.
        AIOn.Set(Case.bAIOff ? "0" : "1");
        auto* Held = NewObject<UTestActorStub>(World());
        AHumanoidNPCBase* NPC = PlaceNPC(Case.Definition, FVector::ZeroVector(), Case.bHoldsStub ? Held : nullptr);
        Tick();
        Tick();
        EXPECT_EQ(NPC->GetPlacedAgent(), nullptr) << Case.Name;
        // In the stub row the NPC must still hold the very stub it was given, and in the other
        // rows it must hold none.
        EXPECT_EQ(NPC->StubComponent->GetStub(), Case.bHoldsStub ? Held : nullptr) << Case.Name;
        NPC->Destroy();
    }
}

TEST_F(FHumanoidNPCAgentTest, ThePopulationSpawnsAFarNPCWhoseMovementStepsLessOftenThanANearOnes)
{
    // One pawn of full quality near and one far at the default pawn limit of 100: the next loses a step.
    FScopedConsoleVariable NearFull("pop.Movement.MaxFullQualityPawns", "0.01");
    // Both limits are shares of the pawn limit: 0.01 of 100 is 1 pawn near and 1 pawn far at full
    // quality.
    FScopedConsoleVariable FarFull("pop.Movement.MinFullQualityPawns", "0.01");
    auto* Population = World()->GetSubsystem<UPopulationSystemInterface>();
    ASSERT_NE(Population, nullptr);
    Population->SetViewFrustum(FConvexVolume());
    Population->SetViewLocation(FVector());
    // The stubs keep a pointer to this local row, so it has to outlive their registration. They
    // are unregistered at the end of the test, while the row still exists.
    FCommunityRow Row;
    Row.PawnDefinition = TSoftClassPtr<UObject>(UAgentlessTestDefinition::StaticClass());
    Row.NPCRole = ENPCRole::Encounter_PartialSave;
    std::vector<UTestActorStub*> Stubs;
    // The view stands at the origin, so these places are 500 and 4000 units from it: one clearly
    // near stub and one clearly far.
    for (const auto& [Id, Location] : {std::pair{3u, FVector(500.0, 0.0, 0.0)}, std::pair{5u, FVector(4000.0, 0.0, 0.0)}})
    {
        // The name's number is made from the id, 4 for id 3 and 6 for id 5, so that the two stubs
        // do not share a name within the world.
        auto* Stub = NewObject<UTestActorStub>(World(), nullptr, FName(std::string_view("Npc"), int32(Id) + 1));
        Stub->Id = Id;
        Stub->Location = Location;
        Stub->Row = &Row;
        Stub->PhaseIndex = 0;
        // The qualified name picks the flags member of the base class UActorStub.
        Stub->UActorStub::Flags |= EActorStubFlag::Ready;
        Stub->StateFlags |= EActorStubStateFlag::RegisteredWithPopulation;
        ASSERT_TRUE(Population->RegisterStub(Stub));
        Stubs.push_back(Stub);
    }
    // Pawns arrive over several frames. The loop stops as soon as both stubs have one and gives up
    // after 20 frames, in which case the assertions on Near and Far fail.
    for (int32 Frame = 0; Frame < 20 && !(Stubs[0]->GetPawn() && Stubs[1]->GetPawn()); ++Frame)
    {
        Loop.Tick();
    }
    // One more full frame after both pawns exist, before their movement settings are read.
    Loop.Tick();
    auto* Near = Cast<AHumanoidNPCBase>(Stubs[0]->GetPawn());
    auto* Far = Cast<AHumanoidNPCBase>(Stubs[1]->GetPawn());
    ASSERT_NE(Near, nullptr);
    ASSERT_NE(Far, nullptr);
    const UOstraCharacterMovement* NearMovement = Near->GetOstraCharacterMovement();
    const UOstraCharacterMovement* FarMovement = Far->GetOstraCharacterMovement();
    // The near NPC keeps full significance, and a tick interval of 0 means that it steps every
    // frame.
    EXPECT_FLOAT_EQ(NearMovement->GetTickSignificance(), 1.0f);
    EXPECT_FLOAT_EQ(NearMovement->PrimaryComponentTick.TickInterval, 0.0f);
    EXPECT_LT(FarMovement->GetTickSignificance(), 1.0f);
    EXPECT_GT(FarMovement->PrimaryComponentTick.TickInterval, 0.0f) << "the far NPC steps less often";
    // The asynchronous movement step has a tick function of its own, which must slow down together
    // with the main one.
    EXPECT_FLOAT_EQ(FarMovement->AsyncMovementTickFunction.TickInterval, FarMovement->PrimaryComponentTick.TickInterval);
    for (UTestActorStub* Stub : Stubs)
    {
        Population->UnregisterStub(Stub);
    }
}
