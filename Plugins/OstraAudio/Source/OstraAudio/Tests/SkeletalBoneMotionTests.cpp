/*
 * Checks how the movement of tracked bones becomes a smoothed speed, and how that speed starts and
 * ends a loop and sets off a one-shot. The two formulas are tested alone with plain numbers. The
 * component is then ticked by hand on an actor with a two-bone skeleton: the test moves the bone,
 * ticks, and reads the speed, the loop's emitter and the posts in the sound engine's call log,
 * which has to be enabled before the first post.
 */
#include "Components/OstraAudioSkeletalBoneMotionComponent.h"
#include "EngineTestFixture.h"
#include "Animation/Skeleton.h"
#include "Animation/SkeletalMesh.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Audio/AkAudioType.h"
#include "Audio/AkSoundEngine.h"
#include "Core/Tasks.h"
#include "Object/ClassRegistration.h"

#include <gtest/gtest.h>

// The component with its play steps reachable, as the engine calls them.
class UBoneMotionUnderTest : public UOstraAudioSkeletalBoneMotionComponent
{
    QS_CLASS(UBoneMotionUnderTest, UOstraAudioSkeletalBoneMotionComponent)
public:
    using UOstraAudioSkeletalBoneMotionComponent::BeginPlay;
    using UOstraAudioSkeletalBoneMotionComponent::TickComponent;
};
QS_IMPLEMENT_CLASS(UBoneMotionUnderTest, "OstraAudioTests")

using namespace OstraAudioBoneMotion;

// The frame's share is the factor times the frame time: 12 at 0.05 s is 0.6, which brings 100 down
// to 40, so falling is smoothed like rising. In the snapping case 0.8 of the way would give
// 5.00004, far enough from 5.00005 for EXPECT_FLOAT_EQ to tell them apart.
TEST(OstraAudioBoneMotion, SmoothingMovesTowardsTheTargetByTheFramesShareAndSnapsWhenClose)
{
    const struct
    {
        float Current, Target, Factor, DeltaTime, Result;
    } Cases[] = {
        {0.0f, 100.0f, 8.0f, 0.1f, 80.0f},   // 0.8 of the way
        {0.0f, 100.0f, 8.0f, 0.5f, 100.0f},  // the share is held at 1
        {0.0f, 100.0f, 0.0f, 0.1f, 100.0f},  // no smoothing: at once
        {0.0f, 100.0f, -1.0f, 0.1f, 100.0f}, // a negative factor too
        {5.0f, 5.00005f, 8.0f, 0.1f, 5.00005f}, // closer than 1e-4: snapped
        {100.0f, 0.0f, 12.0f, 0.05f, 40.0f},
    };
    for (const auto& Case : Cases)
        EXPECT_FLOAT_EQ(MoveTowards(Case.Current, Case.Target, Case.Factor, Case.DeltaTime), Case.Result) << Case.Current << " -> " << Case.Target;
}

// The arguments are the fastest speed, the average and the fastest one's weight: 40 + 0.3 * (100 -
// 40) = 58.
TEST(OstraAudioBoneMotion, TheTargetWeighsTheFastestBoneAboveTheAverage)
{
    EXPECT_FLOAT_EQ(WeightedTarget(100.0f, 40.0f, 0.3f), 58.0f);
    EXPECT_FLOAT_EQ(WeightedTarget(40.0f, 40.0f, 0.3f), 40.0f) << "bones that move alike give their speed";
    EXPECT_FLOAT_EQ(WeightedTarget(0.0f, 0.0f, 0.3f), 0.0f);
}

// An actor whose mesh has a root and one chain bone that the test moves by changing the reference pose.
class FBoneMotionTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        FAkAudioDevice::Get()->SetCallLogEnabled(true);
        Actor = World()->SpawnActor<AActor>();
        Mesh = Cast<USkeletalMeshComponent>(Actor->AddComponentByClass(USkeletalMeshComponent::StaticClass()));
        Skeleton = NewObject<USkeleton>(Actor);
        // The chain is bone 1 and hangs from the root, bone 0; MoveChain relies on that index.
        Skeleton->Bones = {Bone(FName("root"), INDEX_NONE, FVector()), Bone(FName("chain"), 0, FVector())};
        Asset = NewObject<USkeletalMesh>(Actor);
        Asset->Skeleton = Skeleton;
        Mesh->SetSkinnedAsset(Asset);
    }
    void TearDown() override
    {
        FAkAudioDevice::Get()->SetCallLogEnabled(false);
        FEngineTest::TearDown();
    }
    static FBoneNode Bone(FName Name, int32 Parent, const FVector& Location)
    {
        FBoneNode Node;
        Node.Name = Name;
        Node.ParentIndex = Parent;
        Node.RefTransform = FTransform(FQuat(), Location);
        return Node;
    }
    // The root stays at the origin without rotation, so Location is also the chain's place in the
    // mesh's space. The asset is set again after the pose has changed, so that the mesh takes up
    // the new pose.
    void MoveChain(const FVector& Location)
    {
        Skeleton->Bones[1].RefTransform = FTransform(FQuat(), Location);
        Mesh->SetSkinnedAsset(Asset);
    }
    UBoneMotionUnderTest* AddMotion(float LoopThreshold)
    {
        Loop = NewObject<UAkAudioEvent>(GameInstance(), nullptr, FName("Play_Chain_Loop"));
        OneShot = NewObject<UAkAudioEvent>(GameInstance(), nullptr, FName("Play_Chain_Rattle"));
        auto* Motion = NewObject<UBoneMotionUnderTest>(Actor);
        Motion->TrackedBones = {{FName("chain")}};
        Motion->VelocityThresholdToLoop = LoopThreshold;
        Motion->MovementLoopEvent = TSoftObjectPtr<UAkAudioEvent>(Loop);
        Motion->MovementOneShotEvent = TSoftObjectPtr<UAkAudioEvent>(OneShot);
        Actor->AddOwnedComponent(Motion);
        Motion->RegisterComponent();
        Motion->BeginPlay();
        // Repeated so that work queued by begin play, and work which that queues in turn, can run
        // before the first tick.
        for (int32 Drain = 0; Drain < 3; ++Drain)
            FGameThreadQueue::Drain();
        return Motion;
    }
    // Counts over the whole log since SetUp, so an expected 1 also rules out a second post in a
    // later tick.
    static int32 Posts(const char* Name)
    {
        int32 Count = 0;
        for (const FAkAudioDevice::FCall& Call : FAkAudioDevice::Get()->GetCallLog())
            Count += Call.Kind == EAkCall::PostEvent && FAkAudioDevice::GetNameOfID(Call.ID) == Name ? 1 : 0;
        return Count;
    }
    void Tick(UBoneMotionUnderTest* Motion, float Seconds) { Motion->TickComponent(Seconds, ELevelTick::LEVELTICK_All); }

    AActor* Actor = nullptr;
    USkeletalMeshComponent* Mesh = nullptr;
    USkeleton* Skeleton = nullptr;
    USkeletalMesh* Asset = nullptr;
    UAkAudioEvent* Loop = nullptr;
    UAkAudioEvent* OneShot = nullptr;
};

TEST_F(FBoneMotionTest, TheChainRattlesOnItsFirstRiseLoopsWhileFastAndAnIdleTickMeasuresNothing)
{
    UBoneMotionUnderTest* Motion = AddMotion(50.0f);
    // The chain has not moved yet; this tick gives the next one a position to measure from.
    Tick(Motion, 0.1f);
    MoveChain(FVector(10.0, 0.0, 0.0));
    Tick(Motion, 0.1f); // 100 cm/s: the speed rises towards it
    // 20 cm further in 0.1 s, twice the step before, so the speed is still rising.
    MoveChain(FVector(30.0, 0.0, 0.0));
    Tick(Motion, 0.1f); // 200 cm/s: the first acceleration
    EXPECT_GT(Motion->GetSmoothedVelocity(), 50.0f);
    EXPECT_EQ(Posts("Play_Chain_Loop"), 1) << "fast enough: the loop plays";
    EXPECT_EQ(Posts("Play_Chain_Rattle"), 1) << "armed from the start, the first rise is heard";
    const float Speed = Motion->GetSmoothedVelocity();
    Tick(Motion, 0.0f);
    EXPECT_EQ(Motion->GetSmoothedVelocity(), Speed) << "a tick without time measures nothing";
    // Measured in world space this would be 5000 cm in one tick of 0.1 s, or 50000 cm/s, and the
    // loop would go on.
    Actor->SetActorLocation(FVector(5000.0, 0.0, 0.0));
    // Three seconds of stillness let the smoothed speed sink below the loop's threshold of 50; a
    // single tick need not be enough.
    for (int32 Frame = 0; Frame < 30; ++Frame)
        Tick(Motion, 0.1f);
    EXPECT_LT(Motion->GetSmoothedVelocity(), 50.0f) << "carrying the actor moves no bone in the mesh's own space";
    EXPECT_EQ(Motion->GetLoopEmitter(), nullptr) << "the loop is released once the chain is still";
}
