#include "AudioMusicSubsystem.h"
#include "Cinematic/CinematicSubsystem.h"
#include "SaveSystemInterface.h"
#include "Core/Log.h"
#include "Core/StringUtils.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_ABSTRACT_CLASS(UAudioMusicSubsystem, "VantrelAudio", [](auto& C) {
    C.template Interface<ISaveGameInterface>();
})

namespace
{
const FName OnDialogueStartedName("OnDialogueStarted");

// The name that names the room: the first that starts with "Audio.Logic", without regard to case; none otherwise.
FName FindRoomTag(const std::vector<FName>& TagNames)
{
    const auto Room = std::find_if(TagNames.begin(), TagNames.end(), [](const FName& Name) { return QS::StartsWith(Name.ToString(), "Audio.Logic", true); });
    return Room == TagNames.end() ? NAME_None : *Room;
}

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

void UAudioMusicSubsystem::EnterMusicRoom(std::vector<FName> TagNames)
{
    const FName Room = FindRoomTag(TagNames);
    const FName State = Room.IsNone() ? NAME_None : FindRoomMusicState(Room);
    if (State.IsNone())
    {
        return;
    }
    RoomMusicStates.push_back(State);
    RefreshMusicState();
}

void UAudioMusicSubsystem::LeaveMusicRoom(std::vector<FName> TagNames)
{
    const FName Room = FindRoomTag(TagNames);
    if (Room.IsNone() || RoomMusicStates.empty())
    {
        return;
    }
    const FName State = FindRoomMusicState(Room);
    if (State.IsNone())
    {
        return;
    }
    if (const auto Last = std::find(RoomMusicStates.rbegin(), RoomMusicStates.rend(), State); Last != RoomMusicStates.rend())
    {
        RoomMusicStates.erase(std::next(Last).base());
    }
    RefreshMusicState();
}

void UAudioMusicSubsystem::ApplyPendingMacroMusicState()
{
    if (!PendingMacroMusicState.IsNone())
    {
        SetMacroMusicState(PendingMacroMusicState);
        PendingMacroMusicState = NAME_None;
    }
    RefreshMusicState();
}

void UAudioMusicSubsystem::PushExplicitMusicState(const FGameplayTag& MusicState)
{
    if (ExplicitStack.empty() || ExplicitStack.back() != MusicState)
    {
        ExplicitStack.push_back(MusicState);
    }
    RefreshMusicState();
}

FGameplayTag UAudioMusicSubsystem::PopExplicitMusicState()
{
    if (ExplicitStack.empty())
    {
        return FGameplayTag();
    }
    const FGameplayTag Top = ExplicitStack.back();
    ExplicitStack.pop_back();
    RefreshMusicState();
    return Top;
}
