#pragma once
// The viewport as widgets see it: its size in pixels and its DPI scale (pixels per layout unit, from the user
// interface settings), and the geometry its contents are laid out in.
#include "Object/BlueprintFunctionLibrary.h"
#include "UI/WidgetTypes.h"

class UGameViewportClient;

class UWidgetLayoutLibrary : public UBlueprintFunctionLibrary
{
    QS_CLASS(UWidgetLayoutLibrary, UBlueprintFunctionLibrary)
public:
    // The game viewport of the context's world (the game's when it has none); zero without one.
    static FVector2D GetViewportSize(const UObject* WorldContextObject);
    static float GetViewportScale(const UObject* WorldContextObject);
    static float GetViewportScale(const UGameViewportClient& Viewport);
    // The whole viewport: at its corner, its size in layout units, at its DPI scale.
    static FGeometry GetViewportGeometry(const UGameViewportClient& Viewport);
};
