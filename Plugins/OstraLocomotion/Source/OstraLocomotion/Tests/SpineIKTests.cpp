// The spine IK node on a small biped over a ground of two heights (left and right of the X axis): the pivot it
// derives, the feet's combined offset, the smoothing over the update time, the placed bones, and the reset when it
// missed updates.
#include "Animation/AnimInstance.h"
#include "Animation/OstraAnimNode_SpineIK.h"
#include "Animation/SkeletalMeshComponent.h"
#include "CollisionSceneDouble.h"
#include "EngineTestFixture.h"
#include "Framework/Character.h"
#include "Framework/World.h"

#include <gmock/gmock.h>

#include <optional>

namespace
{
// Flat ground at LeftHeight where Y > 0 and RightHeight elsewhere; a missing height misses. Vertical sweeps only.
class FStepGroundScene : public FCollisionSceneDouble
{
public:
    // Answers with at most one hit, judged from the start point and the Z range alone: the end's X
    // and Y are not looked at. The side is chosen by Y > 0, so a bone on the X axis, as the spine
    // bones are, reads RightHeight.
    bool SweepQuery(std::vector<FHitResult>& OutHits, const FVector& Start, const FVector& End, const FQuat&, const FCollisionShape& Shape,
                    const FCollisionFilter& Filter, const FCollisionQueryParams& Params, ECollisionQueryMode) const override
    {
        OutHits.clear();
        // Recorded before the miss check, so a sweep that finds nothing is still there for a test
        // to inspect.
        Sweeps.push_back({Start, Filter.Channel, Params.bTraceComplex, size_t(Params.IgnoredActors.Num())});
        const std::optional<double>& Ground = Start.Y > 0.0 ? LeftHeight : RightHeight;
        // The height of the shape's centre when it touches the ground, not the ground itself. A
        // radius of 5 over ground at 20 gives 25.
        const double Contact = Ground ? *Ground + Shape.Radius : 0.0;
        // Past this check Start.Z >= Contact >= End.Z holds, which keeps Time within 0 to 1. A
        // sweep that begins below the contact height counts as a miss, not as a penetrating hit.
        if (!Ground || Start.Z < Contact || End.Z > Contact)
        {
            return false;
        }
        FHitResult Hit;
        Hit.bBlockingHit = true;
        Hit.Distance = Start.Z - Contact;
        // The share of the sweep travelled before contact: from Z 200 down to 0 with contact at 25
        // it is 175 / 200 = 0.875.
        Hit.Time = Hit.Distance / (Start.Z - End.Z);
        Hit.Location = FVector(Start.X, Start.Y, Contact);
        // The normal is independent of the contact height, so a test can tilt the ground without
        // changing how high it is.
        Hit.Normal = Hit.ImpactNormal = Normal;
        OutHits.push_back(Hit);
        return true;
    }
    struct FSweep
    {
        FVector Start;
        ECollisionChannel Channel;
        bool bComplex;
        size_t Ignored;
    };
    std::optional<double> LeftHeight = 0.0;
    std::optional<double> RightHeight = 0.0;
    FVector Normal{0.0, 0.0, 1.0};
    // Mutable because SweepQuery is const. The list grows for as long as the scene lives, so tests
    // look at its back for the latest sweep.
    mutable std::vector<FSweep> Sweeps;
};

bool Near(const FVector& A, const FVector& B) { return A.Equals(B, 1e-4); }
std::string Str(const FVector& V) { return testing::PrintToString(std::vector<double>{V.X, V.Y, V.Z}); }
} // namespace

// Gives each test its own skeleton, ground, character and node. A test first sets the bones on
// Node, then calls Initialize, which resolves them to indices, then sets or changes the ground and
// calls Evaluate, which updates and evaluates once.
class SpineIKTest : public FEngineTest
{
protected:
    // The values are the positions in SetUp's bone table and serve directly as bone indices, so
    // the two must change together. They fit the container All only; a container with fewer bones
    // numbers them differently.
    enum EBone : int32 { Root, IKFootL, IKFootR, Pelvis, Spine01, Spine02, FootL, FootR };

    void SetUp() override
    {
        FEngineTest::SetUp();
        Skeleton = NewObject<USkeleton>(World());
        // The spine leans forward (X) from the pelvis, so that turning about the pelvis lifts it.
        const std::tuple<const char*, int32, FVector> Bones[] = {
            {"root", -1, FVector()},          {"ik_foot_l", 0, FVector(0, 10, 5)}, {"ik_foot_r", 0, FVector(0, -10, 5)},
            {"pelvis", 0, FVector(0, 0, 100)}, {"spine_01", 3, FVector(10, 0, 0)}, {"spine_02", 4, FVector(10, 0, 0)},
            {"foot_l", 3, FVector(0, 10, -95)}, {"foot_r", 3, FVector(0, -10, -95)}};
        for (const auto& [Name, Parent, Offset] : Bones)
        {
            // Offsets are relative to the parent. In component space spine_02 therefore stands at
            // (20, 0, 100), and foot_l at (0, 10, 5), the same place as ik_foot_l.
            Skeleton->Bones.push_back({FName(Name), Parent, FTransform(Offset)});
        }
        All = FBoneContainer(Skeleton, {});
        Scene = std::make_shared<FStepGroundScene>();
        World()->SetCollisionScene(Scene);
        Character = World()->SpawnActor<ACharacter>();
        Character->GetMesh()->SetAnimInstanceClass(UAnimInstance::StaticClass());
        Anim = Character->GetMesh()->GetAnimInstance();
        // Ground heights are given in the world and bone positions in the component's space; the
        // two can be compared directly only while the mesh component's transform is the identity.
        ASSERT_TRUE(Character->GetMesh()->GetComponentTransform().Equals(FTransform())) << "the expectations are in the world's frame";
        Node.SpineRefBone = FBoneReference(FName("spine_02"));
        Node.SpineFKBone = FBoneReference(FName("spine_02"));
        Node.bUpdateSpineRefBone = true;
        // Speed 0 takes the whole offset in one step, so a single Evaluate shows the final result.
        // The easing test sets its own speed.
        Node.InterpolationSettings.InterpolationSpeed = 0.0f;
        Node.GroundDistanceSettings.FootHeight = 0.0f;
    }
    // Call it before Initialize, which resolves these references. Without it the node has no feet
    // and uses the ground under the spine.
    void LinkFeet()
    {
        Node.LinkedFeet = {{FBoneReference(FName("ik_foot_l")), FBoneReference(FName("foot_l"))},
                           {FBoneReference(FName("ik_foot_r")), FBoneReference(FName("foot_r"))}};
    }
    void Initialize(const FBoneContainer& Bones)
    {
        Node.Initialize_AnyThread(Anim);
        Node.InitializeBoneReferences(Bones);
    }
    // One update of DeltaSeconds, then an evaluation; answers the emitted bones by index.
    std::map<int32, FTransform> Evaluate(float DeltaSeconds = 0.1f)
    {
        Node.Update(DeltaSeconds);
        FComponentSpacePoseContext Context{FCompactPose(All)};
        std::vector<FBoneTransform> Out;
        // The skeletal control is called directly below, so validity is checked here first; a test
        // of an invalid node has to go through EvaluateComponentSpace.
        EXPECT_TRUE(Node.IsValidToEvaluate(Skeleton, All));
        Node.EvaluateSkeletalControl_AnyThread(Context, Out);
        // The order has to be checked on the raw output, because the map built from it sorts by
        // index anyway.
        EXPECT_TRUE(std::is_sorted(Out.begin(), Out.end(), [](const auto& A, const auto& B) { return A.BoneIndex < B.BoneIndex; }));
        std::map<int32, FTransform> Bones;
        for (const FBoneTransform& Bone : Out)
        {
            Bones[Bone.BoneIndex] = Bone.Transform;
        }
        return Bones;
    }

    USkeleton* Skeleton = nullptr;
    FBoneContainer All;
    std::shared_ptr<FStepGroundScene> Scene;
    ACharacter* Character = nullptr;
    UAnimInstance* Anim = nullptr;
    FOstraAnimNode_SpineIK Node;
};

TEST(SpineIKOffsets, TheFeetCombineToTheSmallestRaiseTheSmallestDropOrTheLargestDrop)
{
    // If all offsets are negative the one nearest zero wins, otherwise the minimum does. Zero is
    // not a drop: {-3, -7} gives -3, but {0, -4} gives -4. No feet give 0.
    const std::vector<std::pair<std::vector<float>, float>> Cases = {
        {{3, 7}, 3}, {{-3, -7}, -3}, {{-3, 7}, -3}, {{0, 5}, 0}, {{0, -4}, -4}, {{0, 4}, 0}, {{}, 0}, {{2}, 2}};
    for (const auto& [Offsets, Combined] : Cases)
    {
        EXPECT_EQ(FOstraAnimNode_SpineIK::CombineFootOffsets(Offsets), Combined) << testing::PrintToString(Offsets);
    }
    // The step is the remaining distance times time times speed: 10 * 0.05 * 4 = 2. In the third
    // case the factor would be 5 * 4 = 20 and is limited to 1; speed 0 means no smoothing at all.
    EXPECT_FLOAT_EQ(FOstraAnimNode_SpineIK::InterpolateOffset(0.0f, 10.0f, 0.05f, 4.0f), 2.0f);
    EXPECT_FLOAT_EQ(FOstraAnimNode_SpineIK::InterpolateOffset(0.0f, 10.0f, 0.05f, 0.0f), 10.0f);
    EXPECT_FLOAT_EQ(FOstraAnimNode_SpineIK::InterpolateOffset(0.0f, 10.0f, 5.0f, 4.0f), 10.0f) << "never beyond the target";
    EXPECT_FLOAT_EQ(FOstraAnimNode_SpineIK::InterpolateOffset(1.0f, 1.00005f, 0.05f, 4.0f), 1.00005f) << "a tiny step is taken whole";
}

TEST(SpineIKTraceChannels, TheNthTraceTypeQueryIsTheNthTraceChannel)
{
    auto* Profile = NewObject<UCollisionProfile>();
    // Listed out of order on purpose of the check: the numbering follows the channel, not the
    // list. After Visibility and Camera come channel 2 as query 3 and channel 5 as query 4;
    // channel 3 has its trace flag off and takes no number.
    Profile->DefaultChannelResponses = {{ECollisionChannel::ECC_GameTraceChannel5, ECollisionResponse::ECR_Block, true},
                                        {ECollisionChannel::ECC_GameTraceChannel2, ECollisionResponse::ECR_Block, true},
                                        {ECollisionChannel::ECC_GameTraceChannel3, ECollisionResponse::ECR_Block, false}};
    const std::vector<std::pair<ETraceTypeQuery, ECollisionChannel>> Mapped = {
        {ETraceTypeQuery::TraceTypeQuery1, ECollisionChannel::ECC_Visibility},
        {ETraceTypeQuery::TraceTypeQuery2, ECollisionChannel::ECC_Camera},
        {ETraceTypeQuery::TraceTypeQuery3, ECollisionChannel::ECC_GameTraceChannel2},
        {ETraceTypeQuery::TraceTypeQuery4, ECollisionChannel::ECC_GameTraceChannel5}};
    for (const auto& [Query, Channel] : Mapped)
    {
        // Starts at a channel that none of the cases expects, so an output left unwritten fails
        // the comparison.
        ECollisionChannel Found = ECollisionChannel::ECC_WorldStatic;
        EXPECT_TRUE(Profile->ConvertToCollisionChannel(Query, Found)) << int32(Query);
        EXPECT_EQ(Found, Channel) << int32(Query);
    }
    ECollisionChannel Unmapped = ECollisionChannel::ECC_WorldStatic;
    EXPECT_FALSE(Profile->ConvertToCollisionChannel(ETraceTypeQuery::TraceTypeQuery5, Unmapped)) << "an object channel is no trace";
}

TEST_F(SpineIKTest, DerivesThePivotAndTheSpineStartFromTheSpineBonesAncestors)
{
    struct FCase
    {
        const char* Name;
        const char* FK;
        const char* Pivot;
        int32 ExpectedPivot, ExpectedStart;
    };
    // The chain of spine_02 runs over spine_01 and pelvis to the root. The start is the chain's
    // bone just below the pivot, so pivot pelvis gives spine_01 and pivot spine_01 gives spine_02.
    // The foot is no ancestor of spine_02 and falls back to the derived pivot.
    for (const FCase& Case : {FCase{"no pivot bone: the highest ancestor below the root", "spine_02", nullptr, Pelvis, Spine01},
                              FCase{"the pivot is the parent", "spine_02", "spine_01", Spine01, Spine02},
                              FCase{"a pivot off the chain is replaced", "spine_02", "foot_l", Pelvis, Spine01},
                              FCase{"a child of the root is its own pivot and start", "pelvis", nullptr, Pelvis, Pelvis}})
    {
        Node.SpineFKBone = FBoneReference(FName(Case.FK));
        // The node is reused over the cases, so a case without a pivot has to clear the one before
        // it.
        Node.PivotBone = Case.Pivot ? FBoneReference(FName(Case.Pivot)) : FBoneReference();
        Initialize(All);
        EXPECT_EQ(Node.PivotIndex, Case.ExpectedPivot) << Case.Name;
        EXPECT_EQ(Node.SpineStartIndex, Case.ExpectedStart) << Case.Name;
        EXPECT_TRUE(Node.IsValidToEvaluate(Skeleton, All)) << Case.Name;
    }
}

TEST_F(SpineIKTest, ANewSetOfBonesDerivesThePivotAgainAndAMissingBonePassesThePoseThrough)
{
    Initialize(All);
    ASSERT_EQ(Node.PivotIndex, int32(Pelvis));
    // Without the left foot's IK bone the compact indices shift down by one: the pelvis is 2, spine_01 is 3.
    const FBoneContainer Reduced(Skeleton, {Root, IKFootR, Pelvis, Spine01, Spine02, FootL, FootR});
    // Only the bone references are resolved again, as for a change of bones on a running node. The
    // pivot index 3 found for All would now name spine_01, so it must be derived anew.
    Node.InitializeBoneReferences(Reduced);
    EXPECT_EQ(Node.PivotIndex, 2) << "the pelvis again, not spine_01 at the old pelvis index";
    EXPECT_EQ(Node.SpineStartIndex, 3);

    LinkFeet();
    Initialize(Reduced);
    EXPECT_FALSE(Node.IsValidToEvaluate(Skeleton, Reduced)) << "a linked foot's reference bone is missing";
    Scene->LeftHeight = Scene->RightHeight = 30.0;
    FComponentSpacePoseContext Context{FCompactPose(Reduced)};
    const FTransform Before = Context.GetComponentSpaceTransform(2);
    // Evaluate would not do here: it expects a valid node and works with All instead of Reduced.
    Node.EvaluateComponentSpace(Context);
    EXPECT_TRUE(Context.GetComponentSpaceTransform(2).Equals(Before)) << "the input pose passes through";
}

TEST_F(SpineIKTest, WithoutFeetTheSpineFollowsTheGroundUnderItAndTiltsToItsNormal)
{
    Initialize(All);
    Scene->LeftHeight = Scene->RightHeight = 20.0;
    Scene->Normal = FVector(1.0, 0.0, 1.0) / std::sqrt(2.0);
    const std::map<int32, FTransform> Out = Evaluate();
    EXPECT_FLOAT_EQ(Node.GroundOffset, 20.0f);
    // Just the spine start and the reference bone are emitted; the pelvis is the centre of the
    // turn and stays as it was.
    ASSERT_EQ(Out.size(), 2u);
    // Turned about the pelvis until spine_02 (20 ahead of it) is 20 higher: 45 degrees.
    const double Half = 10.0 / std::sqrt(2.0);
    EXPECT_TRUE(Near(Out.at(Spine01).GetTranslation(), FVector(Half, 0.0, 100.0 + Half))) << Str(Out.at(Spine01).GetTranslation());
    EXPECT_TRUE(Near(Out.at(Spine01).GetRotation().RotateVector(FVector(1, 0, 0)), FVector(1.0, 0.0, 1.0) / std::sqrt(2.0)));
    // The reference bone is put at its target, the input position plus the offset. Turning its arm
    // of length 20 by 45 degrees would only reach about (14.14, 0, 114.14).
    EXPECT_TRUE(Near(Out.at(Spine02).GetTranslation(), FVector(20.0, 0.0, 120.0)));
    EXPECT_TRUE(Near(Out.at(Spine02).GetRotation().RotateVector(FVector(0, 0, 1)), Scene->Normal)) << "tilted to the ground's up";
    // The stored hit is the centre of the swept shape, 5 above the ground at 20, whereas
    // GroundOffset is the ground's own 20.
    EXPECT_TRUE(Near(Node.SpineGroundHit, FVector(20.0, 0.0, 25.0)));

    ASSERT_FALSE(Scene->Sweeps.empty());
    EXPECT_TRUE(Scene->Sweeps.back().bComplex);
    EXPECT_EQ(Scene->Sweeps.back().Channel, ECollisionChannel::ECC_Visibility);
    EXPECT_EQ(Scene->Sweeps.back().Ignored, 1u) << "the owner";
    EXPECT_TRUE(Near(Scene->Sweeps.back().Start, FVector(20.0, 0.0, 200.0))) << "100 above the spine bone";

    Scene->LeftHeight = Scene->RightHeight = std::nullopt;
    // No Initialize in between, so the state of the first evaluation carries over. With speed 0
    // the offset drops from 20 to 0 at once.
    Evaluate();
    EXPECT_FLOAT_EQ(Node.GroundOffset, 0.0f) << "a miss gives no offset";
    EXPECT_TRUE(Near(Node.SpineGroundHit, FVector(20.0, 0.0, 25.0))) << "the last hit is kept";
}

TEST_F(SpineIKTest, ASpineBoneUnderTheRootIsMovedNotTurned)
{
    // The pelvis is its own pivot and start here. There is no arm to turn, so the offset can only
    // show as a translation.
    Node.SpineFKBone = FBoneReference(FName("pelvis"));
    Initialize(All);
    Scene->LeftHeight = Scene->RightHeight = 20.0;
    const std::map<int32, FTransform> Out = Evaluate();
    EXPECT_TRUE(Near(Out.at(Pelvis).GetTranslation(), FVector(0.0, 0.0, 120.0)));
    EXPECT_TRUE(Out.at(Pelvis).GetRotation().Equals(FQuat::Identity()));
    EXPECT_TRUE(Near(Out.at(Spine02).GetTranslation(), FVector(0.0, 0.0, 120.0))) << "the reference target over the spine bone";
    EXPECT_TRUE(Out.at(Spine02).GetRotation().Equals(FQuat::Identity())) << "the reference bone keeps its rotation";
}

TEST_F(SpineIKTest, TheFeetsGroundDecidesWithAMissCountingAsNoOffset)
{
    LinkFeet();
    // With the pelvis as spine bone the offset appears unchanged in its height, 100 plus the
    // offset, which the loop reads off.
    Node.SpineFKBone = FBoneReference(FName("pelvis"));
    struct FCase
    {
        const char* Name;
        std::optional<double> Left, Right;
        float FootHeight;
        float Expected;
    };
    // A foot without ground enters the combination as 0: a miss with -4 is {0, -4} and gives -4,
    // while 4 with a miss is {4, 0} and gives 0. In the last case each foot yields 8 - 5 = 3.
    for (const FCase& Case : {FCase{"both raised", 3.0, 7.0, 0.0f, 3.0f}, FCase{"both lowered", -3.0, -7.0, 0.0f, -3.0f},
                              FCase{"mixed", -3.0, 7.0, 0.0f, -3.0f}, FCase{"one missing, one lowered", std::nullopt, -4.0, 0.0f, -4.0f},
                              FCase{"one missing, one raised", 4.0, std::nullopt, 0.0f, 0.0f},
                              FCase{"the foot height is taken off the reference point", 8.0, 8.0, 5.0f, 3.0f}})
    {
        Node.GroundDistanceSettings.FootHeight = Case.FootHeight;
        Scene->LeftHeight = Case.Left;
        Scene->RightHeight = Case.Right;
        Initialize(All);
        const std::map<int32, FTransform> Out = Evaluate();
        EXPECT_FLOAT_EQ(Node.GroundOffset, Case.Expected) << Case.Name;
        EXPECT_NEAR(Out.at(Pelvis).GetTranslation().Z, 100.0 + Case.Expected, 1e-4) << Case.Name;
    }
}

TEST_F(SpineIKTest, TheOffsetEasesInOverTheUpdatesAndStartsOverAfterMissedUpdates)
{
    Node.SpineFKBone = FBoneReference(FName("pelvis"));
    Node.InterpolationSettings.InterpolationSpeed = 4.0f;
    Initialize(All);
    Scene->LeftHeight = Scene->RightHeight = 10.0;
    // The animation instance's updates are what the node's own updates are measured against, so
    // this test advances both.
    Anim->UpdateAnimation(0.0f);
    // A second update before the evaluation: the times add up to 0.05 s, so the step is 10 * 0.05
    // * 4 = 2. Keeping just the latest time would give 1.
    Node.Update(0.025f);
    Evaluate(0.025f);
    EXPECT_FLOAT_EQ(Node.GroundOffset, 2.0f) << "both updates' time: 0.05 s at 4 per second";
    EXPECT_EQ(Node.AccumulatedDeltaTime, 0.0f);
    for (int32 Frame = 0; Frame < 2; ++Frame)
    {
        Anim->UpdateAnimation(0.1f);
        Evaluate(0.1f);
    }
    // Each frame covers 0.1 * 4 = 0.4 of what remains: 2 to 5.2, then 5.2 to 7.12.
    EXPECT_NEAR(Node.GroundOffset, 2.0f + 8.0f * 0.4f + (10.0f - 2.0f - 8.0f * 0.4f) * 0.4f, 1e-4) << "one update behind is no miss";

    // Two instance updates that the node does not see. The third one below is followed by
    // Evaluate. Without the reset the offset would go on from 7.12 to about 8.27 instead of
    // restarting at 4.
    for (int32 Missed = 0; Missed < 2; ++Missed)
    {
        Anim->UpdateAnimation(0.1f);
    }
    Anim->UpdateAnimation(0.1f);
    Evaluate(0.1f);
    EXPECT_FLOAT_EQ(Node.GroundOffset, 4.0f) << "reset to 0, then 0.1 s at 4 per second";
}

TEST_F(SpineIKTest, WithBothOutputsOffItEmitsNothingAndStillConsumesTheTime)
{
    Node.bUpdateSpineStartBone = false;
    Node.bUpdateSpineRefBone = false;
    Initialize(All);
    // Time left over here would pile up over the evaluations and make the next smoothed step too
    // large.
    EXPECT_TRUE(Evaluate(0.3f).empty());
    EXPECT_EQ(Node.AccumulatedDeltaTime, 0.0f);
    EXPECT_FALSE(Node.bJustReset);
}

TEST_F(SpineIKTest, TheFixedModeHoldsTheReferenceBoneAboveTheGroundHit)
{
    Node.bFixedGroundDistance = true;
    Node.FixedGroundDistance = 50.0f;
    Initialize(All);
    Scene->LeftHeight = Scene->RightHeight = 20.0;
    const std::map<int32, FTransform> Out = Evaluate();
    // The height is the ground's 20 plus the fixed 50. The bone's input height of 100 plays no
    // part, nor does the swept shape's radius.
    EXPECT_TRUE(Near(Out.at(Spine02).GetTranslation(), FVector(20.0, 0.0, 70.0))) << Str(Out.at(Spine02).GetTranslation());
    EXPECT_EQ(Node.GroundOffset, 0.0f) << "the smoothed offset is left alone";
    EXPECT_TRUE(Near(Out.at(Spine01).GetTranslation(), FVector())) << "the start output is not recomputed: still the identity";
}
