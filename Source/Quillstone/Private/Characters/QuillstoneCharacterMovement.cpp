#include "Characters/QuillstoneCharacterMovement.h"
#include "Core/Math.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UQuillstoneCharacterMovement, "Quillstone")

void UQuillstoneCharacterMovement::SetMovementBudget(float Budget, float MaxTickInterval)
{
    MovementBudget = std::isfinite(Budget) ? FMath::Clamp(Budget, 0.0f, 1.0f) : 1.0f;
    BudgetedTickInterval = (1.0f - MovementBudget) * std::max(MaxTickInterval, 0.0f);
    SetComponentTickInterval(BudgetedTickInterval);
}
