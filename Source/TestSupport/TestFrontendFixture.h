#pragma once
// A player's front end as the game builds it, for tests: a root overlay and, when asked, a real modal layer on which
// dialogs open as widgets, installed as the player's active front end. The tests answer a dialog through the widget
// open on the modal layer, as the player would.
#include "UISystem/Widgets/UIFrontend.h"

class APlayerController;
class UCommonActivatableWidgetStack;
class UQSDialogBase;

struct FTestFrontendFixture
{
    // A front end of class T (a UUIFrontend) for the controller's player, on the viewport, with a modal layer unless
    // bWithModal is false.
    template <typename T = UUIFrontend>
    static T* Install(APlayerController& Controller, bool bWithModal = true)
    {
        return static_cast<T*>(Install(Controller, T::StaticClass(), bWithModal));
    }
    static UUIFrontend* Install(APlayerController& Controller, UClass* FrontendClass, bool bWithModal);
    // Adds the modal layer to a front end made by Install.
    static UCommonActivatableWidgetStack* AddModalLayer(UUIFrontend& Frontend);
    // Adds a stack of that name as the layer of the tag to a front end made by Install.
    static UCommonActivatableWidgetStack* AddLayer(UUIFrontend& Frontend, const FGameplayTag& LayerTag, FName StackName);
    // The message dialog open on the front end's modal layer, or null.
    static UQSDialogBase* GetOpenDialog(const UUIFrontend& Frontend);
};
