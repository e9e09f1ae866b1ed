#pragma once
// AAIController: the controller of a non-player pawn; it owns the pawn's behaviour-tree component.
#include "Framework/Controller.h"
#include "Navigation/NavigationPathService.h"

class UBlackboardComponent;

class AAIController : public AController
{
    QS_CLASS(AAIController, AController)
public:
    // The controller's blackboard component; null when it has none.
    UBlackboardComponent* GetBlackboardComponent() const;
    // The filter the controller's path searches use; none takes the navigation data's default.
    TSubclassOf<UNavigationQueryFilter> GetDefaultNavigationFilterClass() const { return DefaultNavigationFilterClass; }
    TSubclassOf<UNavigationQueryFilter> DefaultNavigationFilterClass;
};
