#pragma once
// A picture made of texture tiles on a uniform grid (the world map's canvas), dragged with the left mouse button or
// panned with the left stick, and zoomed by the wheel, the right stick or the triggers. The picture is SizeBox, whose canvas slot places it about the view's
// centre: it never moves so far that the view shows past its edges, and an axis on which it is smaller than the view
// stays at 0. Stick input is gathered by the input events and applied once on the next frame, eased so that a value
// at the dead zone moves nothing. Game thread only.
#include "Core/Math.h"
#include "Object/SoftObjectPtr.h"
#include "UI/CommonUI/CommonUserWidget.h"

#include <optional>
#include <vector>

class USizeBox;
class UTexture2D;
class UUniformGridPanel;
class UQSWorldMapTile;

class UQSTiledImage : public UCommonUserWidget
{
    QS_CLASS(UQSTiledImage, UCommonUserWidget)
public:
    void SetImagePosition(FVector2D NewPosition);
    // The picture's offset from the view's centre, in layout units.
    FVector2D GetImagePosition() const;
    void MoveImage(FVector2D Delta);
    // Adds Value to the zoom, held between MinZoom and MaxZoom (MinZoom wins when they cross), resizes the picture to
    // OriginalSize times the zoom and places it again.
    void ZoomImage(float Value);
    float GetZoom() const { return CurrentZoom; }
    void SetOriginalSize(FVector2D Size) { OriginalSize = Size; }
    // Lays a tile widget per entry of Tiles in the grid cell its texture's name ends in ("_X_Y": column X, row Y).
    void LoadTiles();
    void SetAndLoadTiles(const std::vector<TSoftObjectPtr<UTexture2D>>& NewTiles);
    void ClearTiles();

    // The furthest the picture's centre may stand from the view's centre on each axis: half of what it exceeds the
    // view by, 0 where it does not.
    static FVector2D GetMaxOffset(FVector2D ImageSize, FVector2D ViewSize);
    // The cell a tile texture's name gives, column then row; none when it does not end in two numbers.
    static std::optional<FIntPoint> ParseTileCell(const FString& AssetName);
    // The eased stick value: 0 up to 0.1, rising linearly to the full value at 1, in the stick's direction.
    static float EaseStickValue(float Value);

    std::vector<TSoftObjectPtr<UTexture2D>> Tiles;
    // The whole picture's size at zoom 1.
    FVector2D OriginalSize = FVector2D(0.0, 0.0);
    float MaxZoom = 2.0f;
    float MinZoom = 1.0f;
    // Stick values within this are ignored.
    float ControllerStickDeadZone = 0.1f;
    // Layout units a second at full stick.
    float GamepadMovementSpeed = 400.0f;
    // Zoom steps a second at full stick.
    float GamepadZoomSpeed = 400.0f;
    USizeBox* SizeBox = nullptr;
    UUniformGridPanel* TileGrid = nullptr;
    std::vector<UQSWorldMapTile*> TileWidgets;

protected:
    void NativeOnInitialized() override;
    void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;
    FReply NativeOnMouseWheel(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
    // The left button starts and ends a drag (handled); a move while dragging places the picture where the cursor
    // took it and is left unhandled.
    FReply NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
    FReply NativeOnMouseButtonUp(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
    FReply NativeOnMouseMove(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
    FReply NativeOnAnalogValueChanged(const FGeometry& InGeometry, const FAnalogInputEvent& InAnalogEvent) override;

private:
    FVector2D GetViewSize() const;

    float CurrentZoom = 1.0f;
    // A drag: the cursor's local position and the picture's position at the press.
    bool bDragging = false;
    FVector2D DragCursorStart = FVector2D(0.0, 0.0);
    FVector2D DragImageStart = FVector2D(0.0, 0.0);
    // Stick values gathered since the last frame, applied once.
    std::optional<float> PendingMoveX;
    std::optional<float> PendingMoveY;
    std::optional<float> PendingZoom;
};
