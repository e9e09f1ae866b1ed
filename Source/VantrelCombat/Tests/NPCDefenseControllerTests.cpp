// The NPC's defense controller: its starting guard, the guard-mode switch, parry credit, the guard success rate, the
// dodge decision and a dodge without room, the guard's prediction, and the parry window of the NPC's own attack.
#include "CombatExchangeFixture.h"
#include "CombatStatQueries.h"
#include "CombatTestFixture.h"
#include "CombatTestHelpers.h"
#include "Core/Log.h"
#include "Data/EnemyConfig.h"
#include "NPCCombatComponent.h"
#include "NPCDefenseController.h"
#include "NPCDefenseDraws.h"
#include "NPCOffenseController.h"
#include "Settings/CombatConfig.h"
#include "Weapons/WeaponBase.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace CombatTestHelpers;

namespace
{
// Sets just the direction and the optional instigator and weapon, leaving the rest of FAttackData
// at its defaults. With both left null, the code under test has to decide from the direction
// alone.
FAttackData Swing(EWeaponSwingDirection Direction, UCombatComponentBase* Instigator = nullptr, AWeaponBase* Weapon = nullptr)
{
    FAttackData Attack;
    Attack.Direction = Direction;
    Attack.Instigator = Instigator;
    Attack.Weapon = Weapon;
    return Attack;
}
} // namespace

// Fixture for one NPC with a weapon. SetUp leaves the defense controller uninitialised, so a test
// can look at it in that state or fill in Enemy before calling Init.
class NPCDefenseTest : public CombatWorldTest
{
protected:
    void SetUp() override
    {
        CombatWorldTest::SetUp();
        Config = NewObject<UCombatConfig>(World());
        // Init takes its combat settings from here: the starting guard test expects
        // Defense->Config to be this same object. It therefore has to be assigned before Init
        // runs.
        Combat()->CombatConfig = Config;
        Enemy = NewObject<UEnemyConfig>(World());
        Npc = SpawnNpc(FVector(200, 0, 0), false);
        Npc.Combat->EnemyConfig = Enemy;
        // An NPC defends only with a weapon in its right hand.
        Npc.Combat->SpawnWeaponOfClass(EWeaponSlot::RightHand, AWeaponBase::StaticClass(), nullptr);
        Defense = Npc.Combat->DefenseController;
    }
    void Init() { Defense->Init(Enemy, Npc.Combat); }
    // The tag stays on the pawn until it is removed, so tests that loop over cases take it off at
    // the end of each round.
    void AddNpcTag(const char* Name) { Npc.Pawn->AbilitySystem->AddLooseGameplayTag(Tag(Name)); }

    UCombatConfig* Config = nullptr;
    UEnemyConfig* Enemy = nullptr;
    FCombatTestNpc Npc;
    UNPCDefenseController* Defense = nullptr;
};

// Without Init there is no enemy configuration to read, so every question needs a fixed answer: no
// parry window even at time 1000, attack parry allowed, no cover percentage, and a special defense
// while Blocking.
TEST_F(NPCDefenseTest, ControllersExistFromConstructionAndAnswerNeutrallyBeforeInit)
{
    ASSERT_NE(Npc.Combat->DefenseController, nullptr);
    ASSERT_NE(Npc.Combat->OffenseController, nullptr);
    EXPECT_FALSE(Npc.Combat->IsParryWindowOpenAt(1000.0f, 1.0f, true));
    EXPECT_TRUE(Npc.Combat->CanAttackParry());
    EXPECT_EQ(Npc.Combat->GetAttackParryHitWindowCoverPercent(), std::nullopt);
    Npc.Combat->SetCurrentState(ECombatState::Blocking);
    EXPECT_EQ(Npc.Combat->GetDefenseTypeForAttack(FCombatNotifyData(), Swing(EWeaponSwingDirection::Left)), EDefenseType::SpecialDefense);
}

// Covers the choice of mode and side. Directional wins when both guards are allowed, Neutral has
// no side, and the dodge-when-predictable flag alone is enough to give a directional guard.
TEST_F(NPCDefenseTest, InitChoosesTheStartingGuardFromTheConfiguration)
{
    struct FCase
    {
        bool bDirectional, bNeutral, bAlwaysDodgePredictable;
        // The side comes from the first draw, compared with one half: 16383/32767 is just under
        // 0.5 and gives Right, 16384/32767 is just over and gives Left. With a neutral guard also
        // allowed, the expected side is Right at draw 0.
        uint16_t Draw;
        EGuardType Mode;
        EBlockingDirection Direction;
    };
    const FCase Cases[] = {
        {false, false, false, 0, EGuardType::None, EBlockingDirection::None},
        {false, true, false, 0, EGuardType::Neutral, EBlockingDirection::None},
        {true, true, false, 0, EGuardType::Directional, EBlockingDirection::Right},
        {true, false, false, 16383, EGuardType::Directional, EBlockingDirection::Right},
        {true, false, false, 16384, EGuardType::Directional, EBlockingDirection::Left},
        {false, false, true, 32767, EGuardType::Directional, EBlockingDirection::Left},
    };
    // Minimum and maximum of the cooldown between changes of side. The second seeded draw, 32767,
    // is the largest and so selects the maximum, 3.0.
    Enemy->DirectionalGuardConfig = {1.0f, 3.0f};
    for (const FCase& Case : Cases)
    {
        Enemy->bCanUseDirectionalGuard = Case.bDirectional;
        Enemy->bCanUseNeutralGuard = Case.bNeutral;
        Enemy->bAlwaysDodgeWhenAttackDirectionIsPredictable = Case.bAlwaysDodgePredictable;
        // Clears the side left by the previous case, so the value checked below is the one Init
        // produced.
        Defense->GuardDirection = EBlockingDirection::None;
        // The order of the pair matters: side first, cooldown second. ASSERT ends the test if the
        // pair cannot be seeded, since the expectations would then mean nothing.
        ASSERT_TRUE(NPCDraws::SeedNextDraws(Case.Draw, 32767));
        Init();
        EXPECT_EQ(Defense->GuardMode, Case.Mode) << int(Case.Draw);
        EXPECT_EQ(Defense->GuardDirection, Case.Direction) << int(Case.Draw);
        EXPECT_EQ(Defense->Config, Config);
        if (Case.Mode == EGuardType::Directional)
        {
            EXPECT_FLOAT_EQ(Defense->GuardChangeCooldown, 3.0f);
        }
    }
}

TEST_F(NPCDefenseTest, AnNPCWithoutEitherGuardNeverGuards)
{
    Enemy->bCanUseDirectionalGuard = false;
    Enemy->bCanUseNeutralGuard = false;
    Enemy->bCanParry = true;
    Init();
    // Set by hand after Init, which chooses a mode itself. Update must then bring the mode back to
    // None from the configuration, after which even bCanParry yields no defense.
    Defense->GuardMode = EGuardType::Neutral;
    Defense->GuardDirection = EBlockingDirection::Right;
    Defense->Update(0.1f);
    EXPECT_EQ(Defense->GuardMode, EGuardType::None);
    EXPECT_EQ(Defense->GetDefenseTypeForAttack(Swing(EWeaponSwingDirection::Left), nullptr), EDefenseType::None);
}

// Petrified forces Neutral whatever the timer, the ratio or the allowed guards. Otherwise
// Directional gives way to Neutral only if a neutral guard is allowed, the timer has run out and
// the ratio is at or below the minimum. Neutral returns to Directional when the timer is out and a
// directional guard is allowed.
TEST_F(NPCDefenseTest, UpdateGuardModeSwitchesAsTheChainSays)
{
    struct FCase
    {
        const char* Name;
        EGuardType From;
        bool bNeutral, bDirectional, bPetrified;
        float Timer, Ratio;
        EGuardType To;
        // One timer serves both modes: entering Neutral loads its duration, 6, and entering
        // Directional loads the cooldown, 12, before Neutral may come back. Without a switch the
        // value stays as it was (0.01 remains 0.01), so UpdateGuardMode does not count it down.
        float TimerAfter;
    };
    // MinSuccessRationNeeded 0.45, NeutralGuardDuration 6, NeutralGuardCooldown 12.
    const FCase Cases[] = {
        {"petrified without a neutral guard", EGuardType::Directional, false, true, true, 5.0f, 1.0f, EGuardType::Neutral, 6.0f},
        {"ratio equal to the minimum, timer out", EGuardType::Directional, true, true, false, 0.0f, 0.45f, EGuardType::Neutral, 6.0f},
        {"ratio equal to the minimum, timer running", EGuardType::Directional, true, true, false, 0.01f, 0.45f, EGuardType::Directional, 0.01f},
        {"ratio above the minimum", EGuardType::Directional, true, true, false, -1.0f, 0.46f, EGuardType::Directional, -1.0f},
        {"directional without a neutral guard", EGuardType::Directional, false, true, false, -1.0f, 0.0f, EGuardType::Directional, -1.0f},
        {"neutral, timer out", EGuardType::Neutral, true, true, false, 0.0f, 0.2f, EGuardType::Directional, 12.0f},
        {"neutral without a directional guard", EGuardType::Neutral, true, false, false, -1.0f, 0.2f, EGuardType::Neutral, -1.0f},
        {"no guard", EGuardType::None, true, true, false, -1.0f, 0.0f, EGuardType::None, -1.0f},
    };
    Init();
    for (const FCase& Case : Cases)
    {
        Enemy->bCanUseNeutralGuard = Case.bNeutral;
        Enemy->bCanUseDirectionalGuard = Case.bDirectional;
        if (Case.bPetrified)
        {
            AddNpcTag("Character.State.Petrified");
        }
        Defense->GuardMode = Case.From;
        Defense->GuardModeTimer = Case.Timer;
        Defense->DirectionalGuardSuccessRatio = Case.Ratio;
        // Eight samples and the side Top are values that a switch must replace, so a forgotten
        // reset shows up in the checks below.
        Defense->GuardSuccessSamples = 8;
        Defense->GuardDirection = EBlockingDirection::Top;
        Defense->UpdateGuardMode();
        EXPECT_EQ(Defense->GuardMode, Case.To) << Case.Name;
        EXPECT_FLOAT_EQ(Defense->GuardModeTimer, Case.TimerAfter) << Case.Name;
        if (Case.From != Case.To && Case.To == EGuardType::Neutral)
        {
            EXPECT_EQ(Defense->GuardDirection, EBlockingDirection::None) << Case.Name;
        }
        // A return to Directional starts the statistics afresh as one success. If the old ratio of
        // 0.2 were kept, it would still be under 0.45 and could send the NPC back to Neutral as
        // soon as the cooldown ended.
        if (Case.From != Case.To && Case.To == EGuardType::Directional)
        {
            EXPECT_FLOAT_EQ(Defense->DirectionalGuardSuccessRatio, 1.0f) << Case.Name;
            EXPECT_EQ(Defense->GuardSuccessSamples, 1) << Case.Name;
        }
        // Runs for each case, so that Petrified, which overrides the other rules, cannot leak into
        // the rows after the first.
        Npc.Pawn->AbilitySystem->RemoveLooseGameplayTag(Tag("Character.State.Petrified"));
    }
}

TEST_F(NPCDefenseTest, TwoGuardedBlowsInOneFrameAreParriedThenSpeciallyDefended)
{
    auto* Plain = World()->SpawnActor<AWeaponBase>();
    auto* Difficult = World()->SpawnActor<AWeaponBase>();
    Difficult->bDifficultToParry = true;
    Enemy->bCanParry = true;
    Config->EnemyBlockCountDeltaReturnToBase = 10.0f;
    Init();
    // CreditAfter is the credit left by the second blow. A special defense against the plain
    // weapon brings it from -1 back to 0, against the difficult one only to -0.5.
    for (const auto& [Weapon, CreditAfter] : {std::pair{Plain, 0.0f}, std::pair{Difficult, -0.5f}})
    {
        Defense->GuardMode = EGuardType::Directional;
        // Left and right are mirrored between attacker and defender: a guard on Right meets a
        // swing from the Left and the reverse, while Top meets Top.
        Defense->GuardDirection = EBlockingDirection::Right;
        // Long enough that the Update below does not choose another side, which could leave the
        // last blow unguarded.
        Defense->GuardChangeCooldown = 100.0f;
        const FAttackData Left = Swing(EWeaponSwingDirection::Left, nullptr, Weapon);
        EXPECT_EQ(Defense->GetDefenseTypeForAttack(Left, Weapon), EDefenseType::Parry);
        // A parry needs credit and spends it: the first blow finds 0 and leaves -1, so the second
        // in the same frame is only specially defended.
        EXPECT_FLOAT_EQ(Defense->ParryCredit, -1.0f);
        EXPECT_EQ(Defense->GetDefenseTypeForAttack(Left, Weapon), EDefenseType::SpecialDefense);
        EXPECT_FLOAT_EQ(Defense->ParryCredit, CreditAfter);
        // A side the guard does not answer is not defended at all.
        EXPECT_EQ(Defense->GetDefenseTypeForAttack(Swing(EWeaponSwingDirection::Top), nullptr), EDefenseType::None);
        // One frame later the credit is back at 0 and the next guarded blow is parried.
        Defense->Update(1.0f / 60.0f);
        EXPECT_FLOAT_EQ(Defense->ParryCredit, 0.0f);
        EXPECT_EQ(Defense->GetDefenseTypeForAttack(Left, Weapon), EDefenseType::Parry);
        // The parry just made has spent the credit again. Without this the next weapon's first
        // blow would meet -1 and be specially defended instead of parried.
        Defense->ParryCredit = 0.0f;
    }
}

// The guard faces the swing in each row, so only the owner's tag, its state and the all-actions
// flag decide. Petrified is answered with Block even during Startup, and AbilityCasting refuses
// even with the flag set.
TEST_F(NPCDefenseTest, GetDefenseTypeRefusesAsTheOwnerStands)
{
    struct FCase
    {
        const char* Name;
        const char* OwnerTag;
        ECombatState State;
        bool bParryDuringActions;
        EDefenseType Expected;
    };
    const FCase Cases[] = {
        {"petrified blocks whatever comes", "Character.State.Petrified", ECombatState::Startup, false, EDefenseType::Block},
        {"stunned cannot defend", "Character.State.Stun", ECombatState::Idle, false, EDefenseType::None},
        {"attacking without the all-actions parry", nullptr, ECombatState::Active, false, EDefenseType::None},
        {"attacking with the all-actions parry", nullptr, ECombatState::Recovery, true, EDefenseType::Parry},
        {"casting an ability", nullptr, ECombatState::AbilityCasting, true, EDefenseType::None},
        {"idle", nullptr, ECombatState::Idle, false, EDefenseType::Parry},
    };
    Enemy->bCanParry = true;
    Enemy->bCanAttackParry = false;
    Init();
    for (const FCase& Case : Cases)
    {
        if (Case.OwnerTag)
        {
            AddNpcTag(Case.OwnerTag);
        }
        Enemy->bCanParryDuringAllActions = Case.bParryDuringActions;
        Npc.Combat->SetCurrentState(Case.State);
        Defense->GuardMode = EGuardType::Directional;
        Defense->GuardDirection = EBlockingDirection::Left;
        // The Recovery row parries and so spends the credit. Left alone, it would turn the Parry
        // expected in the later idle row into a special defense.
        Defense->ParryCredit = 0.0f;
        EXPECT_EQ(Defense->GetDefenseTypeForAttack(Swing(EWeaponSwingDirection::Right), nullptr), Case.Expected) << Case.Name;
        if (Case.OwnerTag)
        {
            Npc.Pawn->AbilitySystem->RemoveLooseGameplayTag(Tag(Case.OwnerTag));
        }
    }
}

// The rate is a running average: (samples * ratio + result) / (samples + 1), where the result is 1
// for a met blow and 0 for a missed one. The sample count then rises by one, up to 8.
TEST_F(NPCDefenseTest, TheGuardSuccessRateAveragesOverAtMostEightBlows)
{
    Enemy->bCanUseDirectionalGuard = true;
    Init();
    // The forced side keeps the guard on Right, which meets every swing from the left.
    AddNpcTag("Combat.NPC.ForceDefendingRight");
    Defense->GuardDirection = EBlockingDirection::Right;
    // Twelve blows go past the limit on purpose, to show that the count stops at 8 while the ratio
    // stays at 1.
    for (int32 I = 0; I < 12; ++I)
    {
        Defense->OnAttackReceived(Swing(EWeaponSwingDirection::Left));
    }
    EXPECT_EQ(Defense->GuardSuccessSamples, 8);
    EXPECT_FLOAT_EQ(Defense->DirectionalGuardSuccessRatio, 1.0f);
    Defense->OnAttackReceived(Swing(EWeaponSwingDirection::Top));
    EXPECT_EQ(Defense->GuardSuccessSamples, 8);
    // With the count full, one miss gives (8 * 1 + 0) / 9, about 0.889. Each new blow from then on
    // weighs one ninth, so old blows fade but never drop out at once.
    EXPECT_FLOAT_EQ(Defense->DirectionalGuardSuccessRatio, 8.0f / 9.0f);
    Defense->OnAttackReceived(Swing(EWeaponSwingDirection::Top));
    // The second miss starts from the rounded-down average, not from a list of blows: 8 * 0.889 /
    // 9 is about 0.790.
    EXPECT_FLOAT_EQ(Defense->DirectionalGuardSuccessRatio, (8.0f * (8.0f / 9.0f)) / 9.0f);
    // The swing history learned that Top follows Left and Top.
    EXPECT_EQ(Defense->DirectionHistory[EWeaponSwingDirection::Left], EWeaponSwingDirection::Top);
    EXPECT_EQ(Defense->DirectionHistory[EWeaponSwingDirection::Top], EWeaponSwingDirection::Top);
}

TEST_F(NPCDefenseTest, TheGuardFollowsThePredictionOrAForcingTag)
{
    Enemy->bCanUseDirectionalGuard = true;
    Init();
    // Moves the world clock on, so that the times 1 and 2.5 seconds back used below do not fall
    // before the world's start.
    Frame(3.0f);
    // The prediction looks up what followed the last swing: Right was last, Top followed it
    // before, so the guard goes to Top. One second is recent enough for the last swing to count.
    Defense->DirectionHistory[EWeaponSwingDirection::Right] = EWeaponSwingDirection::Top;
    Defense->LastAttackDirection = EWeaponSwingDirection::Right;
    Defense->LastIncomingAttackTime = float(World()->GetTimeSeconds()) - 1.0f;
    Defense->ChooseGuardDirection();
    EXPECT_EQ(Defense->GuardDirection, EBlockingDirection::Top);

    // After a long pause the starting point is a guess: after the cooldown's draw, a draw of 1 gives Bottom.
    Defense->LastIncomingAttackTime = float(World()->GetTimeSeconds()) - 2.5f;
    // Only Bottom has a follower here, so the chain can be traced: the guess is Bottom, its
    // follower is Left, and the guard that meets Left is Right. The stored last direction, still
    // Right, is overwritten by the guess.
    Defense->DirectionHistory = {{EWeaponSwingDirection::Bottom, EWeaponSwingDirection::Left}};
    ASSERT_TRUE(NPCDraws::SeedNextDraws(0, 32767));
    Defense->ChooseGuardDirection();
    EXPECT_EQ(Defense->LastAttackDirection, EWeaponSwingDirection::Bottom);
    EXPECT_EQ(Defense->GuardDirection, EBlockingDirection::Right);
    // The first seeded draw, 0, gives the smallest cooldown.
    EXPECT_FLOAT_EQ(Defense->GuardChangeCooldown, Enemy->DirectionalGuardConfig.GuardChangeCooldownMin);

    // Two forcing tags at once show their priority: Left beats Top, and either beats the
    // prediction, which from the history above would be Right.
    AddNpcTag("Combat.NPC.ForceDefendingTop");
    AddNpcTag("Combat.NPC.ForceDefendingLeft");
    Defense->ChooseGuardDirection();
    EXPECT_EQ(Defense->GuardDirection, EBlockingDirection::Left);
}

// The refusals come first and leave the ratio alone; then the fatigue rule grants a dodge without
// regard to the draw; last, the draw is compared with the ratio. Being hit cancels the refusal for
// a guard that meets the swing, so that row still reaches the draw.
TEST_F(NPCDefenseTest, ShouldDodgeAsTheRulesAndTheDrawSay)
{
    struct FCase
    {
        const char* Name;
        bool bCanDodge;
        ECombatState State;
        EBlockingDirection Guard;
        bool bFatigueRule;
        uint16_t Draw;
        bool bExpected;
        // A failed draw raises the ratio, 0.5 + 0.3 = 0.8, making the next dodge likelier. A
        // granted dodge leaves it unchanged here; it comes down when Update carries the dodge out.
        float RatioAfter;
    };
    // Dodge ratio 0.5, rise on failure 0.3; the swing comes from the left (answered by Right).
    const FCase Cases[] = {
        {"cannot dodge", false, ECombatState::Idle, EBlockingDirection::None, false, 0, false, 0.5f},
        {"already dashing", true, ECombatState::Dashing, EBlockingDirection::None, false, 0, false, 0.5f},
        {"the guard meets it", true, ECombatState::Idle, EBlockingDirection::Right, false, 0, false, 0.5f},
        {"the guard meets it while hit", true, ECombatState::Hitstun, EBlockingDirection::Right, false, 32767, false, 0.8f},
        {"fatigued attacker", true, ECombatState::Idle, EBlockingDirection::Left, true, 32767, true, 0.5f},
        {"draw below the ratio", true, ECombatState::Idle, EBlockingDirection::Left, false, 16383, true, 0.5f},
        {"draw at the ratio", true, ECombatState::Idle, EBlockingDirection::Left, false, 16384, false, 0.8f},
    };
    Init();
    // The player is fatigued in all rows, so it is the flag and the instigator passed below that
    // bring the fatigue rule into play.
    Player->AbilitySystem->AddLooseGameplayTag(Tag("Character.State.Fatigued"));
    auto* PlayerCombat = Cast<UCombatComponentBase>(Player->AddComponentByClass(UTestPlayerCombat::StaticClass()));
    for (const FCase& Case : Cases)
    {
        Enemy->bCanDodge = Case.bCanDodge;
        Enemy->bAlwaysDodgeWhenPlayerInFatigueState = Case.bFatigueRule;
        Npc.Combat->SetCurrentState(Case.State);
        Defense->GuardDirection = Case.Guard;
        // Restored for each row because a failed draw raises it; the next row would otherwise
        // start from 0.8.
        Defense->DodgeSuccessRatio = 0.5f;
        NPCDraws::SeedNextDraw(Case.Draw);
        // The draw must be strictly below the ratio: 16383/32767 is just under 0.5 and dodges,
        // 16384/32767 is just over and does not. Rows without the fatigue rule pass no instigator,
        // so ShouldDodge has to cope with null.
        EXPECT_EQ(Defense->ShouldDodge(Swing(EWeaponSwingDirection::Left, Case.bFatigueRule ? PlayerCombat : nullptr)), Case.bExpected) << Case.Name;
        EXPECT_FLOAT_EQ(Defense->DodgeSuccessRatio, Case.RatioAfter) << Case.Name;
    }
}

// Swings from one side, each within the minimum time of the last, are counted. Once the count
// reaches the configured 3, parrying that side also sets the latch for a NoEscape counter.
TEST_F(NPCDefenseTest, AMashedDirectionIsForeseenAndItsParryLeadsToANoEscapeCounter)
{
    Enemy->bCanParry = true;
    Config->MinimumMashingAttackCounter = 3;
    Config->MinimumTimeBetweenAttacks = 1.5f;
    Init();
    Defense->GuardMode = EGuardType::Directional;
    for (int32 I = 0; I < 3; ++I)
    {
        Defense->RecordAttack(Swing(EWeaponSwingDirection::Top));
        // Half a second is under the 1.5 allowed between attacks, so the count goes on: 1, 2, 3.
        Frame(0.5f);
    }
    EXPECT_EQ(Defense->SameDirectionCount, 3);
    Defense->GuardDirection = EBlockingDirection::Top;
    EXPECT_EQ(Defense->GetDefenseTypeForAttack(Swing(EWeaponSwingDirection::Top), nullptr), EDefenseType::Parry);
    // The controller only sets the latch here. ReactToHit reads it when the parry happens, as the
    // last test shows, and picks the kind of counter from it.
    EXPECT_TRUE(Npc.Combat->GetCounterLatches().bNoEscapeCounter);
    // A pause longer than the minimum time starts the count again.
    Frame(2.0f);
    Defense->RecordAttack(Swing(EWeaponSwingDirection::Top));
    EXPECT_EQ(Defense->SameDirectionCount, 1);
}

TEST_F(NPCDefenseTest, AWantedDodgeGoesWhereThereIsRoomElseBecomesANoEscapeCounter)
{
    auto* PlayerCombat = Cast<UCombatComponentBase>(Player->AddComponentByClass(UTestPlayerCombat::StaticClass()));
    PlayerCombat->CurrentAttack.Direction = EWeaponSwingDirection::Left;
    Npc.Combat->AggresiveTowards = Player;
    Npc.Combat->SetCurrentAttackTarget(PlayerCombat);
    // Only the NoEscape chance is 0; the others are certain. A failed chance in the log therefore
    // shows that the counter tried was a NoEscape one and not a dodge or parry counter.
    Enemy->CounterAttackChanceForNoEscape = 0.0f;
    Enemy->CounterAttackChanceForDodge = 1.0f;
    Enemy->CounterAttackChanceForParry = 1.0f;
    Init();
    // The counter goes through the offense controller, which needs the same configuration to know
    // its chances.
    Npc.Combat->OffenseController->Init(Enemy, Npc.Combat);

    // No dodge evades a left swing: the NPC strikes back with a NoEscape counter, whose chance (0) fails here.
    FLogCapture Log;
    Defense->bWantsDodge = true;
    // A draw of 1 lies above a chance of 0, so the failure does not depend on how a draw equal to
    // the chance is treated.
    NPCDraws::SeedNextDraw(1);
    Defense->Update(0.01f);
    EXPECT_TRUE(Log.Contains("NO COUNTER: Failed CounterAttackChance draw"));
    EXPECT_FALSE(Defense->bWantsDodge) << "the wish became the counter";
    // Emptied so that the next check sees only what the second Update writes. The wish is used up
    // even by a failed counter, so nothing is tried again.
    Log.Clear();
    Defense->Update(0.01f);
    EXPECT_FALSE(Log.Contains("NO COUNTER")) << "tried once";
    EXPECT_EQ(Npc.Combat->RequestedDodgeVector, FVector::ZeroVector());

    // With a dodge to the right listed (and no capsule to block it) the NPC dodges there.
    FDirectionGameplayTagList Dodges;
    Dodges.OptionalDirections.AddTag(Tag("Combat.ActionDirection.Right"));
    Config->AttackDirToDodgeDir[EWeaponSwingDirection::Left] = Dodges;
    // A raised ratio makes its fall visible: carrying out the dodge brings it from 0.7 down to
    // 0.5.
    Defense->DodgeSuccessRatio = 0.7f;
    Defense->bWantsDodge = true;
    Log.Clear();
    Defense->Update(0.0f);
    EXPECT_FALSE(Log.Contains("NO COUNTER"));
    EXPECT_FALSE(Defense->bWantsDodge);
    // The tag for right becomes a unit vector along +Y, which is Unreal's right axis.
    EXPECT_EQ(Npc.Combat->RequestedDodgeVector, FVector(0, 1, 0));
    EXPECT_FLOAT_EQ(Defense->DodgeSuccessRatio, 0.5f);
}

// The window starts at the expected hit time less difficulty * window time * multiplier. With a
// difficulty of 1 and a multiplier of 1.5 that is 10 - 0.3 = 9.7; with a multiplier of 0 it is the
// hit time itself.
TEST_F(NPCDefenseTest, TheParryWindowOpensStrictlyAfterItsStart)
{
    Enemy->ParryWindowTime = 0.2f;
    Init();
    CombatTestHelpers::SetAttackExecution(*Npc.Combat, &FCombatAttackExecution::ExpectedHitTime, 10.0f);
    const float Difficulty = CombatStatQueries::GetParryWindowMultiplier(Combat()->GetActionDifficultySettings());
    for (const float Multiplier : {1.0f, 1.5f, 0.0f})
    {
        // The check below works to a single float step, so this product has to round exactly as
        // the controller's does. Reordering the factors could shift Start by one step and fail the
        // test.
        const float Start = 10.0f - Difficulty * 0.2f * Multiplier * 1.0f;
        EXPECT_FALSE(Npc.Combat->IsParryWindowOpenAt(Start, Multiplier, true)) << Multiplier;
        EXPECT_TRUE(Npc.Combat->IsParryWindowOpenAt(std::nextafter(Start, 100.0f), Multiplier, true)) << Multiplier;
    }
    // This variant asks about the current world time, which is far below 10 in a world just set
    // up.
    EXPECT_FALSE(Npc.Combat->IsParryWindowOpen(1.0f));
    // Changed after Init and still effective: the controller reads the enemy configuration at each
    // question. The infinite window overrides the time test, even at time 0.
    Enemy->bInfiniteParryWindow = true;
    EXPECT_TRUE(Npc.Combat->IsParryWindowOpenAt(0.0f, 1.0f, true));
    EXPECT_TRUE(Npc.Combat->IsParryWindowOpen(1.0f));

    Enemy->bCanAttackParry = false;
    Enemy->AttackParryHitWindowCoverPercent = 0.3f;
    EXPECT_FALSE(Npc.Combat->CanAttackParry());
    EXPECT_EQ(Npc.Combat->GetAttackParryHitWindowCoverPercent(), 0.3f);
}

TEST_F(NPCDefenseTest, AnAnnouncedAttackIsWeighedAfterAUniformDelay)
{
    // The delay runs evenly from minimum to maximum with the draw: 0 gives 0.1, 16384 gives about
    // 0.1 + 0.5 * 0.2 = 0.2, and 32767 gives 0.3.
    Config->DodgeDelayMin = 0.1f;
    Config->DodgeDelayMax = 0.3f;
    Npc.Combat->Config = Config;
    Enemy->bCanDodge = true;
    // No guard takes the blow, so the dodge draw (ratio 1) decides.
    Enemy->bCanUseNeutralGuard = false;
    Init();
    auto* PlayerCombat = Cast<UCombatComponentBase>(Player->AddComponentByClass(UTestPlayerCombat::StaticClass()));
    PlayerCombat->CurrentAttack.Direction = EWeaponSwingDirection::Top;
    struct FCase
    {
        uint16_t Draw;
        float Delay;
    };
    for (const FCase& Case : {FCase{0, 0.1f}, FCase{16384, 0.2f}, FCase{32767, 0.3f}})
    {
        // Serves as a marker: it turns to Top only when the attack is weighed, so it shows whether
        // the delay has passed.
        Defense->LastReceivedDirection = EWeaponSwingDirection::None;
        Defense->GuardDirection = EBlockingDirection::Left;
        Defense->DodgeSuccessRatio = 1.0f;
        NPCDraws::SeedNextDraw(Case.Draw);
        Npc.Combat->NotifyIncomingAttack(PlayerCombat, PlayerCombat->CurrentAttack);
        EXPECT_TRUE(Npc.Combat->bDodgePending);
        // Stops 0.01 s short of the delay, and the next frame ends 0.01 s beyond it. For 0.2 the
        // checks fall at 0.19 and 0.21, which pins the delay without relying on exact float times.
        Frame(Case.Delay - 0.01f);
        EXPECT_EQ(Defense->LastReceivedDirection, EWeaponSwingDirection::None) << Case.Delay;
        Frame(0.02f);
        EXPECT_EQ(Defense->LastReceivedDirection, EWeaponSwingDirection::Top) << Case.Delay;
        EXPECT_TRUE(Defense->bWantsDodge) << Case.Delay;
        EXPECT_FALSE(Npc.Combat->bDodgePending) << Case.Delay;
        EXPECT_EQ(Npc.Combat->AggresiveTowards.Get(), Player) << "a dodge makes the NPC fight its attacker";
        Defense->bWantsDodge = false;
    }

    // Called off, the weighing never comes.
    Defense->LastReceivedDirection = EWeaponSwingDirection::None;
    // Set by hand so that the cancel has two things to undo: the pending weighing and a wish to
    // dodge already formed.
    Defense->bWantsDodge = true;
    Npc.Combat->NotifyIncomingAttack(PlayerCombat, PlayerCombat->CurrentAttack);
    Npc.Combat->CancelIncomingAttack(PlayerCombat);
    EXPECT_FALSE(Npc.Combat->bDodgePending);
    EXPECT_FALSE(Defense->bWantsDodge);
    // Longer than the maximum delay of 0.3, so a weighing that was still scheduled would have
    // happened by now.
    Frame(0.5f);
    EXPECT_EQ(Defense->LastReceivedDirection, EWeaponSwingDirection::None);
}

// The NPC as the exchange's defender, 100 units from the exchange's attacker.
class NPCDefenseExchangeTest : public CombatExchangeTest
{
protected:
    // Unlike the fixture above, this one runs Init itself, so the tests start with a controller
    // already initialised from Enemy.
    void SetUp() override
    {
        CombatExchangeTest::SetUp();
        Enemy = NewObject<UEnemyConfig>(World());
        Enemy->ParryWindowTime = 0.2f;
        Defender.Combat->EnemyConfig = Enemy;
        Defender.Combat->DefenseController->Init(Enemy, Defender.Combat);
    }
    UEnemyConfig* Enemy = nullptr;
};

TEST_F(NPCDefenseExchangeTest, AStubAIAttackIsParriedAroundTheMiddleOfItsHitWindow)
{
    auto* Stub = NewObject<UTestAIStub>(World());
    Stub->Pawn = Defender.Character;
    auto* Board = NewObject<UTestAIBoard>(World());
    Stub->Board = Board;
    Board->ActionTags.AddTag(Tag("OstraAI.Action.Attack"));
    Defender.Combat->AIStub = Stub;
    Defender.Combat->bStub = true;
    // A decoy: if the montage were ignored, the window would start near 50 and the checks around
    // Now + 0.5 would fail.
    CombatTestHelpers::SetAttackExecution(*Defender.Combat, &FCombatAttackExecution::ExpectedHitTime, 50.0f);

    // The window [0.4, 0.6) of a montage just started: P is 0.5 s from now.
    UAnimMontage* Attack = MakeMontage(FGameplayTagQuery(), {{0.4f, 0.2f}});
    Defender.Anim->Montage_Play(Attack, 1.0f);
    // Read with no frame since Montage_Play, so the montage is still at its beginning and its
    // middle lies at Now + 0.5.
    const float Now = float(World()->GetTimeSeconds());
    const float Difficulty = CombatStatQueries::GetParryWindowMultiplier(Combat()->GetActionDifficultySettings());
    const float Start = (Now + 0.5f) - Difficulty * 0.2f * 2.0f * 1.0f;
    EXPECT_NEAR(Start, Now + 0.5f - Difficulty * 0.4f, 1e-5);
    // The margin of a millisecond replaces the single float step used earlier, because the middle
    // is now computed from the montage's position and not set exactly.
    EXPECT_TRUE(Defender.Combat->IsParryWindowOpenAt(Start + 1e-3f, 2.0f, true));
    EXPECT_FALSE(Defender.Combat->IsParryWindowOpenAt(Start - 1e-3f, 2.0f, true));
    // The decoy 50 has been overwritten by the time worked out from the montage.
    EXPECT_NEAR(Defender.Combat->GetAttackExecution().ExpectedHitTime, Now + 0.5f, 1e-5);

    // Without a hit window the window is never open now, though the time test still answers from the middle (-1).
    Defender.Anim->Montage_Play(MakeMontage(FGameplayTagQuery()), 1.0f);
    EXPECT_FALSE(Defender.Combat->IsParryWindowOpen(1000.0f));
    // With a middle of -1 the start lies below -1, so time 0 is past it. IsParryWindowOpen refuses
    // in the same situation, even with a multiplier of 1000.
    EXPECT_TRUE(Defender.Combat->IsParryWindowOpenAt(0.0f, 1.0f, true));
    EXPECT_FLOAT_EQ(Defender.Combat->GetAttackExecution().ExpectedHitTime, -1.0f);

    // Not the AI's attack: the NPC's own expected hit time.
    Board->ActionTags.Reset();
    CombatTestHelpers::SetAttackExecution(*Defender.Combat, &FCombatAttackExecution::ExpectedHitTime, 50.0f);
    EXPECT_FALSE(Defender.Combat->IsParryWindowOpenAt(49.0f, 1.0f, true));
}

TEST_F(NPCDefenseExchangeTest, AForeseenAttacksParryGrantsANoEscapeCounter)
{
    // The same parry is run with the latch clear and then set: clear leads to an AfterParry
    // counter, set to a NoEscape one.
    for (const bool bForeseen : {false, true})
    {
        CombatTestHelpers::SetCounterLatches(*Defender.Combat, &FCombatCounterLatches::bNoEscapeCounter, bForeseen);
        // The first round leaves AfterParry pending. Clearing it makes sure the second round's
        // kind was chosen by its own ReactToHit.
        CombatTestHelpers::SetCounterLatches(*Defender.Combat, &FCombatCounterLatches::PendingCounterKind, ECounterAttackType::None);
        Defender.Combat->SetCurrentState(ECombatState::Idle);
        Attacker.Combat->SetCurrentState(ECombatState::Active);
        Defender.Combat->Defense = EDefenseType::Parry;
        FAttackData Response;
        Defender.Combat->ReactToHit(Window(), AttackOf(Swing), Response);
        EXPECT_EQ(Defender.Combat->GetCounterLatches().PendingCounterKind, bForeseen ? ECounterAttackType::NoEscape : ECounterAttackType::AfterParry);
    }
}
