/*
 * Registers two structs with the VantrelUtil module, listing six properties for the grid
 * parameters and none for the spawn data.
 */
#include "VantrelUtilTypes.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FCollisionFinderGridParams, "VantrelUtil", [](auto& S) {
    QS_PROPERTY(S, InitialZOffset);
    QS_PROPERTY(S, HorizontalPositionOffset);
    QS_PROPERTY(S, VerticalLevelsOffset);
    QS_PROPERTY(S, HorizontalPositionLevels);
    QS_PROPERTY(S, AdditionalVerticalLevels);
    QS_PROPERTY(S, RotationAngleStep);
})

QS_IMPLEMENT_STRUCT(FCharacterToSpawnData, "VantrelUtil")
