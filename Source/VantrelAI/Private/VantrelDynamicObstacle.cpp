/*
 * Sets up an actor that marks its place as an obstacle area for navigation. The constructor makes
 * a root sphere and a navigation modifier, both inactive until something activates them. EndPlay
 * switches them off before the base class ends play, with the sphere's active state deciding for
 * both.
 */
#include "VantrelDynamicObstacle.h"

#include "Framework/SphereComponent.h"
#include "Navigation/NavArea.h"
#include "Navigation/NavModifierComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(AVantrelDynamicObstacle, "VantrelAI", [](auto& C) {
    QS_PROPERTY(C, SphereComponent);
    QS_PROPERTY(C, NavModifier);
})

AVantrelDynamicObstacle::AVantrelDynamicObstacle()
{
    PrimaryActorTick.bCanEverTick = false;
    SphereComponent = CreateDefaultSubobject<USphereComponent>("SphereComponent");
    SetRootComponent(SphereComponent);
    SphereComponent->SetGenerateOverlapEvents(false);
    SphereComponent->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
    SphereComponent->SetCollisionObjectType(ECollisionChannel::ECC_WorldDynamic);
    // Ignoring every channel, together with query-only collision and no overlap events, leaves the
    // sphere as a shape that blocks nothing.
    SphereComponent->SetCollisionResponseToAllChannels(ECollisionResponse::ECR_Ignore);
    SphereComponent->bAutoActivate = false;
    NavModifier = CreateDefaultSubobject<UNavModifierComponent>("NavModifier");
    NavModifier->SetAreaClass(UNavArea_Obstacle::StaticClass());
    NavModifier->bAutoActivate = false;
}

void AVantrelDynamicObstacle::EndPlay(EEndPlayReason Reason)
{
    if (SphereComponent && SphereComponent->IsActive())
    {
        SphereComponent->Deactivate();
        if (NavModifier)
        {
            NavModifier->Deactivate();
        }
    }
    Super::EndPlay(Reason);
}
