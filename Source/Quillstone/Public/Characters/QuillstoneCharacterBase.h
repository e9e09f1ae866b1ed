#pragma once
// The base of the game's characters. Declared with what the game's framework uses; the characters
// themselves are built with the characters.
#include "Abilities/AbilitySystemInterface.h"
#include "Framework/Character.h"
#include "Tags/GameplayTagAssetInterface.h"
#include "Interfaces/CharacterInterfaces.h"
#include "PersistentIDProvider.h"

class UAbilitySystemComponent;
class UActorStubComponent;
class UAnimInstance;
class UMaterialInterface;
class UOstraLocomotionConditionSet;
enum class EVisibilityBasedAnimTickOption : uint8;

class AQuillstoneCharacterBase : public ACharacter,
                                 public IAbilitySystemInterface,
                                 public IGameplayTagAssetInterface,
                                 public ICharacterAbilitiesInterface,
                                 public IPersistentIDProvider
{
    QS_CLASS(AQuillstoneCharacterBase, ACharacter)
public:
    AQuillstoneCharacterBase();

    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return AbilitySystemComponent; }
    // The tags of the character's ability system.
    void GetOwnedGameplayTags(FGameplayTagContainer& OutTags) const override;
    UAbilitySystemComponent* AbilitySystemComponent = nullptr;

    // Carries the torch as the loose tag "Traversal.Torch" of its ability system; off at day when bOnlyAtNight.
    // False when the character has no ability system.
    virtual bool SetTorchEnabled(bool bEnabled, bool bOnlyAtNight);

    // The character shows no focus highlight.
    bool bDisableFocusHighlight = false;
    UActorStubComponent* StubComponent = nullptr;
    // The id that the actor-stub component provides; 0 without one.
    int32 GetPersistentID() const override;

    // The character's anim instance (its mesh's; none without one).
    virtual UAnimInstance* GetCharacterAnimInstance() const;
    // Bound to the anim instance's initialisation: a locomotion anim instance links its stack of layers again, the
    // highest first. Other anim instances are left alone.
    void OnAnimInstanceInitialized();

    // Blocks jumping by one count of the first of JumpBlockingTags.
    void SetJumpBlocked(bool bBlocked) override;
    FGameplayTagContainer JumpBlockingTags;

    // ---- Declared for the humanoid, the fall damage and the meshes until the character bases are rebuilt ----
    // Whether any condition of the set matches the character's locomotion (false for a null set, or without a
    // locomotion anim instance); with bRefresh the instance first refreshes the movement state it caches.
    virtual bool MatchAnyConditionFromSet(const UOstraLocomotionConditionSet* ConditionSet, bool bRefresh) const;
    // The body scale drawn at begin play (1 without a stub).
    float CharacterScale = 1.0f;
    // The visibility-based tick option the character's meshes use now.
    EVisibilityBasedAnimTickOption CurrentVisAnimTickOption = EVisibilityBasedAnimTickOption(4);
    // Draws the overlay material over the character's meshes (with bApplyToGarments also over its garments).
    virtual void SetMaterialOverlay(UMaterialInterface* Material, bool bApplyToGarments) {}
    // The side effects of a death, once per death.
    virtual void HandleDeath() {}
    // Enters or leaves a cinematic.
    virtual void SetCinematicMode(bool bInCinematicMode) { bCinematicMode = bInCinematicMode; }
    bool bCinematicMode = false;
    // Lets every element of the cinematic setup the character has active act on it again.
    virtual void RefreshCinematicSetup() {}
    // ---- end of the declarations for the humanoid ----
};
