/*
 * Describes the region data types to the reflection system and gives numbered access to the rows
 * of the region table. The first lookup collects pointers to the rows in the order ForeachRow
 * visits them, and GetRegion uses that position as the region index. The rows are not copied, so
 * they must stay in place in RegionDataTable while the asset is in use.
 */
#include "Regions/RegionConfigDataAsset.h"
#include "Regions/RegionMapConfigDataAsset.h"
#include "Regions/RegionsSubsystem.h"
#include "Object/ClassRegistration.h"
#include "VantrelWorldTags.h"


QS_IMPLEMENT_STRUCT(FRegionData, "VantrelSystem", [](auto& S) {
    QS_PROPERTY(S, RegionTag);
    QS_PROPERTY(S, GlossaryEntry);
    QS_PROPERTY(S, LootRegionTag);
    QS_PROPERTY(S, RegionDisplayText);
    QS_PROPERTY(S, MinNpcLevel);
    QS_PROPERTY(S, MaxNpcLevel);
    QS_PROPERTY(S, NpcLevelModifier);
    QS_PROPERTY(S, DiscoveryXp);
})
QS_IMPLEMENT_CLASS(URegionMapConfigDataAsset, "VantrelSystem", [](auto& C) {
    QS_PROPERTY(C, RegionMapOriginPoint);
    QS_PROPERTY(C, RegionMapPixelSize);
    QS_PROPERTY(C, RegionMapPath);
})
QS_IMPLEMENT_ABSTRACT_CLASS(URegionConfigDataAsset, "VantrelSystem", [](auto& C) { QS_PROPERTY(C, RegionDataTable); })

FRegionData::FRegionData() : RegionTag(TAG_Region_None) {}

bool FRegionData::IsRealRegion() const { return !RegionTag.MatchesTag(TAG_Region_None); }

void URegionConfigDataAsset::EnsureRegions() const
{
    // Without a table the flag stays false, so a later call tries again; after one read, rows
    // added to the table are not picked up.
    if (bRegionsRead || !RegionDataTable)
    {
        return;
    }
    bRegionsRead = true;
    RegionDataTable->ForeachRow<FRegionData>("URegionConfigDataAsset::EnsureRegions",
                                             [this](FName, const FRegionData& Row) { Regions.push_back(&Row); });
}

const FRegionData& URegionConfigDataAsset::GetRegion(int32 RegionIndex) const
{
    EnsureRegions();
    if (RegionIndex < 0 || RegionIndex >= int32(Regions.size()))
    {
        return EmptyRegion;
    }
    return *Regions[size_t(RegionIndex)];
}
