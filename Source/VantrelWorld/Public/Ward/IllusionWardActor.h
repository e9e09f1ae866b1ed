#pragma once
// A ward the player cannot dispel directly: its mesh hides a passage until the last of its child runes is dispelled,
// when it dispels itself (mesh hidden, collision off, its effect gone).
#include "Ward/WardActor.h"

class UStaticMeshComponent;

class AIllusionWardActor : public AWardActor
{
    QS_CLASS(AIllusionWardActor, AWardActor)
public:
    AIllusionWardActor();

    UStaticMeshComponent* StaticMesh = nullptr;
    // The standing ward's effect (transient).
    UNiagaraComponent* ActiveWardParticleComponent = nullptr;

    void RuneDispelled_Implementation() override;
    void OnChildRuneDispelled(ARuneActor* Child) override;
    UNiagaraSystem* GetDispelSystem() const override;
    EInteractableState GetInteractionState() const override { return EInteractableState::Disabled; }
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

private:
    void RemoveActiveWardEffect();
};
