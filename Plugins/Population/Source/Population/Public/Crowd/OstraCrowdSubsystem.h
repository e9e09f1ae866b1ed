#pragma once
// The world's crowd: with "ov.ai.Crowd.Enable" at exactly 1 when it initialises, it makes its crowd controller (of
// the configured class, UOstraCrowdController when that is not one), ticks it every frame and takes the crowd stubs
// that the population creates. Otherwise the world has no crowd: nothing registers and nothing ticks. Present in game,
// editor and play-in-editor worlds.
#include "Framework/Subsystems.h"
#include "Object/SubclassOf.h"
#include "Object/WeakObjectPtr.h"

class UActorStub;
class UOstraCrowdController;

// Whatever reports the rain to the crowd: the game's crowd controller, from the weather, sets itself; without a source
// the crowd is dry.
class IOstraCrowdRainSource
{
public:
    virtual ~IOstraCrowdRainSource() = default;
    virtual bool IsRainSourceValid() const = 0;
    // 0 (dry) upwards.
    virtual float GetRainIntensity() const = 0;
};

class UOstraCrowdSubsystem : public UTickableWorldSubsystem
{
    QS_CLASS(UOstraCrowdSubsystem, UTickableWorldSubsystem)
public:
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;
    void OnWorldBeginPlay(UWorld& InWorld) override;
    void Tick(float DeltaTime) override;
    bool DoesSupportWorldType(EWorldType WorldType) const override;

    // Takes a stub that the population created: false without a controller or for a stub whose community row is no
    // crowd row (FCommunityRow::IsCrowdRow); otherwise the controller registers it. A taken stub keeps its state
    // flags: it is not registered with the population.
    bool RegisterCrowdStub(UActorStub* Stub);

    bool HasController() const { return bHasController; }
    // The rain source's intensity, 0 without a valid one.
    float GetRainIntensity() const;
    // An object that implements IOstraCrowdRainSource, or null for none; held weakly.
    void SetRainSource(UObject* Source);

    // The controller's class (configuration: [/Script/Population.OstraCrowdSubsystem] CrowdControllerClass).
    TSubclassOf<UOstraCrowdController> CrowdControllerClass;
    UOstraCrowdController* CrowdController = nullptr;

private:
    bool bHasController = false;
    TWeakObjectPtr<UObject> RainSource;
};
