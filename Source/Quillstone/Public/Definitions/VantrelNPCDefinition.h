#pragma once
// The definition of a fighting NPC built on the character base: quest tags, abilities, inventory and loot,
// movement and anim layers, look sockets, combat, names and voice, and the states applied to its stub. Designers
// derive from it; spawned NPCs name their definition class through IDefinedNPCInterface.
#include "Definitions/VantrelGenericCharacterDefinition.h"
#include "Content/DataTable.h"
#include "Core/Text.h"
#include "InventoryTypes.h"
#include "Object/ObjectPathLess.h"
#include "Loot/LootTypes.h"
#include "Object/SubclassOf.h"
#include "Tags/GameplayTagContainer.h"
#include "VantrelCombatTypes.h"

#include <map>
#include <utility>
#include <vector>

class UAnimInstance;
class UAnimSequence;
class UBehaviorTree;
class UCharacterAbilityConfig;
class UCombatAnimationConfig;
class UEnemyConfig;
class UCombatSoundParametersBase;
class UItemBaseDataAsset;
class ULootTableDataAsset;
class UOstraCharacterMovementProfile;
class UQuillstoneCharacterSocketConfig;
class UPawnState;

class UVantrelNPCDefinition : public UVantrelGenericCharacterDefinition
{
    QS_CLASS(UVantrelNPCDefinition, UVantrelGenericCharacterDefinition)
public:
    UVantrelNPCDefinition();

    // Given to the pawn's quest component.
    FGameplayTagContainer QuestTags;
    UCharacterAbilityConfig* CharacterAbilityConfig = nullptr;
    // Given to the pawn's inventory component: starting items, carry limit, loot and the items equipped at start.
    std::map<UItemBaseDataAsset*, FInventoryItem, FObjectPathLess> InventoryItems;
    float WeightLimit = 0.0f;
    ULootTableDataAsset* LootTable = nullptr;
    std::vector<FLootTableItemConfig> AdditionalLoot;
    std::map<FName, bool> LootTableOptions;
    std::map<EEquipmentSlotType, UItemBaseDataAsset*> EquipmentSlots;
    UOstraCharacterMovementProfile* DefaultMovementProfile = nullptr;
    TSubclassOf<UAnimInstance> DefaultAnimLayer;
    std::vector<TSubclassOf<UAnimInstance>> AdditionalAnimLayers;
    // Where the NPC's named points are (the character looks its socket tags up here).
    UQuillstoneCharacterSocketConfig* Sockets = nullptr;
    // Distance at which the NPC counts as arrived at an action point; -1 for the action point's own.
    float OverriddenActionpointAcceptableRadius = -1.0f;
    bool bUseAnimationOfEnteringToActionPointIfPossible = true;
    UCombatSoundParametersBase* CombatSoundParameters = nullptr;
    // The body kind its hit sounds are chosen by; empty: the hit data's default body.
    FGameplayTag AudioBodyTag;
    // Given to the NPC combat component.
    UEnemyConfig* EnemyConfig = nullptr;
    // Raised in the facts when the NPC dies; none: no fact.
    FGameplayTag FactTagToAddAfterDying;
    // Unlocked when the player kills one (none: nothing).
    FGameplayTag GlossaryEntry;
    // Given to the NPC combat component.
    UBehaviorTree* NeutralBehaviorTree = nullptr;
    UBehaviorTree* OffenseBehaviorTree = nullptr;
    std::map<EWeaponAnimationType, TSubclassOf<UCombatAnimationConfig>> CombatAnimationConfigs;
    TSoftObjectPtr<UDataTable> CustomBlendTimesMatrix;
    std::vector<FStunAttackData> StunAttacks;
    // The row of the combat-reward table paid for a kill.
    FDataTableRowHandle KillReward;
    // Shown as the NPC's name (empty: the pawn's own); the boss bar's name.
    FText CharacterName;
    FText BossName;
    FGameplayTag VoiceTag;
    bool bEnableReactionsVO = true;
    bool bRandomizedChatter = true;
    // The face animation: idles (read once loaded) and the layers the NPC links.
    TSoftObjectPtr<UAnimSequence> DefaultFaceIdle;
    TSoftObjectPtr<UAnimSequence> DefaultFaceIdleOverlay;
    TSoftObjectPtr<UAnimSequence> DefaultEyeIdle;
    TSubclassOf<UAnimInstance> FaceDefaultAnimLayer;
    TSubclassOf<UAnimInstance> FaceAnimLayer;
    TSubclassOf<UAnimInstance> GameplayFaceAnimLayer;
    // With the switch the NPC's cinematic control-rig layer is ControlRigAnimLayer, else the project settings' entry
    // for its leader mesh.
    bool bOverrideControlRigAnimLayer = false;
    TSubclassOf<UAnimInstance> ControlRigAnimLayer;
    // Applied to the stub before the pawn spawns, in order, unless the stub skips its persisted states.
    std::vector<UPawnState*> StateToApply;

    float GetAcceptableRadiusOverride() const override { return OverriddenActionpointAcceptableRadius; }
    bool IsBoss() const override { return bIsBoss; }
    FGameplayTagContainer GetExtraTags() const override { return QuestTags; }
    void ApplyToStub(UActorStub& Stub) const override;
    void ApplyToPawn(APawn& Pawn, UActorStub* Stub) const override;
    // After the generic assets: the stub's equipped weapon (its blueprint, weapon mesh and scabbard mesh), then the
    // off-hand weapon's blueprint; a slot without an item adds nothing.
    void GatherAssetsToLoad(const UActorStub* Stub, std::vector<FSoftObjectPath>& InOutAssets) const override;

    // The voice set of a voice tag in the context world's cinematic voice-set table, with its path; null and empty
    // when the tag, the table or the service is missing.
    static std::pair<UObject*, FSoftObjectPath> FindVoiceSetByTag(const UObject* Context, const FGameplayTag& VoiceTag);

    // --- the stub's stored inventory ---
    // Fills the stub's stored inventory with the definition's items (in New Game+ their New Game+ versions) and
    // equips its equipment slots in the current loadout. A stored inventory that exists is kept unless the stub's
    // record asks for a refill, which this clears. Nothing without the inventory service or either argument.
    static void InitializeStubInventoryFromDefinition(const UVantrelNPCDefinition* Definition, UActorStub* Stub);
    // --- end stored inventory ---
};
