/*
 * Polls a pawn's sight and hearing on a countdown in the tick. BeginPlay enters the component in a
 * list shared by the components, NoteNoise walks that list and copies a reported noise into the
 * queue of each component that matches, and a due tick has UpdateAISensing judge sight first and
 * then the queued noises. EndPlay takes the component out of the list and empties its queue.
 */
#include "AI/Perception/PawnSensingComponent.h"
#include "AI/Perception/AISense_Hearing.h"
#include "Framework/CollisionQueries.h"
#include "Framework/Controller.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(UPawnSensingComponent, "AIModule", [](auto& C) {
    QS_PROPERTY(C, SensingInterval);
    QS_PROPERTY(C, SightRadius);
    QS_PROPERTY(C, PeripheralVisionAngle);
    QS_PROPERTY(C, HearingThreshold);
    QS_PROPERTY(C, LOSHearingThreshold);
    QS_PROPERTY(C, bSeePawns);
    QS_PROPERTY(C, bHearNoises);
})

namespace
{
// The components that play, in the order they began: where reported noises go.
std::vector<TWeakObjectPtr<UPawnSensingComponent>>& Sensing()
{
    // Weak pointers, so a component destroyed without leaving the list reads as null in NoteNoise
    // instead of dangling.
    static std::vector<TWeakObjectPtr<UPawnSensingComponent>> Playing;
    return Playing;
}
} // namespace

UPawnSensingComponent::UPawnSensingComponent() { PrimaryComponentTick.bCanEverTick = true; }

APawn* UPawnSensingComponent::GetSensorPawn() const
{
    AActor* Owner = GetOwner();
    if (auto* Controller = Cast<AController>(Owner))
    {
        return Controller->GetPawn();
    }
    return Cast<APawn>(Owner);
}

void UPawnSensingComponent::NoteNoise(const FAINoiseEvent& Noise)
{
    for (const TWeakObjectPtr<UPawnSensingComponent>& Each : Sensing())
    {
        UPawnSensingComponent* Component = Each.Get();
        // A noise reported while bHearNoises is off is not queued, so turning hearing on later
        // does not bring it back.
        if (Component && Component->bHearNoises && Component->GetWorld() == Noise.World.Get())
        {
            Component->PendingNoises.push_back(Noise);
        }
    }
}

void UPawnSensingComponent::BeginPlay()
{
    UActorComponent::BeginPlay();
    TimeUntilSensing = SensingInterval;
    Sensing().emplace_back(this);
}

void UPawnSensingComponent::EndPlay(EEndPlayReason Reason)
{
    // Entries whose component is gone are swept out along with this one, which keeps the list from
    // growing.
    std::erase_if(Sensing(), [this](const TWeakObjectPtr<UPawnSensingComponent>& Each) { return !Each.IsValid() || Each.Get() == this; });
    PendingNoises.clear();
    UActorComponent::EndPlay(Reason);
}

void UPawnSensingComponent::TickComponent(float DeltaTime, ELevelTick TickType)
{
    UActorComponent::TickComponent(DeltaTime, TickType);
    TimeUntilSensing -= DeltaTime;
    if (TimeUntilSensing > 0.0f)
    {
        return;
    }
    // The countdown restarts in full and carries no overshoot: with an interval of 0.5 and ticks
    // of 0.2 it senses on the third tick, at 0.6, and then waits 0.5 again.
    TimeUntilSensing = std::max(SensingInterval, 0.0f);
    UpdateAISensing();
}

bool UPawnSensingComponent::HasLineOfSight(const APawn& Sensor, const FVector& From, const FVector& To, const AActor* Other) const
{
    FCollisionQueryParams Params;
    Params.AddIgnoredActor(&Sensor);
    if (Other)
    {
        Params.AddIgnoredActor(Other);
    }
    return !GetWorld()->LineTraceTestByChannel(From, To, ECollisionChannel::ECC_Visibility, Params);
}

void UPawnSensingComponent::UpdateAISensing()
{
    std::vector<FAINoiseEvent> Noises;
    // The swap comes before the early returns, so noises are dropped when there is no pawn to hear
    // them. It also lets a handler report a new noise during the broadcasts below: that one lands
    // in the emptied queue, not in the vector being walked.
    Noises.swap(PendingNoises);
    APawn* Sensor = GetSensorPawn();
    UWorld* World = GetWorld();
    if (!Sensor || !World)
    {
        return;
    }
    const FVector Eyes = Sensor->GetPawnViewLocation();
    const FVector Location = Sensor->GetActorLocation();
    if (bSeePawns)
    {
        const AController* Controller = Sensor->GetController();
        const FVector Facing = (Controller ? Controller->GetControlRotation() : Sensor->GetActorRotation()).Vector().GetSafeNormal();
        const double CosHalfAngle = std::cos(FMath::DegreesToRadians(double(PeripheralVisionAngle)));
        const double Radius = SightRadius;
        std::vector<APawn*> Seen;
        World->ForEachActor(APawn::StaticClass(), [&](AActor* Actor) {
            auto* Other = static_cast<APawn*>(Actor);
            if (Other == Sensor || !Other->HasActorBegunPlay())
            {
                return;
            }
            const FVector ToOther = Other->GetActorLocation() - Location;
            const double Distance = ToOther.Size();
            // Cosines are compared instead of angles: at a half angle of 90 the limit is 0, so a
            // pawn 60 degrees off (0.5) passes and one 120 degrees off (-0.5) does not. Below 1e-4
            // there is no usable direction and the angle is not tested.
            if (Distance > Radius || (Distance > 1e-4 && Facing.Dot(ToOther / Distance) < CosHalfAngle - 1e-9))
            {
                return;
            }
            if (HasLineOfSight(*Sensor, Eyes, Other->GetActorLocation(), Other))
            {
                Seen.push_back(Other);
            }
        });
        // Told after the walk: a handler may spawn or destroy pawns.
        for (APawn* Other : Seen)
        {
            if (IsValid(Other))
            {
                OnSeePawn.Broadcast(Other);
            }
        }
    }
    if (!bHearNoises)
    {
        return;
    }
    for (const FAINoiseEvent& Noise : Noises)
    {
        auto* Maker = Cast<APawn>(Noise.Instigator.Get());
        if (!Maker || Maker == Sensor)
        {
            continue;
        }
        const double Distance = FVector::Dist(Location, Noise.Location);
        const double Cap = Noise.MaxRange > 0.0f ? double(Noise.MaxRange) : Distance;
        // At loudness 0.5 the default thresholds become 700 and 1400, so a noise 1000 away is not
        // near and needs a clear trace. The trace is the last operand, so near noises and those
        // out of reach cost none.
        const bool bNear = Distance <= double(HearingThreshold) * Noise.Loudness;
        const bool bFarInSight = !bNear && Distance <= double(LOSHearingThreshold) * Noise.Loudness && HasLineOfSight(*Sensor, Eyes, Noise.Location, Maker);
        if (Distance <= Cap && (bNear || bFarInSight))
        {
            OnHearNoise.Broadcast(Maker, Noise.Location, Noise.Loudness);
        }
    }
}
