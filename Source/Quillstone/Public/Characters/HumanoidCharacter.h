#pragma once
// The base of every human-shaped character: its body is built from modular skinned meshes (head, hair, beard,
// eyebrows, torso, hands, legs, feet) that follow its main mesh, the leader. The appearance component dresses
// them; named requests decide how much they tick while not rendered; the face anim layers follow cinematics;
// the skeleton's name gives the body-type tag.
#include "Animation/SkinnedMeshComponent.h"
#include "Appearance/AppearanceReceiver.h"
#include "Animation/AnimInstance.h"
#include "Characters/QuillstoneCharacterBase.h"
#include "Components/CombatFaceHolder.h"
#include "Core/Name.h"
#include "Object/SubclassOf.h"
#include "OstraHorseRiderInterface.h"

#include <array>
#include <map>
#include <vector>

class UAppearanceBase;
class UAppearanceComponent;
class UAudioCharacterFoleyComponent;
class UCapsuleComponent;
class UCharacterLadderUserComponent;
class UInventoryComponent;
class UJaliAnimationComponent;
class USkeletalMeshComponent;

// The leader mesh's placement and the capsule's height, as a cinematic stores and gives them back.
struct FHumanoidCharacterState : public FCinematicCharacterStateBase
{
    QS_DERIVED_STRUCT(FHumanoidCharacterState, FCinematicCharacterStateBase)
    void StoreState(ACinematicCharacter* Character) override;
    // The location, then location and rotation (normalised per axis); the capsule's half height (at its current
    // radius) only when the appearance overrode it.
    void ApplyState(ACinematicCharacter* Character) const override;
    FInstancedStruct GetClearedState() const override;
    FVector LeaderMeshRelativeLocation;
    FRotator LeaderMeshRelativeRotation;
    bool bAppearanceOverridesCapsule = false;
    float CapsuleHalfHeight = 0.0f;
};

class AHumanoidCharacter : public AQuillstoneCharacterBase, public IOstraHorseRiderInterface, public IAppearanceReceiver, public ICombatFaceHolder
{
    QS_CLASS(AHumanoidCharacter, AQuillstoneCharacterBase)
public:
    AHumanoidCharacter();

    // --- rider and appearance receiver ---
    // A character that rides may not mount again, and only one that rides gets off.
    bool CanMountHorse() const override { return !IsRidingHorse(); }
    bool CanDismountHorse(const FOstraHorseRiderDismountInfo& DismountInfo) const override { return IsRidingHorse(); }
    // The movement component's rider state is set, or a horse carries the character as its rider.
    bool IsRidingHorse() const;
    // Hair 1, Head 2, Beard 4, Torso 8, Hands 16, Legs 32, Feet 64, Eyebrows 128; null for any other value.
    USkeletalMeshComponent* GetMeshComponentByBodyMeshType(EBodyMeshType Type) const override;
    float GetParentScaleMultiplier() const override { return CharacterScale; }
    UCapsuleComponent* GetBodyCapsule() const override { return GetCapsuleComponent(); }
    // While the current dialogue has the character in the background: true, with the background level of detail
    // ("ov.dlg.Optimization.BackgroundHumanoidCharacterLOD").
    bool HasOverrideLOD(int32& OutLOD) const override;
    bool HasInventory() const override { return true; }
    UInventoryComponent* GetInventory() const override { return InventoryComponent; }
    bool IsInCinematicMode() const override { return ACinematicCharacter::IsInCinematicMode(); }
    USkeletalMeshComponent* GetLeaderMesh() const override { return LeaderMesh; }
    void OnBodyApplied() override {}

    // --- animation ticking ---
    // Sets the category's request (added when missing) and applies the most-ticking request of all.
    void RequestVisAnimTick(FName Category, EVisibilityBasedAnimTickOption Option);
    void ResetVisAnimTick(FName Category);

    // --- faces ---
    // The head's anim instance; null without head or instance.
    UAnimInstance* GetFaceAnimInstance() const override;
    // The head's instance when it is of the lip-sync's face class, else its linked instance of that class.
    UAnimInstance* GetFaceAnimInstanceOfClass() const;
    // Swaps the linked face layer for the gameplay face layer (on) or back (off).
    void SetGameplayFaceLayerActive(bool bActive);
    // The head's instance, or its linked layer, when it is a cinematic head instance; null otherwise.
    UCinematicAnimInstanceBase* GetCinematicHeadAnimInstance() const override;
    // The head's "FACIAL_L_Eye" and "FACIAL_R_Eye" sockets; the body's head socket for any other side.
    FVector GetEyeLocation(EEyeSocketSide Side) const override;

    // --- overrides of the bases ---
    // The body meshes take the overlay; hair, beard and eyebrows keep theirs.
    void SetMaterialOverlay(UMaterialInterface* Material, bool bApplyToGarments) override;
    // Dead humanoids keep posing while not rendered.
    void HandleDeath() override;
    void SetCinematicMode(bool bInCinematicMode) override;
    void PostLoad() override;
    void PostInitializeComponents() override;
    // While the character speaks a response of a gameplay dialogue (kinds 1 and 2) its face layer is linked; a
    // gameplay dialogue (1) whose speaker entry asks for it also holds the character's movement meanwhile.
    void ResponseStartedHandler(UCinematicDialogue* Dialogue, bool bIsSpeaker) override;
    void ResponseFinishedHandler(UCinematicDialogue* Dialogue, bool bIsSpeaker) override;
    // The humanoid NPC's and the player's voice for a gameplay dialogue (kind 1, Gameplay) and a cinematic gameplay one
    // (kind 2): the external-source service's event of that playback mode, loaded from the audio settings on first
    // request, while a cinematic subsystem knows the character and it is available for cinematics; any other kind,
    // or without those, the base's answer.
    TWeakObjectPtr<UObject> GetVoiceAudioResource(uint8 Kind) const override;
    // Busy for ambient chats while dead, at an action point, casting an ability, in a cinematic, or riding.
    bool IsBusy() const override;

    // Handed to the appearance component as its deferred appearance when the character is loaded.
    UAppearanceBase* LoadedAppearanceData = nullptr;

    // --- for subclasses (the player and the humanoid NPCs answer the layers from their definitions) ---
    virtual void OnAppearanceMeshesReplaced() {}
    // Fills the inventory and applies its equipment to the appearance; nothing to fill here.
    virtual void ApplyAppearanceFromInventory() {}
    virtual TSubclassOf<UAnimInstance> GetDefaultLinkedFaceAnimLayer() const { return nullptr; }
    virtual TSubclassOf<UAnimInstance> GetDefaultFaceAnimLayer() const { return nullptr; }
    virtual TSubclassOf<UAnimInstance> GetDefaultGameplayFaceAnimLayer() const { return nullptr; }
    virtual TSubclassOf<UAnimInstance> GetControlRigAnimLayer() const { return nullptr; }

    UCharacterLadderUserComponent* LadderComponent = nullptr;
    UAppearanceComponent* AppearanceComponent = nullptr;
    // The main mesh, which the body meshes follow.
    USkeletalMeshComponent* LeaderMesh = nullptr;
    USkeletalMeshComponent* HairMesh = nullptr;
    USkeletalMeshComponent* EyebrowMeshComponent = nullptr;
    USkeletalMeshComponent* BeardMeshComponent = nullptr;
    // Carries the face animation.
    USkeletalMeshComponent* HeadMesh = nullptr;
    USkeletalMeshComponent* TorsoMesh = nullptr;
    USkeletalMeshComponent* HandMesh = nullptr;
    USkeletalMeshComponent* LegMesh = nullptr;
    USkeletalMeshComponent* FeetMesh = nullptr;
    UJaliAnimationComponent* JaliAnimation = nullptr;
    UAudioCharacterFoleyComponent* AudioCharacterFoleyComponent = nullptr;

    const std::map<FName, EVisibilityBasedAnimTickOption>& GetVisAnimTickRequests() const { return VisAnimTickRequests; }

protected:
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    void RegisterStatesToStore() override;

    // Tells the skinned-decal sampler the body meshes (the leader as its main mesh, then the attached ones and the
    // garments) and rebuilds its decals.
    void UpdateSkinnedDecalMeshes();
    // The seam to the character's skinned-decal sampler, which queues the call until it has started.
    virtual void SetSkinnedDecalMeshes(USkeletalMeshComponent* MainMesh, const std::vector<USkinnedMeshComponent*>& AttachedMeshes) {}
    // Gives the body meshes (and the garments) the most ticking option any request asks for.
    void UpdateVisAnimTick();

private:
    // The body's meshes that exist, leader first: visited in place, since every animation-tick request walks them.
    template <typename FVisit>
    void ForEachBodyMesh(FVisit&& Visit) const;
    void OnAppearanceMeshesApplied(UAppearanceComponent* Component);
    void AddBodyTypeTag();
    void SwapFaceLayers(TSubclassOf<UAnimInstance> Unlink, TSubclassOf<UAnimInstance> Link) const;
    void HandleResponse(UCinematicDialogue* Dialogue, bool bIsSpeaker, bool bStarted);

    std::map<FName, EVisibilityBasedAnimTickOption> VisAnimTickRequests;
    // Entries of requests reset, kept for the next requests: the same few categories come and go with every use of
    // an action point or crowd tag.
    std::array<std::map<FName, EVisibilityBasedAnimTickOption>::node_type, 4> SpareVisAnimTickRequests;
    FDelegateHandle SaveSystemReadyHandle;
    std::vector<FDelegateHandle> AppearanceHandles;
};
