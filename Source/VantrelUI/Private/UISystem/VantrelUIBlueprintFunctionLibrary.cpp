/*
 * Offers static UI helpers to Blueprints: atlas sprite data, radial entry angles, widget geometry
 * and visibility tests, text pagination and screen fades. The functions keep no state between
 * calls that a caller could notice, and they answer null widgets, regions or overlays with a
 * fallback value or by doing nothing. The fade functions share one lookup that goes from the world
 * context to the front end and on to its overlay, so they have an effect only while a front end
 * exists.
 */
#include "UISystem/VantrelUIBlueprintFunctionLibrary.h"
#include "UISystem/Widgets/FadeOverlay.h"
#include "UISystem/Widgets/UIFrontend.h"
#include "Core/Log.h"
#include "Framework/LocalPlayer.h"
#include "Input/CommonInputSubsystem.h"
#include "Object/ClassRegistration.h"
#include "UI/CommonUI/CommonUIActionRouterBase.h"
#include "UI/FontMeasure.h"
#include "UI/UILog.h"
#include "UI/DynamicEntryBox.h"
#include "UI/SlateTextureAtlasInterface.h"
#include "UI/UserWidget.h"
#include "UI/WidgetTypes.h"

#include <cmath>

QS_IMPLEMENT_CLASS(UVantrelUIBlueprintFunctionLibrary, "VantrelUI")

FVector2D UVantrelUIBlueprintFunctionLibrary::GetAtlasSpriteSize(const ISlateTextureAtlasInterface* AtlasRegion)
{
    return AtlasRegion ? AtlasRegion->GetSlateAtlasData().GetSourceDimensions() : FVector2D(0.0, 0.0);
}

UTexture* UVantrelUIBlueprintFunctionLibrary::GetAtlasSpriteTexture(const ISlateTextureAtlasInterface* AtlasRegion)
{
    return AtlasRegion ? AtlasRegion->GetSlateAtlasData().AtlasTexture : nullptr;
}

// Both outputs are always written; without a region they get the values of a default-constructed
// FSlateAtlasData.
void UVantrelUIBlueprintFunctionLibrary::GetAtlasSpriteUV(const ISlateTextureAtlasInterface* AtlasRegion, FVector2D& StartUV, FVector2D& SizeUV)
{
    const FSlateAtlasData Data = AtlasRegion ? AtlasRegion->GetSlateAtlasData() : FSlateAtlasData();
    StartUV = Data.StartUV;
    SizeUV = Data.SizeUV;
}

float UVantrelUIBlueprintFunctionLibrary::GetRadialEntryBoxElementAngle(const UDynamicEntryBox* DynamicEntryBox, int32 EntryIndex,
                                                                        float StartingAngleOffset)
{
    if (!DynamicEntryBox)
    {
        return 0.0f;
    }
    const FRadialBoxSettings& Radial = DynamicEntryBox->RadialBoxSettings;
    const int32 NumEntries = DynamicEntryBox->GetNumEntries();
    // Also keeps a count of zero away from the division below. A single entry sits at the starting
    // angle itself.
    if (NumEntries <= 1)
    {
        return Radial.StartingAngle - StartingAngleOffset;
    }
    // Entries are one step apart and spread around the starting angle. With 4 entries, a sector of
    // 360 and both starting angle and offset 0, the step is 90 and Centring is 3, so the entries
    // lie at -135, -45, 45 and 135.
    const float Step = Radial.SectorCentralAngle / float(NumEntries);
    const int32 Centring = NumEntries % 2 ? NumEntries : NumEntries - 1;
    return Radial.StartingAngle - StartingAngleOffset - float(Centring) * Step / 2.0f + float(EntryIndex) * Step;
}

UWidget* UVantrelUIBlueprintFunctionLibrary::GetWidgetFromName(const UUserWidget* StartingWidget, FName Name)
{
    return StartingWidget ? StartingWidget->GetWidgetFromName(Name) : nullptr;
}

// Points on the edges count as inside; an invalid box contains nothing.
bool UVantrelUIBlueprintFunctionLibrary::IsInside(const FBox2D& Box, const FVector2D& Point)
{
    return Box.bIsValid && Point.X >= Box.Min.X && Point.X <= Box.Max.X && Point.Y >= Box.Min.Y && Point.Y <= Box.Max.Y;
}

// Compares absolute positions, so the two widgets need not share a parent. Until both have cached
// geometry the answer is false, which then does not mean that the widget sticks out.
bool UVantrelUIBlueprintFunctionLibrary::IsFullyContainedIn(const UWidget* Contained, const UWidget* Container)
{
    if (!Contained || !Container || !Contained->HasCachedGeometry() || !Container->HasCachedGeometry())
    {
        return false;
    }
    const FGeometry Inner = Contained->GetCachedGeometry();
    const FGeometry Outer = Container->GetCachedGeometry();
    const FBox2D InnerBox(Inner.GetAbsolutePosition(), Inner.GetAbsolutePosition() + Inner.GetAbsoluteSize());
    const FBox2D OuterBox(Outer.GetAbsolutePosition(), Outer.GetAbsolutePosition() + Outer.GetAbsoluteSize());
    return OuterBox.IsInside(InnerBox);
}

// One invisible ancestor is enough for false. A null widget gives true, because the loop never
// runs.
bool UVantrelUIBlueprintFunctionLibrary::IsWidgetVisibleInHierarchy(const UWidget* InWidget)
{
    for (const UWidget* Widget = InWidget; Widget; Widget = Widget->GetLayoutParentWidget())
    {
        if (!Widget->IsVisible())
        {
            return false;
        }
    }
    return true;
}

bool UVantrelUIBlueprintFunctionLibrary::IsSimulatedGamepadClick(const UWidget* InContextWidget)
{
    const UUserWidget* Owner = nullptr;
    // Climbs to the nearest user widget that has an owning player, passing over user widgets
    // without one, since the input subsystem is reached through that player.
    for (const UWidget* Widget = InContextWidget; Widget && !Owner; Widget = Widget->GetLayoutParentWidget())
    {
        const auto* User = Cast<UUserWidget>(Widget);
        Owner = User && User->GetOwningPlayer() ? User : nullptr;
    }
    const ULocalPlayer* Player = Owner ? Owner->GetOwningLocalPlayer() : nullptr;
    const auto* Common = Player ? Player->GetSubsystem<UCommonInputSubsystem>() : nullptr;
    return Common && Common->GetIsGamepadSimulatedClick();
}

void UVantrelUIBlueprintFunctionLibrary::GenerateTextSections(const FString& Text, const FSlateFontInfo& FontInfo, float /*Scale*/,
                                                               const FVector2D& FirstPageSize, const FVector2D& NewPageSize,
                                                               std::vector<FString>& OutTextSections)
{
    // There is always at least one section, even for empty text.
    OutTextSections.assign(1, FString());
    // With a NaN or infinite height the page test below could never be true, and the width goes
    // into the wrapping. FirstPageSize.X is not tested because it is only logged.
    if (!std::isfinite(FirstPageSize.Y) || !std::isfinite(NewPageSize.Y) || !std::isfinite(NewPageSize.X))
    {
        QS_LOG(LogUMG, Warning, "%s: page size (%g, %g) / (%g, %g) is not finite; the text stays one section", __func__, FirstPageSize.X, FirstPageSize.Y,
               NewPageSize.X, NewPageSize.Y);
        OutTextSections.front() = Text;
        return;
    }
    thread_local std::vector<FWrappedTextLine> Lines;
    Lines.clear();
    // The whole text is wrapped once to the width of the later pages, the first page included;
    // only the heights differ between pages.
    FSlateFontMeasure::WrapText(Text, FontInfo, float(NewPageSize.X), Lines);
    double Available = FirstPageSize.Y;
    double Used = 0.0;
    for (const FWrappedTextLine& Line : Lines)
    {
        if (Available < Used + Line.Height)
        {
            OutTextSections.emplace_back();
            Available = NewPageSize.Y;
            Used = 0.0;
        }
        FString& Section = OutTextSections.back();
        Section.append(Line.Text);
        Section.push_back('\n');
        Used += Line.Height;
    }
}

namespace
{
// Null if there is no front end or it has no overlay; the three fade functions below rely on this
// one test.
UFadeOverlay* FindFrontendFadeOverlay(const UObject* WorldContextObject)
{
    const UUIFrontend* Frontend = UUIFrontend::GetFrontend(WorldContextObject);
    return Frontend ? Frontend->FadeOverlay : nullptr;
}
} // namespace

// False means that there was no overlay or that the overlay itself returned false; the caller
// can't tell which.
bool UVantrelUIBlueprintFunctionLibrary::StartFade(const UObject* WorldContextObject, float ToAlpha, float Duration, const FLinearColor& Color,
                                                   bool bHoldWhenFinished)
{
    UFadeOverlay* Overlay = FindFrontendFadeOverlay(WorldContextObject);
    return Overlay && Overlay->StartFade(ToAlpha, Duration, Color, bHoldWhenFinished);
}

void UVantrelUIBlueprintFunctionLibrary::StopFade(const UObject* WorldContextObject)
{
    if (UFadeOverlay* Overlay = FindFrontendFadeOverlay(WorldContextObject))
    {
        Overlay->StopFade();
    }
}

void UVantrelUIBlueprintFunctionLibrary::SetManualFade(const UObject* WorldContextObject, float InFadeAmount, const FLinearColor& Color)
{
    if (UFadeOverlay* Overlay = FindFrontendFadeOverlay(WorldContextObject))
    {
        Overlay->SetManualFade(InFadeAmount, Color);
    }
}
