#pragma once
// The small value types that widgets, slots and the layout pass share: margins, alignments, sizes of box slots,
// laid-out geometry and navigation directions. All lengths are layout units (slate units): a viewport of the
// reference height 1080 shows one unit per pixel.
#include "Core/Math.h"
#include "Object/ObjectMacros.h"

// Space kept around a slot's content, in layout units.
struct FMargin
{
    QS_STRUCT(FMargin)

    float Left = 0.0f;
    float Top = 0.0f;
    float Right = 0.0f;
    float Bottom = 0.0f;

    constexpr FMargin() = default;
    constexpr explicit FMargin(float Uniform) : Left(Uniform), Top(Uniform), Right(Uniform), Bottom(Uniform) {}
    constexpr FMargin(float Horizontal, float Vertical) : Left(Horizontal), Top(Vertical), Right(Horizontal), Bottom(Vertical) {}
    constexpr FMargin(float InLeft, float InTop, float InRight, float InBottom) : Left(InLeft), Top(InTop), Right(InRight), Bottom(InBottom) {}
    // Left plus right, top plus bottom.
    constexpr FVector2D GetDesiredSize() const { return {double(Left) + Right, double(Top) + Bottom}; }
    constexpr bool operator==(const FMargin&) const = default;
};

// Where content narrower than its slot stands; Fill stretches it over the slot.
QS_ENUM(EHorizontalAlignment, uint8, HAlign_Fill, HAlign_Left, HAlign_Center, HAlign_Right)
QS_ENUM(EVerticalAlignment, uint8, VAlign_Fill, VAlign_Top, VAlign_Center, VAlign_Bottom)
QS_ENUM(EOrientation, uint8, Orient_Horizontal, Orient_Vertical)

// How a box slot takes its length along the box: its content's desired length (Automatic), or a share (Value,
// against the other Fill slots' values) of what the Automatic slots leave.
QS_ENUM(ESlateSizeRule, uint8, Automatic, Fill)
struct FSlateChildSize
{
    QS_STRUCT(FSlateChildSize)

    ESlateSizeRule SizeRule = ESlateSizeRule::Fill;
    float Value = 1.0f;
    bool operator==(const FSlateChildSize&) const = default;
};

// Where a widget was laid out: the top-left corner and the scale in the layout root's space (a viewport's root is
// scaled by the viewport's DPI scale, so its absolute values are pixels), and its size in its own layout units.
struct FGeometry
{
    FVector2D Position;
    FVector2D LocalSize;
    float Scale = 1.0f;

    FVector2D GetAbsolutePosition() const { return Position; }
    FVector2D GetLocalSize() const { return LocalSize; }
    FVector2D GetAbsoluteSize() const { return LocalSize * Scale; }
    // A screen position in the widget's own units, from its top left corner (unscaled with a scale of 0).
    FVector2D AbsoluteToLocal(FVector2D Absolute) const { return (Absolute - Position) * (Scale != 0.0f ? 1.0 / double(Scale) : 1.0); }
    bool operator==(const FGeometry&) const = default;
};

// The directions focus moves in.
QS_ENUM(EUINavigation, uint8, Left, Right, Up, Down, Next, Previous)
// What moving focus in a direction does: leave the widget the usual way (Escape), go to a named widget (Explicit),
// wrap around, stop, or ask the game (Custom, CustomBoundary).
QS_ENUM(EUINavigationRule, uint8, Escape, Explicit, Wrap, Stop, Custom, CustomBoundary, Invalid)

// Places content of DesiredLength in a space of SpaceLength: Fill takes the whole space; the others take the desired
// length (no more than the space) at the start, the middle or the end. Answers the offset and the length.
struct FAlignedSpan
{
    double Offset = 0.0;
    double Length = 0.0;
};
FAlignedSpan AlignHorizontally(EHorizontalAlignment Alignment, double SpaceLength, double DesiredLength);
FAlignedSpan AlignVertically(EVerticalAlignment Alignment, double SpaceLength, double DesiredLength);
