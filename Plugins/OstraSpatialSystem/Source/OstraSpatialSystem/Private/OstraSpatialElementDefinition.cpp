/*
 * Registers the shapes and definitions of spatial elements with the object system, so that their
 * listed properties are known to it. Shape and tags belong to the abstract base; layers, impostor
 * replacement and movement tracking come with the complex definition, and the Blueprint one lists
 * nothing of its own.
 */
#include "OstraSpatialElementDefinition.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FOstraSpatialElementShape, "OstraSpatialSystem")
QS_IMPLEMENT_STRUCT(FOstraSpatialElementShape_Point, "OstraSpatialSystem")
QS_IMPLEMENT_STRUCT(FOstraSpatialElementShape_Sphere, "OstraSpatialSystem", [](auto& S) { QS_PROPERTY(S, Radius); })
QS_IMPLEMENT_STRUCT(FOstraSpatialElementShape_Box, "OstraSpatialSystem", [](auto& S) { QS_PROPERTY(S, Size); })
QS_IMPLEMENT_ABSTRACT_CLASS(UOstraSpatialElementDefinition, "OstraSpatialSystem", [](auto& C) {
    QS_PROPERTY(C, Shape);
    QS_PROPERTY(C, Tags);
})
QS_IMPLEMENT_CLASS(UOstraSpatialElementDefinition_Complex, "OstraSpatialSystem", [](auto& C) {
    QS_PROPERTY(C, Layers);
    QS_PROPERTY(C, bReplaceActorWithImpostor);
    QS_PROPERTY(C, bAutoTrackMovement);
})
QS_IMPLEMENT_CLASS(UOstraSpatialElementDefinition_Blueprint, "OstraSpatialSystem")
