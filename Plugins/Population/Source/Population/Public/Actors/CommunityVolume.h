#pragma once
// A volume that starts a community when its level loads: its table registers as a data source at begin play and its
// initial activators are queued for the next tick; ending play removes the community.
#include "Framework/Volume.h"

#include <vector>

class UCommunityBaseActivator;
class UDataTable;

class ACommunityVolume : public AVolume
{
    QS_CLASS(ACommunityVolume, AVolume)
public:
    // A table of community rows; none starts nothing.
    UDataTable* Definition = nullptr;
    // Queued in order with the reason "Level".
    std::vector<UCommunityBaseActivator*> InitialActivators;

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    // The community's id while it is registered; 0 otherwise.
    uint32 GetCommunityId() const { return CommunityId; }

private:
    uint32 CommunityId = 0;
};
