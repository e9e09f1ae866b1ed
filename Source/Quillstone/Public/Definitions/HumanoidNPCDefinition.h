#pragma once
// The definition of a humanoid NPC: its modular appearance (fixed or drawn from a table), one-liner interaction
// and the weapon at its belt.
#include "Definitions/VantrelNPCDefinition.h"
#include "Content/DataTable.h"

class UAppearanceBase;
class UDataTable;

// A row of a random-appearance table: the look, the voice that goes with it and the name shown.
struct FRandomizedAppearanceRow : public FTableRowBase
{
    QS_STRUCT(FRandomizedAppearanceRow)
    TSoftObjectPtr<UAppearanceBase> Appearance;
    FGameplayTag VoiceTag;
    FText DisplayName;
};

class UHumanoidNPCDefinition : public UVantrelNPCDefinition
{
    QS_CLASS(UHumanoidNPCDefinition, UVantrelNPCDefinition)
public:
    bool bRandomizeAppearance = false;
    UAppearanceBase* Appearance = nullptr;
    // Rows of FRandomizedAppearanceRow.
    UDataTable* RandomizedAppearanceTable = nullptr;
    bool bIgnoreRandomizedAppearanceVoiceTag = false;
    bool bIgnoreAppearanceMeshQualityLevel = false;
    bool bEnableOneLinerInteraction = true;
    bool bShouldHaveWeaponAtBelt = true;

    void ApplyToStub(UActorStub& Stub) const override;
    void ApplyToPawn(APawn& Pawn, UActorStub* Stub) const override;

    // The stub's table row r (1-based, 0 none) wrapped onto the table: ((r - 1) mod n) + 1, 0 for an empty table;
    // the row's voice and name go to the stub.
    void ApplyAppearanceRowToStub(UActorStub& Stub) const;
};
