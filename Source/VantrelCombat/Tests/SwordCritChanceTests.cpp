// The statistics screen's sword critical-hit chance is the player's base chance plus the sword's own.
#include "CharacterBaseAttributeSet.h"
#include "CombatTestFixture.h"
#include "Data/SwordCritChance.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "PlayerAttributeSet.h"

#include <gmock/gmock.h>

class SwordCritChanceTest : public CombatWorldTest
{
};

TEST_F(SwordCritChanceTest, ThePlayersBaseAndSwordChancesWithoutTheClawsOrATarget)
{
    UAbilitySystemComponent* Abilities = Player->AbilitySystem;
    // The sword's chance lives in the player's attribute set, which has to be added before its
    // base value can be set.
    Abilities->AddAttributeSetSubobject(NewObject<UPlayerAttributeSet>(Player));
    Abilities->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetBaseCritChanceAttribute(), 0.05f);
    Abilities->SetNumericAttributeBase(UPlayerAttributeSet::GetSwordCritChanceAttribute(), 0.2f);
    // Set only to show that it is left out: 0.05 + 0.2 gives 0.25, while counting the claws would
    // give 0.65.
    Abilities->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetClawsCritChanceAttribute(), 0.4f);
    const FSwordCritChance Chance;
    EXPECT_FLOAT_EQ(Chance.GetValue(Player), 0.25f);
    EXPECT_EQ(Chance.GetValue(nullptr), 0.0f);
    // The same player is passed in again, but once the controller has no pawn the result is 0.
    World()->GetFirstPlayerController()->UnPossess();
    EXPECT_EQ(Chance.GetValue(Player), 0.0f) << "no pawn";
}
