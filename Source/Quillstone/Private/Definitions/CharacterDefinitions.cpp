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
#include "AI/EnvironmentQuery/EnvQuery.h"
#include "Abilities/CharacterAbilityConfig.h"
#include "Actors/PawnState.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Appearance/AppearanceBase.h"
#include "Appearance/AppearanceComponent.h"
#include "Appearance/AppearanceSubsystem.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Cinematic/VoiceSet.h"
#include "Items/ItemWeaponDataAsset.h"
#include "OstraSpatialQueryRequest.h"
#include "OstraSpatialSubsystem.h"
#include "OstraSpatialSystemTags.h"
#include "Settings/QuillstoneSettings.h"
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
#include "QuillstoneSharedHelpers.h"
#include "OstraAITags.h"
#include "QuestComponent.h"
#include "VantrelCharacterTags.h"

#include <algorithm>
#include <optional>
#include <tuple>

// One row of a random-appearance table. Voice and name are optional: an invalid tag or an empty
// name leaves what the stub already holds.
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
    // Used in two ways: ApplyToPawn copies an entry only if the pawn's inventory has that slot,
    // while the stub's stored inventory receives and equips each entry.
    QS_PROPERTY(C, EquipmentSlots);
    QS_PROPERTY(C, DefaultMovementProfile);
    QS_PROPERTY(C, DefaultAnimLayer);
    QS_PROPERTY(C, AdditionalAnimLayers);
    QS_PROPERTY(C, Sockets);
    QS_PROPERTY(C, OverriddenActionpointAcceptableRadius);
    QS_PROPERTY(C, bUseAnimationOfEnteringToActionPointIfPossible);
    QS_PROPERTY(C, AudioBodyTag);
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
    // Applied to the stub only, in ApplyToStub; null entries are skipped there.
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
    // Picked by the stub's appearance index, counted from 1: index 0 stands for CharacterMesh and
    // index 1 for the first alternate.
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
// Writes one line in the form "Key: Text". A null definition is reported under the name "None", so
// callers need no check of their own.
void LogDefinitionMessage(const FLogCategory& Category, ELogVerbosity Verbosity, const char* Key, std::string_view Text, const UObject* Definition)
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
        // Only the first "{0}" is replaced; the 3 steps over its three characters. A second one
        // would stay in the message as it is.
        Message = FString(Text.substr(0, At)) + Name + FString(Text.substr(At + 3));
    }
    FLog::Write(Category, Verbosity, FString(Key) + ": " + Message);
}

using QuillstoneShared::GameServiceOf;

// The rows of a random-appearance table in table order; none for a table of another row structure.
std::vector<FRandomizedAppearanceRow*> AppearanceRowsOf(UDataTable* Table)
{
    std::vector<FRandomizedAppearanceRow*> Rows;
    if (Table && Table->GetRowStruct() == FRandomizedAppearanceRow::StaticStruct())
    {
        Table->GetAllRows<FRandomizedAppearanceRow>("AppearanceRowsOf", Rows);
    }
    return Rows;
}

// The voice tag and the voice set the cinematic table holds for it.
void SetVoice(AQuillstoneCharacterBase& Character, const FGameplayTag& VoiceTag)
{
    Character.VoiceTag = VoiceTag;
    // An invalid tag still overwrites the character's VoiceTag, but its VoiceSet stays as it was.
    if (VoiceTag.IsValid())
    {
        // The path half of the result is used, not the object half, so the voice set need not be
        // in memory yet. A valid tag that the table doesn't know yields an empty path and so
        // clears the set.
        Character.VoiceSet = TSoftObjectPtr<UVoiceSet>(UVantrelNPCDefinition::FindVoiceSetByTag(&Character, VoiceTag).second);
    }
}

} // namespace

// --- generic ---

void UVantrelGenericCharacterDefinition::ApplyToStub(UActorStub& Stub) const
{
    const FGameplayTagContainer* EntryTags = Stub.GetSpawnEntryTags();
    // Either source is enough: the definition's own tags or those of the spawn entry, which may be
    // absent. The flag is only ever raised here; when neither has the tag, the record keeps its
    // value.
    if (AITags.HasTag(TAG_OstraAI_Flag_AttackWindow_Present) || (EntryTags && EntryTags->HasTag(TAG_OstraAI_Flag_AttackWindow_Present)))
    {
        Stub.SetPersistentRecordFlag(EActorStubRecordFlag::AttackWindowPresent, true);
    }
    UCommunityNPCDefinitionBase::ApplyToStub(Stub);
}

void UVantrelGenericCharacterDefinition::ApplyToPawn(APawn& Pawn, UActorStub* Stub) const
{
    // The parent's step runs before the class check, so a pawn of the wrong class still gets that
    // part. The return below ends only this level: a derived ApplyToPawn goes on and makes its own
    // cast.
    UCommunityNPCDefinitionBase::ApplyToPawn(Pawn, Stub);
    auto* Character = Cast<AQuillstoneCommonCharacterBase>(&Pawn);
    if (!Character)
    {
        LogDefinitionMessage(VantrelGenericCharacterDefinition, ELogVerbosity::Error, "InvalidPawn",
                             "Spawned Character does not inherit AQuillstoneCommonCharacterBase, cannot apply definition {0}.", this);
        return;
    }
    // Get does not load anything. The effect appears only if it is already in memory, which is why
    // GatherAssetsToLoad lists it; otherwise it is left out without a message.
    if (UNiagaraSystem* Effect = MeshAttachedParticleSystem.Get())
    {
        Character->SpawnMeshAttachedParticleSystem(Effect, bDeactivateMeshAttachedParticleSystemOnDeath);
    }
    Character->SetCreatureType(CreatureType, CreatureIdentificationTag);
    // Stays false unless the definition permits it, the creatures subsystem exists, an entry is
    // found for this actor and that entry says so. The result is written in both cases, so an
    // earlier true on the character does not survive.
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
    // Both ends of a look use the same socket by default; ApplyToPawn hands the two tags to the
    // character separately, so they can differ.
    DefaultLookSourceSocketTag = TAG_Character_Socket_CombatTargetIndicator;
    DefaultLookTargetSocketTag = TAG_Character_Socket_CombatTargetIndicator;
}

void UVantrelNPCDefinition::ApplyToStub(UActorStub& Stub) const
{
    // Stubs that skip persisted states get none from here, but the rest of the definition still
    // applies to them.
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
    // An empty name or an invalid voice tag leaves the stub's own value in place. What is set here
    // is not final for humanoids: the chosen appearance row may overwrite both afterwards.
    if (!CharacterName.IsEmpty())
    {
        Stub.SetDisplayName(CharacterName);
    }
    if (VoiceTag.IsValid())
    {
        Stub.SetVoiceTag(VoiceTag);
    }
    InitializeStubInventoryFromDefinition(this, &Stub);
}

// Copies the definition onto a spawned character. Quest, inventory and combat components are each
// optional, and a missing one is passed over without a message. Overrides that hold values
// specific to the stub must write them after this call, since name and voice are set here from the
// definition alone.
void UVantrelNPCDefinition::ApplyToPawn(APawn& Pawn, UActorStub* Stub) const
{
    UVantrelGenericCharacterDefinition::ApplyToPawn(Pawn, Stub);
    auto* Character = Cast<AQuillstoneCharacterBase>(&Pawn);
    if (!Character)
    {
        LogDefinitionMessage(VantrelNPCDefinition, ELogVerbosity::Error, "InvalidPawn",
                             "Spawned Character does not inherit AQuillstoneCharacterBase, cannot apply definition {0}.", this);
        return;
    }
    // This only warns and carries on. Values that components read once at begin play may come too
    // late for them.
    if (Character->HasActorBegunPlay())
    {
        LogDefinitionMessage(VantrelNPCDefinition, ELogVerbosity::Warning, "CharacterBegunPlay",
                             "Spawned Character has already begun play, applying the definition {0} might not work.", this);
    }
    if (auto* Quest = Character->FindComponentByClass<UQuestComponent>())
    {
        Quest->IDTags = QuestTags;
    }
    if (auto* Inventory = Character->FindComponentByClass<UInventoryComponent>())
    {
        // These assignments replace whatever the pawn's class had set up, even when the
        // definition's own value is empty. The equipment slots below are the exception and are
        // merged one by one.
        Inventory->InventoryItems = InventoryItems;
        Inventory->WeightLimit = WeightLimit;
        Inventory->LootTable = LootTable;
        Inventory->AdditionalLoot = AdditionalLoot;
        Inventory->LootTableOptions = LootTableOptions;
        // Only the slots the inventory has take an item.
        for (const auto& [Slot, Item] : EquipmentSlots)
        {
            // The lookup uses find, not the index operator, so no slot is added. If the pawn has
            // only a Weapon slot and the definition fills Weapon and OffHand, the OffHand entry is
            // dropped; slots the definition doesn't mention keep their item.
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
    // This is the definition's voice. UHumanoidNPCDefinition::ApplyToPawn replaces it later when
    // the stub holds a valid tag of its own.
    SetVoice(*Character, VoiceTag);
    Character->bRandomizedChatter = bRandomizedChatter;
    Character->SetDefaultMovementAndLayers(DefaultMovementProfile, DefaultAnimLayer, AdditionalAnimLayers);
    Character->SetLookSourceSocketTag(DefaultLookSourceSocketTag);
    Character->SetLookTargetSocketTag(DefaultLookTargetSocketTag);
    Character->FactTagOnDeath = FactTagToAddAfterDying;
}

void UVantrelNPCDefinition::GatherAssetsToLoad(const UActorStub* Stub, std::vector<FSoftObjectPath>& InOutAssets) const
{
    UVantrelGenericCharacterDefinition::GatherAssetsToLoad(Stub, InOutAssets);
    // The weapons are looked up by the stub's id in the inventory subsystem, not in
    // EquipmentSlots, so without a stub only the parent's assets are listed.
    UInventorySubsystem* Inventories = Stub ? UInventorySubsystem::Get(Stub) : nullptr;
    if (!Inventories)
    {
        return;
    }
    // Gives null both for a negative handle, which means no item, and for an item that is not a
    // weapon, so the callers need a single check.
    auto WeaponIn = [&](EEquipmentSlotType Slot) -> const UItemWeaponDataAsset* {
        const FItemHandle Handle = Inventories->GetDefaultItemForSlot(Stub->GetStubId(), Slot);
        return Handle < 0 ? nullptr : Cast<UItemWeaponDataAsset>(Inventories->GetAssetForItem(Handle));
    };
    auto Add = [&InOutAssets](const FSoftObjectPath& Path) {
        if (!Path.IsNull())
        {
            InOutAssets.push_back(Path);
        }
    };
    if (const UItemWeaponDataAsset* Weapon = WeaponIn(EEquipmentSlotType::Weapon))
    {
        Add(Weapon->WeaponBlueprint.ToSoftObjectPath());
        Add(Weapon->GetWeaponMesh().ToSoftObjectPath());
        Add(Weapon->GetScabbardMesh().ToSoftObjectPath());
    }
    // For the off hand only the blueprint is listed, without the mesh and scabbard that the main
    // weapon adds.
    if (const UItemWeaponDataAsset* OffHand = WeaponIn(EEquipmentSlotType::OffHand))
    {
        Add(OffHand->WeaponBlueprint.ToSoftObjectPath());
    }
}

// Returns the voice set twice: as an object, which is null while the set is not loaded, and as a
// path, which is there either way. Both are empty when the context has no world or cinematic
// subsystem, or when the tag is invalid or unknown.
std::pair<UObject*, FSoftObjectPath> UVantrelNPCDefinition::FindVoiceSetByTag(const UObject* Context, const FGameplayTag& VoiceTag)
{
    const UWorld* World = Context ? Context->GetWorld() : nullptr;
    const auto* Cinematics = World ? World->GetSubsystem<UCinematicSubsystem>() : nullptr;
    if (!Cinematics || !VoiceTag.IsValid())
    {
        return {};
    }
    const auto Found = Cinematics->VoiceSetsByVoiceTag.find(VoiceTag);
    if (Found == Cinematics->VoiceSetsByVoiceTag.end())
    {
        return {};
    }
    return {Found->second.Get(), Found->second.ToSoftObjectPath()};
}

// --- humanoid ---

uint16 UHumanoidNPCDefinition::GetAppearanceId(const UObject* Context, const FSoftObjectPath& Appearance)
{
    // An empty path asks for the error look from the settings. ApplyToStub relies on this to get a
    // fallback id when no look could be chosen.
    const FSoftObjectPath Path = Appearance.IsNull() ? GetDefault<UQuillstoneSettings>()->ErrorCharacterAppearance.ToSoftObjectPath() : Appearance;
    UWorldStateSystemInterface* WorldState = GameServiceOf<UWorldStateSystemInterface>(Context);
    // Only whole assets can be kept compactly; a sub-object path names none.
    if (!WorldState || Path.IsNull() || Path.ToString().find(':') != FString::npos)
    {
        return 0;
    }
    // The stub keeps 16 bits: an id beyond them would name another look.
    const int32 Id = WorldState->RegisterObject(Path);
    // Id 65535 still fits. Without the upper bound, 65537 would be cut to 1 and the stub would
    // wear whatever is registered as 1. The result 0 means no id.
    return Id > 0 && Id <= 0xFFFF ? uint16(Id) : 0;
}

// Turns the stub's 16-bit id back into a look: the world state gives the path for the id, and the
// appearance subsystem finds the loaded object for it. If any step fails, including id 0, the
// error look is loaded on the spot, which can block. The result is null only if that fails too.
UAppearanceBase* UHumanoidNPCDefinition::ResolveAppearanceForStub(const UActorStub& Stub) const
{
    UAppearanceBase* Found = nullptr;
    const UWorldStateSystemInterface* WorldState = GameServiceOf<UWorldStateSystemInterface>(&Stub);
    const UAppearanceSubsystem* Appearances = UAppearanceSubsystem::Get(&Stub);
    if (const uint16 Id = Stub.GetAppearanceIndex(); Id != 0 && WorldState && Appearances)
    {
        Found = Appearances->FindLoadedAppearance(WorldState->GetObjectById(Id));
        // Only a randomised look may be swapped for another of its group.
        if (Found && bRandomizeAppearance && Appearances->bExclusionApplied && !Appearances->AppearanceGroups.empty())
        {
            Found = Appearances->ResolveExcludedAppearance(Found);
        }
    }
    return Found ? Found : GetDefault<UQuillstoneSettings>()->ErrorCharacterAppearance.LoadSynchronous();
}

bool UHumanoidNPCDefinition::GetCapsuleHalfHeightForStub(const UActorStub& Stub, float& OutHalfHeight) const
{
    // Without this check a stub with no look would report the height of the error look, because
    // ResolveAppearanceForStub falls back to it. False tells the caller that the look gives no
    // height.
    if (Stub.GetAppearanceIndex() == 0)
    {
        return false;
    }
    const UAppearanceBase* Resolved = ResolveAppearanceForStub(Stub);
    return Resolved && Resolved->GetCapsuleHalfHeightOverride(OutHalfHeight);
}

void UHumanoidNPCDefinition::GatherAssetsToLoad(const UActorStub* Stub, std::vector<FSoftObjectPath>& InOutAssets) const
{
    UVantrelNPCDefinition::GatherAssetsToLoad(Stub, InOutAssets);
    // Index 0 stops here so that the error look's meshes are not listed for a stub that has no
    // look yet; ApplyToPawn leaves such a stub's appearance alone as well.
    if (!Stub || Stub->GetAppearanceIndex() == 0)
    {
        return;
    }
    UAppearanceBase* Resolved = ResolveAppearanceForStub(*Stub);
    if (const UAppearanceSubsystem* Appearances = Resolved ? UAppearanceSubsystem::Get(Stub) : nullptr)
    {
        Appearances->GatherAppearanceMeshes(Resolved, Stub->GetStubId(), bIgnoreAppearanceMeshQualityLevel, InOutAssets);
    }
}

// Picks a look from the table, preferring one that no stub nearby wears. It gathers the distinct
// looks, counts their wearers around the stub, then chooses. With no table or no usable row it
// returns without touching OutAppearanceId, so the caller's 0 remains and leads to the error look.
void UHumanoidNPCDefinition::ApplyRandomAppearanceToNPC(UActorStub& Stub, uint16& OutAppearanceId) const
{
    if (!RandomizedAppearanceTable)
    {
        LogDefinitionMessage(HumanoidNPCDefinition, ELogVerbosity::Error, "NoAppearanceTable", "Character definition has randomized appearance, but no appearance table set.", this);
        return;
    }
    // Each look of the table once, in the order of its first row, with the last row that wears it; how many stubs
    // nearby wear it and in which order the search met the worn ones.
    struct FLook
    {
        uint16 Id = 0;
        size_t Row = 0;
        int32 Worn = 0;
        int32 MetOrder = 0;
    };
    std::vector<FLook> Looks;
    const std::vector<FRandomizedAppearanceRow*> Rows = AppearanceRowsOf(RandomizedAppearanceTable);
    for (size_t Index = 0; Index < Rows.size(); ++Index)
    {
        if (!Rows[Index])
        {
            LogDefinitionMessage(HumanoidNPCDefinition, ELogVerbosity::Error, "NullAppearanceRow", "Encountered null appeearance row when selecting random appearance from table.", this);
            continue;
        }
        const uint16 Id = GetAppearanceId(&Stub, Rows[Index]->Appearance.ToSoftObjectPath());
        // Rows are merged by id, not by name or voice. For rows A, B, A the list becomes A with
        // row 2 and B with row 1, so a stub given A takes name and voice from the third row. Rows
        // whose look gets no id merge too, under id 0.
        const auto Same = std::find_if(Looks.begin(), Looks.end(), [Id](const FLook& Look) { return Look.Id == Id; });
        if (Same != Looks.end())
        {
            Same->Row = Index;
        }
        else
        {
            Looks.push_back(FLook{Id, Index});
        }
    }
    if (Looks.empty())
    {
        return;
    }
    const UWorld* World = Stub.GetWorld();
    const auto* Spatial = World ? World->GetSubsystem<UOstraSpatialSubsystem>() : nullptr;
    // Without the world, the subsystem or the layer, all counts stay 0 and the choice below is
    // simply a random look.
    if (const UOstraSpatialLayer* Layer = Spatial ? Spatial->FindLayer(TAG_OstraSpatialSystem_Layers_Population_ActorStubs) : nullptr)
    {
        int32 Met = 0;
        FOstraSpatialQueryRequest Nearby;
        Nearby.Center = Stub.GetStubLocation();
        Nearby.Distance = GetDefault<UQuillstoneSettings>()->AppearanceRandomizerTestDistance;
        Layer->ForEachElement(Nearby, [&](FOstraSpatialElement* Element) {
            const auto* Other = Cast<UActorStub>(Element->GetProxyObject());
            // The stub itself, and elements that are not stubs, count as wearing nothing. The
            // check for 0 below is needed because the list may hold a look with id 0, which such
            // elements would otherwise match.
            const uint16 Worn = Other && Other != &Stub ? Other->GetAppearanceIndex() : 0;
            const auto Look = std::find_if(Looks.begin(), Looks.end(), [Worn](const FLook& Entry) { return Entry.Id == Worn; });
            // The count goes up at each meeting, but the old value is compared, so MetOrder is set
            // only at the first one. With counts 2, 1, 1 and meeting orders 0, 2, 1, the third
            // look wins: it ties for the fewest wearers and was met earlier.
            if (Worn != 0 && Look != Looks.end() && Look->Worn++ == 0)
            {
                Look->MetOrder = Met++;
            }
            return true;
        });
    }
    size_t Chosen = 0;
    if (Looks.size() >= 2)
    {
        // The walk starts at a random look and wraps around, so a free look is found wherever it
        // sits. With four looks, start 3, and looks 3 and 0 worn, the steps visit 3, 0, 1 and stop
        // at 1.
        const size_t Start = size_t(FMath::RandRange(0, int32(Looks.size()) - 1));
        std::optional<size_t> Free;
        for (size_t Step = 0; Step < Looks.size() && !Free; ++Step)
        {
            if (Looks[(Start + Step) % Looks.size()].Worn == 0)
            {
                Free = (Start + Step) % Looks.size();
            }
        }
        // Every look is worn nearby: the least worn, the one met first among equals.
        Chosen = Free ? *Free
                      : size_t(std::min_element(Looks.begin(), Looks.end(),
                                                [](const FLook& A, const FLook& B) { return A.Worn != B.Worn ? A.Worn < B.Worn : A.MetOrder < B.MetOrder; }) -
                               Looks.begin());
    }
    OutAppearanceId = Looks[Chosen].Id;
    // Stored counting from 1, because row 0 means that no row was chosen; ApplyAppearanceRowToStub
    // subtracts the 1 again.
    Stub.SetAppearanceRow(uint8(Looks[Chosen].Row + 1));
}

void UHumanoidNPCDefinition::ApplyToStub(UActorStub& Stub) const
{
    UVantrelNPCDefinition::ApplyToStub(Stub);
    // A look is chosen once. A stub that already has an index keeps it when the definition is
    // applied again, so the character does not change its appearance.
    if (Stub.GetAppearanceIndex() == 0)
    {
        uint16 Id = 0;
        if (bRandomizeAppearance)
        {
            ApplyRandomAppearanceToNPC(Stub, Id);
        }
        else if (Appearance)
        {
            Id = GetAppearanceId(&Stub, FSoftObjectPath(Appearance));
        }
        else
        {
            LogDefinitionMessage(HumanoidNPCDefinition, ELogVerbosity::Error, "NoAppearances", "No Appearance set when NOT randomizing appearance.", this);
        }
        // Id is still 0 if no look was set, the table gave none or registration failed; the empty
        // path then asks for the error look's id.
        Stub.SetAppearanceIndex(Id != 0 ? Id : GetAppearanceId(&Stub, FSoftObjectPath()));
    }
    // Runs for a kept look too: the parent call above has just written the definition's name and
    // voice to the stub, and the row's values have to go over them again.
    ApplyAppearanceRowToStub(Stub);
}

void UHumanoidNPCDefinition::ApplyAppearanceRowToStub(UActorStub& Stub) const
{
    const uint8 Row = Stub.GetAppearanceRow();
    if (Row == 0 || !RandomizedAppearanceTable)
    {
        return;
    }
    const std::vector<FRandomizedAppearanceRow*> Rows = AppearanceRowsOf(RandomizedAppearanceTable);
    if (Rows.empty())
    {
        // A table that no longer yields rows makes the stored row meaningless, so it is reset.
        // Name and voice stay as the definition set them.
        Stub.SetAppearanceRow(0);
        return;
    }
    // The table may have shrunk since the row was stored. Row 7 in a table of 5 rows gives (7 - 1)
    // % 5 = 1, the second row, and the last line of this method then stores 2.
    const size_t Index = size_t(Row - 1) % Rows.size();
    if (!Rows[Index])
    {
        return;
    }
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
        LogDefinitionMessage(HumanoidNPCDefinition, ELogVerbosity::Error, "InvalidPawn",
                             "Spawned Character does not inherit AHumanoidNPCBase, cannot apply definition {0}.", this);
        return;
    }
    // What the stub holds wins over what the parent call has just written from the definition.
    // Without a stub, the definition's name and voice stay and no look is set.
    if (Stub)
    {
        if (UAppearanceComponent* Look = Humanoid->AppearanceComponent)
        {
            Look->bIgnoreQualityLevel = bIgnoreAppearanceMeshQualityLevel;
            if (Stub->GetAppearanceIndex() != 0)
            {
                UAppearanceBase* Resolved = ResolveAppearanceForStub(*Stub);
                // Before begin play the component takes it up when it begins.
                if (Humanoid->HasActorBegunPlay())
                {
                    Look->ApplyAppearance(Resolved);
                }
                else
                {
                    Look->DeferredAppearance = Resolved;
                }
            }
        }
        // These two must follow the parent's ApplyToPawn, which sets the definition's voice and
        // name; in the reverse order a voice or name from the appearance row would be lost.
        if (Stub->GetVoiceTag().IsValid())
        {
            SetVoice(*Humanoid, Stub->GetVoiceTag());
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
        // The return value tells whether an override exists, and bStored what it says. A stored
        // false can therefore switch off an interaction that the definition enables.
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
    // The height is the same for every stub, whichever mesh it drew, and ApplyToPawn gives the
    // pawn's capsule the same value.
    OutHalfHeight = CapsuleHalfHeight;
    return true;
}

void UQuadrupedNPCDefinition::ApplyToStub(UActorStub& Stub) const
{
    UVantrelNPCDefinition::ApplyToStub(Stub);
    const int32 N = int32(AlternateMeshes.size());
    // Draws one of N + 1 outcomes, the main mesh and each alternate. With 3 alternates, a ratio of
    // 0.6 gives 2.4 and so index 2, the second alternate. A ratio of exactly 1 would give 4, which
    // the clamp brings back to 3.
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
    // An index drawn from a longer list wraps around instead of reading past the end: index 5 with
    // 3 alternates gives (5 - 1) % 3 = 1, the second one.
    return AlternateMeshes[size_t(Id - 1) % AlternateMeshes.size()];
}

void UQuadrupedNPCDefinition::ApplyToPawn(APawn& Pawn, UActorStub* Stub) const
{
    auto* Quadruped = Cast<AQuadrupedCharacter>(&Pawn);
    // Capsule and mesh are handed over before the parent's step, the scale after it. A pawn of
    // another class skips both blocks but still goes through the parent, which does its own
    // checks.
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
        // The scale goes to the mesh if there is one. The root is only the fallback, and scaling
        // it also affects what is attached to it.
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
    // Uses the same choice as ApplyToPawn, so the mesh loaded ahead is the one the pawn will ask
    // for, as long as the stub's index doesn't change in between.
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
    // Nothing is logged at this level; the generic part has already been applied by then.
    if (!Simple)
    {
        return;
    }
    if (UCapsuleComponent* Capsule = Simple->GetCapsuleComponent())
    {
        Capsule->SetCapsuleSize(CapsuleRadius, CapsuleHalfHeight);
        Capsule->CanCharacterStepUpOn = bCanCharacterStepUpOn ? ECanBeCharacterBase::ECB_Yes : ECanBeCharacterBase::ECB_No;
        // When the flag is off, the capsule's responses to the two channels are left as they are,
        // not set back to blocking.
        if (bCollisionIgnorePawn)
        {
            Capsule->SetCollisionResponseToChannel(ECollisionChannel::ECC_GameTraceChannel5, ECollisionResponse::ECR_Ignore);
            Capsule->SetCollisionResponseToChannel(ECollisionChannel::ECC_GameTraceChannel6, ECollisionResponse::ECR_Ignore);
        }
    }
    // The mesh comes straight from the definition; the stub plays no part in it, unlike for
    // quadrupeds.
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
    // An existing inventory is kept, so items gained or lost since are not reset. The exception is
    // a stub flagged CreatedByCommunity, whose inventory is built anew from the definition.
    if (Inventories->HasStoredInventory(StubId) && !Stub->HasRecordFlag(EActorStubRecordFlag::CreatedByCommunity))
    {
        return;
    }
    // Clearing the flag makes the rebuild happen once: the next call finds a stored inventory and
    // no flag, and returns early.
    Stub->SetPersistentRecordFlag(EActorStubRecordFlag::CreatedByCommunity, false);
    Inventories->CreateStoredInventory(StubId);
    const bool bNewGamePlus = Inventories->IsNewGamePlusItemReplacementActive();
    // The key names the asset, as for the pawn's own inventory.
    for (const auto& [Key, Entry] : Definition->InventoryItems)
    {
        const UItemBaseDataAsset* Item = Key;
        // An entry without an asset is passed over before the New Game Plus replacement, so that
        // lookup gets a real item.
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
        // The item is added before it is equipped, so the handle is already in the stored
        // inventory when the slot refers to it. Equipment comes in as a single piece at level 0,
        // while the items above carry their own level and quantity.
        Inventories->AddToStoredInventory(StubId, Handle, 1);
        Inventories->EquipInStoredInventory(StubId, Slot, Handle);
    }
}
// --- end stored inventory ---
