#include "EngineTestFixture.h"
#include "ActorStubDoubles.h"
#include "Cinematic/VoiceSet.h"
#include "ItemScanConfig.h"
#include "OstraSpatialSubsystem.h"
#include "OstraSpatialSystemTags.h"
#include "SpatialTestLayers.h"
#include "Appearance/AppearanceBase.h"
#include "Appearance/AppearanceComponent.h"
#include "Appearance/AppearanceSubsystem.h"
#include "Appearance/CharacterBodyPreset.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Content/AssetManager.h"
#include "Content/AssetRegistry.h"
#include "Core/Paths.h"
#include "GameSystem/WorldStateSystemInterface.h"
#include "InventorySubsystem.h"
#include "Items/ItemWeaponDataAsset.h"
#include "Settings/QuillstoneSettings.h"
#include "VantrelInventorySettings.h"
#include "GameFrameworkDoubles.h"
#include "Characters/HumanoidNPCBase.h"
#include "Characters/QuadrupedCharacter.h"
#include "Characters/SimpleCharacter.h"
#include "Framework/NiagaraComponent.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Definitions/HumanoidNPCDefinition.h"
#include "Definitions/QuadrupedNPCDefinition.h"
#include "Definitions/SimpleCharacterDefinition.h"
#include "Abilities/DrinkBlood/DrinkBloodFocusAbility.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Animation/AnimMontage.h"
#include "Content/DataTable.h"
#include "Core/Log.h"
#include "Core/Random.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Pawn.h"
#include "InventoryComponent.h"
#include "Items/ItemBaseDataAsset.h"
#include "Loot/LootTableDataAsset.h"
#include "Object/ClassRegistration.h"
#include "OstraAITags.h"
#include "Tags/GameplayTagsManager.h"
#include "VantrelCharacterTags.h"

#include <gmock/gmock.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace
{
// Designers' subclasses of the two definitions that are never used themselves.
class UTestNPCDefinition : public UVantrelNPCDefinition
{
    QS_CLASS(UTestNPCDefinition, UVantrelNPCDefinition)
};
class UTestHumanoidDefinition : public UHumanoidNPCDefinition
{
    QS_CLASS(UTestHumanoidDefinition, UHumanoidNPCDefinition)
};
// A look with its own capsule half height, or none.
class UTestAppearance : public UAppearanceBase
{
    QS_CLASS(UTestAppearance, UAppearanceBase)
public:
    bool GetCapsuleHalfHeightOverride(float& OutHalfHeight) const override
    {
        if (HalfHeight)
        {
            OutHalfHeight = *HalfHeight;
        }
        return HalfHeight.has_value();
    }
    std::optional<float> HalfHeight;
};

FGameplayTag Tag(const char* Name) { return UGameplayTagsManager::Get().AddTag(Name, "", EGameplayTagSourceType::DataTable, FName("DefinitionTests")); }

std::vector<FString> Paths(const std::vector<FSoftObjectPath>& Assets)
{
    std::vector<FString> Out;
    for (const FSoftObjectPath& Path : Assets)
    {
        Out.push_back(Path.ToString());
    }
    return Out;
}

// The community base's fields every definition starts from, distinct per field.
void FillBase(UCommunityNPCDefinitionBase& Definition)
{
    Definition.PawnClass = TSoftClassPtr<APawn>(FSoftObjectPath("/Game/Pawn.Pawn_C"));
    Definition.AIDefinition = TSoftClassPtr<UObject>(FSoftObjectPath("/Game/AIDef.AIDef_C"));
    Definition.AIReactions = TSoftClassPtr<UObject>(FSoftObjectPath("/Game/AIReact.AIReact_C"));
    Definition.SpawnMontage = TSoftObjectPtr<UAnimMontage>(FSoftObjectPath("/Game/SpawnMontage.SpawnMontage"));
    Definition.bIsBoss = true;
    Definition.BodyType = FName("Woman");
}

struct FMatrixRow
{
    const char* Name;
    UClass* (*Class)();
    bool bHasHalfHeight;
    float AcceptableRadius;
    bool bBoss;
    bool bQuestTags;
    std::vector<FString> Assets;
};

class CharacterDefinitions : public FEngineTest
{
protected:
    void SetUp() override
    {
        Layers = std::make_unique<FSpatialTestLayers>();
        // The real inventory service, not a double of another suite.
        InstallGameFrameworkDoubles({}, {UInventorySubsystem::StaticClass()}, {UInventorySubsystem::StaticClass()});
        FEngineTest::SetUp();
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
        Layers.reset();
    }
    std::unique_ptr<FSpatialTestLayers> Layers;
    UTestActorStub* MakeStub(uint32 Id = 7)
    {
        auto* Stub = NewObject<UTestActorStub>(World());
        Stub->Id = Id;
        return Stub;
    }
    template <typename T>
    T* Make()
    {
        auto* Definition = NewObject<T>(World(), T::StaticClass(), FName("Def"));
        FillBase(*Definition);
        return Definition;
    }
    UWorldStateSystemInterface* WorldState() const { return GameInstance()->GetSubsystem<UWorldStateSystemInterface>(); }
    UAppearanceSubsystem* Appearances() const { return UAppearanceSubsystem::Get(World()); }
    // A look in memory and known to the appearance service by its path.
    UTestAppearance* Look(const char* Name, std::optional<float> HalfHeight = std::nullopt)
    {
        auto* Package = NewObject<UPackage>(nullptr, nullptr, FName(QS::Printf("/Game/Looks/%s", Name).c_str()));
        auto* Look = NewObject<UTestAppearance>(Package, nullptr, FName(Name));
        Look->HalfHeight = HalfHeight;
        Appearances()->LoadedAppearanceMap[FSoftObjectPath(Look)] = Look;
        return Look;
    }
    uint16 IdOf(const UObject* Look) const { return uint16(WorldState()->RegisterObject(FSoftObjectPath(Look))); }
    void SetDefaultLook(const UObject* Look)
    {
        ChangeDefaults<UQuillstoneSettings>()->ErrorCharacterAppearance = TSoftObjectPtr<UAppearanceBase>(Look ? FSoftObjectPath(Look) : FSoftObjectPath());
    }
    UDataTable* LooksTable(const std::vector<const UObject*>& Looks)
    {
        auto* Table = NewObject<UDataTable>(World());
        Table->SetRowStruct(FRandomizedAppearanceRow::StaticStruct());
        for (size_t I = 0; I < Looks.size(); ++I)
        {
            FRandomizedAppearanceRow Row;
            Row.Appearance = TSoftObjectPtr<UAppearanceBase>(FSoftObjectPath(Looks[I]));
            Table->AddRow(FName(QS::Printf("L%d", int32(I)).c_str()), Row);
        }
        return Table;
    }
    // Puts the stub into the actor-stub layer at its location.
    FOstraSpatialElement* AddToStubLayer(UActorStub* Stub)
    {
        return World()->GetSubsystem<UOstraSpatialSubsystem>()->AddProxyElement(Stub, FGameplayTagContainer(TAG_OstraSpatialSystem_Layers_Population_ActorStubs.GetTag()));
    }
    UDataTable* AppearanceTable(int32 Rows)
    {
        auto* Table = NewObject<UDataTable>(World());
        Table->SetRowStruct(FRandomizedAppearanceRow::StaticStruct());
        for (int32 I = 0; I < Rows; ++I)
        {
            FRandomizedAppearanceRow Row;
            Row.VoiceTag = Tag(QS::Printf("Voice.Row%d", I).c_str());
            Row.DisplayName = FText::FromString(QS::Printf("Row %d", I));
            Table->AddRow(FName(QS::Printf("R%d", I).c_str()), Row);
        }
        return Table;
    }
};

// What each of the five classes answers for each operation, the parents' parts included.
TEST_F(CharacterDefinitions, EachClassAnswersTheOperationMatrix)
{
    const std::vector<FString> BaseAssets = {"/Game/Pawn.Pawn_C", "/Game/AIDef.AIDef_C", "/Game/AIReact.AIReact_C", "/Game/SpawnMontage.SpawnMontage"};
    auto With = [&](std::vector<FString> More) {
        std::vector<FString> All = BaseAssets;
        All.push_back("/Game/Effect.Effect");
        All.insert(All.end(), More.begin(), More.end());
        return All;
    };
    const std::vector<FMatrixRow> Rows = {
        {"generic", &UVantrelGenericCharacterDefinition::StaticClass, false, -1.0f, false, false, With({})},
        {"npc", &UTestNPCDefinition::StaticClass, false, 33.0f, true, true, With({})},
        {"humanoid", &UTestHumanoidDefinition::StaticClass, false, 33.0f, true, true, With({})},
        {"quadruped", &UQuadrupedNPCDefinition::StaticClass, true, 33.0f, true, true, With({"/Game/Mesh.Mesh", "/Game/Anim.Anim_C"})},
        {"simple", &USimpleCharacterDefinition::StaticClass, true, 5.0f, false, false, With({"/Game/Mesh.Mesh", "/Game/Anim.Anim_C"})},
    };
    const FGameplayTag QuestTag = Tag("Quest.Test.Npc");
    for (const FMatrixRow& Row : Rows)
    {
        SCOPED_TRACE(Row.Name);
        auto* Definition = Cast<UVantrelGenericCharacterDefinition>(NewObject<UObject>(World(), Row.Class(), FName("Def")));
        ASSERT_NE(Definition, nullptr);
        FillBase(*Definition);
        Definition->MeshAttachedParticleSystem = TSoftObjectPtr<UNiagaraSystem>(FSoftObjectPath("/Game/Effect.Effect"));
        if (auto* Npc = Cast<UVantrelNPCDefinition>(Definition))
        {
            Npc->OverriddenActionpointAcceptableRadius = 33.0f;
            Npc->QuestTags.AddTag(QuestTag);
        }
        if (auto* Quadruped = Cast<UQuadrupedNPCDefinition>(Definition))
        {
            Quadruped->CapsuleHalfHeight = 44.0f;
            Quadruped->CharacterMesh = TSoftObjectPtr<USkeletalMesh>(FSoftObjectPath("/Game/Mesh.Mesh"));
            Quadruped->AnimClass = TSoftClassPtr<UAnimInstance>(FSoftObjectPath("/Game/Anim.Anim_C"));
        }
        if (auto* Simple = Cast<USimpleCharacterDefinition>(Definition))
        {
            Simple->CapsuleHalfHeight = 44.0f;
            Simple->CharacterMesh = TSoftObjectPtr<USkeletalMesh>(FSoftObjectPath("/Game/Mesh.Mesh"));
            Simple->AnimClass = TSoftClassPtr<UAnimInstance>(FSoftObjectPath("/Game/Anim.Anim_C"));
        }

        UTestActorStub* Stub = MakeStub();
        float HalfHeight = -1.0f;
        EXPECT_EQ(Definition->GetCapsuleHalfHeightForStub(*Stub, HalfHeight), Row.bHasHalfHeight);
        EXPECT_EQ(HalfHeight, Row.bHasHalfHeight ? 44.0f : -1.0f);
        EXPECT_EQ(Definition->GetAcceptableRadiusOverride(), Row.AcceptableRadius);
        EXPECT_EQ(Definition->IsBoss(), Row.bBoss);
        EXPECT_EQ(Definition->GetExtraTags().HasTagExact(QuestTag), Row.bQuestTags);

        std::vector<FSoftObjectPath> Assets;
        Definition->GatherAssetsToLoad(Stub, Assets);
        EXPECT_THAT(Paths(Assets), ElementsAreArray(Row.Assets));

        // Every class's stub step ends in the base's: the pawn class and the body type.
        Definition->ApplyToStub(*Stub);
        EXPECT_EQ(Stub->PawnClass.ToString(), "/Game/Pawn.Pawn_C");
        EXPECT_EQ(Stub->BodyType, FName("Woman"));
    }
}

TEST_F(CharacterDefinitions, FightingNPCsLookFromTheCombatIndicatorAndBodyTypeDefaultsToMan)
{
    const auto* Npc = GetDefault<UTestNPCDefinition>();
    EXPECT_EQ(Npc->DefaultLookSourceSocketTag, TAG_Character_Socket_CombatTargetIndicator);
    EXPECT_EQ(Npc->DefaultLookTargetSocketTag, TAG_Character_Socket_CombatTargetIndicator);
    EXPECT_EQ(GetDefault<UVantrelGenericCharacterDefinition>()->BodyType, FName("Man"));
    EXPECT_TRUE(UVantrelNPCDefinition::StaticClass()->GetClassFlags() & EClassFlags::Abstract);
    EXPECT_TRUE(UHumanoidNPCDefinition::StaticClass()->GetClassFlags() & EClassFlags::Abstract);
}

TEST_F(CharacterDefinitions, TheSpawnEntrysMontageAndAbsentAIClassesChangeTheAssetList)
{
    auto* Definition = Make<UVantrelGenericCharacterDefinition>();
    Definition->AIDefinition = TSoftClassPtr<UObject>();
    Definition->AIReactions = TSoftClassPtr<UObject>();
    UTestActorStub* Stub = MakeStub();
    Stub->SpawnMontageOverride = TSoftObjectPtr<UAnimMontage>(FSoftObjectPath("/Game/EntryMontage.EntryMontage"));
    std::vector<FSoftObjectPath> Assets;
    Definition->GatherAssetsToLoad(Stub, Assets);
    EXPECT_THAT(Paths(Assets), ElementsAre("/Game/Pawn.Pawn_C", "/Game/EntryMontage.EntryMontage"));
    Assets.clear();
    Definition->GatherAssetsToLoad(nullptr, Assets);
    EXPECT_THAT(Paths(Assets), ElementsAre("/Game/Pawn.Pawn_C", "/Game/SpawnMontage.SpawnMontage"));
}

TEST_F(CharacterDefinitions, TheAttackWindowTagOfTheDefinitionOrTheSpawnEntrySetsTheRecordFlag)
{
    struct FCase
    {
        bool bOnDefinition;
        bool bOnEntry;
        bool bFlag;
    };
    for (const FCase Case : {FCase{false, false, false}, FCase{true, false, true}, FCase{false, true, true}})
    {
        auto* Definition = Make<UVantrelGenericCharacterDefinition>();
        UTestActorStub* Stub = MakeStub();
        if (Case.bOnDefinition)
        {
            Definition->AITags.AddTag(TAG_OstraAI_Flag_AttackWindow_Present);
        }
        Stub->bHasSpawnEntry = true;
        if (Case.bOnEntry)
        {
            Stub->SpawnEntryTags.AddTag(TAG_OstraAI_Flag_AttackWindow_Present);
        }
        Definition->ApplyToStub(*Stub);
        EXPECT_EQ(Stub->Flags.Has(EActorStubRecordFlag::AttackWindowPresent), Case.bFlag);
        EXPECT_FALSE(Stub->Flags.Has(EActorStubRecordFlag::Immortal)) << "knowing attack windows does not make the NPC immortal";
    }
}

TEST_F(CharacterDefinitions, APawnOfTheWrongClassGetsEachLevelsMessageWithTheDefinitionsName)
{
    struct FCase
    {
        UClass* (*Class)();
        std::vector<FString> Categories;
    };
    const std::vector<FCase> Cases = {
        {&UVantrelGenericCharacterDefinition::StaticClass, {"VantrelGenericCharacterDefinition"}},
        {&UTestNPCDefinition::StaticClass, {"VantrelGenericCharacterDefinition", "VantrelNPCDefinition"}},
        {&UTestHumanoidDefinition::StaticClass, {"VantrelGenericCharacterDefinition", "VantrelNPCDefinition", "HumanoidNPCDefinition"}},
        {&UQuadrupedNPCDefinition::StaticClass, {"VantrelGenericCharacterDefinition", "VantrelNPCDefinition"}},
        {&USimpleCharacterDefinition::StaticClass, {"VantrelGenericCharacterDefinition"}},
    };
    auto* Pawn = World()->SpawnActor<APawn>();
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Class()->GetName());
        auto* Definition = Cast<UPawnDefinitionBase>(NewObject<UObject>(World(), Case.Class(), FName("Wolfish")));
        FLogCapture Log;
        Definition->ApplyToPawn(*Pawn, nullptr);
        std::vector<FString> Categories;
        for (const FLogLine& Line : Log.GetLines())
        {
            Categories.push_back(Line.Category);
            EXPECT_THAT(Line.Message, ::testing::StartsWith("InvalidPawn: Spawned Character does not inherit A"));
            EXPECT_THAT(Line.Message, ::testing::EndsWith("cannot apply definition Wolfish."));
        }
        EXPECT_EQ(Categories, Case.Categories);
    }
}

TEST_F(CharacterDefinitions, ACharacterThatBegunPlayIsWarnedAboutAndStillConfigured)
{
    auto* Definition = Make<UTestNPCDefinition>();
    Definition->CharacterName = FText::FromString("Tomas");
    Definition->FactTagToAddAfterDying = Tag("Fact.Test.Died");
    auto* Character = World()->SpawnActor<AQuadrupedCharacter>();
    FLogCapture Log;
    Definition->ApplyToPawn(*Character, nullptr);
    EXPECT_EQ(Log.Count("CharacterBegunPlay: Spawned Character has already begun play, applying the definition Def might not work."), 1);
    EXPECT_EQ(Character->DisplayName.ToString(), "Tomas");
    EXPECT_EQ(Character->FactTagOnDeath, Tag("Fact.Test.Died"));
    EXPECT_EQ(Character->GetDefinitionClass(), UTestNPCDefinition::StaticClass());
}

TEST_F(CharacterDefinitions, TheNPCDefinitionFillsThePawnsInventoryAndOnlyTheSlotsItHas)
{
    auto* Definition = Make<UTestNPCDefinition>();
    auto* Sword = NewObject<UItemBaseDataAsset>(World(), nullptr, "Sword");
    auto* Hat = NewObject<UItemBaseDataAsset>(World(), nullptr, "Hat");
    auto* Table = NewObject<ULootTableDataAsset>(World(), nullptr, "Loot");
    Definition->InventoryItems = {{Hat, FInventoryItem()}};
    Definition->WeightLimit = 40.0f;
    Definition->LootTable = Table;
    Definition->AdditionalLoot = {FLootTableItemConfig()};
    Definition->LootTableOptions = {{FName("Rich"), true}};
    Definition->EquipmentSlots = {{EEquipmentSlotType::Weapon, Sword}, {EEquipmentSlotType::Head, Hat}};
    auto* Character = World()->SpawnActorDeferred<AQuadrupedCharacter>(AQuadrupedCharacter::StaticClass(), FTransform());
    ASSERT_NE(Character->InventoryComponent, nullptr);
    Character->InventoryComponent->EquipmentSlots = {{EEquipmentSlotType::Weapon, nullptr}};

    Definition->ApplyToPawn(*Character, nullptr);
    const UInventoryComponent& Inventory = *Character->InventoryComponent;
    EXPECT_EQ(Inventory.InventoryItems.count(Hat), 1u);
    EXPECT_EQ(Inventory.WeightLimit, 40.0f);
    EXPECT_EQ(Inventory.LootTable, Table);
    EXPECT_EQ(Inventory.AdditionalLoot.size(), 1u);
    EXPECT_EQ(Inventory.LootTableOptions.at("Rich"), true);
    EXPECT_THAT(Inventory.EquipmentSlots, testing::ElementsAre(testing::Pair(EEquipmentSlotType::Weapon, Sword))) << "no head slot to fill";
    Character->FinishSpawning(FTransform());
}

TEST_F(CharacterDefinitions, AHumanoidRowNumberWrapsOntoTheTableAndBringsItsVoiceAndName)
{
    struct FCase
    {
        uint8 Row;
        int32 TableRows;
        uint8 Expected;
    };
    for (const FCase Case : {FCase{5, 3, 2}, FCase{3, 3, 3}, FCase{1, 3, 1}, FCase{4, 0, 0}, FCase{0, 3, 0}})
    {
        SCOPED_TRACE(int32(Case.Row));
        auto* Definition = Make<UTestHumanoidDefinition>();
        Definition->bRandomizeAppearance = true;
        Definition->RandomizedAppearanceTable = AppearanceTable(Case.TableRows);
        UTestActorStub* Stub = MakeStub();
        Stub->AppearanceIndex = 9;
        Stub->AppearanceRow = Case.Row;
        Definition->ApplyToStub(*Stub);
        EXPECT_EQ(Stub->AppearanceRow, Case.Expected);
        EXPECT_EQ(Stub->AppearanceIndex, 9);
        if (Case.Expected > 0)
        {
            EXPECT_EQ(Stub->VoiceTag, Tag(QS::Printf("Voice.Row%d", Case.Expected - 1).c_str()));
            EXPECT_EQ(Stub->DisplayName.ToString(), QS::Printf("Row %d", Case.Expected - 1));
        }
    }
}

TEST_F(CharacterDefinitions, AHumanoidWithoutAppearanceOrRandomisingReportsIt)
{
    auto* Definition = Make<UTestHumanoidDefinition>();
    FLogCapture Log;
    Definition->ApplyToStub(*MakeStub());
    ASSERT_EQ(Log.GetLines().size(), 1u);
    EXPECT_EQ(Log.GetLines()[0].Category, "HumanoidNPCDefinition");
    EXPECT_EQ(Log.GetLines()[0].Message, "NoAppearances: No Appearance set when NOT randomizing appearance.");
}

TEST_F(CharacterDefinitions, AHumanoidAppliedWithoutAStubTakesTheOneLinerAndBeltSwitchesFromTheDefinition)
{
    auto* Definition = Make<UTestHumanoidDefinition>();
    Definition->bEnableOneLinerInteraction = false;
    Definition->bShouldHaveWeaponAtBelt = true;
    Definition->VoiceTag = Tag("Voice.Definition");
    auto* Humanoid = World()->SpawnActorDeferred<AHumanoidNPCBase>(AHumanoidNPCBase::StaticClass(), FTransform());
    FLogCapture Log;
    Definition->ApplyToPawn(*Humanoid, nullptr);
    EXPECT_TRUE(Log.GetLines().empty());
    EXPECT_FALSE(Humanoid->bEnableOneLinerInteraction);
    EXPECT_TRUE(Humanoid->bShouldHaveWeaponAtBelt);
    EXPECT_EQ(Humanoid->VoiceTag, Tag("Voice.Definition"));

    UTestActorStub* Stub = MakeStub();
    Stub->VoiceTag = Tag("Voice.Stub");
    Stub->DisplayName = FText::FromString("Stub name");
    Definition->ApplyToPawn(*Humanoid, Stub);
    EXPECT_EQ(Humanoid->VoiceTag, Tag("Voice.Stub"));
    EXPECT_EQ(Humanoid->DisplayName.ToString(), "Stub name");
    Humanoid->FinishSpawning(FTransform());
}

TEST_F(CharacterDefinitions, AQuadrupedDrawsItsAppearanceFromTheSharedGeneratorOnEveryCall)
{
    auto* Definition = Make<UQuadrupedNPCDefinition>();
    Definition->CharacterMesh = TSoftObjectPtr<USkeletalMesh>(FSoftObjectPath("/Game/Main.Main"));
    Definition->AlternateMeshes = {TSoftObjectPtr<USkeletalMesh>(FSoftObjectPath("/Game/Alt1.Alt1")), TSoftObjectPtr<USkeletalMesh>(FSoftObjectPath("/Game/Alt2.Alt2"))};
    UTestActorStub* Stub = MakeStub();
    std::set<uint16> Seen;
    std::set<FString> Meshes;
    for (uint32 I = 1; I <= 64; ++I)
    {
        const uint32 Seed = I * 104729u;
        FMath::SRand(Seed);
        const int32 Random = FMath::Rand();
        const uint16 Expected = uint16(std::min(int32(float(Random) / 32767.0f * 3.0f), 2));
        FMath::SRand(Seed);
        Definition->ApplyToStub(*Stub);
        EXPECT_EQ(Stub->AppearanceIndex, Expected);
        Seen.insert(Stub->AppearanceIndex);
        Meshes.insert(Definition->GetMeshForStub(Stub).ToString());
    }
    EXPECT_EQ(Seen, (std::set<uint16>{0, 1, 2}));
    EXPECT_EQ(Meshes, (std::set<FString>{"/Game/Main.Main", "/Game/Alt1.Alt1", "/Game/Alt2.Alt2"}));
}

TEST_F(CharacterDefinitions, AQuadrupedWithoutAlternatesAlwaysWearsItsMainMesh)
{
    auto* Definition = Make<UQuadrupedNPCDefinition>();
    Definition->CharacterMesh = TSoftObjectPtr<USkeletalMesh>(FSoftObjectPath("/Game/Main.Main"));
    UTestActorStub* Stub = MakeStub();
    for (int32 I = 0; I < 20; ++I)
    {
        Definition->ApplyToStub(*Stub);
        EXPECT_EQ(Stub->AppearanceIndex, 0);
    }
    // A stub drawn while the definition had alternates.
    Stub->AppearanceIndex = 3;
    EXPECT_EQ(Definition->GetMeshForStub(Stub).ToString(), "/Game/Main.Main");
    EXPECT_EQ(Definition->GetMeshForStub(nullptr).ToString(), "/Game/Main.Main");
}

TEST_F(CharacterDefinitions, TheSimpleDefinitionConfiguresItsCreature)
{
    auto* Definition = Make<USimpleCharacterDefinition>();
    Definition->CapsuleRadius = 20.0f;
    Definition->CapsuleHalfHeight = 30.0f;
    Definition->bCollisionIgnorePawn = true;
    Definition->ScareMinTime = 7.0f;
    Definition->ScareDistance = 900.0f;
    Definition->bShouldRunAwayFromNPCs = true;
    auto* Creature = World()->SpawnActorDeferred<ASimpleCharacter>(ASimpleCharacter::StaticClass(), FTransform());
    EXPECT_EQ(Creature->MovementGoalTolerance, 50.0f);
    Definition->ApplyToPawn(*Creature, nullptr);
    EXPECT_EQ(Creature->GetCapsuleComponent()->GetUnscaledCapsuleRadius(), 20.0f);
    EXPECT_EQ(Creature->GetCapsuleComponent()->GetUnscaledCapsuleHalfHeight(), 30.0f);
    EXPECT_EQ(Creature->GetCapsuleComponent()->GetCollisionResponseToChannel(ECollisionChannel::ECC_GameTraceChannel5), ECollisionResponse::ECR_Ignore);
    EXPECT_EQ(Creature->GetCapsuleComponent()->GetCollisionResponseToChannel(ECollisionChannel::ECC_GameTraceChannel6), ECollisionResponse::ECR_Ignore);
    EXPECT_EQ(Creature->GetCapsuleComponent()->CanCharacterStepUpOn, ECanBeCharacterBase::ECB_No);
    EXPECT_EQ(Creature->MinimumScareTime, 7.0f);
    EXPECT_EQ(Creature->ScareDistance, 900.0f);
    EXPECT_EQ(Creature->MovementGoalTolerance, 5.0f);
    EXPECT_TRUE(Creature->bShouldRunAwayFromNPCs);
    Creature->FinishSpawning(FTransform());
}

TEST_F(CharacterDefinitions, ALoadedAttachedEffectRidesOnTheMeshAndGoesOutAtDeathOnlyWhenTheDefinitionSaysSo)
{
    auto* Package = NewObject<UPackage>(nullptr, nullptr, FName("/Game/Effects/Glow"));
    auto* Glow = NewObject<UNiagaraSystem>(Package, nullptr, FName("Glow"));
    for (const bool bDeactivateOnDeath : {true, false})
    {
        SCOPED_TRACE(bDeactivateOnDeath ? "goes out" : "stays");
        auto* Definition = Make<USimpleCharacterDefinition>();
        Definition->MeshAttachedParticleSystem = TSoftObjectPtr<UNiagaraSystem>(FSoftObjectPath(Glow->GetPathName()));
        Definition->bDeactivateMeshAttachedParticleSystemOnDeath = bDeactivateOnDeath;
        auto* Creature = World()->SpawnActor<ASimpleCharacter>();
        Definition->ApplyToPawn(*Creature, nullptr);
        ASSERT_NE(Creature->GetSpawnedVFX(), nullptr);
        EXPECT_EQ(Creature->GetSpawnedVFX()->GetAttachParent(), static_cast<USceneComponent*>(Creature->GetMesh()));
        EXPECT_TRUE(Creature->GetSpawnedVFX()->IsActive());
        Creature->Die(0, 0);
        EXPECT_EQ(Creature->GetSpawnedVFX()->IsActive(), !bDeactivateOnDeath);
    }
    auto* Unloaded = Make<USimpleCharacterDefinition>();
    Unloaded->MeshAttachedParticleSystem = TSoftObjectPtr<UNiagaraSystem>(FSoftObjectPath("/Game/Effects/NotLoaded.NotLoaded"));
    auto* Creature = World()->SpawnActor<ASimpleCharacter>();
    Unloaded->ApplyToPawn(*Creature, nullptr);
    EXPECT_EQ(Creature->GetSpawnedVFX(), nullptr) << "only a system already loaded is spawned";
}

TEST_F(CharacterDefinitions, TheCreatureTypeSwapsItsTypeTagAndAddsTheIdentificationTagOnce)
{
    const FGameplayTag Wolf = Tag("Creature.Type.Wolf");
    const FGameplayTag Dog = Tag("Creature.Type.Dog");
    const FGameplayTag Marked = Tag("Creature.Id.Marked");
    auto* Definition = Make<UVantrelGenericCharacterDefinition>();
    Definition->CreatureType = "Wolf";
    Definition->CreatureIdentificationTag = Marked;
    auto* Creature = World()->SpawnActor<AQuadrupedCharacter>();
    UAbilitySystemComponent* Abilities = Creature->GetAbilitySystemComponent();
    Definition->ApplyToPawn(*Creature, nullptr);
    EXPECT_EQ(Creature->GetCreatureType(), FName("Wolf"));
    EXPECT_EQ(Abilities->GetTagCount(Wolf), 1);
    EXPECT_EQ(Abilities->GetTagCount(Marked), 1);
    Definition->CreatureType = "Dog";
    Definition->ApplyToPawn(*Creature, nullptr);
    EXPECT_EQ(Abilities->GetTagCount(Wolf), 0) << "the previous type's tag goes";
    EXPECT_EQ(Abilities->GetTagCount(Dog), 1);
    EXPECT_EQ(Abilities->GetTagCount(Marked), 1) << "added only when missing";
}

TEST_F(CharacterDefinitions, AHumanoidStubsIdResolvesToItsLoadedLookElseToTheProjectsDefault)
{
    auto* Definition = Make<UTestHumanoidDefinition>();
    UTestAppearance* Tall = Look("Tall", 95.0f);
    UTestAppearance* Fallback = Look("Fallback", 80.0f);
    UTestActorStub* Stub = MakeStub();
    float HalfHeight = -1.0f;
    EXPECT_FALSE(Definition->GetCapsuleHalfHeightForStub(*Stub, HalfHeight)) << "id 0 is no appearance";
    Stub->AppearanceIndex = IdOf(Tall);
    EXPECT_TRUE(Definition->GetCapsuleHalfHeightForStub(*Stub, HalfHeight));
    EXPECT_EQ(HalfHeight, 95.0f);

    Stub->AppearanceIndex = uint16(WorldState()->RegisterObject(FSoftObjectPath("/Game/Looks/NotLoaded.NotLoaded")));
    HalfHeight = -1.0f;
    EXPECT_EQ(Definition->ResolveAppearanceForStub(*Stub), nullptr);
    EXPECT_FALSE(Definition->GetCapsuleHalfHeightForStub(*Stub, HalfHeight));
    SetDefaultLook(Fallback);
    EXPECT_EQ(Definition->ResolveAppearanceForStub(*Stub), Fallback);
    EXPECT_TRUE(Definition->GetCapsuleHalfHeightForStub(*Stub, HalfHeight));
    EXPECT_EQ(HalfHeight, 80.0f);

    Stub->AppearanceIndex = IdOf(Look("Plain"));
    HalfHeight = -1.0f;
    EXPECT_FALSE(Definition->GetCapsuleHalfHeightForStub(*Stub, HalfHeight)) << "a look without a capsule of its own";
    EXPECT_EQ(HalfHeight, -1.0f);
}

TEST_F(CharacterDefinitions, OnlyARandomisingHumanoidWearsTheActiveVariantOfAnExcludedLook)
{
    auto* Definition = Make<UTestHumanoidDefinition>();
    UTestAppearance* Kept = Look("Kept");
    UTestAppearance* Dropped = Look("Dropped");
    Appearances()->AppearanceGroups[FGameplayTag()] = FAppearanceGroup{{Kept, Dropped}, 1};
    Appearances()->ExcludedAppearances = {Dropped};
    UTestActorStub* Stub = MakeStub();
    Stub->AppearanceIndex = IdOf(Dropped);
    struct FCase
    {
        bool bRandomize;
        bool bReductionOn;
        UAppearanceBase* Expected;
    };
    for (const FCase& Case : {FCase{true, true, Kept}, FCase{false, true, Dropped}, FCase{true, false, Dropped}})
    {
        Definition->bRandomizeAppearance = Case.bRandomize;
        Appearances()->bExclusionApplied = Case.bReductionOn;
        EXPECT_EQ(Definition->ResolveAppearanceForStub(*Stub), Case.Expected) << Case.bRandomize << Case.bReductionOn;
    }
}

TEST_F(CharacterDefinitions, AHumanoidStubWithoutAppearanceIdGetsTheDefinitionsLookOrTheDefaultsAndKeepsOneItHas)
{
    UTestAppearance* Fixed = Look("Fixed");
    UTestAppearance* Fallback = Look("Fallback");
    SetDefaultLook(Fallback);
    struct FCase
    {
        const char* Name;
        bool bRandomize;
        UAppearanceBase* Appearance;
        uint16 Held;
        const char* Message;
        uint16 Expected;
    };
    const uint16 FixedId = IdOf(Fixed);
    const uint16 FallbackId = IdOf(Fallback);
    const std::vector<FCase> Cases = {
        {"the definition's look", false, Fixed, 0, nullptr, FixedId},
        {"no look", false, nullptr, 0, "NoAppearances: No Appearance set when NOT randomizing appearance.", FallbackId},
        {"randomising without a table", true, Fixed, 0, "NoAppearanceTable: Character definition has randomized appearance, but no appearance table set.",
         FallbackId},
        {"an id already held", false, nullptr, 42, nullptr, 42},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        auto* Definition = Make<UTestHumanoidDefinition>();
        Definition->bRandomizeAppearance = Case.bRandomize;
        Definition->Appearance = Case.Appearance;
        UTestActorStub* Stub = MakeStub();
        Stub->AppearanceIndex = Case.Held;
        FLogCapture Log;
        Definition->ApplyToStub(*Stub);
        EXPECT_EQ(Stub->AppearanceIndex, Case.Expected);
        std::vector<FString> Messages;
        for (const FLogLine& Line : Log.GetLines())
        {
            EXPECT_EQ(Line.Category, "HumanoidNPCDefinition");
            Messages.push_back(Line.Message);
        }
        EXPECT_EQ(Messages, Case.Message ? std::vector<FString>{Case.Message} : std::vector<FString>{});
    }
    EXPECT_EQ(UHumanoidNPCDefinition::GetAppearanceId(World(), FSoftObjectPath()), FallbackId) << "an empty reference is the default";
    EXPECT_EQ(UHumanoidNPCDefinition::GetAppearanceId(World(), FSoftObjectPath("/Game/Looks/Fixed.Fixed:Part")), 0) << "a sub-object";
    SetDefaultLook(nullptr);
    EXPECT_EQ(UHumanoidNPCDefinition::GetAppearanceId(World(), FSoftObjectPath()), 0);
}

TEST_F(CharacterDefinitions, ARandomLookIsOneNoStubNearbyWearsElseTheLeastWornAndItsRowIsRecorded)
{
    UTestAppearance* A = Look("A");
    UTestAppearance* B = Look("B");
    UTestAppearance* C = Look("C");
    auto* Definition = Make<UTestHumanoidDefinition>();
    Definition->bRandomizeAppearance = true;
    // A's second row replaces its first.
    Definition->RandomizedAppearanceTable = LooksTable({A, B, C, A});
    std::vector<FOstraSpatialElement*> Nearby;
    auto Wearing = [&](const UObject* Worn, float Distance) {
        UTestActorStub* Other = MakeStub(100 + uint32(Nearby.size()));
        Other->AppearanceIndex = IdOf(Worn);
        Other->Location = FVector(Distance, 0, 0);
        Nearby.push_back(AddToStubLayer(Other));
    };
    Wearing(A, 100.0f);
    Wearing(C, 200.0f);
    Wearing(B, 6000.0f); // beyond the test distance
    for (uint32 Seed : {1u, 2u, 3u, 4u, 5u})
    {
        FMath::SRand(Seed);
        UTestActorStub* Stub = MakeStub();
        uint16 Id = 0;
        Definition->ApplyRandomAppearanceToNPC(*Stub, Id);
        EXPECT_EQ(Id, IdOf(B)) << "the only look free nearby, whatever the start";
        EXPECT_EQ(Stub->AppearanceRow, 2);
    }

    Wearing(A, 300.0f);
    Wearing(B, 400.0f);
    UTestActorStub* Stub = MakeStub();
    uint16 Id = 0;
    Definition->ApplyToStub(*Stub);
    EXPECT_EQ(Stub->AppearanceIndex, IdOf(C)) << "all worn: C and B once each, C met first";
    EXPECT_EQ(Stub->AppearanceRow, 3);

    Definition->RandomizedAppearanceTable = LooksTable({B, A, A});
    for (FOstraSpatialElement* Element : Nearby)
    {
        World()->GetSubsystem<UOstraSpatialSubsystem>()->RemoveElement(Element);
    }
    Definition->ApplyRandomAppearanceToNPC(*Stub, Id);
    EXPECT_THAT(Id, testing::AnyOf(IdOf(A), IdOf(B)));
    EXPECT_EQ(Stub->AppearanceRow, Id == IdOf(A) ? 3 : 1);

    Definition->RandomizedAppearanceTable = LooksTable({});
    Id = 77;
    Definition->ApplyRandomAppearanceToNPC(*Stub, Id);
    EXPECT_EQ(Id, 77) << "an empty table gives no id";
}

TEST_F(CharacterDefinitions, AHumanoidLoadsTheBodyAndGarmentMeshesOfItsLookHonouringTheQualitySwitch)
{
    auto* Body = NewObject<UCharacterBodyPreset>(World());
    Body->LeaderPoseMesh = TSoftObjectPtr<USkeletalMesh>(FSoftObjectPath("/Game/Body/SKM_Leader.SKM_Leader"));
    Body->Meshes[EBodyMeshType::Head].Mesh = TSoftObjectPtr<USkeletalMesh>(FSoftObjectPath("/Game/Body/SKM_Head.SKM_Head"));
    auto* Garments = NewObject<UDataTable>(World());
    Garments->SetRowStruct(FAppearanceClothingUnitRow::StaticStruct());
    FAppearanceClothingUnitRow Shirt;
    Shirt.Slot = EAppearanceSlot::Torso;
    Shirt.Mesh.Mesh = TSoftObjectPtr<USkeletalMesh>(FSoftObjectPath("/Game/Garments/SKM_Shirt.SKM_Shirt"));
    Garments->AddRow(FName("Shirt"), Shirt);
    Appearances()->LoadedAppearanceUnitTable = Garments;
    FAppearanceMeshQualityOverride Lower;
    Lower.ReplacementMeshes[EAppearanceQualityLevelOverride::Performance] = TSoftObjectPtr<USkeletalMesh>(FSoftObjectPath("/Game/Garments/SKM_ShirtLow.SKM_ShirtLow"));
    Appearances()->MeshReplacementMap[FSoftObjectPath("/Game/Garments/SKM_Shirt.SKM_Shirt")] = Lower;
    Appearances()->CachedQualityLevel = 1;
    UTestAppearance* Dressed = Look("Dressed");
    Dressed->BodyPreset = Body;
    Dressed->Torso.RowName = FName("Shirt");

    auto* Definition = Make<UTestHumanoidDefinition>();
    UTestActorStub* Stub = MakeStub();
    const std::vector<FString> Base = {"/Game/Pawn.Pawn_C", "/Game/AIDef.AIDef_C", "/Game/AIReact.AIReact_C", "/Game/SpawnMontage.SpawnMontage"};
    std::vector<FSoftObjectPath> Assets;
    Definition->GatherAssetsToLoad(Stub, Assets);
    EXPECT_THAT(Paths(Assets), ElementsAreArray(Base)) << "no appearance id";
    Stub->AppearanceIndex = IdOf(Dressed);
    for (const bool bIgnoreQuality : {false, true})
    {
        Definition->bIgnoreAppearanceMeshQualityLevel = bIgnoreQuality;
        Assets.clear();
        Definition->GatherAssetsToLoad(Stub, Assets);
        std::vector<FString> Expected = Base;
        Expected.insert(Expected.end(), {"/Game/Body/SKM_Leader.SKM_Leader", "/Game/Body/SKM_Head.SKM_Head", bIgnoreQuality ? "/Game/Garments/SKM_Shirt.SKM_Shirt" : "/Game/Garments/SKM_ShirtLow.SKM_ShirtLow"});
        EXPECT_THAT(Paths(Assets), ElementsAreArray(Expected));
    }
}

TEST_F(CharacterDefinitions, TheVoiceSetOfTheVoiceTagComesFromTheCinematicTableAndTheStubsTagLooksItUpAgain)
{
    auto* Cinematics = World()->GetSubsystem<UCinematicSubsystem>();
    ASSERT_NE(Cinematics, nullptr);
    auto* Gruff = NewObject<UVoiceSet>(World(), nullptr, FName("VS_Gruff"));
    auto* Soft = NewObject<UVoiceSet>(World(), nullptr, FName("VS_Soft"));
    Cinematics->VoiceSetsByVoiceTag[Tag("Voice.Gruff")] = TSoftObjectPtr<UVoiceSet>(Gruff);
    Cinematics->VoiceSetsByVoiceTag[Tag("Voice.Soft")] = TSoftObjectPtr<UVoiceSet>(Soft);
    auto* Definition = Make<UTestHumanoidDefinition>();
    Definition->VoiceTag = Tag("Voice.Gruff");
    auto* Humanoid = World()->SpawnActorDeferred<AHumanoidNPCBase>(AHumanoidNPCBase::StaticClass(), FTransform());
    Definition->ApplyToPawn(*Humanoid, nullptr);
    EXPECT_EQ(Humanoid->VoiceSet.Get(), Gruff);
    EXPECT_EQ(Humanoid->VoiceSet.ToSoftObjectPath(), FSoftObjectPath(Gruff));

    UTestActorStub* Stub = MakeStub();
    Stub->VoiceTag = Tag("Voice.Soft");
    Definition->ApplyToPawn(*Humanoid, Stub);
    EXPECT_EQ(Humanoid->VoiceSet.Get(), Soft);

    EXPECT_EQ(UVantrelNPCDefinition::FindVoiceSetByTag(Humanoid, Tag("Voice.Unknown")), (std::pair<UObject*, FSoftObjectPath>{}));
    EXPECT_EQ(UVantrelNPCDefinition::FindVoiceSetByTag(nullptr, Tag("Voice.Gruff")), (std::pair<UObject*, FSoftObjectPath>{}));
    Humanoid->FinishSpawning(FTransform());
}

TEST_F(CharacterDefinitions, AHumanoidStubsLookWaitsOnTheAppearanceComponentUntilBeginPlayWithTheQualitySwitch)
{
    UTestAppearance* Dressed = Look("Dressed");
    auto* Definition = Make<UTestHumanoidDefinition>();
    Definition->bIgnoreAppearanceMeshQualityLevel = true;
    UTestActorStub* Stub = MakeStub();
    Stub->AppearanceIndex = IdOf(Dressed);
    auto* Humanoid = World()->SpawnActorDeferred<AHumanoidNPCBase>(AHumanoidNPCBase::StaticClass(), FTransform());
    ASSERT_NE(Humanoid->AppearanceComponent, nullptr);
    Definition->ApplyToPawn(*Humanoid, Stub);
    EXPECT_EQ(Humanoid->AppearanceComponent->DeferredAppearance, Dressed);
    EXPECT_TRUE(Humanoid->AppearanceComponent->bIgnoreQualityLevel);
    Humanoid->FinishSpawning(FTransform());
}

// The item catalogue of the combat tests: two swords, each with its mesh, the first with a scabbard too.
class CharacterDefinitionWeapons : public CharacterDefinitions
{
protected:
    std::map<FString, FString> GetConfig() const override { return {{"Game", ItemAssetScanConfig}}; }
    void SetUp() override
    {
        FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Source/VantrelCombat/Tests/Content");
        UAssetManager::Get().RescanPrimaryAssets();
        CharacterDefinitions::SetUp();
        auto* Table = NewObject<UDataTable>(GameInstance());
        Table->SetRowStruct(FWeaponAppearance::StaticStruct());
        FWeaponAppearance Row;
        Row.WeaponMesh = FSoftObjectPath("/Game/Weapons/SM_SwordA");
        Row.ScabbardMesh = FSoftObjectPath("/Game/Weapons/SM_SwordAScabbard");
        Table->AddRow(FName("DA_CombatSwordA"), Row);
        Row.WeaponMesh = FSoftObjectPath("/Game/Weapons/SM_SwordB");
        Row.ScabbardMesh = FSoftObjectPath("/Game/Weapons/SM_SwordBScabbard");
        Table->AddRow(FName("DA_CombatSwordB"), Row);
        ChangeDefaults<UVantrelInventorySettings>()->LoadedWeaponAppearances = Table;
        for (int32 Frame = 0; Frame < 3; ++Frame)
        {
            Loop.Tick(); // the item catalogue loads
        }
    }
    void TearDown() override
    {
        CharacterDefinitions::TearDown();
        FAssetRegistry::Get().ClearContentRoot();
        UAssetManager::Get().RescanPrimaryAssets();
    }
    UInventorySubsystem* Inventories() const { return GameInstance()->GetSubsystem<UInventorySubsystem>(); }
    FItemHandle Handle(const char* Id) const { return Inventories()->GetItemHandle(Inventories()->GetItemDataById(FName(Id)), 0); }
};

TEST_F(CharacterDefinitionWeapons, AnNPCLoadsItsStubsWeaponWithMeshAndScabbardAndOnlyTheOffHandWeaponsBlueprint)
{
    auto* Definition = Make<UTestNPCDefinition>();
    Definition->MeshAttachedParticleSystem = TSoftObjectPtr<UNiagaraSystem>();
    UTestActorStub* Stub = MakeStub(7);
    const std::vector<FString> Base = {"/Game/Pawn.Pawn_C", "/Game/AIDef.AIDef_C", "/Game/AIReact.AIReact_C", "/Game/SpawnMontage.SpawnMontage"};
    std::vector<FSoftObjectPath> Assets;
    Definition->GatherAssetsToLoad(Stub, Assets);
    EXPECT_THAT(Paths(Assets), ElementsAreArray(Base)) << "no stored inventory";

    ASSERT_GE(Handle("CombatSwordA"), 0);
    Inventories()->CreateStoredInventory(7);
    Inventories()->AddToStoredInventory(7, Handle("CombatSwordA"), 1);
    Inventories()->AddToStoredInventory(7, Handle("CombatSwordB"), 1);
    Inventories()->EquipInStoredInventory(7, EEquipmentSlotType::Weapon, Handle("CombatSwordA"));
    Inventories()->EquipInStoredInventory(7, EEquipmentSlotType::OffHand, Handle("CombatSwordB"));
    Assets.clear();
    Definition->GatherAssetsToLoad(Stub, Assets);
    std::vector<FString> Expected = Base;
    Expected.insert(Expected.end(), {"/Script/VantrelCombat.WeaponBase", "/Game/Weapons/SM_SwordA.SM_SwordA", "/Game/Weapons/SM_SwordAScabbard.SM_SwordAScabbard",
                                     "/Script/VantrelCombat.WeaponBase"});
    EXPECT_THAT(Paths(Assets), ElementsAreArray(Expected));
}
} // namespace

QS_IMPLEMENT_CLASS(UTestNPCDefinition, "QuillstoneTests", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UTestHumanoidDefinition, "QuillstoneTests", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UTestAppearance, "QuillstoneTests", [](auto& C) { C.TestDouble(); })

namespace
{
TEST_F(CharacterDefinitions, OnlyABossTargetHasAnEscapeThresholdForBloodDrinking)
{
    auto* Ability = NewObject<UDrinkBloodFocusAbility>(World());
    Ability->BossEscapeHealthPercentage = 0.3f;
    EXPECT_EQ(Ability->GetMinHealthPercentageToEscape(), -1.0f);

    auto* Character = World()->SpawnActor<AQuadrupedCharacter>();
    Character->SetDefinitionClass(UQuadrupedNPCDefinition::StaticClass());
    Ability->TargetActor = Character;
    EXPECT_EQ(Ability->GetMinHealthPercentageToEscape(), -1.0f);
    ChangeDefaults<UQuadrupedNPCDefinition>()->bIsBoss = true;
    EXPECT_EQ(Ability->GetMinHealthPercentageToEscape(), 0.3f);

    auto* Other = World()->SpawnActor<AActor>();
    Ability->TargetActor = Other;
    EXPECT_EQ(Ability->GetMinHealthPercentageToEscape(), -1.0f);

    Ability->TargetActor = Character;
    Character->Destroy();
    EXPECT_EQ(Ability->GetMinHealthPercentageToEscape(), -1.0f);
}
} // namespace
