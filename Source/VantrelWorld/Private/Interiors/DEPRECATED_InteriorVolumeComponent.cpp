/*
 * Gives the shape it is attached to the role of an interior, with post-process settings and
 * tracking of the player going in and out. Registration finds the parent shape, chooses the
 * settings and then inserts the component into the world's post-process volumes. BeginPlay adds
 * the overlap events, which report to the interior subsystem with the shape as the key. EndPlay
 * and OnUnregister each undo their own half.
 */
#include "Interiors/DEPRECATED_InteriorVolumeComponent.h"
#include "Framework/Actor.h"
#include "Framework/ShapeComponent.h"
#include "Framework/World.h"
#include "InteriorRules.h"
#include "Interiors/InteriorSubsystem.h"
#include "Interiors/InteriorVolumeConfig.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UDEPRECATED_InteriorVolumeComponent, "VantrelWorld", [](auto& C) {
    C.template Interface<IInterface_PostProcessVolume>();
    QS_PROPERTY(C, Priority);
    QS_PROPERTY(C, BlendRadius);
    QS_PROPERTY(C, BlendWeight);
    QS_PROPERTY(C, bEnabled);
    QS_PROPERTY(C, bUseOverrideSettings);
    QS_PROPERTY(C, InteriorConfig);
    QS_PROPERTY(C, OverrideSettings);
    // Transient because it is derived: each registration works it out again from the config and
    // the override.
    QS_PROPERTY(C, ActiveSettings, EPropertyFlags::Transient);
})

void UDEPRECATED_InteriorVolumeComponent::ApplyPostProcessSettings()
{
    // With no override asked for and a valid config, the config's settings are taken; otherwise
    // OverrideSettings are. The result is a stored copy, so a change to either source has no
    // effect until this runs again.
    ActiveSettings = InteriorRules::ChooseSettings(bUseOverrideSettings, InteriorConfig, OverrideSettings, *this);
}

void UDEPRECATED_InteriorVolumeComponent::OnParentBeginOverlap(UPrimitiveComponent*, AActor* Other, UPrimitiveComponent* OtherComp, int32, bool,
                                                               const FHitResult&)
{
    UInteriorSubsystem* Interiors = InteriorRules::SubsystemOf(*this);
    // Only the capsule of a player-controlled character counts, so its other components
    // overlapping the shape do not enter the interior again.
    if (Interiors && ParentShape && InteriorRules::PlayerCharacterOf(Other, OtherComp))
    {
        Interiors->EnterInterior(*ParentShape, ActiveSettings);
    }
}

void UDEPRECATED_InteriorVolumeComponent::OnParentEndOverlap(UPrimitiveComponent*, AActor* Other, UPrimitiveComponent* OtherComp, int32)
{
    UInteriorSubsystem* Interiors = InteriorRules::SubsystemOf(*this);
    if (Interiors && ParentShape && InteriorRules::PlayerCharacterOf(Other, OtherComp))
    {
        // Leaving uses the same shape that was passed on entering, as that is what identifies the
        // interior.
        Interiors->LeaveInterior(*ParentShape);
    }
}

bool UDEPRECATED_InteriorVolumeComponent::EncompassesPoint(const FVector& Point, float SphereRadius, float* OutDistanceToPoint) const
{
    return InteriorRules::BrushEncompassesPoint(ParentShape, Point, SphereRadius, OutDistanceToPoint);
}

FPostProcessVolumeProperties UDEPRECATED_InteriorVolumeComponent::GetProperties() const
{
    const AActor* Owner = GetOwner();
    const bool bShown = IsVisible() && !bHiddenInGame && !(Owner && Owner->IsHidden());
    // Hands out a pointer into this component, not a copy, so it must not be used after the
    // component is gone. Hiding the component or its owner switches the volume off even while
    // bEnabled is true.
    return {&ActiveSettings.PostProcessSettings, Priority, BlendRadius, BlendWeight, bEnabled && bShown, false};
}

void UDEPRECATED_InteriorVolumeComponent::OnRegister()
{
    USceneComponent::OnRegister();
    // Null when the parent is not a shape; the overlap code then does nothing.
    ParentShape = Cast<UShapeComponent>(GetAttachParent());
    ApplyPostProcessSettings();
    // The flag keeps the volume from being inserted twice and tells OnUnregister whether there is
    // anything to remove.
    if (UWorld* World = GetWorld(); World && !bRegisteredPostProcess)
    {
        World->InsertPostProcessVolume(this);
        bRegisteredPostProcess = true;
    }
}

void UDEPRECATED_InteriorVolumeComponent::OnUnregister()
{
    if (UWorld* World = GetWorld(); World && bRegisteredPostProcess)
    {
        // Taken out while the component is still registered, so the world does not keep a volume
        // that has left it.
        World->RemovePostProcessVolume(this);
        bRegisteredPostProcess = false;
    }
    USceneComponent::OnUnregister();
}

void UDEPRECATED_InteriorVolumeComponent::BeginPlay()
{
    USceneComponent::BeginPlay();
    if (ParentShape)
    {
        BeginOverlapHandle = ParentShape->OnComponentBeginOverlap.AddUObject(this, &UDEPRECATED_InteriorVolumeComponent::OnParentBeginOverlap);
        EndOverlapHandle = ParentShape->OnComponentEndOverlap.AddUObject(this, &UDEPRECATED_InteriorVolumeComponent::OnParentEndOverlap);
    }
}

void UDEPRECATED_InteriorVolumeComponent::EndPlay(EEndPlayReason Reason)
{
    if (ParentShape)
    {
        if (UInteriorSubsystem* Interiors = InteriorRules::SubsystemOf(*this))
        {
            // Removes the interior outright, since a player still inside when play ends may cause
            // no end overlap once the events are unbound below.
            Interiors->RemoveInterior(*ParentShape);
        }
        ParentShape->OnComponentBeginOverlap.Remove(BeginOverlapHandle);
        ParentShape->OnComponentEndOverlap.Remove(EndOverlapHandle);
    }
    BeginOverlapHandle = EndOverlapHandle = FDelegateHandle();
    USceneComponent::EndPlay(Reason);
}
