#pragma once
// The world's visibility actor and the assets its proxies are drawn with, and the pool of box proxies that the crowd
// reads render times from: a proxy is a static-mesh component of the visibility actor, and the view stamps its
// render time when the place it stands for was seen. The population system's own probes are its own; it reads the
// same three assets. Game thread only.
#include "Core/Box.h"
#include "Framework/Subsystems.h"

class AActor;
class UMaterialInterface;
class UMeshComponent;
class UStaticMesh;

class UOstraVisibilitySubsystem : public UWorldSubsystem
{
    QS_CLASS(UOstraVisibilitySubsystem, UWorldSubsystem)
public:
    // Loads the cube and the two visibility materials; a debug material that is missing is reported with its path.
    UOstraVisibilitySubsystem();

    // Spawns the transient plain actor "OstraVisibility" (another name when that one is taken) that owns the proxies.
    void Initialize(FSubsystemCollectionBase& Collection) override;
    // Destroys the actor and with it every proxy.
    void Deinitialize() override;

    // A proxy for the box: at its centre, scaled to 0.02 x its half extent (the cube is 100 across), never rendered
    // yet (last render time -1), so that the view's render-time stamp tells when the place was seen. Null without
    // the visibility actor.
    virtual UMeshComponent* AcquireBoxProxy(const FBox& Box);
    // Moves and rescales the proxy to the box.
    virtual void UpdateBoxProxy(UMeshComponent& Proxy, const FBox& Box);
    // Destroys the proxy; it goes stale for its holder.
    virtual void ReleaseBoxProxy(UMeshComponent& Proxy);

    // The proxies' mesh and the materials they are drawn with, normally and while visibility is debug-drawn; none
    // where the content lacks them.
    UStaticMesh* VisibilityMesh = nullptr;
    UMaterialInterface* VisibilityMaterial = nullptr;
    UMaterialInterface* DebugVisibilityMaterial = nullptr;
    AActor* VisibilityActor = nullptr;
};
