#include "Definitions/PawnDefinitionBase.h"
#include "Definitions/VantrelNPCDefinition.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UPawnDefinitionBase, "Population")

QS_IMPLEMENT_CLASS(UVantrelNPCDefinition, "Population", [](auto& C) {
    QS_PROPERTY(C, KillReward);
    QS_PROPERTY(C, GlossaryEntry);
})
