#pragma once
// The two world services that make sounds from the animations of the characters nearest to the player: one plays
// the audio notifies of their montages, the other fakes sounds from a simplified pose. Both take in candidates as
// the engine reports them, keep the SelectionSize nearest to their reference character (every distance is
// MaxSquaredDistance without one) and leave out characters whose cinematic state asks for it. The notify service
// also keeps one record per montage of a selected character, destroyed when the character leaves the selection (its
// sounds keep playing) and made again when it comes back; each tick it advances the records' own estimate of their
// montage's position and fires the audio notifies crossed, since the engine evaluates none for meshes that tick only
// while rendered. The mock-up fakes the footsteps of selected characters that are not rendered, at an interval from
// their speed. Game thread.
#include "Framework/Subsystems.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/NativeGameplayTags.h"

#include <map>
#include <vector>

// The footstep entry of the character animation notify data.
QS_DECLARE_NATIVE_TAG(TAG_Audio_AnimNotify_FS);

class AActor;
class UClass;
class UAnimInstance;
class UAnimMontage;
class UAnimNotifyState_AudioBase;
class UAnimSequenceBase;
class USkeletalMeshComponent;
struct FAnimMontageInstance;
struct FAnimNotifyEvent;

// A notify-state sound a record started, remembered to end it and to seek it when the record re-synchronises.
struct FAudioAnimationStateSound
{
    UAnimNotifyState_AudioBase* State = nullptr;
    TWeakObjectPtr<UAnimSequenceBase> Animation;
    int32 NotifyIndex = 0;
    int32 PlayingID = 0;
    // Montage seconds at which the sound started, and the state's length.
    float StartPosition = 0.0f;
    float Duration = 0.0f;
};

// One montage being processed for audio.
struct FAudioAnimationMontageRecord
{
    TWeakObjectPtr<USkeletalMeshComponent> Component;
    TWeakObjectPtr<UAnimInstance> AnimInstance;
    int32 MontageInstanceID = 0;
    // The record's own estimate of the montage position, in seconds.
    float CurrentPosition = 0.0f;
    // The position was set from outside since the last tick (a position set, a section jump, a re-synchronisation).
    bool bPositionSet = false;
    bool bFirstUpdate = true;
    // The mesh animated normally at the last tick (rendered, or ticking montages while not rendered).
    bool bAnimatedNormally = false;
    int32 SectionIndex = INDEX_NONE;
    // The montage's section links come back round (taken when the record is made).
    bool bLoops = false;
    std::vector<FAudioAnimationStateSound> StateSounds;
};

// The rules of a record's advance, as functions of what they read.
namespace AudioAnimationAdvance
{
// T was crossed moving from Previous to Current: Previous < T <= Current, or, when the position went backwards (a
// wrap), Previous < T or T <= Current.
bool IsCrossed(float T, float Previous, float Current);
// Current lies within a state's window [Begin, End), with 0.0001 s of tolerance; a window past the end of a looping
// montage wraps (either condition).
bool IsWithinWindow(float Current, float Begin, float End, bool bWraps);
// A one-shot of that trigger chance fires for a draw of the shared generator (0 to 32767): a chance of 0 never does.
bool PassesChance(float Chance, int32 Draw);
} // namespace AudioAnimationAdvance

// The squared distance of a component's owner to a reference actor; MaxSquaredDistance without a reference.
namespace AudioAnimationSelection
{
inline constexpr float MaxSquaredDistance = 3.4e38f;
float SquaredDistance(const AActor* Reference, const USkeletalMeshComponent& Component);
// Whether the owner is a cinematic character that asks to be left out of animation audio.
bool SkipsAudioProcessing(const USkeletalMeshComponent& Component);
} // namespace AudioAnimationSelection

class UAudioAnimationNotifyProcessingSubsystem : public UTickableWorldSubsystem
{
    QS_CLASS(UAudioAnimationNotifyProcessingSubsystem, UTickableWorldSubsystem)
public:
    static constexpr int32 SelectionSize = 8;
    static constexpr int32 MaxCandidates = 80;
    static constexpr int32 MaxPendingMontagesPerComponent = 32;

    AActor* GetReferenceCharacter() const { return ReferenceCharacter.Get(); }
    void SetReferenceCharacter(AActor* Character) { ReferenceCharacter = Character; }
    // Clears the reference only while it is Character, so a later player's registration stays.
    void ClearReferenceCharacter(const AActor* Character);

    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;
    // Each tick starts with a selection run.
    void Tick(float DeltaTime) override;

    // A montage started on the instance (the engine's notification): its component becomes a candidate (not the
    // player's, at most MaxCandidates), the montage a pending one (at most MaxPendingMontagesPerComponent per
    // component), then the selection runs.
    void OnMontageInstanceStarted(UAnimInstance* AnimInstance, FAnimMontageInstance* MontageInstance);
    // The montage instance ended: its pending entry and its record go, the record's notify states posting their end
    // events.
    void OnMontageInstanceEnded(UAnimInstance* AnimInstance, int32 MontageInstanceID);
    // Every record of the instance takes the position (or the section's start) as set from outside.
    void OnMontagePositionSet(UAnimInstance* AnimInstance, int32 MontageInstanceID, float Position);
    void OnMontageSectionJumped(UAnimInstance* AnimInstance, int32 MontageInstanceID, FName SectionName);
    void UpdateSelection();
    // A record follows one of the mesh's montages, that is, the mesh is selected.
    bool IsMeshTracked(const USkeletalMeshComponent* Mesh) const;
    // Advances the records by the frame time and fires the audio notifies crossed.
    void ProcessRecords(float DeltaTime);

    struct FSelected
    {
        TWeakObjectPtr<USkeletalMeshComponent> Component;
        float SquaredDistance = 0.0f;
        // Where the component stood among the candidates when it was selected (a hint for lookups).
        int32 CandidateIndex = 0;
    };
    const std::vector<FSelected>& GetSelection() const { return Selection; }
    const std::vector<FAudioAnimationMontageRecord>& GetActiveMontageRecords() const { return ActiveRecords; }
    size_t GetNumCandidates() const { return Candidates.size(); }
    // The pending montages of the component (anim instance, montage instance id); null without any.
    const std::vector<std::pair<TWeakObjectPtr<UAnimInstance>, int32>>* FindPendingMontages(const USkeletalMeshComponent* Component) const;
    // The player character's class, whose montages are never taken in ("QuillstonePlayerCharacter", found by name at
    // initialisation).
    const UClass* PlayerCharacterClass = nullptr;

private:
    using FPending = std::vector<std::pair<TWeakObjectPtr<UAnimInstance>, int32>>;
    void CreateRecord(UAnimInstance* AnimInstance, int32 MontageInstanceID);
    // False when the record's montage is gone (the record then goes).
    bool AdvanceRecord(FAudioAnimationMontageRecord& Record, float DeltaTime);
    // The audio notifies of one asset crossed from Previous to Current (asset seconds).
    void FireCrossed(FAudioAnimationMontageRecord& Record, USkeletalMeshComponent& Mesh, UAnimSequenceBase& Asset, float Previous, float Current,
                     bool bLoops, float MontagePosition);
    void EndStateSounds(FAudioAnimationMontageRecord& Record);

    TWeakObjectPtr<AActor> ReferenceCharacter;
    // In the order they were taken in (map order of the intake).
    std::vector<std::pair<TWeakObjectPtr<USkeletalMeshComponent>, float>> Candidates;
    // A pair leaves its list when its montage ends.
    std::vector<std::pair<TWeakObjectPtr<USkeletalMeshComponent>, FPending>> PendingMontages;
    std::vector<FSelected> Selection;
    // The next selection is built here and swapped in, so that both keep their capacity.
    std::vector<FSelected> NextSelection;
    std::vector<FAudioAnimationMontageRecord> ActiveRecords;
    FScopedDelegateBinding MontageStartedHandle;
    FScopedDelegateBinding MontageEndedHandle;
    FScopedDelegateBinding PositionSetHandle;
    FScopedDelegateBinding SectionJumpedHandle;
};

// The pose mock-up's footstep interval, in seconds, for speed S and last-update speed M (cm/s) and a draw R of 0 to 1:
// max(0.03, (85.5 + 34.2t + (9 + 3.6t)R) ÷ v), v = S above M, else M + (S − M) × 0.3, t = clamp((v − 140) ÷ 310, 0, 1).
// A speed of 0 gives no footsteps (an infinite interval).
float MockupFootstepInterval(float Speed, float LastUpdateSpeed, float Draw);

class UAudioAnimPoseMockupSubsystem : public UTickableWorldSubsystem
{
    QS_CLASS(UAudioAnimPoseMockupSubsystem, UTickableWorldSubsystem)
public:
    static constexpr int32 SelectionSize = 8;

    AActor* GetMainCharacter() const { return MainCharacter.Get(); }
    void SetMainCharacter(AActor* Character) { MainCharacter = Character; }
    // Forgets Character when it is the main character; another one stays.
    void ForgetMainCharacter(const AActor* Character);

    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;
    void Tick(float DeltaTime) override;

    // A mesh initialised its animation or had its mode set (the engine's notification): a game character's mesh
    // other than the player's becomes a candidate, then the selection runs.
    void OnMeshAnimationInitialized(USkeletalMeshComponent* Component);
    void UpdateSelection();

    using FSelected = UAudioAnimationNotifyProcessingSubsystem::FSelected;
    const std::vector<FSelected>& GetSelection() const { return Selection; }
    // The world's notify service, set at initialisation.
    UAudioAnimationNotifyProcessingSubsystem* AudioAnimationNotifyProcessingSubsystem = nullptr;
    // The game characters whose meshes are taken in ("QuillstoneCharacterBase"), and the player's class, which is
    // not; found by name at initialisation.
    const UClass* GameCharacterClass = nullptr;
    const UClass* PlayerCharacterClass = nullptr;

    // A selected mesh whose footsteps are faked while it is not rendered.
    struct FTrackedMesh
    {
        TWeakObjectPtr<USkeletalMeshComponent> Mesh;
        bool bWasRendered = true;
        float TimeSinceFootstep = 0.0f;
        // Seconds between fake footsteps; the largest float without a movement component.
        float FootstepInterval = 3.4e38f;
        float Speed = 0.0f;
        bool bHasMovement = false;
    };
    const std::vector<FTrackedMesh>& GetTrackedMeshes() const { return TrackedMeshes; }

private:
    // The entering meshes are tracked, the leaving ones no longer.
    void OnSelectionChanged();
    void ComputeInterval(FTrackedMesh& Tracked) const;
    void PostFakeFootstep(USkeletalMeshComponent& Mesh) const;

    TWeakObjectPtr<AActor> MainCharacter;
    std::vector<FTrackedMesh> TrackedMeshes;
    std::vector<std::pair<TWeakObjectPtr<USkeletalMeshComponent>, float>> Candidates;
    std::vector<FSelected> Selection;
    // The next selection is built here and swapped in, so that both keep their capacity.
    std::vector<FSelected> NextSelection;
    FScopedDelegateBinding MeshInitializedHandle;
};
