// The game's anim instances: characters animate through the game's main instance, and its layers mirror it.
#include "AIDoubles.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "ActorStubDoubles.h"
#include "Animation/AnimMontage.h"
#include "Animation/AnimSequence.h"
#include "Animation/CombatAnimMetaData.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Components/CombatComponentBase.h"
#include "Content/AssetRegistry.h"
#include "Content/DataTable.h"
#include "Core/ConsoleManager.h"
#include "Core/Paths.h"
#include "EngineTestFixture.h"
#include "Framework/Character.h"
#include "Object/ClassRegistration.h"
#include "OstraAIService_CombatPose.h"
#include "OstraAITags.h"
#include "VantrelAIService_Combat.h"
#include "OstraBlueprintFunctionLibrary.h"
#include "QuestSystemDouble.h"
#include "Settings/CombatConfig.h"
#include "Settings/VantrelCombatSettings.h"
#include "Subsystems/CombatSubsystem.h"
#include "VantrelAIConfig.h"
#include "VantrelAnimBlueprintFunctionLibrary.h"
#include "VantrelAnimInstance.h"
#include "VantrelCharacterAnimInstance_AnimLayer.h"
#include "VantrelCinematicAnimInstance_AnimLayer.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>

// The plain fixture, for tests that need a world but no combat component or agent; the guard tests
// use CombatLayerTest below.
class VantrelAnimTest : public FEngineTest
{
};

TEST_F(VantrelAnimTest, TheGamesClassesSitOnTheLocomotionAndCinematicInstances)
{
    EXPECT_TRUE(UVantrelAnimInstance::StaticClass()->IsChildOf(UOstraCharacterAnimInstance::StaticClass()));
    EXPECT_TRUE(UVantrelCharacterAnimInstance_AnimLayer::StaticClass()->IsChildOf(UOstraCharacterAnimInstance_AnimLayer::StaticClass()));
    EXPECT_TRUE(UVantrelCinematicAnimInstance_AnimLayer::StaticClass()->IsChildOf(UCinematicAnimInstance::StaticClass()));
    // The script path names the class without its U prefix. Content refers to its parent class in
    // this form, so renaming the class or its module breaks this lookup as well as the assets.
    EXPECT_EQ(UClass::FindClass("/Script/VantrelAnim.VantrelAnimInstance"), UVantrelAnimInstance::StaticClass());
}

TEST_F(VantrelAnimTest, AMeshOfTheGamesInstanceFindsItAsItsLayersMainInstance)
{
    ACharacter* Character = World()->SpawnActor<ACharacter>();
    Character->GetMesh()->SetAnimInstanceClass(UVantrelAnimInstance::StaticClass());
    auto* Main = Cast<UVantrelAnimInstance>(Character->GetMesh()->GetAnimInstance());
    ASSERT_NE(Main, nullptr);
    // The layer is not linked here. It has the mesh as its outer, and that alone must lead it to
    // the main instance the mesh created.
    auto* Layer = NewObject<UVantrelCharacterAnimInstance_AnimLayer>(Character->GetMesh());
    EXPECT_EQ(Layer->GetMainAnimInstance(), Main);
    Main->Speed = 42.0f;
    // The worker's step is called directly and the main instance is not updated, so the 42 set
    // above can reach the layer only by being mirrored from the main instance's field.
    Layer->NativeThreadSafeUpdateAnimation(0.1f);
    EXPECT_EQ(Layer->Speed, 42.0f);
}

// --- the combat layer ---

namespace
{
// Gives the fixture's character an ability system that can be found through the interface, which a
// plain ACharacter does not offer.
class AGuardTestCharacter : public ACharacter, public IAbilitySystemInterface
{
    QS_CLASS(AGuardTestCharacter, ACharacter)
public:
    AGuardTestCharacter() { AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystem"); }
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return AbilitySystem; }
    UAbilitySystemComponent* AbilitySystem = nullptr;
};

// A fighter whose life and guard the test sets.
class UGuardTestCombat : public UCombatComponentBase
{
    QS_CLASS(UGuardTestCombat, UCombatComponentBase)
public:
    bool IsAlive() const override { return bAlive; }
    bool IsBlocking() const override { return bGuarding; }
    // Setting these flags does not change what an animation update sees. The layer reads the
    // component's snapshot, so RefreshThreadSafeState has to run after a change, as Guard does at
    // its end.
    bool bAlive = true;
    bool bGuarding = false;
    // The feet's pose, set by the test rather than read from a mesh.
    using UCombatComponentBase::Pose;
};

// A layer group of the tests' own. UGuardTestLayer therefore belongs to two groups, this one and
// the combat group it inherits from its base.
class UGuardTestGroup : public UAnimLayerInterface
{
    QS_CLASS(UGuardTestGroup, UAnimLayerInterface)
};
class IGuardTestGroup
{
    QS_INTERFACE(UGuardTestGroup)
};
class UGuardTestLayer : public UVantrelCharacterAnimInstance_AnimLayer, public IGuardTestGroup
{
    QS_CLASS(UGuardTestLayer, UVantrelCharacterAnimInstance_AnimLayer)
};
// A configuration class of the game's AI that lets the guard show while moving.
class UGuardWhileMovingAIConfig : public UVantrelAIConfig
{
    QS_CLASS(UGuardWhileMovingAIConfig, UVantrelAIConfig)
public:
    // Set in the constructor, so that the class's default object carries the value: the tests give
    // the agent the class through AIConfigClass and never create an instance of it.
    UGuardWhileMovingAIConfig() { bEnableGuardAnimationDuringMovement_TOLBRECK = true; }
};
} // namespace

// An implemented interface is named here as well as in the C++ base list, so a class that gains an
// interface needs both places changed.
QS_IMPLEMENT_CLASS(AGuardTestCharacter, "VantrelAnimTests", [](auto& C) { C.template Interface<IAbilitySystemInterface>(); })
QS_IMPLEMENT_CLASS(UGuardTestCombat, "VantrelAnimTests")
QS_IMPLEMENT_ABSTRACT_CLASS(UGuardTestGroup, "VantrelAnimTests")
QS_IMPLEMENT_CLASS(UGuardTestLayer, "VantrelAnimTests", [](auto& C) { C.template Interface<IGuardTestGroup>(); })
QS_IMPLEMENT_CLASS(UGuardWhileMovingAIConfig, "VantrelAnimTests")

// A character animated through the game's main instance with a combat component, run with the parallel update on
// (true) and inline (false). The agent, its board and its pose service are there for the tests that bind them.
class CombatLayerTest : public FEngineTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        // The doubles go in before the engine fixture starts and come out after it has shut down,
        // so the whole life of the world runs with them. The two lists pair up by position: the
        // first class stands in for the first of the second list, and so on.
        FServiceDoubles::Install({UTestAISubsystem::StaticClass(), UTestQuestSystem::StaticClass()},
                                 {UOstraAISubsystem::StaticClass(), UQuestSystemInterface::StaticClass()});
        FEngineTest::SetUp();
        Parallel = FConsoleManager::Get().FindVariable("a.ParallelAnimUpdate");
        ASSERT_NE(Parallel, nullptr);
        Parallel->Set(GetParam() ? "1" : "0");
        // The configuration has to be in the subsystem before a layer is linked, because a layer
        // reads its blend times from it once, at initialisation.
        Config = NewObject<UCombatConfig>(World());
        World()->GetSubsystem<UCombatSubsystem>()->CombatConfig = Config;
        Character = World()->SpawnActor<AGuardTestCharacter>();
        Character->GetMesh()->SetAnimInstanceClass(UVantrelAnimInstance::StaticClass());
        Main = Cast<UVantrelAnimInstance>(Character->GetMesh()->GetAnimInstance());
        ASSERT_NE(Main, nullptr);
        Fighter = Cast<UGuardTestCombat>(Character->AddComponentByClass(UGuardTestCombat::StaticClass()));
        Fighter->Activate(true);

        // The agent is complete here but not yet tied to the character; Link(true), or a test that
        // adds the stub component itself, does that. Until then a linked layer has just the combat
        // component to go by.
        Agent = NewObject<UTestAIStub>(World());
        Agent->Pawn = Character;
        Agent->StubState = UOstraAIStub::StubStateInitialized;
        Board = NewObject<UTestAIBoard>(World());
        Agent->Board = Board;
        // The service entry points at a member of the fixture. That member is destroyed after
        // TearDown has run, so the pointer stays good for as long as the world exists.
        Agent->Services.push_back({FGameplayTag::RequestGameplayTag("OstraAI.Service.Combat.Pose"), &PoseService});
    }
    void TearDown() override
    {
        // Console variables belong to the process, not to the world. Both switches go back to 0 so
        // that later tests do not inherit the parallel update or a running AI.
        Parallel->Set("0");
        FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 0");
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    // Links the layer, which initialises it; with bWithAgent the owner's stub is the agent and the AI is on.
    UGuardTestLayer* Link(bool bWithAgent = false)
    {
        // The switch and the stub component come before the link, because the layer looks for its
        // agent while it initialises. An agent added afterwards would not be picked up until the
        // layer is initialised again.
        if (bWithAgent)
        {
            FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 1");
            UTestStubComponent::AddTo(*Character, Agent);
        }
        Main->LinkAnimClassLayers(UGuardTestLayer::StaticClass());
        return Cast<UGuardTestLayer>(Main->GetLinkedAnimLayerInstanceByClass(UGuardTestLayer::StaticClass()));
    }
    void Update(float DeltaSeconds = 0.1f)
    {
        // With the parallel update on, the worker may still be writing the layer when
        // UpdateAnimation returns. Completing the update afterwards makes the fields safe to read;
        // both runs of the suite take the same path.
        Main->UpdateAnimation(DeltaSeconds);
        Character->GetMesh()->CompleteParallelAnimationUpdate();
    }
    void Guard(EBlockingDirection Direction, bool bLeftPose = false)
    {
        // The refresh at the end publishes flag, direction and pose together as one snapshot, so
        // it must stay last. The guard remains up until a test clears bGuarding and refreshes
        // again.
        Fighter->bGuarding = true;
        Fighter->BlockingDirection = Direction;
        Fighter->Pose.bLeftPoseActive = bLeftPose;
        Fighter->RefreshThreadSafeState();
    }
public:
    UAnimMontage* RootMotionMontage()
    {
        // Root motion needs both parts: the enabled flag and a root track that moves, here from 0
        // to 100 units along X over one second. The montage merely carries the sequence in a slot.
        auto* Sequence = NewObject<UAnimSequence>(World());
        Sequence->SequenceLength = 1.0f;
        Sequence->bEnableRootMotion = true;
        Sequence->BoneTracks.push_back({FName("root"), {FVector(), FVector(100, 0, 0)}, {}});
        auto* Montage = NewObject<UAnimMontage>(World());
        Montage->SequenceLength = 1.0f;
        Montage->SlotAnimTracks.push_back(FSlotAnimationTrack{FName("DefaultSlot"), {FAnimSegment{Sequence, 0.0f, 0.0f, 1.0f}}});
        return Montage;
    }

protected:
    static FGameplayTag Tag(const char* Name) { return FGameplayTag::RequestGameplayTag(Name); }
    // Builds a blend-time table in which the row is the state being left and the column the state
    // being entered. The row type is set before the first AddRow, so that the table knows the
    // layout of what it stores.
    static UDataTable* Matrix(UObject* Outer, const std::vector<std::pair<const char*, FQSBlendTimeMatrixRow>>& Rows)
    {
        auto* Table = NewObject<UDataTable>(Outer);
        Table->SetRowStruct(FQSBlendTimeMatrixRow::StaticStruct());
        for (const auto& [Name, Row] : Rows)
        {
            Table->AddRow(FName(Name), Row);
        }
        return Table;
    }

public:
    // These are public because the cases' lambdas reach them through a CombatLayerTest reference.
    // C++ does not let a derived test class use protected members through a reference to its base.
    IConsoleVariable* Parallel = nullptr;
    UCombatConfig* Config = nullptr;
    AGuardTestCharacter* Character = nullptr;
    UVantrelAnimInstance* Main = nullptr;
    UGuardTestCombat* Fighter = nullptr;
    UTestAIStub* Agent = nullptr;
    UTestAIBoard* Board = nullptr;
    FVantrelAIService_CombatPose PoseService;
};

// Bool() yields false and true, so every TEST_P below runs twice, once inline and once with the
// worker, and must give the same result both times.
INSTANTIATE_TEST_SUITE_P(ParallelAndInline, CombatLayerTest, ::testing::Bool());

// The bits are 1 top, 2 bottom, 4 left and 8 right. Top or bottom wins over a side: 5 is top with
// left and aims straight up, 10 is bottom with right and aims straight down. Contradictory sets
// such as 3 (top and bottom) or 12 (left and right) give zero, as does 0.
TEST(CombatLayerGuardAim, EachGuardDirectionAimsWhereItsBitsPoint)
{
    const std::map<uint8, FVector2D> Aims = {{1, {0, 1}}, {5, {0, 1}}, {9, {0, 1}}, {2, {0, -1}}, {6, {0, -1}}, {10, {0, -1}}, {4, {-1, 0}}, {8, {1, 0}}};
    // Runs through all 16 values of the four bits, so combinations missing from the map are
    // checked to give zero rather than left out.
    for (int32 Direction = 0; Direction < 16; ++Direction)
    {
        const auto Found = Aims.find(uint8(Direction));
        EXPECT_EQ(UVantrelCharacterAnimInstance_AnimLayer::GetGuardAimVector(uint8(Direction)), Found != Aims.end() ? Found->second : FVector2D())
            << "direction " << Direction;
    }
}

TEST_P(CombatLayerTest, TakesItsBlendTimesFromTheGlobalMatrixAtInitialisation)
{
    struct FCase
    {
        const char* Name;
        bool bMatrix;
        bool bGuardRow;
        float In, Out, Blend;
    };
    // Three cells matter. NoAnimation to Guard is the blend-in time (0.3), Guard to NoAnimation
    // the blend-out time (0.15), and Guard to Guard the time the aim takes from one direction to
    // another (0.5).
    FQSBlendTimeMatrixRow FromNothing;
    FromNothing.Guard = 0.3f;
    FQSBlendTimeMatrixRow FromGuard;
    FromGuard.NoAnimation = 0.15f;
    FromGuard.Guard = 0.5f;
    // Without a matrix the layer keeps its own 0.25 for both times and the blend keeps 0.2. With a
    // matrix that lacks the Guard row, the lookup's -1 shows up unchanged as the blend-out time,
    // while the aim blend is held at 0.
    for (const FCase& Case : {FCase{"no matrix: the defaults", false, false, 0.25f, 0.25f, 0.2f}, FCase{"both rows", true, true, 0.3f, 0.15f, 0.5f},
                              FCase{"no guard row: out -1, the blend never below 0", true, false, 0.3f, -1.0f, 0.0f}})
    {
        Config->GlobalBlendTimes = TSoftObjectPtr<UDataTable>();
        if (Case.bMatrix)
        {
            std::vector<std::pair<const char*, FQSBlendTimeMatrixRow>> Rows{{"NoAnimation", FromNothing}};
            if (Case.bGuardRow)
            {
                Rows.emplace_back("Guard", FromGuard);
            }
            Config->GlobalBlendTimes = Matrix(Config, Rows);
        }
        // The times are read when a layer initialises, so the previous layer is unlinked and the
        // next link starts from this case's table.
        Main->UnlinkAnimClassLayers(UGuardTestLayer::StaticClass());
        UGuardTestLayer* Layer = Link();
        ASSERT_NE(Layer, nullptr);
        EXPECT_EQ(Layer->CombatComponent, Fighter) << Case.Name;
        EXPECT_FLOAT_EQ(Layer->GuardBlendInTime, Case.In) << Case.Name;
        EXPECT_FLOAT_EQ(Layer->GuardBlendOutTime, Case.Out) << Case.Name;
        EXPECT_FLOAT_EQ(Layer->GuardBlend.GetBlendTime(), Case.Blend) << Case.Name;
    }
}

TEST_P(CombatLayerTest, ShowsTheCombatComponentsGuardSnapshot)
{
    struct FCase
    {
        const char* Name;
        bool bAllowed;
        bool bAlive;
        bool bBlocking, bInCombat, bLeft, bRight;
        uint8 Direction;
    };
    // The guard is Left with the left pose active in all three cases, so the expected direction
    // stays 4. Disallowing left poses clears the left pose and the wish for the right pose
    // together, and leaves blocking and combat alone. Death clears all the flags but not the
    // direction.
    for (const FCase& Case : {FCase{"alive, left allowed", true, true, true, true, true, true, 4},
                              FCase{"left poses not allowed", false, true, true, true, false, false, 4},
                              FCase{"dead: nothing but the direction", true, false, false, false, false, false, 4}})
    {
        Main->UnlinkAnimClassLayers(UGuardTestLayer::StaticClass());
        UGuardTestLayer* Layer = Link();
        Layer->bLeftPoseAllowed = Case.bAllowed;
        // Life is set before Guard, because Guard takes the snapshot; set afterwards, the change
        // would not be in what the layer reads.
        Fighter->bAlive = Case.bAlive;
        Guard(EBlockingDirection::Left, true);
        Update();
        EXPECT_EQ(Layer->bIsBlocking, Case.bBlocking) << Case.Name;
        EXPECT_EQ(Layer->bIsInCombat, Case.bInCombat) << Case.Name;
        EXPECT_EQ(Layer->bLeftPose, Case.bLeft) << Case.Name;
        EXPECT_EQ(Layer->bWantsRightPose, Case.bRight) << Case.Name;
        EXPECT_FALSE(Layer->bPelvisLeftPose) << Case.Name;
        EXPECT_FALSE(Layer->bSwordSimulationEnabled) << Case.Name << ": no sheathed-weapon holder";
        EXPECT_EQ(Layer->GuardState.GuardDirection, Case.Direction) << Case.Name;
    }
}

TEST_P(CombatLayerTest, KeepsItsCopyWhileTheGameThreadHoldsTheLock)
{
    UGuardTestLayer* Layer = Link();
    Guard(EBlockingDirection::Right);
    Update();
    ASSERT_TRUE(Layer->bIsBlocking);
    // The lowered guard is published before the lock is taken. The snapshot is then already new,
    // and only the failed try-lock can explain why the layer still shows the old one.
    Fighter->bGuarding = false;
    Fighter->RefreshThreadSafeState();
    {
        // The lock is released after Update has returned, so a layer that waited for it instead of
        // trying once would hang here.
        std::scoped_lock Held(Fighter->GetThreadSafeLock());
        Update();
    }
    EXPECT_TRUE(Layer->bIsBlocking) << "the previous copy stays";
    EXPECT_EQ(Layer->GuardState.GuardDirection, 8);
    Update();
    EXPECT_FALSE(Layer->bIsBlocking);
}

TEST_P(CombatLayerTest, WithoutItsCombatComponentTheGuardBoolsClearAndTheDirectionStays)
{
    UGuardTestLayer* Layer = Link();
    Guard(EBlockingDirection::Top, true);
    Update();
    ASSERT_TRUE(Layer->bIsBlocking);
    // The layer loses its source after it has taken one snapshot. The flags must not stay frozen
    // in a guard that nobody holds any more, while the direction keeps its last value, 1 for top.
    Fighter->DestroyComponent();
    Update();
    EXPECT_FALSE(Layer->bIsBlocking || Layer->bIsInCombat || Layer->bLeftPose || Layer->bPelvisLeftPose || Layer->bWantsRightPose ||
                 Layer->bSwordSimulationEnabled);
    EXPECT_EQ(Layer->GuardState.GuardDirection, 1);
}

TEST_P(CombatLayerTest, TheGuardAimBlendsFromWhereItIsToTheNewDirection)
{
    Config->GlobalBlendTimes = Matrix(Config, {{"Guard", [] {
                                                   FQSBlendTimeMatrixRow Row;
                                                   Row.Guard = 0.5f;
                                                   return Row;
                                               }()}});
    UGuardTestLayer* Layer = Link();
    Update(0.25f);
    EXPECT_EQ(Layer->GuardAimOffset, FVector2D());
    // The aim travels from (0, 0) to (-1, 0) in 0.5 seconds, so one step of 0.25 gives -0.5 and
    // the second arrives.
    Guard(EBlockingDirection::Left);
    Update(0.25f);
    EXPECT_NEAR(Layer->GuardAimOffset.X, -0.5, 1e-6);
    Update(0.25f);
    EXPECT_NEAR(Layer->GuardAimOffset.X, -1.0, 1e-6);
    // The new blend starts at the aim reached so far: halfway from (-1, 0) to (0, 1) is (-0.5,
    // 0.5). The last step of 1.0 second overshoots the remaining 0.25 and must stop exactly on the
    // target.
    Guard(EBlockingDirection::Top);
    Update(0.25f);
    EXPECT_NEAR(Layer->GuardAimOffset.X, -0.5, 1e-6) << "from the left aim, halfway";
    EXPECT_NEAR(Layer->GuardAimOffset.Y, 0.5, 1e-6);
    Update(1.0f);
    EXPECT_EQ(Layer->GuardAimOffset, FVector2D(0.0, 1.0));
}

TEST_P(CombatLayerTest, ALiveAgentsBoardDecidesTheGuard)
{
    struct FCase
    {
        const char* Name;
        std::function<void(CombatLayerTest&)> Arrange;
        bool bBlocking;
        uint8 Direction;
        bool bInCombat = true;
    };
    // A guard that is not shown also loses its direction, which becomes 0. Movement is judged per
    // axis against 0.01: a Y speed of 0.02 counts as moving, while (0.01, -0.01, 0.01) counts as
    // standing although its length is about 0.017. Being out of combat does not lower the guard.
    const std::vector<FCase> Cases = {
        {"guard shown, standing", [](CombatLayerTest&) {}, true, 8},
        {"bottom", [](CombatLayerTest& T) { T.Board->Combat.BlockingDirection = Tag("OstraAI.Direction.Bottom"); }, true, 2},
        {"left", [](CombatLayerTest& T) { T.Board->Combat.BlockingDirection = Tag("OstraAI.Direction.Left"); }, true, 4},
        {"top", [](CombatLayerTest& T) { T.Board->Combat.BlockingDirection = Tag("OstraAI.Direction.Top"); }, true, 1},
        {"no blocking direction", [](CombatLayerTest& T) { T.Board->Combat.BlockingDirection = FGameplayTag(); }, false, 0},
        {"guard not to be shown", [](CombatLayerTest& T) { T.Board->Combat.bShouldShowGuardOnAnimation = false; }, false, 0},
        {"moving", [](CombatLayerTest& T) { T.Character->GetCharacterMovement()->Velocity = FVector(0, 0.02, 0); }, false, 0},
        {"moving within 0.01", [](CombatLayerTest& T) { T.Character->GetCharacterMovement()->Velocity = FVector(0.01, -0.01, 0.01); }, true, 8},
        {"moving, the game's configuration allows it",
         [](CombatLayerTest& T) {
             T.Character->GetCharacterMovement()->Velocity = FVector(300, 0, 0);
             // The configuration's flag lifts the movement rule, so at a speed of 300 the guard
             // still shows with the board's direction, 8.
             T.Agent->AIConfigClass = UGuardWhileMovingAIConfig::StaticClass();
         },
         true, 8},
        {"moving, a configuration of another class", [](CombatLayerTest& T) {
             T.Character->GetCharacterMovement()->Velocity = FVector(300, 0, 0);
             // UObject is not a configuration of the game's AI and has no such flag, so the
             // movement rule stays in force.
             T.Agent->AIConfigClass = UObject::StaticClass();
         },
         false, 0},
        {"out of combat", [](CombatLayerTest& T) { T.Board->Combat.bInCombat = false; }, true, 8, false},
        {"a root-motion montage plays on the pawn's instance", [](CombatLayerTest& T) { ASSERT_GT(T.Main->Montage_Play(T.RootMotionMontage()), 0.0f); }, false, 0},
    };
    for (const FCase& Case : Cases)
    {
        // All cases share one character, agent and board. Whatever a case may change is put back
        // first, then the case applies its own change, and the layer is linked last.
        Main->UnlinkAnimClassLayers(UGuardTestLayer::StaticClass());
        Character->GetCharacterMovement()->Velocity = FVector();
        Agent->AIConfigClass = nullptr;
        Board->Combat.bInCombat = true;
        Board->Combat.BlockingDirection = Tag("OstraAI.Direction.Right");
        Board->Combat.bShouldShowGuardOnAnimation = true;
        Board->CharacterPose = Tag("OstraAI.CharacterPose.Left");
        // The combat component claims a left guard (4) while the board says right (8). An 8, or no
        // guard at all, therefore shows that the board was asked and the component was not.
        Guard(EBlockingDirection::Left, true);
        Case.Arrange(*this);
        UGuardTestLayer* Layer = Link(true);
        ASSERT_EQ(Layer->AIAgent.Get(), Agent);
        EXPECT_EQ(Layer->CombatPoseService, &PoseService);
        // The pose service is never ticked in this test, so its record holds no guard; the
        // expected values come from the board, read during the update.
        Update();
        EXPECT_EQ(Layer->bIsBlocking, Case.bBlocking) << Case.Name;
        EXPECT_EQ(Layer->GuardState.GuardDirection, Case.Direction) << Case.Name;
        EXPECT_EQ(Layer->bIsInCombat, Case.bInCombat) << Case.Name;
        EXPECT_EQ(Layer->bLeftPose, Case.bInCombat) << Case.Name << ": the board's left pose, in combat only";
        EXPECT_FALSE(Layer->bSwordSimulationEnabled) << Case.Name;
        // Stops the root-motion montage at once, without a blend-out, so that it cannot suppress
        // the guard of a case that might follow it.
        Main->StopAllMontages(0.0f);
    }
}

TEST_P(CombatLayerTest, TheCombatComponentDecidesWhenTheAgentCannotOrItsStateSaysSo)
{
    struct FCase
    {
        const char* Name;
        std::function<void(CombatLayerTest&)> Arrange;
        bool bAISwitch = true;
    };
    // An agent counts as live when it is not the player's, has a board that is not dead, and is
    // ready. The deinitialised bit makes it unready even with the initialised bit still set.
    const std::vector<FCase> Cases = {
        {"the player's agent", [](CombatLayerTest& T) { T.Agent->Id = 1; }},
        {"dead board", [](CombatLayerTest& T) { T.Board->bIsDead = true; }},
        {"no board", [](CombatLayerTest& T) { T.Agent->Board = nullptr; }},
        {"agent not ready", [](CombatLayerTest& T) { T.Agent->StubState = UOstraAIStub::StubStateInitialized | UOstraAIStub::StubStateDeinitialized; }},
        {"AI switched off", [](CombatLayerTest&) {}, false},
    };
    for (const FCase& Case : Cases)
    {
        Main->UnlinkAnimClassLayers(UGuardTestLayer::StaticClass());
        Agent->Id = 0;
        Agent->Board = Board;
        Board->bIsDead = false;
        Agent->StubState = UOstraAIStub::StubStateInitialized;
        // An empty board describes no fight and no guard. The blocking with direction 2 expected
        // below can then come only from the combat component's bottom guard.
        Board->Combat = {};
        Guard(EBlockingDirection::Bottom);
        Case.Arrange(*this);
        UTestStubComponent::AddTo(*Character, Agent);
        // The stub is added and the switch set by hand, because Link(true) would always turn the
        // AI on. Link() leaves both as they are.
        FConsoleManager::Get().ProcessLine(Case.bAISwitch ? "ov.ai.Subsystem 1" : "ov.ai.Subsystem 0");
        UGuardTestLayer* Layer = Link();
        // The layer keeps hold of an agent it cannot use at the moment; whether the agent is live
        // is decided at update time. Just the switched-off AI leaves it without one.
        EXPECT_EQ(Layer->AIAgent.IsValid(), Case.bAISwitch) << Case.Name;
        Update();
        EXPECT_TRUE(Layer->bIsBlocking) << Case.Name;
        EXPECT_EQ(Layer->GuardState.GuardDirection, 2) << Case.Name;
    }
}

TEST_P(CombatLayerTest, TheGameThreadCopiesThePoseServicesRecordForALiveAgent)
{
    UGuardTestLayer* Layer = Link(true);
    // The values follow the record's order: blocking, in combat, left pose, pelvis left pose,
    // wants right pose, direction, sword simulation. The game-thread step is called on its own, so
    // the worker's reading of the board cannot overwrite the copy.
    PoseService.GuardState = {true, true, true, false, true, 8, true};
    Layer->NativeUpdateAnimation(0.1f);
    EXPECT_TRUE(Layer->bIsBlocking);
    EXPECT_TRUE(Layer->bIsInCombat);
    EXPECT_TRUE(Layer->bLeftPose);
    EXPECT_TRUE(Layer->GuardState.bSwordSimulation);
    EXPECT_EQ(Layer->GuardState.GuardDirection, 8);

    // The record still says left pose; the layer's setting masks it while copying, so the service
    // need not know about the setting.
    Layer->bLeftPoseAllowed = false;
    Layer->NativeUpdateAnimation(0.1f);
    EXPECT_FALSE(Layer->bLeftPose);

    // The record is emptied at the same time, so a copy made in spite of the missing pawn would
    // show up as a dropped guard.
    Agent->Pawn = nullptr;
    PoseService.GuardState = {};
    Layer->NativeUpdateAnimation(0.1f);
    EXPECT_TRUE(Layer->bIsBlocking) << "without the agent's pawn nothing is copied";
}

TEST_P(CombatLayerTest, TheGamesPoseServiceWritesTheAgentsGuardAndTheLayerShowsIt)
{
    UGuardTestLayer* Layer = Link(true);
    // The service reads the board through its owner, so the owner is set before OnInitialize and
    // the first tick.
    OstraAIService::SetOwner(PoseService, Agent);
    PoseService.OnInitialize();
    Board->Combat.bInCombat = true;
    Board->Combat.BlockingDirection = TAG_OstraAI_Direction_Left;
    Board->Combat.bShouldShowGuardOnAnimation = true;
    // The guard takes two steps: the tick turns the board into the service's record, and the
    // layer's game-thread update copies that record. A board change is not visible in the record
    // before the next tick.
    PoseService.OnTick(0.1f);
    EXPECT_TRUE(PoseService.GuardState.bInCombat);
    EXPECT_TRUE(PoseService.GuardState.bBlocking);
    EXPECT_EQ(PoseService.GuardState.GuardDirection, 4);
    Layer->NativeUpdateAnimation(0.1f);
    EXPECT_TRUE(Layer->bIsBlocking);
    EXPECT_TRUE(Layer->bIsInCombat);
    EXPECT_EQ(Layer->GuardState.GuardDirection, 4);

    // A guard not shown on the animation is no guard of the record; the fight still is.
    Board->Combat.bShouldShowGuardOnAnimation = false;
    PoseService.OnTick(0.1f);
    EXPECT_FALSE(PoseService.GuardState.bBlocking);
    EXPECT_EQ(PoseService.GuardState.GuardDirection, 0);
    EXPECT_TRUE(PoseService.GuardState.bInCombat);
    Layer->NativeUpdateAnimation(0.1f);
    EXPECT_FALSE(Layer->bIsBlocking);
}

TEST_F(VantrelAnimTest, BloodShowsUnlessTheCombatSettingsListTheCurrentRegion)
{
    // The cases assume that the current region is Global: the second list leaves it out and the
    // third contains it. In another region their expected results would mean nothing, so the test
    // stops here.
    ASSERT_EQ(UOstraBlueprintFunctionLibrary::GetSKURegion(), EOstraSKURegion::Global);
    struct FCase
    {
        std::vector<EOstraSKURegion> NoBlood;
        bool bVisible;
    };
    for (const FCase& Case : {FCase{{}, true}, FCase{{EOstraSKURegion::Japan, EOstraSKURegion::Germany}, true},
                              FCase{{EOstraSKURegion::Germany, EOstraSKURegion::Global}, false}})
    {
        ChangeDefaults<UVantrelCombatSettings>()->SKURegionsWithNoCombatBlood = Case.NoBlood;
        EXPECT_EQ(UVantrelAnimBlueprintFunctionLibrary::ShouldBloodBeVisibleInCurrentSKURegion(), Case.bVisible) << Case.NoBlood.size() << " regions";
    }
}

TEST_P(CombatLayerTest, InitialisingAgainKeepsNothingOfTheEarlierAgent)
{
    UGuardTestLayer* Layer = Link(true);
    ASSERT_EQ(Layer->AIAgent.Get(), Agent);
    // With the AI off, the second initialisation finds no agent. It must also clear what the first
    // one stored: the pose service belongs to the agent, and a pointer kept without its owner
    // could dangle. The combat component is simply found again.
    FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 0");
    Layer->InitializeAnimation();
    EXPECT_FALSE(Layer->AIAgent.IsValid());
    EXPECT_EQ(Layer->CombatPoseService, nullptr);
    EXPECT_EQ(Layer->CombatComponent, Fighter);
}

TEST_P(CombatLayerTest, AContentLayerSetsTheGuardBlendsTimeAndShape)
{
    const FString Root = FPaths::Combine(FPaths::ProjectSavedDir(), "GuardLayerContent");
    std::filesystem::create_directories(Root);
    // The asset derives from the test layer and overrides just the blend's time and shape, as a
    // layer made in content would.
    std::ofstream(Root + "/ABP_GuardLayer.json") << R"({"Class": "Blueprint", "ParentClass": "/Script/VantrelAnimTests.GuardTestLayer",
        "Defaults": {"GuardBlendArgs": {"BlendTime": 0.45, "BlendOption": "HermiteCubic"}}})";
    FAssetRegistry::Get().SetContentRoot(Root);
    UClass* LayerClass = TSoftClassPtr<UAnimInstance>(FSoftObjectPath("/Game/ABP_GuardLayer.ABP_GuardLayer_C")).LoadSynchronous();
    // The content root is shared by the process, so it is cleared before the first assertion; a
    // failure below then cannot leave it set for other tests.
    FAssetRegistry::Get().ClearContentRoot();
    ASSERT_NE(LayerClass, nullptr);
    Main->LinkAnimClassLayers(LayerClass);
    const auto* Layer = Cast<UGuardTestLayer>(Main->GetLinkedAnimLayerInstanceByClass(LayerClass));
    ASSERT_NE(Layer, nullptr);
    EXPECT_FLOAT_EQ(Layer->GuardBlendArgs.BlendTime, 0.45f);
    EXPECT_EQ(Layer->GuardBlend.GetBlendOption(), EAlphaBlendOption::HermiteCubic);
    // Linking initialises the layer, which hands the content's settings to the running blend. A
    // matrix with a Guard row would replace the 0.45, as the blend-time test above shows with 0.5.
    EXPECT_FLOAT_EQ(Layer->GuardBlend.GetBlendTime(), 0.45f) << "no blend-time matrix: the content's time";
}
