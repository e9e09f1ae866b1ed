#pragma once
// Boots the engine with enhanced input and gives the input tests the UI application's input path: device events for
// the first player, screens on layers of the viewport, and the player's router and common-input service.
#include "EngineTestFixture.h"
#include "UITestTypes.h"
#include "Core/Log.h"
#include "Framework/GameViewportClient.h"
#include "Framework/LocalPlayer.h"
#include "Framework/PlayerController.h"
#include "Input/CommonInputSubsystem.h"
#include "Input/EnhancedInputComponent.h"
#include "Input/EnhancedInputSubsystems.h"
#include "Input/EnhancedPlayerInput.h"
#include "Input/InputAction.h"
#include "Input/InputMappingContext.h"
#include "UI/CommonUI/CommonActivatableWidgetStack.h"
#include "UI/CommonUI/CommonUIActionRouterBase.h"
#include "UI/SlateApplication.h"
#include "UI/WidgetTree.h"

#include <gtest/gtest.h>

#include <functional>

class FUIInputTest : public FEngineTest
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        return {{"Input", "[/Script/Engine.InputSettings]\nDefaultPlayerInputClass=/Script/EnhancedInput.EnhancedPlayerInput\n"
                          "DefaultInputComponentClass=/Script/EnhancedInput.EnhancedInputComponent\n"}};
    }
    void SetUp() override
    {
        FEngineTest::SetUp();
        UIJournal().clear();
    }

    FSlateApplication& App() const { return FSlateApplication::Get(); }
    APlayerController* PC() const { return World()->GetFirstPlayerController(); }
    ULocalPlayer* Player() const { return GameInstance()->GetFirstGamePlayer(); }
    UCommonUIActionRouterBase* Router() const { return Player()->GetSubsystem<UCommonUIActionRouterBase>(); }
    UCommonInputSubsystem* Common() const { return Player()->GetSubsystem<UCommonInputSubsystem>(); }
    UEnhancedInputLocalPlayerSubsystem* EnhancedInput() const { return Player()->GetSubsystem<UEnhancedInputLocalPlayerSubsystem>(); }

    bool KeyDown(const FKey& Key, bool bRepeat = false) { return App().ProcessKeyDownEvent(FKeyEvent(Key, App().GetModifierKeys(), 0, bRepeat)); }
    bool KeyUp(const FKey& Key) { return App().ProcessKeyUpEvent(FKeyEvent(Key, App().GetModifierKeys(), 0)); }
    bool Tap(const FKey& Key)
    {
        const bool bDown = KeyDown(Key);
        KeyUp(Key);
        return bDown;
    }
    bool Analog(const FKey& Key, float Value) { return App().ProcessAnalogInputEvent(FAnalogInputEvent(Key, App().GetModifierKeys(), 0, false, 0, 0, Value)); }
    bool MouseMove(FVector2D To) { return App().ProcessMouseMoveEvent(FPointerEvent(To, App().GetCursorPos(), FKey(), 0.0f, App().GetModifierKeys())); }
    bool MouseDown(FVector2D At, const FKey& Button = EKeys::LeftMouseButton)
    {
        return App().ProcessMouseButtonDownEvent(FPointerEvent(At, App().GetCursorPos(), Button, 0.0f, App().GetModifierKeys()));
    }
    bool MouseUp(FVector2D At, const FKey& Button = EKeys::LeftMouseButton)
    {
        return App().ProcessMouseButtonUpEvent(FPointerEvent(At, App().GetCursorPos(), Button, 0.0f, App().GetModifierKeys()));
    }
    bool Wheel(float Delta, FVector2D At = {})
    {
        return App().ProcessMouseWheelOrGestureEvent(FPointerEvent(At, App().GetCursorPos(), FKey(), Delta, App().GetModifierKeys()));
    }
    void Frame() { Loop.Tick(); }

    // A layer on the viewport at that z-order: a stack filling the screen.
    UCommonActivatableWidgetStack* AddLayer(int32 ZOrder, const char* Name = "Layer")
    {
        auto* Root = CreateWidget<UCommonUserWidget>(PC());
        Root->Rename((FString(Name) + "Root").c_str());
        Root->WidgetTree = NewObject<UWidgetTree>(Root);
        auto* Stack = NewObject<UCommonActivatableWidgetStack>(Root->WidgetTree, nullptr, FName(Name));
        Root->WidgetTree->RootWidget = Stack;
        Root->AddToViewport(ZOrder);
        UIJournal().clear();
        return Stack;
    }
    // The user widget on the viewport that holds the layer.
    static UUserWidget* LayerRoot(UCommonActivatableWidgetStack& Stack) { return Cast<UUserWidget>(Stack.GetOuter()->GetOuter()); }
    // A screen labelled Label pushed on the stack, asking for Mode (none: no configuration); its events go to the journal.
    // More runs last in the init callback (a tree built before the screen goes live).
    UConfigScreen* Push(UCommonActivatableWidgetStack& Stack, const char* Label, std::optional<ECommonInputMode> Mode = std::nullopt,
                        std::function<void(UConfigScreen&)> More = {})
    {
        return Stack.AddWidget<UConfigScreen>(UConfigScreen::StaticClass(), [Label, Mode, More](UConfigScreen& Screen) {
            Screen.Rename(Label);
            Screen.Label = Label;
            if (Mode)
            {
                Screen.Config = FUIInputConfig(*Mode, EMouseCaptureMode::CapturePermanently);
            }
            Screen.OnActivated().AddLambda([Label] { UIJournal().push_back(FString(Label) + ".OnActivated"); });
            Screen.OnDeactivated().AddLambda([Label] { UIJournal().push_back(FString(Label) + ".OnDeactivated"); });
            if (More)
            {
                More(Screen);
            }
        });
    }
};
