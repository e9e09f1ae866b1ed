#pragma once
// A reference to a transport (a cart, a boat) by soft pointer. Asking its location while the transport is not
// loaded starts one asynchronous load; the location is known once it is loaded.
#include "Actors/ActorReference.h"

class UQuillstoneTransportActorReference : public UActorReferenceType
{
    QS_CLASS(UQuillstoneTransportActorReference, UActorReferenceType)
public:
    bool IsValid() const override { return !Transport.IsNull(); }
    // The loaded transport's location; the world origin while it loads (or cannot be loaded).
    FVector GetReferenceLocation() const override;
    // The completion of the load: a later query may ask again (the transport may be unloaded meanwhile).
    void OnTransportLoaded() const { bLoadRequested = false; }
    bool IsLoadRequested() const { return bLoadRequested; }

    TSoftObjectPtr<AActor> Transport;

private:
    mutable bool bLoadRequested = false;
};
