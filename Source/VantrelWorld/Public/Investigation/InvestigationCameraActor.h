#pragma once
// The view target of an investigation: it answers the camera calculation with its investigation's view, or with the
// last view once the investigation component is gone.
#include "Framework/Actor.h"
#include "Framework/MinimalViewInfo.h"
#include "Object/WeakObjectPtr.h"

class UInvestigationComponent;

class AInvestigationCameraActor : public AActor
{
    QS_CLASS(AInvestigationCameraActor, AActor)
public:
    AInvestigationCameraActor();

    void SetInvestigationComponent(UInvestigationComponent* Component) { InvestigationComponent = Component; }
    UInvestigationComponent* GetInvestigationComponent() const { return InvestigationComponent.Get(); }
    const FMinimalViewInfo& GetLastView() const { return LastView; }

    void CalcCamera(float DeltaTime, FMinimalViewInfo& OutResult) override;

private:
    TWeakObjectPtr<UInvestigationComponent> InvestigationComponent;
    FMinimalViewInfo LastView;
};
