/*
 * Forwards both service calls to the navigation system of the service's own world, looked up
 * afresh each time, and turns the querier into the agent properties that select the navigation
 * data.
 */
#include "Navigation/NavigationPathServiceImpl.h"
#include "Framework/Controller.h"
#include "Navigation/NavigationSystem.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UNavigationPathServiceImpl, "NavigationSystem")

const ANavigationData* UNavigationPathServiceImpl::GetNavDataForController(const AController* Controller) const
{
    const UNavigationSystemV1* System = UNavigationSystemV1::GetCurrent(GetWorld());
    return System ? System->GetNavDataForProps(UNavigationSystemV1::GetAgentPropertiesOf(Controller)) : nullptr;
}

FPathFindingResult UNavigationPathServiceImpl::FindPathSync(const FPathFindingQuery& Query) const
{
    const UNavigationSystemV1* System = UNavigationSystemV1::GetCurrent(GetWorld());
    if (!System)
    {
        // Error, not Fail: no search took place, so nothing is known about whether a path exists.
        return FPathFindingResult(ENavigationQueryResult::Error);
    }
    return System->FindPathSync(UNavigationSystemV1::GetAgentPropertiesOf(Query.Querier.Get()), Query);
}
