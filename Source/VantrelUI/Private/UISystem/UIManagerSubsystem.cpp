#include "UISystem/UIManagerSubsystem.h"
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
#include "UISystem/Widgets/FadeOverlay.h"
#include "UISystem/Widgets/QSActivatableWidget.h"
#include "UISystem/Widgets/UIFrontend.h"

#include <algorithm>

QS_IMPLEMENT_MODULE(FDefaultModuleImpl, VantrelUI)
QS_IMPLEMENT_CLASS(UUIManagerSubsystem, "VantrelUI")
QS_DECLARE_LOG_CATEGORY(LogUIManager);
QS_DEFINE_LOG_CATEGORY(LogUIManager, Log);

namespace
{
// Numbers every input suspension of the process, so that two tokens never share a name. Game thread only.
int32 GUIManagerSuspendCounter = 0;
constexpr ECommonInputType UIManagerSuspendedTypes[] = {ECommonInputType::MouseAndKeyboard, ECommonInputType::Gamepad, ECommonInputType::Touch};
} // namespace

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
    if (auto* Player = GetLocalPlayer<UQSLocalPlayer>())
    {
        ReceivedHandle = Player->OnPlayerControllerReceived.AddUObject(this, &UUIManagerSubsystem::HandlePlayerControllerReceived);
        EndPlayHandle = Player->OnPlayerControllerEndPlay.AddUObject(this, &UUIManagerSubsystem::HandlePlayerControllerEndPlay);
    }
}

void UUIManagerSubsystem::Deinitialize()
{
    if (auto* Player = GetLocalPlayer<UQSLocalPlayer>())
    {
        Player->OnPlayerControllerReceived.Remove(ReceivedHandle);
        Player->OnPlayerControllerEndPlay.Remove(EndPlayHandle);
    }
    ReceivedHandle.Reset();
    EndPlayHandle.Reset();
    ShutDownDialogueUIManager();
    for (const FActivePopup& Entry : ActivePopups)
    {
        if (UQSActivatableWidget* Popup = Entry.Popup.Get())
        {
            Popup->OnWidgetDeactivated.Remove(Entry.DeactivatedHandle);
        }
    }
    ActivePopups.clear();
}

void UUIManagerSubsystem::RegisterActivePopup(UQSActivatableWidget* Popup)
{
    if (!Popup || std::any_of(ActivePopups.begin(), ActivePopups.end(), [Popup](const FActivePopup& Entry) { return Entry.Popup.Get() == Popup; }))
    {
        return;
    }
    const FDelegateHandle Handle = Popup->OnWidgetDeactivated.AddWeakLambda(this, [this](UQSActivatableWidget* Deactivated) {
        std::erase_if(ActivePopups, [Deactivated](const FActivePopup& Entry) {
            if (Entry.Popup.Get() != Deactivated && Entry.Popup.IsValid())
            {
                return false;
            }
            if (Entry.Popup.Get() == Deactivated)
            {
                Deactivated->OnWidgetDeactivated.Remove(Entry.DeactivatedHandle);
            }
            return true;
        });
    });
    ActivePopups.push_back({Popup, Handle});
}

std::vector<UQSActivatableWidget*> UUIManagerSubsystem::GetActivePopups() const
{
    std::vector<UQSActivatableWidget*> Popups;
    for (const FActivePopup& Entry : ActivePopups)
    {
        if (UQSActivatableWidget* Popup = Entry.Popup.Get())
        {
            Popups.push_back(Popup);
        }
    }
    return Popups;
}

void UUIManagerSubsystem::ShutDownDialogueUIManager()
{
    if (UDialogueUIManager* Manager = DialogueUIManager)
    {
        DialogueUIManager = nullptr;
        Manager->Shutdown();
    }
}

FName UUIManagerSubsystem::SuspendInput(FName Reason)
{
    if (!FGameThreadQueue::IsInGameThread())
    {
        QS_LOG(LogUIManager, Error, "%s: %s called off the game thread; no input is held", GetName().c_str(), __func__);
        return NAME_None;
    }
    const int32 Number = ++GUIManagerSuspendCounter;
    ULocalPlayer* Player = GetLocalPlayer();
    auto* Input = Player ? Player->GetSubsystem<UCommonInputSubsystem>() : nullptr;
    if (!Input)
    {
        return NAME_None;
    }
    const FName Token(Reason, Number);
    for (ECommonInputType Type : UIManagerSuspendedTypes)
    {
        Input->SetInputTypeFilter(Type, Token, true);
    }
    return Token;
}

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

void UUIManagerSubsystem::HandlePlayerControllerReceived(UQSLocalPlayer* Player, APlayerController* Controller)
{
    PlayerController = Controller;
    ShutDownDialogueUIManager();
    DialogueUIManager = NewObject<UDialogueUIManager>(this);
    UWorld* World = Controller ? Controller->GetWorld() : nullptr;
    DialogueUIManager->Bind(World ? World->GetSubsystem<UCinematicSubsystem>() : nullptr, Controller);
}

void UUIManagerSubsystem::HandlePlayerControllerEndPlay(UQSLocalPlayer* Player, APlayerController* Controller)
{
    if (PlayerController == Controller)
    {
        PlayerController.Reset();
        ShutDownDialogueUIManager();
    }
}
