#pragma once
// The ground of the roads on the navigation mesh: the road navigation data chunks stamp it over plain ground, and
// road-preferring filters make it cheaper than everything else. Its id on a mesh is looked up by class.
#include "Core/Color.h"
#include "Navigation/NavArea.h"

class UOstraNavArea_Road : public UNavArea
{
    QS_CLASS(UOstraNavArea_Road, UNavArea)
public:
    // How the debug view tints road polygons.
    FColor DrawColor{112, 147, 219, 100};
};
