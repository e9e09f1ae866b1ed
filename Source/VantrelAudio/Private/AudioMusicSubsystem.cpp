#include "AudioMusicSubsystem.h"
#include "Cinematic/CinematicSubsystem.h"
#include "SaveSystemInterface.h"
#include "Core/Log.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UAudioMusicSubsystem, "VantrelAudio", [](auto& C) {
    C.template Interface<ISaveGameInterface>();
})

namespace
{
const FName OnDialogueStartedName("OnDialogueStarted");

UCinematicSubsystem* FindCinematics(const UAudioMusicSubsystem& Music)
{
    UWorld* World = Music.GetWorld();
    return World ? World->GetSubsystem<UCinematicSubsystem>() : nullptr;
}
} // namespace

void UAudioMusicSubsystem::RegisterWithGame()
{
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->RegisterSavable(this);
        SaveLoadedHandle = SaveSystem->BindOnGameLoaded(
            USaveSystemInterface::FOnGameLoaded::CreateWeakLambda(this, [this](const FString&) { OnSaveLoaded(); }));
    }
    if (UCinematicSubsystem* Cinematics = FindCinematics(*this))
    {
        Cinematics->OnPlaybackStarted.AddUnique(
            decltype(Cinematics->OnPlaybackStarted)::FDelegate::Create(this, OnDialogueStartedName, &UAudioMusicSubsystem::OnDialogueStarted));
    }
}

void UAudioMusicSubsystem::UnregisterFromGame()
{
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->UnbindOnGameLoaded(SaveLoadedHandle);
        SaveSystem->UnregisterSavable(this);
    }
    SaveLoadedHandle.Reset();
    if (UCinematicSubsystem* Cinematics = FindCinematics(*this))
    {
        Cinematics->OnPlaybackStarted.RemoveAll(this);
    }
}
