/*
 * Registers two small pawn classes with the fields they expose, and builds their default
 * components. AEmptyQuestPawn is a bare root plus a stub component. AFlyingNonInteractablePawn has
 * a mesh with a sphere trigger attached; the first player character to enter the sphere starts the
 * fly-away montage, if one is set, and a flag makes later overlaps do nothing.
 */
#include "ActorStubComponent.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Characters/EmptyQuestPawn.h"
#include "Characters/FlyingNonInteractablePawn.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "Framework/PawnMovementComponent.h"
#include "Framework/SphereComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(AEmptyQuestPawn, "Quillstone", [](auto& C) {
    C.Config("Game");
    QS_PROPERTY(C, StubComponent);
})

QS_IMPLEMENT_CLASS(AFlyingNonInteractablePawn, "Quillstone", [](auto& C) {
    C.Config("Game");
    QS_PROPERTY(C, Mesh);
    QS_PROPERTY(C, FlyAwayTrigger);
    QS_PROPERTY(C, FlyAwayMontage);
})

AEmptyQuestPawn::AEmptyQuestPawn()
{
    PrimaryActorTick.bCanEverTick = true;
    USceneComponent* Root = CreateDefaultSubobject<USceneComponent>("Root");
    SetRootComponent(Root);
    StubComponent = CreateDefaultSubobject<UActorStubComponent>("Stub");
}

// The constructor creates no movement component, so this is null unless one was added elsewhere.
UPawnMovementComponent* AEmptyQuestPawn::GetMovementComponent() const { return FindComponentByClass<UPawnMovementComponent>(); }

UPawnMovementComponent* AFlyingNonInteractablePawn::GetMovementComponent() const { return FindComponentByClass<UPawnMovementComponent>(); }

AFlyingNonInteractablePawn::AFlyingNonInteractablePawn()
{
    FlyAwayTrigger = CreateDefaultSubobject<USphereComponent>("FlyAwayTrigger");
    Mesh = CreateDefaultSubobject<USkeletalMeshComponent>("Mesh");
    // The mesh becomes the root before the trigger attaches to it, so the sphere moves with the
    // mesh.
    SetRootComponent(Mesh);
    FlyAwayTrigger->SetupAttachment(Mesh);
    FlyAwayTrigger->OnComponentBeginOverlap.AddUObject(this, &AFlyingNonInteractablePawn::OnTriggerOverlap);
}

void AFlyingNonInteractablePawn::OnTriggerOverlap(UPrimitiveComponent* Overlapped, AActor* OtherActor, UPrimitiveComponent* OtherComponent,
                                                  int32 BodyIndex, bool bFromSweep, const FHitResult& Sweep)
{
    if (bHasFlownAway || !Cast<AQuillstonePlayerCharacter>(OtherActor))
    {
        return;
    }
    // Set ahead of the montage check, so the first player overlap counts even when there is no
    // anim instance or montage to play.
    bHasFlownAway = true;
    if (UAnimInstance* Anim = Mesh ? Mesh->GetAnimInstance() : nullptr; Anim && FlyAwayMontage)
    {
        Anim->Montage_Play(FlyAwayMontage, 1.0f, EMontagePlayReturnType::MontageLength, 0.0f, true);
    }
}
