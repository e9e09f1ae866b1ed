// What the player gets from the fight's events: action slots, stamina, stuns spared, enemy attacks followed, and the
// texts the events write.
#include "Core/ConsoleManager.h"
#include "Abilities/AbilitySystemComponent.h"
#include "AI/Perception/AISense_Hearing.h"
#include "AIDoubles.h"
#include "CharDevAttributeSet.h"
#include "CharacterBaseAttributeSet.h"
#include "CombatAIPayloads.h"
#include "CombatTestHelpers.h"
#include "Content/DataTable.h"
#include "Core/Log.h"
#include "Object/ClassRegistration.h"
#include "Data/ActivationChargeRestorationValues.h"
#include "Data/CombatAction.h"
#include "Data/CombatMode.h"
#include "Framework/CameraComponent.h"
#include "Framework/World.h"
#include "OstraAIPayloads.h"
#include "OstraAIEvent.h"
#include "PlayerAttributeSet.h"
#include "PlayerCombatDefenceFixture.h"
#include "Settings/CombatConfig.h"
#include "VantrelFocusConfig.h"
#include "VantrelStatsConsoleVariables.h"
#include "Weapons/WeaponBase.h"

#include <gmock/gmock.h>

// Records what the player's script events tell, in order.
class UEventsTestListener : public UObject
{
    QS_CLASS(UEventsTestListener, UObject)
public:
    // Each handler leaves a plain phrase, so one list can show which events came, how often and in
    // what order.
    void LockStarted(const FAttackData&) { Heard.push_back("lock started"); }
    void EnemyStarted(const FAttackData&) { Heard.push_back("enemy started"); }
    void LockPerformed(const FAttackData&) { Heard.push_back("lock performed"); }
    void EnemyPerformed(const FAttackData&) { Heard.push_back("enemy performed"); }
    void Warning(bool bStarted, FName) { Heard.push_back(bStarted ? "warning on" : "warning off"); }
    void ParryWindowOpened(UCombatComponentBase* Attacker) { Opened.push_back(Attacker); }
    std::vector<FString> Heard;
    std::vector<UCombatComponentBase*> Opened;
};
QS_IMPLEMENT_CLASS(UEventsTestListener, "VantrelCombatTests")

using namespace CombatTestHelpers;

namespace
{
template <typename... Args>
TScriptDelegate<void(Args...)> Bind(UEventsTestListener* Listener, const char* Name, void (UEventsTestListener::*Method)(Args...))
{
    return TScriptDelegate<void(Args...)>::Create(Listener, FName(Name), Method);
}

class PlayerCombatEventsTest : public PlayerCombatDefenceTest
{
protected:
    void SetUp() override
    {
        // Has to come first: it makes the player's component, the pawn and the configuration that
        // the lines below fill in.
        PlayerCombatDefenceTest::SetUp();
        Focus = NewObject<UVantrelFocusConfig>(World());
        Focus->ActionSlotsGainEffect = UDefenceTestEffect::StaticClass();
        // The gains and factors of this fixture are different primes, so a product names exactly
        // the factors that went into it; one missing or counted twice cannot give the right
        // number.
        Focus->ActionSlotsGainOnHit = 11.0f;
        Focus->ActionSlotsGainOnBlock = 13.0f;
        Focus->ActionSlotsGainOnParry = 17.0f;
        Combat_->FocusConfig = Focus;
        SetAttribute(UCharDevAttributeSet::GetFocusChargesOnHitRegenMultiplierAttribute(), 2.0f);
        SetAttribute(UCharDevAttributeSet::GetFocusChargesOnBlockRegenMultiplierAttribute(), 3.0f);
        SetAttribute(UCharDevAttributeSet::GetFocusChargesOnParryRegenMultiplierAttribute(), 5.0f);
        SetAttribute(UCharDevAttributeSet::GetFocusChargesActiveRegenMultiplierAttribute(), 7.0f);
        // This one lives on the enemy's ability system, not the player's: how much a hit is worth
        // depends on who was hit.
        EnemyPawn->AbilitySystem->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetFocusChargesGainOnHitMultiplierAttribute(), 19.0f);

        auto Action = [this](ECombatActionType Type) {
            auto* Made = NewObject<UCombatAction>(World());
            Made->Type = Type;
            return Made;
        };
        Config->NoneAction = Action(ECombatActionType::None);
        Swing = Action(ECombatActionType::Offensive);
        Swing->ActionSlotGainMultiplier = 23.0f;
        // Three separate objects of the same type, so a test can tell by pointer which action the
        // player answered with.
        Combat_->BlockAction = Action(ECombatActionType::Defensive);
        Combat_->ParryAction = Action(ECombatActionType::Defensive);
        Combat_->OmniBlockAction = Action(ECombatActionType::Defensive);
        Weapon = World()->SpawnActor<AWeaponBase>();
        Weapon->OffenseType = EOffenseType::Weapon;
        CombatTestHelpers::EditWeaponState(*Combat_, [&](FCombatWeaponState& R) { R.SpawnedWeapons[EWeaponSlot::RightHand] = Weapon; });

        EnemyStub = NewObject<UTestAIStub>(World());
        // The stub knows the enemy's pawn, but the enemy's component is not given the stub here.
        // Tests that want hits to reach the agent set Enemy->AIStub themselves.
        EnemyStub->Pawn = EnemyPawn;
    }

    // The player meets the enemy's Left swing with the defence.
    FAttackData Receive(EDefenseType Defense)
    {
        // Skips the choice of a defence, which has its own tests, and leaves only what follows
        // from it. The value stays in force until the next call sets another.
        Combat_->ForcedDefense = Defense;
        FCombatNotifyData Window;
        Window.ActionDirection = EWeaponSwingDirection::Left;
        FAttackData Response;
        Combat_->ReactToHit(Window, AttackFrom(Enemy), Response);
        return Response;
    }
    std::vector<float> Gains() const { return AppliedToPlayer(Tag("Effect.ActionSlotGain")); }
    FOstraAIEvent SuccessfulHit() const
    {
        FOstraAI_AttackHit_Payload Payload;
        Payload.Target = EnemyStub;
        FOstraAIEvent Event;
        Event.EventTag = Tag("OstraAI.Event.SuccessfulHitDealt");
        Event.Payload = FInstancedStruct::Make(Payload);
        return Event;
    }
    FOstraAIEvent NpcAttack(const char* EventTag, bool bWarning, bool bOnPlayer) const
    {
        FCCAIActorAttackPayload Payload;
        Payload.AttackData = AttackFrom(Enemy);
        Payload.bWarning = bWarning;
        Payload.bAttackOnPlayer = bOnPlayer;
        FOstraAIEvent Event;
        Event.EventTag = Tag(EventTag);
        Event.Payload = FInstancedStruct::Make(Payload);
        return Event;
    }

    UVantrelFocusConfig* Focus = nullptr;
    UCombatAction* Swing = nullptr;
    AWeaponBase* Weapon = nullptr;
    UTestAIStub* EnemyStub = nullptr;
};

TEST_F(PlayerCombatEventsTest, ActionSlotGainsFollowTheirTable)
{
    // Regeneration multipliers on hit 2, block 3, parry 5, active 7; gains on hit 11, block 13, parry 17; the enemy's
    // own factor 19; the swing's 23.
    struct FCase
    {
        const char* Name;
        std::function<void()> Act;
        // The gains the act should cause, in order; empty means not even an effect of 0.
        std::vector<float> Expected;
    };
    // Worked out, another NPC's block gives 13 * 3 * 31 = 1209 and the player's own 3 * 13 * 7 =
    // 273, with the active factor 7 where the other takes the caller's 31. The swing that reaches
    // the enemy directly gives 11 * 19 * 23 = 4807, while a hit reported by the AI also carries
    // the 2 and the 7 and gives 67298. The heal passes its amount through unscaled.
    const FCase Cases[] = {
        {"a heal", [&] { Combat_->GainActionSlotsForHeal(29.0f); }, {29.0f}},
        {"another NPC's attack", [&] { Combat_->GainActionSlotsFromOtherNPCsAttack(31.0f); }, {11.0f * 2.0f * 31.0f}},
        {"another NPC's parry", [&] { Combat_->GainActionSlotsFromOtherNPCsDefence(true, 31.0f); }, {17.0f * 5.0f * 31.0f}},
        {"another NPC's block", [&] { Combat_->GainActionSlotsFromOtherNPCsDefence(false, 31.0f); }, {13.0f * 3.0f * 31.0f}},
        {"the player's block", [&] { Receive(EDefenseType::Block); }, {3.0f * 13.0f * 7.0f}},
        {"the player's parry", [&] { Receive(EDefenseType::Parry); }, {5.0f * 17.0f * 7.0f}},
        {"a hit taken", [&] { Receive(EDefenseType::None); }, {}},
        {"a perfect dodge without the perk", [&] { Combat_->OnDodge(Tag("Abilities.UltraDodge")); }, {}},
        {"a perfect dodge with the perk",
         [&] {
             // The tag is added and taken away within the row, so the rows after it run without
             // the perk. A perfect dodge then pays like a parry, 595.
             Pawn->AbilitySystem->AddLooseGameplayTag(Tag("CharDev.PerfectDodgeChargesRestore"));
             Combat_->OnDodge(Tag("Abilities.UltraDodge"));
             Pawn->AbilitySystem->RemoveLooseGameplayTag(Tag("CharDev.PerfectDodgeChargesRestore"));
         },
         {5.0f * 17.0f * 7.0f}},
        {"the player's swing reaching the enemy",
         [&] {
             // AttackFrom puts the player in as target too; the enemy actually reached is the
             // argument of ResolveIncomingAttack.
             Combat_->CurrentAttack = AttackFrom(Combat_);
             Combat_->CurrentAttack.Action = Swing;
             FCombatNotifyData Window;
             Window.WeaponSlot = EWeaponSlot::RightHand;
             Combat_->ResolveIncomingAttack(Window, TWeakObjectPtr<UCombatComponentBase>(Enemy), FVector());
         },
         {11.0f * 19.0f * 23.0f}},
        {"a successful hit the AI reports",
         [&] {
             // The event made by SuccessfulHit() fills in only the target, so the action and the
             // weapon are read from the current attack and must be set before it.
             Combat_->CurrentAttack.Action = Swing;
             Combat_->CurrentAttack.Weapon = Weapon;
             Combat_->OnNPCAttackEvent(SuccessfulHit());
         },
         {2.0f * 11.0f * 7.0f * 19.0f * 23.0f}},
        {"... and without a weapon none", [&] {
             Combat_->CurrentAttack.Action = Swing;
             Combat_->CurrentAttack.Weapon = nullptr;
             Combat_->OnNPCAttackEvent(SuccessfulHit());
         },
         {}},
    };
    for (const FCase& Case : Cases)
    {
        PlayerSpecs.clear();
        Case.Act();
        // Pointwise also compares the lengths, so a surplus or missing gain fails too. FloatEq
        // allows for factors multiplied in another order than the table's.
        EXPECT_THAT(Gains(), testing::Pointwise(testing::FloatEq(), Case.Expected)) << Case.Name;
    }
}

TEST_F(PlayerCombatEventsTest, TheChargedSlotsChooseTheGainMultiplier)
{
    Focus->ChargedSlotMultiplier_1 = 1.5f;
    Focus->ChargedSlotMultiplier_2 = 2.5f;
    Focus->ChargedSlotMultiplier_3 = 3.5f;
    Focus->ChargedSlotMultiplier_4 = 4.5f;
    // Two charged slots would select the third multiplier, 3.5; the 1 that comes back shows that
    // the switch is off.
    SetAttribute(UPlayerAttributeSet::GetChargedActionSlotsAttribute(), 2.0f);
    EXPECT_FLOAT_EQ(Combat_->GetActionSlotGainMultiplier(), 1.0f) << "off unless the configuration asks";
    Focus->bMultiplyActionRegenByChargeSlotMultiplier = true;
    // The whole number of charged slots picks the multiplier: 0.99 still counts as none and takes
    // the first, 2 takes the third, and from 3 on the fourth holds, so 6 gives 4.5 as well.
    const std::pair<float, float> Cases[] = {{0.0f, 1.5f}, {0.99f, 1.5f}, {1.0f, 2.5f}, {2.0f, 3.5f}, {3.0f, 4.5f}, {6.0f, 4.5f}};
    for (const auto& [Charged, Expected] : Cases)
    {
        SetAttribute(UPlayerAttributeSet::GetChargedActionSlotsAttribute(), Charged);
        EXPECT_FLOAT_EQ(Combat_->GetActionSlotGainMultiplier(), Expected) << Charged;
    }
    PlayerSpecs.clear();
    // The loop leaves six charged slots behind, so the heal of 2 is worth 2 * 4.5 = 9.
    Combat_->GainActionSlotsForHeal(2.0f);
    EXPECT_THAT(Gains(), testing::ElementsAre(testing::FloatEq(9.0f)));
}

TEST_F(PlayerCombatEventsTest, AFriendlyCharacterHitGivesNoActionSlotsButCountsAsReached)
{
    Enemy->CurrentAttitude = ECharacterAttitude::Friendly;
    Combat_->CurrentAttack = AttackFrom(Combat_);
    Combat_->CurrentAttack.Action = Swing;
    FCombatNotifyData Window;
    Window.WeaponSlot = EWeaponSlot::RightHand;
    Combat_->ResolveIncomingAttack(Window, TWeakObjectPtr<UCombatComponentBase>(Enemy), FVector());
    // The second pass over the same enemy must not add it to the reached list again.
    Combat_->ResolveIncomingAttack(Window, TWeakObjectPtr<UCombatComponentBase>(Enemy), FVector());
    EXPECT_TRUE(Gains().empty());
    EXPECT_THAT(Combat_->HitWindow.HitActorsThisWindow, testing::ElementsAre(EnemyPawn));
    EXPECT_TRUE(Combat_->GetPotentialNewTargets().empty());
}

TEST_F(PlayerCombatEventsTest, AParriedBossIsNeverStunned)
{
    SetAttribute(UCharDevAttributeSet::GetParryStunChanceAttribute(), 0.5f);
    EXPECT_EQ(Receive(EDefenseType::Parry).Action, Combat_->ParryAction);
    // The double notes the chance and refuses the stun, so the enemy stays unstunned and one entry
    // means the question was asked once.
    EXPECT_THAT(Enemy->StunChances, testing::ElementsAre(0.5f));
    EXPECT_EQ(Combat_->GetCounts().Parries, 1);

    EnemyPawn->AbilitySystem->AddLooseGameplayTag(Tag("Stats.IsBoss"));
    // The list must not grow: for a boss the stun is not even tried.
    Receive(EDefenseType::Parry);
    EXPECT_THAT(Enemy->StunChances, testing::ElementsAre(0.5f)) << "a boss";
    // The boss tag goes first, so that only the stun tag can explain the next refusal.
    EnemyPawn->AbilitySystem->RemoveLooseGameplayTag(Tag("Stats.IsBoss"));
    EnemyPawn->AbilitySystem->AddLooseGameplayTag(Tag("Character.State.Stun"));
    Receive(EDefenseType::Parry);
    EXPECT_THAT(Enemy->StunChances, testing::ElementsAre(0.5f)) << "already stunned";
    // Both of those parries count all the same, boss or stunned: 1 + 2 = 3.
    EXPECT_EQ(Combat_->GetCounts().Parries, 3);

    Receive(EDefenseType::None);
    EXPECT_EQ(Combat_->GetCounts().Parries, 0) << "a hit taken resets the parries";
    EXPECT_EQ(Combat_->GetLastReceivedAttackDirection(), EWeaponSwingDirection::Left);
    EXPECT_TRUE(Combat()->bPlayerEngaged);
    EXPECT_EQ(Combat_->GetLockTarget().Get(), Enemy) << "the attacker becomes the lock target";
}

TEST_F(PlayerCombatEventsTest, APendingParryWindowThatNeverOpensIsDroppedAfterThreeSeconds)
{
    const FCombatTestNpc Other = SpawnEnemy(FVector(0, 200, 0));
    auto* Opening = Cast<UDefenceEnemy>(Other.Pawn->FindComponentByClass<UDefenceEnemy>());
    // This enemy's window opens one second from now, while the first enemy keeps its default of
    // 1e9 and stays shut for the whole test.
    Opening->ParryWindowStart = Now() + 1.0f;
    auto* Listener = NewObject<UEventsTestListener>(World());
    Combat_->PlayerEvents.OnParryWindowOpened.Add(Bind(Listener, "ParryWindowOpened", &UEventsTestListener::ParryWindowOpened));
    const std::vector<UCombatComponentBase*>& Opened = Listener->Opened;

    Combat_->NotifyIncomingAttack(Enemy, AttackFrom(Enemy));
    Combat_->NotifyIncomingAttack(Opening, AttackFrom(Opening));
    EXPECT_EQ(Enemy->SlowdownsStarted, 1);
    Combat_->UpdatePendingParryWindows();
    EXPECT_EQ(Combat_->GetPendingParryWindows().size(), 2u);

    Frame(1.5f);
    Combat_->UpdatePendingParryWindows();
    // At 1.5 s the window due at 1 s has opened, and its attack leaves the waiting list while the
    // other stays.
    EXPECT_THAT(Opened, testing::ElementsAre(Opening));
    // 1.5 + 1.4 = 2.9 s keeps the attack just inside the three seconds; the 0.2 s after it makes
    // 3.1 and drops it.
    Frame(1.4f);
    Combat_->UpdatePendingParryWindows();
    EXPECT_EQ(Combat_->GetPendingParryWindows().size(), 1u) << "2.9 s: still waiting";
    Frame(0.2f);
    Combat_->UpdatePendingParryWindows();
    EXPECT_TRUE(Combat_->GetPendingParryWindows().empty());
    EXPECT_THAT(Opened, testing::ElementsAre(Opening)) << "a dropped window never opens";
    EXPECT_EQ(Combat_->GetAttackers().AttacksOnMe.size(), 2u) << "the attacks themselves are still on";
}

TEST_F(PlayerCombatEventsTest, AnEnemyAttackIsFollowedFromItsAnnouncementToItsEnd)
{
    Combat_->SetLockTarget(Enemy);
    auto* Listener = NewObject<UEventsTestListener>(World());
    Combat_->PlayerEvents.OnLockTargetStartedAttack.Add(Bind(Listener, "LockStarted", &UEventsTestListener::LockStarted));
    Combat_->PlayerEvents.OnEnemyStartedAttack.Add(Bind(Listener, "EnemyStarted", &UEventsTestListener::EnemyStarted));
    Combat_->PlayerEvents.OnLockTargetPerformedAttack.Add(Bind(Listener, "LockPerformed", &UEventsTestListener::LockPerformed));
    Combat_->PlayerEvents.OnEnemyPerformedAttack.Add(Bind(Listener, "EnemyPerformed", &UEventsTestListener::EnemyPerformed));
    Combat_->PlayerEvents.OnLockTargetAttackWarning.Add(Bind(Listener, "Warning", &UEventsTestListener::Warning));
    const std::vector<FString>& Heard = Listener->Heard;

    Combat_->OnNPCAttackEvent(NpcAttack("OstraAI.Event.NPCAttackStarted", false, false));
    EXPECT_TRUE(Heard.empty()) << "neither flag: not for the player";
    Combat_->OnNPCAttackEvent(NpcAttack("OstraAI.Event.NPCAttackStarted", true, true));
    EXPECT_TRUE(Combat_->GetAttackers().bAttackNoticed);
    EXPECT_EQ(Combat_->GetAttackers().Enemy.Get(), Enemy);
    EXPECT_EQ(Combat_->GetAttackers().AttacksOnMe.count(Enemy), 1u);

    // The lock target's own end of attack ends it once; the AI's later report finds nothing bound.
    Enemy->Events.OnAttackFinishedNative.Broadcast(AttackFrom(Enemy));
    EXPECT_EQ(Combat_->GetAttackers().Enemy.Get(), nullptr);
    EXPECT_EQ(Combat_->GetAttackers().AttacksOnMe.count(Enemy), 0u);
    EXPECT_EQ(Enemy->SlowdownsRemoved, 1);
    // Three ends are reported in all, this repeat and the AI's included, yet the list below
    // expects only two pairs of performed notices and a single warning off, as the very last
    // entry.
    Enemy->Events.OnAttackFinishedNative.Broadcast(AttackFrom(Enemy));
    Combat_->OnNPCAttackEvent(NpcAttack("OstraAI.Event.NPCAttackPerformed", false, true));
    EXPECT_THAT(Heard, testing::ElementsAre("lock started", "enemy started", "warning on", "lock performed", "enemy performed", "lock performed",
                                            "enemy performed", "warning off"));
}

TEST_F(PlayerCombatEventsTest, AKillRestoresStaminaAndSaysSoOnlyWithTheStatsSwitch)
{
    // A tenth of 200 stamina is 20 for the player's kill; the sword's 5 and the claws' 7 are
    // bonuses that depend on the victim's damage tags.
    SetAttribute(UCharDevAttributeSet::GetStaminaRegenPercentOnKillAttribute(), 0.1f);
    SetAttribute(UCharacterBaseAttributeSet::GetMaxStaminaAttribute(), 200.0f);
    SetAttribute(UCharDevAttributeSet::GetStaminaRegenerationOnSwordKillAttribute(), 5.0f);
    SetAttribute(UCharDevAttributeSet::GetStaminaRegenerationOnClawsKillAttribute(), 7.0f);
    const FGameplayTag Stamina = Tag("Combat.Damage.Stamina");
    {
        FLogCapture Log;
        Combat_->OnCharacterDied(Enemy, Combat_);
        EXPECT_THAT(AppliedToPlayer(Stamina), testing::ElementsAre(testing::FloatEq(20.0f)));
        EXPECT_FALSE(Log.Contains("Player Stamina regen on kill"));
    }
    EXPECT_EQ(Combat_->GetCounts().Kills, 1);
    // The fixture's TearDown does not reset this switch, so the test itself puts it back below.
    CVarPrintStaminaRegenerationStats->Set("1");
    // The weapon is read from what last damaged the victim, so the tag goes into the enemy's
    // memory, not the player's: 20 + 7 = 27.
    CombatTestHelpers::EditDefenceMemory(*Enemy, [](FCombatDefenceMemory& R) { R.LastDamageTags.AddTag(Tag("OstraAI.Weapon.Claws")); });
    {
        FLogCapture Log;
        // The 20 of the first kill is still on record and would show up beside the 27.
        PlayerSpecs.clear();
        Combat_->OnCharacterDied(Enemy, Combat_);
        EXPECT_THAT(AppliedToPlayer(Stamina), testing::ElementsAre(testing::FloatEq(27.0f)));
        EXPECT_TRUE(Log.Contains("Player Stamina regen on kill: 27.000000"));
    }
    CVarPrintStaminaRegenerationStats->ResetToDefault();

    PlayerSpecs.clear();
    // First the enemy as its own killer, then the player as its own victim: neither may restore
    // stamina or count as a kill.
    Combat_->OnCharacterDied(Enemy, Enemy);
    Combat_->OnCharacterDied(Combat_, Combat_);
    EXPECT_TRUE(AppliedToPlayer(Stamina).empty()) << "not the player's kill";
    EXPECT_EQ(Combat_->GetCounts().Kills, 2);
}

TEST_F(PlayerCombatEventsTest, TheAIEventsWriteTheirTextsAsWritten)
{
    FLogCapture Log;
    Combat_->CurrentAttack = FAttackData();
    Combat_->OnNPCAttackEvent(SuccessfulHit());
    EXPECT_TRUE(Log.Contains("OstraAI.Event.SuccessfulHitDealt: CurrentAttack.Action is NULL (None)"));

    FOstraAI_AttackDefended_Payload Defended;
    Defended.Defender = EnemyStub;
    Defended.DefenseType = Tag("OstraAI.Action.Defense.Parry");
    FOstraAIEvent Event;
    Event.EventTag = Tag("OstraAI.Event.AttackDefended");
    Event.Payload = FInstancedStruct::Make(Defended);
    Combat_->CurrentAttack = AttackFrom(Combat_);
    int32 Ended = 0;
    Combat_->Events.OnAttackEnded.AddLambda([&](const FAttackData&) { ++Ended; });
    // With the switch off only the text is missing; the attack still ends and the defence time is
    // still noted.
    Combat_->OnNPCAttackEvent(Event);
    EXPECT_FALSE(Log.Contains("# Attack parried")) << "only with the stats switch";
    EXPECT_EQ(Ended, 1);
    EXPECT_EQ(Combat_->GetActivityTimes().LastDefenseTime, Now());
    CVarPrintCombatDamageStats->Set("1");
    // The same event again, so the one line counted below belongs to this call and Ended goes to
    // 2.
    Combat_->OnNPCAttackEvent(Event);
    CVarPrintCombatDamageStats->ResetToDefault();
    EXPECT_EQ(Log.Count("# Attack parried"), 1);

    Defended.DefenseType = Tag("OstraAI.Action.Defense.AttackParry");
    // Make copies the payload, so the changed defence type has to be packed again to reach the
    // event.
    Event.Payload = FInstancedStruct::Make(Defended);
    Combat_->OnNPCAttackEvent(Event);
    EXPECT_TRUE(Combat_->GetCounterLatches().bParryStunLatch);
    EXPECT_EQ(Ended, 3) << "an attack parry ends the attack too";
}

TEST_F(PlayerCombatEventsTest, ACriticalHitWithClawsResetsTheHitChain)
{
    Combat_->CurrentAttack.Action = Swing;
    Combat_->CurrentAttack.Weapon = Weapon;
    Combat_->OnNPCAttackEvent(SuccessfulHit());
    Combat_->OnNPCAttackEvent(SuccessfulHit());
    // The chain is kept twice, as the count of a loose tag and as the hit counter attribute, and
    // both are expected to agree.
    EXPECT_EQ(Pawn->AbilitySystem->GetTagCount(Tag("Character.PerformedChainedHits")), 2);
    EXPECT_FLOAT_EQ(Pawn->AbilitySystem->GetNumericAttribute(UCharacterBaseAttributeSet::GetHitCounterAttribute()), 2.0f);

    Combat_->CurrentAttack.AttackTags.AddTag(Tag("Combat.CriticalHit"));
    Combat_->OnNPCAttackEvent(SuccessfulHit());
    EXPECT_EQ(Pawn->AbilitySystem->GetTagCount(Tag("Character.PerformedChainedHits")), 3) << "a sword keeps the chain";
    // Now the weapon is a claw as well as the hit critical, and this hit clears the chain instead
    // of making it 4.
    Weapon->WeaponType = EWeaponType::Claw;
    Combat_->OnNPCAttackEvent(SuccessfulHit());
    EXPECT_EQ(Pawn->AbilitySystem->GetTagCount(Tag("Character.PerformedChainedHits")), 0);

    // The critical tag goes, or the next hit would clear the chain at once and the lapse below
    // would prove nothing.
    Combat_->CurrentAttack.AttackTags = FGameplayTagContainer();
    Combat_->OnNPCAttackEvent(SuccessfulHit());
    Frame(Combat_->GetHitChainResetDelay() + 0.1f);
    EXPECT_EQ(Pawn->AbilitySystem->GetTagCount(Tag("Character.PerformedChainedHits")), 0) << "the chain lapses";
}

TEST_F(PlayerCombatEventsTest, TheCombatNoiseIsReportedAtThePlayer)
{
    // The reported noises are static and shared between tests, so the list is emptied before and
    // after.
    UAISense_Hearing::ClearReportedEvents();
    Combat_->ReportCombatNoise();
    ASSERT_EQ(UAISense_Hearing::GetReportedEvents().size(), 1u);
    // Refers into that list, so it is valid only until the list is cleared at the end.
    const auto& Noise = UAISense_Hearing::GetReportedEvents()[0];
    EXPECT_EQ(Noise.Tag, FName("Combat"));
    EXPECT_EQ(Noise.Loudness, 1.0f);
    EXPECT_EQ(Noise.MaxRange, 0.0f);
    EXPECT_EQ(Noise.Location, Pawn->GetActorLocation());
    UAISense_Hearing::ClearReportedEvents();
}
TEST_F(PlayerCombatEventsTest, ADirectionalBlockAnswersWithItsOwnActionOrTheBlock)
{
    // No action is registered for this attack kind yet, so the plain block stands in.
    EXPECT_EQ(Receive(EDefenseType::SpecialDefense).Action, Combat_->BlockAction);
    auto* Directional = NewObject<UCombatAction>(World());
    Combat_->SpecialDefenseActions[ESpecialAttackType::None] = Directional;
    EXPECT_EQ(Receive(EDefenseType::SpecialDefense).Action, Directional);
    // The lookup itself has no such fallback: a kind with no entry gives null, and the caller has
    // to deal with it.
    EXPECT_EQ(Combat_->GetSpecialDefenseAction(ESpecialAttackType::Grab), nullptr);
}

TEST_F(PlayerCombatEventsTest, TheCombatModesImpactShakeStartsOnThePlayersCamera)
{
    auto* Camera = Cast<UCameraComponent>(Pawn->AddComponentByClass(UCameraComponent::StaticClass()));
    auto* Mode = NewObject<UCombatMode>(World());
    // The shake is looked up by mode, so the configuration's entry and the component's current
    // mode have to name the same one.
    Config->CombatModes[ECombatModeType::Sword] = Mode;
    { auto Record = Combat_->GetCombatModeState(); Record.Mode = ECombatModeType::Sword; Combat_->SetCombatModeState(Record); }
    Combat_->ShakeCamera();
    EXPECT_TRUE(Camera->GetStartedShakes().empty()) << "no shake class";
    // The asset field also takes a class that is no shake; such a one must be turned down without
    // starting anything.
    Mode->ImpactCameraShakeAsset = UCombatMode::StaticClass();
    Combat_->ShakeCamera();
    EXPECT_TRUE(Camera->GetStartedShakes().empty()) << "not a camera shake";
    Mode->ImpactCameraShakeAsset = UCameraShakeBase::StaticClass();
    Combat_->ShakeCamera();
    ASSERT_EQ(Camera->GetStartedShakes().size(), 1u);
    EXPECT_EQ(Camera->GetStartedShakes()[0].Scale, 1.0f);
    EXPECT_EQ(Camera->GetStartedShakes()[0].PlaySpace, ECameraShakePlaySpace::CameraLocal);
}

TEST_F(PlayerCombatEventsTest, ALandedHitReachesTheDefendersActiveAgentAndThePlayersAsAnAttackHit)
{
    // The switch is process-wide, so the last line of the test turns it back to 0.
    FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 1");
    Enemy->AIStub = EnemyStub;
    // The swing's damage row, which the victim's damaged reaction takes from the payload.
    Config->CombatActionDamages = NewObject<UDataTable>(Config);
    Config->CombatActionDamages->SetRowStruct(FCombatActionDamage::StaticStruct());
    FCombatActionDamage Row;
    Row.DamageMultiplier = 0.75f;
    Config->CombatActionDamages->AddRow(FName("Swing"), Row);
    const auto SwingRow = [this](const char* Row) {
        // The handle is reached through the class's property list by name and written in place;
        // the name has to match the property exactly.
        UCombatAction::StaticClass()->FindPropertyByName("DamageTableRowHandle")->ValuePtr<FDamagesTableRowHandle>(Swing)->RowName = FName(Row);
    };
    SwingRow("Swing");
    FCombatNotifyData Window;
    Window.WeaponSlot = EWeaponSlot::RightHand;
    const FVector Impact(10.0, 20.0, 30.0);
    const auto Hits = [this, &Window, &Impact]() {
        AI()->Reported.clear();
        // Makes each call a new window; otherwise the enemy would still be listed as reached from
        // the call before.
        Combat_->HitWindow.HitActorsThisWindow.clear();
        Combat_->CurrentAttack = AttackFrom(Combat_);
        Combat_->CurrentAttack.Action = Swing;
        Combat_->ResolveIncomingAttack(Window, TWeakObjectPtr<UCombatComponentBase>(Enemy), Impact);
        std::vector<std::pair<UOstraAIStub*, FOstraAIEvent>> Result;
        for (const auto& Reported : AI()->Reported)
        {
            // Other events may be reported along the way; only the hits are kept, in the order
            // they were sent.
            if (Reported.Event.EventTag == Tag("OstraAI.Event.AttackHit"))
                Result.emplace_back(Reported.Stub.Get(), Reported.Event);
        }
        return Result;
    };

    const auto Landed = Hits();
    ASSERT_EQ(Landed.size(), 2u);
    EXPECT_EQ(Landed[0].first, EnemyStub) << "the victim first";
    EXPECT_EQ(Landed[1].first, PlayerStub);
    const auto* Payload = Landed[0].second.Payload.GetPtr<FOstraAI_AttackHit_Payload>();
    ASSERT_NE(Payload, nullptr);
    EXPECT_EQ(Payload->Attacker.Get(), PlayerStub);
    EXPECT_EQ(Payload->Target.Get(), EnemyStub);
    EXPECT_EQ(Payload->HitLocation, Impact);
    EXPECT_EQ(Payload->AttackType, Tag("OstraAI.AttackHitPayload.AttackType.Melee.Swing"));
    EXPECT_EQ(Payload->OverlappingWeaponActor.Get(), Weapon);
    EXPECT_EQ(Payload->Damage, 0.75f) << "the swing's damage for the player";
    // The handle now names a row that is not in the table. The hit is still reported, with damage
    // 0.
    SwingRow("NoSuchRow");
    const auto Unlisted = Hits();
    ASSERT_FALSE(Unlisted.empty());
    EXPECT_EQ(Unlisted[0].second.Payload.GetPtr<FOstraAI_AttackHit_Payload>()->Damage, 0.0f) << "an action without a damage row";

    EnemyStub->bHasDefinition = false;
    // With the victim's agent out, the player's agent gets no report either, though nothing about
    // it changed.
    EXPECT_TRUE(Hits().empty()) << "an agent the AI does not run";
    // Restored, so the attitude alone is left to explain the next empty result.
    EnemyStub->bHasDefinition = true;
    Enemy->CurrentAttitude = ECharacterAttitude::Friendly;
    EXPECT_TRUE(Hits().empty()) << "a friend is not hit";
    FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 0");
}

TEST_F(PlayerCombatEventsTest, AnOpenWorldKillingHitReachesAnAgentOutOfCombatAsAStrongClawAttackFromAbove)
{
    auto* Mode = NewObject<UCombatMode>(World());
    // A stand-in distance tag from 150 units on (the enemy stands 200 units away).
    Mode->TagsByDistance = {{150.0f, Tag("Combat.ComboAttack")}};
    // Only hand-to-hand gets a mode entry; the table's last row uses None, for which no attack is
    // expected.
    Config->CombatModes[ECombatModeType::HandToHand] = Mode;
    Enemy->AIStub = EnemyStub;
    const FGameplayTagContainer HitTags(Tag("OstraAI.Action.Reaction.HitFromWorldDirection"));
    struct FCase
    {
        const char* Name;
        bool bWillDie;
        bool bAgentFighting;
        ECombatModeType Mode;
        bool bAttackSent;
    };
    // Each row after the first takes away one condition of the attack: the kill, the agent being
    // out of combat, the combat mode. So all three are needed.
    const FCase Cases[] = {
        {"a killing hit on an agent out of combat", true, false, ECombatModeType::HandToHand, true},
        {"a hit that does not kill", false, false, ECombatModeType::HandToHand, false},
        {"an agent already fighting", true, true, ECombatModeType::HandToHand, false},
        {"no combat mode", true, false, ECombatModeType::None, false},
    };
    for (const FCase& Case : Cases)
    {
        AI()->Reported.clear();
        EnemyStub->DynamicActions.clear();
        EnemyStub->bInCombat = Case.bAgentFighting;
        { auto Record = Combat_->GetCombatModeState(); Record.Mode = Case.Mode; Combat_->SetCombatModeState(Record); }
        // The current attack has to be filled in, or its being cleared afterwards would prove
        // nothing.
        Combat_->CurrentAttack = AttackFrom(Enemy);
        Combat_->CurrentAttack.Action = Swing;

        Combat_->OnOpenWorldAbilityHit(EnemyPawn, Case.bWillDie, HitTags);

        // The reaction is asked of the agent in all four rows, whether or not an attack event goes
        // with it.
        EXPECT_THAT(EnemyStub->DynamicActions, testing::ElementsAre(HitTags)) << Case.Name;
        EXPECT_TRUE(Combat_->CurrentAttack.IsEmpty() && !Combat_->CurrentAttack.Target) << Case.Name << ": the current attack is cleared";
        ASSERT_EQ(AI()->Reported.size(), Case.bAttackSent ? 1u : 0u) << Case.Name;
        if (!Case.bAttackSent)
        {
            continue;
        }
        const FOstraAIEvent& Event = AI()->Reported[0].Event;
        EXPECT_EQ(AI()->Reported[0].Stub.Get(), EnemyStub);
        EXPECT_EQ(Event.EventTag, Tag("OstraAI.Event.AttackHit"));
        const auto* Payload = Event.Payload.GetPtr<FOstraAI_AttackHit_Payload>();
        ASSERT_NE(Payload, nullptr);
        EXPECT_EQ(Payload->Attacker.Get(), PlayerStub);
        EXPECT_EQ(Payload->HitLocation, Pawn->GetActorLocation());
        FGameplayTagContainer Expected(Tag("OstraAI.Weapon.Claws"));
        Expected.AddTag(Tag("OstraAI.Strength.Strong"));
        Expected.AddTag(Tag("OstraAI.Direction.Top"));
        EXPECT_EQ(Payload->ActionTags, Expected);
        const FAttackData* Attack = Payload->AttackData.GetPtr<FAttackData>();
        ASSERT_NE(Attack, nullptr);
        // The swing that was current is not passed on: the attack is built anew, with no action
        // and an instance ID of -1.
        EXPECT_EQ(Attack->Action, nullptr);
        EXPECT_EQ(Attack->Target, Enemy);
        EXPECT_EQ(Attack->Direction, EWeaponSwingDirection::Top);
        EXPECT_EQ(Attack->PlayedAttackMontageInstanceID, -1);
        EXPECT_EQ(Attack->AttackType, EAttackType::First);
        EXPECT_EQ(Attack->TimePerformed, World()->GetTimeSeconds());
        // The combo tag comes from the distance table: the enemy's 200 units are past the entry at
        // 150. The direction tag follows the Top swing.
        FGameplayTagContainer AttackTags(Tag("Combat.ComboAttack"));
        AttackTags.AddTag(Tag("Combat.ActionDirection.Top"));
        EXPECT_EQ(Attack->AttackTags, AttackTags);
    }
    // Without an agent the hit changes nothing but the current attack.
    Enemy->AIStub = nullptr;
    AI()->Reported.clear();
    { auto Record = Combat_->GetCombatModeState(); Record.Mode = ECombatModeType::HandToHand; Combat_->SetCombatModeState(Record); }
    Combat_->OnOpenWorldAbilityHit(EnemyPawn, true, HitTags);
    Combat_->OnOpenWorldAbilityHit(nullptr, true, HitTags);
    EXPECT_TRUE(AI()->Reported.empty());
}

TEST_F(PlayerCombatEventsTest, TheStatisticsShowWhatAHitABlockAndAParryRestore)
{
    // Regeneration multipliers on hit 2, block 3, parry 5, active 7; gains on hit 11, block 13, parry 17.
    const FAttackActivationChargeRestorationValue OnHit;
    const FBlockActivationChargeRestorationValue OnBlock;
    const FParryActivationChargeRestorationValue OnParry;
    // Worked out: 154 for a hit, 273 for a block and 595 for a parry. The enemy's 19 and the
    // swing's 23 are left out, as no particular hit is involved.
    EXPECT_FLOAT_EQ(OnHit.GetValue(Pawn), 2.0f * 11.0f * 7.0f);
    EXPECT_FLOAT_EQ(OnBlock.GetValue(Pawn), 3.0f * 13.0f * 7.0f);
    EXPECT_FLOAT_EQ(OnParry.GetValue(Pawn), 5.0f * 17.0f * 7.0f);
    // The charged-slot multiplier is not part of what the screen shows.
    Focus->bMultiplyActionRegenByChargeSlotMultiplier = true;
    // A factor of 10 would show at once: 1540 instead of 154.
    Focus->ChargedSlotMultiplier_1 = 10.0f;
    EXPECT_FLOAT_EQ(OnHit.GetValue(Pawn), 2.0f * 11.0f * 7.0f);

    // No pawn, no configuration, no possessed player: each gap gives 0 and not an error.
    EXPECT_EQ(OnHit.GetValue(nullptr), 0.0f);
    Combat_->FocusConfig = nullptr;
    EXPECT_EQ(OnBlock.GetValue(Pawn), 0.0f) << "no focus configuration";
    // The configuration goes back first, so that the lost possession is the only reason for the
    // next 0.
    Combat_->FocusConfig = Focus;
    // The same pawn is passed as before; what makes the difference is that the controller no
    // longer possesses it.
    World()->GetFirstPlayerController()->UnPossess();
    EXPECT_EQ(OnParry.GetValue(Pawn), 0.0f) << "no player pawn";
}
} // namespace
