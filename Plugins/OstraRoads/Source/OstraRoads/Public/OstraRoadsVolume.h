#pragma once
// A trigger that switches the AI characters entering it to or from road use: while "ov.Roads.EnableRoadsVolume" is
// on, an AI character whose capsule begins to overlap it gets the volume's Mode on its controller's volume channel,
// and its controller re-evaluates its path following. Leaving changes nothing: the vote stays until something
// else sets it.
#include "Framework/Volume.h"
#include "OstraRoadsAgentInterface.h"

class UBoxComponent;
class UPrimitiveComponent;
struct FHitResult;

class AOstraRoadsVolume : public AVolume
{
    QS_CLASS(AOstraRoadsVolume, AVolume)
public:
    AOstraRoadsVolume();

    // The road use the volume votes for.
    EOstraRoadsUseMode Mode = EOstraRoadsUseMode::Enable;

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    void OnBeginOverlap(UPrimitiveComponent* InOverlappedComponent, AActor* InOtherActor, UPrimitiveComponent* InOtherComp, int32 InOtherBodyIndex,
                        bool bFromSweep, const FHitResult& InSweepResult);

    // The volume's shape: queries only, with the "PawnTrigger" profile, generating overlaps.
    UBoxComponent* BrushComponent = nullptr;
};
