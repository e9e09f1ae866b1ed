#pragma once
// A condition a population area needs to start: every condition of its StartConditions must hold. The area hands
// itself over at begin play and takes it back at end play; a condition that changes tells the area to update.
#include "Object/Object.h"
#include "Object/WeakObjectPtr.h"

class APopulationArea;

class UPopulationAreaConditionType : public UObject
{
    QS_CLASS(UPopulationAreaConditionType, UObject)
public:
    virtual bool EvaluateCondition() const = 0;
    // Keeps the area.
    virtual void InitializeCondition(APopulationArea* InPopulationArea) { PopulationArea = InPopulationArea; }
    virtual void DeinitializeCondition() {}

    TWeakObjectPtr<APopulationArea> PopulationArea;
};
