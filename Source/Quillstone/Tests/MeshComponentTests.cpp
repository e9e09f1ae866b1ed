// The game's mesh components: the leader's forced initial pose tick and the significance of budgeted meshes.
#include "Animation/AnimationBudgetAllocator.h"
#include "Characters/Meshes/QuillstoneLeaderMeshComponent.h"
#include "Characters/Meshes/QuillstoneMeshSignificance.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "Cinematic/CinematicCharacter.h"
#include "Cinematic/CinematicSubsystem.h"
#include "EngineTestFixture.h"
#include "Framework/ActorSignificance.h"
#include "Framework/PlayerCameraManager.h"
#include "Framework/PlayerController.h"
#include "Object/ClassRegistration.h"
#include "PopulationVisibilityInterface.h"
#include "QuillstoneConsoleVariables.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
class ATestPopulationPawn : public AActor, public IPopulationVisibilityInterface
{
    QS_CLASS(ATestPopulationPawn, AActor)
public:
    // Values 1 and 2 show the pawn and any other value hides it, so 0 and 3 both give false.
    void SetPopulationVisibility(uint8 Visibility) override { bVisible = Visibility == 1 || Visibility == 2; }
    bool GetPopulationVisibility() const override { return bVisible; }
    bool bVisible = true;
};
class ATestDialogueCharacter : public ACinematicCharacter
{
    QS_CLASS(ATestDialogueCharacter, ACinematicCharacter)
public:
    // Empty overrides, so switching cinematic mode on in a test changes the mode without saving or
    // restoring any character state here.
    void StoreCharacterStates(const FCinematicModeStateOverrides&) override {}
    void RestoreCharacterStates() override {}
};
} // namespace

QS_IMPLEMENT_CLASS(ATestPopulationPawn, "QuillstoneTests", [](auto& C) { C.template Interface<IPopulationVisibilityInterface>(); })
QS_IMPLEMENT_CLASS(ATestDialogueCharacter, "QuillstoneTests")

namespace
{
class MeshComponentTest : public FEngineTest
{
protected:
    // Other suites change the variable too.
    void SetUp() override
    {
        FEngineTest::SetUp();
        QuillstoneCVars::InitialTickPose = 0;
    }
    void TearDown() override
    {
        // The variable is global, so a test that sets it to 1 would otherwise leave it on for
        // whatever runs next.
        QuillstoneCVars::InitialTickPose = 0;
        FEngineTest::TearDown();
    }
    template <typename TMesh = UQuillstoneSkeletalMeshComponent>
    TMesh* AddMesh(AActor* Owner) const
    {
        return Cast<TMesh>(Owner->AddComponentByClass(TMesh::StaticClass()));
    }
    // An unrendered leader that ticks only when rendered, so every forced answer shows.
    UQuillstoneLeaderMeshComponent* UnrenderedLeader() const
    {
        auto* Leader = AddMesh<UQuillstoneLeaderMeshComponent>(World()->SpawnActor<AActor>());
        // Together with the unrendered mark below, this makes the ordinary answer "do not tick". A
        // true answer can then come only from the forced initial pose.
        Leader->VisibilityBasedAnimTickOption = EVisibilityBasedAnimTickOption::OnlyTickPoseWhenRendered;
        Leader->MarkNotRendered();
        return Leader;
    }
    // The camera of the first player controller, placed at the location.
    void PlaceCamera(const FVector& Location) const
    {
        APlayerController* Controller = World()->GetFirstPlayerController();
        // A failed ASSERT returns from this helper only, not from the test that called it, so the
        // test would go on with the camera where it was.
        ASSERT_NE(Controller, nullptr);
        ASSERT_NE(Controller->PlayerCameraManager, nullptr);
        AActor* Eye = World()->SpawnActor<AActor>();
        // An actor's location lives in its root component, so the bare actor needs one before it
        // is moved.
        Eye->SetRootComponent(NewObject<USceneComponent>(Eye));
        Eye->SetActorLocation(Location);
        Controller->PlayerCameraManager->SetViewTarget(Eye);
        // Updates the camera by hand with no time passing, so the new view target counts at once,
        // without a world tick.
        Controller->PlayerCameraManager->UpdateCamera(0.0f);
    }
    template <typename TActor>
    TActor* SpawnAt(const FVector& Location) const
    {
        auto* Actor = World()->SpawnActor<TActor>();
        // Classes that bring their own root keep it. The others get a plain scene component,
        // without which the location below would have nowhere to go.
        if (!Actor->GetRootComponent())
        {
            Actor->SetRootComponent(NewObject<USceneComponent>(Actor));
        }
        Actor->SetActorLocation(Location);
        return Actor;
    }
};
} // namespace

// The fixture has set the variable to 0. The leader still starts with its initial flag raised, yet
// it refuses both questions because it is unrendered. One pose tick then drops the initial flag
// without ever raising the "was" flag, so no forced tick follows later.
TEST_F(MeshComponentTest, WithoutTheVariableTheLeaderAnswersLikeABudgetedMeshAndClearsItsFlags)
{
    UQuillstoneLeaderMeshComponent* Leader = UnrenderedLeader();
    EXPECT_TRUE(Leader->bInitialTickPose);
    EXPECT_FALSE(Leader->bWasInitialTickPose);
    EXPECT_FALSE(Leader->ShouldTickPose());
    EXPECT_FALSE(Leader->ShouldUpdateBoneTransforms());
    Leader->TickPose(1.0f / 60, false);
    EXPECT_FALSE(Leader->bInitialTickPose);
    EXPECT_FALSE(Leader->bWasInitialTickPose);
    EXPECT_FALSE(Leader->ShouldTickPose());
}

TEST_F(MeshComponentTest, WithTheVariableTheFirstTwoPoseTicksAreForcedAndOnlyTheFirstRefreshesBones)
{
    QuillstoneCVars::InitialTickPose = 1;
    UQuillstoneLeaderMeshComponent* Leader = UnrenderedLeader();
    struct FStep
    {
        bool bTicks;
        bool bRefreshes;
    };
    // One row for each moment before a pose tick. Before the first, both answers are forced;
    // before the second, only the pose tick is; before the third, the leader is back to the
    // unrendered answer, false for both. The questions come before TickPose in the loop because
    // that call moves the leader to its next row.
    const FStep Steps[] = {{true, true}, {true, false}, {false, false}};
    for (int32 Index = 0; Index < 3; ++Index)
    {
        EXPECT_EQ(Leader->ShouldTickPose(), Steps[Index].bTicks) << "before pose tick " << Index + 1;
        EXPECT_EQ(Leader->ShouldUpdateBoneTransforms(), Steps[Index].bRefreshes) << "before pose tick " << Index + 1;
        Leader->TickPose(1.0f / 60, false);
    }
}

// A mesh ranked by distance scores minus the squared distance in centimetres from the camera to
// its actor, so nearer means higher. A hidden population pawn loses a further 100000000, the
// square of 100 m. At 2 m it scores -(200 * 200) - 100000000 = -100040000, just below the visible
// pawn at 100 m.
TEST_F(MeshComponentTest, SignificanceRanksThePlayerAndCinematicModeFirstAndHiddenPopulationLast)
{
    const FVector CameraAt(1000, 2000, 300);
    PlaceCamera(CameraAt);
    auto* Visible = SpawnAt<ATestPopulationPawn>(CameraAt + FVector(10000, 0, 0));
    auto* Hidden = SpawnAt<ATestPopulationPawn>(CameraAt + FVector(0, 200, 0));
    Hidden->bVisible = false;
    auto* Plain = SpawnAt<AActor>(CameraAt + FVector(0, 0, 300));
    auto* Player = World()->SpawnActor<AQuillstonePlayerCharacter>();
    // At 9 km the distance rule would give about -8.1e11, so the expected 10 shows that distance
    // plays no part for the player.
    Player->SetActorLocation(CameraAt + FVector(900000, 0, 0));
    auto* Speaker = SpawnAt<ATestDialogueCharacter>(CameraAt + FVector(900000, 0, 0));
    // The same class as the speaker but left out of cinematic mode, and only 1 m from the camera.
    // It scores -(100 * 100) = -10000, so the mode raises the speaker to 10, not the class.
    auto* Listener = SpawnAt<ATestDialogueCharacter>(CameraAt + FVector(100, 0, 0));
    Speaker->SetCinematicMode(true);
    // The transient package is its outer, so the mesh has neither an owning actor nor a world to
    // find a camera in.
    auto* Orphan = NewObject<UQuillstoneSkeletalMeshComponent>(GetTransientPackage());

    struct FCase
    {
        const char* What;
        const USkeletalMeshComponentBudgeted* Mesh;
        float Expected;
    };
    const FCase Cases[] = {
        {"a mesh without a world", Orphan, -1000000.0f},
        {"the player, far away", AddMesh(Player), 10.0f},
        {"a character in cinematic mode, far away", AddMesh(Speaker), 10.0f},
        {"a cinematic character out of cinematic mode ranks by distance", AddMesh(Listener), -10000.0f},
        {"a visible population pawn 100 m away", AddMesh(Visible), -100000000.0f},
        {"a hidden population pawn 2 m away", AddMesh(Hidden), -100040000.0f},
        {"an actor without the interface counts as visible", AddMesh(Plain), -90000.0f},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_FLOAT_EQ(QuillstoneMeshSignificance::Calculate(Case.Mesh), Case.Expected) << Case.What;
        // The main module installed it as the budget's function.
        EXPECT_FLOAT_EQ(USkeletalMeshComponentBudgeted::OnCalculateSignificance().Execute(Case.Mesh), Case.Expected) << Case.What;
    }
}

// Both actors stand on the same spot and differ in cinematic mode. The plain one falls back to the
// score of a mesh without a world, since there is no camera to measure from, while the cinematic
// one still gets 10 and so needs no camera.
TEST_F(MeshComponentTest, WithoutACameraManagerEveryOtherMeshIsUnknown)
{
    APlayerController* Controller = World()->GetFirstPlayerController();
    ASSERT_NE(Controller, nullptr);
    APlayerCameraManager* Camera = Controller->PlayerCameraManager;
    Controller->PlayerCameraManager = nullptr;
    auto* Near = SpawnAt<AActor>(FVector(0, 0, 0));
    auto* Puppet = SpawnAt<ATestDialogueCharacter>(FVector(0, 0, 0));
    Puppet->SetCinematicMode(true);
    EXPECT_FLOAT_EQ(QuillstoneMeshSignificance::Calculate(AddMesh(Near)), -1000000.0f);
    EXPECT_FLOAT_EQ(QuillstoneMeshSignificance::Calculate(AddMesh(Puppet)), 10.0f);
    // Gives the controller its manager back before the fixture tears the engine down. The checks
    // above are EXPECTs, so a failure there still reaches this line.
    Controller->PlayerCameraManager = Camera;
}

// Two actors carry three meshes each. The calculation counter must rise by the number of actors
// asked for, not by the number of meshes, which holds only if the first answer of a frame is kept
// and shared.
TEST_F(MeshComponentTest, EachActorsSignificanceIsCalculatedOncePerFrameForAllItsMeshesAndOtherCallers)
{
    PlaceCamera(FVector(0, 0, 0));
    AActor* Near = SpawnAt<AActor>(FVector(100, 0, 0));
    AActor* Far = SpawnAt<AActor>(FVector(300, 0, 0));
    std::vector<UQuillstoneSkeletalMeshComponent*> Meshes;
    for (AActor* Owner : {Near, Far})
    {
        for (int32 Index = 0; Index < 3; ++Index)
        {
            UQuillstoneSkeletalMeshComponent* Mesh = AddMesh(Owner);
            // Only meshes with this flag are counted into the set of asked owners below.
            Mesh->bAutoCalculateSignificance = true;
            Meshes.push_back(Mesh);
        }
    }
    FAnimationBudgetAllocator* Budget = FAnimationBudgetAllocator::Find(World());
    ASSERT_NE(Budget, nullptr);
    // Every owner whose meshes the budget asks for: the two here, and whatever the map holds.
    std::set<const AActor*> Asked;
    // The set keeps one entry per owner however many meshes it has, which makes its size the
    // expected number of calculations in a frame.
    for (const USkeletalMeshComponentBudgeted* Mesh : Budget->GetRegisteredComponents())
    {
        if (Mesh->bAutoCalculateSignificance)
        {
            Asked.insert(Mesh->GetOwner());
        }
    }
    // Without this check, meshes that never reached the budget would only make the expected count
    // smaller and the test would prove less.
    ASSERT_TRUE(Asked.contains(Near) && Asked.contains(Far));
    for (int32 Frame = 0; Frame < 3; ++Frame)
    {
        // The counter is a running total, so each frame is judged by the difference from this
        // reading.
        const uint64 Before = FActorSignificance::GetNumCalculations();
        Loop.Tick();
        // Later callers of the frame (tick rates, animation) share the budget's answer.
        EXPECT_FLOAT_EQ(FActorSignificance::Get(Near), -10000.0f);
        EXPECT_FLOAT_EQ(FActorSignificance::Get(Far), -90000.0f);
        // Read after the two Get calls above, so a recalculation caused by either of them would
        // show up as an extra count.
        EXPECT_EQ(FActorSignificance::GetNumCalculations() - Before, Asked.size()) << "frame " << Frame;
        for (const UQuillstoneSkeletalMeshComponent* Mesh : Meshes)
        {
            EXPECT_FLOAT_EQ(Mesh->GetSignificance(), FActorSignificance::Get(Mesh->GetOwner()));
        }
    }
    // A new frame asks again: the actor moved since.
    Far->SetActorLocation(FVector(0, 200, 0));
    Loop.Tick();
    // Far was the second owner in the loop, so the last mesh is one of its own. Its distance went
    // from 300 to 200, and its score from -90000 to -(200 * 200) = -40000.
    EXPECT_FLOAT_EQ(Meshes.back()->GetSignificance(), -40000.0f);
}
