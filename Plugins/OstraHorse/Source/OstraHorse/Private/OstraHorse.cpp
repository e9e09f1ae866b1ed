/*
 * Lets a character ride the horse and hands the rider's input to it. RiderMount records the rider,
 * its controller and their interfaces, attaches the character, and changes its animation,
 * collision and movement, saving the mesh transform and collision profile that RiderDismount puts
 * back. Input arrives through a component of the horse's own, pushed onto the controller's stack,
 * and its dismount action leads back to RiderDismount. ForgetRider ends each ride; it takes the
 * input back before it clears the controller that this needs.
 */
#include "OstraHorse.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Core/Log.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Input/EnhancedInputComponent.h"
#include "Object/ClassRegistration.h"
#include "OstraHorseMovement.h"
#include "OstraHorsePlayerControllerInterface.h"

QS_IMPLEMENT_STRUCT(FOstraHorseRiderMountInfo, "OstraHorse", [](auto& S) {
    QS_PROPERTY(S, SocketName);
    QS_PROPERTY(S, MeshRelativeTransform);
    QS_PROPERTY(S, ActorRelativeTransform);
    QS_PROPERTY(S, CollisionProfile);
    QS_PROPERTY(S, RiderAnimLayer);
})

QS_IMPLEMENT_CLASS(AOstraHorse, "OstraHorse", [](auto& C) {
    QS_PROPERTY(C, Rider);
    QS_PROPERTY(C, RiderController);
    QS_PROPERTY(C, DismountCollisionProfile);
    QS_PROPERTY(C, DismountMeshRelativeTransform);
    QS_PROPERTY(C, MountAnimLayer);
})

namespace
{
QS_DEFINE_LOG_CATEGORY(LogOstraHorse, Log);

// The horse moves with its own movement component (named here: the base's name constant may not exist yet at static
// start-up).
const bool bHorseMovementClassSet = ACharacter::SetDefaultSubobjectClass<AOstraHorse, UOstraHorseMovement>(FName("CharMoveComp"));

// Location and rotation snap to the parent; the scale keeps its world value.
constexpr FAttachmentTransformRules SnapKeepWorldScale{EAttachmentRule::SnapToTarget, EAttachmentRule::SnapToTarget, EAttachmentRule::KeepWorld};
} // namespace

APawn* AOstraHorse::GetRider() const { return Rider.Get(); }

// The interface pointer was cached at mount time and doesn't notice the rider's destruction, so
// Rider's validity decides whether it may be handed out. Go through this getter rather than the
// field.
IOstraHorseRiderInterface* AOstraHorse::GetRiderInterface() const { return Rider.IsValid() ? RiderInterface : nullptr; }

IOstraHorsePlayerControllerInterface* AOstraHorse::GetPlayerControllerInterface() const
{
    return RiderController.IsValid() ? PlayerControllerInterface : nullptr;
}

bool AOstraHorse::CanRiderMount(ACharacter* InRider, const FOstraHorseRiderMountInfo& InMountInfo) const
{
    const auto* Interface = Cast<IOstraHorseRiderInterface>(InRider);
    return Interface && Interface->CanMountHorse();
}

bool AOstraHorse::CanRiderDismount(const FOstraHorseRiderDismountInfo& InDismountInfo) const
{
    const IOstraHorseRiderInterface* Interface = GetRiderInterface();
    return Interface && Interface->CanDismountHorse(InDismountInfo);
}

// The Blueprint event runs first, then the delegate, and both finish before RiderMount goes on.
// Listeners can therefore change the ride under way, which RiderMount checks for afterwards.
void AOstraHorse::OnRiderMounting(ACharacter* InRider)
{
    BP_OnRiderMounting(InRider);
    OnRiderMountingDelegate.Broadcast(InRider);
}

void AOstraHorse::OnRiderMounted(ACharacter* InRider)
{
    BP_OnRiderMounted(InRider);
    OnRiderMountedDelegate.Broadcast(InRider);
}

void AOstraHorse::OnRiderDismounting(ACharacter* InRider)
{
    BP_OnRiderDismounting(InRider);
    OnRiderDismountingDelegate.Broadcast(InRider);
}

void AOstraHorse::OnRiderDismounted(ACharacter* InRider)
{
    BP_OnRiderDismounted(InRider);
    OnRiderDismountedDelegate.Broadcast(InRider);
}

bool AOstraHorse::RiderMount(ACharacter* InRider, const FOstraHorseRiderMountInfo& InMountInfo)
{
    if (!InRider || HasRider() || InRider == this || !CanRiderMount(InRider, InMountInfo))
    {
        return false;
    }
    // A rider destroyed while mounted may have left its input bound.
    ForgetRider();
    // Set before the mounting events, so that listeners already find the new rider and can
    // dismount it.
    Rider = InRider;
    RiderInterface = Cast<IOstraHorseRiderInterface>(InRider);
    RiderController = InRider->GetController();
    PlayerControllerInterface = Cast<IOstraHorsePlayerControllerInterface>(InRider->GetController());

    OnRiderMounting(InRider);
    // The events may have dismounted or destroyed the rider meanwhile.
    if (Rider.Get() != InRider)
    {
        return false;
    }

    // The snap brings the rider's root onto the capsule; the relative transform set next is then
    // the offset from there.
    InRider->AttachToComponent(GetCapsuleComponent(), SnapKeepWorldScale);
    if (USceneComponent* RiderRoot = InRider->GetRootComponent())
    {
        RiderRoot->SetRelativeTransform(InMountInfo.ActorRelativeTransform);
    }

    USkeletalMeshComponent* RiderMesh = InRider->GetMesh();
    if (RiderMesh)
    {
        // Must be read before the mesh is attached to the horse. Afterwards the relative transform
        // would be measured from the socket and be useless for the return to the rider's capsule.
        DismountMeshRelativeTransform = RiderMesh->GetRelativeTransform();
        if (USkeletalMeshComponent* HorseMesh = GetMesh())
        {
            // The rider's root stays on the capsule while its mesh hangs from the horse's mesh, so
            // that the visible rider follows the horse's animation at the socket.
            RiderMesh->AttachToComponent(HorseMesh, SnapKeepWorldScale, InMountInfo.SocketName);
        }
        RiderMesh->SetRelativeTransform(InMountInfo.MeshRelativeTransform);
    }

    // Kept because RiderDismount has no mount info and must unlink the same layer that was linked
    // here.
    MountAnimLayer = InMountInfo.RiderAnimLayer;
    if (RiderMesh && MountAnimLayer)
    {
        RiderMesh->LinkAnimClassLayers(MountAnimLayer);
    }

    if (UCapsuleComponent* RiderCapsule = InRider->GetCapsuleComponent())
    {
        // A named profile replaces the rider's own, which is saved. Without one, collision is
        // switched off and the saved name becomes None, which tells RiderDismount to switch
        // collision on again instead of restoring a profile.
        if (!InMountInfo.CollisionProfile.IsNone())
        {
            DismountCollisionProfile = RiderCapsule->GetCollisionProfileName();
            RiderCapsule->SetCollisionProfileName(InMountInfo.CollisionProfile);
        }
        else
        {
            DismountCollisionProfile = NAME_None;
            RiderCapsule->SetCollisionEnabled(ECollisionEnabled::NoCollision);
        }
    }

    if (UCharacterMovementComponent* RiderMovement = InRider->GetCharacterMovement())
    {
        // Stops the rider's own movement, which would otherwise work against the attachment.
        RiderMovement->SetMovementMode(EMovementMode::MOVE_None);
    }

    SetupRiderInput();
    OnRiderMounted(InRider);
    return true;
}

void AOstraHorse::SetupRiderInput()
{
    // A rider without a player controller, or with one that lacks the interface, still mounts; it
    // just gives the horse no input.
    auto* PC = Cast<APlayerController>(RiderController.Get());
    const IOstraHorsePlayerControllerInterface* Actions = GetPlayerControllerInterface();
    if (!PC || !Actions)
    {
        return;
    }
    // Made for the first rider who needs it and reused for later ones. Only the bindings come and
    // go.
    if (!InputComponent)
    {
        InputComponent = NewObject<UInputComponent>(this, FInputSettings::GetDefaultInputComponentClass(), FName("HorseInputComponent"));
        AddOwnedComponent(InputComponent);
        InputComponent->RegisterComponent();
    }
    auto* Enhanced = Cast<UEnhancedInputComponent>(InputComponent);
    if (!Enhanced)
    {
        QS_LOG(LogOstraHorse, Warning, "AOstraHorse::SetupRiderInput: %s's input component is no enhanced-input component; the rider's input is not bound",
               GetName().c_str());
        return;
    }
    // Pushed again so that it lands above what the controller holds now, hiding it.
    PC->PopInputComponent(Enhanced);
    Enhanced->bBlockInput = true;
    PC->PushInputComponent(Enhanced);

    const std::pair<const UInputAction*, void (AOstraHorse::*)(const FInputActionValue&)> Bindings[] = {
        {Actions->GetHorseMoveAction(), &AOstraHorse::HandleMoveInput},
        {Actions->GetHorseLookAction(), &AOstraHorse::HandleLookInput},
        {Actions->GetHorseDismountAction(), &AOstraHorse::HandleDismountInput},
    };
    // An action the controller leaves null is skipped. The handles are kept so that
    // RemoveRiderInput can take off just these bindings.
    for (const auto& [Action, Handler] : Bindings)
    {
        if (Action)
        {
            // Through the virtual call, so that a horse's override handles its input.
            InputBindingHandles.push_back(Enhanced->BindAction(Action, ETriggerEvent::Triggered, this, Handler).Handle);
        }
    }
}

void AOstraHorse::HandleMoveInput(const FInputActionValue& Value)
{
    const AController* Controller = RiderController.Get();
    if (!Controller)
    {
        return;
    }
    // Only the yaw of the view steers, so looking up or down doesn't tilt the direction. At a yaw
    // of 90 degrees, a Y of 1 moves the horse along (0, 1, 0).
    const FRotator YawOnly(0.0, Controller->GetControlRotation().Yaw, 0.0);
    const FVector2D Axes = Value.GetAxis2D();
    AddMovementInput(YawOnly.RotateVector(FVector::ForwardVector()), float(Axes.Y));
    AddMovementInput(YawOnly.RotateVector(FVector::RightVector()), float(Axes.X));
}

void AOstraHorse::HandleLookInput(const FInputActionValue& Value)
{
    ACharacter* Character = Rider.Get();
    const IOstraHorsePlayerControllerInterface* Scales = GetPlayerControllerInterface();
    if (Value.GetMagnitudeSq() == 0.0 || !Character || !Scales)
    {
        return;
    }
    const UWorld* World = GetWorld();
    const float DeltaSeconds = World ? World->GetDeltaSeconds() : 0.0f;
    const FVector2D Axes = Value.GetAxis2D();
    // The look input turns the rider's controller, not the horse. Frame time makes the scale a
    // rate per second: a scale of 100 with an X of 0.5 over 0.02 s adds 1.
    Character->AddControllerPitchInput(Scales->GetHorseLookPitchScale() * float(Axes.X) * DeltaSeconds);
    Character->AddControllerYawInput(Scales->GetHorseLookYawScale() * float(Axes.Y) * DeltaSeconds);
}

void AOstraHorse::HandleDismountInput(const FInputActionValue& Value)
{
    // The magnitude is squared, so the threshold stands for a deflection of 0.0001.
    if (Value.GetMagnitudeSq() >= 1e-8)
    {
        RiderDismount(FOstraHorseRiderDismountInfo());
    }
}

bool AOstraHorse::RiderDismount(const FOstraHorseRiderDismountInfo& InDismountInfo)
{
    ACharacter* Character = Rider.Get();
    if (!Character)
    {
        // A rider destroyed while mounted leaves only its input to take back.
        ForgetRider();
        return false;
    }
    OnRiderDismounting(Character);

    Character->DetachFromActor(true);

    USkeletalMeshComponent* RiderMesh = Character->GetMesh();
    UCapsuleComponent* RiderCapsule = Character->GetCapsuleComponent();
    if (RiderMesh)
    {
        if (RiderCapsule)
        {
            // The mesh has to be back on the capsule first, because the saved transform is
            // relative to it.
            RiderMesh->AttachToComponent(RiderCapsule, SnapKeepWorldScale);
        }
        RiderMesh->SetRelativeTransform(DismountMeshRelativeTransform);
        if (MountAnimLayer)
        {
            RiderMesh->UnlinkAnimClassLayers(MountAnimLayer);
        }
    }

    if (RiderCapsule)
    {
        if (!DismountCollisionProfile.IsNone())
        {
            RiderCapsule->SetCollisionProfileName(DismountCollisionProfile);
        }
        else
        {
            RiderCapsule->SetCollisionEnabled(ECollisionEnabled::QueryAndPhysics);
        }
    }

    if (UCharacterMovementComponent* RiderMovement = Character->GetCharacterMovement())
    {
        // The rider comes back walking, whatever its movement mode was before it mounted.
        RiderMovement->SetMovementMode(EMovementMode::MOVE_Walking);
    }

    RemoveRiderInput();
    // Rider is still set while these listeners run, so GetRider answers them; it is cleared only
    // afterwards.
    OnRiderDismounted(Character);
    ForgetRider();
    return true;
}

void AOstraHorse::ForgetRider()
{
    // Has to come first, as it reads the controller and interface fields that the next lines
    // clear.
    RemoveRiderInput();
    Rider = nullptr;
    RiderController = nullptr;
    RiderInterface = nullptr;
    PlayerControllerInterface = nullptr;
}

void AOstraHorse::RemoveRiderInput()
{
    auto* Enhanced = Cast<UEnhancedInputComponent>(InputComponent);
    // The interface pointer is only tested here as a sign that input may have been bound. It isn't
    // called through, so it may have outlived its controller.
    if (PlayerControllerInterface && Enhanced)
    {
        for (uint32 Handle : InputBindingHandles)
        {
            Enhanced->RemoveBindingByHandle(Handle);
        }
    }
    InputBindingHandles.clear();
    if (auto* PC = Cast<APlayerController>(RiderController.Get()); PC && InputComponent)
    {
        PC->PopInputComponent(InputComponent);
    }
}
