#pragma once
// The demo hub's map page, playing its designer's script: its layout's widgets by name ("MapSize", "MapContent",
// "Tiles", "Cursor"), the world square the map picture covers, opening on the player at the smallest zoom with its
// pins, labels and tiles, the cursor lit while on a pin, and the accept key on a fast-travel pin closing the hub and
// asking to travel there.
#include "UISystem/Map/MapWidget.h"

class UDemoMapPage : public UMapWidget
{
    QS_CLASS(UDemoMapPage, UMapWidget)
public:
    // The world square the map picture covers: its corner with the least X and Y, and its side.
    FVector2D WorldCorner{-4000.0, -4000.0};
    double WorldSize = 8000.0;

    USizeBox* GetMapSizeBox() const override;
    UPanelWidget* GetMappinContainer() const override;
    UUniformGridPanel* GetTileContainer() const override;
    UCanvasPanelSlot* GetGamepadCursorSlot() const override;
    FVector2D WorldToMapPosition(const FVector2D& WorldPosition) const override;
    float WorldToMapDistance(float InDistance) const override;
    // The cursor lights up while it is on a pin.
    void OnMappinSelected(UMapMappin* Mappin) override;
    void OnMappinDeselected(UMapMappin* Mappin) override;

protected:
    void NativeOnInitialized() override;
    void NativeOnActivated() override;
    void NativeOnDeactivated() override;
    UWidget* NativeGetDesiredFocusTarget() const override { return const_cast<UDemoMapPage*>(this); }
    FReply NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent) override;

private:
    void Refresh();
    void TintCursor(const FLinearColor& Color) const;
    FDelegateHandle RefreshHandle;
};

// The demo's pin: it plays no animation of its own, so a first sight only records its delay.
class UDemoMapPin : public UMapMappin
{
    QS_CLASS(UDemoMapPin, UMapMappin)
public:
    void PlayNewMappinAnimation(float Delay) override { FirstSightDelay = Delay; }
    float FirstSightDelay = -1.0f;
};
