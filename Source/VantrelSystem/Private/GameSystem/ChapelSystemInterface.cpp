/*
 * Registers the abstract chapel interface and the properties of the chapel state struct with the
 * object system; no logic of its own.
 */
#include "GameSystem/ChapelSystemInterface.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UChapelSystemInterface, "VantrelSystem")
QS_IMPLEMENT_STRUCT(FChapelState, "VantrelSystem", [](auto& S) {
    QS_PROPERTY(S, ChapelID);
    QS_PROPERTY(S, bFastTravelAvailable);
    QS_PROPERTY(S, bWaitAvailable);
    QS_PROPERTY(S, bCharacterUpgradeAvailable);
    QS_PROPERTY(S, bWasInteractedAtLeastOnce);
})
