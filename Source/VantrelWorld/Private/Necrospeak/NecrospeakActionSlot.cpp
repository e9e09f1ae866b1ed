/*
 * Registers the action slot class and exposes its two montages as named properties.
 */
#include "Necrospeak/NecrospeakActionSlot.h"
#include "Animation/AnimMontage.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UNecrospeakActionSlot, "VantrelWorld", [](auto& C) {
    QS_PROPERTY(C, NecrospeakPlayerCastMontage);
    QS_PROPERTY(C, NecrospeakStartMontage);
})
