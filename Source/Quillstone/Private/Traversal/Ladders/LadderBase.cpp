/*
 * Builds a ladder actor from a ladder component as root, a trigger box at either end and a
 * navigation link between them. OnConstruction places the upper trigger and the link from the
 * component's EndLocation, so both follow when that point is edited. While in play, overlaps of
 * the boxes are passed on to the other actor's ladder user component, which decides what to do
 * with them. BeginPlay and EndPlay keep the overlap bindings in balance.
 */
#include "Traversal/Ladders/LadderBase.h"
#include "Framework/BoxComponent.h"
#include "Navigation/NavigationSystem.h"
#include "Framework/World.h"
#include "Navigation/NavLinkComponent.h"
#include "Object/ClassRegistration.h"
#include "Traversal/Ladders/CharacterLadderUserComponent.h"
#include "Traversal/Ladders/LadderComponentBase.h"

QS_IMPLEMENT_CLASS(ALadderBase, "Quillstone")

namespace
{
const FVector TriggerExtent(100.0, 45.0, 100.0);
} // namespace

ALadderBase::ALadderBase()
{
    LadderComponent = CreateDefaultSubobject<ULadderComponentBase>(FName("Ladder Component"));
    LadderComponent->EndLocation = FVector(100.0, 0.0, 500.0);
    SetRootComponent(LadderComponent);
    StartTrigger = CreateDefaultSubobject<UBoxComponent>(FName("Start Trigger"));
    EndTrigger = CreateDefaultSubobject<UBoxComponent>(FName("End Trigger"));
    for (UBoxComponent* Trigger : {StartTrigger, EndTrigger})
    {
        Trigger->SetupAttachment(LadderComponent);
        Trigger->SetBoxExtent(TriggerExtent);
    }
    // With a half height of 100 the box stands on the foot of the ladder and does not sink below
    // it.
    StartTrigger->SetRelativeLocation(FVector(0.0, 0.0, 100.0));
    NavLink = CreateDefaultSubobject<UNavLinkComponent>(FName("FollowerNavLink"));
    NavLink->SetupAttachment(LadderComponent);
}

void ALadderBase::OnConstruction(const FTransform& Transform)
{
    Super::OnConstruction(Transform);
    const FVector End = LadderComponent->EndLocation;
    // Raised by its own half height, the box rests on the end point. With the default end at Z 500
    // and extent 100, its centre is at 600 and it spans 500 to 700.
    EndTrigger->SetRelativeLocation(FVector(End.X, End.Y, End.Z + EndTrigger->GetScaledBoxExtent().Z));
    EndTrigger->SetRelativeRotation(EndTrigger->GetRelativeRotation().GetNormalized());
    NavLink->SetWorldLocation(GetActorLocation());
    FNavigationLink Link;
    Link.Left = FVector(-50.0, 0.0, 0.0);
    // The left point lies 50 before the foot and the right one 150 beyond the end, so agents join
    // and leave clear of the ladder. The default end (100, 0, 500) gives (250, 0, 500).
    Link.Right = FVector(End.X + 150.0, End.Y, End.Z);
    Link.AreaClass = UNavArea_Default::StaticClass();
    Link.SnapRadius = 100.0f;
    Link.LeftProjectHeight = 100.0f;
    Link.RightProjectHeight = 100.0f;
    NavLink->Links = {Link};
    if (UWorld* World = GetWorld(); World && World->GetNavigationSystem())
    {
        if (auto* Navigation = Cast<UNavigationSystemV1>(World->GetNavigationSystem()))
        {
            // The links must be filled in before this call, as it makes navigation read the
            // component again.
            Navigation->UpdateComponentData(NavLink);
        }
    }
}

void ALadderBase::BeginPlay()
{
    Super::BeginPlay();
    for (UBoxComponent* Trigger : {StartTrigger, EndTrigger})
    {
        // The handles are kept beside their trigger, because EndPlay can remove a binding only by
        // its handle.
        TriggerBindings.push_back({Trigger,
                                   {Trigger->OnComponentBeginOverlap.AddUObject(this, &ALadderBase::OnLadderTriggerEntered),
                                    Trigger->OnComponentEndOverlap.AddUObject(this, &ALadderBase::OnLadderTriggerExit)}});
    }
}

void ALadderBase::EndPlay(EEndPlayReason Reason)
{
    for (auto& [Trigger, Handles] : TriggerBindings)
    {
        Trigger->OnComponentBeginOverlap.Remove(Handles.first);
        Trigger->OnComponentEndOverlap.Remove(Handles.second);
    }
    TriggerBindings.clear();
    Super::EndPlay(Reason);
}

void ALadderBase::OnLadderTriggerEntered(UPrimitiveComponent*, AActor* OtherActor, UPrimitiveComponent*, int32, bool, const FHitResult&)
{
    if (auto* User = OtherActor ? OtherActor->FindComponentByClass<UCharacterLadderUserComponent>() : nullptr)
    {
        // Actors without a ladder user component are ignored, so props that touch the box have no
        // effect.
        User->CheckLadderEnter(LadderComponent, false);
    }
}

void ALadderBase::OnLadderTriggerExit(UPrimitiveComponent*, AActor* OtherActor, UPrimitiveComponent*, int32)
{
    if (auto* User = OtherActor ? OtherActor->FindComponentByClass<UCharacterLadderUserComponent>() : nullptr)
    {
        User->LeaveLadderTrigger(LadderComponent);
    }
}
