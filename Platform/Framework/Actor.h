#pragma once
// AActor: an object placed in a world, with components, a lifecycle (begin play, tick, end play) and a
// transform given by its root component. Actors are owned by their level.
#include "Core/Box.h"
#include "Core/Guid.h"
#include "Framework/EngineTypes.h"
#include "Framework/SceneComponent.h"
#include "Framework/TimerManager.h"
#include "Object/Object.h"
#include "Object/WeakObjectPtr.h"

class APawn;
class UGameInstance;
class UInputComponent;
struct FMinimalViewInfo;
class ULevel;

// (noise maker, loudness, instigator, location, max range, tag)
using FMakeNoiseDelegate = TDelegate<void(AActor*, float, APawn*, const FVector&, float, FName)>;

class AActor : public UObject
{
    QS_CLASS(AActor, UObject)
public:
    AActor();

    UWorld* GetWorld() const override;
    // The first level among the outers, kept from construction and renames: asked many times a frame.
    ULevel* GetLevel() const { return LevelPrivate; }
    UGameInstance* GetGameInstance() const;
    template <typename T>
    T* GetGameInstance() const
    {
        return Cast<T>(GetGameInstance());
    }

    // --- lifecycle ---
    virtual void PreInitializeComponents() {}
    virtual void PostInitializeComponents() {}
    // After construction (and, for placed actors, after their properties are set).
    virtual void OnConstruction(const FTransform& Transform) {}
    // Once, right after an actor was spawned (placed in an editor or spawned in play), before its construction
    // finishes; never for an actor a map document places.
    virtual void PostActorCreated() {}
    virtual void BeginPlay();
    virtual void EndPlay(EEndPlayReason Reason);
    virtual void Tick(float DeltaSeconds);
    virtual void Destroyed() {}
    bool HasActorBegunPlay() const { return bActorHasBegunPlay; }
    bool IsActorBeingDestroyed() const { return bActorIsBeingDestroyed; }
    bool IsActorInitialized() const { return bActorInitialized; }
    // Networking answers of the standalone game: the world's net mode, and authority over every actor.
    ENetMode GetNetMode() const { return ENetMode::NM_Standalone; }
    ENetRole GetLocalRole() const { return ENetRole::ROLE_Authority; }
    bool HasAuthority() const { return GetLocalRole() == ENetRole::ROLE_Authority; }
    // Ends play, destroys the components and the actor at the end of the frame.
    bool Destroy();
    // The actor destroys itself after the seconds of world time; 0 or less keeps it (and stops an earlier count).
    void SetLifeSpan(float InLifespan);
    // The seconds left before it destroys itself; 0 when it lives on.
    float GetLifeSpan() const;

    void SetActorTickEnabled(bool bEnabled);
    bool IsActorTickEnabled() const { return PrimaryActorTick.IsTickFunctionEnabled(); }
    void SetActorTickInterval(float Interval) { PrimaryActorTick.TickInterval = Interval; }
    void SetTickableWhenPaused(bool bTickWhenPaused) { PrimaryActorTick.bTickEvenWhenPaused = bTickWhenPaused; }
    // The view a camera manager takes while this actor is its view target as a view target: its first active camera component's view when it has one and
    // bFindCameraComponentWhenViewTarget is set, else its location and rotation.
    virtual void CalcCamera(float DeltaTime, FMinimalViewInfo& OutResult);
    bool bFindCameraComponentWhenViewTarget = true;

protected:
    // The first active camera component's view; false when there is none (or the switch is off).
    bool CalcCameraFromComponent(float DeltaTime, FMinimalViewInfo& OutResult);

public:
    // The actor's time runs this much faster than the world's (1: the same).
    float CustomTimeDilation = 1.0f;
    FTickFunction PrimaryActorTick;

    // --- components ---
    USceneComponent* GetRootComponent() const { return RootComponent; }
    void SetRootComponent(USceneComponent* Component);
    // In a constructor: creates a sub-object (a component, owned as one, or another object such as an attribute
    // set) of this actor under a fixed name.
    template <typename T>
    T* CreateDefaultSubobject(FName Name)
    {
        return CreateDefaultSubobject<T>(Name, T::StaticClass());
    }
    // The same with a subclass of T (a subclass's replacement for the sub-object).
    template <typename T>
    T* CreateDefaultSubobject(FName Name, UClass* Class)
    {
        T* Subobject = NewObject<T>(this, Class, Name);
        if constexpr (std::is_base_of_v<UActorComponent, T>)
        {
            AddOwnedComponent(Subobject);
        }
        return Subobject;
    }
    // The class created for the named default sub-object of ActorClass and its subclasses (the nearest registration
    // wins). A subclass registers its replacement at static initialisation, before its first object is made, so that
    // the base constructor creates the replacement in place of its own class; refused, with an error, without a class,
    // a name or a replacement, or for a class that is no ActorClass.
    static bool SetDefaultSubobjectClass(UClass* ActorClass, FName SubobjectName, UClass* ReplacementClass);
    // The class a constructor creates for its named sub-object: the registered replacement when it derives from
    // Default, else Default (a replacement of another kind is logged and ignored).
    UClass* GetDefaultSubobjectClass(FName SubobjectName, UClass* Default) const;
    // At run time: creates, registers (and, once playing, begins play of) a component of the class.
    UActorComponent* AddComponentByClass(UClass* Class, bool bManualAttachment = false, const FTransform& RelativeTransform = FTransform());
    void AddOwnedComponent(UActorComponent* Component);
    void RemoveOwnedComponent(UActorComponent* Component);
    const std::vector<UActorComponent*>& GetComponents() const { return OwnedComponents; }
    // Changes whenever a component is added or removed: a lookup of a component may be kept until it changes.
    uint32 GetComponentsRevision() const { return ComponentsRevision; }
    UActorComponent* FindComponentByClass(const UClass* Class) const;
    template <typename T>
    T* FindComponentByClass() const
    {
        return static_cast<T*>(FindComponentByClass(T::StaticClass()));
    }
    template <typename T>
    T* GetComponentByClass() const
    {
        return FindComponentByClass<T>();
    }
    // A list of the components of the class, for a caller that keeps it or changes the components while it walks
    // them; one that only looks at each visits them with ForEachComponent.
    template <typename T>
    std::vector<T*> GetComponents() const
    {
        std::vector<T*> Result;
        for (UActorComponent* Component : OwnedComponents)
            if (T* Typed = Cast<T>(Component))
                Result.push_back(Typed);
        return Result;
    }
    // Visits each component of the class (subclasses included) in place, in the order they were added, making no
    // list. A visitor that answers bool ends the visit by answering false; ForEachComponent answers whether the
    // visit went through to the end. The visitor must not add or remove this actor's components (GetComponents is
    // for that).
    template <typename T, typename F>
    bool ForEachComponent(F&& Visit) const
    {
        for (UActorComponent* Component : OwnedComponents)
        {
            if (T* Typed = Cast<T>(Component))
            {
                if constexpr (std::is_same_v<std::invoke_result_t<F&, T*>, bool>)
                {
                    if (!Visit(Typed))
                    {
                        return false;
                    }
                }
                else
                {
                    Visit(Typed);
                }
            }
        }
        return true;
    }
    UActorComponent* FindComponentByName(FName Name) const;

    // --- transform ---
    FTransform GetActorTransform() const;
    FVector GetActorLocation() const;
    FRotator GetActorRotation() const;
    FQuat GetActorQuat() const;
    FVector GetActorScale3D() const;
    FVector GetActorForwardVector() const;
    FVector GetActorRightVector() const;
    FVector GetActorUpVector() const;
    bool SetActorLocation(const FVector& Location);
    bool SetActorRotation(const FRotator& Rotation);
    bool SetActorLocationAndRotation(const FVector& Location, const FRotator& Rotation);
    bool SetActorTransform(const FTransform& Transform);
    void SetActorScale3D(const FVector& Scale);
    // Moves the actor without sweeping; false when it cannot be moved (no root component).
    virtual bool TeleportTo(const FVector& Location, const FRotator& Rotation);
    double GetDistanceTo(const AActor* Other) const;
    double GetSquaredDistanceTo(const AActor* Other) const;
    double GetHorizontalDistanceTo(const AActor* Other) const;

    // --- relations ---
    AActor* GetOwner() const { return Owner.Get(); }
    void SetOwner(AActor* NewOwner) { Owner = NewOwner; }
    APawn* GetInstigator() const;
    void SetInstigator(APawn* NewInstigator);
    void AttachToActor(AActor* Parent, bool bKeepWorld, FName Socket = NAME_None);
    // Attaches the root component to Parent (any actor's component) with a rule per part of the transform; false
    // without a root or parent, or when Parent lies below the root.
    bool AttachToComponent(USceneComponent* Parent, const FAttachmentTransformRules& Rules, FName Socket = NAME_None);
    void DetachFromActor(bool bKeepWorld = true);
    AActor* GetAttachParentActor() const;
    // The actors whose root is attached below this actor's components (appended after emptying OutActors unless
    // told not to); with bRecursive also the actors attached to those, depth first.
    void GetAttachedActors(std::vector<AActor*>& OutActors, bool bResetArray = true, bool bRecursive = false) const;

    // --- bounds ---
    // The box around the registered primitive components (CalcWorldBounds), only the colliding ones when asked, and
    // those of child actors (UChildActorComponent) when asked; invalid without any.
    FBox GetComponentsBoundingBox(bool bNonColliding = false, bool bIncludeFromChildActors = false) const;
    // Its centre and half size; both the zero vector without any component.
    void GetActorBounds(bool bOnlyCollidingComponents, FVector& OutOrigin, FVector& OutBoxExtent, bool bIncludeFromChildActors = false) const;

    // --- visibility and tags ---
    virtual void SetActorHiddenInGame(bool bNewHidden);
    bool IsHidden() const { return bHidden; }
    // The actor's own collision switch (on as spawned), which gameplay code reads; the physics stand-in's queries
    // follow each component's own collision settings.
    void SetActorEnableCollision(bool bNewActorEnableCollision) { bActorEnableCollision = bNewActorEnableCollision; }
    bool GetActorEnableCollision() const { return bActorEnableCollision; }
    bool ActorHasTag(FName Tag) const;
    std::vector<FName> Tags;

    // Whether damage reaches the actor at all (gameplay reads it).
    bool bCanBeDamaged = true;
    // Whether its components find their overlaps as its level streams in rather than at their first move; the
    // stand-in finds overlaps at registration either way, so this only records the actor's wish.
    bool bGenerateOverlapEventsDuringLevelStreaming = false;
    // Whether a primitive component of this actor overlaps one of Other's; false for null.
    bool IsOverlappingActor(const AActor* Other) const;
    // An actor that exists only while a level is authored: the map loader does not place one in a game.
    bool bIsEditorOnlyActor = false;
    // Whether an authoring build may make level-of-detail meshes of it; informational here.
    bool bEnableAutoLODGeneration = true;

    // Stable identity of an actor placed in a level, the same from one play to the next (set in the map
    // document); the zero GUID for spawned actors. Persistent state is keyed by it; nothing writes it at run time.
    FGuid PersistentActorGuid;

    // Actor's own time dilation times the world's.
    float GetActorTimeDilation() const;

    // The actor's own input bindings, on its player controller's input stack while it is there (pawns: while
    // possessed by a local player; controllers: always).
    UInputComponent* InputComponent = nullptr;

    // --- noise ---
    // Tells the game's one noise handler (installed by the hearing sense) of a noise: its loudness, the pawn
    // responsible (null: this actor when it is a pawn, else its instigator; nothing is told without one), where
    // (the zero vector: this actor's location), how far it carries at most (0: as far as its loudness) and a tag.
    void MakeNoise(float Loudness = 1.0f, APawn* NoiseInstigator = nullptr, FVector NoiseLocation = FVector::ZeroVector(),
                   float MaxRange = 0.0f, FName Tag = NAME_None);
    // Replaces the handler every actor's MakeNoise calls; an unbound delegate is refused with an error.
    static void SetMakeNoiseDelegate(const FMakeNoiseDelegate& NewDelegate);

    TMulticastDelegate<void(AActor*)> OnDestroyed;
    // (overlapped actor, other actor): the first pair of their components begins overlapping, the last one ends.
    TMulticastDelegate<void(AActor*, AActor*)> OnActorBeginOverlap;
    TMulticastDelegate<void(AActor*, AActor*)> OnActorEndOverlap;
    TMulticastDelegate<void(AActor*, EEndPlayReason)> OnEndPlay;

    // --- driven by the world ---
    void DispatchBeginPlay();
    void RouteEndPlay(EEndPlayReason Reason);
    void InitializeComponents();
    void UninitializeComponents();
    // Completes a spawn (deferred or not): construction, component registration, initialisation, begin play.
    void FinishSpawning(const FTransform& Transform);
    void TickActor(float DeltaSeconds, ELevelTick TickType);

protected:
    USceneComponent* RootComponent = nullptr;

private:
    FTimerHandle LifeSpanTimer;
    friend class UWorld;
    friend struct FActorSignificance;
    // This frame's significance (Framework/ActorSignificance.h): the world's frame counter plus one when it was
    // computed (0: never), and the value.
    mutable uint64 SignificanceFrame = 0;
    mutable float Significance = 0.0f;
    void OuterChainChanged() override;

    ULevel* LevelPrivate = nullptr;
    std::vector<UActorComponent*> OwnedComponents;
    uint32 ComponentsRevision = 0;
    TWeakObjectPtr<AActor> Owner;
    TWeakObjectPtr<UObject> Instigator;
    bool bHidden = false;
    bool bActorEnableCollision = true;
    bool bActorHasBegunPlay = false;
    bool bActorIsBeingDestroyed = false;
    bool bActorInitialized = false;
    bool bActorBeginningPlay = false;
};

// An actor's first component of a class, searched again only when the actor or its set of components changes:
// for callers that ask every frame. Not shared between threads; a found component that goes away answers null.
template <typename T>
class TComponentLookup
{
public:
    T* Find(const AActor* Actor)
    {
        if (!Actor)
        {
            return nullptr;
        }
        if (Actor != SearchedActor.Get() || Actor->GetComponentsRevision() != SearchedRevision)
        {
            SearchedActor = const_cast<AActor*>(Actor);
            SearchedRevision = Actor->GetComponentsRevision();
            Found = Actor->template FindComponentByClass<T>();
        }
        return Found.Get();
    }

private:
    TWeakObjectPtr<AActor> SearchedActor;
    uint32 SearchedRevision = 0;
    TWeakObjectPtr<T> Found;
};
