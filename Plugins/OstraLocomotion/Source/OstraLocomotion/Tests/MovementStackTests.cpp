// The four stacks' order and handle rules, the profile's inner entries, and what the top profile sets.
#include "AllocationCounter.h"
#include "Core/ConsoleManager.h"
#include "OstraMovementTestScene.h"

#include <functional>

using testing::ElementsAre;

namespace
{
// One stack seen the same way for all four: push with a priority, pop by handle, the handles top first.
struct FStackAccess
{
    const char* Name;
    // Takes a priority and gives back the new entry's handle, the number that Pop expects later.
    std::function<int32(UOstraCharacterMovement&, FLocomotionTest*, uint8)> Push;
    std::function<bool(UOstraCharacterMovement&, int32)> Pop;
    // Read straight from the component's own vector, so a test sees the real order and not a
    // lookup result.
    std::function<std::vector<int32>(const UOstraCharacterMovement&)> Handles;
};

// Each stack's entry type names its handle field differently, so the caller passes a small
// function that picks it out. The vector's order is kept: element 0 of the result is the top of
// the stack.
template <typename TEntry, typename THandle>
std::vector<int32> HandlesOf(const std::vector<TEntry>& Stack, THandle Handle)
{
    std::vector<int32> Out;
    for (const TEntry& Entry : Stack)
        Out.push_back(Handle(Entry));
    return Out;
}
} // namespace

// Fixture for the stack tests: every test starts with a spawned character and with the movement
// component's stacks reachable through Movement.
class MovementStackTest : public FLocomotionTest
{
protected:
    void SetUp() override
    {
        FLocomotionTest::SetUp();
        SpawnCharacter(FVector(0, 0, 92));
    }
    UOstraCharacterMovementProfile* Profile(uint8 Priority) { return MakeProfile(Priority); }

    // Builds one row for each stack. The functions capture nothing and act on the component they
    // are given, so the same table goes on working after a test spawns another character. The
    // profiles' row has to stay first, because the allocation test drops it by position.
    std::vector<FStackAccess> Stacks()
    {
        return {
            {"profiles", [](UOstraCharacterMovement& M, FLocomotionTest*, uint8 P) { return M.PushMovementProfile(NewProfile(M, P)); },
             [](UOstraCharacterMovement& M, int32 H) { return M.PopMovementProfile(H); },
             [](const UOstraCharacterMovement& M) { return HandlesOf(M.MovementProfileStack, [](const auto& E) { return E.MovementProfileHandle; }); }},
            {"rotation modes", [](UOstraCharacterMovement& M, FLocomotionTest*, uint8 P) { return M.PushRotationMode(EOstraRotationMode::FaceDirection, P); },
             [](UOstraCharacterMovement& M, int32 H) { return M.PopRotationMode(H); },
             [](const UOstraCharacterMovement& M) { return HandlesOf(M.RotationModeStack, [](const auto& E) { return E.RotationModeHandle; }); }},
            {"look-at modes", [](UOstraCharacterMovement& M, FLocomotionTest*, uint8 P) { return M.PushLookAtMode(EOstraLookAtMode::OnlyInFOV, P); },
             [](UOstraCharacterMovement& M, int32 H) { return M.PopLookAtMode(H); },
             [](const UOstraCharacterMovement& M) { return HandlesOf(M.LookAtModeStack, [](const auto& E) { return E.LookAtModeHandle; }); }},
            {"transition rules", [](UOstraCharacterMovement& M, FLocomotionTest*, uint8 P) { return M.PushTransitionRules({}, P); },
             [](UOstraCharacterMovement& M, int32 H) { return M.PopTransitionRules(H); },
             [](const UOstraCharacterMovement& M) { return HandlesOf(M.TransitionRulesStack, [](const auto& E) { return E.TransitionRulesHandle; }); }},
        };
    }
    // Static because the push function for profiles captures nothing and so has no fixture to call
    // it on. The component is the new object's outer; apart from the priority the profile keeps
    // its class defaults.
    static UOstraCharacterMovementProfile* NewProfile(UOstraCharacterMovement& M, uint8 Priority)
    {
        auto* Made = NewObject<UOstraCharacterMovementProfile>(&M);
        Made->Priority = Priority;
        return Made;
    }
};

TEST_F(MovementStackTest, EveryStackOrdersByPriorityNewestFirstAndReusesHandlesByTheSameRules)
{
    for (const FStackAccess& Stack : Stacks())
    {
        SCOPED_TRACE(Stack.Name);
        // Each row needs empty stacks, as the expected handles start at 0. A pushed profile can
        // also bring in a rotation mode, so entries left by the profiles' row could shift the
        // handles of the row after it.
        SpawnCharacter(FVector(0, 0, 92));
        // Bound after the spawn, so that it refers to the component of the character just made.
        UOstraCharacterMovement& M = *Movement;
        // A (5), B (5), C (7): C on top, then the newer of the equal priorities.
        EXPECT_EQ(Stack.Push(M, this, 5), 0);
        EXPECT_EQ(Stack.Push(M, this, 5), 1);
        EXPECT_EQ(Stack.Push(M, this, 7), 2);
        EXPECT_THAT(Stack.Handles(M), ElementsAre(2, 1, 0));
        // An unknown handle changes nothing.
        EXPECT_FALSE(Stack.Pop(M, 9));
        EXPECT_THAT(Stack.Handles(M), ElementsAre(2, 1, 0));
        // The newest handle comes back after its pop.
        EXPECT_TRUE(Stack.Pop(M, 2));
        // Handles 1 and 0 are still held, so the next one is 2 again. Priority 0 puts it below
        // both fives: the place in the stack follows the priority, not the size of the handle.
        EXPECT_EQ(Stack.Push(M, this, 0), 2);
        EXPECT_THAT(Stack.Handles(M), ElementsAre(1, 0, 2));
        // Down to one entry: the next handle follows that entry's.
        EXPECT_TRUE(Stack.Pop(M, 1));
        EXPECT_TRUE(Stack.Pop(M, 2));
        // Only handle 0 is left, so this push gets 1, although 2 was given out more recently.
        EXPECT_EQ(Stack.Push(M, this, 0), 1);
        // The stack now holds 0 and 1. Handle 2 has been popped and not handed out again, so a
        // second pop with it must fail.
        EXPECT_FALSE(Stack.Pop(M, 2));
    }
}

TEST_F(MovementStackTest, RequestsPushedAndPoppedAgainAllocateNothingOnceTheStackHasHeldThem)
{
    // The profiles' stack is left out: each push there takes a profile object of the test's own.
    std::vector<FStackAccess> All = Stacks();
    // Removes the profiles' row, which relies on Stacks() listing it first.
    All.erase(All.begin());
    for (const FStackAccess& Stack : All)
    {
        SCOPED_TRACE(Stack.Name);
        UOstraCharacterMovement& M = *Movement;
        // One round leaves the stack as it found it. The entry with priority 5 lies under the one
        // with 7 and is popped first, so removal from below the top is covered as well as removal
        // of the last entry.
        const auto Round = [&] {
            const int32 First = Stack.Push(M, this, 5);
            const int32 Second = Stack.Push(M, this, 7);
            EXPECT_TRUE(Stack.Pop(M, First));
            EXPECT_TRUE(Stack.Pop(M, Second));
        };
        // A warm-up outside the count: the stack may take its storage here, for two entries at
        // once, which is the most that a later round holds.
        Round();
        // Counting starts here, so this has to stay after the warm-up round; above it, the first
        // growth of the stack would be counted too.
        const QSAllocationCounter::FScope Scope;
        Round();
        Round();
        EXPECT_EQ(Scope.ThisThread(), 0u);
    }
}

TEST_F(MovementStackTest, AProfileOwnsItsRotationModeAndItsRulesAndTakesThemWithItsPop)
{
    UOstraCharacterMovementProfile* Plain = Profile(3);
    Plain->MovementConfig.RotationMode = EOstraRotationMode::FaceDirection;
    UOstraCharacterMovementProfile* WithRules = Profile(2);
    WithRules->MovementConfig.bTransitionRulesEnabled = true;
    WithRules->MovementConfig.TransitionRules.bDisablePivotTransitions = true;
    // Takes handle 0 in the rules stack, so the rules that come with a profile get handle 1 below.
    // Its priority 5 also keeps it above them.
    Movement->PushTransitionRules({}, 5);

    // Pushed first, yet it stays on top after the next push, since its priority 3 beats 2.
    const int32 PlainHandle = Movement->PushMovementProfile(Plain, 77);
    const int32 RulesHandle = Movement->PushMovementProfile(WithRules);
    // An assert and not an expect, because the lines below index into the vector and must not run
    // if it is shorter.
    ASSERT_EQ(Movement->MovementProfileStack.size(), 2u);
    // Top and Below point into the vector itself, so they must not be used after the pops further
    // down, which change it.
    const FOstraStackedCharacterMovementProfile& Top = Movement->MovementProfileStack[0];
    EXPECT_EQ(Top.MovementProfile, Plain);
    EXPECT_EQ(Top.ExternalId, 77u);
    // -1 stands for no entry: this profile does not enable transition rules, so its push added
    // none.
    EXPECT_EQ(Top.TransitionRulesHandle, -1);
    const FOstraStackedCharacterMovementProfile& Below = Movement->MovementProfileStack[1];
    EXPECT_EQ(Below.TransitionRulesHandle, 1);
    // The rotation modes at their profiles' priorities; the rules at priority 0, under the one pushed at 5.
    ASSERT_EQ(Movement->RotationModeStack.size(), 2u);
    EXPECT_EQ(Movement->RotationModeStack[0].Priority, 3);
    EXPECT_EQ(Movement->RotationModeStack[0].RotationMode, EOstraRotationMode::FaceDirection);
    EXPECT_EQ(Movement->RotationModeStack[1].Priority, 2);
    ASSERT_EQ(Movement->TransitionRulesStack.size(), 2u);
    EXPECT_EQ(Movement->TransitionRulesStack[1].Priority, 0);
    EXPECT_TRUE(Movement->TransitionRulesStack[1].TransitionRules.bDisablePivotTransitions);

    // Takes along the rotation mode at priority 2 and the rules at priority 0. What remains is the
    // other profile's rotation mode and the rules pushed directly at 5, one entry in each stack.
    EXPECT_TRUE(Movement->PopMovementProfile(RulesHandle));
    EXPECT_EQ(Movement->RotationModeStack.size(), 1u);
    EXPECT_EQ(Movement->TransitionRulesStack.size(), 1u);
    EXPECT_TRUE(Movement->PopMovementProfile(PlainHandle));
    EXPECT_TRUE(Movement->RotationModeStack.empty());
    // A null profile is refused with -1, which is no valid handle.
    EXPECT_EQ(Movement->PushMovementProfile(nullptr), -1);
}

TEST_F(MovementStackTest, WithEveryStackEmptyNothingIsCurrentAndTheRotationModeLetsGoOfTheController)
{
    UOstraCharacterMovementProfile* Made = Profile(1);
    // Set against the value expected once the stack is empty, so the two checks of this flag can
    // tell the profile's setting from the fallback.
    Made->MovementConfig.bUseAccelerationForPaths = false;
    const int32 Handle = Movement->PushMovementProfile(Made);
    Step();
    EXPECT_EQ(Movement->GetCurrentMovementProfile(), Made);
    EXPECT_FALSE(Movement->GetLocomotionModes().bUseAccelerationForPaths);
    EXPECT_TRUE(Movement->bOrientRotationToMovement);

    // Switched on by hand, so that finding it off after the step shows that it was cleared and not
    // merely never set.
    Character->bUseControllerRotationYaw = true;
    Movement->PopMovementProfile(Handle);
    Step();
    EXPECT_EQ(Movement->GetCurrentMovementProfile(), nullptr);
    EXPECT_EQ(Movement->GetCurrentRotationMode(), EOstraRotationMode::None);
    EXPECT_EQ(Movement->GetCurrentLookAtMode(), EOstraLookAtMode::None);
    EXPECT_EQ(Movement->GetCurrentVelocitySyncMode(), EOstraVelocitySyncMode::None);
    EXPECT_EQ(Movement->GetCurrentRotationSyncMode(), EOstraRotationSyncMode::None);
    EXPECT_TRUE(Movement->GetLocomotionModes().bUseAccelerationForPaths);
    EXPECT_FALSE(Movement->bOrientRotationToMovement);
    EXPECT_FALSE(Movement->bUseControllerDesiredRotation);
    EXPECT_FALSE(Character->bUseControllerRotationYaw);

    // A rotation mode pushed directly works without any profile. Facing a direction turns on the
    // controller's desired rotation and leaves orientation to movement off.
    Movement->PushRotationMode(EOstraRotationMode::FaceDirection, 0);
    Step();
    EXPECT_TRUE(Movement->bUseControllerDesiredRotation);
    EXPECT_FALSE(Movement->bOrientRotationToMovement);
}

// Each row picks one source for the speed: the engine's 600, the profile's 450, or the root motion
// curves. The engine and profile speeds differ so that the result shows which was used.
TEST_F(MovementStackTest, TheMaximumSpeedFollowsRotationAndSyncModes)
{
    struct FCase
    {
        const char* Name;
        bool bProfile;
        EOstraRotationMode Rotation;
        EOstraVelocitySyncMode Sync;
        // The two root speed curves are parts of one vector, and its length counts: 60 and 80 give
        // 100, which the scale of 2 turns into 200.
        float RootX, RootY;
        bool bSpeedScale;
        float Expected;
    };
    const FCase Cases[] = {
        {"no profile: the engine's walking speed", false, EOstraRotationMode::FaceVelocity, EOstraVelocitySyncMode::AnimDriven, 0, 0, false, 600.0f},
        {"rotation None: the engine's", true, EOstraRotationMode::None, EOstraVelocitySyncMode::AnimDriven, 300, 0, false, 600.0f},
        {"face velocity without sync: MaxSpeed", true, EOstraRotationMode::FaceVelocity, EOstraVelocitySyncMode::None, 300, 0, false, 450.0f},
        {"face velocity with sync: root speed x scale", true, EOstraRotationMode::FaceVelocity, EOstraVelocitySyncMode::AnimDriven, 60, 80, false, 200.0f},
        {"face velocity, no root curves: MaxSpeed", true, EOstraRotationMode::FaceVelocity, EOstraVelocitySyncMode::SpeedAnimDriven, 0, 0, false, 450.0f},
        {"face direction: MaxSpeed", true, EOstraRotationMode::FaceDirection, EOstraVelocitySyncMode::AnimDriven, 300, 0, false, 450.0f},
        {"face direction with the speed scale at offset 0", true, EOstraRotationMode::FaceDirection, EOstraVelocitySyncMode::None, 0, 0, true, 225.0f},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        SpawnCharacter(FVector(0, 0, 92));
        Movement->MaxWalkSpeed = 600.0f;
        if (Case.bProfile)
        {
            UOstraCharacterMovementProfile* Made = Profile(0);
            Made->MovementConfig.RotationMode = Case.Rotation;
            Made->MovementConfig.VelocitySyncMode = Case.Sync;
            // Set in every row with a profile, but it matters only where the speed comes from the
            // root curves. Were the curves used in the row without sync, 300 would give 600 and
            // not 450.
            Made->MovementConfig.RootSpeedScale = 2.0f;
            Made->MovementConfig.bUseSpeedScale = Case.bSpeedScale;
            // The key is there in every profile row, and only bUseSpeedScale brings it into play:
            // 0.5 x 450 = 225.
            Made->MovementConfig.SpeedScale.EditorCurveData.AddKey(0.0f, 0.5f);
            Movement->PushMovementProfile(Made);
        }
        // The curve values have to be in place before the step, after which the speed is read.
        Anim->AddCurveValue(FName("RootSpeedX"), Case.RootX);
        Anim->AddCurveValue(FName("RootSpeedY"), Case.RootY);
        Step();
        EXPECT_FLOAT_EQ(Movement->GetMaxSpeed(), Case.Expected);
    }
}

TEST_F(MovementStackTest, ASpeedOverrideBlendsWithTheProfileSpeed)
{
    UOstraCharacterMovementProfile* Made = Profile(0);
    // Without sync the profile's part of the blend is its plain 450, independent of root curves.
    Made->MovementConfig.VelocitySyncMode = EOstraVelocitySyncMode::None;
    Movement->PushMovementProfile(Made);
    Movement->InputShaping.SpeedOverride = 50.0f;
    Movement->InputShaping.SpeedOverrideWeight = 0.25f;
    Step();
    // The weight is the override's share: 12.5 from the override plus 337.5 from the profile gives
    // 350.
    EXPECT_FLOAT_EQ(Movement->GetMaxSpeed(), 0.25f * 50.0f + 0.75f * 450.0f);
    EXPECT_FLOAT_EQ(Movement->GetMaxBrakingDeceleration(), 2000.0f);
}

TEST_F(MovementStackTest, AccelerationIsZeroWhileFallingAndSmallInputIsRaisedHorizontallyOnly)
{
    UOstraCharacterMovementProfile* Made = Profile(0);
    Made->MovementConfig.MinAcceleration = 250.0f;
    Made->MovementConfig.MaxAcceleration = 1000.0f;
    Movement->PushMovementProfile(Made);
    Step();
    EXPECT_FLOAT_EQ(Movement->GetMaxAcceleration(), 1000.0f);
    // 0.1 of 1000 horizontally is below 250: raised to 250, the vertical part kept.
    EXPECT_THAT(Movement->ScaleInputAcceleration(FVector(0.1, 0, 0.05)), IsNearVector(FVector(250, 0, 50), 1e-6));
    // Half of 1000 lies between the minimum of 250 and the maximum, so it passes unchanged.
    EXPECT_THAT(Movement->ScaleInputAcceleration(FVector(0.5, 0, 0)), IsNearVector(FVector(500, 0, 0), 1e-6));
    // Input longer than 1 is cut to length 1 with its direction kept: (3, 4) has length 5 and
    // becomes (0.6, 0.8), then is multiplied by 1000.
    EXPECT_THAT(Movement->ScaleInputAcceleration(FVector(3, 4, 0)), IsNearVector(FVector(600, 800, 0), 1e-6));
    // Zero input has no direction to raise along, so it stays zero and is not lifted to the
    // minimum.
    EXPECT_THAT(Movement->ScaleInputAcceleration(FVector()), IsNearVector(FVector(), 1e-9));

    Movement->SetMovementMode(EMovementMode::MOVE_Falling);
    EXPECT_FLOAT_EQ(Movement->GetMaxAcceleration(), 0.0f);
}

TEST_F(MovementStackTest, AProfileGravityScaleMultipliesTheVolumesGravityAndKeepsTheJumpHeight)
{
    // The qualified call skips the override and gives the gravity before any profile scale, as the
    // base for the comparisons below.
    const float WorldGravity = Movement->UPawnMovementComponent::GetGravityZ();
    Movement->GravityScale = 3.0f; // the engine component's own scale never enters
    EXPECT_FLOAT_EQ(Movement->GetGravityZ(), WorldGravity);

    UOstraCharacterMovementProfile* Made = Profile(0);
    Made->MovementConfig.bUseGravityScale = true;
    Made->MovementConfig.GravityScale = 0.25f;
    Made->MovementConfig.VelocitySyncMode = EOstraVelocitySyncMode::None;
    Movement->PushMovementProfile(Made);
    Step();
    EXPECT_FLOAT_EQ(Movement->GetGravityZ(), 0.25f * WorldGravity);

    Movement->BaseJumpZVelocity = 420.0f;
    // Jump only records the request; the jump itself happens in the step that follows.
    Character->Jump();
    Step();
    // Jump height is v² / 2g, so with a quarter of the gravity the same height needs the square
    // root of 0.25 times the speed: 0.5 x 420 = 210.
    EXPECT_FLOAT_EQ(Movement->JumpZVelocity, 210.0f);
    EXPECT_TRUE(Movement->IsFalling());
}

TEST_F(MovementStackTest, TheGroundValuesOfTheProfileHoldOnlyDuringTheWalkingStep)
{
    UOstraCharacterMovementProfile* Made = Profile(0);
    Made->MovementConfig.GroundFriction = 1.5f;
    Made->MovementConfig.MaxStepHeight = 10.0f;
    Movement->PushMovementProfile(Made);
    // The component's own values differ from the profile's 1.5 and 10, so a profile value left
    // behind by the step would show up in the checks.
    Movement->GroundFriction = 8.0f;
    Movement->MaxStepHeight = 45.0f;
    Step();
    EXPECT_FLOAT_EQ(Movement->GroundFriction, 8.0f);
    EXPECT_FLOAT_EQ(Movement->MaxStepHeight, 45.0f);
}

TEST_F(MovementStackTest, TheRotationSpeedComesFromTheTurnCurvesByMovementState)
{
    // With no profile on the stack there is no curve to read, and the speed is 0.
    EXPECT_FLOAT_EQ(Movement->GetRotationSpeedForTurnAngle(30.0f), 0.0f);
    UOstraCharacterMovementProfile* Made = Profile(0);
    Made->MovementConfig.RotationSyncMode = EOstraRotationSyncMode::None;
    // A curve with a single key has the same value at every angle, so 100 and 40 simply tell which
    // of the two curves was read.
    Made->MovementConfig.RotationSpeedToTurnAngle.EditorCurveData.AddKey(0.0f, 100.0f);
    Made->MovementConfig.InAirRotationSpeedToTurnAngle.EditorCurveData.AddKey(0.0f, 40.0f);
    Movement->PushMovementProfile(Made);
    Step();
    EXPECT_FLOAT_EQ(Movement->GetRotationSpeedForTurnAngle(30.0f), 100.0f);
    Movement->SetMovementMode(EMovementMode::MOVE_Falling);
    EXPECT_FLOAT_EQ(Movement->GetRotationSpeedForTurnAngle(30.0f), 40.0f);
    // The in-air curve would still give 40 here, so the 0 comes from a limit on the angle that 30
    // degrees passes and 90 does not.
    EXPECT_FLOAT_EQ(Movement->GetRotationSpeedForTurnAngle(90.0f), 0.0f);
    Movement->SetMovementMode(EMovementMode::MOVE_Walking);
    // Changed on the profile that is already on the stack, with no new push; after the next step
    // the component has to follow it. With animation driving the rotation, the turn curve no
    // longer gives a speed.
    Made->MovementConfig.RotationSyncMode = EOstraRotationSyncMode::AnimDriven;
    Step();
    EXPECT_FLOAT_EQ(Movement->GetRotationSpeedForTurnAngle(30.0f), 0.0f);
}

TEST_F(MovementStackTest, TheInputSizeOverrideIsClampedAndReset)
{
    Movement->SetOverrideInputSize(1.7f);
    EXPECT_FLOAT_EQ(Movement->GetOverrideInputSize(), 1.0f);
    Movement->SetOverrideInputSize(-3.0f);
    EXPECT_FLOAT_EQ(Movement->GetOverrideInputSize(), 0.0f);
    // The reset value -1 lies outside the 0 to 1 range that the setter clamps to, so no set size
    // can be mistaken for it.
    Movement->ResetOverrideInputSize();
    EXPECT_FLOAT_EQ(Movement->GetOverrideInputSize(), -1.0f);
}

// Needs no character or scene: the variables have to be found by name in the console manager
// alone.
TEST(LocomotionConsoleVariables, ExistWithTheirNamesDefaultsAndHelpTexts)
{
    struct FCase
    {
        const char* Name;
        float Default;
        const char* Help;
    };
    const FCase Cases[] = {
        {"ov.movement.enablerootspeedscaledelta", 1.0f, "Whether to enable RootSpeedScaleDelta curve usage."},
        {"ov.movement.RootSpeedDeltaMinFloorAngle", 25.0f, "Minimum floor angle to use root speed scale delta curve."},
        {"ov.movement.RootSpeedDeltaWeightInterpolator", 8.0f, "Root speed delta curve weight interpolation speed."},
        {"ov.Movement.MaxTickInterval", 0.5f, ""},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        const IConsoleVariable* Variable = FConsoleManager::Get().FindVariable(Case.Name);
        // Ends the test before the null pointer would be used, so the names after a missing one
        // are not looked at.
        ASSERT_NE(Variable, nullptr);
        // This reads the current value, so it holds only if nothing earlier in the same run has
        // changed the variable and left it changed.
        EXPECT_FLOAT_EQ(Variable->GetFloat(), Case.Default);
        EXPECT_EQ(Variable->GetHelp(), Case.Help);
    }
}
