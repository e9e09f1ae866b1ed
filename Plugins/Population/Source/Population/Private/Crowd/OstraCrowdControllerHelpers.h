#pragma once
// What the crowd controller's sources share.
#include "Core/Log.h"
#include "Core/Math.h"
#include "Core/Name.h"

#include <cmath>

QS_DECLARE_LOG_CATEGORY(LogOstraCrowd);

namespace OstraCrowd
{
// The extent each way of the place a state handler tests for being seen.
inline const FVector CrowdVisibilityExtent(300.0, 300.0, 300.0);
inline const FName CrowdTagName("Crowd");
inline const FName CrowdDialogueTagName("CrowdDialogue");

inline double CrowdDistance2D(const FVector& A, const FVector& B) { return std::sqrt((A.X - B.X) * (A.X - B.X) + (A.Y - B.Y) * (A.Y - B.Y)); }

inline FVector CrowdSafeNormal(const FVector& V)
{
    const double Size = V.Size();
    return Size < 1e-4 ? FVector() : V * (1.0 / Size);
}
} // namespace OstraCrowd
