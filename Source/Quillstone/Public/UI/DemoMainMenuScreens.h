#pragma once
// The bundled main menu's screens, stand-ins for the designer's scripts: the map's director pushes the title screen
// onto the menu layer and keeps the loading screen's main-menu block while the menu is up; the title screen, once
// dismissed, gives way to the main menu; the main menu's load key opens the save window in load mode while there is a
// save to load, and its new-game key starts a new game on the demo map; the save window's confirm key picks its selected entry (a new save, an overwrite, or the save to
// load); the credits window rolls its lines for a while and then ends the credits. Game thread only.
#include "UISystem/Credits/CreditsWindowBase.h"
#include "UISystem/MainMenu/MainMenuBase.h"
#include "UISystem/MainMenu/TitleScreen.h"
#include "UISystem/SaveLoad/SaveWindowBase.h"
#include "Core/Delegate.h"
#include "Framework/Actor.h"
#include "Object/SoftObjectPtr.h"

class UCommonActivatableWidget;

class ADemoMainMenuDirector : public AActor
{
    QS_CLASS(ADemoMainMenuDirector, AActor)
public:
    void BeginPlay() override;

    TSoftClassPtr<UCommonActivatableWidget> TitleScreenClass;
};

class UDemoTitleScreen : public UTitleScreen
{
    QS_CLASS(UDemoTitleScreen, UTitleScreen)
public:
    TSoftClassPtr<UCommonActivatableWidget> MainMenuClass;
    // Raised once the screen was dismissed.
    TMulticastDelegate<void()> OnHidden;

    // Tells the watchers and gives way to the main menu.
    void OnTitleScreenHidden() override;
};

class UDemoMainMenu : public UMainMenuBase
{
    QS_CLASS(UDemoMainMenu, UMainMenuBase)
public:
    // Opens the save window in load mode; nothing while there is no save to load.
    void OpenLoadWindow();
    void OnSaveListModified() override;
    bool CanLoad() const { return bCanLoad; }
    // Lifts the main menu's hold on the loading screen and opens NewGameMap, where a new playthrough starts.
    void StartNewGame();

    TSoftClassPtr<UCommonActivatableWidget> SaveWindowClass;
    // The menu's load entry's action.
    FDataTableRowHandle LoadInputAction;
    // The menu's new-game entry's action and the map a new game starts on; no map, no new game.
    FDataTableRowHandle NewGameInputAction;
    FString NewGameMap;

protected:
    void NativeOnActivated() override;

private:
    bool bCanLoad = false;
    FUIActionBindingHandle LoadBinding;
    FUIActionBindingHandle NewGameBinding;
};

class UDemoCreditsWindow : public UCreditsWindowBase
{
    QS_CLASS(UDemoCreditsWindow, UCreditsWindowBase)
public:
    float SecondsPerLine = 2.0f;

    // Starts the roll: the credits end after SecondsPerLine for each line, one line's worth for an empty list.
    void OnCreditsReady() override;
};

class UDemoSaveWindow : public USaveWindowBase
{
    QS_CLASS(UDemoSaveWindow, USaveWindowBase)
public:
    // The entry selected now: a new save, an overwrite of it, or its load, as the mode says.
    void ConfirmSelection();
    // Moves the selection Step entries along the list; it stays at either end.
    void MoveSelection(int32 Step);
    void BP_PostSaveCreationRequested(ESaveRequestResult Result) override { OnSaveRequested.Broadcast(Result, bConfirmingNewSave); }

    // Each save request's result, and whether it was for a new save.
    TMulticastDelegate<void(ESaveRequestResult, bool bNewSave)> OnSaveRequested;
    // Each load asked for, with the save's slot.
    TMulticastDelegate<void(const FString&)> OnLoadRequested;
    // The window's confirm action, and the next and previous entry's, bound while it is active.
    FDataTableRowHandle ConfirmInputAction;
    FDataTableRowHandle NextInputAction;
    FDataTableRowHandle PreviousInputAction;

protected:
    void NativeOnActivated() override;

private:
    bool bConfirmingNewSave = false;
    FUIActionBindingHandle ConfirmBinding;
    FUIActionBindingHandle NextBinding;
    FUIActionBindingHandle PreviousBinding;
};
