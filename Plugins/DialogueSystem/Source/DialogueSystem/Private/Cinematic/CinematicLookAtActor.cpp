/*
 * Registers the look-at target structs and the actor class with reflection, and builds the actor
 * from a scene root, a mesh and a quest component. Only the members named in QS_PROPERTY are
 * registered here.
 */
#include "Cinematic/CinematicLookAtActor.h"
#include "Cinematic/LookAtTargetSettings.h"
#include "Framework/StaticMeshComponent.h"
#include "Object/ClassRegistration.h"
#include "QuestComponent.h"

QS_IMPLEMENT_STRUCT(FLookAtTargetSettings, "DialogueSystem", [](auto& S) { QS_PROPERTY(S, PositionByType); })
QS_IMPLEMENT_STRUCT(FAdjustableLookAtTarget, "DialogueSystem", [](auto& S) { QS_PROPERTY(S, TargetTag); })
QS_IMPLEMENT_STRUCT(FAutoLookAtTargetKey, "DialogueSystem", [](auto& S) {
    QS_PROPERTY(S, Target);
    QS_PROPERTY(S, OwnerTag);
})

QS_IMPLEMENT_CLASS(ACinematicLookAtActor, "DialogueSystem", [](auto& C) {
    QS_PROPERTY(C, StaticMeshComponent);
    QS_PROPERTY(C, Type);
    QS_PROPERTY(C, OwnerTag);
    QS_PROPERTY(C, QuestComponent);
})

ACinematicLookAtActor::ACinematicLookAtActor()
{
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("SceneRoot"));
    StaticMeshComponent = CreateDefaultSubobject<UStaticMeshComponent>("StaticMeshComponent");
    // The root has to be set before this, because the mesh attaches to whatever GetRootComponent
    // returns at this moment.
    StaticMeshComponent->SetupAttachment(GetRootComponent());
    QuestComponent = CreateDefaultSubobject<UQuestComponent>("QuestComponent");
}
