// The NPC's offense controller and counter attacks: the tag draw (weights, cooldown groups, combos), the pattern
// choice by range and the behind test, flank patterns, the attack start with its texts, and the counter-attack
// refusals. The NPC is the exchange's defender, 100 units ahead of its target, the exchange's attacker, which faces
// it along +X.
#include "AI/AIController.h"
#include "AI/BlackboardComponent.h"
#include "Abilities/GameplayAbility.h"
#include "CombatExchangeFixture.h"
#include "Core/Log.h"
#include "Data/CombatAttackPattern.h"
#include "Data/EnemyConfig.h"
#include "Framework/World.h"
#include "NPCDefenseDraws.h"
#include "NPCOffenseController.h"
#include "Object/ClassRegistration.h"
#include "Settings/CombatConfig.h"
#include "CombatTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
// Passes each name through RequestGameplayTag and collects the results in one container. The order
// of the names is the order in which the tags are added, and an empty list gives an empty
// container.
FGameplayTagContainer Tags(std::initializer_list<const char*> Names)
{
    FGameplayTagContainer Made;
    for (const char* Name : Names)
    {
        Made.AddTag(FGameplayTag::RequestGameplayTag(FName(Name)));
    }
    return Made;
}

// The ability's constructor below copies TopSwing, so an instance may be built only after these
// three are initialised. Objects at namespace scope in one file are initialised in order of
// declaration, so keep them above the class and its QS_IMPLEMENT_CLASS line.
const FGameplayTagContainer LeftSwing = Tags({"Combat.ActionDirection.Left"});
const FGameplayTagContainer RightSwing = Tags({"Combat.ActionDirection.Right"});
const FGameplayTagContainer TopSwing = Tags({"Combat.ActionDirection.Top"});

// An attack ability named by the top swing; it runs until the test ends it.
class UNPCTestAttackAbility : public UGameplayAbility
{
    QS_CLASS(UNPCTestAttackAbility, UGameplayAbility)
public:
    // The controller finds an ability through its AbilityTags, so a pattern that draws TopSwing
    // names this one.
    UNPCTestAttackAbility() { AbilityTags = TopSwing; }
    // Records the instance and returns without ending the ability, which leaves the attack in
    // progress until the test calls K2_EndAbility through Running.
    void ActivateAbility(FGameplayAbilitySpecHandle, const FGameplayAbilityActorInfo*, const FGameplayEventData*) override { Running = this; }
    // Shared by all instances and not reset when an ability ends. A test has to null it first, or
    // a pointer from an earlier activation would pass for a new one.
    static inline UNPCTestAttackAbility* Running = nullptr;
};
} // namespace

QS_IMPLEMENT_CLASS(UNPCTestAttackAbility, "VantrelCombatTests")

class NPCOffenseTest : public CombatExchangeTest
{
protected:
    // The base SetUp comes first because it provides the two fighters and the world used here.
    // Enemy and Attacks are new for each test, so changes to chances, ranges or pattern lists do
    // not leak. Attacks starts with no pattern added, and a test that needs a draw supplies its
    // own.
    void SetUp() override
    {
        CombatExchangeTest::SetUp();
        Npc = Defender.Combat;
        Target = Attacker.Combat;
        Enemy = NewObject<UEnemyConfig>(World());
        Npc->EnemyConfig = Enemy;
        Npc->AttackAction = Swing;
        Npc->AggresiveTowards = Attacker.Character;
        Attacks = NewObject<UNPCAttacks>(World());
        Defender.Animations->NPCAttacks = Attacks;
        // The defender began play without a controller; an AI controller takes it now.
        Controller = World()->SpawnActor<AAIController>();
        Controller->Possess(Defender.Character);
        // The owner pointers and the config are set before Init, so the offense controller is
        // initialised against a fighter that already has its AI controller.
        Npc->OwnerController = Controller;
        Npc->OwnerCharacter = Defender.Character;
        Offense = Npc->OffenseController;
        Offense->Init(Enemy, Npc);
    }
    // The name matters beyond debugging, since the log texts quote it. A new pattern is given no
    // attack tags here, which is enough where a test only compares which pattern is current.
    UCombatAttackPattern* MakePattern(const char* Name, float Min, float Max)
    {
        auto* Pattern = NewObject<UCombatAttackPattern>(World(), nullptr, FName(Name));
        Pattern->MinAttackRange = Min;
        Pattern->MaxAttackRange = Max;
        return Pattern;
    }
    // The query asks for all tags in Required and tolerates extra ones: a montage made for Left
    // also matches Left plus Combat.AttackAfterParry. The montage goes to the end of the list the
    // NPC plays from.
    UAnimMontage* AttackMontage(const FGameplayTagContainer& Required)
    {
        UAnimMontage* Montage = MakeMontage(FGameplayTagQuery::MakeQuery_MatchAllTags(Required));
        Defender.Animations->Attacks.AnimMontages.push_back(Montage);
        return Montage;
    }
    // The blackboard belongs to the AI controller, not to the character. Tests that don't call
    // this run the pattern choice without adding one.
    UBlackboardComponent* GiveBlackboard()
    {
        return Cast<UBlackboardComponent>(Controller->AddComponentByClass(UBlackboardComponent::StaticClass()));
    }
    // The target stands at the origin facing +X, so a location is also the offset from the target:
    // its length is the distance, and a positive X means in front.
    void PlaceNpc(const FVector& Location) { Defender.Character->SetActorLocation(Location); }
    // World time moves with Frame, not between two calls in a test body, so cooldown ends can be
    // compared exactly with Now() plus a duration.
    double Now() const { return World()->GetTimeSeconds(); }

    UExchangeFighter* Npc = nullptr;
    UExchangeFighter* Target = nullptr;
    UEnemyConfig* Enemy = nullptr;
    UNPCAttacks* Attacks = nullptr;
    UNPCOffenseController* Offense = nullptr;
    AAIController* Controller = nullptr;
};

TEST_F(NPCOffenseTest, TheTagDrawSplitsByWeightAndNeverDrawsBasicsOfWeightZero)
{
    UCombatAttackPattern* Pattern = MakePattern("Weights", 0.0f, 500.0f);
    Pattern->BasicAttackTags = {LeftSwing};
    // The fields after the name are the cooldown, its random deviation, the draw weight, the
    // single attacks and the combos. With weight 1 against basics of weight 1 the total is 2: draw
    // 16383 gives 0.99997 and stays with the basics, 16384 gives 1.00003 and falls to the group.
    Pattern->CooldownAttackTagGroups = {FCooldownAttackTagGroup{FName("Group"), 0.0f, 0.0f, 1.0f, {TopSwing}, {}}};
    struct FCase
    {
        float BasicWeight;
        uint16_t Draw;
        FGameplayTagContainer Expected;
    };
    // The rows with weight 0 include draw 0 on purpose: a comparison that let 0 fall inside an
    // empty share would hand out the basics there.
    const FCase Cases[] = {
        {1.0f, 0, LeftSwing},      {1.0f, 16383, LeftSwing}, {1.0f, 16384, TopSwing}, {1.0f, 32767, TopSwing},
        {0.0f, 0, TopSwing},       {0.0f, 1, TopSwing},      {0.0f, 32767, TopSwing},
    };
    for (const FCase& Case : Cases)
    {
        Pattern->BasicAttackUsageFrequencyMultiplier = Case.BasicWeight;
        // A chosen group enters this map, so it is emptied to start every case with the group
        // ready.
        Offense->GroupCooldowns.clear();
        // Seed directly before the call under test. Any other use of the shared generator in
        // between would take the chosen draw.
        NPCDraws::SeedNextDraw(Case.Draw);
        EXPECT_EQ(Offense->SelectAttackTags(Pattern), Case.Expected) << Case.BasicWeight << " " << Case.Draw;
    }
}

TEST_F(NPCOffenseTest, CombosGoOnStepByStepAndAOneStepComboEndsAtOnce)
{
    UCombatAttackPattern* Pattern = MakePattern("Combos", 0.0f, 500.0f);
    // The number after the steps is the combo's range tolerance. With one step there is nothing to
    // continue, so index and tolerance are back at -1 and 0 as soon as the step is handed out.
    Pattern->BasicComboAttacks = {FComboAttack{{LeftSwing}, 10.0f}};
    EXPECT_EQ(Offense->SelectAttackTags(Pattern), LeftSwing);
    EXPECT_FALSE(Offense->IsDuringCombo());
    EXPECT_EQ(Offense->CurrentPatternIndex, -1);
    EXPECT_FLOAT_EQ(Offense->CurrentPatternTolerance, 0.0f);

    // A group's combo comes first in the index space, the basic combo after it.
    Pattern->BasicComboAttacks = {FComboAttack{{LeftSwing, RightSwing, TopSwing}, 25.0f}};
    Pattern->CooldownAttackTagGroups = {FCooldownAttackTagGroup{FName("Cooling"), 5.0f, 0.0f, 1.0f, {}, {FComboAttack{{TopSwing}, 0.0f}}}};
    // With its group cooling, the combo at index 0 can't be drawn, which leaves the basic combo
    // whatever the generator gives. That combo still has index 1: a cooling group keeps its place
    // in the numbering.
    Offense->GroupCooldowns[FName("Cooling")] = Now() + 100.0;
    EXPECT_EQ(Offense->SelectAttackTags(Pattern), LeftSwing);
    EXPECT_TRUE(Offense->IsDuringCombo());
    EXPECT_EQ(Offense->CurrentPatternIndex, 1);
    EXPECT_EQ(Offense->CurrentComboIndex, 0);
    EXPECT_FLOAT_EQ(Offense->CurrentPatternTolerance, 25.0f);
    EXPECT_EQ(Offense->SelectAttackTags(Pattern), RightSwing);
    EXPECT_EQ(Offense->CurrentComboIndex, 1);
    EXPECT_EQ(Offense->SelectAttackTags(Pattern), TopSwing);
    EXPECT_FALSE(Offense->IsDuringCombo());
    // The finished combo starts again from its first step. This also leaves a combo in progress
    // for the change of pattern below.
    EXPECT_EQ(Offense->SelectAttackTags(Pattern), LeftSwing);

    // Another pattern drops the combo.
    UCombatAttackPattern* Other = MakePattern("Other", 0.0f, 500.0f);
    Other->BasicAttackTags = {TopSwing};
    EXPECT_EQ(Offense->SelectAttackTags(Other), TopSwing);
    EXPECT_FALSE(Offense->IsDuringCombo());
}

TEST_F(NPCOffenseTest, CooldownGroupsCoolAfterUseAndAllCoolingWithoutBasicsGiveNothing)
{
    UCombatAttackPattern* Pattern = MakePattern("Groups", 0.0f, 500.0f);
    // The weight of 3 must not count while there are no basic attacks. If it did, draw 0 would
    // land in the basics' share instead of the first group.
    Pattern->BasicAttackUsageFrequencyMultiplier = 3.0f;
    Pattern->CooldownAttackTagGroups = {FCooldownAttackTagGroup{FName("Empty"), 4.0f, 1.0f, 1.0f, {}, {}},
                                        FCooldownAttackTagGroup{FName("Swing"), 2.0f, 0.0f, 1.0f, {RightSwing}, {}}};
    // Draw 0 takes the first group (no basics, so their weight is 0); the deviation draw of 1 adds the deviation.
    ASSERT_TRUE(NPCDraws::SeedNextDraws(0, 32767));
    EXPECT_TRUE(Offense->SelectAttackTags(Pattern).IsEmpty()) << "a chosen group with nothing in it";
    // The group cools even though it had nothing to give: 4 seconds plus the full deviation of 1
    // makes 5. Without this, an empty group could be drawn again at once.
    EXPECT_DOUBLE_EQ(Offense->GroupCooldowns[FName("Empty")], Now() + 5.0);
    EXPECT_EQ(Offense->SelectAttackTags(Pattern), RightSwing) << "the other group is all that is left";
    EXPECT_DOUBLE_EQ(Offense->GroupCooldowns[FName("Swing")], Now() + 2.0);
    EXPECT_TRUE(Offense->SelectAttackTags(Pattern).IsEmpty()) << "every group cooling";

    // A pattern with every group cooling and no basics is never chosen.
    Attacks->AttackPatterns = {Pattern};
    Offense->SelectAttackPattern();
    EXPECT_FALSE(Offense->CurrentPattern.IsValid());
    // After 2.5 seconds the 2-second group is ready again while the 5-second one still cools, so
    // one ready group is enough to make the pattern eligible.
    Frame(2.5f);
    Offense->SelectAttackPattern();
    EXPECT_EQ(Offense->CurrentPattern.Get(), Pattern);
}

TEST_F(NPCOffenseTest, ForcedAttackSidesReplaceTheDraw)
{
    UCombatAttackPattern* Pattern = MakePattern("Forced", 0.0f, 500.0f);
    Pattern->BasicComboAttacks = {FComboAttack{{LeftSwing, RightSwing}, 0.0f}};
    EXPECT_EQ(Offense->SelectAttackTags(Pattern), LeftSwing);
    // Both forced sides come back together in one container. The running combo neither supplies
    // the tags nor advances, so its index stays at 0 and RightSwing is still to come.
    Defender.Character->AbilitySystem->AddLooseGameplayTag(FGameplayTag::RequestGameplayTag("Combat.NPC.ForceAttackingTop"));
    Defender.Character->AbilitySystem->AddLooseGameplayTag(FGameplayTag::RequestGameplayTag("Combat.NPC.ForceAttackingLeft"));
    EXPECT_EQ(Offense->SelectAttackTags(Pattern), Tags({"Combat.ActionDirection.Left", "Combat.ActionDirection.Top"}));
    EXPECT_EQ(Offense->CurrentComboIndex, 0) << "the combo waits";
}

TEST_F(NPCOffenseTest, ThePatternNearestItsRangeIsChosenAndItsRangeGoesToTheBlackboard)
{
    UBlackboardComponent* Blackboard = GiveBlackboard();
    // At distance 100, Near is 50 short, Far is 50 too long and Fits contains the distance, so
    // Fits wins without a tie.
    UCombatAttackPattern* Near = MakePattern("Near", 0.0f, 50.0f);
    UCombatAttackPattern* Fits = MakePattern("Fits", 75.0f, 120.0f);
    UCombatAttackPattern* Far = MakePattern("Far", 150.0f, 200.0f);
    for (UCombatAttackPattern* Pattern : {Near, Fits, Far})
    {
        // Each pattern needs something to draw, because one without any available attack is passed
        // over whatever its range.
        Pattern->BasicAttackTags = {LeftSwing};
    }
    Attacks->AttackPatterns = {Near, Fits, Far};
    Offense->SelectAttackPattern();
    EXPECT_EQ(Offense->CurrentPattern.Get(), Fits);
    EXPECT_FLOAT_EQ(Blackboard->GetValueAsFloat("MinAttackRange"), 75.0f);
    EXPECT_FLOAT_EQ(Blackboard->GetValueAsFloat("MaxAttackRange"), 120.0f);

    // Two patterns 50 units off their ranges: the uniform draw decides, half each.
    Attacks->AttackPatterns = {Near, Far};
    NPCDraws::SeedNextDraw(16383);
    Offense->SelectAttackPattern();
    EXPECT_EQ(Offense->CurrentPattern.Get(), Near);
    NPCDraws::SeedNextDraw(16384);
    Offense->SelectAttackPattern();
    EXPECT_EQ(Offense->CurrentPattern.Get(), Far);
    int32 NearCount = 0;
    for (uint32 Seed = 1; Seed <= 2000; ++Seed)
    {
        // The multiplier spreads neighbouring seeds over all 32 bits. Used raw, seeds 1 to 2000
        // would give first draws from 41 to 6569 out of 32767, all in the lower half, and Near
        // would win every time.
        FMath::SRand(Seed * 2654435761u);
        Offense->SelectAttackPattern();
        NearCount += Offense->CurrentPattern.Get() == Near ? 1 : 0;
    }
    // An even split gives about 1000 with a standard deviation near 22, so the bounds leave more
    // than four deviations on each side. The seeds are fixed, so the count is the same on every
    // run.
    EXPECT_GT(NearCount, 900);
    EXPECT_LT(NearCount, 1100);
}

TEST_F(NPCOffenseTest, ACombosPatternStaysWhileInToleranceAndNotBehindTheTarget)
{
    UCombatAttackPattern* Combo = MakePattern("Combo", 0.0f, 50.0f);
    // The tolerance widens the maximum range: 50 + 60 = 110, so distance 100 keeps the combo and
    // 111 drops it. Fits contains both distances and would win on range alone, so a kept Combo
    // shows that a running combo overrides the nearest-range choice.
    Combo->BasicComboAttacks = {FComboAttack{{LeftSwing, RightSwing}, 60.0f}};
    UCombatAttackPattern* Fits = MakePattern("Fits", 75.0f, 150.0f);
    Fits->BasicAttackTags = {LeftSwing};
    Attacks->AttackPatterns = {Combo, Fits};
    struct FCase
    {
        const char* Name;
        FVector NpcLocation;
        bool bFromBehindAllowed;
        bool bKept;
    };
    const FCase Cases[] = {
        {"in front, within tolerance", FVector(100, 0, 0), false, true},
        {"in front, beyond tolerance", FVector(111, 0, 0), false, false},
        {"to the side (dot 0) counts as behind", FVector(0, 100, 0), false, false},
        {"behind", FVector(-100, 0, 0), false, false},
        {"behind, allowed", FVector(-100, 0, 0), true, true},
    };
    for (const FCase& Case : Cases)
    {
        PlaceNpc(Case.NpcLocation);
        Enemy->bAllowAttackFromBehind = Case.bFromBehindAllowed;
        ASSERT_EQ(Offense->SelectAttackTags(Combo), LeftSwing);
        ASSERT_TRUE(Offense->IsDuringCombo());
        Offense->SelectAttackPattern();
        EXPECT_EQ(Offense->CurrentPattern.Get(), Case.bKept ? Combo : Fits) << Case.Name;
        EXPECT_EQ(Offense->IsDuringCombo(), Case.bKept) << Case.Name;
        // A kept combo would hand out RightSwing at the start of the next case, where LeftSwing is
        // asserted.
        Offense->ResetCombo();
    }
}

TEST_F(NPCOffenseTest, CanAttackTargetNowRefusesFromBehindAndPicksTheFlankPattern)
{
    UCombatAttackPattern* Start = MakePattern("Start", 0.0f, 500.0f);
    Attacks->LeftFlankAttacks = MakePattern("LeftFlank", 0.0f, 500.0f);
    Attacks->RightFlankAttacks = MakePattern("RightFlank", 0.0f, 500.0f);
    struct FCase
    {
        const char* Name;
        FVector NpcLocation;
        bool bFromBehindAllowed;
        bool bAccepted;
        // The pattern expected after the call, also when the attack is refused: a refusal from
        // behind leaves Start in place.
        UCombatAttackPattern* Pattern;
    };
    // Flank angles 65 and 115 degrees around the target's forward.
    const FCase Cases[] = {
        {"ahead", FVector(100, 0, 0), false, true, Attacks->LeftFlankAttacks},
        {"beside", FVector(0, 100, 0), false, true, Start},
        {"behind", FVector(-100, 10, 0), false, false, Start},
        {"behind, allowed", FVector(-100, 10, 0), true, true, Attacks->RightFlankAttacks},
    };
    for (const FCase& Case : Cases)
    {
        PlaceNpc(Case.NpcLocation);
        Enemy->bAllowAttackFromBehind = Case.bFromBehindAllowed;
        // An accepted case may have replaced the current pattern, so each case starts from Start
        // again.
        Offense->CurrentPattern = Start;
        EXPECT_EQ(Npc->CanAttackTargetNow(Target), Case.bAccepted) << Case.Name;
        EXPECT_EQ(Offense->CurrentPattern.Get(), Case.Pattern) << Case.Name;
    }
}

TEST_F(NPCOffenseTest, AnAttackStartsFromThePatternWithItsSituationTagsAndTexts)
{
    Config->bShowNPCAttackInfo = true;
    UCombatAttackPattern* Pattern = MakePattern("Swings", 0.0f, 500.0f);
    Pattern->BasicAttackTags = {LeftSwing};
    Pattern->bMakeAllAttackUnblockable = true;
    Attacks->AttackPatterns = {Pattern};
    Offense->CurrentPattern = Pattern;

    FLogCapture Log;
    EXPECT_FALSE(Npc->TryAttackTarget(Target));
    const FString Missing = Defender.Character->GetName() + " has no attack or ability with tags [Combat.ActionDirection.Left] contained in attack pattern Swings";
    EXPECT_TRUE(Log.Contains(Missing)) << "the montage is missing";
    // A try that finds nothing to play does not use up an attack of the ticket.
    EXPECT_EQ(Offense->AttacksSinceTicketGranted, 0);

    UAnimMontage* Plain = AttackMontage(LeftSwing);
    UAnimMontage* AfterParry = AttackMontage(Tags({"Combat.ActionDirection.Left", "Combat.AttackAfterParry"}));
    // Both queries can match this attack, but AfterParry also needs Combat.AttackAfterParry, which
    // the pattern does not supply. It can play only because the target's ParryRecovery state adds
    // that tag for the montage search.
    Defender.Animations->Attacks.AnimMontages = {AfterParry, Plain};
    Target->SetCurrentState(ECombatState::ParryRecovery);
    // Drops the text of the failed try, so the check at the end sees the second try alone.
    Log.Clear();
    EXPECT_TRUE(Npc->TryAttackTarget(Target));
    EXPECT_EQ(Npc->CurrentAttack.PlayedAttackMontage, AfterParry);
    EXPECT_EQ(Npc->CurrentAttack.Action, Swing);
    EXPECT_EQ(Npc->CurrentAttack.Target, Target);
    EXPECT_TRUE(Npc->CurrentAttack.bIsUnblockable);
    EXPECT_EQ(Offense->AttacksSinceTicketGranted, 1);
    // The text lists the tags drawn from the pattern. The tag added for the target's state is not
    // among them.
    EXPECT_TRUE(Log.Contains("Attack Succeeded!  Pattern: Swings Tags: Combat.ActionDirection.Left Animation: "));
}

TEST_F(NPCOffenseTest, WithoutAPatternTheTicketGoesBackAndTheFailureShowsOnlyWithAttackInfo)
{
    for (const bool bShowInfo : {false, true})
    {
        Config->bShowNPCAttackInfo = bShowInfo;
        // Queued again in each round, since the first failed attack has already emptied the queue.
        // The ticket goes back whether or not the text is shown.
        CombatTestHelpers::SetTicketState(*Target, &FCombatTicketState::IncomingAttackQueue, {Npc});
        FLogCapture Log;
        EXPECT_FALSE(Npc->TryAttackTarget(Target));
        EXPECT_TRUE(Target->GetTicketState().IncomingAttackQueue.empty());
        EXPECT_EQ(Log.Contains("Attack Failed! "), bShowInfo);
    }
}

TEST_F(NPCOffenseTest, TheComboWindowsForcedMontageComesFirst)
{
    UAnimMontage* Forced = MakeMontage(FGameplayTagQuery());
    // Edits a local copy, so nothing changes on the NPC until SetWindows writes it back.
    FCombatWindows Windows = Npc->GetWindows();
    Windows.bComboWindowOpen = true;
    Windows.PendingComboNotifyData.ForcedAnimationMontage = Forced;
    Npc->SetWindows(Windows);
    CombatTestHelpers::SetCounterLatches(*Npc, &FCombatCounterLatches::PendingCounterKind, ECounterAttackType::AfterParry);
    // No pattern has been supplied, which makes an ordinary attack fail. Success therefore shows
    // that the forced montage is taken before the pattern and the pending counter are looked at.
    EXPECT_TRUE(Npc->TryAttackTarget(Target));
    EXPECT_EQ(Npc->CurrentAttack.PlayedAttackMontage, Forced);
    EXPECT_EQ(Offense->AttacksSinceTicketGranted, 1);
    EXPECT_EQ(Npc->GetCounterLatches().PendingCounterKind, ECounterAttackType::AfterParry) << "the counter waits";
}

TEST_F(NPCOffenseTest, CounterAttacksRefuseWithTheirTexts)
{
    Npc->Activate();
    // Makes sure the NPC is able to attack at all, so that a refusal below is not caused by its
    // general state.
    ASSERT_TRUE(Npc->CanPerformAttack());
    UCombatAttackPattern* Close = MakePattern("Close", 0.0f, 50.0f);
    Close->BasicAttackTags = {LeftSwing};
    UCombatAttackPattern* Wide = MakePattern("Wide", 0.0f, 500.0f);
    Wide->BasicAttackTags = {LeftSwing};
    AttackMontage(LeftSwing);
    // A draw passes when it is not above the chance: 16383 / 32767 = 0.499985 passes 0.5 and 16384
    // / 32767 = 0.500015 fails. With a chance of 1 even the highest draw, 32767, passes.
    Enemy->CounterAttackChanceForParry = 0.5f;
    Enemy->CounterAttackChanceForDodge = 1.0f;
    struct FCase
    {
        const char* Name;
        ECounterAttackType Kind;
        uint16_t Draw;
        UCombatAttackPattern* KindPattern;
        UCombatAttackPattern* DefaultPattern;
        FVector NpcLocation;
        const char* Text;
        bool bStarted;
    };
    // The pattern comes from the counter's own kind first and from DefaultCounterAttack when that
    // kind has none. In the last row Close could not reach distance 100, so the start proves that
    // Wide was used. The distance in the text is cut to a whole number: 312.9 reads 312.
    const FCase Cases[] = {
        {"the chance draw fails", ECounterAttackType::AfterParry, 16384, Wide, nullptr, FVector(100, 0, 0), "NO COUNTER: Failed CounterAttackChance draw", false},
        {"the default kind fails any draw above 0", ECounterAttackType::DefaultCounterAttack, 1, nullptr, Wide, FVector(100, 0, 0),
         "NO COUNTER: Failed CounterAttackChance draw", false},
        {"no pattern", ECounterAttackType::AfterDodge, 32767, nullptr, nullptr, FVector(100, 0, 0), "NO COUNTER: Missing Attack Pattern", false},
        {"the default pattern, out of range", ECounterAttackType::AfterDodge, 0, nullptr, Close, FVector(312.9, 0, 0), "NO COUNTER: Wrong Distance: 312", false},
        {"the default kind passes a draw of exactly 0", ECounterAttackType::DefaultCounterAttack, 0, nullptr, Wide, FVector(100, 0, 0), nullptr, true},
        {"the kind's own pattern", ECounterAttackType::AfterParry, 16383, Wide, Close, FVector(100, 0, 0), nullptr, true},
    };
    for (const FCase& Case : Cases)
    {
        PlaceNpc(Case.NpcLocation);
        Attacks->CounterAttacks.clear();
        if (Case.KindPattern)
        {
            Attacks->CounterAttacks[Case.Kind] = Case.KindPattern;
        }
        if (Case.DefaultPattern)
        {
            Attacks->CounterAttacks[ECounterAttackType::DefaultCounterAttack] = Case.DefaultPattern;
        }
        // A case that started an attack leaves the NPC in another state, which could block the
        // next one.
        Npc->SetCurrentState(ECombatState::Idle);
        CombatTestHelpers::SetCounterLatches(*Npc, &FCombatCounterLatches::PendingCounterKind, Case.Kind);
        CombatTestHelpers::SetCounterLatches(*Npc, &FCombatCounterLatches::bNoEscapeCounter, true);
        FLogCapture Log;
        NPCDraws::SeedNextDraw(Case.Draw);
        EXPECT_EQ(Npc->TryCounterAttack(Case.Kind, Target), Case.bStarted) << Case.Name;
        if (Case.Text)
        {
            EXPECT_TRUE(Log.Contains(Case.Text)) << Case.Name;
        }
        EXPECT_FALSE(Log.Contains("NO COUNTER") && !Case.Text) << Case.Name;
        // A failed chance draw uses up the counter, as a started one does, so both latches are
        // cleared. A missing pattern or a wrong distance leaves them set. The null check is needed
        // because a string_view must not be built from a null pointer.
        const bool bCleared = Case.bStarted || std::string_view(Case.Text ? Case.Text : "").find("draw") != std::string_view::npos;
        EXPECT_EQ(Npc->GetCounterLatches().PendingCounterKind, bCleared ? ECounterAttackType::None : Case.Kind) << Case.Name;
        EXPECT_EQ(Npc->GetCounterLatches().bNoEscapeCounter, !bCleared) << Case.Name;
    }
}

TEST_F(NPCOffenseTest, AnAttackAbilityNamedByTheTagsRunsInsteadOfAMontageUntilItEnds)
{
    UCombatAttackPattern* Pattern = MakePattern("Ability", 0.0f, 500.0f);
    Pattern->BasicAttackTags = {TopSwing};
    Offense->CurrentPattern = Pattern;
    // No montage is added in this test, so the attack can start only through the ability.
    Defender.Animations->AttackAbilities = {UNPCTestAttackAbility::StaticClass()};
    UNPCTestAttackAbility::Running = nullptr;
    int32 Finished = 0;
    Npc->Events.OnAttackFinishedNative.AddLambda([&Finished](const FAttackData&) { ++Finished; });
    const FGameplayTag Casting = FGameplayTag::RequestGameplayTag("Character.State.AbilityCasting");
    UAbilitySystemComponent* Abilities = Defender.Character->AbilitySystem;

    EXPECT_TRUE(Npc->TryAttackTarget(Target));
    // Stops the test here if the ability did not run, since Running is dereferenced below.
    ASSERT_NE(UNPCTestAttackAbility::Running, nullptr);
    EXPECT_EQ(Offense->LastAttackAbility.Get(), UNPCTestAttackAbility::StaticClass());
    EXPECT_EQ(Abilities->GetExplicitTagCount(Casting), 1);
    // The attack counts against the ticket when the ability starts, while the finished event waits
    // for its end.
    EXPECT_EQ(Offense->AttacksSinceTicketGranted, 1);
    EXPECT_EQ(Finished, 0);

    // Ending the ability completes the attack: the casting tag is removed and the finished event
    // fires exactly once.
    UNPCTestAttackAbility::Running->K2_EndAbility();
    EXPECT_EQ(Abilities->GetExplicitTagCount(Casting), 0);
    EXPECT_EQ(Finished, 1);
}
