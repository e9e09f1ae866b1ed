/*
 * Holds the module's console variables and registrations, and owns the table of asynchronous query
 * contexts together with its lock. The six switches all start at 0, which is off. The table and
 * lock are reached only through their two accessors, which create them on the first call.
 */
#include "OstraRoadsModule.h"

#include "Core/ConsoleManager.h"
#include "Core/CustomVersion.h"
#include "Core/ModuleManager.h"
#include "Object/ClassRegistration.h"
#include "OstraRoadsTypes.h"

namespace
{
TAutoConsoleVariable<int32> CVarRoadsEnableHybridPath("ov.Roads.EnableHybridPath", 0,
                                                      "Enable hybrid roads/navmesh path building in Ostra Roads.\n<=0: off\n  1: on");
TAutoConsoleVariable<int32> CVarRoadsEnableHybridPathSmoothing("ov.Roads.EnableHybridPathSmoothing", 0,
                                                               "Enable transition smoothing for Ostra Roads hybrid paths.\n<=0: off\n  1: on");
TAutoConsoleVariable<int32> CVarRoadsEnableUnifiedNavigation("ov.Roads.EnableUnifiedNavigation", 0,
                                                             "Enable unified navigation (roads/navmesh).\n<=0: off\n  1: on");
TAutoConsoleVariable<int32> CVarRoadsEnableRoadsVolume("ov.Roads.EnableRoadsVolume", 0, "Enable volume forcing AI to use roads.\n<=0: off\n  1: on");
TAutoConsoleVariable<int32> CVarRoadsEnableNavPathSegments(
    "ov.Roads.PathFollowing.EnableNavPathSegments", 0,
    "Enable generating navigation paths for 1st and last segments when they are off the road.\n<=0: off\n  1: on");
TAutoConsoleVariable<int32> CVarNavMeshEnablePooledObstacles("ov.NavMesh.EnablePooledObstacles", 0,
                                                             "Enable pooled nav mesh obstacles for stationary npc characters.\n<=0: off\n  1: on");

const FCustomVersionRegistration GRegisterRoadsGraphVersion(OstraRoads::GraphCustomVersionKey, OstraRoads::GraphCustomVersion, "RoadsGraph");

// Made at start-up, before any path query may look a context up.
[[maybe_unused]] const bool GRoadsAsyncRegistryReady = (OstraRoads::GetAsyncQueryContexts(), OstraRoads::GetAsyncQueryContextsLock(), true);
} // namespace

// The table holds weak pointers, so an entry does not keep its context alive; whoever looks one up
// has to lock the pointer and allow for an expired one.
std::map<uint32, std::weak_ptr<FOstraRoadsAsyncQueryContext>>& OstraRoads::GetAsyncQueryContexts()
{
    // A function-local static is built on first use, so callers in other files do not depend on
    // the order of static initialisation.
    static std::map<uint32, std::weak_ptr<FOstraRoadsAsyncQueryContext>> Contexts;
    return Contexts;
}

// std::map gives no protection against concurrent changes, and GetAsyncQueryContexts does not take
// this lock, so callers sharing the table across threads must hold it themselves.
FCriticalSection& OstraRoads::GetAsyncQueryContextsLock()
{
    static FCriticalSection Lock(4000);
    return Lock;
}

QS_IMPLEMENT_STRUCT(FOstraRoadsNavigationProfile, "OstraRoads")

QS_IMPLEMENT_MODULE(FDefaultModuleImpl, OstraRoads)
