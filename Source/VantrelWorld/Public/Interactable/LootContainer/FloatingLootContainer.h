#pragma once
// A container without a look of its own: it highlights other actors of the map (a corpse's pile, a shelf) and puts
// its effects on the first of them. Targets that are not loaded yet, or streamed out, wait on a 0.25 s loop until
// every waiting one has loaded and begun play; then all of them are highlighted at once. Game thread only.
#include "Interactable/LootContainer/LootContainerBase.h"
#include "Framework/TimerManager.h"
#include "Object/SoftObjectPtr.h"

#include <vector>

class AFloatingLootContainer : public ALootContainerBase
{
    QS_CLASS(AFloatingLootContainer, ALootContainerBase)
public:
    AFloatingLootContainer();
    // The actors highlighted with the container; the first one carries its effects.
    std::vector<TSoftObjectPtr<AActor>> TargetHighlightActors;

    // A loaded target (not on a retry) is highlighted and followed to its end of play; any other waits for the loop.
    // An empty entry is skipped.
    virtual void AddHighlightTarget(const TSoftObjectPtr<AActor>& Target, bool bRetry);
    // A target ended play: no longer highlighted; one that streamed out waits to come back.
    void OnTargetHighlightEndPlay(AActor* Actor, EEndPlayReason Reason);
    const std::vector<TSoftObjectPtr<AActor>>& GetWaitingTargets() const { return WaitingTargets; }
    FTimerHandle WaitingTimer;

    void TrySpawnNecrospeakVFX() override;
    void TrySpawnQuestVFX() override;
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

private:
    void HighlightTarget(AActor& Target);
    void CheckWaitingTargets();
    // The first target's root when it is loaded; null otherwise.
    USceneComponent* GetEffectAnchor() const;
    std::vector<TSoftObjectPtr<AActor>> WaitingTargets;
    bool bNecrospeakVFXWaiting = false;
    bool bQuestVFXWaiting = false;
};
