#pragma once
// Services with the lifetime of their owner: the engine, a game instance, a world or a local player.
//
// A collection creates, at its owner's start, one instance of every concrete subclass of its base class whose
// default object answers ShouldCreateSubsystem(Outer) true, in the order of their path names ("/Script/Module.Class":
// by module, then by class), so that neither link order nor static initialisation decides it; a service's
// InitializeDependency calls initialise what it needs before it.
//
// Each instance serves its own class, every ancestor below the service kinds declared here (a service's abstract
// interface class, UTimeSystemInterface for UTimeSystemImpl) and every interface its class implements. A lookup is
// a read of the map built at the start. Two created services that serve one class are a start-up error naming both,
// unless one of them is a test double (registered with C.TestDouble()): then the double answers. An interface
// implemented by several services (the save-game interface) is no one service's: looking it up answers null, and
// GetSubsystems() lists them all.
#include "Framework/EngineTypes.h"
#include "Framework/Tickable.h"
#include "Object/Object.h"

#include <functional>
#include <unordered_map>
#include <vector>

class FSubsystemCollectionBase;
class UEngine;
class UGameInstance;
class ULocalPlayer;

class USubsystem : public UObject
{
    QS_CLASS(USubsystem, UObject)
public:
    virtual bool ShouldCreateSubsystem(UObject* Outer) const { return true; }
    virtual void Initialize(FSubsystemCollectionBase& Collection) {}
    virtual void Deinitialize() {}
    bool IsInitialized() const { return bInitialized; }

private:
    friend class FSubsystemCollectionBase;
    bool bInitialized = false;
};

class UEngineSubsystem : public USubsystem
{
    QS_CLASS(UEngineSubsystem, USubsystem)
};

class UGameInstanceSubsystem : public USubsystem
{
    QS_CLASS(UGameInstanceSubsystem, USubsystem)
public:
    UGameInstance* GetGameInstance() const;
    UWorld* GetWorld() const override;
};

class UWorldSubsystem : public USubsystem
{
    QS_CLASS(UWorldSubsystem, USubsystem)
public:
    bool ShouldCreateSubsystem(UObject* Outer) const override;
    UWorld* GetWorld() const override;
    UWorld& GetWorldRef() const { return *GetWorld(); }
    // After every world subsystem is initialised.
    virtual void PostInitialize() {}
    // When the world begins play, before any actor's BeginPlay.
    virtual void OnWorldBeginPlay(UWorld& InWorld) {}
    virtual bool DoesSupportWorldType(EWorldType WorldType) const { return WorldType == EWorldType::Game || WorldType == EWorldType::PIE; }
};

// A world subsystem ticked with its world (not while paused unless it says so); its default object never ticks.
class UTickableWorldSubsystem : public UWorldSubsystem, public FTickableGameObject
{
    QS_CLASS(UTickableWorldSubsystem, UWorldSubsystem)
public:
    void Tick(float DeltaTime) override {}
    ETickableTickType GetTickableTickType() const override;
    bool IsTickable() const override { return IsInitialized(); }
    UWorld* GetTickableGameObjectWorld() const override { return GetWorld(); }
};

class ULocalPlayerSubsystem : public USubsystem
{
    QS_CLASS(ULocalPlayerSubsystem, USubsystem)
public:
    ULocalPlayer* GetLocalPlayer() const;
    template <typename T>
    T* GetLocalPlayer() const
    {
        return Cast<T>(GetLocalPlayer());
    }
};

class FSubsystemCollectionBase
{
public:
    explicit FSubsystemCollectionBase(UClass* InBaseType) : BaseType(InBaseType) {}
    ~FSubsystemCollectionBase();
    QS_NONCOPYABLE(FSubsystemCollectionBase)

    // Creates and initialises the subsystems of Outer.
    void Initialize(UObject* InOuter);
    // Deinitialises them, the last initialised first, and releases them.
    void Deinitialize();
    bool IsInitialized() const { return Outer != nullptr; }

    // From a subsystem's Initialize: makes sure the subsystem of that class is initialised first.
    USubsystem* InitializeDependency(UClass* Class);
    template <typename T>
    T* InitializeDependency()
    {
        return Cast<T>(InitializeDependency(T::StaticClass()));
    }

    // The initialised service that serves Class, or null; no search and no allocation.
    USubsystem* GetSubsystem(const UClass* Class) const
    {
        const auto It = Services.find(Class);
        return It != Services.end() && It->second->bInitialized ? It->second : nullptr;
    }
    template <typename T>
    T* GetSubsystem() const
    {
        // The service object is no interface class's instance: look those up by class and cast to the I-type.
        static_assert(!std::is_base_of_v<UInterface, T>, "look an interface up with GetSubsystem(UClass*) and Cast<I...>");
        return static_cast<T*>(GetSubsystem(T::StaticClass()));
    }
    // Every subsystem in initialisation order (for listings and tests).
    const std::vector<USubsystem*>& GetSubsystems() const { return Initialized; }

    // Tests stand doubles in for services: while a filter is set, collections made afterwards create only
    // the classes it accepts. An empty filter creates every class again.
    static void SetCreationFilter(std::function<bool(const UClass*)> Filter);

private:
    void CreateServices();
    void MapServices();
    void InitializeOne(USubsystem* Subsystem);

    UClass* BaseType;
    UObject* Outer = nullptr;
    std::vector<USubsystem*> Created;
    std::vector<USubsystem*> Initialized;
    // Every class and interface that one created service serves, to that service.
    std::unordered_map<const UClass*, USubsystem*> Services;
};
