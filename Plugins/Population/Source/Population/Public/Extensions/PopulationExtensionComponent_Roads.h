#pragma once
// Extensions that answer where the roads are around a place: the component kind and the interface an extension
// implements (usually by forwarding to its component). Game thread only.
#include "Core/Math.h"
#include "Extensions/PopulationExtension.h"

#include <optional>
#include <vector>

class UWorld;

// The place asked about: its centre (none: the road service's own default) and the radius in cm (none likewise).
struct FPopulationRoadsQuery
{
    UWorld* World = nullptr;
    std::optional<FVector> Center;
    std::optional<float> Radius;
};

class UPopulationExtensionComponent_Roads : public UPopulationExtensionComponent
{
    QS_CLASS(UPopulationExtensionComponent_Roads, UPopulationExtensionComponent)
public:
    // Appends the keys of the road segments found (graph id in the high 32 bits, segment index in the low 32) to
    // OutSegments, which is not emptied first; true when it holds any afterwards.
    virtual bool QueryRoadsInRadius(const FPopulationRoadsQuery& Query, std::vector<int64>& OutSegments) = 0;
};

class UPopulationExtensionInterface_Roads : public UInterface
{
    QS_CLASS(UPopulationExtensionInterface_Roads, UInterface)
};

class IPopulationExtensionInterface_Roads
{
    QS_INTERFACE(UPopulationExtensionInterface_Roads)
public:
    virtual ~IPopulationExtensionInterface_Roads() = default;
    // As the component's.
    virtual bool QueryRoadsInRadius(const FPopulationRoadsQuery& Query, std::vector<int64>& OutSegments) = 0;
};
