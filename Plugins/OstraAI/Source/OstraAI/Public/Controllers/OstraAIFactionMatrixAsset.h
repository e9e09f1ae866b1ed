#pragma once
// The project's attitudes between factions (the tags below "OstraAI.Faction"), read where no run-time override
// between the agents or their factions answers.
#include "Content/DataAsset.h"
#include "Object/ObjectMacros.h"
#include "Tags/GameplayTagContainer.h"

#include <compare>
#include <map>

enum class EOstraAIAttitude : uint8;

// An ordered pair: (A, B) and (B, A) are different keys.
struct FFactionPair
{
    QS_STRUCT(FFactionPair)
    FGameplayTag FactionA;
    FGameplayTag FactionB;

    bool operator==(const FFactionPair& Other) const = default;
    bool operator<(const FFactionPair& Other) const
    {
        return FactionA != Other.FactionA ? FactionA < Other.FactionA : FactionB < Other.FactionB;
    }
    // The pair with the tag whose name compares lower first: the key of the run-time faction overrides.
    static FFactionPair Canonical(const FGameplayTag& A, const FGameplayTag& B);
};

class UOstraAIFactionMatrixAsset : public UDataAsset
{
    QS_CLASS(UOstraAIFactionMatrixAsset, UDataAsset)
public:
    // Read exactly as (asking faction, other faction); saving the asset makes every kept entry symmetric.
    std::map<FFactionPair, EOstraAIAttitude> AttitudeMatrix;

    // Rebuilds the matrix over the factions that exist now, the player's first: each entry authored as (i, j) with
    // i not after j in that walk and not Neutral is kept both ways; everything else goes.
    void PreSave() override;
};
