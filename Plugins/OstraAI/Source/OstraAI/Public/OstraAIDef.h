#pragma once
// The AI definition of a kind of NPC: its board, equipment proxy, perception, faction, service tree, logic and asset
// trees, character states, configuration and traits. The AI stub reads it when it initialises.
#include "AI/AIDefinition.h"
#include "Core/Name.h"
#include "Object/InstancedStruct.h"
#include "Object/SoftObjectPtr.h"
#include "Object/SubclassOf.h"
#include "Tags/GameplayTagContainer.h"

#include <map>
#include <vector>

class UAISenseConfig;
class UAnimInstance;
class UOstraAIBoard;
class UOstraAIConfig;
class UOstraAIStubEquipmentProxy;
class UOstraCharacterMovementProfile;
class UOstraGenericTree;
class FProperty;

// The senses of an NPC kind: one configuration per sense class (a later one of a class replaces the earlier).
class UOstraAIPerceptionProfile : public UDataAsset
{
    QS_CLASS(UOstraAIPerceptionProfile, UDataAsset)
public:
    std::vector<UAISenseConfig*> SensesConfig;
};

// The services an agent runs: the root service's definition (any service kind), whose children hold the rest.
class UOstraAIServiceTree : public UDataAsset
{
    QS_CLASS(UOstraAIServiceTree, UDataAsset)
public:
    FInstancedStruct Services;
};

// What a character-state tag changes on the pawn: its movement profile, anim layer and anim tags.
struct FOstraAICharacterState
{
    QS_STRUCT(FOstraAICharacterState)
    FGameplayTag Tag;
    TSoftObjectPtr<UOstraCharacterMovementProfile> MovementProfile;
    TSoftClassPtr<UAnimInstance> AnimLayer;
    FGameplayTagContainer AnimTags;
};

// Base of the NPC's traits; none of its own fields.
struct FOstraAITrait
{
    QS_STRUCT(FOstraAITrait)
    virtual ~FOstraAITrait() = default;
};

struct FOstraAITrait_Aggression : FOstraAITrait
{
    QS_DERIVED_STRUCT(FOstraAITrait_Aggression, FOstraAITrait)
    float BaseAggression = 1.0f;
    bool bUsePositioningOrbits = false;
};

struct FOstraAITrait_TicketBoard : FOstraAITrait
{
    QS_DERIVED_STRUCT(FOstraAITrait_TicketBoard, FOstraAITrait)
    // The most tickets of each type the NPC's board hands out.
    std::map<FGameplayTag, uint8> TicketConfiguration;
};

struct FOstraAITrait_TickerUser : FOstraAITrait
{
    QS_DERIVED_STRUCT(FOstraAITrait_TickerUser, FOstraAITrait)
};

struct FOstraAIEquipmentSlotAlias
{
    QS_STRUCT(FOstraAIEquipmentSlotAlias)
    FGameplayTag SlotAlias;
    FGameplayTag Slot;
};

struct FOstraAIEquipmentSlotMapping
{
    QS_STRUCT(FOstraAIEquipmentSlotMapping)
    FGameplayTag InventorySlot;
    FGameplayTag CharacterSlot;
    std::vector<FName> CharacterSocketNames;
};

class UOstraAIDef : public UAIDefinition
{
    QS_CLASS(UOstraAIDef, UAIDefinition)
public:
    FGameplayTagContainer Tags;
    TSubclassOf<UOstraAIBoard> AIBoardClass;
    TSubclassOf<UOstraAIStubEquipmentProxy> AIStubEquipmentProxyClass;
    UOstraAIPerceptionProfile* PerceptionProfile = nullptr;
    FGameplayTag FactionTag;
    UOstraAIServiceTree* ServiceTree = nullptr;
    UOstraGenericTree* LogicTreeGeneric = nullptr;
    UOstraGenericTree* AssetTreeGeneric = nullptr;
    std::vector<FOstraAICharacterState> CharacterStates;
    TSubclassOf<UOstraAIConfig> Config;
    FOstraAITrait_Aggression Aggression;
    bool bUseTicketBoard = false;
    FOstraAITrait_TicketBoard TicketBoard;
    bool bUseTicketUser = false;
    FOstraAITrait_TickerUser TicketUser;
    std::vector<FOstraAIEquipmentSlotAlias> EquipmentSlotAliases;
    std::vector<FOstraAIEquipmentSlotMapping> EquipmentSlotMapping;

    // The configuration class's default object, shared by every definition naming that class; none without one.
    const UOstraAIConfig* GetAIConfig() const;
    // What a Config binding of a tree reads: the configuration default object's property of that name and its
    // value. False (outputs untouched) without a configuration or such a property; the binding is then skipped.
    bool FindConfigBindingSource(FName PropertyName, const FProperty*& OutProperty, const void*& OutValue) const;
};
