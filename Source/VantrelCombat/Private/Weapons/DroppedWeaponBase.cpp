/*
 * Turns a held weapon into a loose physics object that is thrown away from its owner and reports
 * its impacts. InitFromWeapon copies the look, place and sound tag of the weapon, starts the
 * simulation, applies random impulses and binds the events; OnWeaponHit then filters the
 * collisions by strength and time before broadcasting them. The drop lives no longer than the pawn
 * it came from, and EndPlay undoes the bindings.
 */
#include "Weapons/DroppedWeaponBase.h"
#include "Core/Random.h"
#include "Framework/CollisionQueries.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Pawn.h"
#include "Framework/StaticMeshComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Settings/VantrelCombatSettings.h"
#include "Weapons/WeaponBase.h"

QS_IMPLEMENT_CLASS(ADroppedWeaponBase, "VantrelCombat", [](auto& C) { QS_PROPERTY(C, Mesh); })

ADroppedWeaponBase::ADroppedWeaponBase()
{
    // The mesh is the root, so the actor's own location follows the simulated body.
    Mesh = CreateDefaultSubobject<UStaticMeshComponent>("Mesh");
    SetRootComponent(Mesh);
}

namespace
{
// -400 to 400 from one draw of the shared generator.
double AngularDraw()
{
    // The mask keeps 15 bits, 0 to 32767, and the factor scales that to 0 to 800. A draw of 16384
    // gives 400 and so an impulse of 0.
    const int32 R = int32(double(FMath::Rand() & 0x7FFF) * 0.024445325);
    return R < 800 ? double(R - 400) : 400.0;
}
// Base plus 0 to 49 from one draw; a draw that reaches 50 gives base + 50.
double LinearDraw(double Base)
{
    // A draw of 16384 scales to 25, so a base of 100 gives 125.
    const int32 R = int32(double(FMath::Rand() & 0x7FFF) * 0.001556444);
    return R < 50 ? Base + R : Base + 50.0;
}
} // namespace

void ADroppedWeaponBase::InitFromWeapon(AWeaponBase* Weapon)
{
    // A repeated call must first let go of the earlier owner, or that pawn's destruction would
    // still destroy this drop.
    if (AActor* Previous = OwnerActor.Get())
    {
        Previous->OnDestroyed.Remove(OwnerDestroyedHandle);
    }
    OwnerActor.Reset();
    APawn* Owner = Weapon ? Weapon->OwningPawn.Get() : nullptr;
    // Without a valid weapon and owner the drop stays uninitialised: no mesh, physics or bindings
    // are set by this call.
    if (!IsValid(Weapon) || !IsValid(Owner))
    {
        return;
    }
    SoundTag = Weapon->WeaponSoundTag;
    // The lowest double makes the first strong impact pass the cooldown whatever the world time
    // is.
    LastImpactTime = std::numeric_limits<double>::lowest();
    OwnerActor = Owner;
    OwnerDestroyedHandle = Owner->OnDestroyed.AddUObject(this, &ADroppedWeaponBase::OnOwnerDestroyed);
    Mesh->SetWorldTransform(Weapon->BaseMesh->GetComponentTransform());
    Mesh->SetStaticMesh(Weapon->BaseMesh->GetStaticMesh());
    // Simulation has to be on before the impulses below, which act on a simulating body.
    Mesh->SetSimulatePhysics(true);
    Mesh->SetCollisionProfileName("Ragdoll");
    // The draws in this order: the three angular components, then the vertical and the horizontal strengths.
    const double AngularX = AngularDraw();
    const double AngularY = AngularDraw();
    const double AngularZ = AngularDraw();
    Mesh->AddAngularImpulseInDegrees(FVector(AngularX, AngularY, AngularZ));
    // The throw is horizontal from the owner towards the blade, plus the upward part. An offset of
    // (30, 40, 90) flattens to (30, 40, 0) and normalises to (0.6, 0.8, 0); with Out at 220 the
    // impulse is (132, 176, Up).
    FVector Away = Weapon->HitCollider->GetComponentLocation() - Owner->GetActorLocation();
    Away.Z = 0.0;
    const double Up = LinearDraw(100.0);
    const double Out = LinearDraw(200.0);
    Mesh->AddImpulse(FVector(0, 0, 1) * Up + Away.GetSafeNormal() * Out);
    // A simulated body raises OnComponentHit only with this notification on.
    Mesh->SetNotifyRigidBodyCollision(true);
    HitHandle = Mesh->OnComponentHit.AddUObject(this, &ADroppedWeaponBase::OnWeaponHit);
}

void ADroppedWeaponBase::OnOwnerDestroyed(AActor* DestroyedActor) { Destroy(); }

void ADroppedWeaponBase::OnWeaponHit(UPrimitiveComponent*, AActor*, UPrimitiveComponent*, const FVector& NormalImpulse, const FHitResult& Hit)
{
    const UVantrelCombatSettings* Settings = GetDefault<UVantrelCombatSettings>();
    const float Strength = float(NormalImpulse.Size());
    if (Strength < Settings->MinImpactImpulseStrength)
    {
        return;
    }
    const double Now = GetWorld() ? GetWorld()->GetTimeSeconds() : 0.0;
    // Only a broadcast impact restarts the cooldown; weaker hits returned above and leave the time
    // untouched. With a cooldown of 0.5, a hit at 2.0 is reported, one at 2.3 is dropped and one
    // at 2.5 is reported.
    if (Now - LastImpactTime >= Settings->ImpactDelegateCooldown)
    {
        LastImpactTime = Now;
        OnDroppedWeaponImpact.Broadcast(SoundTag, Strength, Hit.Location);
    }
}

void ADroppedWeaponBase::EndPlay(EEndPlayReason Reason)
{
    Super::EndPlay(Reason);
    if (AActor* Owner = OwnerActor.Get())
    {
        Owner->OnDestroyed.Remove(OwnerDestroyedHandle);
    }
    Mesh->OnComponentHit.Remove(HitHandle);
}
