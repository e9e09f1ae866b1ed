/*
 * Registers UItemCharDevDataAsset under the VantrelInventory name, listing three properties and
 * defining no methods.
 */
#include "Items/ItemCharDevDataAsset.h"
#include "UISystem/Glossary/GlossarySubsystem.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UItemCharDevDataAsset, "VantrelInventory", [](auto& C) {
    QS_PROPERTY(C, TraitPointsAmount);
    QS_PROPERTY(C, LvlUnblockTraitID);
    QS_PROPERTY(C, ReadableAssets);
})
