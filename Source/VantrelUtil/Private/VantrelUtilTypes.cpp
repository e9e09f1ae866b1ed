#include "VantrelUtilTypes.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FCollisionFinderGridParams, "VantrelUtil", [](auto& S) {
    S.Property("InitialZOffset", &FCollisionFinderGridParams::InitialZOffset);
    S.Property("HorizontalPositionOffset", &FCollisionFinderGridParams::HorizontalPositionOffset);
    S.Property("VerticalLevelsOffset", &FCollisionFinderGridParams::VerticalLevelsOffset);
    S.Property("HorizontalPositionLevels", &FCollisionFinderGridParams::HorizontalPositionLevels);
    S.Property("AdditionalVerticalLevels", &FCollisionFinderGridParams::AdditionalVerticalLevels);
    S.Property("RotationAngleStep", &FCollisionFinderGridParams::RotationAngleStep);
})

QS_IMPLEMENT_STRUCT(FCharacterToSpawnData, "VantrelUtil")
