// The apply-twist node on a small arm: the root corrective's counter-rotation, the twist bones' shares, and the
// reset of the bones below them.
#include "Animation/OstraAnimNode_ApplyTwist.h"
#include "EngineTestFixture.h"

#include <gmock/gmock.h>

namespace
{
// FromAxisAngle takes radians, so the cases can be written in degrees: 60 becomes about 1.047.
FQuat Rotation(const FVector& Axis, double Degrees) { return FQuat::FromAxisAngle(Axis, Degrees * 3.14159265358979323846 / 180.0); }
// A quaternion and its negation are the same rotation, so either sign passes; comparing components
// alone would fail a correct result that came out negated.
bool SameRotation(const FQuat& A, const FQuat& B) { return A.Equals(B, 1e-6) || A.Equals(FQuat(-B.X, -B.Y, -B.Z, -B.W), 1e-6); }
const FVector X(1, 0, 0), Y(0, 1, 0);
} // namespace

// Holds one small arm and one configured node. A test changes the node's fields, calls Evaluate
// with the start and end bones' rotations, and reads each written bone's rotation relative to its
// final parent.
class ApplyTwistTest : public FEngineTest
{
protected:
    // These values index the bone table in SetUp, the pose and the output alike, so their order
    // must follow the table's.
    enum EBone : int32 { Root, Upper, Corrective, CorrectiveChild, CorrectiveGrandchild, Twist0, TwistHalf, TwistNone, Lower };

    void SetUp() override
    {
        FEngineTest::SetUp();
        Skeleton = NewObject<USkeleton>(World());
        const std::pair<const char*, int32> Bones[] = {{"root", -1},         {"upper", 0},  {"corrective", 0}, {"corrective_child", 2},
                                                       {"corrective_grand", 3}, {"twist0", 1}, {"twist_half", 1},  {"twist_none", 1},
                                                       {"lower", 1}};
        for (const auto& [Name, Parent] : Bones)
        {
            // Each bone but the root sits 10 units along X from its parent with no rotation of its
            // own, so a local rotation in the output is exactly what the node added.
            Skeleton->Bones.push_back({FName(Name), Parent, FTransform(FVector(Parent < 0 ? 0 : 10, 0, 0))});
        }
        // The tests index the compact pose by skeleton index, which holds only while no bone is
        // left out here.
        Required = FBoneContainer(Skeleton, {});
        Node.StartBone = FBoneReference(FName("upper"));
        Node.EndBone = FBoneReference(FName("lower"));
        Node.RootCorrective = FBoneReference(FName("corrective"));
        // The number is the share of the twist a bone keeps: with 60 degrees on the start bone, 0
        // counters all 60, 0.5 counters 30 and 1 counters nothing.
        Node.TwistBones = {{FBoneReference(FName("twist0")), 0.0f}, {FBoneReference(FName("twist_half")), 0.5f},
                           {FBoneReference(FName("twist_none")), 1.0f}};
    }
    // Evaluates with the start and end bones at the rotations; answers each output bone's local rotation.
    std::map<int32, FTransform> Evaluate(const FQuat& Start, const FQuat& End = FQuat::Identity())
    {
        // Resolved on every call, because tests replace the twist bones between calls and the
        // validity check below needs the new references.
        Node.InitializeBoneReferences(Required);
        FCompactPose Pose(Required);
        Pose.Local[Upper].SetRotation(Start);
        Pose.Local[Lower].SetRotation(End);
        FComponentSpacePoseContext Context(Pose);
        std::vector<FBoneTransform> Out;
        EXPECT_TRUE(Node.IsValidToEvaluate(Skeleton, Required));
        Node.EvaluateSkeletalControl_AnyThread(Context, Out);
        // Checks that the output comes in ascending bone order, which here puts parents before
        // their children.
        EXPECT_TRUE(std::is_sorted(Out.begin(), Out.end(), [](const auto& A, const auto& B) { return A.BoneIndex < B.BoneIndex; }));
        std::map<int32, FTransform> ComponentSpace;
        for (const FBoneTransform& Bone : Out)
        {
            ComponentSpace[Bone.BoneIndex] = Bone.Transform;
        }
        std::map<int32, FTransform> Local;
        for (const auto& [Bone, Transform] : ComponentSpace)
        {
            const int32 Parent = Required.GetParentCompactIndex(Bone);
            // A parent the node wrote counts with its new transform, any other with the pose's.
            // The lookup goes through count because operator[] would insert an empty entry for a
            // missing parent.
            const FTransform ParentTransform = ComponentSpace.count(Parent) ? ComponentSpace[Parent] : Context.GetComponentSpaceTransform(Parent);
            Local[Bone] = GetRelativeTransform(Transform, ParentTransform);
        }
        return Local;
    }

    USkeleton* Skeleton = nullptr;
    FBoneContainer Required;
    FOstraAnimNode_ApplyTwist Node;
};

TEST_F(ApplyTwistTest, CountersTheStartBonesTwistAndSwingByTheirBlends)
{
    struct FCase
    {
        const char* What;
        FQuat Start;
        float SwingBlend;
        FQuat Corrective, Twist0, TwistHalf, TwistNone;
    };
    // Twist is countered in full whatever the swing blend, while swing is countered by one minus
    // the blend: 40 degrees at 0.5 leaves -20 on the corrective, at 0 the whole -40. Swing never
    // reaches the twist bones.
    const FCase Cases[] = {
        {"at the reference", FQuat::Identity(), 0.5f, FQuat::Identity(), FQuat::Identity(), FQuat::Identity(), FQuat::Identity()},
        {"twisted 60", Rotation(X, 60), 0.5f, Rotation(X, -60), Rotation(X, -60), Rotation(X, -30), FQuat::Identity()},
        {"swung 40, swing blend 0.5", Rotation(Y, 40), 0.5f, Rotation(Y, -20), FQuat::Identity(), FQuat::Identity(), FQuat::Identity()},
        {"swung 40, swing blend 0", Rotation(Y, 40), 0.0f, Rotation(Y, -40), FQuat::Identity(), FQuat::Identity(), FQuat::Identity()},
        {"swung 40, swing blend 1", Rotation(Y, 40), 1.0f, FQuat::Identity(), FQuat::Identity(), FQuat::Identity(), FQuat::Identity()},
    };
    for (const FCase& Case : Cases)
    {
        Node.SwingBlend = Case.SwingBlend;
        std::map<int32, FTransform> Local = Evaluate(Case.Start);
        EXPECT_TRUE(SameRotation(Local[Corrective].GetRotation(), Case.Corrective)) << Case.What;
        EXPECT_TRUE(Local[Corrective].GetTranslation().Equals(FVector(10, 0, 0), 1e-6)) << Case.What << ": the reference place";
        EXPECT_TRUE(SameRotation(Local[Twist0].GetRotation(), Case.Twist0)) << Case.What;
        EXPECT_TRUE(SameRotation(Local[TwistHalf].GetRotation(), Case.TwistHalf)) << Case.What;
        EXPECT_TRUE(SameRotation(Local[TwistNone].GetRotation(), Case.TwistNone)) << Case.What;
    }
}

TEST_F(ApplyTwistTest, TwistFromTheEndBoneAndAZeroAxis)
{
    Node.TwistFromEnd = true;
    // A weight of 0.25 takes 60 * (1 - 0.25) = 45 degrees. The sign is positive because the end
    // bone's twist is followed, not countered.
    Node.TwistBones = {{FBoneReference(FName("twist0")), 0.25f}};
    std::map<int32, FTransform> Local = Evaluate(FQuat::Identity(), Rotation(X, 60));
    EXPECT_TRUE(SameRotation(Local[Twist0].GetRotation(), Rotation(X, 45))) << "three quarters, the same way";

    Node.TwistFromEnd = false;
    // A zero axis has no direction to normalise or to measure twist about, so the bone must stay
    // at its reference.
    Node.TwistAxis = FVector::ZeroVector();
    Node.TwistBones = {{FBoneReference(FName("twist0")), 0.0f}};
    Local = Evaluate(Rotation(X, 60));
    EXPECT_EQ(Node.TwistAxis, FVector::ZeroVector()) << "not normalised";
    EXPECT_TRUE(SameRotation(Local[Twist0].GetRotation(), FQuat::Identity()));

    Node.TwistAxis = FVector(2, 0, 0);
    Evaluate(FQuat::Identity());
    EXPECT_EQ(Node.TwistAxis, FVector(1, 0, 0)) << "normalised in place";
}

TEST_F(ApplyTwistTest, ResetBonesSitInTheirReferencePoseUnderTheirOwnParentsAndMissingBonesInvalidate)
{
    std::map<int32, FTransform> Local = Evaluate(Rotation(X, 60));
    // The counts are asserted first, since reading a missing key from the map would add a default
    // transform.
    ASSERT_EQ(Local.count(CorrectiveChild), 1u);
    ASSERT_EQ(Local.count(CorrectiveGrandchild), 1u);
    // The corrective has turned by -60 degrees, yet its child keeps its reference offset relative
    // to it, because Evaluate measures against the corrective's new transform.
    EXPECT_TRUE(Local[CorrectiveChild].Equals(Skeleton->Bones[CorrectiveChild].RefTransform, 1e-6));
    EXPECT_TRUE(Local[CorrectiveGrandchild].Equals(Skeleton->Bones[CorrectiveGrandchild].RefTransform, 1e-6)) << "a grandchild keeps its place";

    Node.SetToRef.ResetRootCorrectiveChildren = false;
    Local = Evaluate(Rotation(X, 60));
    EXPECT_EQ(Local.count(CorrectiveChild), 0u);

    // This container drops the three twist bones the node still names, so their references cannot
    // resolve.
    const FBoneContainer WithoutTwist(Skeleton, {Root, Upper, Corrective, Lower});
    Node.InitializeBoneReferences(WithoutTwist);
    EXPECT_FALSE(Node.IsValidToEvaluate(Skeleton, WithoutTwist));
}
