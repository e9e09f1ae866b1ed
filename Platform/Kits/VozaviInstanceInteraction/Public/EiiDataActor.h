#pragma once
// The instance-interaction kit's data actor of a map: the instanced mesh components whose instances the game may turn
// into actors (painted plants and the like). One per map; the game finds the first of its class.
#include "Framework/Actor.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

class UInstancedStaticMeshComponent;

// One registered component.
struct FEiiComponentData
{
    QS_STRUCT(FEiiComponentData)
    TWeakObjectPtr<UInstancedStaticMeshComponent> Component;
};

class AEiiDataActor : public AActor
{
    QS_CLASS(AEiiDataActor, AActor)
public:
    // Components whose instances are interactive; a component gone since is skipped by its users.
    std::vector<FEiiComponentData> RegisteredComponentsData;
    // Once each.
    void RegisterComponent(UInstancedStaticMeshComponent* Component);

protected:
    // Registers the instanced components painted onto the data actor itself (a map's patches of plants).
    void BeginPlay() override;
};
