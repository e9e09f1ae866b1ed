#pragma once
// A rideable horse. A character that implements the rider interface mounts it: the rider actor is attached to the
// horse, the rider's mesh to a socket of the horse's mesh, an anim layer is linked into the rider's animation, the
// rider's collision and movement are switched off, and the rider's player controller gets the horse's input
// component, blocking what lies below it, with the move, look and dismount actions its controller names. The
// dismount undoes each step. The horse moves with UOstraHorseMovement and animates with UOstraHorseAnimInstance.
//
// Free (no rider) -> mounted (RiderMount) -> free (RiderDismount). A second mount while ridden does nothing. Game
// thread.
#include "Animation/AnimInstance.h"
#include "Core/ScriptDelegate.h"
#include "Framework/Character.h"
#include "Object/SubclassOf.h"
#include "Object/WeakObjectPtr.h"
#include "OstraHorseRiderInterface.h"

#include <vector>

class AController;
class IOstraHorsePlayerControllerInterface;
struct FInputActionValue;

// How a rider sits on the horse.
struct FOstraHorseRiderMountInfo
{
    QS_STRUCT(FOstraHorseRiderMountInfo)

    // Socket of the horse's mesh the rider's mesh is attached to.
    FName SocketName;
    // The rider mesh's transform in that socket.
    FTransform MeshRelativeTransform;
    // The rider actor's transform relative to the horse's capsule.
    FTransform ActorRelativeTransform;
    // The rider capsule's profile while mounted; None switches the capsule's collision off instead.
    FName CollisionProfile;
    // Linked into the rider's animation while mounted; none links nothing.
    TSubclassOf<UAnimInstance> RiderAnimLayer;
};

// Each is broadcast with the rider.
using FVantrelHorseOnRiderMountingDelegate = TScriptMulticastDelegate<void(ACharacter*)>;
using FVantrelHorseOnRiderMountedDelegate = TScriptMulticastDelegate<void(ACharacter*)>;
using FVantrelHorseOnRiderDismountingDelegate = TScriptMulticastDelegate<void(ACharacter*)>;
using FVantrelHorseOnRiderDismountedDelegate = TScriptMulticastDelegate<void(ACharacter*)>;

class AOstraHorse : public ACharacter
{
    QS_CLASS(AOstraHorse, ACharacter)
public:
    // Mounting is about to happen (before any attachment); mounting is done (after the input is bound);
    // dismounting starts; dismounting is done (before the rider is forgotten).
    FVantrelHorseOnRiderMountingDelegate OnRiderMountingDelegate;
    FVantrelHorseOnRiderMountedDelegate OnRiderMountedDelegate;
    FVantrelHorseOnRiderDismountingDelegate OnRiderDismountingDelegate;
    FVantrelHorseOnRiderDismountedDelegate OnRiderDismountedDelegate;

    // Mounts the rider when CanRiderMount allows, the horse is free and the rider is set. Answers whether the
    // rider was mounted.
    bool RiderMount(ACharacter* InRider, const FOstraHorseRiderMountInfo& InMountInfo);
    // Undoes the mount. Answers whether there was a rider to dismount; the record is not read.
    bool RiderDismount(const FOstraHorseRiderDismountInfo& InDismountInfo);
    APawn* GetRider() const;
    bool HasRider() const { return Rider.IsValid(); }

    ACharacter* GetRiderCharacter() const { return Rider.Get(); }
    AController* GetRiderController() const { return RiderController.Get(); }
    // Null without a rider (or a controller that does not implement the interface).
    IOstraHorseRiderInterface* GetRiderInterface() const;
    IOstraHorsePlayerControllerInterface* GetPlayerControllerInterface() const;
    // The rider capsule's profile before the mount; None when the mount switched its collision off.
    FName DismountCollisionProfile;
    // The rider mesh's relative transform before the mount.
    FTransform DismountMeshRelativeTransform;
    // The anim layer linked into the rider while mounted.
    TSubclassOf<UAnimInstance> MountAnimLayer;
    // The handles of the move, look and dismount bindings made at the mount (a null action binds nothing).
    const std::vector<uint32>& GetInputBindingHandles() const { return InputBindingHandles; }

    // --- operations a horse may change ---
    // False for a null rider or one without the rider interface; else the rider's CanMountHorse.
    virtual bool CanRiderMount(ACharacter* InRider, const FOstraHorseRiderMountInfo& InMountInfo) const;
    // False without a rider; else the rider's CanDismountHorse with the same record.
    virtual bool CanRiderDismount(const FOstraHorseRiderDismountInfo& InDismountInfo) const;
    // Each raises its script event with the rider, then broadcasts its multicast event.
    virtual void OnRiderMounting(ACharacter* InRider);
    virtual void OnRiderMounted(ACharacter* InRider);
    virtual void OnRiderDismounting(ACharacter* InRider);
    virtual void OnRiderDismounted(ACharacter* InRider);
    // Two axes: Y pushes along the rider's control yaw, X to its right.
    virtual void HandleMoveInput(const FInputActionValue& Value);
    // Two axes: X turns the rider's view up or down by the pitch scale, Y sideways by the yaw scale, per second.
    virtual void HandleLookInput(const FInputActionValue& Value);
    // Any value that is not zero dismounts.
    virtual void HandleDismountInput(const FInputActionValue& Value);

    // --- script events ---
    virtual void BP_OnRiderMounting(ACharacter* InRider) {}
    virtual void BP_OnRiderMounted(ACharacter* InRider) {}
    virtual void BP_OnRiderDismounting(ACharacter* InRider) {}
    virtual void BP_OnRiderDismounted(ACharacter* InRider) {}

private:
    void SetupRiderInput();
    void RemoveRiderInput();
    // Takes back any input still bound and clears the rider's references.
    void ForgetRider();

    TWeakObjectPtr<ACharacter> Rider;
    TWeakObjectPtr<AController> RiderController;
    // Valid only while the weak pointers above are.
    IOstraHorseRiderInterface* RiderInterface = nullptr;
    IOstraHorsePlayerControllerInterface* PlayerControllerInterface = nullptr;
    std::vector<uint32> InputBindingHandles;
};
