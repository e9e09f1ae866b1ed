#pragma once
// The demo's fast-travel point, playing its designer's script: the player's character entering the unlock sphere
// completes (unlocks) the point.
#include "FastTravelPoint.h"

class UPrimitiveComponent;
struct FHitResult;

class ADemoFastTravelPoint : public AFastTravelPoint
{
    QS_CLASS(ADemoFastTravelPoint, AFastTravelPoint)
public:
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

private:
    void OnUnlockSphereEntered(UPrimitiveComponent* Sphere, AActor* Other, UPrimitiveComponent* OtherComponent, int32 BodyIndex, bool bFromSweep,
                               const FHitResult& Sweep);
    FScopedDelegateBinding UnlockOverlapHandle;
};
