#include "OstraCharacterMovement.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UOstraCharacterMovement, "OstraLocomotion", [](auto& C) { QS_PROPERTY(C, InputSizeOverride); })

QS_IMPLEMENT_CLASS(UOstraCollisionDetectorInterface, "OstraLocomotion")

bool UOstraCharacterMovement::AddCollisionDetector(UObject* Detector)
{
    if (!Detector)
    {
        return false;
    }
    for (const TWeakObjectPtr<UObject>& Known : CollisionDetectors)
    {
        if (Known.Get() == Detector)
        {
            return false;
        }
    }
    CollisionDetectors.emplace_back(Detector);
    return true;
}

bool UOstraCharacterMovement::RemoveCollisionDetector(UObject* Detector)
{
    const auto Before = CollisionDetectors.size();
    std::erase_if(CollisionDetectors, [Detector](const TWeakObjectPtr<UObject>& Known) { return !Known.IsValid() || Known.Get() == Detector; });
    return CollisionDetectors.size() != Before;
}
