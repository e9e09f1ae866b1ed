// The module's settings, its debug-service extension and its console variable.
#include "Core/ConsoleManager.h"
#include "Object/ClassRegistration.h"
#include "OstraNavigationDebugServiceExtension.h"
#include "OstraNavigationSettings.h"

// Only IgnoredActorClasses is exposed as a property here. The extension class on the next line is
// registered with no property list, so its registration adds none.
QS_IMPLEMENT_CLASS(UOstraNavigationSettings, "OstraNavigation", [](auto& C) { QS_PROPERTY(C, IgnoredActorClasses); })
QS_IMPLEMENT_CLASS(UOstraNavigationDebugServiceExtension, "OstraNavigation")

TAutoConsoleVariable<int32> CVarNavMeshUtilsDrawDebug("ov.NavMeshUtils.DrawDebug", 0, "Enable drawing debug by NavMeshUtils\n<=0: off\n  1: on");
