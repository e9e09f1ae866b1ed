/*
 * Answers questions about the platform, the build, frame times and the kind of world, and holds
 * the interface scale and a segment-against-sphere test. The console model queries first ask
 * GetCurrentPlatformType and answer Invalid on any other platform. Several build and region
 * answers are worked out at the first call and kept in function statics for the rest of the
 * process. The interface scale lives in the default object of the interface settings, so its
 * getter and setter share one value.
 */
#include "OstraBlueprintFunctionLibrary.h"
#include "OstraHardware.h"
#include "Core/BuildConfiguration.h"
#include "Core/Internationalization.h"
#include "Core/PlatformMisc.h"
#include "Core/PlatformProperties.h"
#include "Core/StringUtils.h"
#include "Framework/CollisionQueries.h"
#include "Framework/Engine.h"
#include "Framework/RenderRecords.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "UI/SlateWidget.h"
#include "UI/UserInterfaceSettings.h"
#include "UI/UserWidget.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

QS_IMPLEMENT_ABSTRACT_CLASS(UOstraBlueprintFunctionLibrary, "OstraUtils")
QS_IMPLEMENT_ABSTRACT_CLASS(UOstraBlueprintMath, "OstraUtils")
QS_IMPLEMENT_ABSTRACT_CLASS(UOstraSlateFunctionLibrary, "OstraUtils")

EOstraPlatformType UOstraBlueprintFunctionLibrary::GetCurrentPlatformType()
{
    // A run that plays a console (FPlatformProperties' name) is that console; every other one is the desktop game.
    const FString& Platform = FPlatformProperties::PlatformName();
    if (QS::EqualsIgnoreCase(Platform, "XSX"))
    {
        return EOstraPlatformType::XboxSeries;
    }
    if (QS::EqualsIgnoreCase(Platform, "PS5"))
    {
        return EOstraPlatformType::PS5;
    }
    // Reached only when neither console name matched, so the hardware check separates a desktop PC
    // from the handhelds.
    if (!OstraHardware::IsHandheldApuHardware())
    {
        return EOstraPlatformType::Windows;
    }
    const char* SteamDeck = std::getenv("SteamDeck");
    // getenv gives null for an unset variable, hence the test before the comparison. Any value but
    // "1" counts as another handheld.
    return SteamDeck && QS::EqualsIgnoreCase(SteamDeck, "1") ? EOstraPlatformType::SteamDeck : EOstraPlatformType::PCHandheld;
}

EOstraPS5ConsoleType UOstraBlueprintFunctionLibrary::GetCurrentPS5PlatformType()
{
    if (GetCurrentPlatformType() != EOstraPlatformType::PS5)
    {
        return EOstraPS5ConsoleType::Invalid;
    }
    // A model name that is not recognised falls back to the base console.
    return QS::EqualsIgnoreCase(FPlatformMisc::GetConsoleModel(), "PS5Pro") ? EOstraPS5ConsoleType::PS5Pro
                                                                             : EOstraPS5ConsoleType::PS5;
}

EOstraXboxSeriesConsoleType UOstraBlueprintFunctionLibrary::GetCurrentXboxSeriesPlatformType()
{
    if (GetCurrentPlatformType() != EOstraPlatformType::XboxSeries)
    {
        return EOstraXboxSeriesConsoleType::Invalid;
    }
    const bool bSeriesX = QS::EqualsIgnoreCase(FPlatformMisc::GetConsoleModel(), "XboxSeriesX");
    // Any model other than XboxSeriesX, an unknown one included, is reported as Series S.
    return bSeriesX ? EOstraXboxSeriesConsoleType::XboxSeriesX : EOstraXboxSeriesConsoleType::XboxSeriesS;
}

EOstraSKURegion UOstraBlueprintFunctionLibrary::GetSKURegion()
{
    static const EOstraSKURegion Region = EOstraSKURegion::Global;
    return Region;
}

FString UOstraBlueprintFunctionLibrary::GetCurrentTitleID()
{
    static const FString TitleId = "NONE";
    return TitleId;
}

FString UOstraBlueprintFunctionLibrary::GetGeoLocationCountryCode()
{
    // Read once, so a region changed while the game runs is not noticed.
    static const FString Code = FInternationalization::GetCurrentRegion();
    return Code;
}

FText UOstraBlueprintFunctionLibrary::GetDisplayProjectVersion()
{
    static const FText Version = FText::FromString("1.2.0");
    return Version;
}

FString UOstraBlueprintFunctionLibrary::ChangelistOfBuildVersion(std::string_view BuildVersion)
{
    const size_t At = BuildVersion.find("CL-");
    // Takes everything after the first "CL-", not just digits: "Main-CL-123-Test" gives
    // "123-Test". Without the marker the answer is "0".
    return At == std::string_view::npos ? FString("0") : FString(BuildVersion.substr(At + 3));
}

FText UOstraBlueprintFunctionLibrary::GetDisplayProjectChangelist()
{
    static const FText Changelist = FText::FromString(ChangelistOfBuildVersion(FBuildConfiguration::GetBuildVersion()));
    return Changelist;
}

float UOstraBlueprintFunctionLibrary::GetGameFrameTime() { return FRenderRecords::CyclesToMilliseconds(FRenderRecords::FrameTimes().GameThread); }
float UOstraBlueprintFunctionLibrary::GetRenderFrameTime() { return FRenderRecords::CyclesToMilliseconds(FRenderRecords::FrameTimes().RenderThread); }
float UOstraBlueprintFunctionLibrary::GetRHIFrameTime() { return FRenderRecords::CyclesToMilliseconds(FRenderRecords::FrameTimes().RHIThread); }
float UOstraBlueprintFunctionLibrary::GetGPUFrameTime() { return FRenderRecords::CyclesToMilliseconds(FRenderRecords::FrameTimes().GPU); }

float UOstraBlueprintFunctionLibrary::GetInterfaceScale()
{
    const auto* Settings = GetDefault<UUserInterfaceSettings>();
    return Settings ? Settings->ApplicationScale : 1.0f;
}

void UOstraBlueprintFunctionLibrary::SetInterfaceScale(float CustomUIScale)
{
    if (auto* Settings = GetMutableDefault<UUserInterfaceSettings>())
    {
        // Out-of-range requests are pulled to the nearest limit, so 5 is stored as 3 and 0.1 as
        // 0.5.
        Settings->ApplicationScale = std::clamp(CustomUIScale, 0.5f, 3.0f);
    }
}

bool UOstraBlueprintFunctionLibrary::IsGame(const UObject* InWorldContextObject)
{
    const UWorld* World = UEngine::GetWorldFromContextObject(InWorldContextObject, EGetWorldErrorMode::LogAndReturnNull);
    // Play-in-editor worlds count as a game as well; IsPIE tells them apart. No world answers
    // false.
    return World && (World->WorldType == EWorldType::Game || World->WorldType == EWorldType::PIE);
}

bool UOstraBlueprintFunctionLibrary::IsPIE(const UObject* InWorldContextObject)
{
    const UWorld* World = UEngine::GetWorldFromContextObject(InWorldContextObject, EGetWorldErrorMode::LogAndReturnNull);
    return World && World->WorldType == EWorldType::PIE;
}

void UOstraSlateFunctionLibrary::InvalidateWidget(UUserWidget* InWidget, int32 Reason)
{
    SWidget* Widget = InWidget ? InWidget->GetCachedWidget() : nullptr;
    // Invalidate receives one byte, so the test looks at the same byte: a reason of 256 would
    // arrive as 0 and is dropped here.
    if (Widget && (Reason & 0xFF) != 0)
    {
        Widget->Invalidate(uint8(Reason));
    }
}

// Finds where the segment enters the sphere by projecting the centre onto its direction. From the
// origin along (10,0,0) to a sphere at (5,0,0) with radius 2, the projection is 5, the
// discriminant 25 + 4 - 25 = 4 and the time (5 - 2) / 10 = 0.3, which puts the hit at (3,0,0),
// distance 3. A miss leaves OutHit untouched.
bool OstraMath::IntersectSegmentSphere(const FVector& Start, const FVector& Segment, const FVector& Center, double Radius, FHitResult& OutHit)
{
    constexpr double Tolerance = 1e-4;
    const double Length = Segment.Size();
    const FVector Direction = Length > Tolerance ? Segment / Length : FVector();
    const FVector ToCenter = Center - Start;
    const double Projection = ToCenter.Dot(Direction);
    // A centre level with the start or behind it is a miss, even if the start lies inside the
    // sphere.
    if (Projection < Tolerance)
    {
        return false;
    }
    // This is the squared radius minus the squared distance from the centre to the line. Below 0
    // the line passes by; exactly 0 touches and counts as a hit.
    const double Discriminant = Projection * Projection + Radius * Radius - ToCenter.SizeSquared();
    if (Discriminant < 0.0)
    {
        return false;
    }
    double Time = 0.0;
    if (Length > Tolerance)
    {
        Time = (Projection - std::sqrt(Discriminant)) / Length;
        // Past 1 the entry lies beyond the end: with a segment of (2,0,0) the example gives (5 -
        // 2) / 2 = 1.5.
        if (Time > 1.0)
        {
            return false;
        }
    }
    // A start inside the sphere gives a negative time, such as (5 - 6) / 10 = -0.1 for radius 6,
    // and the hit is then placed at the start.
    Time = std::max(Time, 0.0);
    // Clears whatever an earlier query left in the fields not set below.
    OutHit = FHitResult();
    OutHit.Time = Time;
    OutHit.Location = OutHit.ImpactPoint = Start + Segment * Time;
    OutHit.TraceStart = Start;
    OutHit.TraceEnd = Start + Segment;
    OutHit.Distance = Time * Length;
    OutHit.Normal = OutHit.ImpactNormal = (OutHit.ImpactPoint - Center).GetSafeNormal();
    OutHit.PenetrationDepth = 0.0;
    OutHit.bBlockingHit = true;
    OutHit.bStartPenetrating = false;
    return true;
}
