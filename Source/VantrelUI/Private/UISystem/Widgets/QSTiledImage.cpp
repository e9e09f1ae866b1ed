/*
 * Shows a large picture cut into tiles that can be dragged, panned with a stick and zoomed.
 * Position changes go through SetImagePosition, which limits them to the picture's overflow, and
 * size changes go through ZoomImage, which then limits the position again. Mouse input acts at
 * once, while gamepad input is stored and applied on the next tick, scaled by frame time. Tile
 * widgets are reused between loads and placed by the cell numbers that end their texture names.
 */
#include "UISystem/Widgets/QSTiledImage.h"
#include "UISystem/Widgets/QSWorldMapTile.h"
#include "Content/Texture2D.h"
#include "Framework/InputCoreTypes.h"
#include "Input/InputEvents.h"
#include "Object/ClassRegistration.h"
#include "UI/CanvasPanelSlot.h"
#include "UI/PanelWidget.h"
#include "UI/Reply.h"
#include "UI/SizeBox.h"
#include "UI/UniformGridPanel.h"
#include "UI/UniformGridSlot.h"

#include <algorithm>
#include <charconv>
#include <cmath>

QS_IMPLEMENT_CLASS(UQSTiledImage, "VantrelUI", [](auto& C) {
    QS_PROPERTY(C, Tiles);
    QS_PROPERTY(C, OriginalSize);
    QS_PROPERTY(C, MaxZoom);
    QS_PROPERTY(C, MinZoom);
    QS_PROPERTY(C, ControllerStickDeadZone);
    QS_PROPERTY(C, GamepadMovementSpeed);
    QS_PROPERTY(C, GamepadZoomSpeed);
    QS_BIND_WIDGET(C, SizeBox);
    QS_BIND_WIDGET(C, TileGrid);
})

FVector2D UQSTiledImage::GetMaxOffset(FVector2D ImageSize, FVector2D ViewSize)
{
    // The picture may move either way by half of what it exceeds the view: 4000 wide in a view of
    // 1920 gives 1040. On an axis where it fits inside the view the result is 0, which pins it.
    return FVector2D(std::max(0.0, ImageSize.X / 2 - ViewSize.X / 2), std::max(0.0, ImageSize.Y / 2 - ViewSize.Y / 2));
}

std::optional<FIntPoint> UQSTiledImage::ParseTileCell(const FString& AssetName)
{
    // The name ends in "_X_Y": read the two numbers from the end.
    int32 Numbers[2] = {0, 0};
    size_t End = AssetName.size();
    for (int32 Index = 1; Index >= 0; --Index)
    {
        // For "T_Map_3_12" the first pass reads 12, End moves back to the underscore before it,
        // and the second pass reads 3, giving cell (3, 12). The check for 0 keeps End - 1 from
        // wrapping around.
        const size_t Separator = AssetName.rfind('_', End == 0 ? 0 : End - 1);
        if (Separator == FString::npos || Separator + 1 >= End)
        {
            return std::nullopt;
        }
        const char* First = AssetName.data() + Separator + 1;
        const char* Last = AssetName.data() + End;
        const auto [Ptr, Error] = std::from_chars(First, Last, Numbers[Index]);
        // The whole piece must be a number: "3a" stops before Last and a value beyond int32 sets
        // an error, so either one rejects the name.
        if (Error != std::errc() || Ptr != Last)
        {
            return std::nullopt;
        }
        End = Separator;
    }
    return FIntPoint{Numbers[0], Numbers[1]};
}

float UQSTiledImage::EaseStickValue(float Value)
{
    // Scales the stick by its own strength for finer control near the centre: 0.5 gives (0.5 -
    // 0.1) * 1.111 = 0.444, times 0.5 = 0.222. The sign is kept, strengths up to 0.1 give 0, and a
    // full push stays at 1.
    return std::clamp((std::abs(Value) - 0.1f) * 1.1111111f, 0.0f, 1.0f) * Value;
}

void UQSTiledImage::NativeOnInitialized()
{
    UCommonUserWidget::NativeOnInitialized();
    // A zoom step of zero leaves the level alone unless it is out of range, but gives the size box
    // its first size.
    ZoomImage(0.0f);
}

FVector2D UQSTiledImage::GetViewSize() const
{
    const UPanelWidget* View = SizeBox ? SizeBox->GetParent() : nullptr;
    return View ? View->GetCachedGeometry().GetLocalSize() : FVector2D(0.0, 0.0);
}

FVector2D UQSTiledImage::GetImagePosition() const
{
    const auto* Placement = SizeBox ? Cast<UCanvasPanelSlot>(SizeBox->Slot) : nullptr;
    return Placement ? Placement->GetPosition() : FVector2D(0.0, 0.0);
}

void UQSTiledImage::SetImagePosition(FVector2D NewPosition)
{
    auto* Placement = SizeBox ? Cast<UCanvasPanelSlot>(SizeBox->Slot) : nullptr;
    if (!Placement)
    {
        return;
    }
    // The limit comes from the size overrides, not from the laid-out size, so a zoom counts here
    // before the next layout pass.
    const FVector2D Max = GetMaxOffset(FVector2D(SizeBox->GetWidthOverride(), SizeBox->GetHeightOverride()), GetViewSize());
    Placement->SetPosition(FVector2D(std::clamp(NewPosition.X, -Max.X, Max.X), std::clamp(NewPosition.Y, -Max.Y, Max.Y)));
}

void UQSTiledImage::MoveImage(FVector2D Delta) { SetImagePosition(GetImagePosition() + Delta); }

void UQSTiledImage::ZoomImage(float Value)
{
    // MinZoom is applied last and wins if the two limits are ever crossed.
    CurrentZoom = std::max(std::min(CurrentZoom + Value, MaxZoom), MinZoom);
    if (SizeBox)
    {
        SizeBox->SetWidthOverride(float(OriginalSize.X * CurrentZoom));
        SizeBox->SetHeightOverride(float(OriginalSize.Y * CurrentZoom));
    }
    // A move by nothing applies the limits for the new size. Zooming a 4000 wide picture from 1 to
    // 0.5 in a view of 1920 cuts the limit from 1040 to 40, so a position of 500 is pulled in to
    // 40.
    MoveImage(FVector2D(0.0, 0.0));
}

void UQSTiledImage::SetAndLoadTiles(const std::vector<TSoftObjectPtr<UTexture2D>>& NewTiles)
{
    Tiles = NewTiles;
    LoadTiles();
}

void UQSTiledImage::LoadTiles()
{
    // All tiles leave the grid first, because the loop below adds each one again at a cell that
    // may have changed. This also detaches the surplus widgets before they are dropped from the
    // list.
    for (UQSWorldMapTile* Tile : TileWidgets)
    {
        if (Tile)
        {
            Tile->RemoveFromParent();
        }
    }
    while (TileWidgets.size() > Tiles.size())
    {
        TileWidgets.pop_back();
    }
    while (TileWidgets.size() < Tiles.size())
    {
        auto* Tile = NewObject<UQSWorldMapTile>(this);
        TileWidgets.push_back(Tile);
    }
    for (size_t Index = 0; Index < Tiles.size(); ++Index)
    {
        UQSWorldMapTile* Tile = TileWidgets[Index];
        Tile->SetBrushFromLazyTexture(Tiles[Index]);
        if (!TileGrid)
        {
            continue;
        }
        // X is the column and Y the row, while the grid takes the row first. A name without two
        // trailing numbers lands in cell (0, 0).
        const FIntPoint Cell = ParseTileCell(Tiles[Index].GetAssetName()).value_or(FIntPoint{});
        if (UUniformGridSlot* Placement = TileGrid->AddChildToUniformGrid(Tile, Cell.Y, Cell.X))
        {
            Placement->SetHorizontalAlignment(EHorizontalAlignment::HAlign_Fill);
            Placement->SetVerticalAlignment(EVerticalAlignment::VAlign_Fill);
        }
    }
}

// Unlike LoadTiles, this gives up the widgets for good. Tiles keeps its textures, so a later
// LoadTiles builds new widgets from the same list.
void UQSTiledImage::ClearTiles()
{
    for (UQSWorldMapTile* Tile : TileWidgets)
    {
        if (IsValid(Tile))
        {
            Tile->RemoveFromParent();
            Tile->MarkAsGarbage();
        }
    }
    TileWidgets.clear();
}

FReply UQSTiledImage::NativeOnMouseWheel(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
    ZoomImage(InMouseEvent.GetWheelDelta());
    return FReply::Handled();
}

FReply UQSTiledImage::NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
    if (InMouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
    {
        return FReply::Unhandled();
    }
    bDragging = true;
    DragCursorStart = InGeometry.AbsoluteToLocal(InMouseEvent.GetScreenSpacePosition());
    // Both starting points are stored so that each move is computed from the start of the drag.
    // Summing up single steps would let the picture drift from the cursor once a limit had
    // swallowed part of a step.
    DragImageStart = GetImagePosition();
    return FReply::Handled();
}

FReply UQSTiledImage::NativeOnMouseButtonUp(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
    if (InMouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
    {
        return FReply::Unhandled();
    }
    bDragging = false;
    return FReply::Handled();
}

FReply UQSTiledImage::NativeOnMouseMove(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
    if (bDragging)
    {
        SetImagePosition(InGeometry.AbsoluteToLocal(InMouseEvent.GetScreenSpacePosition()) - DragCursorStart + DragImageStart);
    }
    return FReply::Unhandled();
}

FReply UQSTiledImage::NativeOnAnalogValueChanged(const FGeometry& InGeometry, const FAnalogInputEvent& InAnalogEvent)
{
    const float Value = InAnalogEvent.GetAnalogValue();
    // Values inside the dead zone fall through to the base class and store nothing.
    if (std::abs(Value) > ControllerStickDeadZone)
    {
        const FKey& Key = InAnalogEvent.GetKey();
        if (Key == EKeys::Gamepad_LeftX)
        {
            // Several events before one tick overwrite each other, so the newest value counts and
            // the speed does not depend on how often events arrive.
            PendingMoveX = Value;
            return FReply::Handled();
        }
        if (Key == EKeys::Gamepad_LeftY)
        {
            PendingMoveY = Value;
            return FReply::Handled();
        }
        if (Key == EKeys::Gamepad_RightY || Key == EKeys::Gamepad_RightTriggerAxis || Key == EKeys::Gamepad_LeftTriggerAxis)
        {
            PendingZoom = Value;
            return FReply::Handled();
        }
    }
    return UCommonUserWidget::NativeOnAnalogValueChanged(InGeometry, InAnalogEvent);
}

void UQSTiledImage::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
    UCommonUserWidget::NativeTick(MyGeometry, InDeltaTime);
    if (PendingMoveX)
    {
        // The picture moves against the stick, so pushing right shows what lies to the right. With
        // the stick at 0.5, a speed of 1000 and a frame of 0.016 s, the step is 0.222 * 0.016 *
        // 1000, about 3.6 units. Clearing the value afterwards ends the movement when no new event
        // comes.
        MoveImage(FVector2D(-EaseStickValue(*PendingMoveX) * InDeltaTime * GamepadMovementSpeed, 0.0));
        PendingMoveX.reset();
    }
    if (PendingMoveY)
    {
        MoveImage(FVector2D(0.0, EaseStickValue(*PendingMoveY) * InDeltaTime * GamepadMovementSpeed));
        PendingMoveY.reset();
    }
    if (PendingZoom)
    {
        ZoomImage(EaseStickValue(*PendingZoom) * InDeltaTime * GamepadZoomSpeed);
        PendingZoom.reset();
    }
}
