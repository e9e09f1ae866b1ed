#pragma once
// A map pin of a quest or an objective: what the map shows and where guidance leads. Where the position comes from
// is the pin's source, which arrives with the quests' map sources.
#include "Core/Guid.h"
#include "Object/ObjectMacros.h"

struct FMappin
{
    QS_STRUCT(FMappin)
    // A fresh Id for every pin made.
    FMappin();

    FString FriendlyName;
    bool bInitiallyEnabled = true;
    // The pin shows no guidance path.
    bool bDisableGuidance = false;
    FGuid Id;

    bool operator==(const FMappin&) const = default;
};
