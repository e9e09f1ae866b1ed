/*
 * Logs what the player's front end shows and gives two keys to drive it. Watch walks from the
 * world to the local player's active front end, prints it, hooks the fade overlay and each layer,
 * then binds the keys. A layer's change leads to WatchShownScreen, which adds listeners of its own
 * to the save window and title screen and prints the settings page. Report reaches the front end
 * through the game instance and prints its present state. The popup and save window are held
 * weakly between calls, so neither is kept alive from here.
 */
#include "FrontEndLog.h"
#include "Core/Log.h"
#include "Framework/GameInstance.h"
#include "Framework/InputComponent.h"
#include "Framework/LocalPlayer.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/SoftObjectPtr.h"
#include "UI/CommonActivatableWidget.h"
#include "UI/CommonUI/CommonActivatableWidgetContainerBase.h"
#include "UISystem/UIManagerSubsystem.h"
#include "UISystem/SaveLoad/SaveUIObject.h"
#include "UISystem/SaveLoad/SaveWindowBase.h"
#include "UISystem/Widgets/FadeOverlay.h"
#include "UISystem/Widgets/QSActivatableWidget.h"
#include "UISystem/Widgets/UIFrontend.h"
#include "UI/DemoMainMenuScreens.h"
#include "UI/DemoSettingsScreen.h"
#include "VantrelWorldTags.h"

QS_DECLARE_LOG_CATEGORY(LogQuillstoneFrontEnd);
QS_DEFINE_LOG_CATEGORY(LogQuillstoneFrontEnd, Log);

namespace
{
FString FrontEndFadeStateName(EFadeState State) { return StaticEnum<EFadeState>()->GetNameStringByValue(int64(State)); }

FString FrontEndWidgetName(const UObject* Widget) { return Widget ? Widget->GetClass()->GetName() : FString("nothing"); }

// The one the script's key pushed, while it is up.
TWeakObjectPtr<UCommonActivatableWidget> DemoPopup;

void ToggleDemoPopup(UWorld* World)
{
    // Only an activated popup counts as up. One that was closed some other way may still be
    // reachable through the weak pointer, and the key then pushes a new popup instead of closing
    // an inactive one.
    if (UCommonActivatableWidget* Popup = DemoPopup.Get(); Popup && Popup->IsActivated())
    {
        Popup->DeactivateWidget();
        DemoPopup.Reset();
        return;
    }
    if (UUIFrontend* Frontend = UUIFrontend::GetFrontend(World))
    {
        const TSoftClassPtr<UCommonActivatableWidget> DemoPopupClass(FSoftObjectPath("/Game/UI/WBP_DemoPopup.WBP_DemoPopup_C"));
        Frontend->PushWidgetClassAsync(TAG_UI_Layer_Modal, true, DemoPopupClass, [](EWidgetPushStage Stage, UCommonActivatableWidget* Widget) {
            // The callback is told of the push by stage, so the pointer is stored at Pushed alone;
            // until then the key finds no new popup to close.
            if (Stage == EWidgetPushStage::Pushed)
            {
                DemoPopup = Widget;
            }
        });
    }
}

// The demo save window the script's key opened, while it is up.
TWeakObjectPtr<USaveWindowBase> DemoSaveWindow;

void LogSaveWindow(const USaveWindowBase& Window)
{
    const std::vector<USaveUIObject*> Entries = Window.GetShownEntries();
    // The new-save button is an entry of the same list, so it is left out of the count: the button
    // and three saves print as 3 saves.
    const int32 Saves = int32(std::count_if(Entries.begin(), Entries.end(), [](const USaveUIObject* Entry) { return Entry && !Entry->bIsNewSaveButton; }));
    QS_LOG(LogQuillstoneFrontEnd, Display, "Save window: %d saves (%s)%s", Saves, StaticEnum<ESaveLoadWindowType>()->GetNameStringByValue(int64(Window.ActiveType)).c_str(),
           Window.NewSaveButtonObject && !Entries.empty() && Entries.front() == Window.NewSaveButtonObject ? ", a new save first" : "");
}

// What the bundled menus' screens tell, once a layer shows one.
void WatchShownScreen(UCommonActivatableWidget* Widget)
{
    // A layer can show the same window again, for instance when a screen above it closes.
    // Comparing with the remembered window keeps its listeners from being added twice, which would
    // print each request twice.
    if (auto* Window = Cast<UDemoSaveWindow>(Widget); Window && DemoSaveWindow.Get() != Window)
    {
        DemoSaveWindow = Window;
        LogSaveWindow(*Window);
        Window->OnSaveRequested.AddLambda([](ESaveRequestResult Result, bool bNewSave) {
            QS_LOG(LogQuillstoneFrontEnd, Display, "Save window: %s %s", bNewSave ? "new save" : "overwrite",
                   StaticEnum<ESaveRequestResult>()->GetNameStringByValue(int64(Result)).c_str());
        });
        Window->OnLoadRequested.AddLambda([](const FString& Slot) { QS_LOG(LogQuillstoneFrontEnd, Display, "Save window: loading %s", Slot.c_str()); });
    }
    else if (auto* Title = Cast<UDemoTitleScreen>(Widget))
    {
        Title->OnHidden.AddLambda([] { QS_LOG(LogQuillstoneFrontEnd, Display, "Title screen hidden"); });
    }
    else if (auto* Settings = Cast<UDemoSettingsScreen>(Widget))
    {
        // The screen builds its page as it activates, before a layer shows it.
        QS_LOG(LogQuillstoneFrontEnd, Display, "Settings page: %s (%d rows)", Settings->GetPageName().ToString().c_str(), int32(Settings->GetRowWidgets().size()));
    }
}

void OpenDemoPauseMenu(UWorld* World)
{
    if (UUIFrontend* Frontend = UUIFrontend::GetFrontend(World))
    {
        Frontend->ShowPauseMenu();
    }
}

void BindDemoScript(APlayerController& Controller)
{
    // Made with the controller as its outer and pushed onto that controller's input stack, so a
    // new controller needs its own call.
    auto* Script = NewObject<UInputComponent>(&Controller, UInputComponent::StaticClass(), FName("DemoFrontEndScript"));
    UWorld* World = Controller.GetWorld();
    Script->BindKey(FInputChord(EKeys::F8), EInputEvent::IE_Pressed, TDelegate<void()>::CreateLambda([World] { ToggleDemoPopup(World); }));
    Script->BindKey(FInputChord(EKeys::Escape), EInputEvent::IE_Pressed, TDelegate<void()>::CreateLambda([World] { OpenDemoPauseMenu(World); }));
    Controller.PushInputComponent(Script);
}
} // namespace

void QuillstoneFrontEndLog::Watch(UWorld* World)
{
    APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    ULocalPlayer* Player = Controller ? Controller->GetLocalPlayer() : nullptr;
    const auto* Manager = Player ? Player->GetSubsystem<UUIManagerSubsystem>() : nullptr;
    UUIFrontend* Frontend = Manager ? Manager->ActiveFrontendWidget.Get() : nullptr;
    // Each step of the chain above may come out null, and all such cases end here as one line; no
    // keys are bound then.
    if (!Frontend)
    {
        QS_LOG(LogQuillstoneFrontEnd, Display, "Front end: none");
        return;
    }
    QS_LOG(LogQuillstoneFrontEnd, Display, "Front end: %s at z-order %d, %d layers", FrontEndWidgetName(Frontend).c_str(), Frontend->GetZOrder(),
           int32(Frontend->GetLayers().size()));
    if (UFadeOverlay* Fade = Frontend->FadeOverlay)
    {
        Fade->OnFadeStateChangedNative.AddLambda([](EFadeState, EFadeState Next) { QS_LOG(LogQuillstoneFrontEnd, Display, "Fade: %s", FrontEndFadeStateName(Next).c_str()); });
    }
    for (const auto& [Tag, Layer] : Frontend->GetLayers())
    {
        // Tag is copied into the listener because the listener runs long after this loop's binding
        // has ended.
        Layer->OnDisplayedWidgetChanged.AddLambda([Tag](UCommonActivatableWidget* Widget) {
            QS_LOG(LogQuillstoneFrontEnd, Display, "UI layer %s shows %s", Tag.ToString().c_str(), FrontEndWidgetName(Widget).c_str());
            WatchShownScreen(Widget);
        });
    }
    BindDemoScript(*Controller);
}

void QuillstoneFrontEndLog::Report(const UGameInstance* GameInstance)
{
    // Starts from the game instance rather than a world's player controller, so it needs no world.
    ULocalPlayer* Player = GameInstance ? GameInstance->GetFirstGamePlayer() : nullptr;
    const auto* Manager = Player ? Player->GetSubsystem<UUIManagerSubsystem>() : nullptr;
    const UUIFrontend* Frontend = Manager ? Manager->ActiveFrontendWidget.Get() : nullptr;
    if (!Frontend)
    {
        QS_LOG(LogQuillstoneFrontEnd, Display, "Front end: none");
        return;
    }
    for (const auto& [Tag, Layer] : Frontend->GetLayers())
    {
        QS_LOG(LogQuillstoneFrontEnd, Display, "UI layer %s: %s, %d widgets, shows %s", Tag.ToString().c_str(), Layer->GetName().c_str(), Layer->GetNumWidgets(),
               FrontEndWidgetName(Layer->GetActiveWidget()).c_str());
    }
    // A front end may have no overlay, which is printed as such instead of a state.
    QS_LOG(LogQuillstoneFrontEnd, Display, "Fade: %s", Frontend->FadeOverlay ? FrontEndFadeStateName(Frontend->FadeOverlay->GetCurrentFadeState()).c_str() : "no overlay");
}
