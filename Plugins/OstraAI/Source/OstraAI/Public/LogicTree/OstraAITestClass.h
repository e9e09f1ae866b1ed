#pragma once
// An actor that automatic tests place to check that authored parameter references apply: on play it builds a value
// of the struct its StructReference links, writes the reference's parameters into it and drops it.
#include "OstraAIBlueprintReference.h"
#include "OstraAIStructReference.h"
#include "Framework/Actor.h"

class AOstraAITestClass : public AActor
{
    QS_CLASS(AOstraAITestClass, AActor)
public:
    void BeginPlay() override;

    // Both empty until content links them.
    FOstraAIStructReference StructReference;
    FOstraAIBlueprintReference BlueprintReference;
};
