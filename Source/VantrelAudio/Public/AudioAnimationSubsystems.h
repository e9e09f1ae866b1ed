#pragma once
// The two world services that make sounds from the animations of the characters nearest to the player: one plays
// the audio notifies of their montages, the other fakes sounds from a simplified pose. Both take in candidates as
// the engine reports them, keep the SelectionSize nearest to their reference character (every distance is
// MaxSquaredDistance without one) and leave out characters whose cinematic state asks for it. The notify service
// also keeps one record per montage of a selected character, destroyed when the character leaves the selection and
// made again when it comes back. Game thread; the sound work on the records comes with the game's audio.
#include "Framework/Subsystems.h"
#include "Object/WeakObjectPtr.h"

#include <map>
#include <vector>

class AActor;
class UClass;
class UAnimInstance;
class USkeletalMeshComponent;
struct FAnimMontageInstance;

// One montage being processed for audio.
struct FAudioAnimationMontageRecord
{
    TWeakObjectPtr<USkeletalMeshComponent> Component;
    TWeakObjectPtr<UAnimInstance> AnimInstance;
    int32 MontageInstanceID = 0;
    // Seconds into the montage.
    float StartPosition = 0.0f;
    float CurrentPosition = 0.0f;
    bool bFinished = false;
    bool bFirstUpdate = true;
    // Read and written by the audio tick.
    std::vector<int32> PlayedNotifies;
    std::vector<int32> ActiveNotifyStates;
    std::vector<int32> PendingNotifies;
};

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
    void UpdateSelection();

    struct FSelected
    {
        TWeakObjectPtr<USkeletalMeshComponent> Component;
        float SquaredDistance = 0.0f;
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
    bool HasRecord(const UAnimInstance* AnimInstance, int32 MontageInstanceID) const;

    TWeakObjectPtr<AActor> ReferenceCharacter;
    // In the order they were taken in (map order of the intake).
    std::vector<std::pair<TWeakObjectPtr<USkeletalMeshComponent>, float>> Candidates;
    // A pair leaves its list when its montage ends, which the audio's own notify processing hears: until the audio
    // exists, pairs stay until their component goes, so a busy component's list stops at the limit.
    std::vector<std::pair<TWeakObjectPtr<USkeletalMeshComponent>, FPending>> PendingMontages;
    std::vector<FSelected> Selection;
    // The next selection is built here and swapped in, so that both keep their capacity.
    std::vector<FSelected> NextSelection;
    std::vector<FAudioAnimationMontageRecord> ActiveRecords;
    FDelegateHandle MontageStartedHandle;
};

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

protected:
    // The selection's change, for the pose work; nothing here until the game's audio exists.
    virtual void OnSelectionChanged(const std::vector<USkeletalMeshComponent*>& Entering, const std::vector<USkeletalMeshComponent*>& Leaving) {}

private:
    TWeakObjectPtr<AActor> MainCharacter;
    std::vector<std::pair<TWeakObjectPtr<USkeletalMeshComponent>, float>> Candidates;
    std::vector<FSelected> Selection;
    // The next selection is built here and swapped in, so that both keep their capacity.
    std::vector<FSelected> NextSelection;
    FDelegateHandle MeshInitializedHandle;
};
