#pragma once
// An NPC's fall after one of the player's abilities lifted it: it waits for the execute event and for its three
// montages to load, plays the start montage, loops the falling montage while a tick watches for ground (or for the
// fall having stopped for StopFallingSafeguardTime), and lands with the end montage. A montage still missing once
// the load completes ends its step at once, so the fall always reaches its landing and its end.
//
//   waiting (event + load) --> start montage --> falling loop + "FallTickTask" --ground / safeguard--> end montage --> end
#include "Abilities/GameplayAbility.h"
#include "Object/SoftObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <memory>

class AQuillstoneCharacterBase;
class FStreamableHandle;
class UAnimMontage;
class UQSAbilityTask_Tick;
struct FGameplayEventData;

class UFallFromSkyAbility : public UGameplayAbility
{
    QS_CLASS(UFallFromSkyAbility, UGameplayAbility)
public:
    TSoftObjectPtr<UAnimMontage> StartFallingMontage;
    TSoftObjectPtr<UAnimMontage> LoopFallingMontage;
    TSoftObjectPtr<UAnimMontage> EndFallingMontage;
    // Centimetres below the feet that count as ground.
    float GroundCheckDistance = 50.0f;
    // Seconds of falling slower than 500 cm/s after which the NPC lands anyway.
    float StopFallingSafeguardTime = 3.0f;
    FGameplayTag FlyingTagToRemoveOnEnd;
    float OwnerStoppedFallingTime = 0.0f;
    float PreviousZPosition = 0.0f;
    UAnimMontage* StartFallingMontageLoaded = nullptr;
    UAnimMontage* LoopFallingMontageLoaded = nullptr;
    UAnimMontage* EndFallingMontageLoaded = nullptr;
    TWeakObjectPtr<AQuillstoneCharacterBase> OwnerCharacter;
    UQSAbilityTask_Tick* TickTask = nullptr;

    void ActivateAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo, const FGameplayEventData* TriggerEventData) override;
    void EndAbility(bool bWasCancelled = false) override;
    void OnExecuteReceived(FGameplayEventData Payload);
    void TickFall(float DeltaTime);

    // --- read by tests ---
    bool HasFallStarted() const { return bFallStarted; }
    bool IsLanding() const { return bLanding; }

private:
    void OnMontagesLoaded();
    void StartFall();
    void StartLoop();
    void StartLanding();
    // Plays the montage on the owner and calls Then when it ends; Then runs at once without a montage.
    void PlayThen(UAnimMontage* Montage, void (UFallFromSkyAbility::*Then)());
    void RemoveTags();

    bool bMontagesLoaded = false;
    bool bExecuteReceived = false;
    bool bFallStarted = false;
    bool bLanding = false;
    std::shared_ptr<FStreamableHandle> StreamingHandle;
};
