/*
 * Builds a front end by hand: Install creates the widget, its tree and a root overlay, then shows
 * it and makes it the UI manager's active front end. AddLayer puts a stack into that overlay and
 * registers it under a tag, and GetOpenDialog finds the modal stack again through that tag.
 */
#include "TestFrontendFixture.h"
#include "UISystem/Dialogs/QSDialogBase.h"
#include "VantrelWorldTags.h"
#include "Framework/LocalPlayer.h"
#include "Framework/PlayerController.h"
#include "UISystem/UIManagerSubsystem.h"
#include "UI/CommonUI/CommonActivatableWidgetStack.h"
#include "UI/Overlay.h"
#include "UI/WidgetTree.h"

UUIFrontend* FTestFrontendFixture::Install(APlayerController& Controller, UClass* FrontendClass, bool bWithModal)
{
    auto* Frontend = CreateWidget<UUIFrontend>(&Controller, FrontendClass);
    Frontend->WidgetTree = NewObject<UWidgetTree>(Frontend);
    // AddLayer casts this root to UOverlay, so it has to exist before the modal layer is added.
    Frontend->WidgetTree->RootWidget = NewObject<UOverlay>(Frontend->WidgetTree, nullptr, FName("RootOverlay"));
    if (bWithModal)
    {
        AddModalLayer(*Frontend);
    }
    Frontend->AddToViewport(1000);
    // The controller must already have a local player, because the UI manager is reached through
    // it.
    Controller.GetLocalPlayer()->GetSubsystem<UUIManagerSubsystem>()->ActiveFrontendWidget = Frontend;
    return Frontend;
}

UCommonActivatableWidgetStack* FTestFrontendFixture::AddModalLayer(UUIFrontend& Frontend) { return AddLayer(Frontend, TAG_UI_Layer_Modal, FName("ModalStack")); }

UCommonActivatableWidgetStack* FTestFrontendFixture::AddLayer(UUIFrontend& Frontend, const FGameplayTag& LayerTag, FName StackName)
{
    auto* Stack = NewObject<UCommonActivatableWidgetStack>(Frontend.WidgetTree, nullptr, StackName);
    Cast<UOverlay>(Frontend.WidgetTree->RootWidget)->AddChild(Stack);
    Frontend.RegisterLayer(LayerTag, Stack);
    return Stack;
}

UQSDialogBase* FTestFrontendFixture::GetOpenDialog(const UUIFrontend& Frontend)
{
    const UCommonActivatableWidgetContainerBase* Modal = Frontend.GetLayer(TAG_UI_Layer_Modal);
    // Also null when the active widget on the layer is not a UQSDialogBase.
    return Modal ? Cast<UQSDialogBase>(Modal->GetActiveWidget()) : nullptr;
}
