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

    // The resolved appearance's own capsule half height; false without an appearance id or when nothing resolves.
    bool GetCapsuleHalfHeightForStub(const UActorStub& Stub, float& OutHalfHeight) const override;
    // A stub without an appearance id gets one (drawn from the table when randomising, else Appearance's, else the
    // project's default); then its table row is applied.
    void ApplyToStub(UActorStub& Stub) const override;
    void ApplyToPawn(APawn& Pawn, UActorStub* Stub) const override;
    // After the NPC's assets: the body and garment meshes of the stub's resolved appearance as its stored inventory
    // dresses it.
    void GatherAssetsToLoad(const UActorStub* Stub, std::vector<FSoftObjectPath>& InOutAssets) const override;

    // The appearance a stub's id stands for: the loaded appearance registered under it, replaced by its active
    // variant when randomising and the variety reduction is on; else the project's default appearance (loaded here
    // on first need); null when neither exists.
    UAppearanceBase* ResolveAppearanceForStub(const UActorStub& Stub) const;
    // The compact id the world state keeps for an appearance (an empty reference stands for the project's default);
    // 0 for a sub-object path, an empty default or without the world state.
    static uint16 GetAppearanceId(const UObject* Context, const FSoftObjectPath& Appearance);
    // Chooses a row of RandomizedAppearanceTable for the stub, preferring looks that no stub within the settings'
    // test distance wears, else the least worn: OutAppearanceId gets the row's id and the stub its row number.
    // Without a table (reported) or rows OutAppearanceId is left as it was.
    void ApplyRandomAppearanceToNPC(UActorStub& Stub, uint16& OutAppearanceId) const;

    // The stub's table row r (1-based, 0 none) wrapped onto the table: ((r - 1) mod n) + 1, 0 for an empty table;
    // the row's voice and name go to the stub.
    void ApplyAppearanceRowToStub(UActorStub& Stub) const;
};
