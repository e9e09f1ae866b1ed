/*
 * Checks how the list of look-at targets issues handles, orders and expires its entries, swaps the
 * target for an actor and derives a look rotation from the entry in front. The fixture works on
 * the list inside a test observer and reads the order back as a vector of handles, so a failure
 * shows the whole order at once. Targets go in as instanced structures and the list updates its
 * own copies, so a test has to look into the entries to see a change. Time is passed in as an
 * argument, which lets expiry be tested without a clock. The last test runs the rotation step on a
 * second thread while the list is being changed.
 */
#include "LookAtTestCharacter.h"
#include "Characters/LookAt/QuillstoneLookAtTracking.h"
#include "Characters/LookAt/QuillstoneLookAtTurning.h"
#include "Framework/Actor.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

namespace
{
// Builds a static target without tracking or turning; tests that need those parts add them to the
// result. With the default type the expiry time has no effect, as permanent targets do not expire.
FInstancedStruct MakeTarget(int32 Priority, EQuillstoneLookAtTargetType Type = EQuillstoneLookAtTargetType::Permanent, float ExpiryTime = 0.0f)
{
    FInstancedStruct Value;
    // The reference points into Value's own storage, so the assignments below fill the structure
    // that is returned.
    FQuillstoneStaticLookAtTarget& Target = Value.InitializeAs<FQuillstoneStaticLookAtTarget>();
    Target.Priority = Priority;
    Target.Type = Type;
    Target.ExpiryTime = ExpiryTime;
    return Value;
}

// Raises its priority to NewPriority on its first update and counts updates.
struct FPriorityShiftTarget : FQuillstoneLookAtTarget
{
    QS_DERIVED_STRUCT(FPriorityShiftTarget, FQuillstoneLookAtTarget)
    void Update(const IQuillstoneLookAtCharacterInterface&, float) override
    {
        // Counts in the object that was updated. The list holds copies, so the count has to be
        // read from the list's entry and not from the structure the test filled.
        ++Updates;
        Priority = NewPriority;
    }
    int32 NewPriority = 0;
    int32 Updates = 0;
};

class LookAtTargetListTest : public testing::Test
{
protected:
    // gtest runs this before the fixture's members are destroyed, so the observer and its list
    // still exist while the objects go.
    void TearDown() override { DestroyAllObjects(); }

    // Returns the handles in list order, front entry first. That is enough to compare order and
    // content, because entries present at the same time have different handles.
    std::vector<int32> Handles() const
    {
        std::vector<int32> Result;
        List.ForEachEntry([&](const FQuillstoneLookAtTargetInstance& Entry) { Result.push_back(Entry.LookAtTargetHandle); });
        return Result;
    }

    FLookAtTestObserver Observer;
    // Refers into Observer and so must stay declared after it, since members are initialised in
    // declaration order. Calls through either name reach the same list.
    FQuillstoneLookAtTargetList& List = Observer.List;
};
} // namespace

QS_IMPLEMENT_STRUCT(FPriorityShiftTarget, "QuillstoneTests")

TEST_F(LookAtTargetListTest, IssuesHandlesFromZeroAndIssuesTheLatestAgainOnceItWasRemoved)
{
    EXPECT_EQ(List.GetLastLookAtTargetHandle(), -1);
    EXPECT_EQ(List.AddLookAtTarget(MakeTarget(1), 0.0), 0);
    EXPECT_EQ(List.AddLookAtTarget(MakeTarget(1), 0.0), 1);
    // Handles are not unique over time: 1 is removed here and issued again on the next line, so
    // whoever still holds the old 1 would now reach another entry.
    EXPECT_TRUE(List.RemoveLookAtTarget(1));
    EXPECT_EQ(List.AddLookAtTarget(MakeTarget(1), 0.0), 1) << "the latest handle again";

    // A handle that was not issued is refused with false and leaves the entries as they were.
    EXPECT_FALSE(List.RemoveLookAtTarget(7));
    EXPECT_EQ(Handles(), std::vector<int32>({1, 0}));

    // The only target removed while it was the latest: one below it, then the same handle again.
    FQuillstoneLookAtTargetList Single;
    EXPECT_EQ(Single.AddLookAtTarget(MakeTarget(0), 0.0), 0);
    EXPECT_TRUE(Single.RemoveLookAtTarget(0));
    EXPECT_EQ(Single.Num(), 0);
    EXPECT_EQ(Single.GetLastLookAtTargetHandle(), -1);
    EXPECT_EQ(Single.AddLookAtTarget(MakeTarget(0), 0.0), 0);

    // One entry left: the next handle follows it.
    EXPECT_EQ(List.AddLookAtTarget(MakeTarget(1), 0.0), 2);
    EXPECT_TRUE(List.RemoveLookAtTarget(0));
    EXPECT_TRUE(List.RemoveLookAtTarget(2));
    // The list held 2, 1 and 0. With 0 and 2 gone, entry 1 remains and is the latest, so the next
    // handle is 2 again.
    EXPECT_EQ(List.GetLastLookAtTargetHandle(), 1);
    EXPECT_EQ(List.AddLookAtTarget(MakeTarget(1), 0.0), 2);
}

TEST_F(LookAtTargetListTest, KeepsDescendingPriorityWithTheNewestOfEqualPrioritiesFirst)
{
    List.AddLookAtTarget(MakeTarget(1), 0.0); // 0
    List.AddLookAtTarget(MakeTarget(5), 0.0); // 1
    List.AddLookAtTarget(MakeTarget(1), 0.0); // 2
    List.AddLookAtTarget(MakeTarget(3), 0.0); // 3
    List.AddLookAtTarget(MakeTarget(0), 0.0); // 4
    // Traced by priority: 5 goes before 1, the second 1 goes before the older 1, 3 lands between 5
    // and both of them, and 0 goes last.
    EXPECT_EQ(Handles(), std::vector<int32>({1, 3, 2, 0, 4}));
}

TEST_F(LookAtTargetListTest, RefusesAStructureThatIsNoLookAtTarget)
{
    // An empty structure and one of an unrelated type both give -1. Neither uses up a handle, as
    // the latest one still reads -1 afterwards.
    EXPECT_EQ(List.AddLookAtTarget(FInstancedStruct(), 0.0), -1);
    EXPECT_EQ(List.AddLookAtTarget(FInstancedStruct::Make(FQuillstoneLookAtInstantTurning()), 0.0), -1);
    EXPECT_EQ(List.Num(), 0);
    EXPECT_EQ(List.GetLastLookAtTargetHandle(), -1);
}

TEST_F(LookAtTargetListTest, SortsAgainOnlyWhenAnUpdateChangedAPriority)
{
    // Updates, but its priority stays 1.
    FInstancedStruct Shift;
    FPriorityShiftTarget& Steady = Shift.InitializeAs<FPriorityShiftTarget>();
    Steady.Priority = 1;
    Steady.NewPriority = 1;
    List.AddLookAtTarget(MakeTarget(1), 0.0); // 0
    List.AddLookAtTarget(Shift, 0.0);         // 1, before 0
    List.AddLookAtTarget(MakeTarget(2), 0.0); // 2
    List.UpdateLookAtTargets(Observer, 0.0, 0.1f);
    EXPECT_EQ(Handles(), std::vector<int32>({2, 1, 0})) << "no priority changed: no sort";

    FInstancedStruct Riser;
    // Priority itself keeps its default of 0, so the entry joins at the end. The update raises it
    // to 9, which moves it to the front while the others keep their order.
    Riser.InitializeAs<FPriorityShiftTarget>().NewPriority = 9;
    List.AddLookAtTarget(Riser, 0.0); // 3, last with priority 0
    EXPECT_EQ(Handles(), std::vector<int32>({2, 1, 0, 3}));
    List.UpdateLookAtTargets(Observer, 0.0, 0.1f);
    EXPECT_EQ(Handles(), std::vector<int32>({3, 2, 1, 0}));
    int32 Updates = 0;
    List.ForEachEntry([&](const FQuillstoneLookAtTargetInstance& Entry) {
        // The pointer is null for entries that hold a plain static target, so those are skipped
        // and not counted.
        if (const auto* Target = Entry.LookAtTarget.GetPtr<FPriorityShiftTarget>())
        {
            Updates += Target->Updates;
        }
    });
    EXPECT_EQ(Updates, 3) << "the list's copies are updated: twice the first, once the riser";
}

TEST_F(LookAtTargetListTest, TransientTargetsExpireAfterTheirTimeOnlyWhenUpdated)
{
    List.AddLookAtTarget(MakeTarget(1, EQuillstoneLookAtTargetType::Transient, 2.0f), 10.0); // 0
    // Its expiry time of 0.1 s is long past at both updates, so it survives because of its type
    // and not because of its age.
    List.AddLookAtTarget(MakeTarget(0, EQuillstoneLookAtTargetType::Permanent, 0.1f), 10.0); // 1
    // Added at 10.0 with 2.0 s to live, the transient entry is exactly 2.0 s old at 12.0. The
    // comparison is strict, so it goes at 12.1.
    List.UpdateLookAtTargets(Observer, 12.0, 0.1f);
    EXPECT_EQ(Handles(), std::vector<int32>({0, 1})) << "exactly 2 s old: not yet";
    // Time passes while the character is off screen: the list is not updated, so nothing expires.
    List.UpdateLookAtTargets(Observer, 12.1, 0.1f);
    EXPECT_EQ(Handles(), std::vector<int32>({1})) << "the first update after 12 s removes it; permanent targets stay";
}

TEST_F(LookAtTargetListTest, SetLookAtActorReplacesItsOwnTargetAndNullOnlyRemovesIt)
{
    AActor* First = NewObject<AActor>();
    AActor* Second = NewObject<AActor>();
    List.AddLookAtTarget(MakeTarget(5), 0.0); // 0
    List.SetLookAtActor(First, 0.0);          // 1
    EXPECT_EQ(List.GetInterfaceLookAtTargetHandle(), 1);
    List.SetLookAtActor(Second, 0.0);
    // Handle 1 is listed both before and after the swap, so the handles cannot show that the actor
    // changed. The entry's content is examined below for that reason.
    EXPECT_EQ(Handles(), std::vector<int32>({0, 1}));
    // The checks sit in a callback that skips other entries. Without this flag the test would pass
    // even if handle 1 were never visited.
    bool bChecked = false;
    List.ForEachEntry([&](const FQuillstoneLookAtTargetInstance& Entry) {
        if (Entry.LookAtTargetHandle != 1)
        {
            return;
        }
        const auto& Target = Entry.LookAtTarget.Get<FQuillstoneActorLookAtTarget>();
        EXPECT_EQ(Target.Actor.Get(), Second);
        // Priority 2 also explains the order above: the actor's entry stays behind the entry with
        // priority 5.
        EXPECT_EQ(Target.Priority, 2);
        EXPECT_EQ(Target.Type, EQuillstoneLookAtTargetType::Permanent);
        EXPECT_EQ(Target.Tracking.GetScriptStruct(), FQuillstoneLookAtTargetPermanentTracking::StaticStruct());
        EXPECT_EQ(Target.Turning.GetScriptStruct(), FQuillstoneLookAtInstantTurning::StaticStruct());
        bChecked = true;
    });
    EXPECT_TRUE(bChecked);
    List.SetLookAtActor(nullptr, 0.0);
    EXPECT_EQ(Handles(), std::vector<int32>({0}));
    EXPECT_EQ(List.GetInterfaceLookAtTargetHandle(), -1);

    // Its entry removed by someone else and its handle issued again: the new owner's entry is not the actor's.
    List.SetLookAtActor(First, 0.0); // 1
    EXPECT_TRUE(List.RemoveLookAtTarget(1));
    // The list drops its remembered handle together with the entry. If it kept 1, clearing the
    // actor below would remove the unrelated entry that received handle 1 in the meantime.
    EXPECT_EQ(List.GetInterfaceLookAtTargetHandle(), -1);
    EXPECT_EQ(List.AddLookAtTarget(MakeTarget(1), 0.0), 1);
    List.SetLookAtActor(nullptr, 0.0);
    EXPECT_EQ(Handles(), std::vector<int32>({0, 1}));
}

TEST_F(LookAtTargetListTest, RemovingByStructureRemovesTheNewestEntryAddedFromIt)
{
    const FInstancedStruct NotifyTarget = MakeTarget(1);
    // Equal in content but a separate object. Removal goes by the structure that was added and not
    // by its value, so a caller has to pass the same one again.
    const FInstancedStruct SameValue = MakeTarget(1);
    Observer.AddLookAtTarget(NotifyTarget); // 0
    Observer.AddLookAtTarget(SameValue);    // 1
    Observer.AddLookAtTarget(NotifyTarget); // 2
    EXPECT_TRUE(Observer.RemoveLookAtTarget(NotifyTarget));
    EXPECT_EQ(Handles(), std::vector<int32>({1, 0}));
    EXPECT_TRUE(Observer.RemoveLookAtTarget(NotifyTarget));
    EXPECT_EQ(Handles(), std::vector<int32>({1}));
    EXPECT_FALSE(Observer.RemoveLookAtTarget(NotifyTarget)) << "an equal value added from elsewhere is not its entry";
}

TEST_F(LookAtTargetListTest, TheRotationStepFollowsTheFirstTargetsTrackingAndTurning)
{
    // The steps below build on each other: the list keeps its look rotation and speed from one
    // call to the next, so their order matters.
    FRotator Out;
    // Empty: the desired rotation, no speed.
    List.ModifyDesiredRotation(Observer, 0.1f, FRotator(0, 1, 0), FRotator(0, 30, 0), Out);
    EXPECT_EQ(Out, FRotator(0, 30, 0));
    EXPECT_EQ(List.GetLookRotation(), FRotator(0, 30, 0));

    // No tracking, regular turning: the look turns at its limited speed towards the desired rotation.
    FInstancedStruct Regular = MakeTarget(1);
    Regular.GetMutable<FQuillstoneLookAtTarget>().Turning.InitializeAs<FQuillstoneLookAtRegularTurning>();
    List.AddLookAtTarget(Regular, 0.0);
    List.ModifyDesiredRotation(Observer, 0.1f, FRotator(0, 1, 0), FRotator(0, 90, 0), Out);
    EXPECT_EQ(Out, List.GetLookRotation());
    // The turn starts from the yaw of 30 left by the empty step. At the default limit of 120
    // degrees per second, 0.1 s allows at most 12 degrees, so the yaw stays between 30 and 42.
    EXPECT_GT(Out.Yaw, 30.0);
    EXPECT_LT(Out.Yaw, 90.0);
    EXPECT_GT(List.GetLookRotationVelocity().Yaw, 0.0);

    // Transient tracking in front: looks away (zero) and snaps there with instant turning.
    FInstancedStruct Tracked = MakeTarget(5);
    Tracked.GetMutable<FQuillstoneLookAtTarget>().Tracking.InitializeAs<FQuillstoneLookAtTargetTransientTracking>();
    Tracked.GetMutable<FQuillstoneLookAtTarget>().Turning.InitializeAs<FQuillstoneLookAtInstantTurning>();
    const int32 TrackedHandle = List.AddLookAtTarget(Tracked, 0.0);
    List.ModifyDesiredRotation(Observer, 0.1f, FRotator(0, 1, 0), FRotator(0, 90, 0), Out);
    EXPECT_EQ(Out, FRotator::ZeroRotator());
    // The step before left a yaw speed above zero, so this shows that instant turning clears it.
    EXPECT_EQ(List.GetLookRotationVelocity(), FRotator::ZeroRotator());
    List.RemoveLookAtTarget(TrackedHandle);

    // Permanent tracking without turning: the look is the desired rotation, no speed.
    FInstancedStruct Permanent = MakeTarget(9);
    Permanent.GetMutable<FQuillstoneLookAtTarget>().Tracking.InitializeAs<FQuillstoneLookAtTargetPermanentTracking>();
    List.AddLookAtTarget(Permanent, 0.0);
    List.ModifyDesiredRotation(Observer, 0.1f, FRotator(0, 1, 0), FRotator(-5, 45, 0), Out);
    EXPECT_EQ(Out, FRotator(-5, 45, 0));
    EXPECT_EQ(List.GetLookRotation(), FRotator(-5, 45, 0));
    EXPECT_EQ(List.GetLookRotationVelocity(), FRotator::ZeroRotator());
}

TEST_F(LookAtTargetListTest, TheAimRotationIsTheFirstTargetsAndEmptyWithoutTargets)
{
    EXPECT_EQ(List.GetAimRotation(Observer), std::nullopt);
    FInstancedStruct Behind = MakeTarget(1);
    Behind.GetMutable<FQuillstoneStaticLookAtTarget>().Location = FVector(-10, 0, 0);
    List.AddLookAtTarget(Behind, 0.0);
    // Has the lower priority and a different location, so the yaw of 180 below can only come from
    // the target in front.
    List.AddLookAtTarget(MakeTarget(0), 0.0);
    EXPECT_EQ(List.GetAimRotation(Observer), FRotator(0, 180, 0));
}

TEST_F(LookAtTargetListTest, TheMovementWorkerReadsTheListWhileTheGameThreadChangesIt)
{
    FInstancedStruct Turning = MakeTarget(3);
    Turning.GetMutable<FQuillstoneLookAtTarget>().Tracking.InitializeAs<FQuillstoneLookAtTargetPermanentTracking>();
    // With regular turning the worker's step also writes the look rotation and speed kept in the
    // list, so both threads change its state.
    Turning.GetMutable<FQuillstoneLookAtTarget>().Turning.InitializeAs<FQuillstoneLookAtRegularTurning>();
    std::thread Worker([&] {
        FRotator Out;
        for (int32 Step = 0; Step < 5000; ++Step)
        {
            List.ModifyDesiredRotation(Observer, 1.0f / 60.0f, FRotator(), FRotator(0, 60, 0), Out);
        }
    });
    for (int32 Round = 0; Round < 2000; ++Round)
    {
        // Odd rounds add the turning target with priority 3, even rounds a plain one with priority
        // 0 to 4. New entries therefore land at changing places, and the front entry can change
        // under the worker.
        const int32 Handle = List.AddLookAtTarget(Round % 2 ? Turning : MakeTarget(Round % 5), double(Round));
        List.UpdateLookAtTargets(Observer, double(Round), 0.1f);
        // Rounds divisible by three keep their entry. They are permanent, so 667 of the 2000
        // remain at the end, and the list grows while the worker runs.
        if (Round % 3)
        {
            List.RemoveLookAtTarget(Handle);
        }
    }
    // Has to happen before the test returns: the worker holds references to locals and fixture
    // members, and destroying a thread that was not joined ends the program.
    Worker.join();
    EXPECT_GT(List.Num(), 0);
}
