#pragma once
// A four-legged creature with the full ability, attribute and combat set, which may be petted while not hostile.
// Its definition hands it its mesh and anim class before begin play.
#include "Characters/QuillstoneCharacterBase.h"
#include "Interfaces/PlayerCharacterInterfaces.h"
#include "Object/SoftObjectPtr.h"

#include <memory>

class FStreamableHandle;
class UAudioNPCCombatComponent;
class UNPCCombatComponent;
class USkeletalMesh;

// What a cinematic keeps of a quadruped to restore later: the relative scale of its mesh.
struct FQuadrupedCharacterState : public FCinematicCharacterStateBase
{
    QS_DERIVED_STRUCT(FQuadrupedCharacterState, FCinematicCharacterStateBase)
    void StoreState(ACinematicCharacter* Character) override;
    void ApplyState(ACinematicCharacter* Character) const override;
    FInstancedStruct GetClearedState() const override;
    FVector MeshRelativeScale = FVector(1.0, 1.0, 1.0);
};

class AQuadrupedCharacter : public AQuillstoneCharacterBase, public ICombatComponentGetterInterface
{
    QS_CLASS(AQuadrupedCharacter, AQuillstoneCharacterBase)
public:
    AQuadrupedCharacter();

    void SetPendingMeshAndAnimClass(const TSoftObjectPtr<USkeletalMesh>& Mesh, const TSoftClassPtr<UAnimInstance>& AnimClass)
    {
        PendingCharacterMesh = Mesh;
        PendingAnimClass = AnimClass;
    }

    UInteractableComponent* InteractableComponent = nullptr;
    // The NPC combat component the creature was given (none for a creature that never fights).
    UNPCCombatComponent* CombatComponent = nullptr;
    UAudioNPCCombatComponent* AudioNPCCombatComponent = nullptr;
    FName InteractionAttachSocketName;
    TSoftObjectPtr<USkeletalMesh> PendingCharacterMesh;
    TSoftClassPtr<UAnimInstance> PendingAnimClass;
    std::shared_ptr<FStreamableHandle> AssetLoadHandle;

    UCombatComponentBase* GetCombatComponent() const override;

    // --- interaction: petting ---
    bool CanBePetted() const;
    FVector GetInteractionLocation() const;
    FText GetInteractionPrompt() const;
    // The player pets the creature when it may.
    void OnInteractionStarted();
    // Disabled while vanished, interactable while pettable or as a dead body with loot, else the component's own.
    EInteractableState GetInteractableState() const override;
    void GetTargetPromptLocation(FVector& OutLocation) const override { OutLocation = GetInteractionLocation(); }

    // Blood is drunk only from a living creature that is not friendly.
    bool IsDrinkable() const override;
    // Only a living creature is a focus-ability target; one that fights must pass the common test as well.
    bool IsValidFocusTarget() const override;

    // The character base's state types, then the quadruped's.
    void RegisterStatesToStore() override;

    // As the view target: while a focus ability plays the camera's own view turned to the neck, otherwise 180
    // units behind the head on the line from the player's head, asking for 60 degrees.
    void CalcCamera(float DeltaTime, FMinimalViewInfo& OutResult) override;

    void PostInitializeComponents() override;
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

private:
    FDelegateHandle CombatNotificationHandle;
};
