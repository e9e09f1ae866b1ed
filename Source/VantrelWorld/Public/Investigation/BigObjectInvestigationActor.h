#pragma once
// A large object to investigate: its root is the investigation component.
#include "Framework/Actor.h"

class UBigObjectInvestigationComponent;

class ABigObjectInvestigationActor : public AActor
{
    QS_CLASS(ABigObjectInvestigationActor, AActor)
public:
    ABigObjectInvestigationActor();

    UBigObjectInvestigationComponent* InvestigationComponent = nullptr;
};
