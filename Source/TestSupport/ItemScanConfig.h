#pragma once
// The configuration lines that make the asset manager scan "/Game/Items" for item records, for tests that load an
// item catalogue from their own content.
inline constexpr const char* ItemAssetScanConfig =
    "[/Script/Engine.AssetManagerSettings]\n"
    "+PrimaryAssetTypesToScan=(PrimaryAssetType=\"QS_ItemAsset\",AssetBaseClass=\"/Script/VantrelInventory.ItemBaseDataAsset\","
    "bHasBlueprintClasses=False,Directories=((Path=\"/Game/Items\")))\n";
