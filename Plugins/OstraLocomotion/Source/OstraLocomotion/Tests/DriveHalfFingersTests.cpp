// The half-finger node on a small hand: which bones it finds, and how much of the parent finger's turn the half
// bone takes back.
#include "Animation/OstraAnimNode_DriveHalfFingers.h"
#include "EngineTestFixture.h"

#include <gmock/gmock.h>

#include <cmath>

// Runs the half-finger node over a hand-made skeleton of eight bones and checks which bone pairs
// it finds and what rotation it gives the half bones. SetUp builds the skeleton and names the hand
// bone to search under. A test then makes a bone container and has the node resolve its bones
// against it; evaluation needs that step first, and the last test leaves it out on purpose to see
// the pose pass through. The expected pairs and poses use positions in the bone list as indices,
// so reordering the list breaks them.
class DriveHalfFingersTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        Skeleton = NewObject<USkeleton>(World());
        // root, hand, finger, finger_half_01 under finger, tip under the half bone, TIP_HALF_02 under tip, a thumb
        // outside the hand.
        const std::pair<const char*, int32> Bones[] = {{"root", -1}, {"hand", 0},   {"finger", 1}, {"finger_half_01", 2},
                                                       {"tip", 3},   {"TIP_HALF_02", 4}, {"other", 0}, {"other_half_03", 6}};
        // Bones below the root sit 10 along Z from their parent with no rotation of their own. A
        // turn about Z is therefore a twist along the finger and a turn about X a swing, which the
        // expected rotations rely on.
        for (const auto& [Name, Parent] : Bones)
        {
            Skeleton->Bones.push_back({FName(Name), Parent, FTransform(FVector(0, 0, Parent < 0 ? 0 : 10))});
        }
        Node.HandBones = {FBoneReference(FName("hand"))};
    }
    static FQuat Rotation(const FVector& Axis, double Degrees) { return FQuat::FromAxisAngle(Axis, Degrees * 3.14159265358979323846 / 180.0); }

    USkeleton* Skeleton = nullptr;
    FOstraAnimNode_DriveHalfFingers Node;
};

TEST_F(DriveHalfFingersTest, FindsTheHalfBonesBelowTheHandsWhateverTheCase)
{
    const FBoneContainer All(Skeleton, {});
    Node.InitializeBoneReferences(All);
    // Two pairs, not three: other_half_03 has a matching name, but its parent hangs off the root
    // and not the hand.
    ASSERT_EQ(Node.HalfBonePairs.size(), 2u);
    EXPECT_EQ(Node.HalfBonePairs[0].ParentIndex, 2);
    EXPECT_EQ(Node.HalfBonePairs[0].HalfBoneIndex, 3);
    // The second pair lies below the first half bone, so the search has to go on through a half
    // bone to its children. Its upper-case name must match too.
    EXPECT_EQ(Node.HalfBonePairs[1].ParentIndex, 4);
    EXPECT_EQ(Node.HalfBonePairs[1].HalfBoneIndex, 5);
    EXPECT_TRUE(Node.IsValidToEvaluate(Skeleton, All));

    // A lower detail without the half bones, and a hand of none, leave the node invalid.
    const FBoneContainer Lower(Skeleton, {0, 1, 2, 4});
    // The same node still holds the two pairs from before, so this also shows that resolving again
    // does not leave old pairs usable. Bones 3 and 5 are the ones left out.
    Node.InitializeBoneReferences(Lower);
    EXPECT_FALSE(Node.IsValidToEvaluate(Skeleton, Lower));
    Node.HandBones = {FBoneReference(FName("missing"))};
    Node.InitializeBoneReferences(All);
    EXPECT_FALSE(Node.IsValidToEvaluate(Skeleton, All));
}

TEST_F(DriveHalfFingersTest, TheHalfBoneTakesBackHalfTheSwingAndLessOfTheTwistAsItGrows)
{
    const FBoneContainer All(Skeleton, {});
    Node.InitializeBoneReferences(All);
    struct FCase
    {
        const char* What;
        FQuat Parent;
        FQuat ExpectedHalfLocal;
    };
    const FVector X(1, 0, 0), Z(0, 0, 1);
    // A swing is halved: 40 x 0.5 = 20 degrees back. For the 10 degree twist the weight 0.75
    // leaves a quarter to take back, 10 x (1 - 0.75) = 2.5, and at 30 degrees nothing is left.
    const FCase Cases[] = {
        {"at the reference", FQuat::Identity(), FQuat::Identity()},
        {"bent 40 about X: half the swing back", Rotation(X, 40), Rotation(X, -20)},
        {"twisted 10 about Z: w 0.75", Rotation(Z, 10), Rotation(Z, -2.5)},
        {"twisted 30: no counter-twist", Rotation(Z, 30), FQuat::Identity()},
    };
    for (const FCase& Case : Cases)
    {
        FCompactPose Pose(All);
        // Bone 2 is the finger, the parent in the first pair; the second pair stays at its
        // reference.
        Pose.Local[2].SetRotation(Case.Parent);
        FComponentSpacePoseContext Context(Pose);
        std::vector<FBoneTransform> Out;
        Node.EvaluateSkeletalControl_AnyThread(Context, Out);
        ASSERT_EQ(Out.size(), 2u) << Case.What;
        EXPECT_LT(Out[0].BoneIndex, Out[1].BoneIndex) << "sorted by compact index";
        const FTransform ParentCS = Context.GetComponentSpaceTransform(2);
        // Taking the finger's rotation off the component space result gives the half bone's local
        // turn. Its reference rotation is identity, so this is the counter-turn itself.
        const FQuat HalfLocal = ParentCS.GetRotation().Inverse() * Out[0].Transform.GetRotation();
        // A quaternion and its negative are the same rotation, so either sign passes.
        EXPECT_TRUE(HalfLocal.Equals(Case.ExpectedHalfLocal, 1e-6) || HalfLocal.Equals(FQuat(-Case.ExpectedHalfLocal.X, -Case.ExpectedHalfLocal.Y,
                                                                                             -Case.ExpectedHalfLocal.Z, -Case.ExpectedHalfLocal.W), 1e-6))
            << Case.What << ": " << HalfLocal.X << " " << HalfLocal.Y << " " << HalfLocal.Z << " " << HalfLocal.W;
        // The node changes rotation, not place: the half bone still sits 10 along the bent finger.
        EXPECT_TRUE(Out[0].Transform.GetTranslation().Equals(ParentCS.TransformPosition(FVector(0, 0, 10)), 1e-6)) << "keeps its local place";
    }
}

TEST_F(DriveHalfFingersTest, AnInvalidNodeLetsThePosePassThroughAndAlphaBlendsTheChange)
{
    const FBoneContainer All(Skeleton, {});
    FCompactPose Pose(All);
    Pose.Local[2].SetRotation(Rotation(FVector(1, 0, 0), 40));
    FComponentSpacePoseContext Untouched(Pose);
    Node.EvaluateComponentSpace(Untouched) /* no bone references yet */;
    // The finger is bent by 40 degrees, so a working node would have turned bone 3; it has to keep
    // its local transform.
    EXPECT_TRUE(Untouched.GetPose().Local[3].Equals(Pose.Local[3], 1e-9));

    Node.InitializeBoneReferences(All);
    Node.Alpha = 0.5f;
    FComponentSpacePoseContext Half(Pose);
    Node.EvaluateComponentSpace(Half);
    // At full alpha the half bone turns back 20 degrees, as in the test above; alpha 0.5 blends
    // from 0 to -20 and stops at -10.
    EXPECT_TRUE(Half.GetPose().Local[3].GetRotation().Equals(Rotation(FVector(1, 0, 0), -10), 1e-6)) << "half of the -20";
}
