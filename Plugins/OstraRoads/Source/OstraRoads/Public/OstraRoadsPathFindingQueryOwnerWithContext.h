#pragma once
// The querier road following hands to navigation-mesh path queries, so that the road path finding knows on whose
// behalf and why it runs: a query whose querier is one takes the whole of its Options, ContextName included.
#include "Object/WeakObjectPtr.h"
#include "OstraRoadsSubsystemInterface.h"

class UOstraRoadsPathFindingQueryOwnerWithContext : public UObject
{
    QS_CLASS(UOstraRoadsPathFindingQueryOwnerWithContext, UObject)
public:
    // The object the path is for; null until set.
    TWeakObjectPtr<UObject> Owner;
    FOstraRoadsPathFindingOptions Options;
};
