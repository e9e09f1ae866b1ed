#pragma once
// Holds the follower damage table the stats settings name, loaded when its world starts, for the follower
// combat-damage rule to read. A world service of game, editor and play-in-editor worlds.
#include "Content/DataTable.h"
#include "Framework/Subsystems.h"

class AActor;
class UDataTable;

// A row of the follower damage table: the follower's multiplier on the player's BaseFollowerDamage.
struct FFollowerDamageMultiplierStat : public FTableRowBase
{
    QS_DERIVED_STRUCT(FFollowerDamageMultiplierStat, FTableRowBase)
    float Damage = 1.0f;
};

class UPlayerStatSystem : public UWorldSubsystem
{
    QS_CLASS(UPlayerStatSystem, UWorldSubsystem)
public:
    bool DoesSupportWorldType(EWorldType WorldType) const override
    {
        return WorldType == EWorldType::Game || WorldType == EWorldType::Editor || WorldType == EWorldType::PIE;
    }
    void Initialize(FSubsystemCollectionBase& Collection) override;

    // None when the settings name no table or it does not load.
    UDataTable* FollowerMultipliers = nullptr;

    // The base damage of a follower's hit: the full damage while the followers have dealt at most 80 percent of
    // their budget, falling linearly to 10 at the whole budget and 10 beyond it. 10 without the AI stubs and boards
    // of the follower and of the player.
    float GetFollowerBaseDamage(const AActor* Instigator) const;
    // The budget rule alone: Full the follower's full damage, the player's and the followers' dealt damage and the
    // health left in the hostiles.
    static float FollowerDamageWithinBudget(float Full, float PlayerDealt, float FollowersDealt, float EnemyHealth);

    // Combat damage dealt by the player and by followers in the current fight (not saved); the combat code sets
    // both back to 0 when it clears its combat state.
    float PlayerDealtDamage = 0.0f;
    float FollowersDealtDamage = 0.0f;
};
