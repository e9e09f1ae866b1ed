/*
 * Holds one product region shared by all callers, which settles on Global if it is read before
 * being set.
 */
#include "ProductRegion.h"

namespace
{
struct FProductRegionRecord
{
    EOstraSKURegion Region = EOstraSKURegion::Invalid;
    bool bSet = false;
};

FProductRegionRecord& Record()
{
    static FProductRegionRecord Instance;
    return Instance;
}
} // namespace

EOstraSKURegion GetCurrentProductRegion()
{
    FProductRegionRecord& R = Record();
    // Tests the flag, not the value, so a region explicitly set to Invalid is returned unchanged.
    if (!R.bSet)
    {
        R.Region = EOstraSKURegion::Global;
        R.bSet = true;
    }
    return R.Region;
}

void SetCurrentProductRegion(EOstraSKURegion Region)
{
    Record().Region = Region;
    Record().bSet = true;
}
