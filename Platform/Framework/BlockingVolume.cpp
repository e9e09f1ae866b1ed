/*
 * Builds a static box that blocks all channels, makes it the actor's root and keeps its collision
 * mode in step with the actor's switch.
 */
#include "Framework/BlockingVolume.h"
#include "Framework/BoxComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(ABlockingVolume, "Engine", [](auto& C) { QS_PROPERTY(C, BrushComponent); })

ABlockingVolume::ABlockingVolume()
{
    BrushComponent = CreateDefaultSubobject<UBoxComponent>(FName("BrushComponent"));
    BrushComponent->SetCollisionEnabled(ECollisionEnabled::QueryAndPhysics);
    BrushComponent->SetCollisionObjectType(ECollisionChannel::ECC_WorldStatic);
    BrushComponent->SetCollisionResponseToAllChannels(ECollisionResponse::ECR_Block);
    SetRootComponent(BrushComponent);
}

void ABlockingVolume::SetActorEnableCollision(bool bNewActorEnableCollision)
{
    AActor::SetActorEnableCollision(bNewActorEnableCollision);
    if (BrushComponent)
    {
        // The box has its own collision mode, so it is set besides the actor's switch; turning it
        // back on restores the constructor's QueryAndPhysics.
        BrushComponent->SetCollisionEnabled(bNewActorEnableCollision ? ECollisionEnabled::QueryAndPhysics : ECollisionEnabled::NoCollision);
    }
}
