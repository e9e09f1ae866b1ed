/*
 * Drives the demo's map screen by finding the layout's widgets by name and converting world
 * positions to map positions with a single scale. Activation sets the zoom, sizes the map from it,
 * then builds tiles and labels and refreshes the pins, in that order because the later steps use
 * the size. While active, the page also refreshes when the hub asks for it; deactivation ends that
 * and clears the tiles. A missing widget tree or widget gives null from the lookups.
 */
#include "Map/DemoMapPage.h"
#include "Framework/WorldContextSubsystem.h"
#include "FastTravel/AsyncAction_FastTravelWithConfirmation.h"
#include "MapScreen/MapScreenPins.h"
#include "MappinSystemInterface.h"
#include "UISystem/HUBManagerSubystem.h"
#include "VantrelMapSettings.h"
#include "Framework/GameInstance.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "UI/CanvasPanel.h"
#include "UI/CanvasPanelSlot.h"
#include "UI/Image.h"
#include "UI/SizeBox.h"
#include "UI/UniformGridPanel.h"
#include "UI/WidgetTree.h"

QS_IMPLEMENT_CLASS(UDemoMapPage, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, WorldCorner);
    QS_PROPERTY(C, WorldSize);
})
QS_IMPLEMENT_CLASS(UDemoMapPin, "Quillstone")

namespace
{
UHUBManagerSubystem* DemoMapHub(const UWidget& Widget)
{
    return GetSubsystem<UHUBManagerSubystem>(&Widget);
}
} // namespace

USizeBox* UDemoMapPage::GetMapSizeBox() const { return WidgetTree ? WidgetTree->FindWidget<USizeBox>(FName("MapSize")) : nullptr; }

UPanelWidget* UDemoMapPage::GetMappinContainer() const { return WidgetTree ? WidgetTree->FindWidget<UPanelWidget>(FName("MapContent")) : nullptr; }

UUniformGridPanel* UDemoMapPage::GetTileContainer() const { return WidgetTree ? WidgetTree->FindWidget<UUniformGridPanel>(FName("Tiles")) : nullptr; }

UCanvasPanelSlot* UDemoMapPage::GetGamepadCursorSlot() const
{
    const UWidget* Cursor = WidgetTree ? WidgetTree->FindWidget(FName("Cursor")) : nullptr;
    return Cursor ? Cast<UCanvasPanelSlot>(Cursor->Slot) : nullptr;
}

// The map's width sets the scale for both axes, so the picture is treated as square. With the
// default corner and size and a map 2000 wide, the scale is 2000 / 8000 = 0.25, and world (0, 0)
// lands at (1000, 1000). A WorldSize of zero or less gives a scale of 0 instead of a division by
// zero.
FVector2D UDemoMapPage::WorldToMapPosition(const FVector2D& WorldPosition) const
{
    return (WorldPosition - WorldCorner) * (WorldSize > 0.0 ? GetMapSize().X / WorldSize : 0.0);
}

// Distances use the same scale but leave out the corner: at 0.25, a radius of 400 becomes 100.
float UDemoMapPage::WorldToMapDistance(float InDistance) const { return float(double(InDistance) * (WorldSize > 0.0 ? GetMapSize().X / WorldSize : 0.0)); }

void UDemoMapPage::TintCursor(const FLinearColor& Color) const
{
    if (auto* Cursor = WidgetTree ? WidgetTree->FindWidget<UImage>(FName("Cursor")) : nullptr)
    {
        Cursor->SetColorAndOpacity(Color);
    }
}

void UDemoMapPage::OnMappinSelected(UMapMappin* Mappin) { TintCursor(FLinearColor(1.0f, 0.8f, 0.2f, 1.0f)); }

void UDemoMapPage::OnMappinDeselected(UMapMappin* Mappin)
{
    // If another pin is selected by the time this one is left, the cursor keeps its lit colour.
    if (!GetSelectedMappin())
    {
        TintCursor(FLinearColor::White());
    }
}

void UDemoMapPage::NativeOnInitialized()
{
    Super::NativeOnInitialized();
    // The stick's speed is the same at every deflection past the dead zone.
    if (GamepadMovementSpeedMultiplierCurve.GetRichCurveConst()->GetNumKeys() == 0)
    {
        // A curve with one key returns that key's value everywhere, here 60. A curve that already
        // has keys is left alone.
        GamepadMovementSpeedMultiplierCurve.GetRichCurve()->AddKey(0.0f, 60.0f);
    }
}

void UDemoMapPage::NativeOnActivated()
{
    Super::NativeOnActivated();
    UMappinSystemInterface* Mappins = FindMappins();
    // The zoom is set before the size, which is computed from the current zoom on the next line.
    MapScreenPins::SetCurrentZoom(Mappins, UVantrelMapSettings::GetVantrelMapSettings()->MinZoom);
    SetMapSize(OriginalMapSize * double(GetCurrentZoom()));
    if (MapTileWidgets.empty())
    {
        LoadMapTiles();
    }
    FillMapTiles();
    CreateLabels();
    Refresh();
    // The page takes the stick and the accept key while it shows.
    SetIsFocusable(true);
    SetKeyboardFocus();
    if (UHUBManagerSubystem* Hub = DemoMapHub(*this))
    {
        RefreshHandle = Hub->OnMapRefreshRequested.AddUObject(this, &UDemoMapPage::Refresh);
    }
}

void UDemoMapPage::NativeOnDeactivated()
{
    if (UHUBManagerSubystem* Hub = DemoMapHub(*this))
    {
        // Without this, a later request would still refresh the closed page, and each reopening
        // would add one more binding.
        Hub->OnMapRefreshRequested.Remove(RefreshHandle);
    }
    ClearMapTiles();
    Super::NativeOnDeactivated();
}

void UDemoMapPage::Refresh()
{
    const FMappinInstanceId PlayerId = RefreshMappinsAndGetPlayerId();
    // The map opens with the player under the cursor, at the screen's centre.
    const UMappinSystemInterface* Mappins = FindMappins();
    if (Mappins && PlayerId.IsValid())
    {
        const FVector Player = Mappins->GetMappinInstanceLocation(PlayerId);
        // Shifts the map so that the player's point falls on its centre. On a map 2000 by 2000 at
        // scale 0.25, a player at world (2000, 0) is at map (1500, 1000), so the map moves to
        // (-500, 0).
        FVector2D Position = GetMapSize() * 0.5 - WorldToMapPosition(FVector2D(Player.X, Player.Y));
        SetMapPosition(Position);
    }
    if (UCanvasPanelSlot* Cursor = GetGamepadCursorSlot())
    {
        Cursor->SetPosition(FVector2D());
    }
}

FReply UDemoMapPage::NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent)
{
    const UMapMappin* Selected = GetSelectedMappin();
    const UMappinSystemInterface* Mappins = FindMappins();
    // Every other key, and the accept key without a selected fast-travel pin, goes on to the base
    // class.
    if (InKeyEvent.GetKey() != EKeys::Gamepad_FaceButton_Bottom || !Selected || !Mappins ||
        Mappins->GetMappinInstanceType(Selected->GetMappinId()) != EMappinType::FastTravel)
    {
        return Super::NativeOnKeyDown(InGeometry, InKeyEvent);
    }
    // The target and the owning player are fetched before the hub is hidden, so the travel request
    // does not depend on the page's selection once it closes.
    const FMappinInstanceId Target = Selected->GetMappinId();
    UObject* WorldContext = GetOwningPlayer();
    if (UHUBManagerSubystem* Hub = DemoMapHub(*this))
    {
        Hub->TryHideHUB(this);
    }
    UAsyncAction_FastTravelWithConfirmation::FastTravelWithConfirmation(WorldContext, Target, FText::FromString("Fast travel"),
                                                                        FText::FromString("Travel to the waystone?"))
        ->Activate();
    return FReply::Handled();
}
