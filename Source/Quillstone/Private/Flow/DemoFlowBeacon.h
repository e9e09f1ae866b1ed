#pragma once
// A demo actor that takes part in flow graphs: its component runs the beacon's root flow.
#include "Framework/Actor.h"

class UDemoFlowBeaconComponent;

class ADemoFlowBeacon : public AActor
{
    QS_CLASS(ADemoFlowBeacon, AActor)
public:
    ADemoFlowBeacon();

    UDemoFlowBeaconComponent* FlowComponent = nullptr;
};
