/*
 * Checks the designers' query functions, the handheld detection, the byte and widget helpers and
 * the segment-against-sphere test, largely through tables of cases. Many inputs are process-wide
 * (the platform name, console model, processor brand, environment, interface scale and frame
 * times), so tests that change them put them back before they end. An early exit from such a test
 * would leave its values to the tests that follow.
 */
#include "OstraBlueprintFunctionLibrary.h"
#include "OstraHardware.h"
#include "EngineTestFixture.h"
#include "Core/Internationalization.h"
#include "Core/Log.h"
#include "Core/PlatformMisc.h"
#include "Core/PlatformProperties.h"
#include "Framework/CollisionQueries.h"
#include "Framework/RenderRecords.h"
#include "UI/SlateWidget.h"
#include "UI/UserWidget.h"

#include <gtest/gtest.h>

#include <cstdlib>

using Lib = UOstraBlueprintFunctionLibrary;

TEST(OstraBlueprintLibraryTest, BuildAndPlatformQueriesAnswerAsTheShippedDesktopBuild)
{
    EXPECT_TRUE(Lib::IsShipping());
    EXPECT_FALSE(Lib::IsDebug() || Lib::IsDevelopment() || Lib::IsTest() || Lib::IsEditor() || Lib::IsCompiledWithEditor());
    EXPECT_EQ(Lib::GetDisplayProjectVersion().ToString(), "1.2.0");
    EXPECT_EQ(Lib::GetCurrentTitleID(), "NONE");
    EXPECT_EQ(Lib::GetSKURegion(), EOstraSKURegion::Global);
    // With no console name set, both console model queries must answer Invalid and not a default
    // model.
    EXPECT_EQ(Lib::GetCurrentPS5PlatformType(), EOstraPS5ConsoleType::Invalid);
    EXPECT_TRUE(Lib::IsCurrentXboxSeriesPlatformType(EOstraXboxSeriesConsoleType::Invalid));
    EXPECT_EQ(Lib::ChangelistOfBuildVersion("++Quillstone+Release-CL-123456"), "123456");
    EXPECT_EQ(Lib::ChangelistOfBuildVersion("++Quillstone+Release"), "0");
    EXPECT_EQ(Lib::GetDisplayProjectChangelist().ToString(), "0");
}

TEST(OstraBlueprintLibraryTest, AHandheldIsASteamDeckOnlyWhenTheEnvironmentSaysOne)
{
    // Without an override the detection says no handheld, so the "SteamDeck" variable is not what
    // decides here.
    EXPECT_EQ(Lib::GetCurrentPlatformType(), EOstraPlatformType::Windows);
    OstraHardware::SetHandheldApuHardwareOverride(true);
    // "11" shows that the whole value is compared and not just its first character. The unset case
    // comes last on purpose: it leaves the environment without the variable, and the check after
    // the loop relies on that to get PCHandheld.
    for (const auto& [Value, Expected] : std::vector<std::pair<const char*, EOstraPlatformType>>{
             {"1", EOstraPlatformType::SteamDeck}, {"0", EOstraPlatformType::PCHandheld}, {"11", EOstraPlatformType::PCHandheld}, {nullptr, EOstraPlatformType::PCHandheld}})
    {
        if (Value)
        {
            // The last argument makes setenv overwrite, without which the value of the previous
            // round would stay.
            setenv("SteamDeck", Value, 1);
        }
        else
        {
            unsetenv("SteamDeck");
        }
        EXPECT_EQ(Lib::GetCurrentPlatformType(), Expected) << (Value ? Value : "unset");
    }
    EXPECT_TRUE(Lib::IsCurrentPlatformType(EOstraPlatformType::PCHandheld));
    // The override outlives the test, so it is dropped here; otherwise later tests would see a
    // handheld.
    OstraHardware::SetHandheldApuHardwareOverride(std::nullopt);
}

TEST(OstraBlueprintLibraryTest, ARunThatPlaysAConsoleIsThatConsoleOfItsModel)
{
    using P5 = EOstraPS5ConsoleType;
    using XS = EOstraXboxSeriesConsoleType;
    struct FCase
    {
        const char* Platform;
        const char* Model;
        EOstraPlatformType Type;
        P5 PS5;
        XS Xbox;
    };
    // The platform name picks the console and the model only refines it. An empty model on "XSX"
    // falls back to XboxSeriesS, and a model of the other console on "PS5" falls back to the plain
    // PS5. "Linux" is no console name, so its "PS5Pro" model is ignored and the type stays
    // Windows.
    const FCase Cases[] = {
        {"XSX", "XboxSeriesX", EOstraPlatformType::XboxSeries, P5::Invalid, XS::XboxSeriesX},
        {"XSX", "", EOstraPlatformType::XboxSeries, P5::Invalid, XS::XboxSeriesS},
        {"PS5", "PS5Pro", EOstraPlatformType::PS5, P5::PS5Pro, XS::Invalid},
        {"PS5", "XboxSeriesX", EOstraPlatformType::PS5, P5::PS5, XS::Invalid},
        {"Linux", "PS5Pro", EOstraPlatformType::Windows, P5::Invalid, XS::Invalid},
    };
    for (const FCase& Case : Cases)
    {
        FPlatformProperties::SetPlatformNameForTests(Case.Platform);
        FPlatformMisc::SetConsoleModelForTests(Case.Model);
        EXPECT_EQ(Lib::GetCurrentPlatformType(), Case.Type) << Case.Platform;
        EXPECT_EQ(Lib::GetCurrentPS5PlatformType(), Case.PS5) << Case.Platform << " " << Case.Model;
        EXPECT_EQ(Lib::GetCurrentXboxSeriesPlatformType(), Case.Xbox) << Case.Platform << " " << Case.Model;
    }
    // Empty texts end the console run, so that later tests get the desktop answers again.
    FPlatformProperties::SetPlatformNameForTests("");
    FPlatformMisc::SetConsoleModelForTests("");
}

TEST(OstraHardwareTest, AHandheldIsKnownByItsDeviceFormOrAProcessorMadeForOneAndDecidedOncePerProcess)
{
    // A desktop: neither value.
    EXPECT_FALSE(OstraHardware::IsHandheldApuHardware());
    struct FCase
    {
        const char* Brand;
        std::optional<int32> DeviceForm;
        bool bHandheld;
    };
    const FCase Cases[] = {
        {"AMD Custom APU 0405", std::nullopt, true},
        {"AMD Custom APU 0932", std::nullopt, true},
        {"AMD Ryzen 7 7840U w/ Radeon 780M Graphics", std::nullopt, false},
        {"amd custom apu 0405", std::nullopt, false}, // matched exactly
        {"AMD Custom APU 0405 ", std::nullopt, false},
        {"Intel(R) Core(TM) i7-1260P", 46, true},    // the device form, whatever the processor
        {"Intel(R) Core(TM) i7-1260P", 3, false},
        {"AMD Custom APU 0932", 3, true},
    };
    for (const FCase& Case : Cases)
    {
        FPlatformMisc::SetCPUBrandForTests(Case.Brand);
        FPlatformMisc::SetDeviceFormForTests(Case.DeviceForm);
        // The -1 appears only in the failure message, where it marks a case without a device form.
        EXPECT_EQ(OstraHardware::DetectHandheldDevice(), Case.bHandheld) << Case.Brand << " " << Case.DeviceForm.value_or(-1);
    }
    // The brand and device form of the last row are still set here, so a false answer shows that
    // later changes to them do not reach IsHandheldApuHardware.
    EXPECT_FALSE(OstraHardware::IsHandheldApuHardware()) << "the first answer holds for the process";
    FPlatformMisc::SetCPUBrandForTests("");
    FPlatformMisc::SetDeviceFormForTests(std::nullopt);
}

TEST(OstraBlueprintLibraryTest, TheInterfaceScaleIsClampedAndFrameTimesAreInMilliseconds)
{
    // One value below the range, one above it and one inside, which must come back unchanged.
    for (const auto& [Asked, Stored] : std::vector<std::pair<float, float>>{{0.2f, 0.5f}, {4.0f, 3.0f}, {1.25f, 1.25f}})
    {
        Lib::SetInterfaceScale(Asked);
        EXPECT_FLOAT_EQ(Lib::GetInterfaceScale(), Stored);
    }
    // The scale is kept between calls, so it goes back to 1.0 for the tests that follow.
    Lib::SetInterfaceScale(1.0f);
    // The records are in units of 100 nanoseconds, 10,000 to the millisecond: 166,667 reads as
    // 16.6667 ms and 80,000 as 8 ms. The order is game, render, RHI, GPU.
    FRenderRecords::FrameTimes() = {166'667, 80'000, 10'000, 0};
    EXPECT_NEAR(Lib::GetGameFrameTime(), 16.6667f, 1e-3f);
    EXPECT_FLOAT_EQ(Lib::GetRenderFrameTime(), 8.0f);
    EXPECT_FLOAT_EQ(Lib::GetRHIFrameTime(), 1.0f);
    EXPECT_FLOAT_EQ(Lib::GetGPUFrameTime(), 0.0f);
    FRenderRecords::FrameTimes() = {};
}

TEST(OstraBlueprintLibraryTest, ByteOperationsAndWidgetInvalidation)
{
    EXPECT_EQ(UOstraBlueprintMath::And_ByteByte(0b1100, 0b1010), 0b1000);
    EXPECT_EQ(UOstraBlueprintMath::Or_ByteByte(0b1100, 0b1010), 0b1110);
    EXPECT_EQ(UOstraBlueprintMath::Xor_ByteByte(0b1100, 0b1010), 0b0110);
    // The complement is computed as an int, so the cast back to uint8 matters: ~0x0F has its upper
    // bits set, and only the low byte, 0xF0, may remain.
    EXPECT_EQ(UOstraBlueprintMath::Not_ByteByte(0x0F), 0xF0);

    auto* Widget = NewObject<UUserWidget>();
    // Both calls must return quietly: the widget has no toolkit widget until TakeWidget builds
    // one, and the second has no widget at all.
    UOstraSlateFunctionLibrary::InvalidateWidget(Widget, 2); // no toolkit widget yet
    UOstraSlateFunctionLibrary::InvalidateWidget(nullptr, 2);
    SWidget& Slate = *Widget->TakeWidget();
    UOstraSlateFunctionLibrary::InvalidateWidget(Widget, 0);
    // A reason of 0 must leave no mark, which also gives the next check a clean start.
    EXPECT_EQ(Slate.GetInvalidationReasons(), 0);
    UOstraSlateFunctionLibrary::InvalidateWidget(Widget, int32(EOstraInvalidationReason::Prepass) | int32(EOstraInvalidationReason::Volatility));
    // Asked for are 128 and 4, but 133 is stored: the invalidation brings in the Layout bit, 1, as
    // well. The Volatility bit also causes one volatility update.
    EXPECT_EQ(Slate.GetInvalidationReasons(), 128 | 4 | 1);
    EXPECT_EQ(Slate.GetVolatilityUpdates(), 1);
    Widget->MarkAsGarbage();
}

TEST(OstraBlueprintLibraryTest, SegmentAgainstSphere)
{
    struct FCase
    {
        const char* Name;
        FVector Start, Segment, Center;
        double Radius;
        bool bHit;
        double Time;
    };
    // Time is the fraction of the segment travelled. Straight ahead, the sphere begins at 50 - 10
    // = 40, and 40 of 100 gives 0.4. A start already inside, at 45, hits at time 0 if the centre
    // is ahead. With the centre level with the start there is no hit, although the start is 5 from
    // it and the radius is 10: the centre must lie strictly ahead. The zero-length segment must be
    // refused as it has no direction.
    const FCase Cases[] = {
        {"straight ahead", {0, 0, 0}, {100, 0, 0}, {50, 0, 0}, 10, true, 0.4},
        {"beyond the end", {0, 0, 0}, {100, 0, 0}, {200, 0, 0}, 10, false, 0},
        {"passes beside", {0, 0, 0}, {100, 0, 0}, {50, 20, 0}, 10, false, 0},
        {"start inside, centre ahead", {45, 0, 0}, {100, 0, 0}, {50, 0, 0}, 10, true, 0},
        {"behind the start, start inside", {0, 0, 0}, {100, 0, 0}, {-5, 0, 0}, 10, false, 0},
        {"centre level with the start", {0, 0, 0}, {100, 0, 0}, {0, 5, 0}, 10, false, 0},
        {"no segment", {0, 0, 0}, {0, 0, 0}, {50, 0, 0}, 10, false, 0},
    };
    for (const FCase& Case : Cases)
    {
        FHitResult Hit;
        // An assertion, because the fields of Hit checked below mean nothing if the answer itself
        // is wrong.
        ASSERT_EQ(OstraMath::IntersectSegmentSphere(Case.Start, Case.Segment, Case.Center, Case.Radius, Hit), Case.bHit) << Case.Name;
        if (Case.bHit)
        {
            EXPECT_NEAR(Hit.Time, Case.Time, 1e-9) << Case.Name;
            EXPECT_NEAR(Hit.Distance, Case.Time * Case.Segment.Size(), 1e-9) << Case.Name;
            EXPECT_TRUE(Hit.bBlockingHit);
            EXPECT_EQ(Hit.TraceEnd, Case.Start + Case.Segment);
        }
    }
    FHitResult Hit;
    ASSERT_TRUE(OstraMath::IntersectSegmentSphere({0, 0, 0}, {100, 0, 0}, {50, 0, 0}, 10, Hit));
    // The hit lies on the near surface, and the normal points from the centre out to it, back
    // towards the start.
    EXPECT_EQ(Hit.ImpactPoint, FVector(40, 0, 0));
    EXPECT_EQ(Hit.ImpactNormal, FVector(-1, 0, 0));
}

TEST_F(FEngineTest, GameWorldQueriesNeedAWorld)
{
    EXPECT_TRUE(Lib::IsGame(World()));
    EXPECT_FALSE(Lib::IsPIE(World()));
    // The capture has to exist before the query, or the error that IsGame logs would be missed.
    FLogCapture Log;
    // A widget made without an owner leads to no world, so IsGame answers false instead of
    // failing.
    auto* Orphan = NewObject<UUserWidget>();
    EXPECT_FALSE(Lib::IsGame(Orphan));
    EXPECT_TRUE(Log.Contains("has no world"));
    // The region comes from the culture name: "de-DE" carries one and "en" does not, which gives
    // an empty text. The region is read directly because GetGeoLocationCountryCode caches its
    // answer and might not follow the switch.
    FInternationalization::SetCurrentCulture("de-DE");
    EXPECT_EQ(FInternationalization::GetCurrentRegion(), "DE");
    FInternationalization::SetCurrentCulture("en");
    EXPECT_EQ(FInternationalization::GetCurrentRegion(), "");
}
