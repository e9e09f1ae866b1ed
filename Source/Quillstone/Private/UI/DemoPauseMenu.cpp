/*
 * Binds the pause menu's input actions to saving, loading, settings and the return to the main
 * menu. The three windows all open through OpenOnce, which remembers the widget in a slot and
 * refuses to open another while that one is active. Saving and loading share the OpenSave slot,
 * while settings has its own.
 */
#include "UI/DemoPauseMenu.h"
#include "SaveSystemInterface.h"
#include "UISystem/SaveLoad/SaveWindowBase.h"
#include "UISystem/Widgets/UIFrontend.h"
#include "VantrelWorldTags.h"
#include "Framework/GameplayStatics.h"
#include "Object/ClassRegistration.h"
#include "UI/CommonUI/UIActionBinding.h"

QS_IMPLEMENT_CLASS(UDemoPauseMenu, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, SaveWindowClass);
    QS_PROPERTY(C, SettingsScreenClass);
    QS_PROPERTY(C, SaveInputAction);
    QS_PROPERTY(C, LoadInputAction);
    QS_PROPERTY(C, SettingsInputAction);
    QS_PROPERTY(C, MainMenuInputAction);
    QS_PROPERTY(C, MainMenuMap);
})

void UDemoPauseMenu::NativeOnActivated()
{
    Super::NativeOnActivated();
    // Each binding is made just while it is not valid, so reactivating the menu does not register
    // an action twice. The load and main menu actions may also be left unset.
    if (!SaveBinding.IsValid())
    {
        SaveBinding = RegisterUIActionBinding(FBindUIActionArgs(SaveInputAction, TDelegate<void()>::CreateUObject(this, &UDemoPauseMenu::OpenSaveWindow)));
    }
    if (!LoadBinding.IsValid() && !LoadInputAction.IsNull())
    {
        LoadBinding = RegisterUIActionBinding(FBindUIActionArgs(LoadInputAction, TDelegate<void()>::CreateUObject(this, &UDemoPauseMenu::OpenLoadWindow)));
    }
    if (!SettingsBinding.IsValid())
    {
        SettingsBinding =
            RegisterUIActionBinding(FBindUIActionArgs(SettingsInputAction, TDelegate<void()>::CreateUObject(this, &UDemoPauseMenu::OpenSettingsScreen)));
    }
    if (!MainMenuBinding.IsValid() && !MainMenuInputAction.IsNull())
    {
        MainMenuBinding =
            RegisterUIActionBinding(FBindUIActionArgs(MainMenuInputAction, TDelegate<void()>::CreateUObject(this, &UDemoPauseMenu::QuitToMainMenu)));
    }
}

void UDemoPauseMenu::QuitToMainMenu()
{
    // Tested before the save system is told, so that it never hears of a return that does not
    // happen.
    if (MainMenuMap.empty())
    {
        return;
    }
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        // Has to come before OpenLevel, while the current level is still the one being left.
        // Without a save system the level is opened all the same.
        SaveSystem->HandleReturnToMainMenu();
    }
    UGameplayStatics::OpenLevel(this, MainMenuMap, true);
}

// One save window at a time, in either mode.
void UDemoPauseMenu::OpenSaveWindow() { OpenOnce(SaveWindowClass, OpenSave, ESaveLoadWindowType::Save); }

void UDemoPauseMenu::OpenLoadWindow() { OpenOnce(SaveWindowClass, OpenSave, ESaveLoadWindowType::Load); }

void UDemoPauseMenu::OpenSettingsScreen() { OpenOnce(SettingsScreenClass, OpenSettings, std::nullopt); }

void UDemoPauseMenu::OpenOnce(const TSoftClassPtr<UCommonActivatableWidget>& Class, TWeakObjectPtr<UCommonActivatableWidget>& Open,
                              std::optional<ESaveLoadWindowType> WindowType)
{
    // A closed window may still exist, so a live pointer is not enough: it must also be activated
    // to block a new one.
    if (const UCommonActivatableWidget* Shown = Open.Get(); Shown && Shown->IsActivated())
    {
        return;
    }
    UUIFrontend* Frontend = UUIFrontend::GetFrontend(this);
    if (!Frontend || Class.IsNull())
    {
        return;
    }
    // Open refers to a member of this menu, so the callback may touch it only after WeakThis shows
    // that the menu is still alive.
    Frontend->PushWidgetClassAsync(TAG_UI_Layer_Menu, true, Class, [&Open, WindowType, WeakThis = TWeakObjectPtr<UDemoPauseMenu>(this)](EWidgetPushStage Stage, UCommonActivatableWidget* Widget) {
        if (!WeakThis.Get() || Stage != EWidgetPushStage::Created)
        {
            return;
        }
        Open = Widget;
        // Settings passes no window type, so SetType is skipped for it.
        if (auto* Window = Cast<USaveWindowBase>(Widget); Window && WindowType)
        {
            Window->SetType(*WindowType);
        }
    });
}
