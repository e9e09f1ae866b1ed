/*
 * Runs an engine with the project's viewport client and counts how often its tick feeds the
 * significance manager. The tests write the view location and the accumulated time directly, tick
 * by hand, and compare the manager's update counter before and after. They cover the distance and
 * time thresholds, what is handed over and recorded, a world without a manager, and the project
 * setting that turns the feed off.
 */
#include "EngineTestFixture.h"
#include "QuillstoneGameViewportClient.h"
#include "Settings/QuillstoneSignificanceSettings.h"
#include "Framework/SignificanceManager.h"

namespace
{
class ViewportSignificance : public FEngineTest
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        return {{"Engine", "[/Script/Engine.Engine]\nGameViewportClientClassName=/Script/Quillstone.QuillstoneGameViewportClient\n"}};
    }
    UQuillstoneGameViewportClient* Viewport() const { return Cast<UQuillstoneGameViewportClient>(Engine()->GameViewport); }
    int32 Updates() const { return USignificanceManager::Get(World())->GetNumUpdates(); }
};
} // namespace

TEST_F(ViewportSignificance, SendsTheViewpointOnlyAfterMoreThanTwentyUnitsOrMoreThanASecond)
{
    struct FCase
    {
        const char* What;
        FVector Move;
        int32 Ticks; // ticks of 0.25 s after the move
        int32 ExpectedUpdates;
    };
    // The expected counts fit a check made before the tick adds its own delta: the fifth
    // quarter-second tick still sees 1.0, the sixth sees 1.25. The diagonal passes because sqrt(15
    // * 15 + 15 * 15) is about 21.2, although neither axis alone reaches 20.
    const FCase Cases[] = {
        {"21 units update in the same tick", FVector(21, 0, 0), 1, 1},
        // Four ticks bring the accumulator to exactly 1 s, which is not above it; the fifth goes beyond.
        {"19 units wait for the time accumulator", FVector(19, 0, 0), 5, 0},
        {"19 units update once more than a second has accumulated", FVector(19, 0, 0), 6, 1},
        {"diagonal beyond 20 updates", FVector(15, 15, 0), 1, 1},
        {"vertical movement never counts as distance", FVector(0, 0, 5000), 5, 0},
    };
    for (const FCase& Case : Cases)
    {
        UQuillstoneGameViewportClient* V = Viewport();
        // All cases share one viewport client, so position and time left by the previous case must
        // be cleared first.
        V->SignificanceViewLocation = FVector();
        V->LastSignificanceViewLocation = FVector();
        V->TimeSinceSignificanceUpdate = 0.0f;
        const int32 Before = Updates();
        V->SignificanceViewLocation = Case.Move;
        for (int32 I = 0; I < Case.Ticks; ++I)
        {
            V->Tick(0.25f);
        }
        EXPECT_EQ(Updates() - Before, Case.ExpectedUpdates) << Case.What;
    }
}

TEST_F(ViewportSignificance, HandsTheManagerTheViewpointWithIdentityRotationAndResetsTheTime)
{
    UQuillstoneGameViewportClient* V = Viewport();
    V->SignificanceViewLocation = FVector(100, 50, 7);
    V->Tick(0.016f);
    const auto& Viewpoints = USignificanceManager::Get(World())->GetViewpoints();
    ASSERT_EQ(Viewpoints.size(), 1u);
    EXPECT_EQ(Viewpoints[0].GetTranslation(), FVector(100, 50, 7));
    EXPECT_TRUE(Viewpoints[0].GetRotation().IsIdentity());
    EXPECT_EQ(V->LastSignificanceViewLocation, FVector(100, 50, 7));
    EXPECT_EQ(V->TimeSinceSignificanceUpdate, 0.0f);
}

TEST_F(ViewportSignificance, WithoutAManagerTheLocationIsStillRecordedAndTheTimeReset)
{
    // The flag has to be off while the world is set up, so the running engine is shut down and
    // started again. The flag is static and would affect later tests, so it is put back before the
    // assertion, which can leave the test early.
    Loop.Exit();
    USignificanceManager::bCreateForGameWorlds = false;
    FEngineTest::SetUp();
    USignificanceManager::bCreateForGameWorlds = true;
    ASSERT_EQ(USignificanceManager::Get(World()), nullptr);
    UQuillstoneGameViewportClient* V = Viewport();
    V->TimeSinceSignificanceUpdate = 0.5f;
    V->SignificanceViewLocation = FVector(30, 0, 0);
    V->Tick(0.016f);
    EXPECT_EQ(V->LastSignificanceViewLocation, FVector(30, 0, 0));
    EXPECT_EQ(V->TimeSinceSignificanceUpdate, 0.0f);
}

namespace
{
class ViewportSignificanceDisabled : public ViewportSignificance
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        // Keep the base entry: without the viewport class it names, the cast in Viewport() would
        // give null.
        auto Config = ViewportSignificance::GetConfig();
        Config["Game"] = "[/Script/Quillstone.QuillstoneSignificanceSettings]\nSignificanceEnabled=False\n";
        return Config;
    }
};
} // namespace

TEST_F(ViewportSignificanceDisabled, NeverFeedsTheManagerWhenTheProjectSettingIsOff)
{
    EXPECT_FALSE(Viewport()->bSignificanceEnabled);
    Viewport()->SignificanceViewLocation = FVector(5000, 0, 0);
    Loop.TickFrames(120);
    EXPECT_EQ(Updates(), 0);
}
