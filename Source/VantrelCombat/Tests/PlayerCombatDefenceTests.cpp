// The player's guard from the stick, the block button and the parry lock, and the defence chosen against an enemy
// attack.
#include "Abilities/AbilitySystemComponent.h"
#include "AIDoubles.h"
#include "Animation/AnimInstance.h"
#include "Animation/SkeletalMeshComponent.h"
#include "CharDevAttributeSet.h"
#include "CombatTestHelpers.h"
#include "Data/CombatAction.h"
#include "DifficultyConfig.h"
#include "Framework/Character.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Framework/WorldSettings.h"
#include "PlayerAttributeSet.h"
#include "PlayerCombatDefenceFixture.h"
#include "Settings/CombatConfig.h"
#include "VantrelCombatConsoleVariables.h"

#include <gmock/gmock.h>

using namespace CombatTestHelpers;

namespace
{
using EB = EBlockingDirection;

// The stick's rules are the guard model's; here the axes reach it and the tags can still forbid its answer.
TEST_F(PlayerCombatDefenceTest, TheGuardFollowsTheStick)
{
    // The axes arrive in separate calls and are remembered, so the guard is read only after both:
    // atan2(-0.643, 0.766) is about -40 degrees, left of straight up.
    Combat_->OnForwardMovementAction(0.766f);
    Combat_->OnRightMovementAction(-0.643f);
    EXPECT_EQ(Combat_->BlockingDirection, EB::TopLeft) << "a tilt at 40 degrees is a diagonal";
    // Only the forward axis changes; the right axis keeps its -0.643, which leaves a pure Left.
    Combat_->OnForwardMovementAction(0.0f);
    EXPECT_EQ(Combat_->BlockingDirection, EB::Left);
    CombatTestHelpers::SetWindow(*Combat_, &FCombatWindows::bAutoParryWindow, true);
    Combat_->OnRightMovementAction(0.1f);
    EXPECT_EQ(Combat_->BlockingDirection, EB::Left) << "an auto-parry window keeps the guard in the dead zone";
    CombatTestHelpers::SetWindow(*Combat_, &FCombatWindows::bAutoParryWindow, false);
    Combat_->OnRightMovementAction(0.0f);
    EXPECT_EQ(Combat_->BlockingDirection, EB::None) << "the dead zone lowers the guard";

    Pawn->AbilitySystem->AddLooseGameplayTag(Tag("Combat.DisableDefendingRight"));
    Combat_->OnForwardMovementAction(0.0f);
    Combat_->OnRightMovementAction(1.0f);
    EXPECT_EQ(Combat_->BlockingDirection, EB::None) << "a forbidden direction becomes None";
}

TEST_F(PlayerCombatDefenceTest, FlickingTheGuardBackWithinTheCooldownLocksTheParryUntilASlowChange)
{
    // The block has to be up first: the lock only arises while blocking, as the next test shows
    // with the same flicks.
    Combat_->SetDesiredBlockState(true);
    ASSERT_EQ(Combat_->GetCurrentState(), ECombatState::Blocking);
    int32 Announced = 0;
    Combat_->Events.OnBlockingDirectionChanged.AddLambda([&] { ++Announced; });

    Combat_->OnRightMovementAction(-1.0f); // Left, never taken up before
    Frame(0.05f);
    Combat_->OnRightMovementAction(1.0f); // Right, never taken up before
    EXPECT_FALSE(Combat_->IsParryLocked());
    Frame(0.05f);
    Combat_->OnRightMovementAction(-1.0f); // back to Left 0.1 s after it was taken up
    // The times are Left at 0, Right at 0.05 and Left again at 0.1 s. What counts is the age of
    // the direction being returned to: Left is 0.1 s old and falls inside the cooldown, while
    // Right had no earlier time to compare with.
    EXPECT_TRUE(Combat_->IsParryLocked());
    EXPECT_FALSE(Combat_->CanParry());
    Combat_->OnRightMovementAction(-1.0f); // no change: nothing happens
    EXPECT_EQ(Announced, 3);

    Frame(0.5f);
    Combat_->OnRightMovementAction(1.0f); // Right again, 0.55 s later
    // Right was last taken up at 0.05 s and it is now 0.6 s, so the slow change lifts the lock as
    // well as avoiding a new one.
    EXPECT_FALSE(Combat_->IsParryLocked());
    EXPECT_TRUE(Combat_->CanParry());
}

TEST_F(PlayerCombatDefenceTest, GuardChangesOutsideTheBlockNeverLockTheParry)
{
    // No time passes between these calls, so the return to Left is as quick as it can be; only the
    // missing block keeps the parry free.
    Combat_->OnRightMovementAction(-1.0f);
    Combat_->OnRightMovementAction(1.0f);
    Combat_->OnRightMovementAction(-1.0f);
    EXPECT_FALSE(Combat_->IsParryLocked());
}

TEST_F(PlayerCombatDefenceTest, TheParryNeedsTheSwitchAndTheVampireWidensItsWindow)
{
    EXPECT_TRUE(Combat_->CanParry());
    CVarEnableParry->Set("0");
    EXPECT_FALSE(Combat_->CanParry());

    SetAttribute(UCharDevAttributeSet::GetParryWindowMultiplierAttribute(), 2.0f);
    EXPECT_FLOAT_EQ(Combat_->GetParryWindowMultiplier(), 2.0f);
    Pawn->AbilitySystem->AddLooseGameplayTag(Tag("Player.IsVampire"));
    EXPECT_FLOAT_EQ(Combat_->GetParryWindowMultiplier(), 2.0f * Config->VampireParryWindowMultiplier);
}

TEST_F(PlayerCombatDefenceTest, ReleasingTheBlockWaitsForTheGuardReleaseDelay)
{
    Combat_->SetDesiredBlockState(true);
    // Half the delay after raising the guard, a release is refused. The full delay that follows
    // makes the guard one and a half delays old, and the second request goes through.
    Frame(Config->GuardReleaseDelay * 0.5f);
    Combat_->SetDesiredBlockState(false);
    EXPECT_EQ(Combat_->GetCurrentState(), ECombatState::Blocking) << "the guard was raised too recently";
    Frame(Config->GuardReleaseDelay);
    EXPECT_TRUE(Combat_->ShouldStopBlocking());
    Combat_->SetDesiredBlockState(false);
    EXPECT_EQ(Combat_->GetCurrentState(), ECombatState::Idle);

    // No frame runs between raising and releasing, so the guard's age is 0 and only the slowed
    // clock can explain the release.
    Combat_->SetDesiredBlockState(true);
    World()->GetWorldSettings()->SetTimeDilation(0.05f);
    Combat_->SetDesiredBlockState(false);
    EXPECT_EQ(Combat_->GetCurrentState(), ECombatState::Idle) << "stopped time lowers the guard at once";
}

// The defence against a Left swing (met by a Right guard), case by case.
TEST_F(PlayerCombatDefenceTest, TheDefenceFollowsItsStepsInOrder)
{
    struct FCase
    {
        const char* Name;
        ECombatState State;
        EB Guard;
        float GuardAge; // seconds since the current guard was taken up
        EB Previous;
        float PreviousAge;
        float WindowAge; // a guard at most this old is in time for the parry window
        EDefenseType Expected;
        // Runs after the reset and before the state and guard are written; empty for rows that
        // need nothing more.
        std::function<void()> Arrange = [] {};
    };
    UAbilitySystemComponent* Abilities = Pawn->AbilitySystem;
    // A guard is in time when GuardAge is at most WindowAge: 0.1 against 0.2 parries, 0.3 against
    // 0.2 only blocks. For a guard just lowered, the previous one is measured the same way, and
    // 0.2 against 0.2 still counts because the enemy's double compares with >=. A row whose name
    // starts with dots repeats the row before it with one thing changed, so the pair shows what
    // that one thing decides.
    const FCase Cases[] = {
        {"the difficulty attack-parries while the player attacks", ECombatState::Startup, EB::Right, 1, EB::None, 1, 5, EDefenseType::AttackParry,
         [&] { Difficulty().bAttackParryAlwaysWhenYouAreAttackingAndRemoveAdditiveHits = true; }},
        {"... but not once the player's swing reached someone", ECombatState::Startup, EB::Right, 1, EB::None, 1, 5, EDefenseType::None,
         [&] {
             Difficulty().bAttackParryAlwaysWhenYouAreAttackingAndRemoveAdditiveHits = true;
             Combat_->HitWindow.HitActorsThisWindow = {EnemyPawn};
         }},
        {"an auto-parry window parries with the right guard", ECombatState::Idle, EB::Right, 5, EB::None, 5, 1, EDefenseType::Parry,
         [&] {
             CombatTestHelpers::SetWindow(*Combat_, &FCombatWindows::bAutoParryWindow, true);
             // The guard is 5 s old and the enemy's window only 1 s, so an ordinary parry is out
             // of reach and the auto-parry window alone gives the result.
             CombatTestHelpers::SetWindow(*Combat_, &FCombatWindows::AutoParryWindowStartTime, Now() - 0.5);
         }},
        {"an auto-parry window omni-blocks with the wrong guard", ECombatState::Idle, EB::None, 5, EB::None, 5, 1, EDefenseType::OmniBlock,
         [&] {
             CombatTestHelpers::SetWindow(*Combat_, &FCombatWindows::bAutoParryWindow, true);
             CombatTestHelpers::SetWindow(*Combat_, &FCombatWindows::AutoParryWindowStartTime, Now() - 0.5);
         }},
        {"... and gives nothing while fatigued", ECombatState::Idle, EB::None, 5, EB::None, 5, 1, EDefenseType::None,
         [&] {
             CombatTestHelpers::SetWindow(*Combat_, &FCombatWindows::bAutoParryWindow, true);
             CombatTestHelpers::SetWindow(*Combat_, &FCombatWindows::AutoParryWindowStartTime, Now() - 0.5);
             Abilities->AddLooseGameplayTag(Tag("Character.State.Fatigued"));
         }},
        {"an attacker that cannot be attack-parried meets nothing while the player swings", ECombatState::Recovery, EB::Right, 5, EB::None, 5, 10,
         EDefenseType::None, [&] { Enemy->bCanAttackParry = false; }},
        {"without the AI, windows never cover each other", ECombatState::Dashing, EB::Right, 5, EB::None, 5, 10, EDefenseType::None},
        {"a guard released long ago gives nothing", ECombatState::Idle, EB::Right, 5, EB::None, 5, 10, EDefenseType::None},
        {"a guard released within the delay still blocks", ECombatState::Idle, EB::Right, 5, EB::None, 5, 1, EDefenseType::SpecialDefense,
         [&] { Combat_->SetDesiredBlockState(false); }},
        {"the right guard in time parries", ECombatState::Blocking, EB::Right, 0.1f, EB::None, 5, 0.2f, EDefenseType::Parry},
        {"the right guard too early blocks", ECombatState::Blocking, EB::Right, 0.3f, EB::None, 5, 0.2f, EDefenseType::SpecialDefense},
        {"parrying switched off blocks", ECombatState::Blocking, EB::Right, 0.1f, EB::None, 5, 0.2f, EDefenseType::SpecialDefense,
         [&] { CVarEnableParry->Set("0"); }},
        {"the automatic guard parries a wrong guard in time", ECombatState::Blocking, EB::Left, 0.1f, EB::None, 5, 0.2f, EDefenseType::Parry,
         [&] { CVarAutoSelectBlockDirection->Set("1"); }},
        {"the guard just lowered from the right one parries", ECombatState::Blocking, EB::None, 0.1f, EB::Right, 0.2f, 0.2f, EDefenseType::Parry},
        {"... blocks when the previous guard is too old", ECombatState::Blocking, EB::None, 0.1f, EB::Right, 0.3f, 0.2f, EDefenseType::SpecialDefense},
        {"the guard just moved from the right one blocks", ECombatState::Blocking, EB::Top, 0.1f, EB::Right, 0.15f, 0.2f, EDefenseType::SpecialDefense},
        {"the guard moved from the right one too long ago gives nothing", ECombatState::Blocking, EB::Top, 0.3f, EB::Right, 1, 0.2f, EDefenseType::None},
        {"... or an omni-block with the directional omni-block", ECombatState::Blocking, EB::Top, 0.3f, EB::Right, 1, 0.2f, EDefenseType::OmniBlock,
         [&] { Abilities->AddLooseGameplayTag(Tag("CharDev.DirectionalOmniblock")); }},
        {"no guard raised omni-blocks", ECombatState::Blocking, EB::None, 1, EB::None, 1, 0.2f, EDefenseType::OmniBlock},
        {"no guard raised while fatigued gives nothing", ECombatState::Blocking, EB::None, 1, EB::None, 1, 0.2f, EDefenseType::None,
         [&] { Abilities->AddLooseGameplayTag(Tag("Character.State.Fatigued")); }},
        {"a certain parry chance turns a block into a parry", ECombatState::Blocking, EB::Right, 1, EB::None, 1, 0.2f, EDefenseType::Parry,
         [&] { SetAttribute(UPlayerAttributeSet::GetChanceForApplyingParryOnBlockAttribute(), 1.0f); }},
        {"... and an omni-block too", ECombatState::Blocking, EB::None, 1, EB::None, 1, 0.2f, EDefenseType::Parry,
         [&] { SetAttribute(UPlayerAttributeSet::GetChanceForApplyingParryOnBlockAttribute(), 1.0f); }},
    };
    // Each pass first undoes whatever an Arrange may have left, then lets one second go by, then
    // stages the row. A new kind of change in the table needs its own reset here, or it leaks into
    // the rows below.
    for (const FCase& Case : Cases)
    {
        Difficulty() = FVantrelActionDifficulty();
        Combat_->HitWindow.HitActorsThisWindow.clear();
        CombatTestHelpers::SetWindow(*Combat_, &FCombatWindows::bAutoParryWindow, false);
        // The release comes before the one-second frame, so it is already old when a row runs. The
        // row that still blocks within the delay asks for a release again in its Arrange, after
        // which no time passes.
        Combat_->SetDesiredBlockState(false);
        // Setting the count to 0 works whether or not the row before added the tag.
        Abilities->SetLooseGameplayTagCount(Tag("Character.State.Fatigued"), 0);
        Abilities->SetLooseGameplayTagCount(Tag("CharDev.DirectionalOmniblock"), 0);
        SetAttribute(UPlayerAttributeSet::GetChanceForApplyingParryOnBlockAttribute(), 0.0f);
        CVarEnableParry->ResetToDefault();
        CVarAutoSelectBlockDirection->ResetToDefault();
        Enemy->bCanAttackParry = true;
        Frame(1.0f);
        Case.Arrange();
        // State and guard are written after Arrange, because an Arrange that calls
        // SetDesiredBlockState could change the state.
        Combat_->SetCurrentState(Case.State);
        Combat_->BlockingDirection = Case.Guard;
        { auto Record = Combat_->GetGuard(); Record.PreviousDirection = Case.Previous; Combat_->SetGuard(Record); }
        CombatTestHelpers::EditDefenceMemory(*Combat_, [&](FCombatDefenceMemory& R) { R.BlockingDirectionChangeTimes[Case.Previous] = Now() - Case.PreviousAge; });
        // Comes after the previous guard's time: when both guards are None they share one entry
        // and this write decides. The table gives such rows equal ages.
        CombatTestHelpers::EditDefenceMemory(*Combat_, [&](FCombatDefenceMemory& R) { R.BlockingDirectionChangeTimes[Case.Guard] = Now() - Case.GuardAge; });
        // No frame has run since the guards were dated, so all three times count back from the
        // same Now() and compare just as the ages do.
        Enemy->ParryWindowStart = Now() - Case.WindowAge;

        FCombatNotifyData Window;
        Window.ActionDirection = EWeaponSwingDirection::Left;
        EXPECT_EQ(Combat_->GetDefenseTypeForAttack(Window, AttackFrom(Enemy)), Case.Expected) << Case.Name;
    }
}

// While the player swings, an enemy swing whose hit window overlaps the player's enough is attack-parried.
TEST_F(PlayerCombatDefenceTest, AnEnemySwingOverlappingThePlayersOwnIsAttackParried)
{
    // Each agent's character plays a swing with one hit window.
    const auto Swing = [this](UTestAIStub* Stub, float Start, float End) {
        UAnimMontage* Montage = MakeHitWindowMontage({{Start, End}});
        // The first call for a stub whose pawn is not a character gives it a new one with an anim
        // instance; later calls find that character and only play the next montage on it.
        auto* Character = Cast<ACharacter>(Stub->GetPawn());
        if (!Character)
        {
            Character = World()->SpawnActor<ACharacter>();
            Character->GetMesh()->SetAnimInstance(NewObject<UAnimInstance>(Character->GetMesh()));
            Stub->Pawn = Character;
        }
        // No frame runs in this test after a montage starts, so both swings stand at their
        // beginning and their windows compare in the times as written.
        Character->GetMesh()->GetAnimInstance()->Montage_Play(Montage, 1.0f);
    };
    auto* EnemyStub = NewObject<UTestAIStub>(World());
    EnemyStub->Board = NewObject<UTestAIBoard>(World());
    // The comparison needs an agent on the enemy: the test above sets none and expects no attack
    // parry from overlapping swings.
    Enemy->AIStub = EnemyStub;
    Enemy->CoverPercent = 0.5f;
    ASSERT_EQ(Combat_->GetAIStub(), PlayerStub) << "the player's agent is the AI service's";
    Swing(PlayerStub, 0.5f, 1.0f);

    struct FCase
    {
        const char* Name;
        float EnemyStart;
        float EnemyEnd;
        EDefenseType Expected;
        std::function<void(FAttackData&)> Arrange = [](FAttackData&) {};
    };
    // Against the player's [0.5, 1.0] the overlap must exceed half the shorter window at both ends.
    const FCase Cases[] = {
        {"windows that cover each other", 0.4f, 0.9f, EDefenseType::AttackParry},
        {"too short an overlap", 0.9f, 1.4f, EDefenseType::None},
        {"the enemy's swing already reached the player", 0.4f, 0.9f, EDefenseType::None,
         [this](FAttackData&) { Enemy->HitWindow.HitActorsPreviousWindows = {Pawn}; }},
        {"an unblockable swing", 0.4f, 0.9f, EDefenseType::None, [](FAttackData& Attack) { Attack.bIsUnblockable = true; }},
        {"the player's swing already reached someone", 0.4f, 0.9f, EDefenseType::None, [this](FAttackData&) { Combat_->HitWindow.HitActorsThisWindow = {EnemyPawn}; }},
        {"the enemy is dead", 0.4f, 0.9f, EDefenseType::None, [&](FAttackData&) { Cast<UTestAIBoard>(EnemyStub->Board)->bIsDead = true; }},
    };
    for (const FCase& Case : Cases)
    {
        // The reached lists and the dead flag survive a pass, so they are cleared before the next
        // row is arranged.
        Enemy->HitWindow.HitActorsPreviousWindows.clear();
        Combat_->HitWindow.HitActorsThisWindow.clear();
        Cast<UTestAIBoard>(EnemyStub->Board)->bIsDead = false;
        // [0.4, 0.9] shares 0.4 s with the player's [0.5, 1.0], which is 80% of a 0.5 s window and
        // above the half asked for; [0.9, 1.4] shares 0.1 s, or 20%, and fails.
        Swing(EnemyStub, Case.EnemyStart, Case.EnemyEnd);
        FAttackData Attack = AttackFrom(Enemy);
        Case.Arrange(Attack);
        Combat_->SetCurrentState(ECombatState::Active);
        FCombatNotifyData Window;
        Window.ActionDirection = EWeaponSwingDirection::Left;
        EXPECT_EQ(Combat_->GetDefenseTypeForAttack(Window, Attack), Case.Expected) << Case.Name;
    }
}

TEST_F(PlayerCombatDefenceTest, TheStaminaRewardOfADefenceDependsOnItsKind)
{
    SetAttribute(UCharDevAttributeSet::GetParryStaminaRestoreMultiplierAttribute(), 3.0f);
    SetAttribute(UCharDevAttributeSet::GetDirectionalBlockStaminaRestoreMultiplierAttribute(), 5.0f);
    SetAttribute(UCharDevAttributeSet::GetDirectionalBlockStaminaRestoreModifierAttribute(), 7.0f);
    auto* Parry = NewObject<UCombatAction>(World());
    Parry->bIsParry = true;
    auto* Omni = NewObject<UCombatAction>(World());
    Omni->bIsOmniblock = true;
    // Neither flag is set: that is what makes an action count as a directional block here.
    auto* Block = NewObject<UCombatAction>(World());
    struct FCase
    {
        const UCombatAction* Action;
        float Multiplier;
        float Bonus;
    };
    // The neutral answer is a factor of 1 and a bonus of 0, given for no action and for the
    // omni-block. A parry gets its factor without a bonus; a plain block gets both.
    for (const FCase& Case : {FCase{nullptr, 1, 0}, FCase{Parry, 3, 0}, FCase{Omni, 1, 0}, FCase{Block, 5, 7}})
    {
        EXPECT_FLOAT_EQ(Combat_->GetParryStaminaMultiplier(Case.Action), Case.Multiplier);
        EXPECT_FLOAT_EQ(Combat_->GetParryStaminaBonus(Case.Action), Case.Bonus);
    }
}

TEST_F(PlayerCombatDefenceTest, TheCombatForwardDirectionLeansTowardsTheLockTarget)
{
    // The pitch of 30 degrees has to vanish: kept, it would give Y about 0.87 and Z 0.5.
    World()->GetFirstPlayerController()->SetControlRotation(FRotator(30.0, 90.0, 0.0));
    const FVector Plain = Combat_->GetCombatForwardDirection();
    EXPECT_NEAR(Plain.X, 0.0, 1e-6);
    EXPECT_NEAR(Plain.Y, 1.0, 1e-6);
    EXPECT_NEAR(Plain.Z, 0.0, 1e-6) << "flattened to the ground";

    // The enemy stands 200 ahead on +X: half way between +Y and +X.
    { auto Record = Combat_->GetLockTargets(); Record.Lock = Enemy; Combat_->SetLockTargets(Record); }
    // The unit vectors +Y and +X add up to (1, 1), which normalises to about 0.707 on each axis.
    const FVector Leaning = Combat_->GetCombatForwardDirection();
    const double Expected = std::sqrt(0.5);
    EXPECT_NEAR(Leaning.X, Expected, 1e-6);
    EXPECT_NEAR(Leaning.Y, Expected, 1e-6);

    { auto Record = Combat_->GetLockTargets(); Record.bCameraDetached = true; Combat_->SetLockTargets(Record); }
    EXPECT_NEAR(Combat_->GetCombatForwardDirection().Y, 1.0, 1e-6) << "a detached camera keeps the control direction outside an attack";
    Combat_->SetCurrentState(ECombatState::Active);
    EXPECT_NEAR(Combat_->GetCombatForwardDirection().X, Expected, 1e-6);

    // Opposite control and target directions blend to nothing.
    World()->GetFirstPlayerController()->SetControlRotation(FRotator(0.0, 180.0, 0.0));
    // The state is still Active, without which the detached camera would leave the target out and
    // nothing would cancel. The result is an exact zero vector, so callers have to be ready for a
    // direction of no length.
    EXPECT_EQ(Combat_->GetCombatForwardDirection(), FVector::ZeroVector());
}

TEST_F(PlayerCombatDefenceTest, TheAttackerIsInFrontWithinSixtyDegrees)
{
    World()->GetFirstPlayerController()->SetControlRotation(FRotator(0.0, 0.0, 0.0));
    // The enemy already stands straight ahead, so this false comes from the missing attacker
    // record and not from the angle.
    EXPECT_FALSE(Combat_->IsAttackerInFrontOfMe()) << "no attacker";
    { auto Record = Combat_->GetAttackers(); Record.Enemy = Enemy; Combat_->SetAttackers(Record); }
    EXPECT_TRUE(Combat_->IsAttackerInFrontOfMe());
    // The enemy lies on +X, so the turn of the control rotation is the whole angle: 61 degrees is
    // just past the limit.
    World()->GetFirstPlayerController()->SetControlRotation(FRotator(0.0, 61.0, 0.0));
    EXPECT_FALSE(Combat_->IsAttackerInFrontOfMe());
}
} // namespace
