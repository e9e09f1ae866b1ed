/*
 * Runs the blood bar and the vampire, player and character development attribute sets against
 * pawns spawned in a test world. SpawnVampire takes the segment count, the blood per segment and
 * the starting blood, and hands back the pawn, its player state, the bar and the vampire attribute
 * set, which all look at the same blood. SetBase writes a base value and so meets the clamps and
 * the reactions to a change, while Execute sends a modifier through the execution path, where
 * fatigue, healing and damage routing are decided. Results are read back through the bar, the set
 * or the pawn, and Count tells how many effects of a class were applied. The suite names are
 * aliases of one fixture, so they group the tests without changing their setup.
 */
#include "StatsTestFixture.h"
#include "Core/Log.h"
#include "Framework/SpectatorPawn.h"
#include "VantrelCharacterTags.h"
#include "VantrelEffectTags.h"
#include "VantrelPlayerTags.h"
#include "VantrelStatsConsoleVariables.h"

#include <gmock/gmock.h>

#include <cmath>

using Vampire = UVampireAttributeSet;
using BloodBar = StatsWorldTest;

// Segments count from 0 and own their upper boundary. With 100 blood each, 250 lies 50 into
// segment 2, and 300 still belongs to segment 2 as its full 100 instead of opening segment 3 with
// 0.
TEST_F(BloodBar, SegmentQueriesPlaceLevelsOnBoundariesInTheLowerSegment)
{
    FVampire V = SpawnVampire(5, 100.0f, 250.0f);
    ASSERT_EQ(V.Bar->GetSegmentCount(), 5);
    EXPECT_EQ(V.Pawn->AbilitySystem, V.Bar->GetPawnASC());
    float In = -1.0f;
    EXPECT_EQ(V.Bar->GetSegmentIndexForBloodLevel(250.0f, In), 2);
    EXPECT_FLOAT_EQ(In, 50.0f);
    EXPECT_EQ(V.Bar->GetSegmentIndexForBloodLevel(300.0f, In), 2);
    EXPECT_FLOAT_EQ(In, 100.0f);
    EXPECT_FLOAT_EQ(V.Bar->GetCurrentBloodBarsScaled(), 2.5f);
    // Above the last segment: one past it while the bar is not full, the last segment once it is.
    EXPECT_EQ(V.Bar->GetSegmentIndexForBloodLevel(600.0f, In), 5);
    EXPECT_FLOAT_EQ(In, 100.0f);
    SetBase(*V.Pawn, Vampire::GetBloodAttribute(), 500.0f);
    EXPECT_EQ(V.Bar->GetSegmentIndexForBloodLevel(600.0f, In), 4);
    EXPECT_FLOAT_EQ(In, 100.0f);

    // Permanent damage is measured from the top of the bar: 500 - 150 = 350, which is 50 into
    // segment 3. In is set to -1 before the calls because damage larger than the bar returns index
    // 0 and leaves the out value untouched, which only a sentinel can show.
    In = -1.0f;
    EXPECT_EQ(V.Bar->GetSegmentIndexForPermDamage(150.0f, In), 3);
    EXPECT_FLOAT_EQ(In, 50.0f);
    In = -1.0f;
    EXPECT_EQ(V.Bar->GetSegmentIndexForPermDamage(600.0f, In), 0);
    EXPECT_FLOAT_EQ(In, -1.0f);
    EXPECT_EQ(V.Bar->GetSegmentIndexForPermDamage(0.0f, In), 4);
    EXPECT_FLOAT_EQ(In, 0.0f);
    // Segment starts are held within the bar, so index -1 gives 0 and index 9 gives the bar's end
    // at 500. The amount of a segment past the last one is 0.
    EXPECT_FLOAT_EQ(V.Bar->GetSegmentStartBlood(-1), 0.0f);
    EXPECT_FLOAT_EQ(V.Bar->GetSegmentStartBlood(3), 300.0f);
    EXPECT_FLOAT_EQ(V.Bar->GetSegmentStartBlood(9), 500.0f);
    EXPECT_FLOAT_EQ(V.Bar->GetSingleSegmentBloodAmount(5), 0.0f);
}

// The tag raises the capacity from 5 * 100 to 600 but adds no blood: the scaled bars stay at 5
// until blood is written. A write of 700 then stops at 600, which reads as 6 bars.
TEST_F(BloodBar, OverdrinkAddsOneSegmentOfCapacity)
{
    FVampire V = SpawnVampire(5, 100.0f, 500.0f);
    V.Pawn->AbilitySystem->AddLooseGameplayTag(TAG_CharDev_Overdrink);
    EXPECT_FLOAT_EQ(V.Bar->GetBloodCapacity(), 600.0f);
    EXPECT_FLOAT_EQ(V.Bar->GetCurrentBloodBarsScaled(), 5.0f);
    SetBase(*V.Pawn, Vampire::GetBloodAttribute(), 700.0f);
    EXPECT_FLOAT_EQ(V.Bar->GetBlood(), 600.0f);
    EXPECT_FLOAT_EQ(V.Bar->GetCurrentBloodBarsScaled(), 6.0f);
}

// With a segment size of 0 the scaled bar count would be 0 / 0, and the resulting NaN would fail
// this comparison. The segment count itself must stay 2.
TEST_F(BloodBar, ASegmentOfNoBloodCountsForNothingInsteadOfDividingByZero)
{
    FVampire V = SpawnVampire(2, 0.0f, 0.0f);
    ASSERT_EQ(V.Bar->GetSegmentCount(), 2);
    EXPECT_FLOAT_EQ(V.Bar->GetCurrentBloodBarsScaled(), 0.0f);
}

// 200 permanent damage on a 500 bar leaves 300 usable. The first 50 only fills 250 up to that
// limit and frees nothing. The second 50 finds the usable bar full, so one whole segment is freed
// (damage 200 to 100) and blood moves on to 350.
TEST_F(BloodBar, RestoringFreesPermanentDamageOnlyOnceTheUsableBarIsFullAndInWholeSegments)
{
    FVampire V = SpawnVampire(5, 100.0f, 250.0f);
    SetBase(*V.Pawn, Vampire::GetBloodPermDamageAttribute(), 200.0f);
    V.Bar->RestoreAmount(50.0f, false);
    EXPECT_FLOAT_EQ(V.Bar->GetBloodPermDamage(), 200.0f);
    EXPECT_FLOAT_EQ(V.Bar->GetBlood(), 300.0f);
    EXPECT_TRUE(V.Bar->CanRecoverSegments());
    V.Bar->RestoreAmount(50.0f, false);
    EXPECT_FLOAT_EQ(V.Bar->GetBloodPermDamage(), 100.0f);
    EXPECT_FLOAT_EQ(V.Bar->GetBlood(), 350.0f);

    // 100 damage now leaves 400 usable, which is where blood ends after this restoration.
    V.Bar->RestorePercentage(0.5f, false);
    EXPECT_FLOAT_EQ(V.Bar->GetBlood(), 400.0f);
    // A negative share must not act as a drain: blood stays at 400.
    V.Bar->RestorePercentage(-1.0f, false);
    EXPECT_FLOAT_EQ(V.Bar->GetBlood(), 400.0f);
}

TEST_F(BloodBar, SettingAShareOfTheBarKeepsDamageBelowTheNewBloodAndALockedBarLocked)
{
    // Blood starts in the segment it ends in (a drop to a lower segment would damage the segments above).
    FVampire V = SpawnVampire(5, 100.0f, 120.0f);
    // 0.3 of the 500 bar is 150 blood. Together with 100 damage that is 250, well within the bar,
    // so the damage has no reason to move.
    SetBase(*V.Pawn, Vampire::GetBloodPermDamageAttribute(), 100.0f);
    V.Bar->SetBloodPercent(0.3f);
    EXPECT_FLOAT_EQ(V.Bar->GetBlood(), 150.0f);
    EXPECT_FLOAT_EQ(V.Bar->GetBloodPermDamage(), 100.0f);
    // 150 blood and 400 damage would overlap by 50. The requested blood wins and the damage gives
    // way to 500 - 150 = 350.
    SetBase(*V.Pawn, Vampire::GetBloodPermDamageAttribute(), 400.0f);
    V.Bar->SetBloodPercent(0.3f);
    EXPECT_FLOAT_EQ(V.Bar->GetBloodPermDamage(), 350.0f);

    // Locking twice must leave a single override effect, otherwise one unlock would not release
    // the bar.
    V.Bar->LockBlood();
    V.Bar->LockBlood();
    EXPECT_EQ(Count<UStatsTestBloodOverrideEffect>(*V.Pawn), 1);
    // Setting a share still works on a locked bar: the pinned value moves to 0.2 * 500 = 100, and
    // the bar comes out locked again with one override effect, not two.
    V.Bar->SetBloodPercent(0.2f);
    EXPECT_TRUE(V.Bar->IsBloodLocked());
    EXPECT_EQ(Count<UStatsTestBloodOverrideEffect>(*V.Pawn), 1);
    EXPECT_FLOAT_EQ(V.Bar->GetBlood(), 100.0f);
    SetBase(*V.Pawn, Vampire::GetBloodAttribute(), 20.0f); // pinned while locked
    EXPECT_FLOAT_EQ(V.Bar->GetBlood(), 100.0f);
    V.Bar->UnlockBlood();
    EXPECT_EQ(Count<UStatsTestBloodOverrideEffect>(*V.Pawn), 0);
    // Unlocking a bar that is no longer locked has to be harmless; the effect count was already 0
    // before this call.
    V.Bar->UnlockBlood();
}

// Blood falls from segment 3 (320) to segment 1 (180), so segments 2, 3 and 4 become damaged: 3 *
// 100 = 300. Moving from 180 to 190 stays inside segment 1 and must neither add damage nor heal
// it.
TEST_F(BloodBar, DroppingASegmentDamagesTheSegmentsAboveAndNewSegmentsArriveDamaged)
{
    FVampire V = SpawnVampire(5, 100.0f, 320.0f);
    SetBase(*V.Pawn, Vampire::GetBloodAttribute(), 180.0f);
    EXPECT_FLOAT_EQ(V.Bar->GetBloodPermDamage(), 300.0f);
    SetBase(*V.Pawn, Vampire::GetBloodAttribute(), 190.0f);
    EXPECT_FLOAT_EQ(V.Bar->GetBloodPermDamage(), 300.0f);

    // A fifth segment on a full bar of four comes with its own 100 as permanent damage, so more
    // segments do not mean more usable blood at once. Listeners must hear of it once, although
    // both the segment count and the damage changed.
    FVampire W = SpawnVampire(4, 100.0f, 400.0f);
    int32 Changes = 0;
    W.Bar->OnBloodBarChanged.AddLambda([&Changes] { ++Changes; });
    SetBase(*W.Pawn, Vampire::GetBloodSegmentCountAttribute(), 5.0f);
    EXPECT_EQ(W.Bar->GetSegmentCount(), 5);
    EXPECT_FLOAT_EQ(W.Bar->GetBloodPermDamage(), 100.0f);
    EXPECT_EQ(Changes, 1);
}

// The attribute set outlives the pawns. Its outer is the possessed character, or the bar when the
// possessed pawn is a spectator, and the old pawn's ability system must then no longer find the
// set.
TEST_F(BloodBar, TheSetFollowsThePossessedPawnAndReturnsToTheBarForASpectator)
{
    FVampire V = SpawnVampire(3, 100.0f, 150.0f);
    auto* Spectator = World->SpawnActor<ASpectatorPawn>();
    V.State->SetPawnPrivate(Spectator);
    EXPECT_EQ(V.Bar->GetPawnASC(), nullptr);
    EXPECT_EQ(V.Set->GetOuter(), V.Bar);
    EXPECT_EQ(V.Pawn->AbilitySystem->GetSet<UVampireAttributeSet>(), nullptr);

    // The next pawn receives the same set, so the 150 blood of the first one is still there. The
    // two delegates below check that the bar now listens to the new pawn's ability system, for
    // attribute changes as well as for the fatigue tag.
    AStatsTestCharacter* Next = Spawn(EKind::Player);
    V.State->SetPawnPrivate(Next);
    EXPECT_EQ(V.Bar->GetPawnASC(), Next->AbilitySystem);
    EXPECT_EQ(V.Set->GetOuter(), Next);
    EXPECT_FLOAT_EQ(Value(*Next, Vampire::GetBloodAttribute()), 150.0f);
    int32 Changes = 0;
    V.Bar->OnBloodBarChanged.AddLambda([&Changes] { ++Changes; });
    SetBase(*Next, Vampire::GetBloodSegmentCountAttribute(), 4.0f);
    EXPECT_EQ(Changes, 1);
    int32 Fatigue = 0;
    V.Bar->OnFatigueChanged.AddLambda([&Fatigue] { ++Fatigue; });
    Next->AbilitySystem->AddLooseGameplayTag(TAG_Effect_Blood_Fatigue);
    EXPECT_TRUE(V.Bar->IsFatigued());
    EXPECT_EQ(Fatigue, 1);
}

using VampireAttributeSet = StatsWorldTest;

// 250 - 120 would give 130, but the hit stops at 201, just above the start of segment 2, and costs
// one fatigue effect. The set remembers the segment and the blood it left, which decide when the
// next fatigue may happen.
TEST_F(VampireAttributeSet, LosingASegmentCostsOnlyTheSegmentAndFatigueRearmsAfterTheMargin)
{
    FVampire V = SpawnVampire(3, 100.0f, 250.0f);
    Execute(*V.Pawn, Vampire::GetBloodAttribute(), EGameplayModOp::AddBase, -120.0f);
    EXPECT_FLOAT_EQ(V.Bar->GetBlood(), 201.0f);
    EXPECT_EQ(Count<UStatsTestFatigueEffect>(*V.Pawn), 1);
    EXPECT_EQ(V.Set->LastFatigueSegment, 2);
    EXPECT_FLOAT_EQ(V.Set->BloodAfterLastFatigue, 201.0f);
    // The same segment again: no second fatigue until 3 blood above what the last one left.
    Execute(*V.Pawn, Vampire::GetBloodAttribute(), EGameplayModOp::AddBase, 2.5f);
    EXPECT_EQ(V.Set->LastFatigueSegment, 2);
    // 201 + 2.5 = 203.5 is short of the margin; another 0.5 reaches 204, exactly 3 above the
    // remembered 201, and clears the remembered segment to -1.
    Execute(*V.Pawn, Vampire::GetBloodAttribute(), EGameplayModOp::AddBase, 0.5f);
    EXPECT_EQ(V.Set->LastFatigueSegment, -1);
    // Re-armed, the set stops the loss again: 204 - 150 would be 54, yet blood ends at 201 with a
    // second fatigue effect.
    Execute(*V.Pawn, Vampire::GetBloodAttribute(), EGameplayModOp::AddBase, -150.0f);
    EXPECT_FLOAT_EQ(V.Bar->GetBlood(), 201.0f);
    EXPECT_EQ(Count<UStatsTestFatigueEffect>(*V.Pawn), 2);
    // A hit inside the segment executes as it is.
    Execute(*V.Pawn, Vampire::GetBloodAttribute(), EGameplayModOp::AddBase, -50.0f);
    EXPECT_FLOAT_EQ(V.Bar->GetBlood(), 151.0f);
}

// The fatigue tag switches the stop at the segment boundary off, so the same hit of 120 as in the
// test above takes its full amount: 250 - 120 = 130.
TEST_F(VampireAttributeSet, NoFatigueWhileFatiguedAndOnlyGainsUnderInvulnerability)
{
    FVampire V = SpawnVampire(3, 100.0f, 250.0f);
    V.Pawn->AbilitySystem->ApplyGameplayEffectToSelf(GetDefault<UStatsTestFatigueTagEffect>(), 1.0f, V.Pawn->AbilitySystem->MakeEffectContext());
    Execute(*V.Pawn, Vampire::GetBloodAttribute(), EGameplayModOp::AddBase, -120.0f);
    EXPECT_FLOAT_EQ(V.Bar->GetBlood(), 130.0f);
    // Invulnerability filters by sign: the loss of 10 is dropped, while the gain of 10 takes blood
    // from 130 to 140.
    V.Pawn->AbilitySystem->AddLooseGameplayTag(TAG_Effect_Invulnerability);
    Execute(*V.Pawn, Vampire::GetBloodAttribute(), EGameplayModOp::AddBase, -10.0f);
    EXPECT_FLOAT_EQ(V.Bar->GetBlood(), 130.0f);
    Execute(*V.Pawn, Vampire::GetBloodAttribute(), EGameplayModOp::AddBase, 10.0f);
    EXPECT_FLOAT_EQ(V.Bar->GetBlood(), 140.0f);
}

// The order of choice is second chance, then revive, then death. Row one has both and uses only
// the second chance; the blocking tag in row three rules both out and leads to death although
// charges remain.
TEST_F(VampireAttributeSet, RunningOutOfBloodChoosesSecondChanceReviveOrDeath)
{
    struct FCase
    {
        float SecondChances, Revives;
        bool bBlocked;
        int32 Death, SecondChance, Revive;
    } Cases[] = {
        {1.0f, 2.0f, false, 0, 1, 0},
        {0.0f, 2.0f, false, 0, 0, 1},
        {1.0f, 2.0f, true, 1, 0, 0},
        {0.0f, 0.0f, false, 1, 0, 0},
    };
    for (const FCase& Case : Cases)
    {
        // Each row needs a new vampire, since Count would otherwise include the effects applied in
        // earlier rows.
        FVampire V = SpawnVampire(3, 100.0f, 50.0f);
        SetBase(*V.Pawn, Vampire::GetSecondChancesAttribute(), Case.SecondChances);
        SetBase(*V.Pawn, Vampire::GetBloodRevivesAttribute(), Case.Revives);
        if (Case.bBlocked)
        {
            V.Pawn->AbilitySystem->AddLooseGameplayTag(TAG_Character_State_BlockPerkReviveOnDeath);
        }
        SetBase(*V.Pawn, Vampire::GetBloodAttribute(), 0.0f);
        EXPECT_EQ(Count<UStatsTestDeathEffect>(*V.Pawn), Case.Death) << Case.SecondChances << " " << Case.Revives << " " << Case.bBlocked;
        EXPECT_EQ(Count<UStatsTestSecondChanceEffect>(*V.Pawn), Case.SecondChance);
        EXPECT_EQ(Count<UStatsTestBloodReviveEffect>(*V.Pawn), Case.Revive);
    }
}

// The percentage is a share of one segment, not of the bar: 0.5 * 100 adds 50 blood. The mutation
// charge counts in segments too, so 25 more blood adds 25 / 100 and brings it from 0.5 to 0.75.
// Both meta attributes must return to 0, or the next execution would add to what is left over.
TEST_F(VampireAttributeSet, ReplenishingAddsBloodChargesMutationAndResetsTheMetaAttribute)
{
    FVampire V = SpawnVampire(5, 100.0f, 200.0f);
    Execute(*V.Pawn, Vampire::GetReplenishPercentageAttribute(), EGameplayModOp::AddBase, 0.5f);
    EXPECT_FLOAT_EQ(V.Bar->GetBlood(), 250.0f);
    EXPECT_FLOAT_EQ(V.Set->GetMutationCharged(), 0.5f);
    EXPECT_FLOAT_EQ(V.Set->GetReplenishPercentage(), 0.0f);
    Execute(*V.Pawn, Vampire::GetReplenishAmountAttribute(), EGameplayModOp::AddBase, 25.0f);
    EXPECT_FLOAT_EQ(V.Bar->GetBlood(), 275.0f);
    EXPECT_FLOAT_EQ(V.Set->GetMutationCharged(), 0.75f);
    EXPECT_FLOAT_EQ(V.Set->GetReplenishAmount(), 0.0f);
    // Without a segment size there is nothing to count the charge in.
    V.Set->BloodPerSegment = FGameplayAttributeData(0.0f);
    V.Set->ChargeMutation(50.0f);
    EXPECT_TRUE(std::isfinite(V.Set->GetMutationCharged()));
    EXPECT_FLOAT_EQ(V.Set->GetMutationCharged(), 0.75f);
}

// Segment sizes are whole numbers, rounded to the nearest: 99.5 becomes 100 and 99.4 becomes 99.
// The size goes back to 100 before the damage check, which relies on a bar of exactly 500.
TEST_F(VampireAttributeSet, ClampsRoundTheSegmentSizeAndHoldDamageAndBloodWithinTheBar)
{
    FVampire V = SpawnVampire(5, 100.0f, 50.0f);
    SetBase(*V.Pawn, Vampire::GetBloodPerSegmentAttribute(), 99.5f);
    EXPECT_FLOAT_EQ(V.Set->GetBloodPerSegment(), 100.0f);
    SetBase(*V.Pawn, Vampire::GetBloodPerSegmentAttribute(), 99.4f);
    EXPECT_FLOAT_EQ(V.Set->GetBloodPerSegment(), 99.0f);
    SetBase(*V.Pawn, Vampire::GetBloodPerSegmentAttribute(), 100.0f);
    // Damage of 900 is cut to the 500 of the bar, and as no usable blood remains, blood is pushed
    // down to 0.
    SetBase(*V.Pawn, Vampire::GetBloodPermDamageAttribute(), 900.0f);
    EXPECT_FLOAT_EQ(V.Bar->GetBloodPermDamage(), 500.0f);
    EXPECT_FLOAT_EQ(V.Bar->GetBlood(), 0.0f);

    FVampire W = SpawnVampire(5, 100.0f, 500.0f);
    W.Pawn->AbilitySystem->AddLooseGameplayTag(TAG_CharDev_Overdrink);
    SetBase(*W.Pawn, Vampire::GetBloodAttribute(), 900.0f);
    // Reads the base value, not the current one: an excess of 300 kept in the base would only
    // surface later.
    EXPECT_FLOAT_EQ(W.Set->Blood.GetBaseValue(), 600.0f);
}

using PlayerAttributeSet = StatsWorldTest;

// The same Damage execution is routed by species. The vampire pays 10 from blood (300 to 290,
// without leaving its segment) and keeps 100 health; the human pays from health.
TEST_F(PlayerAttributeSet, AVampireTakesDamageFromBloodAndAHumanFromHealth)
{
    FVampire V = SpawnVampire(5, 100.0f, 300.0f);
    SetBase(*V.Pawn, UCharacterBaseAttributeSet::GetMaxHealthAttribute(), 100.0f);
    SetBase(*V.Pawn, UCharacterBaseAttributeSet::GetHealthAttribute(), 100.0f);
    Execute(*V.Pawn, UCharacterBaseAttributeSet::GetDamageAttribute(), EGameplayModOp::AddBase, 10.0f);
    EXPECT_FLOAT_EQ(V.Bar->GetBlood(), 290.0f);
    EXPECT_FLOAT_EQ(Value(*V.Pawn, UCharacterBaseAttributeSet::GetHealthAttribute()), 100.0f);

    AStatsTestCharacter* Human = Spawn(EKind::Player);
    SetBase(*Human, UCharacterBaseAttributeSet::GetMaxHealthAttribute(), 100.0f);
    SetBase(*Human, UCharacterBaseAttributeSet::GetHealthAttribute(), 100.0f);
    Human->AbilitySystem->AddLooseGameplayTag(TAG_Player);
    Execute(*Human, UCharacterBaseAttributeSet::GetDamageAttribute(), EGameplayModOp::AddBase, 10.0f);
    EXPECT_FLOAT_EQ(Value(*Human, UCharacterBaseAttributeSet::GetHealthAttribute()), 90.0f);
}

// For a human, permanent damage caps health: 50 + 40 would be 90, but 100 - 30 leaves 70. For a
// vampire the healing pushes the damage back: health 80 of 100 leaves room for only 20.
TEST_F(PlayerAttributeSet, PermanentDamageCouplesWithHealthBySpecies)
{
    AStatsTestCharacter* Human = Spawn(EKind::Player);
    Human->AbilitySystem->AddLooseGameplayTag(TAG_Player);
    SetBase(*Human, UCharacterBaseAttributeSet::GetMaxHealthAttribute(), 100.0f);
    SetBase(*Human, UPlayerAttributeSet::GetPermanentDamageAttribute(), 30.0f);
    SetBase(*Human, UCharacterBaseAttributeSet::GetHealthAttribute(), 50.0f);
    Execute(*Human, UCharacterBaseAttributeSet::GetHealthAttribute(), EGameplayModOp::AddBase, 40.0f);
    EXPECT_FLOAT_EQ(Value(*Human, UCharacterBaseAttributeSet::GetHealthAttribute()), 70.0f);

    FVampire V = SpawnVampire(5, 100.0f, 300.0f);
    SetBase(*V.Pawn, UCharacterBaseAttributeSet::GetMaxHealthAttribute(), 100.0f);
    SetBase(*V.Pawn, UPlayerAttributeSet::GetPermanentDamageAttribute(), 30.0f);
    SetBase(*V.Pawn, UCharacterBaseAttributeSet::GetHealthAttribute(), 70.0f);
    Execute(*V.Pawn, UCharacterBaseAttributeSet::GetHealthAttribute(), EGameplayModOp::AddBase, 10.0f);
    EXPECT_FLOAT_EQ(Value(*V.Pawn, UPlayerAttributeSet::GetPermanentDamageAttribute()), 20.0f);

    // Charged slots are held between 0 and the 3 unlocked ones. Both bounds are tested through
    // Execute with Override, so the executed value itself is out of range.
    for (const auto& [Executed, Expected] : std::vector<std::pair<float, float>>{{5.0f, 3.0f}, {-1.0f, 0.0f}})
    {
        SetBase(*Human, UPlayerAttributeSet::GetUnlockedActionSlotsAttribute(), 3.0f);
        SetBase(*Human, UPlayerAttributeSet::GetChargedActionSlotsAttribute(), 0.0f);
        Execute(*Human, UPlayerAttributeSet::GetChargedActionSlotsAttribute(), EGameplayModOp::Override, Executed);
        EXPECT_FLOAT_EQ(Value(*Human, UPlayerAttributeSet::GetChargedActionSlotsAttribute()), Expected) << Executed;
    }
    SetBase(*Human, UPlayerAttributeSet::GetMagicCostMultiplierAttribute(), 1.4f);
    EXPECT_FLOAT_EQ(Value(*Human, UPlayerAttributeSet::GetMagicCostMultiplierAttribute()), 1.0f);
    SetBase(*Human, UPlayerAttributeSet::GetMagicCostMultiplierAttribute(), -0.2f);
    EXPECT_FLOAT_EQ(Value(*Human, UPlayerAttributeSet::GetMagicCostMultiplierAttribute()), 0.0f);
}

// Dealing 40 damage at a multiplier of 0.5 heals 20, but 100 + 20 passes the ceiling of 110 and
// blood stops there. The log line reports the heal before the clamp and the blood after it.
TEST_F(PlayerAttributeSet, AdrenalineHealingWinsBloodBackUpToTheCeilingAndReportsIt)
{
    FVampire V = SpawnVampire(5, 100.0f, 100.0f);
    V.Pawn->AbilitySystem->AddLooseGameplayTag(TAG_CharDev_AdrenalineHealing);
    SetBase(*V.Pawn, UCharacterBaseAttributeSet::GetBloodHealthRestorationAttribute(), 110.0f);
    SetBase(*V.Pawn, UCharacterBaseAttributeSet::GetBloodHealthDealtDamageToHpMultiplierAttribute(), 0.5f);
    FLogCapture Log;
    CVarPrintBloodRestorationStats->Set("1");
    Execute(*V.Pawn, UCharacterBaseAttributeSet::GetDealtDamageAttribute(), EGameplayModOp::AddBase, 40.0f);
    EXPECT_FLOAT_EQ(V.Bar->GetBlood(), 110.0f);
    EXPECT_TRUE(Log.Contains("Blood Restoration by Damage Dealt: Damage (40.000000) * Multiplier (0.500000) = HealAmount (20.000000) | New Blood "
                             "(110.000000) Clamp by max HealthRestoration (110.000000)"));
    Log.Clear();
    // Blood already stands at the ceiling, so nothing is won back and nothing may be logged. The
    // switch is turned off only after this execution; earlier, the missing line would prove
    // nothing. It has to be reset because a console variable is shared by the whole process.
    Execute(*V.Pawn, UCharacterBaseAttributeSet::GetDealtDamageAttribute(), EGameplayModOp::AddBase, 40.0f);
    CVarPrintBloodRestorationStats->Set("0");
    EXPECT_FALSE(Log.Contains("Blood Restoration"));
    EXPECT_FLOAT_EQ(Value(*V.Pawn, UCharacterBaseAttributeSet::GetDealtDamageAttribute()), 0.0f);
}

TEST_F(PlayerAttributeSet, ThePlayersDeathAppliesTheDeathEffect)
{
    AStatsTestCharacter* C = Spawn(EKind::Player);
    SetBase(*C, UCharacterBaseAttributeSet::GetMaxHealthAttribute(), 100.0f);
    SetBase(*C, UCharacterBaseAttributeSet::GetHealthAttribute(), 50.0f);
    SetBase(*C, UCharacterBaseAttributeSet::GetHealthAttribute(), 0.0f);
    EXPECT_EQ(Count<UStatsTestDeathEffect>(*C), 1);
}

using CharDevAttributeSet = StatsWorldTest;

// Cooldown multipliers are held in 0.1 to 1, while the stamina cost multiplier in the last row may
// go down to 0.
TEST_F(CharDevAttributeSet, CooldownMultipliersStayBetweenTheMinimumAndOne)
{
    AStatsTestCharacter* C = Spawn(EKind::Player);
    struct FCase
    {
        FGameplayAttribute Attribute;
        float Proposed, Stored;
    } Cases[] = {
        {UCharDevAttributeSet::GetSpellCooldownMultiplierAttribute(), 0.05f, 0.1f},
        {UCharDevAttributeSet::GetSpellCooldownMultiplierAttribute(), 1.3f, 1.0f},
        {UCharDevAttributeSet::GetSwordSkillCooldownMultiplierAttribute(), 0.5f, 0.5f},
        {UCharDevAttributeSet::GetVampireSkillCooldownMultiplierAttribute(), 0.0f, 0.1f},
        {UCharDevAttributeSet::GetOmniblockStaminaCostMultiplierAttribute(), -0.5f, 0.0f},
    };
    for (const FCase& Case : Cases)
    {
        SetBase(*C, Case.Attribute, Case.Proposed);
        EXPECT_FLOAT_EQ(Value(*C, Case.Attribute), Case.Stored) << Case.Attribute.GetName() << " " << Case.Proposed;
    }
    // Raising the minimum does not touch values stored earlier: 0.5 stays although it is now below
    // 0.6.
    SetBase(*C, UCharDevAttributeSet::GetMinCooldownMultiplierAttribute(), 0.6f);
    EXPECT_FLOAT_EQ(Value(*C, UCharDevAttributeSet::GetSwordSkillCooldownMultiplierAttribute()), 0.5f);
    EXPECT_FLOAT_EQ(GetDefault<UCharDevAttributeSet>()->FocusChargesPassiveRegenPerSecond.GetBaseValue(), 0.02f);
}

// The tick after Destroy gives the world a frame to finish with the pawn. The set must by then
// belong to the bar again, with its 150 blood.
TEST_F(BloodBar, APawnThatEndsTakesNothingOfTheBloodWithIt)
{
    FVampire V = SpawnVampire(3, 100.0f, 150.0f);
    V.Pawn->Destroy();
    World->Tick(ELevelTick::LEVELTICK_All, 0.1f);
    EXPECT_EQ(V.Set->GetOuter(), V.Bar);
    EXPECT_EQ(V.Bar->GetPawnASC(), nullptr);
    EXPECT_FLOAT_EQ(V.Bar->GetBlood(), 150.0f);
}
