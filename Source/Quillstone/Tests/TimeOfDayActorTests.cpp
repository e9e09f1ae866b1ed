// The sky, day-night cycle and time-of-day actors: the hour and sky time they hand on, and the sources they follow.
#include "Core/ConsoleManager.h"
#include "Core/Log.h"
#include "Core/StringUtils.h"
#include "EngineTestFixture.h"
#include "Framework/DirectionalLightComponent.h"
#include "Framework/ExponentialHeightFogComponent.h"
#include "Framework/GameInstance.h"
#include "GameFrameworkDoubles.h"
#include "GameSystem/WorldStateSystemInterface.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "TraversalTestMatchers.h"
#include "ProgressionDoubles.h"
#include "SkyCreatorWeatherPreset.h"
#include "World/DayNightCycle.h"
#include "World/DynamicSky.h"
#include "World/TimeOfDay.h"

#include <gmock/gmock.h>

namespace
{
// The level's sky blueprint: notes every event it is given.
class ATestTimeOfDay : public ATimeOfDay
{
    QS_CLASS(ATestTimeOfDay, ATimeOfDay)
public:
    // %g drops trailing zeros, so the expected texts read "hour 10.5" and "hour 1".
    void OnDayTimeChangedFromSystem(float Hour) override { Heard.push_back(QS::Printf("hour %g", Hour)); }
    void OnDayTimeInterpolationStartedFromSystem() override { Heard.push_back("interpolation started"); }
    void OnDayTimeInterpolationFinishedFromSystem() override { Heard.push_back("interpolation finished"); }
    void OnDayTimeChangedFromChapel(int32 TimeSegments) override { Heard.push_back(QS::Printf("chapel %d", TimeSegments)); }
    void OnChangedWeatherPresetFromSystem(USkyCreatorWeatherPreset* Preset, float BlendTime, float FogMinHeight, float FogTargetHeight,
                                          bool bFromQuestNode) override
    {
        // A missing preset is written as "none", so a report without a preset still leaves an
        // entry with its numbers.
        Heard.push_back(QS::Printf("weather %s %g %g %g %s", Preset ? Preset->GetName().c_str() : "none", BlendTime, FogMinHeight, FogTargetHeight,
                                   bFromQuestNode ? "quest" : "script"));
    }
    void BP_OnCharacterDirectionalIntensityMultiplierChanged(float NewIntensity) override { Heard.push_back(QS::Printf("intensity %g", NewIntensity)); }
    void BP_OnCharacterDirectionalTemperatureOffsetChanged(float NewOffset) override { Heard.push_back(QS::Printf("temperature %g", NewOffset)); }
    // Grows from the spawn on, and the hour taken at begin play is already in it; tests clear it
    // before the part they check.
    std::vector<FString> Heard;
};

// Sky blueprints with a "Time Of Day" of the expected type and of another.
class ATestDynamicSky : public ADynamicSky
{
    QS_CLASS(ATestDynamicSky, ADynamicSky)
public:
    // -1 is no time the clock gives, so a sky that was left alone can be told from one set to
    // midnight.
    double TimeOfDay = -1.0;
};
class ATestFloatSky : public ADynamicSky
{
    QS_CLASS(ATestFloatSky, ADynamicSky)
public:
    float TimeOfDay = -1.0f;
};

// The clock counts milliseconds: 3,600,000 make an hour, so 37,800,000 is 10.5 hours.
constexpr int64 Hour = 3600000;

class TimeOfDayActorsTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The doubles go in before the engine starts, so that its game instance and world create
        // them as their subsystems. TearDown goes the other way and stops the engine before it
        // takes them out.
        InstallGameFrameworkDoubles({}, {UTestChapelSystem::StaticClass()}, {UChapelSystemInterface::StaticClass()});
        FEngineTest::SetUp();
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    // Null if the clock in place is not the double; the first test asserts that it is.
    UTestTimeSystem* Time() const { return Cast<UTestTimeSystem>(GameInstance()->GetSubsystem<UTimeSystemInterface>()); }
};
} // namespace

// The two skies register their field as "Time Of Day", spaces included. The property is found by
// that name, not by the C++ one.
QS_IMPLEMENT_CLASS(ATestTimeOfDay, "QuillstoneTests")
QS_IMPLEMENT_CLASS(ATestDynamicSky, "QuillstoneTests", [](auto& C) { C.Property("Time Of Day", &ATestDynamicSky::TimeOfDay); })
QS_IMPLEMENT_CLASS(ATestFloatSky, "QuillstoneTests", [](auto& C) { C.Property("Time Of Day", &ATestFloatSky::TimeOfDay); })

TEST_F(TimeOfDayActorsTest, EachActorHandsOnTheHourOrSkyTimeOfTheClock)
{
    struct FCase
    {
        int64 Time;
        float Hour;
        double SkyTime;
    };
    // The sky time is a hundred to the hour: 10.5 hours give 1050. 86,400,000 is a full day and
    // wraps to 0, and six hours into the second day give 6 and 600.
    const FCase Cases[] = {{37800000, 10.5f, 1050.0}, {86400000, 0.0f, 0.0}, {86400000 + 6 * Hour, 6.0f, 600.0}, {45000000, 12.5f, 1250.0}};
    ASSERT_NE(Time(), nullptr);
    auto* Sky = World()->SpawnActor<ATestDynamicSky>();
    auto* Cycle = World()->SpawnActor<ADayNightCycle>();
    auto* Relay = World()->SpawnActor<ATestTimeOfDay>();
    for (const FCase& Case : Cases)
    {
        // Emptied for each row, so the comparison also proves that one clock change makes one
        // report.
        Relay->Heard.clear();
        Time()->MoveClockTo(Case.Time);
        EXPECT_FLOAT_EQ(Cycle->SolarTime, Case.Hour) << Case.Time;
        EXPECT_NEAR(Sky->TimeOfDay, Case.SkyTime, 1e-3) << Case.Time;
        EXPECT_EQ(Relay->Heard, std::vector<FString>{QS::Printf("hour %g", Case.Hour)}) << Case.Time;
    }
    // The sky time is the single-precision product, widened.
    Time()->MoveClockTo(37800001);
    // A float of this size moves in steps of 4, so 37,800,001 becomes 37,800,000 before the
    // multiplication. Exact equality is meant: the product worked out in double precision would
    // differ.
    EXPECT_EQ(Sky->TimeOfDay, double(37800001.0f * (1.0f / 36000.0f)));
}

TEST_F(TimeOfDayActorsTest, AtBeginPlayTheRelayAndSkyTakeTheClockButTheCycleWaitsForAChange)
{
    // Written straight into the field, which announces nothing. What the actors know afterwards
    // they have read for themselves at begin play; the cycle stays at 0 since it does not read.
    Time()->CurrentTime = 37800000;
    auto* Sky = World()->SpawnActor<ATestDynamicSky>();
    auto* Cycle = World()->SpawnActor<ADayNightCycle>();
    auto* Relay = World()->SpawnActor<ATestTimeOfDay>();
    EXPECT_EQ(Sky->TimeOfDay, 1050.0);
    EXPECT_EQ(Cycle->SolarTime, 0.0f);
    EXPECT_EQ(Relay->Heard, std::vector<FString>{"hour 10.5"});
}

TEST_F(TimeOfDayActorsTest, AClockThatIsNotReadyIsNeitherReadNorBound)
{
    // Set before the spawns, because the actors look at the clock when they begin play.
    Time()->bReady = false;
    Time()->CurrentTime = 37800000;
    auto* Sky = World()->SpawnActor<ATestDynamicSky>();
    auto* Cycle = World()->SpawnActor<ADayNightCycle>();
    auto* Relay = World()->SpawnActor<ATestTimeOfDay>();
    // A bound actor would hear this move, so values still at their start show that nothing was
    // bound, and not just that nothing was read.
    Time()->MoveClockTo(45000000);
    EXPECT_EQ(Sky->TimeOfDay, -1.0);
    EXPECT_EQ(Cycle->SolarTime, 0.0f);
    EXPECT_TRUE(Relay->Heard.empty());
}

TEST_F(TimeOfDayActorsTest, TheRelayPassesInterpolationChapelAndWeatherReports)
{
    auto* Relay = World()->SpawnActor<ATestTimeOfDay>();
    Relay->Heard.clear();
    Time()->Interpolation.Broadcast(ETimeInterpolationAction::Started);
    // Neither the started nor the finished value, so it must leave no entry between the two.
    Time()->Interpolation.Broadcast(ETimeInterpolationAction(2));
    Time()->Interpolation.Broadcast(ETimeInterpolationAction::Finished);
    World()->GetSubsystem<UChapelSystemInterface>()->OnChapelDayTimeChanged.Broadcast(3);
    auto* Preset = NewObject<USkyCreatorWeatherPreset>(GameInstance(), USkyCreatorWeatherPreset::StaticClass(), FName("Storm"));
    auto* WorldState = GameInstance()->GetSubsystem<UWorldStateSystemInterface>();
    WorldState->ChangeWeather(Preset, 2.0f, 100.0f, 400.0f, FName("Quest"), true);
    // The game instance is no weather preset. The report still goes out, without a preset, and the
    // flag alone turns "quest" into "script".
    WorldState->ChangeWeather(GameInstance(), 1.0f, 0.0f, 0.0f, FName("Script"), false);
    EXPECT_EQ(Relay->Heard, (std::vector<FString>{"interpolation started", "interpolation finished", "chapel 3", "weather Storm 2 100 400 quest",
                                                  "weather none 1 0 0 script"}));
}

TEST_F(TimeOfDayActorsTest, LightingVariablesReachEveryLiveRelayAndEndPlayUnbindsEverything)
{
    auto* First = World()->SpawnActor<ATestTimeOfDay>();
    auto* Second = World()->SpawnActor<ATestTimeOfDay>();
    First->Heard.clear();
    Second->Heard.clear();
    // Set when both relays are already live, so the values must arrive through the change itself.
    // The scoped variables go back when the test ends, since the console outlives it.
    FScopedConsoleVariable Intensity("ov.Lighting.CharacterDirectionalIntensityMultiplier", "2.5");
    FScopedConsoleVariable Temperature("ov.Lighting.CharacterDirectionalTemperatureOffset", "-300");
    EXPECT_EQ(ATimeOfDay::GetCharacterDirectionalIntensityMultiplier(), 2.5f);
    EXPECT_EQ(ATimeOfDay::GetCharacterDirectionalTemperatureOffset(), -300.0f);
    const std::vector<FString> Both{"intensity 2.5", "temperature -300"};
    EXPECT_EQ(First->Heard, Both);
    EXPECT_EQ(Second->Heard, Both);

    // From here on the first relay is the control: it still hears all four sources, so the silence
    // of the second comes from its unbinding and not from a source that failed to report.
    Second->Destroy();
    First->Heard.clear();
    Intensity.Set("0.5");
    Time()->MoveClockTo(Hour);
    Time()->Interpolation.Broadcast(ETimeInterpolationAction::Started);
    World()->GetSubsystem<UChapelSystemInterface>()->OnChapelDayTimeChanged.Broadcast(1);
    EXPECT_EQ(First->Heard, (std::vector<FString>{"intensity 0.5", "hour 1", "interpolation started", "chapel 1"}));
    EXPECT_EQ(Second->Heard, Both) << "an ended relay hears nothing more";
}

TEST_F(TimeOfDayActorsTest, ASkyWhoseTimeOfDayIsNoDoubleIsLeftAloneAndReportedOnce)
{
    FLogCapture Log;
    Time()->CurrentTime = 12 * Hour;
    // Two skies begin play and the clock then moves, yet one line is logged: the report is made
    // once and not per sky. The -1 shows that no double was written into the float.
    auto* First = World()->SpawnActor<ATestFloatSky>();
    auto* Second = World()->SpawnActor<ATestFloatSky>();
    Time()->MoveClockTo(13 * Hour);
    EXPECT_EQ(First->TimeOfDay, -1.0f);
    EXPECT_EQ(Second->TimeOfDay, -1.0f);
    EXPECT_EQ(Log.Count("\"Time Of Day\" is float, not double"), 1);
    // A sky without the property at all is silent.
    World()->SpawnActor<ADynamicSky>();
    // The total is still the one from before, so this sky has added no line.
    EXPECT_EQ(Log.Count("Time Of Day"), 1);
}

TEST_F(TimeOfDayActorsTest, TheLightAndFogSettersWriteOnlyTheViewDistanceThroughARefresh)
{
    auto* Relay = World()->SpawnActor<ATestTimeOfDay>();
    auto* Sun = NewObject<UDirectionalLightComponent>(Relay);
    auto* Fog = NewObject<UExponentialHeightFogComponent>(Relay);
    Relay->SetCastCloudsShadows(Sun, true);
    Relay->SetCloudShadowStrength(Sun, 0.25f);
    Relay->SetCloudShadowOnAtmosphereStrength(Sun, 0.5f);
    Relay->SetCloudShadowOnSurfaceStrength(Sun, 0.75f);
    Relay->SetFogDistance(Fog, 800.0f);
    EXPECT_TRUE(Sun->bCastCloudShadows);
    EXPECT_EQ(Sun->CloudShadowStrength, 0.25f);
    EXPECT_EQ(Sun->CloudShadowOnAtmosphereStrength, 0.5f);
    EXPECT_EQ(Sun->CloudShadowOnSurfaceStrength, 0.75f);
    EXPECT_EQ(Fog->VolumetricFogNearFadeInDistance, 800.0f);
    // The five setters above write their field and leave the render state alone. Checking the sum
    // before the view distance is set ties the single refresh below to that setter.
    EXPECT_EQ(Sun->RenderStateDirtyCount + Fog->RenderStateDirtyCount, 0);
    Relay->SetViewDistance(Fog, 12000.0f);
    EXPECT_EQ(Fog->VolumetricFogDistance, 12000.0f);
    EXPECT_EQ(Fog->RenderStateDirtyCount, 1);
    // Without components nothing happens.
    Relay->SetCastCloudsShadows(nullptr, true);
    Relay->SetCloudShadowStrength(nullptr, 1.0f);
    Relay->SetFogDistance(nullptr, 1.0f);
    Relay->SetViewDistance(nullptr, 1.0f);
}
