/*
 * Takes an actor and its components through their life: FinishSpawning places the root, registers
 * and initialises the components and begins play if the world already has; RouteEndPlay and
 * UninitializeComponents lead back out. Position, attachment and camera fallback all work through
 * RootComponent, and an actor without one has no place of its own. Lifecycle loops walk a copy of
 * OwnedComponents, because the component code they call may add or remove components. Two
 * process-wide hooks live here as well: the replacement classes for default sub-objects and the
 * noise delegate.
 */
#include "Framework/Actor.h"
#include "Core/Log.h"
#include "Framework/CameraComponent.h"
#include "Framework/ChildActorComponent.h"
#include "Framework/MinimalViewInfo.h"
#include "Framework/GameInstance.h"
#include "Framework/Pawn.h"
#include "Framework/PrimitiveComponent.h"
#include "Framework/World.h"
#include "Framework/WorldSettings.h"
#include "Object/ClassRegistration.h"
#include "Object/ContentClass.h"

#include <algorithm>
#include <map>
#include <mutex>

QS_IMPLEMENT_CLASS(AActor, "Engine", [](auto& C) {
    QS_PROPERTY(C, Tags);
    QS_PROPERTY(C, CustomTimeDilation);
    QS_PROPERTY(C, PersistentActorGuid);
})

AActor::AActor() : LevelPrivate(GetTypedOuter<ULevel>()) { PrimaryActorTick.bCanEverTick = false; }

// The constructor looked the level up once; without this repeat LevelPrivate would keep naming the
// level the actor was in before its outer changed.
void AActor::OuterChainChanged() { LevelPrivate = GetTypedOuter<ULevel>(); }

namespace
{
// Replacement classes by actor class and sub-object name. The lookup and the registration both
// hold Mutex while they touch the map.
struct FActorSubobjectClasses
{
    std::mutex Mutex;
    std::map<std::pair<const UClass*, FName>, UClass*> Replacements;
};

FActorSubobjectClasses& ActorSubobjectClasses()
{
    // Built on first use, so a registration made from another file's static initialiser still
    // finds it constructed.
    static FActorSubobjectClasses Instance;
    return Instance;
}

// The nearest replacement along the class chain, else the default.
UClass* ActorSubobjectClassFor(const UClass* ActorClass, FName Name, UClass* Default)
{
    FActorSubobjectClasses& Classes = ActorSubobjectClasses();
    std::lock_guard Lock(Classes.Mutex);
    // Starts at the actor's own class, so an entry for a derived class wins over one for its base,
    // and a base entry serves each subclass that has none.
    for (const UClass* Class = ActorClass; Class; Class = Class->GetSuperClass())
    {
        const auto It = Classes.Replacements.find({Class, Name});
        if (It != Classes.Replacements.end())
        {
            return It->second;
        }
    }
    return Default;
}
} // namespace

// Registers a replacement for ActorClass and, through the chain lookup, its subclasses. A second
// call for the same pair overwrites the first. Whether the replacement fits the default class
// cannot be tested here, as the default is known only to GetDefaultSubobjectClass.
bool AActor::SetDefaultSubobjectClass(UClass* ActorClass, FName SubobjectName, UClass* ReplacementClass)
{
    if (!ActorClass || !ActorClass->IsChildOf(StaticClass()) || SubobjectName.IsNone() || !ReplacementClass)
    {
        QS_LOG(LogCore, Error, "AActor::SetDefaultSubobjectClass: %s cannot replace the sub-object %s of %s",
               ReplacementClass ? ReplacementClass->GetName().c_str() : "null", SubobjectName.ToString().c_str(),
               ActorClass ? ActorClass->GetName().c_str() : "null");
        return false;
    }
    FActorSubobjectClasses& Classes = ActorSubobjectClasses();
    std::lock_guard Lock(Classes.Mutex);
    Classes.Replacements[{ActorClass, SubobjectName}] = ReplacementClass;
    return true;
}

UClass* AActor::GetDefaultSubobjectClass(FName SubobjectName, UClass* Default) const
{
    // The object's class is the most derived one already while a base constructor runs.
    UClass* Class = ActorSubobjectClassFor(GetClass(), SubobjectName, Default);
    // Class is not null at this point: null replacements are refused at registration, and
    // otherwise it is Default itself. A replacement that does not derive from Default is logged
    // and passed over, since the caller expects an object of the default's type. A null Default
    // accepts whatever was registered.
    if (Default && Class != Default && !Class->IsChildOf(Default))
    {
        QS_LOG(LogCore, Error, "AActor::GetDefaultSubobjectClass: %s cannot replace the sub-object %s (%s) of %s", Class->GetName().c_str(),
               SubobjectName.ToString().c_str(), Default->GetName().c_str(), GetClass()->GetName().c_str());
        return Default;
    }
    return Class;
}

// Null while the actor is in no level or its level belongs to no world; the callers below treat
// that as nothing to do.
UWorld* AActor::GetWorld() const
{
    ULevel* Level = GetLevel();
    return Level ? Level->OwningWorld : nullptr;
}


UGameInstance* AActor::GetGameInstance() const
{
    UWorld* World = GetWorld();
    return World ? World->GetGameInstance() : nullptr;
}

void AActor::BeginPlay()
{
    // Components begin play with their actor, in creation order.
    std::vector<UActorComponent*> Components = OwnedComponents;
    for (UActorComponent* Component : Components)
    {
        // Tested on each turn rather than when the copy is made, because an earlier component's
        // BeginPlay may have destroyed, unregistered or begun a later one.
        if (IsValid(Component) && Component->IsRegistered() && !Component->HasBegunPlay())
        {
            Component->BeginPlay();
        }
    }
}

void AActor::EndPlay(EEndPlayReason Reason)
{
    // Listeners are told first, while the components are still in play.
    OnEndPlay.Broadcast(this, Reason);
    std::vector<UActorComponent*> Components = OwnedComponents;
    for (UActorComponent* Component : Components)
    {
        if (IsValid(Component) && Component->HasBegunPlay())
        {
            Component->EndPlay(Reason);
        }
    }
}

void AActor::Tick(float DeltaSeconds) {}

void AActor::TickActor(float DeltaSeconds, ELevelTick TickType)
{
    if (!IsActorBeingDestroyed())
    {
        Tick(DeltaSeconds);
    }
}

void AActor::DispatchBeginPlay()
{
    UWorld* World = GetWorld();
    // A repeated call does nothing, and neither does one made from inside BeginPlay, which finds
    // bActorBeginningPlay set.
    if (!World || bActorHasBegunPlay || bActorBeginningPlay || bActorIsBeingDestroyed)
    {
        return;
    }
    // Set for as long as BeginPlay runs. AddComponentByClass reads it to begin a component that
    // the copied list in BeginPlay does not hold, and RouteEndPlay accepts an actor in this state.
    bActorBeginningPlay = true;
    if (PrimaryActorTick.bCanEverTick)
    {
        // The starting state is written before BeginPlay runs, so it does not undo what BeginPlay
        // decides about ticking.
        PrimaryActorTick.bEnabled = PrimaryActorTick.bStartWithTickEnabled;
        World->RegisterTickFunction(this, &PrimaryActorTick);
    }
    BeginPlay();
    bActorBeginningPlay = false;
    bActorHasBegunPlay = true;
}

void AActor::RouteEndPlay(EEndPlayReason Reason)
{
    // An actor that never began play gets no EndPlay, and a second call after a finished one
    // returns here.
    if (!bActorHasBegunPlay && !bActorBeginningPlay)
    {
        return;
    }
    if (UWorld* World = GetWorld())
    {
        World->UnregisterTickFunction(&PrimaryActorTick);
    }
    EndPlay(Reason);
    // Cleared last, so code run by EndPlay still finds the actor in play.
    bActorHasBegunPlay = false;
}

void AActor::InitializeComponents()
{
    // The copy is taken after OnConstruction has run, so components added there are included.
    std::vector<UActorComponent*> Components = OwnedComponents;
    for (UActorComponent* Component : Components)
    {
        if (!Component->IsRegistered())
        {
            Component->RegisterComponent();
        }
        // Registration comes before initialisation. The flag keeps a component from being
        // initialised twice and tells UninitializeComponents which ones to undo.
        if (Component->bWantsInitializeComponent && !Component->bInitialized)
        {
            Component->InitializeComponent();
            Component->bInitialized = true;
        }
    }
}

void AActor::UninitializeComponents()
{
    std::vector<UActorComponent*> Components = OwnedComponents;
    for (UActorComponent* Component : Components)
    {
        if (Component->bInitialized)
        {
            Component->UninitializeComponent();
            // Clearing the flag lets a later InitializeComponents initialise the component again;
            // its registration is left as it is.
            Component->bInitialized = false;
        }
    }
}

void AActor::FinishSpawning(const FTransform& Transform)
{
    // Spawning finishes once; a further call changes nothing, not even the transform.
    if (bActorInitialized)
    {
        return;
    }
    if (RootComponent)
    {
        // Placed before OnConstruction, so construction code already reads the final location.
        RootComponent->SetWorldTransform(Transform);
    }
    OnConstruction(Transform);
    PreInitializeComponents();
    InitializeComponents();
    // Set between the two hooks on purpose of order: from here on AddComponentByClass registers
    // and initialises what it adds, so a component added in PostInitializeComponents is not left
    // waiting for a loop that has already run.
    bActorInitialized = true;
    PostInitializeComponents();
    UWorld* World = GetWorld();
    // The hooks above may have destroyed the actor, hence the test. In a world that has not begun
    // play, the actor's begin play is left for later.
    if (World && World->HasBegunPlay() && !bActorIsBeingDestroyed)
    {
        DispatchBeginPlay();
    }
    if (World && !bActorIsBeingDestroyed)
    {
        // Announced after begin play, so in a running world listeners meet an actor already in
        // play. One destroyed during its own BeginPlay is not announced.
        World->BroadcastActorSpawned(this);
    }
}

bool AActor::Destroy()
{
    UWorld* World = GetWorld();
    return World && World->DestroyActor(this);
}

// Enabling has no effect on an actor whose bCanEverTick is false, since DispatchBeginPlay never
// registers its tick function; disabling always goes through.
void AActor::SetActorTickEnabled(bool bEnabled) { PrimaryActorTick.SetTickFunctionEnable(bEnabled && PrimaryActorTick.bCanEverTick); }

bool AActor::CalcCameraFromComponent(float DeltaTime, FMinimalViewInfo& OutResult)
{
    if (!bFindCameraComponentWhenViewTarget)
    {
        return false;
    }
    for (UActorComponent* Component : OwnedComponents)
    {
        // The first active camera in the order of OwnedComponents wins. When there is none,
        // OutResult is left untouched and CalcCamera falls back to the actor's own view.
        if (auto* Camera = Cast<UCameraComponent>(Component); Camera && Camera->IsActive())
        {
            Camera->GetCameraView(DeltaTime, OutResult);
            return true;
        }
    }
    return false;
}

void AActor::CalcCamera(float DeltaTime, FMinimalViewInfo& OutResult)
{
    if (CalcCameraFromComponent(DeltaTime, OutResult))
    {
        return;
    }
    // Only location and rotation are written; the other fields keep what the caller put there.
    OutResult.Location = GetActorLocation();
    OutResult.Rotation = GetActorRotation();
}

void AActor::SetRootComponent(USceneComponent* Component)
{
    // A component owned by another actor is ignored without a message. Null is accepted and leaves
    // the actor without a root.
    if (Component && Component->GetOwner() != this)
    {
        return;
    }
    RootComponent = Component;
}

UActorComponent* AActor::AddComponentByClass(UClass* Class, bool bManualAttachment, const FTransform& RelativeTransform)
{
    if (!Class || !Class->IsChildOf(UActorComponent::StaticClass()))
    {
        return nullptr;
    }
    auto* Component = NewObject<UActorComponent>(this, Class);
    if (!Component)
    {
        return nullptr;
    }
    AddOwnedComponent(Component);
    if (auto* Scene = Cast<USceneComponent>(Component))
    {
        Scene->SetRelativeTransform(RelativeTransform);
        if (!bManualAttachment)
        {
            if (RootComponent)
                Scene->AttachToComponent(RootComponent, false);
            else
                RootComponent = Scene;
        }
    }
    // Does for a late component what InitializeComponents does for the early ones. Before that
    // point the component is only recorded, and the loop there picks it up.
    if (bActorInitialized)
    {
        Component->RegisterComponent();
        if (Component->bWantsInitializeComponent)
        {
            Component->InitializeComponent();
            Component->bInitialized = true;
        }
    }
    // One added while its actor begins play begins play too: the actor's begin play walks the components it had.
    if (bActorHasBegunPlay || bActorBeginningPlay)
    {
        Component->BeginPlay();
    }
    return Component;
}

void AActor::AddOwnedComponent(UActorComponent* Component)
{
    // Null and components already in the list are ignored, so adding one twice neither duplicates
    // it nor moves the revision.
    if (Component && std::find(OwnedComponents.begin(), OwnedComponents.end(), Component) == OwnedComponents.end())
    {
        OwnedComponents.push_back(Component);
        ++ComponentsRevision;
        // The first scene component added becomes the root, so the order in which components are
        // added matters unless SetRootComponent is called.
        if (!RootComponent)
        {
            if (auto* Scene = Cast<USceneComponent>(Component))
            {
                RootComponent = Scene;
            }
        }
    }
}

void AActor::RemoveOwnedComponent(UActorComponent* Component)
{
    if (std::erase(OwnedComponents, Component) > 0)
    {
        ++ComponentsRevision;
    }
    // No other component takes over as root. Until a new one is set or added, SetActorLocation and
    // its siblings return false.
    if (RootComponent == Component)
    {
        RootComponent = nullptr;
    }
}

UActorComponent* AActor::FindComponentByClass(const UClass* Class) const
{
    for (UActorComponent* Component : OwnedComponents)
    {
        // Subclasses match too, and the first match in list order is returned, so with several of
        // a kind the earliest added is found.
        if (IsValid(Component) && Component->IsA(Class))
        {
            return Component;
        }
    }
    return nullptr;
}

UActorComponent* AActor::FindComponentByName(FName Name) const
{
    for (UActorComponent* Component : OwnedComponents)
    {
        if (Component->GetFName() == Name)
        {
            return Component;
        }
    }
    return nullptr;
}

FTransform AActor::GetActorTransform() const { return RootComponent ? RootComponent->GetComponentTransform() : FTransform(); }
FVector AActor::GetActorLocation() const { return RootComponent ? RootComponent->GetComponentLocation() : FVector(); }
FRotator AActor::GetActorRotation() const { return RootComponent ? RootComponent->GetComponentRotation() : FRotator(); }
FQuat AActor::GetActorQuat() const { return RootComponent ? RootComponent->GetComponentQuat() : FQuat(); }
// Without a root the scale is 1 on each axis, so sizes multiplied by it stay as they are.
FVector AActor::GetActorScale3D() const { return RootComponent ? RootComponent->GetComponentScale() : FVector(1.0); }
// The axis is turned by the rotation alone; the actor's scale does not change the length of the
// result. The right and up vectors work likewise.
FVector AActor::GetActorForwardVector() const { return GetActorQuat().RotateVector(FVector::ForwardVector()); }
FVector AActor::GetActorRightVector() const { return GetActorQuat().RotateVector(FVector::RightVector()); }
FVector AActor::GetActorUpVector() const { return GetActorQuat().RotateVector(FVector::UpVector()); }

bool AActor::SetActorLocation(const FVector& Location)
{
    // False means there is no root to move; true does not say whether the location changed.
    if (!RootComponent)
    {
        return false;
    }
    RootComponent->SetWorldLocation(Location);
    return true;
}

bool AActor::SetActorRotation(const FRotator& Rotation)
{
    if (!RootComponent)
    {
        return false;
    }
    // Set every frame by whatever faces somewhere: the same rotation again moves nothing and updates nothing.
    if (RootComponent->GetComponentQuat() == Rotation.Quaternion())
    {
        return true;
    }
    RootComponent->SetWorldRotation(Rotation);
    return true;
}

bool AActor::SetActorLocationAndRotation(const FVector& Location, const FRotator& Rotation)
{
    if (!RootComponent)
    {
        return false;
    }
    RootComponent->SetWorldLocationAndRotation(Location, Rotation);
    return true;
}

bool AActor::SetActorTransform(const FTransform& Transform)
{
    if (!RootComponent)
    {
        return false;
    }
    RootComponent->SetWorldTransform(Transform);
    return true;
}

void AActor::SetActorScale3D(const FVector& Scale)
{
    if (RootComponent)
    {
        // The whole world transform is read and written back with only the scale replaced, so
        // location and rotation stay.
        FTransform T = RootComponent->GetComponentTransform();
        T.SetScale3D(Scale);
        RootComponent->SetWorldTransform(T);
    }
}

// Makes no test here for room at the destination; false means only that the actor has no root.
bool AActor::TeleportTo(const FVector& Location, const FRotator& Rotation) { return SetActorLocationAndRotation(Location, Rotation); }

// A null Other gives 0, the same as an actor at this very spot, so a search for the nearest one
// must rule out null first. The two variants below do the same.
double AActor::GetDistanceTo(const AActor* Other) const { return Other ? FVector::Dist(GetActorLocation(), Other->GetActorLocation()) : 0.0; }
double AActor::GetSquaredDistanceTo(const AActor* Other) const { return Other ? FVector::DistSquared(GetActorLocation(), Other->GetActorLocation()) : 0.0; }
// Height is left out: from (0, 0, 0) to (3, 4, 100) the result is 5.
double AActor::GetHorizontalDistanceTo(const AActor* Other) const { return Other ? FVector::Dist2D(GetActorLocation(), Other->GetActorLocation()) : 0.0; }

APawn* AActor::GetInstigator() const { return Cast<APawn>(Instigator.Get()); }
void AActor::SetInstigator(APawn* NewInstigator) { Instigator = NewInstigator; }

namespace
{
// Game-thread only, like every caller of MakeNoise; a function-local object so no static initialiser runs first.
FMakeNoiseDelegate& MakeNoiseDelegate()
{
    static FMakeNoiseDelegate Delegate;
    return Delegate;
}
}

void AActor::MakeNoise(float Loudness, APawn* NoiseInstigator, FVector NoiseLocation, float MaxRange, FName Tag)
{
    if (!NoiseInstigator)
    {
        // The one responsible is, in this order, the pawn passed in, this actor if it is a pawn,
        // then its instigator. With none of these the noise is dropped.
        APawn* SelfPawn = Cast<APawn>(this);
        NoiseInstigator = SelfPawn ? SelfPawn : GetInstigator();
    }
    if (!NoiseInstigator)
    {
        return;
    }
    // A zero vector counts as "not given", so a noise passed with exactly (0, 0, 0) is placed at
    // the actor.
    if (NoiseLocation.IsZero())
    {
        NoiseLocation = GetActorLocation();
    }
    // Nothing happens until SetMakeNoiseDelegate has installed a handler.
    MakeNoiseDelegate().ExecuteIfBound(this, Loudness, NoiseInstigator, NoiseLocation, MaxRange, Tag);
}

void AActor::SetMakeNoiseDelegate(const FMakeNoiseDelegate& NewDelegate)
{
    // One handler serves all actors, and a new one replaces it. An unbound delegate is refused, so
    // the handler in place stays.
    if (!NewDelegate.IsBound())
    {
        QS_LOG(LogCore, Error, "AActor::SetMakeNoiseDelegate: refused an unbound delegate");
        return;
    }
    MakeNoiseDelegate() = NewDelegate;
}

void AActor::AttachToActor(AActor* Parent, bool bKeepWorld, FName Socket)
{
    // Joins root to root; if either actor has none, the call does nothing and reports nothing,
    // unlike AttachToComponent with its result.
    if (RootComponent && Parent && Parent->RootComponent)
    {
        RootComponent->AttachToComponent(Parent->RootComponent, bKeepWorld, Socket);
    }
}

bool AActor::AttachToComponent(USceneComponent* Parent, const FAttachmentTransformRules& Rules, FName Socket)
{
    return RootComponent && Parent && RootComponent->AttachToComponent(Parent, Rules, Socket);
}

void AActor::DetachFromActor(bool bKeepWorld)
{
    if (RootComponent)
    {
        RootComponent->DetachFromComponent(bKeepWorld);
    }
}

AActor* AActor::GetAttachParentActor() const
{
    // Looks one step up only: the owner of the component that this actor's root hangs from.
    return RootComponent && RootComponent->GetAttachParent() ? RootComponent->GetAttachParent()->GetOwner() : nullptr;
}

void AActor::GetAttachedActors(std::vector<AActor*>& OutActors, bool bResetArray, bool bRecursive) const
{
    if (bResetArray)
    {
        OutActors.clear();
    }
    // Starts from every scene component rather than the root alone, because other actors may hang
    // from any of them.
    std::vector<const USceneComponent*> Pending;
    for (const UActorComponent* Component : OwnedComponents)
    {
        if (const auto* Scene = Cast<USceneComponent>(Component))
        {
            Pending.push_back(Scene);
        }
    }
    while (!Pending.empty())
    {
        const USceneComponent* Scene = Pending.back();
        Pending.pop_back();
        for (USceneComponent* Child : Scene->GetAttachChildren())
        {
            AActor* ChildOwner = Child ? Child->GetOwner() : nullptr;
            // A child counts only if it is its owner's root, so an actor with merely some other
            // component attached here is not listed. The search in OutActors prevents duplicates
            // and ends the recursion should attachments form a loop; it also skips actors the
            // caller's list already held, along with what hangs from them.
            if (!ChildOwner || ChildOwner == this || ChildOwner->GetRootComponent() != Child ||
                std::find(OutActors.begin(), OutActors.end(), ChildOwner) != OutActors.end())
            {
                continue;
            }
            OutActors.push_back(ChildOwner);
            if (bRecursive)
            {
                // Passes false for the reset, as clearing would lose what was gathered so far. The
                // result is depth first: if B and C hang from one component in that order and D
                // hangs from B, the list is B, D, C.
                ChildOwner->GetAttachedActors(OutActors, false, true);
            }
        }
    }
}

FBox AActor::GetComponentsBoundingBox(bool bNonColliding, bool bIncludeFromChildActors) const
{
    FBox Bounds;
    for (const UActorComponent* Component : OwnedComponents)
    {
        if (const auto* Primitive = Cast<UPrimitiveComponent>(Component))
        {
            // Unregistered primitives never count; those without collision count only when
            // bNonColliding is true.
            if (Primitive->IsRegistered() && (bNonColliding || Primitive->GetCollisionEnabled() != ECollisionEnabled::NoCollision))
            {
                Bounds += Primitive->CalcWorldBounds();
            }
        }
        else if (const auto* Child = bIncludeFromChildActors ? Cast<UChildActorComponent>(Component) : nullptr)
        {
            if (const AActor* ChildActor = Child->GetChildActor())
            {
                // Passes true on, so child actors of child actors are included at any depth.
                Bounds += ChildActor->GetComponentsBoundingBox(bNonColliding, true);
            }
        }
    }
    return Bounds;
}

void AActor::GetActorBounds(bool bOnlyCollidingComponents, FVector& OutOrigin, FVector& OutBoxExtent, bool bIncludeFromChildActors) const
{
    // The flag is inverted: "only colliding" here is "non-colliding too" there.
    const FBox Bounds = GetComponentsBoundingBox(!bOnlyCollidingComponents, bIncludeFromChildActors);
    // With no primitive that counts, both outputs are zero, so the origin is then the world's
    // origin and not the actor's location.
    OutOrigin = Bounds.bIsValid ? Bounds.GetCenter() : FVector::ZeroVector();
    OutBoxExtent = Bounds.bIsValid ? Bounds.GetExtent() : FVector::ZeroVector();
}

void AActor::SetActorHiddenInGame(bool bNewHidden) { bHidden = bNewHidden; }

bool AActor::IsOverlappingActor(const AActor* Other) const
{
    // The callback returns false at the first overlapping primitive, and the negation in front
    // turns that into true. A null Other gives false.
    return Other && !ForEachComponent<UPrimitiveComponent>([Other](const UPrimitiveComponent* Primitive) { return !Primitive->IsOverlappingActor(Other); });
}

// The none name never matches, even if Tags holds such an entry.
bool AActor::ActorHasTag(FName Tag) const { return !Tag.IsNone() && std::find(Tags.begin(), Tags.end(), Tag) != Tags.end(); }

float AActor::GetActorTimeDilation() const
{
    UWorld* World = GetWorld();
    // The two factors multiply: 0.5 on the actor in a world running at 0.5 gives 0.25. Without a
    // world only the actor's own factor counts.
    return CustomTimeDilation * (World ? World->GetEffectiveTimeDilation() : 1.0f);
}

void AActor::SetLifeSpan(float InLifespan)
{
    UWorld* World = GetWorld();
    if (!World)
    {
        return;
    }
    // Zero or less cancels a running life span, so the actor is no longer destroyed by it.
    if (InLifespan <= 0.0f)
    {
        World->GetTimerManager().ClearTimer(LifeSpanTimer);
        return;
    }
    // Bound weakly to the actor, so a timer that outlives it does not call into a dead object. It
    // fires once, and the handle is kept for ClearTimer and GetLifeSpan.
    World->GetTimerManager().SetTimer(LifeSpanTimer, FTimerDelegate::CreateWeakLambda(this, [this] { Destroy(); }), InLifespan, false);
}

float AActor::GetLifeSpan() const
{
    UWorld* World = GetWorld();
    const float Remaining = World && World->GetTimerManager().IsTimerActive(LifeSpanTimer) ? World->GetTimerManager().GetTimerRemaining(LifeSpanTimer) : 0.0f;
    // Returns 0 both without a running timer and for a negative remainder.
    return std::max(0.0f, Remaining);
}

namespace
{
// An actor's content class adds components: each joins its actor as one its constructor made, a scene component
// hanging from the named one (the root without a name; the root itself when the actor has none yet).
FString CheckActorAddedComponent(const UClass* OwnerClass, const UClass* Class)
{
    // Returns the reason for a refusal as text, and none when the pair is accepted.
    if (!OwnerClass->IsChildOf(AActor::StaticClass()))
    {
        return "only an actor's class adds components";
    }
    if (!Class->IsChildOf(UActorComponent::StaticClass()))
    {
        return Class->GetName() + " is not a component class";
    }
    return {};
}

bool AttachActorAddedComponent(UObject* Owner, UObject* Subobject, const QSPrivate::FAddedSubobject& Added)
{
    auto* Actor = Cast<AActor>(Owner);
    auto* Component = Cast<UActorComponent>(Subobject);
    if (!Actor || !Component)
    {
        return false;
    }
    auto* Scene = Cast<USceneComponent>(Component);
    // Read before AddOwnedComponent, which may make this very component the root. For an actor
    // without a root, Parent stays null and the new scene component becomes the root unattached.
    USceneComponent* Parent = Actor->GetRootComponent();
    if (!Added.Parent.IsNone())
    {
        // A named parent must already belong to the actor, so it has to be added before its
        // children. A failure returns before AddOwnedComponent and leaves the actor's list
        // unchanged.
        Parent = Cast<USceneComponent>(Actor->FindComponentByName(Added.Parent));
        if (!Scene || !Parent)
        {
            return false;
        }
    }
    Actor->AddOwnedComponent(Component);
    // The last test keeps a component that is already the root from being attached to itself.
    if (Scene && Parent && Parent != Scene)
    {
        Scene->AttachToComponent(Parent, false);
    }
    return true;
}

// The comma expression installs the two functions above while this file's statics are initialised;
// the constant exists only to make that call happen.
[[maybe_unused]] const bool GActorAddedComponentsHosted =
    (QSPrivate::SetAddedSubobjectHost({&CheckActorAddedComponent, &AttachActorAddedComponent}), true);
} // namespace
