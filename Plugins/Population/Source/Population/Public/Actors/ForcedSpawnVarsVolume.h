#pragma once
// A place where the population spawns at other ranges: while the player's character stands in it (its capsule
// overlapping the brush), the population's near and far spawn ranges are the volume's; leaving lifts the override.
#include "Framework/Volume.h"

class UBoxComponent;
class UPrimitiveComponent;
struct FHitResult;

class AForcedSpawnVarsVolume : public AVolume
{
    QS_CLASS(AForcedSpawnVarsVolume, AVolume)
public:
    AForcedSpawnVarsVolume();

    // The spawn ranges in metres while the player is inside; 0 keeps the configured range.
    float SpawnRangeNearInMeters = 0.0f;
    float SpawnRangeFarInMeters = 0.0f;

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    void OnBeginOverlap(UPrimitiveComponent* Overlapped, AActor* Other, UPrimitiveComponent* OtherComponent, int32 BodyIndex, bool bFromSweep,
                        const FHitResult& Sweep);
    void OnEndOverlap(UPrimitiveComponent* Overlapped, AActor* Other, UPrimitiveComponent* OtherComponent, int32 BodyIndex);

    // The volume's shape: queries only, "PlayerPawnTrigger", generating overlaps.
    UBoxComponent* BrushComponent = nullptr;

private:
    FDelegateHandle BeginHandle;
    FDelegateHandle EndHandle;
};
