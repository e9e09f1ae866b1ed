// A character moved by its mesh's root-motion montages through the real movement component, frame by frame on a
// hand-built scene: a box floor at Z 0 and what each case adds.
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/AnimSequence.h"
#include "Animation/MotionWarpingComponent.h"
#include "Animation/SkeletalMesh.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Animation/SkeletalMeshComponentBudgeted.h"
#include "Content/AssetRegistry.h"
#include "Content/ContentLoader.h"
#include "CharacterStandHeight.h"
#include "Core/Paths.h"
#include "EngineTestFixture.h"
#include "Framework/BoxComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Object/ClassRegistration.h"
#include "WarpedMontage.h"

#include <gmock/gmock.h>

#include <functional>

namespace
{
using testing::Le;
using testing::Lt;

// A character whose mesh is the budgeted kind, replaced by name like the other sub-objects.
class ABudgetedMeshCharacter : public ACharacter
{
    QS_CLASS(ABudgetedMeshCharacter, ACharacter)
};
const bool bReplacedMesh = ACharacter::SetDefaultSubobjectClass<ABudgetedMeshCharacter, USkeletalMeshComponentBudgeted>(FName("CharacterMesh0"));

const FName WarpName("ActiveAbilityWarp");

class FCharacterRootMotionTest : public FEngineTest
{
public:
    void SetUp() override
    {
        FEngineTest::SetUp();
        FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Content");
        AddBox(FVector(0, 0, -50), FVector(5000, 5000, 50));
        Character = World()->SpawnActor<ACharacter>(nullptr, FTransform(FVector(0, 0, StandZ)));
        // No controller: the montage's root motion alone runs the walking step, which must find the floor the
        // character started on (it never changed mode) or drop the first frame of motion.
        Mesh = Character->GetMesh();
        ASSERT_NE(Mesh, nullptr);
        Mesh->SetSkinnedAsset(FContentLoader::LoadObject<USkeletalMesh>(FSoftObjectPath("/Game/Animation/SKM_Test")));
        Mesh->SetAnimInstance(NewObject<UAnimInstance>(Mesh));
        Loop.TickFrames(1); // settled on the floor
        Start = Character->GetActorLocation();
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FAssetRegistry::Get().ClearContentRoot();
    }
    void AddBox(const FVector& Centre, const FVector& Extent)
    {
        auto* Box = Cast<UBoxComponent>(World()->SpawnActor<AActor>()->AddComponentByClass(UBoxComponent::StaticClass()));
        Box->SetBoxExtent(Extent);
        Box->SetWorldTransform(FTransform(Centre));
    }
    static UAnimMontage* Content(const char* Path) { return FContentLoader::LoadObject<UAnimMontage>(FSoftObjectPath(Path)); }
    // The 100-unit forward walk with a warping window over its first 0.8 s.
    UAnimMontage* WarpedForward() { return MakeWarpedRootForwardMontage(Character, WarpName, 0.8f); }
    FVector Moved() const { return Character->GetActorLocation() - Start; }

    ACharacter* Character = nullptr;
    USkeletalMeshComponent* Mesh = nullptr;
    FVector Start;
};

// One frame of a run: how far the character had moved and whether the montage still played after it.
struct FFrame
{
    FVector Moved;
    bool bPlaying = false;
};

struct FRootMotionCase
{
    const char* Name;
    // Builds the scene and answers the montage to play.
    std::function<UAnimMontage*(FCharacterRootMotionTest&)> Setup;
    float TranslationScale = 1.0f;
    int32 Frames = 80;
    // Runs before each frame (0 is the first frame of the montage).
    std::function<void(FCharacterRootMotionTest&, int32)> BeforeFrame;
    std::function<void(FCharacterRootMotionTest&, const std::vector<FFrame>&)> Check;
};

class FRootMotionCaseTest : public FCharacterRootMotionTest, public testing::WithParamInterface<FRootMotionCase>
{
};

// The first frame after which the montage no longer played (-1 while it played throughout).
int32 EndFrame(const std::vector<FFrame>& Frames)
{
    for (size_t Index = 0; Index < Frames.size(); ++Index)
    {
        if (!Frames[Index].bPlaying)
            return int32(Index);
    }
    return -1;
}

UMotionWarpingComponent* AddWarping(FCharacterRootMotionTest& T)
{
    return Cast<UMotionWarpingComponent>(T.Character->AddComponentByClass(UMotionWarpingComponent::StaticClass()));
}

const FRootMotionCase Cases[] = {
    {"HundredUnitsOverOneSecondEndingInTheMontagesLastFrame",
     [](auto&) { return FCharacterRootMotionTest::Content("/Game/Animation/AM_RootForward"); }, 1.0f, 80, nullptr,
     [](auto& T, const std::vector<FFrame>& Frames) {
         ASSERT_EQ(EndFrame(Frames), 59); // the 60th frame of 1/60 s reaches the end
         EXPECT_NEAR(Frames[29].Moved.X, 50.0, 1e-3);
         EXPECT_THAT(Frames[58].Moved.X, Lt(100.0 - 1.0));
         EXPECT_NEAR(Frames[59].Moved.X, 100.0, 1e-3);
         EXPECT_NEAR(Frames[59].Moved.Y, 0.0, 1e-6);
         EXPECT_NEAR(Frames[59].Moved.Z, 0.0, 1e-3);
         // Then nothing runs an uncontrolled character's walking step: it stays where the root motion left it.
         EXPECT_NEAR(T.Moved().X, 100.0, 1e-3);
     }},
    {"HalvedByATranslationScaleOfAHalf",
     [](auto&) { return FCharacterRootMotionTest::Content("/Game/Animation/AM_RootForward"); }, 0.5f, 80, nullptr,
     [](auto& T, const std::vector<FFrame>& Frames) {
         EXPECT_EQ(EndFrame(Frames), 59);
         EXPECT_NEAR(Frames[59].Moved.X, 50.0, 1e-3);
     }},
    {"StoppedByATranslationScaleOfZero",
     [](auto&) { return FCharacterRootMotionTest::Content("/Game/Animation/AM_RootForward"); }, 0.0f, 80, nullptr,
     [](auto& T, const std::vector<FFrame>& Frames) {
         EXPECT_EQ(EndFrame(Frames), 59);
         EXPECT_NEAR(T.Moved().Size(), 0.0, 1e-3);
     }},
    {"StoppedByAWallInItsPath",
     [](auto& T) {
         T.AddBox(FVector(90, 0, 100), FVector(10, 500, 200)); // its face at X 80
         return FCharacterRootMotionTest::Content("/Game/Animation/AM_RootForward");
     },
     1.0f, 80, nullptr,
     [](auto& T, const std::vector<FFrame>&) {
         // Pulled back from the contact as every swept move is.
         EXPECT_THAT(T.Character->GetActorLocation().X, testing::AllOf(Le(80.0 - 34.0), testing::Ge(80.0 - 34.0 - 1.5)));
         EXPECT_NEAR(T.Moved().Y, 0.0, 1e-3);
     }},
    {"KeepsMovingAcrossALoopingSection",
     [](auto&) { return FCharacterRootMotionTest::Content("/Game/Animation/AM_RootLoop"); }, 1.0f, 180, nullptr,
     [](auto& T, const std::vector<FFrame>& Frames) {
         EXPECT_EQ(EndFrame(Frames), -1);
         EXPECT_NEAR(Frames[89].Moved.X, 150.0, 1e-2);
         EXPECT_NEAR(T.Moved().X, 300.0, 1e-2);
     }},
    {"GameRootMotionAddsToTheMontages",
     [](auto&) { return FCharacterRootMotionTest::Content("/Game/Animation/AM_RootForward"); }, 0.5f, 60,
     [](auto& T, int32) { T.Character->GetCharacterMovement()->RootMotionParams.Accumulate(FTransform(FVector(0, 1, 0))); },
     [](auto& T, const std::vector<FFrame>&) {
         EXPECT_NEAR(T.Moved().X, 50.0, 1e-3); // the scale is the mesh's alone
         EXPECT_NEAR(T.Moved().Y, 60.0, 1e-3);
     }},
    {"TheMotionTurnsWithTheCharacter",
     [](auto& T) {
         T.Character->SetActorRotation(FRotator(0, 90, 0));
         return FCharacterRootMotionTest::Content("/Game/Animation/AM_RootForward");
     },
     1.0f, 80, nullptr,
     [](auto& T, const std::vector<FFrame>& Frames) {
         EXPECT_NEAR(Frames[59].Moved.X, 0.0, 1e-3);
         EXPECT_NEAR(Frames[59].Moved.Y, 100.0, 1e-3);
     }},
    {"AWarpWindowWhoseTargetMovesHalfwayEndsOnTheTarget",
     [](auto& T) {
         AddWarping(T)->AddOrUpdateWarpTargetFromLocation(WarpName, FVector(200, 30, StandZ));
         return T.WarpedForward();
     },
     1.0f, 80,
     [](auto& T, int32 Frame) {
         if (Frame == 24) // 0.4 s: half the window
             T.Character->template FindComponentByClass<UMotionWarpingComponent>()->AddOrUpdateWarpTargetFromLocation(WarpName, FVector(150, -40, StandZ));
     },
     [](auto& T, const std::vector<FFrame>& Frames) {
         // The window's last frame (0.8 s) ends on the target; the 20 units after the window follow the montage.
         EXPECT_NEAR(Frames[47].Moved.X + T.Start.X, 150.0, 1e-2);
         EXPECT_NEAR(Frames[47].Moved.Y + T.Start.Y, -40.0, 1e-2);
         EXPECT_NEAR(Frames[59].Moved.X + T.Start.X, 170.0, 1e-2);
         EXPECT_TRUE(T.Character->template FindComponentByClass<UMotionWarpingComponent>()->GetModifiers().empty());
     }},
    {"AWarpWindowEndsOnItsTargetUnderATranslationScale",
     [](auto& T) {
         AddWarping(T)->AddOrUpdateWarpTargetFromLocation(WarpName, FVector(150, -40, StandZ));
         return T.WarpedForward();
     },
     0.5f, 80, nullptr,
     [](auto& T, const std::vector<FFrame>& Frames) {
         EXPECT_NEAR(Frames[47].Moved.X + T.Start.X, 150.0, 1e-2);
         EXPECT_NEAR(Frames[47].Moved.Y + T.Start.Y, -40.0, 1e-2);
         // After the window the montage's own 20 units, halved.
         EXPECT_NEAR(Frames[59].Moved.X + T.Start.X, 160.0, 1e-2);
     }},
    {"WithoutAWarpTargetTheMontagesOwnMotionPlays",
     [](auto& T) {
         AddWarping(T);
         return T.WarpedForward();
     },
     1.0f, 80, nullptr,
     [](auto& T, const std::vector<FFrame>& Frames) {
         EXPECT_NEAR(Frames[47].Moved.X, 80.0, 1e-2);
         EXPECT_NEAR(Frames[59].Moved.X, 100.0, 1e-3);
         EXPECT_NEAR(Frames[59].Moved.Y, 0.0, 1e-6);
     }},
};

TEST_P(FRootMotionCaseTest, MovesTheCharacter)
{
    const FRootMotionCase& Case = GetParam();
    UAnimMontage* Montage = Case.Setup(*this);
    ASSERT_NE(Montage, nullptr);
    Character->SetAnimRootMotionTranslationScale(Case.TranslationScale);
    ASSERT_GT(Mesh->GetAnimInstance()->Montage_Play(Montage), 0.0f);
    std::vector<FFrame> Frames;
    for (int32 Frame = 0; Frame < Case.Frames; ++Frame)
    {
        if (Case.BeforeFrame)
            Case.BeforeFrame(*this, Frame);
        Loop.TickFrames(1);
        Frames.push_back({Moved(), Mesh->IsPlayingRootMotion()});
    }
    Case.Check(*this, Frames);
}

INSTANTIATE_TEST_SUITE_P(RootMotion, FRootMotionCaseTest, testing::ValuesIn(Cases), [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(FCharacterRootMotionTest, TheMeshIsANamedSubobjectOnTheCapsuleThatASubclassMayReplace)
{
    EXPECT_EQ(Mesh->GetFName(), ACharacter::MeshComponentName);
    EXPECT_EQ(Mesh->GetAttachParent(), Character->GetCapsuleComponent());
    EXPECT_EQ(Mesh->GetClass(), USkeletalMeshComponent::StaticClass());
    ASSERT_TRUE(bReplacedMesh);
    auto* Replaced = World()->SpawnActor<ABudgetedMeshCharacter>();
    ASSERT_NE(Replaced->GetMesh<USkeletalMeshComponentBudgeted>(), nullptr);
    EXPECT_EQ(Replaced->GetMeshComponent()->GetFName(), ACharacter::MeshComponentName);
    // Only a mesh may take the mesh's place.
    EXPECT_FALSE((ACharacter::SetDefaultSubobjectClass<ABudgetedMeshCharacter, UCapsuleComponent>(FName("CharacterMesh0"))));
    EXPECT_NE(World()->SpawnActor<ABudgetedMeshCharacter>()->GetMesh<USkeletalMeshComponentBudgeted>(), nullptr);
}

TEST_F(FCharacterRootMotionTest, AMontagesRootRotationTurnsTheCharacter)
{
    auto* Turn = NewObject<UAnimSequence>(Character);
    Turn->SequenceLength = 1.0f;
    Turn->FrameRate = 1.0f;
    Turn->bEnableRootMotion = true;
    Turn->BoneTracks = {FBoneAnimTrack{FName("root"), {}, {FRotator(0, 0, 0), FRotator(0, 90, 0)}}};
    ASSERT_NE(Mesh->GetAnimInstance()->PlaySlotAnimationAsDynamicMontage(Turn, FName("DefaultSlot"), 0.0f, 0.0f), nullptr);
    Character->SetAnimRootMotionTranslationScale(0.0f); // the scale leaves rotation alone
    Loop.TickFrames(30);
    EXPECT_NEAR(Character->GetActorRotation().Yaw, 45.0, 1e-2);
    Loop.TickFrames(40);
    EXPECT_NEAR(Character->GetActorRotation().Yaw, 90.0, 1e-2);
    EXPECT_NEAR(Moved().Size(), 0.0, 1e-3);

    // A scale that is not finite is refused.
    Character->SetAnimRootMotionTranslationScale(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(Character->GetAnimRootMotionTranslationScale(), 0.0f);
}
} // namespace

QS_IMPLEMENT_CLASS(ABudgetedMeshCharacter, "PhysicsTests")
