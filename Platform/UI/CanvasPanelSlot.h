#pragma once
// A canvas's placement of one child. Anchors are fractions of the canvas (0 to 1 from the top left): on an axis where
// the minimum and maximum anchors meet, the child stands at that anchor plus the offset's left (or top), is the
// offset's right (or bottom) long (its desired length with bAutoSize), and is moved back by Alignment times its
// length (0.5 centres it on the point); where they differ it stretches from the minimum anchor plus the left offset to
// the maximum anchor minus the right offset (never shorter than 0), and Alignment is not used. ZOrder orders the
// canvas's children for drawing (higher above; equal orders keep the children's order).
#include "Core/Math.h"
#include "UI/AlignedSlot.h"

struct FAnchors
{
    QS_STRUCT(FAnchors)

    FVector2D Minimum;
    FVector2D Maximum;
    bool operator==(const FAnchors&) const = default;
};

// Offsets: on a point axis (Left, Top) the position and (Right, Bottom) the size; on a stretched axis the distances
// in from the anchors.
struct FAnchorData
{
    QS_STRUCT(FAnchorData)

    FMargin Offsets;
    FAnchors Anchors;
    FVector2D Alignment;
    bool operator==(const FAnchorData&) const = default;
};

class UCanvasPanelSlot : public UPanelSlot
{
    QS_CLASS(UCanvasPanelSlot, UPanelSlot)
public:
    void SetLayout(const FAnchorData& InLayout);
    const FAnchorData& GetLayout() const { return LayoutData; }
    void SetAnchors(const FAnchors& InAnchors);
    const FAnchors& GetAnchors() const { return LayoutData.Anchors; }
    void SetOffsets(const FMargin& InOffsets);
    const FMargin& GetOffsets() const { return LayoutData.Offsets; }
    void SetPosition(FVector2D Position);
    FVector2D GetPosition() const { return {LayoutData.Offsets.Left, LayoutData.Offsets.Top}; }
    void SetSize(FVector2D Size);
    FVector2D GetSize() const { return {LayoutData.Offsets.Right, LayoutData.Offsets.Bottom}; }
    void SetAlignment(FVector2D Alignment);
    FVector2D GetAlignment() const { return LayoutData.Alignment; }
    void SetAutoSize(bool bInAutoSize);
    bool GetAutoSize() const { return bAutoSize; }
    void SetZOrder(int32 InZOrder);
    int32 GetZOrder() const { return ZOrder; }

    // The child's corner and size in a canvas of CanvasSize, by the rule above.
    FSlotPlacement Place(FVector2D CanvasSize, FVector2D Desired) const;

private:
    FAnchorData LayoutData;
    bool bAutoSize = false;
    int32 ZOrder = 0;
};
