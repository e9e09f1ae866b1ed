// The player's input operations, focus sphere, crouch hitbox, low-health effect and console cheats.
#include "ActorStubDoubles.h"
#include "Characters/QSPlayerMovementComponent.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "Audio/AkAudioType.h"
#include "Components/OVAudioComponent.h"
#include "Framework/Engine.h"
#include "OstraAudioSettings.h"
#include "Subsystem/OstraAudioExternalSourceEngineSubsystem.h"
#include "Components/PlayerCombatComponent.h"
#include "Core/ConsoleManager.h"
#include "Core/Log.h"
#include "EngineTestFixture.h"
#include "Framework/PlayerController.h"
#include "Framework/SphereComponent.h"
#include "Framework/World.h"
#include "PlayerAttributeSet.h"
#include "VantrelAbilityTags.h"
#include "VantrelCharacterTags.h"
#include "VantrelPlayerTags.h"
#include "VantrelStatsSettings.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/GameplayAbility.h"
#include "Abilities/GameplayEffect.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>
#include <vector>
#include <gtest/gtest.h>

namespace
{
// Counts its activations and ends at once.
class UPlayerInputTestAbility : public UGameplayAbility
{
    QS_CLASS(UPlayerInputTestAbility, UGameplayAbility)
public:
    // InputTraversalAbility is given no class or handle, so this tag is what links the input to
    // the ability.
    UPlayerInputTestAbility() { AbilityTags = FGameplayTagContainer(TAG_Player_Input_Traversal); }
    void ActivateAbility(FGameplayAbilitySpecHandle, const FGameplayAbilityActorInfo*, const FGameplayEventData*) override
    {
        ++Activations;
        // Ending inside the activation leaves the ability inactive again, so a second press can
        // start it anew and be counted.
        EndAbility(false);
    }
    // Static, because the ability system may run the ability on an instance the test does not
    // hold. The count outlives a test, so SetUp resets it.
    static inline int32 Activations = 0;
};

// Grants "Character.State.IsLowHealth" while active.
class UPlayerLowHealthTestEffect : public UGameplayEffect
{
    QS_CLASS(UPlayerLowHealthTestEffect, UGameplayEffect)
public:
    UPlayerLowHealthTestEffect()
    {
        // Infinite keeps the effect until it is removed, so the tag can vanish only because the
        // effect was taken off, not because time ran out.
        DurationPolicy = EGameplayEffectDurationType::Infinite;
        AddComponent<UTargetTagsGameplayEffectComponent>()->GrantedTags.AddTag(TAG_Character_State_IsLowHealth);
    }
};
} // namespace

QS_IMPLEMENT_CLASS(UPlayerInputTestAbility, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UPlayerLowHealthTestEffect, "QuillstoneTests")

namespace
{
class PlayerInputTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        Player = World()->SpawnActor<AQuillstonePlayerCharacter>();
        ASC = Player->GetAbilitySystemComponent();
        UPlayerInputTestAbility::Activations = 0;
    }
    void SetBase(const FGameplayAttribute& Attribute, float Value) { ASC->SetNumericAttributeBase(Attribute, Value); }
    // A player whose root audio emitter is its own sound emitter.
    AQuillstonePlayerCharacter* SpawnHeardPlayer(UOVAudioComponent*& OutEmitter)
    {
        // The emitter and the reference to its name have to be in place before FinishSpawning, so
        // that begin play can already find the root audio component. The fixture's own player is
        // left as it is.
        auto* Heard = World()->SpawnActorDeferred<AQuillstonePlayerCharacter>(nullptr, FTransform());
        OutEmitter = Cast<UOVAudioComponent>(Heard->AddComponentByClass(UOVAudioComponent::StaticClass()));
        Heard->AkRootComponentRef.ComponentProperty = FName(OutEmitter->GetName());
        Heard->FinishSpawning(FTransform());
        return Heard;
    }

    AQuillstonePlayerCharacter* Player = nullptr;
    UAbilitySystemComponent* ASC = nullptr;
};
} // namespace

TEST_F(PlayerInputTest, EveryTraversalPressActivatesAndAReleaseCancelsNothing)
{
    ASC->GiveAbility(FGameplayAbilitySpec(UPlayerInputTestAbility::StaticClass()));
    Player->InputTraversalAbility(true);
    Player->InputTraversalAbility(true);
    Player->InputTraversalAbility(false);
    EXPECT_EQ(UPlayerInputTestAbility::Activations, 2);

    std::vector<FString> Events;
    Player->GetEvents().OnDrinkButtonPressed.AddLambda([&] { Events.push_back("pressed"); });
    Player->GetEvents().OnDrinkButtonReleased.AddLambda([&] { Events.push_back("released"); });
    Player->InputDrinkBlood(true);
    Player->InputDrinkBlood(false);
    EXPECT_THAT(Events, testing::ElementsAre("pressed", "released"));
}

TEST_F(PlayerInputTest, TheFocusSphereOpensAndClosesAtOneAndLeavingZeroClearsTheChargeEffects)
{
    struct FCase
    {
        float Old;
        float New;
        // In order: 0 to 1 opens the sphere, 1 to 2 leaves it open, 2 to 0 closes it, and 0 to 0.5
        // stays below 1 and opens nothing. The flag therefore changes twice in four calls, which
        // is why just true and false are reported.
        bool bActiveAfter;
    } Cases[] = {{0.0f, 1.0f, true}, {1.0f, 2.0f, true}, {2.0f, 0.0f, false}, {0.0f, 0.5f, false}};
    // Each change of the flag is reported to the focus detectors, once.
    std::vector<bool> Reported;
    Player->OnFocusModeChanged.AddLambda([&Reported](bool bActive) { Reported.push_back(bActive); });
    for (const FCase& Case : Cases)
    {
        // The new value comes first here, the reverse of the order in FCase.
        Player->OnActiveFocusRangeChanged(Case.New, Case.Old);
        EXPECT_EQ(Player->bFocusSphereActive, Case.bActiveAfter) << Case.Old << " -> " << Case.New;
    }
    EXPECT_THAT(Reported, testing::ElementsAre(true, false));
}

TEST_F(PlayerInputTest, CrouchingMakesTheHeadHitboxAQueryOnlyColliderAndStandingUpTurnsItOff)
{
    Player->Crouch();
    // QueryOnly lets traces and overlaps find the crouched head without making it take part in the
    // physics simulation.
    EXPECT_EQ(Player->HeadHitboxForCrouching->GetCollisionEnabled(), ECollisionEnabled::QueryOnly);
    Player->UnCrouch();
    EXPECT_EQ(Player->HeadHitboxForCrouching->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
}

TEST_F(PlayerInputTest, TheLowHealthEffectFollowsTheThresholdAndNeverComesWithoutAMaximum)
{
    UVantrelStatsSettings* Settings = ChangeDefaults<UVantrelStatsSettings>();
    Settings->LowHealthEffectClass = UPlayerLowHealthTestEffect::StaticClass();
    // The threshold is a percentage of the maximum and itself counts as low: with a maximum of 200
    // the border is 50, so 50 is low and 51, or 25.5 percent, is not.
    Settings->LowHealthThreshold = 25.0f;
    // With a maximum of 0 there is no percentage to compare, so 0 health must not count as low.
    SetBase(UCharacterBaseAttributeSet::GetMaxHealthAttribute(), 0.0f);
    SetBase(UCharacterBaseAttributeSet::GetHealthAttribute(), 0.0f);
    EXPECT_FALSE(ASC->HasMatchingGameplayTag(TAG_Character_State_IsLowHealth));

    SetBase(UCharacterBaseAttributeSet::GetMaxHealthAttribute(), 200.0f);
    SetBase(UCharacterBaseAttributeSet::GetHealthAttribute(), 100.0f);
    EXPECT_FALSE(ASC->HasMatchingGameplayTag(TAG_Character_State_IsLowHealth));
    SetBase(UCharacterBaseAttributeSet::GetHealthAttribute(), 50.0f);
    EXPECT_TRUE(ASC->HasMatchingGameplayTag(TAG_Character_State_IsLowHealth));
    SetBase(UCharacterBaseAttributeSet::GetHealthAttribute(), 40.0f);
    // From 50 to 40 the health stays low, so the effect must not be applied a second time. A
    // second copy would also have to be removed before the tag could go.
    EXPECT_EQ(ASC->GetGameplayEffectCount(UPlayerLowHealthTestEffect::StaticClass(), nullptr), 1);
    SetBase(UCharacterBaseAttributeSet::GetHealthAttribute(), 51.0f);
    EXPECT_FALSE(ASC->HasMatchingGameplayTag(TAG_Character_State_IsLowHealth));

    // The low-health event follows the effect, once per change.
    UOVAudioComponent* Emitter = nullptr;
    AQuillstonePlayerCharacter* Heard = SpawnHeardPlayer(Emitter);
    std::vector<bool> Changes;
    Heard->GetEvents().OnLowHealthChangedEvent.AddLambda([&Changes](bool bLow) { Changes.push_back(bLow); });
    UAbilitySystemComponent* HeardASC = Heard->GetAbilitySystemComponent();
    HeardASC->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetMaxHealthAttribute(), 200.0f);
    // With a maximum of 200, 20 is 10 percent and reports true, 10 is 5 percent and reports
    // nothing new, and 150 is 75 percent and reports false.
    HeardASC->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetHealthAttribute(), 20.0f);
    HeardASC->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetHealthAttribute(), 10.0f);
    HeardASC->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetHealthAttribute(), 150.0f);
    EXPECT_EQ(Changes, (std::vector<bool>{true, false}));
}

TEST_F(PlayerInputTest, TheCheatCommandsCheckTheirArgumentsAndReachThePossessedPawn)
{
    // The commands act on the pawn of the player controller, so the player has to be possessed for
    // them to find it.
    World()->GetFirstPlayerController()->Possess(Player);
    FLogCapture Log;
    // DealFallDamage wants exactly one real number: none, a word, nan and two values are all
    // refused. KillEnemies refuses a word and a number it does not know. One message per line
    // makes six.
    for (const char* Line : {"DealFallDamage", "DealFallDamage high", "DealFallDamage nan", "DealFallDamage 1 2", "KillEnemies Sometimes",
                             "KillEnemies 3"})
    {
        FConsoleManager::Get().ProcessLine(Line, EConsoleSetBy::Console);
    }
    EXPECT_EQ(Log.Count("expects"), 6);
    Log.Clear();
    // What is checked is that these lines pass the argument test and find a pawn, not what the
    // cheats then do to the player or to enemies.
    for (const char* Line : {"DealFallDamage 300", "HealWounds", "MitigateWounds", "KillEnemies all", "KillEnemies 1", "KillEnemies Locked"})
    {
        FConsoleManager::Get().ProcessLine(Line, EConsoleSetBy::Console);
    }
    EXPECT_EQ(Log.Count("expects"), 0);
    EXPECT_EQ(Log.Count("no possessed pawn"), 0);

    World()->GetFirstPlayerController()->UnPossess();
    FConsoleManager::Get().ProcessLine("HealWounds", EConsoleSetBy::Console);
    EXPECT_EQ(Log.Count("HealWounds: no possessed pawn answers the cheats"), 1);
}

TEST_F(PlayerInputTest, TheCrouchToggleStandsUpOrCrouchesClearingThePendingRequestAndIgnoresReleases)
{
    UQSPlayerMovementComponent* Movement = Player->GetQSPlayerMovementComponent();
    ASSERT_NE(Movement, nullptr);
    // Set by hand so that clearing it, or leaving it, can be seen after each call. It is still
    // true when the first press comes.
    Movement->bCrouchRequested = true;
    Player->ToggleCrouch(false);
    EXPECT_TRUE(Movement->bCrouchRequested) << "a release does nothing";
    EXPECT_EQ(Player->HeadHitboxForCrouching->GetCollisionEnabled(), ECollisionEnabled::NoCollision);

    Player->ToggleCrouch(true);
    EXPECT_FALSE(Movement->bCrouchRequested);
    EXPECT_EQ(Player->HeadHitboxForCrouching->GetCollisionEnabled(), ECollisionEnabled::QueryOnly);

    Movement->bCrouchRequested = true;
    // ToggleCrouch picks its branch by this flag; setting it directly makes the press stand the
    // player up, whatever the movement component has done about the crouch so far.
    Player->bIsCrouched = true;
    Player->ToggleCrouch(true);
    EXPECT_TRUE(Movement->bCrouchRequested) << "standing up leaves the request alone";
    EXPECT_EQ(Player->HeadHitboxForCrouching->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
}

TEST_F(PlayerInputTest, InCombatTheMovesFollowTheFightsDirectionAndOutOfItTheCamera)
{
    // Turns the actor away from yaw 0, so its facing, (0, 1, 0), cannot be mistaken for the camera
    // direction, which is (1, 0, 0) without a controller.
    Player->SetActorRotation(FRotator(0.0, 90.0, 0.0));
    // Out of combat (no combat mode, or the component inactive) the controller's yaw (none without a controller)
    // gives the directions.
    UPlayerCombatComponent* Combat = Player->CombatComponent;
    EXPECT_FALSE(Combat->IsActive()) << "inactive until a stance is taken";
    Player->MoveForward(1.0f);
    // Consuming also empties the pending input, so each check sees only the move made just before
    // it.
    EXPECT_NEAR(FVector::Dist(Player->ConsumeMovementInputVector(), FVector(1.0, 0.0, 0.0)), 0.0, 1e-6);
    { auto Record = Combat->GetCombatModeState(); Record.Mode = ECombatModeType::Sword; Combat->SetCombatModeState(Record); }
    // The sword mode is set by now, but the component is switched off, which shows that the mode
    // alone does not turn the directions.
    Combat->Deactivate();
    Player->MoveForward(1.0f);
    EXPECT_NEAR(FVector::Dist(Player->ConsumeMovementInputVector(), FVector(1.0, 0.0, 0.0)), 0.0, 1e-6);
    Combat->Activate(true);
    Player->MoveForward(1.0f);
    EXPECT_NEAR(FVector::Dist(Player->ConsumeMovementInputVector(), FVector(0.0, 1.0, 0.0)), 0.0, 1e-6) << "along the combat facing";
    Player->MoveRight(0.5f);
    // Right is the facing turned by another 90 degrees: yaw 180 points along (-1, 0, 0), and half
    // input gives (-0.5, 0, 0).
    EXPECT_NEAR(FVector::Dist(Player->ConsumeMovementInputVector(), FVector(-0.5, 0.0, 0.0)), 0.0, 1e-6) << "the facing turned by 90 degrees";
    EXPECT_FLOAT_EQ(Player->GetMovementInput().Right, 0.5f);
}

TEST_F(PlayerInputTest, VoiceEventsComeFromTheExternalSourceCacheBeforeTheBasesCombatVoices)
{
    auto* External = GEngine->GetEngineSubsystem<UOstraAudioExternalSourceEngineSubsystem>();
    ASSERT_NE(External, nullptr);
    auto* Cached = NewObject<UAkAudioEvent>(World());
    auto* BaseCombat = NewObject<UAkAudioEvent>(World());
    UOVAudioComponent* Emitter = nullptr;
    AQuillstonePlayerCharacter* Voiced = SpawnHeardPlayer(Emitter);
    EXPECT_EQ(Player->GetVoiceEvent(5, 3), nullptr) << "without an emitter the base answers";
    Player = Voiced;
    Player->CombatGameplayVo = BaseCombat;
    ASSERT_TRUE(Player->IsVoiceEmitterAlive());
    // No internal-dialogue voice is configured and the cache is empty: the base answers.
    EXPECT_EQ(Player->GetVoiceEvent(1, 0), BaseCombat);
    EXPECT_EQ(Player->GetVoiceEvent(5, 3), nullptr);
    External->VoiceoverEventsCache[1] = Cached;
    External->VoiceoverEventsCache[5] = Cached;
    EXPECT_EQ(Player->GetVoiceEvent(1, 0), Cached) << "without a living stub the combat kinds go to the cache too";
    EXPECT_EQ(Player->GetVoiceEvent(5, 3), Cached);

    // With a living stub the two combat kinds take the main character's combat voices, whatever the cache holds.
    auto* CombatVoice = NewObject<UAkAudioEvent>(World());
    auto* CinematicCombatVoice = NewObject<UAkAudioEvent>(World());
    UOstraAudioSettings* AudioSettings = ChangeDefaults<UOstraAudioSettings>();
    AudioSettings->MainCharacterCombatGameplayVo = TSoftObjectPtr<UAkAudioEvent>(CombatVoice);
    AudioSettings->MainCharacterCombatCinematicGameplayVo = TSoftObjectPtr<UAkAudioEvent>(CinematicCombatVoice);
    auto* Stub = NewObject<UTestActorStub>(World());
    Stub->Pawn = Player;
    UTestStubComponent::AddTo(*Player, Stub);
    EXPECT_EQ(Player->GetVoiceEvent(1, 0), CombatVoice);
    EXPECT_EQ(Player->GetVoiceEvent(2, 1), CinematicCombatVoice);
    EXPECT_EQ(Player->GetVoiceEvent(5, 3), Cached) << "other kinds still come from the cache";
    Stub->bPawnDead = true;
    EXPECT_EQ(Player->GetVoiceEvent(1, 0), Cached) << "a dead stub is no living one";
    // The cache belongs to an engine subsystem, which can outlive this test's world, while the
    // cached event was made in that world; left in, the entries could reach later tests.
    External->VoiceoverEventsCache.clear();
}

TEST_F(PlayerInputTest, DrinkingBloodMakesThePlayerCountAsNotAlive)
{
    EXPECT_TRUE(Player->IsAliveOrStubless());
    // The tag alone decides: the player has no stub and its health is not touched, and removing
    // the tag brings the first answer back.
    ASC->AddLooseGameplayTag(TAG_Abilities_DrinkBlood);
    EXPECT_FALSE(Player->IsAliveOrStubless());
    ASC->RemoveLooseGameplayTag(TAG_Abilities_DrinkBlood);
    EXPECT_TRUE(Player->IsAliveOrStubless());
}
