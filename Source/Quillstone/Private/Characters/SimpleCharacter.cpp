#include "Characters/SimpleCharacter.h"
#include "Object/ClassRegistration.h"

#include "AI/EnvQuery.h"
#include "Definitions/SimpleCharacterDefinition.h"

QS_IMPLEMENT_CLASS(ASimpleCharacter, "Quillstone", [](auto& C) {
    C.Config("Game");
    QS_PROPERTY(C, RunAwayQuery);
    QS_PROPERTY(C, RunAwayQueryFallback);
    QS_PROPERTY(C, MinimumScareTime);
})
