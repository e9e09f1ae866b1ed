#pragma once
// A door with a second wing hung on the opposite jamb. Both wings share the door's state, open amount, timelines,
// triggers, interactables, link and record; the second wing has its own mesh, leaf trigger and combat wall and
// mirrors every placement of the first.
#include "Doors/Door.h"

class ADoubleDoor : public ADoor
{
    QS_CLASS(ADoubleDoor, ADoor)
public:
    ADoubleDoor();

    // Unlike a single door, a double door that is not unlocked stays shut even when forced open.
    void Open(AActor* OpeningActor) override;

    UStaticMeshComponent* SecondWingMesh = nullptr;
    // "SecondWingTrigger": the second leaf's box.
    UBoxComponent* SecondWingDoorTrigger = nullptr;
    UBoxComponent* SecondInvisibleWallForCombat = nullptr;

    FRotator GetSecondClosedRotation() const { return SecondClosedRotation; }
    FRotator GetSecondOpenRotation() const { return SecondOpenRotation; }

    void OnConstruction(const FTransform& Transform) override;
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

protected:
    void ApplyWingRotation(float Alpha, FHitResult* OutHit, bool bSweep) override;
    void SetLeafOverlapEvents(bool bGenerate) override;
    void SetLeafObstacle(bool bOn) override;
    void PlaceCombatWall() override;
    void SetCombatWallCollision(bool bBlocking) override;
    bool IsPlayerInsideCombatWall() const override;
    void ComputeClosedMeshBounds() override;
    // The second wing's contact first, then the first wing's; the second wing steers with the contact and side that
    // the first does not use.
    void BeginOpenerSteering(AActor* OpeningActor) override;
    void UpdateOpenerPassage(bool bFinish) override;

private:
    void ComputeSecondRotations();

    FRotator SecondClosedRotation;
    FRotator SecondOpenRotation;
    // The opener is past the second wing.
    bool bSecondWingPassageDone = false;
};
