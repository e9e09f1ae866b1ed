#pragma once
// The runtime record of one map pin, made and owned by the map-pin service (shared, so a caller may hold one for
// the length of a call), with the records of quest pins and open-world pins.
#include "MappinTypes.h"
#include "Object/WeakObjectPtr.h"

#include <cfloat>

class UMappinAreaType;
class UMappinSystemInterface;

QS_ENUM(EMappinInstanceKind, uint8, Generic = 0, Quest = 1, OpenWorld = 2)

struct FMappinInstance
{
    // Every component at the float maximum: no display location of its own.
    static constexpr FVector UnsetDisplayLocation() { return FVector(FLT_MAX, FLT_MAX, FLT_MAX); }

    virtual ~FMappinInstance() = default;
    // Stores the squared horizontal distance to the player and the player's height above the pin; answers the latter.
    virtual float UpdateRelativeToPlayer(const FVector& PlayerLocation);
    virtual bool IsAreaMappin() const { return false; }
    virtual const UMappinAreaType* GetArea() const { return nullptr; }
    virtual bool IsPlayerInsideArea() const { return false; }
    virtual EMappinDayPhaseType GetDayPhase() const { return DayPhase; }
    virtual bool IsTimeSensitive() const { return bTimeSensitive; }
    virtual EMappinInstanceKind GetKind() const { return EMappinInstanceKind::Generic; }

    // The yaw in degrees, 0 to 360.
    float GetRotation() const { return Rotation < 0.0f ? Rotation + 360.0f : Rotation; }
    // Where the compass and the map show the pin: a quest pin's display location when it has one and does not use
    // its own, else Location.
    FVector GetWorldLocation() const;

    FMappinInstanceId Id;
    // Fixed at creation.
    EMappinType Type = EMappinType::None;
    // Shown at all.
    bool bEnabled = true;
    FVector Location = FVector::ZeroVector();
    // Yaw in degrees as set (the player's pin); read it through GetRotation.
    float Rotation = 0.0f;
    // What the identifier was made from; the key of the pin's state in the open-world journal and of the caches.
    FGuid Guid;
    FText Name;
    EMappinDayPhaseType DayPhase = EMappinDayPhaseType::None;
    // Belongs to a time-limited task.
    bool bTimeSensitive = false;
    // Never shown at DisplayLocation.
    bool bUseOwnLocation = false;
    // Refreshed every tick: squared horizontal distance to the player, and player height minus pin height.
    float DistanceSquared2D = 0.0f;
    float HeightDifference = 0.0f;
    FVector DisplayLocation = UnsetDisplayLocation();
    // Which of the service's target sets hold the pin, a bit per EMappinTarget; the service keeps it with the sets.
    uint8 TargetMask = 0;
};

struct FOpenWorldMappinInstance : FMappinInstance
{
    EMappinInstanceKind GetKind() const override { return EMappinInstanceKind::OpenWorld; }
};

// A pin of an objective's mappin reference: a circle area tells the service when the player enters or leaves it.
struct FQuestMappinInstance : FMappinInstance
{
    // After the distances: a change of being inside the circle area flips the flag and raises the service's
    // exited or entered event; a disabled pin never becomes inside.
    float UpdateRelativeToPlayer(const FVector& PlayerLocation) override;
    bool IsAreaMappin() const override { return Area.IsValid(); }
    const UMappinAreaType* GetArea() const override { return Area.Get(); }
    bool IsPlayerInsideArea() const override { return bPlayerInsideArea; }
    EMappinInstanceKind GetKind() const override { return EMappinInstanceKind::Quest; }
    virtual FGuid GetQuestGuid() const { return QuestGuid; }
    virtual FGuid GetObjectiveGuid() const { return ObjectiveGuid; }

    FGuid QuestGuid;
    FGuid ObjectiveGuid;
    TWeakObjectPtr<UMappinAreaType> Area;
    bool bPlayerInsideArea = false;
    // The service whose area events the pin raises; it owns the pin.
    UMappinSystemInterface* System = nullptr;
};
