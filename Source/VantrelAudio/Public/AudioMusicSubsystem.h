#pragma once
// The game's music service (one per game instance): the macro music state and the stacks that choose the
// current music, saved with the game. Declared with how it joins and leaves a map's game; the music states,
// their sound-engine calls and its save record come with audio.
#include "SaveGameInterface.h"
#include "Subsystem/OstraAudioMusicSubsystem.h"
#include "Core/Delegate.h"
#include "Tags/GameplayTagContainer.h"

#include <vector>

class UCinematicDialogue;

class UAudioMusicSubsystem : public UOstraAudioMusicSubsystem, public ISaveGameInterface
{
    QS_CLASS(UAudioMusicSubsystem, UOstraAudioMusicSubsystem)
public:
    // Called by the map's world settings when its game services start: registers the service as a savable,
    // binds OnSaveLoaded to the save system's game-loaded event (keeping the handle) and OnDialogueStarted to
    // the world's cinematic playback-started event. Each step is skipped without its service.
    virtual void RegisterWithGame();
    // Called when the map's game services stop: undoes the three; the handle is reset in every case.
    virtual void UnregisterFromGame();

    // A saved game was loaded: applies the macro music state the save left pending, then the current music.
    virtual void OnSaveLoaded() = 0;
    // A dialogue began its playback; a cutscene restarts the music-jump position.
    virtual void OnDialogueStarted(UCinematicDialogue* Dialogue, bool bWasStateKept) = 0;

    UObject* _getUObject() const override { return const_cast<UAudioMusicSubsystem*>(this); }
    ESaveVersion GetFirstSaveVersion() const override { return ESaveVersion::AudioMusicStateSaves; }
    bool Save(SaveArchiveBase& Archive) override = 0;
    bool Load(SaveArchiveBase& Archive) override = 0;

    // --- room music: a music state is a sound-engine state by name, none when empty ---
    // The first tag name that starts with "Audio.Logic" (any case) names the room; its music state joins the
    // room states, and the current music is refreshed.
    void EnterMusicRoom(std::vector<FName> TagNames);
    // The room's state leaves the room states (the most recently entered entry of it), then the current music is
    // refreshed; nothing when no name names a room, no room is entered or the room has no state.
    void LeaveMusicRoom(std::vector<FName> TagNames);
    // Applies the macro music state left pending, if any, then refreshes the current music.
    void ApplyPendingMacroMusicState();
    // The music state of a room tag in the music configuration; none without an entry.
    virtual FName FindRoomMusicState(FName RoomTag) const = 0;
    virtual void SetMacroMusicState(FName State) = 0;
    // Applies the state of the highest source: the top explicit state, else the last room state, else the base
    // state.
    virtual void RefreshMusicState() = 0;

    // --- the explicit music states (quest and dialogue nodes): the last entry is the top ---
    // Pushes the state, unless it already is the top; then refreshes the current music.
    void PushExplicitMusicState(const FGameplayTag& MusicState);
    // Removes and answers the top, then refreshes the current music; the empty tag (nothing else) when empty.
    FGameplayTag PopExplicitMusicState();
    // The top, or the empty tag.
    FGameplayTag PeekExplicitMusicState() const { return ExplicitStack.empty() ? FGameplayTag() : ExplicitStack.back(); }
    std::vector<FGameplayTag> ExplicitStack;

    // One entry per room entered and not yet left, in the order of entering.
    std::vector<FName> RoomMusicStates;
    FName PendingMacroMusicState;

    // The binding on the save system's game-loaded event; invalid while not registered.
    FDelegateHandle SaveLoadedHandle;
};
