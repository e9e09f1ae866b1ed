#include "Regions/RegionConfigDataAsset.h"
#include "Regions/RegionMapConfigDataAsset.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(URegionMapConfigDataAsset, "VantrelSystem")
QS_IMPLEMENT_CLASS(URegionConfigDataAsset, "VantrelSystem")
