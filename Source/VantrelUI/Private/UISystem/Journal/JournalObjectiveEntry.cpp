/*
 * Registers the journal objective entry class together with its Objective property.
 */
#include "UISystem/Journal/JournalObjectiveEntry.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UJournalObjectiveEntry, "VantrelUI", [](auto& C) { QS_PROPERTY(C, Objective); })
