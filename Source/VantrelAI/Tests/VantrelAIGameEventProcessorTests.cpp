// The game event processor, driven by game events: attacks started by the AI and by the player, a finished attack,
// a stub's pre-initialisation, a combat-mode change and a guard change, each translated through the settings' tables.
#include "AIDoubles.h"
#include "CombatAIPayloads.h"
#include "CombatDoubles.h"
#include "Data/CombatAction.h"
#include "EngineTestFixture.h"
#include "OstraAIDef.h"
#include "OstraAIPayloads.h"
#include "OstraAITags.h"
#include "Subsystems/CombatSubsystem.h"
#include "VantrelAIBoard.h"
#include "VantrelAICombatTypes.h"
#include "VantrelAICoreTags.h"
#include "VantrelAIGameEventProcessor.h"
#include "VantrelAISettings.h"
#include "VantrelAITags.h"
#include "VantrelAIStub.h"
#include "VantrelAITestAgents.h"
#include "VantrelCharacterTags.h"
#include "VantrelCombatTags.h"
#include "VantrelEffectTags.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Core/ConsoleManager.h"
#include "Framework/BoxComponent.h"
#include "Framework/Character.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <gtest/gtest.h>

// A pawn with an ability system; the agent's kind adds its combat component.
class AProcessorTestPawn : public ACharacter
{
    QS_CLASS(AProcessorTestPawn, ACharacter)
public:
    // Created in the constructor, so a spawned pawn already has its ability system when Agent()
    // searches for the component.
    AProcessorTestPawn() { AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystem"); }
    UAbilitySystemComponent* AbilitySystem = nullptr;
};

class UProcessorTestStub : public TTestVantrelStub<UVantrelAIStub>
{
    QS_CLASS(UProcessorTestStub, UVantrelAIStub)
};

QS_IMPLEMENT_CLASS(AProcessorTestPawn, "VantrelAITests")
QS_IMPLEMENT_CLASS(UProcessorTestStub, "VantrelAITests")

namespace
{
// Hands events straight to a processor and collects the outcome in two lists. The fixture's
// Reported holds what the subsystem announces to its listeners; AI()->Reported holds what is
// addressed to a particular stub. Translation tests read the first, hit tests the second.
class VantrelAIGameEventProcessorTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FServiceDoubles::Install({UTestAISubsystem::StaticClass()}, {UOstraAISubsystem::StaticClass()});
        FEngineTest::SetUp();
        FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 1");
        Definition = NewObject<UOstraAIDef>(World());
        FOstraAICharacterState Fists;
        Fists.Tag = TAG_OstraAI_CharacterState_Combat_Hand2Hand;
        // The one state the definition knows is the one the combat-mode table below leads to.
        Definition->CharacterStates = {Fists};
        // These are the shared settings, changed in place, so TearDown has to empty each table
        // again or the entries would reach later tests.
        Settings = const_cast<UVantrelAISettings*>(UVantrelAISettings::Get());
        // Each table gets a single entry, so that other values such as Right, Strong or Sword
        // exercise the path without a translation.
        Settings->WeaponSwingDirectionToGenericDirectionTag = {{EWeaponSwingDirection::Left, TAG_OstraAI_Direction_Left}};
        // The reverse of the table above: this one serves attacks going from the AI to the combat
        // module, the other those coming from it.
        Settings->GenericDirectionTagToWeaponSwingDirection = {{TAG_OstraAI_Direction_Left, EWeaponSwingDirection::Left}};
        Settings->AttackStrengthToGenericAttackStrengthTag = {{EAttackStrength::Light, TAG_OstraAI_Strength_Light}};
        Settings->CombatModeTypeToVantrelAICombatModeTag = {{ECombatModeType::HandToHand, TAG_OstraAI_CombatMode_Hand2Hand}};
        Settings->CombatModeTypeToCharacterStateTag = {{ECombatModeType::HandToHand, TAG_OstraAI_CharacterState_Combat_Hand2Hand}};
        // Bound before the agents are made, so an event announced while they are built would show
        // up in the tests' counts as well.
        AI()->OnEventReported.AddLambda([this](const FOstraAIEvent& Event) { Reported.push_back(Event); });
        Processor = NewObject<UVantrelAIGameEventProcessor>(World());
        Player = Agent(1);
        Npc = Agent(5);
    }
    void TearDown() override
    {
        // Undoes the entries made in SetUp, while the subsystem is still switched on and the
        // doubles are still installed.
        Settings->WeaponSwingDirectionToGenericDirectionTag.clear();
        Settings->GenericDirectionTagToWeaponSwingDirection.clear();
        Settings->AttackStrengthToGenericAttackStrengthTag.clear();
        Settings->CombatModeTypeToVantrelAICombatModeTag.clear();
        Settings->CombatModeTypeToCharacterStateTag.clear();
        FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 0");
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    // The cast succeeds because SetUp installed the double in the subsystem's place. It gives
    // access to the double's own list of addressed events.
    UTestAISubsystem* AI() const { return Cast<UTestAISubsystem>(UOstraAISubsystem::Get()); }
    // The player (id 1) has the player's combat component; every other agent an NPC's.
    UProcessorTestStub* Agent(uint32 Id, const FVector& Location = FVector::ZeroVector())
    {
        auto* Stub = NewObject<UProcessorTestStub>(World());
        Stub->Id = Id;
        Stub->Pawn = World()->SpawnActor<AProcessorTestPawn>(nullptr, FTransform(FRotator(), Location));
        // The component has to be on the pawn before CombatOf() looks for it a few lines further
        // down.
        Stub->Pawn->AddComponentByClass(Id == 1 ? UTestPlayerCombat::StaticClass() : UTestNPCCombat::StaticClass());
        Stub->MakeReady(NewObject<UVantrelAIBoard>(Stub), Definition);
        UAbilitySystemComponent* Abilities = Stub->GetPawn()->FindComponentByClass<UAbilitySystemComponent>();
        Stub->BindAbilities(Abilities);
        UCombatComponentBase* Combat = CombatOf(Stub);
        // The combat component is tied to the abilities and the stub by hand, once both exist.
        Combat->ParentAbilitySystemComponent = Abilities;
        Combat->AIStub = Stub;
        // The board needs this state for attacks: among other things it records which actors the
        // current attack has hit.
        Stub->GetAIBoard()->Combat.CombatState.InitializeAs<FVantrelAICombatState>();
        return Stub;
    }
    // Looks the component up by its base class, so it finds the player's and the NPC's kind alike.
    // The stub must have a pawn.
    static UCombatComponentBase* CombatOf(UOstraAIStub* Stub) { return Stub->GetPawn()->FindComponentByClass<UCombatComponentBase>(); }
    UTestPlayerCombat* PlayerCombat() const { return Cast<UTestPlayerCombat>(CombatOf(Player)); }
    // Wraps the payload with its own type, which matters as much as the tag: AttackStarted with an
    // FOstraAI_Attack_Payload is an AI attack, with an FCCAIActorAttackPayload one from the combat
    // module. Extra carries the combat mode as an integer. The result is the processor's own
    // answer.
    template <typename T>
    bool Process(const FGameplayTag& Tag, const T& Payload, int32 Extra = 0)
    {
        FOstraAIEvent Event;
        Event.EventTag = Tag;
        Event.Payload = FInstancedStruct::Make(Payload);
        return Processor->ProcessGameEvent(Event, Extra);
    }
    // The only reported event, which must carry a T; null otherwise.
    template <typename T>
    const T* Only(const FGameplayTag& Tag) const
    {
        // The pointer leads into the stored event, so it is read before the list changes. Asking
        // for exactly one event also proves that earlier refused calls in the test announced
        // nothing.
        return Reported.size() == 1 && Reported[0].EventTag == Tag ? Reported[0].Payload.GetPtr<T>() : nullptr;
    }

    UOstraAIDef* Definition = nullptr;
    UVantrelAISettings* Settings = nullptr;
    UVantrelAIGameEventProcessor* Processor = nullptr;
    UProcessorTestStub* Player = nullptr;
    UProcessorTestStub* Npc = nullptr;
    std::vector<FOstraAIEvent> Reported;
};

// The payload names no target. Both calls send the same attack and differ only in the target on
// the attacker's board.
TEST_F(VantrelAIGameEventProcessorTest, AnAIAttackOnThePlayerGoesToTheCombatModuleAndOneOnAnNPCDoesNot)
{
    FOstraAI_Attack_Payload Attack;
    Attack.Attacker = Npc;
    Attack.AttackDirection = TAG_OstraAI_Direction_Left;
    Attack.bIsUnblockable = true;
    Npc->GetAIBoard()->Target = Agent(6);
    EXPECT_FALSE(Process(TAG_OstraAI_Event_AttackStarted, Attack));
    EXPECT_TRUE(Reported.empty()) << "aimed at an NPC";

    Npc->GetAIBoard()->Target = Player;
    EXPECT_TRUE(Process(TAG_OstraAI_Event_AttackStarted, Attack));
    // The tag for the incoming attack was AttackStarted; the combat module gets it as
    // NPCAttackStarted, with the direction tag turned back into a swing direction.
    const auto* Combat = Only<FCCAIActorAttackPayload>(TAG_OstraAI_Event_NPCAttackStarted);
    ASSERT_NE(Combat, nullptr);
    EXPECT_EQ(Combat->Attacker.Get(), Npc);
    EXPECT_EQ(Combat->AttackData.Direction, EWeaponSwingDirection::Left);
    // The instigator is the NPC's combat component, whereas Attacker above is its stub.
    EXPECT_EQ(Combat->AttackData.Instigator, CombatOf(Npc));
    EXPECT_TRUE(Combat->AttackData.bIsUnblockable);
    EXPECT_EQ(Combat->AttackData.PlayedAttackMontageInstanceID, -1);
}

// Each of the three refusals has one thing wrong: Right with Light lacks a direction, Left with
// Strong lacks a strength, and the last translates fully but comes from an NPC.
TEST_F(VantrelAIGameEventProcessorTest, APlayerAttackReachesTheAIOnlyWhenItsDirectionAndStrengthTranslate)
{
    auto* Action = NewObject<UCombatAction>(World());
    Action->AttackStrength = EAttackStrength::Light;
    // The incoming payload is given no weapon tag, so the fists expected in the result have to
    // come from the player's board.
    Player->GetAIBoard()->Weapon = TAG_OstraAI_Weapon_Fists;
    FCCAIActorAttackPayload Attack;
    Attack.Attacker = Player;
    Attack.AttackData.Action = Action;
    Attack.AttackData.AttackTags.AddTag(TAG_OstraAI_Action_Attribute_Unblockable);
    Attack.AttackData.Direction = EWeaponSwingDirection::Right;
    EXPECT_FALSE(Process(TAG_OstraAI_Event_AttackStarted, Attack)) << "no entry for the direction";
    Action->AttackStrength = EAttackStrength::Strong;
    Attack.AttackData.Direction = EWeaponSwingDirection::Left;
    EXPECT_FALSE(Process(TAG_OstraAI_Event_AttackStarted, Attack)) << "no entry for the strength";
    Attack.Attacker = Npc;
    Action->AttackStrength = EAttackStrength::Light;
    EXPECT_FALSE(Process(TAG_OstraAI_Event_AttackStarted, Attack)) << "an NPC's combat-side attack";
    // One check for all three refusals, made before the accepted attack adds its event.
    EXPECT_TRUE(Reported.empty());

    Attack.Attacker = Player;
    EXPECT_TRUE(Process(TAG_OstraAI_Event_AttackStarted, Attack));
    const auto* AIAttack = Only<FOstraAI_Attack_Payload>(TAG_OstraAI_Event_AttackStarted);
    ASSERT_NE(AIAttack, nullptr);
    EXPECT_EQ(AIAttack->Attacker.Get(), Player);
    EXPECT_EQ(AIAttack->AttackDirection, TAG_OstraAI_Direction_Left.GetTag());
    EXPECT_EQ(AIAttack->AttackStrength, TAG_OstraAI_Strength_Light.GetTag());
    EXPECT_EQ(AIAttack->Weapon, TAG_OstraAI_Weapon_Fists.GetTag());
    // The attack tags are passed on as they are, unlike the direction and strength, which go
    // through the tables.
    EXPECT_EQ(AIAttack->ActionTags, Attack.AttackData.AttackTags);
    EXPECT_EQ(AIAttack->Damage, 0.0f);
}

// Direction and unblockable state arrive as tags here, and have to be read out of the container to
// fill the combat module's attack data.
TEST_F(VantrelAIGameEventProcessorTest, AnNPCsFinishedAttackIsReportedAsPerformed)
{
    FOstraAI_Action_Payload Finished;
    Finished.Stub = Npc;
    Finished.ActionTag = TAG_OstraAI_Action_Attack;
    Finished.Tags.AddTag(TAG_OstraAI_Action_Attack);
    Finished.Tags.AddTag(TAG_OstraAI_Direction_Left);
    Finished.Tags.AddTag(TAG_OstraAI_Action_Attribute_Unblockable);
    // Copied once the tags are complete. It still holds the attack tag among its Tags, so the
    // differing ActionTag is what gets it refused.
    FOstraAI_Action_Payload Other = Finished;
    Other.ActionTag = TAG_OstraAI_Action_Reaction_Damaged;
    // Differs from the accepted payload only in its stub, which shows that the player's finished
    // attacks are not reported here.
    FOstraAI_Action_Payload Players = Finished;
    Players.Stub = Player;
    EXPECT_FALSE(Process(TAG_OstraAI_Event_ActionFinished, Other));
    EXPECT_FALSE(Process(TAG_OstraAI_Event_ActionFinished, Players));
    EXPECT_TRUE(Process(TAG_OstraAI_Event_ActionFinished, Finished));
    const auto* Performed = Only<FCCAIActorAttackPayload>(TAG_OstraAI_Event_NPCAttackPerformed);
    ASSERT_NE(Performed, nullptr);
    EXPECT_EQ(Performed->AttackData.Direction, EWeaponSwingDirection::Left);
    EXPECT_TRUE(Performed->AttackData.bIsUnblockable);
    EXPECT_EQ(Performed->AttackData.Instigator, CombatOf(Npc));
}

TEST_F(VantrelAIGameEventProcessorTest, APreInitialisedStubBecomesItsCombatComponentsStub)
{
    FOstraAI_WithStub_Payload WithStub;
    WithStub.Stub = Npc;
    EXPECT_TRUE(Process(TAG_OstraAI_Event_AIStubPreInitialize, WithStub));
    EXPECT_EQ(CombatOf(Npc)->GetAIStub(), Npc);
}

TEST_F(VantrelAIGameEventProcessorTest, ACombatModeChangeSetsTheCharacterStateAndReportsTheAIsCombatMode)
{
    FOstraAI_Action_Payload Change;
    // The mode does have table entries, so the missing stub alone accounts for the refusal.
    EXPECT_FALSE(Process(TAG_OstraAI_Event_CombatModeChanged, Change, int32(ECombatModeType::HandToHand))) << "no stub";
    Change.Stub = Npc;
    // Sword is in neither mode table. The answer is still true, so true does not mean that an
    // event was announced.
    EXPECT_TRUE(Process(TAG_OstraAI_Event_CombatModeChanged, Change, int32(ECombatModeType::Sword)));
    EXPECT_TRUE(Reported.empty()) << "a mode without entries";
    EXPECT_TRUE(Process(TAG_OstraAI_Event_CombatModeChanged, Change, int32(ECombatModeType::HandToHand)));
    // One mode feeds two tables: this state comes from the character-state table, the ActionTag
    // checked below from the combat-mode table.
    EXPECT_EQ(Npc->GetAIBoard()->CurrentCharacterState, TAG_OstraAI_CharacterState_Combat_Hand2Hand.GetTag());
    const auto* Mode = Only<FOstraAI_Action_Payload>(TAG_OstraAI_Event_CombatModeChanged);
    ASSERT_NE(Mode, nullptr);
    EXPECT_EQ(Mode->ActionTag, TAG_OstraAI_CombatMode_Hand2Hand.GetTag());
}

TEST_F(VantrelAIGameEventProcessorTest, AnNPCsGuardChangeBecomesTheCombatModulesGuardPayload)
{
    // The guard direction lives on the board; the payload sent below carries just the stub.
    Npc->GetAIBoard()->Combat.BlockingDirection = TAG_OstraAI_Direction_Left;
    FOstraAI_Action_Payload Guard;
    Guard.Stub = Player;
    // The player's own guard change is refused, although the event is otherwise the same.
    EXPECT_FALSE(Process(TAG_OstraAI_Event_NPCBlockDirectionChanged, Guard));
    Guard.Stub = Npc;
    EXPECT_TRUE(Process(TAG_OstraAI_Event_NPCBlockDirectionChanged, Guard));
    const auto* Changed = Only<FCCAIActorGuardChangedPayload>(TAG_OstraAI_Event_NPCBlockDirectionChanged);
    ASSERT_NE(Changed, nullptr);
    EXPECT_EQ(Changed->Instigator.Get(), Npc);
    EXPECT_EQ(Changed->InstigatorCC.Get(), CombatOf(Npc));
    // The direction stays a tag in this payload, whereas the attack payloads turn it into a swing
    // direction.
    EXPECT_TRUE(Changed->BlockDirections.HasTagExact(TAG_OstraAI_Direction_Left));
}

// Uses one attack throughout: it hits the first victim, is refused on the same pawn again, and is
// then refused on an invincible one.
TEST_F(VantrelAIGameEventProcessorTest, AnAIHitOnAnNPCDealsTheFixedDamageOncePerAttackAndNoneToTheInvincible)
{
    UProcessorTestStub* Victim = Agent(6);
    FOstraAI_AttackHit_Payload Hit;
    Hit.Attacker = Npc;
    Hit.Target = Victim;
    Hit.Weapon = TAG_OstraAI_Weapon_Fists;
    EXPECT_TRUE(Process(TAG_OstraAI_Event_AttackHit, Hit));
    // One hit is addressed to two stubs, the attacker first and the victim second.
    ASSERT_EQ(AI()->Reported.size(), 2u);
    EXPECT_EQ(AI()->Reported[0].Stub.Get(), Npc);
    EXPECT_EQ(AI()->Reported[1].Stub.Get(), Victim);
    const auto* Dealt = AI()->Reported[1].Event.Payload.GetPtr<FOstraAI_AttackHit_Payload>();
    ASSERT_NE(Dealt, nullptr);
    EXPECT_EQ(AI()->Reported[1].Event.EventTag, TAG_OstraAI_Event_AttackHit.GetTag());
    // Hit.Damage was not set above; the fixed 1 is filled in by the processor.
    EXPECT_EQ(Dealt->Damage, 1.0f);
    EXPECT_TRUE(Dealt->EffectTags.HasTagExact(TAG_Stats_HealthType_Health));
    EXPECT_TRUE(Dealt->EffectTags.HasTagExact(TAG_Combat_ActionDirection_Top));
    // The weapon tag of the hit is found again among the effect tags, next to the health type and
    // the direction.
    EXPECT_TRUE(Dealt->EffectTags.HasTagExact(TAG_OstraAI_Weapon_Fists));

    EXPECT_FALSE(Process(TAG_OstraAI_Event_AttackHit, Hit)) << "the same attack on the same pawn";
    UProcessorTestStub* Guarded = Agent(7);
    // Guarded has not been hit before, so the tag on its ability system is what stops the damage,
    // and the count stays at two.
    Cast<AProcessorTestPawn>(Guarded->GetPawn())->AbilitySystem->AddLooseGameplayTag(TAG_Effect_Invincibility);
    Hit.Target = Guarded;
    EXPECT_FALSE(Process(TAG_OstraAI_Event_AttackHit, Hit));
    EXPECT_EQ(AI()->Reported.size(), 2u);
}

TEST_F(VantrelAIGameEventProcessorTest, AnAIHitOnThePlayerIsResolvedOnceAndAnInvinciblePlayerGetsNoEvents)
{
    FOstraAI_AttackHit_Payload Hit;
    Hit.Attacker = Npc;
    Hit.Target = Player;
    UAbilitySystemComponent* PlayerAbilities = Cast<AProcessorTestPawn>(Player->GetPawn())->AbilitySystem;
    PlayerAbilities->AddLooseGameplayTag(TAG_Effect_Invincibility);
    EXPECT_FALSE(Process(TAG_OstraAI_Event_AttackHit, Hit));
    EXPECT_TRUE(AI()->Reported.empty());

    PlayerAbilities->RemoveLooseGameplayTag(TAG_Effect_Invincibility);
    // Empties the attack's record of actors already hit, so that the refused attempt cannot stand
    // in the way of the next one.
    Npc->GetAIBoard()->Combat.CombatState.GetMutable<FVantrelAICombatState>().ActorsHitByCurrentAttack.clear();
    // Without a weapon the player does not defend: the attack succeeds.
    EXPECT_TRUE(Process(TAG_OstraAI_Event_AttackHit, Hit));
    // Three addressed events: the hit to the attacker, the hit to the player, then the success to
    // the attacker.
    ASSERT_EQ(AI()->Reported.size(), 3u);
    EXPECT_EQ(AI()->Reported[0].Event.EventTag, TAG_OstraAI_Event_AttackHit.GetTag());
    EXPECT_EQ(AI()->Reported[0].Stub.Get(), Npc);
    EXPECT_EQ(AI()->Reported[1].Stub.Get(), Player);
    EXPECT_EQ(AI()->Reported[2].Event.EventTag, TAG_OstraAI_Event_AttackSucceeded.GetTag());
    EXPECT_EQ(AI()->Reported[2].Stub.Get(), Npc);
    // This time the record of hit actors is not cleared, so the player counts as hit already.
    EXPECT_FALSE(Process(TAG_OstraAI_Event_AttackHit, Hit)) << "a second hit of one attack";
    EXPECT_EQ(AI()->Reported.size(), 3u);
}
TEST_F(VantrelAIGameEventProcessorTest, ADeferredReportWaitsUntilAnUpdateFindsTheStubReady)
{
    FOstraAIEvent Event;
    Event.EventTag = TAG_OstraAI_Event_AttackDefended;
    Npc->SetReady(false);
    // With the stub not ready the event is held back, and the tick that follows must leave it
    // waiting.
    AI()->ReportEventToStubDeferred(Npc, Event);
    AI()->Tick(0.0f);
    EXPECT_TRUE(AI()->Reported.empty()) << "not ready";
    Npc->SetReady(true);
    AI()->Tick(0.0f);
    // The first tick after the stub is ready delivers the event; the second shows that it was then
    // taken off the queue.
    AI()->Tick(0.0f);
    ASSERT_EQ(AI()->Reported.size(), 1u) << "addressed once";
    EXPECT_EQ(AI()->Reported[0].Stub.Get(), Npc);
    // No tick follows, so the second entry must have been made within this call.
    AI()->ReportEventToStubDeferred(Npc, Event);
    EXPECT_EQ(AI()->Reported.size(), 2u) << "a ready stub at once";
}
// Spoils one condition at a time, a direction without entry, then an NPC as attacker, then the
// player as target, before the valid hit goes through.
TEST_F(VantrelAIGameEventProcessorTest, APlayersCombatHitReachesTheNPCInTheAIsFormWhenItsSwingTranslates)
{
    auto* Action = NewObject<UCombatAction>(World());
    Action->AttackStrength = EAttackStrength::Light;
    FCCAIActorHitPayload Hit;
    Hit.Attacker = Player;
    Hit.Target = Npc;
    Hit.ImpactPoint = FVector(1, 2, 3);
    Hit.AttackType = TAG_OstraAI_Direction_Left;
    Hit.AttackData.Action = Action;
    Hit.AttackData.Direction = EWeaponSwingDirection::Right;
    Hit.AttackData.AttackTags.AddTag(TAG_OstraAI_Action_Attribute_Unblockable);
    EXPECT_FALSE(Process(TAG_OstraAI_Event_AttackHit, Hit)) << "no entry for the direction";
    Hit.AttackData.Direction = EWeaponSwingDirection::Left;
    // Both copies are taken after the direction was put right, so they would translate and fail
    // only because of who hits whom.
    FCCAIActorHitPayload ByNpc = Hit;
    ByNpc.Attacker = Npc;
    ByNpc.Target = Agent(6);
    EXPECT_FALSE(Process(TAG_OstraAI_Event_AttackHit, ByNpc)) << "an NPC's combat-side hit";
    FCCAIActorHitPayload OnPlayer = Hit;
    OnPlayer.Target = Player;
    EXPECT_FALSE(Process(TAG_OstraAI_Event_AttackHit, OnPlayer)) << "a hit on the player himself";
    EXPECT_TRUE(AI()->Reported.empty());

    // Resets the recorded times, so that the last hit time checked at the end is the one this hit
    // writes.
    PlayerCombat()->SetActivityTimes({});
    EXPECT_TRUE(Process(TAG_OstraAI_Event_AttackHit, Hit));
    // The target comes first here, the opposite of the order for hits made by the AI.
    ASSERT_EQ(AI()->Reported.size(), 2u);
    EXPECT_EQ(AI()->Reported[0].Stub.Get(), Npc) << "the target first";
    EXPECT_EQ(AI()->Reported[1].Stub.Get(), Player);
    const auto* AIHit = AI()->Reported[0].Event.Payload.GetPtr<FOstraAI_AttackHit_Payload>();
    ASSERT_NE(AIHit, nullptr);
    EXPECT_EQ(AI()->Reported[0].Event.EventTag, TAG_OstraAI_Event_AttackHit.GetTag());
    EXPECT_EQ(AIHit->Attacker.Get(), Player);
    EXPECT_EQ(AIHit->Target.Get(), Npc);
    // The attack type passes through untouched, while the direction and strength below come from
    // the tables.
    EXPECT_EQ(AIHit->AttackType, Hit.AttackType);
    EXPECT_EQ(AIHit->AttackDirection, TAG_OstraAI_Direction_Left.GetTag());
    EXPECT_EQ(AIHit->AttackStrength, TAG_OstraAI_Strength_Light.GetTag());
    EXPECT_EQ(AIHit->HitLocation, FVector(1, 2, 3));
    EXPECT_EQ(AIHit->EffectTags, Hit.AttackData.AttackTags);
    EXPECT_FALSE(AIHit->Weapon.IsValid()) << "no weapon actor";
    EXPECT_EQ(PlayerCombat()->GetActivityTimes().LastHitTime, float(World()->GetTimeSeconds()));
}

// The player's automatic lock-on: Npc holds the standard ticket the player gave, 500 cm in front of him.
class VantrelAITicketLockOnTest : public VantrelAIGameEventProcessorTest
{
protected:
    void SetUp() override
    {
        VantrelAIGameEventProcessorTest::SetUp();
        // An agent of its own, apart from Npc, which the base SetUp leaves at the origin with the
        // player.
        Holder = Agent(5, FVector(500, 0, 0));
        Holder->GetAIBoard()->Target = Player;
        // Together with the target set above, the held ticket makes Holder an attacker of the
        // player; a test withdraws it to end that.
        Holder->GetAIBoard()->HeldTickets.push_back({Player, TAG_OstraAI_Ticket_Standard});
        // Lets Holder count as a combat target without a path to the player. The last test removes
        // the flag and loses the target.
        Holder->GetAIBoard()->Tags.AddTag(TAG_OstraAI_Flag_AllowCombatWithoutPath);
        PlayerCombat()->Activate();
        // Activation detaches the camera from the target; the lock-on waits for it to be attached.
        { auto Record = PlayerCombat()->GetLockTargets(); Record.bCameraDetached = false; PlayerCombat()->SetLockTargets(Record); }
    }
    // Provider is the player in each call; holder and type vary. True covers both a lock switched
    // at once and one put off until the player is free.
    bool Ticket(UOstraAIStub* To, const FGameplayTag& Type = TAG_OstraAI_Ticket_Standard)
    {
        FOstraAI_TicketChanged_Payload Payload;
        Payload.TicketTypeTag = Type;
        Payload.Provider = Player;
        Payload.Holder = To;
        return Process(TAG_OstraAI_Event_TicketReceived, Payload);
    }
    UCombatComponentBase* LockTarget() const { return PlayerCombat()->GetLockTarget().Get(); }
    // Sets the state before broadcasting, so a listener that reads CurrentState instead of the
    // argument sees the new value too.
    void ChangePlayerState(ECombatState State)
    {
        PlayerCombat()->CurrentState = State;
        PlayerCombat()->Events.OnCombatStateChangedNative.Broadcast(State);
    }
    UProcessorTestStub* Holder = nullptr;
};

// Takes away one obstacle after another, first the ticket type, then the wall, then the waiting
// time, until the same holder is accepted.
TEST_F(VantrelAITicketLockOnTest, AStandardTicketSwitchesTheLockToItsHolderInSightAtMostEveryTwoSeconds)
{
    EXPECT_FALSE(Ticket(Holder, TAG_OstraAI_Ticket_Helper));
    EXPECT_EQ(LockTarget(), nullptr) << "a helper ticket";
    // A wall halfway, blocking every query.
    AActor* Wall = World()->SpawnActor<AActor>(nullptr, FTransform(FRotator(), FVector(250, 0, 0)));
    auto* Box = Cast<UBoxComponent>(Wall->AddComponentByClass(UBoxComponent::StaticClass()));
    // Extents are half sizes, so around x = 250 the box covers x from 240 to 260 and 200 to either
    // side, right across the line from the player to Holder.
    Box->SetBoxExtent(FVector(10, 200, 200));
    Box->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
    Box->SetCollisionResponseToAllChannels(ECollisionResponse::ECR_Block);
    Wall->SetRootComponent(Box);
    EXPECT_FALSE(Ticket(Holder));
    EXPECT_EQ(LockTarget(), nullptr) << "behind a wall";
    // Removed before the timing checks, which would otherwise fail because of the wall and prove
    // nothing about the time.
    Wall->Destroy();

    // Read once: the world is not ticked in this test, so the same value can be compared with the
    // stamp of the switch.
    const double Now = World()->GetTimeSeconds();
    { auto Record = PlayerCombat()->GetLockTargets(); Record.LastAutomaticLockOnTime = Now - 2.0; PlayerCombat()->SetLockTargets(Record); }
    // Exactly 2.0 s is still too soon, while 2.01 s below is enough, so the limit itself does not
    // count as elapsed.
    EXPECT_FALSE(Ticket(Holder));
    EXPECT_EQ(LockTarget(), nullptr) << "2 s since the last switch";
    { auto Record = PlayerCombat()->GetLockTargets(); Record.LastAutomaticLockOnTime = Now - 2.01; PlayerCombat()->SetLockTargets(Record); }
    EXPECT_TRUE(Ticket(Holder));
    EXPECT_EQ(LockTarget(), CombatOf(Holder));
    // A switch stamps its own time, which is what blocks the next ticket: zero seconds have passed
    // since.
    EXPECT_EQ(PlayerCombat()->GetLockTargets().LastAutomaticLockOnTime, Now);

    UProcessorTestStub* Other = Agent(6, FVector(0, 500, 0));
    EXPECT_FALSE(Ticket(Other));
    EXPECT_EQ(LockTarget(), CombatOf(Holder)) << "at once after a switch";
}

TEST_F(VantrelAITicketLockOnTest, WhileThePlayerSwingsTheSwitchWaitsForTheDeferredCheckWhichRemovesItself)
{
    UProcessorTestStub* Current = Agent(6, FVector(0, 500, 0));
    PlayerCombat()->SetLockTarget(CombatOf(Current));
    ChangePlayerState(ECombatState::Startup);
    // True although the lock has not moved: the switch is accepted and left to a check bound to
    // the player's state changes.
    EXPECT_TRUE(Ticket(Holder));
    EXPECT_EQ(LockTarget(), CombatOf(Current));
    EXPECT_TRUE(Processor->PendingLockOnHandle.IsValid());

    // Startup to Active is a state change too. The check runs, finds the player still swinging and
    // must stay bound.
    ChangePlayerState(ECombatState::Active);
    EXPECT_EQ(LockTarget(), CombatOf(Current)) << "still swinging";
    // Recovery no longer counts as swinging, so the waiting switch is made and the handle is
    // reset.
    ChangePlayerState(ECombatState::Recovery);
    EXPECT_EQ(LockTarget(), CombatOf(Holder));
    EXPECT_FALSE(Processor->PendingLockOnHandle.IsValid());
    // Puts the lock back on the old target, so that a check left behind would be caught moving it
    // again at the next state change.
    PlayerCombat()->SetLockTarget(CombatOf(Current));
    ChangePlayerState(ECombatState::Idle);
    EXPECT_EQ(LockTarget(), CombatOf(Current)) << "the check is gone";
}

// A hard lock is the reason for waiting here, with no swing under way. The check runs once the
// lock is soft again.
TEST_F(VantrelAITicketLockOnTest, TheDeferredCheckDropsTheSwitchForAHolderNoLongerAttackingThePlayer)
{
    PlayerCombat()->SetLockTarget(CombatOf(Agent(6, FVector(0, 500, 0))));
    { auto Record = PlayerCombat()->GetLockTargets(); Record.bHardLock = true; PlayerCombat()->SetLockTargets(Record); }
    EXPECT_TRUE(Ticket(Holder));
    { auto Record = PlayerCombat()->GetLockTargets(); Record.bHardLock = false; PlayerCombat()->SetLockTargets(Record); }
    // The ticket is given up during the wait, so the check has to look at the holder again and not
    // rely on what was true when the ticket arrived.
    Holder->GetAIBoard()->HeldTickets.clear();
    ChangePlayerState(ECombatState::Idle);
    EXPECT_NE(LockTarget(), CombatOf(Holder));
    // The handle goes even though no switch was made; a dropped request does not stay bound.
    EXPECT_FALSE(Processor->PendingLockOnHandle.IsValid());
}
// Starts from a valid target, then breaks one condition at a time and restores it, so that each
// refusal has a single cause.
TEST_F(VantrelAITicketLockOnTest, AValidCombatTargetIsAnUnfriendlyNonCivilianNPCWithAPathAndWithoutTheLostTags)
{
    auto* Subsystem = World()->GetSubsystem<UCombatSubsystem>();
    ASSERT_NE(Subsystem, nullptr);
    // Assigned by hand, because the switch that excludes civilians is read from the subsystem.
    PlayerCombat()->CombatSubsystem = Subsystem;
    UAbilitySystemComponent* Abilities = Holder->GetPawn()->FindComponentByClass<UAbilitySystemComponent>();
    const auto Valid = [this] { return PlayerCombat()->IsValidCombatTargetForStub(Holder->GetPawn()); };
    EXPECT_TRUE(Valid());
    EXPECT_FALSE(PlayerCombat()->IsValidCombatTargetForStub(Player->GetPawn())) << "no NPC combat component";

    Holder->GetAIBoard()->Tags.AddTag(TAG_OstraAI_Def_IsCivilian);
    EXPECT_TRUE(Valid()) << "civilians count while the combat does not exclude them";
    Subsystem->bCiviliansExcluded = true;
    EXPECT_FALSE(Valid());
    // The civilian tag stays on the board for the rest of the test and is harmless only with this
    // switched off again.
    Subsystem->bCiviliansExcluded = false;

    // These tags are put on the ability system, unlike the civilian and path tags, which sit on
    // the board.
    for (const FGameplayTag Lost : {FGameplayTag(TAG_Character_State_Dead), FGameplayTag(TAG_OstraAI_Flag_FakeDeath), FGameplayTag(TAG_OstraAI_CharacterState_Untargetable)})
    {
        Abilities->AddLooseGameplayTag(Lost);
        EXPECT_FALSE(Valid()) << Lost.ToString();
        Abilities->RemoveLooseGameplayTag(Lost);
    }
    AI()->Factions()->BP_SetAttitude(Holder, Player, EOstraAIAttitude::Friendly, true);
    EXPECT_FALSE(Valid()) << "friendly";
    // Hostile again, so that the path check below does not fail because of the attitude.
    AI()->Factions()->BP_SetAttitude(Holder, Player, EOstraAIAttitude::Hostile, true);
    Holder->GetAIBoard()->Tags.RemoveTag(TAG_OstraAI_Flag_AllowCombatWithoutPath);
    EXPECT_FALSE(Valid()) << "no combat path";
    Holder->GetAIBoard()->Tags.AddTag(TAG_OstraAI_Flag_AllowCombatWithoutPath);
    // Proves that everything has been restored, which leaves the destroyed pawn as the one cause
    // of the last refusal.
    ASSERT_TRUE(Valid());
    Holder->GetPawn()->MarkAsGarbage();
    EXPECT_FALSE(Valid()) << "an owner being destroyed";
}
} // namespace
