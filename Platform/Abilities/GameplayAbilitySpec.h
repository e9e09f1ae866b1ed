#pragma once
// An ability granted to an ability system: which ability, at which level, bound to which input, from which source,
// and whether it is running.
#include "Object/SubclassOf.h"
#include "Object/WeakObjectPtr.h"

#include <functional>

class AActor;
class APlayerController;
class UAbilitySystemComponent;
class UAnimInstance;
class UGameplayAbility;
class UMovementComponent;
class USkeletalMeshComponent;

// Identifies one granted ability within the process; the default handle names none.
struct FGameplayAbilitySpecHandle
{
    int32 Handle = INDEX_NONE;

    static FGameplayAbilitySpecHandle GenerateNewHandle();
    bool IsValid() const { return Handle != INDEX_NONE; }
    bool operator==(const FGameplayAbilitySpecHandle& Other) const { return Handle == Other.Handle; }
    bool operator!=(const FGameplayAbilitySpecHandle& Other) const { return Handle != Other.Handle; }
};

template <>
struct std::hash<FGameplayAbilitySpecHandle>
{
    size_t operator()(const FGameplayAbilitySpecHandle& H) const noexcept { return std::hash<int32>()(H.Handle); }
};

struct FGameplayAbilitySpec
{
    FGameplayAbilitySpec() = default;
    // The ability's class default object at the level; no input binding by default.
    explicit FGameplayAbilitySpec(TSubclassOf<UGameplayAbility> AbilityClass, int32 InLevel = 1, int32 InInputID = INDEX_NONE, UObject* InSourceObject = nullptr);

    FGameplayAbilitySpecHandle Handle;
    // The ability's class default object (abilities run on their defaults unless instanced).
    UGameplayAbility* Ability = nullptr;
    int32 Level = 1;
    // The input the ability is bound to; INDEX_NONE for none.
    int32 InputID = INDEX_NONE;
    // What granted the ability (an item, an effect, the component itself).
    TWeakObjectPtr<UObject> SourceObject;
    // How many activations of the ability are running.
    uint8 ActiveCount = 0;
    // The ability's instance for this grant, made when granted (null before).
    UGameplayAbility* PrimaryInstance = nullptr;
    // Cleared once its one activation ends (GiveAbilityAndActivateOnce).
    bool bRemoveAfterActivation = false;

    bool IsActive() const { return ActiveCount > 0; }
    // The instance that activates: the primary one, else the ability itself.
    UGameplayAbility* GetPrimaryInstance() const { return PrimaryInstance ? PrimaryInstance : Ability; }
};

// Who an ability acts for: the actor that owns the ability system, the actor it is embodied in, the player
// controller that commands them (null for an AI), and the system.
struct FGameplayAbilityActorInfo
{
    TWeakObjectPtr<AActor> OwnerActor;
    TWeakObjectPtr<AActor> AvatarActor;
    // Found when the actor info is set: the first player controller up the owner's chain of owners (a pawn there
    // answers its controller), else the avatar pawn's; a later possession is seen at the next InitAbilityActorInfo.
    TWeakObjectPtr<APlayerController> PlayerController;
    TWeakObjectPtr<UAbilitySystemComponent> AbilitySystemComponent;
    // The avatar's first skeletal mesh, found when the actor info is set; montages play on its anim instance.
    TWeakObjectPtr<USkeletalMeshComponent> SkeletalMeshComponent;
    // The avatar's first movement component (a character's character movement), found when the actor info is set.
    TWeakObjectPtr<UMovementComponent> MovementComponent;

    // The mesh's anim instance now (a mesh makes a new one when it re-initialises); null without either.
    UAnimInstance* GetAnimInstance() const;
};
