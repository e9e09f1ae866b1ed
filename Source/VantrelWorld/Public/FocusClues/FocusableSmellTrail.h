#pragma once
// A smell trail along a spline that focus mode reveals to a player in vampire form: entering focus spawns the trail's
// effect along the spline (its spawn rate half the spline's length), leaving focus removes it.
#include "Framework/Actor.h"
#include "Object/WeakObjectPtr.h"

class UBoxComponent;
class UFocusDetectorComponent;
class UNiagaraComponent;
class UNiagaraSystem;
class USplineComponent;

class AFocusableSmellTrail : public AActor
{
    QS_CLASS(AFocusableSmellTrail, AActor)
public:
    AFocusableSmellTrail();

    // The detector, which a subclass provides.
    UFocusDetectorComponent* FocusDetectorComponent = nullptr;
    USplineComponent* Spline = nullptr;
    UBoxComponent* SplineBoundingBox = nullptr;
    UNiagaraSystem* ParticleSystem = nullptr;

    void OnEnteredFocus();
    void OnLeftFocus();
    UNiagaraComponent* GetSpawnedEffect() const { return SpawnedEffect.Get(); }

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

private:
    TWeakObjectPtr<UNiagaraComponent> SpawnedEffect;
    FScopedDelegateBinding EnteredHandle;
    FScopedDelegateBinding LeftHandle;
};
