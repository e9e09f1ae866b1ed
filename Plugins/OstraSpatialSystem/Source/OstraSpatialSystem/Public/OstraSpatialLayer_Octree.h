#pragma once
// A placeholder layer kind: it keeps nothing (every operation is the base's neutral answer), and since it gives no
// membership record, no element joins it.
#include "OstraSpatialLayer.h"

class UOstraSpatialLayer_Octree : public UOstraSpatialLayer
{
    QS_CLASS(UOstraSpatialLayer_Octree, UOstraSpatialLayer)
public:
    // Read by nothing.
    float CellSize = 500.0f;
};
