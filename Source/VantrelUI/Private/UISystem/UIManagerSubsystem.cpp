/*
 * Runs the UI of the primary local player: its front end, popups, dialogue manager, system
 * indicators, input suspension and pause menu. Initialize subscribes to player, loading, save and
 * window events, and most later work starts from those handlers. A received player controller
 * builds the front end and the dialogue manager, and the end of that controller removes both.
 * Popups join a shared list when registered and leave it when they deactivate or a loading screen
 * begins. The front end, the controller and the popups are held through handles that can go null,
 * so they are fetched and tested before each use. Deinitialize undoes the subscriptions before it
 * takes the widgets down.
 */
#include "UISystem/UIManagerSubsystem.h"
#include "Content/StringTable.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Framework/World.h"
#include "GameSystem/QSLocalPlayer.h"
#include "Core/ModuleManager.h"
#include "Framework/PlayerController.h"
#include "Core/Log.h"
#include "Core/Tasks.h"
#include "Input/CommonInputSubsystem.h"
#include "Object/ClassRegistration.h"
#include "Object/WeakObjectPtr.h"
#include "UISystem/Dialogue/DialogueUIManager.h"
#include "UISystem/UIConsoleVariables.h"
#include "GameplayVisibilitySubsystem.h"
#include "SaveSystemInterface.h"
#include "Framework/GameInstance.h"
#include "UI/SlateApplication.h"
#include "UISystem/Widgets/FadeOverlay.h"
#include "UISystem/Widgets/QSActivatableWidget.h"
#include "UISystem/Widgets/UIFrontend.h"
#include "UISystem/VantrelUISettings.h"
#include "NavigationConfigSubsystem.h"
#include "UI/NavigationConfig.h"

#include <algorithm>
#include <cctype>

QS_IMPLEMENT_MODULE(FDefaultModuleImpl, VantrelUI)
QS_IMPLEMENT_CLASS(UUIManagerSubsystem, "VantrelUI")
QS_DECLARE_LOG_CATEGORY(LogUIManager);
QS_DEFINE_LOG_CATEGORY(LogUIManager, Log);

namespace
{
// Numbers every input suspension of the process, so that two tokens never share a name. Game thread only.
int32 GUIManagerSuspendCounter = 0;
// SuspendInput and ResumeInput both walk this list, so a resume releases exactly the types that
// the suspend held.
constexpr ECommonInputType UIManagerSuspendedTypes[] = {ECommonInputType::MouseAndKeyboard, ECommonInputType::Gamepad, ECommonInputType::Touch};
} // namespace

// Among players of type UQSLocalPlayer only index 0 gets this subsystem; a second player with
// index 1 gets none. An outer of another type is accepted.
bool UUIManagerSubsystem::ShouldCreateSubsystem(UObject* Outer) const
{
    if (const auto* Player = Cast<UQSLocalPlayer>(Outer))
    {
        return Player->GetIndexInGameInstance() == 0;
    }
    return true;
}

void UUIManagerSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    // The space bar jumps in the game; in menus it must not confirm as well.
    NavigationConfig = std::make_shared<FNavigationConfig>();
    NavigationConfig->KeyActionRules.erase(EKeys::SpaceBar);
    UGameInstance* GameInstance = GetLocalPlayer() ? GetLocalPlayer()->GetGameInstance() : nullptr;
    NavigationConfigs = GameInstance ? GameInstance->GetSubsystem<UNavigationConfigSubsystem>() : nullptr;
    if (UNavigationConfigSubsystem* Navigation = NavigationConfigs.Get())
    {
        // The member keeps the same pointer that is pushed here, because Deinitialize has to hand
        // it back to pop this entry.
        Navigation->PushNavigationConfig(NavigationConfig, ENavigationConfigPriority::UiManager);
    }
    if (auto* Player = GetLocalPlayer<UQSLocalPlayer>())
    {
        ReceivedHandle = Player->OnPlayerControllerReceived.AddScopedUObject(this, &UUIManagerSubsystem::HandlePlayerControllerReceived);
        EndPlayHandle = Player->OnPlayerControllerEndPlay.AddScopedUObject(this, &UUIManagerSubsystem::HandlePlayerControllerEndPlay);
    }
    LoadingSystem = GameInstance ? GameInstance->GetSubsystem<UOstraLoadingSystem>() : nullptr;
    // Cleared first so that a repeated Initialize does not append a second set. The keys run
    // clockwise from north in steps of 45 degrees, so index 2 is east and index 6 is west; keep
    // that order. If the string table does not load, the list stays empty.
    CompassDirections.clear();
    if (const UStringTable* Directions = GetDefault<UVantrelUISettings>()->CompassStringTable.LoadSynchronous())
    {
        for (const char* Key : {"Direction_North", "Direction_NorthEast", "Direction_East", "Direction_SouthEast", "Direction_South",
                                "Direction_SouthWest", "Direction_West", "Direction_NorthWest"})
        {
            CompassDirections.push_back(FText::FromStringTable(Directions->GetStringTableId(), Key));
        }
    }
    if (UOstraLoadingSystem* Loading = LoadingSystem.Get())
    {
        LoadingStateHandle = Loading->LoadingScreenStateChanged.AddScopedUObject(this, &UUIManagerSubsystem::HandleLoadingScreenStateChanged);
    }
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        // Unlike the scoped handles above, these two are released by explicit Unbind calls in
        // Deinitialize, so both handles must be kept until then.
        SaveStartedHandle = SaveSystem->BindOnSavePreparing(
            USaveSystemInterface::FOnSavePreparing::CreateUObject(this, &UUIManagerSubsystem::HandleSaveStarted));
        SaveFinishedHandle = SaveSystem->BindOnGameSaved(USaveSystemInterface::FOnGameSaved::CreateUObject(this, &UUIManagerSubsystem::HandleSaveFinished));
    }
    // Slate is not running in every process, for example on a dedicated server; window focus
    // changes then never reach this object.
    if (FSlateApplication::IsInitialized())
    {
        WindowFocusHandle = FSlateApplication::Get().OnApplicationActivationStateChanged().AddScopedUObject(this, &UUIManagerSubsystem::OnWindowFocusChanged);
    }
}

// Event handles go first, so that tearing down the dialogue manager and the front end can't call
// back into handlers of a half-closed subsystem. The navigation entry is popped while its config
// is still held by the member.
void UUIManagerSubsystem::Deinitialize()
{
    ReceivedHandle.Reset();
    EndPlayHandle.Reset();
    LoadingStateHandle.Reset();
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->UnbindOnSavePreparing(SaveStartedHandle);
        SaveSystem->UnbindOnGameSaved(SaveFinishedHandle);
    }
    SaveStartedHandle.Reset();
    SaveFinishedHandle.Reset();
    WindowFocusHandle.Reset();
    ShutDownDialogueUIManager();
    RemoveFrontend();
    PlayerController.Reset();
    if (UNavigationConfigSubsystem* Navigation = NavigationConfigs.Get())
    {
        Navigation->PopNavigationConfig(NavigationConfig);
    }
    NavigationConfigs.Reset();
    // The popups themselves stay as they are: only the listener is taken off, with no deactivation
    // and no OnPopupRemoved broadcast.
    for (const FActivePopup& Entry : ActivePopups)
    {
        if (UQSActivatableWidget* Popup = Entry.Popup.Get())
        {
            Popup->OnWidgetDeactivated.Remove(Entry.DeactivatedHandle);
        }
    }
    ActivePopups.clear();
}

// Null and already listed popups are ignored. Without the duplicate test a popup would be bound
// twice and appear twice in GetActivePopups.
void UUIManagerSubsystem::RegisterActivePopup(UQSActivatableWidget* Popup)
{
    if (!Popup || std::any_of(ActivePopups.begin(), ActivePopups.end(), [Popup](const FActivePopup& Entry) { return Entry.Popup.Get() == Popup; }))
    {
        return;
    }
    // Bound weakly to this subsystem, so the lambda is not run once the subsystem is gone, even if
    // the popup lives longer.
    const FDelegateHandle Handle = Popup->OnWidgetDeactivated.AddWeakLambda(this, [this](UQSActivatableWidget* Deactivated) {
        bool bRemoved = false;
        std::erase_if(ActivePopups, [Deactivated, &bRemoved](const FActivePopup& Entry) {
            // An entry stays only if its popup is alive and is not the one being deactivated, so
            // each deactivation also sweeps out dead entries. With A alive, B destroyed and C
            // deactivating, B and C leave the list and A stays.
            if (Entry.Popup.Get() != Deactivated && Entry.Popup.IsValid())
            {
                return false;
            }
            if (Entry.Popup.Get() == Deactivated)
            {
                Deactivated->OnWidgetDeactivated.Remove(Entry.DeactivatedHandle);
                bRemoved = true;
            }
            return true;
        });
        if (bRemoved)
        {
            // Sent after the erase, so a listener that calls GetActivePopups no longer finds this
            // popup. Swept dead entries cause no broadcast, as there is no object left to pass.
            OnPopupRemoved.Broadcast(Deactivated);
        }
    });
    ActivePopups.push_back({Popup, Handle});
    OnPopupRegistered.Broadcast(Popup);
}

std::vector<UQSActivatableWidget*> UUIManagerSubsystem::GetActivePopups() const
{
    std::vector<UQSActivatableWidget*> Popups;
    for (const FActivePopup& Entry : ActivePopups)
    {
        // Destroyed popups can linger in the list until the next deactivation, so the result may
        // be shorter than ActivePopups.
        if (UQSActivatableWidget* Popup = Entry.Popup.Get())
        {
            Popups.push_back(Popup);
        }
    }
    return Popups;
}

// May block while the class loads. The match is on the exact class, so a popup of a derived class
// is not found. Among several activated matches the one registered first is returned.
UQSActivatableWidget* UUIManagerSubsystem::GetActivePopup(const TSoftClassPtr<UQSActivatableWidget>& PopupClass) const
{
    UClass* Class = PopupClass.LoadSynchronous();
    if (!Class || !Class->IsChildOf(UQSActivatableWidget::StaticClass()))
    {
        return nullptr;
    }
    for (const FActivePopup& Entry : ActivePopups)
    {
        UQSActivatableWidget* Popup = Entry.Popup.Get();
        if (Popup && Popup->IsActivated() && Popup->GetClass() == Class)
        {
            return Popup;
        }
    }
    return nullptr;
}

// Sets or clears the bits of one flag and leaves the others alone: clearing 0b100 from 0b101 gives
// 0b001. The casts narrow the result back, since bit operators on uint8 yield int. Listeners are
// notified even when the value did not change.
void UUIManagerSubsystem::SetSystemIndicatorActive(ESystemIndicatorFlag Flag, bool bActive)
{
    SystemIndicators = bActive ? uint8(SystemIndicators | uint8(Flag)) : uint8(SystemIndicators & ~uint8(Flag));
    OnSystemIndicatorsChanged.Broadcast();
}

void UUIManagerSubsystem::HandleSaveStarted() { SetSystemIndicatorActive(ESystemIndicatorFlag::Saving, true); }

void UUIManagerSubsystem::HandleSaveFinished() { SetSystemIndicatorActive(ESystemIndicatorFlag::Saving, false); }

// A missing front end does not hide gameplay widgets; only a front end that exists and is not
// visible does. The console variable matters only when the normal answer would be no.
bool UUIManagerSubsystem::ShouldShowGameplayWidgets() const
{
    const UUIFrontend* Frontend = ActiveFrontendWidget.Get();
    if (bShowGameplayWidgets && (!Frontend || Frontend->IsFrontendVisible()))
    {
        return true;
    }
    return VantrelUIConsoleVariables::KeepGameplayWidgetsWhenHidingUi.GetValueOnGameThread();
}

// Popups are closed only on the change from shown to hidden, so repeated calls with false do
// nothing more. The flag is written last, so code that runs while the popups close still sees the
// old value.
void UUIManagerSubsystem::SetShowPopupWidgets(bool bShow)
{
    if (bShowPopupWidgets && !bShow)
    {
        DeactivateAllPopups();
    }
    bShowPopupWidgets = bShow;
}

void UUIManagerSubsystem::DeactivateAllPopups()
{
    std::vector<FActivePopup> Popups;
    // Moving the list into a local lets callbacks register or remove popups without breaking the
    // loop. A popup registered during the loop lands in the fresh member list and is not closed
    // here.
    Popups.swap(ActivePopups);
    for (const FActivePopup& Entry : Popups)
    {
        if (UQSActivatableWidget* Popup = Entry.Popup.Get())
        {
            // The listener comes off before the deactivation, because its entry has already left
            // the list; the broadcast below reports the removal instead.
            Popup->OnWidgetDeactivated.Remove(Entry.DeactivatedHandle);
            Popup->DeactivateWidget();
            OnPopupRemoved.Broadcast(Popup);
        }
    }
}

void UUIManagerSubsystem::HandleLoadingScreenStateChanged(ELoadingScreenState State)
{
    // The same three states as in IsLoadingScreenBusy; keep both in step, or popups and the pause
    // menu will disagree about when loading is under way.
    if (State == ELoadingScreenState::Requested || State == ELoadingScreenState::Loading || State == ELoadingScreenState::Hold)
    {
        DeactivateAllPopups();
    }
}

bool UUIManagerSubsystem::ShouldDeferDeactivation() const
{
    const ULocalPlayer* Player = GetLocalPlayer();
    const UWorld* World = Player ? Player->GetWorld() : nullptr;
    return World && World->bIsTearingDown;
}

// Each test can only refuse, and the order lets later ones rely on earlier ones. The world comes
// from the controller, or from the local player while there is no controller. An already paused
// world refuses too, so the menu is not requested again on top of a pause.
bool UUIManagerSubsystem::CanShowPauseMenu() const
{
    const APlayerController* Controller = PlayerController.Get();
    UWorld* World = Controller ? Controller->GetWorld() : (GetLocalPlayer() ? GetLocalPlayer()->GetWorld() : nullptr);
    if (!World || !World->IsGameWorld() || !World->HasBegunPlay())
    {
        return false;
    }
    FString MapName = World->GetMapName();
    // Makes the search below ignore case, so a map called "L_MainMenu" matches as "l_mainmenu".
    // The parameter is unsigned char because std::tolower is undefined for negative values other
    // than EOF.
    std::transform(MapName.begin(), MapName.end(), MapName.begin(), [](unsigned char C) { return char(std::tolower(C)); });
    if (MapName.find("mainmenu") != FString::npos || World->IsPaused())
    {
        return false;
    }
    UGameInstance* GameInstance = World->GetGameInstance();
    // The checks below for blockers and the loading screen are skipped when there is no game
    // instance.
    if (!GameInstance)
    {
        return true;
    }
    if (const auto* Visibility = GameInstance->GetSubsystem<UGameplayVisibilitySubsystem>())
    {
        for (const FName& Blocker : Visibility->GetVisibilityBlockers())
        {
            if (Blocker == FName("LoadingScreen") || Blocker == FName("DelayedLoadingScreen") || Blocker == FName("Credits"))
            {
                return false;
            }
        }
    }
    return !IsLoadingScreenBusy(World);
}

bool UUIManagerSubsystem::IsLoadingScreenBusy(const UObject* Context)
{
    const UOstraLoadingSystem* Loading = UOstraLoadingSystem::Get(Context);
    // Having no loading system counts as not busy, so it does not block the pause menu.
    if (!Loading)
    {
        return false;
    }
    const ELoadingScreenState State = Loading->GetLoadingScreenState();
    return State == ELoadingScreenState::Requested || State == ELoadingScreenState::Loading || State == ELoadingScreenState::Hold;
}

// Acts only when focus is lost; regaining it leaves an open menu alone. The cheap tests come
// before CanShowPauseMenu, which walks the world and the visibility blockers.
void UUIManagerSubsystem::OnWindowFocusChanged(bool bFocusedNow)
{
    if (bFocusedNow || !VantrelUIConsoleVariables::AllowPauseMenuOnFocusLoss.GetValueOnGameThread() || !CanShowPauseMenu())
    {
        return;
    }
    if (UUIFrontend* Frontend = ActiveFrontendWidget.Get())
    {
        Frontend->ShowPauseMenu();
    }
}

// Takes no focus state and does not ask AllowPauseMenuOnFocusLoss, so CanShowPauseMenu alone
// decides here.
void UUIManagerSubsystem::OnApplicationFocusChanged()
{
    if (UUIFrontend* Frontend = ActiveFrontendWidget.Get(); Frontend && CanShowPauseMenu())
    {
        Frontend->ShowPauseMenu();
    }
}

void UUIManagerSubsystem::ShutDownDialogueUIManager()
{
    if (UDialogueUIManager* Manager = DialogueUIManager)
    {
        // The member is cleared before Shutdown runs, so a nested call that arrives during it
        // finds null and does not shut the manager down twice.
        DialogueUIManager = nullptr;
        Manager->Shutdown();
    }
}

// Holds all listed input types under a new token, which the caller must keep and give to
// ResumeInput. NAME_None means nothing was held.
FName UUIManagerSubsystem::SuspendInput(FName Reason)
{
    if (!FGameThreadQueue::IsInGameThread())
    {
        QS_LOG(LogUIManager, Error, "%s: %s called off the game thread; no input is held", GetName().c_str(), __func__);
        return NAME_None;
    }
    // Counted even if no input subsystem is found below; gaps in the numbers do no harm, as they
    // need only be unique.
    const int32 Number = ++GUIManagerSuspendCounter;
    ULocalPlayer* Player = GetLocalPlayer();
    auto* Input = Player ? Player->GetSubsystem<UCommonInputSubsystem>() : nullptr;
    if (!Input)
    {
        return NAME_None;
    }
    // The number keeps holds with the same reason apart: two suspensions for "Menu" get numbers
    // such as 1 and 2, and resuming the first leaves the second in force.
    const FName Token(Reason, Number);
    for (ECommonInputType Type : UIManagerSuspendedTypes)
    {
        Input->SetInputTypeFilter(Type, Token, true);
    }
    return Token;
}

// NAME_None is accepted silently, so a caller can pass on the result of a failed SuspendInput.
// After a call from another thread the hold remains, and the same token must be passed again on
// the game thread.
void UUIManagerSubsystem::ResumeInput(FName Token)
{
    if (Token.IsNone())
    {
        return;
    }
    if (!FGameThreadQueue::IsInGameThread())
    {
        QS_LOG(LogUIManager, Error, "%s: %s called off the game thread; %s stays held", GetName().c_str(), __func__, Token.ToString().c_str());
        return;
    }
    ULocalPlayer* Player = GetLocalPlayer();
    if (auto* Input = Player ? Player->GetSubsystem<UCommonInputSubsystem>() : nullptr)
    {
        for (ECommonInputType Type : UIManagerSuspendedTypes)
        {
            Input->SetInputTypeFilter(Type, Token, false);
        }
    }
}

APlayerController* UUIManagerSubsystem::GetPlayerController() const { return PlayerController.Get(); }

void UUIManagerSubsystem::FadeScreen(bool bFadeOut, float Duration)
{
    if (UUIFrontend* Frontend = ActiveFrontendWidget.Get(); Frontend && Frontend->FadeOverlay)
    {
        Frontend->FadeOverlay->StartFade(bFadeOut, Duration);
    }
}

// Runs for a first controller and for a replacement, so the old front end and dialogue manager are
// retired before new ones take over. With a null controller no new front end is created, and the
// dialogue manager is bound to null.
void UUIManagerSubsystem::HandlePlayerControllerReceived(UQSLocalPlayer* Player, APlayerController* Controller)
{
    PlayerController = Controller;
    bShowGameplayWidgets = true;
    CreateFrontend(Controller);
    ShutDownDialogueUIManager();
    DialogueUIManager = NewObject<UDialogueUIManager>(this);
    UWorld* World = Controller ? Controller->GetWorld() : nullptr;
    DialogueUIManager->Bind(World ? World->GetSubsystem<UCinematicSubsystem>() : nullptr, Controller);
}

void UUIManagerSubsystem::HandlePlayerControllerEndPlay(UQSLocalPlayer* Player, APlayerController* Controller)
{
    // After a replacement the old controller may still report its end of play; this test keeps
    // that late event from tearing down the new controller's UI.
    if (PlayerController == Controller)
    {
        PlayerController.Reset();
        RemoveFrontend();
        ShutDownDialogueUIManager();
    }
}

void UUIManagerSubsystem::CreateFrontend(APlayerController* Controller)
{
    // Done before any check, so a bad setting or a failed creation leaves the player with no front
    // end, not with the previous one.
    RemoveFrontend();
    const TSoftClassPtr<UUIFrontend>& Setting = GetDefault<UVantrelUISettings>()->DefaultFrontendWidget;
    UClass* Class = UUIFrontend::GetFrontendWidgetClass();
    // The first matching case wins, so the order matters: the null test on Class must precede the
    // call to HasAnyClassFlags.
    const char* Problem = Setting.IsNull()                               ? "is unset"
                          : !Class                                       ? "names no front-end class"
                          : Class->HasAnyClassFlags(EClassFlags::Abstract) ? "names an abstract class"
                                                                         : nullptr;
    if (Problem)
    {
        QS_LOG(LogUIManager, Warning, "%s: VantrelUISettings.DefaultFrontendWidget %s ('%s'): the player has no front end", GetName().c_str(), Problem,
               Setting.ToString().c_str());
        return;
    }
    UUIFrontend* Frontend = Controller ? CreateWidget<UUIFrontend>(Controller, Class) : nullptr;
    if (!Frontend)
    {
        return;
    }
    ActiveFrontendWidget = Frontend;
    // Skips the add if the widget already reached the viewport while it was being created.
    if (!Frontend->IsInViewport())
    {
        Frontend->AddToViewport(FrontendZOrder);
    }
}

void UUIManagerSubsystem::RemoveFrontend()
{
    if (UUIFrontend* Frontend = ActiveFrontendWidget.Get())
    {
        Frontend->RemoveFromParent();
    }
    ActiveFrontendWidget.Reset();
}
