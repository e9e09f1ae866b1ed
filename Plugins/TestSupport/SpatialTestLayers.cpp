/*
 * Builds a spatial configuration in memory from rows of tag and layer, and points the shared
 * settings object at it for the fixture's lifetime. The constructor makes the package, the
 * configuration and its rows, then publishes the result; the destructor withdraws it and gives the
 * package up for collection.
 */
#include "SpatialTestLayers.h"
#include "Object/ClassRegistration.h"
#include "OstraSpatialLayer_Dummy.h"
#include "OstraSpatialLayer_HierarchicalHashGrid2D.h"
#include "OstraSpatialSystemSettings.h"
#include "Tags/GameplayTagsManager.h"

namespace
{
UOstraSpatialSystemConfig* MakeSpatialTestConfig(const std::vector<std::pair<const char*, UOstraSpatialLayer*>>& Rows)
{
    // The unique name lets a new package be made while an earlier one of the same base name still
    // exists.
    auto* Package = NewObject<UPackage>(nullptr, nullptr, MakeUniqueObjectName(nullptr, UPackage::StaticClass(), FName("/Game/Tests/DA_SpatialTestLayers")));
    auto* Config = NewObject<UOstraSpatialSystemConfig>(Package, nullptr, FName("DA_SpatialTestLayers"));
    for (const auto& [Tag, Layer] : Rows)
    {
        FOstraSpatialLayerDef Row;
        Row.Tag = UGameplayTagsManager::Get().AddTag(Tag, "", EGameplayTagSourceType::DataTable, FName("SpatialTestLayers"));
        if (Layer)
        {
            // The layer becomes an inner object of the configuration that lists it.
            Layer->Rename(nullptr, Config);
        }
        Row.Layer = Layer;
        Config->Layers.push_back(Row);
    }
    return Config;
}
} // namespace

std::vector<std::pair<const char*, UOstraSpatialLayer*>> FSpatialTestLayers::GameRows()
{
    return {{"OstraSpatialSystem.Layers.Population.ActorStubs", NewObject<UOstraSpatialLayer_HierarchicalHashGrid2D>()},
            {"OstraSpatialSystem.Layers.Population.ChatAreas", NewObject<UOstraSpatialLayer_HierarchicalHashGrid2D>()},
            {"OstraSpatialSystem.Layers.FocusDetectors", NewObject<UOstraSpatialLayer_HierarchicalHashGrid2D>()},
            {"OstraSpatialSystem.Layers.OstraRoads.Test", NewObject<UOstraSpatialLayer_Dummy>()}};
}

FSpatialTestLayers::FSpatialTestLayers() : FSpatialTestLayers(GameRows()) {}

FSpatialTestLayers::FSpatialTestLayers(const std::vector<std::pair<const char*, UOstraSpatialLayer*>>& Rows) : Config(MakeSpatialTestConfig(Rows))
{
    GetMutableDefault<UOstraSpatialSystemSettings>()->Config = TSoftObjectPtr<UOstraSpatialSystemConfig>(Config.Get());
}

FSpatialTestLayers::~FSpatialTestLayers()
{
    // The settings are a process-wide default object, so a leftover value would reach later tests.
    GetMutableDefault<UOstraSpatialSystemSettings>()->Config.Reset();
    // Config is weak and may already be empty here.
    if (UOstraSpatialSystemConfig* Made = Config.Get())
    {
        Made->GetOuter()->MarkAsGarbage();
    }
}
