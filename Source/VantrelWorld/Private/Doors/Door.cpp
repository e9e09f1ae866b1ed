/*
 * Runs a single-wing door: who may open it, how the wing swings, what navigation sees, and what is
 * saved. The trigger box on the wing, a bump from a physics body or an unlocking interaction leads
 * to Open, which plays a timeline whose updates turn the wing through SetDoorOpenAlpha; finishing
 * arms a timer that ends in Close. OpenAlpha is the shared position: 0 is shut, and its sign says
 * to which side the wing stands. State changes go through SetDoorState, so that the saved record,
 * the navigation obstacles and the prompts follow together. BeginPlay has to compute the rotations
 * and set up the timelines before it restores the record, because restoring already places the
 * wing. Combat, cinematics and the day phase reach in through delegates that EndPlay takes off
 * again.
 */
#include "Doors/Door.h"
#include "Doors/DoorNavigation.h"
#include "Cinematic/CinematicCharacter.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Content/Curves.h"
#include "Core/Log.h"
#include "Focusable/InteractableComponent.h"
#include "Framework/BoxComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/CollisionProfile.h"
#include "Framework/Character.h"
#include "Framework/GameInstance.h"
#include "Framework/PlayerController.h"
#include "Framework/StaticMesh.h"
#include "Framework/StaticMeshComponent.h"
#include "Framework/TimelineComponent.h"
#include "Framework/World.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "Items/ItemBaseDataAsset.h"
#include "Navigation/NavArea.h"
#include "Navigation/NavLinkComponent.h"
#include "Framework/NavigationSystem.h"
#include "Object/ClassRegistration.h"
#include "OstraAIBoard.h"
#include "OstraAISendEvent.h"
#include "OstraCharacterMovement.h"
#include "PersistencyComponent.h"
#include "PersistencySystemInterface.h"
#include "QuestComponent.h"
#include "Subsystems/CombatSubsystem.h"
#include "TimeSystem/TimeSystemInterface.h"
#include "VantrelStringTableLoader.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Registers the door's settings and components by name. Running values such as OpenAlpha and the
// two timelines are not in the list; what has to outlast a session goes through the FDoorPS record
// instead.
QS_IMPLEMENT_CLASS(ADoor, "VantrelWorld", [](auto& C) {
    C.template Interface<IVantrelPassage>();
    QS_PROPERTY(C, DoorState);
    QS_PROPERTY(C, bForceDoorWideOpen);
    QS_PROPERTY(C, DoorOpenDirection);
    QS_PROPERTY(C, DoorCrackAmount);
    QS_PROPERTY(C, UnlockItem);
    QS_PROPERTY(C, DoorOrientation);
    QS_PROPERTY(C, InteractableOffset);
    QS_PROPERTY(C, DoorOpenAngle);
    QS_PROPERTY(C, MeshRotationOffset);
    QS_PROPERTY(C, OpenCurve);
    QS_PROPERTY(C, CloseCurve);
    QS_PROPERTY(C, DoorMovementProfile);
    QS_PROPERTY(C, Origin);
    QS_PROPERTY(C, ObstacleEscapePoint);
    QS_PROPERTY(C, NavLink);
    QS_PROPERTY(C, PersistencyComponent);
    QS_PROPERTY(C, ApproachTrigger);
    QS_PROPERTY(C, OpenTrigger);
    QS_PROPERTY(C, DoorTrigger);
    QS_PROPERTY(C, LockedObstacle);
    QS_PROPERTY(C, TraversalAreaTrigger);
    QS_PROPERTY(C, InvisibleWallForCombat);
    QS_PROPERTY(C, DoorMesh);
    QS_PROPERTY(C, FrontInteractable);
    QS_PROPERTY(C, RearInteractable);
    QS_PROPERTY(C, QuestComponent);
})

namespace
{
// Differences up to this size count as none when Open looks for a crack, when Close asks whether
// the wing is shut, and when a forced door is compared with its full swing.
constexpr float DoorAlphaTolerance = 1e-8f;

} // namespace

// Builds a query-only box that overlaps and does not block. The named profile is used where the
// project defines it; otherwise the same intent is set by hand, so the box does not depend on the
// profile being configured.
UBoxComponent* ADoor::CreateTriggerBox(FName Name, USceneComponent* Parent, const FVector& Extent)
{
    auto* Box = CreateDefaultSubobject<UBoxComponent>(Name);
    Box->SetupAttachment(Parent);
    Box->SetBoxExtent(Extent);
    if (UCollisionProfile::Get()->FindProfile("OverlapAllDynamic"))
    {
        Box->SetCollisionProfileName("OverlapAllDynamic");
    }
    else
    {
        Box->SetCollisionObjectType(ECollisionChannel::ECC_WorldDynamic);
        Box->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
        Box->SetCollisionResponseToAllChannels(ECollisionResponse::ECR_Overlap);
    }
    return Box;
}

namespace
{
// A box that stops nothing and is told of nothing: the combat walls until combat locks them.
void MakeInertBox(UBoxComponent& Box)
{
    Box.SetGenerateOverlapEvents(false);
    Box.SetCollisionEnabled(ECollisionEnabled::NoCollision);
}

bool IsLivePawn(const AActor* Actor) { return IsValid(Actor) && Actor->IsA<APawn>(); }

// Gives null when there is no world, no first controller or no possessed pawn, so callers test the
// one result.
APawn* FirstPlayerPawn(const UWorld* World)
{
    const APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    return Controller ? Controller->GetPawn() : nullptr;
}

UTimeSystemInterface* DoorClockOf(const AActor& Door)
{
    UGameInstance* Instance = Door.GetGameInstance();
    return Instance ? Instance->GetSubsystem<UTimeSystemInterface>() : nullptr;
}

// The has-item check of the key: the inventory has at least Quantity of it.
bool PawnHoldsItem(const APawn* Pawn, UItemBaseDataAsset* Item)
{
    const UInventoryComponent* Inventory = Pawn && Item ? Pawn->FindComponentByClass<UInventoryComponent>() : nullptr;
    UInventorySubsystem* Items = Inventory ? UInventorySubsystem::Get(Pawn) : nullptr;
    if (!Items)
    {
        return false;
    }
    const FItemHandle Handle = Items->GetItemHandle(Item, 0);
    return Handle != InvalidItemHandle && Inventory->HasItem(Handle, 1, false) == EInventoryResult::Success;
}
} // namespace

ADoor::ADoor()
{
    auto* Root = CreateDefaultSubobject<USceneComponent>("Root");
    SetRootComponent(Root);
    Origin = CreateDefaultSubobject<USceneComponent>("Origin");
    Origin->SetupAttachment(Root);
    ApproachTrigger = CreateTriggerBox("ApproachTrigger", Root, FVector(200.0, 100.0, 110.0));
    OpenTrigger = CreateTriggerBox("OpenVolume", Root, FVector(160.0, 60.0, 110.0));

    DoorMesh = CreateDefaultSubobject<UStaticMeshComponent>("Mesh");
    DoorMesh->SetupAttachment(Root);
    DoorMesh->SetGenerateOverlapEvents(false);
    DoorMesh->SetNotifyRigidBodyCollision(true);

    // A child of the mesh, so the box and the escape point below it swing with the wing. Open
    // reads this box's axes to choose a direction, and the combat wall copies its relative pose.
    DoorTrigger = CreateTriggerBox("Trigger", DoorMesh, FVector(20.0, 30.0, 110.0));
    DoorTrigger->AreaClass = UNavArea_Obstacle::StaticClass();
    DoorTrigger->bDynamicObstacle = true;
    DoorTrigger->SetCanEverAffectNavigation(true);
    DoorTrigger->SetGenerateOverlapEvents(true);

    ObstacleEscapePoint = CreateDefaultSubobject<USceneComponent>("ObstacleEscapePoint");
    ObstacleEscapePoint->SetupAttachment(DoorTrigger);

    // Matters to navigation alone: collision and overlap events are off, and SetLockedObstacle
    // later sizes it and switches it on while the door can't be passed.
    LockedObstacle = CreateTriggerBox("LockedObstacle", Root, FVector(100.0, 25.0, 110.0));
    if (UCollisionProfile::Get()->FindProfile(UCollisionProfile::NoCollision_ProfileName))
    {
        LockedObstacle->SetCollisionProfileName(UCollisionProfile::NoCollision_ProfileName);
    }
    LockedObstacle->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    LockedObstacle->SetGenerateOverlapEvents(false);
    LockedObstacle->bDynamicObstacle = false;

    TraversalAreaTrigger = CreateTriggerBox("TraversalAreaTrigger", Root, FVector(60.0, 60.0, 110.0));
    InvisibleWallForCombat = CreateTriggerBox("InvisibleWallForCombat", Root, FVector(20.0, 30.0, 110.0));
    MakeInertBox(*InvisibleWallForCombat);

    FrontInteractable = CreateDefaultSubobject<UInteractableComponent>("FrontInteraction");
    FrontInteractable->SetupAttachment(Root);
    RearInteractable = CreateDefaultSubobject<UInteractableComponent>("RearInteraction");
    RearInteractable->SetupAttachment(Root);
    NavLink = CreateDefaultSubobject<UNavLinkComponent>("NavLink");
    NavLink->SetupAttachment(Root);
    PersistencyComponent = UPersistencyComponent::CreateDefaultPersistencyComponent(this, "Persistency");
    PersistencyComponent->SetupAttachment(Root);
    QuestComponent = CreateDefaultSubobject<UQuestComponent>("Quest");
    OpenTimeline = CreateDefaultSubobject<UTimelineComponent>("OpenTimeline");
    CloseTimeline = CreateDefaultSubobject<UTimelineComponent>("CloseTimeline");

    // Remembers where these parts start, because OnConstruction places them anew from these values
    // on each run. The leaf, the nav link and the combat wall are missing here since they are
    // placed by their own rules.
    for (USceneComponent* Placed : std::initializer_list<USceneComponent*>{ApproachTrigger, OpenTrigger, LockedObstacle, TraversalAreaTrigger,
                                                                           FrontInteractable, RearInteractable, PersistencyComponent})
    {
        DefaultLocations[Placed] = Placed->GetRelativeLocation();
    }
    PrimaryActorTick.bCanEverTick = true;
    // Ticking starts off; Open and Close turn it on for the swing, and the code that ends a swing
    // turns it off.
    PrimaryActorTick.bStartWithTickEnabled = false;
}

// --- state ----------------------------------------------------------------------------------------------------------

bool ADoor::IsDoorUnlocked() const
{
    switch (DoorState)
    {
    case EDoorState::Open:
    case EDoorState::OpenEvenInCombat:
        return true;
    case EDoorState::TimeOpenByDay:
    case EDoorState::TimeOpenByNight:
    {
        const UTimeSystemInterface* Clock = GetWorld() ? DoorClockOf(*this) : nullptr;
        // Without a clock a timed door counts as locked. TimeOpenByNight compares IsDay() with
        // false, so it is unlocked when IsDay() is false and locked when it is true.
        return Clock && (Clock->IsDay() == (DoorState == EDoorState::TimeOpenByDay));
    }
    default:
        return false;
    }
}

// Setting the same state again does nothing, so listeners hear real changes only. The member
// changes before the record is fetched and before listeners run, since both the passability and
// the prompts are worked out from DoorState.
void ADoor::SetDoorState(EDoorState InNewState)
{
    if (InNewState == DoorState)
    {
        return;
    }
    const EDoorState Previous = DoorState;
    DoorState = InNewState;
    if (FDoorPS* Saved = GetPersistentRecord())
    {
        Saved->DoorState = InNewState;
    }
    NotifyDoorStateChanged(Previous, InNewState);
}

void ADoor::NotifyDoorStateChanged(EDoorState PreviousState, EDoorState NewState)
{
    // Relies on the order of EDoorState: values from Locked upwards count as locked here. Moving
    // or inserting enum values changes when OnDoorUnlocked fires.
    if (uint8(PreviousState) >= uint8(EDoorState::Locked) && IsDoorStateOpen(NewState))
    {
        OnDoorUnlocked();
    }
    // Obstacles are switched before passage users and listeners are told, so whoever reacts to the
    // change already finds navigation in the new state.
    ApplyPassability();
    OnPassageUnlockChanged(IsDoorUnlocked());
    RefreshInteractables();
    OnStateChanged.Broadcast(PreviousState, NewState);
}

// Answers for key-locked doors only; a door in any other state gives false here, even one that is
// already unlocked.
bool ADoor::CanBeUnlockedBy(const AController* UnlockingController) const
{
    if (DoorState != EDoorState::KeyLocked || !IsValid(UnlockingController))
    {
        return false;
    }
    const APawn* Pawn = UnlockingController->GetPawn();
    return IsValid(Pawn) && PawnHoldsItem(Pawn, UnlockItem);
}

// Returns true for a state that already counts as open, without moving the wing. Otherwise the key
// is checked, the state becomes Open and the wing starts to swing.
bool ADoor::TryUnlock(const AController* UnlockingController)
{
    if (IsDoorStateOpen(DoorState))
    {
        return true;
    }
    if (!CanBeUnlockedBy(UnlockingController))
    {
        return false;
    }
    // Has to come before Open, which refuses a door that is neither unlocked nor forced. The
    // opener passed on is the first player's pawn, whichever controller did the unlocking.
    SetDoorState(EDoorState::Open);
    Open(FirstPlayerPawn(GetWorld()));
    return true;
}

// Front and rear do the same: the side of the interaction plays no part, as Open works out the
// swing from where the pawn stands.
void ADoor::OnFrontInteractionStarted() { TryUnlock(GetWorld() ? GetWorld()->GetFirstPlayerController() : nullptr); }

void ADoor::OnRearInteractionStarted() { TryUnlock(GetWorld() ? GetWorld()->GetFirstPlayerController() : nullptr); }

bool ADoor::PlayerHoldsUnlockItem() const { return PawnHoldsItem(FirstPlayerPawn(GetWorld()), UnlockItem); }

// An unlocked or disabled door offers no interaction. A key-locked door is Interactable once the
// first player holds the key and Visible before that; a plainly locked door, or a timed one
// outside its hours, stays Visible.
EInteractableState ADoor::GetInteractableState() const
{
    if (IsDoorUnlocked() || DoorState == EDoorState::Disabled)
    {
        return EInteractableState::Disabled;
    }
    const APlayerController* Player = GetWorld() ? GetWorld()->GetFirstPlayerController() : nullptr;
    return CanBeUnlockedBy(Player) ? EInteractableState::Interactable : EInteractableState::Visible;
}

// Picks one of three texts: locked without a key item, locked with the key in hand, or locked with
// the key missing. The last two are patterns filled with the item's name. False means that the
// string table loader is not there and OutPrompt is untouched.
bool ADoor::GetInteractablePrompt(FText& OutPrompt) const
{
    const UGameInstance* Instance = GetGameInstance();
    const auto* Loader = Instance ? Instance->GetSubsystem<UVantrelStringTableLoader>() : nullptr;
    if (!Loader)
    {
        return false;
    }
    const FName Table = Loader->GetInteractionStringTable().TableId;
    if (!UnlockItem)
    {
        OutPrompt = FText::FromStringTable(Table, "DoorLocked");
        return true;
    }
    const FText Pattern = FText::FromStringTable(Table, PlayerHoldsUnlockItem() ? "DoorLockedHasItem" : "DoorLockedNoItem");
    OutPrompt = FText::FormatOrdered(Pattern, {UnlockItem->GetItemName()});
    return true;
}

void ADoor::RefreshInteractables()
{
    for (UInteractableComponent* Interactable : {FrontInteractable, RearInteractable})
    {
        if (Interactable)
        {
            Interactable->NotifyInteractableUpdated();
        }
    }
}

// Hooks one side's component to the door. State and prompt are pulled through overrides each time
// they are asked for, so nothing is cached here; RefreshInteractables only announces that the
// answers may have changed.
void ADoor::BindInteractable(UInteractableComponent* Interactable, bool bFront)
{
    if (!Interactable)
    {
        return;
    }
    using FStarted = decltype(Interactable->OnInteractionStarted)::FDelegate;
    Interactable->OnInteractionStarted.AddUnique(bFront ? FStarted::Create(this, "OnFrontInteractionStarted", &ThisClass::OnFrontInteractionStarted)
                                                        : FStarted::Create(this, "OnRearInteractionStarted", &ThisClass::OnRearInteractionStarted));
    // Returns true in each case, so the door's own state replaces the component's. The weak lambda
    // ties the binding to the door's lifetime.
    Interactable->StateOverride = TDelegate<bool(EInteractableState&)>::CreateWeakLambda(this, [this](EInteractableState& Out) {
        Out = GetInteractableState();
        return true;
    });
    Interactable->PromptOverride = TDelegate<bool(FText&)>::CreateWeakLambda(this, [this](FText& Out) { return GetInteractablePrompt(Out); });
}

// --- the saved record -----------------------------------------------------------------------------------------------

FDoorPS* ADoor::GetPersistentRecord()
{
    if (bRecordFetched)
    {
        return Record;
    }
    UWorld* World = GetWorld();
    UPersistencySystemInterface* Persistency = World ? World->GetSubsystem<UPersistencySystemInterface>() : nullptr;
    const int32 Id = Persistency && PersistencyComponent ? PersistencyComponent->GetPersistentId() : 0;
    if (Id == 0)
    {
        // Asked again later: the id may come once the door is registered.
        return nullptr;
    }
    bRecordFetched = true;
    // Has to be asked before the creating call on the next line, which would make a new record
    // look like an old one. Only a new record is filled from the live door; an existing one keeps
    // its saved values.
    const bool bExisted = Persistency->GetPersistentData<FDoorPS>(Id, false) != nullptr;
    Record = Persistency->GetPersistentData<FDoorPS>(Id, true);
    if (Record && !bExisted)
    {
        // Open means standing away from the crack, not merely away from shut. With a crack alpha
        // of 0.2, a wing at 0.2 differs by 0 and counts as not open, while a wing at 1.0 differs
        // by 0.8 and counts as open.
        Record->bWasOpen = std::abs(OpenAlpha - CrackAmountToAlpha(DoorCrackAmount)) >= 0.01f;
        Record->DoorOpenDirection = DoorOpenDirection;
        if (Record->DoorState == EDoorState::Invalid)
        {
            Record->DoorState = DoorState;
        }
        Record->bForceDoorWideOpen = bForceDoorWideOpen;
        Record->DoorCrackAmount = DoorCrackAmount;
    }
    return Record;
}

// Brings the door to its saved pose without playing a timeline. The state goes in before the
// crack, because SetDoorCrackAmount drops the crack of a door that is not unlocked.
void ADoor::RestoreFromRecord(const FDoorPS& Saved)
{
    // A copy is needed because the setters below write to the same record. SetDoorForcedOpen, for
    // one, can overwrite the saved crack before it is read further down.
    const FDoorPS Copy = Saved;
    SetDoorOpenAlpha(Copy.bWasOpen ? DoorDirectionSign(Copy.DoorOpenDirection) : 0.0f, nullptr);
    if (Copy.DoorState != EDoorState::Invalid)
    {
        SetDoorState(Copy.DoorState);
    }
    SetDoorForcedOpen(Copy.bForceDoorWideOpen, Copy.DoorOpenDirection, true);
    SetDoorCrackAmount(Copy.DoorCrackAmount);
    // A door saved open gets its auto-close timer back, since timers are not part of the record.
    // The direction is restored too, because Close derives its starting point from it.
    if (Copy.bWasOpen && !bForceDoorWideOpen)
    {
        DoorOpenDirection = Copy.DoorOpenDirection;
        ScheduleAutoClose(true);
    }
    PlaceCombatWall();
}

// --- crack and forcing ----------------------------------------------------------------------------------------------

float ADoor::CrackAmountToAlpha(float Crack) const
{
    if (!OpenCurve)
    {
        return Crack;
    }
    const float Sign = Crack < 0.0f ? -1.0f : 1.0f;
    return Sign * OpenCurve->GetFloatValue(std::abs(Crack));
}

// Leaves the wing ajar without a sweep or a timeline. A crack makes no sense on a door that was
// left open, is locked or is held wide open, so there it is reset to 0 in the door and the record,
// and the wing is not touched.
void ADoor::SetDoorCrackAmount(float InAmount)
{
    FDoorPS* Saved = GetPersistentRecord();
    if ((Saved && Saved->bWasOpen) || !IsDoorUnlocked() || bForceDoorWideOpen)
    {
        DoorCrackAmount = 0.0f;
        if (Saved)
        {
            Saved->DoorCrackAmount = 0.0f;
        }
        return;
    }
    DoorCrackAmount = InAmount;
    ApplyWingRotation(CrackAmountToAlpha(InAmount), nullptr, false);
    if (Saved)
    {
        Saved->DoorCrackAmount = InAmount;
    }
}

// Holds the door wide open or lets it go. From a save the wing is placed at once; in play it
// swings through Open, and letting go arms the auto-close timer.
void ADoor::SetDoorForcedOpen(bool bInForcedOpen, EDoorOpenDirection InOpenDirection, bool bFromSave)
{
    const float Full = DoorDirectionSign(InOpenDirection);
    if (bInForcedOpen != bForceDoorWideOpen || InOpenDirection != DoorOpenDirection)
    {
        // Set before Open is called below, since the flag is what lets a locked door pass Open's
        // first check. It also keeps Close and TryAutoClose from shutting the door.
        bForceDoorWideOpen = bInForcedOpen;
        DoorOpenDirection = InOpenDirection;
        if (bInForcedOpen && bFromSave)
        {
            SetDoorOpenAlpha(Full, nullptr);
            DoorCrackAmount = OpenAlpha;
        }
        else if (bInForcedOpen)
        {
            Open(nullptr);
        }
        else if (!bFromSave)
        {
            ScheduleAutoClose(true);
        }
        if (FDoorPS* Saved = GetPersistentRecord())
        {
            Saved->bForceDoorWideOpen = bForceDoorWideOpen;
            Saved->DoorOpenDirection = DoorOpenDirection;
            Saved->DoorCrackAmount = DoorCrackAmount;
        }
        ApplyPassability();
        return;
    }
    // The flags already match, but the wing may not stand where they say, as after a load. It is
    // then put at full swing; a difference within the tolerance is left alone.
    if (bInForcedOpen && bFromSave && std::abs(OpenAlpha - Full) > DoorAlphaTolerance)
    {
        SetDoorOpenAlpha(Full, nullptr);
    }
}

// --- placing the wing -----------------------------------------------------------------------------------------------

FQuat ADoor::WingRotationAt(const FRotator& Closed, const FRotator& Opened, float Alpha)
{
    const FQuat From = Closed.Quaternion();
    FQuat To = Opened.Quaternion();
    double Cos = From.X * To.X + From.Y * To.Y + From.Z * To.Z + From.W * To.W;
    // A quaternion and its negative are the same rotation. Flipping one keeps the path on the
    // shorter arc.
    if (Cos < 0.0)
    {
        To = FQuat(-To.X, -To.Y, -To.Z, -To.W);
        Cos = -Cos;
    }
    FQuat Result;
    // Very close rotations, less than about 1.6 degrees apart, are blended linearly, because the
    // sine used as divisor in the other branch would approach zero.
    if (Cos >= 0.9999)
    {
        Result = FQuat(From.X + (To.X - From.X) * Alpha, From.Y + (To.Y - From.Y) * Alpha, From.Z + (To.Z - From.Z) * Alpha,
                       From.W + (To.W - From.W) * Alpha);
    }
    else
    {
        // A negative amount swings through closed to the other side: the same arc, run backwards.
        const double Omega = std::acos(Cos);
        const double Sin = std::sin(Omega);
        // For the -1 example above Omega is 45 degrees, so A is sin(90)/sin(45), about 1.414, and
        // B is -1. Their sum is the rotation mirrored about the shut pose.
        const double A = std::sin((1.0 - Alpha) * Omega) / Sin;
        const double B = std::sin(Alpha * Omega) / Sin;
        Result = FQuat(From.X * A + To.X * B, From.Y * A + To.Y * B, From.Z * A + To.Z * B, From.W * A + To.W * B);
    }
    const double SizeSquared = Result.X * Result.X + Result.Y * Result.Y + Result.Z * Result.Z + Result.W * Result.W;
    // The linear blend does not keep unit length, so the result is normalised. A length near zero
    // can't be normalised and gives the identity instead.
    return SizeSquared < 1e-8 ? FQuat::Identity() : Result.GetNormalized();
}

// Turns the wing first and then asks whether it may stand there, restoring the former transform if
// something blocks it. Returns false just for a refused turn; without a sweep, a world,
// registration or collision the turn is accepted untested.
bool ADoor::TurnWing(UStaticMeshComponent& Mesh, const FQuat& Relative, FHitResult* OutHit, bool bSweep)
{
    const FTransform Previous = Mesh.GetRelativeTransform();
    Mesh.SetRelativeRotation(Relative.Rotator());
    UWorld* World = GetWorld();
    if (!bSweep || !World || !Mesh.IsRegistered() || Mesh.GetCollisionEnabled() == ECollisionEnabled::NoCollision)
    {
        return true;
    }
    // The turn is refused where the wing would stand inside something that blocks it: the sweep of a turn.
    std::vector<FPhysShape> Shapes;
    Mesh.GetBodyShapes(Shapes);
    const FTransform Pose = Mesh.GetComponentTransform();
    const FCollisionQueryParams Params = Mesh.MakeMoveQueryParams();
    for (const FPhysShape& Shape : Shapes)
    {
        // Only box shapes are tested; a wing whose collision has no boxes is never refused.
        if (Shape.Type != FPhysShape::EType::Box)
        {
            continue;
        }
        const FTransform ShapePose = Shape.Local * Pose;
        // The query box carries no scale of its own, so the half extents are scaled here. Rotation
        // and location come from the shape's pose.
        const FCollisionShape Box = FCollisionShape::MakeBox(Shape.HalfExtent * Pose.GetScale3D());
        std::vector<FOverlapResult> Overlaps;
        World->OverlapMultiByChannel(Overlaps, ShapePose.GetLocation(), ShapePose.GetRotation(), Mesh.GetCollisionObjectType(), Box, Params);
        for (const FOverlapResult& Overlap : Overlaps)
        {
            if (!Overlap.bBlockingHit)
            {
                continue;
            }
            Mesh.SetRelativeTransform(Previous);
            if (OutHit)
            {
                *OutHit = FHitResult();
                OutHit->bBlockingHit = true;
                OutHit->bStartPenetrating = true;
                OutHit->Component = Overlap.Component;
                OutHit->Actor = Overlap.Actor;
                OutHit->Location = ShapePose.GetLocation();
            }
            return false;
        }
    }
    return true;
}

// The one place where OpenAlpha and the wing change together during play. OpenAlpha takes the
// requested amount before the turn is tried and keeps it if the turn is refused; listeners are
// told in both cases.
void ADoor::ApplyWingRotation(float Alpha, FHitResult* OutHit, bool bSweep)
{
    OpenAlpha = Alpha;
    if (DoorMesh)
    {
        TurnWing(*DoorMesh, WingRotationAt(ClosedRotation, OpenRotation, Alpha), OutHit, bSweep);
    }
    OnOpenAmountChanged.Broadcast(Alpha);
}

void ADoor::SetDoorOpenAlpha(float Alpha, FHitResult* OutHit) { ApplyWingRotation(Alpha, OutHit, true); }

// --- motion ---------------------------------------------------------------------------------------------------------

bool ADoor::IsOpeningBlockedByCombat(const AActor* OpeningActor) const
{
    const UWorld* World = GetWorld();
    const UCombatSubsystem* Combat = World ? World->GetSubsystem<UCombatSubsystem>() : nullptr;
    if (!Combat || !Combat->GetIsInCombat() || DoorState == EDoorState::OpenEvenInCombat || !OpeningActor)
    {
        return false;
    }
    if (OpeningActor == FirstPlayerPawn(World))
    {
        return true;
    }
    UOstraAIBoard* Board = OpeningActor->IsA<APawn>() ? GetAIBoardOf(OpeningActor) : nullptr;
    UOstraAIStub* Target = Board ? Board->Target.Get() : nullptr;
    return Board && Board->Combat.bInCombat && Target && Board->CheckCombatPathToStub(Target);
}

// Starts the swing or reports OnDoorOpenFailed. An opener decides the direction, so that the wing
// moves away from them; a null opener, or the door itself, keeps the direction already set.
void ADoor::Open(AActor* OpeningActor)
{
    if (!IsDoorUnlocked() && !bForceDoorWideOpen)
    {
        OnDoorOpenFailed();
        return;
    }
    if (IsOpeningBlockedByCombat(OpeningActor))
    {
        OnDoorOpenFailed();
        return;
    }
    if (OpeningActor)
    {
        ActorWhoOpenedDoor = OpeningActor;
        if (OpeningActor != this && DoorTrigger)
        {
            FVector Direction = DoorTrigger->GetComponentLocation() - OpeningActor->GetActorLocation();
            const double SizeSquared = Direction.SizeSquared();
            // Normalises by hand so that an opener standing right at the leaf's centre gives a
            // zero vector and no division by zero. The zero vector then counts as Backward below.
            Direction = SizeSquared < 1e-8 ? FVector() : SizeSquared == 1.0 ? Direction : Direction / std::sqrt(SizeSquared);
            const FVector Up = DoorTrigger->GetUpVector();
            const FVector Projected = Direction - Up * Direction.Dot(Up);
            // With the leaf at the origin facing +X, an opener at X = -100 gives a direction of +1
            // along it and the door opens Forward; one at X = 100 gives -1 and it opens Backward.
            // Height is taken out first, so stairs or a tall pawn don't affect the choice.
            DoorOpenDirection = Projected.Dot(DoorTrigger->GetForwardVector()) > 0.0 ? EDoorOpenDirection::Forward : EDoorOpenDirection::Backward;
        }
        // Comes after the direction is chosen, because the contact probe uses DoorOpenDirection to
        // decide on which side of the wing the opener is.
        BeginOpenerSteering(OpeningActor);
    }
    else
    {
        ActorWhoOpenedDoor = this;
    }
    // Both timelines drive the same wing, so the closing one has to stop before the opening one
    // plays.
    CloseTimeline->Stop();
    const float Sign = DoorDirectionSign(DoorOpenDirection);
    const float Length = OpenTimeline->GetTimelineLength();
    // Starts from where the wing stands. A crack is already a curve time and is used as it is;
    // otherwise the alpha is scaled by the length. With length 1 and alpha 0.4, opening Forward
    // starts at 0.4, while opening Backward starts at -0.4, so the wing first has to swing back
    // through shut.
    const float Start = std::abs(DoorCrackAmount) > DoorAlphaTolerance ? Sign * DoorCrackAmount : Length * OpenAlpha * Sign;
    // A moving wing is no navigation obstacle; the box goes back on when opening finishes. Overlap
    // events are also off during the swing, so the trigger does not report pawns it sweeps over.
    SetLeafObstacle(false);
    OpenTimeline->SetPlaybackPosition(Start, false, true);
    OpenTimeline->Play();
    SetLeafOverlapEvents(false);
    OnStartedOpening.Broadcast(false);
    SetActorTickEnabled(true);
    // Cleared only now because the start position above still needed it. From here the door counts
    // as open, not as ajar, and the record says the same.
    DoorCrackAmount = 0.0f;
    if (FDoorPS* Saved = GetPersistentRecord())
    {
        Saved->bWasOpen = true;
        Saved->DoorOpenDirection = DoorOpenDirection;
        Saved->DoorCrackAmount = 0.0f;
    }
    OnDoorOpen();
}

// Turns the curve's value into a signed alpha and carries the opener's steering along while the
// wing is not blocked.
void ADoor::OnOpenTimelineUpdate(float Value)
{
    const float Position = OpenTimeline->GetPlaybackPosition();
    // Before time 0 the curve is not used and the position itself is the amount. At position -0.4
    // while opening Backward, -1 times -0.4 gives an alpha of 0.4, exactly where the wing stood on
    // the other side, so the reversal starts without a jump.
    const float Amount = Position >= 0.0f ? Value : std::clamp(Position, -1.0f, 0.0f);
    FHitResult Hit;
    SetDoorOpenAlpha(DoorDirectionSign(DoorOpenDirection) * Amount, &Hit);
    if (Hit.bBlockingHit || Hit.bStartPenetrating)
    {
        StopWingOnHit();
        return;
    }
    UpdateOpenerPassage(false);
}

// The open wing becomes a navigation obstacle and reports overlaps again, and the countdown to
// closing starts.
void ADoor::OnOpenTimelineFinished()
{
    if (!OpenTimeline->GetTrackCurve())
    {
        // Without its curve the wing never moved: nothing finished opening.
        SetActorTickEnabled(false);
        return;
    }
    SetLeafOverlapEvents(true);
    ScheduleAutoClose(false);
    SetActorTickEnabled(false);
    SetLeafObstacle(true);
}

// Leaves the wing at the last pose that fitted. Both timelines are stopped because either may have
// been the one moving.
void ADoor::StopWingOnHit()
{
    OpenTimeline->Stop();
    CloseTimeline->Stop();
    SetLeafOverlapEvents(true);
    SetActorTickEnabled(false);
}

// Shuts the wing from wherever it stands. A door held open or already closing is left alone, and
// so is one that is shut and not opening, without any event being sent. The flag is passed on to
// listeners and tells a systemic closing from others.
void ADoor::Close(bool WasSystemicallyClosed)
{
    if (bForceDoorWideOpen || CloseTimeline->IsPlaying())
    {
        return;
    }
    if (!OpenTimeline->IsPlaying() && std::abs(OpenAlpha) <= DoorAlphaTolerance)
    {
        SetActorTickEnabled(false);
        return;
    }
    OpenTimeline->Stop();
    SetLeafOverlapEvents(false);
    SetLeafObstacle(false);
    const float Sign = DoorDirectionSign(DoorOpenDirection);
    const float Length = CloseTimeline->GetTimelineLength();
    // The closing curve runs from open to shut, so the position is the part of the way already
    // covered. With length 1 and the wing at 0.3 on its current side, it starts at 0.7; a fully
    // open wing starts at 0.
    CloseTimeline->SetPlaybackPosition(1.0f - std::clamp(Sign * Length * OpenAlpha, 0.0f, 1.0f), false);
    CloseTimeline->Play();
    OnStartedClosing.Broadcast(WasSystemicallyClosed);
    SetActorTickEnabled(true);
    if (FDoorPS* Saved = GetPersistentRecord())
    {
        // Written when closing starts, not when it ends, so a save made in the middle of the swing
        // does not record the door as open.
        Saved->bWasOpen = false;
    }
    OnDoorClose(WasSystemicallyClosed);
}

void ADoor::OnCloseTimelineUpdate(float Value)
{
    FHitResult Hit;
    // The inverse of opening: a value of 0 is full swing and 1 is shut. The sign keeps the wing on
    // the side to which it was opened.
    SetDoorOpenAlpha(DoorDirectionSign(DoorOpenDirection) * (1.0f - Value), &Hit);
    if (Hit.bBlockingHit || Hit.bStartPenetrating)
    {
        StopWingOnHit();
    }
}

void ADoor::OnCloseTimelineFinished()
{
    SetLeafOverlapEvents(true);
    SetActorTickEnabled(false);
    SetLeafObstacle(false);
}

// Shuts the door in one step, used when a timed door's hours end. Unlike Close it does not look at
// bForceDoorWideOpen, sends no OnStartedClosing and turns the wing without a sweep, so nothing
// standing in the way can refuse it.
void ADoor::CloseInstantly()
{
    OpenTimeline->Stop();
    CloseTimeline->Stop();
    SetLeafOverlapEvents(true);
    if (UWorld* World = GetWorld())
    {
        World->GetTimerManager().ClearTimer(AutoCloseTimer);
    }
    SetActorTickEnabled(false);
    ApplyWingRotation(0.0f, nullptr, false);
    if (FDoorPS* Saved = GetPersistentRecord())
    {
        Saved->bWasOpen = false;
    }
    OnDoorClose(true);
}

// The single handle means that scheduling again restarts the countdown and does not add a second
// one. The timer fires once; TryAutoClose arms it anew if it has to wait.
void ADoor::ScheduleAutoClose(bool bSystemic)
{
    if (UWorld* World = GetWorld())
    {
        World->GetTimerManager().SetTimer(
            AutoCloseTimer, FTimerDelegate::CreateWeakLambda(this, [this, bSystemic] { TryAutoClose(bSystemic); }), AutoCloseDelay, false);
    }
}

void ADoor::TryAutoClose(bool bSystemic)
{
    if (bForceDoorWideOpen)
    {
        return;
    }
    // A pawn in the doorway postpones the closing by another full delay, so this repeats until the
    // open trigger is empty.
    if (IsAnyPawnInOpenTrigger())
    {
        ScheduleAutoClose(bSystemic);
        return;
    }
    // Needed because OnCombatStarted calls in directly, while a countdown may still be running.
    if (UWorld* World = GetWorld())
    {
        World->GetTimerManager().ClearTimer(AutoCloseTimer);
    }
    Close(bSystemic);
}

bool ADoor::IsAutoCloseArmed() const
{
    UWorld* World = GetWorld();
    return World && World->GetTimerManager().IsTimerActive(AutoCloseTimer);
}

// A missing trigger counts as an empty one, so such a door closes after its first delay.
bool ADoor::IsAnyPawnInOpenTrigger() const
{
    if (!OpenTrigger)
    {
        return false;
    }
    std::vector<AActor*> Pawns;
    OpenTrigger->GetOverlappingActors(Pawns, APawn::StaticClass());
    return std::any_of(Pawns.begin(), Pawns.end(), [](const AActor* Pawn) { return IsValid(Pawn); });
}

void ADoor::Tick(float DeltaSeconds) { Super::Tick(DeltaSeconds); }

// --- leaf, obstacles, link ------------------------------------------------------------------------------------------

void ADoor::SetLeafOverlapEvents(bool bGenerate)
{
    if (DoorTrigger)
    {
        DoorTrigger->SetGenerateOverlapEvents(bGenerate);
    }
}

// Returns early only when both flags already match, which spares a navigation update. Otherwise
// the flags are set before UpdateComponentData, so that the refresh sees the new values.
void ADoor::SwitchLeafObstacle(UBoxComponent* Leaf, bool bOn)
{
    if (!Leaf || (Leaf->bDynamicObstacle == bOn && Leaf->bCanEverAffectNavigation == bOn))
    {
        return;
    }
    Leaf->bDynamicObstacle = bOn;
    Leaf->SetCanEverAffectNavigation(bOn);
    FNavigationSystem::UpdateComponentData(*Leaf);
}

void ADoor::SetLeafObstacle(bool bOn) { SwitchLeafObstacle(DoorTrigger, bOn); }

void ADoor::SetLockedObstacle(bool bOn)
{
    if (!LockedObstacle)
    {
        return;
    }
    const FVector Area = TraversalAreaTrigger ? TraversalAreaTrigger->GetScaledBoxExtent() : FVector(60.0, 60.0, 110.0);
    // Sized to cover both ends of the walk-through link, which lie twice the offset from the
    // origin. An offset of 50 puts the ends at 100 and gives a half length of 120, which leaves 20
    // to spare; the absolute value allows a negative offset.
    LockedObstacle->SetBoxExtent(FVector(std::abs(InteractableOffset) * 2.0 + 20.0, Area.Y, Area.Z));
    LockedObstacle->AreaClass = UNavArea_Obstacle::StaticClass();
    if (LockedObstacle->bDynamicObstacle == bOn && LockedObstacle->bCanEverAffectNavigation == bOn)
    {
        return;
    }
    LockedObstacle->bDynamicObstacle = bOn;
    LockedObstacle->SetCanEverAffectNavigation(bOn);
    FNavigationSystem::UpdateComponentData(*LockedObstacle);
}

// Keeps the two obstacles opposed: a passable door has its leaf box on and the locked box off, an
// impassable one the reverse. Open and Close switch the leaf box for the length of a swing without
// touching the locked one.
void ADoor::ApplyPassability()
{
    const bool bPassable = IsPassable();
    SetLockedObstacle(!bPassable);
    SetLeafObstacle(bPassable);
}

// Puts one link through the doorway, from twice the offset in front of the origin to twice the
// offset behind it. The first link is reused if there is one, so calling this again does not add
// more.
void ADoor::UpdateNavLink()
{
    if (!NavLink)
    {
        return;
    }
    const FVector O = Origin ? Origin->GetRelativeLocation() : FVector();
    const FVector V(InteractableOffset, 0.0, 0.0);
    NavLink->SetRelativeLocation(FVector(0.0, 0.0, -90.0));
    NavLink->SetCanEverAffectNavigation(true);
    if (NavLink->Links.empty())
    {
        NavLink->Links.emplace_back();
    }
    VantrelDoors::SetWalkThroughLink(NavLink->Links[0], O + V * 2.0, O - V * 2.0);
}

// Lays out the parts from the editable settings and leaves the wing shut. It may run many times,
// so it starts from fixed values and not from the current placement.
void ADoor::OnConstruction(const FTransform& Transform)
{
    Super::OnConstruction(Transform);
    const FVector O = Origin ? Origin->GetRelativeLocation() : FVector();
    const FVector V(InteractableOffset, 0.0, 0.0);
    for (const auto& [Component, Location] : DefaultLocations)
    {
        if (!Component)
        {
            continue;
        }
        // Built from the remembered default, not from the current location; otherwise the origin
        // and offset would be added once more on each run.
        FVector Placed = O + Location;
        if (Component == FrontInteractable)
            Placed += V;
        else if (Component == RearInteractable)
            Placed -= V;
        Component->SetRelativeLocation(Placed);
    }
    ClosedRotation = FRotator(0.0, MeshRotationOffset, 0.0);
    ComputeOpenRotation();
    if (DoorMesh)
    {
        const FVector Mesh = DoorMesh->GetRelativeLocation();
        DoorMesh->SetRelativeLocationAndRotation(FVector(0.0, Mesh.Y, Mesh.Z), ClosedRotation);
    }
    if (DoorTrigger)
    {
        DoorTrigger->SetRelativeRotation(FRotator());
        if (ObstacleEscapePoint)
        {
            const FVector E = DoorTrigger->GetUnscaledBoxExtent();
            // Beside the leaf at its foot: with half extents of 30 in Y and 110 in Z the point
            // lies at Y = -82 and Z = -105, that is 52 past the side and 5 above the bottom.
            ObstacleEscapePoint->SetRelativeLocation(FVector(0.0, -52.0 - E.Y, 5.0 - E.Z));
        }
    }
    UpdateNavLink();
    ApplyPassability();
    UnlockCombatWall();
    PlaceCombatWall();
    ComputeClosedMeshBounds();
}

// Works out the yaw of both end poses. With an angle of 90 and a mesh offset of 10, a left-hand
// door opens to 100 and any other to -80. The opposite swing needs no third rotation, as
// WingRotationAt extrapolates it from these two.
void ADoor::ComputeOpenRotation()
{
    const double Sign = DoorOrientation == EDoorOrientation::Left ? 1.0 : -1.0;
    ClosedRotation = FRotator(0.0, MeshRotationOffset, 0.0);
    OpenRotation = FRotator(0.0, Sign * DoorOpenAngle + MeshRotationOffset, 0.0);
}

// Adds the corners of the mesh's box shapes as they stand when shut, whatever the current swing.
// The root transform is not applied, so the bounds are in the door's own space.
void ADoor::AddClosedMeshBounds(const UStaticMeshComponent* Mesh, const FRotator& Closed)
{
    if (!Mesh || !Mesh->GetStaticMesh())
    {
        return;
    }
    std::vector<FPhysShape> Shapes;
    Mesh->GetStaticMesh()->GetBodyShapes(Shapes);
    const FTransform Pose(Closed, Mesh->GetRelativeLocation(), Mesh->GetRelativeTransform().GetScale3D());
    for (const FPhysShape& Shape : Shapes)
    {
        if (Shape.Type != FPhysShape::EType::Box)
        {
            continue;
        }
        for (int32 Corner = 0; Corner < 8; ++Corner)
        {
            // The three low bits of Corner choose the sign for each axis: 5 is binary 101, so X
            // and Z are positive and Y is negative. Counting from 0 to 7 visits each corner once.
            const FVector Local((Corner & 1) ? Shape.HalfExtent.X : -Shape.HalfExtent.X, (Corner & 2) ? Shape.HalfExtent.Y : -Shape.HalfExtent.Y,
                                (Corner & 4) ? Shape.HalfExtent.Z : -Shape.HalfExtent.Z);
            ClosedMeshBounds += Pose.TransformPosition(Shape.Local.TransformPosition(Local));
        }
    }
}

void ADoor::ComputeClosedMeshBounds()
{
    // Emptied first, because the shapes are added to what is already there and a second call would
    // otherwise keep old corners.
    ClosedMeshBounds = FBox();
    if (TraversalAreaTrigger)
    {
        AddClosedMeshBounds(DoorMesh, ClosedRotation);
    }
}

// --- combat, day and night, cinematics ------------------------------------------------------------------------------

void ADoor::PlaceWallAtClosedLeaf(UBoxComponent* Wall, const UBoxComponent* Leaf, const UStaticMeshComponent* Mesh, const FRotator& Closed) const
{
    if (!Wall || !Leaf || !Mesh)
    {
        return;
    }
    // Where the leaf stands when its wing is shut.
    const FTransform MeshAtClosed = FTransform(Closed, Mesh->GetRelativeLocation(), Mesh->GetRelativeTransform().GetScale3D()) *
                                    (GetRootComponent() ? GetRootComponent()->GetComponentTransform() : FTransform());
    // Transforms combine from child to parent, leaf within mesh within root. The result already
    // holds the scale, which is why the unscaled extent is copied next.
    Wall->SetWorldTransform(Leaf->GetRelativeTransform() * MeshAtClosed);
    Wall->SetBoxExtent(Leaf->GetUnscaledBoxExtent());
}

void ADoor::PlaceCombatWall() { PlaceWallAtClosedLeaf(InvisibleWallForCombat, DoorTrigger, DoorMesh, ClosedRotation); }

void ADoor::SetCombatWallCollision(bool bBlocking)
{
    if (InvisibleWallForCombat)
    {
        InvisibleWallForCombat->SetCollisionEnabled(bBlocking ? ECollisionEnabled::QueryOnly : ECollisionEnabled::NoCollision);
    }
}

// Tests a character's capsule against a turned box by geometry alone, so it works while the wall's
// collision is off. Pawns that are not characters, or have no capsule, never overlap.
bool ADoor::CapsuleOverlapsBox(const APawn& Pawn, const UBoxComponent& Box)
{
    const auto* Character = Cast<ACharacter>(&Pawn);
    const UCapsuleComponent* Capsule = Character ? Character->GetCapsuleComponent() : nullptr;
    if (!Capsule)
    {
        return false;
    }
    const FTransform CapsulePose = Capsule->GetComponentTransform();
    const FVector Scale = CapsulePose.GetScale3D();
    const double Radius = Capsule->GetUnscaledCapsuleRadius() * std::min(std::abs(Scale.X), std::abs(Scale.Y));
    // The half height includes the round caps, so the inner segment is shorter by the radius: 88
    // and 34 leave 54. The lower limit of 0 turns a squat capsule into a sphere.
    const double HalfSegment = std::max(0.0, Capsule->GetUnscaledCapsuleHalfHeight() * std::abs(Scale.Z) - Radius);
    const FTransform BoxPose = Box.GetComponentTransform();
    const FVector Extent = Box.GetScaledBoxExtent();
    const FVector Axis = CapsulePose.GetRotation().RotateVector(FVector(0.0, 0.0, 1.0));
    // The segment sampled finely enough for a door-sized box: the clearance is convex along it.
    double Best = std::numeric_limits<double>::max();
    constexpr int32 Samples = 16;
    for (int32 Step = 0; Step <= Samples; ++Step)
    {
        const double T = -HalfSegment + 2.0 * HalfSegment * Step / Samples;
        // Moves the sample into the box's frame by undoing location and rotation only. Scale stays
        // in, which is why Extent is the scaled one.
        const FVector Local = BoxPose.GetRotation().UnrotateVector(CapsulePose.GetLocation() + Axis * T - BoxPose.GetLocation());
        // How far the sample lies outside on each axis, 0 when within. At local X = 50 with a half
        // extent of 20 the distance is 30; its square, 900, is below 34 squared, 1156, so a
        // capsule of radius 34 overlaps.
        const FVector Outside(std::max(0.0, std::abs(Local.X) - Extent.X), std::max(0.0, std::abs(Local.Y) - Extent.Y),
                              std::max(0.0, std::abs(Local.Z) - Extent.Z));
        Best = std::min(Best, Outside.SizeSquared());
    }
    return Best <= Radius * Radius;
}

bool ADoor::IsPlayerInsideCombatWall() const
{
    const APawn* Player = FirstPlayerPawn(GetWorld());
    return Player && InvisibleWallForCombat && CapsuleOverlapsBox(*Player, *InvisibleWallForCombat);
}

bool ADoor::IsCombatWallWaiting() const
{
    UWorld* World = GetWorld();
    return World && World->GetTimerManager().IsTimerActive(CombatWallTimer);
}

// Raises the wall for the fight. The opener's steering ends first, and the waiting timer is
// cleared because its question has been answered.
void ADoor::LockCombatWall()
{
    EndOpenerPassage();
    SetCombatWallCollision(true);
    bCombatLocked = true;
    if (UWorld* World = GetWorld())
    {
        World->GetTimerManager().ClearTimer(CombatWallTimer);
    }
}

void ADoor::UnlockCombatWall()
{
    SetCombatWallCollision(false);
    bCombatLocked = false;
    if (UWorld* World = GetWorld())
    {
        World->GetTimerManager().ClearTimer(CombatWallTimer);
    }
}

// Runs on the repeating timer while the player stands in the wall's place; the first check that
// finds them outside locks it and thereby stops the timer.
void ADoor::CheckCombatWall()
{
    if (!IsPlayerInsideCombatWall())
    {
        LockCombatWall();
    }
}

// Tries to shut the door and raises the wall, but not around a player standing in it: then a
// repeating check waits until they have left. Doors set to OpenEvenInCombat take no part.
void ADoor::OnCombatStarted()
{
    if (DoorState == EDoorState::OpenEvenInCombat)
    {
        return;
    }
    EndOpenerPassage();
    TryAutoClose(true);
    if (!IsPlayerInsideCombatWall())
    {
        LockCombatWall();
        return;
    }
    UWorld* World = GetWorld();
    // A wait already running is left as it is, so a second start of combat does not restart its
    // interval.
    if (World && !World->GetTimerManager().IsTimerActive(CombatWallTimer))
    {
        World->GetTimerManager().SetTimer(CombatWallTimer, this, &ThisClass::CheckCombatWall, CombatWallCheckInterval, true);
    }
}

void ADoor::OnCombatEnded() { UnlockCombatWall(); }

void ADoor::OnCinematicStarted(UCinematicDialogue* Dialogue, bool bWasStateKept) { EndOpenerPassage(); }

// Shuts a timed door when its closed phase begins. Nothing is opened at the other change; the door
// merely counts as unlocked again and waits for someone to come.
void ADoor::OnDayPhaseChanged(EDayPhase Phase)
{
    if ((Phase == EDayPhase::Day && DoorState == EDoorState::TimeOpenByNight) || (Phase == EDayPhase::Night && DoorState == EDoorState::TimeOpenByDay))
    {
        CloseInstantly();
    }
}

// --- triggers -------------------------------------------------------------------------------------------------------

void ADoor::OnTriggerOverlapStarted(UPrimitiveComponent* Overlapped, AActor* Other, UPrimitiveComponent* OtherComp, int32 BodyIndex, bool bFromSweep,
                                    const FHitResult& Sweep)
{
    // Ignores a door that is opening or already mostly open, so a pawn passing through does not
    // restart the swing. Whether the door is unlocked is left to Open, which reports the failure.
    if (!IsLivePawn(Other) || OpenTimeline->IsPlaying() || std::abs(OpenAlpha) > MostlyOpenAlpha)
    {
        return;
    }
    // A story character hidden by its actor stub must not push the door while unseen; the door
    // opens once the character is shown.
    if (auto* Story = Cast<ACinematicCharacter>(Other); Story && Story->IsHiddenByActorStub())
    {
        WaitForShownCharacter(*Story);
        return;
    }
    Open(Other);
}

void ADoor::OnTriggerOverlapEnded(UPrimitiveComponent* Overlapped, AActor* Other, UPrimitiveComponent* OtherComp, int32 BodyIndex)
{
    // For any other actor the cast gives null, which matches no waiting character, so the call
    // then merely clears entries whose characters are gone.
    StopWaitingForCharacter(Cast<ACinematicCharacter>(Other), false);
}

// Keeps one subscription for each character, however often it overlaps. The handle is stored with
// it so that exactly this binding can be taken off later.
void ADoor::WaitForShownCharacter(ACinematicCharacter& Character)
{
    const bool bWaiting = std::any_of(WaitingCinematicCharacters.begin(), WaitingCinematicCharacters.end(),
                                      [&](const auto& Entry) { return Entry.first.Get() == &Character; });
    if (!bWaiting)
    {
        const FDelegateHandle Handle =
            Character.OnShownByActorStub.AddWeakLambda(this, [this](ACinematicCharacter* Shown) { OnWaitedCharacterShown(Shown); });
        WaitingCinematicCharacters.emplace_back(&Character, Handle);
    }
}

// The entry stays until the overlap ends or play ends, so being hidden and shown again in the
// trigger calls Open again.
void ADoor::OnWaitedCharacterShown(ACinematicCharacter* Character)
{
    if (IsValid(Character))
    {
        Open(Character);
    }
}

void ADoor::StopWaitingForCharacter(const ACinematicCharacter* Character, bool bEveryone)
{
    // Entries whose characters are gone go as well.
    std::erase_if(WaitingCinematicCharacters, [Character, bEveryone](auto& Entry) {
        ACinematicCharacter* Waited = Entry.first.Get();
        // Keeps an entry only if its character is alive, not everyone is to go, and it is not the
        // one named. The others are unbound where the character still exists and then erased.
        if (Waited && !bEveryone && Waited != Character)
        {
            return false;
        }
        if (Waited)
        {
            Waited->OnShownByActorStub.Remove(Entry.second);
        }
        return true;
    });
}

void ADoor::OnDoorMeshHit(UPrimitiveComponent* Hit, AActor* Other, UPrimitiveComponent* OtherComp, FVector NormalImpulse, const FHitResult& HitResult)
{
    const bool bBody = OtherComp && (OtherComp->GetCollisionObjectType() == ECollisionChannel::ECC_PhysicsBody || OtherComp->IsSimulatingPhysics());
    // Reacts to physics bodies and not to ordinary capsule contact. Here the unlock check comes
    // first, so bumping into a locked door does not count as a failed attempt to open it.
    if (IsLivePawn(Other) && bBody && IsDoorUnlocked() && !OpenTimeline->IsPlaying() && std::abs(OpenAlpha) <= MostlyOpenAlpha)
    {
        Open(Other);
    }
}

// --- the opener -----------------------------------------------------------------------------------------------------

void ADoor::BeginOpenerSteering(AActor* OpeningActor)
{
    auto* Pawn = Cast<APawn>(OpeningActor);
    auto* Movement = Pawn ? Pawn->FindComponentByClass<UOstraCharacterMovement>() : nullptr;
    if (!Movement)
    {
        return;
    }
    OpenerSide = false;
    if (DoorMesh)
    {
        ComputeOpenerContact(*Pawn, *DoorMesh);
    }
    bOpenerPassageDone = false;
    // A negative handle means that nothing is pushed. While an earlier opener's profile is still
    // on, no second one is pushed, since a single handle could not undo both.
    if (DoorMovementProfile && PushedProfileHandle < 0)
    {
        PushedProfileHandle = Movement->PushMovementProfile(DoorMovementProfile);
        // Remembered separately from ActorWhoOpenedDoor, which the next opening may replace, so
        // the profile is popped from the movement that received it.
        PushedProfileMovement = Movement;
    }
}

// Finds the point on the door that the opener would touch, by a trace from either side of the body
// towards a point ahead of it through the doorway. The first trace to hit this door decides.
bool ADoor::ComputeOpenerContact(const APawn& Opener, const UStaticMeshComponent& Wing)
{
    UWorld* World = GetWorld();
    if (!World)
    {
        return false;
    }
    const FVector P = Opener.GetActorLocation();
    const FVector F = GetActorForwardVector();
    const FVector Centre = Origin ? Origin->GetComponentLocation() : GetActorLocation();
    // Compares the distances to one point behind the door and one in front of it. The nearer one
    // tells on which side the opener stands, and so whether the trace runs along the door's
    // forward axis or against it.
    const bool bBehind = (P - (Centre - F * OpenerProbeReach)).SizeSquared() <= (P - (Centre + F * OpenerProbeReach)).SizeSquared();
    const FVector End = P + (bBehind ? F : -F) * OpenerProbeReach;
    FCollisionQueryParams Params;
    Params.AddIgnoredActor(&Opener);
    const FQuat Facing = Opener.GetActorQuat();
    for (const double Side : {OpenerProbeSide, -OpenerProbeSide})
    {
        FHitResult Hit;
        const FVector Start = P + Facing.RotateVector(FVector(0.0, Side, OpenerProbeHeight));
        if (!World->LineTraceSingleByChannel(Hit, Start, End, ECollisionChannel::ECC_WorldDynamic, Params) || Hit.GetActor() != this)
        {
            continue;
        }
        // Stored in the wing's own space, so that the point travels with the wing as it turns.
        const FVector H = Wing.GetComponentTransform().InverseTransformPosition(Hit.ImpactPoint);
        // The local side is mirrored with the swing. A hit at Y = 12 sets OpenerSide when opening
        // Backward and clears it when opening Forward, and the flag then selects which of the two
        // contacts is used.
        OpenerSide = DoorOpenDirection == EDoorOpenDirection::Backward ? H.Y > 0.0 : H.Y < 0.0;
        (OpenerSide ? OpenerContactA : OpenerContactB) = H;
        return true;
    }
    return false;
}

UOstraCharacterMovement* ADoor::GetOpenerMovement() const
{
    const auto* Pawn = Cast<APawn>(ActorWhoOpenedDoor.Get());
    return Pawn ? Pawn->FindComponentByClass<UOstraCharacterMovement>() : nullptr;
}

// Runs with each opening update. It keeps a hint on the moving contact while that lies ahead of
// the opener, and withdraws the hint and the profile once the wing is mostly open or the passage
// is done.
void ADoor::UpdateWingPassage(const UStaticMeshComponent* Wing, const FVector& Contact, bool bSide, bool& bDone)
{
    const auto* Opener = Cast<APawn>(ActorWhoOpenedDoor.Get());
    UOstraCharacterMovement* Movement = GetOpenerMovement();
    if (!Movement || !Wing)
    {
        return;
    }
    if (std::abs(OpenAlpha) > MostlyOpenAlpha || bDone)
    {
        Movement->SetDoorPassageHint(false, FVector(), FRotator(), bSide);
        PopOpenerProfile();
        return;
    }
    const FVector P = Opener->GetActorLocation();
    const FVector W = Wing->GetComponentTransform().TransformPosition(Contact);
    // The forward vector has unit length, so this asks whether the contact lies more than 0.2
    // units ahead, however far it is to the side.
    if (Opener->GetActorForwardVector().Dot(W - P) > 0.2)
    {
        // A story character in a cinematic body is posed by its cinematic, not steered.
        const auto* Story = Cast<ACinematicCharacter>(Opener);
        if (!Story || !Story->GetCinematicMesh())
        {
            const FRotator Offset = bSide ? FRotator(-70.0, 50.0, 45.0) : FRotator(110.0, 130.0, -135.0);
            Movement->SetDoorPassageHint(true, W, (P - W).Rotation() + Offset, bSide);
        }
        return;
    }
    // Latched, so that an opener who turns back does not pick up the hint again. The movement
    // profile is popped on the next update, through the branch for finished passages.
    bDone = true;
    Movement->SetDoorPassageHint(false, FVector(), FRotator(), bSide);
}

// With bFinish the passage is marked done first, which sends UpdateWingPassage down its clearing
// branch. Hints and profile are then cleared once more, since that call returns early without a
// wing or a movement.
void ADoor::UpdateOpenerPassage(bool bFinish)
{
    if (bFinish)
    {
        bOpenerPassageDone = true;
    }
    UpdateWingPassage(DoorMesh, OpenerSide ? OpenerContactA : OpenerContactB, OpenerSide, bOpenerPassageDone);
    if (bFinish)
    {
        if (UOstraCharacterMovement* Movement = GetOpenerMovement())
        {
            Movement->ClearDoorPassageHints();
        }
        PopOpenerProfile();
    }
}

void ADoor::EndOpenerPassage() { UpdateOpenerPassage(true); }

// Can be called repeatedly: the handle goes back to -1 whether or not the movement still exists,
// which lets the next opener push a profile.
void ADoor::PopOpenerProfile()
{
    if (UOstraCharacterMovement* Movement = PushedProfileMovement.Get(); Movement && PushedProfileHandle >= 0)
    {
        Movement->PopMovementProfile(PushedProfileHandle);
    }
    PushedProfileHandle = -1;
    PushedProfileMovement.Reset();
}

// --- life -----------------------------------------------------------------------------------------------------------

FText ADoor::MissingOpenCurveText() { return FText::AsLocalizable("VantrelWorld_Doors", "ErrorNoOpenTimeline", "No open timeline curve provided for door"); }

FText ADoor::MissingCloseCurveText()
{
    return FText::AsLocalizable("VantrelWorld_Doors", "ErrorNoCloseTimeline", "No close timeline curve provided for door");
}

// Sets up both timelines from one table, so that they can't drift apart in how they are wired. The
// length comes from the curve, which makes curve times and playback positions the same thing for
// Open.
void ADoor::SetupTimelines()
{
    struct FTrack
    {
        UTimelineComponent* Timeline;
        UCurveFloat* Curve;
        void (ADoor::*Update)(float);
        void (ADoor::*Finished)();
        FText (*Missing)();
    };
    for (const FTrack& Track : {FTrack{OpenTimeline, OpenCurve, &ADoor::OnOpenTimelineUpdate, &ADoor::OnOpenTimelineFinished, &ADoor::MissingOpenCurveText},
                                FTrack{CloseTimeline, CloseCurve, &ADoor::OnCloseTimelineUpdate, &ADoor::OnCloseTimelineFinished, &ADoor::MissingCloseCurveText}})
    {
        if (Track.Curve)
        {
            Track.Timeline->AddInterpFloat(Track.Curve, TDelegate<void(float)>::CreateUObject(this, Track.Update));
        }
        else
        {
            // The timeline still gets an empty track and its finish callback.
            // OnOpenTimelineFinished recognises this case by the missing track curve.
            Track.Timeline->AddInterpFloat(nullptr, {});
            QS_LOG(LogCore, Warning, "%s: %s", GetName().c_str(), Track.Missing().ToString().c_str());
        }
        Track.Timeline->SetTimelineLengthFromCurve();
        Track.Timeline->SetPlayRate(1.0f);
        Track.Timeline->SetTimelineFinishedFunc(TDelegate<void()>::CreateUObject(this, Track.Finished));
    }
}

// The constructor ran before the saved properties arrived, so the obstacles are matched to the
// loaded DoorState here.
void ADoor::PostLoad()
{
    Super::PostLoad();
    ApplyPassability();
}

// Binds triggers and interactables, then puts the wing into its starting pose by one of three
// ways: a saved record, the forced-open setting, or the designer's crack. Services are bound after
// that, and wall, bounds and obstacles follow last from the final pose and state.
void ADoor::BeginPlay()
{
    Super::BeginPlay();
    UWorld* World = GetWorld();
    DoorTrigger->OnComponentBeginOverlap.AddUObject(this, &ThisClass::OnTriggerOverlapStarted);
    DoorTrigger->OnComponentEndOverlap.AddUObject(this, &ThisClass::OnTriggerOverlapEnded);
    DoorMesh->OnComponentHit.AddUObject(this, &ThisClass::OnDoorMeshHit);
    DoorMesh->SetNotifyRigidBodyCollision(true);
    DoorTrigger->SetGenerateOverlapEvents(true);
    BindPassageTriggers();
    // Needed before any of the poses below, as the wing is placed between the two rotations
    // computed here.
    ComputeOpenRotation();
    BindInteractable(FrontInteractable, true);
    BindInteractable(RearInteractable, false);
    SetupTimelines();
    if (UTimeSystemInterface* Clock = DoorClockOf(*this))
    {
        DayPhaseHandle = Clock->AddOnDayPhaseChanged(TDelegate<void(EDayPhase)>::CreateUObject(this, &ThisClass::OnDayPhaseChanged));
    }

    UPersistencySystemInterface* Persistency = World ? World->GetSubsystem<UPersistencySystemInterface>() : nullptr;
    const int32 Id = Persistency && PersistencyComponent ? PersistencyComponent->GetPersistentId() : 0;
    // Only looks for a record and does not create one, so a fresh door can be told from a restored
    // one.
    if (FDoorPS* Saved = Id != 0 ? Persistency->GetPersistentData<FDoorPS>(Id, false) : nullptr)
    {
        // Cached before restoring, so that the setters called from there write to this record
        // without looking it up again.
        Record = Saved;
        bRecordFetched = true;
        RestoreFromRecord(*Saved);
    }
    else if (bForceDoorWideOpen)
    {
        // SetDoorForcedOpen acts in full only on a change, so the flag is taken back first and
        // then set again through it. Passing true as the last argument places the wing at once,
        // without a swing.
        bForceDoorWideOpen = false;
        SetDoorForcedOpen(true, DoorOpenDirection, true);
    }
    else
    {
        // A door that is not unlocked rests shut: its designer's crack would otherwise count as an opening in the
        // new record and bring the door back open after a load.
        const bool bUnlocked = IsDoorUnlocked();
        // OpenAlpha is set first because the next call may create the record, which compares it
        // with the crack's alpha. On an unlocked door with a crack of 0.2 both come from the same
        // curve value, the difference is 0, and the door is recorded as ajar and not as open.
        OpenAlpha = bUnlocked ? CrackAmountToAlpha(DoorCrackAmount) : 0.0f;
        SetDoorCrackAmount(bUnlocked ? DoorCrackAmount : 0.0f);
    }

    if (World)
    {
        if (UCombatSubsystem* Combat = World->GetSubsystem<UCombatSubsystem>())
        {
            Combat->OnCombatStarted.AddUnique(decltype(Combat->OnCombatStarted)::FDelegate::Create(this, "OnCombatStarted", &ThisClass::OnCombatStarted));
            Combat->OnCombatEnded.AddUnique(decltype(Combat->OnCombatEnded)::FDelegate::Create(this, "OnCombatEnded", &ThisClass::OnCombatEnded));
        }
        if (UCinematicSubsystem* Cinematics = World->GetSubsystem<UCinematicSubsystem>())
        {
            Cinematics->OnPlaybackStarted.AddUnique(
                decltype(Cinematics->OnPlaybackStarted)::FDelegate::Create(this, "OnCinematicStarted", &ThisClass::OnCinematicStarted));
        }
    }
    UnlockCombatWall();
    PlaceCombatWall();
    ComputeClosedMeshBounds();
    ApplyPassability();
}

// Takes the door off the services that may outlive it and stops the closing countdown. The wall's
// own timer is not handled here, as UnlockCombatWall clears it.
void ADoor::UnbindServices()
{
    UWorld* World = GetWorld();
    if (!World)
    {
        return;
    }
    if (UCombatSubsystem* Combat = World->GetSubsystem<UCombatSubsystem>())
    {
        Combat->OnCombatStarted.RemoveAll(this);
        Combat->OnCombatEnded.RemoveAll(this);
    }
    if (UCinematicSubsystem* Cinematics = World->GetSubsystem<UCinematicSubsystem>())
    {
        Cinematics->OnPlaybackStarted.RemoveAll(this);
    }
    if (UTimeSystemInterface* Clock = DoorClockOf(*this); Clock && DayPhaseHandle.IsValid())
    {
        Clock->RemoveOnDayPhaseChanged(DayPhaseHandle);
    }
    DayPhaseHandle.Reset();
    World->GetTimerManager().ClearTimer(AutoCloseTimer);
}

// Undoes what BeginPlay and the openers set up, ending with the base class. Waiting characters and
// the last opener are other actors that may live on, so their delegate bindings and the pushed
// movement profile are removed explicitly.
void ADoor::EndPlay(EEndPlayReason Reason)
{
    UnlockCombatWall();
    DoorTrigger->OnComponentBeginOverlap.RemoveAll(this);
    DoorTrigger->OnComponentEndOverlap.RemoveAll(this);
    DoorMesh->OnComponentHit.RemoveAll(this);
    UnbindPassageTriggers();
    for (UInteractableComponent* Interactable : {FrontInteractable, RearInteractable})
    {
        if (Interactable)
        {
            Interactable->OnInteractionStarted.RemoveAll(this);
            Interactable->RemoveBindingsOf(this);
        }
    }
    UnbindServices();
    DropPassageUsers();
    StopWaitingForCharacter(nullptr, true);
    PopOpenerProfile();
    Super::EndPlay(Reason);
}

