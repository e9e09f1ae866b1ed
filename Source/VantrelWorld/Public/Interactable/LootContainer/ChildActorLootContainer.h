#pragma once
// A container whose look is a prop actor of its own ("ChildActor"); it behaves as a chest on a mesh does, its effects
// sit on the child actor component. Root, child actor, interactable and persistency are static.
#include "Interactable/LootContainer/LootContainerBase.h"

class UChildActorComponent;

class AChildActorLootContainer : public ALootContainerBase
{
    QS_CLASS(AChildActorLootContainer, ALootContainerBase)
public:
    AChildActorLootContainer();
    UChildActorComponent* ChildActorComponent = nullptr;

    void TrySpawnNecrospeakVFX() override;
    void TrySpawnQuestVFX() override;
};
