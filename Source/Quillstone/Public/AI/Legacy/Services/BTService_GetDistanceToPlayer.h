#pragma once
// Kept so that trees naming it still load: it does nothing beyond the service's own ticking.
#include "AI/BTNode.h"

class UBTService_GetDistanceToPlayer : public UBTService_BlackboardBase
{
    QS_CLASS(UBTService_GetDistanceToPlayer, UBTService_BlackboardBase)
public:
    UBTService_GetDistanceToPlayer() { NodeName = "DEPRECATED Get Distance to Player (NEVER WORKED)"; }
};
