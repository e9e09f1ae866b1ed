#pragma once
// What systems hand to the debug service: their draw callbacks and the style of their text.
#include "Core/Color.h"
#include "Core/Delegate.h"
#include "Core/Math.h"
#include "Object/Object.h"

#include <optional>
#include <vector>

class UFont;

QS_ENUM(EOstraHorizontalTextAlign, uint8, Left = 0, Center = 1, Right = 2)
QS_ENUM(EOstraVerticalTextAlign, uint8, Top = 0, Center = 1, Bottom = 2)

class FOstraDebugCanvas;
class IConsoleVariable;
struct FOstraDebugServiceCategory;

// A category's state callback (told of the world whose category was switched).
using FOstraDebugServiceDraw = TMulticastDelegate<void(UWorld*)>;
using FOstraDebugServiceDrawDelegate = FOstraDebugServiceDraw::FDelegate;
// A draw handler: called once per draw pass with the pass's canvas and the category drawn (an always-drawn handler
// gets the shared empty category).
using FOstraDebugServiceDrawHandlers = TMulticastDelegate<void(FOstraDebugCanvas&, const FOstraDebugServiceCategory&)>;
using FOstraDebugServiceDrawHandler = FOstraDebugServiceDrawHandlers::FDelegate;
// What a category that registered itself runs when it is switched on or off, before its state callbacks.
using FOstraDebugServiceToggle = TDelegate<void(bool bEnabled)>;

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
    // The words the user gave the category when switching it, and whether it is on.
    std::vector<FString> Words;
    bool bEnabled = false;
    FOstraDebugServiceDrawHandlers DrawCallbacks;
    // The state callbacks: told whenever the category is switched.
    FOstraDebugServiceDraw ObjectRegistrations;
    // Set by the category's registration: the console variable whose value (above 0: on) switches it, if any, with
    // the binding on its changes, and the category's own toggle.
    IConsoleVariable* Switch = nullptr;
    FDelegateHandle SwitchChangedHandle;
    FOstraDebugServiceToggle OnToggled;
};
