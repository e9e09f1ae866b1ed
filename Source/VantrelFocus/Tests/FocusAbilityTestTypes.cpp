/*
 * Registers the actors, ability and effect that the focus tests stand on, builds their components,
 * and wraps each map test in the focus test content. The constructors create the ability system,
 * attribute sets and face mesh as default subobjects, so the getters in the header can hand them
 * out without a check of their own. The cinematic character records its calls in order in one
 * list, and the ability's fields are put back together by Reset.
 */
#include "FocusAbilityTestTypes.h"
#include "VantrelAbilityTags.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Content/AssetRegistry.h"
#include "Core/Paths.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(AFocusTestCharacter, "VantrelFocusTests", [](auto& C) {
    C.template Interface<IAbilitySystemInterface>();
    C.template Interface<ICreatureInterface>();
})
QS_IMPLEMENT_CLASS(AFocusTestTargetable, "VantrelFocusTests", [](auto& C) { C.template Interface<IFocusAbilityTargetable>(); C.template Interface<IFocusAbilityHpBarProvider>(); })
QS_IMPLEMENT_CLASS(AFocusTestCinematicCharacter, "VantrelFocusTests", [](auto& C) {
    C.template Interface<IAbilitySystemInterface>();
    C.template Interface<ICombatFaceHolder>();
})
QS_IMPLEMENT_CLASS(UFocusTestAbility, "VantrelFocusTests")
QS_IMPLEMENT_CLASS(UFocusTestCooldownEffect, "VantrelFocusTests")

AFocusTestCharacter::AFocusTestCharacter()
{
    AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystem");
    Attributes = CreateDefaultSubobject<UPlayerAttributeSet>("Attributes");
    CharDev = CreateDefaultSubobject<UCharDevAttributeSet>("CharDev");
}

AFocusTestCinematicCharacter::AFocusTestCinematicCharacter()
{
    AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystem");
    FaceMesh = CreateDefaultSubobject<USkeletalMeshComponent>("FaceMesh");
}

UAnimInstance* AFocusTestCinematicCharacter::GetFaceAnimInstance() const { return FaceMesh->GetAnimInstance(); }

// The base class runs first, so "start" is noted after its work; a layer switch made within that
// call would stand before "start" in Calls.
void AFocusTestCinematicCharacter::StartCinematic()
{
    ACinematicCharacter::StartCinematic();
    Calls.push_back("start");
}

void AFocusTestCinematicCharacter::StopCinematic()
{
    ACinematicCharacter::StopCinematic();
    Calls.push_back("stop");
}

// Covers inherited fields as well as the ability's own. A field without a line here keeps what the
// last test gave it, so a new hook field needs one too.
void UFocusTestAbility::Reset()
{
    Type = EFocusAbilityType::Combat;
    bWeaponEquipped = true;
    bCostsMet = true;
    bPassive = false;
    CooldownMultiplier = 1.0f;
    bNotifyNpcs = true;
    Levels.clear();
    CooldownTags = FGameplayTagContainer();
    CooldownGameplayEffectClass = nullptr;
    ActivationBlockedTags = FGameplayTagContainer();
    AllowedCreatures.Creatures = {FName("Human")};
    MinimumVerticalDifference = 0.0f;
    MaximumVerticalDifference = 1500.0f;
    AbilityRangeOverride = 0.0f;
    bIsOpenWorldPreCombat = false;
    bInstantCastNoPlayerMontage = false;
    DisplayedName = FText::FromString("Test Ability");
}

UFocusTestCooldownEffect::UFocusTestCooldownEffect()
{
    DurationPolicy = EGameplayEffectDurationType::HasDuration;
    FSetByCallerFloat Duration;
    Duration.DataTag = TAG_ActiveFocusAbility_Cooldown_Duration;
    DurationMagnitude = FGameplayEffectModifierMagnitude(Duration);
}

void FFocusMapTest::SetUp()
{
    // The root must point at the test content before the base set-up brings the engine up on the
    // map from GetMapUrl.
    FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Source/VantrelFocus/Tests/Content");
    FEngineTest::SetUp();
}

void FFocusMapTest::TearDown()
{
    // The reverse order of SetUp: the engine goes down while its content root is still set.
    FEngineTest::TearDown();
    FAssetRegistry::Get().ClearContentRoot();
}
