#pragma once
// The sound engine's calls for game code: posts on an actor's emitter, global states and game parameters.
#include "Audio/AkSoundEngine.h"
#include "Object/BlueprintFunctionLibrary.h"

// The fade curves as content names them; the same values as the sound engine's AkCurveInterpolation.
QS_ENUM(EAkCurveInterpolation, uint8, Log3 = 0, Sine = 1, Log1 = 2, InvSCurve = 3, Linear = 4, SCurve = 5, Exp1 = 6, SineRecip = 7, Exp3 = 8)

class AActor;
class UAkSwitchValue;
class USceneComponent;
struct FRotator;
struct FVector;

class UAkGameplayStatics : public UBlueprintFunctionLibrary
{
    QS_CLASS(UAkGameplayStatics, UBlueprintFunctionLibrary)
public:
    // Posts the event on the actor's emitter (made on its root when it has none); without an actor, globally.
    // Answers the playing id (0 when refused).
    static AkPlayingID PostEvent(const UAkAudioEvent* Event, AActor* Actor, uint32 CallbackMask = 0, FAkCallback Callback = nullptr,
                                 void* Cookie = nullptr);
    static void SetState(const UAkStateValue* State);
    static void SetState(FName Group, FName State);
    // On the actor's emitter, or globally without an actor.
    static void SetRTPCValue(FName Parameter, float Value, int32 InterpolationMs, AActor* Actor);
    // The switch of the value object (or, without one, of the group and state names) on the actor's emitter (made on
    // its root when it has none), or on every game object without an actor.
    static void SetSwitch(const UAkSwitchValue* SwitchValue, AActor* Actor, FName SwitchGroup, FName SwitchState);
    // The emitter attached to the component, or a new one attached there (bOutCreated set) that destroys itself once
    // what it posts is done.
    static UAkComponent* GetAkComponent(USceneComponent* AttachToComponent, bool& bOutCreated);
    // An emitter of its own at the place, ready to post events: the root of an actor spawned there for it, which goes
    // with its actor once what it posts is done. None without a world.
    static UAkComponent* SpawnAkComponentAtLocation(UObject* WorldContextObject, const FVector& Location, const FRotator& Orientation);
};
