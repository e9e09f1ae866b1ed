#pragma once
// Implemented by the pawns whose movement the population ticks on a budget.
#include "Object/Object.h"

class UBudgetedMovementInterface : public UInterface
{
    QS_CLASS(UBudgetedMovementInterface, UInterface)
};

class IBudgetedMovementInterface
{
    QS_INTERFACE(UBudgetedMovementInterface)
public:
    virtual ~IBudgetedMovementInterface() = default;
    // The share of frames (0..1) the pawn's movement may tick on; 1 ticks every frame.
    virtual void SetMovementBudget(float Budget) = 0;
};
