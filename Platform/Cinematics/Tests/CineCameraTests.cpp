/*
 * Checks how a cine camera's focus settings reach the view it produces. Each focus method is set
 * on the lens in turn and the focal distance is read from the resulting view. After that,
 * smoothing is checked over two successive views, where the second depends on the focus distance
 * the first one left behind.
 */
#include "Cinematics/CineCameraActor.h"
#include "EngineTestFixture.h"

#include <gtest/gtest.h>

class CineCameraTest : public FEngineTest
{
};

TEST_F(CineCameraTest, TheFocusMethodSetsTheViewsFocalDistance)
{
    auto* Camera = World()->SpawnActor<ACineCameraActor>();
    AActor* Target = World()->SpawnActor<ACineCameraActor>();
    // With the camera at the origin, the target is sqrt(300² + 400²) = 500 away.
    Target->SetActorLocation(FVector(300, 400, 0));
    UCineCameraComponent* Lens = Camera->GetCineCameraComponent();
    struct FCase
    {
        const char* Name;
        ECameraFocusMethod Method;
        float Offset;
        bool bOverride;
        float Expected;
    };
    // Disable still overrides the view's focal distance, with 0, while DoNotOverride leaves the
    // flag unset. Manual adds the offset: 1000 + 50 = 1050.
    const FCase Cases[] = {
        {"manual with an offset", ECameraFocusMethod::Manual, 50.0f, true, 1050.0f},
        {"tracking: the distance to the actor's offset point", ECameraFocusMethod::Tracking, 0.0f, true, 500.0f},
        {"disabled", ECameraFocusMethod::Disable, 0.0f, true, 0.0f},
        {"not overridden", ECameraFocusMethod::DoNotOverride, 0.0f, false, 0.0f},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Lens->FocusSettings.FocusMethod = Case.Method;
        // Set for each method, so that tracking's 500 also shows the manual distance is ignored
        // there.
        Lens->FocusSettings.ManualFocusDistance = 1000.0f;
        Lens->FocusSettings.FocusOffset = Case.Offset;
        Lens->FocusSettings.TrackingFocusSettings.ActorToTrack = Target;
        Lens->FocusSettings.TrackingFocusSettings.RelativeOffset = FVector(0, 0, 0);
        // A new view for each case, so that no override flag carries over from the one before.
        FMinimalViewInfo View;
        Lens->GetCameraView(0.0f, View);
        EXPECT_EQ(View.PostProcessSettings.bOverride_DepthOfFieldFocalDistance, Case.bOverride);
        EXPECT_NEAR(View.PostProcessSettings.DepthOfFieldFocalDistance, Case.Expected, 1e-3);
    }

    // Smoothed changes move a share of the gap each frame.
    Lens->FocusSettings = FCameraFocusSettings();
    Lens->FocusSettings.ManualFocusDistance = 100.0f;
    FMinimalViewInfo View;
    // Brings the current focus distance to 100 before smoothing is turned on; the next view starts
    // from there.
    Lens->GetCameraView(0.1f, View);
    Lens->FocusSettings.bSmoothFocusChanges = true;
    Lens->FocusSettings.FocusSmoothingInterpSpeed = 5.0f;
    Lens->FocusSettings.ManualFocusDistance = 300.0f;
    Lens->GetCameraView(0.1f, View);
    // The share is 0.1 s * speed 5 = 0.5, and the gap is 300 - 100 = 200, so the focus moves from
    // 100 to 200.
    EXPECT_NEAR(Lens->GetCurrentFocusDistance(), 200.0f, 1e-3);
    EXPECT_NEAR(Lens->GetLastView().PostProcessSettings.DepthOfFieldFocalDistance, 200.0f, 1e-3);
}
