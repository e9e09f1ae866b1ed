/*
 * Passes tutorial notifications to their schemas, pauses the game on request and raises the New
 * Game Plus popup until the save system has it marked as shown. Initialization loads the config
 * that supplies the popup's schema, and the popup then takes the same route as other
 * notifications. A pause asked for during a loading screen waits on the loading system's state
 * delegate and is retried at the next state change.
 */
#include "Tutorial/TutorialConfig.h"
#include "Tutorial/TutorialSchema.h"
#include "Tutorial/TutorialSubsystem.h"
#include "NewGamePlus/NewGamePlusSystemInterface.h"
#include "OstraLoadingSystem.h"
#include "SaveSystemInterface.h"
#include "Settings/VantrelSystemSettings.h"
#include "Core/Log.h"
#include "Core/Text.h"
#include "Framework/GameInstance.h"
#include "Framework/PlayerController.h"
#include "Object/ClassRegistration.h"

QS_DECLARE_LOG_CATEGORY(LogTutorial);
QS_DEFINE_LOG_CATEGORY(LogTutorial, Log);

QS_IMPLEMENT_CLASS(UTutorialConfig, "VantrelSystem", [](auto& C) {
    QS_PROPERTY(C, InformationAboutNewStoryModeSchema);
    QS_PROPERTY(C, InformationAboutNewGamePlusModeSchema);
})
QS_IMPLEMENT_ABSTRACT_CLASS(UTutorialSchema, "VantrelSystem", [](auto& C) { C.template BoolFunction<&UTutorialSchema::IsImmediate>("IsImmediate"); })
QS_IMPLEMENT_CLASS(UTutorialSubsystem, "VantrelSystem")

void UTutorialSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    // The synchronous load blocks until the config is there; if it yields null,
    // RequestNewGamePlusPopup returns early.
    TutorialConfig = GetDefault<UVantrelSystemSettings>()->TutorialConfig.LoadSynchronous();
}

void UTutorialSubsystem::NotifyTutorial(UTutorialSchema* Schema, int64 RequestId)
{
    if (!Schema)
    {
        const FText Message = FText::AsLocalizable("TutorialSubsystem", "MissingSchema", "Tutorial Subsystem notified without a valid schema!");
        QS_LOG(LogTutorial, Warning, "%s", Message.ToString().c_str());
        return;
    }
    UGameInstance* GameInstance = GetGameInstance();
    // The schema gets its world before ShowTutorial runs, and null when there is no game instance.
    Schema->CurrentWorld = GameInstance ? GameInstance->GetWorld() : nullptr;
    Schema->ShowTutorial(RequestId);
}

void UTutorialSubsystem::RequestGamePause() const
{
    UGameInstance* GameInstance = GetGameInstance();
    UOstraLoadingSystem* Loading = GameInstance ? GameInstance->GetSubsystem<UOstraLoadingSystem>() : nullptr;
    // Only Idle and PostLoad let the pause through at once; in another state the request becomes a
    // delegate binding.
    if (Loading && Loading->GetLoadingScreenState() != ELoadingScreenState::Idle && Loading->GetLoadingScreenState() != ELoadingScreenState::PostLoad)
    {
        Loading->LoadingScreenStateChanged.AddUObject(const_cast<UTutorialSubsystem*>(this), &UTutorialSubsystem::OnLoadingScreenStateChanged);
        return;
    }
    if (APlayerController* Controller = GameInstance ? GameInstance->GetFirstLocalPlayerController() : nullptr)
    {
        Controller->SetPause(true);
    }
}

void UTutorialSubsystem::OnLoadingScreenStateChanged(ELoadingScreenState) const
{
    // Several deferred requests collapse into this one retry.
    UGameInstance* GameInstance = GetGameInstance();
    if (UOstraLoadingSystem* Loading = GameInstance ? GameInstance->GetSubsystem<UOstraLoadingSystem>() : nullptr)
    {
        // Unbinding has to come before the retry: RequestGamePause binds again if loading still
        // goes on, and a later RemoveAll would drop that new binding and lose the pause.
        Loading->LoadingScreenStateChanged.RemoveAll(this);
    }
    RequestGamePause();
}

void UTutorialSubsystem::RequestNewGamePlusPopup()
{
    UGameInstance* GameInstance = GetGameInstance();
    const auto* NewGamePlus = GameInstance ? GameInstance->GetSubsystem<UNewGamePlusSystemInterface>() : nullptr;
    USaveSystemInterface* SaveSystem = GetSaveSystem();
    if (!NewGamePlus || !SaveSystem || !TutorialConfig)
    {
        return;
    }
    if (NewGamePlus->CanStartNewGamePlus() && !SaveSystem->HasSeenNewGamePlusPopup())
    {
        NotifyTutorial(TutorialConfig->InformationAboutNewGamePlusModeSchema, -1);
        // Marking the popup as shown makes the check above fail on later calls, so it is raised
        // once.
        SaveSystem->MarkNewGamePlusPopupShown();
    }
}
