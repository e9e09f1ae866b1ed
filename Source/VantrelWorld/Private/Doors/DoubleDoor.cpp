/*
 * Extends a door with a second wing that has its own mesh, trigger, navigation obstacle and combat
 * wall. The overrides for rotation, overlap, obstacle and wall run the base behaviour first and
 * then repeat it for the second wing, so one Alpha and one switch drive both. The second wing's
 * closed and open rotations are derived values and must be computed before the wing is turned or
 * its wall is placed. Opener steering works the other way round: the second wing is handled first,
 * then the base door.
 */
#include "Doors/DoubleDoor.h"
#include "Framework/BoxComponent.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/StaticMeshComponent.h"
#include "Framework/World.h"
#include "Navigation/NavArea.h"
#include "Object/ClassRegistration.h"
#include "OstraCharacterMovement.h"

QS_IMPLEMENT_CLASS(ADoubleDoor, "VantrelWorld", [](auto& C) {
    QS_PROPERTY(C, SecondWingMesh);
    QS_PROPERTY(C, SecondWingDoorTrigger);
    QS_PROPERTY(C, SecondInvisibleWallForCombat);
})

ADoubleDoor::ADoubleDoor()
{
    USceneComponent* Root = GetRootComponent();
    SecondWingMesh = CreateDefaultSubobject<UStaticMeshComponent>("SecondWingMesh");
    SecondWingMesh->SetupAttachment(Root);
    SecondWingMesh->SetGenerateOverlapEvents(false);
    SecondWingMesh->SetNotifyRigidBodyCollision(true);

    SecondWingDoorTrigger = CreateTriggerBox("SecondWingTrigger", SecondWingMesh, FVector(20.0, 30.0, 110.0));
    SecondWingDoorTrigger->AreaClass = UNavArea_Obstacle::StaticClass();
    SecondWingDoorTrigger->bDynamicObstacle = true;
    SecondWingDoorTrigger->SetCanEverAffectNavigation(true);
    SecondWingDoorTrigger->SetGenerateOverlapEvents(true);

    SecondInvisibleWallForCombat = CreateDefaultSubobject<UBoxComponent>("SecondInvisibleWallForCombat");
    SecondInvisibleWallForCombat->SetupAttachment(Root);
    SecondInvisibleWallForCombat->SetGenerateOverlapEvents(false);
    // The wall starts without collision and blocks or detects nothing until SetCombatWallCollision
    // turns it on.
    SecondInvisibleWallForCombat->SetCollisionEnabled(ECollisionEnabled::NoCollision);

    OpenTrigger->SetBoxExtent(FVector(160.0, 120.0, 110.0));
    TraversalAreaTrigger->SetBoxExtent(FVector(60.0, 120.0, 110.0));
}

// Mirrors the open yaw by orientation and adds the mesh offset to both ends. With an angle of 90
// and an offset of 10, a Left door goes from 10 to -80, and the other orientation from 10 to 100.
void ADoubleDoor::ComputeSecondRotations()
{
    const double Sign = DoorOrientation == EDoorOrientation::Left ? 1.0 : -1.0;
    SecondClosedRotation = FRotator(0.0, MeshRotationOffset, 0.0);
    SecondOpenRotation = FRotator(0.0, -Sign * DoorOpenAngle + MeshRotationOffset, 0.0);
}

void ADoubleDoor::OnConstruction(const FTransform& Transform)
{
    ComputeSecondRotations();
    const FVector Mesh = SecondWingMesh->GetRelativeLocation();
    // X is forced to zero while Y and Z keep their placed values, so an X offset given to this
    // mesh does not survive construction.
    SecondWingMesh->SetRelativeLocationAndRotation(FVector(0.0, Mesh.Y, Mesh.Z), SecondClosedRotation);
    SecondWingDoorTrigger->SetRelativeRotation(FRotator());
    Super::OnConstruction(Transform);
}

void ADoubleDoor::BeginPlay()
{
    SecondWingDoorTrigger->OnComponentBeginOverlap.AddUObject(this, &ThisClass::OnTriggerOverlapStarted);
    SecondWingMesh->OnComponentHit.AddUObject(this, &ThisClass::OnDoorMeshHit);
    SecondWingMesh->SetNotifyRigidBodyCollision(true);
    // Computed again here and ahead of the base start, so an override reached from there already
    // finds the rotations filled in.
    ComputeSecondRotations();
    Super::BeginPlay();
}

void ADoubleDoor::EndPlay(EEndPlayReason Reason)
{
    SecondWingDoorTrigger->OnComponentBeginOverlap.RemoveAll(this);
    SecondWingMesh->OnComponentHit.RemoveAll(this);
    Super::EndPlay(Reason);
}

// Alpha is shared, so both wings stand at the same fraction of their own closed-to-open turn. Both
// also receive the same OutHit.
void ADoubleDoor::ApplyWingRotation(float Alpha, FHitResult* OutHit, bool bSweep)
{
    Super::ApplyWingRotation(Alpha, OutHit, bSweep);
    if (SecondWingMesh)
    {
        TurnWing(*SecondWingMesh, WingRotationAt(SecondClosedRotation, SecondOpenRotation, Alpha), OutHit, bSweep);
    }
}

void ADoubleDoor::SetLeafOverlapEvents(bool bGenerate)
{
    Super::SetLeafOverlapEvents(bGenerate);
    SecondWingDoorTrigger->SetGenerateOverlapEvents(bGenerate);
}

void ADoubleDoor::SetLeafObstacle(bool bOn)
{
    Super::SetLeafObstacle(bOn);
    SwitchLeafObstacle(SecondWingDoorTrigger, bOn);
}

void ADoubleDoor::PlaceCombatWall()
{
    Super::PlaceCombatWall();
    PlaceWallAtClosedLeaf(SecondInvisibleWallForCombat, SecondWingDoorTrigger, SecondWingMesh, SecondClosedRotation);
}

void ADoubleDoor::SetCombatWallCollision(bool bBlocking)
{
    Super::SetCombatWallCollision(bBlocking);
    if (SecondInvisibleWallForCombat)
    {
        // With QueryOnly, overlap tests and traces find the wall, but it takes no part in the
        // physics simulation.
        SecondInvisibleWallForCombat->SetCollisionEnabled(bBlocking ? ECollisionEnabled::QueryOnly : ECollisionEnabled::NoCollision);
    }
}

// True when the player overlaps either wall. The second wall is tested only if the base test
// fails, and a missing world, controller, pawn or wall counts as not inside.
bool ADoubleDoor::IsPlayerInsideCombatWall() const
{
    if (Super::IsPlayerInsideCombatWall())
    {
        return true;
    }
    const UWorld* World = GetWorld();
    const APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    const APawn* Player = Controller ? Controller->GetPawn() : nullptr;
    return Player && SecondInvisibleWallForCombat && CapsuleOverlapsBox(*Player, *SecondInvisibleWallForCombat);
}

void ADoubleDoor::ComputeClosedMeshBounds()
{
    Super::ComputeClosedMeshBounds();
    if (TraversalAreaTrigger)
    {
        AddClosedMeshBounds(SecondWingMesh, SecondClosedRotation);
    }
}

void ADoubleDoor::Open(AActor* OpeningActor)
{
    // A door that is not unlocked reports the failure and never reaches the base Open, so neither
    // wing starts to move.
    if (!IsDoorUnlocked())
    {
        OnDoorOpenFailed();
        return;
    }
    Super::Open(OpeningActor);
}

void ADoubleDoor::BeginOpenerSteering(AActor* OpeningActor)
{
    const auto* Pawn = Cast<APawn>(OpeningActor);
    // Contact is prepared only for a pawn with this movement component. The done flag is cleared
    // here so that a passage finished by an earlier opener does not carry over to this one.
    if (Pawn && SecondWingMesh && Pawn->FindComponentByClass<UOstraCharacterMovement>())
    {
        ComputeOpenerContact(*Pawn, *SecondWingMesh);
        bSecondWingPassageDone = false;
    }
    ADoor::BeginOpenerSteering(OpeningActor);
}

void ADoubleDoor::UpdateOpenerPassage(bool bFinish)
{
    if (bFinish)
    {
        // Set before the update below, which takes the flag as an argument.
        bSecondWingPassageDone = true;
    }
    // The second wing takes the contact and the side flag that go with the opposite side: with
    // OpenerSide true it gets OpenerContactB and false, otherwise OpenerContactA and true.
    UpdateWingPassage(SecondWingMesh, OpenerSide ? OpenerContactB : OpenerContactA, !OpenerSide, bSecondWingPassageDone);
    ADoor::UpdateOpenerPassage(bFinish);
}
