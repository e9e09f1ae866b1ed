/*
 * Runs the torch ability on spawned characters in a test world: an NPC, a player with the
 * inventory service and a player without it. Spawn grants the ability and keeps its handle and its
 * instance in the fixture, so a test activates through the handle and then looks into the
 * instance. SetUp asks a virtual whether the inventory service is wanted before the engine comes
 * up, and the derived fixture changes nothing but that answer. Results are read from the ability's
 * state, the owner's tags and the player's torch event.
 */
#include "Abilities/TorchAbility.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "EngineTestFixture.h"
#include "InventorySubsystem.h"
#include "PlayerAttributeSet.h"
#include "ServiceDoubles.h"
#include "VantrelAbilityTags.h"
#include "VantrelCharacterTags.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/GameplayEffect.h"
#include "Framework/PlayerController.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
// A cost no one can pay: more torch time than any torch holds.
class UTorchTestCostEffect : public UGameplayEffect
{
    QS_CLASS(UTorchTestCostEffect, UGameplayEffect)
public:
    UTorchTestCostEffect()
    {
        Modifiers.push_back({UPlayerAttributeSet::GetCurrentTorchRemainingDurationAttribute(), EGameplayModOp::AddBase,
                             FGameplayEffectModifierMagnitude(FScalableFloat(-1.0e9f))});
    }
};

class ATorchTestNpc : public AQuillstoneCharacterBase
{
    QS_CLASS(ATorchTestNpc, AQuillstoneCharacterBase)
};
} // namespace

QS_IMPLEMENT_CLASS(UTorchTestCostEffect, "QuillstoneTests")
QS_IMPLEMENT_CLASS(ATorchTestNpc, "QuillstoneTests")

namespace
{
class TorchAbilityTest : public FEngineTest
{
protected:
    virtual bool WithInventory() const { return true; }
    void SetUp() override
    {
        // The choice has to be made before the base SetUp brings the engine up. The first list,
        // the doubles, is empty, so the inventory class is named as replaced with nothing put in
        // its place.
        if (!WithInventory())
        {
            FServiceDoubles::Install({}, {UInventorySubsystem::StaticClass()});
        }
        FEngineTest::SetUp();
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        // Runs last, after the engine is down, and also for a fixture whose SetUp installed
        // nothing.
        FServiceDoubles::Uninstall();
    }
    template <typename T>
    T* Spawn()
    {
        T* Character = World()->SpawnActor<T>();
        Handle = Character->GetAbilitySystemComponent()->GiveAbility(FGameplayAbilitySpec(UTorchAbility::StaticClass()));
        Torch = Cast<UTorchAbility>(Character->GetAbilitySystemComponent()->FindAbilitySpecFromHandle(Handle)->GetPrimaryInstance());
        return Character;
    }
    FGameplayAbilitySpecHandle Handle;
    UTorchAbility* Torch = nullptr;
};

class TorchWithoutInventoryTest : public TorchAbilityTest
{
protected:
    bool WithInventory() const override { return false; }
};

TEST_F(TorchAbilityTest, AnNpcLightsItsTorchWithoutItemsAndCombatPutsItOut)
{
    ATorchTestNpc* Npc = Spawn<ATorchTestNpc>();
    UAbilitySystemComponent* Abilities = Npc->GetAbilitySystemComponent();
    ASSERT_TRUE(Abilities->TryActivateAbility(Handle));
    EXPECT_TRUE(Abilities->HasMatchingGameplayTag(TAG_Traversal_Torch));
    EXPECT_EQ(Torch->OwnerCharacter.Get(), Npc);
    // The tag alone has to end the running ability: nothing here cancels it, and the torch tag
    // must go with it.
    Abilities->AddLooseGameplayTag(TAG_Character_IsInCombat);
    EXPECT_FALSE(Torch->IsActive());
    EXPECT_FALSE(Abilities->HasMatchingGameplayTag(TAG_Traversal_Torch));
    EXPECT_FALSE(Abilities->TryActivateAbility(Handle)) << "blocked in combat";
}

TEST_F(TorchAbilityTest, ThePlayerWithoutTorchesCannotLightOne)
{
    AQuillstonePlayerCharacter* Player = Spawn<AQuillstonePlayerCharacter>();
    EXPECT_FALSE(Player->GetAbilitySystemComponent()->TryActivateAbility(Handle));
}

TEST_F(TorchWithoutInventoryTest, WithoutTheInventoryServiceThePlayerLightsItAndAFailedCommitPutsItOutAtOnce)
{
    AQuillstonePlayerCharacter* Player = Spawn<AQuillstonePlayerCharacter>();
    std::vector<bool> States;
    Player->GetEvents().OnTorchStateChanged.AddLambda([&](bool bLit) { States.push_back(bLit); });
    UAbilitySystemComponent* Abilities = Player->GetAbilitySystemComponent();
    ASSERT_TRUE(Abilities->TryActivateAbility(Handle));
    Torch->CancelAbility();
    EXPECT_THAT(States, testing::ElementsAre(true, false));

    States.clear();
    Torch->CostGameplayEffectClass = UTorchTestCostEffect::StaticClass();
    // Activated directly on the instance, so the unaffordable cost is met by the activation's own
    // commit and not by a check in TryActivateAbility. The states were cleared above, so the
    // single false comes from this attempt.
    static_cast<UGameplayAbility*>(Torch)->ActivateAbility(Abilities->GetAbilityActorInfo());
    EXPECT_FALSE(Torch->IsActive());
    EXPECT_THAT(States, testing::ElementsAre(false)) << "never lit, and told so";
}
} // namespace
