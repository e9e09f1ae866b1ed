#include "World/ChatArea.h"
#include "Framework/BoxComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(AChatArea, "Quillstone", [](auto& C) {
    C.template Interface<IOstraSpatialElementProxyInterface>();
    QS_PROPERTY(C, AreaComponent);
})

AChatArea::AChatArea()
{
    AreaComponent = CreateDefaultSubobject<UBoxComponent>("ChatAreaCollisionComp");
    SetRootComponent(AreaComponent);
}

FVector AChatArea::GetProxyLocation() const { return AreaComponent ? AreaComponent->GetComponentLocation() : GetActorLocation(); }

FVector AChatArea::GetProxyExtent() const { return AreaComponent ? AreaComponent->GetScaledBoxExtent() : FVector::ZeroVector(); }
