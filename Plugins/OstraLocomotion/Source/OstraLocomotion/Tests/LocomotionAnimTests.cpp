// The locomotion anim instance: its layer stack against the platform's linking, the state update over recorded
// movement frames and curves (worker task and inline), the condition tables, and the animation sets' picks.
#include "Animation/OstraCharacterAnimInstance.h"
#include "Animation/OstraCharacterAnimInstance_AnimLayer.h"
#include "Animation/OstraLocomotionAnimSequenceSet.h"
#include "Animation/OstraLocomotionBlendSpaceSet.h"
#include "Animation/OstraLocomotionCurveMap.h"
#include "Animation/OstraLocomotionMontageSet.h"
#include "Animation/OstraNotifyState_AllowEarlyBlendOut.h"
#include "Animation/OstraNotifyState_ModifyTags.h"
#include "Animation/OstraNotifyState_RotationDuringRootMotion.h"
#include "Animation/OstraNotifyState_WarpingSlot.h"
#include "Animation/OstraRotationDuringRootMotionConfig.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Animation/AnimMontage.h"
#include "Animation/BlendSpace.h"
#include "Conditions/OstraLocomotionConditionSet.h"
#include "Conditions/OstraLocomotionGameplayTagCondition.h"
#include "Core/ConsoleManager.h"
#include "Core/Random.h"
#include "Object/ClassRegistration.h"
#include "Tags/NativeGameplayTags.h"
#include "OstraMovementTestScene.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

namespace
{
// A native tag, so the tests need no tag configuration. The condition test puts it into a tag
// query, and the ModifyTags test counts it on an ability system.
QS_DEFINE_NATIVE_TAG(TAG_TestLocoTag, "Test.Loco.Tag");

// The instance with its internal history open to the tests.
class UTestLocoAnim : public UOstraCharacterAnimInstance
{
    QS_CLASS(UTestLocoAnim, UOstraCharacterAnimInstance)
public:
    using UOstraCharacterAnimInstance::GravitySpeedScale;
    using UOstraCharacterAnimInstance::LastLinkedAnimLayersHandle;
    using UOstraCharacterAnimInstance::LocomotionCycleState;
    using UOstraCharacterAnimInstance::MovementAnimData;
    // Counted after the worker part's own work; a plain field, so a read that does not wait for it is a race.
    void NativeThreadSafeUpdateAnimation(float DeltaSeconds) override
    {
        UOstraCharacterAnimInstance::NativeThreadSafeUpdateAnimation(DeltaSeconds);
        ++WorkerUpdates;
    }
    int32 WorkerUpdates = 0;
};

class UTestLayerGroup1 : public UAnimLayerInterface
{
    QS_CLASS(UTestLayerGroup1, UAnimLayerInterface)
};
class UTestLayerGroup2 : public UAnimLayerInterface
{
    QS_CLASS(UTestLayerGroup2, UAnimLayerInterface)
};
class UTestLayerGroup3 : public UAnimLayerInterface
{
    QS_CLASS(UTestLayerGroup3, UAnimLayerInterface)
};
class ITestLayerGroup1
{
    QS_INTERFACE(UTestLayerGroup1)
};
class ITestLayerGroup2
{
    QS_INTERFACE(UTestLayerGroup2)
};
class ITestLayerGroup3
{
    QS_INTERFACE(UTestLayerGroup3)
};
// Groups 1 and 2.
class UTestLayerA : public UOstraCharacterAnimInstance_AnimLayer, public ITestLayerGroup1, public ITestLayerGroup2
{
    QS_CLASS(UTestLayerA, UOstraCharacterAnimInstance_AnimLayer)
};
// Group 1.
class UTestLayerB : public UOstraCharacterAnimInstance_AnimLayer, public ITestLayerGroup1
{
    QS_CLASS(UTestLayerB, UOstraCharacterAnimInstance_AnimLayer)
};
// Groups 1, 2 and 3.
class UTestLayerC : public UOstraCharacterAnimInstance_AnimLayer, public ITestLayerGroup1, public ITestLayerGroup2, public ITestLayerGroup3
{
    QS_CLASS(UTestLayerC, UOstraCharacterAnimInstance_AnimLayer)
};
// Group 3, with a priority of its own.
class UTestLayerOwnPriority : public UOstraCharacterAnimInstance_AnimLayer, public ITestLayerGroup3
{
    QS_CLASS(UTestLayerOwnPriority, UOstraCharacterAnimInstance_AnimLayer)
public:
    // Counts only when a push passes false as its third argument. A push with 0 and false lands at
    // 10, a push with 1 and true lands at 1.
    UTestLayerOwnPriority() { LinkedAnimLayerPriority = 10; }
};
} // namespace

QS_IMPLEMENT_CLASS(UTestLocoAnim, "OstraLocomotionTests")
QS_IMPLEMENT_ABSTRACT_CLASS(UTestLayerGroup1, "OstraLocomotionTests")
QS_IMPLEMENT_ABSTRACT_CLASS(UTestLayerGroup2, "OstraLocomotionTests")
QS_IMPLEMENT_ABSTRACT_CLASS(UTestLayerGroup3, "OstraLocomotionTests")
QS_IMPLEMENT_CLASS(UTestLayerA, "OstraLocomotionTests", [](auto& C) {
    // The groups are named twice, as C++ bases of the layer and here for reflection. Keep both
    // lists in step when a layer gains or loses a group.
    C.template Interface<ITestLayerGroup1>();
    C.template Interface<ITestLayerGroup2>();
})
QS_IMPLEMENT_CLASS(UTestLayerB, "OstraLocomotionTests", [](auto& C) { C.template Interface<ITestLayerGroup1>(); })
QS_IMPLEMENT_CLASS(UTestLayerC, "OstraLocomotionTests", [](auto& C) {
    C.template Interface<ITestLayerGroup1>();
    C.template Interface<ITestLayerGroup2>();
    C.template Interface<ITestLayerGroup3>();
})
QS_IMPLEMENT_CLASS(UTestLayerOwnPriority, "OstraLocomotionTests", [](auto& C) { C.template Interface<ITestLayerGroup3>(); })

class FLocomotionAnimTest : public FLocomotionTest, public ::testing::WithParamInterface<bool>
{
protected:
    // The test parameter picks the update path, and the console variable is set before the
    // instance exists, so its first update already takes that path. The instance is created with
    // the mesh as its outer and then installed there, which is what lets Update() complete the
    // work through the mesh.
    void SetUp() override
    {
        FLocomotionTest::SetUp();
        Parallel = FConsoleManager::Get().FindVariable("a.ParallelAnimUpdate");
        ASSERT_NE(Parallel, nullptr);
        Parallel->Set(GetParam() ? "1" : "0");
        SpawnCharacter(FVector(0, 0, 100));
        Loco = NewObject<UTestLocoAnim>(Character->GetMesh());
        Character->GetMesh()->SetAnimInstance(Loco);
    }
    void TearDown() override
    {
        // The console variable belongs to the process, not to the fixture. Without the reset, the
        // last value would carry over into tests that run afterwards.
        Parallel->ResetToDefault();
        FLocomotionTest::TearDown();
    }
    // One animation update over the recorded movement frame, finished as the game thread would finish it.
    void Update(const FOstraLocomotionAnimData& Frame, float DeltaSeconds = 0.1f)
    {
        {
            // The inner scope releases the lock before UpdateAnimation starts. Holding it across
            // the call would block a worker that needs the same lock, while this thread waits for
            // that worker below.
            std::scoped_lock Lock(Movement->AnimDataLock);
            Movement->AnimData = Frame;
        }
        Loco->UpdateAnimation(DeltaSeconds);
        // With the parallel setting on, worker work may still be running when UpdateAnimation
        // returns. After this call the tests read the fields of Loco without a lock, so the call
        // must stay last.
        Character->GetMesh()->CompleteParallelAnimationUpdate();
    }
    // A neutral frame: the full look-at range of -180 to 180 leaves the aim unclamped until a test
    // narrows it. The members not set here keep the record's defaults.
    static FOstraLocomotionAnimData Frame(double Yaw = 0.0, const FVector& At = FVector::ZeroVector())
    {
        FOstraLocomotionAnimData Data;
        Data.ComponentTransform = FTransform(FRotator(0.0, Yaw, 0.0), At);
        Data.GravityZ = -980.0f;
        Data.LookAtYawMin = -180.0f;
        Data.LookAtYawMax = 180.0f;
        return Data;
    }

    IConsoleVariable* Parallel = nullptr;
    UTestLocoAnim* Loco = nullptr;
};

// Every TEST_P of this fixture runs twice, once with the worker task and once inline. An
// expectation that holds for one path only has to branch on GetParam().
INSTANTIATE_TEST_SUITE_P(WorkerAndInline, FLocomotionAnimTest, ::testing::Bool(),
                         [](const auto& Info) { return Info.param ? "OnWorkers" : "Inline"; });

// --- layer stack ---

TEST_P(FLocomotionAnimTest, LayerStackOrdersByPriorityAndTheHighestClassWinsEachGroupItImplements)
{
    // A 5, then B 5, then C 3: B first (latest of equal priorities), A, C.
    EXPECT_EQ(Loco->PushLinkedAnimLayers(UTestLayerA::StaticClass(), 5, true), 0);
    // Handles count pushes and say nothing about the place in the stack. B gets 1 here although it
    // ends up in front of A, which has 0.
    EXPECT_EQ(Loco->PushLinkedAnimLayers(UTestLayerB::StaticClass(), 5, true), 1);
    EXPECT_EQ(Loco->PushLinkedAnimLayers(UTestLayerC::StaticClass(), 3, true), 2);
    std::vector<int32> Handles;
    for (const FOstraStackedLinkedAnimLayers& Entry : Loco->GetLinkedAnimLayers())
    {
        Handles.push_back(Entry.LinkedAnimLayersHandle);
    }
    EXPECT_THAT(Handles, ElementsAre(1, 0, 2));
    // Gives the class of the layer instance that holds a group, or null when no layer does, so one
    // comparison checks both the presence and the owner of the group.
    const auto Holder = [this](const char* Group) {
        const UAnimInstance* Layer = Loco->GetLinkedAnimLayerInstanceByGroup(FName(Group));
        return Layer ? Layer->GetClass() : nullptr;
    };
    // Linked lowest first: C fills what A and B leave, A what B leaves.
    EXPECT_EQ(Holder("TestLayerGroup1"), UTestLayerB::StaticClass());
    EXPECT_EQ(Holder("TestLayerGroup2"), UTestLayerA::StaticClass());
    EXPECT_EQ(Holder("TestLayerGroup3"), UTestLayerC::StaticClass());

    // Popping B hands group 1 to A.
    EXPECT_TRUE(Loco->PopLinkedAnimLayers(UTestLayerB::StaticClass()));
    // The stack is now A at 5 and C at 3. Both implement group 1, so the higher priority decides
    // and C stays behind.
    EXPECT_EQ(Holder("TestLayerGroup1"), UTestLayerA::StaticClass());
    EXPECT_FALSE(Loco->PopLinkedAnimLayers(UTestLayerB::StaticClass())) << "no longer on the stack";
    // Handles 0 to 2 were given out, so 7 matches no entry and the pop reports failure.
    EXPECT_FALSE(Loco->PopLinkedAnimLayersByHandle(7));
}

// Every push uses the same class and priority, so the handle alone tells the entries apart.
TEST_P(FLocomotionAnimTest, LayerHandlesFollowThePopsAsTheStackCounts)
{
    // One row is one call. Expected is read as a handle for a push and as a boolean for a pop,
    // where 1 means that the entry was found.
    struct FStep
    {
        const char* What;
        int32 PopHandle; // -1 pushes
        int32 Expected;  // the pushed handle, or the pop's success
    };
    // The rows build on each other. After handles 0, 1 and 2, popping 2 lets the next push take 2
    // again. Popping 0 gives no number back, so the next push takes 3 and the stack holds 1, 2 and
    // 3. Popping 3 and 2 leaves 1, and the last push takes 1 + 1 = 2. Moving or removing a row
    // changes the expected handles after it.
    const FStep Steps[] = {
        {"push", -1, 0}, {"push", -1, 1}, {"push", -1, 2},
        {"pop the latest: its number comes back", 2, 1}, {"push", -1, 2},
        {"pop an older one: nothing comes back", 0, 1}, {"push", -1, 3},
        {"pop down to one entry", 3, 1}, {"pop", 2, 1}, {"the survivor's handle plus one", -1, 2},
    };
    for (const FStep& Step : Steps)
    {
        if (Step.PopHandle < 0)
        {
            EXPECT_EQ(Loco->PushLinkedAnimLayers(UTestLayerA::StaticClass(), 0, true), Step.Expected) << Step.What;
        }
        else
        {
            EXPECT_EQ(Loco->PopLinkedAnimLayersByHandle(Step.PopHandle), bool(Step.Expected)) << Step.What;
        }
    }
}

TEST_P(FLocomotionAnimTest, ALayerClassKeepsItsOwnPriorityUnlessOverriddenAndANullClassTakesAHandle)
{
    Loco->PushLinkedAnimLayers(UTestLayerA::StaticClass(), 5, true);
    // The 0 is ignored because the override argument is false. The class's own 10 applies and puts
    // the entry in front of A at 5.
    Loco->PushLinkedAnimLayers(UTestLayerOwnPriority::StaticClass(), 0, false);
    EXPECT_EQ(Loco->GetLinkedAnimLayers().front().LinkedAnimLayersClass.Get(), UTestLayerOwnPriority::StaticClass());
    EXPECT_EQ(Loco->GetLinkedAnimLayers().front().Priority, 10);
    // The same class again, now with the override: the passed 1 replaces its own 10 and the entry
    // goes behind A.
    Loco->PushLinkedAnimLayers(UTestLayerOwnPriority::StaticClass(), 1, true);
    EXPECT_EQ(Loco->GetLinkedAnimLayers().back().Priority, 1);

    // A null class is accepted as an entry like the others. It is the fourth push, so it takes
    // handle 3.
    EXPECT_EQ(Loco->PushLinkedAnimLayers(nullptr, 0, true), 3);
    // Two entries hold the class: one pop removes one.
    EXPECT_TRUE(Loco->PopLinkedAnimLayers(UTestLayerOwnPriority::StaticClass()));
    // Four entries were pushed and one was popped. Had the pop removed both entries of the class,
    // two would remain.
    EXPECT_EQ(Loco->GetLinkedAnimLayers().size(), 3u);
    EXPECT_TRUE(Loco->PopLinkedAnimLayers(nullptr)) << "none matches the null entry";

    // Filled with a class that is not on the stack, so a lookup that writes its output despite
    // failing would show.
    TSubclassOf<UAnimInstance> Out = UTestLayerC::StaticClass();
    EXPECT_FALSE(Loco->GetLinkedAnimLayersByHandle(42, Out));
    EXPECT_EQ(Out.Get(), UTestLayerC::StaticClass());
    // Handle 0 still finds A after two pops, because removing other entries does not renumber the
    // ones that stay.
    EXPECT_TRUE(Loco->GetLinkedAnimLayersByHandle(0, Out));
    EXPECT_EQ(Out.Get(), UTestLayerA::StaticClass());
}

// --- state update ---

TEST_P(FLocomotionAnimTest, CycleStatePublishesTheCurveAndZeroWhenTheLastKeyWraps)
{
    // One animation update: the curve value fed in, whether the frame is moving, and the state
    // expected afterwards.
    struct FCase
    {
        float Curve;
        bool bMoving;
        float Expected;
    };
    // Four keys: 0.9 is in the last key; a drop from it is the wrap.
    const FCase Cases[] = {{0.1f, true, 0.1f}, {0.6f, true, 0.6f}, {0.9f, true, 0.9f}, {0.05f, true, 0.0f}, {0.2f, true, 0.2f},
                           {0.9f, true, 0.9f}, {0.3f, false, 0.0f}, {0.1f, true, 0.1f}};
    // The order of the cases matters, since each is judged against the one before. 0.05 after 0.9
    // drops out of the last key, which starts at 0.75, and reads 0 for that update; the following
    // 0.2 is published again. 0.1 after 0.3 also drops, but 0.3 is not in the last key, so 0.1
    // comes through unchanged.
    for (const FCase& Case : Cases)
    {
        FOstraLocomotionAnimData Data = Frame();
        Data.StateFlags = Case.bMoving ? EOstraAnimStateFlag::Moving : EOstraAnimStateFlag::None;
        // Each case sets the value afresh: 0.6 after 0.1 is expected to read 0.6, not the sum of
        // the two.
        Loco->AddCurveValue(FName("LocomotionCycle"), Case.Curve);
        Update(Data);
        EXPECT_FLOAT_EQ(Loco->GetLocomotionCycleState(), Case.Expected) << "curve " << Case.Curve;
    }
}

TEST_P(FLocomotionAnimTest, FewerThanOneCycleKeyReadsAsOne)
{
    // With the count raised to one, the single key covers the whole curve. 0.5 is the first value
    // seen and no drop, so it is published as it is.
    Loco->NumLocomotionCycleKeys = 0;
    Loco->AddCurveValue(FName("LocomotionCycle"), 0.5f);
    Update(Frame());
    EXPECT_FLOAT_EQ(Loco->GetLocomotionCycleState(), 0.5f);
}

TEST_P(FLocomotionAnimTest, StateUpdateOverRecordedFrames)
{
    // The first update has no history.
    Update(Frame(10.0, FVector(0, 0, 0)));
    EXPECT_TRUE(Loco->GetFirstUpdate() == false);
    // The frame starts at a yaw of 10. A delta of 10 here would mean that the yaw was measured
    // against a default instead of being skipped for want of an earlier frame.
    EXPECT_EQ(Loco->YawDelta, 0.0f);
    EXPECT_EQ(Loco->DisplacementSpeed, 0.0f);

    struct FCase
    {
        const char* What;
        double Yaw;
        FVector At;
        float Dt;
        float YawDelta, YawRotationSpeed, DisplacementValue, DisplacementSpeed;
    };
    // Each row is measured from the frame before it. The first goes from yaw 10 to 9 and from the
    // origin to (30, 40): the turn wraps to 359, 359 / 0.5 is 718, the distance is 50 and 50 / 0.5
    // is 100. The second moves 10 upwards only, and its displacement of 0 shows that height does
    // not count. The third moves 30 along X in 0.1 seconds, which gives 300.
    const FCase Cases[] = {
        {"a turn of -1 degree reads 359", 9.0, FVector(30, 40, 0), 0.5f, 359.0f, 718.0f, 50.0f, 100.0f},
        {"dt 0: no speeds", 10.0, FVector(30, 40, 10), 0.0f, 1.0f, 0.0f, 0.0f, 0.0f},
        {"a plain step", 20.0, FVector(60, 40, 10), 0.1f, 10.0f, 100.0f, 30.0f, 300.0f},
    };
    for (const FCase& Case : Cases)
    {
        Update(Frame(Case.Yaw, Case.At), Case.Dt);
        EXPECT_NEAR(Loco->YawDelta, Case.YawDelta, 1e-3) << Case.What;
        EXPECT_NEAR(Loco->YawRotationSpeed, Case.YawRotationSpeed, 1e-2) << Case.What;
        EXPECT_NEAR(Loco->DisplacementValue, Case.DisplacementValue, 1e-3) << Case.What;
        EXPECT_NEAR(Loco->DisplacementSpeed, Case.DisplacementSpeed, 1e-2) << Case.What;
        // The delta is kept from 0 up to, but not including, 360. Its sign is lost, so code that
        // reads it must take 359 as a small turn the other way.
        EXPECT_GE(Loco->YawDelta, 0.0f);
        EXPECT_LT(Loco->YawDelta, 360.0f);
    }

    // Stride interpolation pulls the speed towards the new one by speed x dt.
    FOstraLocomotionAnimData Data = Frame(20.0, FVector(60, 40, 10));
    // The position equals that of the last case, so the new speed is 0. The step is 5 × 0.1 = 0.5,
    // which takes 300 half way down to 150. The cases above reached their speeds in one update.
    Data.StrideInterpolationSpeed = 5.0f;
    Update(Data, 0.1f);
    EXPECT_NEAR(Loco->DisplacementSpeed, 150.0f, 1e-2) << "half way from 300 to 0";
}

TEST_P(FLocomotionAnimTest, InputNamesTakeTheRecordsValuesCrossedAndConditionsReadThemSo)
{
    FOstraLocomotionAnimData Data = Frame();
    Data.InputValue = 0.25f; // after the profile curve
    Data.InputSize = 0.75f;  // raw
    Update(Data);
    // The record's InputValue lands in InputSize and its InputSize in InputValue. The condition
    // variables follow the instance's names, so undoing the crossing in one place alone would
    // change what existing conditions compare against.
    EXPECT_EQ(Loco->InputSize, 0.25f);
    EXPECT_EQ(Loco->InputValue, 0.75f);
    EXPECT_EQ(Loco->GetStateVariableValue(uint8(EOstraLocomotionStateVariable::InputSize)), 0.25f);
    EXPECT_EQ(Loco->GetStateVariableValue(uint8(EOstraLocomotionStateVariable::InputValue)), 0.75f);
}

TEST_P(FLocomotionAnimTest, FlagsAimAndGravityFromTheRecord)
{
    struct FCase
    {
        const char* What;
        EOstraLookAtMode LookAt;
        float LookAtYaw;
        bool bTargetInFOV, bCanTurnInPlace, bLookAtEnabled;
    };
    // The limits are -90 and 90 in all rows. The view test is strict: 90 counts as outside, 89 as
    // inside. Only KeepInFOV allows turning in place. OnlyInFOV reports the target in view even at
    // 120, while the aim itself is still cut to 90.
    const FCase Cases[] = {
        {"keep in view, at the limit: outside", EOstraLookAtMode::KeepInFOV, 90.0f, false, true, true},
        {"keep in view, inside", EOstraLookAtMode::KeepInFOV, 89.0f, true, true, true},
        {"only in view: always in view", EOstraLookAtMode::OnlyInFOV, 120.0f, true, false, true},
        {"none", EOstraLookAtMode::None, 0.0f, true, false, false},
    };
    for (const FCase& Case : Cases)
    {
        FOstraLocomotionAnimData Data = Frame();
        Data.LookAtMode = Case.LookAt;
        Data.LookAtYaw = Case.LookAtYaw;
        Data.LookAtYawMin = -90.0f;
        Data.LookAtYawMax = 90.0f;
        Update(Data);
        EXPECT_EQ(Loco->bTargetInFOV, Case.bTargetInFOV) << Case.What;
        EXPECT_EQ(Loco->bCanTurnInPlace, Case.bCanTurnInPlace) << Case.What;
        EXPECT_EQ(Loco->bLookAtEnabled, Case.bLookAtEnabled) << Case.What;
        // Taking the minimum is enough here because no row has a yaw below the lower limit of -90.
        EXPECT_EQ(Loco->AimYaw, std::min(Case.LookAtYaw, 90.0f)) << Case.What;
    }
    // Still the state of the last row, whose gravity direction was left at the record's default.
    EXPECT_FALSE(Loco->bHasCustomGravity) << "straight down";
    EXPECT_EQ(Loco->FaceToGravityAngle, 0.0f);

    FOstraLocomotionAnimData Data = Frame(90.0); // facing +Y
    Data.GravityDirection = FVector(-1, 0, 0); // falling along -X: up is +X
    Data.MovementMode = 3;
    // The velocity points up the world's Z axis, which is at right angles to this gravity. A rule
    // based on the sign of Z would read it as rising, so the checks below tell the two rules
    // apart.
    Data.Velocity = FVector(0, 0, 50);
    Update(Data);
    EXPECT_TRUE(Loco->bHasCustomGravity);
    EXPECT_TRUE(Loco->bIsFalling) << "custom gravity falls whatever the world Z";
    EXPECT_FALSE(Loco->bIsJumping);
    EXPECT_NEAR(Loco->FaceToGravityAngle, -90.0f, 1e-3) << "a quarter turn from world up's side, on the negative side of the axis";

    // Jump pending, on the ground bit and crouch change.
    Data = Frame();
    // The frame before had no crouch flag, so this one counts as a crouch change. Its velocity was
    // not set, and the time to the apex comes out as 0.
    Data.StateFlags = {EOstraAnimStateFlag::JumpPending, EOstraAnimStateFlag::Crouching};
    Update(Data);
    EXPECT_TRUE(Loco->bIsJumping);
    EXPECT_TRUE(Loco->bWasJumping);
    EXPECT_TRUE(Loco->bCrouchStateChange);
    EXPECT_NEAR(Loco->TimeToJumpApex, 0.0f, 1e-6);
    // Crouching stays set while the jump gives way to the ground. The change flag must therefore
    // drop after one update, although the crouch itself goes on.
    Data.StateFlags = {EOstraAnimStateFlag::OnGround, EOstraAnimStateFlag::Crouching};
    Update(Data);
    EXPECT_FALSE(Loco->bWasJumping) << "landed";
    EXPECT_FALSE(Loco->bCrouchStateChange);
}

TEST_P(FLocomotionAnimTest, RootSpeedsGoBackToTheMovementComponent)
{
    // 3 and 4 are the sides of a right triangle, so the combined planar speed is exactly 5 and can
    // be compared without a tolerance.
    Loco->AddCurveValue(FName("RootSpeedX"), 3.0f);
    Loco->AddCurveValue(FName("RootSpeedY"), 4.0f);
    Loco->AddCurveValue(FName("RootYawSpeed"), 30.0f);
    // The start, stop and pivot values do not come from curves. They are set on the instance
    // before the update, which has to hand them on together with the curve speeds.
    Loco->SetStartStateRootMotionData(1, 2, 3);
    Loco->SetStopStateRootMotionData(4, 5, 6);
    Loco->SetPivotStateRootMotionData(7, 8, 9);
    Update(Frame());
    EXPECT_EQ(Loco->RootSpeed, 5.0f);
    // The movement's result is read under its own lock, not the one Update() writes with. The lock
    // lasts to the end of the test, so no further update may be added below it.
    std::scoped_lock Lock(Movement->AsyncResultLock);
    const FOstraLocomotionRootMotionData& Out = Movement->AnimRootMotionData;
    // The nine transition values are all different, so two swapped members would show. RootSpeedZ
    // reads 0 because no curve was set for it.
    EXPECT_THAT((std::vector<float>{Out.RootSpeedX, Out.RootSpeedY, Out.RootSpeedZ, Out.RootYawSpeed, Out.StartRootSpeedX, Out.StartRootSpeedY,
                                    Out.StartRootYawSpeed, Out.StopRootSpeedX, Out.StopRootSpeedY, Out.StopRootYawSpeed, Out.PivotRootSpeedX,
                                    Out.PivotRootSpeedY, Out.PivotRootYawSpeed}),
                ElementsAre(3, 4, 0, 30, 1, 2, 3, 4, 5, 6, 7, 8, 9));
}

TEST_P(FLocomotionAnimTest, IdleDelayDrawsAFifteenBitNumberFromTheDrawingThreadsGenerator)
{
    FOstraLocomotionAnimData Data = Frame();
    Data.StateFlags = EOstraAnimStateFlag::OnGround; // nothing else
    // Seeding, drawing once and seeding again tells the test which number the next draw on this
    // thread will give.
    FMath::SRand(7);
    const int32 Draw = FMath::Rand();
    FMath::SRand(7);
    Update(Data, 0.5f);
    ASSERT_TRUE(Loco->bIsIdle);
    if (GetParam())
    {
        // A task draws from its thread's own sequence and leaves the game thread's where it was.
        EXPECT_EQ(FMath::Rand(), Draw);
        // Solves the delay for the number that was drawn. The delay is 8 + R with R from -2 to 2,
        // so it lies between 6 and 10, and (delay - 6) × 32767 / 4 gives the number back. A delay
        // of 8 means about 16383.5, so the draws closest to it are 16383 and 16384.
        const float Steps = (Loco->TimeToRandomIdle - 6.0f) * 32767.0f / 4.0f;
        EXPECT_GE(Steps, -0.01f);
        EXPECT_LE(Steps, 32767.01f);
        // The number recovered must be a whole one. The tolerance takes up float rounding in the
        // delay and is far below the distance of 1 between two draws.
        EXPECT_NEAR(Steps, std::round(Steps), 0.05f) << "r = rand × 2 / 32767 × 2 - 2";
    }
    else
    {
        // Inline, the draw comes from this thread, so the delay can be foreseen exactly. R is at
        // least -2, so the delay is at least 6 and the floor of 4 does not come into play.
        const float R = float(Draw) * 2.0f / 32767.0f * 2.0f - 2.0f;
        EXPECT_FLOAT_EQ(Loco->TimeToRandomIdle, std::max(8.0f + R, 4.0f));
    }
    const float Before = Loco->TimeToRandomIdle;
    // The first update set the full delay without taking its own 0.5 seconds off. Counting down
    // starts with this second one.
    Update(Data, 0.5f);
    EXPECT_FLOAT_EQ(Loco->TimeToRandomIdle, Before - 0.5f) << "counting down";

    // The ground flag is still set, so it is the movement mode alone that ends the idle state.
    Data.MovementMode = 3; // falling: not idle
    Update(Data, 0.5f);
    EXPECT_FALSE(Loco->bIsIdle);
}

TEST_P(FLocomotionAnimTest, APawnWithoutTheLocomotionMovementGetsOnlyTheCycleState)
{
    // Built by hand instead of through Update(), because that helper writes to the fixture's own
    // movement component and completes the work on the fixture's mesh.
    ACharacter* Plain = World()->SpawnActor<ACharacter>();
    auto* Other = NewObject<UTestLocoAnim>(Plain->GetMesh());
    Plain->GetMesh()->SetAnimInstance(Other);
    Other->AddCurveValue(FName("LocomotionCycle"), 0.4f);
    Other->AddCurveValue(FName("RootSpeedX"), 9.0f);
    // A marker value: if the state update ran for this pawn, it would overwrite the 77.
    Other->Speed = 77.0f;
    Other->UpdateAnimation(0.1f);
    Plain->GetMesh()->CompleteParallelAnimationUpdate();
    EXPECT_FLOAT_EQ(Other->GetLocomotionCycleState(), 0.4f);
    EXPECT_EQ(Other->Speed, 77.0f);
    EXPECT_EQ(Other->RootSpeedX, 0.0f);
    // The state part did not run, so the instance still counts as waiting for its first update.
    EXPECT_TRUE(Other->GetFirstUpdate());
}

// --- conditions ---

TEST_P(FLocomotionAnimTest, EveryStateVariableReadsItsField)
{
    using V = EOstraLocomotionStateVariable;
    // Pairs a condition variable with the instance member it must read. The pointer to member lets
    // one loop fill all of the fields.
    struct FCase
    {
        V Variable;
        float UOstraCharacterAnimInstance::*Field;
    };
    using A = UOstraCharacterAnimInstance;
    const FCase Cases[] = {
        {V::Speed, &A::Speed}, {V::YawRotationSpeed, &A::YawRotationSpeed}, {V::RootYawSpeed, &A::RootYawSpeed},
        {V::DisplacementSpeed, &A::DisplacementSpeed}, {V::InputSize, &A::InputSize}, {V::StartTurnAngle, &A::StartTurnAngle},
        {V::TurnAngle, &A::TurnAngle}, {V::RequestedTurnAngle, &A::RequestedTurnAngle}, {V::InitialStartTurnAngle, &A::InitialStartTurnAngle},
        {V::StartTurnAngleDelta, &A::StartTurnAngleDelta}, {V::RemainingTurnAngle, &A::RemainingTurnAngle},
        {V::RemainingTurnAngleWeight, &A::RemainingTurnAngleWeight}, {V::TurnAngleOvershoot, &A::TurnAngleOvershoot},
        {V::TurnInPlaceAngle, &A::TurnInPlaceAngle}, {V::RootSpeedWeight, &A::RootSpeedWeight}, {V::RootYawSpeedWeight, &A::RootYawSpeedWeight},
        {V::RequestedMoveAngle, &A::RequestedMoveAngle}, {V::FaceTargetAngle, &A::FaceTargetAngle}, {V::AimYawAngle, &A::AimYaw},
        {V::AimPitchAngle, &A::AimPitch}, {V::DesiredAimYawAngle, &A::DesiredAimYaw}, {V::DesiredAimPitchAngle, &A::DesiredAimPitch},
        {V::VerticalSpeed, &A::VerticalSpeed}, {V::GroundDistance, &A::GroundDistance}, {V::TimeToJumpApex, &A::TimeToJumpApex},
        {V::TimeFromJumpApex, &A::TimeFromJumpApex}, {V::InputValue, &A::InputValue}, {V::LedgeDistance, &A::LedgeDistance},
        {V::ActorLedgeAngle, &A::ActorLedgeAngle}, {V::InputLedgeAngle, &A::InputLedgeAngle}, {V::ActorImpactAngle, &A::ActorImpactAngle},
        {V::StartTransitionWeight, &A::StartTransitionWeight}, {V::StopTransitionWeight, &A::StopTransitionWeight},
        {V::PivotTransitionWeight, &A::PivotTransitionWeight}, {V::TransitionWeight, &A::TransitionWeight}, {V::FallLandWeight, &A::FallLandWeight},
        {V::CrouchPoseWeight, &A::CrouchPoseWeight}, {V::FaceToGravityAngle, &A::FaceToGravityAngle}, {V::StopDistance, &A::StopDistance},
        {V::RootSpeedX, &A::RootSpeedX}, {V::RootSpeedY, &A::RootSpeedY}, {V::RootSpeed, &A::RootSpeed}, {V::RootSpeedZ, &A::RootSpeedZ},
        {V::RunWeight, &A::RunWeight}, {V::StartRootSpeedX, &A::StartRootSpeedX}, {V::StartRootSpeedY, &A::StartRootSpeedY},
        {V::StartRootYawSpeed, &A::StartRootYawSpeed}, {V::StopRootSpeedX, &A::StopRootSpeedX}, {V::StopRootSpeedY, &A::StopRootSpeedY},
        {V::StopRootYawSpeed, &A::StopRootYawSpeed}, {V::PivotRootSpeedX, &A::PivotRootSpeedX}, {V::PivotRootSpeedY, &A::PivotRootSpeedY},
        {V::PivotRootYawSpeed, &A::PivotRootYawSpeed}, {V::SpeedUpTransitionWeight, &A::SpeedUpTransitionWeight},
        {V::SlowDownTransitionWeight, &A::SlowDownTransitionWeight}, {V::CycleWeight, &A::CycleWeight},
    };
    // A distinct value in every field, so a swapped entry shows.
    for (const FCase& Case : Cases)
    {
        // The value carries the variable's own number, so a failure tells which field was read in
        // place of the right one.
        Loco->*Case.Field = 1000.0f + float(Case.Variable);
    }
    // Variable 0 has no row in the table. It reads the cycle state, hence 1000 + 0.
    Loco->LocomotionCycleState = 1000.0f;
    Loco->MovementAnimData.VelocityAngle = 1006.0f;
    Loco->MovementAnimData.AccelerationAngle = 1007.0f;
    // The velocity and acceleration angles must come from the movement record, at 1006 and 1007.
    // The instance has members of the same names, and -1 in them exposes a read from the wrong
    // place.
    Loco->VelocityAngle = -1.0f;
    Loco->AccelerationAngle = -1.0f;
    for (int32 Value = 0; Value < int32(V::Max); ++Value)
    {
        // Variables 42 to 44 have numbers but no field behind them and read 0. They must keep
        // their places, or all later numbers would shift.
        const bool bVaulting = Value >= 42 && Value <= 44;
        EXPECT_EQ(Loco->GetStateVariableValue(uint8(Value)), bVaulting ? 0.0f : 1000.0f + float(Value)) << "variable " << Value;
    }
    Loco->GravitySpeedScale = 2.0f;
    // Vertical speed is variable 25, so its field holds 1025, and with a scale of 2 the condition
    // sees 512.5. The loop above expected the plain 1025 because the scale had not been changed
    // yet.
    EXPECT_EQ(Loco->GetStateVariableValue(uint8(V::VerticalSpeed)), 1025.0f / 2.0f) << "vertical speed in unscaled gravity";
    EXPECT_EQ(Loco->GetStateVariableValue(uint8(V::Max)), 0.0f);
}

TEST_P(FLocomotionAnimTest, EveryStateFlagReadsItsField)
{
    using F = EOstraLocomotionStateFlag;
    using A = UOstraCharacterAnimInstance;
    // Indexed by the flag's number, so the order has to follow the enum. The null entry stands for
    // InAir, which has no member of its own and is derived from jumping and falling.
    bool A::*const Fields[] = {&A::bIsCrouching, &A::bHasFixedDirection, &A::bHasAcceleration, &A::bHasVelocity, &A::bIsMoving, &A::bWasMoving,
                               &A::bTargetInFOV, nullptr, &A::bIsJumping, &A::bWasJumping, &A::bIsFalling, &A::bIsFlying,
                               &A::bIsPlayingRootMotion, &A::bHasCustomGravity, &A::bIsGroundWalkable, &A::bIsGroundSlideable,
                               &A::bIsGroundLedge, &A::bCrouchStateChange, &A::bCanTurnInPlace, &A::bLookAtEnabled, &A::bWantsToStop,
                               &A::bDisableStartTransitions, &A::bDisableStopTransitions, &A::bDisablePivotTransitions,
                               &A::bEnableSpeedUpTransitions, &A::bEnableSlowDownTransitions, &A::bEnableStopWithTurnTransitions};
    // Catches a flag added to the enum without an entry here. It checks the count only; a wrong
    // order shows in the loop below.
    static_assert(std::size(Fields) == size_t(F::Max));
    for (int32 Flag = 0; Flag < int32(F::Max); ++Flag)
    {
        if (!Fields[Flag])
        {
            continue;
        }
        // Everything is cleared first, so exactly one field is set while all flags are read. That
        // finds a flag reading a second field as well as one reading the wrong field.
        for (bool A::*Field : Fields)
        {
            if (Field)
                Loco->*Field = false;
        }
        Loco->*Fields[Flag] = true;
        for (int32 Other = 0; Other < int32(F::Max); ++Other)
        {
            // InAir is the one flag that may be true for a field other than its own: it holds
            // while jumping or falling is set.
            const bool bInAirFromIt = Other == int32(F::InAir) && (Flag == int32(F::IsJumping) || Flag == int32(F::IsFalling));
            EXPECT_EQ(Loco->GetStateFlagValue(uint8(Other)), Other == Flag || bInAirFromIt) << "flag " << Other << " with field " << Flag << " set";
        }
    }
}

TEST_P(FLocomotionAnimTest, ConditionBoundsFlagsTagsAndSets)
{
    auto* Set = NewObject<UOstraLocomotionConditionSet>(World());
    FOstraLocomotionConditionAsset Entry;
    // The range is 0 up to, but not including, 90. The cases sit on both bounds and just beyond
    // the lower one, where a mix-up of inclusive and exclusive would show.
    Entry.StateConditions.push_back({EOstraLocomotionStateVariable::Speed, {FFloatRangeBound::Inclusive(0), FFloatRangeBound::Exclusive(90)}});
    Set->Conditions = {Entry};
    struct FBoundCase
    {
        float Speed;
        bool bMatch;
    };
    for (const FBoundCase& Case : {FBoundCase{0.0f, true}, {89.9f, true}, {90.0f, false}, {-0.1f, false}})
    {
        Loco->Speed = Case.Speed;
        EXPECT_EQ(Loco->MatchAnyConditionFromSet(Set), Case.bMatch) << Case.Speed;
    }
    // The same numbers with the bounds swapped, so 0 now fails and 90 passes.
    Set->Conditions[0].StateConditions[0].ValueRange = {FFloatRangeBound::Exclusive(0), FFloatRangeBound::Inclusive(90)};
    for (const FBoundCase& Case : {FBoundCase{0.0f, false}, {90.0f, true}, {90.1f, false}})
    {
        Loco->Speed = Case.Speed;
        EXPECT_EQ(Loco->MatchAnyConditionFromSet(Set), Case.bMatch) << "exclusive-inclusive " << Case.Speed;
    }
    Set->Conditions[0].StateConditions[0].ValueRange = {};
    Loco->Speed = -1e9f;
    EXPECT_TRUE(Loco->MatchAnyConditionFromSet(Set)) << "open bounds hold for everything";

    // The entry now holds a value condition and a flag condition. The open range always passes, so
    // the result follows the flag alone.
    Set->Conditions[0].FlagConditions.push_back({EOstraLocomotionStateFlag::InAir, true});
    Loco->bIsFalling = true;
    EXPECT_TRUE(Loco->MatchAllConditionFromSet(Set));
    Loco->bIsFalling = false;
    EXPECT_FALSE(Loco->MatchAllConditionFromSet(Set));
    // Makes InAir true again by way of jumping. From here on the tag condition is the only part of
    // the entry that can still fail.
    Loco->bIsJumping = true;

    // An empty tag query fails its entry even when everything else holds.
    auto* Tags = NewObject<UOstraLocomotionGameplayTagCondition>(World());
    Set->Conditions[0].TagCondition = Tags;
    EXPECT_FALSE(Loco->MatchAnyConditionFromSet(Set));
    const FGameplayTag Tag = TAG_TestLocoTag;
    Tags->Condition = FGameplayTagQuery::MakeQuery_MatchAnyTags(FGameplayTagContainer(Tag));
    // The query now names a tag, but the instance does not carry it yet. The next line adds it,
    // and nothing else changes before the match.
    EXPECT_FALSE(Loco->MatchAnyConditionFromSet(Set));
    Loco->GameplayTags.AddTag(Tag);
    EXPECT_TRUE(Loco->MatchAnyConditionFromSet(Set));
    EXPECT_TRUE(Loco->MatchAnyConditionFromSetWithOwnerTags(Set)) << "no ability system: the copied tags";

    // A missing set matches nothing in all three calls. That differs from the empty set below,
    // where "all" holds because there is no entry to fail it.
    EXPECT_FALSE(Loco->MatchAnyConditionFromSet(nullptr));
    EXPECT_FALSE(Loco->MatchAllConditionFromSet(nullptr));
    EXPECT_FALSE(Loco->MatchAnyConditionFromSetWithOwnerTags(nullptr));
    Set->Conditions.clear();
    EXPECT_TRUE(Loco->MatchAllConditionFromSet(Set));
    EXPECT_FALSE(Loco->MatchAnyConditionFromSet(Set));
}

TEST_P(FLocomotionAnimTest, RefreshGroundFlagsRecomputesOnlyTheGroundAndAirFlags)
{
    FOstraLocomotionAnimData Data = Frame();
    Update(Data);
    // A marker: a full update would take the speed from the record and lose the 5.
    Loco->Speed = 5.0f;
    Data.StateFlags = {EOstraAnimStateFlag::OnGround, EOstraAnimStateFlag::Crouching, EOstraAnimStateFlag::GroundWalkable};
    {
        // The frame is written by hand because Update() would run the whole state update, and this
        // test must see what the refresh does alone.
        std::scoped_lock Lock(Movement->AnimDataLock);
        Movement->AnimData = Data;
    }
    Loco->RefreshGroundFlags();
    EXPECT_TRUE(Loco->bIsOnGround);
    EXPECT_TRUE(Loco->bIsCrouching);
    EXPECT_TRUE(Loco->bIsGroundWalkable);
    EXPECT_FALSE(Loco->bCrouchStateChange) << "left to the full update";
    // The record now says crouching, but the history stays as it was. The next full update can
    // therefore still notice the change.
    EXPECT_FALSE(Loco->bWasCrouching);
    EXPECT_EQ(Loco->Speed, 5.0f);
}

// --- animation sets ---

TEST_P(FLocomotionAnimTest, TheMovementReadsTheCurvesOnlyOnceTheAnimationsWorkerPartIsDone)
{
    // The completion call is left out on purpose. The movement's curve read in the next line has
    // to wait for the worker part by itself, and the plain counter below is read on the strength
    // of that wait.
    Loco->UpdateAnimation(0.1f);
    Movement->UpdateRootMotionCurves(0.1f);
    EXPECT_FALSE(Loco->IsParallelUpdateRunning());
    EXPECT_EQ(Loco->WorkerUpdates, 1);
}

class FLocomotionAnimSetTest : public FLocomotionAnimTest
{
protected:
    UAnimSequence* Sequence(const char* Name) { return NewObject<UAnimSequence>(World(), UAnimSequence::StaticClass(), FName(Name)); }
    // The first element becomes the entry's own animation and the rest its variations, so the pool
    // must not be empty. The fixed name matters, because the record of the last animation played
    // is keyed by it.
    UOstraLocomotionAnimSequenceSet* PoolSet(std::vector<UAnimSequence*> Pool)
    {
        auto* Set = NewObject<UOstraLocomotionAnimSequenceSet>(World(), UOstraLocomotionAnimSequenceSet::StaticClass(), FName("SeqSet"));
        FOstraLocomotionAnimSequenceAsset Entry;
        Entry.Animation = Pool.front();
        Entry.AnimationVariations.assign(Pool.begin() + 1, Pool.end());
        Set->Assets = {Entry};
        return Set;
    }
    // Picks from entry 0 and drops the sync and curve outputs, which the pool tests do not look
    // at.
    const UAnimSequence* Pick(const UOstraLocomotionAnimSequenceSet* Set)
    {
        bool bSync = false;
        std::map<FName, float> Curves;
        return Loco->SelectRandomAnimSequence(Set, 0, bSync, Curves);
    }
    std::vector<const UAnimSequence*> Used() const { return {Loco->UsedAnimSequences.begin(), Loco->UsedAnimSequences.end()}; }
};

// A derived fixture does not inherit its base's instantiation and needs one of its own. These
// tests call the sets and notifies directly on the test's thread, so the inline setting is enough.
INSTANTIATE_TEST_SUITE_P(Inline, FLocomotionAnimSetTest, ::testing::Values(false));

TEST_P(FLocomotionAnimSetTest, APoolOfThreePlaysThroughBeforeRepeating)
{
    UAnimSequence *A = Sequence("A"), *V1 = Sequence("V1"), *V2 = Sequence("V2");
    auto* Set = PoolSet({A, V1, V2});
    // Picking does not mark anything. An animation counts as used only through this call, which
    // the user of a pick has to make.
    Loco->SetAnimSequenceUsed(Set, 0, A);
    Loco->SetAnimSequenceUsed(Set, 0, V1);
    EXPECT_THAT(Used(), UnorderedElementsAre(A, V1));
    // With A and V1 used, one candidate is left, so the outcome does not depend on the random
    // number.
    EXPECT_EQ(Pick(Set), V2);
    Loco->SetAnimSequenceUsed(Set, 0, V2);
    // V2 completes the round: A and V1 are released while V2 stays used, so the new round cannot
    // open with the animation that has just played.
    EXPECT_THAT(Used(), ElementsAre(V2));
    ASSERT_EQ(Loco->PoolLastAnimSequenceMap.count(FName("SeqSet_0")), 1u) << "the pool key is the set's name and the index";
    EXPECT_EQ(Loco->PoolLastAnimSequenceMap[FName("SeqSet_0")], V2);
    const UAnimSequence* Next = Pick(Set);
    EXPECT_TRUE(Next == A || Next == V1);
    Loco->SetAnimSequenceUsed(Set, 0, Next);
    EXPECT_THAT(Used(), ElementsAre(Next)) << "the last of the round is released";
    // The key is needed only between the end of a round and the first use in the next one. It goes
    // away together with the hold on V2.
    EXPECT_TRUE(Loco->PoolLastAnimSequenceMap.empty());
}

TEST_P(FLocomotionAnimSetTest, APoolOfTwoKeepsNothingUsedAfterItsRound)
{
    UAnimSequence *A = Sequence("A"), *V1 = Sequence("V1");
    auto* Set = PoolSet({A, V1});
    Loco->SetAnimSequenceUsed(Set, 0, A);
    EXPECT_THAT(Used(), ElementsAre(A));
    EXPECT_EQ(Pick(Set), V1);
    Loco->SetAnimSequenceUsed(Set, 0, V1);
    // With three members the last one stays held; with two nothing does, and both can be picked
    // again at once.
    EXPECT_TRUE(Used().empty());
}

TEST_P(FLocomotionAnimSetTest, PicksFollowTheSharedGeneratorAndEdgeCases)
{
    UAnimSequence *A = Sequence("A"), *V1 = Sequence("V1"), *V2 = Sequence("V2");
    auto* Set = PoolSet({A, V1, V2});
    // The same foresight as in the idle test: reseeding makes the pick below use the number
    // already known.
    FMath::SRand(11);
    const int32 Draw = FMath::Rand();
    FMath::SRand(11);
    const UAnimSequence* Expected[] = {A, V1, V2};
    // Nothing is used yet, so the candidates are all three in pool order. A draw of 16384 gives
    // about 1.5, cut to 1, which is V1. The highest draw, 32767, gives 3 and needs the limit of 2
    // to stay inside the array.
    EXPECT_EQ(Pick(Set), Expected[std::min(int32(float(Draw) / 32767.0f * 3.0f), 2)]);

    // Every member used from outside the pool's bookkeeping: the entry's own animation.
    Loco->UsedAnimSequences = {A, V1, V2};
    EXPECT_EQ(Pick(Set), A);

    auto* Single = PoolSet({A});
    EXPECT_EQ(Pick(Single), A);
    // The three entries set by hand above would hide whether the next call records anything.
    Loco->UsedAnimSequences.clear();
    Loco->SetAnimSequenceUsed(Single, 0, A);
    EXPECT_TRUE(Used().empty()) << "no variations: nothing recorded";

    bool bSync = true;
    // An old entry in the output shows whether a refused index clears it. The set has one entry,
    // so -1 and 1 are the nearest indices on either side of the valid one.
    std::map<FName, float> Curves{{FName("Old"), 1.0f}};
    EXPECT_EQ(Loco->SelectRandomAnimSequence(Set, -1, bSync, Curves), nullptr);
    EXPECT_EQ(Loco->SelectRandomAnimSequence(Set, 1, bSync, Curves), nullptr);
    EXPECT_EQ(Curves.size(), 1u) << "untouched";
    EXPECT_EQ(Loco->SelectAnimSequenceAssetIndex(nullptr), -1);
}

TEST_P(FLocomotionAnimSetTest, TheFirstMatchingEntryWinsAndFillsItsOutputs)
{
    auto* Set = NewObject<UOstraLocomotionBlendSpaceSet>(World());
    auto* Map = NewObject<UOstraLocomotionCurveMap>(World());
    Map->CurveMap = {{FName("Lean"), 0.5f}};
    auto* Slow = NewObject<UBlendSpace>(World());
    auto* Fast = NewObject<UBlendSpace>(World());
    FOstraLocomotionBlendSpaceAsset SlowEntry;
    // Open below and exclusive at 100, so this entry takes any speed under 100.
    SlowEntry.StateConditions.push_back({EOstraLocomotionStateVariable::Speed, {{}, FFloatRangeBound::Exclusive(100)}});
    SlowEntry.BlendSpace = Slow;
    SlowEntry.bSyncStartPosition = true;
    SlowEntry.AnimCurves = Map;
    // Without conditions this entry matches at every speed. It must come after the slow one, or
    // that one would never be reached.
    FOstraLocomotionBlendSpaceAsset FastEntry;
    FastEntry.BlendSpace = Fast;
    Set->Assets = {SlowEntry, FastEntry};

    bool bSync = false;
    std::map<FName, float> Curves;
    // A speed of 50 satisfies both entries, so the result shows that the order in the set decides.
    Loco->Speed = 50.0f;
    EXPECT_EQ(Loco->SelectBlendSpaceFromSet(Set, bSync, Curves), Slow);
    EXPECT_TRUE(bSync);
    EXPECT_EQ(Curves, Map->CurveMap);
    Loco->Speed = 500.0f;
    EXPECT_EQ(Loco->SelectBlendSpaceFromSet(Set, bSync, Curves), Fast);
    // Both outputs still hold the slow entry's values from the call before. The entry that is
    // picked has to overwrite them even where it sets nothing itself.
    EXPECT_FALSE(bSync);
    EXPECT_TRUE(Curves.empty()) << "an entry without a curve map empties the curves";
    EXPECT_EQ(Loco->SelectBlendSpaceFromSet(nullptr, bSync, Curves), nullptr);

    auto* Montages = NewObject<UOstraLocomotionMontageSet>(World());
    auto* Montage = NewObject<UAnimMontage>(World());
    FOstraLocomotionMontageAsset MontageEntry;
    MontageEntry.Montage = Montage;
    MontageEntry.FlagConditions.push_back({EOstraLocomotionStateFlag::IsFlying, true});
    Montages->Assets = {MontageEntry};
    // The one montage entry requires flying and no entry without conditions follows it, so nothing
    // is picked until the flag is set.
    EXPECT_EQ(Loco->SelectMontageFromSet(Montages), nullptr);
    Loco->bIsFlying = true;
    EXPECT_EQ(Loco->SelectMontageFromSet(Montages), Montage);
}

TEST_P(FLocomotionAnimSetTest, AllowEarlyBlendOutStopsItsMontageOnceTheInputAndModeAllow)
{
    // The defaults describe a montage that stops: both checks on, the notify's own montage,
    // landing in walking. Each row names the members up to the one it changes.
    struct FCase
    {
        const char* Name;
        float Input;
        EMovementMode Mode;
        bool bCheckInput = true;
        bool bCheckMode = true;
        bool bOtherMontage = false;
        EMovementMode LandMode = EMovementMode::MOVE_Walking;
        bool bStops = true;
    };
    // Both checks must pass. The mode is compared with the default land mode, not with walking as
    // such: navigation walking stops the montage when it is the land mode and not otherwise.
    // Turning the mode check off lifts that condition, but turning the input check off means the
    // montage is not stopped at all.
    const std::vector<FCase> Cases = {
        {"input while walking", 0.5f, EMovementMode::MOVE_Walking},
        {"no input", 0.0f, EMovementMode::MOVE_Walking, true, true, false, EMovementMode::MOVE_Walking, false},
        {"input while falling", 0.5f, EMovementMode::MOVE_Falling, true, true, false, EMovementMode::MOVE_Walking, false},
        {"input in the default land mode", 0.5f, EMovementMode::MOVE_NavWalking, true, true, false, EMovementMode::MOVE_NavWalking},
        {"navigation walking is not the land mode", 0.5f, EMovementMode::MOVE_NavWalking, true, true, false, EMovementMode::MOVE_Walking, false},
        {"the mode unchecked", 0.5f, EMovementMode::MOVE_Falling, true, false},
        {"the input unchecked: never", 0.5f, EMovementMode::MOVE_Walking, false, true, false, EMovementMode::MOVE_Walking, false},
        {"another montage named", 0.5f, EMovementMode::MOVE_Walking, true, true, true, EMovementMode::MOVE_Walking, false},
    };
    auto* Sequence = NewObject<UAnimSequence>(World());
    Sequence->SequenceLength = 2.0f;
    for (const FCase& Case : Cases)
    {
        // A new montage for each case, so an instance stopped by an earlier row cannot be found in
        // a later one.
        auto* Montage = NewObject<UAnimMontage>(World());
        Montage->SequenceLength = 2.0f;
        Montage->SlotAnimTracks.push_back(FSlotAnimationTrack{FName("DefaultSlot"), {FAnimSegment{Sequence, 0.0f, 0.0f, 2.0f}}});
        ASSERT_GT(Loco->Montage_Play(Montage), 0.0f) << Case.Name;
        auto* Notify = NewObject<UOstraNotifyState_AllowEarlyBlendOut>(World());
        Notify->ThisMontage = Case.bOtherMontage ? NewObject<UAnimMontage>(World()) : Montage;
        Notify->BlendOutTime = 0.4f;
        Notify->bCheckMovementInput = Case.bCheckInput;
        Notify->bCheckMovementMode = Case.bCheckMode;
        Movement->InputShaping.InputSize = Case.Input;
        Movement->MovementMode = Case.Mode;
        Movement->DefaultLandMovementMode = Case.LandMode;
        Notify->NotifyTick(Character->GetMesh(), Montage, 0.1f, FAnimNotifyEventReference());
        // A stopped montage is still listed as active while it blends out. That is why the
        // instance can be fetched here and its blend time read, and why this comes before
        // StopAllMontages.
        const FAnimMontageInstance* Instance = Loco->GetActiveInstanceForMontage(Montage);
        ASSERT_NE(Instance, nullptr) << Case.Name;
        EXPECT_EQ(Instance->IsStopped(), Case.bStops) << Case.Name;
        if (Case.bStops)
        {
            EXPECT_FLOAT_EQ(Instance->GetBlendTime(), 0.4f) << Case.Name;
        }
        // A tick without a mesh must return without touching anything.
        Notify->NotifyTick(nullptr, Montage, 0.1f, FAnimNotifyEventReference());
        Loco->StopAllMontages(0.0f);
    }
    Movement->InputShaping.InputSize = 0.0f;
    Movement->DefaultLandMovementMode = EMovementMode::MOVE_Walking;
}

// --- the layer's copy ---

TEST_P(FLocomotionAnimTest, ALayerMirrorsTheMainStateWithTheAimClampedAgain)
{
    Loco->PushLinkedAnimLayers(UTestLayerA::StaticClass(), 0, true);
    auto* Layer = Cast<UTestLayerA>(Loco->GetLinkedAnimLayerInstanceByClass(UTestLayerA::StaticClass()));
    ASSERT_NE(Layer, nullptr);
    FOstraLocomotionAnimData Data = Frame();
    // 50 lies beyond the upper limit of 30, so the layer must show the clamped 30.
    Data.LookAtYaw = 50.0f;
    Data.LookAtYawMin = -30.0f;
    Data.LookAtYawMax = 30.0f;
    Data.StateFlags = EOstraAnimStateFlag::Moving;
    Data.InputSize = 0.5f;
    Loco->AddCurveValue(FName("LocomotionCycle"), 0.3f);
    Update(Data);
    EXPECT_EQ(Layer->AimYaw, 30.0f);
    EXPECT_TRUE(Layer->bHasVelocity);
    // The layer has the crossed names as well: the record's InputSize of 0.5 arrives as
    // InputValue.
    EXPECT_EQ(Layer->InputValue, 0.5f);
    EXPECT_FLOAT_EQ(Layer->LocomotionCycleState, 0.3f);
    // Written after the main update: the layer's own update sees it once it runs again.
    Loco->AimYawMax = 10.0f;
    // Written straight into the main instance, past its own clamp. The layer copies 50 and has to
    // cut it to the new limit of 10 itself.
    Loco->AimYaw = 50.0f;
    Layer->NativeThreadSafeUpdateAnimation(0.0f);
    EXPECT_EQ(Layer->AimYaw, 10.0f);
}

TEST_P(FLocomotionAnimTest, ALayerOnAPlainMainInstanceKeepsItsDefaults)
{
    // A main instance without the locomotion state, so a layer has nothing to copy from. The layer
    // is linked directly because this class has no layer stack.
    auto* Plain = NewObject<UAnimInstance>(Character->GetMesh());
    Character->GetMesh()->SetAnimInstance(Plain);
    Plain->LinkAnimClassLayers(UTestLayerA::StaticClass());
    auto* Layer = Cast<UTestLayerA>(Plain->GetLinkedAnimLayerInstanceByClass(UTestLayerA::StaticClass()));
    ASSERT_NE(Layer, nullptr);
    // Differs from the default, so a copy or a reset during the update would show.
    Layer->Speed = 12.0f;
    Plain->UpdateAnimation(0.1f);
    Character->GetMesh()->CompleteParallelAnimationUpdate();
    EXPECT_EQ(Layer->Speed, 12.0f);
    EXPECT_EQ(Layer->AimMaxSpeed, 120.0f);
}

// --- notify states ---

TEST_P(FLocomotionAnimSetTest, ModifyTagsHoldsItsTagsOneCountForTheWindow)
{
    auto* AbilitySystem = Cast<UAbilitySystemComponent>(Character->AddComponentByClass(UAbilitySystemComponent::StaticClass()));
    ASSERT_NE(AbilitySystem, nullptr);
    // The owner already holds the tag once. The window raises the count to 2 and its end brings it
    // back to 1; removing the tag outright would take away a count that belongs to somebody else.
    AbilitySystem->AddLooseGameplayTag(TAG_TestLocoTag);
    auto* Notify = NewObject<UOstraNotifyState_ModifyTags>(World());
    Notify->OwnedTags.AddTag(TAG_TestLocoTag);
    const FAnimNotifyEventReference Event;
    Notify->NotifyBegin(Character->GetMesh(), nullptr, 1.0f, Event);
    EXPECT_EQ(AbilitySystem->GetTagCount(TAG_TestLocoTag), 2);
    Notify->NotifyEnd(Character->GetMesh(), nullptr, Event);
    EXPECT_EQ(AbilitySystem->GetTagCount(TAG_TestLocoTag), 1);
    Notify->NotifyBegin(nullptr, nullptr, 1.0f, Event);
}

TEST_P(FLocomotionAnimSetTest, RotationDuringRootMotionNeedsItsConfigAndAnUnblockedMovement)
{
    auto* Notify = NewObject<UOstraNotifyState_RotationDuringRootMotion>(World());
    const FAnimNotifyEventReference Event;
    Notify->NotifyBegin(Character->GetMesh(), nullptr, 1.0f, Event);
    EXPECT_FALSE(Movement->bAllowPhysicsRotationDuringAnimRootMotion) << "no config: nothing";
    Notify->Config = NewObject<UOstraRotationDuringRootMotionConfig>(World());
    Notify->Config->YawRotationRate = 90.0f;
    // The blockers are a count, and one is enough to keep the notify from allowing rotation. The
    // config is set by now, so the refusal can only come from the block.
    Movement->RotationDuringRootMotionBlockers = 1;
    Notify->NotifyBegin(Character->GetMesh(), nullptr, 1.0f, Event);
    EXPECT_FALSE(Movement->bAllowPhysicsRotationDuringAnimRootMotion) << "blocked";
    Movement->RotationDuringRootMotionBlockers = 0;
    Notify->NotifyBegin(Character->GetMesh(), nullptr, 1.0f, Event);
    EXPECT_TRUE(Movement->bAllowPhysicsRotationDuringAnimRootMotion);
}

TEST_P(FLocomotionAnimSetTest, WarpingSlotStartsTheWarpBlendOnlyWhenAsked)
{
    auto* Notify = NewObject<UOstraNotifyState_WarpingSlot>(World());
    const FAnimNotifyEventReference Event;
    // First with the request off, to show that the window alone starts no blend. The same notify
    // is then used with it on.
    Notify->bRotationWarping = false;
    Notify->NotifyBegin(Character->GetMesh(), nullptr, 0.5f, Event);
    EXPECT_FALSE(Movement->IsWarpBlending());
    Notify->bRotationWarping = true;
    Notify->NotifyBegin(Character->GetMesh(), nullptr, 0.5f, Event);
    EXPECT_TRUE(Movement->IsWarpBlending());
    EXPECT_FLOAT_EQ(Movement->GetWarpBlendSettings().Duration, 0.5f) << "the window's length";
    EXPECT_EQ(NewObject<UOstraNotifyState_AllowEarlyBlendOut>(World())->GetNotifyName(), "Allow Early Out");
}

TEST_P(FLocomotionAnimSetTest, TheNotifiesTakeTheirBlendsFromContent)
{
    auto* Warping = NewObject<UOstraNotifyState_WarpingSlot>(World());
    auto* Config = NewObject<UOstraRotationDuringRootMotionConfig>(World());
    FPropertyImportContext Context;
    // Goes through the reflected property names, as content does, so renaming a property or a
    // blend option breaks this test as it would break the content.
    ASSERT_TRUE(ImportPropertiesFromJsonText(Warping->GetClass(), Warping, R"({"WarpingBlendArgs": {"BlendTime": 0.3, "BlendOption": "CubicInOut"}})",
                                             Context))
        << Context.Error;
    ASSERT_TRUE(ImportPropertiesFromJsonText(Config->GetClass(), Config, R"({"YawRotationRate": 90,
        "BlendIn": {"BlendTime": 0.4, "BlendOption": "Sinusoidal"}, "BlendOut": {"BlendTime": 0.1, "BlendOption": "ExpOut"}})",
                                             Context))
        << Context.Error;
    const FAnimNotifyEventReference Event;
    Warping->NotifyBegin(Character->GetMesh(), nullptr, 0.5f, Event);
    // The blend's shape and time come from the notify's content, while the duration in the test
    // above came from the length passed to NotifyBegin.
    EXPECT_FLOAT_EQ(Movement->GetWarpBlendSettings().Blend.BlendTime, 0.3f);
    EXPECT_EQ(Movement->GetWarpBlendSettings().Blend.BlendOption, EAlphaBlendOption::CubicInOut);

    auto* Rotation = NewObject<UOstraNotifyState_RotationDuringRootMotion>(World());
    Rotation->Config = Config;
    Rotation->NotifyBegin(Character->GetMesh(), nullptr, 1.0f, Event);
    EXPECT_FLOAT_EQ(Movement->RootMotionRotationBlend.GetBlendTime(), 0.4f);
    EXPECT_EQ(Movement->RootMotionRotationBlend.GetBlendOption(), EAlphaBlendOption::Sinusoidal);
    Rotation->NotifyEnd(Character->GetMesh(), nullptr, Event);
    // The movement has one blend for both directions. Begin loads it with the config's BlendIn,
    // and End replaces that with BlendOut, here 0.1 seconds and ExpOut.
    EXPECT_FLOAT_EQ(Movement->RootMotionRotationBlend.GetBlendTime(), 0.1f);
    EXPECT_EQ(Movement->RootMotionRotationBlend.GetBlendOption(), EAlphaBlendOption::ExpOut);

    // A document that names an unknown shape is refused with the property named.
    FPropertyImportContext Bad;
    EXPECT_FALSE(ImportPropertiesFromJsonText(Warping->GetClass(), Warping, R"({"WarpingBlendArgs": {"BlendOption": "Wobbly"}})", Bad));
    EXPECT_THAT(Bad.Error, testing::HasSubstr("WarpingBlendArgs"));
}
