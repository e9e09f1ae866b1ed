#pragma once
// A placed box volume that says which NPCs live in a place. Declared with what the crowd reads of it (its shape
// test and its entries' crowd quantities); starting, stopping and spawning come with the population.
#include "Framework/Actor.h"
#include "Object/WeakObjectPtr.h"

class UBoxComponent;
class UCurveFloat;

// One authored entry of an area: who lives there and how many. Here: the crowd's quantities.
struct FPopulationAreaEntry
{
    // How many NPCs the entry makes; the crowd's automatic quantities scale it.
    uint32 Quantity = 0;
    // Crowd NPCs of the entry shown at once by day and by night, drawn between the bounds.
    uint8 CrowdDefaultDayQuantityMin = 0;
    uint8 CrowdDefaultDayQuantityMax = 0;
    uint8 CrowdDefaultNightQuantityMin = 0;
    uint8 CrowdDefaultNightQuantityMax = 0;
    // The crowd quantities' multiplier over rain intensity; null for none.
    UCurveFloat* RainCurve = nullptr;
};

class APopulationArea : public AActor
{
    QS_CLASS(APopulationArea, AActor)
public:
    // Whether the location lies within the inner box, horizontally in the box's own frame (height ignored); false
    // without an inner box.
    bool IsInside(const FVector& Location) const;
    // The game's area answers from its clock.
    virtual bool IsDayPhase() const = 0;
    virtual bool IsNightPhase() const = 0;

    // Random spawn locations are taken inside it; its extent is the area's shape.
    UBoxComponent* InnerCollisionComponent = nullptr;
    std::vector<FPopulationAreaEntry> Entries;
    // The guard area its NPCs keep to (one attached to the area); none: the area is their guard area.
    TWeakObjectPtr<AActor> GuardArea;
};
