/*
 * Builds the world in which the player's defence tests run: a possessed player pawn, one
 * aggressive enemy facing it, and a combat configuration written by hand. SetUp wires the pieces
 * and records a copy of each gameplay effect applied to the player's ability system;
 * AppliedToPlayer later reads magnitudes out of those copies by tag. The other helpers make
 * attacks, enemies and attribute values for the test bodies. The base fixture has to be set up
 * first, because the world and the combat subsystem come from it.
 */
#include "PlayerCombatDefenceFixture.h"
#include "CharDevAttributeSet.h"
#include "DifficultyConfig.h"
#include "Framework/PlayerController.h"
#include "Framework/SceneComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "PlayerAttributeSet.h"
#include "Settings/CombatConfig.h"
#include "VantrelCombatConsoleVariables.h"

QS_IMPLEMENT_CLASS(ADefencePlayerPawn, "VantrelCombatTests", [](auto& C) { C.template Interface<IAbilitySystemInterface>(); })
QS_IMPLEMENT_CLASS(UDefenceEnemy, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UDefenceTestPlayer, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UDefenceTestEffect, "VantrelCombatTests")

ADefencePlayerPawn::ADefencePlayerPawn()
{
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
    AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystem");
    AbilitySystem->AddAttributeSetSubobject(CreateDefaultSubobject<UPlayerAttributeSet>("Player"));
    AbilitySystem->AddAttributeSetSubobject(CreateDefaultSubobject<UCharDevAttributeSet>("CharDev"));
}

void PlayerCombatDefenceTest::SetUp()
{
    CombatWorldTest::SetUp();
    Config = NewObject<UCombatConfig>(World());
    // All four effect classes are the same empty effect, so effects are told apart by the
    // set-by-caller tag in the recorded spec and not by class.
    Config->StaminaCombatRestoreEffectClass = UDefenceTestEffect::StaticClass();
    Config->HealthRestoreClass = UDefenceTestEffect::StaticClass();
    Config->BlockStaminaRegenEffectClass = UDefenceTestEffect::StaticClass();
    Config->StaminaDamageEffectClass = UDefenceTestEffect::StaticClass();
    Combat()->CombatConfig = Config;
    Combat()->DifficultyConfig = NewObject<UDifficultyConfig>(World());
    // Puts a default row under the current level, the row Difficulty() hands out by reference.
    Combat()->DifficultyConfig->ActionDifficulties[Combat()->ActionDifficultyLevel] = FVantrelActionDifficulty();
    Pawn = World()->SpawnActor<ADefencePlayerPawn>();
    World()->GetFirstPlayerController()->Possess(Pawn);
    Pawn->AbilitySystem->OnGameplayEffectAppliedDelegateToSelf.AddLambda(
        [this](UAbilitySystemComponent*, const FGameplayEffectSpec& Spec, FActiveGameplayEffectHandle) { PlayerSpecs.push_back(Spec); });
    Combat_ = Cast<UDefenceTestPlayer>(Pawn->AddComponentByClass(UDefenceTestPlayer::StaticClass()));
    Combat_->Config = Config;
    Combat_->CombatSubsystem = Combat();
    Combat_->ParentAbilitySystemComponent = Pawn->AbilitySystem;
    const FCombatTestNpc Npc = SpawnEnemy(FVector(200, 0, 0));
    EnemyPawn = Npc.Pawn;
    Enemy = Cast<UDefenceEnemy>(EnemyPawn->FindComponentByClass<UDefenceEnemy>());
    // Ten seconds on the clock leave room to date guards and windows into the past: the defence
    // table goes back as far as Now() - 10.
    for (int32 I = 0; I < 10; ++I)
    {
        Frame(1.0f);
    }
}

void PlayerCombatDefenceTest::TearDown()
{
    // Console variables outlive the world, so a value set by one test would reach the next.
    CVarEnableParry->ResetToDefault();
    CVarAutoSelectBlockDirection->ResetToDefault();
    CombatWorldTest::TearDown();
}

float PlayerCombatDefenceTest::Now() const { return float(World()->GetTimeSeconds()); }

FCombatTestNpc PlayerCombatDefenceTest::SpawnEnemy(const FVector& Offset)
{
    FCombatTestNpc Npc;
    Npc.Pawn = World()->SpawnActor<ACombatTestPawn>(nullptr, FTransform(FRotator(0.0, 180.0, 0.0), Offset));
    auto* Made = Cast<UDefenceEnemy>(Npc.Pawn->AddComponentByClass(UDefenceEnemy::StaticClass()));
    Made->ParentAbilitySystemComponent = Npc.Pawn->AbilitySystem;
    Made->CurrentAttitude = ECharacterAttitude::Aggressive;
    return Npc;
}

FAttackData PlayerCombatDefenceTest::AttackFrom(UCombatComponentBase* Attacker, EWeaponSwingDirection Direction) const
{
    FAttackData Attack;
    Attack.Instigator = Attacker;
    // The player is the target even when the attacker is the player's own component.
    Attack.Target = Combat_;
    Attack.Direction = Direction;
    return Attack;
}

void PlayerCombatDefenceTest::SetAttribute(const FGameplayAttribute& Attribute, float Value) { Pawn->AbilitySystem->SetNumericAttributeBase(Attribute, Value); }

FVantrelActionDifficulty& PlayerCombatDefenceTest::Difficulty() { return Combat()->DifficultyConfig->ActionDifficulties[Combat()->ActionDifficultyLevel]; }

std::vector<float> PlayerCombatDefenceTest::AppliedToPlayer(FGameplayTag Tag) const
{
    std::vector<float> Magnitudes;
    for (const FGameplayEffectSpec& Spec : PlayerSpecs)
    {
        // The odd default marks a spec without the tag, so a real magnitude of 0 is still
        // returned.
        const float Magnitude = Spec.GetSetByCallerMagnitude(Tag, false, -12345.0f);
        if (Magnitude != -12345.0f)
        {
            Magnitudes.push_back(Magnitude);
        }
    }
    return Magnitudes;
}
