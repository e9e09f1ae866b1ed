#pragma once
// What systems hand to the debug service: their draw callbacks and the style of their text.
#include "Core/Color.h"
#include "Core/Delegate.h"
#include "Core/Math.h"
#include "Object/Object.h"

#include <optional>

class UFont;

QS_ENUM(EOstraHorizontalTextAlign, uint8, Left = 0, Center = 1, Right = 2)
QS_ENUM(EOstraVerticalTextAlign, uint8, Top = 0, Center = 1, Bottom = 2)

// A registered callback: it would draw into the world's debug view.
using FOstraDebugServiceDraw = TMulticastDelegate<void(UWorld*)>;
using FOstraDebugServiceDrawDelegate = FOstraDebugServiceDraw::FDelegate;

// Every member unset means the service's default.
struct FOstraDebugServiceTextStyle
{
    QS_STRUCT(FOstraDebugServiceTextStyle)
    std::optional<UFont*> Font;
    std::optional<float> FontHeight;
    std::optional<FColor> Color;
    std::optional<float> Alpha;
    std::optional<FVector2D> Scale;
    std::optional<EOstraHorizontalTextAlign> HorizontalTextAlign;
    std::optional<EOstraVerticalTextAlign> VerticalTextAlign;
    std::optional<bool> EnableShadow;
};

// One category's registrations.
struct FOstraDebugServiceCategory
{
    QS_STRUCT(FOstraDebugServiceCategory)
    FOstraDebugServiceDraw DrawCallbacks;
    FOstraDebugServiceDraw ObjectRegistrations;
};
