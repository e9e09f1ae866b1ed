#pragma once
// A map pin of a quest or an objective: what the map shows and where guidance leads. Where the position comes from
// is the pin's source; an area type makes the pin an area the player enters and leaves.
#include "Core/Guid.h"
#include "Object/ObjectMacros.h"

class UMappinAreaType;
class UMappinSource;

struct FMappin
{
    QS_STRUCT(FMappin)
    // A fresh Id for every pin made.
    FMappin();

    FString FriendlyName;
    bool bInitiallyEnabled = true;
    // The pin shows no guidance path.
    bool bDisableGuidance = false;
    UMappinSource* MappinSource = nullptr;
    UMappinAreaType* MappinArea = nullptr;
    FGuid Id;

    bool operator==(const FMappin&) const = default;
};
