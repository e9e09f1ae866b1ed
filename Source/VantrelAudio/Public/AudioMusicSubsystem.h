#pragma once
// The game's music (one service per game instance). The music is one interactive structure of the sound engine,
// posted once on a game object of its own ("UAudioMusicSubsystem", heard only by "MusicPersistentListener") and
// steered by sound-engine states. The service keeps a macro state (the broad mood, set directly) and three sources
// of the current state, highest first:
//   1. the explicit stack that quests, dialogues and scripts push and pop;
//   2. the volume stack of the music volumes the player character is inside;
//   3. the biome state of the masks under the player character.
// Whenever a source changes, the state of the highest non-empty source is set again (RefreshMusicState); with all
// three empty the state is left as it was. It also jumps the music forward (dialogue time skipped), pauses and
// resumes it, saves the explicit stack and the macro state with the game, and restarts the jump position when a
// cutscene begins.
//
// The music data asset of the audio settings maps the tags to states; without one every operation that would set a
// state does nothing, and a loaded save's record is read and dropped. Game thread only.
#include "AudioMusicSaveRecord.h"
#include "SaveGameInterface.h"
#include "Subsystem/OstraAudioMusicSubsystem.h"
#include "Audio/AkSoundEngine.h"
#include "Core/Delegate.h"
#include "Object/SoftObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <vector>

class AActor;
class UAkAudioEvent;
class UAkStateValue;
class UAudioMusicDataAsset;
class UCinematicDialogue;

// Which map a tag is looked up in.
QS_ENUM(EMusicStateType, uint8, Explicit = 0, Volume = 1, Biome = 2, Macro = 3)

class UAudioMusicSubsystem : public UOstraAudioMusicSubsystem, public ISaveGameInterface
{
    QS_CLASS(UAudioMusicSubsystem, UOstraAudioMusicSubsystem)
public:
    // The names of the music's game objects in the sound engine.
    static constexpr const char* EmitterName = "UAudioMusicSubsystem";
    static constexpr const char* ListenerName = "MusicPersistentListener";

    // Loads the data asset, registers the emitter and its one listener, applies the default macro state's states
    // and the current music. The macro state itself stays empty.
    void Initialize(FSubsystemCollectionBase& Collection) override;
    // Stops what plays on the emitter and unregisters both game objects (the music stays initialised).
    void Deinitialize() override;

    // Called by the map's world settings when its game services start: registers the service as a savable, binds
    // OnSaveLoaded to the save system's game-loaded event and OnDialogueStarted to the world's cinematic playback
    // start. Each step is skipped without its service.
    void RegisterWithGame();
    // Called when the map's game services stop: undoes the three; the handle is reset in every case.
    void UnregisterFromGame();

    // --- the explicit stack (quest and dialogue nodes): the last entry is the top ---
    // Pushes the state, unless it already is the top; then refreshes the music.
    void PushExplicitMusicState(const FGameplayTag& MusicState);
    // Removes and answers the top, then refreshes the music; the empty tag (nothing else) when empty.
    FGameplayTag PopExplicitMusicState();
    // The top, or the empty tag.
    FGameplayTag PeekExplicitMusicState() const { return ExplicitStack.empty() ? FGameplayTag() : ExplicitStack.back(); }
    // Nothing when the top already is the tag; else pops the top (if any), pushes the tag and refreshes.
    void ReplaceExplicitMusicState(const FGameplayTag& MusicStateTag);
    bool ContainsExplicitState(const FGameplayTag& MusicState) const;
    const std::vector<FGameplayTag>& GetExplicitStack() const { return ExplicitStack; }

    // --- the macro state ---
    // Keeps the tag and sets its states (every time, also for an unchanged tag).
    void SetMacroMusicState(const FGameplayTag& MusicState);
    FGameplayTag GetMacroMusicState() const { return MacroMusicState; }
    // What a loaded save left to apply on OnSaveLoaded.
    FGameplayTag GetPendingMacroMusicState() const { return PendingMacroMusicState; }

    // --- volumes and biomes ---
    // The first of an actor's tags that starts with "Audio.Logic" (any case) names a volume; its music tag joins the
    // volume stack (duplicates kept) and the music refreshes. Nothing without such a tag or a music tag for it.
    void OnMusicVolumeEntered(const std::vector<FName>& Tags);
    // The volume's music tag nearest the top leaves the stack, then the music refreshes (also when none was found);
    // nothing while the stack is empty or the volume has no music tag.
    void OnMusicVolumeLeft(const std::vector<FName>& Tags);
    // The music tag of a volume tag in the data asset; the empty tag without an entry.
    FGameplayTag FindVolumeMusicTag(FName VolumeTag) const;
    // Empties the volume stack without setting any state.
    void ClearVolumeStack() { VolumeStack.clear(); }
    // Empties the explicit stack without setting any state (the player's environment audio ends).
    void ClearExplicitStack() { ExplicitStack.clear(); }
    // Forgets the biome, then enters every volume the actor overlaps (at play begin of the environment audio).
    void ResetMusicVolumes(AActor* Actor);
    const std::vector<FGameplayTag>& GetVolumeStack() const { return VolumeStack; }
    // False until the music is initialised; then whether the volume stack holds the tag.
    bool IsMainCharacterInMusicRelevantVolume(const FGameplayTag& VolumeTag) const;
    // Samples the biome masks at the location: the strongest mask at or above the threshold (strictly above any
    // other, the first of equals) gives its tag, none qualifying gives NoBiomeMaskState; a new tag refreshes the
    // music. Nothing without the world's mask subsystem.
    void UpdateBiomeMusicState(const FVector& Location);
    FGameplayTag GetBiomeMusicState() const { return BiomeMusicState; }

    // --- the music ---
    // Posts the event on the music emitter (able to answer where the music stands). An initialisation event is posted
    // once, however often it is asked, and its playing id is the music's; other events are posted every time.
    // Nothing for an empty reference or before the emitter is registered.
    void PostMusicEvent(const TSoftObjectPtr<UAkAudioEvent>& Event, bool IsInitializationEvent);
    bool IsMusicInitialized() const { return bMusicInitialized; }
    AkPlayingID GetMusicPlayingId() const { return MusicPlayingId; }
    double GetMusicJumpTargetMs() const { return MusicJumpTargetMs; }
    // Whether the exploration macro state is posted: in a world that is not a game's (an editor preview).
    bool ShouldPostExplorationMacroState() const;
    // The combat music of an NPC's faction: the NPC's override when it has an entry (even a null one), else the
    // faction's state, else the state of no faction; null without a data asset.
    UAkStateValue* GetMusicStateByCombatFaction(const FGameplayTag& FactionId, const FGameplayTag& NPCMusicOverride) const;
    // Seeks the music JumpMs ahead of where it stands, or of the last jump's target when the music has not caught up
    // with it yet, clamped to the segment; nothing without a segment to read.
    void PerformMusicJump(double JumpMs) override;
    // Pause and resume the music over a second (linear); nothing before it plays.
    void PauseMusic() override;
    void ResumeMusic() override;

    // Sets the state of the tag from the map of Type (every state of a macro tag, in order); nothing for a missing
    // entry or data asset.
    void ApplyMusicState(EMusicStateType Type, const FGameplayTag& Tag) const;
    // Sets the state of the highest non-empty source.
    void RefreshMusicState() const;

    // --- the game's save ---
    // A saved game was loaded: applies the macro state the save left pending (then forgets it), then the music.
    void OnSaveLoaded();
    // A dialogue began its playback; a cutscene restarts the music-jump position.
    void OnDialogueStarted(UCinematicDialogue* Dialogue, bool bWasStateKept);
    UObject* _getUObject() const override { return const_cast<UAudioMusicSubsystem*>(this); }
    ESaveVersion GetFirstSaveVersion() const override { return ESaveVersion::AudioMusicStateSaves; }
    // The explicit stack bottom to top and the macro state.
    bool Save(SaveArchiveBase& Archive) override;
    // From the music's first save version: the explicit stack (without the tags the data asset ignores) and the
    // pending macro state. A damaged record changes nothing and is reported; the load goes on.
    bool Load(SaveArchiveBase& Archive) override;

    const UAudioMusicDataAsset* GetMusicDataAsset() const { return MusicDataAsset; }
    AkGameObjectID GetEmitterID() const { return EmitterID; }
    AkGameObjectID GetListenerID() const { return ListenerID; }

private:
    UAudioMusicDataAsset* MusicDataAsset = nullptr;
    FGameplayTag MacroMusicState;
    std::vector<FGameplayTag> ExplicitStack;
    std::vector<FGameplayTag> VolumeStack;
    FGameplayTag BiomeMusicState;
    FGameplayTag PendingMacroMusicState;
    UAkAudioEvent* InitializationEventCache = nullptr;
    TSoftObjectPtr<UAkAudioEvent> SoftInitializationEventCached;
    double MusicJumpTargetMs = 0.0;
    AkPlayingID MusicPlayingId = AK_INVALID_PLAYING_ID;
    bool bMusicObjectsRegistered = false;
    bool bMusicInitialized = false;
    AkGameObjectID EmitterID = AK_INVALID_GAME_OBJECT;
    AkGameObjectID ListenerID = AK_INVALID_GAME_OBJECT;
    // The binding on the save system's game-loaded event; invalid while not registered.
    FDelegateHandle SaveLoadedHandle;
};
