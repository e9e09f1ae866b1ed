/*
 * Registers the loot bags' configuration, which names the bag class to spawn and the items that
 * make a bag worth keeping.
 */
#include "LootBags/LootBagsConfig.h"
#include "Framework/Actor.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FLoogBagsPreservationConfig, "VantrelWorld", [](auto& S) {
    QS_PROPERTY(S, bPreserveBagsWithAnyItems);
    QS_PROPERTY(S, PreservingItemTypes);
    QS_PROPERTY(S, PreservingItemRarities);
})

QS_IMPLEMENT_CLASS(ULootBagsConfig, "VantrelWorld", [](auto& C) {
    QS_PROPERTY(C, LootBag);
    QS_PROPERTY(C, PreservationConfig);
})
