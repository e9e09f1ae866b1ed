/*
 * Switches characters that enter a box volume to the volume's roads mode. Begin play binds the
 * box's begin-overlap event to the handler, which filters the arriving actor and then, if its
 * controller is a roads agent, sets the mode on the Volume channel before refreshing its
 * following. Only entry is handled, so leaving undoes nothing here.
 */
#include "OstraRoadsVolume.h"

#include "Core/ConsoleManager.h"
#include "Framework/BoxComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Framework/Controller.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(AOstraRoadsVolume, "OstraRoads", [](auto& C) { QS_PROPERTY(C, Mode); })

namespace
{
const FConsoleVariableHandle CVarRoadsVolume("ov.Roads.EnableRoadsVolume");
} // namespace

AOstraRoadsVolume::AOstraRoadsVolume()
{
    PrimaryActorTick.bCanEverTick = false;
    BrushComponent = CreateDefaultSubobject<UBoxComponent>(FName("BrushComponent"));
    BrushComponent->SetCollisionProfileName(FName("PawnTrigger"));
    BrushComponent->SetGenerateOverlapEvents(true);
    SetRootComponent(BrushComponent);
}

void AOstraRoadsVolume::BeginPlay()
{
    AVolume::BeginPlay();
    // Any existing binding skips this, so a repeated begin play cannot add the handler twice.
    if (BrushComponent && !BrushComponent->OnComponentBeginOverlap.IsBound())
    {
        BrushComponent->OnComponentBeginOverlap.AddUObject(this, &AOstraRoadsVolume::OnBeginOverlap);
    }
}

void AOstraRoadsVolume::EndPlay(EEndPlayReason Reason)
{
    AVolume::EndPlay(Reason);
    if (BrushComponent)
    {
        BrushComponent->OnComponentBeginOverlap.RemoveAll(this);
    }
}

void AOstraRoadsVolume::OnBeginOverlap(UPrimitiveComponent* InOverlappedComponent, AActor* InOtherActor, UPrimitiveComponent* InOtherComp, int32,
                                       bool, const FHitResult&)
{
    // Read at each overlap, so a changed value applies from the next entry.
    if (CVarRoadsVolume.GetInt(0) <= 0)
    {
        return;
    }
    const auto* Character = Cast<ACharacter>(InOtherActor);
    // Only the capsule counts: a mesh or other component of the same character entering the box
    // does not apply the mode again.
    if (!Character || Character->IsPlayerControlled() || !InOtherComp || InOtherComp != static_cast<UPrimitiveComponent*>(Character->GetCapsuleComponent()))
    {
        return;
    }
    if (auto* Agent = Cast<IOstraRoadsAgentInterface>(Character->GetController()))
    {
        Agent->SetUseRoadsMode(Mode, EOstraRoadsUseRoadsChannel::Volume);
        Agent->RefreshRoadsFollowing();
    }
}
