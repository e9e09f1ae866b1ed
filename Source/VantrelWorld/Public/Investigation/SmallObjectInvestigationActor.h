#pragma once
// A small object to investigate, with a spot light that lights it from the investigation camera while it is held.
#include "Framework/Actor.h"

class USmallObjectInvestigationComponent;
class USpotLightComponent;

class ASmallObjectInvestigationActor : public AActor
{
    QS_CLASS(ASmallObjectInvestigationActor, AActor)
public:
    ASmallObjectInvestigationActor();

    USmallObjectInvestigationComponent* InvestigationComponent = nullptr;
    // Hidden until an investigation is entered.
    USpotLightComponent* LightComponent = nullptr;

    // The designers' light setup and cleanup.
    virtual void SetupInvestigationLight() {}
    virtual void CleanupInvestigationLight() {}

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

private:
    void HandleEntered();
    void HandleLeft();
    FScopedDelegateBinding EnteredHandle;
    FScopedDelegateBinding LeftHandle;
};
