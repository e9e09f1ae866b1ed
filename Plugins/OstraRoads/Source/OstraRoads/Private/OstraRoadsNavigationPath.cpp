#include "OstraRoadsNavigationPath.h"

const FNavPathType FOstraRoadsNavigationPath::Type(&FNavMeshPath::Type);
