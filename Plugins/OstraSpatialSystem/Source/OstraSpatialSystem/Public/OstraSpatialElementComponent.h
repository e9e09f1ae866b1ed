#pragma once
// Puts its actor into the spatial index without code. At BeginPlay it takes its definition (the default object of
// AssetDefinition when that is set, else CustomDefinition) and either registers the actor as a proxy element in the
// definition's layers, following its moves with bAutoTrackMovement, or, with bReplaceActorWithImpostor, leaves a
// standalone element at the actor's place and destroys the actor. EndPlay removes the proxy element; an impostor
// stays until the index ends. A definition whose Shape holds no shape registers nothing (a warning names it).
#include "Core/Delegate.h"
#include "Framework/ActorComponent.h"
#include "Object/SubclassOf.h"
#include "OstraSpatialElementProxyInterface.h"

class USceneComponent;
class UOstraSpatialElementDefinition;
class UOstraSpatialElementDefinition_Blueprint;
class UOstraSpatialElementDefinition_Complex;
struct FOstraSpatialElement;

class UOstraSpatialElementComponent : public UActorComponent, public IOstraSpatialElementProxyInterface
{
    QS_CLASS(UOstraSpatialElementComponent, UActorComponent)
public:
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

    // The owner's root location (the zero vector without a root), the definition's shape extent, this component,
    // the definition's tags, the owner and the definition.
    FVector GetProxyLocation() const override;
    FVector GetProxyExtent() const override;
    UObject* GetProxyObject() const override { return const_cast<UOstraSpatialElementComponent*>(this); }
    const FGameplayTagContainer* GetProxyTags() const override;
    AActor* GetProxyActor() const override;
    UOstraSpatialElementDefinition* GetProxyDefinition() const override;

    // A definition class shared by many actors; wins over CustomDefinition.
    TSubclassOf<UOstraSpatialElementDefinition_Blueprint> AssetDefinition;
    // A definition made inline on the component.
    UOstraSpatialElementDefinition_Complex* CustomDefinition = nullptr;
    // The definition in use, chosen at BeginPlay.
    UOstraSpatialElementDefinition_Complex* DefinitionPtr = nullptr;
    FDelegateHandle TransformUpdatedHandle;
    // The registered proxy element; none otherwise.
    FOstraSpatialElement* Element = nullptr;

private:
    void OnRootTransformUpdated(USceneComponent* Root);
    // The subsystem that holds Element.
    TWeakObjectPtr<UObject> ElementOwner;
};
