// The camera component's mode stack: the push and pop rules, handles, the evaluation's order and rules, the
// control rotation it hands back and the camera-distance settings.
#include "CameraTestScene.h"
#include "Core/Tasks.h"
#include "Framework/PlayerCameraManager.h"

#include <future>
#include <thread>

using testing::ElementsAre;

namespace
{
// Unlike a fixture that also resets the player's view, this one leaves the control rotation as it
// is; a test that compares it against a start value has to set that value itself.
class FCameraStackTest : public FCameraTest
{
protected:
    void SetUp() override
    {
        FCameraTest::SetUp();
        SpawnCameraCharacter(FVector(0, 0, 100));
    }
};
} // namespace

// A new mode goes directly above the highest entry whose priority is not greater than its own, so
// 5 pushed onto 0 and 10 lands between them. If there is no such entry it goes on top, which
// leaves the stack out of priority order.
TEST_F(FCameraStackTest, PushesKeepPriorityOrderWithTheNewestHighestAmongEqualsAndALowPriorityOnTop)
{
    struct FCase
    {
        std::vector<UClass*> Pushes;
        std::vector<std::string> BottomToTop;
    };
    const std::vector<FCase> Cases = {
        {{UCamMode0::StaticClass(), UCamMode10::StaticClass(), UCamMode5::StaticClass()}, {"CamMode0", "CamMode5", "CamMode10"}},
        {{UCamMode0::StaticClass(), UCamMode10::StaticClass(), UCamMode5::StaticClass(), UCamMode5::StaticClass()},
         {"CamMode0", "CamMode5", "CamMode5", "CamMode10"}},
        // Every entry has a higher priority: the new one goes on top, not at the bottom.
        {{UCamMode10::StaticClass(), UCamMode20::StaticClass(), UCamMode3::StaticClass()}, {"CamMode10", "CamMode20", "CamMode3"}},
    };
    for (const FCase& Case : Cases)
    {
        // Clearing drops the entries without any blend out, so no case sees modes of the one
        // before.
        Camera->CameraModeStack.clear();
        std::vector<FOstraCameraModeHandle> Handles;
        for (UClass* Class : Case.Pushes)
        {
            Handles.push_back(Camera->PushCameraMode(Class));
        }
        EXPECT_EQ(StackClasses(), Case.BottomToTop);
        // The size picks out the case with the two equal pushes. Another case with four pushes
        // would run into these checks too.
        if (Case.Pushes.size() == 4)
        {
            // The second 5 lies directly above the first.
            EXPECT_EQ(Camera->CameraModeStack[1].Handle, Handles[2]);
            EXPECT_EQ(Camera->CameraModeStack[2].Handle, Handles[3]);
        }
    }
}

// A refused push returns the handle -1 and leaves the stack as it was.
TEST_F(FCameraStackTest, NullOrForeignClassesPushNothingAndANullEntryCountsAsPriorityZero)
{
    EXPECT_EQ(Camera->PushCameraMode(nullptr).Handle, -1);
    EXPECT_EQ(Camera->PushCameraMode(TSubclassOf<UOstraCameraMode>(AActor::StaticClass())).Handle, -1);
    EXPECT_TRUE(Camera->CameraModeStack.empty());

    Camera->PushCameraMode(UCamMode5::StaticClass());
    // The null entry is put in by hand, with a made-up handle, because a push of a null class adds
    // nothing.
    Camera->CameraModeStack.insert(Camera->CameraModeStack.begin(), FStackedCameraMode{{99}, nullptr});
    Camera->PushCameraMode(UCamMode0::StaticClass());
    // CamMode0 lies directly above the null entry, as it would above an equal. Had the null ranked
    // higher than 0, no entry would qualify and CamMode0 would be on top of CamMode5.
    EXPECT_THAT(StackClasses(), ElementsAre("null", "CamMode0", "CamMode5"));
    // A null bottom blends nothing: the component's own view stands and the null entry stays.
    const FMinimalViewInfo View = Evaluate();
    EXPECT_THAT(View.Location, IsNearVector(Camera->GetComponentLocation(), 1e-6));
    EXPECT_EQ(Camera->CameraModeStack.size(), 3u);
}

// Both components draw from the same counter, so a handle belongs to one stack only. Just the
// differences are checked, since the counter's starting value does not matter here.
TEST_F(FCameraStackTest, HandlesComeFromOneCounterAndAPoppedHandleCannotPopAgain)
{
    auto* OtherCharacter = World()->SpawnActor<ACharacter>();
    auto* Other = Cast<UOstraCameraComponent>(OtherCharacter->AddComponentByClass(UOstraCameraComponent::StaticClass()));
    const FOstraCameraModeHandle A = Camera->PushCameraMode(UCamMode0::StaticClass());
    const FOstraCameraModeHandle B = Other->PushCameraMode(UCamMode0::StaticClass());
    const FOstraCameraModeHandle C = Camera->PushCameraMode(UCamMode0::StaticClass());
    EXPECT_EQ(B.Handle, A.Handle + 1);
    EXPECT_EQ(C.Handle, B.Handle + 1);
    // The other component's handle is not on this stack.
    EXPECT_FALSE(Camera->PopCameraMode(B));
    EXPECT_TRUE(Camera->PopCameraMode(A));
    // No Evaluate runs between the two pops, so the second is refused without waiting for the
    // update pass that removes ended entries.
    EXPECT_FALSE(Camera->PopCameraMode(A));
    EXPECT_FALSE(Camera->PopCameraMode(FOstraCameraModeHandle()));
    float Weight = -1.0f;
    EXPECT_FALSE(Camera->GetCameraModeByHandle(A, Weight));
    EXPECT_TRUE(Camera->GetCameraModeByHandle(C, Weight));
}

TEST_F(FCameraStackTest, PoppedEntriesLeaveOnlyAfterTheUpdatePassAndTheSelectorMatchesExactTags)
{
    const FOstraCameraModeHandle Bottom = Camera->PushCameraMode(UCamMode0::StaticClass());
    auto* Top = ModeOf<UCamTestMode>(Camera->PushCameraMode(UCamMode5::StaticClass()));
    // With no blend out time the mode ends in the next frame, so a single Evaluate shows both its
    // last update and its removal.
    Top->BlendOutArgs.BlendTime = 0.0f;
    Evaluate();
    Camera->PopCameraMode(Camera->CameraModeStack.back().Handle);
    EXPECT_EQ(Camera->CameraModeStack.size(), 2u);
    Evaluate();
    // It was still updated in the frame that ended it.
    EXPECT_EQ(Top->ViewUpdates, 2);
    EXPECT_THAT(StackClasses(), ElementsAre("CamMode0"));
    EXPECT_EQ(Camera->CameraModeStack[0].Handle, Bottom);

    FOstraCameraModeSelector Selector;
    Selector.DefaultMode = UCamMode3::StaticClass();
    // The false makes an unregistered tag come back invalid instead of raising an error; the
    // tagged half of the check is then skipped.
    const FGameplayTag Tag = FGameplayTag::RequestGameplayTag(FName("Traversal.InWater"), false);
    if (Tag.IsValid())
    {
        // The entry with the empty tag comes first on purpose of order: if it counted as a match,
        // CamMode10 would be pushed before the real tag is reached.
        Selector.Modes = {{FGameplayTag(), UCamMode10::StaticClass()}, {Tag, UCamMode20::StaticClass()}};
        FGameplayTagContainer Tags;
        Tags.AddTag(Tag);
        EXPECT_EQ(ModeOf<UOstraCameraMode>(Camera->PushCameraModeFromSelector(Selector, Tags))->GetClass(), UCamMode20::StaticClass());
    }
    // With no tags to match, the selector falls back to its default mode.
    EXPECT_EQ(ModeOf<UOstraCameraMode>(Camera->PushCameraModeFromSelector(Selector, FGameplayTagContainer()))->GetClass(), UCamMode3::StaticClass());
}

// The blends of 10 s are far longer than the frames run here, so neither mode could reach its end
// state by itself.
TEST_F(FCameraStackTest, FinishingAllBlendsSetsEachModeFullyInOrFullyOut)
{
    auto* Bottom = ModeOf<UCamTestMode>(Camera->PushCameraMode(UCamMode0::StaticClass()));
    auto* Leaving = ModeOf<UCamTestMode>(Camera->PushCameraMode(UCamMode5::StaticClass()));
    Leaving->BlendOutArgs.BlendTime = 10.0f;
    Evaluate();
    Camera->PopCameraMode(Camera->CameraModeStack.back().Handle);
    auto* Arriving = ModeOf<UCamTestMode>(Camera->PushCameraMode(UCamMode10::StaticClass()));
    Arriving->BlendInArgs.BlendTime = 10.0f;
    Camera->FinishAllModeBlends();
    EXPECT_EQ(Arriving->GetState(), ECameraModeState::Active);
    EXPECT_FLOAT_EQ(Arriving->GetBlendWeight(), 1.0f);
    EXPECT_EQ(Leaving->GetState(), ECameraModeState::Popped);
    EXPECT_FLOAT_EQ(Leaving->GetBlendWeight(), 0.0f);
    EXPECT_FLOAT_EQ(Bottom->GetBlendWeight(), 1.0f);
    // Finishing the blends marks the leaving mode as popped but does not take it off the stack;
    // the next update pass does.
    Evaluate();
    EXPECT_THAT(StackClasses(), ElementsAre("CamMode0", "CamMode10"));
}

TEST_F(FCameraStackTest, ADeltaTimeOfZeroReturnsThePreviousViewWithNoModeUpdated)
{
    auto* Mode = ModeOf<UCamTestMode>(Camera->PushCameraMode(UCamMode0::StaticClass()));
    Mode->ForcedView.Location = FVector(10, 20, 30);
    Mode->ForcedView.FieldOfView = 70.0f;
    const FMinimalViewInfo First = Evaluate();
    // The forced view changes between the two calls, so an update in the second one would show up
    // as X 99 instead of 10.
    Mode->ForcedView.Location = FVector(99, 0, 0);
    const FMinimalViewInfo Again = Evaluate(0.0f);
    EXPECT_EQ(Mode->ViewUpdates, 1);
    EXPECT_EQ(Again.Location, First.Location);
    EXPECT_EQ(Again.FOV, 70.0f);
    EXPECT_EQ(Camera->FieldOfView, 70.0f);
    EXPECT_THAT(Camera->GetComponentLocation(), IsNearVector(FVector(10, 20, 30), 1e-6));
}

// Two frames are run. The freezer updates in both, the active mode in neither, and the lowest mode
// only in the second, after it has been set to blend in again.
TEST_F(FCameraStackTest, AnActiveFreezingModeStopsActiveModesBelowButNotBlendingOnes)
{
    auto* Blending = ModeOf<UCamTestMode>(Camera->PushCameraMode(UCamMode0::StaticClass()));
    auto* Active = ModeOf<UCamTestMode>(Camera->PushCameraMode(UCamMode3::StaticClass()));
    auto* Freezer = ModeOf<UCamTestMode>(Camera->PushCameraMode(UCamMode5::StaticClass()));
    Freezer->bFreezeOtherCamerasDuringBlendIn = true;
    Evaluate();
    Blending->SetState(ECameraModeState::BlendingIn);
    // The 10 s keep this mode blending through the next frame; once active it would be frozen like
    // the one above it.
    Blending->BlendInArgs.BlendTime = 10.0f;
    Blending->OnActivation();
    Evaluate();
    // Frozen from the first frame on, once the freezer was active; the mode blending in again updates.
    EXPECT_EQ(Freezer->ViewUpdates, 2);
    EXPECT_EQ(Active->ViewUpdates, 0);
    EXPECT_EQ(Blending->ViewUpdates, 1);
}

TEST_F(FCameraStackTest, PitchLimitsComeFromTheTopLiveModeAndArePulledInGradually)
{
    auto* Bottom = ModeOf<UCamTestMode>(Camera->PushCameraMode(UCamMode0::StaticClass()));
    Bottom->ViewPitchMin = -30.0f;
    Bottom->ViewPitchMax = 30.0f;
    // The forced rotation is returned whatever the limits say, so the pitch of 60 stays above the
    // max of 30 and the next frame has something to pull in.
    Bottom->ForcedView.Rotation = FRotator(60, 0, 0);
    Evaluate();
    EXPECT_FLOAT_EQ(Bottom->LastLimits.Max, 30.0f);
    // The cached pitch of 60 lies above the max: the max of the next frame is pulled from 60 by DT × 8.
    Evaluate(0.05f);
    // 0.05 × 8 = 0.4 of the way from 60 to 30 gives 48. The min stays at -30 because the pitch
    // does not lie below it.
    EXPECT_FLOAT_EQ(Bottom->LastLimits.Max, 60.0f + 0.4f * (30.0f - 60.0f));
    EXPECT_FLOAT_EQ(Bottom->LastLimits.Min, -30.0f);

    // Every mode blending out: no live mode, the limits are {0, 0}.
    Bottom->BlendOutArgs.BlendTime = 10.0f;
    Camera->PopCameraMode(Camera->CameraModeStack[0].Handle);
    Evaluate();
    // A mode that is blending out is still updated and still receives limits. They are exactly 0
    // although the cached pitch is 60, so the gradual pull does not apply here.
    EXPECT_EQ(Bottom->LastLimits.Min, 0.0f);
    EXPECT_EQ(Bottom->LastLimits.Max, 0.0f);
}

TEST_F(FCameraStackTest, ViewsBlendBottomToTopAndTheControlRotationGoesToThePlayer)
{
    auto* Bottom = ModeOf<UCamTestMode>(Camera->PushCameraMode(UCamMode0::StaticClass()));
    auto* Top = ModeOf<UCamTestMode>(Camera->PushCameraMode(UCamMode5::StaticClass()));
    // The values are location, view rotation, control rotation, field of view and near clip plane,
    // in that order.
    Bottom->ForcedView = {FVector(0, 0, 0), FRotator(0, 170, 0), FRotator(0, 170, 0), 90.0f, 5.0f};
    Top->ForcedView = {FVector(100, 0, 0), FRotator(0, -170, 0), FRotator(0, -170, 0), 60.0f, 7.0f};
    Top->BlendInArgs.BlendTime = 1.0f;
    Top->OnActivation();
    Camera->bSkipCameraLag = true;
    const FMinimalViewInfo View = Evaluate(0.25f);
    EXPECT_THAT(View.Location, IsNearVector(FVector(25, 0, 0), 1e-4));
    // The short way round: 170 + 0.25 × 20.
    EXPECT_NEAR(FRotator::NormalizeAxis(View.Rotation.Yaw), 175.0, 1e-4);
    // A quarter of the way from 90 to 60 is 82.5. The near clip plane is not blended: the bottom's
    // 5 stands, where a blend would give 5.5. The plain way round for the yaw would have given 170
    // - 0.25 × 340 = 85.
    EXPECT_NEAR(View.FOV, 82.5f, 1e-4);
    EXPECT_EQ(View.PerspectiveNearClipPlane, 5.0f);
    EXPECT_NEAR(FRotator::NormalizeAxis(PC()->GetControlRotation().Yaw), 175.0, 1e-4);
    // The request to skip the lag holds for one evaluation, which clears it.
    EXPECT_FALSE(Camera->bSkipCameraLag);
}

TEST_F(FCameraStackTest, OffTheGameThreadTheControlRotationWaitsInTheCameraManager)
{
    auto* Mode = ModeOf<UCamTestMode>(Camera->PushCameraMode(UCamMode0::StaticClass()));
    // The view and control rotations differ in pitch, 0 against -10, so the checks below can tell
    // which of them is handed on.
    Mode->ForcedView = {FVector(1, 2, 3), FRotator(0, 45, 0), FRotator(-10, 45, 0), 90.0f, -1.0f};
    PC()->SetControlRotation(FRotator());
    // This makes the test's own thread the game thread, so the async call, which runs on a new
    // one, counts as being off it. The wait ends that work before anything is read.
    FGameThreadQueue::SetGameThread();
    const FVector Before = Camera->GetComponentLocation();
    std::async(std::launch::async, [this] { Evaluate(); }).wait();
    // Off the game thread neither the controller nor the component is moved; the result is only
    // left as pending.
    EXPECT_EQ(PC()->GetControlRotation(), FRotator());
    EXPECT_EQ(Camera->GetComponentLocation(), Before);
    ASSERT_TRUE(PC()->PlayerCameraManager->HasPendingControlRotation());
    EXPECT_EQ(PC()->PlayerCameraManager->GetPendingControlRotation(), FRotator(-10, 45, 0));
    PC()->PlayerCameraManager->SetViewTarget(nullptr);
    // The update on the game thread hands over the waiting rotation and clears it, even with the
    // view target taken away.
    PC()->PlayerCameraManager->UpdateCamera(Tick);
    EXPECT_EQ(PC()->GetControlRotation(), FRotator(-10, 45, 0));
    EXPECT_FALSE(PC()->PlayerCameraManager->HasPendingControlRotation());
}

// A stored index may lie beyond its list: the combat lists here have two entries while the index
// starts at 2. Such an index selects entry 0 at the push, and the stored value is left alone.
TEST_F(FCameraStackTest, CameraDistanceSettingsChooseAndRepushTheDefaultModes)
{
    Camera->ExplorationCameraModes = {UCamMode0::StaticClass(), UCamMode3::StaticClass()};
    Camera->CombatCameraModes = {UCamMode5::StaticClass(), UCamMode10::StaticClass()};
    // Play starts from the settings' defaults: exploration 1, combat 2.
    EXPECT_EQ(Camera->ExplorationCameraModeIndex, 1);
    EXPECT_EQ(Camera->CombatCameraModeIndex, 2);
    Camera->PushDefaultExplorationCameraMode();
    EXPECT_THAT(StackClasses(), ElementsAre("CamMode3"));

    // 84 always re-pushes the exploration mode, its value taken toward zero.
    Settings()->SetSetting(EOstraSetting::Game_Interface_ExplorationCameraDistance, 0.7f, EOstraSettingChangeMode::Regular);
    EXPECT_EQ(Camera->ExplorationCameraModeIndex, 0);
    // The value 0.7 becomes index 0; rounding would give 1 and keep CamMode3. The full second lets
    // the replaced mode blend out and leave before the stack is compared.
    Evaluate(1.0f);
    EXPECT_THAT(StackClasses(), ElementsAre("CamMode0"));
    // 85 outside combat (no default combat mode pushed) pushes nothing.
    Settings()->SetSetting(EOstraSetting::Game_Interface_CombatCameraDistance, 1.0f, EOstraSettingChangeMode::Regular);
    EXPECT_THAT(StackClasses(), ElementsAre("CamMode0"));
    Camera->PushDefaultCombatCameraMode();
    // The setting changed outside combat pushed nothing but was stored: index 1 now selects
    // CamMode10.
    EXPECT_EQ(StackClasses().back(), "CamMode10");
    // 7 enters as the largest choice, 2, which is beyond the list: entry 0.
    Settings()->SetSetting(EOstraSetting::Game_Interface_CombatCameraDistance, 7.0f, EOstraSettingChangeMode::Regular);
    Evaluate(1.0f);
    EXPECT_THAT(StackClasses(), ElementsAre("CamMode0", "CamMode5"));

    // An empty list pushes nothing and stores the invalid handle.
    Camera->CombatCameraModes.clear();
    EXPECT_EQ(Camera->PushDefaultCombatCameraMode().Handle, -1);
    EXPECT_EQ(Camera->DefaultCombatModeHandle.Handle, -1);
}

// A search that finds nothing gives an entry with the handle -1, or a null component when there is
// no actor to look at.
TEST_F(FCameraStackTest, TheFindersAnswerTheComponentAndTheEntries)
{
    const FOstraCameraModeHandle Handle = Camera->PushCameraMode(UCamMode0::StaticClass());
    UOstraCameraMode* Mode = ModeOf<UOstraCameraMode>(Handle);
    EXPECT_EQ(Camera->FindCameraModeEntry(Mode).Handle, Handle);
    EXPECT_EQ(Camera->FindCameraModeEntry(nullptr).Handle.Handle, -1);
    EXPECT_EQ(UOstraCameraComponent::FindOstraCameraComponent(Character), Camera);
    EXPECT_EQ(UOstraCameraComponent::FindPlayerOstraCamera(World()), Camera);
    EXPECT_EQ(UOstraCameraComponent::FindOstraCameraComponent(nullptr), nullptr);
    EXPECT_EQ(Mode->GetTargetActor(), Character);
}

TEST_F(FCameraStackTest, AStartedShakeIsRecordedWithItsScaleAndSpace)
{
    // A null shake class is ignored and leaves no record, so the two real shakes take the indexes
    // 0 and 1.
    Camera->StartCameraShake(nullptr, 2.0f);
    EXPECT_TRUE(Camera->GetStartedShakes().empty());
    Camera->StartCameraShake(UCameraShakeBase::StaticClass(), 0.5f, ECameraShakePlaySpace::World);
    Camera->StartCameraShake(UCameraShakeBase::StaticClass(), 2.0f);
    ASSERT_EQ(Camera->GetStartedShakes().size(), 2u);
    EXPECT_EQ(Camera->GetStartedShakes()[1].ShakeClass.Get(), UCameraShakeBase::StaticClass());
    EXPECT_EQ(Camera->GetStartedShakes()[1].Scale, 2.0f);
    // The second shake was started without a space, so this is the default that the call fills in.
    EXPECT_EQ(Camera->GetStartedShakes()[1].PlaySpace, ECameraShakePlaySpace::CameraLocal);
}
