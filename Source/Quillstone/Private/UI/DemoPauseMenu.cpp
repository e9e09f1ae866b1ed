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
    QS_PROPERTY(C, SettingsInputAction);
    QS_PROPERTY(C, MainMenuInputAction);
    QS_PROPERTY(C, MainMenuMap);
})

void UDemoPauseMenu::NativeOnActivated()
{
    Super::NativeOnActivated();
    if (!SaveBinding.IsValid())
    {
        SaveBinding = RegisterUIActionBinding(FBindUIActionArgs(SaveInputAction, TDelegate<void()>::CreateUObject(this, &UDemoPauseMenu::OpenSaveWindow)));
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
    if (MainMenuMap.empty())
    {
        return;
    }
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->HandleReturnToMainMenu();
    }
    UGameplayStatics::OpenLevel(this, MainMenuMap, true);
}

void UDemoPauseMenu::OpenSaveWindow() { OpenOnce(SaveWindowClass, OpenSave, true); }

void UDemoPauseMenu::OpenSettingsScreen() { OpenOnce(SettingsScreenClass, OpenSettings, false); }

void UDemoPauseMenu::OpenOnce(const TSoftClassPtr<UCommonActivatableWidget>& Class, TWeakObjectPtr<UCommonActivatableWidget>& Open, bool bSaveMode)
{
    if (const UCommonActivatableWidget* Shown = Open.Get(); Shown && Shown->IsActivated())
    {
        return;
    }
    UUIFrontend* Frontend = UUIFrontend::GetFrontend(this);
    if (!Frontend || Class.IsNull())
    {
        return;
    }
    Frontend->PushWidgetClassAsync(TAG_UI_Layer_Menu, true, Class, [&Open, bSaveMode, WeakThis = TWeakObjectPtr<UDemoPauseMenu>(this)](EWidgetPushStage Stage, UCommonActivatableWidget* Widget) {
        if (!WeakThis.Get() || Stage != EWidgetPushStage::Created)
        {
            return;
        }
        Open = Widget;
        if (auto* Window = Cast<USaveWindowBase>(Widget); Window && bSaveMode)
        {
            Window->SetType(ESaveLoadWindowType::Save);
        }
    });
}
