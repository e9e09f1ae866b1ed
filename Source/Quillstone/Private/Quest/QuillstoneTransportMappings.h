#pragma once
// The map pins of transports: where a transport's group, or one member of it, is.
#include "AI/Transport/QuillstoneTransportTypes.h"
#include "MappinSource.h"

// One member: its location while the transport is loaded, else the zero vector.
class UQuillstoneTransportPawnMapping : public UTransportMappinSource
{
    QS_CLASS(UQuillstoneTransportPawnMapping, UTransportMappinSource)
public:
    void GetTransportLocation(FVector& OutLocation) const override;

    FQuillstoneSelectedTransportActor SelectedActor;
};

// The group: its marching point when it has one, else the route's first way point, else the transport actor; the
// stored location without a transport. An unloaded transport is loaded asynchronously and answers the origin meanwhile.
class UQuillstoneTransportMapping : public UTransportMappinSource
{
    QS_CLASS(UQuillstoneTransportMapping, UTransportMappinSource)
public:
    void GetTransportLocation(FVector& OutLocation) const override;

private:
    mutable bool bLoadRequested = false;
};
