#pragma once
// What designers author about a spatial element: its shape and tags, and for elements that join layers by
// themselves (element components, impostors) the layers and what the component does with its actor.
#include "Core/Math.h"
#include "Object/InstancedStruct.h"
#include "Object/Object.h"
#include "Tags/GameplayTagContainer.h"

// The half size a shape gives an element's box.
struct FOstraSpatialElementShape
{
    QS_STRUCT(FOstraSpatialElementShape)
    virtual ~FOstraSpatialElementShape() = default;
    virtual FVector GetExtent() const { return FVector(1.0, 1.0, 1.0); }
};

struct FOstraSpatialElementShape_Point : FOstraSpatialElementShape
{
    QS_DERIVED_STRUCT(FOstraSpatialElementShape_Point, FOstraSpatialElementShape)
    FVector GetExtent() const override { return FVector(double(0.01f)); }
};

struct FOstraSpatialElementShape_Sphere : FOstraSpatialElementShape
{
    QS_DERIVED_STRUCT(FOstraSpatialElementShape_Sphere, FOstraSpatialElementShape)
    FVector GetExtent() const override { return FVector(double(Radius)); }
    // Centimetres.
    float Radius = 50.0f;
};

struct FOstraSpatialElementShape_Box : FOstraSpatialElementShape
{
    QS_DERIVED_STRUCT(FOstraSpatialElementShape_Box, FOstraSpatialElementShape)
    FVector GetExtent() const override { return Size * 0.5; }
    // Full size in centimetres.
    FVector Size = FVector(100.0, 100.0, 100.0);
};

class UOstraSpatialElementDefinition : public UObject
{
    QS_CLASS(UOstraSpatialElementDefinition, UObject)
public:
    // The shape Shape holds; null when it holds none or a structure that is no shape (such a definition has no
    // shape: the index refuses standalone elements of it and the element component registers nothing).
    const FOstraSpatialElementShape* GetShape() const { return Shape.GetPtr<FOstraSpatialElementShape>(); }

    // One FOstraSpatialElementShape kind.
    FInstancedStruct Shape;
    // What the tag criteria of queries test.
    FGameplayTagContainer Tags;
};

class UOstraSpatialElementDefinition_Complex : public UOstraSpatialElementDefinition
{
    QS_CLASS(UOstraSpatialElementDefinition_Complex, UOstraSpatialElementDefinition)
public:
    // The layers an element of this definition joins (by exact tag).
    FGameplayTagContainer Layers;
    // The element component leaves a standalone element at the actor's place and destroys the actor.
    bool bReplaceActorWithImpostor = false;
    // The element component's proxy element follows its actor's moves.
    bool bAutoTrackMovement = false;
};

// Designers derive content classes from it; an element component uses such a class's default object.
class UOstraSpatialElementDefinition_Blueprint : public UOstraSpatialElementDefinition_Complex
{
    QS_CLASS(UOstraSpatialElementDefinition_Blueprint, UOstraSpatialElementDefinition_Complex)
};
