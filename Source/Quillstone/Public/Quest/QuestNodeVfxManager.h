#pragma once
// The quest node that plays a particle effect on every actor of a reference and waits: "Finished" once every
// instance has ended (or at once without an effect), "Stopped" on "Stop", which removes the instances. An effect
// that does not load or has no actor to go to leaves the node waiting until "Stop".
#include "Actors/ActorReference.h"
#include "Object/SoftObjectPtr.h"
#include "QuestNode.h"

#include <memory>
#include <vector>

class FStreamableHandle;
class UNiagaraComponent;
class UNiagaraDataInterfaceStaticMesh;
class UNiagaraSystem;
class UStaticMesh;

// How a removed instance stops.
QS_ENUM(EVfxStopMode, uint8,
        // It stops emitting; its live particles die out after the node has moved on.
        UntilWornOut = 0,
        // It is cut at once.
        Immediately = 1)

class UQuestNodeVfxManager : public UQuestNodeWaitingBase
{
    QS_CLASS(UQuestNodeVfxManager, UQuestNodeWaitingBase)
public:
    // The wake codes of the controller: the assets loaded, the last instance ended.
    static constexpr int32 WakeLoaded = -2;
    static constexpr int32 WakeAllEnded = -1;

    UQuestNodeVfxManager();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    void OnWakeUp(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    UClass* GetControllerClass() const override;

    // The actors to play the effect on.
    FActorReference ActorRef;
    TSoftObjectPtr<UNiagaraSystem> VfxToPlay;
    // Handed to the effect as its "User.SMToDis" mesh; optional.
    TSoftObjectPtr<UStaticMesh> ParameterMesh;
    EVfxStopMode StopMode = EVfxStopMode::UntilWornOut;
};

// One activation's load and instances; nothing of it is saved.
class UQuestNodeVfxManager_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestNodeVfxManager_Controller, UQuestNodeController)
public:
    // Loads the effect and the mesh (one request); wakes the node with WakeLoaded, or reports "Cannot load vfx".
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;

    // Spawns an instance on each actor of the node's reference; false (reported "No Actor found!") for none.
    bool SpawnOnActors();
    // Stops and forgets every instance, oldest first.
    void RemoveAllInstances();
    void OnNiagaraSystemFinished(UNiagaraComponent* Component);

    std::shared_ptr<FStreamableHandle> LoadHandle;
    TSoftObjectPtr<UNiagaraSystem> VfxToPlay;
    TSoftObjectPtr<UStaticMesh> ParameterMeshRef;
    UNiagaraSystem* VfxTemplate = nullptr;
    // In spawn order.
    std::vector<TWeakObjectPtr<UNiagaraComponent>> VfxInstances;
    UStaticMesh* ParameterMesh = nullptr;
    UNiagaraDataInterfaceStaticMesh* ParameterDataInterface = nullptr;

private:
    void OnAssetsLoaded();
    void SpawnOnActor(AActor& Actor);
    void RemoveInstance(size_t Index);
};
