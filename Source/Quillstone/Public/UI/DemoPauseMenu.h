#pragma once
// The bundled pause menu, a stand-in for the designer's script: its save and load entries open the save window in save
// or load mode and its settings entry the settings screen, each above it on the menu layer and each once while it is up; its exit
// entry ends the playthrough and goes back to the main menu's map. Game thread only.
#include "UISystem/Widgets/QSActivatableWidget.h"
#include "Content/DataTable.h"
#include "UISystem/SaveLoad/SaveWindowBase.h"
#include "Object/SoftObjectPtr.h"
#include "Object/WeakObjectPtr.h"
#include <optional>

class UDemoPauseMenu : public UQSActivatableWidget
{
    QS_CLASS(UDemoPauseMenu, UQSActivatableWidget)
public:
    TSoftClassPtr<UCommonActivatableWidget> SaveWindowClass;
    TSoftClassPtr<UCommonActivatableWidget> SettingsScreenClass;
    // The entries' actions, bound while the menu is active.
    FDataTableRowHandle SaveInputAction;
    FDataTableRowHandle LoadInputAction;
    FDataTableRowHandle SettingsInputAction;
    FDataTableRowHandle MainMenuInputAction;
    // The map the exit entry opens; no map, no exit entry.
    FString MainMenuMap;

    void OpenSaveWindow();
    void OpenLoadWindow();
    void OpenSettingsScreen();
    // Tells the save system the player left the game and opens MainMenuMap.
    void QuitToMainMenu();

protected:
    void NativeOnActivated() override;

private:
    // Pushes Class onto the menu layer unless Open still shows one; a save window gets WindowType.
    void OpenOnce(const TSoftClassPtr<UCommonActivatableWidget>& Class, TWeakObjectPtr<UCommonActivatableWidget>& Open,
                  std::optional<ESaveLoadWindowType> WindowType);

    TWeakObjectPtr<UCommonActivatableWidget> OpenSave;
    TWeakObjectPtr<UCommonActivatableWidget> OpenSettings;
    FUIActionBindingHandle SaveBinding;
    FUIActionBindingHandle LoadBinding;
    FUIActionBindingHandle SettingsBinding;
    FUIActionBindingHandle MainMenuBinding;
};
