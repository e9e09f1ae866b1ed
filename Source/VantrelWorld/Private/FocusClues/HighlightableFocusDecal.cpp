/*
 * An actor that shows a decal and tints it by the current highlight type of its focusable
 * component. At the start of play it subscribes to highlight refreshes and gathers its own decals
 * and those of its direct child actors. Each refresh then writes one grey level to all gathered
 * decals. The list is built once, so a decal added afterwards keeps its colour.
 */
#include "FocusClues/HighlightableFocusDecal.h"
#include "Focusable/FocusableComponent.h"
#include "Framework/ChildActorComponent.h"
#include "Framework/DecalComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(AHighlightableFocusDecal, "VantrelWorld", [](auto& C) {
    QS_PROPERTY(C, Root);
    QS_PROPERTY(C, RealDecal);
    QS_PROPERTY(C, FocusableComponent);
    QS_PROPERTY(C, VerticesPerMeter);
    QS_PROPERTY(C, DecalSize);
    QS_PROPERTY(C, ProjectionRange);
    QS_PROPERTY(C, DistanceFromSurface);
    QS_PROPERTY(C, DecalRatio);
    QS_PROPERTY(C, ObjectCategory);
    QS_PROPERTY(C, bConvertedToRealDecal);
})

AHighlightableFocusDecal::AHighlightableFocusDecal()
{
    Root = CreateDefaultSubobject<USceneComponent>("Root");
    SetRootComponent(Root);
    RealDecal = CreateDefaultSubobject<UDecalComponent>("Decal");
    RealDecal->SetupAttachment(Root);
    RealDecal->SetDecalSize(ShapeSize());
    FocusableComponent = CreateDefaultSubobject<UFocusableComponent>("Focusable");
    FocusableComponent->SetupAttachment(Root);
}

void AHighlightableFocusDecal::OnConstruction(const FTransform& Transform)
{
    Super::OnConstruction(Transform);
    // Size is applied again here because the constructor ran before values set on a placed
    // instance were available.
    RealDecal->SetDecalSize(ShapeSize());
    // A decal projects along its local X axis, and a pitch of -90 points that axis down, onto the
    // surface under the actor.
    RealDecal->SetRelativeRotation(FRotator(-90.0, 0.0, 0.0));
}

// Gives the decal's material as a list of one, or an empty list when the decal or its material is
// missing.
std::vector<UMaterialInterface*> AHighlightableFocusDecal::GetMeshMaterials() const
{
    return RealDecal && RealDecal->DecalMaterial ? std::vector<UMaterialInterface*>{RealDecal->DecalMaterial} : std::vector<UMaterialInterface*>();
}

void AHighlightableFocusDecal::SetDecalSize(UDecalComponent* Decal, const FVector& Size)
{
    if (Decal && !Decal->IsBeingDestroyed())
    {
        Decal->SetDecalSize(Size);
    }
}

// Maps the type to the grey level that is written as the decal colour. Disabled, like a value
// outside the enum, falls through to 0.
float AHighlightableFocusDecal::GetHighlightGrey(EFocusHighlightType Type)
{
    switch (Type)
    {
    case EFocusHighlightType::Regular: return 0.25f;
    case EFocusHighlightType::Important: return 0.5f;
    case EFocusHighlightType::Hostile: return 0.75f;
    case EFocusHighlightType::Disabled: break;
    }
    return 0.0f;
}

void AHighlightableFocusDecal::BeginPlay()
{
    Super::BeginPlay();
    FocusableComponent->OnHighlightRefreshed.AddUObject(this, &ThisClass::UpdateDecalColors);
    Decals = GetComponents<UDecalComponent>();
    for (UChildActorComponent* Child : GetComponents<UChildActorComponent>())
    {
        if (const AActor* ChildActor = Child->GetChildActor())
        {
            // Only one level is searched: decals in a child actor of this child actor are not
            // collected.
            for (UDecalComponent* Decal : ChildActor->GetComponents<UDecalComponent>())
            {
                Decals.push_back(Decal);
            }
        }
    }
    // The highlight type may have been set before the binding above, so the first colours are
    // applied here without waiting for a refresh. The list must be complete by now.
    UpdateDecalColors();
}

void AHighlightableFocusDecal::EndPlay(EEndPlayReason Reason)
{
    FocusableComponent->OnHighlightRefreshed.RemoveAll(this);
    Super::EndPlay(Reason);
}

void AHighlightableFocusDecal::UpdateDecalColors()
{
    const float Grey = GetHighlightGrey(FocusableComponent->GetHighlightType());
    for (UDecalComponent* Decal : Decals)
    {
        // The list outlives changes to the actors, so a decal destroyed since BeginPlay is passed
        // over.
        if (IsValid(Decal))
        {
            Decal->SetDecalColor(FLinearColor{Grey, Grey, Grey, 1.0f});
            // Has the renderer pick up the new colour.
            Decal->MarkRenderStateDirty();
        }
    }
}
