#pragma once
// The base of every character that can speak in a dialogue or take part in a cinematic: its identity as a speaker
// (voice tag, voice set, name, voice-over emitter), cinematic mode (a passive puppet of the sequence and back), the
// store of the states a cinematic changes and gives back, and the handlers the running dialogue calls, which set
// the face and eye idles of its head. Most virtual operations are hooks the game's characters override. Game thread;
// nothing here is saved.
#include "Core/Delegate.h"
#include "Core/Math.h"
#include "Cinematic/CinematicIdleTypes.h"
#include "Core/Text.h"
#include "Extensions/CharacterStateContainer.h"
#include "Framework/Character.h"
#include "Framework/CollisionQueries.h"
#include "Object/SoftObjectPtr.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <vector>

class UAkAudioEvent;
class UAnimInstance;
class UAnimSequence;
class UCinematicAnimInstance;
class UCinematicAnimInstanceBase;
class UCinematicDialogue;
class UCinematicNode;
class UCinematicSubsystem;
class UMeshComponent;
class UOVAudioComponent;
class UPrimitiveComponent;
class UScriptStruct;
class USkinnedAsset;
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

// Crouch, land movement mode, visibility and animation mode. Cleared: standing, movement mode None, visible, driven
// by its animation blueprint.
struct FCinematicCharacterState : public FCinematicCharacterStateBase
{
    QS_DERIVED_STRUCT(FCinematicCharacterState, FCinematicCharacterStateBase)
    void StoreState(ACinematicCharacter* Character) override;
    // A character whose state-override interface vetoes it keeps its movement mode.
    void ApplyState(ACinematicCharacter* Character) const override;
    FInstancedStruct GetClearedState() const override;
    bool bWasCrouched = false;
    EMovementMode DefaultLandMovementMode = EMovementMode::MOVE_Walking;
    bool bWasVisible = true;
    // The mesh's animation mode (EAnimationMode as stored).
    int32 AnimationMode = 0;
};

// The capsule's collision profile. Cleared: "CinematicModeOverlapAll". A capsule whose collision was set without a
// profile (its name is None) gets back the settings it had, so that it does not keep the cleared profile for good.
struct FCollisionProfileState : public FCinematicCharacterStateBase
{
    QS_DERIVED_STRUCT(FCollisionProfileState, FCinematicCharacterStateBase)
    void StoreState(ACinematicCharacter* Character) override;
    void ApplyState(ACinematicCharacter* Character) const override;
    FInstancedStruct GetClearedState() const override;
    FName ProfileName;
    // The capsule's settings as stored (not reflected); applied only for a profile name of None.
    bool bHasSettings = false;
    ECollisionEnabled CollisionEnabled = ECollisionEnabled::NoCollision;
    ECollisionChannel ObjectType = ECollisionChannel::ECC_Pawn;
    FCollisionResponseContainer Responses;
};

// Where the character stood. A state never stored (bValid false) is not applied.
struct FCharacterTransformState : public FCinematicCharacterStateBase
{
    QS_DERIVED_STRUCT(FCharacterTransformState, FCinematicCharacterStateBase)
    void StoreState(ACinematicCharacter* Character) override;
    void ApplyState(ACinematicCharacter* Character) const override;
    FInstancedStruct GetClearedState() const override;
    bool bValid = false;
    FTransform Transform;
};

// Where the character stood, unless the character names its own place for after the cinematic
// (GetCinematicTransform). Cleared: invalid, so the cinematic form moves nothing.
struct FCharacterTransformConditionalState : public FCharacterTransformState
{
    QS_DERIVED_STRUCT(FCharacterTransformConditionalState, FCharacterTransformState)
    void ApplyState(ACinematicCharacter* Character) const override;
    FInstancedStruct GetClearedState() const override;
};

// Which eye a look or a focus aims at.
QS_ENUM(EEyeSocketSide, uint8, Left = 0, Right = 1)

class ACinematicCharacter : public ACharacter
{
    QS_CLASS(ACinematicCharacter, ACharacter)
public:
    ACinematicCharacter();

    // --- hooks, with this class's answers (the game's characters override many) ---
    // While true, the animation audio's nearest-character selection leaves the character out.
    virtual bool ShouldSkipAudioProcessing() const { return false; }
    // Cinematic mode on or off: reference pose on animation start, the AI's blackboard told, the dialogue light
    // channel (while its variable is on), the enlarged render bounds, then OnSetCinematicMode. A call that changes
    // nothing does nothing. While on, any movement mode other than None is set back to None.
    virtual void SetCinematicMode(bool bEnable);
    bool IsInCinematicMode() const { return bCinematicMode; }
    // Whether a gameplay dialogue may have the character.
    virtual bool IsAvailableForCinematics() const { return true; }
    // Stops its montages, stores its states, then cinematic mode on.
    virtual void EnterCinematicMode(const FCinematicModeStateOverrides& Overrides);
    // Cinematic mode off, then its states restored.
    virtual void ExitCinematicMode();
    // Stops its montages at once and stores its registered states, then the additional ones, skipping the excluded
    // and ignored types; each stored state's cleared form is then applied. A store while states are stored keeps the
    // first ones (so that restoring gives back what the character was before any cinematic) and only applies the
    // cleared forms again.
    virtual void StoreCharacterStates(const FCinematicModeStateOverrides& Overrides);
    // Applies the stored states in the order they were stored and drops them; nothing when none are stored.
    virtual void RestoreCharacterStates();
    // Applies the cleared forms of the stored states again (an appearance change during a dialogue).
    void ReapplyClearedStates();
    virtual FText GetCharacterDisplayName() const { return CharacterName; }
    // The character's current mesh object while a cinematic body stands in for it; the character's mesh here.
    virtual UMeshComponent* GetCinematicMesh() const { return GetMeshComponent(); }
    // The cinematic subsystem's active dialogue lists the character among its participants.
    virtual bool IsInActiveDialogue() const;
    // The cinematic subsystem the character bound to at begin play; null before, after end play or without one.
    UCinematicSubsystem* GetCinematicSubsystem() const { return CinematicSubsystem.Get(); }
    // The world location of the eye (the mesh's head socket here, for both sides).
    virtual FVector GetEyeLocation(EEyeSocketSide Side) const;
    // After a dialogue the player looks the way its body faces: the controller's rotation becomes the settings'
    // post-dialogue camera pitch, the root's yaw and no roll. Nothing without a controller.
    virtual void ResetControlRotationAfterDialogue();
    // The mesh's instance when it is a cinematic one, else its linked layer of that class, else null.
    virtual UCinematicAnimInstance* GetCinematicAnimInstance() const;
    // The cinematic instance of a separate face mesh; null here.
    virtual UCinematicAnimInstanceBase* GetCinematicHeadAnimInstance() const { return nullptr; }
    virtual UAnimInstance* GetHeadAnimInstance() const { return nullptr; }
    virtual void SetFaceAnimLayersLinked(bool bLinked) {}
    // Where the character should stand after a cinematic; bOutUse false here (the root's transform).
    virtual FTransform GetCinematicTransform(bool& bOutUse) const;
    // The emitter of the character's voice lines.
    virtual UOVAudioComponent* GetVoiceoverAudioComponent() const { return VoiceoverAudioComponent; }
    // Whether the voice emitter is there to play on.
    bool IsVoiceEmitterAlive() const { return GetVoiceoverAudioComponent() != nullptr; }
    // The garment whose idle offsets the cinematic anim instance reads. The game's characters wear their garments as
    // meshes of their appearance, none of which carries such offsets, so none uses them: false and none is their
    // answer too.
    virtual bool UsesGarmentOffsets() const { return false; }
    virtual USkinnedAsset* GetGarmentAsset() const { return nullptr; }
    // A dialogue only takes a character into cinematic mode when this holds.
    virtual bool CanJoinDialogue() const { return true; }
    // A dialogue began playing. A participant hears its response lines and skips from now on and binds the node
    // handlers; a Cinematic dialogue puts the character's default face and eye idles on its head, any other mode
    // removes them. bFlag is the subsystem's and unused here.
    virtual void OnDialoguePlaybackStarted(UCinematicDialogue* Dialogue, bool bFlag);
    virtual void OnDialoguePlaybackFinished(UCinematicDialogue* Dialogue, bool bFlag) {}
    // A gameplay dialogue began: a participant hears its response lines.
    virtual void OnGameplayDialoguePlaybackStarted(UCinematicDialogue* Dialogue);
    virtual void OnGameplayDialoguePlaybackFinished(UCinematicDialogue* Dialogue) {}
    // A response line of the dialogue started or finished; bIsSpeaker when this character speaks it.
    virtual void ResponseStartedHandler(UCinematicDialogue* Dialogue, bool bIsSpeaker) {}
    virtual void ResponseFinishedHandler(UCinematicDialogue* Dialogue, bool bIsSpeaker) {}
    // A choice node of a Cinematic dialogue puts the face-idle overlay on the head, and takes it off when it ends.
    virtual void PreNodePlaybackStaredHandler(UCinematicNode* Node);
    virtual void PostNodePlaybackStaredHandler(UCinematicNode* Node) {}
    virtual void NodePlaybackFinishedHandler(UCinematicNode* Node);
    virtual void ResetClothSimulation() {}
    virtual void ResetHairSimulation() {}
    virtual void FreezeClothSimulation() {}
    virtual void UnfreezeClothSimulation() {}
    // Appends the state types the next store saves: FCinematicCharacterState, then FCollisionProfileState.
    // Characters append theirs after calling this.
    virtual void RegisterStatesToStore();
    virtual UAnimSequence* GetDefaultFaceIdle() const { return nullptr; }
    virtual UAnimSequence* GetDefaultFaceIdleOverlay() const { return nullptr; }
    virtual UAnimSequence* GetDefaultEyeIdle() const { return nullptr; }
    // The voice resource the audio's external-source service keeps for the kind (its voice-over event of that kind,
    // loaded on first request); null without the service or without such an event.
    virtual TWeakObjectPtr<UObject> GetVoiceAudioResource(uint8 Kind) const;

    // --- further operations ---
    // The actor carries the tag "SequencerActor".
    bool IsASequencerActor() const;
    void ResetClothAndHairSimulation()
    {
        ResetClothSimulation();
        ResetHairSimulation();
    }
    // Raised at the end of every SetCinematicMode that changed the mode.
    virtual void OnSetCinematicMode(bool bInCinematicMode) {}

    // --- members other systems name ---
    // Whether the states that quests persisted on the character's stub are skipped (false here).
    virtual bool ShouldSkipPersistedStates() const { return false; }
    // The character's stub exists and its pawn has not died (false here: no stub).
    virtual bool IsStubAlive() const { return false; }
    // No stub, or a living one (true here).
    virtual bool IsAliveOrStubless() const { return true; }
    // A cinematic takes the character, and gives it back.
    virtual void StartCinematic() { bInCinematic = true; }
    virtual void StopCinematic() { bInCinematic = false; }
    bool IsInCinematic() const { return bInCinematic; }
    // Links (on) or unlinks (off) the character's animation layers of the focus abilities' montages. The game's
    // characters link their focus layers in their animation blueprints, which the focus montages drive: nothing is
    // linked natively, so nothing is their answer too.
    virtual void SetFocusAnimLayersActive(bool bActive) {}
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
    // Busy with something that ambient chats must not interrupt; a plain cinematic character never is (the game's
    // humanoids answer from their state).
    virtual bool IsBusy() const { return false; }
    // Idle lines the character says on its own now and then (the chat system reads it).
    void SetRandomizedChatterEnabled(bool bEnabled) { bRandomizedChatter = bEnabled; }
    bool IsRandomizedChatterEnabled() const { return bRandomizedChatter; }
    // The character's voice set: at begin play the cinematic subsystem's registry entry for VoiceTag, empty without
    // one (an authored value is always replaced).
    TSoftObjectPtr<UVoiceSet> VoiceSet;
    // Who the character is as a speaker: dialogues that bind by voice and voice sets match it.
    FGameplayTag VoiceTag;
    // The name shown for the speaker.
    FText CharacterName;
    // The state store (see StoreCharacterStates).
    FCharacterStateContainer CharacterStateContainer;
    const std::vector<FInstancedStruct>& GetStoredCharacterStates() const { return CharacterStateContainer.StoredStates; }

    // --- the actor stub's hiding ---
    // Whether the character's actor stub keeps it hidden now (its reveal is postponed); false without a stub.
    virtual bool IsHiddenByActorStub() const;
    // Raised with the character when its actor stub shows it again (doors wait for it to open for the character).
    TMulticastDelegate<void(ACinematicCharacter*)> OnShownByActorStub;
    // The stub shows the pawn before it ends its reveal: a character shown while its stub still hides it is the
    // stub's reveal.
    void SetActorHiddenInGame(bool bNewHidden) override;

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    void OnMovementModeChanged(EMovementMode PrevMovementMode, uint8 PreviousCustomMode) override;

protected:
    // Appends a state type for the next store; a type that is no character state, or is abstract, is refused.
    void AddStateToStore(const UScriptStruct* StateType);
    // The emitter of the voice lines ("Voiceover_OVAudioComponent").
    UOVAudioComponent* VoiceoverAudioComponent = nullptr;

private:
    // Step 7 of a store: the cleared form of every stored state, in order.
    void ApplyClearedStates();
    void StopMontagesForStore();
    void BindDialogueResponses(UCinematicDialogue& Dialogue);
    void SetHeadIdle(ECinematicIdleType Type, UAnimSequence* Sequence) const;
    void RemoveHeadIdle(ECinematicIdleType Type) const;

    TWeakObjectPtr<UCinematicSubsystem> CinematicSubsystem;
    bool bCinematicMode = false;
    bool bSavedUseRefPoseOnInitAnim = false;
    bool bInCinematic = false;
    bool bRandomizedChatter = true;
    FScopedDelegateBinding DialogueFinishedHandle;
    FScopedDelegateBinding GameplayStartedHandle;
    FScopedDelegateBinding GameplayFinishedHandle;
};
