#include "FastTravelPoint.h"
#include "OpenWorldJournalInterface.h"
#include "VantrelMapSettings.h"
#include "Framework/CameraComponent.h"
#include "Framework/SphereComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UOpenWorldJournalInterface, "VantrelMap")
QS_IMPLEMENT_CLASS(ATriggerMappinable, "VantrelMap", [](auto& C) { QS_PROPERTY(C, DefaultRoot); })
QS_IMPLEMENT_CLASS(AFastTravelPoint, "VantrelMap", [](auto& C) {
    QS_PROPERTY(C, DestinationPoint);
    QS_PROPERTY(C, GameplayTag);
    QS_PROPERTY(C, UnlockedFactTag);
    QS_PROPERTY(C, RegularStateSphereDetector);
    QS_PROPERTY(C, InteractionViewCamera);
})

ATriggerMappinable::ATriggerMappinable()
{
    PrimaryActorTick.bCanEverTick = true;
    PrimaryActorTick.bStartWithTickEnabled = true;
    DefaultRoot = CreateDefaultSubobject<USceneComponent>("DefaultRoot");
    SetRootComponent(DefaultRoot);
}

AFastTravelPoint::AFastTravelPoint()
{
    RegularStateSphereDetector = CreateDefaultSubobject<USphereComponent>("RegularStateSphereDetector");
    RegularStateSphereDetector->SetCollisionProfileName(FName("PlayerPawnTrigger"));
    RegularStateSphereDetector->SetSphereRadius(GetDefault<UVantrelMapSettings>()->FastTravelPointUnlockDistance);
    RegularStateSphereDetector->SetupAttachment(GetRootComponent());
    InteractionViewCamera = CreateDefaultSubobject<UCameraComponent>("InteractionViewCamera");
    InteractionViewCamera->SetupAttachment(GetRootComponent());
}
