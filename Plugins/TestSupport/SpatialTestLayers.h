#pragma once
// The spatial index's configuration for tests, in memory: the game's four layers (actor stubs, chat areas and focus
// detectors as hash grids of CellSize 250, the roads' test layer as a plain list), named by the spatial settings
// while the object lives. Make it before the world starts (before FEngineTest::SetUp); the engine's exit destroys
// the configuration, and the settings name none again afterwards.
#include "Object/WeakObjectPtr.h"

#include <vector>

class UOstraSpatialLayer;
class UOstraSpatialSystemConfig;
class FGameplayTag;

class FSpatialTestLayers
{
public:
    FSpatialTestLayers();
    // Rows of (tag name, layer) of the test's own choosing; a null layer is a row without a layer object.
    explicit FSpatialTestLayers(const std::vector<std::pair<const char*, UOstraSpatialLayer*>>& Rows);
    ~FSpatialTestLayers();
    FSpatialTestLayers(const FSpatialTestLayers&) = delete;
    FSpatialTestLayers& operator=(const FSpatialTestLayers&) = delete;

    UOstraSpatialSystemConfig* GetConfig() const { return Config.Get(); }
    // The game's layers as rows (a new hash-grid or dummy layer each), for a test that adds its own.
    static std::vector<std::pair<const char*, UOstraSpatialLayer*>> GameRows();

private:
    TWeakObjectPtr<UOstraSpatialSystemConfig> Config;
};
