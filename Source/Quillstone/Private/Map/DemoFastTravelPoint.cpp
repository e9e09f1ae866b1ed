/*
 * Listens to the point's detector sphere between BeginPlay and EndPlay, and tries to move the
 * mappin to Completed when a player-controlled pawn enters. A point without a sphere binds
 * nothing.
 */
#include "Map/DemoFastTravelPoint.h"
#include "Framework/Pawn.h"
#include "Framework/SphereComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(ADemoFastTravelPoint, "Quillstone")

void ADemoFastTravelPoint::BeginPlay()
{
    Super::BeginPlay();
    if (RegularStateSphereDetector)
    {
        UnlockOverlapHandle = RegularStateSphereDetector->OnComponentBeginOverlap.AddScopedUObject(this, &ADemoFastTravelPoint::OnUnlockSphereEntered);
    }
}

void ADemoFastTravelPoint::EndPlay(EEndPlayReason Reason)
{
    // Unbound before the base class ends play, so that no overlap calls into a point that is being
    // torn down.
    UnlockOverlapHandle.Reset();
    Super::EndPlay(Reason);
}

void ADemoFastTravelPoint::OnUnlockSphereEntered(UPrimitiveComponent*, AActor* Other, UPrimitiveComponent*, int32, bool, const FHitResult&)
{
    // The sphere's profile lets only the player's character overlap it; other pawns' parts are ignored here too.
    if (const auto* Pawn = Cast<APawn>(Other); Pawn && Pawn->IsPlayerControlled())
    {
        TryToSetMappinState(EMappinState::Completed);
    }
}
