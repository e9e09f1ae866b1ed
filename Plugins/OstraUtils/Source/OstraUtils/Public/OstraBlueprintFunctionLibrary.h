#pragma once
// Designers' platform, build and frame-time queries, the interface scale, byte bit operations, widget
// invalidation, and the segment-against-sphere test the camera code shares.
#include "Core/Text.h"
#include "Object/BlueprintFunctionLibrary.h"

struct FHitResult;
struct FVector;
class UUserWidget;

QS_ENUM(EOstraPlatformType, uint8, Invalid = 0, Windows = 1, Mac = 2, Linux = 3, IOS = 4, Android = 5, Switch = 6, XboxSeries = 7, PS5 = 8,
        SteamDeck = 9, PCHandheld = 10, MAX = 11)
QS_ENUM(EOstraPS5ConsoleType, uint8, Invalid = 0, PS5 = 1, PS5Pro = 2, MAX = 3)
QS_ENUM(EOstraXboxSeriesConsoleType, uint8, Invalid = 0, XboxSeriesS = 1, XboxSeriesX = 2, MAX = 3)
QS_ENUM(EOstraSKURegion, uint8, Invalid = 0, Global = 1, Europe = 2, NorthAmerica = 3, Asia = 4, Japan = 5, Germany = 6, China = 7, Korea = 8,
        Japan2 = 9, MAX = 10)
// Bit flags with the values of the toolkit's invalidation reasons.
QS_ENUM(EOstraInvalidationReason, uint8, None = 0, Layout = 1, Paint = 2, Volatility = 4, ChildOrder = 8, RenderTransform = 16, Visibility = 32,
        AttributeRegistration = 64, Prepass = 128)
QS_ENUM(EProjectStage, uint8, Invalid = 0, InitialDevelopment = 1, GoldMaster = 2, Patch1 = 3, Patch2 = 4, Current = 4)

class UOstraBlueprintFunctionLibrary : public UBlueprintFunctionLibrary
{
    QS_CLASS(UOstraBlueprintFunctionLibrary, UBlueprintFunctionLibrary)
public:
    // Windows; on a handheld computer SteamDeck when the environment's "SteamDeck" is "1", else PCHandheld. A run
    // that plays a console by its platform name ("XSX", "PS5") is XboxSeries or PS5.
    static EOstraPlatformType GetCurrentPlatformType();
    static bool IsCurrentPlatformType(EOstraPlatformType InPlatformType) { return InPlatformType == GetCurrentPlatformType(); }
    // The console model (FPlatformMisc::GetConsoleModel) on its console: PS5Pro or PS5, XboxSeriesX or XboxSeriesS;
    // Invalid anywhere else, as on this desktop platform.
    static EOstraPS5ConsoleType GetCurrentPS5PlatformType();
    static EOstraXboxSeriesConsoleType GetCurrentXboxSeriesPlatformType();
    static bool IsCurrentPS5PlatformType(EOstraPS5ConsoleType Type) { return Type == GetCurrentPS5PlatformType(); }
    static bool IsCurrentXboxSeriesPlatformType(EOstraXboxSeriesConsoleType Type) { return Type == GetCurrentXboxSeriesPlatformType(); }
    static EOstraSKURegion GetSKURegion();
    static FString GetCurrentTitleID();
    // The region of the current locale (there is no system call for the user's region here); cached.
    static FString GetGeoLocationCountryCode();
    static FText GetDisplayProjectVersion();
    static FText GetDisplayProjectChangelist();
    // The part of a build version text after "CL-", or "0" without one.
    static FString ChangelistOfBuildVersion(std::string_view BuildVersion);

    // The last measured frame times, in milliseconds.
    static float GetGameFrameTime();
    static float GetRenderFrameTime();
    static float GetRHIFrameTime();
    static float GetGPUFrameTime();

    static float GetInterfaceScale();
    // Clamped to 0.5..3.0.
    static void SetInterfaceScale(float CustomUIScale);

    static bool IsShipping() { return true; }
    static bool IsDebug() { return false; }
    static bool IsDevelopment() { return false; }
    static bool IsTest() { return false; }
    static bool IsEditor() { return false; }
    static bool IsCompiledWithEditor() { return false; }
    // The object's world is a game (or play-in-editor) world; false, with the world-context error, without a world.
    static bool IsGame(const UObject* InWorldContextObject);
    static bool IsPIE(const UObject* InWorldContextObject);
};

class UOstraBlueprintMath : public UBlueprintFunctionLibrary
{
    QS_CLASS(UOstraBlueprintMath, UBlueprintFunctionLibrary)
public:
    static uint8 And_ByteByte(uint8 A, uint8 B) { return A & B; }
    static uint8 Or_ByteByte(uint8 A, uint8 B) { return A | B; }
    static uint8 Xor_ByteByte(uint8 A, uint8 B) { return A ^ B; }
    static uint8 Not_ByteByte(uint8 A) { return uint8(~A); }
};

class UOstraSlateFunctionLibrary : public UBlueprintFunctionLibrary
{
    QS_CLASS(UOstraSlateFunctionLibrary, UBlueprintFunctionLibrary)
public:
    // Invalidates the widget's live toolkit widget for the EOstraInvalidationReason bits; nothing without one.
    static void InvalidateWidget(UUserWidget* InWidget, int32 Reason);
};

namespace OstraMath
{
// The first point of the segment Start..Start+Segment inside the sphere. No hit when the centre lies behind the start
// (even with the start inside the sphere), when the line misses it, or when the sphere is beyond the segment's end.
bool IntersectSegmentSphere(const FVector& Start, const FVector& Segment, const FVector& Center, double Radius, FHitResult& OutHit);
} // namespace OstraMath
