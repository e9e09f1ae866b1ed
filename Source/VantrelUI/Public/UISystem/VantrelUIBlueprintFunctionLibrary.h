#pragma once
// UI helpers for screens and designer scripts: atlas regions, the angle of a radial menu's entry, and widget lookups
// and containment by their laid-out geometry. Game thread only.
#include "Core/Box2D.h"
#include "Core/Color.h"
#include "Core/Math.h"
#include "Object/BlueprintFunctionLibrary.h"

class ISlateTextureAtlasInterface;
class UDynamicEntryBox;
class UTexture;
class UUserWidget;
class UWidget;

class UVantrelUIBlueprintFunctionLibrary : public UBlueprintFunctionLibrary
{
    QS_CLASS(UVantrelUIBlueprintFunctionLibrary, UBlueprintFunctionLibrary)
public:
    // The region's size in texels; (0, 0) without a region or a texture.
    static FVector2D GetAtlasSpriteSize(const ISlateTextureAtlasInterface* AtlasRegion);
    static UTexture* GetAtlasSpriteTexture(const ISlateTextureAtlasInterface* AtlasRegion);
    // The region's rectangle in the texture's UV space; zero without a region.
    static void GetAtlasSpriteUV(const ISlateTextureAtlasInterface* AtlasRegion, FVector2D& StartUV, FVector2D& SizeUV);

    // Degrees of an entry of a radial box: the box's StartingAngle less the offset for 0 or 1 entries; otherwise the
    // entries split SectorCentralAngle into equal steps centred on the starting angle (an even count centres on the
    // gap between its two middle entries). 0 without a box.
    static float GetRadialEntryBoxElementAngle(const UDynamicEntryBox* DynamicEntryBox, int32 EntryIndex, float StartingAngleOffset);

    // The widget of that name in the user widget's tree; null without one.
    static UWidget* GetWidgetFromName(const UUserWidget* StartingWidget, FName Name);
    // Whether the point lies in the box, its edges included; never in an invalid box.
    static bool IsInside(const FBox2D& Box, const FVector2D& Point);
    // Whether Contained's laid-out rectangle lies within Container's, edges included; false when either has not been
    // laid out.
    static bool IsFullyContainedIn(const UWidget* Contained, const UWidget* Container);

    // The fade overlay of the context's front end: a timed fade (false, as without a front end or an overlay, when
    // none started), its stop, and an opacity set at once. Without an overlay they do nothing.
    static bool StartFade(const UObject* WorldContextObject, float ToAlpha, float Duration, const FLinearColor& Color, bool bHoldWhenFinished);
    static void StopFade(const UObject* WorldContextObject);
    static void SetManualFade(const UObject* WorldContextObject, float InFadeAmount, const FLinearColor& Color);
};
