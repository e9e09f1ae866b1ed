/*
 * Builds the actors that mark quest areas in a level: a box, a sphere and a brush volume. Box and
 * sphere share a base that creates two shapes, an inner one for the trigger itself and a larger
 * one around it for notices. Each subclass passes its shape class to the base constructor, then
 * sizes the inner shape and derives the outer one from it through GrowNoticeShape. The actors
 * handle no overlaps themselves; their quest trigger component fetches the shapes through the
 * getters and binds to them.
 */
#include "Quest/QuestTrigger.h"
#include "Framework/BoxComponent.h"
#include "Framework/SphereComponent.h"
#include "Framework/TriggerVolume.h"
#include "Object/ClassRegistration.h"
#include "Quest/QuestTriggerBox.h"
#include "Quest/QuestTriggerComponent.h"
#include "Quest/QuestTriggerSphere.h"
#include "Quest/QuestVolume.h"
#include "QuestComponent.h"
#include "QuestSettings.h"

namespace
{
// Used by both AQuestTrigger and AQuestVolume, so a property added here has to exist under the
// same name in each.
template <typename TBuilder>
void RegisterTriggerComponents(TBuilder& C)
{
    C.template Interface<IQuestTriggerInterface>();
    QS_PROPERTY(C, QuestComponent);
    QS_PROPERTY(C, QuestTriggerComponent);
}

float NoticeOffset() { return GetDefault<UQuestSettings>()->TriggerNoticeCollisionOffset; }

// A trigger's shape: static, shown in game when its actor is, no step-up and no part in navigation.
void SetUpTriggerShape(UShapeComponent& Shape, const char* Profile, FColor Color)
{
    Shape.SetMobility(EComponentMobility::Static);
    Shape.bHiddenInGame = false;
    Shape.SetCollisionProfileName(FName(Profile));
    Shape.CanCharacterStepUpOn = ECanBeCharacterBase::ECB_No;
    Shape.SetCanEverAffectNavigation(false);
    Shape.ShapeColor = Color;
}

// Shared by every quest trigger actor: never ticks, and its shapes find their overlaps as its level streams in.
void SetUpTriggerActor(AActor& Actor)
{
    Actor.PrimaryActorTick.bCanEverTick = false;
    Actor.bGenerateOverlapEventsDuringLevelStreaming = true;
}
} // namespace

QS_IMPLEMENT_ABSTRACT_CLASS(AQuestTrigger, "Quillstone", [](auto& C) {
    RegisterTriggerComponents(C);
    QS_PROPERTY(C, CollisionComponent);
    QS_PROPERTY(C, NoticeCollisionComponent);
})
QS_IMPLEMENT_CLASS(AQuestTriggerBox, "Quillstone")
QS_IMPLEMENT_CLASS(AQuestTriggerSphere, "Quillstone")
QS_IMPLEMENT_CLASS(AQuestVolume, "Quillstone", [](auto& C) {
    RegisterTriggerComponents(C);
    QS_PROPERTY(C, BrushComponent);
})

AQuestTrigger::AQuestTrigger(UClass* ShapeClass)
{
    SetUpTriggerActor(*this);
    // The shapes themselves are not hidden in game, so this actor flag is what keeps them out of
    // sight.
    SetActorHiddenInGame(true);
    bCanBeDamaged = false;
    QuestComponent = CreateDefaultSubobject<UQuestComponent>(FName("QuestComponent"));
    QuestTriggerComponent = CreateDefaultSubobject<UQuestTriggerComponent>(FName("QuestTriggerComponent"));
    // Declared as the general shape type but created as ShapeClass. The static casts in the
    // subclasses rely on it, so a subclass must pass the same class that it casts to.
    CollisionComponent = CreateDefaultSubobject<UShapeComponent>(FName("CollisionComp"), ShapeClass);
    SetUpTriggerShape(*CollisionComponent, "PawnTrigger", FColor{100, 255, 100, 255});
    SetRootComponent(CollisionComponent);
    NoticeCollisionComponent = CreateDefaultSubobject<UShapeComponent>(FName("NoticeCollisionComp"), ShapeClass);
    SetUpTriggerShape(*NoticeCollisionComponent, "PlayerPawnTrigger", FColor{100, 255, 255, 255});
    // Attached to the inner shape, which is the root, so the notice area moves with the trigger.
    NoticeCollisionComponent->SetupAttachment(CollisionComponent);
}

// Loading can replace the inner size that the constructor set, so the outer shape is derived again
// once the loaded values are in place.
void AQuestTrigger::PostLoad()
{
    Super::PostLoad();
    UpdateNoticeShape();
}

UPrimitiveComponent* AQuestTrigger::GetCollisionComponent() const { return CollisionComponent; }
UPrimitiveComponent* AQuestTrigger::GetNoticeCollisionComponent() const { return NoticeCollisionComponent; }

void AQuestTrigger::UpdateNoticeShape()
{
    // GrowNoticeShape dereferences both shapes without a check, so this test has to come first.
    if (!CollisionComponent || !NoticeCollisionComponent)
    {
        return;
    }
    GrowNoticeShape(NoticeOffset());
    // Follows the resize, because the bounds depend on the size just set.
    NoticeCollisionComponent->UpdateBounds();
    NoticeCollisionComponent->MarkRenderStateDirty();
    NoticeCollisionComponent->SetRelativeScale3D(CollisionComponent->GetRelativeTransform().GetScale3D());
}

AQuestTriggerBox::AQuestTriggerBox() : AQuestTrigger(UBoxComponent::StaticClass())
{
    auto* Box = static_cast<UBoxComponent*>(CollisionComponent);
    Box->SetBoxExtent(FVector(200.0, 200.0, 200.0));
    Box->LineThickness = 10.0f;
    NoticeCollisionComponent->LineThickness = 10.0f;
    // Called from this constructor and not from the base one: while the base is being constructed,
    // a virtual call does not reach the subclass, and the inner extent is not set yet.
    GrowNoticeShape(NoticeOffset());
}

// Extents are half sizes, so the offset is added on each side. An extent of 200 with an offset of
// 50 gives 250, a box 500 wide around one of 400.
void AQuestTriggerBox::GrowNoticeShape(float Offset)
{
    const FVector Extent = static_cast<UBoxComponent*>(CollisionComponent)->GetUnscaledBoxExtent();
    static_cast<UBoxComponent*>(NoticeCollisionComponent)->SetBoxExtent(Extent + FVector(Offset, Offset, Offset));
}

AQuestTriggerSphere::AQuestTriggerSphere() : AQuestTrigger(USphereComponent::StaticClass())
{
    static_cast<USphereComponent*>(CollisionComponent)->SetSphereRadius(400.0f);
    GrowNoticeShape(NoticeOffset());
}

// The unscaled radius is used so that scale is not baked into the stored size. A radius of 400
// with an offset of 50 gives 450.
void AQuestTriggerSphere::GrowNoticeShape(float Offset)
{
    const float Radius = static_cast<USphereComponent*>(CollisionComponent)->GetUnscaledSphereRadius();
    static_cast<USphereComponent*>(NoticeCollisionComponent)->SetSphereRadius(Radius + Offset);
}

// Repeats the component set-up because it does not go through the AQuestTrigger constructor. Its
// one shape is the brush, and no notice shape is created.
AQuestVolume::AQuestVolume()
{
    SetUpTriggerActor(*this);
    QuestComponent = CreateDefaultSubobject<UQuestComponent>(FName("QuestComponent"));
    QuestTriggerComponent = CreateDefaultSubobject<UQuestTriggerComponent>(FName("QuestTriggerComponent"));
    BrushComponent = ATriggerVolume::CreateTriggerBrush(*this);
    BrushComponent->SetCollisionProfileName(FName("PawnTrigger"));
    BrushComponent->CanCharacterStepUpOn = ECanBeCharacterBase::ECB_No;
    BrushComponent->SetCanEverAffectNavigation(false);
}

void AQuestVolume::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    // Brings the brush's handlers into line with the enabled state once the components are
    // initialized. A later Enable rebinds without doubling them.
    QuestTriggerComponent->Rebind();
}

UPrimitiveComponent* AQuestVolume::GetCollisionComponent() const { return BrushComponent; }
