#pragma once
// The world's navigation system: every world gets one as it initialises, and builds its main navigation data, a
// Recast mesh of the world's collision geometry, once the map's placed actors are initialised (before any begins
// play). Game thread, apart from the queries of the navigation data itself (RecastNavMesh.h).
//
// The geometry is what walking characters collide with: every registered primitive component that may affect
// navigation, has collision and blocks pawns, of an actor that is no pawn, by its simple shapes (boxes, capsules,
// spheres; its triangles when it has none). Convex hulls and endless planes are not part of the mesh.
#include "Core/Delegate.h"
#include "Framework/NavigationSystem.h"
#include "Navigation/RecastNavMesh.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

class UWorld;

class UNavigationSystemV1 : public UNavigationSystemBase
{
    QS_CLASS(UNavigationSystemV1, UNavigationSystemBase)
public:
    // The world's navigation system of this kind; null when it has none.
    static UNavigationSystemV1* GetCurrent(const UWorld* World);

    // The main navigation data; null until the first build. It stays the same object across builds, and answers
    // IsReady false while the world has no walkable geometry.
    URecastNavMesh* GetDefaultNavDataInstance() const { return MainNavData; }
    // The main navigation data when it is ready to be queried; null otherwise.
    URecastNavMesh* GetReadyNavData() const;

    // Builds the main navigation data again from the world's geometry now, and raises the finished event. A build
    // that fails logs its reason and leaves the data not ready.
    void Build();
    // The triangles Build takes from the world (see above).
    static void GatherGeometry(const UWorld& World, FNavMeshTriangles& OutTriangles);

    // (the rebuilt navigation data; null when the build names none).
    TMulticastDelegate<void(UObject* NavData)> OnNavigationGenerationFinishedDelegate;
    // A component's navigation-relevant data (its links, its shape) changed: the navigation build reads it again.
    // Kept here until the build takes it.
    void UpdateComponentData(UObject* Component) { ChangedComponents.emplace_back(Component); }
    std::vector<TWeakObjectPtr<UObject>> ChangedComponents;

private:
    URecastNavMesh* MainNavData = nullptr;
};
