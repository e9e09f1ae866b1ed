#pragma once
// World settings that carry a flow component, so a level can run a root flow for the whole world. Only the world's
// own world settings auto-start it: those of a streamed sub-level do not.
#include "Framework/WorldSettings.h"

class UFlowComponent;

class AFlowWorldSettings : public AWorldSettings
{
    QS_CLASS(AFlowWorldSettings, AWorldSettings)
public:
    AFlowWorldSettings();
    void PostInitializeComponents() override;

    UFlowComponent* FlowComponent = nullptr;
};
