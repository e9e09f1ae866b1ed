/*
 * Exercises the animation runtime end to end: montages and their notifies, linked layers, root
 * motion and warping, bone lookup, visibility options, update budgeting and effect notifies. A
 * fixture spawns one actor whose root is a skeletal mesh with an anim instance; tests step that
 * mesh by hand with Frames or run whole engine frames with Loop. Recording notifies, states and
 * hook instances append strings to the shared GCalls, which tests compare with an expected order,
 * so it has to be cleared just before the part being measured. Tests that change console variables
 * or static delegates put them back at their end.
 */
#include "AllocationCounter.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimNotify_PlayNiagaraEffect.h"
#include "Animation/AnimNotifyState.h"
#include "Animation/AnimSequence.h"
#include "Animation/AnimationBudgetAllocator.h"
#include "Animation/MotionWarpingComponent.h"
#include "Animation/PhysicsAsset.h"
#include "Animation/SkeletalMesh.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Animation/SkeletalMeshComponentBudgeted.h"
#include "Animation/Skeleton.h"
#include "Content/AssetRegistry.h"
#include "Content/ContentLoader.h"
#include "Core/ConsoleManager.h"
#include "Core/Random.h"
#include "Core/Log.h"
#include "Core/Paths.h"
#include "Core/StringUtils.h"
#include "EngineTestFixture.h"
#include "Framework/Actor.h"
#include "Framework/ActorSignificance.h"
#include "Framework/DebugDraw.h"
#include "Framework/NiagaraComponent.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>

#include <atomic>
#include <thread>

using testing::ElementsAre;
using testing::ElementsAreArray;

namespace
{
// Every notify call, as "Kind Name arg", in order.
std::vector<FString> GCalls;
} // namespace

class UTestRecordNotify : public UAnimNotify
{
    QS_CLASS(UTestRecordNotify, UAnimNotify)
public:
    FName Label;
    std::function<void(USkeletalMeshComponent*)> OnFire;
    void Notify(USkeletalMeshComponent* Mesh, UAnimSequenceBase*, const FAnimNotifyEventReference& Ref) override
    {
        // The suffix reduces the montage instance id to a flag: #1 when the reference carries an
        // id above 0, #0 otherwise. Ids grow from play to play, so the raw number would make the
        // expected lists depend on what was played before.
        GCalls.push_back("Notify " + Label.ToString() + QS::Printf(" #%d", Ref.GetMontageInstanceID() > 0 ? 1 : 0));
        if (OnFire)
        {
            OnFire(Mesh);
        }
    }
};

// Writes lines such as "Begin S1 0.60", "Tick S1 0.30" and "End S1". The label is the second word
// in all three, and Balanced pairs begins with ends by it, so a label containing a space would
// break the pairing.
class UTestRecordState : public UAnimNotifyState
{
    QS_CLASS(UTestRecordState, UAnimNotifyState)
public:
    FName Label;
    std::function<void(USkeletalMeshComponent*)> OnTick;
    void NotifyBegin(USkeletalMeshComponent*, UAnimSequenceBase*, float Total, const FAnimNotifyEventReference&) override
    {
        // Total is the state's whole length, also when play enters it part-way: S2 runs from 0.6
        // to 1.4 and still reports 0.80 when a jump lands in it at 1.0.
        GCalls.push_back("Begin " + Label.ToString() + QS::Printf(" %.2f", Total));
    }
    void NotifyTick(USkeletalMeshComponent* Mesh, UAnimSequenceBase*, float Delta, const FAnimNotifyEventReference&) override
    {
        // Delta is the time of the update, not the distance covered in the montage. At a play rate
        // of 3 an update of 0.3 s moves the position by 0.9 s, yet records 0.30.
        GCalls.push_back("Tick " + Label.ToString() + QS::Printf(" %.2f", Delta));
        // Runs after the line is recorded, so when a handler stops or jumps the montage, its Tick
        // stands ahead of the End it causes.
        if (OnTick)
        {
            OnTick(Mesh);
        }
    }
    void NotifyEnd(USkeletalMeshComponent*, UAnimSequenceBase*, const FAnimNotifyEventReference&) override { GCalls.push_back("End " + Label.ToString()); }
};

// Counts its calls and records nothing, so a steady run can be checked for allocations.
class UTestCountingState : public UAnimNotifyState
{
    QS_CLASS(UTestCountingState, UAnimNotifyState)
public:
    int32 Begins = 0;
    int32 Ticks = 0;
    int32 Ends = 0;
    void NotifyBegin(USkeletalMeshComponent*, UAnimSequenceBase*, float, const FAnimNotifyEventReference&) override { ++Begins; }
    void NotifyTick(USkeletalMeshComponent*, UAnimSequenceBase*, float, const FAnimNotifyEventReference&) override { ++Ticks; }
    void NotifyEnd(USkeletalMeshComponent*, UAnimSequenceBase*, const FAnimNotifyEventReference&) override { ++Ends; }
};

QS_IMPLEMENT_CLASS(UTestRecordNotify, "AnimationTests")
QS_IMPLEMENT_CLASS(UTestRecordState, "AnimationTests")
QS_IMPLEMENT_CLASS(UTestCountingState, "AnimationTests")

// Hooks recorded with the instance that ran them.
class UTestHookInstance : public UAnimInstance
{
    QS_CLASS(UTestHookInstance, UAnimInstance)
public:
    void NativeInitializeAnimation() override { GCalls.push_back(Tag() + " Init"); }
    void NativeUpdateAnimation(float) override { GCalls.push_back(Tag() + " Update"); }
    void NativeThreadSafeUpdateAnimation(float) override { GCalls.push_back(Tag() + " ThreadSafe"); }
    void NativePostEvaluateAnimation() override { GCalls.push_back(Tag() + " PostEvaluate"); }
    void NativeUninitializeAnimation() override { GCalls.push_back(Tag() + " Uninit"); }
    // Prefixes each hook's line. The layer classes below override it, which lets one ordered list
    // show both the phase and the instance that ran it.
    virtual FString Tag() const { return "Main"; }
};
QS_IMPLEMENT_CLASS(UTestHookInstance, "AnimationTests")

class UTestLayersX : public UAnimLayerInterface
{
    QS_CLASS(UTestLayersX, UAnimLayerInterface)
};
// The class that a layer derives from in C++, tied to its reflected counterpart by QS_INTERFACE.
// Linking treats it as a group that is looked up by the name without the prefix letter,
// "TestLayersX".
class ITestLayersX
{
    QS_INTERFACE(UTestLayersX)
};
class UTestLayersY : public UAnimLayerInterface
{
    QS_CLASS(UTestLayersY, UAnimLayerInterface)
};
class ITestLayersY
{
    QS_INTERFACE(UTestLayersY)
};
QS_IMPLEMENT_ABSTRACT_CLASS(UTestLayersX, "AnimationTests")
QS_IMPLEMENT_ABSTRACT_CLASS(UTestLayersY, "AnimationTests")

class UTestLayerA : public UTestHookInstance, public ITestLayersX, public ITestLayersY
{
    QS_CLASS(UTestLayerA, UTestHookInstance)
public:
    FString Tag() const override { return "A"; }
};
// Implements only the second of the two interfaces that UTestLayerA has. That partial overlap is
// what lets a test replace one group of A and leave the other in place.
class UTestLayerB : public UTestHookInstance, public ITestLayersY
{
    QS_CLASS(UTestLayerB, UTestHookInstance)
public:
    FString Tag() const override { return "B"; }
};
// C is a generic lambda parameter, so its type is dependent and the word template is needed for
// the compiler to read Interface<...> as a template call.
QS_IMPLEMENT_CLASS(UTestLayerA, "AnimationTests", [](auto& C) {
    C.template Interface<ITestLayersX>();
    C.template Interface<ITestLayersY>();
})
QS_IMPLEMENT_CLASS(UTestLayerB, "AnimationTests", [](auto& C) { C.template Interface<ITestLayersY>(); })

// Plays the movement's part of the seam: while root motion plays it drives the pose for its delta before its move
// and moves the owner by exactly that root motion.
class UTestMoverComponent : public UActorComponent
{
    QS_CLASS(UTestMoverComponent, UActorComponent)
public:
    UTestMoverComponent()
    {
        PrimaryComponentTick.bCanEverTick = true;
        // Puts the tick into the physics group of the frame. The test that uses this component
        // checks that the pose still advances just once a frame, whichever of the two components
        // ticks it.
        PrimaryComponentTick.TickGroup = ETickingGroup::TG_DuringPhysics;
    }
    void TickComponent(float DeltaTime, ELevelTick TickType) override
    {
        Super::TickComponent(DeltaTime, TickType);
        UMeshComponent* Mesh = GetOwner()->FindComponentByClass<UMeshComponent>();
        // The mesh is looked up on each tick, so no pointer is kept between frames. Without root
        // motion the component leaves the pose alone and the mesh has to tick itself.
        if (Mesh && Mesh->IsPlayingRootMotion())
        {
            // Has to come before the consume below: this advance is what gathers the root motion
            // for DeltaTime. In the opposite order the owner would move by the previous frame's
            // motion.
            Mesh->TickPoseForMovement(DeltaTime);
            // Only the location is applied; any rotation in the consumed transform is dropped
            // here. Consuming also hands the motion over once, so the same distance is not added
            // again next frame.
            GetOwner()->SetActorLocation(GetOwner()->GetActorLocation() + Mesh->ConsumeRootMotion().GetLocation());
        }
    }
};
QS_IMPLEMENT_CLASS(UTestMoverComponent, "AnimationTests")

class AnimationTest : public FEngineTest
{
public:
    // Builds the state that the tests share. The base set-up comes first because World() is needed
    // for the spawn, and the content root must be set before the mesh asset is loaded by its /Game
    // path.
    void SetUp() override
    {
        FEngineTest::SetUp();
        FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Content");
        // GCalls is a global and outlives a test, so lines left by the one before would otherwise
        // lead the next comparison.
        GCalls.clear();
        Actor = World()->SpawnActor<AActor>();
        Mesh = Cast<USkeletalMeshComponent>(Actor->AddComponentByClass(USkeletalMeshComponent::StaticClass()));
        // With the mesh as root, moving the actor moves the mesh, and the mesh's relative rotation
        // turns its root motion in world space. Several expected positions rest on this.
        Actor->SetRootComponent(Mesh);
        Mesh->SetSkinnedAsset(FContentLoader::LoadObject<USkeletalMesh>(FSoftObjectPath("/Game/Animation/SKM_Test")));
        // A plain instance without recording hooks, so GCalls holds notify lines only. Tests that
        // look at the hooks set UTestHookInstance instead.
        Mesh->SetAnimInstance(NewObject<UAnimInstance>(Mesh));
    }
    void TearDown() override
    {
        // The engine goes down first, while the content root is still set. Actor and Mesh keep
        // their old values afterwards and must not be used until SetUp assigns them again.
        FEngineTest::TearDown();
        FAssetRegistry::Get().ClearContentRoot();
    }
    using FEngineTest::Loop;
    UAnimInstance* Anim() const { return Mesh->GetAnimInstance(); }
    // An empty sequence with a length and no bone tracks: enough to fill a montage segment when
    // only timing matters. It keeps the default frame rate, which another test reads as 30.
    UAnimSequence* Sequence(float Length)
    {
        auto* Made = NewObject<UAnimSequence>(Actor);
        Made->SequenceLength = Length;
        return Made;
    }
    // Sections A [0, 1) and B [1, 2) (A links to B); a queued notify N at 0.5, states S1 [0.2, 0.8] and
    // S2 [0.6, 1.4], a branching point P at 1.2.
    UAnimMontage* NotifyMontage(FName Slot = FName("DefaultSlot"))
    {
        auto* Montage = NewObject<UAnimMontage>(Actor);
        Montage->SequenceLength = 2.0f;
        // One segment plays the whole sequence from montage time 0. The fields are the sequence,
        // its start in the montage, then the start and end inside the sequence; a play rate may
        // follow.
        Montage->SlotAnimTracks.push_back(FSlotAnimationTrack{Slot, {FAnimSegment{Sequence(2.0f), 0.0f, 0.0f, 2.0f}}});
        Montage->CompositeSections = {FCompositeSection{FName("A"), 0.0f, FName("B")}, FCompositeSection{FName("B"), 1.0f, NAME_None}};
        // Blend times of 0 give full weight from the first update and let an interruption end the
        // old instance at once. Tests that need a blend set one themselves.
        Montage->BlendIn.SetBlendTime(0.0f);
        Montage->BlendOut.SetBlendTime(0.0f);
        // Makes one event and the object that it fires. A duration above 0 selects a recording
        // state, 0 a recording notify, so an event has one of the two set.
        auto Add = [&](const char* Label, float Time, float Duration, bool bBranch) {
            FAnimNotifyEvent Event;
            Event.TriggerTime = Time;
            Event.Duration = Duration;
            Event.NotifyName = FName(Label);
            // A branching point fires while the position advances across it; a queued event is
            // dispatched later in the update. Both kinds are present, so the tests can see how
            // they interleave.
            Event.MontageTickType = bBranch ? EMontageNotifyTickType::BranchingPoint : EMontageNotifyTickType::Queued;
            if (Duration > 0.0f)
            {
                auto* State = NewObject<UTestRecordState>(Montage);
                State->Label = FName(Label);
                Event.NotifyStateClass = State;
            }
            else
            {
                auto* Notify = NewObject<UTestRecordNotify>(Montage);
                Notify->Label = FName(Label);
                Event.Notify = Notify;
            }
            Montage->Notifies.push_back(Event);
        };
        // The order of these calls fixes the indices used elsewhere: N is 0, S1 is 1, S2 is 2 and
        // P is 3. It is deliberately not time order, S1 at 0.2 standing behind N at 0.5, so a
        // time-ordered result cannot come from the array order.
        Add("N", 0.5f, 0.0f, false);
        Add("S1", 0.2f, 0.6f, false);
        Add("S2", 0.6f, 0.8f, false);
        Add("P", 1.2f, 0.0f, true);
        return Montage;
    }
    // Index is a position in Notifies, so 1 is S1 and 2 is S2. It is valid only as long as the
    // montage still holds the recording states made by NotifyMontage.
    UTestRecordState* StateOf(UAnimMontage* Montage, int32 Index) const { return Cast<UTestRecordState>(Montage->Notifies[Index].NotifyStateClass); }
    // Advances the pose directly, without an engine frame. World time stands still, the visibility
    // option is not consulted and no movement component runs, so root motion piles up until the
    // test consumes it.
    void Frames(int32 Count, float Delta)
    {
        for (int32 I = 0; I < Count; ++I)
        {
            Mesh->TickPoseForMovement(Delta);
        }
    }
    // Checks that the recorded begins and ends cancel out for each label. Only the totals count:
    // an End ahead of its Begin would pass here, and the exact lists catch that instead.
    static bool Balanced()
    {
        std::map<FString, int32> Open;
        for (const FString& Call : GCalls)
        {
            // Takes the word between "Begin " and the next space: "Begin S1 0.60" gives "S1". An
            // End line has no figure behind the label, so everything after its first four
            // characters is the key.
            if (Call.rfind("Begin ", 0) == 0)
                ++Open[Call.substr(6, Call.find(' ', 6) - 6)];
            if (Call.rfind("End ", 0) == 0)
                --Open[Call.substr(4)];
        }
        return std::all_of(Open.begin(), Open.end(), [](const auto& E) { return E.second == 0; });
    }

    AActor* Actor = nullptr;
    USkeletalMeshComponent* Mesh = nullptr;
};

TEST_F(AnimationTest, BundledAnimationContentLoadsAndBrokenDocumentsAreRefusedNamingTheField)
{
    auto* Skeleton = FContentLoader::LoadObject<USkeleton>(FSoftObjectPath("/Game/Animation/SK_Test"));
    ASSERT_NE(Skeleton, nullptr);
    EXPECT_EQ(Skeleton->GetNumBones(), 3);
    // A slot that the skeleton lists answers with its own group; one that it does not know falls
    // back to DefaultGroup instead of failing.
    EXPECT_EQ(Skeleton->GetSlotGroupName(FName("UpperBodySlot")), FName("UpperBody"));
    EXPECT_EQ(Skeleton->GetSlotGroupName(FName("NoSuchSlot")), FName("DefaultGroup"));
    auto* Loop = FContentLoader::LoadObject<UAnimMontage>(FSoftObjectPath("/Game/Animation/AM_RootLoop"));
    ASSERT_NE(Loop, nullptr);
    EXPECT_FLOAT_EQ(Loop->GetPlayLength(), 2.0f);
    EXPECT_EQ(Loop->GetNumSections(), 2);
    EXPECT_EQ(Loop->GetSectionName(1), FName("Loop"));
    EXPECT_EQ(Loop->GetSectionIndex(FName("Start")), 0);

    // From here /Game paths resolve inside the test's own folder, which holds the broken
    // documents. The good assets had to be loaded before this switch.
    FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Platform/Animation/Tests/Content");
    struct FCase
    {
        const char* Path;
        const char* Error;
    };
    // Each case pairs a document with the text its refusal must log, mostly the path of the
    // offending field with its index. The two range cases differ: 1e999 is too large even for a
    // double, while 1e308 fits a double but exceeds a float's maximum of about 3.4e38.
    const FCase Cases[] = {
        {"/Game/Broken/SK_ParentAfterChild", "Bones[1].ParentIndex"},
        {"/Game/Broken/SK_ParentOutOfRange", "Bones[1].ParentIndex"},
        {"/Game/Broken/SKM_UnknownBone", "Sockets[0].BoneName: tail"},
        {"/Game/Broken/AM_SectionOutside", "CompositeSections[0].StartTime"},
        {"/Game/Broken/AM_SegmentOutside", "SlotAnimTracks[0].AnimSegments[0].StartPos"},
        {"/Game/Broken/A_NotifyBeyond", "Notifies[0].TriggerTime"},
        {"/Game/Broken/A_NonFinite", "1e999"},
        // The demo vault's root motion with one key beyond a float.
        {"/Game/Broken/A_FarRootKey", "AnimSequence.BoneTracks: BoneAnimTrack.PosKeys: beyond the range of a float: 1e+308"},
        {"/Game/Broken/PA_TwoBodiesOnABone", "SkeletalBodySetups[1].BoneName: pelvis has a body already"},
        {"/Game/Broken/PA_PlaneBody", "SkeletalBodySetups[0].AggGeom: a body takes spheres, boxes and capsules only"},
        {"/Game/Broken/PA_ZeroRadius", "SkeletalBodySetups[0].AggGeom.SphylElems[0].Radius"},
        {"/Game/Broken/SKM_BodyOffTheSkeleton", "PhysicsAsset: the body of tail is on no bone of the skeleton"},
    };
    for (const FCase& Case : Cases)
    {
        // A new capture per case, so a message from an earlier document cannot satisfy a later
        // check.
        FLogCapture Log;
        EXPECT_EQ(FContentLoader::LoadObject(FSoftObjectPath(Case.Path)), nullptr) << Case.Path;
        EXPECT_TRUE(Log.Contains(Case.Error)) << Case.Path;
        // The part behind the last slash is the asset's name, so the log must say which document
        // failed as well as which field.
        EXPECT_TRUE(Log.Contains(FString(Case.Path).substr(FString(Case.Path).rfind('/') + 1))) << Case.Path;
    }
    EXPECT_NE(FContentLoader::LoadObject(FSoftObjectPath("/Game/Animation/SK_Test")), nullptr); // the run goes on
}

// Runs one montage through ten situations and compares the exact order of calls. Shared pattern:
// an event lying exactly on the end of an update waits for the next one. In the first case the
// updates end at 0.3, 0.6, 0.9, 1.2 and 1.5; S2 at 0.6 begins in the third and P at 1.2 fires in
// the fifth.
TEST_F(AnimationTest, NotifiesCrossInTimeOrderAndEveryStateBeginGetsItsEnd)
{
    struct FCase
    {
        const char* Name;
        std::function<void(AnimationTest&, UAnimMontage*)> Run;
        std::vector<FString> Expected;
    };
    const FCase Cases[] = {
        {"forward play, ends before begins, ticks last",
         [](AnimationTest& T, UAnimMontage*) { T.Frames(5, 0.3f); },
         {"Begin S1 0.60", "Tick S1 0.30", "Notify N #1", "Tick S1 0.30", "Begin S2 0.80", "End S1", "Tick S2 0.30", "Tick S2 0.30",
          "Notify P #1", "End S2"}},
        {"a rate of 3 crosses several in one update",
         [](AnimationTest& T, UAnimMontage* M) {
             // One update covers 0 to 0.9, so S1 begins and ends inside it and gets no tick. S2 is
             // still open at the end and ticks once, with the frame's 0.30.
             T.Anim()->Montage_SetPlayRate(M, 3.0f);
             T.Frames(1, 0.3f);
         },
         {"Begin S1 0.60", "Notify N #1", "Begin S2 0.80", "End S1", "Tick S2 0.30"}},
        {"a looping section fires to its end, wraps and fires from its start",
         [](AnimationTest& T, UAnimMontage* M) {
             // The link A to A makes the position wrap at 1.0. The second update runs from 0.7 to
             // the end, ending S1 at 0.8 and S2 at the wrap, then on to 0.3, where S1 begins again
             // and ticks with the whole 0.60.
             T.Anim()->Montage_SetNextSection(FName("A"), FName("A"), M);
             T.Frames(1, 0.7f);
             T.Frames(1, 0.6f);
         },
         {"Begin S1 0.60", "Notify N #1", "Begin S2 0.80", "Tick S1 0.70", "Tick S2 0.70", "End S1", "End S2", "Begin S1 0.60", "Tick S1 0.60"}},
        {"a jump from inside a state ends it and continues at the section",
         [](AnimationTest& T, UAnimMontage* M) {
             // The jump happens inside S1's own tick at 0.3 and lands at 1.0. S1 does not reach
             // there and ends; S2 covers 1.0 and begins. The next update runs to 1.3 and crosses
             // P.
             T.StateOf(M, 1)->OnTick = [M](USkeletalMeshComponent* Mesh) { Mesh->GetAnimInstance()->Montage_JumpToSection(FName("B"), M); };
             T.Frames(1, 0.3f);
             T.Frames(1, 0.3f);
         },
         // the branching point fires at its crossing, before the update's queued ticks
         {"Begin S1 0.60", "Tick S1 0.30", "End S1", "Begin S2 0.80", "Notify P #1", "Tick S2 0.30"}},
        {"SetPosition skips what lies between and begins the state it lands in",
         [](AnimationTest& T, UAnimMontage* M) {
             // The position moves from 0.3 to 1.1. N at 0.5 lies between and stays silent, S1 ends
             // because 1.1 is outside it, and S2 begins because 1.1 is inside it.
             T.Frames(1, 0.3f);
             T.Anim()->Montage_SetPosition(M, 1.1f);
             T.Frames(1, 0.2f);
         },
         {"Begin S1 0.60", "Tick S1 0.30", "End S1", "Begin S2 0.80", "Notify P #1", "Tick S2 0.20"}},
        {"a stop with a blend-out of 0 ends the states at once",
         [](AnimationTest& T, UAnimMontage* M) {
             // Both states are open at 0.7. The further update after the stop must add nothing,
             // neither a tick nor a second end.
             T.Frames(1, 0.7f);
             T.Anim()->Montage_Stop(0.0f, M);
             T.Frames(1, 0.3f);
         },
         {"Begin S1 0.60", "Notify N #1", "Begin S2 0.80", "Tick S1 0.70", "Tick S2 0.70", "End S1", "End S2"}},
        {"a montage blending out keeps firing until its weight reaches 0",
         [](AnimationTest& T, UAnimMontage* M) {
             // The blend-out takes 0.25 s. After the first update of 0.2 s some weight is left and
             // S1 still ticks; the second uses up the rest. N and S2 at 0.5 and 0.6 still fire on
             // the way to 0.7, then both states end without a tick.
             T.Frames(1, 0.3f);
             T.Anim()->Montage_Stop(0.25f, M);
             T.Frames(2, 0.2f);
         },
         {"Begin S1 0.60", "Tick S1 0.30", "Tick S1 0.20", "Notify N #1", "Begin S2 0.80", "End S1", "End S2"}},
        {"an interruption by a montage of the same group ends its states",
         [](AnimationTest& T, UAnimMontage*) {
             // The new montage plays in another slot that shares the group, which is enough to
             // interrupt. The update of 0 s moves nothing, so the new montage's first event at 0.2
             // stays out of the list.
             T.Frames(1, 0.3f);
             T.Anim()->Montage_Play(T.NotifyMontage(FName("Override")));
             T.Frames(1, 0.0f);
         },
         {"Begin S1 0.60", "Tick S1 0.30", "End S1"}},
        {"the mesh destroyed mid-state ends it",
         [](AnimationTest& T, UAnimMontage*) {
             // Leaves the mesh without a usable instance, which is why the loop below tests Anim()
             // before stopping the montages.
             T.Frames(1, 0.3f);
             T.Mesh->DestroyComponent();
         },
         {"Begin S1 0.60", "Tick S1 0.30", "End S1"}},
        {"a stop from inside a NotifyTick ends both states and ticks no more",
         [](AnimationTest& T, UAnimMontage* M) {
             // The handler is set after the first update, so the stop comes from S1's second tick
             // at 0.75. S2 is next in line to tick but must get its End instead.
             T.Frames(1, 0.7f);
             T.StateOf(M, 1)->OnTick = [M](USkeletalMeshComponent* Mesh) { Mesh->GetAnimInstance()->Montage_Stop(0.0f, M); };
             T.Frames(1, 0.05f);
         },
         {"Begin S1 0.60", "Notify N #1", "Begin S2 0.80", "Tick S1 0.70", "Tick S2 0.70", "Tick S1 0.05", "End S1", "End S2"}},
    };
    for (const FCase& Case : Cases)
    {
        // A fresh engine and mesh per case.
        TearDown();
        // The framework has already run SetUp once and will run TearDown once more, so a TearDown
        // followed by a SetUp inside the loop keeps the calls paired.
        SetUp();
        UAnimMontage* Montage = NotifyMontage();
        // A return of 0 means that nothing started, and every expected list would then fail for
        // the wrong reason. The play rate is 1 unless a case changes it.
        ASSERT_GT(Anim()->Montage_Play(Montage), 0.0f);
        Case.Run(*this, Montage);
        EXPECT_THAT(GCalls, ElementsAreArray(Case.Expected)) << Case.Name;
        if (Anim())
            Anim()->StopAllMontages(0.0f);
        // Counted after everything is stopped, so states that a case left open must have received
        // their End by now.
        EXPECT_TRUE(Balanced()) << Case.Name;
    }
}

// Loops section A for 60 frames and demands no allocation on this thread. The recording objects
// are swapped out first, since pushing a string to GCalls may allocate by itself.
TEST_F(AnimationTest, ALoopingMontageWithNotifyStatesPlaysFrameAfterFrameWithoutAllocating)
{
    UAnimMontage* Montage = NotifyMontage();
    // Indices 1 and 2 are S1 and S2. P at 1.2 may keep its recorder because a montage looping over
    // the first second does not reach it.
    for (int32 Index : {1, 2})
    {
        Montage->Notifies[Index].NotifyStateClass = NewObject<UTestCountingState>(Montage);
    }
    // Section A loops onto itself: its time to the end is endless, its states begin and end on every lap.
    Montage->CompositeSections[0].NextSectionName = FName("A");
    // N would be crossed on every lap and write to GCalls, so its recorder is taken away and the
    // event stays without a target.
    Montage->Notifies[0].Notify = nullptr;
    ASSERT_GT(Anim()->Montage_Play(Montage), 0.0f);
    // 35 frames of 0.1 s are 3.5 laps, so counting starts near 0.5, inside S1's stretch from 0.2
    // to 0.8. That leaves 0.3 s on either side and keeps rounding from moving a begin or end
    // across the edge of the measurement.
    Frames(35, 0.1f); // warm: the queues reach their working size; half-way through a lap
    auto* S1 = Cast<UTestCountingState>(Montage->Notifies[1].NotifyStateClass);
    const int32 BeginsBefore = S1->Begins;
    const int32 EndsBefore = S1->Ends;
    {
        const QSAllocationCounter::FScope Scope;
        Frames(60, 0.1f);
        EXPECT_EQ(Scope.ThisThread(), 0u);
    }
    // 60 frames of 0.1 s are 6 s, hence six laps with one begin and one end each. S1 is open both
    // at the start and at the finish, so the two counts agree.
    EXPECT_EQ(S1->Begins - BeginsBefore, 6) << "one begin a lap of 1 s";
    EXPECT_EQ(S1->Ends - EndsBefore, 6);
    EXPECT_TRUE(Anim()->Montage_IsPlaying(Montage)) << "a loop never blends out by itself";
}

// Plays one montage again and again to check that a replay needs no new memory and takes nothing
// over from an earlier play, neither its section links nor its end delegate.
TEST_F(AnimationTest, AMontagePlayedAgainAfterItsEndAllocatesNothingAndStartsAfresh)
{
    UAnimMontage* Montage = NotifyMontage();
    Montage->Notifies.clear();
    int32 FirstPlayEnds = 0;
    // One full cycle: play, advance, stop at once, then one more update in which the stopped
    // instance can be dealt with. Leaving out that last update would start the next play on top of
    // the old one's remains.
    const auto Round = [this, Montage](int32 Frame) {
        EXPECT_GT(Anim()->Montage_Play(Montage), 0.0f);
        Frames(Frame, 0.1f);
        Anim()->Montage_Stop(0.0f, Montage);
        Frames(1, 0.1f);
    };
    // The first play is the one altered, by a changed link and an end delegate. Both are set on
    // the running instance and not on the montage asset, which still links A to B afterwards.
    ASSERT_GT(Anim()->Montage_Play(Montage), 0.0f);
    Anim()->Montage_SetNextSection(FName("A"), FName("A"), Montage);
    Anim()->GetActiveMontageInstance()->OnMontageEnded.BindLambda([&FirstPlayEnds](UAnimMontage*, bool) { ++FirstPlayEnds; });
    Frames(2, 0.1f);
    Anim()->Montage_Stop(0.0f, Montage);
    Frames(1, 0.1f);
    Round(2); // warm: the instance list and the event queue reach their size

    {
        const QSAllocationCounter::FScope Scope;
        // Three cycles rather than one, so that a list growing a little with each play would show
        // up as well.
        for (int32 Repeat = 0; Repeat < 3; ++Repeat)
        {
            Round(2);
        }
        EXPECT_EQ(Scope.ThisThread(), 0u);
    }
    // A later play keeps neither the first play's end delegate nor its changed section links.
    ASSERT_GT(Anim()->Montage_Play(Montage), 0.0f);
    const FAnimMontageInstance* Replay = Anim()->GetActiveMontageInstance();
    ASSERT_NE(Replay, nullptr);
    EXPECT_EQ(Replay->GetNextSection(FName("A")), FName("B"));
    EXPECT_FALSE(Replay->OnMontageEnded.IsBound());
    EXPECT_FLOAT_EQ(Replay->GetPosition(), 0.0f);
    Anim()->Montage_Stop(0.0f, Montage);
    Frames(1, 0.1f);
    // By now the montage has ended several more times. A count of 1 shows that the delegate stayed
    // with the instance it was bound to.
    EXPECT_EQ(FirstPlayEnds, 1);
}

// Covers the montage events in three parts: the order for a play that is interrupted by its own
// replay, a handler that starts another montage during the dispatch, and the instance id carried
// by a play-montage notify.
TEST_F(AnimationTest, MontageEventsCarryIdsAndInterruptionsInTheirOrder)
{
    // An alias, so montage events and notify lines would land in one ordered list. The notifies
    // are cleared from the montages used here, which leaves the events alone.
    std::vector<FString>& Events = GCalls;
    Anim()->OnMontageStarted.AddLambda([&](UAnimMontage* M) { Events.push_back("Started " + M->GetName()); });
    Anim()->OnMontageBlendingOut.AddLambda([&](UAnimMontage* M, bool bI) { Events.push_back("BlendingOut " + M->GetName() + (bI ? " interrupted" : "")); });
    Anim()->OnMontageEnded.AddLambda([&](UAnimMontage* M, bool bI) { Events.push_back("Ended " + M->GetName() + (bI ? " interrupted" : "")); });
    Anim()->OnMontageBlendedIn.AddLambda([&](UAnimMontage* M) { Events.push_back("BlendedIn " + M->GetName()); });

    UAnimMontage* First = NotifyMontage();
    First->Rename("First");
    First->Notifies.clear();
    First->BlendIn.SetBlendTime(0.2f);
    // The return type selects the figure: Duration divides the length by the rate, 2 s at rate 2
    // giving 1.0. MontageLength, used for the replay below, ignores the rate.
    EXPECT_FLOAT_EQ(Anim()->Montage_Play(First, 2.0f, EMontagePlayReturnType::Duration), 1.0f);
    const int32 FirstId = Anim()->GetActiveMontageInstance()->GetInstanceID();
    FOnMontageEnded OwnEnd;
    OwnEnd.BindLambda([&](UAnimMontage*, bool) { Events.push_back("own Ended"); });
    // Binds to the instance active now. The replay is a different instance without this delegate,
    // so "own Ended" appears once although the montage ends twice.
    Anim()->Montage_SetEndDelegate(OwnEnd, First);
    // Two updates of 0.1 s complete the blend-in of 0.2 s, which raises BlendedIn before the
    // replay starts.
    Frames(1, 0.1f);
    Frames(1, 0.1f);

    // The replay is a new instance; the old one blends out interrupted over the new blend-in (0.2 s).
    EXPECT_FLOAT_EQ(Anim()->Montage_Play(First, 1.0f, EMontagePlayReturnType::MontageLength), 2.0f);
    const int32 SecondId = Anim()->GetActiveMontageInstance()->GetInstanceID();
    EXPECT_GT(SecondId, FirstId);
    EXPECT_EQ(Anim()->GetMontageInstanceForID(FirstId)->WasInterrupted(), true);
    // No update has run since the replay, so the old instance is still blending out. A stop with 0
    // finishes both: the old one as interrupted, the new one as a plain stop.
    Anim()->Montage_Stop(0.0f);

    // Nothing starts, nothing is raised.
    EXPECT_EQ(Anim()->Montage_Play(nullptr), 0.0f);
    EXPECT_EQ(Anim()->Montage_Play(First, 0.0f), 0.0f);
    EXPECT_EQ(Anim()->Montage_Play(NewObject<UAnimMontage>(Actor)), 0.0f);
    EXPECT_THAT(Events, ElementsAre("Started First", "BlendedIn First", "BlendingOut First interrupted", "Started First", "own Ended",
                                    "Ended First interrupted", "BlendingOut First", "Ended First"));

    // What a handler raises joins the end of the dispatch in progress.
    Events.clear();
    // Uses another slot, so starting Next does not interrupt First and First's events carry no
    // interruption mark.
    UAnimMontage* Next = NotifyMontage(FName("UpperBodySlot"));
    Next->Rename("Next");
    Next->Notifies.clear();
    // The handler stays bound for the rest of the test, in which First blends out again; the flag
    // keeps it from starting Next a second time.
    bool bPlayedNext = false;
    Anim()->OnMontageBlendingOut.AddLambda([&](UAnimMontage* M, bool) {
        if (M == First && !bPlayedNext)
        {
            bPlayedNext = true;
            Anim()->Montage_Play(Next);
        }
    });
    Anim()->Montage_Play(First);
    // Drops the events raised by starting First, so the list holds only what the stop sets off.
    Events.clear();
    Anim()->Montage_Stop(0.0f, First);
    // Started Next comes last although the handler ran during BlendingOut: the event is queued
    // behind the Ended already pending, so listeners see First finish before Next begins.
    EXPECT_THAT(Events, ElementsAre("BlendingOut First", "Ended First", "Started Next"));
    Anim()->StopAllMontages(0.0f);

    // Play-montage notifies carry the id of the instance that fired them.
    auto* Window = NotifyMontage();
    auto* Notify = NewObject<UAnimNotify_PlayMontageNotify>(Window);
    // The event itself has no name here. The listener gets "Hit", which shows that the name
    // reported is the notify object's own.
    Notify->NotifyName = FName("Hit");
    FAnimNotifyEvent Event;
    Event.TriggerTime = 0.1f;
    Event.Notify = Notify;
    Window->Notifies = {Event};
    std::vector<int32> Ids;
    Anim()->OnPlayMontageNotifyBegin.AddLambda([&](FName Name, const FBranchingPointNotifyPayload& P) {
        EXPECT_EQ(Name, FName("Hit"));
        Ids.push_back(P.MontageInstanceID);
    });
    Anim()->Montage_Play(Window);
    Frames(1, 0.2f);
    // The list must hold exactly one id, so the notify at 0.1 fired once in the update from 0 to
    // 0.2, for the instance still playing.
    EXPECT_THAT(Ids, ElementsAre(Anim()->GetInstanceForMontage(Window)->GetInstanceID()));
}

// Every way in which an instance can end must produce one report with its id, followed by its own
// end delegate. The first part also checks that reporting allocates nothing once warm.
TEST_F(AnimationTest, EveryInstanceThatEndsIsReportedOnceWithItsIdBeforeItsOwnEndDelegate)
{
    UAnimMontage* First = NotifyMontage();
    First->Rename("First");
    First->Notifies.clear();
    UAnimMontage* Second = NotifyMontage();
    Second->Rename("Second");
    Second->Notifies.clear();

    // The report costs nothing once the queues have their room.
    int32 Reports = 0;
    const FDelegateHandle Counting = Anim()->OnMontageInstanceEnded.AddLambda([&Reports](UAnimMontage*, int32, bool) { ++Reports; });
    for (int32 Round = 0; Round < 2; ++Round)
    {
        Anim()->Montage_Play(First);
        // Play and lookup happen before the counting scope opens, so only the stop and its report
        // are measured. Round 0 lets the queues grow; round 1 is the one that must cost nothing.
        FAnimMontageInstance* Instance = Anim()->GetActiveMontageInstance();
        const QSAllocationCounter::FScope Scope;
        Anim()->Montage_StopInstance(*Instance, 0.0f);
        if (Round == 1)
        {
            EXPECT_EQ(Scope.ThisThread(), 0u);
        }
    }
    EXPECT_EQ(Reports, 2);
    // Removed before the cases run; from here a second listener writes readable lines instead of
    // counting.
    Anim()->OnMontageInstanceEnded.Remove(Counting);

    std::vector<FString> Heard;
    Anim()->OnMontageInstanceEnded.AddLambda([&](UAnimMontage* M, int32 Id, bool bI) {
        Heard.push_back(QS::Printf("%s #%d%s", M->GetName().c_str(), Id, bI ? " interrupted" : ""));
    });
    struct FCase
    {
        const char* What;
        std::function<void(AnimationTest&)> End;
        // The flag tells the kinds of ending apart: running out, Montage_Stop and uninitialising
        // count as not interrupted, while Montage_StopInstance and another montage taking the slot
        // do. The uninitialising case has to stay last, since the loop goes on using the same
        // instance.
        bool bInterrupted;
    } const Cases[] = {
        {"played to its end", [](AnimationTest& T) { T.Frames(25, 0.1f); }, false},
        {"stopped at once", [&](AnimationTest& T) { T.Anim()->Montage_Stop(0.0f, First); }, false},
        {"blended out, stopped again meanwhile",
         [&](AnimationTest& T) {
             // The second stop arrives while the first is still blending out, after 0.2 of 0.5 s.
             // It must not lead to a second report.
             T.Anim()->Montage_Stop(0.5f, First);
             T.Frames(2, 0.1f);
             T.Anim()->Montage_Stop(0.2f, First);
             T.Frames(10, 0.1f);
         },
         false},
        {"its instance stopped", [](AnimationTest& T) { T.Anim()->Montage_StopInstance(*T.Anim()->GetActiveMontageInstance(), 0.0f); }, true},
        {"another of its slot played", [&](AnimationTest& T) { T.Anim()->Montage_Play(Second); }, true},
        {"the anim instance going (last)", [](AnimationTest& T) { T.Anim()->UninitializeAnimation(); }, false},
    };
    for (const FCase& Case : Cases)
    {
        // Also discards what the clean-up of the previous case reported, for example Second ending
        // after it had displaced First.
        Heard.clear();
        Anim()->Montage_Play(First);
        const int32 Id = Anim()->GetActiveMontageInstance()->GetInstanceID();
        // Bound anew in each case, because an end delegate belongs to one instance and is gone
        // with the next play.
        FOnMontageEnded Own;
        Own.BindLambda([&Heard](UAnimMontage*, bool) { Heard.push_back("own"); });
        Anim()->Montage_SetEndDelegate(Own, First);
        Case.End(*this);
        EXPECT_THAT(Heard, ElementsAre(QS::Printf("First #%d%s", Id, Case.bInterrupted ? " interrupted" : ""), "own")) << Case.What;
        Anim()->StopAllMontages(0.0f);
        Frames(1, 0.1f);
    }
}

// Links two layer classes that share one interface and checks who owns which group, then the order
// of the hooks in one update.
TEST_F(AnimationTest, LinkedLayersReplacePerGroupAndRunRightAfterTheMainInstance)
{
    Mesh->SetAnimInstanceClass(UTestHookInstance::StaticClass());
    UAnimInstance* Main = Anim();
    // A implements both interfaces and takes both groups. Linking B afterwards takes over only
    // TestLayersY; A keeps running because it still holds TestLayersX.
    Main->LinkAnimClassLayers(UTestLayerA::StaticClass());
    UAnimInstance* A = Main->GetLinkedAnimLayerInstanceByClass(UTestLayerA::StaticClass());
    Main->LinkAnimClassLayers(UTestLayerB::StaticClass());
    UAnimInstance* B = Main->GetLinkedAnimLayerInstanceByClass(UTestLayerB::StaticClass());
    EXPECT_EQ(Main->GetLinkedAnimLayerInstanceByGroup(FName("TestLayersX")), A);
    EXPECT_EQ(Main->GetLinkedAnimLayerInstanceByGroup(FName("TestLayersY")), B);
    EXPECT_EQ(A->GetOwningComponent(), Mesh);
    Main->UnlinkAnimClassLayers(UTestLayerB::StaticClass());
    // Unlinking B leaves its group empty. The group does not go back to A, although A implements
    // it, until A is linked again.
    EXPECT_EQ(Main->GetLinkedAnimLayerInstanceByGroup(FName("TestLayersY")), nullptr);
    EXPECT_EQ(Main->GetLinkedAnimLayerInstanceByGroup(FName("TestLayersX")), A);
    Main->LinkAnimClassLayers(UTestLayerA::StaticClass());
    EXPECT_EQ(Main->GetLinkedAnimLayerInstanceByClass(UTestLayerA::StaticClass()), A); // reused
    Main->Montage_Play(NotifyMontage());
    // Drops the Init and Uninit lines of the linking above, so the list starts with the update.
    GCalls.clear();
    Frames(1, 0.3f);
    // The notifies the advance collected are dispatched after the evaluation.
    EXPECT_THAT(GCalls, ElementsAre("Main Update", "A Update", "Main ThreadSafe", "A ThreadSafe", "Main PostEvaluate", "A PostEvaluate",
                                    "Begin S1 0.60", "Tick S1 0.30"));
}

// The bundled walk moves 100 units along X in 1 s, so distances can be read from times: 0.25 to
// 0.75 gives 50. The test first extracts ranges, then drives the actor, then does the same for a
// rotating root and a rotated mesh.
TEST_F(AnimationTest, RootMotionMovesTheOwnerByTheMontageFrameByFrame)
{
    auto* Forward = FContentLoader::LoadObject<UAnimMontage>(FSoftObjectPath("/Game/Animation/AM_RootForward"));
    auto* Loop = FContentLoader::LoadObject<UAnimMontage>(FSoftObjectPath("/Game/Animation/AM_RootLoop"));
    ASSERT_NE(Forward, nullptr);
    EXPECT_NEAR(Forward->ExtractRootMotionFromTrackRange(0.25f, 0.75f).GetLocation().X, 50.0, 1e-3);
    EXPECT_NEAR(Loop->ExtractRootMotionFromTrackRange(0.5f, 1.5f).GetLocation().X, 100.0, 1e-3);
    // Across segments: a whole pass, then the first half again at half the rate.
    auto* Two = NewObject<UAnimMontage>(Actor);
    UAnimSequenceBase* Walk = Forward->SlotAnimTracks[0].AnimSegments[0].AnimReference;
    // The second segment starts at 1.0 and plays the first 0.5 s of the walk at rate 0.5, so it
    // takes 1 s and the total is 2 s. From 0.5 to 1.5 the montage covers the second half of the
    // first pass, 50 units, and 0.25 s of the walk again, 25 units.
    Two->SlotAnimTracks.push_back(FSlotAnimationTrack{FName("DefaultSlot"), {FAnimSegment{Walk, 0.0f, 0.0f, 1.0f}, FAnimSegment{Walk, 1.0f, 0.0f, 0.5f, 0.5f}}});
    Two->SequenceLength = Two->CalculateSequenceLength();
    EXPECT_FLOAT_EQ(Two->GetPlayLength(), 2.0f);
    EXPECT_NEAR(Two->ExtractRootMotionFromTrackRange(0.5f, 1.5f).GetLocation().X, 50.0 + 25.0, 1e-3);

    // Plays from the origin and returns the first frame at whose start no root motion was playing,
    // or -1 if it played throughout. The actor goes back to the origin first, so its final
    // location is the distance travelled.
    const auto Run = [&](UAnimMontage* Montage, int32 Count) {
        Actor->SetActorLocation(FVector());
        Anim()->Montage_Play(Montage);
        int32 EndFrame = -1;
        for (int32 Frame = 0; Frame < Count; ++Frame)
        {
            // Sampled before the tick. Ten updates of 0.1 s reach the end at 1.0, so the frame
            // with index 10 is the first to find nothing playing.
            const bool bPlaying = Mesh->IsPlayingRootMotion();
            if (!bPlaying && EndFrame < 0)
                EndFrame = Frame;
            Mesh->TickPoseForMovement(0.1f);
            Actor->SetActorLocation(Actor->GetActorLocation() + Mesh->ConsumeRootMotion().GetLocation());
        }
        return EndFrame;
    };
    EXPECT_EQ(Run(Forward, 12), 10); // ended in the frame it reached its end
    EXPECT_NEAR(Actor->GetActorLocation().X, 100.0, 1e-3);
    // Looping for 2.5 s gives 250 units, so the wrap neither loses nor repeats any motion.
    Run(Loop, 25);
    EXPECT_NEAR(Actor->GetActorLocation().X, 250.0, 1e-3);
    Anim()->Montage_Stop(0.0f);

    // A root that turns: the rotation of each update composes to the whole turn.
    auto* Turn = NewObject<UAnimSequence>(Actor);
    Turn->SequenceLength = 1.0f;
    // At one frame per second and a length of 1 s the two rotation keys sit at 0 and 1 s. The
    // empty list before them holds the position keys: this root turns on the spot.
    Turn->FrameRate = 1.0f;
    Turn->bEnableRootMotion = true;
    Turn->BoneTracks = {FBoneAnimTrack{FName("root"), {}, {FRotator(0, 0, 0), FRotator(0, 90, 0)}}};
    UAnimMontage* Turning = Anim()->PlaySlotAnimationAsDynamicMontage(Turn, FName("DefaultSlot"), 0.0f, 0.0f);
    ASSERT_NE(Turning, nullptr);
    FQuat Total;
    for (int32 Frame = 0; Frame < 10; ++Frame)
    {
        Mesh->TickPoseForMovement(0.1f);
        // Each update yields its own small turn, about 9 degrees, which is multiplied onto the sum
        // so far. Ten of them have to give 90, so rounding must not build up.
        Total = Mesh->ConsumeRootMotion().GetRotation() * Total;
    }
    EXPECT_NEAR(Total.Rotator().Yaw, 90.0, 1e-3);

    // The mesh turned a quarter: the motion turns with it into world space.
    Mesh->SetRelativeRotation(FRotator(0, 90, 0));
    // The walk still runs along X in the mesh's space. With the mesh yawed by 90 degrees that is
    // the world's Y, so the 100 units show up there.
    Run(Forward, 10);
    EXPECT_NEAR(Actor->GetActorLocation().Y, 100.0, 1e-3);
}

// A warp window covers the first 0.8 s of the 1 s walk. The test plays it without a target, with a
// target that moves halfway, and with rotation, checking the owner's place at the end of the
// window.
TEST_F(AnimationTest, AWarpWindowReachesItsTargetEvenWhenTheTargetMovesAndWithoutOneTheMontagePlays)
{
    auto* Forward = FContentLoader::LoadObject<UAnimMontage>(FSoftObjectPath("/Game/Animation/AM_RootForward"));
    auto* Warping = Cast<UMotionWarpingComponent>(Actor->AddComponentByClass(UMotionWarpingComponent::StaticClass()));
    auto* Window = NewObject<UAnimNotifyState_MotionWarping>(Forward);
    auto* Modifier = NewObject<URootMotionModifier_Warp>(Window);
    Modifier->WarpTargetName = FName("ActiveAbilityWarp");
    Modifier->bWarpRotation = false;
    int32 Activations = 0, Deactivations = 0;
    Modifier->OnActivateDelegate.BindLambda([&](UMotionWarpingComponent*, URootMotionModifier*) { ++Activations; });
    Modifier->OnDeactivateDelegate.BindLambda([&](UMotionWarpingComponent*, URootMotionModifier*) { ++Deactivations; });
    Window->RootMotionModifier = Modifier;
    FAnimNotifyEvent Event;
    Event.TriggerTime = 0.0f;
    Event.Duration = 0.8f;
    Event.NotifyStateClass = Window;
    // Replaces the notifies of the montage with the one window, so nothing else fires during these
    // runs.
    Forward->Notifies = {Event};

    const auto Run = [&](std::function<void(int32)> EachFrame) {
        Actor->SetActorLocation(FVector());
        Anim()->Montage_Play(Forward);
        for (int32 Frame = 0; Frame < 10; ++Frame)
        {
            // Called before the tick, so a target changed for a frame already counts in that
            // frame's motion.
            EachFrame(Frame);
            Mesh->TickPoseForMovement(0.1f);
            Actor->SetActorLocation(Actor->GetActorLocation() + Mesh->ConsumeRootMotion().GetLocation());
            // The frame with index 7 is the eighth and ends at 0.8 s. Without a target the walk
            // has covered 80 units by then; with one, the owner must stand at the target's X.
            if (Frame == 7) // the window's end
            {
                EXPECT_NEAR(Actor->GetActorLocation().X, Warping->FindWarpTarget(FName("ActiveAbilityWarp")) ?
                                                             Warping->FindWarpTarget(FName("ActiveAbilityWarp"))->Location.X : 80.0, 1e-3);
            }
        }
    };
    Run([](int32) {});
    EXPECT_NEAR(Actor->GetActorLocation().X, 100.0, 1e-3); // no target: the montage's own motion
    Warping->AddOrUpdateWarpTargetFromLocation(FName("ActiveAbilityWarp"), FVector(200, 30, 0));
    Run([&](int32 Frame) {
        // The target moves after four of the eight updates, so the rest of the window has to make
        // up the new difference, including a Y that has changed sign.
        if (Frame == 4)
            Warping->AddOrUpdateWarpTargetFromLocation(FName("ActiveAbilityWarp"), FVector(150, -40, 0));
    });
    // Only Y is compared after the last frame. Behind the window the walk adds its own 20 units to
    // X, and Y no longer changes.
    EXPECT_NEAR(Actor->GetActorLocation().Y, -40.0, 1e-3);
    EXPECT_TRUE(Warping->GetModifiers().empty());
    EXPECT_FALSE(Warping->bWarpingActive);
    // Two runs, two activations, though the first had no target: the window activates its modifier
    // either way, and each activation is matched by a deactivation.
    EXPECT_EQ(Activations, 2);
    EXPECT_EQ(Deactivations, 2);

    // With rotation: the owner faces the target's rotation at the window's end.
    Modifier->bWarpRotation = true;
    Warping->AddOrUpdateWarpTargetFromTransform(FName("ActiveAbilityWarp"), FTransform(FRotator(0, 60, 0), FVector(120, 0, 0)));
    FQuat Facing;
    Actor->SetActorLocation(FVector());
    Anim()->Montage_Play(Forward);
    for (int32 Frame = 0; Frame < 8; ++Frame)
    {
        Mesh->TickPoseForMovement(0.1f);
        const FTransform Motion = Mesh->ConsumeRootMotion();
        Actor->SetActorLocation(Actor->GetActorLocation() + Motion.GetLocation());
        // The turns are composed as in the root rotation test, and the actor is given the sum at
        // once, so the next update's motion is worked out from the new facing.
        Facing = Motion.GetRotation() * Facing;
        Actor->SetActorRotation(Facing.Rotator());
    }
    EXPECT_NEAR(Actor->GetActorRotation().Yaw, 60.0, 1e-3);
    EXPECT_NEAR(Actor->GetActorLocation().X, 120.0, 1e-3);
    Anim()->StopAllMontages(0.0f);
    Actor->SetActorRotation(FRotator());
    // The return value is the number of targets removed, so a second removal of the same name
    // gives 0.
    EXPECT_EQ(Warping->RemoveWarpTarget(FName("ActiveAbilityWarp")), 1);
    EXPECT_EQ(Warping->RemoveWarpTarget(FName("ActiveAbilityWarp")), 0);
}

// The hand sits at (10, 0, 140) in component space and its socket 5 units further along X. With
// the actor at X 1000 and the mesh yawed by 90 degrees, the socket's (15, 0, 140) becomes (1000,
// 15, 140) in the world.
TEST_F(AnimationTest, BonesAndSocketsAnswerInEverySpaceAndUnknownNamesAnswerTheComponent)
{
    Actor->SetActorLocation(FVector(1000, 0, 0));
    Mesh->SetRelativeRotation(FRotator(0, 90, 0));
    EXPECT_EQ(Mesh->GetBoneIndex(FName("tail")), INDEX_NONE);
    EXPECT_EQ(Mesh->GetBoneName(2), FName("hand"));
    EXPECT_EQ(Mesh->GetParentBone(FName("hand")), FName("pelvis"));
    // A name that is neither bone nor socket answers with the component's own transform instead of
    // an error, so a caller cannot tell a misspelt name from the result.
    EXPECT_TRUE(Mesh->GetSocketTransform(FName("nope")).Equals(Mesh->GetComponentTransform(), 1e-6));
    EXPECT_TRUE(Mesh->GetSocketTransform(FName("hand_socket"), ERelativeTransformSpace::RTS_Component).GetLocation().Equals(FVector(15, 0, 140), 1e-6));
    EXPECT_TRUE(Mesh->GetSocketTransform(FName("hand_socket"), ERelativeTransformSpace::RTS_ParentBoneSpace).GetLocation().Equals(FVector(5, 0, 0), 1e-6));
    EXPECT_TRUE(Mesh->GetSocketLocation(FName("hand_socket")).Equals(FVector(1000, 15, 140), 1e-6));
    // The mesh is the actor's root: actor space is the mesh's own.
    EXPECT_TRUE(Mesh->GetBoneLocation(FName("hand"), ERelativeTransformSpace::RTS_Actor).Equals(FVector(10, 0, 140), 1e-6));
    EXPECT_EQ(Mesh->FindClosestBone(FVector(1000, 10, 139)), FName("hand"));
    // The last argument limits the search to bones with a physics body. The hand is nearest at one
    // unit away, but it has no body in this asset, so the pelvis answers.
    EXPECT_EQ(Mesh->FindClosestBone(FVector(1000, 10, 139), nullptr, true), FName("pelvis"));

    // The socket follows its bone once the pose moves it, and so does what is attached there.
    auto* Held = Cast<USceneComponent>(Actor->AddComponentByClass(USceneComponent::StaticClass()));
    Held->AttachToComponent(Mesh, false, FName("hand_socket"));
    Anim()->Montage_Play(FContentLoader::LoadObject<UAnimMontage>(FSoftObjectPath("/Game/Animation/AM_RootForward")));
    // At 0.5 s the walk has moved the hand from X 10 to 15, so the socket is at 20. The actor
    // itself stays where it is, because nothing here applies the root motion.
    Frames(1, 0.5f);
    EXPECT_TRUE(Mesh->GetSocketTransform(FName("hand_socket"), ERelativeTransformSpace::RTS_Component).GetLocation().Equals(FVector(20, 0, 140), 1e-4));
    EXPECT_TRUE(Held->GetComponentLocation().Equals(FVector(1000, 20, 140), 1e-4));
    EXPECT_NEAR(Anim()->GetCurveValue(FName("Speed")), 5.0f, 1e-4);
    EXPECT_NEAR(Anim()->GetCurveValue(FName("Lean")), 3.0f, 1e-4);
    // A curve that does not exist reads as 0, the same as one whose value is 0.
    EXPECT_EQ(Anim()->GetCurveValue(FName("Absent")), 0.0f);

    // A follower takes its leader's bones after the leader updated.
    auto* Follower = Cast<USkeletalMeshComponent>(Actor->AddComponentByClass(USkeletalMeshComponent::StaticClass()));
    Follower->SetSkinnedAsset(Mesh->GetSkinnedAsset());
    Follower->SetLeaderPoseComponent(Mesh);
    Frames(1, 0.25f);
    EXPECT_TRUE(Follower->GetComponentSpaceTransforms()[2].Equals(Mesh->GetComponentSpaceTransforms()[2], 1e-6));
    // The leader is now at 0.75 s, where the hand has moved 7.5 units from its start at 10. Only
    // the leader was ticked by hand, so the follower got its pose through it.
    EXPECT_NEAR(Follower->GetComponentSpaceTransforms()[2].GetLocation().X, 17.5, 1e-4);
}

// Leader and follower have different skeletons here. Bones are matched by name, and what the
// leader lacks keeps the follower's reference pose.
TEST_F(AnimationTest, AFollowerCopiesTheLeadersBonesByNameAndFollowsAChangeOfEitherSkeleton)
{
    Anim()->Montage_Play(FContentLoader::LoadObject<UAnimMontage>(FSoftObjectPath("/Game/Animation/AM_RootForward")));
    Frames(1, 0.5f);
    const auto Bone = [](FName Name, int32 Parent, const FVector& Location) {
        FBoneNode Node;
        Node.Name = Name;
        Node.ParentIndex = Parent;
        Node.RefTransform = FTransform(FQuat(), Location);
        return Node;
    };
    // Ours: the leader's hand at another index, and a tail the leader lacks.
    auto* Skeleton = NewObject<USkeleton>(Actor);
    Skeleton->Bones = {Bone(FName("root"), INDEX_NONE, FVector()), Bone(FName("tail"), 0, FVector(-30, 0, 0)), Bone(FName("hand"), 0, FVector(0, 0, 1))};
    auto* Asset = NewObject<USkeletalMesh>(Actor);
    Asset->Skeleton = Skeleton;
    auto* Follower = Cast<USkeletalMeshComponent>(Actor->AddComponentByClass(USkeletalMeshComponent::StaticClass()));
    Follower->SetSkinnedAsset(Asset);
    Follower->SetLeaderPoseComponent(Mesh);
    const int32 LeaderHand = Mesh->GetBoneIndex(FName("hand"));
    ASSERT_NE(LeaderHand, INDEX_NONE);
    // No update has run since the leader was set, so setting it must already have filled the
    // follower's bones.
    ASSERT_EQ(Follower->GetBoneSpaceTransforms().size(), 3u);
    // Compared in bone space, each relative to its own parent. The follower's hand hangs on its
    // root and the leader's on the pelvis, so their component-space places would differ.
    EXPECT_TRUE(Follower->GetBoneSpaceTransforms()[2].Equals(Mesh->GetBoneSpaceTransforms()[size_t(LeaderHand)], 1e-6));
    EXPECT_TRUE(Follower->GetBoneSpaceTransforms()[1].GetLocation().Equals(FVector(-30, 0, 0), 1e-6));

    // Our skeleton changes: the bones are matched again, and a leader bone no longer present leaves the reference pose.
    Skeleton->Bones[2].Name = FName("finger");
    Skeleton->Bones.push_back(Bone(FName("hand"), 0, FVector(0, 0, 2)));
    Frames(1, 0.25f);
    ASSERT_EQ(Follower->GetBoneSpaceTransforms().size(), 4u);
    EXPECT_TRUE(Follower->GetBoneSpaceTransforms()[2].GetLocation().Equals(FVector(0, 0, 1), 1e-6));
    EXPECT_TRUE(Follower->GetBoneSpaceTransforms()[3].Equals(Mesh->GetBoneSpaceTransforms()[size_t(LeaderHand)], 1e-6));

    // The leader takes our skeleton: every bone is matched to itself.
    Mesh->SetSkinnedAsset(Asset);
    Frames(1, 0.25f);
    for (size_t Index = 0; Index < 4; ++Index)
    {
        EXPECT_TRUE(Follower->GetBoneSpaceTransforms()[Index].Equals(Mesh->GetBoneSpaceTransforms()[Index], 1e-6)) << Index;
    }
}

// Gives the mesh three bodies, one of each shape, and checks where each is drawn with the actor
// moved and the mesh yawed by 90 degrees.
TEST_F(AnimationTest, APhysicsAssetsBodiesAreDrawnAtTheirBonesAndCountAsPhysicsBodies)
{
    auto* Physics = NewObject<UPhysicsAsset>(Actor);
    FSkeletalBodySetup Pelvis{FName("pelvis")};
    Pelvis.AggGeom.SphereElems.push_back({FVector(0, 0, 5), 10.0});
    FSkeletalBodySetup Hand{FName("hand")};
    Hand.AggGeom.BoxElems.push_back({FVector(10, 0, 0), FRotator(), 4.0, 6.0, 8.0});
    FSkeletalBodySetup Root{FName("root")};
    Root.AggGeom.SphylElems.push_back({FVector(), FRotator(90, 0, 0), 5.0, 10.0});
    Physics->SkeletalBodySetups = {Pelvis, Hand, Root};
    auto* Asset = NewObject<USkeletalMesh>(Actor);
    Asset->Skeleton = Mesh->GetSkeletalMeshAsset()->GetSkeleton();
    Asset->PhysicsAsset = Physics;
    ASSERT_EQ(Asset->Validate(), "");
    Mesh->SetSkinnedAsset(Asset);
    Actor->SetActorLocation(FVector(1000, 0, 0));
    Mesh->SetRelativeRotation(FRotator(0, 90, 0));
    // The same query answers pelvis with the bundled asset; with a body on the hand, the nearest
    // bone qualifies.
    EXPECT_EQ(Mesh->FindClosestBone(FVector(1000, 10, 139), nullptr, true), FName("hand"));

    DrawDebugPhysicsBodies(Mesh, FColor{255, 0, 0, 255});
    const std::vector<FDebugSphere> Spheres = GetDebugSpheres(World());
    ASSERT_EQ(Spheres.size(), 1u);
    // The pelvis is at height 90 and the sphere 5 above it. The yaw leaves this point alone
    // because it lies on the axis of the turn.
    EXPECT_TRUE(Spheres[0].Center.Equals(FVector(1000, 0, 95), 1e-6)) << Spheres[0].Center;
    EXPECT_FLOAT_EQ(Spheres[0].Radius, 10.0f);
    const std::vector<FDebugBox> Boxes = GetDebugBoxes(World());
    ASSERT_EQ(Boxes.size(), 1u);
    // The hand is at (1000, 10, 140) in the world. The box's offset of 10 along X turns to Y and
    // gives 20. The extents are half of the sides 4, 6 and 8.
    EXPECT_TRUE(Boxes[0].Center.Equals(FVector(1000, 20, 140), 1e-6)) << Boxes[0].Center;
    EXPECT_TRUE(Boxes[0].Extent.Equals(FVector(2, 3, 4), 1e-6)) << Boxes[0].Extent;
    EXPECT_TRUE(Boxes[0].Rotation.Rotator().Equals(FRotator(0, 90, 0), 1e-6));
    const std::vector<FDebugCapsule> Capsules = GetDebugCapsules(World());
    ASSERT_EQ(Capsules.size(), 1u);
    EXPECT_TRUE(Capsules[0].Center.Equals(FVector(1000, 0, 0), 1e-6)) << Capsules[0].Center;
    // The capsule's length of 10 covers only its straight part: the half height is 5 for half of
    // it plus the radius of 5.
    EXPECT_FLOAT_EQ(Capsules[0].HalfHeight, 10.0f);
    EXPECT_FLOAT_EQ(Capsules[0].Radius, 5.0f);
    // The capsule's own turn comes before the mesh's: its axis, tipped to -X, then turns to -Y.
    EXPECT_TRUE(Capsules[0].Rotation.RotateVector(FVector(0, 0, 1)).Equals(FVector(0, -1, 0), 1e-6)) << Capsules[0].Rotation.RotateVector(FVector(0, 0, 1));

    // A grown character grows its bodies; a mesh without a physics asset draws none.
    Actor->SetActorScale3D(FVector(2.0));
    // Ends the frame and with it the shapes drawn before; otherwise the list would hold the old
    // sphere as well as the new one.
    Loop.Tick();
    DrawDebugPhysicsBodies(Mesh, FColor{255, 0, 0, 255});
    ASSERT_EQ(GetDebugSpheres(World()).size(), 1u);
    EXPECT_FLOAT_EQ(GetDebugSpheres(World())[0].Radius, 20.0f);
    Loop.Tick();
    Asset->PhysicsAsset = nullptr;
    DrawDebugPhysicsBodies(Mesh, FColor{255, 0, 0, 255});
    EXPECT_TRUE(GetDebugSpheres(World()).empty());
}

// Each case states what should run in one engine frame: the instance's hooks, the montage's
// advance and the refresh of the bones. Being rendered matters only for the last two options,
// which appear in both states.
TEST_F(AnimationTest, EachVisibilityOptionTicksWhatItsNameSays)
{
    struct FCase
    {
        EVisibilityBasedAnimTickOption Option;
        bool bRendered;
        bool bHooks, bMontage, bBones;
    };
    using E = EVisibilityBasedAnimTickOption;
    const FCase Cases[] = {
        {E::AlwaysTickPoseAndRefreshBones, false, true, true, true},
        {E::AlwaysTickPose, false, true, true, false},
        {E::OnlyTickMontagesAndRefreshBonesWhenPlayingMontages, false, false, true, true},
        {E::OnlyTickMontagesWhenNotRendered, false, false, true, false},
        {E::OnlyTickPoseWhenRendered, false, false, false, false},
        {E::OnlyTickPoseWhenRendered, true, true, true, true},
        {E::OnlyTickMontagesWhenNotRendered, true, true, true, true},
    };
    // Pins the number of this option, so inserting another one ahead of it fails here.
    EXPECT_EQ(int32(E::OnlyTickPoseWhenRendered), 4);
    for (const FCase& Case : Cases)
    {
        Mesh->SetAnimInstanceClass(UTestHookInstance::StaticClass());
        Mesh->VisibilityBasedAnimTickOption = Case.Option;
        // Rendered means a last render time of now. It is set just before the tick, so the result
        // does not depend on how long the test has run.
        if (!Case.bRendered)
            Mesh->MarkNotRendered();
        else
            Mesh->SetLastRenderTime(float(World()->GetTimeSeconds()));
        UAnimMontage* Montage = NotifyMontage();
        Anim()->Montage_Play(Montage);
        GCalls.clear();
        const int32 Refreshes = Mesh->GetBoneRefreshCount();
        // A whole engine frame is needed: the option is applied by the mesh's own tick, which
        // Frames would bypass.
        Loop.Tick();
        const FString Name = QS::Printf("option %d rendered %d", int32(Case.Option), int32(Case.bRendered));
        // Counts exactly one update, so hooks that ran twice in the frame fail just like hooks
        // that did not run.
        EXPECT_EQ(std::count(GCalls.begin(), GCalls.end(), "Main Update") == 1, Case.bHooks) << Name;
        EXPECT_EQ(Anim()->Montage_GetPosition(Montage) > 0.0f, Case.bMontage) << Name;
        EXPECT_EQ(Mesh->GetBoneRefreshCount() > Refreshes, Case.bBones) << Name;
    }
}

// A request makes a mesh that would be skipped tick and refresh in the next frame. The flag is
// cleared with it, so the frame after is skipped again.
TEST_F(AnimationTest, ARequestedAnimationRefreshTicksAnUnrenderedMeshOnce)
{
    Mesh->VisibilityBasedAnimTickOption = EVisibilityBasedAnimTickOption::OnlyTickPoseWhenRendered;
    Mesh->MarkNotRendered();
    Loop.Tick();
    const int32 Ticks = Mesh->GetPoseTickCount();
    const int32 Refreshes = Mesh->GetBoneRefreshCount();
    Mesh->RequestAnimationRefresh();
    Loop.Tick();
    EXPECT_EQ(Mesh->GetPoseTickCount(), Ticks + 1);
    EXPECT_EQ(Mesh->GetBoneRefreshCount(), Refreshes + 1);
    EXPECT_FALSE(Mesh->IsAnimationRefreshRequested());
    Loop.Tick();
    EXPECT_EQ(Mesh->GetPoseTickCount(), Ticks + 1) << "once";
    // A mesh that keeps its last pose stays as it is.
    Mesh->bNoSkeletonUpdate = true;
    // Here the request competes with bNoSkeletonUpdate, which wins: the refresh count stays where
    // it was.
    Mesh->RequestAnimationRefresh();
    Loop.Tick();
    EXPECT_EQ(Mesh->GetBoneRefreshCount(), Refreshes + 1);
}

// With a full-rate count of 1 and a step of 1 the ranks map to rates 1, 2, 3 and 4. The answers
// are 0.9 for mesh 1 and 0.1 for meshes 0 and 2; mesh 3 is not asked and ranks by the 0.5 set on
// it.
TEST_F(AnimationTest, TheBudgetAsksEachMeshOnceAFrameAndRanksByItsAnswers)
{
    std::map<const USkeletalMeshComponentBudgeted*, int32> Asked;
    std::map<const USkeletalMeshComponentBudgeted*, float> Answers;
    USkeletalMeshComponentBudgeted::OnCalculateSignificance().BindLambda([&](const USkeletalMeshComponentBudgeted* Mesh) {
        ++Asked[Mesh];
        return Answers[Mesh];
    });
    std::vector<USkeletalMeshComponentBudgeted*> Meshes;
    for (int32 Index = 0; Index < 4; ++Index)
    {
        AActor* Owner = World()->SpawnActor<AActor>();
        auto* Budgeted = Cast<USkeletalMeshComponentBudgeted>(Owner->AddComponentByClass(USkeletalMeshComponentBudgeted::StaticClass()));
        Budgeted->bAutoCalculateSignificance = Index != 3; // the last keeps the significance set on it
        // A starting value for all four. For the three that are asked, the answer replaces it when
        // the budget updates.
        Budgeted->SetComponentSignificance(0.5f);
        Meshes.push_back(Budgeted);
    }
    Answers = {{Meshes[0], 0.1f}, {Meshes[1], 0.9f}, {Meshes[2], 0.1f}};
    IConsoleVariable* FullRate = FConsoleManager::Get().FindVariable("a.Budget.FullRateCount");
    IConsoleVariable* Step = FConsoleManager::Get().FindVariable("a.Budget.RateStep");
    ASSERT_NE(FullRate, nullptr);
    FullRate->Set("1");
    Step->Set("1");
    Loop.TickFrames(2);
    FAnimationBudgetAllocator* Allocator = FAnimationBudgetAllocator::Find(World());
    ASSERT_NE(Allocator, nullptr);
    // Two frames, two questions: the callback must not run once per comparison while sorting.
    EXPECT_EQ(Asked[Meshes[0]], 2);
    EXPECT_EQ(Asked[Meshes[1]], 2);
    EXPECT_EQ(Asked.count(Meshes[3]), 0u);
    // Higher first, ties by registration order.
    EXPECT_THAT(Allocator->GetRegisteredComponents(), ElementsAre(Meshes[1], Meshes[3], Meshes[0], Meshes[2]));
    EXPECT_EQ(Meshes[1]->GetTickRate(), 1);
    EXPECT_EQ(Meshes[3]->GetTickRate(), 2);
    EXPECT_EQ(Meshes[0]->GetTickRate(), 3);
    EXPECT_EQ(Meshes[2]->GetTickRate(), 4);
    // A rate of 3 ticks the pose once in three frames.
    const int32 Before = Meshes[0]->GetPoseTickCount();
    Loop.TickFrames(3);
    // Any three frames in a row hold one tick at a rate of 3, so it does not matter where in its
    // cycle the mesh stands.
    EXPECT_EQ(Meshes[0]->GetPoseTickCount() - Before, 1);
    // These variables and the static delegate are shared by all tests, so the values are put back
    // and the lambda is unbound before its captured locals go.
    FullRate->Set("8");
    Step->Set("4");
    USkeletalMeshComponentBudgeted::OnCalculateSignificance().Unbind();
}

// Calls the allocator directly with chosen answers and reads the ranking back. The last part has
// the callback destroy an actor while the allocator is still asking.
TEST_F(AnimationTest, TheBudgetRanksAgainAsAnswersChangeAndKeepsTheOthersWhenAnAnswerDestroysAMesh)
{
    std::map<const USkeletalMeshComponentBudgeted*, float> Answers;
    const USkeletalMeshComponentBudgeted* DestroysFirst = nullptr;
    std::vector<USkeletalMeshComponentBudgeted*> Meshes;
    USkeletalMeshComponentBudgeted::OnCalculateSignificance().BindLambda([&](const USkeletalMeshComponentBudgeted* Mesh) {
        if (Mesh == DestroysFirst)
        {
            // Cleared before the destruction, so it happens once even if the same mesh is asked
            // again.
            DestroysFirst = nullptr;
            Meshes[0]->GetOwner()->Destroy();
        }
        return Answers[Mesh];
    });
    for (int32 Index = 0; Index < 5; ++Index)
    {
        AActor* Owner = World()->SpawnActor<AActor>();
        Meshes.push_back(Cast<USkeletalMeshComponentBudgeted>(Owner->AddComponentByClass(USkeletalMeshComponentBudgeted::StaticClass())));
        Meshes.back()->bAutoCalculateSignificance = true;
    }
    FAnimationBudgetAllocator* Allocator = FAnimationBudgetAllocator::Find(World());
    ASSERT_NE(Allocator, nullptr);
    const auto Rank = [&](std::vector<float> Values) {
        for (size_t Index = 0; Index < Values.size(); ++Index)
            Answers[Meshes[Index]] = Values[Index];
        Allocator->Update();
        return Allocator->GetRegisteredComponents();
    };
    EXPECT_THAT(Rank({0.1f, 0.2f, 0.3f, 0.4f, 0.5f}), ElementsAre(Meshes[4], Meshes[3], Meshes[2], Meshes[1], Meshes[0]));
    // One climbs from last to first, one falls from first to last, the others keep their ties by registration.
    EXPECT_THAT(Rank({0.9f, 0.2f, 0.2f, 0.2f, 0.0f}), ElementsAre(Meshes[0], Meshes[1], Meshes[2], Meshes[3], Meshes[4]));
    EXPECT_THAT(Rank({0.9f, 0.2f, 0.2f, 0.2f, 0.0f}), ElementsAre(Meshes[0], Meshes[1], Meshes[2], Meshes[3], Meshes[4]));
    // Asking the second mesh destroys the first one ranked: the ones after it are still asked or kept.
    DestroysFirst = Meshes[1];
    // Mesh 0 leads the ranking and disappears while mesh 1 is being asked. Its 0.9 must leave no
    // trace, and the other four are ranked by their new answers without one being skipped.
    EXPECT_THAT(Rank({0.9f, 0.25f, 0.2f, 0.1f, 0.4f}), ElementsAre(Meshes[4], Meshes[1], Meshes[2], Meshes[3]));
    USkeletalMeshComponentBudgeted::OnCalculateSignificance().Unbind();
}

// With the rendered flag, a mesh that is not rendered ticks at the lowest rate whatever its rank; without the flag,
// or rendered, its rank decides.
TEST_F(AnimationTest, TheRenderedFlagSendsAnUnrenderedBudgetedMeshToTheLowestRate)
{
    struct FCase
    {
        const char* Name;
        bool bUseRenderedFlag;
        bool bRendered;
        int32 Rate;
    };
    const FCase Cases[] = {{"flagged, not rendered", true, false, 4}, {"flagged, rendered", true, true, 1}, {"not flagged, not rendered", false, false, 1}};
    std::vector<USkeletalMeshComponentBudgeted*> Meshes;
    for (const FCase& Case : Cases)
    {
        AActor* Owner = World()->SpawnActor<AActor>();
        auto* Budgeted = Cast<USkeletalMeshComponentBudgeted>(Owner->AddComponentByClass(USkeletalMeshComponentBudgeted::StaticClass()));
        Budgeted->bShouldUseActorRenderedFlag = Case.bUseRenderedFlag;
        if (Case.bRendered)
            Budgeted->SetLastRenderTime(float(World()->GetTimeSeconds()));
        else
            Budgeted->MarkNotRendered();
        Meshes.push_back(Budgeted);
    }
    Loop.TickFrames(2); // every mesh ranks within the full-rate count
    // Rate 4 is the lowest one. Only the mesh that has the flag and is not rendered gets it, which
    // shows that either condition alone is not enough.
    for (size_t Index = 0; Index < Meshes.size(); ++Index)
        EXPECT_EQ(Meshes[Index]->GetTickRate(), Cases[Index].Rate) << Cases[Index].Name;
}

// Characters whose movement and AI join the budget: ranked by their actor significance, nearest first, each told
// of its tick significance when it changes. Two at full rate, then a quarter less for each further one.
TEST_F(AnimationTest, TheBudgetGivesCharactersTickSignificanceNearestFirstAndTellsEachChange)
{
    // The game ranks by closeness to the camera: here each character's distance, set by the test.
    std::map<const AActor*, double> Distance;
    // Higher means more significant, so the squared distance is negated: 50 units give -2500 and
    // rank above 600 units with -360000.
    FActorSignificance::OnCalculate().BindLambda([&Distance](const AActor* Actor) { return -float(Distance[Actor] * Distance[Actor]); });
    IConsoleVariable* FullRate = FConsoleManager::Get().FindVariable("a.Budget.TickFullRateCount");
    IConsoleVariable* Step = FConsoleManager::Get().FindVariable("a.Budget.TickRateStep");
    ASSERT_NE(FullRate, nullptr);
    ASSERT_NE(Step, nullptr);
    FullRate->Set("2");
    Step->Set("1");
    FAnimationBudgetAllocator* Allocator = FAnimationBudgetAllocator::Get(World());
    ASSERT_NE(Allocator, nullptr);
    // Registered far to near but for the nearest, which comes last.
    const double Distances[] = {600.0, 500.0, 400.0, 300.0, 200.0, 100.0, 50.0};
    std::vector<AActor*> Characters;
    std::map<const AActor*, std::vector<float>> Told;
    for (const double Far : Distances)
    {
        AActor* Character = World()->SpawnActor<AActor>();
        Distance[Character] = Far;
        Characters.push_back(Character);
        // The delegate keeps each value it is told per character, so the lists show both the
        // values and how often they were sent.
        Allocator->RegisterTicks(Character, TDelegate<void(float)>::CreateLambda([&Told, Character](float Value) { Told[Character].push_back(Value); }));
    }
    EXPECT_FLOAT_EQ(Allocator->GetTickSignificance(Characters[0]), 1.0f) << "full rate until ranked";
    Loop.TickFrames(1);
    EXPECT_THAT(Allocator->GetRankedCharacters(), ElementsAre(Characters[6], Characters[5], Characters[4], Characters[3], Characters[2], Characters[1], Characters[0]));
    struct FRank
    {
        size_t Character;
        float Significance;
    };
    // Significance falls by 0.25 per step behind the two at full rate: ranks 2, 3 and 4 get 0.75,
    // 0.5 and 0.25. Rank 5 reaches 0 and rank 6 stays there instead of going below.
    for (const FRank Rank : {FRank{6, 1.0f}, FRank{5, 1.0f}, FRank{4, 0.75f}, FRank{3, 0.5f}, FRank{2, 0.25f}, FRank{1, 0.0f}, FRank{0, 0.0f}})
        EXPECT_FLOAT_EQ(Allocator->GetTickSignificance(Characters[Rank.Character]), Rank.Significance) << Distances[Rank.Character];
    // Uses count because indexing the map would create an empty entry. The value was already 1
    // before the first ranking, so there was no change to tell.
    EXPECT_EQ(Told.count(Characters[6]), 0u) << "a full-rate character hears nothing";
    EXPECT_THAT(Told[Characters[0]], ElementsAre(0.0f));
    // Unchanged values are not told again; the far one walking up to the camera is back at full rate, and the one
    // it pushes out of the full-rate pair hears its lower value.
    Loop.TickFrames(1);
    EXPECT_THAT(Told[Characters[0]], ElementsAre(0.0f));
    Distance[Characters[0]] = 10.0;
    Loop.TickFrames(1);
    EXPECT_THAT(Told[Characters[0]], ElementsAre(0.0f, 1.0f));
    // The walker now leads, character 6 is second and character 5 drops to rank 2, which is 0.75.
    EXPECT_THAT(Told[Characters[5]], ElementsAre(0.75f));
    // Gone or unregistered: out of the ranking, unregistered ones counted at full rate and told nothing more.
    Characters[6]->Destroy();
    Allocator->UnregisterTicks(Characters[4]);
    Told.clear();
    Loop.TickFrames(1);
    EXPECT_THAT(Allocator->GetRankedCharacters(), ElementsAre(Characters[0], Characters[5], Characters[3], Characters[2], Characters[1]));
    EXPECT_FLOAT_EQ(Allocator->GetTickSignificance(Characters[4]), 1.0f);
    EXPECT_EQ(Told.count(Characters[4]), 0u);
    // With two characters gone, character 5 moves up to rank 1 and full rate. Character 3 climbs
    // from rank 4 to rank 2, from 0.25 to 0.75.
    EXPECT_THAT(Told[Characters[5]], ElementsAre(1.0f));
    EXPECT_THAT(Told[Characters[3]], ElementsAre(0.75f));
    // The budget off: everyone at full rate.
    IConsoleVariable* Enabled = FConsoleManager::Get().FindVariable("a.Budget.Enabled");
    Enabled->Set("0");
    Loop.TickFrames(1);
    for (AActor* Character : Allocator->GetRankedCharacters())
        EXPECT_FLOAT_EQ(Allocator->GetTickSignificance(Character), 1.0f);
    Enabled->Set("1");
    FullRate->Set("32");
    Step->Set("32");
    FActorSignificance::OnCalculate().Unbind();
}

// A delegate may unregister its own character or another, or register one, while the ranking tells its changes.
TEST_F(AnimationTest, ACharacterTickDelegateMayChangeTheRegistrationsItIsToldFrom)
{
    IConsoleVariable* FullRate = FConsoleManager::Get().FindVariable("a.Budget.TickFullRateCount");
    // Without any full-rate places even the first rank changes from its starting value, so both
    // delegates are due in the same ranking.
    FullRate->Set("0");
    FAnimationBudgetAllocator* Allocator = FAnimationBudgetAllocator::Get(World());
    AActor* First = World()->SpawnActor<AActor>();
    AActor* Second = World()->SpawnActor<AActor>();
    AActor* Late = World()->SpawnActor<AActor>();
    int32 SecondTold = 0;
    Allocator->RegisterTicks(First, TDelegate<void(float)>::CreateLambda([&](float) {
        Allocator->UnregisterTicks(First);
        Allocator->UnregisterTicks(Second);
        // Registered with an empty delegate, so a ranked character without a listener has to be
        // accepted too.
        Allocator->RegisterTicks(Late, {});
    }));
    Allocator->RegisterTicks(Second, TDelegate<void(float)>::CreateLambda([&](float) { ++SecondTold; }));
    Loop.TickFrames(2);
    // The changes are settled before the first delegate runs. Second still hears its own once;
    // after that both are out, and the second frame ranks Late alone.
    EXPECT_EQ(SecondTold, 1) << "its change was due before the first one unregistered it";
    EXPECT_THAT(Allocator->GetRankedCharacters(), ElementsAre(Late));
    FullRate->Set("32");
}

// With the mover on the actor, two components could tick the pose in one frame. The count must
// rise by exactly one per frame, before and after the montage's end.
TEST_F(AnimationTest, WhileRootMotionPlaysTheMovementTicksThePoseAndTheMeshSkipsItsOwnTick)
{
    Actor->AddComponentByClass(UTestMoverComponent::StaticClass());
    Anim()->Montage_Play(FContentLoader::LoadObject<UAnimMontage>(FSoftObjectPath("/Game/Animation/AM_RootForward")));
    const int32 Before = Mesh->GetPoseTickCount();
    Loop.TickFrames(30);
    EXPECT_EQ(Mesh->GetPoseTickCount() - Before, 30); // once a frame, by the movement or by the mesh
    // 30 frames come to 0.5 s, or 50 units of the walk. Another 40 pass the end at 1 s, so the
    // distance stops at 100.
    EXPECT_NEAR(Actor->GetActorLocation().X, 50.0, 1e-3);
    Loop.TickFrames(40);
    EXPECT_NEAR(Actor->GetActorLocation().X, 100.0, 1e-3);
    EXPECT_FALSE(Mesh->IsPlayingRootMotion());
}

// Follows one mesh through several anim instances: a custom class, the single-node mode, the same
// mode forced, and back to the class. In between it checks held poses, weighted curves and what
// becomes of the bones.
TEST_F(AnimationTest, AnimInstancesAreMadeAgainOnDemandAndTheMeshKeepsOrResetsItsPose)
{
    int32 Initialized = 0;
    Mesh->OnAnimInitialized.AddLambda([&]() { ++Initialized; });
    Mesh->SetAnimInstanceClass(UTestHookInstance::StaticClass());
    UAnimInstance* First = Anim();
    ASSERT_NE(Cast<UTestHookInstance>(First), nullptr);
    // The owner is a plain actor and no pawn, so the pawn query answers null while the owning
    // actor is still found.
    EXPECT_EQ(First->TryGetPawnOwner(), nullptr);
    EXPECT_EQ(First->GetOwningActor(), Actor);

    // A dying pose: the sequence as a dynamic montage in "Override", blended in over 0.25 s, held until stopped.
    auto* Death = FContentLoader::LoadObject<UAnimSequence>(FSoftObjectPath("/Game/Animation/A_RootForward"));
    UAnimMontage* Dynamic = First->PlaySlotAnimationAsDynamicMontage(Death, FName("Override"), 0.25f, 0.0f);
    ASSERT_NE(Dynamic, nullptr);
    // Without the automatic blend-out the montage stays at its end: after more than 2 s of a 1 s
    // sequence it still counts as playing, at position 1.0.
    Dynamic->bEnableAutoBlendOut = false;
    Frames(1, 0.125f);
    // Half of the 0.25 s blend has passed, so the weight is 0.5.
    EXPECT_NEAR(First->GetActiveMontageInstance()->GetWeight(), 0.5f, 1e-5);
    Frames(20, 0.1f);
    EXPECT_TRUE(First->Montage_IsPlaying(Dynamic));
    EXPECT_FLOAT_EQ(First->Montage_GetPosition(Dynamic), 1.0f);
    First->Montage_Stop(0.0f, Dynamic);
    EXPECT_FALSE(First->IsAnyMontagePlaying());

    // Curves and root motion count by the montage's blend weight.
    First->Montage_Play(FContentLoader::LoadObject<UAnimMontage>(FSoftObjectPath("/Game/Animation/AM_RootForward")));
    ASSERT_NE(First->PlaySlotAnimationAsDynamicMontage(Death, FName("Override"), 0.25f, 0.0f), nullptr);
    // Throws away what the earlier updates gathered, so the next reading covers a single update.
    Mesh->ConsumeRootMotion();
    Frames(1, 0.125f);
    // Speed rises by 10 per second, so it is 1.25 at 0.125 s and counts half at a weight of 0.5.
    // The root motion follows the same rule: 12.5 units, halved.
    EXPECT_NEAR(First->GetCurveValue(FName("Speed")), 0.5f * 1.25f, 1e-4);
    EXPECT_NEAR(Mesh->ConsumeRootMotion().GetLocation().X, 0.5 * 12.5, 1e-3);
    First->StopAllMontages(0.0f);

    // One bone of a sequence at a time.
    FTransform Sampled;
    EXPECT_TRUE(Death->GetBoneTransform(Mesh->GetSkeleton(), FName("hand"), 0.5f, Sampled));
    // The location is relative to the parent bone: 50 above the pelvis, with X moved by the walk
    // from 10 to 15. An unknown bone returns false.
    EXPECT_TRUE(Sampled.GetLocation().Equals(FVector(15, 0, 50), 1e-6));
    EXPECT_FALSE(Death->GetBoneTransform(Mesh->GetSkeleton(), FName("tail"), 0.5f, Sampled));

    // The single-node mode makes the instance again even when forced with the mode unchanged.
    GCalls.clear();
    Mesh->SetAnimationMode(EAnimationMode::AnimationSingleNode);
    EXPECT_NE(Cast<UAnimSingleNodeInstance>(Anim()), nullptr);
    EXPECT_THAT(GCalls, ElementsAre("Main Uninit"));
    UAnimInstance* Single = Anim();
    Mesh->SetAnimationMode(EAnimationMode::AnimationSingleNode, true);
    EXPECT_NE(Anim(), Single);
    // One for the class set at the start, one for the single-node mode and one for the forced
    // repeat.
    EXPECT_EQ(Initialized, 3);

    // A settled ragdoll keeps its pose; a mesh set without re-initialising keeps the bones it had.
    Mesh->SetAnimationMode(EAnimationMode::AnimationBlueprint);
    Anim()->Montage_Play(FContentLoader::LoadObject<UAnimMontage>(FSoftObjectPath("/Game/Animation/AM_RootForward")));
    Frames(1, 0.5f);
    const FTransform Hand = Mesh->GetComponentSpaceTransforms()[2];
    Mesh->bNoSkeletonUpdate = true;
    Frames(1, 0.25f);
    EXPECT_TRUE(Mesh->GetComponentSpaceTransforms()[2].Equals(Hand, 1e-9));
    // The second argument decides about the pose: false keeps the current bones, true makes the
    // instance again and goes back to the reference pose.
    Mesh->SetSkinnedAsset(Mesh->GetSkinnedAsset(), false);
    EXPECT_TRUE(Mesh->GetComponentSpaceTransforms()[2].Equals(Hand, 1e-9));
    Mesh->SetSkinnedAsset(Mesh->GetSkinnedAsset(), true);
    EXPECT_TRUE(Mesh->GetComponentSpaceTransforms()[2].Equals(Mesh->GetRefPoseComponentSpaceTransform(2), 1e-9));
}

// Plays a montage 40 times per chance and counts how often N fires. Seeding the shared generator
// makes the counts repeatable.
TEST_F(AnimationTest, ANotifysTriggerChanceIsDrawnFromTheSharedGenerator)
{
    UAnimMontage* Montage = NotifyMontage();
    Montage->Notifies.resize(1); // N at 0.5
    const auto Fired = [&](float Chance) {
        Montage->Notifies[0].NotifyTriggerChance = Chance;
        int32 Count = 0;
        for (int32 Play = 0; Play < 40; ++Play)
        {
            GCalls.clear();
            Anim()->Montage_Play(Montage);
            Frames(1, 0.6f);
            // Each play passes N at 0.5 once on its way to 0.6, so the list holds one line or
            // none.
            Count += int32(GCalls.size());
        }
        return Count;
    };
    FMath::SRand(7);
    EXPECT_EQ(Fired(0.0f), 0);
    EXPECT_EQ(Fired(1.0f), 40);
    const int32 Half = Fired(0.5f);
    // Wide bounds around the expected 20 of 40: they tell a real chance from always or never
    // without fixing the generator's sequence.
    EXPECT_GT(Half, 5);
    EXPECT_LT(Half, 35);
    FMath::SRand(7);
    // The first run at 0.5 follows 80 plays at chances 0 and 1, this one follows the seed
    // directly. The counts are bound to match only if those two chances take no number from the
    // generator.
    EXPECT_EQ(Fired(0.5f), Half); // the same seed, the same draws
}

namespace
{
// Records the thread its worker hook ran on, and the layer's after it.
class UThreadRecordingInstance : public UAnimInstance
{
    QS_CLASS(UThreadRecordingInstance, UAnimInstance)
public:
    // A plain field written by the worker. The test reads it only after completing the update or
    // after an inline one, when the hook has finished.
    std::thread::id HookThread;
    std::atomic<bool> bInHook{false};
    // True by default, so the hook passes straight through unless a test holds it. Holding it
    // during an inline update would block the game thread for good.
    std::atomic<bool> bRelease{true};
    void NativeThreadSafeUpdateAnimation(float) override
    {
        HookThread = std::this_thread::get_id();
        bInHook = true;
        // Keeps the worker busy until the test lets go, which makes the check for a running update
        // independent of timing.
        while (!bRelease)
        {
            std::this_thread::yield();
        }
        bInHook = false;
    }
};
} // namespace
QS_IMPLEMENT_CLASS(UThreadRecordingInstance, "AnimationTests")

TEST_F(AnimationTest, TheWorkerHookRunsOnTheTaskSystemOrInlineByTheSwitch)
{
    IConsoleVariable* Parallel = FConsoleManager::Get().FindVariable("a.ParallelAnimUpdate");
    ASSERT_NE(Parallel, nullptr);
    AActor* Owner = World()->SpawnActor<AActor>();
    auto* Mesh = Cast<USkeletalMeshComponent>(Owner->AddComponentByClass(USkeletalMeshComponent::StaticClass()));
    Mesh->SetAnimInstanceClass(UThreadRecordingInstance::StaticClass());
    auto* Instance = Cast<UThreadRecordingInstance>(Mesh->GetAnimInstance());
    ASSERT_NE(Instance, nullptr);

    Parallel->Set("1");
    // Must be set before the update starts; otherwise the hook could finish before the next check
    // looks at it.
    Instance->bRelease = false;
    Instance->UpdateAnimation(0.1f);
    EXPECT_TRUE(Instance->IsParallelUpdateRunning());
    // Completing from the game thread waits for the hook.
    Instance->bRelease = true;
    Mesh->CompleteParallelAnimationUpdate();
    EXPECT_FALSE(Instance->IsParallelUpdateRunning());
    EXPECT_FALSE(Instance->bInHook);
    EXPECT_NE(Instance->HookThread, std::this_thread::get_id());

    Parallel->Set("0");
    Instance->UpdateAnimation(0.1f);
    // Nothing is left running after an inline update, and the thread recorded is the one that
    // called it.
    EXPECT_FALSE(Instance->IsParallelUpdateRunning());
    EXPECT_EQ(Instance->HookThread, std::this_thread::get_id());
    Parallel->ResetToDefault();
}

// Edits the notifies of a montage first before and then during play. Active states must survive
// the shift of indices, and a removed one must get its End at once.
TEST_F(AnimationTest, ANotifyStateInsertedByFramesPlaysAndRemovingOneEndsItAndKeepsTheOthersRunning)
{
    UAnimMontage* Montage = NotifyMontage();
    EXPECT_FLOAT_EQ(Montage->GetSamplingFrameRate(), 30.0f) << "the first segment's sequence's rate";
    auto* Inserted = NewObject<UTestRecordState>(Montage);
    Inserted->Label = FName("W");
    EXPECT_EQ(Montage->AddNotifyStateBetweenFrames(nullptr, 0, 3), INDEX_NONE);
    // Frames are turned into seconds at 30 per second: frame 3 is 0.1 s and frame 90 would be 3 s.
    // The new event is appended behind the four existing ones, hence index 4.
    const int32 Index = Montage->AddNotifyStateBetweenFrames(Inserted, 3, 90);
    ASSERT_EQ(Index, 4);
    EXPECT_FLOAT_EQ(Montage->Notifies[4].TriggerTime, 0.1f);
    EXPECT_FLOAT_EQ(Montage->Notifies[4].Duration, 1.9f) << "frame 90 is past the 2 s montage: clamped to its end";

    ASSERT_GT(Anim()->Montage_Play(Montage), 0.0f);
    Frames(1, 0.7f);
    // W is last in the array but starts first, at 0.1, so it leads both the begins and the ticks.
    EXPECT_THAT(GCalls, ElementsAre("Begin W 1.90", "Begin S1 0.60", "Notify N #1", "Begin S2 0.80", "Tick W 0.70", "Tick S1 0.70", "Tick S2 0.70"));
    GCalls.clear();
    // S1 (index 1) goes while S2 and W, behind it, are active: they keep running under their new indices.
    ASSERT_TRUE(Montage->RemoveNotifyAt(1));
    EXPECT_FALSE(Montage->RemoveNotifyAt(9));
    EXPECT_THAT(GCalls, ElementsAre("End S1"));
    GCalls.clear();
    Frames(1, 0.2f);
    // The position passes 0.8, where S1 would have ended, and no second End appears for it.
    EXPECT_THAT(GCalls, ElementsAre("Tick W 0.20", "Tick S2 0.20"));
    GCalls.clear();
    // Returns how many events used this state. With S1 already gone, three of the five remain: N,
    // S2 and P.
    EXPECT_EQ(Montage->RemoveNotifyState(Inserted), 1);
    EXPECT_THAT(GCalls, ElementsAre("End W"));
    EXPECT_EQ(Montage->Notifies.size(), 3u);
    GCalls.clear();
    Frames(2, 0.3f);
    EXPECT_THAT(GCalls, ElementsAre("Tick S2 0.30", "Notify P #1", "End S2"));
}

// The answer is the distance to the notify divided by the effective rate. An event behind the
// position and an unknown name both give a negative number.
TEST_F(AnimationTest, TimeUntilANamedNotifyCountsFromThePositionAtThePlayRate)
{
    UAnimMontage* Montage = NotifyMontage();
    FAnimMontageInstance* Instance = Anim()->PlayMontage(Montage, 2.0f);
    ASSERT_NE(Instance, nullptr);
    Frames(1, 0.15f);
    ASSERT_FLOAT_EQ(Instance->GetPosition(), 0.3f);
    // The position is 0.3 after 0.15 s at rate 2. P at 1.2 is 0.9 away, which takes 0.45 s; N at
    // 0.5 is 0.2 away, which takes 0.1 s.
    EXPECT_FLOAT_EQ(Instance->GetTimeUntilNotify(FName("P")), 0.45f);
    EXPECT_FLOAT_EQ(Instance->GetTimeUntilNotify(FName("N")), 0.1f);
    EXPECT_LT(Instance->GetTimeUntilNotify(FName("S1")), 0.0f) << "already passed";
    EXPECT_LT(Instance->GetTimeUntilNotify(FName("Missing")), 0.0f);
    // The montage's own scale multiplies the play rate, 2 by 0.5 giving 1, and a change during
    // play counts at once: P is now 0.9 s away.
    Montage->RateScale = 0.5f;
    EXPECT_FLOAT_EQ(Instance->GetTimeUntilNotify(FName("P")), 0.9f);

    EXPECT_EQ(Anim()->GetCurrentStateName(FName("Climbing")), FName());
    Anim()->SetCurrentStateName(FName("Climbing"), FName("LeftUp"));
    EXPECT_EQ(Anim()->GetCurrentStateName(FName("Climbing")), FName("LeftUp"));
}

// Calls the notifies directly, without a montage, and reads the library's spawn records. The
// second half runs two timed states side by side on one mesh.
TEST_F(AnimationTest, EffectNotifiesSpawnTheirTemplateOnTheMeshAndATimedStateStopsOnlyItsOwnEffect)
{
    auto* Sparks = NewObject<UNiagaraSystem>(Actor, nullptr, FName("FX_Sparks"));
    Actor->SetActorLocation(FVector(1000, 0, 0));
    auto* Burst = NewObject<UAnimNotify_PlayNiagaraEffect>(Actor);
    EXPECT_EQ(Burst->GetNotifyName(), "Play Niagara Effect");
    Burst->Notify(Mesh, nullptr, FAnimNotifyEventReference());
    EXPECT_TRUE(UNiagaraFunctionLibrary::GetSpawnRecords(Actor).empty()) << "nothing without a template";
    Burst->Template = Sparks;
    Burst->SocketName = FName("hand_socket");
    Burst->LocationOffset = FVector(0, 0, 5);
    // The display name follows the template once there is one; before that the notify shows its
    // general name.
    EXPECT_EQ(Burst->GetNotifyName(), "FX_Sparks");
    Burst->Notify(Mesh, nullptr, FAnimNotifyEventReference());
    // The second spawn is placed in the world instead of being attached. It has to appear at the
    // same spot, socket plus offset, but with no attachment recorded.
    Burst->bAttached = false;
    Burst->Notify(Mesh, nullptr, FAnimNotifyEventReference());
    auto Records = UNiagaraFunctionLibrary::GetSpawnRecords(Actor);
    ASSERT_EQ(Records.size(), 2u);
    EXPECT_TRUE(Records[0]->bAttached);
    EXPECT_EQ(Records[0]->AttachParent.Get(), Mesh);
    EXPECT_EQ(Records[0]->AttachPointName, FName("hand_socket"));
    EXPECT_TRUE(Records[0]->Component->GetComponentLocation().Equals(Mesh->GetSocketLocation(FName("hand_socket")) + FVector(0, 0, 5), 1e-4));
    EXPECT_FALSE(Records[1]->bAttached);
    EXPECT_TRUE(Records[1]->Location.Equals(Mesh->GetSocketLocation(FName("hand_socket")) + FVector(0, 0, 5), 1e-4));

    // Two timed states of one template on one mesh: each end stops its own effect.
    auto* First = NewObject<UAnimNotifyState_TimedNiagaraEffect>(Actor);
    auto* Second = NewObject<UAnimNotifyState_TimedNiagaraEffectAdvanced>(Actor);
    First->Template = Second->Template = Sparks;
    // Selects how the effect goes: this state destroys its component at the end, while the other
    // only deactivates it.
    Second->bDestroyAtEnd = true;
    First->NotifyBegin(Mesh, nullptr, 1.0f, FAnimNotifyEventReference());
    Second->NotifyBegin(Mesh, nullptr, 1.0f, FAnimNotifyEventReference());
    UNiagaraComponent* FirstEffect = First->FindSpawnedEffect(Mesh);
    UNiagaraComponent* SecondEffect = Second->FindSpawnedEffect(Mesh);
    ASSERT_NE(FirstEffect, nullptr);
    ASSERT_NE(SecondEffect, nullptr);
    EXPECT_NE(FirstEffect, SecondEffect);
    EXPECT_TRUE(FirstEffect->IsActive());
    Second->NotifyEnd(Mesh, nullptr, FAnimNotifyEventReference());
    EXPECT_TRUE(SecondEffect->IsBeingDestroyed());
    // Both effects share the template and the mesh, so a lookup by either would stop the wrong
    // one. The first must still be running after the second has ended.
    EXPECT_TRUE(FirstEffect->IsActive());
    First->NotifyEnd(Mesh, nullptr, FAnimNotifyEventReference());
    EXPECT_FALSE(FirstEffect->IsActive());
    EXPECT_EQ(First->FindSpawnedEffect(Mesh), nullptr);
    EXPECT_EQ(First->GetNotifyName(), "FX_Sparks");
}

// Needs no world or mesh, only a montage, and so does without the fixture. The range includes both
// of its ends: Start at 0 and End at 2.0 are found when the whole length is asked for.
TEST(AnimationNotifies, ARangeHoldsTheNotifiesTriggeredInItAndTheStatesOverlappingIt)
{
    auto* Montage = NewObject<UAnimMontage>();
    Montage->SequenceLength = 2.0f;
    auto* State = NewObject<UAnimNotifyState>(Montage);
    const auto Event = [&](const char* Name, float Time, float Duration) {
        FAnimNotifyEvent Added;
        Added.NotifyName = FName(Name);
        Added.TriggerTime = Time;
        Added.Duration = Duration;
        // A single state object serves any event with a duration; the query is judged by the
        // events' names and times alone.
        Added.NotifyStateClass = Duration > 0.0f ? State : nullptr;
        Montage->Notifies.push_back(Added);
    };
    Event("Start", 0.0f, 0.0f);
    Event("Hold", 0.2f, 0.5f);
    Event("LoopEnd", 1.0f, 0.0f);
    Event("End", 2.0f, 0.0f);
    const auto Names = [&](float From, float To) {
        std::vector<const FAnimNotifyEvent*> Found;
        Montage->GetAnimNotifiesInRange(From, To, Found);
        std::vector<std::string> Out;
        for (const FAnimNotifyEvent* Each : Found)
        {
            Out.push_back(Each->NotifyName.ToString());
        }
        return Out;
    };
    EXPECT_THAT(Names(0.0f, Montage->GetPlayLength()), testing::ElementsAre("Start", "Hold", "LoopEnd", "End"));
    EXPECT_THAT(Names(0.5f, 1.0f), testing::ElementsAre("Hold", "LoopEnd")) << "a state running into the range, a notify on its end";
    // Hold runs from 0.2 to 0.7 and LoopEnd sits at 1.0, so a range from 0.71 to 0.99 just misses
    // both.
    EXPECT_THAT(Names(0.71f, 0.99f), testing::IsEmpty());
}
