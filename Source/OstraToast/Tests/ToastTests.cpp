// The toasts: the queue (each tag once, the most recent first, nothing shown before the front end's widget), the
// message table, and the widget's fade-in, hold and fade-out timing.
#include "Content/AssetRegistry.h"
#include "Core/Paths.h"
#include "EngineTestFixture.h"
#include "Framework/PlayerController.h"
#include "Object/ClassRegistration.h"
#include "OstraToastSettings.h"
#include "ToastSubsystem.h"
#include "ToastWidgetBase.h"
#include "UI/TextBlock.h"
#include "UI/WidgetAnimation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

// A, B and C have rows in the test table; NoRow has none, which the missing-message test relies
// on.
QS_DEFINE_NATIVE_TAG(TAG_ToastTest_A, "UI.Toast.Test.A");
QS_DEFINE_NATIVE_TAG(TAG_ToastTest_B, "UI.Toast.Test.B");
QS_DEFINE_NATIVE_TAG(TAG_ToastTest_C, "UI.Toast.Test.C");
QS_DEFINE_NATIVE_TAG(TAG_ToastTest_NoRow, "UI.Toast.Test.NoRow");

// The designer's widget: a 0.25 s fade-in, a fade-out of FadeOutSeconds, and the texts it was asked to show.
class URecordingToastWidget : public UToastWidgetBase
{
    QS_CLASS(URecordingToastWidget, UToastWidgetBase)
public:
    // Read in NativeOnInitialized, so a test sets it before it makes the widget.
    static inline float FadeOutSeconds = 0.5f;
    std::vector<FString> Shown;
    bool IsFadingOut() const { return IsAnimationPlaying(FadeOutAnim); }

protected:
    // The animations have to exist before the base runs, because it measures FadeOutAnim there. In
    // the other order FadeOutDuration would stay 0 and a 3.0 s toast would start to fade at 3.0 s,
    // not at 2.5 s.
    void NativeOnInitialized() override
    {
        FadeInAnim = NewObject<UWidgetAnimation>(this);
        FadeInAnim->EndTime = 0.25f;
        FadeOutAnim = NewObject<UWidgetAnimation>(this);
        FadeOutAnim->EndTime = FadeOutSeconds;
        Label = NewObject<UTextBlock>(this);
        Super::NativeOnInitialized();
    }
    // Notes the text and then runs the native sequence, so that the timing under test is the real
    // one.
    void OnShowRequested(const FToastMessage& Message) override
    {
        Shown.push_back(Message.Message.ToString());
        Super::OnShowRequested(Message);
    }
};
QS_IMPLEMENT_CLASS(URecordingToastWidget, "OstraToastTests")

namespace
{
using testing::ElementsAre;

class Toasts : public FEngineTest
{
protected:
    // Mounted in the constructor, which runs before SetUp, so that the table's path can be
    // resolved when the game loads it.
    Toasts() { FAssetRegistry::Get().MountContent("/OstraToastTests/", FPaths::SourceRoot() + "/Source/OstraToast/Tests/Content"); }
    // Reads Table at the time of the call, which lets a derived fixture name another table in its
    // constructor.
    std::map<FString, FString> GetConfig() const override
    {
        return {{"Game", "[/Script/OstraToast.OstraToastSettings]\nToastDuration=3.0\nToastMessageTable=" + Table + "\n"}};
    }
    void SetUp() override
    {
        FEngineTest::SetUp();
        Service = UToastSubsystem::Get(World());
        ASSERT_NE(Service, nullptr);
    }
    URecordingToastWidget* MakeWidget()
    {
        auto* Made = CreateWidget<URecordingToastWidget>(World()->GetFirstPlayerController());
        Made->AddToViewport();
        return Made;
    }
    // Ticks until the widget shows no toast; the seconds it took.
    double RunOutToast(URecordingToastWidget* Widget)
    {
        int32 Frames = 0;
        // The frame cap ends the loop for a toast that never completes. If the next toast is shown
        // from within OnToastComplete, the flag is true again before the tick returns, so one call
        // can run through several toasts.
        while (Widget->IsShowingToast() && Frames < 60 * 10)
        {
            Loop.Tick();
            ++Frames;
        }
        // Counts fixed steps, not wall-clock time, so the result does not depend on the machine's
        // speed.
        return Frames * double(Loop.FixedDeltaSeconds);
    }

    FString Table = "/OstraToastTests/DT_TestToasts.DT_TestToasts";
    UToastSubsystem* Service = nullptr;
};
} // namespace

// In the first case A finds the widget free and shows at once while B and C queue; C came last and
// goes next, then B. In the last case the second B names the toast on display and is dropped,
// which leaves only A waiting.
TEST_F(Toasts, RequestsWaitEachOnceAndTheMostRecentIsShownFirst)
{
    struct FCase
    {
        const char* Name;
        std::vector<FGameplayTag> Pushes;
        std::vector<FString> Shown;
    };
    const FGameplayTag A = TAG_ToastTest_A, B = TAG_ToastTest_B, C = TAG_ToastTest_C;
    const std::vector<FCase> Cases = {
        {"A, B, C while A shows", {A, B, C}, {"Toast A", "Toast C", "Toast B"}},
        {"A again while A shows", {A, A}, {"Toast A"}},
        {"A twice while B shows", {B, A, A}, {"Toast B", "Toast A"}},
        {"B, A, B while B shows", {B, A, B}, {"Toast B", "Toast A"}},
    };
    for (const FCase& Case : Cases)
    {
        // Each case has its own widget, so Shown starts empty, but the service is shared: the
        // checks on the queue and the current tag also make sure that nothing leaks into the next
        // case.
        URecordingToastWidget* Widget = MakeWidget();
        Service->RegisterToastWidget(Widget);
        for (const FGameplayTag& Tag : Case.Pushes)
        {
            Service->PushMessage(Tag);
        }
        // Goes on until the queue has run dry, even where one call stops at its frame cap.
        while (Widget->IsShowingToast())
        {
            RunOutToast(Widget);
        }
        EXPECT_EQ(Widget->Shown, Case.Shown) << Case.Name;
        EXPECT_TRUE(Service->GetPendingToasts().empty()) << Case.Name;
        EXPECT_FALSE(Service->GetCurrentToastTag().IsValid()) << Case.Name;
    }
}

TEST_F(Toasts, RequestsBeforeTheFrontEndsWidgetAreShownFromTheMostRecentOnceItIsRegistered)
{
    UToastSubsystem::PushMessageForContext(World(), TAG_ToastTest_A);
    UToastSubsystem::BP_PushMessage(World(), TAG_ToastTest_B);
    UToastSubsystem::PushMessageForContext(World(), TAG_ToastTest_A);
    // The second A neither adds an entry nor moves the first one to the back, so B stays the most
    // recent.
    EXPECT_THAT(Service->GetPendingToasts(), ElementsAre(TAG_ToastTest_A.GetTag(), TAG_ToastTest_B.GetTag()));

    URecordingToastWidget* Widget = MakeWidget();
    Service->RegisterToastWidget(Widget);
    // No tick has run yet: registering the widget is enough to show the waiting toast.
    EXPECT_THAT(Widget->Shown, ElementsAre("Toast B"));
    EXPECT_EQ(Service->GetCurrentToastTag(), TAG_ToastTest_B.GetTag());
    RunOutToast(Widget);
    EXPECT_THAT(Widget->Shown, ElementsAre("Toast B", "Toast A"));

    // A replaced widget no longer drives the queue.
    URecordingToastWidget* Second = MakeWidget();
    Service->RegisterToastWidget(Second);
    Service->PushMessage(TAG_ToastTest_C);
    RunOutToast(Widget);
    EXPECT_THAT(Second->Shown, ElementsAre("Toast C"));
    EXPECT_EQ(Service->GetCurrentToastTag(), TAG_ToastTest_C.GetTag()) << "the first widget's end does not end the second's toast";
}

// With 3.0 s and a 0.5 s fade-out the fade starts at 2.5 s; with 0.2 s it starts at 0 and still
// takes its full 0.5 s.
TEST_F(Toasts, TheFadeOutStartsTheFadesLengthBeforeTheToastDurationAndTheNextToastStartsWhenItHasEnded)
{
    struct FCase
    {
        float Duration;
        float FadeOut;
        double FadeStart;
    };
    // A duration shorter than the fade-out starts the fade-out at once.
    for (const FCase Case : {FCase{3.0f, 0.5f, 2.5}, FCase{0.2f, 0.5f, 0.0}})
    {
        // Both values are set before the widget is made and the toast pushed: the fade length is
        // read at initialisation, the duration at each show.
        ChangeDefaults<UOstraToastSettings>()->ToastDuration = Case.Duration;
        URecordingToastWidget::FadeOutSeconds = Case.FadeOut;
        URecordingToastWidget* Widget = MakeWidget();
        Service->RegisterToastWidget(Widget);
        Service->PushMessage(TAG_ToastTest_A);
        Service->PushMessage(TAG_ToastTest_B);
        int32 Frames = 0;
        while (!Widget->IsFadingOut() && Frames < 600)
        {
            Loop.Tick();
            ++Frames;
        }
        // Steps run only on a tick, so a delay can end up to a frame late; one and a half frames
        // allow for that and for rounding.
        EXPECT_NEAR(Frames * Loop.FixedDeltaSeconds, Case.FadeStart, 1.5 * Loop.FixedDeltaSeconds) << Case.Duration;
        EXPECT_TRUE(Widget->IsShowingToast());
        // Counting starts again at the fade's start, so the second measurement covers the fade-out
        // alone.
        Frames = 0;
        while (Widget->Shown.size() < 2 && Frames < 600)
        {
            Loop.Tick();
            ++Frames;
        }
        EXPECT_NEAR(Frames * Loop.FixedDeltaSeconds, Case.FadeOut, 1.5 * Loop.FixedDeltaSeconds) << "the next toast starts as the first ends";
        EXPECT_THAT(Widget->Shown, ElementsAre("Toast A", "Toast B"));
        // Runs B out, so that the next case starts with nothing on display.
        RunOutToast(Widget);
    }
    // The static outlives this test, so the default is put back whatever the last case set.
    URecordingToastWidget::FadeOutSeconds = 0.5f;
}

TEST_F(Toasts, ATagWithoutARowShowsMissingMessageAndTheFirstRowOfATagWins)
{
    URecordingToastWidget* Widget = MakeWidget();
    Service->RegisterToastWidget(Widget);
    Service->PushMessage(TAG_ToastTest_NoRow);
    EXPECT_THAT(Widget->Shown, ElementsAre("<Missing Message>"));
    // Shown holds the text passed in; the label shows that the native default has put it on the
    // widget.
    EXPECT_EQ(Widget->Label->GetText().ToString(), "<Missing Message>");
    EXPECT_EQ(Service->FindMessage(TAG_ToastTest_NoRow).Type, EToastType::Warning);
    // The placeholder has no tag, which tells it from a real row.
    EXPECT_FALSE(Service->FindMessage(TAG_ToastTest_NoRow).Tag.IsValid());
    EXPECT_EQ(Service->FindMessage(TAG_ToastTest_A).Message.ToString(), "Toast A");
    // B's own row is a Warning too, so the type alone does not mark a missing message.
    EXPECT_EQ(Service->FindMessage(TAG_ToastTest_B).Type, EToastType::Warning);
}

namespace
{
class ToastsWithoutUsableTable : public Toasts, public testing::WithParamInterface<const char*>
{
protected:
    // Runs after the base constructor and before SetUp, in time for GetConfig to write this path.
    ToastsWithoutUsableTable() { Table = GetParam(); }
};
} // namespace

TEST_P(ToastsWithoutUsableTable, ShowsMissingMessageForEveryToast)
{
    URecordingToastWidget* Widget = MakeWidget();
    Service->RegisterToastWidget(Widget);
    Service->PushMessage(TAG_ToastTest_A);
    EXPECT_THAT(Widget->Shown, ElementsAre("<Missing Message>"));
}
// Each value runs the test once with its own ToastMessageTable line, and each has to end in the
// placeholder, not in a failed start.
INSTANTIATE_TEST_SUITE_P(Toasts, ToastsWithoutUsableTable,
                         testing::Values("", "/OstraToastTests/DT_NotToasts.DT_NotToasts", "/OstraToastTests/DT_Missing.DT_Missing"));
