#pragma once
// The body of a speaking with the dead as old levels placed it: a mesh actor (not a character) whose interaction
// sends the speaking ability's event. Kept so those levels load and play; new content uses the dead NPC.
#include "Necrospeak/NecrospeakTypes.h"
#include "Framework/Actor.h"
#include "Object/SoftObjectPtr.h"

#include <vector>

class ANecrospeakLootable;
class UInteractableComponent;
class UNiagaraComponent;
class UNiagaraSystem;
class USkeletalMeshComponent;
class UStaticMeshComponent;
enum class EInteractableState : uint8;

class ADEPRECATED_NecrospeakBodyActor : public AActor
{
    QS_CLASS(ADEPRECATED_NecrospeakBodyActor, AActor)
public:
    ADEPRECATED_NecrospeakBodyActor();

    // The catalysts of this body.
    std::vector<TSoftObjectPtr<ANecrospeakLootable>> Lootables;
    ENecrospeakState CurrentState = ENecrospeakState::Disabled;
    UStaticMeshComponent* StaticMeshComponent = nullptr;
    USkeletalMeshComponent* SkeletalMeshComponent = nullptr;
    UInteractableComponent* InteractableComponent = nullptr;
    UNiagaraSystem* NecrospeakVFX = nullptr;
    UNiagaraComponent* SpawnedNecrospeakVFX = nullptr;

    // Active, and the player may use the speaking ability now.
    bool IsNecrospeakAvailable() const;
    // The effect at the root, activated; and taken away again.
    void ActivateVFX();
    void DeactivateVFX();
    // Important while available, else Disabled.
    void OnEnteredFocus();
    // Sends "Abilities.Necrospeak" to the player's ability system with this body as the target.
    void OnInteractedWith();
    // Interactable when the interactable's own state is and the speaking is available, else Disabled.
    EInteractableState GetBodyInteractionState() const;
    virtual void OnNecrospeakEnabled() {}
    virtual void OnNecrospeakDisabled() {}

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
};
