// The player's attack queue, swing direction, attack context, finishers and attack play rate, on a player beside
// the exchange fixture's defender, which stands in as an AI-driven enemy.
#include "CombatExchangeFixture.h"
#include "CombatTestHelpers.h"
#include "Abilities/GameplayEffect.h"
#include "Animation/AnimSequence.h"
#include "Animation/CombatAnimMetaData.h"
#include "Animation/SkeletalMeshComponent.h"
#include "CharacterBaseAttributeSet.h"
#include "Components/PlayerCombatComponent.h"
#include "Content/Curves.h"
#include "Core/ConsoleManager.h"
#include "Core/Random.h"
#include "Data/CombatMode.h"
#include "Data/EnemyConfig.h"
#include "DifficultyConfig.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraAIConfig.h"
#include "Settings/CombatConfig.h"
#include "Tags/NativeGameplayTags.h"

#include <gmock/gmock.h>

#include <set>

namespace PlayerAttackTestTags
{
// Defined natively so that the finisher tests can look these tags up by name without a tag
// configuration.
QS_DEFINE_NATIVE_TAG(FinisherBody, "Finisher.Sword.Body");
QS_DEFINE_NATIVE_TAG(FinisherHead, "Finisher.Sword.Head");
QS_DEFINE_NATIVE_TAG(FinisherSpine, "Finisher.Sword.Spine");
} // namespace PlayerAttackTestTags

namespace
{
// A registered class of its own without added behaviour, so the tests run the real player
// component.
class UAttackTestPlayer : public UPlayerCombatComponent
{
    QS_CLASS(UAttackTestPlayer, UPlayerCombatComponent)
};

// An enemy kind that allows finishers below 30 % health within the finisher distance plus 100 units.
class UFinishableAIConfig : public UOstraAIConfig
{
    QS_CLASS(UFinishableAIConfig, UOstraAIConfig)
public:
    UFinishableAIConfig()
    {
        // The three values below are what the finisher cases are built around: health of 0.2
        // qualifies, and exactly 0.3 does not.
        bEnemyAllowsFinishers = true;
        FinishersHPPercentage = 0.3f;
        FinishersDistance = 100.0f;
    }
};

// An enemy kind that never allows finishers.
class UUnfinishableAIConfig : public UOstraAIConfig
{
    QS_CLASS(UUnfinishableAIConfig, UOstraAIConfig)
public:
    UUnfinishableAIConfig() { bEnemyAllowsFinishers = false; }
};

// Has no content. The combo test counts that it is applied and adds the cooldown tag itself.
class UAttackTestCooldown : public UGameplayEffect
{
    QS_CLASS(UAttackTestCooldown, UGameplayEffect)
};
} // namespace

QS_IMPLEMENT_CLASS(UAttackTestPlayer, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UFinishableAIConfig, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UUnfinishableAIConfig, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UAttackTestCooldown, "VantrelCombatTests")

namespace
{
// Sets a console variable for the test's length (declared here when the module has not declared it yet).
class FScopedConsoleValue
{
public:
    // Must be kept in a named local: the value lasts as long as the object does, and a temporary
    // would put the old one back at the end of its statement.
    FScopedConsoleValue(const char* Name, int32 Value)
    {
        Variable = FConsoleManager::Get().FindVariable(Name);
        if (!Variable)
        {
            // The registration outlives this object. Just the value is put back, so a variable
            // first declared here stays known with its default 0.
            Variable = FConsoleManager::Get().RegisterInt(Name, 0, "", 0);
        }
        // Read before the write below, otherwise the destructor would restore the test's own
        // value.
        Previous = Variable->GetString();
        Variable->Set(std::to_string(Value), EConsoleSetBy::Console);
    }
    // Writes with the same Console priority as the constructor, so the restoring write does not
    // rank below the one it undoes.
    ~FScopedConsoleValue() { Variable->Set(Previous, EConsoleSetBy::Console); }
    QS_NONCOPYABLE(FScopedConsoleValue)

private:
    IConsoleVariable* Variable = nullptr;
    FString Previous;
};

// Gives an invalid tag an empty text, so a table can write "no tag" as an empty string.
FString Text(const FGameplayTag& Tag) { return Tag.IsValid() ? Tag.ToString() : FString(); }

const char* Name(EWeaponSwingDirection Direction)
{
    // Indexed by the enumerator's value, so the order has to follow the enumeration and a new
    // direction needs its name here.
    static const char* Names[] = {"None", "Left", "Right", "Top", "Bottom"};
    return Names[uint8(Direction)];
}

// Builds a possessed hero with one swing montage for attacks and a locked, AI-driven enemy. Tests
// steer it in three ways: by the stick, by writing records of the player component, and by
// changing what the enemy's stub and board report.
class PlayerAttackTest : public CombatExchangeTest
{
protected:
    void SetUp() override
    {
        // Has to run first, since the configuration, the world and both exchange characters used
        // below come from it.
        CombatExchangeTest::SetUp();
        Config->ComboCooldownEffectClass = UAttackTestCooldown::StaticClass();
        // The player takes the fixture attacker's place; the attacker stands aside.
        Attacker.Character->SetActorLocation(FVector(0, -2000, 0));
        Hero = World()->SpawnActor<AExchangeCharacter>(nullptr, FTransform(FRotator(), FVector(0, 0, 0)));
        // Counts the effects applied to the hero, which lets a test see that performing a combo
        // applied one effect more.
        Hero->AbilitySystem->OnGameplayEffectAppliedDelegateToSelf.AddLambda(
            [this](UAbilitySystemComponent*, const FGameplayEffectSpec&, FActiveGameplayEffectHandle) { ++Applied[Hero->AbilitySystem]; });
        Defender.Character->GetCapsuleComponent()->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
        Defender.Character->GetCapsuleComponent()->SetCollisionObjectType(ECollisionChannel::ECC_GameTraceChannel6);
        // The hero's mesh gets an animation instance of its own, through which the tests read play
        // rates, move the position and stop montages.
        HeroAnim = NewObject<UAnimInstance>(Hero->GetMesh<USkeletalMeshComponent>());
        Hero->GetMesh<USkeletalMeshComponent>()->SetAnimInstance(HeroAnim);
        World()->GetFirstPlayerController()->Possess(Hero);
        Player = Cast<UAttackTestPlayer>(Hero->AddComponentByClass(UAttackTestPlayer::StaticClass()));
        Player->Activate(true);
        Player->AIStub = PlayerStub;
        HeroAnimations = NewObject<UCombatAnimationConfig>(World());
        // Attack montages are looked up under the current weapon animation type. Emptying this map
        // is how a test makes an attack unplayable.
        Player->CombatAnimationConfigs[Player->GetCurrentWeaponAnimationType()] = HeroAnimations;
        // Matches the parent of the direction tags, so one montage serves attacks in each
        // direction. Tests recognise a performed attack by finding it in the attack record.
        SwingMontage = MakeMontage(FGameplayTagQuery::MakeQuery_MatchTag(Tag("Combat.ActionDirection")), {{0.5f, 0.2f}}, Swing);
        HeroAnimations->Attacks.AnimMontages = {SwingMontage};

        // The defender as an AI-driven enemy with its agent, board and AI configuration.
        EnemyStub = NewObject<UTestAIStub>(World());
        EnemyStub->Pawn = Defender.Character;
        EnemyBoard = NewObject<UTestAIBoard>(World());
        EnemyStub->Board = EnemyBoard;
        // Finishers are forbidden by default so that they cannot get in the way of the plain
        // attack tests. The finisher fixture swaps this class.
        EnemyStub->AIConfigClass = UUnfinishableAIConfig::StaticClass();
        // Makes the defender count as AI-driven. Cases that clear it have the player judge the
        // defender by its combat state.
        Defender.Combat->bStub = true;
        Defender.Combat->AIStub = EnemyStub;
        { auto Record = Player->GetLockTargets(); Record.Lock = Defender.Combat; Player->SetLockTargets(Record); }
        // World time 0 would read as nothing queued.
        CombatExchangeTest::Frame(0.5f);
    }

    // Sets the raw stick without any dead zone. The signs are easy to misread: a positive Right
    // chooses a Left swing and a positive Forward chooses Bottom, unless the inversion variables
    // are set.
    void Stick(double Forward, double Right)
    {
        { auto Record = Player->GetGuardStick(); Record.Forward = float(Forward); Player->SetGuardStick(Record); }
        { auto Record = Player->GetGuardStick(); Record.Right = float(Right); Player->SetGuardStick(Record); }
    }
    UAbilitySystemComponent* Abilities() const { return Hero->AbilitySystem; }
    // Queues a plain attack and performs it at once; answers the attack record the player holds afterwards.
    const FAttackData& QueueAndPerform(const FGameplayTagContainer& Tags = FGameplayTagContainer())
    {
        EXPECT_TRUE(Player->QueueAttack(Tags));
        Player->DequeueAndPerformAttack();
        // A reference to the live record, which the next performed attack changes. Copy it to
        // compare two attacks.
        return Player->CurrentAttack;
    }

    AExchangeCharacter* Hero = nullptr;
    UAnimInstance* HeroAnim = nullptr;
    UAttackTestPlayer* Player = nullptr;
    UCombatAnimationConfig* HeroAnimations = nullptr;
    // The one montage in the attack list, so performing an attack in these tests plays it.
    UAnimMontage* SwingMontage = nullptr;
    UTestAIStub* EnemyStub = nullptr;
    // The enemy's board, where the tests mark it finishable and find the tag that a brutal
    // finisher leaves.
    UTestAIBoard* EnemyBoard = nullptr;
};

// ---------------------------------------------------------------------------------------------------------------------
// Direction

TEST_F(PlayerAttackTest, TheStickChoosesTheQueuedDirectionWithItsDeadZoneAndInversions)
{
    // The table below is written for this dead zone: 0.2 has to be neutral and 0.21 has to count.
    // A changed default should stop the test here and not in the cases.
    ASSERT_FLOAT_EQ(Config->AttackDirectionSelectionDeadzone, 0.2f);
    struct FCase
    {
        double Forward, Right;
        int32 InvertHorizontals, InvertVerticals;
        EWeaponSwingDirection Expected;
    };
    // The axis with the larger magnitude decides. For 0.3 and -0.6 the horizontal one wins and
    // gives Right; for 0.5 and 0.5 the tie goes to the vertical one and gives Bottom. Inversion
    // flips the sign of its own axis and leaves the choice between the axes alone.
    const FCase Cases[] = {
        {0.0, 0.2, 0, 0, EWeaponSwingDirection::None},   // exactly at the dead zone: neutral
        {0.2, 0.0, 0, 0, EWeaponSwingDirection::None},   // likewise vertically
        {-0.2, -0.2, 0, 0, EWeaponSwingDirection::None}, // both at the dead zone
        {0.0, 0.21, 0, 0, EWeaponSwingDirection::Left},
        {0.0, -0.5, 0, 0, EWeaponSwingDirection::Right},
        {0.5, 0.0, 0, 0, EWeaponSwingDirection::Bottom},
        {-0.5, 0.0, 0, 0, EWeaponSwingDirection::Top},
        {0.5, 0.5, 0, 0, EWeaponSwingDirection::Bottom}, // equal magnitudes take the vertical rule
        {-0.5, -0.5, 0, 0, EWeaponSwingDirection::Top},
        {0.3, -0.6, 0, 0, EWeaponSwingDirection::Right},
        {0.0, 0.5, 1, 0, EWeaponSwingDirection::Right},
        {0.0, -0.5, 1, 0, EWeaponSwingDirection::Left},
        {0.5, 0.0, 0, 1, EWeaponSwingDirection::Top},
        {-0.5, 0.0, 0, 1, EWeaponSwingDirection::Bottom},
        {0.5, 0.5, 1, 1, EWeaponSwingDirection::Top},
    };
    for (const FCase& Case : Cases)
    {
        // Both variables are restored at the end of the iteration, so an inverted case does not
        // leak into the next.
        FScopedConsoleValue H("ov.input.InvertHorizontals", Case.InvertHorizontals);
        FScopedConsoleValue V("ov.input.InvertVerticals", Case.InvertVerticals);
        // Clears the attack of the previous case, so the direction read below can only come from
        // this one.
        Player->ResetQueuedAttack();
        Stick(Case.Forward, Case.Right);
        EXPECT_TRUE(Player->QueueAttack(FGameplayTagContainer()));
        EXPECT_STREQ(Name(Player->GetAttackQueue().Queued.Direction), Name(Case.Expected))
            << Case.Forward << " " << Case.Right << " inverted " << Case.InvertHorizontals << Case.InvertVerticals;
    }
}

TEST_F(PlayerAttackTest, ANeutralStickFollowsTheNeutralMode)
{
    using D = EWeaponSwingDirection;
    struct FCase
    {
        // Selects the neutral rule. 0 gives Top, 1 repeats the last direction, 2 draws freely, 3
        // avoids the last direction and 4 avoids it after a repeat. The unlisted 9 behaves like 0.
        int32 Mode;
        D Last;
        int32 Repeats;
        std::set<D> Possible;
    };
    const std::set<D> All{D::Left, D::Right, D::Top, D::Bottom};
    // Mode 1 has nothing to repeat after None and draws freely. Mode 2 ignores the three repeats
    // that mode 4 would react to.
    const FCase Cases[] = {
        {0, D::Right, 0, {D::Top}},
        {1, D::Right, 0, {D::Right}},
        {1, D::None, 0, All},
        {2, D::Bottom, 3, All},
        {3, D::None, 0, {D::Right, D::Top, D::Bottom}}, // never Left without a previous direction
        {3, D::Top, 0, {D::Left, D::Right, D::Bottom}},
        {4, D::Top, 0, All},                            // no repeat yet: any direction
        {4, D::Bottom, 1, {D::Left, D::Right, D::Top}}, // one repeat: not a third in a row
        {9, D::Left, 0, {D::Top}},
    };
    Stick(0.0, 0.0);
    for (const FCase& Case : Cases)
    {
        FScopedConsoleValue Mode("ov.input.NeutralAttackDirectionMode", Case.Mode);
        { auto Record = Player->GetAttackQueue(); Record.LastDirection = Case.Last; Player->SetAttackQueue(Record); }
        { auto Record = Player->GetAttackQueue(); Record.SameDirectionRepeatCount = Case.Repeats; Player->SetAttackQueue(Record); }
        // A fixed seed makes the 200 draws the same on each run, so a passing case cannot fail by
        // chance.
        FMath::SRand(7);
        std::set<D> Seen;
        for (int32 I = 0; I < 200; ++I)
        {
            Seen.insert(Player->ChooseAttackDirection(true));
        }
        // Equality of the sets checks both ways: no forbidden direction was drawn, and no
        // permitted one was left out.
        EXPECT_EQ(Seen, Case.Possible) << "mode " << Case.Mode << " after " << Name(Case.Last);
        EXPECT_EQ(Player->ChooseAttackDirection(false), D::None) << "without a neutral choice";
    }

    // The draw: u in 0..1 gives min(trunc(4u), 3) + 1; the same seed gives the same sequence.
    FScopedConsoleValue Mode("ov.input.NeutralAttackDirectionMode", 2);
    // Reads the draw first and then seeds again, so ChooseAttackDirection meets the same number.
    // For example, a draw of 0.6 gives trunc(2.4) = 2 and so direction 3, Top. The min keeps a
    // draw of exactly 1 from giving 5, which is no direction.
    for (uint32 Seed : {1u, 2u, 12345u})
    {
        FMath::SRand(Seed);
        const float U = FMath::FRand();
        FMath::SRand(Seed);
        EXPECT_EQ(int32(Player->ChooseAttackDirection(true)), std::min(int32(U * 4.0f), 3) + 1) << Seed;
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// Queue

TEST_F(PlayerAttackTest, TheQueueRefusesAsItsRulesSay)
{
    const FGameplayTagContainer Ender(Tag("Combat.ComboAttack.Ender"));
    struct FCase
    {
        const char* Name;
        // Arrange and Undo have to mirror each other, because the cases share one player and a
        // leftover tag or flag would refuse the attacks that follow.
        std::function<void()> Arrange;
        std::function<void()> Undo;
        bool bQueued;
    };
    const FCase Cases[] = {
        {"inactive", [&] { Player->Deactivate(); }, [&] { Player->Activate(true); }, false},
        {"disabled by tag", [&] { Abilities()->AddLooseGameplayTag(Tag("Combat.DisablePlayerQueueAttacking")); },
         [&] { Abilities()->RemoveLooseGameplayTag(Tag("Combat.DisablePlayerQueueAttacking")); }, false},
        {"combat ended", [&] { { auto Record = Player->GetCombatModeState(); Record.bEnded = true; Player->SetCombatModeState(Record); } },
         [&] { { auto Record = Player->GetCombatModeState(); Record.bEnded = false; Player->SetCombatModeState(Record); } }, false},
        {"combat ended while the world fights",
         [&] {
             { auto Record = Player->GetCombatModeState(); Record.bEnded = true; Player->SetCombatModeState(Record); }
             // The ended flag refuses an attack just while the world is out of combat, so with
             // this set the same flag lets it through.
             Combat()->bIsInCombat = true;
         },
         [&] {
             { auto Record = Player->GetCombatModeState(); Record.bEnded = false; Player->SetCombatModeState(Record); }
             Combat()->bIsInCombat = false;
         },
         true},
        {"its direction disabled", [&] { Abilities()->AddLooseGameplayTag(Tag("Combat.DisableAttackingLeft")); },
         [&] { Abilities()->RemoveLooseGameplayTag(Tag("Combat.DisableAttackingLeft")); }, false},
    };
    // Swings Left, the direction that the last case disables. Another direction would be queued
    // despite that tag.
    Stick(0.0, 0.8);
    for (const FCase& Case : Cases)
    {
        Player->ResetQueuedAttack();
        Case.Arrange();
        EXPECT_EQ(Player->QueueAttack(FGameplayTagContainer()), Case.bQueued) << Case.Name;
        // The answer of QueueAttack and the state of the queue have to agree, so a refused attack
        // leaves nothing behind.
        EXPECT_EQ(Player->IsAttackQueued(), Case.bQueued) << Case.Name;
        Case.Undo();
    }

    // A neutral attack needs every direction; a queued combo ender is never replaced.
    Stick(0.0, 0.0);
    // Disabling a single direction is enough, since a neutral attack might be drawn in that very
    // direction.
    Abilities()->AddLooseGameplayTag(Tag("Combat.DisableAttackingBottom"));
    EXPECT_FALSE(Player->QueueAttack(FGameplayTagContainer()));
    Abilities()->RemoveLooseGameplayTag(Tag("Combat.DisableAttackingBottom"));
    int32 Announced = 0;
    Player->PlayerEvents.OnAttackQueued.AddLambda([&](const FQueuedAttack&) { ++Announced; });
    EXPECT_TRUE(Player->QueueAttack(Ender));
    EXPECT_FALSE(Player->QueueAttack(FGameplayTagContainer(Tag("Combat.AttackAfterHit"))));
    EXPECT_TRUE(Player->QueuedAttackHasAllTags(Ender));
    // Asks for the parent tag and finds the queued Ender, so this test matches by hierarchy.
    EXPECT_TRUE(Player->HasQueuedAttackTags(FGameplayTagContainer(Tag("Combat.ComboAttack"))));
    // Two attempts but one announcement: the refused replacement must not reach the listeners.
    EXPECT_EQ(Announced, 1);
}

TEST_F(PlayerAttackTest, AQueuedAttackTimesOutUnlessItIsPerformedInTime)
{
    // Round values of its own, so the waits in the table do not depend on the configured defaults.
    Config->AttackQueueTimeout = 0.5f;
    Config->ComboEnderAttackQueueTimeout = 1.0f;
    auto* ComboWindow = NewObject<UAnimNotify_CombatNotifyState>(SwingMontage);
    ComboWindow->NotifyData.NotifyType = ECombatNotifyType::ComboWindow;
    // Adds to the time-out of a plain attack while a montage with this notify is the current one:
    // 0.5 + 0.3 = 0.8, so a wait of 0.75 still performs and 0.85 does not.
    ComboWindow->NotifyData.PlayerInputWaitDuration = 0.3f;
    UAnimMontage* WithWindow = MakeMontage(FGameplayTagQuery::MakeQuery_MatchTag(Tag("Combat.ActionDirection")), {{0.5f, 0.2f}}, Swing);
    FAnimNotifyEvent Event;
    Event.TriggerTime = 0.2f;
    Event.Duration = 0.3f;
    Event.NotifyStateClass = ComboWindow;
    WithWindow->Notifies.push_back(Event);

    struct FCase
    {
        const char* Name;
        bool bEnder;
        UAnimMontage* Current;
        // How far the queue time is moved back after queueing. This ages the attack without
        // running the world, so nothing else changes meanwhile.
        float Wait;
        bool bPerformed;
    };
    const FCase Cases[] = {
        {"plain, at its time-out", false, nullptr, 0.5f, true},
        {"plain, past it", false, nullptr, 0.55f, false},
        {"plain, waiting for the combo window's extra time", false, WithWindow, 0.75f, true},
        {"plain, past the extra time", false, WithWindow, 0.85f, false},
        {"combo ender", true, nullptr, 0.95f, true},
        {"combo ender past its time-out", true, nullptr, 1.05f, false},
    };
    Stick(0.0, 0.8);
    for (const FCase& Case : Cases)
    {
        Player->ResetQueuedAttack();
        Player->CurrentAttack = FAttackData();
        // The extra waiting time is looked up in the montage of the attack in progress, not in the
        // one that is queued.
        Player->CurrentAttack.PlayedAttackMontage = Case.Current;
        // Idle, so that nothing but the age of the queued attack can hold it back.
        Player->CurrentState = ECombatState::Idle;
        FGameplayTagContainer Tags;
        if (Case.bEnder)
        {
            Tags.AddTag(Tag("Combat.ComboAttack.Ender"));
        }
        ASSERT_TRUE(Player->QueueAttack(Tags)) << Case.Name;
        { auto Record = Player->GetAttackQueue(); Record.Queued.Time -= Case.Wait; Player->SetAttackQueue(Record); }
        Player->DequeueAndPerformAttack();
        // The record starts with no montage or with the one that has the window, so finding
        // SwingMontage proves that a new attack was played.
        EXPECT_EQ(Player->CurrentAttack.PlayedAttackMontage == SwingMontage, Case.bPerformed) << Case.Name;
        // An expired attack is removed as well. It must not stay behind and fire at a later
        // dequeue.
        EXPECT_FALSE(Player->IsAttackQueued()) << Case.Name << ": performed or dropped";
    }

    // Without the animations the attack waits in the queue.
    Player->CombatAnimationConfigs.clear();
    ASSERT_TRUE(Player->QueueAttack(FGameplayTagContainer()));
    Player->DequeueAndPerformAttack();
    EXPECT_TRUE(Player->IsAttackQueued());
}

TEST_F(PlayerAttackTest, ASameDirectionAttackWaitsForTheComboWindow)
{
    Stick(0.0, 0.8);
    const FGameplayTagContainer Ender(Tag("Combat.ComboAttack.Ender"));
    struct FCase
    {
        const char* Name;
        ECombatState State;
        EWeaponSwingDirection Current;
        bool bComboWindow;
        bool bEnder;
        bool bExpected;
    };
    // The queued attack is a Left swing throughout, the same as the current one. What lets it
    // through is an idle state, an open combo window or the Ender tag.
    const FCase Cases[] = {
        {"idle", ECombatState::Idle, EWeaponSwingDirection::Left, false, false, true},
        {"same direction in Startup", ECombatState::Startup, EWeaponSwingDirection::Left, false, false, false},
        {"same direction in Active", ECombatState::Active, EWeaponSwingDirection::Left, false, false, false},
        {"same direction, combo window open", ECombatState::Recovery, EWeaponSwingDirection::Left, true, false, true},
        {"combo ender cancels the Startup", ECombatState::Startup, EWeaponSwingDirection::Left, false, true, true},
    };
    for (const FCase& Case : Cases)
    {
        Player->ResetQueuedAttack();
        ASSERT_TRUE(Player->QueueAttack(Case.bEnder ? Ender : FGameplayTagContainer())) << Case.Name;
        Player->CurrentState = Case.State;
        Player->CurrentAttack.Direction = Case.Current;
        // Sets the current attack's time to now, so it counts as just performed and not as an old
        // one.
        Player->CurrentAttack.TimePerformed = World()->GetTimeSeconds();
        CombatTestHelpers::SetWindow(*Player, &FCombatWindows::bComboWindowOpen, Case.bComboWindow);
        EXPECT_EQ(Player->CanPerformAttack(), Case.bExpected) << Case.Name;
    }
    Player->CurrentState = ECombatState::Idle;
    CombatTestHelpers::SetWindow(*Player, &FCombatWindows::bComboWindowOpen, false);
    Player->ResetQueuedAttack();
    // Idle with a closed window would allow an attack, so the refusal comes from the empty queue
    // alone.
    EXPECT_FALSE(Player->CanPerformAttack()) << "nothing queued";
    // With true the queue is left out of the question, which is why the answer differs from the
    // line above.
    EXPECT_TRUE(Player->CanPerformAttack(true)) << "the early test asks only the base";
}

TEST_F(PlayerAttackTest, TheComboAttackComesFromTheItemInTheModesComboSlot)
{
    // A combo item as the player keeps it: the direction it requires and the tags it brings. It
    // goes into the sword slot, and the other slots stay without one.
    UPlayerCombatComponent::FComboDefinition Sword{Tag("Combat.ActionDirection.Top"), FGameplayTagContainer(Tag("Combat.ComboAttack"))};
    { auto Record = Player->GetAttackQueue(); Record.EquippedCombos[Config->SwordComboItemSlot] = Sword; Player->SetAttackQueue(Record); }
    // Needed for the successful cases. The end of the test shows that no combo is queued out of
    // combat.
    Combat()->bIsInCombat = true;
    struct FCase
    {
        ECombatModeType Mode;
        const char* Required;
    };
    // Both sword modes read the same slot and find the item. The unarmed modes look elsewhere and
    // get no direction.
    const FCase Cases[] = {{ECombatModeType::Sword, "Combat.ActionDirection.Top"},
                           {ECombatModeType::VampireSword, "Combat.ActionDirection.Top"},
                           {ECombatModeType::VampireHandToHand, ""},
                           {ECombatModeType::HandToHand, ""}};
    for (const FCase& Case : Cases)
    {
        { auto Record = Player->GetCombatModeState(); Record.Mode = Case.Mode; Player->SetCombatModeState(Record); }
        EXPECT_EQ(Text(Player->GetDirectionRequiredForCombo()), FString(Case.Required)) << int32(Case.Mode);
    }

    { auto Record = Player->GetCombatModeState(); Record.Mode = ECombatModeType::HandToHand; Player->SetCombatModeState(Record); }
    EXPECT_FALSE(Player->TryQueueComboAttack(FGameplayTagContainer())) << "no combo item for the mode";
    { auto Record = Player->GetCombatModeState(); Record.Mode = ECombatModeType::Sword; Player->SetCombatModeState(Record); }
    // The passed after-hit tag is there to be dropped: the combo brings its own tags, and the
    // check after the loop proves that this one was not carried over.
    EXPECT_TRUE(Player->TryQueueComboAttack(FGameplayTagContainer(Tag("Combat.AttackAfterHit"))));
    // HasTagExact is needed here, because the Ender tag alone would satisfy a hierarchical test
    // for its parent Combat.ComboAttack.
    for (const char* Expected : {"Combat.ComboAttack", "Combat.ComboAttack.Ender", "OstraAI.Action.Attribute.Unblockable", "OstraAI.Action.Attribute.Unreactable",
                                 "Combat.ComboAttack.WithSufficientResources"})
    {
        EXPECT_TRUE(Player->GetAttackQueue().Queued.GameplayTags.HasTagExact(Tag(Expected))) << Expected;
    }
    EXPECT_FALSE(Player->GetAttackQueue().Queued.GameplayTags.HasTagExact(Tag("Combat.AttackAfterHit")));

    // Performing it puts combos on cooldown; on cooldown or out of a fight no combo is queued.
    const int32 Before = Applied[Abilities()];
    Player->DequeueAndPerformAttack();
    EXPECT_EQ(Player->CurrentAttack.PlayedAttackMontage, SwingMontage);
    EXPECT_TRUE(Player->IsPerformingComboEnderAttack() || Player->CurrentAttack.AttackTags.HasTag(Tag("Combat.ComboAttack.Ender")));
    // Exactly one effect more, so performing the combo applies the cooldown once.
    EXPECT_EQ(Applied[Abilities()], Before + 1) << "the combo cooldown effect";
    // The test's cooldown effect has no tags of its own, so the running cooldown is imitated by
    // hand.
    Abilities()->AddLooseGameplayTag(Tag("Effect.TimedEffect.ComboCooldown"));
    EXPECT_FALSE(Player->TryQueueComboAttack(FGameplayTagContainer()));
    Abilities()->RemoveLooseGameplayTag(Tag("Effect.TimedEffect.ComboCooldown"));
    Combat()->bIsInCombat = false;
    EXPECT_FALSE(Player->TryQueueComboAttack(FGameplayTagContainer()));
}

TEST_F(PlayerAttackTest, RepeatingThePreviousAttackKeepsItsDirection)
{
    // A positive forward value swings Bottom, which is the direction the repeat has to bring back.
    Stick(0.6, 0.0);
    QueueAndPerform(FGameplayTagContainer(Tag("Combat.AttackAfterHit")));
    EXPECT_EQ(Player->GetAttackQueue().Previous.Direction, EWeaponSwingDirection::Bottom);
    // The stick now points to a Left swing. If the repeat read the stick, the direction check
    // below would find Left.
    Stick(0.0, 0.9);
    // Ends the first attack by hand, so the repeat is asked for from an idle player.
    Player->CurrentState = ECombatState::Idle;
    EXPECT_TRUE(Player->RepeatPreviousAttack(FGameplayTagContainer(Tag("Combat.OmniAttack"))));
    EXPECT_EQ(Player->GetAttackQueue().Queued.Direction, EWeaponSwingDirection::Bottom);
    // The tags of the previous attack and those passed to the repeat are joined, where a combo
    // drops the passed ones.
    EXPECT_TRUE(Player->GetAttackQueue().Queued.GameplayTags.HasTagExact(Tag("Combat.AttackAfterHit")));
    EXPECT_TRUE(Player->GetAttackQueue().Queued.GameplayTags.HasTagExact(Tag("Combat.OmniAttack")));
    // The repeat resets the time of the stored attack, which marks it as used.
    EXPECT_EQ(Player->GetAttackQueue().Previous.Time, 0.0);
}

// ---------------------------------------------------------------------------------------------------------------------
// Attack choice

TEST_F(PlayerAttackTest, TheContextOfAnAttackFollowsTheTargetPerksAndComboWindow)
{
    auto* Difficulty = NewObject<UDifficultyConfig>(World());
    Combat()->DifficultyConfig = Difficulty;
    // A reference into the difficulty configuration, so a case that sets a flag on Row changes
    // what the player reads. Assigning a default row before each case clears it again.
    FVantrelActionDifficulty& Row = Difficulty->ActionDifficulties[Combat()->ActionDifficultyLevel];
    Defender.Combat->EnemyConfig = NewObject<UEnemyConfig>(World());
    struct FCase
    {
        const char* Name;
        std::function<void()> Arrange;
        EAttackType Expected;
        // Just the tags named here and in Absent are checked. A further tag on the attack does not
        // fail the case.
        std::vector<const char*> Present;
        std::vector<const char*> Absent;
    };
    // Perks are plain gameplay tags on the hero, and they pile up across cases unless they are in
    // the Perks list that is removed before each one.
    auto Perk = [&](const char* Name) { Abilities()->AddLooseGameplayTag(Tag(Name)); };
    // A parry takes two facts: the enemy's reaction tag and a defence that is not older than the
    // player's attack. The attack is set 0.2 s back, so 0.1 s after it still lies in the past.
    auto Parried = [&] {
        EnemyStub->Tags.AddTag(Tag("OstraAI.Action.InstigatorReaction.Parried"));
        CombatTestHelpers::SetActivityTime(*Player, &FCombatActivityTimes::LastDefenseTime, Player->GetAttackExecution().AttackPerformedTime + 0.1f);
    };
    // Gives the recent hit that leads to a follow-up and rules out a miss.
    auto HitJustNow = [&] { CombatTestHelpers::SetActivityTime(*Player, &FCombatActivityTimes::LastHitTime, float(World()->GetTimeSeconds())); };
    // The cases are read against the baseline set in the loop: hand to hand, idle, a closed combo
    // window and a Left swing after a Left swing. An arrangement names just what differs from
    // that.
    const FCase Cases[] = {
        {"plain", [] {}, EAttackType::First, {"Combat.ActionDirection.Left"}, {"Combat.AttackAfterParry", "Combat.AttackNewManualDirection"}},
        {"riposte with the perk",
         [&] {
             Parried();
             Perk("CharDev.Riposte");
         },
         EAttackType::Riposte,
         {"Combat.AttackAfterParry", "Combat.AttackInRiposteWindow", "Combat.AttackUnreactable"},
         {}},
        {"riposte without the perk", [&] { Parried(); }, EAttackType::First, {"Combat.AttackInRiposteWindow"}, {"Combat.AttackAfterParry", "Combat.AttackUnreactable"}},
        {"riposte granted by the difficulty after an attack parry",
         [&] {
             Parried();
             Row.bAlwaysRiposteAfterAttackParry = true;
             // The difficulty flag alone is not enough. The next case leaves the latch out and
             // gets a First attack.
             CombatTestHelpers::SetCounterLatches(*Player, &FCombatCounterLatches::bParryStunLatch, true);
         },
         EAttackType::Riposte,
         {"Combat.AttackAfterParry"},
         {}},
        {"difficulty without the latch",
         [&] {
             Parried();
             Row.bAlwaysRiposteAfterAttackParry = true;
         },
         EAttackType::First,
         {},
         {"Combat.AttackAfterParry"}},
        {"defence older than the attack",
         [&] {
             Parried();
             Perk("CharDev.Riposte");
             // Moves the defence to 0.1 s before the attack. The reaction tag and the perk are
             // still there, so the time alone refuses the riposte.
             CombatTestHelpers::SetActivityTime(*Player, &FCombatActivityTimes::LastDefenseTime, Player->GetAttackExecution().AttackPerformedTime - 0.1f);
         },
         EAttackType::First,
         {},
         {"Combat.AttackAfterParry"}},
        {"attack parried",
         [&] {
             EnemyStub->Tags.AddTag(Tag("OstraAI.Action.InstigatorReaction.AttackParried"));
             // Exactly the time of the attack, which still counts: the defence has to be at or
             // after it.
             CombatTestHelpers::SetActivityTime(*Player, &FCombatActivityTimes::LastDefenseTime, Player->GetAttackExecution().AttackPerformedTime);
             Perk("CharDev.Riposte");
         },
         EAttackType::Riposte,
         {"Combat.AttackAfterAttackParry", "Combat.AttackAfterParry"},
         {}},
        {"sword follow-up without the perk",
         [&] {
             // Leads to a follow-up in hand-to-hand mode, but the sword modes ask for the perk
             // that this case leaves out.
             HitJustNow();
             { auto Record = Player->GetCombatModeState(); Record.Mode = ECombatModeType::Sword; Player->SetCombatModeState(Record); }
         },
         EAttackType::First,
         {},
         {"Combat.AttackAfterHit"}},
        {"sword follow-up with the perk",
         [&] {
             HitJustNow();
             { auto Record = Player->GetCombatModeState(); Record.Mode = ECombatModeType::VampireSword; Player->SetCombatModeState(Record); }
             // The one sword perk covers the vampire sword mode too.
             Perk("CharDev.SwordFollowUp");
         },
         EAttackType::FollowUp,
         {"Combat.AttackAfterHit"},
         {}},
        {"claws follow-up needs the claws perk",
         [&] {
             HitJustNow();
             { auto Record = Player->GetCombatModeState(); Record.Mode = ECombatModeType::VampireHandToHand; Player->SetCombatModeState(Record); }
             // The wrong perk on purpose: it serves the sword modes and does nothing for claws.
             Perk("CharDev.SwordFollowUp");
         },
         EAttackType::First,
         {},
         {"Combat.AttackAfterHit"}},
        {"hand to hand keeps the follow-up", [&] { HitJustNow(); }, EAttackType::FollowUp, {"Combat.AttackAfterHit"}, {}},
        {"follow-up out of reach",
         [&] {
             HitJustNow();
             // Pulls the permitted reach from the baseline's 260 down to 50, which is short of the
             // defender.
             Config->FollowUpMaxEnemyPredictedDistance = 50.0f;
         },
         EAttackType::First,
         {},
         {"Combat.AttackAfterHit"}},
        {"same direction in the combo window",
         [&] {
             HitJustNow();
             // The queued and the current swing are both Left, so the open window makes a
             // pirouette. It replaces the follow-up that the recent hit had earned, along with its
             // tag.
             CombatTestHelpers::SetWindow(*Player, &FCombatWindows::bComboWindowOpen, true);
         },
         EAttackType::Pirouette,
         {"Combat.AttackPriouette"},
         {"Combat.AttackAfterHit"}},
        {"a pirouette is not followed by another",
         [&] {
             CombatTestHelpers::SetWindow(*Player, &FCombatWindows::bComboWindowOpen, true);
             Player->CurrentAttack.AttackType = EAttackType::Pirouette;
             { auto Record = Player->GetAttackQueue(); Record.LastMissAttackTime = float(World()->GetTimeSeconds()) - 1.0f; Player->SetAttackQueue(Record); }
         },
         EAttackType::Base,
         {},
         {"Combat.AttackPriouette", "Combat.AttackAfterMiss"}},
        {"after a miss",
         [&] {
             CombatTestHelpers::SetWindow(*Player, &FCombatWindows::bComboWindowOpen, true);
             // Differs from the queued Left, which rules out the pirouette. With no recent hit and
             // no cooldown running, the miss is what remains.
             Player->CurrentAttack.Direction = EWeaponSwingDirection::Top;
         },
         EAttackType::Miss,
         {"Combat.AttackAfterMiss"},
         {}},
        {"a new direction chosen by the stick", [&] { { auto Record = Player->GetAttackQueue(); Record.LastDirection = EWeaponSwingDirection::Top; Player->SetAttackQueue(Record); } }, EAttackType::First,
         {"Combat.AttackNewManualDirection"}, {}},
        {"after a miss within its cooldown",
         [&] {
             CombatTestHelpers::SetWindow(*Player, &FCombatWindows::bComboWindowOpen, true);
             // Again a direction that rules out the pirouette. The line after it leaves 0.5 s of
             // the cooldown, so the attack stays Base, the type a plain attack has while the combo
             // window is open.
             Player->CurrentAttack.Direction = EWeaponSwingDirection::Top;
             { auto Record = Player->GetAttackQueue(); Record.LastMissAttackTime = float(World()->GetTimeSeconds()) - Config->SpecialAttackAfterMissCooldown + 0.5f; Player->SetAttackQueue(Record); }
         },
         EAttackType::Base,
         {},
         {"Combat.AttackAfterMiss"}},
        {"weak spot on the far side",
         [&] { Defender.Character->AbilitySystem->AddLooseGameplayTag(Tag("OstraAI.WeakSpot.Right")); },
         EAttackType::First,
         {"OstraAI.Action.Attribute.ConsumeWeakSpot", "OstraAI.Action.Attribute.Unreactable"},
         {}},
        {"an enemy without the AI in block recovery",
         [&] {
             // Without the AI there are no reaction tags to read, so the defender's recovery state
             // tells whether it blocked or parried.
             Defender.Combat->bStub = false;
             Defender.Combat->CurrentState = ECombatState::BlockRecovery;
             CombatTestHelpers::SetActivityTime(*Player, &FCombatActivityTimes::LastDefenseTime, Player->GetAttackExecution().AttackPerformedTime);
             Perk("CharDev.Riposte");
         },
         EAttackType::Riposte,
         {"Combat.AttackAfterBlock", "Combat.AttackInRiposteWindow"},
         {}},
        {"an enemy without the AI in block recovery, no perk",
         [&] {
             // The same facts as above without the perk. The attack falls back to First and loses
             // its after-block tag, yet it keeps the mark of the riposte window, which is set
             // before the perks are asked.
             Defender.Combat->bStub = false;
             Defender.Combat->CurrentState = ECombatState::BlockRecovery;
             CombatTestHelpers::SetActivityTime(*Player, &FCombatActivityTimes::LastDefenseTime, Player->GetAttackExecution().AttackPerformedTime);
         },
         EAttackType::First,
         {"Combat.AttackInRiposteWindow"},
         {"Combat.AttackAfterBlock"}},
        {"an enemy without the AI in parry recovery",
         [&] {
             Defender.Combat->bStub = false;
             // Recovery from a parry gives the after-parry tag, where recovery from a block gives
             // the after-block one.
             Defender.Combat->CurrentState = ECombatState::ParryRecovery;
             CombatTestHelpers::SetActivityTime(*Player, &FCombatActivityTimes::LastDefenseTime, Player->GetAttackExecution().AttackPerformedTime);
             Perk("CharDev.Riposte");
         },
         EAttackType::Riposte,
         {"Combat.AttackAfterParry", "Combat.AttackInRiposteWindow"},
         {}},
        {"an enemy without the AI, hit just now", [&] {
             Defender.Combat->bStub = false;
             HitJustNow();
         },
         EAttackType::FollowUp, {"Combat.AttackAfterHit"}, {}},
        {"an AI-driven enemy without an AI configuration",
         [&] {
             // The defender still counts as AI-driven, so its block recovery is not used in place
             // of the missing configuration, and no riposte comes of it.
             EnemyStub->AIConfigClass = nullptr;
             Defender.Combat->CurrentState = ECombatState::BlockRecovery;
             CombatTestHelpers::SetActivityTime(*Player, &FCombatActivityTimes::LastDefenseTime, Player->GetAttackExecution().AttackPerformedTime);
             Perk("CharDev.Riposte");
         },
         EAttackType::First,
         {},
         {"Combat.AttackAfterBlock", "Combat.AttackInRiposteWindow"}},
        {"no additive hits by difficulty", [&] { Row.bAttackParryAlwaysWhenYouAreAttackingAndRemoveAdditiveHits = true; }, EAttackType::First, {"Combat.NoAdditivesAttack"}, {}},
    };
    // The perks that the cases hand out, collected for removal. A case that uses a new perk needs
    // it added here, or the perk stays on for the cases after it.
    const FGameplayTagContainer Perks = [&] {
        FGameplayTagContainer All;
        for (const char* Name : {"CharDev.Riposte", "CharDev.SwordFollowUp", "CharDev.ClawsFollowUp"})
        {
            All.AddTag(Tag(Name));
        }
        return All;
    }();
    for (const FCase& Case : Cases)
    {
        // From here on the baseline is restored piece by piece, since the cases share one hero and
        // one defender. A case that changes something new needs its reset here as well.
        Row = FVantrelActionDifficulty();
        Abilities()->RemoveLooseGameplayTags(Perks);
        Defender.Character->AbilitySystem->RemoveLooseGameplayTag(Tag("OstraAI.WeakSpot.Right"));
        EnemyStub->Tags = FGameplayTagContainer();
        EnemyStub->AIConfigClass = UUnfinishableAIConfig::StaticClass();
        Defender.Combat->bStub = true;
        Defender.Combat->CurrentState = ECombatState::Idle;
        Config->FollowUpMaxEnemyPredictedDistance = 260.0f;
        { auto Record = Player->GetCombatModeState(); Record.Mode = ECombatModeType::HandToHand; Player->SetCombatModeState(Record); }
        Player->CurrentState = ECombatState::Idle;
        Player->CurrentAttack = FAttackData();
        Player->CurrentAttack.Direction = EWeaponSwingDirection::Left;
        { auto Record = Player->GetAttackQueue(); Record.LastDirection = EWeaponSwingDirection::Left; Player->SetAttackQueue(Record); }
        CombatTestHelpers::SetWindow(*Player, &FCombatWindows::bComboWindowOpen, false);
        CombatTestHelpers::SetCounterLatches(*Player, &FCombatCounterLatches::bParryStunLatch, false);
        // Set 0.2 s into the past, which leaves room for a defence 0.1 s before or after it.
        CombatTestHelpers::SetAttackExecution(*Player, &FCombatAttackExecution::AttackPerformedTime, float(World()->GetTimeSeconds()) - 0.2f);
        // A large negative time stands for "long ago", so neither a defence nor a hit counts as
        // recent unless a case says so.
        CombatTestHelpers::SetActivityTime(*Player, &FCombatActivityTimes::LastDefenseTime, -1000.0f);
        CombatTestHelpers::SetActivityTime(*Player, &FCombatActivityTimes::LastHitTime, -1000.0f);
        { auto Record = Player->GetAttackQueue(); Record.LastMissAttackTime = -1000.0f; Player->SetAttackQueue(Record); }
        // Chooses Left, the same as the last direction, so the tag for a new manual direction
        // appears just where a case changes that last direction.
        Stick(0.0, 0.8);
        // Runs after the resets, which would otherwise wipe out what the case arranges.
        Case.Arrange();
        ASSERT_TRUE(Player->QueueAttack(FGameplayTagContainer())) << Case.Name;
        // The pirouette reads the attack in progress, so the queued direction may equal it without waiting.
        Player->DequeueAndPerformAttack();
        const FAttackData& Attack = Player->CurrentAttack;
        // Stops the test if no attack was played, since the checks below would then read the
        // record prepared above.
        ASSERT_EQ(Attack.PlayedAttackMontage, SwingMontage) << Case.Name;
        EXPECT_EQ(int32(Attack.AttackType), int32(Case.Expected)) << Case.Name;
        for (const char* Present : Case.Present)
        {
            EXPECT_TRUE(Attack.AttackTags.HasTagExact(Tag(Present))) << Case.Name << ": " << Present;
        }
        for (const char* Absent : Case.Absent)
        {
            EXPECT_FALSE(Attack.AttackTags.HasTagExact(Tag(Absent))) << Case.Name << ": " << Absent;
        }
    }
}

TEST_F(PlayerAttackTest, TheDistanceTagIsTheLargestThresholdNotAboveTheDistance)
{
    auto* Mode = NewObject<UCombatMode>(World());
    // Two thresholds make three ranges: below 150 there is no tag, from 150 up to 300 Top, from
    // 300 on Bottom.
    Mode->TagsByDistance = {{150.0f, Tag("Combat.ActionDirection.Top")}, {300.0f, Tag("Combat.ActionDirection.Bottom")}};
    Config->CombatModes[ECombatModeType::Sword] = Mode;
    { auto Record = Player->GetCombatModeState(); Record.Mode = ECombatModeType::Sword; Player->SetCombatModeState(Record); }
    struct FCase
    {
        float Distance;
        const char* Expected;
    };
    // 150 lies exactly on a threshold and already takes its tag, while 299 still has the lower
    // one. 1000 shows that the last range has no upper end.
    for (const FCase& Case : {FCase{100.0f, ""}, FCase{150.0f, "Combat.ActionDirection.Top"}, FCase{299.0f, "Combat.ActionDirection.Top"},
                              FCase{1000.0f, "Combat.ActionDirection.Bottom"}})
    {
        EXPECT_EQ(Text(Player->GetDistanceAttackTag(Case.Distance)), FString(Case.Expected)) << Case.Distance;
    }
    Abilities()->AddLooseGameplayTag(Tag("Character.State.Fatigued"));
    EXPECT_FALSE(Player->GetDistanceAttackTag(1000.0f).IsValid()) << "fatigued, and the mode does not add it then";
    // The same fatigued player and the same distance as above, so the flag alone brings the tag
    // back.
    Mode->bShouldAddWhenFatigued = true;
    EXPECT_TRUE(Player->GetDistanceAttackTag(1000.0f).IsValid());
}

TEST_F(PlayerAttackTest, TheAttackLevelIsDrawnByTheLevelCurves)
{
    auto* Levels = NewObject<UCombatAnimAttackLevelData>(SwingMontage);
    std::map<EPlayerAnimationLevel, UAnimSequenceBase*> Sequences;
    for (EPlayerAnimationLevel Level : {EPlayerAnimationLevel::Novice, EPlayerAnimationLevel::Intermediate, EPlayerAnimationLevel::Expert})
    {
        Sequences[Level] = NewObject<UAnimSequence>(World());
    }
    Levels->ExpertiseAnimationSequences = Sequences;
    // The sequences hang on the montage as metadata, where performing the attack finds them.
    SwingMontage->MetaData.push_back(Levels);
    // Performing swaps the sequence inside the montage itself, so the choice can be read from its
    // first segment.
    auto Played = [&] { return SwingMontage->SlotAnimTracks[0].AnimSegments[0].AnimReference; };
    // A curve with a single key has the same value everywhere, so the weight does not depend on
    // where the curve is read.
    auto Constant = [&](float Value) {
        auto* Curve = NewObject<UCurveFloat>(World());
        Curve->FloatCurve.AddKey(0.0f, Value);
        return Curve;
    };
    Stick(0.0, 0.8);

    // With this set the configured level is taken directly, so no curves or seed are needed for
    // this part.
    Config->bForcePlayerAttackAnimations = true;
    Config->ForcedPlayerAttackAnimations = EPlayerAnimationLevel::Intermediate;
    QueueAndPerform();
    EXPECT_EQ(Played(), Sequences[EPlayerAnimationLevel::Intermediate]) << "forced";

    // Only the fourth curve weighs anything: the expert sequence, whatever the draw; no curve weighs nothing.
    Config->bForcePlayerAttackAnimations = false;
    Config->PlayerAttackAnimationsProbabilityCurves = {Constant(0.0f), nullptr, Constant(5.0f), Constant(1.0f)};
    for (uint32 Seed : {1u, 2u, 3u, 4u})
    {
        FMath::SRand(Seed);
        // Idle again after the previous round, because a running attack would hold back the next
        // swing in the same direction.
        Player->CurrentState = ECombatState::Idle;
        QueueAndPerform();
        EXPECT_EQ(Played(), Sequences[EPlayerAnimationLevel::Expert]) << Seed;
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// Finishers

class PlayerFinisherTest : public PlayerAttackTest
{
protected:
    // Starts from a state in which a finisher is allowed, so a test has to break just the one
    // condition it is about.
    void SetUp() override
    {
        PlayerAttackTest::SetUp();
        EnemyStub->AIConfigClass = UFinishableAIConfig::StaticClass();
        EnemyBoard->Combat.bCanBeFinished = true;
        // Three finishers give the draw something to choose from, and they differ in effect: the
        // head one also marks the enemy as killed brutally.
        for (const char* Id : {"Finisher.Sword.Body", "Finisher.Sword.Head", "Finisher.Sword.Spine"})
        {
            HeroAnimations->Finishers[Tag(Id)] = MakeMontage(FGameplayTagQuery(), {}, nullptr, "Animation.Finisher", 2.0f);
        }
        Health(0.2f);
    }
    void Health(float Fraction)
    {
        UAbilitySystemComponent* Theirs = Defender.Character->AbilitySystem;
        // A maximum of 100 turns the fraction into a plain number: 0.2 becomes 20 health, below
        // the 30 that the enemy kind asks for.
        Theirs->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetMaxHealthAttribute(), 100.0f);
        Theirs->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetHealthAttribute(), 100.0f * Fraction);
    }
};

TEST_F(PlayerFinisherTest, AFinisherIsOfferedOnlyWhenEveryConditionHolds)
{
    UAbilitySystemComponent* Theirs = Defender.Character->AbilitySystem;
    struct FCase
    {
        const char* Name;
        std::function<void()> Arrange;
        bool bOffered;
    };
    // Most cases break one condition and expect a refusal. The pairs show where a limit lies: an
    // attack 5 s ago refuses and one 11 s ago does not, and immortality refuses unless the second
    // tag permits it.
    const FCase Cases[] = {
        {"every condition", [] {}, true},
        {"health exactly at the threshold", [&] { Health(0.3f); }, false},
        {"an attack on the player 5 s ago", [&] { { auto Record = Player->GetAttackers(); Record.AttacksOnMe[Defender.Combat] = World()->GetTimeSeconds() - 5.0; Player->SetAttackers(Record); } }, false},
        {"an attack on the player 11 s ago", [&] { { auto Record = Player->GetAttackers(); Record.AttacksOnMe[Defender.Combat] = World()->GetTimeSeconds() - 11.0; Player->SetAttackers(Record); } }, true},
        {"not marked finishable", [&] { EnemyBoard->Combat.bCanBeFinished = false; }, false},
        {"configuration forbids", [&] { EnemyStub->AIConfigClass = UUnfinishableAIConfig::StaticClass(); }, false},
        {"immortal", [&] { Theirs->AddLooseGameplayTag(Tag("Effect.Immortality")); }, false},
        {"immortal but allowed",
         [&] {
             Theirs->AddLooseGameplayTag(Tag("Effect.Immortality"));
             Theirs->AddLooseGameplayTag(Tag("Character.State.AllowFinishersWhenImmortal"));
         },
         true},
        {"the player blocks finishers", [&] { Abilities()->AddLooseGameplayTag(Tag("Character.State.BlockFinisher")); }, false},
        {"too far", [&] { Defender.Character->SetActorLocation(FVector(151, 0, 0)); }, false},
        {"not AI-driven", [&] { Defender.Combat->bStub = false; }, false},
        {"no finisher for the target", [&] { HeroAnimations->Finishers.clear(); }, false},
    };
    // A copy, because one case empties the map and the next ones need the finishers back.
    const auto Saved = HeroAnimations->Finishers;
    for (const FCase& Case : Cases)
    {
        // The rest of the loop body puts back what the cases change. The position of 100 units is
        // within reach, while the 151 of one case is not.
        Health(0.2f);
        { auto Record = Player->GetAttackers(); Record.AttacksOnMe.clear(); Player->SetAttackers(Record); }
        EnemyBoard->Combat.bCanBeFinished = true;
        EnemyStub->AIConfigClass = UFinishableAIConfig::StaticClass();
        Defender.Combat->bStub = true;
        Defender.Character->SetActorLocation(FVector(100, 0, 0));
        HeroAnimations->Finishers = Saved;
        for (const char* Name : {"Effect.Immortality", "Character.State.AllowFinishersWhenImmortal"})
        {
            Theirs->RemoveLooseGameplayTag(Tag(Name));
        }
        Abilities()->RemoveLooseGameplayTag(Tag("Character.State.BlockFinisher"));
        Case.Arrange();
        EXPECT_EQ(Player->CanPerformFinisherOnLockTarget(), Case.bOffered) << Case.Name;
    }
    { auto Record = Player->GetAttackers(); Record.AttacksOnMe[Defender.Combat] = World()->GetTimeSeconds() - 11.0; Player->SetAttackers(Record); }
    // Called for its side effect: asking for a finisher also drops the old attacks from the
    // record.
    Player->CanPerformFinisherOnLockTarget();
    EXPECT_TRUE(Player->GetAttackers().AttacksOnMe.empty()) << "attacks older than 10 s are forgotten";
}

TEST_F(PlayerFinisherTest, TheLeastPlayedFinisherIsDrawnAndRunsUntilItsMontageEnds)
{
    const FGameplayTag Body = Tag("Finisher.Sword.Body");
    const FGameplayTag Head = Tag("Finisher.Sword.Head");
    const FGameplayTag Spine = Tag("Finisher.Sword.Spine");
    { auto Record = Player->GetFinishers(); Record.Played = {{Body, 2}, {Spine, 1}}; Player->SetFinishers(Record); }
    ASSERT_TRUE(Player->PerformFinisher(Defender.Combat));
    // Body has 2 plays, Spine 1 and Head none, so Head is the least played without a draw. Its
    // count then goes from nothing to 1.
    EXPECT_EQ(Player->GetFinishers().Played.at(Head), 1) << "never played: the only candidate";
    EXPECT_TRUE(EnemyBoard->Tags.HasTagExact(Tag("OstraAI.Flag.KilledBrutally"))) << "a head finisher";
    EXPECT_TRUE(Player->IsDuringFinisher());
    EXPECT_EQ(Player->GetFinishers().Opponent.Get(), Defender.Character);
    // Collisions are suspended by a count, so each start has to be matched by exactly one end.
    EXPECT_EQ(Player->GetBodyEffects().CollisionSuspensionCount, 1);
    EXPECT_TRUE(Abilities()->HasMatchingGameplayTag(Tag("OstraAI.CharacterState.Finisher")));
    EXPECT_TRUE(HeroAnim->Montage_IsPlaying(HeroAnimations->Finishers[Head]));
    // Counts the reports about this very enemy, so an event filed under another one would not
    // pass.
    const auto Reported = std::count_if(AI()->Reported.begin(), AI()->Reported.end(),
                                        [&](const auto& Entry) { return Entry.Stub == EnemyStub && Entry.Event.EventTag == Tag("OstraAI.Event.Finisher"); });
    EXPECT_EQ(Reported, 1);
    EXPECT_FALSE(Player->CanEnterState(ECombatState::Hitstun)) << "nothing interrupts a finisher";

    // The finisher has no end time of its own here. UpdateFinisher watches the montage and has to
    // be called for the end to be noticed.
    Player->UpdateFinisher(0.1f);
    EXPECT_TRUE(Player->IsDuringFinisher()) << "its montage still plays";
    // Stops without a blend, so the montage no longer counts as playing at the next update.
    HeroAnim->Montage_Stop(0.0f, HeroAnimations->Finishers[Head]);
    Player->UpdateFinisher(0.1f);
    EXPECT_FALSE(Player->IsDuringFinisher());
    EXPECT_EQ(Player->GetBodyEffects().CollisionSuspensionCount, 0);
    EXPECT_FALSE(Abilities()->HasMatchingGameplayTag(Tag("OstraAI.CharacterState.Finisher")));
    EXPECT_EQ(Player->GetFinishers().Opponent.Get(), nullptr);
    // The finisher is already over. A second end must not lower the count again, or a later
    // suspension would be cancelled too early.
    Player->EndFinisher();
    EXPECT_EQ(Player->GetBodyEffects().CollisionSuspensionCount, 0) << "never below 0";

    // Among equally played finishers each is drawn, and a body finisher does not kill brutally.
    EnemyBoard->Tags = FGameplayTagContainer();
    { auto Record = Player->GetFinishers(); Record.Played = {{Head, 5}}; Player->SetFinishers(Record); }
    std::set<FGameplayTag> Drawn;
    // Body and Spine are level at no plays while Head has 5. Forty rounds make it practically
    // certain that both get drawn.
    for (int32 I = 0; I < 40; ++I)
    {
        const auto Before = Player->GetFinishers().Played;
        { auto Record = Player->GetFinishers(); Record.Played = {{Head, 5}}; Player->SetFinishers(Record); }
        ASSERT_TRUE(Player->PerformFinisher(Defender.Combat));
        for (const auto& [Id, Count] : Player->GetFinishers().Played)
        {
            // The record is reset in each round, so a count of 1 can belong just to the finisher
            // drawn in this one; Head stays at 5.
            if (Count == 1)
            {
                Drawn.insert(Id);
            }
        }
        // Closes the round, so that the next finisher starts with no opponent and no suspension
        // left over.
        Player->EndFinisher();
    }
    EXPECT_EQ(Drawn, (std::set<FGameplayTag>{Body, Spine}));
    EXPECT_FALSE(EnemyBoard->Tags.HasTagExact(Tag("OstraAI.Flag.KilledBrutally")));
}

TEST_F(PlayerFinisherTest, AnInterruptedFinisherEndsEvenWhenItsMontagePlaysOn)
{
    ASSERT_TRUE(Player->PerformFinisher(Defender.Combat));
    // Taken from the watch record, because any of the three finishers may have been drawn.
    UAnimMontage* Montage = Player->GetMontageWatch().LastPlayedActionMontage.Get();
    // A new play of the same montage interrupts the finisher's.
    HeroAnim->Montage_Play(Montage, 1.0f);
    // Shows that the montage is still playing, so the end checked below comes from the
    // interruption and not from a stopped montage.
    ASSERT_TRUE(HeroAnim->Montage_IsPlaying(Montage));
    Player->UpdateFinisher(0.1f);
    EXPECT_FALSE(Player->IsDuringFinisher());
    EXPECT_EQ(Player->GetBodyEffects().CollisionSuspensionCount, 0);
    EXPECT_FALSE(Abilities()->HasMatchingGameplayTag(Tag("OstraAI.CharacterState.Finisher")));

    // The next finisher is not ended by an interruption that came before it, nor by one after its end.
    HeroAnim->Montage_Stop(0.0f, Montage);
    ASSERT_TRUE(Player->PerformFinisher(Defender.Combat));
    // The earlier interruption must have been forgotten when the new finisher started, or this
    // update would end it at once.
    Player->UpdateFinisher(0.1f);
    EXPECT_TRUE(Player->IsDuringFinisher());
    // Ends the finisher before the montage is played again, so that interruption falls into the
    // gap between two finishers.
    Player->EndFinisher();
    HeroAnim->Montage_Play(Player->GetMontageWatch().LastPlayedActionMontage.Get(), 1.0f);
    ASSERT_TRUE(Player->PerformFinisher(Defender.Combat));
    Player->UpdateFinisher(0.1f);
    EXPECT_TRUE(Player->IsDuringFinisher()) << "its own play interrupted only the montage played before it";
}

// ---------------------------------------------------------------------------------------------------------------------
// Play rate

UCurveFloat* Line(UObject* Outer, float AtZero, float AtOne)
{
    // Two keys make a straight ramp over the section fraction from 0 to 1. The same value twice
    // gives a constant curve.
    auto* Curve = NewObject<UCurveFloat>(Outer);
    Curve->FloatCurve.AddKey(0.0f, AtZero);
    Curve->FloatCurve.AddKey(1.0f, AtOne);
    return Curve;
}

TEST_F(PlayerAttackTest, TheAttackPlayRateIsTheCurvesTimesTheMontageRateTimesTheFactor)
{
    auto* Mode = NewObject<UCombatMode>(World());
    // The two curves multiply. At the fraction 0.5 the first gives 2 and the second 2, so together
    // 4.
    Mode->FirstAttackPlayRateCurve = Line(Mode, 1.0f, 3.0f);
    Mode->AllAttackPlayRateCurve = Line(Mode, 2.0f, 2.0f);
    Mode->MetricsScalingSettings.AttackPlayrate = 0.5f;
    Config->CombatModes[ECombatModeType::HandToHand] = Mode;
    { auto Record = Player->GetCombatModeState(); Record.Mode = ECombatModeType::HandToHand; Player->SetCombatModeState(Record); }
    // Two sections; the second has no length (it starts where the montage ends).
    SwingMontage->bEnableAutoBlendOut = false;
    SwingMontage->CompositeSections = {FCompositeSection{FName("Swing"), 0.0f, FName()}, FCompositeSection{FName("End"), 1.0f, FName()}};

    Stick(0.0, 0.8);
    QueueAndPerform();
    ASSERT_TRUE(HeroAnim->Montage_IsPlaying(SwingMontage));
    EXPECT_FLOAT_EQ(HeroAnim->Montage_GetPlayRate(SwingMontage), 1.0f * 2.0f * 0.5f) << "started at E at 0 times F";
    { auto Record = Player->GetAttackQueue(); Record.PlayRateFactor = 2.0f; Player->SetAttackQueue(Record); }
    Player->CurrentState = ECombatState::Startup;

    struct FCase
    {
        float Position;
        float Expected;
    };
    // E (1 + 2u) x 2 at the section fraction u, F 0.5, L 2; a section of length 0 evaluates at 0.
    for (const FCase& Case : {FCase{0.0f, 2.0f}, FCase{0.5f, 4.0f}, FCase{0.25f, 3.0f}, FCase{1.0f, 2.0f}})
    {
        // At 0.25 the curves give 1.5 x 2 = 3, and the factors 0.5 and 2 cancel out, so the rate
        // is 3. At 1.0 the empty End section is read at fraction 0, which gives 2 again.
        HeroAnim->Montage_SetPosition(SwingMontage, Case.Position);
        Player->UpdateFatiguedAttackPlayRate();
        EXPECT_FLOAT_EQ(HeroAnim->Montage_GetPlayRate(SwingMontage), Case.Expected) << Case.Position;
    }

    // The attack-speed attribute adds to it; fatigue leaves the rate to the base.
    Abilities()->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetAttackSpeedMultiplierAdditiveAttribute(), 0.5f);
    HeroAnim->Montage_SetPosition(SwingMontage, 0.5f);
    Player->UpdateFatiguedAttackPlayRate();
    EXPECT_FLOAT_EQ(HeroAnim->Montage_GetPlayRate(SwingMontage), 6.0f);
    Abilities()->AddLooseGameplayTag(Tag("Character.State.Fatigued"));
    // Position 0 would give 3 if the rate were worked out again. It stays at the earlier 6, which
    // shows that the update leaves it alone while fatigued.
    HeroAnim->Montage_SetPosition(SwingMontage, 0.0f);
    Player->UpdateFatiguedAttackPlayRate();
    EXPECT_FLOAT_EQ(HeroAnim->Montage_GetPlayRate(SwingMontage), 6.0f) << "unchanged while fatigued";
    // While fatigued the mode supplies the scale, with separate values for attacks and dodges.
    EXPECT_FLOAT_EQ(Player->ScaleByDifficulty(EPlayRateType::Attack, 2.0f), Mode->FatiguedStateAttackPlayRate * 2.0f);
    EXPECT_FLOAT_EQ(Player->ScaleByDifficulty(EPlayRateType::Dodge, 2.0f), Mode->FatiguedStateDodgePlayRate * 2.0f);
}

TEST_F(PlayerAttackTest, TheMontageRateTakesTheWeaponAndComboFactors)
{
    Config->ComboAttackPlayrateMultiplier = 1.5f;
    Config->ComboEnderPlayrateMultiplier = 2.5f;
    struct FCase
    {
        const char* Tag;
        ECombatState State;
        float Expected;
    };
    // The Ender case expects 2.5 and not 1.5 x 2.5 = 3.75, although its tag is a child of
    // Combat.ComboAttack: the ender's factor replaces the combo's. In Idle the tag has no effect
    // and the rate stays 1.
    for (const FCase& Case : {FCase{"", ECombatState::Active, 1.0f}, FCase{"Combat.ComboAttack", ECombatState::Active, 1.5f},
                              FCase{"Combat.ComboAttack.Ender", ECombatState::Recovery, 2.5f}, FCase{"Combat.ComboAttack", ECombatState::Idle, 1.0f}})
    {
        // An empty name means no tags. The check avoids asking for a tag without a name.
        Player->CurrentAttack.AttackTags = *Case.Tag ? FGameplayTagContainer(Tag(Case.Tag)) : FGameplayTagContainer();
        Player->CurrentState = Case.State;
        EXPECT_FLOAT_EQ(Player->GetMontagePlayRate(SwingMontage), Case.Expected) << Case.Tag;
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// Performing

TEST_F(PlayerAttackTest, PerformingAnAttackCountsRepeatsAndReportsToTheAI)
{
    Stick(0.0, 0.8);
    QueueAndPerform();
    EXPECT_EQ(Player->GetAttackQueue().LastDirection, EWeaponSwingDirection::Left);
    // The first swing has nothing to repeat, so the count starts at 0 and not at 1.
    EXPECT_EQ(Player->GetAttackQueue().SameDirectionRepeatCount, 0);
    EXPECT_TRUE(Player->GetAttackExecution().CurrentAttackTarget == Defender.Combat);
    // Counts by event tag over everything reported so far, so the later checks compare totals and
    // not new events.
    const auto Count = [&](const char* EventTag) {
        return std::count_if(AI()->Reported.begin(), AI()->Reported.end(), [&](const auto& Entry) { return Entry.Event.EventTag == Tag(EventTag); });
    };
    EXPECT_EQ(Count("OstraAI.Event.PlayerAttackDequeued"), 1);
    EXPECT_EQ(Count("OstraAI.Event.AttackStarted"), 0) << "reported shortly before the impact";

    // The hit window beginning sends the pending report at once, and only once.
    FCombatNotifyData Hit;
    // Imitates the start of the hit window, which cannot come later than the announcement of the
    // attack.
    Hit.NotifyType = ECombatNotifyType::AttackHit;
    Player->OnCombatAnimNotifyBegin(Hit, SwingMontage);
    EXPECT_EQ(Count("OstraAI.Event.AttackStarted"), 1);
    // Runs the world on long enough for the report that was pending to come due, which would show
    // up as a second one if it had not been cancelled.
    for (int32 I = 0; I < 60; ++I)
    {
        CombatExchangeTest::Frame();
    }
    EXPECT_EQ(Count("OstraAI.Event.AttackStarted"), 1);

    Player->CurrentState = ECombatState::Idle;
    // The second swing is Left again, and an open window lets a repeated direction through.
    CombatTestHelpers::SetWindow(*Player, &FCombatWindows::bComboWindowOpen, true);
    QueueAndPerform();
    EXPECT_EQ(Player->GetAttackQueue().SameDirectionRepeatCount, 1);
    // A negative forward value swings Top. The changed direction sets the repeat count back from 1
    // to 0.
    Stick(-0.8, 0.0);
    Player->CurrentState = ECombatState::Idle;
    QueueAndPerform();
    EXPECT_EQ(Player->GetAttackQueue().LastDirection, EWeaponSwingDirection::Top);
    EXPECT_EQ(Player->GetAttackQueue().SameDirectionRepeatCount, 0);
}

TEST_F(PlayerAttackTest, WarnedEnemiesAreToldWhenTheWarningEnds)
{
    // Set by property name, so renaming the property breaks this test at run time and not when
    // compiling.
    CombatTestHelpers::SetProperty(*Player, "AttackWarningRange", 500.0f);
    Player->WarnEnemiesInRange();
    ASSERT_THAT(Player->GetAttackers().Warned, ::testing::Contains(Defender.Combat));
    // Remembers the size and does not assume 1, since others in range may have been warned too. A
    // second warning must not add the same enemies again.
    const size_t Warned = Player->GetAttackers().Warned.size();
    Player->WarnEnemiesInRange();
    EXPECT_EQ(Player->GetAttackers().Warned.size(), Warned) << "each once";
    Player->ReleaseWarnedEnemies();
    EXPECT_TRUE(Player->GetAttackers().Warned.empty());
}
} // namespace
