#include "Characters/QuillstoneCharacterMovement.h"
#include "Animation/MotionWarpingComponent.h"
#include "Core/Math.h"
#include "Framework/Actor.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UQuillstoneCharacterMovement, "Quillstone")

void UQuillstoneCharacterMovement::SetMovementBudget(float Budget, float MaxTickInterval)
{
    MovementBudget = std::isfinite(Budget) ? FMath::Clamp(Budget, 0.0f, 1.0f) : 1.0f;
    BudgetedTickInterval = (1.0f - MovementBudget) * std::max(MaxTickInterval, 0.0f);
    SetComponentTickInterval(BudgetedTickInterval);
}

bool UQuillstoneCharacterMovement::IsAsyncMovementEnabled() const { return UOstraCharacterMovement::IsAsyncMovementEnabled() && IsMotionWarpingIdle(); }

bool UQuillstoneCharacterMovement::IsMotionWarpingIdle() const
{
    const AActor* Owner = GetOwner();
    const UMotionWarpingComponent* Warping = Owner ? Owner->FindComponentByClass<UMotionWarpingComponent>() : nullptr;
    return !Warping || !Warping->bWarpingActive;
}
