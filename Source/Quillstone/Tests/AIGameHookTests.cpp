// Small pieces that join the game's AI to its neighbours: the selector that names a community's NPC by its entry,
// the attack montage an AI attack ability finds for a combat mode, and the root-motion scaling service's two
// configurations.
#include "AI/CommunityActorSelector.h"
#include "AI/QuillstoneAIAttackAbility.h"
#include "AI/Services/QuillstoneAIService_RootMotionScaling.h"
#include "AIDoubles.h"
#include "Animation/CombatAnimMetaData.h"
#include "Animation/CombatAnimations.h"
#include "Definitions/VantrelNPCDefinition.h"
#include "EngineTestFixture.h"
#include "OstraAIDef.h"
#include "ServiceDoubles.h"
#include "Settings/CombatConfig.h"
#include "Subsystems/CombatSubsystem.h"
#include "VantrelAIConfig.h"
#include "VantrelAICoreTags.h"
#include "VantrelAISettings.h"
#include "VantrelCombatTags.h"
#include "Abilities/GameplayAbilitySpec.h"
#include "Animation/AnimMontage.h"
#include "Content/DataTable.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraAITags.h"

#include <gtest/gtest.h>

class UHookTestAttackAbility : public UQuillstoneAIAttackAbility
{
    QS_CLASS(UHookTestAttackAbility, UQuillstoneAIAttackAbility)
};

// The sword animations: a left and a right attack, told apart by their meta data's queries.
class UHookTestSwordAnimations : public UCombatAnimationConfig
{
    QS_CLASS(UHookTestSwordAnimations, UCombatAnimationConfig)
};

class UHookTestNPCDefinition : public UVantrelNPCDefinition
{
    QS_CLASS(UHookTestNPCDefinition, UVantrelNPCDefinition)
};

class UHookTestAIConfig : public UVantrelAIConfig
{
    QS_CLASS(UHookTestAIConfig, UVantrelAIConfig)
};

// An agent whose AI definition the test gives.
class UHookTestStub : public UTestAIStub
{
    QS_CLASS(UHookTestStub, UTestAIStub)
public:
    void Define(const UOstraAIDef* Definition) { CachedAIDefinition = Definition; }
};

QS_IMPLEMENT_CLASS(UHookTestAttackAbility, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UHookTestSwordAnimations, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UHookTestNPCDefinition, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UHookTestAIConfig, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UHookTestStub, "QuillstoneTests")

namespace
{
struct FHookTestRow
{
    QS_STRUCT(FHookTestRow)
};
} // namespace
QS_IMPLEMENT_STRUCT(FHookTestRow, "QuillstoneTests")

namespace
{
class AIGameHookTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FServiceDoubles::Install({UTestAISubsystem::StaticClass()}, {UOstraAISubsystem::StaticClass()});
        FEngineTest::SetUp();
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    static UAnimMontage* Attack(UObject* Outer, const FGameplayTag& Direction)
    {
        auto* Montage = NewObject<UAnimMontage>(Outer);
        auto* Meta = NewObject<UCombatAnimMetaData>(Montage);
        Meta->TagQuery = FGameplayTagQuery::MakeQuery_MatchTag(Direction);
        Montage->MetaData.push_back(Meta);
        return Montage;
    }
};

TEST_F(AIGameHookTest, ACommunitySelectorIsValidOnlyForAnEntryItsTableHolds)
{
    auto* Table = NewObject<UDataTable>(World());
    Table->SetRowStruct(FHookTestRow::StaticStruct());
    Table->AddRow(FName("Blacksmith"), FHookTestRow());
    auto* Selector = NewObject<UCommunityActorSelector>(World());
    EXPECT_TRUE(Selector->GetEntryNameOptions().empty());
    EXPECT_FALSE(Selector->IsSelectorValid()) << "no table";
    Selector->Definition = Table;
    EXPECT_FALSE(Selector->IsSelectorValid()) << "a none entry, even with its table";
    Selector->EntryName = FName("Baker");
    EXPECT_FALSE(Selector->IsSelectorValid()) << "a row the table lacks";
    EXPECT_EQ(Selector->GetRowHandle().DataTable, Table);
    EXPECT_EQ(Selector->GetRowHandle().RowName, FName("Baker"));
    Selector->EntryName = FName("Blacksmith");
    EXPECT_TRUE(Selector->IsSelectorValid());
    EXPECT_EQ(Selector->GetCommunityDefinition(), Table) << "the community system knows the community by its table";
    EXPECT_EQ(Selector->GetResolveOwner(), Selector);
}

// Each link of the look-up may be missing: the ability's agent's game NPC definition, the combat mode's weapon
// animation type, the type's configuration, a montage whose meta data matches.
TEST_F(AIGameHookTest, AnAttackAbilityFindsTheFirstMatchingAttackOfItsCombatModesAnimations)
{
    auto* Swords = GetMutableDefault<UHookTestSwordAnimations>();
    UAnimMontage* Left = Attack(World(), TAG_Combat_ActionDirection_Left);
    UAnimMontage* Right = Attack(World(), TAG_Combat_ActionDirection_Right);
    Swords->Attacks.AnimMontages = {Left, Right};
    auto* Definition = GetMutableDefault<UHookTestNPCDefinition>();
    Definition->CombatAnimationConfigs.clear();
    ChangeDefaults<UVantrelAISettings>()->CombatModeTagToWeaponAnimationType = {{TAG_OstraAI_CombatMode_Sword, EWeaponAnimationType::Sword},
                                                                                {TAG_OstraAI_CombatMode_Hand2Hand, EWeaponAnimationType::HandToHand}};

    auto* Pawn = World()->SpawnActor<APawn>();
    auto* Stub = NewObject<UTestAIStub>(World());
    UTestStubComponent::AddTo(*Pawn, Stub);
    auto* Ability = NewObject<UHookTestAttackAbility>(World());
    FGameplayAbilityActorInfo Info;
    Info.OwnerActor = Pawn;
    Info.AvatarActor = Pawn;
    static_cast<UGameplayAbility*>(Ability)->ActivateAbility(Info);
    const FGameplayTagContainer RightTags(TAG_Combat_ActionDirection_Right);

    EXPECT_EQ(Ability->BP_GetAttackMontage(TAG_OstraAI_CombatMode_Sword, RightTags), nullptr) << "no NPC definition";
    Stub->Definition = Definition;
    EXPECT_EQ(Ability->BP_GetAttackMontage(TAG_OstraAI_CombatMode, RightTags), nullptr) << "a mode without a weapon type";
    EXPECT_EQ(Ability->BP_GetAttackMontage(TAG_OstraAI_CombatMode_Sword, RightTags), nullptr) << "no configuration for the type";
    Definition->CombatAnimationConfigs[EWeaponAnimationType::HandToHand] = nullptr;
    EXPECT_EQ(Ability->BP_GetAttackMontage(TAG_OstraAI_CombatMode_Hand2Hand, RightTags), nullptr) << "an empty configuration";
    Definition->CombatAnimationConfigs[EWeaponAnimationType::Sword] = UHookTestSwordAnimations::StaticClass();
    EXPECT_EQ(Ability->BP_GetAttackMontage(TAG_OstraAI_CombatMode_Sword, RightTags), Right);
    EXPECT_EQ(Ability->BP_GetAttackMontage(TAG_OstraAI_CombatMode_Sword, FGameplayTagContainer(TAG_Combat_ActionDirection_Left)), Left);
    EXPECT_EQ(Ability->BP_GetAttackMontage(TAG_OstraAI_CombatMode_Sword, FGameplayTagContainer()), nullptr) << "nothing matches";
    Definition->CombatAnimationConfigs.clear();
    Swords->Attacks.AnimMontages.clear();
}

TEST_F(AIGameHookTest, TheGamesScalingServiceScalesWithItsAgentsConfigurationAndItsWorldsCombatConfiguration)
{
    auto* Stub = NewObject<UHookTestStub>(World());
    FQuillstoneAIService_RootMotionScaling Service;
    Service.Stub = Stub;
    EXPECT_EQ(Service.GetSlidingConfig(), nullptr) << "no AI definition";
    auto* AIDefinition = NewObject<UOstraAIDef>(World());
    AIDefinition->Config = UHookTestAIConfig::StaticClass();
    Stub->Define(AIDefinition);
    EXPECT_EQ(Service.GetSlidingConfig(), GetDefault<UHookTestAIConfig>());

    auto* Combat = NewObject<UCombatConfig>(World());
    UCombatSubsystem* CombatService = World()->GetSubsystem<UCombatSubsystem>();
    ASSERT_NE(CombatService, nullptr);
    UCombatConfig* Saved = CombatService->CombatConfig;
    CombatService->CombatConfig = Combat;
    EXPECT_EQ(Service.GetCombatConfig(), Combat);
    CombatService->CombatConfig = Saved;
    Service.Stub = nullptr;
    EXPECT_EQ(Service.GetCombatConfig(), nullptr);
}
} // namespace
