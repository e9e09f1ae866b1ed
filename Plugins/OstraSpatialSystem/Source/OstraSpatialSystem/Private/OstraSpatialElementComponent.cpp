/*
 * Registers its actor with the spatial index while the component is in play. BeginPlay picks the
 * definition, then either leaves a standalone impostor in the index and destroys the actor, or
 * adds a proxy element that reads location, extent and tags back from this component. Movement of
 * the root component refreshes the element's bounds if the definition asks for it. EndPlay undoes
 * the tracking and the registration, so the index keeps no pointer to an ended component.
 */
#include "OstraSpatialElementComponent.h"
#include "Framework/Actor.h"
#include "Framework/SceneComponent.h"
#include "Object/ClassRegistration.h"
#include "OstraSpatialElementDefinition.h"
#include "OstraSpatialLog.h"
#include "OstraSpatialSubsystem.h"

QS_IMPLEMENT_CLASS(UOstraSpatialElementComponent, "OstraSpatialSystem", [](auto& C) {
    C.template Interface<IOstraSpatialElementProxyInterface>();
    QS_PROPERTY(C, AssetDefinition);
    QS_PROPERTY(C, CustomDefinition, EPropertyFlags::Instanced);
    QS_PROPERTY(C, DefinitionPtr, EPropertyFlags::Transient);
})

void UOstraSpatialElementComponent::BeginPlay()
{
    Super::BeginPlay();
    DefinitionPtr = CustomDefinition;
    // An asset definition wins over the inline one if both are set.
    if (AssetDefinition)
    {
        // The class's default object, not a copy: all components with this asset share it, so it
        // must not be changed for one actor.
        auto* Shared = const_cast<UOstraSpatialElementDefinition_Blueprint*>(AssetDefinition.GetDefaultObject());
        // Standalone elements keep plain pointers to it for the rest of the run.
        Shared->AddToRoot();
        DefinitionPtr = Shared;
    }
    if (!DefinitionPtr)
    {
        return;
    }
    AActor* Owner = GetOwner();
    UOstraSpatialSubsystem* Spatial = UOstraSpatialSubsystem::Instance.Get();
    if (DefinitionPtr->bReplaceActorWithImpostor)
    {
        if (Spatial)
        {
            // The impostor outlives the component: the index keeps it (and a copy of an inline definition). A
            // definition without a shape is refused there, with its warning; the actor goes all the same.
            Spatial->AddStandaloneElement(DefinitionPtr, GetProxyLocation());
        }
        if (Owner)
        {
            Owner->Destroy();
        }
        // Element stays null on this path, so EndPlay has nothing to remove and the impostor stays
        // in the index.
        return;
    }
    if (!DefinitionPtr->GetShape())
    {
        QS_LOG(LogOstraSpatial, Warning, "UOstraSpatialElementComponent::BeginPlay: %s: definition %s has no shape; nothing registered",
               GetPathName().c_str(), DefinitionPtr->GetPathName().c_str());
        return;
    }
    if (!Spatial)
    {
        return;
    }
    // The component passes itself as the proxy, and its getters read DefinitionPtr, so the
    // definition has to be chosen before this call.
    Element = Spatial->AddProxyElement(this, DefinitionPtr->Layers);
    // Remembers which subsystem holds the element, as the current instance may be another one by
    // the time of EndPlay.
    ElementOwner = Spatial;
    USceneComponent* Root = Owner ? Owner->GetRootComponent() : nullptr;
    if (Element && DefinitionPtr->bAutoTrackMovement && Root)
    {
        TransformUpdatedHandle = Root->TransformUpdated.AddUObject(this, &UOstraSpatialElementComponent::OnRootTransformUpdated);
    }
}

void UOstraSpatialElementComponent::EndPlay(EEndPlayReason Reason)
{
    AActor* Owner = GetOwner();
    // Unbinds from the root the owner has now, and only if movement was tracked.
    if (USceneComponent* Root = Owner ? Owner->GetRootComponent() : nullptr; Root && TransformUpdatedHandle.IsValid())
    {
        Root->TransformUpdated.Remove(TransformUpdatedHandle);
    }
    TransformUpdatedHandle.Reset();
    if (Element)
    {
        // Only the index that holds it: after that one ended, the record is gone.
        if (auto* Spatial = Cast<UOstraSpatialSubsystem>(ElementOwner.Get()))
        {
            Spatial->RemoveElement(Element);
        }
        Element = nullptr;
    }
    Super::EndPlay(Reason);
}

void UOstraSpatialElementComponent::OnRootTransformUpdated(USceneComponent*)
{
    auto* Spatial = Cast<UOstraSpatialSubsystem>(ElementOwner.Get());
    // A movement can arrive when the index no longer holds the element, so the pointer is used
    // only after the index confirms it.
    if (Element && Spatial && Spatial->HoldsElement(Element))
    {
        Element->UpdateBounds();
    }
}

FVector UOstraSpatialElementComponent::GetProxyLocation() const
{
    const AActor* Owner = GetOwner();
    const USceneComponent* Root = Owner ? Owner->GetRootComponent() : nullptr;
    // An actor without a root component counts as being at the origin.
    return Root ? Root->GetComponentLocation() : FVector::ZeroVector();
}

FVector UOstraSpatialElementComponent::GetProxyExtent() const
{
    const FOstraSpatialElementShape* Shape = DefinitionPtr ? DefinitionPtr->GetShape() : nullptr;
    return Shape ? Shape->GetExtent() : FVector::ZeroVector();
}

const FGameplayTagContainer* UOstraSpatialElementComponent::GetProxyTags() const { return DefinitionPtr ? &DefinitionPtr->Tags : nullptr; }

AActor* UOstraSpatialElementComponent::GetProxyActor() const { return GetOwner(); }

UOstraSpatialElementDefinition* UOstraSpatialElementComponent::GetProxyDefinition() const { return DefinitionPtr; }
