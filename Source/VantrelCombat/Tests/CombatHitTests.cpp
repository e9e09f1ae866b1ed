// The attacker's side of a hit: which contacts count, the routes to the AI, to creatures and to the defender's
// answer, the damage and the events after each kind of response; the single-hit sweep.
#include "BasicForceFeedbackBehavior.h"
#include "CombatExchangeFixture.h"
#include "Components/PlayerCombatComponent.h"
#include "Core/Log.h"
#include "Data/CombatAction.h"
#include "Framework/BoxComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/World.h"
#include "GamepadVibrationDouble.h"
#include "Items/ItemWeaponDataAsset.h"
#include "OstraAIPayloads.h"
#include "Content/Curves.h"
#include "Framework/BodySetup.h"
#include "Physics/PhysScene.h"
#include "Framework/TimelineComponent.h"
#include "Settings/CombatConfig.h"

#include <gmock/gmock.h>

namespace
{
// The player's kind with the decision the test sets and an answer of its own to special defences.
class UExchangePlayer : public UPlayerCombatComponent
{
    QS_CLASS(UExchangePlayer, UPlayerCombatComponent)
public:
    // Both arguments are ignored, so the answer depends neither on the player's state nor on the
    // timing of the attack. A test picks the defence by writing Defense before the hit.
    EDefenseType GetDefenseTypeForAttack(const FCombatNotifyData&, const FAttackData&) const override { return Defense; }
    // Returns the one action for whatever special attack is asked about; it is null until a test
    // sets it.
    UCombatAction* GetSpecialDefenseAction(ESpecialAttackType) const override { return Special; }
    EDefenseType Defense = EDefenseType::None;
    UCombatAction* Special = nullptr;
};
} // namespace

#include "Object/ClassRegistration.h"
#include "CombatTestHelpers.h"
// Registration stands at file scope, between the two halves of the unnamed namespace, and after
// the class is complete. The player test adds the component through StaticClass.
QS_IMPLEMENT_CLASS(UExchangePlayer, "VantrelCombatTests")

namespace
{
class CombatHitTest : public CombatExchangeTest
{
protected:
    // The fixture's own set-up runs first, then the list of hit montages is replaced as a whole.
    // That leaves the defender a single hit montage, matched to the Right direction, which is the
    // direction the test swing carries.
    void SetUp() override
    {
        CombatExchangeTest::SetUp();
        Defender.Animations->Hits.AnimMontages = {MakeMontage(FGameplayTagQuery::MakeQuery_MatchTag(Tag("Combat.ActionDirection.Right")), {}, nullptr, "Animation.Hit")};
    }
    // Reads a counter that keeps running through a test. A test that wants the count of one step
    // either sets it to zero first or expects the running total.
    int32 Reactions() const { return Defender.Combat->Reactions; }
};

TEST_F(CombatHitTest, OnlyCountedContactsReachTheDefender)
{
    int32 Phased = 0;
    // A contact adds one only if both the attacker and the target are the right ones, so an event
    // with swapped or wrong arguments shows up as a missing count.
    Attacker.Combat->Events.OnAttackPhasedThrough.AddLambda([&](ACharacter* By, AActor* Target) { Phased += By == Attacker.Character && Target == Defender.Character; });
    OpenWindow(Swing);

    Overlap(Attacker.Character);
    EXPECT_EQ(Reactions(), 0) << "the owner";
    // Two reports of the same contact stand for two colliders touching one body. The open window
    // remembers whom it reached, so the second report adds nothing.
    Overlap(Defender.Character);
    Overlap(Defender.Character);
    EXPECT_EQ(Reactions(), 1) << "once per window, whatever collider reports it";
    EXPECT_TRUE(Attacker.Combat->GetWindows().bAttackLandedHit);

    // A later window of the same attack: a hitbox hits again, a sweep never does.
    CloseWindow();
    OpenWindow(Swing);
    // The sweep is tried before the hitbox on purpose. Its refusal must not list the defender as
    // reached in this window, or the hitbox contact that follows would be dropped and the count
    // would stay at 1 instead of 2.
    Overlap(Defender.Character, false);
    EXPECT_EQ(Reactions(), 1) << "the sweep passes over a defender hit in an earlier window";
    Overlap(Defender.Character, true);
    EXPECT_EQ(Reactions(), 2);

    struct FCase
    {
        const char* Name;
        // Arrange and Undo are a pair: what a row puts on either fighter must come off again, as
        // the fighters are shared by the rows after it.
        std::function<void()> Arrange;
        std::function<void()> Undo;
        int32 ExpectedReactions;
        int32 ExpectedPhased;
    };
    // Bullet time is a tag on the attacker, invincibility and death are tags on the defender, so
    // the rows need both ability systems.
    UAbilitySystemComponent* Own = Attacker.Character->AbilitySystem;
    UAbilitySystemComponent* Theirs = Defender.Character->AbilitySystem;
    // The rows show which rule beats which. Untargetable and dead defenders drop out silently,
    // with no phased-through event. Invincibility also stops the hit but raises that event. Bullet
    // time on the attacker cancels invincibility, giving one reaction and no event, unless the
    // defender is invisible as well, which brings back the phased-through result.
    const FCase Cases[] = {
        {"untargetable", [&] { CombatTestHelpers::SetWindow(*Defender.Combat, &FCombatWindows::bUntargetable, true); }, [&] { CombatTestHelpers::SetWindow(*Defender.Combat, &FCombatWindows::bUntargetable, false); }, 0, 0},
        {"dead", [&] { Theirs->AddLooseGameplayTag(Tag("Character.State.Dead")); }, [&] { Theirs->RemoveLooseGameplayTag(Tag("Character.State.Dead")); }, 0, 0},
        {"invincible", [&] { Theirs->AddLooseGameplayTag(Tag("Effect.Invincibility")); }, [&] { Theirs->RemoveLooseGameplayTag(Tag("Effect.Invincibility")); }, 0, 1},
        {"invincible against bullet time",
         [&] {
             Theirs->AddLooseGameplayTag(Tag("Effect.Invincibility"));
             Own->AddLooseGameplayTag(Tag("Character.State.BulletTime"));
         },
         [&] {
             Theirs->RemoveLooseGameplayTag(Tag("Effect.Invincibility"));
             Own->RemoveLooseGameplayTag(Tag("Character.State.BulletTime"));
         },
         1, 0},
        {"invincible and invisible against bullet time",
         [&] {
             Theirs->AddLooseGameplayTag(Tag("Effect.Invincibility"));
             Own->AddLooseGameplayTag(Tag("Character.State.BulletTime"));
             CombatTestHelpers::SetBodyEffects(*Defender.Combat, &FCombatBodyEffects::bCharacterInvisible, true);
         },
         [&] {
             Theirs->RemoveLooseGameplayTag(Tag("Effect.Invincibility"));
             Own->RemoveLooseGameplayTag(Tag("Character.State.BulletTime"));
             CombatTestHelpers::SetBodyEffects(*Defender.Combat, &FCombatBodyEffects::bCharacterInvisible, false);
         },
         0, 1},
    };
    for (const FCase& Case : Cases)
    {
        // A fresh window for each row: the window left open above has already reached the
        // defender, and a further contact in it would count for nothing whatever the row arranges.
        CloseWindow();
        OpenWindow(Swing);
        Defender.Combat->Reactions = 0;
        // The event handler holds Phased by reference, so setting it to zero here restarts the
        // count without binding again.
        Phased = 0;
        Case.Arrange();
        Overlap(Defender.Character);
        EXPECT_EQ(Reactions(), Case.ExpectedReactions) << Case.Name;
        EXPECT_EQ(Phased, Case.ExpectedPhased) << Case.Name;
        // The checks above are EXPECT and not ASSERT, so a failing row still gets here and leaves
        // no tag behind for the next one.
        Case.Undo();
    }
}

TEST_F(CombatHitTest, AnActorWithoutCombatComponentIsHitAsACreatureUnlessDead)
{
    // The creature is a plain actor for this purpose: the contact finds no combat component on it
    // and takes the creature route, with its own event and its own list of those hit.
    auto* Creature = World()->SpawnActor<AExchangeCreature>(nullptr, FTransform(FRotator(), FVector(60, 0, 0)));
    int32 CreatureHits = 0;
    Attacker.Combat->Events.OnCreatureHit.AddLambda([&](UOstraAIStub*, AActor* Hit) { CreatureHits += Hit == Creature; });
    OpenWindow(Swing);
    Overlap(Creature);
    EXPECT_EQ(CreatureHits, 1);
    // The creature is told the kind of weapon, not the weapon itself, and the weapon records a
    // single impact for the contact.
    EXPECT_THAT(Creature->WeaponHits, testing::ElementsAre(Attacker.Weapon->GetWeaponKindTag()));
    EXPECT_THAT(Attacker.Weapon->Impacts, testing::ElementsAre(true));

    Creature->bIgnoresHits = true;
    Overlap(Creature);
    EXPECT_EQ(CreatureHits, 1) << "a creature that ignores hits";

    Creature->AbilitySystem->AddLooseGameplayTag(Tag("Character.State.Dead"));
    // The list still holds the creature from the first hit. It is emptied here so that finding it
    // empty after the contact proves the dead creature was never added.
    Attacker.Combat->CreaturesHit.clear();
    Overlap(Creature);
    EXPECT_TRUE(Attacker.Combat->CreaturesHit.empty()) << "a dead creature is not hit at all";
}

// When both fighters have an AI stub, the hit leaves as an event to the AI subsystem and the
// defender's component does not react. The rows check which tags the attack carries in that event.
TEST_F(CombatHitTest, AnNpcHittingAStubAIDefenderTellsTheAIWithTheAttacksTags)
{
    auto* AttackerStub = NewObject<UTestAIStub>(World());
    auto* DefenderStub = NewObject<UTestAIStub>(World());
    Attacker.Combat->AIStub = AttackerStub;
    Defender.Combat->AIStub = DefenderStub;
    // Marks the defender as run by the stub AI; the stub pointer set above is what the report is
    // addressed to.
    Defender.Combat->bStub = true;
    struct FCase
    {
        const char* Name;
        bool bCritical, bInstantKill, bWeakSpotOnTarget;
        bool bExpectCritical, bExpectInstantKill;
    };
    const FCase Cases[] = {
        {"a plain hit drops a stale critical tag", false, false, false, false, false},
        {"a critical hit", true, false, false, true, false},
        {"a weak spot of the attack's target", false, false, true, true, false},
        {"an instant kill", false, true, false, false, true},
    };
    for (const FCase& Case : Cases)
    {
        // Emptied for each row, so that the size check means one report per hit and index 0 is
        // this row's report.
        AI()->Reported.clear();
        OpenWindow(Swing);
        // Each row starts with a critical tag already on the attack. The first row expects it
        // gone, so the tag has to be worked out anew for each hit and not just added when the hit
        // is critical.
        Attacker.Combat->CurrentAttack.AttackTags.AddTag(Tag("Combat.CriticalHit"));
        if (Case.bWeakSpotOnTarget)
        {
            // A weak spot arrives as a tag on the attack and not through bCritical. It makes the
            // hit critical even though the flag is false in that row.
            Attacker.Combat->CurrentAttack.AttackTags.AddTag(Tag("OstraAI.Action.Attribute.ConsumeWeakSpot"));
        }
        Attacker.Combat->bCritical = Case.bCritical;
        Attacker.Combat->bInstantKill = Case.bInstantKill;
        Overlap(Defender.Character);
        CloseWindow();

        // An ASSERT, because the lines below index the list and would read past its end if nothing
        // was reported.
        ASSERT_EQ(AI()->Reported.size(), 1u) << Case.Name;
        const FOstraAIEvent& Event = AI()->Reported[0].Event;
        EXPECT_EQ(AI()->Reported[0].Stub.Get(), DefenderStub) << Case.Name;
        EXPECT_EQ(Event.EventTag, Tag("OstraAI.Event.AttackHit")) << Case.Name;
        const auto* Payload = Event.Payload.GetPtr<FOstraAI_AttackHit_Payload>();
        ASSERT_NE(Payload, nullptr) << Case.Name;
        EXPECT_EQ(Payload->AttackType, Tag("OstraAI.AttackHitPayload.AttackType.Melee.Swing")) << Case.Name;
        EXPECT_EQ(Payload->Attacker.Get(), AttackerStub) << Case.Name;
        EXPECT_EQ(Payload->OverlappingWeaponActor.Get(), Attacker.Weapon) << Case.Name;
        EXPECT_EQ(Payload->HitLocation, FVector(50, 0, 0)) << Case.Name;
        // Both tags are compared in both directions: present when the row expects them and absent
        // when it does not. An instant kill is not reported as critical.
        EXPECT_EQ(Payload->ActionTags.HasTagExact(Tag("Combat.CriticalHit")), Case.bExpectCritical) << Case.Name;
        EXPECT_EQ(Payload->ActionTags.HasTagExact(Tag("Combat.AttackInstantKill")), Case.bExpectInstantKill) << Case.Name;
        // The attack itself travels inside the payload, so the AI can read the action that hit;
        // here it must be the swing.
        ASSERT_NE(Payload->AttackData.GetPtr<FAttackData>(), nullptr) << Case.Name;
        EXPECT_EQ(Payload->AttackData.GetPtr<FAttackData>()->Action, Swing) << Case.Name;
        EXPECT_EQ(Reactions(), 0) << "the AI answers for its defender";
        // Keeps the weak-spot tag of the third row out of the fourth, which expects no critical
        // tag.
        Attacker.Combat->CurrentAttack.AttackTags = FGameplayTagContainer();
    }

    // The hit is felt: the named row of the vibration table, else the effect asset itself.
    auto* Vibration = Cast<UTestGamepadVibration>(UGamepadVibrationSubsystem::Get(World()));
    ASSERT_NE(Vibration, nullptr);
    // The object's name matters, because the vibration double records a played asset by name and
    // the check below compares that text.
    auto* Behaviour = NewObject<UBasicForceFeedbackBehavior>(World(), nullptr, "HitRumble");
    Attacker.Combat->OnAttackHitEffect = Behaviour;
    // The asset stays set while the row name is set too, so the first hit shows that the name
    // takes precedence. Once the name is emptied, the second hit falls back to the asset.
    CombatTestHelpers::SetProperty(*Attacker.Combat, "OnAttackHitEffectName", FName("HitRow"));
    OpenWindow(Swing);
    Overlap(Defender.Character);
    CloseWindow();
    CombatTestHelpers::SetProperty(*Attacker.Combat, "OnAttackHitEffectName", FName());
    OpenWindow(Swing);
    Overlap(Defender.Character);
    CloseWindow();
    // The list is exact in order and number: two felt hits, two entries. The four hits of the
    // table, made with no effect set, left none.
    EXPECT_THAT(Vibration->Played, testing::ElementsAre("row HitRow", "behaviour HitRumble"));

    // A friendly agent is not attacked.
    AI()->Reported.clear();
    // Only the attitude changes here: the attacker's stub now sees the defender's stub as
    // friendly, and the same contact that was reported in each row above is reported no more.
    AttackerStub->TowardsPlayer = DefenderStub;
    AttackerStub->AttitudeTowardsPlayer = EOstraAIAttitude::Friendly;
    OpenWindow(Swing);
    Overlap(Defender.Character);
    EXPECT_TRUE(AI()->Reported.empty());
}

// One hit is played through for each kind of answer, with recorders on the defender's events.
// ElementsAre with a single name checks two things at once: the right event was raised, and no
// other event came with it.
TEST_F(CombatHitTest, EachResponseRaisesItsOwnEventWithTheSoundsAndAResponseWithoutActionNothing)
{
    Defender.Combat->OmniBlockAction = OmniBlock;
    std::vector<FString> Raised;
    auto Record = [&](const char* Name) {
        // Name is captured by value because the parameter of Record is gone by the time the event
        // fires. The rest is held by reference and lives until the test ends.
        return [&, Name](FGameplayTag AttackSound, FGameplayTag DefenceSound, ACharacter* By, ACharacter* On) {
            const bool bRight = AttackSound == Attacker.Weapon->WeaponSoundTag && DefenceSound == Defender.Weapon->WeaponSoundTag && By == Attacker.Character &&
                                On == Defender.Character;
            // Wrong arguments change the recorded text, so they fail the same comparison that
            // checks the event's name.
            Raised.push_back(FString(Name) + (bRight ? "" : " with wrong arguments"));
        };
    };
    Defender.Combat->Events.OnBlockedNative.AddLambda(Record("blocked"));
    Defender.Combat->Events.OnParriedNative.AddLambda(Record("parried"));
    Defender.Combat->Events.OnAttackParriedNative.AddLambda(Record("attack-parried"));
    Defender.Combat->Events.OnOmniBlockedNative.AddLambda(Record("omni-blocked"));
    // The hit-taken event has a shape of its own: strength, the attacker's sound only, armour and
    // the stun flag. It therefore cannot share the recorder above.
    Defender.Combat->Events.OnHitTakenNative.AddLambda([&](uint8 Strength, FGameplayTag Sound, uint8 Armour, ACharacter* By, ACharacter* On, bool bStunned) {
        const bool bRight = Strength == uint8(EAttackStrength::Light) && Sound == Attacker.Weapon->WeaponSoundTag && Armour == 0 && By == Attacker.Character &&
                            On == Defender.Character && !bStunned;
        Raised.push_back(bRight ? "hit" : "hit with wrong arguments");
    });
    int32 Impacts = 0;
    Attacker.Combat->Events.OnAttackImpact.AddLambda([&](const FAttackData&, const FAttackData&) { ++Impacts; });
    // Fists on both sides, so that the attack-parry holds.
    Defender.Weapon->OffenseType = Attacker.Weapon->OffenseType = EOffenseType::Unarmed;
    Defender.Weapon->WeaponType = Attacker.Weapon->WeaponType = EWeaponType::Fist;

    struct FCase
    {
        EDefenseType Decision;
        const char* Expected;
    };
    const FCase Cases[] = {
        {EDefenseType::Block, "blocked"},
        {EDefenseType::Parry, "parried"},
        {EDefenseType::AttackParry, "attack-parried"},
        {EDefenseType::OmniBlock, "omni-blocked"},
        {EDefenseType::None, "hit"},
    };
    for (const FCase& Case : Cases)
    {
        Raised.clear();
        Applied.clear();
        // The answer to the previous row may have moved the defender into another state, so each
        // row starts again from Idle.
        Defender.Combat->SetCurrentState(ECombatState::Idle);
        Defender.Combat->Defense = Case.Decision;
        OpenWindow(Swing);
        Overlap(Defender.Character);
        CloseWindow();
        EXPECT_THAT(Raised, testing::ElementsAre(Case.Expected)) << Case.Expected;
        // Only the undefended hit is held to reach the defender with an effect; the defended rows
        // are checked by their event alone.
        if (Case.Decision == EDefenseType::None)
        {
            EXPECT_GT(EffectsOn(Defender), 0) << "the damage reached the defender";
        }
    }
    // One impact for each of the five rows, so a defended hit counts as an impact as much as a
    // taken one.
    EXPECT_EQ(Impacts, 5);
    EXPECT_EQ(Attacker.Weapon->Impacts.size(), 5u);

    // The same hit when the configuration names no NoneAction: the response has no action.
    Config->NoneAction = nullptr;
    Raised.clear();
    // The decision is still None from the last row of the table, so this is the same undefended
    // hit with only the configuration changed.
    Defender.Combat->SetCurrentState(ECombatState::Idle);
    OpenWindow(Swing);
    Applied.clear(); // the window's own stamina cost
    Overlap(Defender.Character);
    EXPECT_TRUE(Raised.empty());
    EXPECT_EQ(EffectsOn(Defender), 0);
    EXPECT_EQ(EffectsOn(Attacker), 0);
    EXPECT_EQ(Impacts, 5);
    EXPECT_EQ(Defender.Combat->Reactions, 6) << "the defender still reacted";

    // A defender that gives no answer at all (run by the stub AI, hit by the player) leaves no stale response.
    Config->NoneAction = NoneAction;
    // A blocked hit comes first, so that the attacker really holds a response. Without it the null
    // action expected at the end would prove nothing about a stale one.
    Defender.Combat->Defense = EDefenseType::Block;
    CloseWindow();
    OpenWindow(Swing);
    Overlap(Defender.Character);
    ASSERT_EQ(Attacker.Combat->GetOpponentResponse().Action, Block);
    Defender.Combat->bStub = true;
    Raised.clear();
    CloseWindow();
    OpenWindow(Swing);
    Applied.clear();
    Overlap(Defender.Character);
    EXPECT_TRUE(Raised.empty());
    EXPECT_EQ(EffectsOn(Defender), 0);
    // The Block action seen before the switch to the stub AI is gone: a hit without an answer
    // empties the response instead of keeping the last one.
    EXPECT_EQ(Attacker.Combat->GetOpponentResponse().Action, nullptr);
}

TEST_F(CombatHitTest, TheSingleHitSweepHitsEveryoneInReachOnceAndEnds)
{
    // The second fighter stands at x 130, turned back towards the attacker. With a trace distance
    // of 200 the sweep has to pass the first defender to find this one.
    auto* Second = World()->SpawnActor<AExchangeCharacter>(nullptr, FTransform(FRotator(0.0, 180.0, 0.0), FVector(130, 0, 0)));
    auto* SecondCombat = Cast<UExchangeFighter>(Second->AddComponentByClass(UExchangeFighter::StaticClass()));
    Config->SingleHitTraceDistance = 200.0f;
    Config->SingleHitTraceRadius = 15.0f;
    // The attack montage plays with its window ahead.
    UAnimMontage* Montage = MakeMontage(FGameplayTagQuery(), {{0.5f, 0.2f}}, Swing);
    Attacker.Anim->Montage_Play(Montage);
    // The attack is set by hand and no window is opened, so the open window and the direction
    // checked below can only come from the sweep's own notify.
    Attacker.Combat->CurrentAttack = AttackOf(Swing);

    Attacker.Combat->OnSingleHitAnimNotifyBegin(FSingleHitNotifyData(), Montage);
    EXPECT_EQ(Reactions(), 1);
    EXPECT_EQ(SecondCombat->Reactions, 1);
    EXPECT_EQ(Attacker.Combat->CurrentAttack.Direction, EWeaponSwingDirection::Right) << "the window's direction";
    EXPECT_TRUE(Attacker.Combat->GetWindows().bAttackHitWindowOpen);

    // Nobody in reach: the window is not taken over.
    CombatTestHelpers::SetWindow(*Attacker.Combat, &FCombatWindows::bAttackHitWindowOpen, false);
    Config->SingleHitTraceDistance = 10.0f;
    Attacker.Combat->OnSingleHitAnimNotifyBegin(FSingleHitNotifyData(), Montage);
    EXPECT_FALSE(Attacker.Combat->GetWindows().bAttackHitWindowOpen);
}

TEST_F(CombatHitTest, AnAIHitOnThePlayerAnswersTheAITagOfTheDefence)
{
    auto* PlayerCharacter = World()->SpawnActor<AExchangeCharacter>(nullptr, FTransform(FRotator(0.0, 180.0, 0.0), FVector(100, 0, 0)));
    auto* Player = Cast<UExchangePlayer>(PlayerCharacter->AddComponentByClass(UExchangePlayer::StaticClass()));
    // The player is given an action for each defence the table asks for; the special one goes
    // through the override of the test class.
    Player->BlockAction = Block;
    Player->ParryAction = Parry;
    Player->OmniBlockAction = OmniBlock;
    Player->Special = MakeAction(ECombatActionType::Defensive);
    auto* PlayerWeapon = World()->SpawnActor<AExchangeWeapon>();
    // The attack-parry row needs bare fists on both sides, as in the test of the events, so the
    // attacker's weapon is changed together with the player's.
    PlayerWeapon->OffenseType = Attacker.Weapon->OffenseType = EOffenseType::Unarmed;
    PlayerWeapon->WeaponType = Attacker.Weapon->WeaponType = EWeaponType::Fist;
    CombatTestHelpers::EditWeaponState(*Player, [&](FCombatWeaponState& R) { R.SpawnedWeapons[EWeaponSlot::RightHand] = PlayerWeapon; });
    FOstraAI_AttackHit_Payload Payload;
    Payload.HitLocation = FVector(50, 0, 0);
    struct FCase
    {
        EDefenseType Decision;
        // Null stands for the empty tag: the AI gets no defence tag for that decision.
        const char* Expected;
    };
    // An undefended hit and a special defence both answer with the empty tag. They differ in the
    // log, where only the special defence leaves the warning about an unusual defensive action.
    const FCase Cases[] = {
        {EDefenseType::Parry, "OstraAI.Action.Defense.Parry"},         {EDefenseType::Block, "OstraAI.Action.Defense.Block"},
        {EDefenseType::OmniBlock, "OstraAI.Action.Defense.OmniBlock"}, {EDefenseType::AttackParry, "OstraAI.Action.Defense.AttackParry"},
        {EDefenseType::None, nullptr},                                 {EDefenseType::SpecialDefense, nullptr},
    };
    for (const FCase& Case : Cases)
    {
        Player->Defense = Case.Decision;
        Player->SetCurrentState(ECombatState::Idle);
        // The action is set again before each call, so that a row never starts from what the
        // previous call left in the attack.
        Attacker.Combat->CurrentAttack.Action = Swing;
        // The capture lives for one pass of the loop, so the count below is of this row's messages
        // only.
        FLogCapture Log;
        const FGameplayTag Answer = Attacker.Combat->BP_HitPlayerOpponentFromNewAI(Window(), Attacker.Weapon, Player, Payload);
        EXPECT_EQ(Answer, Case.Expected ? Tag(Case.Expected) : FGameplayTag()) << int32(Case.Decision);
        EXPECT_EQ(Log.Count("An unusual defensive action was used! Parry anim bug?"), Case.Decision == EDefenseType::SpecialDefense ? 1 : 0)
            << int32(Case.Decision);
    }
    EXPECT_EQ(Attacker.Combat->PlayerOpponent.Get(), Player);
    EXPECT_EQ(Attacker.Combat->CurrentAttack.Target, Player) << "the attack names its defender, whom its damage reaches";

    // The AI's unblockable swing is unblockable for this call only.
    Player->Defense = EDefenseType::Block;
    Payload.ActionTags.AddTag(Tag("OstraAI.Action.Attribute.Unblockable"));
    Attacker.Combat->CurrentAttack.Action = Swing;
    EXPECT_EQ(Attacker.Combat->BP_HitPlayerOpponentFromNewAI(Window(), Attacker.Weapon, Player, Payload), FGameplayTag());
    EXPECT_EQ(Attacker.Combat->GetOpponentResponse().Action, NoneAction);
    // Swing is an object shared by all the attacks of the test. The unblockable mark from the
    // payload must not stay on it, or later swings would be unblockable too.
    EXPECT_FALSE(Swing->IsUnblockable);
    EXPECT_EQ(Attacker.Combat->BP_HitPlayerOpponentFromNewAI(Window(), nullptr, Player, Payload), FGameplayTag()) << "no weapon";
}

TEST_F(CombatHitTest, TheSingleHitSweepStopsAtAHitThatNamesNoActor)
{
    // A body of the world's scene that belongs to no component and no actor, between the fighters.
    auto* Scene = dynamic_cast<FPhysScene*>(World()->GetCollisionScene());
    ASSERT_NE(Scene, nullptr);
    FPhysShape Sphere;
    Sphere.Type = FPhysShape::EType::Sphere;
    Sphere.Radius = 10.0;
    FString Error;
    Scene->AddBody(nullptr, nullptr, {Sphere}, FTransform(FVector(40, 0, 0)), FBodyCollisionSettings(), "CombatHitTests", Error);
    // Had the body not been added, the sweep would run on to the defender and the test would fail
    // for a misleading reason, so this stops it first.
    ASSERT_TRUE(Error.empty()) << Error;
    UAnimMontage* Montage = MakeMontage(FGameplayTagQuery(), {{0.5f, 0.2f}}, Swing);
    Attacker.Anim->Montage_Play(Montage);
    Attacker.Combat->CurrentAttack = AttackOf(Swing);

    Attacker.Combat->OnSingleHitAnimNotifyBegin(FSingleHitNotifyData(), Montage);
    // The defender stands behind the sphere. A sweep that merely skipped the nameless hit would
    // reach him and count one reaction.
    EXPECT_EQ(Reactions(), 0) << "the sweep ends at the nameless hit";
    EXPECT_FALSE(Attacker.Combat->GetWindows().bAttackHitWindowOpen);
}

class CombatHitImpactTest : public CombatHitTest
{
protected:
    // The curve goes into the configuration through the fixture's hook, so the test body finds the
    // component already holding its hit impact timeline. Two keys run from 0.25 at 0 s to 1.0 at 1
    // s.
    void ArrangeConfig() override
    {
        Curve = NewObject<UCurveFloat>(World());
        Curve->FloatCurve.AddKey(0.0f, 0.25f);
        Curve->FloatCurve.AddKey(1.0f, 1.0f);
        Config->HitImpactTimeCurve = Curve;
    }
    UCurveFloat* Curve = nullptr;
};

TEST_F(CombatHitImpactTest, AHitSlowsTheAttackMontageAlongTheHitImpactCurve)
{
    ASSERT_NE(Attacker.Combat->GetHitImpactTimeline(), nullptr);
    UAnimMontage* Montage = MakeMontage(FGameplayTagQuery(), {{0.1f, 0.5f}}, Swing);
    Attacker.Anim->Montage_Play(Montage);
    OpenWindow(Swing);
    // The timeline slows the montage recorded on the attack, so the montage played above has to be
    // named here before the hit lands.
    Attacker.Combat->CurrentAttack.PlayedAttackMontage = Montage;
    Overlap(Defender.Character);
    // A tick of no length applies the curve's first value, 0.25, without moving the timeline on.
    Attacker.Combat->GetHitImpactTimeline()->TickComponent(0.0f, ELevelTick::LEVELTICK_All);
    EXPECT_NEAR(Attacker.Anim->Montage_GetPlayRate(Montage), 0.25f, 1e-4);
    // Halfway between the keys the rate is 0.25 + 0.5 x 0.75 = 0.625.
    Attacker.Combat->GetHitImpactTimeline()->TickComponent(0.5f, ELevelTick::LEVELTICK_All);
    EXPECT_NEAR(Attacker.Anim->Montage_GetPlayRate(Montage), 0.625f, 1e-4);
}

TEST_F(CombatHitTest, HitboxesAndWeaponCollidersReachTheOverlapHandlerWhileTheWindowIsOpen)
{
    auto* Hitbox = Cast<UBoxComponent>(Attacker.Character->AddComponentByClass(UBoxComponent::StaticClass()));
    // The box takes the first hitbox slot, which is where the binding call below looks for
    // colliders to listen to.
    CombatTestHelpers::EditWeaponState(*Attacker.Combat, [&](FCombatWeaponState& R) { R.Hitboxes[0] = Hitbox; });
    Attacker.Combat->SetHitboxOverlapBinding(true);
    Attacker.Combat->SetHitboxOverlapBinding(true);
    OpenWindow(Swing);
    EXPECT_EQ(Attacker.Weapon->HitCollider->GetCollisionEnabled(), ECollisionEnabled::QueryAndProbe) << "the window arms the weapon";
    FHitResult Hit;
    // The overlap event is broadcast by hand, so no physics step is needed and only the binding is
    // under test.
    Hitbox->OnComponentBeginOverlap.Broadcast(Hitbox, Defender.Character, nullptr, 0, false, Hit);
    EXPECT_EQ(Reactions(), 1) << "bound once, however often asked";
    CloseWindow();
    EXPECT_EQ(Attacker.Weapon->HitCollider->GetCollisionEnabled(), ECollisionEnabled::NoCollision);

    Attacker.Combat->SetHitboxOverlapBinding(false);
    // A window is open again, so the missing reaction can only be due to the removed binding.
    OpenWindow(Swing);
    Hitbox->OnComponentBeginOverlap.Broadcast(Hitbox, Defender.Character, nullptr, 0, false, Hit);
    EXPECT_EQ(Reactions(), 1) << "unbound";
    CloseWindow();

    // A spawned weapon's hit collider reports to its owner's handler.
    auto* Data = NewObject<UItemWeaponDataAsset>(World());
    Data->WeaponBlueprint = TSoftClassPtr<UObject>(AExchangeWeapon::StaticClass());
    Attacker.Combat->SpawnWeapon(EWeaponSlot::LeftHand, INDEX_NONE, Data);
    AWeaponBase* Spawned = Attacker.Combat->GetWeaponInSlot(EWeaponSlot::LeftHand);
    ASSERT_NE(Spawned, nullptr);
    OpenWindow(Swing);
    // Nothing here binds the spawned weapon's collider, so the handler must have been attached
    // while spawning. The defender was hit in an earlier window, which does not stop a collider
    // contact in a new one.
    Spawned->HitCollider->OnComponentBeginOverlap.Broadcast(Spawned->HitCollider, Defender.Character, nullptr, 0, true, Hit);
    EXPECT_EQ(Reactions(), 2);
}

TEST_F(CombatHitTest, TheBaseNeverAnswersABlockOrParry)
{
    // This uses the NPC component class itself and not the fixture's fighter, whose answers are
    // set by the tests.
    auto* Plain = Cast<UNPCCombatComponent>(World()->SpawnActor<AExchangeCharacter>()->AddComponentByClass(UNPCCombatComponent::StaticClass()));
    EXPECT_EQ(Plain->GetDefenseTypeForAttack(Window(), AttackOf(Swing)), EDefenseType::None);
    // Only the state changes between the two calls, with the same window and attack; blocking
    // turns the answer from None to SpecialDefense and not to Block.
    Plain->SetCurrentState(ECombatState::Blocking);
    EXPECT_EQ(Plain->GetDefenseTypeForAttack(Window(), AttackOf(Swing)), EDefenseType::SpecialDefense);
}
} // namespace
