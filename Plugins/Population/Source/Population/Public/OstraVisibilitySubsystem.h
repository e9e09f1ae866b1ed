#pragma once
// The world's pool of visibility proxies that the crowd reads render times from. Declared for the services that
// depend on it; its behaviour lives with the population system.
#include "Core/Box.h"
#include "Framework/Subsystems.h"

class UMeshComponent;

class UOstraVisibilitySubsystem : public UWorldSubsystem
{
    QS_CLASS(UOstraVisibilitySubsystem, UWorldSubsystem)
public:
    // A pooled proxy for the box: at its centre, scaled to 0.02 x its half extent, never rendered yet (last render
    // time -1), so that the view's render-time stamp tells when the place was seen. Null when none can be made.
    virtual UMeshComponent* AcquireBoxProxy(const FBox& Box) = 0;
    // Moves and rescales the proxy to the box.
    virtual void UpdateBoxProxy(UMeshComponent& Proxy, const FBox& Box) = 0;
    // Gives the proxy back to the pool; it goes stale for its holder.
    virtual void ReleaseBoxProxy(UMeshComponent& Proxy) = 0;
};
