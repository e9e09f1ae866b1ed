/*
 * Takes the player from the title screen to the main menu and on to a new game or the load window,
 * and also handles selection in the save window and the end of the credits. ADemoMainMenuDirector
 * pushes the title, which pushes the main menu and closes once that is up. The director blocks the
 * loading screens first, and UDemoMainMenu lifts the block before it opens a new game's map.
 * UDemoSaveWindow turns input actions into a moving selection, then into a load, new save or
 * overwrite request according to ActiveType.
 */
#include "UI/DemoMainMenuScreens.h"
#include "OstraLoadingSystem.h"
#include "SaveSystemInterface.h"
#include "UISystem/Credits/CreditsData.h"
#include "UISystem/Credits/CreditsSubsystem.h"
#include "UISystem/SaveLoad/SaveUIObject.h"
#include "UISystem/Widgets/UIFrontend.h"
#include "VantrelWorldTags.h"
#include "Framework/GameplayStatics.h"
#include "Framework/TimerManager.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include "UI/ListView.h"

QS_IMPLEMENT_CLASS(ADemoMainMenuDirector, "Quillstone", [](auto& C) { QS_PROPERTY(C, TitleScreenClass); })
QS_IMPLEMENT_CLASS(UDemoTitleScreen, "Quillstone", [](auto& C) { QS_PROPERTY(C, MainMenuClass); })
QS_IMPLEMENT_CLASS(UDemoMainMenu, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, SaveWindowClass);
    QS_PROPERTY(C, LoadInputAction);
    QS_PROPERTY(C, NewGameInputAction);
    QS_PROPERTY(C, NewGameMap);
})
QS_IMPLEMENT_CLASS(UDemoCreditsWindow, "Quillstone", [](auto& C) { QS_PROPERTY(C, SecondsPerLine); })
QS_IMPLEMENT_CLASS(UDemoSaveWindow, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, ConfirmInputAction);
    QS_PROPERTY(C, NextInputAction);
    QS_PROPERTY(C, PreviousInputAction);
})

void ADemoMainMenuDirector::BeginPlay()
{
    Super::BeginPlay();
    // The menu holds the loading system's own screens back until a game starts (loading a save lifts it).
    if (UOstraLoadingSystem* Loading = UOstraLoadingSystem::Get(this))
    {
        Loading->AddMainMenuLoadingScreenBlock();
    }
    if (UUIFrontend* Frontend = UUIFrontend::GetFrontend(this))
    {
        Frontend->PushWidgetClassAsync(TAG_UI_Layer_Menu, false, TitleScreenClass, [](EWidgetPushStage, UCommonActivatableWidget*) {});
    }
}

void UDemoTitleScreen::OnTitleScreenHidden()
{
    // Listeners are told first, whether or not a frontend exists to push the menu.
    OnHidden.Broadcast();
    if (UUIFrontend* Frontend = UUIFrontend::GetFrontend(this))
    {
        // The push finishes later, when this widget may already be gone, so the callback holds it
        // weakly and does nothing if it has died.
        TWeakObjectPtr<UDemoTitleScreen> WeakThis(this);
        Frontend->PushWidgetClassAsync(TAG_UI_Layer_Menu, true, MainMenuClass, [WeakThis](EWidgetPushStage Stage, UCommonActivatableWidget*) {
            // The title goes once the menu is up in its place.
            if (UDemoTitleScreen* Title = WeakThis.Get(); Title && Stage == EWidgetPushStage::Pushed)
            {
                Title->DeactivateWidget();
            }
        });
    }
}

void UDemoMainMenu::NativeOnActivated()
{
    Super::NativeOnActivated();
    // Refreshed on every activation, because OpenLoadWindow tests bCanLoad and does not ask the
    // save system itself.
    OnSaveListModified();
    // A widget can be activated more than once; the validity test keeps the action from being
    // bound a second time.
    if (!LoadBinding.IsValid())
    {
        LoadBinding = RegisterUIActionBinding(FBindUIActionArgs(LoadInputAction, TDelegate<void()>::CreateUObject(this, &UDemoMainMenu::OpenLoadWindow)));
    }
    // The new game action is optional: with no action set, nothing is bound.
    if (!NewGameBinding.IsValid() && !NewGameInputAction.IsNull())
    {
        NewGameBinding =
            RegisterUIActionBinding(FBindUIActionArgs(NewGameInputAction, TDelegate<void()>::CreateUObject(this, &UDemoMainMenu::StartNewGame)));
    }
}

void UDemoMainMenu::StartNewGame()
{
    // Leaves before the loading screen block is lifted, so a menu without a map stays exactly as
    // it was.
    if (NewGameMap.empty())
    {
        return;
    }
    // The map's load shows the loading screen the menu held back.
    if (UOstraLoadingSystem* Loading = UOstraLoadingSystem::Get(this))
    {
        Loading->RemoveMainMenuLoadingScreenBlock();
    }
    UGameplayStatics::OpenLevel(this, NewGameMap, true);
}

void UDemoMainMenu::OnSaveListModified()
{
    const USaveSystemInterface* SaveSystem = GetSaveSystem();
    // No save system counts as no saves, which turns OpenLoadWindow into a no-op.
    bCanLoad = SaveSystem && SaveSystem->HasSavesToLoad();
}

void UDemoMainMenu::OpenLoadWindow()
{
    if (UUIFrontend* Frontend = bCanLoad ? UUIFrontend::GetFrontend(this) : nullptr)
    {
        Frontend->PushWidgetClassAsync(TAG_UI_Layer_Menu, true, SaveWindowClass, [](EWidgetPushStage Stage, UCommonActivatableWidget* Widget) {
            if (auto* Window = Cast<USaveWindowBase>(Widget); Window && Stage == EWidgetPushStage::Created)
            {
                // The mode is set at the Created stage, without waiting for Pushed, so the window
                // already knows it is loading when it comes up.
                Window->SetType(ESaveLoadWindowType::Load);
            }
        });
    }
}

void UDemoSaveWindow::ConfirmSelection()
{
    const auto* Entry = SaveListView ? Cast<USaveUIObject>(SaveListView->GetSelectedItem()) : nullptr;
    if (!Entry)
    {
        return;
    }
    // New game plus has no action here, and must be caught before the tests below or it would end
    // up as a save request.
    if (ActiveType == ESaveLoadWindowType::NewGamePlus)
    {
        return;
    }
    if (ActiveType == ESaveLoadWindowType::Load)
    {
        // Listeners get the save's name before the load itself is requested.
        OnLoadRequested.Broadcast(Entry->SaveInfo.Name);
        RequestLoadSave(Entry->SaveInfo.Name);
    }
    else if (Entry->bIsNewSaveButton)
    {
        // The flag is true just for the duration of RequestNewSave, so code running inside that
        // call can tell that the player has already confirmed.
        bConfirmingNewSave = true;
        RequestNewSave();
        bConfirmingNewSave = false;
    }
    else
    {
        RequestOverwriteSave(Entry->SaveInfo.Name);
    }
}

void UDemoCreditsWindow::OnCreditsReady()
{
    UWorld* World = GetWorld();
    if (!World)
    {
        return;
    }
    // Missing or empty credits count as one line, so the roll still ends. With 40 entries at 0.5
    // seconds a line the timer runs 20 seconds.
    const float Lines = float(std::max<size_t>(1, CreditsData ? CreditsData->Entries.size() : 0));
    FTimerHandle Roll;
    // The weak lambda ties the callback to this widget: if the window is destroyed before the time
    // is up, the end is not announced. The floor of 0.1 keeps the delay positive, since a zero or
    // negative rate would set no timer.
    World->GetTimerManager().SetTimer(Roll, FTimerDelegate::CreateWeakLambda(this, [this] {
        if (UCreditsSubsystem* Credits = UCreditsSubsystem::Get(this))
        {
            Credits->NotifyCreditsEnded();
        }
    }), std::max(0.1f, SecondsPerLine * Lines), false);
}

void UDemoSaveWindow::MoveSelection(int32 Step)
{
    if (!SaveListView || SaveListView->GetNumItems() == 0)
    {
        return;
    }
    const int32 Selected = SaveListView->GetIndexForItem(SaveListView->GetSelectedItem());
    // The ends do not wrap: in a list of 5, a step of 1 from index 4 gives 5 and is clamped back
    // to 4. With nothing selected the index is negative, and a step in either direction picks the
    // first entry.
    const int32 Index = Selected < 0 ? 0 : std::clamp(Selected + Step, 0, SaveListView->GetNumItems() - 1);
    SaveListView->SetSelectedIndex(Index);
    // The new entry may lie outside the visible part of the list, so it is scrolled to as well as
    // selected.
    SaveListView->RequestScrollItemIntoView(SaveListView->GetItemAt(Index));
}

void UDemoSaveWindow::NativeOnActivated()
{
    Super::NativeOnActivated();
    if (!ConfirmBinding.IsValid())
    {
        ConfirmBinding = RegisterUIActionBinding(FBindUIActionArgs(ConfirmInputAction, TDelegate<void()>::CreateUObject(this, &UDemoSaveWindow::ConfirmSelection)));
    }
    if (!NextBinding.IsValid() && !NextInputAction.IsNull())
    {
        NextBinding = RegisterUIActionBinding(FBindUIActionArgs(NextInputAction, TDelegate<void()>::CreateWeakLambda(this, [this] { MoveSelection(1); })));
    }
    if (!PreviousBinding.IsValid() && !PreviousInputAction.IsNull())
    {
        PreviousBinding = RegisterUIActionBinding(FBindUIActionArgs(PreviousInputAction, TDelegate<void()>::CreateWeakLambda(this, [this] { MoveSelection(-1); })));
    }
}
