#include "Definitions/HumanoidNPCDefinition.h"
#include "Characters/QuillstoneCharacterSocketConfig.h"
#include "Definitions/QuadrupedNPCDefinition.h"
#include "Definitions/SimpleCharacterDefinition.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "Items/ItemBaseDataAsset.h"
#include "Loot/LootTableDataAsset.h"
#include "Definitions/VantrelGenericCharacterDefinition.h"
#include "Definitions/VantrelNPCDefinition.h"
#include "ActorStub.h"
#include "AI/EnvQuery.h"
#include "Abilities/CharacterAbilityConfig.h"
#include "Actors/PawnState.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Appearance/AppearanceBase.h"
#include "Character/OstraCharacterMovementProfile.h"
#include "Framework/NiagaraComponent.h"
#include "AI/BehaviorTree.h"
#include "Animation/CombatAnimations.h"
#include "Data/EnemyConfig.h"
#include "NPCCombatComponent.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/SkeletalMesh.h"
#include "Characters/HumanoidNPCBase.h"
#include "Characters/QuadrupedCharacter.h"
#include "Characters/SimpleCharacter.h"
#include "Core/Log.h"
#include "Core/Random.h"
#include "Creatures/CreaturesSubsystem.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "GameSystem/WorldStateSystemInterface.h"
#include "Object/ClassRegistration.h"
#include "OstraAITags.h"
#include "QuestComponent.h"
#include "VantrelCharacterTags.h"

#include <algorithm>

QS_IMPLEMENT_STRUCT(FRandomizedAppearanceRow, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, Appearance);
    QS_PROPERTY(S, VoiceTag);
    QS_PROPERTY(S, DisplayName);
})

QS_IMPLEMENT_CLASS(UVantrelGenericCharacterDefinition, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, MeshAttachedParticleSystem);
    QS_PROPERTY(C, bDeactivateMeshAttachedParticleSystemOnDeath);
    QS_PROPERTY(C, CreatureType);
    QS_PROPERTY(C, CreatureIdentificationTag);
    QS_PROPERTY(C, bNotBloodDrinkable);
    QS_PROPERTY(C, RandomizedBodyScaleMin);
    QS_PROPERTY(C, RandomizedBodyScaleMax);
    QS_PROPERTY(C, bUseAstralVFXOnDeath);
    QS_PROPERTY(C, bIsScaryToSimpleCharacters);
    QS_PROPERTY(C, bAllowRagdollTimeout);
    QS_PROPERTY(C, AudioTag);
})

// Designers derive their NPC definitions from it; the operations run on their default objects.
QS_IMPLEMENT_ABSTRACT_CLASS(UVantrelNPCDefinition, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, QuestTags);
    QS_PROPERTY(C, CharacterAbilityConfig);
    QS_PROPERTY(C, InventoryItems);
    QS_PROPERTY(C, WeightLimit);
    QS_PROPERTY(C, LootTable);
    QS_PROPERTY(C, AdditionalLoot);
    QS_PROPERTY(C, LootTableOptions);
    QS_PROPERTY(C, EquipmentSlots);
    QS_PROPERTY(C, DefaultMovementProfile);
    QS_PROPERTY(C, DefaultAnimLayer);
    QS_PROPERTY(C, AdditionalAnimLayers);
    QS_PROPERTY(C, Sockets);
    QS_PROPERTY(C, OverriddenActionpointAcceptableRadius);
    QS_PROPERTY(C, bUseAnimationOfEnteringToActionPointIfPossible);
    QS_PROPERTY(C, FactTagToAddAfterDying);
    QS_PROPERTY(C, GlossaryEntry);
    QS_PROPERTY(C, EnemyConfig);
    QS_PROPERTY(C, NeutralBehaviorTree);
    QS_PROPERTY(C, OffenseBehaviorTree);
    QS_PROPERTY(C, CombatAnimationConfigs);
    QS_PROPERTY(C, CustomBlendTimesMatrix);
    QS_PROPERTY(C, StunAttacks);
    QS_PROPERTY(C, DefaultFaceIdle);
    QS_PROPERTY(C, DefaultFaceIdleOverlay);
    QS_PROPERTY(C, DefaultEyeIdle);
    QS_PROPERTY(C, FaceDefaultAnimLayer);
    QS_PROPERTY(C, FaceAnimLayer);
    QS_PROPERTY(C, GameplayFaceAnimLayer);
    QS_PROPERTY(C, bOverrideControlRigAnimLayer);
    QS_PROPERTY(C, ControlRigAnimLayer);
    QS_PROPERTY(C, KillReward);
    QS_PROPERTY(C, CharacterName);
    QS_PROPERTY(C, BossName);
    QS_PROPERTY(C, VoiceTag);
    QS_PROPERTY(C, bEnableReactionsVO);
    QS_PROPERTY(C, bRandomizedChatter);
    QS_PROPERTY(C, StateToApply);
})

QS_IMPLEMENT_ABSTRACT_CLASS(UHumanoidNPCDefinition, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, bRandomizeAppearance);
    QS_PROPERTY(C, Appearance);
    QS_PROPERTY(C, RandomizedAppearanceTable);
    QS_PROPERTY(C, bIgnoreRandomizedAppearanceVoiceTag);
    QS_PROPERTY(C, bIgnoreAppearanceMeshQualityLevel);
    QS_PROPERTY(C, bEnableOneLinerInteraction);
    QS_PROPERTY(C, bShouldHaveWeaponAtBelt);
})

QS_IMPLEMENT_CLASS(UQuadrupedNPCDefinition, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, AnimClass);
    QS_PROPERTY(C, CharacterMesh);
    QS_PROPERTY(C, AlternateMeshes);
    QS_PROPERTY(C, CharacterScale);
    QS_PROPERTY(C, CapsuleHalfHeight);
    QS_PROPERTY(C, CapsuleRadius);
    QS_PROPERTY(C, InteractionAttachSocketName);
})

QS_IMPLEMENT_CLASS(USimpleCharacterDefinition, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, AnimClass);
    QS_PROPERTY(C, CharacterMesh);
    QS_PROPERTY(C, CapsuleHalfHeight);
    QS_PROPERTY(C, CapsuleRadius);
    QS_PROPERTY(C, bCanCharacterStepUpOn);
    QS_PROPERTY(C, bCollisionIgnorePawn);
    QS_PROPERTY(C, InteractionAttachSocketName);
    QS_PROPERTY(C, RunAwayQuery);
    QS_PROPERTY(C, RunAwayQueryFallback);
    QS_PROPERTY(C, ScareMinTime);
    QS_PROPERTY(C, ScareDistance);
    QS_PROPERTY(C, MovementGoalTolerance);
    QS_PROPERTY(C, bShouldRunAwayFromNPCs);
    QS_PROPERTY(C, bShouldRunAwayOnlyFromAggressivePlayer);
    QS_PROPERTY(C, bTreatBumpingAsAggression);
    QS_PROPERTY(C, DefaultMovementProfile);
    QS_PROPERTY(C, RunAwayMovementProfile);
    QS_PROPERTY(C, DefaultAnimLayer);
    QS_PROPERTY(C, AdditionalAnimLayers);
    QS_PROPERTY(C, InventoryItems);
    QS_PROPERTY(C, LootTable);
    QS_PROPERTY(C, LootTableOptions);
})

// The definitions' messages: the category is the class that reports, the key names the message, and "{0}" in the
// text is the definition's name.
QS_DEFINE_LOG_CATEGORY(VantrelGenericCharacterDefinition, Log);
QS_DEFINE_LOG_CATEGORY(VantrelNPCDefinition, Log);
QS_DEFINE_LOG_CATEGORY(HumanoidNPCDefinition, Log);

namespace
{
void Report(const FLogCategory& Category, ELogVerbosity Verbosity, const char* Key, std::string_view Text, const UObject* Definition)
{
    const FString Name = Definition ? Definition->GetName() : FString("None");
    FString Message;
    const size_t At = Text.find("{0}");
    if (At == std::string_view::npos)
    {
        Message = FString(Text);
    }
    else
    {
        Message = FString(Text.substr(0, At)) + Name + FString(Text.substr(At + 3));
    }
    FLog::Write(Category, Verbosity, FString(Key) + ": " + Message);
}

template <typename T>
T* GameServiceOf(const UObject* Context)
{
    UWorld* World = Context ? Context->GetWorld() : nullptr;
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    return GameInstance ? GameInstance->GetSubsystem<T>() : nullptr;
}
} // namespace

// --- generic ---

void UVantrelGenericCharacterDefinition::ApplyToStub(UActorStub& Stub) const
{
    const FGameplayTagContainer* EntryTags = Stub.GetSpawnEntryTags();
    if (AITags.HasTag(TAG_OstraAI_Flag_AttackWindow_Present) || (EntryTags && EntryTags->HasTag(TAG_OstraAI_Flag_AttackWindow_Present)))
    {
        Stub.SetRecordFlag(EActorStubRecordFlags::AttackWindowPresent, true);
    }
    UCommunityNPCDefinitionBase::ApplyToStub(Stub);
}

void UVantrelGenericCharacterDefinition::ApplyToPawn(APawn& Pawn, UActorStub* Stub) const
{
    UCommunityNPCDefinitionBase::ApplyToPawn(Pawn, Stub);
    auto* Character = Cast<AQuillstoneCommonCharacterBase>(&Pawn);
    if (!Character)
    {
        Report(VantrelGenericCharacterDefinition, ELogVerbosity::Error, "InvalidPawn",
               "Spawned Character does not inherit AQuillstoneCommonCharacterBase, cannot apply definition {0}.", this);
        return;
    }
    if (UNiagaraSystem* Effect = MeshAttachedParticleSystem.Get())
    {
        Character->SpawnMeshAttachedParticleSystem(Effect, bDeactivateMeshAttachedParticleSystemOnDeath);
    }
    Character->SetCreatureType(CreatureType, CreatureIdentificationTag);
    bool bDrinkable = false;
    if (!bNotBloodDrinkable)
    {
        UCreaturesSubsystem* Creatures = GameServiceOf<UCreaturesSubsystem>(Character);
        bool bFound = false;
        const FCreatureEntry Entry = Creatures ? Creatures->GetCreatureEntryFromActor(Character, bFound) : FCreatureEntry();
        bDrinkable = bFound && Entry.bDrinkable;
    }
    Character->UpdateBloodDrinkableFlag(bDrinkable);
    Character->SetUseAstralVFXOnDeath(bUseAstralVFXOnDeath);
    Character->bAllowRagdollTimeout = bAllowRagdollTimeout;
    Character->SetBodyScaleRange(RandomizedBodyScaleMin, RandomizedBodyScaleMax);
}

void UVantrelGenericCharacterDefinition::GatherAssetsToLoad(const UActorStub* Stub, std::vector<FSoftObjectPath>& InOutAssets) const
{
    UCommunityNPCDefinitionBase::GatherAssetsToLoad(Stub, InOutAssets);
    if (!MeshAttachedParticleSystem.IsNull())
    {
        InOutAssets.push_back(MeshAttachedParticleSystem.ToSoftObjectPath());
    }
}

// --- NPC ---

UVantrelNPCDefinition::UVantrelNPCDefinition()
{
    DefaultLookSourceSocketTag = TAG_Character_Socket_CombatTargetIndicator;
    DefaultLookTargetSocketTag = TAG_Character_Socket_CombatTargetIndicator;
}

void UVantrelNPCDefinition::ApplyToStub(UActorStub& Stub) const
{
    if (!Stub.ShouldSkipPersistedStates())
    {
        for (UPawnState* State : StateToApply)
        {
            if (State)
            {
                State->ApplyToStub(&Stub);
            }
        }
    }
    UVantrelGenericCharacterDefinition::ApplyToStub(Stub);
    if (!CharacterName.IsEmpty())
    {
        Stub.SetDisplayName(CharacterName);
    }
    if (VoiceTag.IsValid())
    {
        Stub.SetVoiceTag(VoiceTag);
    }
}

void UVantrelNPCDefinition::ApplyToPawn(APawn& Pawn, UActorStub* Stub) const
{
    UVantrelGenericCharacterDefinition::ApplyToPawn(Pawn, Stub);
    auto* Character = Cast<AQuillstoneCharacterBase>(&Pawn);
    if (!Character)
    {
        Report(VantrelNPCDefinition, ELogVerbosity::Error, "InvalidPawn",
               "Spawned Character does not inherit AQuillstoneCharacterBase, cannot apply definition {0}.", this);
        return;
    }
    if (Character->HasActorBegunPlay())
    {
        Report(VantrelNPCDefinition, ELogVerbosity::Warning, "CharacterBegunPlay",
               "Spawned Character has already begun play, applying the definition {0} might not work.", this);
    }
    if (auto* Quest = Character->FindComponentByClass<UQuestComponent>())
    {
        Quest->IDTags = QuestTags;
    }
    if (auto* Inventory = Character->FindComponentByClass<UInventoryComponent>())
    {
        Inventory->InventoryItems = InventoryItems;
        Inventory->WeightLimit = WeightLimit;
        Inventory->LootTable = LootTable;
        Inventory->AdditionalLoot = AdditionalLoot;
        Inventory->LootTableOptions = LootTableOptions;
        // Only the slots the inventory has take an item.
        for (const auto& [Slot, Item] : EquipmentSlots)
        {
            if (auto Existing = Inventory->EquipmentSlots.find(Slot); Existing != Inventory->EquipmentSlots.end())
            {
                Existing->second = Item;
            }
        }
    }
    if (auto* Combat = Character->FindComponentByClass<UNPCCombatComponent>())
    {
        Combat->EnemyConfig = EnemyConfig;
        Combat->NeutralBehaviorTree = NeutralBehaviorTree;
        Combat->OffenseBehaviorTree = OffenseBehaviorTree;
        Combat->SetAnimationConfig(CombatAnimationConfigs);
        Combat->CustomBlendTimesMatrix = CustomBlendTimesMatrix;
        Combat->StunAttacks = StunAttacks;
    }
    Character->CombatSoundParameters = CombatSoundParameters;
    Character->CharacterAbilityConfig = CharacterAbilityConfig;
    Character->BossName = BossName;
    Character->DisplayName = CharacterName;
    Character->VoiceTag = VoiceTag;
    Character->bRandomizedChatter = bRandomizedChatter;
    Character->SetDefaultMovementAndLayers(DefaultMovementProfile, DefaultAnimLayer, AdditionalAnimLayers);
    Character->SetLookSourceSocketTag(DefaultLookSourceSocketTag);
    Character->SetLookTargetSocketTag(DefaultLookTargetSocketTag);
    Character->FactTagOnDeath = FactTagToAddAfterDying;
}

// --- humanoid ---

void UHumanoidNPCDefinition::ApplyToStub(UActorStub& Stub) const
{
    UVantrelNPCDefinition::ApplyToStub(Stub);
    if (Stub.GetAppearanceIndex() == 0 && !bRandomizeAppearance && !Appearance)
    {
        Report(HumanoidNPCDefinition, ELogVerbosity::Error, "NoAppearances", "No Appearance set when NOT randomizing appearance.", this);
    }
    ApplyAppearanceRowToStub(Stub);
}

void UHumanoidNPCDefinition::ApplyAppearanceRowToStub(UActorStub& Stub) const
{
    const uint8 Row = Stub.GetAppearanceRow();
    if (Row == 0 || !RandomizedAppearanceTable)
    {
        return;
    }
    std::vector<FRandomizedAppearanceRow*> Rows;
    if (RandomizedAppearanceTable->GetRowStruct() == FRandomizedAppearanceRow::StaticStruct())
    {
        RandomizedAppearanceTable->GetAllRows<FRandomizedAppearanceRow>("ApplyAppearanceRowToStub", Rows);
    }
    if (Rows.empty())
    {
        Stub.SetAppearanceRow(0);
        return;
    }
    const size_t Index = size_t(Row - 1) % Rows.size();
    const FRandomizedAppearanceRow& Chosen = *Rows[Index];
    if (Chosen.VoiceTag.IsValid() && !bIgnoreRandomizedAppearanceVoiceTag)
    {
        Stub.SetVoiceTag(Chosen.VoiceTag);
    }
    if (!Chosen.DisplayName.IsEmpty())
    {
        Stub.SetDisplayName(Chosen.DisplayName);
    }
    Stub.SetAppearanceRow(uint8(Index + 1));
}

void UHumanoidNPCDefinition::ApplyToPawn(APawn& Pawn, UActorStub* Stub) const
{
    UVantrelNPCDefinition::ApplyToPawn(Pawn, Stub);
    auto* Humanoid = Cast<AHumanoidNPCBase>(&Pawn);
    if (!Humanoid)
    {
        Report(HumanoidNPCDefinition, ELogVerbosity::Error, "InvalidPawn",
               "Spawned Character does not inherit AHumanoidNPCBase, cannot apply definition {0}.", this);
        return;
    }
    if (Stub)
    {
        if (Stub->GetVoiceTag().IsValid())
        {
            Humanoid->VoiceTag = Stub->GetVoiceTag();
        }
        if (!Stub->GetDisplayName().IsEmpty())
        {
            Humanoid->DisplayName = Stub->GetDisplayName();
        }
    }
    bool bOneLiner = bEnableOneLinerInteraction;
    if (UWorldStateSystemInterface* WorldState = Stub ? GameServiceOf<UWorldStateSystemInterface>(&Pawn) : nullptr)
    {
        bool bStored = false;
        if (WorldState->GetOneLinerOverride(Stub->GetStubId(), bStored))
        {
            bOneLiner = bStored;
        }
    }
    Humanoid->bEnableOneLinerInteraction = bOneLiner;
    Humanoid->bShouldHaveWeaponAtBelt = bShouldHaveWeaponAtBelt;
}

// --- quadruped ---

bool UQuadrupedNPCDefinition::GetCapsuleHalfHeightForStub(const UActorStub& Stub, float& OutHalfHeight) const
{
    OutHalfHeight = CapsuleHalfHeight;
    return true;
}

void UQuadrupedNPCDefinition::ApplyToStub(UActorStub& Stub) const
{
    UVantrelNPCDefinition::ApplyToStub(Stub);
    const int32 N = int32(AlternateMeshes.size());
    const int32 Drawn = int32(float(FMath::Rand()) / float(FMath::RandMax) * float(N + 1));
    Stub.SetAppearanceIndex(uint16(std::clamp(Drawn, 0, N)));
}

TSoftObjectPtr<USkeletalMesh> UQuadrupedNPCDefinition::GetMeshForStub(const UActorStub* Stub) const
{
    const uint16 Id = Stub ? Stub->GetAppearanceIndex() : 0;
    // A stub drawn for a definition that had alternates keeps its id when they are gone: the main mesh then.
    if (Id == 0 || AlternateMeshes.empty())
    {
        return CharacterMesh;
    }
    return AlternateMeshes[size_t(Id - 1) % AlternateMeshes.size()];
}

void UQuadrupedNPCDefinition::ApplyToPawn(APawn& Pawn, UActorStub* Stub) const
{
    auto* Quadruped = Cast<AQuadrupedCharacter>(&Pawn);
    if (Quadruped)
    {
        if (UCapsuleComponent* Capsule = Quadruped->GetCapsuleComponent())
        {
            Capsule->SetCapsuleSize(CapsuleRadius, CapsuleHalfHeight);
        }
        Quadruped->SetPendingMeshAndAnimClass(GetMeshForStub(Stub), AnimClass);
    }
    UVantrelNPCDefinition::ApplyToPawn(Pawn, Stub);
    if (Quadruped)
    {
        USceneComponent* Scaled = Quadruped->GetMesh() ? Cast<USceneComponent>(Quadruped->GetMesh()) : Quadruped->GetRootComponent();
        if (Scaled)
        {
            Scaled->SetRelativeScale3D(FVector(CharacterScale, CharacterScale, CharacterScale));
        }
        Quadruped->InteractionAttachSocketName = InteractionAttachSocketName;
    }
}

void UQuadrupedNPCDefinition::GatherAssetsToLoad(const UActorStub* Stub, std::vector<FSoftObjectPath>& InOutAssets) const
{
    UVantrelNPCDefinition::GatherAssetsToLoad(Stub, InOutAssets);
    InOutAssets.push_back(GetMeshForStub(Stub).ToSoftObjectPath());
    InOutAssets.push_back(AnimClass.ToSoftObjectPath());
}

// --- simple ---

bool USimpleCharacterDefinition::GetCapsuleHalfHeightForStub(const UActorStub& Stub, float& OutHalfHeight) const
{
    OutHalfHeight = CapsuleHalfHeight;
    return true;
}

void USimpleCharacterDefinition::ApplyToPawn(APawn& Pawn, UActorStub* Stub) const
{
    UVantrelGenericCharacterDefinition::ApplyToPawn(Pawn, Stub);
    auto* Simple = Cast<ASimpleCharacter>(&Pawn);
    if (!Simple)
    {
        return;
    }
    if (UCapsuleComponent* Capsule = Simple->GetCapsuleComponent())
    {
        Capsule->SetCapsuleSize(CapsuleRadius, CapsuleHalfHeight);
        Capsule->CanCharacterStepUpOn = bCanCharacterStepUpOn ? ECanBeCharacterBase::ECB_Yes : ECanBeCharacterBase::ECB_No;
        if (bCollisionIgnorePawn)
        {
            Capsule->SetCollisionResponseToChannel(ECollisionChannel::ECC_GameTraceChannel5, ECollisionResponse::ECR_Ignore);
            Capsule->SetCollisionResponseToChannel(ECollisionChannel::ECC_GameTraceChannel6, ECollisionResponse::ECR_Ignore);
        }
    }
    Simple->SetPendingMeshAndAnimClass(CharacterMesh, AnimClass);
    Simple->RunAwayQuery = RunAwayQuery;
    Simple->RunAwayQueryFallback = RunAwayQueryFallback;
    Simple->ScareDistance = ScareDistance;
    Simple->MinimumScareTime = ScareMinTime;
    Simple->bShouldRunAwayFromNPCs = bShouldRunAwayFromNPCs;
    Simple->bShouldRunAwayOnlyFromAggressivePlayer = bShouldRunAwayOnlyFromAggressivePlayer;
    Simple->bTreatBumpingAsAggression = bTreatBumpingAsAggression;
    Simple->SetDefaultMovementAndLayers(DefaultMovementProfile, DefaultAnimLayer, AdditionalAnimLayers);
    Simple->RunAwayMovementProfile = RunAwayMovementProfile;
    Simple->MovementGoalTolerance = MovementGoalTolerance;
    Simple->InteractionAttachSocketName = InteractionAttachSocketName;
}

void USimpleCharacterDefinition::GatherAssetsToLoad(const UActorStub* Stub, std::vector<FSoftObjectPath>& InOutAssets) const
{
    UVantrelGenericCharacterDefinition::GatherAssetsToLoad(Stub, InOutAssets);
    InOutAssets.push_back(CharacterMesh.ToSoftObjectPath());
    InOutAssets.push_back(AnimClass.ToSoftObjectPath());
}

// --- the stub's stored inventory ---
void UVantrelNPCDefinition::InitializeStubInventoryFromDefinition(const UVantrelNPCDefinition* Definition, UActorStub* Stub)
{
    UInventorySubsystem* Inventories = Stub ? UInventorySubsystem::Get(Stub) : nullptr;
    if (!Definition || !Inventories)
    {
        return;
    }
    const uint32 StubId = Stub->GetStubId();
    if (Inventories->HasStoredInventory(StubId) && (Stub->GetRecordFlags() & EActorStubRecordFlags::RefillStoredInventory) == 0)
    {
        return;
    }
    Stub->SetRecordFlag(EActorStubRecordFlags::RefillStoredInventory, false);
    Inventories->CreateStoredInventory(StubId);
    const bool bNewGamePlus = Inventories->IsNewGamePlusItemReplacementActive();
    // The key names the asset, as for the pawn's own inventory.
    for (const auto& [Key, Entry] : Definition->InventoryItems)
    {
        const UItemBaseDataAsset* Item = Key;
        if (!Item)
        {
            continue;
        }
        if (bNewGamePlus)
        {
            Item = Inventories->GetNewGamePlusItemAsset(Item);
        }
        Inventories->AddToStoredInventory(StubId, Inventories->GetItemHandle(Item, Entry.Level), Entry.Quantity);
    }
    for (const auto& [Slot, Item] : Definition->EquipmentSlots)
    {
        const FItemHandle Handle = Inventories->GetItemHandle(Item, 0);
        Inventories->AddToStoredInventory(StubId, Handle, 1);
        Inventories->EquipInStoredInventory(StubId, Slot, Handle);
    }
}
// --- end stored inventory ---
