#pragma once
// A town. Inside a walled one (bWithinCityWalls) the biomes kit's distance offset is raised to 7500 and the
// renderer's shadow-distance multiplier is switched on, and entering can set a fact; inside an open one the World
// Partition loading ranges "VeryCloseRange" and "CloseRange" are set to 3400 and 6600 (the table the save system
// records). Leaving undoes it, except that an
// open town keeps its ranges while a save is being restored: once the load is done every town of the world applies
// again what holds where the player stands. Only the player-controlled character's capsule counts.
#include "Framework/Volume.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <vector>

class UBoxComponent;
class UPrimitiveComponent;
class UWorld;
struct FHitResult;

class ACityAreaVolume : public AVolume
{
    QS_CLASS(ACityAreaVolume, AVolume)
public:
    static constexpr float WalledBiomesDistanceOffset = 7500.0f;
    static constexpr int32 VeryCloseRange = 3400;
    static constexpr int32 CloseRange = 6600;

    ACityAreaVolume();

    void OnBeginOverlap(UPrimitiveComponent* Overlapped, AActor* Other, UPrimitiveComponent* OtherComponent, int32 BodyIndex, bool bFromSweep,
                        const FHitResult& Sweep);
    void OnEndOverlap(UPrimitiveComponent* Overlapped, AActor* Other, UPrimitiveComponent* OtherComponent, int32 BodyIndex);

    // Whether the place is inside this volume of that world.
    bool Encloses(const UWorld* World, const FVector& Location) const;
    // What entering and leaving do, whoever overlaps. Leaving an open town here removes its ranges even while a
    // save is restored.
    void ApplyEnterEffect();
    void ApplyLeaveEffect();

    // A walled town: the distance offset and the shadows instead of the named ranges.
    bool bWithinCityWalls = false;
    // The fact set to 1 on entering a walled town; none sets nothing.
    FGameplayTag OnOverlapAchievementTag;
    // The volume's shape, an overlap trigger.
    UBoxComponent* BrushComponent = nullptr;

protected:
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

private:
    void OnGameLoaded();

    FScopedDelegateBinding BeginOverlapHandle;
    FScopedDelegateBinding EndOverlapHandle;
    FDelegateHandle PostLoadHandle;
};

// Every town volume in play, in every world: they join at begin play and leave at end play. Game thread only.
class FCityAreaVolumeRegistry
{
public:
    // Once each; a volume already listed stays listed once.
    void Add(ACityAreaVolume& Volume);
    void Remove(const ACityAreaVolume& Volume);
    // Applies the world's towns for a player at the location: first every town that does not enclose it is left,
    // then every one that does is entered, so that a town the player stands in is never undone by another.
    void ApplyAt(const UWorld* World, const FVector& Location);
    // The listed volumes that still exist, in the order they joined.
    std::vector<ACityAreaVolume*> List() const;

private:
    std::vector<TWeakObjectPtr<ACityAreaVolume>> Volumes;
};

FCityAreaVolumeRegistry& GetCityAreaVolumeRegistry();
