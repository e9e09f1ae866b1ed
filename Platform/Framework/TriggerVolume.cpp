/*
 * Builds the trigger's box during construction: CreateTriggerBrush makes the default subobject,
 * has it answer queries with an overlap on every channel, and installs it as the root, which is
 * where AVolume looks for the shape it measures.
 */
#include "Framework/TriggerVolume.h"
#include "Framework/BoxComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(ATriggerVolume, "Engine", [](auto& C) { QS_PROPERTY(C, BrushComponent); })

ATriggerVolume::ATriggerVolume() : BrushComponent(CreateTriggerBrush(*this)) {}

UBoxComponent* ATriggerVolume::CreateTriggerBrush(AVolume& Volume)
{
    auto* Brush = Volume.CreateDefaultSubobject<UBoxComponent>(FName("BrushComponent"));
    Brush->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
    Brush->SetCollisionObjectType(ECollisionChannel::ECC_WorldDynamic);
    Brush->SetCollisionResponseToAllChannels(ECollisionResponse::ECR_Overlap);
    Brush->SetGenerateOverlapEvents(true);
    Volume.SetRootComponent(Brush);
    return Brush;
}
