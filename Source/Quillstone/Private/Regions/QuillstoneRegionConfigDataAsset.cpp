/*
 * Works out the level of a region's NPCs from the player's level, shifted by the region's modifier
 * and held within the region's bounds.
 */
#include "Regions/QuillstoneRegionConfigDataAsset.h"
#include "Framework/WorldContextSubsystem.h"
#include "Subsystems/CharacterDevelopmentSubsystem.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UQuillstoneRegionConfigDataAsset, "Quillstone")

uint8 UQuillstoneRegionConfigDataAsset::GetRegionLevel(const UObject* WorldContextObject, int32 RegionIndex) const
{
    const auto* Development = GetSubsystem<UCharacterDevelopmentSubsystem>(WorldContextObject);
    // Without the development subsystem the player counts as level 1.
    const int32 PlayerLevel = Development ? Development->GetCurrentLevel() : 1;
    const FRegionData& Region = GetRegion(RegionIndex);
    // The upper bound is applied first, so the lower bound wins if the two conflict, and the
    // result is at least 1. Player level 12 with modifier 3 and bounds 5 to 10 gives 15, cut to
    // 10.
    const int32 Level = std::max<int32>(1, std::max<int32>(Region.MinNpcLevel, std::min<int32>(PlayerLevel + Region.NpcLevelModifier, Region.MaxNpcLevel)));
    return uint8(Level);
}
