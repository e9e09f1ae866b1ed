#pragma once
// The demo beacon's flow component: it tells the log when the registry takes it in and when its root flow reports
// an event, and answers "Lit" by dimming the beacon (the root flow's custom input "Dim"), which lets the flow end.
#include "FlowComponent.h"

class UDemoFlowBeaconComponent : public UFlowComponent
{
    QS_CLASS(UDemoFlowBeaconComponent, UFlowComponent)
public:
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    void OnTriggerRootFlowOutputEvent(UFlowAsset* RootFlowInstance, const FName& EventName) override;

private:
    FScopedDelegateBinding RegisteredHandle;
};
