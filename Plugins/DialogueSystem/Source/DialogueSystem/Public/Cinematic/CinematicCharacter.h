#pragma once
// The base of every character that can speak in a dialogue or take part in a cinematic. Declared with what the
// characters use: cinematic mode, the start and stop of a cinematic, the states a cinematic stores and puts back, the
// persisted-state queries and randomized chatter. The rest waits until the dialogue system exists.
#include "Core/Delegate.h"
#include "Framework/Character.h"
#include "Object/InstancedStruct.h"
#include "Object/SoftObjectPtr.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <vector>

class UAkAudioEvent;
class UAkComponent;
class UCinematicDialogue;
class UMeshComponent;
class UScriptStruct;
class UVoiceSet;

// Which of a character's states a store records, beyond the ones the character registers itself. The types
// are state structures.
struct FCinematicModeStateOverrides
{
    // Neither stored nor cleared.
    std::vector<const UScriptStruct*> ExcludedStates;
    // Stored after the registered ones.
    std::vector<const UScriptStruct*> AdditionalStatesToStore;
    // Neither stored nor cleared.
    std::vector<const UScriptStruct*> IgnoredStates;
};

class ACinematicCharacter;

// One state of a character that a cinematic may change and must give back: capture reads it from the character,
// apply puts it back. Each kind derives from this one.
struct FCinematicCharacterStateBase
{
    QS_STRUCT(FCinematicCharacterStateBase)
    virtual ~FCinematicCharacterStateBase() = default;
    virtual void Capture(const ACinematicCharacter& Character) {}
    virtual void Apply(ACinematicCharacter& Character) const {}
};

class ACinematicCharacter : public ACharacter
{
    QS_CLASS(ACinematicCharacter, ACharacter)
public:
    // Records the character's current states as the overrides select, without changing its mode: the registered
    // state types in their order, then the additional ones. A second store replaces the first.
    virtual void StoreCharacterStates(const FCinematicModeStateOverrides& Overrides);
    // Puts the recorded states back, in the order they were recorded, and drops them.
    virtual void RestoreCharacterStates();
    // The dialogue the character takes part in now; while it is set its meshes are the most significant.
    TWeakObjectPtr<UCinematicDialogue> ActiveDialogue;
    // The state types this character registers (RegisterCharacterStateTypes runs on first use).
    const std::vector<const UScriptStruct*>& GetCharacterStateTypes();
    const std::vector<FInstancedStruct>& GetStoredCharacterStates() const { return StoredStates; }

    // Whether the states that quests persisted on the character's stub are skipped (false here).
    virtual bool ShouldSkipPersistedStates() const { return false; }
    // The character's stub exists and its pawn has not died (false here: no stub).
    virtual bool IsStubAlive() const { return false; }
    // No stub, or a living one (true here).
    virtual bool IsAliveOrStubless() const { return true; }

    // Cinematic mode: the character is driven by a cinematic or dialogue instead of its own logic.
    virtual void SetCinematicMode(bool bInCinematicMode) { bCinematicMode = bInCinematicMode; }
    bool IsInCinematicMode() const { return bCinematicMode; }
    // Whether a gameplay dialogue may have the character (true here).
    virtual bool IsAvailableForCinematics() const { return true; }
    // Whether a dialogue takes the character into cinematic mode (true here).
    virtual bool CanJoinDialogue() const { return true; }
    // A dialogue takes the character: its states are stored as the overrides select, then cinematic mode is on.
    virtual void EnterCinematicMode(const FCinematicModeStateOverrides& Overrides);
    // The dialogue gives it back: cinematic mode off, then the stored states put back.
    virtual void ExitCinematicMode();
    // After a dialogue the player looks the way its body faces: the controller's rotation becomes the settings'
    // post-dialogue camera pitch, the root's yaw and no roll. Nothing without a controller.
    virtual void ResetControlRotationAfterDialogue();
    // A cinematic takes the character, and gives it back.
    virtual void StartCinematic() { bInCinematic = true; }
    virtual void StopCinematic() { bInCinematic = false; }
    bool IsInCinematic() const { return bInCinematic; }
    // Links (on) or unlinks (off) the character's animation layers of the focus abilities' montages; nothing here.
    virtual void SetFocusAnimLayersActive(bool bActive) {}
    // The emitter the cinematic plays the character's voice on; none here.
    virtual UAkComponent* GetCinematicAudioComponent() const { return nullptr; }
    // Whether the voice emitter is there to play on.
    bool IsVoiceEmitterAlive() const { return GetCinematicAudioComponent() != nullptr; }
    // Plays a line of the character's voice set that the voice-set tag selects ("VoiceSet.OneLiner.Base": a greeting)
    // on its voice emitter; nothing here.
    virtual void PlayVoiceLine(const FGameplayTag& VoiceSetTag) {}
    // The event of a voice line of the kind (1: combat gameplay, 2: combat cinematic) for the flag; none for any
    // other kind here.
    virtual UAkAudioEvent* GetVoiceEvent(uint8 Kind, int32 Flag) const;
    UAkAudioEvent* CombatGameplayVo = nullptr;
    UAkAudioEvent* CombatCinematicGameplayVo = nullptr;
    // Whether the character stays visible in cinematics; while false the actor is hidden in the game. Written
    // through SetVisibleInCinematic so that the two never disagree.
    bool bVisibleInCinematic = true;
    void SetVisibleInCinematic(bool bVisible)
    {
        bVisibleInCinematic = bVisible;
        SetActorHiddenInGame(!bVisible);
    }
    // Idle lines the character says on its own now and then.
    void SetRandomizedChatterEnabled(bool bEnabled) { bRandomizedChatter = bEnabled; }
    bool IsRandomizedChatterEnabled() const { return bRandomizedChatter; }
    // The character's own barks: the voice set of its voice, loaded when a bark needs it.
    TSoftObjectPtr<UVoiceSet> VoiceSet;
    // Who the character is as a speaker: dialogues that bind by voice and voice sets match it.
    FGameplayTag VoiceTag;

    // --- dialogue notifications (the cinematic subsystem's, bound from begin play to end play) ---
    // A dialogue began playing: a participant hears its response lines (the two handlers below) from now on.
    virtual void OnDialoguePlaybackStarted(UCinematicDialogue* Dialogue, bool bWasStateKept);
    // A dialogue finished; nothing here.
    virtual void OnDialoguePlaybackFinished(UCinematicDialogue* Dialogue, bool bKeepDialogueState) {}
    // A response line of the dialogue started or finished; bIsSpeaker when this character speaks it. Nothing here.
    virtual void ResponseStartedHandler(UCinematicDialogue* Dialogue, bool bIsSpeaker) {}
    virtual void ResponseFinishedHandler(UCinematicDialogue* Dialogue, bool bIsSpeaker) {}

    // --- the actor stub's hiding ---
    // Whether the character's actor stub keeps it hidden now (its reveal is postponed); false without a stub.
    virtual bool IsHiddenByActorStub() const;
    // Raised with the character when its actor stub shows it again (doors wait for it to open for the character).
    TMulticastDelegate<void(ACinematicCharacter*)> OnShownByActorStub;
    // The stub shows the pawn before it ends its reveal: a character shown while its stub still hides it is the
    // stub's reveal.
    void SetActorHiddenInGame(bool bNewHidden) override;
    // The character's current mesh object while a cinematic body stands in for it; the character's mesh here.
    virtual UMeshComponent* GetCinematicMesh() const { return GetMeshComponent(); }

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

protected:
    // Adds the character's state types with AddCharacterStateType; nothing here.
    virtual void RegisterCharacterStateTypes() {}
    // A type that is not a cinematic character state, or one already added, is refused.
    void AddCharacterStateType(const UScriptStruct* StateType);

private:
    std::vector<const UScriptStruct*> StateTypes;
    std::vector<FInstancedStruct> StoredStates;
    bool bStateTypesRegistered = false;
    bool bCinematicMode = false;
    bool bInCinematic = false;
    bool bRandomizedChatter = false;
    FDelegateHandle DialogueFinishedHandle;
};
