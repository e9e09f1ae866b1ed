#pragma once
// The humanoid NPC the player can speak with after its death. It is disabled or active; switching shows an effect
// and plays a sound, the focus highlights it as important while the speaking is available, and interacting starts
// the speaking ability instead of a greeting. Only the exclusive open-world magic of the focus abilities targets it.
#include "Characters/HumanoidNPCBase.h"
#include "Necrospeak/NecrospeakCharacterInterface.h"
#include "Necrospeak/NecrospeakTypes.h"

class UAkAudioEvent;
class UNecrospeakConfig;
class UNiagaraComponent;
class UNiagaraSystem;

class ANecrospeakNPC : public AHumanoidNPCBase, public INecrospeakCharacterInterface
{
    QS_CLASS(ANecrospeakNPC, AHumanoidNPCBase)
public:
    UNecrospeakConfig* Config = nullptr;
    UNiagaraSystem* NecrospeakVFX = nullptr;
    // Spawned at the first Enable and kept until end play.
    UNiagaraComponent* SpawnedNecrospeakVFX = nullptr;
    ENecrospeakState CurrentState = ENecrospeakState::Disabled;
    UAkAudioEvent* NecrospeakEnableSFX = nullptr;
    UAkAudioEvent* NecrospeakDisableSFX = nullptr;

    // --- speaking with the dead ---
    void Enable() override;
    void Disable() override;
    USkeletalMeshComponent* GetNecrospeakMesh() const override;
    // Active, and the player may activate the class named "NecrospeakAbility" now.
    bool IsNecrospeakAvailable() const override;
    // Important while the speaking is available, else disabled.
    void OnEnteredFocus();
    virtual void OnNecrospeakEnabled() {}
    virtual void OnNecrospeakDisabled() {}
    // Attached to the mesh, pooled with manual release, rendering custom depth; null without NecrospeakVFX.
    virtual UNiagaraComponent* SpawnNecrospeakVFX();

    // --- what differs from the humanoid NPC ---
    // In the player's focus: NeedsFocus while available, else Disabled; out of focus Disabled.
    EInteractableState GetInteractableState() const override;
    bool IsDrinkable() const override { return false; }
    // Sends "Abilities.Necrospeak" to the player's ability system, instigated by its owner, targeting this NPC.
    void PlayInteractionOneLiner() override;
    bool IsValidFocusTarget() const override { return true; }
    bool CanDisplayFocusAbilityHpBar() const override { return false; }
    bool CanBeTargetedByAbilityType(EFocusAbilityType AbilityType) const override { return AbilityType == EFocusAbilityType::ExclusiveOpenWorldMagic; }
    // 2 while the player is human, 0 in any other form, 1 without the player's ability system.
    uint8 GetTargetPriority() const override;
    // 180 units behind the mesh on the line from the player's head, asking for 60 degrees.
    void CalcCamera(float DeltaTime, FMinimalViewInfo& OutResult) override;

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

private:
    void OnNecrospeakActivated(FName NecrospeakID);
    void OnNecrospeakFinished(FName NecrospeakID);

    FDelegateHandle NecrospeakActivatedHandle;
    FDelegateHandle NecrospeakFinishedHandle;
};
