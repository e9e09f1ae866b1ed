#pragma once
// The world's player of cinematic dialogues. Declared with what the game's framework binds; the
// implementation lives with the dialogue system.
#include "Core/Delegate.h"
#include "Core/Guid.h"
#include "Core/ScriptDelegate.h"
#include "Framework/Subsystems.h"
#include "Object/SoftObjectPtr.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <optional>
#include <unordered_map>
#include <vector>

class AActor;
class ACharacter;

// How prominent a character is in a dialogue (values content compares).
QS_ENUM(EDialogueActorPriority, uint8, Main = 0, Background = 1)

// How a dialogue plays: taking the screen, alongside play, or as a cutscene.
QS_ENUM(EDialoguePlaybackMode, uint8, Cinematic = 0, Gameplay = 1, CinematicGameplay = 2, Cutscene = 3)

// A character bound as a speaker of a dialogue, and what the dialogue asks of it while its responses play.
struct FDialogueSpeakerEntry
{
    TWeakObjectPtr<ACharacter> Character;
    // The character's movement is held while it speaks a response of a gameplay dialogue.
    bool bBlockMovementDuringResponse = false;
};

// Where a running dialogue stands, to resume it later: its active response node and that node's line.
struct FDialogueResumePoint
{
    FGuid NodeGuid;
    FGuid LineId;
    bool operator==(const FDialogueResumePoint&) const = default;
};

class UCinematicDialogue : public UObject
{
    QS_CLASS(UCinematicDialogue, UObject)
public:
    EDialoguePlaybackMode PlaybackMode = EDialoguePlaybackMode::Cinematic;
    // The bound speakers: the characters that take part in the dialogue.
    std::vector<FDialogueSpeakerEntry> Speakers;
    // The entry whose character is this one; null for a character that takes no part (and for null).
    const FDialogueSpeakerEntry* FindSpeakerEntry(const ACharacter* Character) const;
    bool HasParticipant(const ACharacter* Character) const { return FindSpeakerEntry(Character) != nullptr; }
    // A response line started or finished, with the character that speaks it (null when none resolves).
    TMulticastDelegate<void(ACharacter* Speaker)> OnResponseStarted;
    TMulticastDelegate<void(ACharacter* Speaker)> OnResponseFinished;
    // The point of its active response node; none while no response node is active.
    std::optional<FDialogueResumePoint> ActiveResponse;
    // The dialogue finished (played out or was stopped); listeners bind and unbind by handle.
    TMulticastDelegate<void(UCinematicDialogue* Dialogue)> OnFinished;
};

// A voice set of the voice-set table: the loaded asset (null while it is not loaded) and its path.
struct FCinematicVoiceSetEntry
{
    UObject* VoiceSet = nullptr;
    FSoftObjectPath Path;
};

class UCinematicSubsystem : public UWorldSubsystem
{
    QS_CLASS(UCinematicSubsystem, UWorldSubsystem)
public:
    // The cinematic dialogue that plays now, or none.
    TWeakObjectPtr<UCinematicDialogue> ActiveDialogue;
    // The voice sets by the voice tag that characters name (filled by the dialogue system).
    std::unordered_map<FGameplayTag, FCinematicVoiceSetEntry> VoiceSets;
    // A cinematic dialogue became the active dialogue.
    TMulticastDelegate<void()> OnDialogueStarted;
    // The active dialogue began executing its graph; bWasStateKept when the screen was still frozen from the
    // previous dialogue.
    TScriptMulticastDelegate<void(UCinematicDialogue* Dialogue, bool bWasStateKept)> OnPlaybackStarted;
    // Ends the gameplay dialogues the character speaks in (it died, or left); nothing here.
    virtual void CancelGameplayDialogues(AActor* Character) {}
    // A dialogue finished; whether its state is kept for a later resumption.
    TMulticastDelegate<void(UCinematicDialogue* Dialogue, bool bKeepDialogueState)> OnDialogueFinished;

    // The player's focus targeting started or ended: the flag follows, and the implementation has the active
    // dialogue and the active gameplay dialogues announce it.
    virtual void NotifyTargetingStarted() { bTargeting = true; }
    virtual void NotifyTargetingEnded() { bTargeting = false; }
    bool IsTargeting() const { return bTargeting; }

    // Whether a cinematic plays now.
    virtual bool IsCinematicPlaying() const { return ActiveDialogue.IsValid(); }
    // False while no dialogue or cutscene plays.
    virtual bool IsCharacterInCinematicDialogueOrCutscene(const ACharacter* Character) const { return false; }
    // Any dialogue the character speaks in, cinematic or gameplay; the gameplay dialogues add theirs.
    virtual bool IsCharacterInAnyDialogue(const ACharacter* Character) const { return IsCharacterInCinematicDialogueOrCutscene(Character); }
    // The dialogue the character plays in may be interrupted by the player; none here.
    virtual bool IsCharacterPlayingInterruptibleDialogue(const ACharacter* Character) const { return false; }
    // Drops the records (objects) of components owned by the character and has every live participant of the
    // current dialogue or cutscene act on it again; none for all characters.
    virtual void RefreshSceneRecordsForCharacter(ACharacter* Character) {}
    virtual void RefreshSceneObjectsForCharacter(ACharacter* Character) {}
    // The character's priority in the current dialogue; none without a current dialogue or when it takes no part.
    virtual std::optional<EDialogueActorPriority> GetCharacterPriorityInCurrentDialogue(const ACharacter* Character) const { return std::nullopt; }

protected:
    bool bTargeting = false;
};
