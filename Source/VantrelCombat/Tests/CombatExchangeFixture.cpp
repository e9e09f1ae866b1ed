/*
 * Builds the world in which the combat tests let two fighters meet: a config with one damage row,
 * a shared set of actions, and an attacker and a defender facing each other. SetUp makes the
 * config and the actions before the sides, because each side copies the defensive actions as it is
 * built. The helpers then describe an attack, open and close its hit window on the attacker and
 * feed overlaps into it. Effects applied to either side are counted per ability system, and
 * EffectsOn reads that count.
 */
#include "CombatExchangeFixture.h"
#include "Abilities/GameplayEffect.h"
#include "Animation/AnimSequence.h"
#include "Animation/CombatAnimMetaData.h"
#include "Animation/SkeletalMeshComponent.h"
#include "CharacterBaseAttributeSet.h"
#include "Content/DataTable.h"
#include "Core/MessageLog.h"
#include "Data/CombatAction.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/PlayerController.h"
#include "Framework/SceneComponent.h"
#include "Framework/World.h"
#include "Object/Class.h"
#include "Object/ClassRegistration.h"
#include "Settings/CombatConfig.h"
#include "CombatTestHelpers.h"

namespace
{
// The two effects add nothing to their base. They exist so that the config can name separate
// classes for health and stamina damage.
class UExchangeHealthEffect : public UGameplayEffect
{
    QS_CLASS(UExchangeHealthEffect, UGameplayEffect)
};
class UExchangeStaminaEffect : public UGameplayEffect
{
    QS_CLASS(UExchangeStaminaEffect, UGameplayEffect)
};
} // namespace

QS_IMPLEMENT_CLASS(UExchangeHealthEffect, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UExchangeStaminaEffect, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UExchangeFighter, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(AExchangeCharacter, "VantrelCombatTests", [](auto& C) { C.template Interface<IAbilitySystemInterface>(); })
QS_IMPLEMENT_CLASS(AExchangeCreature, "VantrelCombatTests", [](auto& C) {
    // Registered with the class, so that the reflection system knows of the interfaces as well as
    // the C++ type does.
    C.template Interface<IAbilitySystemInterface>();
    C.template Interface<ICreatureInterface>();
})
QS_IMPLEMENT_CLASS(AExchangeWeapon, "VantrelCombatTests")

AExchangeCharacter::AExchangeCharacter()
{
    AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystem");
    AbilitySystem->AddAttributeSetSubobject(CreateDefaultSubobject<UCharacterBaseAttributeSet>("CharacterBase"));
}

AExchangeCreature::AExchangeCreature()
{
    // The creature makes its own root component, to have a transform in the world.
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
    AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystem");
}

void CombatExchangeTest::SetUp()
{
    CombatWorldTest::SetUp();
    // Messages from an earlier test would otherwise be counted by tests that check the log.
    FMessageLog::ClearEntries();
    Config = NewObject<UCombatConfig>(World());
    Config->CombatActionDamages = NewObject<UDataTable>(Config);
    Config->CombatActionDamages->SetRowStruct(FCombatActionDamage::StaticStruct());
    FCombatActionDamage Damage;
    Damage.DamageMultiplier = 10.0f;
    // MakeAction points its actions at this row by name, so each of them resolves to a multiplier
    // of 10. Renaming the row here means renaming it there.
    Config->CombatActionDamages->AddRow(FName("Hit"), Damage);
    Config->NpcHealthDamageEffectClass = UExchangeHealthEffect::StaticClass();
    Config->StaminaDamageEffectClass = UExchangeStaminaEffect::StaticClass();
    NoneAction = MakeAction(ECombatActionType::None);
    AttackParry = MakeAction(ECombatActionType::Defensive);
    Config->NoneAction = NoneAction;
    Config->AttackParryAction = AttackParry;
    Block = MakeAction(ECombatActionType::Defensive);
    Parry = MakeAction(ECombatActionType::Defensive);
    OmniBlock = MakeAction(ECombatActionType::Defensive);
    Swing = MakeAction(ECombatActionType::Offensive);
    Combat()->CombatConfig = Config;
    // A test class can adjust the config here: it is filled and assigned by now, and neither
    // fighter exists yet.
    ArrangeConfig();

    // The attacker looks along positive X from the origin, and the defender looks back at it from
    // 100 units away. Only the attacker is possessed by the player controller.
    Attacker = MakeSide(FVector(0, 0, 0), 0.0f, true);
    Defender = MakeSide(FVector(100, 0, 0), 180.0f, false);
}

// Assembles one fighter in a fixed order: character, anim instance, controller, combat component,
// weapon, animations. The combat component is added only once the mesh can play montages and the
// possessed side has its controller.
FExchangeSide CombatExchangeTest::MakeSide(const FVector& Location, float Yaw, bool bPossessed)
{
    FExchangeSide Side;
    Side.Character = World()->SpawnActor<AExchangeCharacter>(nullptr, FTransform(FRotator(0.0, Yaw, 0.0), Location));
    Side.Anim = NewObject<UAnimInstance>(Side.Character->GetMesh());
    Side.Character->GetMesh<USkeletalMeshComponent>()->SetAnimInstance(Side.Anim);
    if (bPossessed)
    {
        World()->GetFirstPlayerController()->Possess(Side.Character);
    }
    Side.Combat = Cast<UExchangeFighter>(Side.Character->AddComponentByClass(UExchangeFighter::StaticClass()));
    Side.Weapon = World()->SpawnActor<AExchangeWeapon>();
    Side.Weapon->WeaponSoundTag = Tag(bPossessed ? "OstraAI.Weapon.Sword" : "OstraAI.Weapon.Claws");
    // The weapon goes into the right hand because Window() names that slot in its notifies.
    CombatTestHelpers::EditWeaponState(*Side.Combat, [&](FCombatWeaponState& R) { R.SpawnedWeapons[EWeaponSlot::RightHand] = Side.Weapon; });
    Side.Combat->BlockAction = Block;
    Side.Combat->ParryAction = Parry;
    Side.Combat->OmniBlockAction = OmniBlock;
    Side.Animations = NewObject<UCombatAnimationConfig>(World());
    // The key is asked for after the weapon is in place, so the configuration is filed under the
    // type the armed fighter reports.
    Side.Combat->CombatAnimationConfigs[Side.Combat->GetCurrentWeaponAnimationType()] = Side.Animations;
    UAbilitySystemComponent* Abilities = Side.Character->AbilitySystem;
    // Counts each effect applied to this side, whoever caused it. The lambda captures the fixture,
    // whose Applied map is shared by both sides and keyed by ability system.
    Abilities->OnGameplayEffectAppliedDelegateToSelf.AddLambda(
        [this, Abilities](UAbilitySystemComponent*, const FGameplayEffectSpec&, FActiveGameplayEffectHandle) { ++Applied[Abilities]; });
    return Side;
}

UCombatAction* CombatExchangeTest::MakeAction(ECombatActionType Type, EAttackStrength Strength)
{
    auto* Made = NewObject<UCombatAction>(World());
    Made->Type = Type;
    Made->AttackStrength = Strength;
    // The row name is written through reflection, so the string must follow the property if it is
    // renamed.
    UCombatAction::StaticClass()->FindPropertyByName("DamageTableRowHandle")->ValuePtr<FDamagesTableRowHandle>(Made)->RowName = FName("Hit");
    return Made;
}

// Makes a montage with a single segment spanning its whole length. Each pair in HitWindows is a
// start and a duration, not an end: {0.2, 0.3} is open from 0.2 to 0.5.
UAnimMontage* CombatExchangeTest::MakeMontage(const FGameplayTagQuery& Query, std::vector<std::pair<float, float>> HitWindows, UCombatAction* WindowAction,
                                              const char* Type, float Length)
{
    auto* Sequence = NewObject<UAnimSequence>(World());
    Sequence->SequenceLength = Length;
    Sequence->bEnableRootMotion = true;
    // Both root keys are at the origin, so root motion is enabled but moves the character nowhere.
    Sequence->BoneTracks.push_back(FBoneAnimTrack{FName("root"), {FVector(0, 0, 0), FVector(0, 0, 0)}, {}});
    auto* Made = NewObject<UAnimMontage>(World());
    // The slot name comes from the config, so a montage can be made only after SetUp has created
    // it.
    Made->SlotAnimTracks.push_back(FSlotAnimationTrack{Config->CombatAnimSlotName, {FAnimSegment{Sequence, 0.0f, 0.0f, Length}}});
    Made->SequenceLength = Length;
    auto* Meta = NewObject<UCombatAnimMetaData>(Made);
    Meta->AnimationMontageType = Tag(Type);
    Meta->TagQuery = Query;
    Made->MetaData.push_back(Meta);
    for (const auto& [Start, Duration] : HitWindows)
    {
        // Each window gets a notify state of its own, so changing one window's data leaves the
        // others alone.
        auto* State = NewObject<UAnimNotify_CombatNotifyState>(Made);
        State->NotifyData.NotifyType = ECombatNotifyType::AttackHit;
        State->NotifyData.ActionDirection = EWeaponSwingDirection::Right;
        State->NotifyData.CombatAction = WindowAction;
        FAnimNotifyEvent Event;
        Event.TriggerTime = Start;
        Event.Duration = Duration;
        Event.NotifyStateClass = State;
        Made->Notifies.push_back(Event);
    }
    return Made;
}

// The combat action is left unset; a caller that needs one adds it, as OpenWindow does.
FCombatNotifyData CombatExchangeTest::Window(EWeaponSwingDirection Direction) const
{
    FCombatNotifyData Data;
    Data.NotifyType = ECombatNotifyType::AttackHit;
    Data.ActionDirection = Direction;
    Data.WeaponSlot = EWeaponSlot::RightHand;
    return Data;
}

// The attack always runs from the attacker to the defender with the attacker's weapon, so it is
// usable only after both sides are made.
FAttackData CombatExchangeTest::AttackOf(UCombatAction* Action, EWeaponSwingDirection Direction) const
{
    FAttackData Attack;
    Attack.Action = Action;
    Attack.Direction = Direction;
    Attack.Instigator = Attacker.Combat;
    Attack.Target = Defender.Combat;
    Attack.Weapon = Attacker.Weapon;
    return Attack;
}

// Puts the attacker into Startup with the attack already current, then sends the notify that
// begins the hit window. Both come first so that the notify finds an attack under way.
void CombatExchangeTest::OpenWindow(UCombatAction* Action)
{
    Attacker.Combat->CurrentAttack = AttackOf(Action);
    Attacker.Combat->SetCurrentState(ECombatState::Startup);
    FCombatNotifyData Data = Window();
    Data.CombatAction = Action;
    Attacker.Combat->OnCombatAnimNotifyBegin(Data, nullptr);
}

void CombatExchangeTest::CloseWindow() { Attacker.Combat->OnCombatAnimNotifyEnd(Window(), nullptr); }

// Reports an overlap either from the weapon's hit collider or, without a component, as the result
// of a sweep; the two are exclusive. The impact point lies midway between the fighters' starting
// places at X 0 and 100.
void CombatExchangeTest::Overlap(AActor* Other, bool bFromHitbox)
{
    FHitResult Hit;
    Hit.ImpactPoint = FVector(50, 0, 0);
    Attacker.Combat->OnHitboxOverlap(bFromHitbox ? Cast<UPrimitiveComponent>(Attacker.Weapon->HitCollider) : nullptr, Other, nullptr, 0, !bFromHitbox, Hit);
}

void CombatExchangeTest::Frame(float DeltaSeconds) { Engine()->Tick(DeltaSeconds); }

int32 CombatExchangeTest::EffectsOn(const FExchangeSide& Side) const
{
    // Uses find because the method is const and operator[] would insert; a side that never
    // received an effect has no entry and counts as 0.
    const auto Found = Applied.find(Side.Character->AbilitySystem);
    return Found != Applied.end() ? Found->second : 0;
}
