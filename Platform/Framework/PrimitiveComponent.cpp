#include "Framework/PrimitiveComponent.h"
#include "Framework/CollisionProfile.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UPrimitiveComponent, "Engine", [](auto& C) {
    QS_PROPERTY(C, bSelectable);
    QS_PROPERTY(C, CollisionProfileName);
    QS_PROPERTY(C, ObjectType);
    QS_PROPERTY(C, CollisionEnabled);
})

ICollisionScene* UPrimitiveComponent::GetScene() const
{
    UWorld* World = IsRegistered() ? GetWorld() : nullptr;
    return World ? World->GetCollisionScene() : nullptr;
}

void UPrimitiveComponent::NotifyCollisionChanged()
{
    if (ICollisionScene* Scene = GetScene())
    {
        Scene->UpdateComponent(this);
    }
}

void UPrimitiveComponent::SetCollisionObjectType(ECollisionChannel Channel)
{
    ObjectType = Channel;
    NotifyCollisionChanged();
}

void UPrimitiveComponent::SetCollisionEnabled(ECollisionEnabled NewEnabled)
{
    CollisionEnabled = NewEnabled;
    NotifyCollisionChanged();
}

void UPrimitiveComponent::SetCollisionResponseToChannel(ECollisionChannel Channel, ECollisionResponse Response)
{
    CollisionResponses.SetResponse(Channel, Response);
    NotifyCollisionChanged();
}

void UPrimitiveComponent::SetCollisionResponseToAllChannels(ECollisionResponse Response)
{
    CollisionResponses.SetAllChannels(Response);
    NotifyCollisionChanged();
}

void UPrimitiveComponent::SetCollisionProfileName(FName ProfileName)
{
    const FCollisionResponseTemplate* Profile = UCollisionProfile::Get()->FindProfile(ProfileName);
    if (!Profile)
    {
        QS_LOG(LogCollision, Warning, "%s: %s has no collision profile %s; its collision stays as it was", __func__, GetPathName().c_str(), ProfileName.ToString().c_str());
        return;
    }
    CollisionProfileName = ProfileName;
    ObjectType = Profile->ObjectType;
    CollisionEnabled = Profile->CollisionEnabled;
    CollisionResponses = Profile->ResponseToChannels;
    NotifyCollisionChanged();
}

void UPrimitiveComponent::RecreatePhysicsState()
{
    if (ICollisionScene* Scene = GetScene())
    {
        Scene->RemoveComponent(this);
        Scene->AddComponent(this);
    }
}

void UPrimitiveComponent::OnRegister()
{
    USceneComponent::OnRegister();
    // A profile named by content takes effect as the component enters its world.
    if (!CollisionProfileName.IsNone())
    {
        if (const FCollisionResponseTemplate* Profile = UCollisionProfile::Get()->FindProfile(CollisionProfileName))
        {
            ObjectType = Profile->ObjectType;
            CollisionEnabled = Profile->CollisionEnabled;
            CollisionResponses = Profile->ResponseToChannels;
        }
    }
    if (ICollisionScene* Scene = GetScene())
    {
        Scene->AddComponent(this);
    }
}

void UPrimitiveComponent::OnUnregister()
{
    if (ICollisionScene* Scene = GetScene())
    {
        Scene->RemoveComponent(this);
    }
    USceneComponent::OnUnregister();
}

void UPrimitiveComponent::OnUpdateTransform()
{
    USceneComponent::OnUpdateTransform();
    NotifyCollisionChanged();
}

bool UPrimitiveComponent::LineTraceComponent(FHitResult& OutHit, const FVector& Start, const FVector& End, const FCollisionQueryParams& Params) const
{
    OutHit = FHitResult(Start, End);
    const ICollisionScene* Scene = GetScene();
    return Scene && Scene->LineTraceComponent(OutHit, this, Start, End, Params);
}

bool UPrimitiveComponent::ComputePenetration(FMTDResult& OutMTD, const FCollisionShape& Shape, const FVector& Position, const FQuat& Rotation) const
{
    const ICollisionScene* Scene = GetScene();
    double Distance = 0.0;
    if (!Scene || !Scene->ComputePenetration(OutMTD.Direction, Distance, this, Shape, Position, Rotation))
    {
        return false;
    }
    OutMTD.Distance = float(Distance);
    return true;
}

bool UPrimitiveComponent::GetSquaredDistanceToCollision(const FVector& Point, float& OutSquaredDistance, FVector& OutClosestPoint) const
{
    const ICollisionScene* Scene = GetScene();
    const double Squared = Scene ? Scene->GetSquaredDistanceToCollision(this, Point, OutClosestPoint) : -1.0;
    if (Squared < 0.0)
    {
        return false;
    }
    OutSquaredDistance = float(Squared);
    return true;
}
