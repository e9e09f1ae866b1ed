#pragma once
// The world's interiors as the traversal layer sees them: whether the service is ready, and whether the player is
// inside an interior. The interior system fills it; until then it only keeps and announces what it is told.
#include "Core/Delegate.h"
#include "Framework/Subsystems.h"

class UInteriorSubsystem : public UWorldSubsystem
{
    QS_CLASS(UInteriorSubsystem, UWorldSubsystem)
public:
    bool IsReady() const { return bReady; }
    bool IsInInterior() const { return bInInterior; }
    // Ready once; later calls announce nothing.
    void SetReady()
    {
        if (!bReady)
        {
            bReady = true;
            OnReady.Broadcast();
        }
    }
    void SetInInterior(bool bInside)
    {
        if (bInside != bInInterior)
        {
            bInInterior = bInside;
            OnInteriorChanged.Broadcast(bInside);
        }
    }

    TMulticastDelegate<void()> OnReady;
    TMulticastDelegate<void(bool bInInterior)> OnInteriorChanged;

private:
    bool bReady = false;
    bool bInInterior = false;
};
