#pragma once
// A designer's probe of path finding: placed in a level with a goal actor, it finds the path from itself to the
// goal at begin play and again whenever it or its goal moves, on the navigation data it prefers, with its filter
// class and partial-path switch. Derived testing actors build their own query (BuildPathFindingQuery). Its rendering
// component (RenderingComponentName, replaceable by derived actors) draws the path found last.
//
// Game thread.
#include "Framework/Actor.h"
#include "Navigation/NavigationQueryFilter.h"
#include "Navigation/NavigationTypes.h"
#include "Object/SubclassOf.h"
#include "Object/WeakObjectPtr.h"

#include <memory>

class ANavigationData;
class UPrimitiveComponent;
struct FNavigationPath;

class ANavigationTestingActor : public AActor
{
    QS_CLASS(ANavigationTestingActor, AActor)
public:
    ANavigationTestingActor();

    static const FName RenderingComponentName;
    // The drawing of the path; made again after every search.
    UPrimitiveComponent* RenderingComponent = nullptr;

    // The actor the path leads to; none finds no path.
    TWeakObjectPtr<AActor> GoalActor;
    // The name of the navigation data to search on (none, or one the navigation system does not have: the data the
    // actor used last, else the one for its agent).
    FName PreferredNavData;
    TSubclassOf<UNavigationQueryFilter> FilterClass;
    // A path that ends short of the goal counts as found.
    bool bAllowPartialPaths = true;

    // The path found last, and its result; null (Invalid) before the first search or when none could be asked for.
    const std::shared_ptr<FNavigationPath>& GetLastPath() const { return LastPath; }
    ENavigationQueryResult GetLastResult() const { return LastResult; }
    // The navigation data of the last search.
    const ANavigationData* GetNavData() const { return MyNavData.Get(); }

    // Finds the path to the goal again now.
    void UpdatePathfinding();
    // The query from the actor to the goal: its navigation data (an empty query, without navigation data, when it has
    // none), the actor as querier, its filter, no cost limit, its partial-path switch.
    virtual FPathFindingQuery BuildPathFindingQuery(const AActor& Goal) const;

    void BeginPlay() override;
    // Finds the path again when the actor or its goal moved since the last search.
    void Tick(float DeltaSeconds) override;

protected:
    // The query from the actor to the goal on the data, with the querier, the actor's filter, no cost limit and its
    // partial-path switch.
    FPathFindingQuery MakePathFindingQuery(const ANavigationData& NavData, const UObject* Querier, const AActor& Goal) const;
    // The navigation data to search on, by the rule of PreferredNavData.
    const ANavigationData* FindNavData() const;

    TWeakObjectPtr<const ANavigationData> MyNavData;
    std::shared_ptr<FNavigationPath> LastPath;
    ENavigationQueryResult LastResult = ENavigationQueryResult::Invalid;

private:
    FVector SearchedFrom;
    FVector SearchedTo;
    TWeakObjectPtr<AActor> SearchedGoal;
};
