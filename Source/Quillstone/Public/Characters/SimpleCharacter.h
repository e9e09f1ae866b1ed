#pragma once
// A creature without abilities, attributes or combat: it flees from threats, dies into a lootable body and may be
// petted. Its definition hands it its mesh, anim class and fleeing settings before begin play.
#include "Characters/QuillstoneCommonCharacterBase.h"
#include "Framework/TimerManager.h"
#include "Core/Delegate.h"
#include "Object/SoftObjectPtr.h"

#include <memory>

class FStreamableHandle;
class UEnvQuery;
class UAudioSimpleCharacterBaseComponent;
class UOstraAIStub;
struct FEnvQueryResult;
class USimpleCharacterDefinition;
class USkeletalMesh;

class ASimpleCharacter : public AQuillstoneCommonCharacterBase
{
    QS_CLASS(ASimpleCharacter, AQuillstoneCommonCharacterBase)
public:
    ASimpleCharacter();

    // --- interaction: petting, or looting the dead body ---
    UInteractableComponent* InteractableComponent = nullptr;
    // Its damage, impact and death sounds.
    UAudioSimpleCharacterBaseComponent* AudioSimpleCharacterComponent = nullptr;
    UAudioCharacterCommonBaseComponent* GetAudioCharacterCommonBaseComponent() const override;
    bool CanBePetted() const;
    FVector GetInteractionLocation() const;
    FText GetInteractionPrompt() const;
    // The player pets the creature when it may.
    void OnInteractionStarted();
    // Interactable while pettable or while its inventory holds loot.
    EInteractableState GetInteractableState() const override;
    // The "where focus abilities aim" of the creature is where it is interacted with.
    void GetTargetPromptLocation(FVector& OutLocation) const override { OutLocation = GetInteractionLocation(); }

    // The mesh and anim class loaded for the creature (from its definition).
    void SetPendingMeshAndAnimClass(const TSoftObjectPtr<USkeletalMesh>& Mesh, const TSoftClassPtr<UAnimInstance>& AnimClass)
    {
        PendingCharacterMesh = Mesh;
        PendingAnimClass = AnimClass;
    }

    UOstraCharacterMovementProfile* RunAwayMovementProfile = nullptr;
    UEnvQuery* RunAwayQuery = nullptr;
    UEnvQuery* RunAwayQueryFallback = nullptr;
    // Seconds the creature stays scared once a threat came near.
    float MinimumScareTime = 5.0f;
    FName InteractionAttachSocketName;
    // Any pawn definition class; only a simple character definition is answered and gives loot.
    TSubclassOf<UPawnDefinitionBase> UsedDefinition;

    TSoftObjectPtr<USkeletalMesh> PendingCharacterMesh;
    TSoftClassPtr<UAnimInstance> PendingAnimClass;
    std::shared_ptr<FStreamableHandle> AssetLoadHandle;
    // Units within which a threat scares the creature.
    float ScareDistance = 2000.0f;
    // Units from a run-away goal at which the creature counts as arrived.
    float MovementGoalTolerance = 50.0f;
    bool bShouldRunAwayFromNPCs = false;
    bool bShouldRunAwayOnlyFromAggressivePlayer = false;
    bool bTreatBumpingAsAggression = false;

    // The threat the creature flees from now; none while calm.
    TWeakObjectPtr<UOstraAIStub> StubToRunAwayFrom;

    // --- fleeing ---
    // Every second while the scare timer runs: the threat within 5000 units decides whether the creature flees.
    // Calm ->(threat)-> query running ->(found)-> fleeing ->(MinimumScareTime without threat)-> calm. A failed
    // query tries RunAwayQueryFallback once; a failed fallback waits for the next check. Beyond ScareDistance only a
    // frightening NPC the player can see the creature near is a threat (with bShouldRunAwayFromNPCs).
    void CheckScare();
    bool IsScareCheckRunning() const;
    bool IsRunAwayQueryRunning() const { return bRunAwayQueryRunning; }
    bool IsScareTimeElapsed() const { return bScareTimeElapsed; }
    int32 GetRunAwayMovementProfileHandle() const { return RunAwayMovementProfileHandle; }

    // --- death ---
    // Once only: the body stops colliding with pawns, the checks end, the controller goes, the body ragdolls and,
    // when its definition carries loot, becomes a lootable inventory; the stub learns of the death. The two values
    // come from the killer (combat, blood drinking) and reach the death listeners unchanged.
    virtual void Die(int64 ValueA, int64 ValueB);
    // Kills a living creature; a dead one only tells OnKilledWhileDead.
    void KillCreature(int64 ValueA, int64 ValueB);
    bool IsDead() const { return bIsDead; }
    TMulticastDelegate<void(int64, int64)> OnDied;
    // With the tag and sound tag of the weapon that did it (empty when no weapon is known, as for a death by drinking).
    TMulticastDelegate<void(FGameplayTag /*WeaponTag*/, FGameplayTag /*WeaponSoundTag*/)> OnSimpleCharacterDiedEvent;
    TMulticastDelegate<void(FGameplayTag /*WeaponTag*/, FGameplayTag /*WeaponSoundTag*/)> OnSimpleCharacterDamagedEvent;
    TMulticastDelegate<void(int64, int64)> OnKilledWhileDead;
    // A drained creature without abilities dies of it.
    void OnDrainedWithoutAbilitySystem() override { KillCreature(0, 0); }
    bool IsDrinkingBlocked() const override { return bIsDead; }
    // Ragdolls the body.
    void EnableRagdoll();

    // --- focus-ability target: alive and with its persisted states in use ---
    bool IsValidFocusTarget() const override { return !bIsDead && !ShouldSkipPersistedStates(); }

    // --- definition: any pawn definition is kept, only a simple character definition is answered ---
    void SetDefinitionClass(UClass* DefinitionClass) override;
    UClass* GetDefinitionClass() const override;

    // As the view target: 100 units back from the root on the line from the player pawn's root, asking for 60
    // degrees.
    void CalcCamera(float DeltaTime, FMinimalViewInfo& OutResult) override;

    void PostInitializeComponents() override;
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

private:
    // Starts the query; bFallback marks the attempt that may not fall back again.
    void RunAwayFromThreat(UEnvQuery* Query, bool bFallback);
    void OnRunAwayQueryFinished(const FEnvQueryResult& Result, bool bFallback);
    class UBlackboardComponent* GetBlackboard() const;
    // The first stub within ScareDistance of this one (in the population's stub layer) whose character definition
    // frightens simple characters; null without the spatial index.
    UOstraAIStub* FindFrighteningStub() const;
    // The player killed a simple character lately, fought within the last second, or (with bTreatBumpingAsAggression)
    // bumps into the creature.
    bool IsAggressionTowardsCreatures(const UOstraAIStub& PlayerStub, double DistanceSquared) const;

    // Bound to the game clock: the interactable's focus state follows the time of day.
    FDelegateHandle TimeSystemListener;
    TWeakObjectPtr<UObject> TimeSource;
    FTimerHandle ScareCheckTimer;
    FTimerHandle ScareTimeTimer;
    // 0 while no run-away profile is pushed, else one above the movement's handle of it.
    int32 RunAwayMovementProfileHandle = 0;
    bool bScareTimeElapsed = true;
    bool bRunAwayQueryRunning = false;
    bool bIsDead = false;
};
