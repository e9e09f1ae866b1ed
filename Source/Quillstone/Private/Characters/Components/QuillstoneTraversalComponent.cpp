#include "Characters/Components/QuillstoneTraversalComponent.h"
#include "Framework/PrimitiveComponent.h"
#include "Object/ClassRegistration.h"

#include <cmath>
#include <numbers>

QS_IMPLEMENT_CLASS(UQuillstoneTraversalComponent, "Quillstone", [](auto& C) { QS_PROPERTY(C, SlideableFloorAngle); })

UQuillstoneTraversalComponent::UQuillstoneTraversalComponent() : SlideFloorZ(float(std::cos(double(SlideableFloorAngle) * std::numbers::pi / 180.0))) {}

bool UQuillstoneTraversalComponent::IsWalkableFloorForTraversal(const UPrimitiveComponent* FloorComponent, const FVector& FloorNormal) const
{
    float FloorZ = SlideFloorZ;
    if (FloorComponent)
    {
        FloorZ = FloorComponent->GetWalkableSlopeOverride().ModifyWalkableFloorZ(FloorZ);
    }
    return float(UpDirection.Dot(FloorNormal)) > FloorZ;
}
