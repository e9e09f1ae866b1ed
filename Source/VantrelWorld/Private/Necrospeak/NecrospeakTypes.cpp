/*
 * Registers the necrospeak config and character interface classes, and builds a config's asset id
 * from its NecrospeakID and the type name that the subsystem lists in Initialize.
 */
#include "Necrospeak/NecrospeakCharacterInterface.h"
#include "Necrospeak/NecrospeakConfig.h"
#include "Necrospeak/NecrospeakSubsystem.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UNecrospeakConfig, "VantrelWorld", [](auto& C) {
    QS_PROPERTY(C, CatalystItems);
    QS_PROPERTY(C, NecrospeakID);
})
QS_IMPLEMENT_CLASS(UNecrospeakCharacterInterface, "VantrelWorld")

FPrimaryAssetId UNecrospeakConfig::GetPrimaryAssetId() const { return FPrimaryAssetId(FPrimaryAssetType("QS_NecrospeakConfig"), NecrospeakID); }
