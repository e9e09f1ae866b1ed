/*
 * Holds the per-area costs and exclusions a search works with, and fills them from filter classes.
 * A filter class lists areas by class; InitializeFilter turns each into the area id of one
 * navigation data, so a filled filter fits only that data. GetQueryFilter either returns the
 * filter the data supplies for the class or makes one for the querier. The cost and exclusion
 * setters give the filter a new revision at each accepted change.
 */
#include "Navigation/NavigationQueryFilter.h"
#include "Navigation/NavArea.h"
#include "Navigation/NavigationData.h"
#include "Object/ClassRegistration.h"

#include <atomic>

QS_IMPLEMENT_STRUCT(FNavigationFilterArea, "NavigationSystem", [](auto& S) {
    QS_PROPERTY(S, AreaClass);
    QS_PROPERTY(S, TravelCostOverride);
    QS_PROPERTY(S, EnteringCostOverride);
    QS_PROPERTY(S, bIsExcluded);
    QS_PROPERTY(S, bOverrideTravelCost);
    QS_PROPERTY(S, bOverrideEnteringCost);
})
QS_IMPLEMENT_CLASS(UNavigationQueryFilter, "NavigationSystem", [](auto& C) {
    QS_PROPERTY(C, Areas);
    QS_PROPERTY(C, IncludeFlags);
    QS_PROPERTY(C, ExcludeFlags);
    QS_PROPERTY(C, bInstantiateForQuerier);
})

uint64 FNavigationQueryFilter::NextRevision()
{
    static std::atomic<uint64> Last{0};
    // The first number handed out is 1. The counter is shared by all filters, so no two changes
    // get the same number, even in different filters. Relaxed order is enough because only
    // uniqueness matters.
    return Last.fetch_add(1, std::memory_order_relaxed) + 1;
}

FNavigationQueryFilter::FNavigationQueryFilter()
{
    // Neutral start: travel cost is unscaled and entering an area adds nothing.
    TravelCosts.fill(1.0f);
    EnteringCosts.fill(0.0f);
}

void FNavigationQueryFilter::SetAreaCost(uint8 AreaId, float Cost)
{
    // An id out of range is ignored and leaves the revision alone.
    if (AreaId < MaxAreas)
    {
        TravelCosts[AreaId] = Cost;
        Revision = NextRevision();
    }
}

void FNavigationQueryFilter::SetFixedAreaEnteringCost(uint8 AreaId, float Cost)
{
    if (AreaId < MaxAreas)
    {
        EnteringCosts[AreaId] = Cost;
        Revision = NextRevision();
    }
}

void FNavigationQueryFilter::GetAllAreaCosts(float* OutTravelCosts, float* OutEnteringCosts) const
{
    for (int32 Index = 0; Index < MaxAreas; ++Index)
    {
        // Either array may be null when the caller wants only the other; one that is given needs
        // room for MaxAreas values.
        if (OutTravelCosts)
        {
            OutTravelCosts[Index] = TravelCosts[size_t(Index)];
        }
        if (OutEnteringCosts)
        {
            OutEnteringCosts[Index] = EnteringCosts[size_t(Index)];
        }
    }
}

void FNavigationQueryFilter::SetExcludedArea(uint8 AreaId, bool bExcluded)
{
    if (AreaId < MaxAreas)
    {
        // One bit per area: id 3 sets or clears the bit of value 8. The 1 is widened first because
        // ids of 32 and up would not fit a 32-bit shift.
        ExcludedAreas = bExcluded ? ExcludedAreas | (uint64(1) << AreaId) : ExcludedAreas & ~(uint64(1) << AreaId);
        Revision = NextRevision();
    }
}

void UNavigationQueryFilter::InitializeFilter(const ANavigationData& NavData, const UObject* Querier, FNavigationQueryFilter& Filter) const
{
    for (const FNavigationFilterArea& Area : Areas)
    {
        const int32 ID = NavData.GetAreaID(Area.AreaClass.Get());
        // A negative id means this data does not know the area, so the entry is skipped and the
        // others still apply.
        if (!Area.AreaClass.Get() || ID < 0)
        {
            continue;
        }
        // The three marks are independent. An unset one leaves what the filter already had, so an
        // entry cannot lift an exclusion copied from the default filter. When two entries name the
        // same area, the later cost wins.
        if (Area.bIsExcluded)
        {
            Filter.SetExcludedArea(uint8(ID));
        }
        if (Area.bOverrideTravelCost)
        {
            Filter.SetAreaCost(uint8(ID), Area.TravelCostOverride);
        }
        if (Area.bOverrideEnteringCost)
        {
            Filter.SetFixedAreaEnteringCost(uint8(ID), Area.EnteringCostOverride);
        }
    }
    Filter.SetIncludeFlags(IncludeFlags);
    Filter.SetExcludeFlags(ExcludeFlags);
}

std::shared_ptr<const FNavigationQueryFilter> UNavigationQueryFilter::GetQueryFilter(const ANavigationData& NavData, const UObject* Querier,
                                                                                     TSubclassOf<UNavigationQueryFilter> FilterClass)
{
    const auto* Defaults = GetDefault<UNavigationQueryFilter>(FilterClass.Get());
    if (!Defaults || !Defaults->bInstantiateForQuerier)
    {
        return NavData.GetQueryFilter(FilterClass);
    }
    // Works on a copy of the data's default filter, so changes for this querier do not reach other
    // searches. Each call makes a new one.
    auto Made = std::make_shared<FNavigationQueryFilter>(*NavData.GetDefaultQueryFilter());
    Defaults->InitializeFilter(NavData, Querier, *Made);
    return Made;
}
