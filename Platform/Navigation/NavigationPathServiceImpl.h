#pragma once
// The path service on the world's navigation system: the controller's agent's navigation data and its synchronous
// search (UNavigationSystemV1::FindPathSync).
#include "Navigation/NavigationPathService.h"

class UNavigationPathServiceImpl : public UNavigationPathService
{
    QS_CLASS(UNavigationPathServiceImpl, UNavigationPathService)
public:
    const ANavigationData* GetNavDataForController(const AController* Controller) const override;
    FPathFindingResult FindPathSync(const FPathFindingQuery& Query) const override;
};
