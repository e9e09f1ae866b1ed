#pragma once
// The senses of a non-player pawn, used every SensingInterval seconds while it plays: each other pawn of the world
// within SightRadius and PeripheralVisionAngle (half angle) of the pawn's view, with a clear visibility trace from
// its eyes, raises OnSeePawn; each noise reported (UAISense_Hearing::ReportNoiseEvent) in its world since the last
// sensing raises OnHearNoise when it lies within HearingThreshold, or within LOSHearingThreshold with a clear line
// from the eyes to it (both times the noise's loudness, and never beyond a noise range above 0). A noise is heard
// from the pawn that made it; one made by no pawn, or by the sensing pawn itself, is not.
//
// The component senses for the pawn that owns it, or for the pawn of the controller that owns it. Game thread only.
#include "Core/Delegate.h"
#include "Core/Math.h"
#include "Framework/ActorComponent.h"

#include <vector>

class APawn;
struct FAINoiseEvent;

class UPawnSensingComponent : public UActorComponent
{
    QS_CLASS(UPawnSensingComponent, UActorComponent)
public:
    UPawnSensingComponent();

    // (the pawn seen)
    TMulticastDelegate<void(APawn*)> OnSeePawn;
    // (the pawn that made the noise, where, how loud)
    TMulticastDelegate<void(APawn*, const FVector&, float)> OnHearNoise;

    // Seconds between two sensings; 0 or below senses every tick.
    float SensingInterval = 0.5f;
    float SightRadius = 5000.0f;
    // Half angle of the view cone, in degrees.
    float PeripheralVisionAngle = 90.0f;
    float HearingThreshold = 1400.0f;
    float LOSHearingThreshold = 2800.0f;
    bool bSeePawns = true;
    bool bHearNoises = true;

    // The pawn whose senses these are; null without one.
    APawn* GetSensorPawn() const;
    // Keeps a reported noise for the next sensing of each component of its world (the hearing report calls it).
    static void NoteNoise(const FAINoiseEvent& Noise);

    void TickComponent(float DeltaTime, ELevelTick TickType) override;

protected:
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    // One sensing: sight, then the noises kept since the last one.
    virtual void UpdateAISensing();

private:
    bool HasLineOfSight(const APawn& Sensor, const FVector& From, const FVector& To, const AActor* Other) const;

    float TimeUntilSensing = 0.0f;
    std::vector<FAINoiseEvent> PendingNoises;
};
