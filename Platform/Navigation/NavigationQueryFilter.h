#pragma once
// Which polygons a search, projection or polygon query may use and what crossing them costs: FNavigationQueryFilter
// holds a travel and an entering cost for each of the 64 area ids, the excluded areas, and the include and exclude
// flags polygons are tested against; UNavigationQueryFilter classes describe filters by area class for content and
// game code, turned into one for a navigation data by GetQueryFilter.
#include "Core/CoreTypes.h"
#include "Object/Object.h"
#include "Object/SubclassOf.h"

#include <array>
#include <memory>
#include <vector>

class ANavigationData;
class UNavArea;

// A filter of area ids; copies are cheap (a few hundred bytes), so a query keeps its own.
struct FNavigationQueryFilter
{
    static constexpr int32 MaxAreas = 64;

    FNavigationQueryFilter();

    // Cost per centimetre across the area (ids outside 0..63 are ignored).
    void SetAreaCost(uint8 AreaId, float Cost);
    float GetAreaCost(uint8 AreaId) const { return AreaId < MaxAreas ? TravelCosts[AreaId] : 0.0f; }
    // Paid once on entering the area from another one.
    void SetFixedAreaEnteringCost(uint8 AreaId, float Cost);
    float GetFixedAreaEnteringCost(uint8 AreaId) const { return AreaId < MaxAreas ? EnteringCosts[AreaId] : 0.0f; }
    // Both cost tables at once, MaxAreas entries each (either may be null).
    void GetAllAreaCosts(float* OutTravelCosts, float* OutEnteringCosts) const;
    // An excluded area is never entered, whatever its cost.
    void SetExcludedArea(uint8 AreaId, bool bExcluded = true);
    bool IsAreaExcluded(uint8 AreaId) const { return AreaId >= MaxAreas || (ExcludedAreas >> AreaId & 1u) != 0; }
    // A polygon passes when it has a flag of IncludeFlags and none of ExcludeFlags.
    void SetIncludeFlags(uint16 Flags)
    {
        IncludeFlags = Flags;
        Revision = NextRevision();
    }
    uint16 GetIncludeFlags() const { return IncludeFlags; }
    void SetExcludeFlags(uint16 Flags)
    {
        ExcludeFlags = Flags;
        Revision = NextRevision();
    }
    uint16 GetExcludeFlags() const { return ExcludeFlags; }
    bool PassesFlags(uint16 PolyFlags) const { return (PolyFlags & IncludeFlags) != 0 && (PolyFlags & ExcludeFlags) == 0; }
    bool Passes(uint8 AreaId, uint16 PolyFlags) const { return PassesFlags(PolyFlags) && !IsAreaExcluded(AreaId); }

    std::shared_ptr<FNavigationQueryFilter> GetCopy() const { return std::make_shared<FNavigationQueryFilter>(*this); }
    bool operator==(const FNavigationQueryFilter& Other) const
    {
        return TravelCosts == Other.TravelCosts && EnteringCosts == Other.EnteringCosts && ExcludedAreas == Other.ExcludedAreas &&
               IncludeFlags == Other.IncludeFlags && ExcludeFlags == Other.ExcludeFlags;
    }
    // Equal revisions mean equal contents: a copy keeps its source's, every change takes a new one, so that what a
    // query derives from a filter can be kept for the next query with the same revision.
    uint64 GetRevision() const { return Revision; }

private:
    static uint64 NextRevision();

    std::array<float, MaxAreas> TravelCosts;
    std::array<float, MaxAreas> EnteringCosts;
    uint64 ExcludedAreas = 0;
    uint16 IncludeFlags = 0xffff;
    uint16 ExcludeFlags = 0;
    // 0: the contents of a filter just made.
    uint64 Revision = 0;
};

// One area's settings in a filter class: each override replaces the area's own value.
struct FNavigationFilterArea
{
    QS_STRUCT(FNavigationFilterArea)
    TSubclassOf<UNavArea> AreaClass;
    float TravelCostOverride = 1.0f;
    float EnteringCostOverride = 0.0f;
    bool bIsExcluded = false;
    bool bOverrideTravelCost = false;
    bool bOverrideEnteringCost = false;
};

class UNavigationQueryFilter : public UObject
{
    QS_CLASS(UNavigationQueryFilter, UObject)
public:
    std::vector<FNavigationFilterArea> Areas;
    // Replace the default filter's flags.
    uint16 IncludeFlags = 0xffff;
    uint16 ExcludeFlags = 0;
    // Made afresh for each querier instead of once per navigation data (for filters that read their querier).
    bool bInstantiateForQuerier = false;

    // The navigation data's filter of the class: its default filter with the class's settings (the default filter
    // itself for none). Shared and never changed afterwards: copy it to change it.
    static std::shared_ptr<const FNavigationQueryFilter> GetQueryFilter(const ANavigationData& NavData, const UObject* Querier,
                                                                        TSubclassOf<UNavigationQueryFilter> FilterClass);
    // Applies the class's settings to a copy of the default filter. Derived filters add their own after the base's.
    virtual void InitializeFilter(const ANavigationData& NavData, const UObject* Querier, FNavigationQueryFilter& Filter) const;
};
