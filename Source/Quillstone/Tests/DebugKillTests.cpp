/*
 * Drives the player character's debug kill through doubles that record what each NPC is told, then
 * compares the record with the expected calls, order included. A spawned NPC gets a combat
 * component and, on request, an AI stub with a fixed attitude towards the player; the console
 * variable ov.ai.Subsystem helps decide which of the two attitudes counts. The calls share one
 * list, DoubleCalls(), which is emptied wherever earlier entries would spoil a comparison. The
 * last tests check when the combat component keeps its answer on whether the AI runs its NPC.
 */
#include "AIDoubles.h"
#include "ActorStubDoubles.h"
#include "CombatDoubles.h"
#include "EngineTestFixture.h"
#include "GameFrameworkDoubles.h"
#include "ActorStubComponent.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "NPCCombatComponent.h"
#include "OstraAIConsoleVariables.h"
#include "OstraAIEvent.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "VantrelQuestSettings.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/GameplayEffect.h"
#include "Core/StringUtils.h"
#include "Framework/PlayerController.h"
#include "Object/ClassRegistration.h"

#include <optional>

namespace
{
// Every call below is recorded in DoubleCalls() as "<owner> <call>".

class AKillTestCharacter : public AQuillstoneCharacterBase
{
    // Adds nothing to the base character; SpawnNpc attaches the combat and stub components
    // afterwards, so a character spawned directly goes without them.
    QS_CLASS(AKillTestCharacter, AQuillstoneCharacterBase)
};

// Takes the place of the AI subsystem and turns a reported event into a line of the call list. Tag
// listeners are accepted but dropped, so their callbacks never run.
class UKillTestAI : public UTestAISubsystem
{
    QS_CLASS(UKillTestAI, UTestAISubsystem)
    QS_SERVICE_DOUBLE()
public:
    void ReportEventToStub(UOstraAIStub* Stub, FOstraAIEvent Event) override
    {
        // A null stub and a stub without a pawn both give the owner "none". No expectation here
        // contains that name, so an event sent to the wrong place fails the comparison.
        const APawn* Pawn = Stub ? Stub->GetPawn() : nullptr;
        DoubleCalls().push_back((Pawn ? Pawn->GetName() : FString("none")) + " Event " + Event.EventTag.ToString());
    }
    FOstraAITagListenerHandle RegisterTagListener(UObject*, const FGameplayTagContainer&, std::function<void(const FOstraAIEvent&)>) override { return {}; }
    void UnregisterTagListener(const FOstraAITagListenerHandle&) override {}
    UOstraAIStub* FindPlayerStub() const override { return nullptr; }
};

// Infinite duration keeps the effect on the NPC until something removes it. SetUp names this class
// as the immortality effect in the quest settings, and SpawnNpc applies it for bImmortal.
class UKillTestImmortality : public UGameplayEffect
{
    QS_CLASS(UKillTestImmortality, UGameplayEffect)
public:
    UKillTestImmortality() { DurationPolicy = EGameplayEffectDurationType::Infinite; }
};

// What an NPC is made of; the stub is given only with an AI attitude.
struct FNpc
{
    FVector Offset = FVector(100, 0, 0);
    ECharacterAttitude Attitude = ECharacterAttitude::Aggressive;
    // Without a value no stub is made at all, and the two AI flags below are not read. That
    // differs from bAIDefinition = false, where a stub exists but has no definition.
    std::optional<EOstraAIAttitude> AIAttitude = std::nullopt;
    bool bAIDefinition = true;
    bool bAgentRunning = true;
    bool bImmortal = false;
};

class DebugKillTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // Comes before the base set-up, so that the double is already in place when the world's
        // subsystems are made.
        FServiceDoubles::Install({UKillTestAI::StaticClass()}, {UOstraAISubsystem::StaticClass()});
        FEngineTest::SetUp();
        FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 1");
        ChangeDefaults<UVantrelQuestSettings>()->ImmortalityEffectClass = UKillTestImmortality::StaticClass();
        Player = World()->SpawnActor<AQuillstonePlayerCharacter>(nullptr, FTransform(FRotator(), PlayerLocation));
        // The kill measures from the first player's pawn, so the player has to be possessed and
        // not merely spawned.
        World()->GetFirstPlayerController()->Possess(Player);
        Player->CombatComponent = Cast<UPlayerCombatComponent>(Player->AddComponentByClass(UTestPlayerCombat::StaticClass()));
        PlayerStub = NewObject<UTestAIStub>(World());
        PlayerStub->Pawn = Player;
        Player->StubComponent = UTestStubComponent::AddTo(*Player, PlayerStub);
        // Drops whatever the doubles recorded during the set-up, so a test starts with an empty
        // list.
        DoubleCalls().clear();
    }
    void TearDown() override
    {
        // The switch belongs to the console manager and not to the world, so it is turned off by
        // hand.
        FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 0");
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }

    AKillTestCharacter* SpawnNpc(const char* Name, const FNpc& Npc)
    {
        FActorSpawnParameters Params;
        // The doubles record a call under its owner's name, so this name must be the one later
        // passed to Calls().
        Params.Name = FName(Name);
        auto* Character = World()->SpawnActor<AKillTestCharacter>(nullptr, FTransform(FRotator(), PlayerLocation + Npc.Offset), Params);
        auto* Combat = Cast<UTestNPCCombat>(Character->AddComponentByClass(UTestNPCCombat::StaticClass()));
        Combat->CurrentAttitude = Npc.Attitude;
        if (Npc.AIAttitude)
        {
            auto* Stub = NewObject<UTestAIStub>(World());
            Stub->bHasDefinition = Npc.bAIDefinition;
            Stub->Pawn = Character;
            Stub->TowardsPlayer = PlayerStub;
            Stub->AttitudeTowardsPlayer = *Npc.AIAttitude;
            // A state of 0 stands for an agent that is not running; such an NPC has its health
            // lowered but is sent no event.
            Stub->StubState = Npc.bAgentRunning ? UOstraAIStub::StubStateInitialized : 0;
            Character->StubComponent = UTestStubComponent::AddTo(*Character, Stub);
            // The stub component and the combat component get the same stub, so both refer to one
            // agent.
            Combat->AIStub = Stub;
        }
        if (Npc.bImmortal)
        {
            Character->GetAbilitySystemComponent()->ApplyGameplayEffectSpecToSelf(FGameplayEffectSpec(GetDefault<UKillTestImmortality>()));
        }
        return Character;
    }

    // Builds the expected record by putting the owner's name before each entry of its own copy:
    // "KillTestNpc" with {Lowered, Killed} gives "KillTestNpc SetHealthPercent 0.001" and
    // "KillTestNpc Kill". An empty list stays empty, which means the NPC is spared.
    static std::vector<FString> Calls(const char* Name, std::vector<FString> Suffixes)
    {
        for (FString& Suffix : Suffixes)
        {
            Suffix = FString(Name) + " " + Suffix;
        }
        return Suffixes;
    }

    // Lies away from the world origin, so distances measured from the origin would fail: the NPC
    // at offset (0, -1499.99, 0) is about 2245 units from the origin but within reach of the
    // player.
    const FVector PlayerLocation = FVector(1000, -500, 200);
    AQuillstonePlayerCharacter* Player = nullptr;
    UTestAIStub* PlayerStub = nullptr;
};

struct FKillCase
{
    const char* Name;
    uint8 Mode;
    FNpc Npc;
    std::vector<FString> Expected;
    bool bAISwitch = true;
};

// These must match the doubles' recorded text character for character. Health is lowered to a
// small remainder, not to zero, before the kill or the event.
const FString Lowered = "SetHealthPercent 0.001";
const FString Killed = "Kill";
const FString Died = "Event OstraAI.Action.Reaction.Died";

// Fields a row leaves out keep the defaults of FNpc: aggressive, mortal, 100 units away and
// without a stub. The reach is exclusive: 900² + 1200² = 810000 + 1440000 = 1500², so that NPC
// stands at exactly 1500 and is spared, while 1499.99 is killed. An NPC run by the AI is never
// sent Kill; it gets the Died event, or nothing more if its agent is not running.
const FKillCase KillCases[] = {
    {"an aggressive NPC nearby is lowered and killed", 2, {}, {Lowered, Killed}},
    {"a hostile NPC without the AI is spared", 2, {.Attitude = ECharacterAttitude::Hostile}, {}},
    {"an NPC exactly 1500 units away is spared", 2, {.Offset = FVector(900, 0, 1200)}, {}},
    {"an NPC just inside 1500 units is killed", 2, {.Offset = FVector(0, -1499.99, 0)}, {Lowered, Killed}},
    {"mode 1 spares the immortal", 1, {.bImmortal = true}, {}},
    {"mode 1 kills the mortal", 1, {}, {Lowered, Killed}},
    {"mode 2 kills the immortal too", 2, {.bImmortal = true}, {Lowered, Killed}},
    {"mode 0 without a target kills the immortal like mode 2", 0, {.bImmortal = true}, {Lowered, Killed}},
    {"a hostile AI agent that runs is lowered and told it died", 2, {.Attitude = ECharacterAttitude::None, .AIAttitude = EOstraAIAttitude::Hostile},
     {Lowered, Died}},
    {"a hostile AI agent that does not run is only lowered", 2, {.AIAttitude = EOstraAIAttitude::Hostile, .bAgentRunning = false}, {Lowered}},
    {"an AI agent neutral to the player is spared whatever its combat attitude", 2, {.AIAttitude = EOstraAIAttitude::Neutral}, {}},
    {"an AI agent friendly to the player is spared", 2, {.AIAttitude = EOstraAIAttitude::Friendly}, {}},
    {"with the AI switched off the NPC is judged by its combat attitude", 2, {.AIAttitude = EOstraAIAttitude::Neutral}, {Lowered, Killed}, false},
    {"a stub without AI definition leaves the NPC to its combat attitude", 2, {.AIAttitude = EOstraAIAttitude::Neutral, .bAIDefinition = false},
     {Lowered, Killed}},
};
} // namespace

QS_IMPLEMENT_CLASS(AKillTestCharacter, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UKillTestAI, "QuillstoneTests", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UKillTestImmortality, "QuillstoneTests")

TEST_F(DebugKillTest, EachNearbyNPCIsJudgedByModeDistanceImmortalityAndAttitude)
{
    for (const FKillCase& Case : KillCases)
    {
        SCOPED_TRACE(Case.Name);
        // Set for every case, since one row turns the switch off and SetUp does not run again
        // between rows.
        FConsoleManager::Get().ProcessLine(Case.bAISwitch ? "ov.ai.Subsystem 1" : "ov.ai.Subsystem 0");
        AKillTestCharacter* Npc = SpawnNpc("KillTestNpc", Case.Npc);
        DoubleCalls().clear();
        Player->DebugKillNearbyEnemies(Case.Mode);
        EXPECT_EQ(DoubleCalls(), Calls("KillTestNpc", Case.Expected));
        // The next row spawns under the same name and may be in reach too, so this NPC has to be
        // gone first; the tick lets its destruction finish.
        Npc->Destroy();
        Loop.Tick();
    }
}

TEST_F(DebugKillTest, ModeZeroWithALockTargetConsidersOnlyThatTarget)
{
    AKillTestCharacter* Target = SpawnNpc("KillTestTarget", {.bImmortal = true});
    // Aggressive and 100 units away, this NPC would be killed if the lock target did not narrow
    // the choice.
    SpawnNpc("KillTestOther", {.Offset = FVector(-100, 0, 0)});
    { auto Record = Player->CombatComponent->GetLockTargets(); Record.Lock = Target->FindComponentByClass<UNPCCombatComponent>(); Player->CombatComponent->SetLockTargets(Record); }
    Player->DebugKillNearbyEnemies(0);
    EXPECT_EQ(DoubleCalls(), Calls("KillTestTarget", {Lowered, Killed}));

    // A target out of reach is spared, and no one else is taken in its place.
    DoubleCalls().clear();
    // At 3000 units the target is at twice the reach, while the other NPC stays within it.
    Target->SetActorLocation(PlayerLocation + FVector(3000, 0, 0));
    Player->DebugKillNearbyEnemies(0);
    EXPECT_TRUE(DoubleCalls().empty());

    // The other keys do not care about the target.
    Player->DebugKillNearbyEnemies(2);
    // The list was still empty after the previous call, so it needs no clearing. The locked target
    // remains out of reach and is missing from the record.
    EXPECT_EQ(DoubleCalls(), Calls("KillTestOther", {Lowered, Killed}));
}

TEST_F(DebugKillTest, ThePlayerAndCharactersWithoutNPCCombatAreNeverTouched)
{
    // The player's own pawn, even when it carries an aggressive NPC combat component outside the AI.
    PlayerStub->bHasDefinition = false;
    // With the stub's definition gone, this attitude would condemn the player like any NPC, so the
    // test fails unless the player's own pawn is left out.
    Cast<UNPCCombatComponent>(Player->AddComponentByClass(UTestNPCCombat::StaticClass()))->CurrentAttitude = ECharacterAttitude::Aggressive;
    // A character without combat, and an actor that is no character, right beside the player.
    World()->SpawnActor<AKillTestCharacter>(nullptr, FTransform(FRotator(), PlayerLocation + FVector(50, 0, 0)));
    FActorSpawnParameters Params;
    Params.Name = FName("Prop");
    AActor* Prop = World()->SpawnActor<AActor>(nullptr, FTransform(FRotator(), PlayerLocation), Params);
    // The prop is at distance 0 and aggressive, so not being a character is what has to spare it.
    Cast<UNPCCombatComponent>(Prop->AddComponentByClass(UTestNPCCombat::StaticClass()))->CurrentAttitude = ECharacterAttitude::Aggressive;
    // One valid victim shows that the search really ran; otherwise a kill that did nothing would
    // pass as well.
    SpawnNpc("KillTestNpc", {.Offset = FVector(0, 0, 300)});

    for (uint8 Mode : {0, 1, 2})
    {
        DoubleCalls().clear();
        Player->DebugKillNearbyEnemies(Mode);
        EXPECT_EQ(DoubleCalls(), Calls("KillTestNpc", {Lowered, Killed})) << int(Mode);
    }
}

TEST_F(DebugKillTest, TheOriginIsTheFirstPlayersPawnWhicheverCharacterIsAsked)
{
    // The NPC below stands 100 units from the possessed player but 4900 from this character, so it
    // is hit only if the distance is taken from the player.
    auto* Elsewhere = World()->SpawnActor<AQuillstonePlayerCharacter>(nullptr, FTransform(FRotator(), PlayerLocation + FVector(5000, 0, 0)));
    SpawnNpc("KillTestNpc", {});
    Elsewhere->DebugKillNearbyEnemies(2);
    EXPECT_EQ(DoubleCalls(), Calls("KillTestNpc", {Lowered, Killed}));
}

TEST_F(DebugKillTest, TheCombatComponentAsksTheAIOnceAndThePlayerNever)
{
    AKillTestCharacter* Npc = SpawnNpc("KillTestNpc", {.AIAttitude = EOstraAIAttitude::Hostile});
    auto* Combat = Npc->FindComponentByClass<UNPCCombatComponent>();
    // The yes found here is kept by the component: UsesStubAI() still says yes once the switch is
    // off, while the subsystem's own query follows the switch and says no.
    EXPECT_TRUE(Combat->UpdateAIMode());
    FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 0");
    EXPECT_TRUE(Combat->UsesStubAI());
    EXPECT_FALSE(UOstraAISubsystem::BP_IsNewAIEnabledForPawn(Npc));
    EXPECT_FALSE(UOstraAISubsystem::BP_IsNewAIEnabledForPawn(nullptr));

    FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 1");
    EXPECT_TRUE(UOstraAISubsystem::BP_IsNewAIEnabledForPawn(Player));
    // The subsystem says yes for the player's pawn, yet the player's combat component must still
    // say no.
    EXPECT_FALSE(Player->CombatComponent->UsesStubAI());
    EXPECT_EQ(UOstraAISubsystem::Get(), World()->GetSubsystem<UKillTestAI>());
}

TEST_F(DebugKillTest, ANoFromBeforeTheAITookThePawnIsAskedAgain)
{
    // Before the AI takes the pawn its agent has no definition: the NPC is judged by its combat attitude.
    AKillTestCharacter* Npc = SpawnNpc("KillTestNpc", {.Attitude = ECharacterAttitude::None, .AIAttitude = EOstraAIAttitude::Hostile, .bAIDefinition = false});
    auto* Combat = Npc->FindComponentByClass<UNPCCombatComponent>();
    EXPECT_FALSE(Combat->UsesStubAI());
    Player->DebugKillNearbyEnemies(2);
    // The stub is hostile but has no definition, so the combat attitude None decides and the NPC
    // is spared.
    EXPECT_TRUE(DoubleCalls().empty());

    // Only the stub changes; the combat component is not told. The yes that follows shows that its
    // earlier no was not kept.
    Cast<UTestAIStub>(Combat->GetAIStub())->bHasDefinition = true;
    EXPECT_TRUE(Combat->UsesStubAI());
    Player->DebugKillNearbyEnemies(2);
    EXPECT_EQ(DoubleCalls(), Calls("KillTestNpc", {Lowered, Died})) << "the agent that now runs it is told";

    EXPECT_TRUE(Combat->UpdateAIMode());
    FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 0");
    EXPECT_TRUE(Combat->UsesStubAI()) << "a yes that the mode's update found is kept";
}
