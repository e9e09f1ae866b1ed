// Focus mode and focus targeting: when focus mode opens and in which mode, the loose tags it adds and takes back,
// the slowdown, view-target blends and cinematic mode of targeting in both flows, the events that interrupt
// targeting, and that nothing is left behind once focus mode has closed.
#include "Cinematic/CinematicSubsystem.h"
#include "CombatFocusPlanFixture.h"
#include "CombatTestHelpers.h"
#include "FocusAbilitiesSubsystem.h"
#include "Framework/HUD.h"
#include "GameSystem/SlowMotionSubsystem.h"
#include "NPCCombatComponent.h"
#include "Subsystems/CombatSubsystem.h"
#include "VantrelAbilitySystemComponent.h"
#include "VantrelFocusConfig.h"
#include "VantrelPlayerTags.h"

#include <functional>
#include <optional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAre;
using testing::IsEmpty;

using namespace CombatTestHelpers;

namespace
{
using FCinematicCall = AFocusRecordingController::FCinematicCall;
// Both flows are expected to make this same call when targeting starts. The calls on ending differ
// between the flows in their third value, so each test spells its own out.
const FCinematicCall EnterCinematic{true, false, false, true, true};

// A view change compared by its target and blend.
struct FView
{
    AActor* Target;
    float Time;
    EViewTargetBlendFunction Function;
    float Exponent;
    bool bLock;
    // The comparison takes in all five fields, and the floats must match exactly. An expected
    // blend therefore has to use the very values the component passes, such as 0.2f and not a
    // computed near value.
    bool operator==(const FView&) const = default;
};
// Lets a failed matcher print readable views. It has to stay in the namespace of FView, where
// argument-dependent lookup finds it. A null target prints as "null", since its name can't be
// read.
std::ostream& operator<<(std::ostream& Out, const FView& View)
{
    return Out << "{" << (View.Target ? View.Target->GetName() : FString("null")) << " " << View.Time << "s fn " << int32(View.Function) << " exp "
               << View.Exponent << (View.bLock ? " locked}" : "}");
}
// Builds an expected blend with the outgoing view locked, which holds for each blend the component
// is expected to make here.
FView Blend(AActor* Target, float Time, EViewTargetBlendFunction Function, float Exponent) { return {Target, Time, Function, Exponent, true}; }
// The expected view for a change made with default transition parameters. The values are read from
// a default-constructed struct, so the expectation follows the engine's defaults and repeats no
// numbers.
FView PlainChange(AActor* Target)
{
    const FViewTargetTransitionParams Default;
    return {Target, Default.BlendTime, Default.BlendFunction, Default.BlendExp, Default.bLockOutgoing};
}

// Adds an aggressive enemy to the shared fixture, along with helpers that turn the recorded
// controller calls and the active slowdowns into values that matchers can compare.
class CombatFocusModeTest : public CombatFocusTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, because spawning the enemy needs its world.
        CombatFocusTest::SetUp();
        // The enemy stands 300 units from the world origin, well inside the fixture's targeting
        // range of 1500.
        Enemy = SpawnNpc(FVector(300, 0, 0), ECharacterAttitude::Aggressive);
    }
    // Keeps the recorded order and drops nothing, so matching with ElementsAre also fails on an
    // extra or repeated view change.
    std::vector<FView> Views() const
    {
        std::vector<FView> Result;
        for (const auto& Change : Controller->ViewChanges)
        {
            Result.push_back({Change.Target, Change.Params.BlendTime, Change.Params.BlendFunction, Change.Params.BlendExp, Change.Params.bLockOutgoing});
        }
        return Result;
    }
    // Called just before the step under test, so that views and cinematic calls from opening or
    // closing focus mode don't count towards it.
    void ClearRecords()
    {
        Controller->ViewChanges.clear();
        Controller->CinematicCalls.clear();
    }
    // The slowdown this component asks for, if any.
    std::optional<FActiveSlowdownData> ComponentSlowdown() const
    {
        for (const auto& [Source, Data] : SlowMotion()->GetActiveSlowdowns())
        {
            // Slowdowns are told apart by their source, so one requested by something else neither
            // satisfies nor breaks an expectation.
            if (Source == Component)
            {
                return Data;
            }
        }
        return std::nullopt;
    }
    // Sets the combat flag and locks the player onto the enemy. Nothing here undoes it, so loops
    // over both states must run the peaceful pass first.
    void EnterCombat()
    {
        CombatService()->bIsInCombat = true;
        { auto Record = PlayerCombat->GetLockTargets(); Record.Lock = Enemy->FindComponentByClass<UNPCCombatComponent>(); PlayerCombat->SetLockTargets(Record); }
    }
    // Counts are compared instead of mere presence, so a tag added twice shows as 2 and one left
    // behind as 1.
    int32 BlockAbilities() const { return TagCount(TAG_Player_Input_BlockTagAbilities); }
    int32 BlockInteractions() const { return TagCount(TAG_Player_Input_BlockInteractions); }

    AActor* Enemy = nullptr;
};
} // namespace

TEST_F(CombatFocusModeTest, FocusModeDoesNotOpenDuringADialogueUnderABlockingTagOrWhenOpenAlready)
{
    const FGameplayTag Blocking = Tag("Character.State.Dead");
    // The tag goes into a config that the fixture creates anew for each test, so it can't affect
    // other tests. It is configured in all three cases but held by the owner in just one.
    FocusService()->Config->TagsToBlockAbilityWheelTargeting.AddTag(Blocking);
    struct FCase
    {
        const char* Name;
        // The lambdas capture the local tag by reference, so they may run only while this test
        // body does.
        std::function<void()> Arrange;
        std::function<void()> Restore;
    };
    // In the last case the component is activated directly, without opening focus mode. It is then
    // active with mode None and no tags, so any mode, tag or event seen afterwards must come from
    // the refused entry.
    const std::vector<FCase> Cases = {
        {"a dialogue plays", [&] { Cinematics()->ActiveDialogue = NewObject<UCinematicDialogue>(World()); }, [&] { Cinematics()->ActiveDialogue.Reset(); }},
        {"the owner has a blocking tag", [&] { Player->AbilitySystem->AddLooseGameplayTag(Blocking); }, [&] { Player->AbilitySystem->RemoveLooseGameplayTag(Blocking); }},
        {"the component is active", [&] { Component->Activate(false); }, [&] { Component->Deactivate(); }},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Case.Arrange();
        Component->OnFocusModeEntered();
        EXPECT_EQ(Component->GetCurrentFocusAbilitiesMode(), EFocusAbilitiesMode::None);
        EXPECT_EQ(BlockAbilities(), 0);
        EXPECT_EQ(BlockInteractions(), 0);
        // The count runs over all the cases, so it must still be 0 after the third.
        EXPECT_EQ(Listener->Entered, 0);
        Case.Restore();
        // Checked after the restore because the third case is active by arrangement. In the other
        // two the restore doesn't touch the component, so this shows that the refused entry didn't
        // activate it.
        EXPECT_FALSE(Component->IsActive());
    }
}

// One component goes through both passes, so the second also shows that focus mode can open again
// after a full close.
TEST_F(CombatFocusModeTest, FocusModeOpensInTheModeOfTheFightAndAddsTheInputBlocks)
{
    for (const bool bInCombat : {false, true})
    {
        SCOPED_TRACE(bInCombat);
        if (bInCombat)
        {
            EnterCombat();
        }
        Component->OnFocusModeEntered();
        EXPECT_TRUE(Component->IsActive());
        EXPECT_EQ(Component->GetCurrentFocusAbilitiesMode(), bInCombat ? EFocusAbilitiesMode::FocusCombatMode : EFocusAbilitiesMode::FocusOpenWorldMode);
        // The order matters to the matcher: the ability block is recorded before the interaction
        // block. The conversions give it plain gameplay tags to compare.
        EXPECT_THAT(Component->AddedLooseTags, ElementsAre(FGameplayTag(TAG_Player_Input_BlockTagAbilities), FGameplayTag(TAG_Player_Input_BlockInteractions)));
        EXPECT_EQ(BlockAbilities(), 1);
        EXPECT_EQ(BlockInteractions(), 1);
        // The open focus mode makes the player untargetable.
        EXPECT_TRUE(PlayerCombat->IsUntargetable());
        // Closing takes both calls, the exit and then the deactivation. The checks that follow
        // describe the state after the pair, not after either one alone.
        Component->OnFocusModeExited();
        Component->Deactivate();
        EXPECT_EQ(BlockAbilities(), 0);
        EXPECT_EQ(BlockInteractions(), 0);
        EXPECT_EQ(Component->GetCurrentFocusAbilitiesMode(), EFocusAbilitiesMode::None);
        EXPECT_FALSE(PlayerCombat->IsUntargetable());
    }
    EXPECT_EQ(Listener->Entered, 2);
    EXPECT_EQ(Listener->Exited, 2);
}

// Closing may take back only what opening added. The interaction block starts at a count of 1 and
// must stay there: a second add would make it 2, and an unearned removal would bring it to 0 and
// lift a block that someone else still needs.
TEST_F(CombatFocusModeTest, ALooseTagTheOwnerHadBeforeIsNeitherRecordedNorRemoved)
{
    Player->AbilitySystem->AddLooseGameplayTag(TAG_Player_Input_BlockInteractions);
    Component->OnFocusModeEntered();
    EXPECT_THAT(Component->AddedLooseTags, ElementsAre(FGameplayTag(TAG_Player_Input_BlockTagAbilities)));
    EXPECT_EQ(BlockInteractions(), 1);
    Component->OnFocusModeExited();
    // There is no deactivation here, so the exit alone has to remove the tag and empty the record.
    EXPECT_EQ(BlockAbilities(), 0);
    EXPECT_EQ(BlockInteractions(), 1);
    EXPECT_THAT(Component->AddedLooseTags, IsEmpty());
}

// The block by an ability guards opening and not closing. If it held for both, an ability that
// sets it while focus mode is open would leave the player stuck in it with input blocked.
TEST_F(CombatFocusModeTest, TogglingWhileBlockedByAnAbilityDoesNotOpenButStillCloses)
{
    Component->SetBlockedByAbility(true);
    Component->ToggleFocusAbilitiesMode();
    EXPECT_FALSE(Component->IsActive());
    EXPECT_EQ(Listener->Entered, 0);

    Component->SetBlockedByAbility(false);
    Component->ToggleFocusAbilitiesMode();
    EXPECT_TRUE(Component->IsActive());
    // The block is set while focus mode is already open, so the next toggle must take the closing
    // path.
    Component->SetBlockedByAbility(true);
    Component->ToggleFocusAbilitiesMode();
    EXPECT_EQ(Listener->Exited, 1);
    EXPECT_EQ(Component->GetCurrentFocusAbilitiesMode(), EFocusAbilitiesMode::None);
    EXPECT_EQ(BlockAbilities(), 0);
}

// Covers the flow used while bNewFlowEnabled is left untouched, with and without a target.
TEST_F(CombatFocusModeTest, TargetingSlowsTimeTurnsTheCameraToTheTargetAndEntersCinematicMode)
{
    struct FCase
    {
        const char* Name;
        AActor* FocusTarget;
        bool bHideTimerArmed;
    };
    for (const FCase& Case : {FCase{"an enemy", Enemy, true}, FCase{"no target", nullptr, false}})
    {
        SCOPED_TRACE(Case.Name);
        ClearRecords();
        Component->OnFocusModeEntered();
        // The target is written after opening and before targeting starts, which is when the
        // camera and the hide timer need it.
        Component->FocusTarget = Case.FocusTarget;
        // Without a target the camera still makes its blend, but to the player.
        AActor* Viewed = Case.FocusTarget ? Case.FocusTarget : Player;
        Component->OnTargetingStarted();

        const std::optional<FActiveSlowdownData> Slowdown = ComponentSlowdown();
        // An assertion and not an expectation, since the lines below read the optional and must
        // not run when it is empty.
        ASSERT_TRUE(Slowdown.has_value());
        // Time almost stands still: at 0.0001 a real second advances the game by a tenth of a
        // millisecond. The tolerance accepts roughly 0.000099 to 0.000101, so a full stop at 0
        // would fail.
        EXPECT_NEAR(Slowdown->TargetTimeDilation, 0.0001f, 1e-6f);
        EXPECT_FLOAT_EQ(Slowdown->SmoothDuration, 0.5f);
        EXPECT_FALSE(Slowdown->bIgnoreCameraTickCompensation);
        EXPECT_FALSE(Slowdown->bCompensatePlayerDilation);
        EXPECT_THAT(Views(), ElementsAre(Blend(Viewed, 0.2f, EViewTargetBlendFunction::VTBlend_Linear, 0.0f)));
        EXPECT_THAT(Controller->CinematicCalls, ElementsAre(EnterCinematic));
        // The player is due to be hidden only when the camera goes to another actor. With no
        // target the view stays on the player, and hiding would empty the picture.
        EXPECT_EQ(FocusService()->bHidePlayerPending, Case.bHideTimerArmed);
        if (Case.bHideTimerArmed)
        {
            // The delay equals the 0.2 second camera blend, and the elapsed time of 0 shows that
            // the countdown has just begun.
            EXPECT_FLOAT_EQ(FocusService()->HidePlayerDelay, 0.2f);
            EXPECT_FLOAT_EQ(FocusService()->HidePlayerElapsed, 0.0f);
        }
        EXPECT_TRUE(Cinematics()->IsTargeting());
        // The cinematic subsystem knows of the targeting, but the focus subsystem's own flag stays
        // off in this flow. The new flow turns it on.
        EXPECT_FALSE(FocusService()->IsTargetingActive());
        Component->OnFocusModeExited();
        Component->Deactivate();
    }
    EXPECT_EQ(Listener->Starts, 2);
}

TEST_F(CombatFocusModeTest, EndingTargetingTakesBackTheSlowdownTheCameraAndCinematicMode)
{
    struct FCase
    {
        const char* Name;
        bool bSequencePlan;
        FView Back;
    };
    const std::vector<FCase> Cases = {
        {"blended back", false, Blend(nullptr, 0.5f, EViewTargetBlendFunction::VTBlend_Cubic, 0.0f)},
        {"while a sequence plan runs", true, PlainChange(nullptr)},
    };
    // Each case is copied so that its view target can be filled in, as the table is const and
    // holds null there.
    for (FCase Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Case.Back.Target = Player;
        Component->OnFocusModeEntered();
        Component->FocusTarget = Enemy;
        Component->OnTargetingStarted();
        // No time passes here for the hide timer to run out, so the player is hidden by hand to
        // give the ending something to undo.
        Player->SetActorHiddenInGame(true);
        // Set after targeting has started, so it affects only the way back: the default view
        // change replaces the half-second cubic blend.
        Component->bSequencePlanExecuting = Case.bSequencePlan;
        ClearRecords();
        // The listener's count carries over from the first case, so one more is expected and not a
        // fixed total.
        const int32 EndsBefore = Listener->Ends;

        Component->EndCombatFocus();

        EXPECT_FALSE(ComponentSlowdown().has_value());
        EXPECT_FALSE(FocusService()->bHidePlayerPending);
        EXPECT_FLOAT_EQ(FocusService()->HidePlayerDelay, 0.0f);
        EXPECT_FALSE(Player->IsHidden());
        EXPECT_THAT(Views(), ElementsAre(Case.Back));
        EXPECT_THAT(Controller->CinematicCalls, ElementsAre(FCinematicCall{false, false, true, true, true}));
        EXPECT_EQ(Listener->Ends, EndsBefore + 1);
        Component->OnFocusModeExited();
        Component->Deactivate();
        // Closing also clears the flag that was set by hand above, so a finished plan can't alter
        // the next targeting.
        EXPECT_FALSE(Component->bSequencePlanExecuting);
        EXPECT_FALSE(Cinematics()->IsTargeting());
    }
}

// In the open world the camera blends to the target and back. In combat the view target is left
// alone, and the camera is attached to the lock target again instead.
TEST_F(CombatFocusModeTest, TheNewFlowSlowsLessAndMovesTheCameraOnlyInTheOpenWorld)
{
    Component->bNewFlowEnabled = true;
    // Half speed replaces the near standstill of the other flow, and the expected dilation below
    // is this same 0.5.
    Component->SlowmoAmount = 0.5f;
    for (const bool bInCombat : {false, true})
    {
        SCOPED_TRACE(bInCombat);
        if (bInCombat)
        {
            EnterCombat();
        }
        { auto Record = PlayerCombat->GetLockTargets(); Record.bCameraDetached = true; PlayerCombat->SetLockTargets(Record); }
        Component->OnFocusModeEntered();
        Component->FocusTarget = Enemy;
        ClearRecords();
        Component->OnTargetingStarted();

        ASSERT_TRUE(ComponentSlowdown().has_value());
        EXPECT_FLOAT_EQ(ComponentSlowdown()->TargetTimeDilation, 0.5f);
        EXPECT_TRUE(FocusService()->IsTargetingActive());
        // The hide timer stays off even though there is a target, unlike in the other flow.
        EXPECT_FALSE(FocusService()->bHidePlayerPending);
        EXPECT_THAT(Controller->CinematicCalls, ElementsAre(EnterCinematic));
        if (bInCombat)
        {
            EXPECT_THAT(Views(), IsEmpty());
            // The detached flag was set before opening in both passes. Combat targeting clears it,
            // while the open world pass must leave it as it was.
            EXPECT_FALSE(PlayerCombat->IsCameraDetachedFromTarget());
        }
        else
        {
            EXPECT_THAT(Views(), ElementsAre(Blend(Enemy, 0.2f, EViewTargetBlendFunction::VTBlend_EaseIn, 2.0f)));
            EXPECT_TRUE(PlayerCombat->IsCameraDetachedFromTarget());
        }

        ClearRecords();
        Component->EndCombatFocus();
        EXPECT_FALSE(ComponentSlowdown().has_value());
        EXPECT_FALSE(FocusService()->IsTargetingActive());
        // The third value is false here and true when the other flow ends.
        EXPECT_THAT(Controller->CinematicCalls, ElementsAre(FCinematicCall{false, false, false, true, true}));
        if (bInCombat)
        {
            // No view was taken in combat, so none may be given back.
            EXPECT_THAT(Views(), IsEmpty());
        }
        else
        {
            EXPECT_THAT(Views(), ElementsAre(Blend(Player, 0.5f, EViewTargetBlendFunction::VTBlend_Cubic, 0.0f)));
        }
        Component->OnFocusModeExited();
        Component->Deactivate();
    }
}

// Neither interruption calls EndCombatFocus from the test. The component has to do the whole
// clean-up itself, through the handlers it bound when targeting started.
TEST_F(CombatFocusModeTest, TheEndOfCombatOrADialogueDuringTargetingClosesFocusModeAndLeavesNothingBehind)
{
    struct FCase
    {
        const char* Name;
        std::function<void()> Interrupt;
    };
    const std::vector<FCase> Cases = {
        {"the end of combat", [&] { CombatService()->OnCombatEnded.Broadcast(); }},
        {"a dialogue", [&] { Cinematics()->OnDialogueStarted.Broadcast(); }},
    };
    // Taken before anything opens, so an input component pushed during targeting and not popped
    // shows up as a difference, and so does a changed order.
    const std::vector<UInputComponent*> PushedBefore = Controller->GetPushedInputComponents();
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        EnterCombat();
        const int32 ExitsBefore = Listener->Exited;
        Component->OnFocusModeEntered();
        Component->FocusTarget = Enemy;
        Component->OnTargetingStarted();
        // Proves that the tag was really there, so the zero count after the interruption means it
        // was removed.
        ASSERT_EQ(BlockAbilities(), 1);

        Case.Interrupt();
        EXPECT_EQ(Listener->Exited, ExitsBefore + 1);
        EXPECT_EQ(Component->GetCurrentFocusAbilitiesMode(), EFocusAbilitiesMode::None);
        // The plan's finish (here empty) deactivates the component.
        Component->Deactivate();

        EXPECT_FALSE(ComponentSlowdown().has_value());
        EXPECT_EQ(BlockAbilities(), 0);
        EXPECT_EQ(BlockInteractions(), 0);
        EXPECT_FALSE(Player->IsHidden());
        EXPECT_FALSE(Controller->IsInCinematicMode());
        EXPECT_FALSE(FocusService()->bHidePlayerPending);
        EXPECT_EQ(Controller->GetViewTarget(), Player);
        EXPECT_EQ(Controller->GetPushedInputComponents(), PushedBefore);
        EXPECT_FALSE(Cinematics()->IsTargeting());
        // The interrupting events are no longer bound.
        CombatService()->OnCombatEnded.Broadcast();
        // Both events fire again after closing. A handler still bound could exit a second time,
        // which the unchanged count rules out.
        Cinematics()->OnDialogueStarted.Broadcast();
        EXPECT_EQ(Listener->Exited, ExitsBefore + 1);
        EXPECT_EQ(PlayerCombat->PlayerEvents.OnLockTargetChanged.Num(), 0);
    }
}

// A second start must not add a second set of handlers, which would make one interruption run the
// closing path more than once.
TEST_F(CombatFocusModeTest, StartingTargetingTwiceKeepsOneBindingOfEachInterruption)
{
    // Other code may listen to the end of combat too, so the check is for one binding more than
    // before and not for a total of one.
    const int32 CombatEndBindings = CombatService()->OnCombatEnded.Num();
    Component->OnFocusModeEntered();
    Component->OnTargetingStarted();
    Component->OnTargetingStarted();
    EXPECT_EQ(PlayerCombat->PlayerEvents.OnLockTargetChanged.Num(), 1);
    EXPECT_EQ(CombatService()->OnCombatEnded.Num(), CombatEndBindings + 1);
    Cinematics()->OnDialogueStarted.Broadcast();
    EXPECT_EQ(Listener->Exited, 1);
}

// Deactivates without the exit call, so the notice to the lock target and the emptied list must
// come from deactivation itself.
TEST_F(CombatFocusModeTest, DeactivationTellsTheLockTargetItIsTargetedAgain)
{
    EnterCombat();
    auto* LockTarget = Enemy->FindComponentByClass<UNPCCombatComponent>();
    std::vector<bool> States;
    // Listens from before opening. The single expected value therefore also shows that opening
    // sends no state change through this event.
    LockTarget->Events.OnTargetedStateChanged.AddLambda([&States](bool bTargeted) { States.push_back(bTargeted); });
    Component->OnFocusModeEntered();
    Component->PossibleOpenWorldActorsToTarget = {Enemy};
    Component->Deactivate();
    EXPECT_THAT(States, ElementsAre(true));
    EXPECT_THAT(Component->PossibleOpenWorldActorsToTarget, IsEmpty());
}
