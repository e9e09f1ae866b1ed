#pragma once
// Authored regions where taking things is (or, for the ignoring kind, is not) a theft. A volume neither ticks nor
// overlaps: stealable objects ask the police system, which asks its registered volumes by point. A volume is active
// while it plays, "stealable.VolumesActive" is on and every required fact holds; a change of the variable or of one
// of its facts is followed at once. Game thread only.
#include "Framework/Volume.h"
#include "Core/Delegate.h"
#include "Core/Math.h"
#include "Tags/GameplayTagContainer.h"

#include <limits>
#include <map>

QS_ENUM(EStealableVolumeType, uint8, SetStealable = 0, IgnoreStealable = 1)

// How the stealable volumes around a stealable object affect it; refreshed at most once per second of world time.
struct FStealableVolumeAffection
{
    QS_STRUCT(FStealableVolumeAffection)
    // Only the object's own stealable flag counts.
    bool bIgnoreStealableVolume = false;
    // Active volumes of either kind holding the object at the last refresh.
    int32 StealableVolumeCount = 0;
    int32 IgnoreStealableVolumeCount = 0;
    // Taken from the last holding volume of the setting kind.
    bool bAllowExtraPoliceSpawning = false;
    // World seconds of the last refresh; never refreshed, the first ask refreshes (also in a world's first second).
    double LastUpdateTime = -std::numeric_limits<double>::infinity();
};

// Whether taking an object at the location is a theft: its volumes are refreshed (at most once a second) and, unless
// the object ignores them, an ignoring volume makes it no theft and a setting one a theft; otherwise its own flag.
bool IsStealableAt(bool bIsStealable, FStealableVolumeAffection& Affection, const FVector& Location);
// The extra-police flag of a theft: the object's own, unless a volume decides (none under an ignoring volume, the
// volume's under a setting one).
bool AllowsExtraPoliceSpawning(bool bAllowExtraPoliceSpawning, const FStealableVolumeAffection& Affection);

// Objects whose theft stealable volumes decide (lootables, loot containers).
class UStealableVolumeAffectable : public UInterface
{
    QS_CLASS(UStealableVolumeAffectable, UInterface)
};

class IStealableVolumeAffectable
{
    QS_INTERFACE(UStealableVolumeAffectable)
    virtual ~IStealableVolumeAffectable() = default;
    virtual FStealableVolumeAffection& GetStealableVolumeAffection() = 0;
};

class AStealableVolume : public AVolume
{
    QS_CLASS(AStealableVolume, AVolume)
public:
    AStealableVolume();

    // The shape: a box that collides with nothing and sends no overlaps, only asked by point.
    class UBoxComponent* BrushComponent = nullptr;
    EStealableVolumeType Type = EStealableVolumeType::SetStealable;
    // Carried in the theft event of what is taken inside.
    bool bAllowExtraPoliceSpawning = false;
    // Facts and the values they must hold for the volume to be active.
    std::map<FGameplayTag, int32> RequiredFacts;

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    // The fact observer; also run when "stealable.VolumesActive" changes.
    void OnFactChanged(FGameplayTag FactName);
    // The point lies strictly inside the cached box of the brush on every axis, and the brush holds it.
    bool ContainsPoint(const FVector& Location) const;
    bool IsActive() const { return bIsActive; }
    // The brush's area in the horizontal plane (square units), cached at begin play.
    double GetHorizontalArea() const { return HorizontalArea; }

private:
    void RefreshActive();
    class UFactsDB* GetFacts() const;

    bool bIsActive = false;
    // Between its begin and end of play.
    bool bPlaying = false;
    FBox CachedBounds;
    double HorizontalArea = 0.0;
    FDelegateHandle VolumesActiveChanged;
};
