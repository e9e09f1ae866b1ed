#pragma once
// UI helpers for screens and designer scripts: atlas regions, the angle of a radial menu's entry, widget lookups and
// containment by their laid-out geometry, focus causes, the splitting of long texts into pages and the screen fade.
// Game thread only.
#include "Core/Box2D.h"
#include "Core/Color.h"
#include "Core/Math.h"
#include "Object/BlueprintFunctionLibrary.h"
#include "UI/FocusEvent.h"
#include "UI/SlateFontInfo.h"

#include <vector>

class ISlateTextureAtlasInterface;
class UPaperSprite;
class UTexture2D;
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
    // Whether the widget and every widget it is laid out in are visible; true without a widget.
    static bool IsWidgetVisibleInHierarchy(const UWidget* InWidget);
    static bool IsFocusEventCausedByMouse(const FFocusEvent& InEvent) { return InEvent.GetCause() == EFocusCause::Mouse; }
    static bool IsFocusEventCausedByNavigation(const FFocusEvent& InEvent) { return InEvent.GetCause() == EFocusCause::Navigation; }
    // Whether the click being handled was simulated by the gamepad's accept, for the widget's owning player; false
    // for a widget without one.
    static bool IsSimulatedGamepadClick(const UWidget* InContextWidget);
    // A reference holder for designer scripts: the same sprite.
    static UPaperSprite* SpriteReference(UPaperSprite* InSprite) { return InSprite; }
    // Editor tooling: nothing in the game.
    static void CompileImageForEditor(UTexture2D* ImageTexture) {}

    // Splits a text into pages: OutTextSections starts as one empty section, and the text, wrapped at NewPageSize's
    // width in the font, fills it line by line while its lines fit FirstPageSize's height; a line that does not fit
    // starts a new section of NewPageSize's height (so a first line taller than the first page leaves the first
    // section empty). Each line ends with "\n". Scale is accepted and not used. A page height or wrap width that is
    // not finite answers the whole text as one section, with a warning.
    static void GenerateTextSections(const FString& Text, const FSlateFontInfo& FontInfo, float Scale, const FVector2D& FirstPageSize,
                                     const FVector2D& NewPageSize, std::vector<FString>& OutTextSections);

    // The fade overlay of the front end of the context's first player; nothing without either (StartFade answers
    // false then).
    static bool StartFade(const UObject* WorldContextObject, float ToAlpha, float Duration, const FLinearColor& Color, bool bHoldWhenFinished);
    static void StopFade(const UObject* WorldContextObject);
    static void SetManualFade(const UObject* WorldContextObject, float InFadeAmount, const FLinearColor& Color);
};
