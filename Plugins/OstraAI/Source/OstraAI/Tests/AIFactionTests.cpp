// The faction rule behind the attitudes (run-time faction overrides, the project's matrix and its normalisation on
// save), what a change of attitude does to the agents, and the factions block of the save.
#include "AIAgentFixture.h"
#include "ActorStubPS.h"
#include "MemorySaveArchive.h"
#include "Controllers/OstraAIFactionMatrixAsset.h"
#include "OstraAIControllers.h"
#include "OstraAIPayloads.h"
#include "OstraAITags.h"
#include "PersistencySystemInterface.h"
#include "SaveVersion.h"
#include "Content/AssetRegistry.h"
#include "Core/Log.h"
#include "Core/Paths.h"
#include "Object/ClassRegistration.h"
#include "Tags/GameplayTagsManager.h"

#include <gmock/gmock.h>

// Holds the population records of the ids the test gives one.
class UFactionTestPersistency : public UPersistencySystemInterface
{
    QS_CLASS(UFactionTestPersistency, UPersistencySystemInterface)
public:
    QS_SERVICE_DOUBLE()
    void* GetPersistentData(int32 Id, bool bCreate, const UScriptStruct* Type) override
    {
        // Answers null for an id without a record or for another record type, and creates nothing
        // even if bCreate is set. Pointers into a std::map stay valid while further records are
        // added.
        const auto Found = Records.find(Id);
        return Type == FActorStubPS::StaticStruct() && Found != Records.end() ? &Found->second : nullptr;
    }
    std::map<int32, FActorStubPS> Records;
};
QS_IMPLEMENT_CLASS(UFactionTestPersistency, "OstraAITests")

namespace
{
using testing::ElementsAre;
using testing::Pair;
using EAttitude = EOstraAIAttitude;

// Adds the tag to the process-wide manager, so test factions exist without a project configuration
// and remain after the test.
FGameplayTag TestFaction(const char* Name)
{
    return UGameplayTagsManager::Get().AddTag(Name, "", EGameplayTagSourceType::DataTable, FName("OstraAITests"));
}

// Gives the last version below a boundary, so a test can save just under the version that
// introduced a change. The version passed must be above zero.
ESaveVersion VersionBefore(ESaveVersion Version) { return ESaveVersion(uint16(Version) - 1); }
} // namespace

class AIFactionTest : public AIAgentTest
{
protected:
    void SetUp() override
    {
        // Named before the base SetUp runs, so the double already stands in for the real service
        // when the agents below are registered.
        ExtraDoubles.push_back(UFactionTestPersistency::StaticClass());
        ExtraReplaced.push_back(UPersistencySystemInterface::StaticClass());
        AIAgentTest::SetUp();
        Factions = AI()->GetFactionsController();
        // The player has id 1 and the agents have odd ids. Oddness matters to the save tests,
        // where even ids are left out of the block.
        Player = Agent(1);
        A = Agent(3);
        B = Agent(5);
        // Added after the three agents are registered, so Changes holds nothing from their
        // registration.
        Events = AI()->OnEventReported.AddLambda([this](const FOstraAIEvent& Event) {
            if (const auto* Changed = Event.Payload.GetPtr<FOstraAI_AttitudeChanged_Payload>())
            {
                // One line reads as recipient, the stub whose attitude changed, the stub it is
                // towards, and the old and new attitude as numbers. In these tests 1 is Friendly,
                // 2 Neutral and 3 Hostile.
                Changes.push_back(QS::Printf("%s: %s->%s %d->%d", Event.Recipient.IsValid() ? Event.Recipient->GetName().c_str() : "none",
                                             Changed->Stub->GetName().c_str(), Changed->OtherStub->GetName().c_str(),
                                             int32(Changed->PreviousAttitude), int32(Changed->NewAttitude)));
            }
        });
    }
    UAgentTestStub* Agent(uint32 Id)
    {
        UAgentTestStub* Stub = MakeStub(Id);
        GivePawn(Stub);
        // Comes last because registration is what initialises the agent. A stub that has a pawn
        // but is not registered takes its faction from its class instead of its board.
        AI()->RegisterStub(Stub);
        return Stub;
    }
    UFactionTestPersistency* Persistency() const { return Cast<UFactionTestPersistency>(World()->GetSubsystem<UPersistencySystemInterface>()); }
    // Reads the request flag that a change of attitude raises. Tests lower it by hand first, so
    // that a raised flag can only come from the step under test.
    bool AggressionDirty() const { return AI()->GetAggressionController()->bEvaluationRequested; }

    UOstraAIFactionsController* Factions = nullptr;
    UAgentTestStub* Player = nullptr;
    UAgentTestStub* A = nullptr;
    UAgentTestStub* B = nullptr;
    // Looks up a tag that has to exist already, unlike the two test factions below, which add
    // theirs.
    const FGameplayTag PlayerFaction = FGameplayTag::RequestGameplayTag("OstraAI.Faction.Player");
    const FGameplayTag Bandits = TestFaction("OstraAI.Faction.TestBandits");
    const FGameplayTag Villagers = TestFaction("OstraAI.Faction.TestVillagers");
    std::vector<std::string> Changes;
    FDelegateHandle Events;
};

TEST_F(AIFactionTest, WithoutAPairOverrideTheFactionOverrideThenTheExactMatrixEntryAnswer)
{
    auto* Matrix = NewObject<UOstraAIFactionMatrixAsset>(World());
    // Set in one direction only. The matrix answers for the exact order of the pair, so Bandits
    // towards Villagers finds no entry and is Neutral.
    Matrix->AttitudeMatrix[{Villagers, Bandits}] = EAttitude::Hostile;
    // An entry of NotSet counts as no answer and also comes out as Neutral.
    Matrix->AttitudeMatrix[{Villagers, PlayerFaction}] = EAttitude::NotSet;
    Factions->FactionMatrix = Matrix;
    A->GetAIBoard()->Faction = Villagers;
    B->GetAIBoard()->Faction = Bandits;

    struct FCase
    {
        FGameplayTag From, To;
        EAttitude Expected;
    };
    for (const FCase& Case : {FCase{Villagers, Bandits, EAttitude::Hostile}, FCase{Bandits, Villagers, EAttitude::Neutral},
                              FCase{Villagers, PlayerFaction, EAttitude::Neutral}, FCase{Bandits, PlayerFaction, EAttitude::Neutral}})
    {
        EXPECT_EQ(Factions->GetAttitudeBetweenFactions(Case.From, Case.To), Case.Expected) << Case.From.ToString() << " -> " << Case.To.ToString();
    }
    EXPECT_EQ(Factions->GetAttitudeBetweenStubs(A, B), EAttitude::Hostile) << "the stubs' factions go through the same rule";
    EXPECT_EQ(Factions->GetAttitudeBetweenStubs(B, A), EAttitude::Neutral);

    // A run-time override is one entry under the canonical pair and answers both orders, over the matrix.
    Factions->SetAttitudeBetweenFactions(Villagers, Bandits, EAttitude::Friendly);
    // The call named Villagers first, yet the entry is stored with Bandits first. One key for both
    // orders is why the matrix's one-sided entry no longer shows in either direction.
    EXPECT_THAT(Factions->FactionPairAttitudes, ElementsAre(Pair(FFactionPair{Bandits, Villagers}, EAttitude::Friendly)));
    EXPECT_EQ(Factions->GetAttitude(A, B), EAttitude::Friendly);
    EXPECT_EQ(Factions->GetAttitude(B, A), EAttitude::Friendly);
    // A pair override still wins.
    Factions->SetAttitudeCore(3, 5, EAttitude::Hostile, A, B, true);
    // Asked in the reverse of the order it was set in, and still over the faction override, which
    // says Friendly.
    EXPECT_EQ(Factions->GetAttitude(B, A), EAttitude::Hostile);
}

TEST_F(AIFactionTest, AStubsFactionIsItsRunTimeFactionThenItsBoardsThenItsClasssThenNone)
{
    // The class's faction differs from the board's, so each check below shows which source
    // answered.
    Definition->FactionTag = Bandits;
    A->GetAIBoard()->Faction = Villagers;
    EXPECT_EQ(Factions->GetStubFaction(3), Villagers) << "initialised: the board's";
    // Written straight into the map, and it wins over the board's faction, which is still
    // Villagers.
    Factions->StubFactions[3] = PlayerFaction;
    EXPECT_EQ(Factions->GetStubFaction(3), PlayerFaction) << "the run-time faction first";
    // Left unregistered on purpose, so the controller cannot use an initialised board and has to
    // fall back to the class.
    UAgentTestStub* Waiting = MakeStub(7);
    GivePawn(Waiting);
    EXPECT_EQ(Factions->GetStubFaction(7, Waiting), Bandits) << "not initialised, with a pawn: its class's";
    // Without a pawn there is no class to ask, so the answer is the empty tag.
    EXPECT_EQ(Factions->GetStubFaction(9, MakeStub(9)), FGameplayTag()) << "no pawn";
    EXPECT_EQ(Factions->GetStubFaction(11), FGameplayTag()) << "no stub of the id";
}

TEST_F(AIFactionTest, SavingTheMatrixKeepsTheAuthoredOrderOfTheFactionsWalkBothWays)
{
    auto* Matrix = NewObject<UOstraAIFactionMatrixAsset>(World());
    Matrix->AttitudeMatrix = {
        {{PlayerFaction, Villagers}, EAttitude::Friendly},
        {{Bandits, Bandits}, EAttitude::Hostile},
        {{Villagers, Bandits}, EAttitude::Hostile},                               // only in the reverse of the walk
        {{Bandits, Villagers}, EAttitude::Neutral},                               // Neutral
        {{Bandits, PlayerFaction}, EAttitude::Hostile},                           // the player comes first
        {{TAG_OstraAI_Event_AttitudeChanged, PlayerFaction}, EAttitude::Hostile}, // no faction
    };
    // Before the save the two orders are different keys and just one is present. The mirrored
    // entry found afterwards was therefore made by PreSave.
    EXPECT_EQ(Matrix->AttitudeMatrix.count({PlayerFaction, Villagers}) + Matrix->AttitudeMatrix.count({Villagers, PlayerFaction}), 1u);
    // Six entries go in and three come out. Of each pair the direction met first in the walk
    // decides: Player to Villagers is kept and mirrored, while Bandits to Villagers is Neutral, so
    // its Hostile reverse goes too. The entry of Bandits towards themselves is its own mirror and
    // stays single.
    Matrix->PreSave();
    EXPECT_THAT(Matrix->AttitudeMatrix, testing::UnorderedElementsAre(Pair(FFactionPair{PlayerFaction, Villagers}, EAttitude::Friendly),
                                                                      Pair(FFactionPair{Villagers, PlayerFaction}, EAttitude::Friendly),
                                                                      Pair(FFactionPair{Bandits, Bandits}, EAttitude::Hostile)));
}

TEST_F(AIFactionTest, AChangedAttitudeMovesSensedAgentsInAndOutOfHostilesAndTellsBothSides)
{
    // Sensing is set up on both sides, because an agent enters another's hostiles only if it is
    // sensed there.
    A->GetAIBoard()->AddSensedObject(B);
    B->GetAIBoard()->AddSensedObject(A);
    AI()->GetAggressionController()->bEvaluationRequested = false;
    Factions->SetAttitudeCore(3, 5, EAttitude::Hostile, A, B, true);
    EXPECT_TRUE(A->GetAIBoard()->HasHostile(B));
    EXPECT_TRUE(B->GetAIBoard()->HasHostile(A));
    EXPECT_TRUE(AggressionDirty());
    // Each side gets an event of its own, told from its own point of view. The old value 2 is the
    // Neutral that applied before any override.
    EXPECT_THAT(Changes, ElementsAre("Agent3: Agent3->Agent5 2->3", "Agent5: Agent5->Agent3 2->3"));

    Changes.clear();
    Factions->SetAttitudeCore(3, 5, EAttitude::Friendly, A, B, true);
    EXPECT_FALSE(A->GetAIBoard()->HasHostile(B));
    EXPECT_FALSE(B->GetAIBoard()->HasHostile(A));
    EXPECT_THAT(Changes, ElementsAre("Agent3: Agent3->Agent5 3->1", "Agent5: Agent5->Agent3 3->1"));

    // Only a sensed agent becomes a hostile; a missing side still marks the aggression.
    B->GetAIBoard()->RemoveSensedObject(A);
    // A still senses B, but B no longer senses A. The attitude is mutual and the lists of hostiles
    // are not.
    Factions->SetAttitudeCore(3, 5, EAttitude::Hostile, A, B, true);
    EXPECT_TRUE(A->GetAIBoard()->HasHostile(B));
    EXPECT_FALSE(B->GetAIBoard()->HasHostile(A));
    AI()->GetAggressionController()->bEvaluationRequested = false;
    Changes.clear();
    // With one side null there is no pair to report on, so the aggression is evaluated again but
    // no event goes out.
    Factions->OnAttitudeChanged(nullptr, B, EAttitude::Neutral, EAttitude::Hostile);
    EXPECT_TRUE(AggressionDirty());
    EXPECT_TRUE(Changes.empty());
}

TEST_F(AIFactionTest, AFactionOverrideAndItsClearingResortTheFactionsAgentsAndDropTheirForcedTargets)
{
    // Each agent gets a faction before the override is made, because the override finds the agents
    // it concerns by their factions.
    A->GetAIBoard()->Faction = Villagers;
    B->GetAIBoard()->Faction = Bandits;
    A->GetAIBoard()->AddSensedObject(B);
    A->GetAIBoard()->ForcedTarget = Player;
    B->GetAIBoard()->ForcedTarget = Player;
    // The player belongs to neither faction of the override that follows, so this target has to
    // survive it.
    Player->GetAIBoard()->ForcedTarget = A;
    Factions->SetAttitudeBetweenFactions(Bandits, Villagers, EAttitude::Hostile);
    EXPECT_TRUE(A->GetAIBoard()->HasHostile(B));
    EXPECT_EQ(A->GetAIBoard()->GetForcedTarget(), nullptr);
    EXPECT_EQ(B->GetAIBoard()->GetForcedTarget(), nullptr);
    EXPECT_EQ(Player->GetAIBoard()->GetForcedTarget(), A) << "another faction";

    // Set again because the first override dropped it; otherwise the check after the clearing
    // would prove nothing.
    A->GetAIBoard()->ForcedTarget = Player;
    Factions->SetAttitudeBetweenFactions(Bandits, PlayerFaction, EAttitude::Hostile);
    // Removes the overrides that name Villagers on either side. The one between Bandits and the
    // player does not and stays.
    Factions->ClearFactionAttitudeOverrides(Villagers);
    EXPECT_THAT(Factions->FactionPairAttitudes, ElementsAre(Pair(FFactionPair::Canonical(Bandits, PlayerFaction), EAttitude::Hostile)));
    // With the override gone the attitude is no longer Hostile, so B leaves A's hostiles without
    // having to be sensed again.
    EXPECT_FALSE(A->GetAIBoard()->HasHostile(B));
    EXPECT_EQ(A->GetAIBoard()->GetForcedTarget(), nullptr);
}

TEST_F(AIFactionTest, ADeinitialisedStubIsUnlinkedAndKeepsItsOverridesAndResetRecord)
{
    Factions->RegisterMutualPair(3, 5);
    // Id 7 has no stub in this test. Links are kept by id, so they do not need one.
    Factions->RegisterMutualPair(3, 7);
    Factions->SetAttitudeCore(3, 1, EAttitude::Hostile, A, Player, false);
    // Checked first, so that the invalid pointer at the end shows a change. ASSERT stops the test
    // here if there was no player to begin with.
    ASSERT_EQ(Factions->PlayerStub.Get(), Player);
    Factions->OnStubDeinitialized(A);
    Factions->OnStubDeinitialized(Player);
    // The stub's own row goes, and its id leaves the rows of those it was linked with. Their rows
    // remain, empty.
    EXPECT_FALSE(Factions->LinkedStubs.contains(3));
    EXPECT_TRUE(Factions->LinkedStubs.at(5).empty());
    EXPECT_TRUE(Factions->LinkedStubs.at(7).empty());
    // Asked by id, since the override is keyed by ids and outlives the stub's object. An agent
    // that returns under the same id therefore finds its attitudes again.
    EXPECT_EQ(Factions->GetAttitude(3, 1), EAttitude::Hostile);
    EXPECT_NE(Factions->FindAggressionReset(3), nullptr);
    EXPECT_FALSE(Factions->PlayerStub.IsValid());
}

TEST_F(AIFactionTest, AnAgentSetAgainstOthersComesBackFightingThoseItIsHostileTo)
{
    Factions->RegisterMutualPair(3, 5);
    Factions->RegisterMutualPair(3, 1);
    Factions->SetAttitudeCore(3, 1, EAttitude::Hostile, A, Player, true);
    Factions->SetAttitudeCore(3, 5, EAttitude::Friendly, A, B, true);
    // Both pairs have an override, but only the hostile one counts as recorded against the agent.
    EXPECT_THAT(Factions->GetStubsRecordedAgainst(3), ElementsAre(1u)) << "the friendly pair is no entry";
    EXPECT_TRUE(Factions->HasEntriesFor(3));
    // Agent 5's only pair is the friendly one with agent 3, so it has nothing to resume.
    EXPECT_FALSE(Factions->HasEntriesFor(5));
    EXPECT_TRUE(Factions->GetStubsRecordedAgainst(11).empty()) << "an id it never linked";

    // The agent's pawn goes and a new one comes: the next update forces its fight with the player.
    AI()->UnregisterStub(A, true);
    // A new object with the old id: whatever it knows of the fight has to come from what the
    // controller keeps by id.
    UAgentTestStub* Back = MakeStub(3);
    GivePawn(Back);
    AI()->RegisterStub(Back);
    // Registration alone is not enough; the forced combat is applied when the next update runs.
    Frame();
    ASSERT_NE(Back->GetAIBoard(), nullptr);
    EXPECT_TRUE(Back->GetAIBoard()->HasTag(TAG_OstraAI_Flag_ForceCombat));
    EXPECT_TRUE(Back->GetAIBoard()->HasHostile(Player));
    // B is linked to the agent too, but as a friend, so the return must not turn it into an enemy.
    EXPECT_FALSE(Back->GetAIBoard()->HasHostile(B));
}

class AIFactionSaveTest : public AIFactionTest
{
protected:
    // Fills every map with persistent, even and transient ids, writes the block under the version and reads it back
    // into the controller, which held other attitudes before.
    bool RoundTrip(ESaveVersion Version)
    {
        // The record makes id 7 transient, so entries that involve it must not reach the save
        // although the id is odd.
        Persistency()->Records[7].Flags = EActorStubRecordFlag::Transient;
        Factions->FactionPairAttitudes = {{FFactionPair{Villagers, Bandits}, EAttitude::Hostile}};
        // Of the three ids 3 is saved, 4 is left out as even and 7 as transient.
        Factions->StubFactions = {{3, Villagers}, {4, Bandits}, {7, Bandits}};
        // A pair is saved only if both of its ids are: 3 with 5 stays, while 4 and 7 each take
        // their pair out.
        Factions->StubPairAttitudes = {{UOstraAIFactionsController::PairKey(3, 5), EAttitude::Hostile},
                                       {UOstraAIFactionsController::PairKey(3, 4), EAttitude::Friendly},
                                       {UOstraAIFactionsController::PairKey(7, 5), EAttitude::Friendly}};
        // The values are start time, time until forgotten and previous attitude. The record of id
        // 6 is left out as even.
        Factions->AggressionResetData = {{3, {12, 5, EAttitude::Friendly}}, {6, {1, 1, EAttitude::NotSet}}};
        FMemorySaveArchive Writer(Version);
        Factions->WritePersistentState(Writer);
        // Put in after the write, so id 9 is in the controller but not in the block. If it is
        // still there after the read, the load has merged instead of replaced.
        Factions->StubFactions[9] = Villagers;
        Factions->AggressionResetData[9] = {};
        FMemorySaveArchive Reader(Version, Writer.Bytes);
        // Both signs of failure are checked: the reader's return value and the archive's own error
        // state.
        return Factions->ReadPersistentState(Reader) && !Reader.IsError();
    }
};

TEST_F(AIFactionSaveTest, TheBlockRoundTripsPersistentIdsUnderEverySaveVersionItTellsApart)
{
    // Steps just below and onto each version that changed the block, plus the current one, so both
    // sides of each boundary are read.
    for (ESaveVersion Version : {VersionBefore(ESaveVersion::SavingAIFactionsAttitudes), ESaveVersion::SavingAIFactionsAttitudes,
                                 VersionBefore(ESaveVersion::SavingResetAggro), ESaveVersion::SavingResetAggro, ESaveVersion::Current})
    {
        SCOPED_TRACE(int32(Version));
        ASSERT_TRUE(RoundTrip(Version));
        const bool bFactions = Version >= ESaveVersion::SavingAIFactionsAttitudes;
        EXPECT_FALSE(Factions->StubFactions.contains(9)) << "a load replaces what the game held";
        if (!bFactions)
        {
            // A save from before the factions block has nothing to read, yet the load succeeds and
            // clears the maps instead of keeping the running game's values.
            EXPECT_TRUE(Factions->FactionPairAttitudes.empty());
            EXPECT_TRUE(Factions->StubFactions.empty());
            EXPECT_TRUE(Factions->StubPairAttitudes.empty());
            EXPECT_TRUE(Factions->AggressionResetData.empty());
            continue;
        }
        // RoundTrip put the pair in with Villagers first. It comes back under the canonical key,
        // so later lookups in either order find it.
        EXPECT_THAT(Factions->FactionPairAttitudes, ElementsAre(Pair(FFactionPair::Canonical(Villagers, Bandits), EAttitude::Hostile)));
        EXPECT_THAT(Factions->StubFactions, ElementsAre(Pair(3u, Villagers)));
        EXPECT_EQ(Factions->StubPairAttitudes.size(), 1u);
        EXPECT_EQ(Factions->GetAttitude(3, 5), EAttitude::Hostile);
        if (Version >= ESaveVersion::SavingResetAggro)
        {
            // Fatal on purpose: at() below throws if id 3 is not there.
            ASSERT_EQ(Factions->AggressionResetData.size(), 1u);
            const FOstraAIFactionController_AggressionResetData& Record = Factions->AggressionResetData.at(3);
            EXPECT_EQ(std::tuple(Record.StartTime, Record.ForgetAfter, Record.PreviousAttitude), std::tuple(12, 5, EAttitude::Friendly));
        }
        else
        {
            EXPECT_TRUE(Factions->AggressionResetData.empty());
        }
    }
}

TEST_F(AIFactionSaveTest, ADamagedBlockFailsTheLoadAndLeavesNothingOfIt)
{
    // Also fills the controller, so the first damaged read starts from maps that hold entries and
    // has to empty them.
    ASSERT_TRUE(RoundTrip(ESaveVersion::Current));
    FMemorySaveArchive Writer(ESaveVersion::Current);
    Factions->WritePersistentState(Writer);
    const std::vector<uint8> Good = Writer.Bytes;

    struct FDamage
    {
        const char* What;
        std::function<void(std::vector<uint8>&)> Apply;
    };
    // The block starts with one faction pair: the count, two names (a count with the terminator, then the text),
    // then the attitude byte.
    const auto NameBytes = [](const FGameplayTag& Tag) { return 4 + Tag.ToString().size() + 1; };
    // The two bytes are the count. Each name takes 4 bytes for its length, its text and a
    // terminator: 4 + 27 + 1 = 32 for Bandits and 4 + 29 + 1 = 34 for Villagers, so the attitude
    // is at 2 + 32 + 34 = 68.
    const size_t FirstAttitude = 2 + NameBytes(Bandits) + NameBytes(Villagers);
    // Confirms the computed offset first. Without it, a change in the format would have the damage
    // hit some other byte.
    ASSERT_EQ(Good[FirstAttitude], uint8(EAttitude::Hostile));
    // Value 4 is one above Hostile. Two bytes of 0xFF claim 65535 pairs in a block that holds one,
    // and the cut takes off the last three bytes.
    for (const FDamage& Damage : {FDamage{"an attitude above Hostile", [&](auto& Bytes) { Bytes[FirstAttitude] = 4; }},
                                  FDamage{"a count larger than the save", [](auto& Bytes) { Bytes[0] = 0xFF; Bytes[1] = 0xFF; }},
                                  FDamage{"a cut block", [](auto& Bytes) { Bytes.resize(Bytes.size() - 3); }}})
    {
        SCOPED_TRACE(Damage.What);
        // A new copy for each kind of damage, so they do not add up.
        std::vector<uint8> Bytes = Good;
        Damage.Apply(Bytes);
        FMemorySaveArchive Reader(ESaveVersion::Current, Bytes);
        EXPECT_FALSE(Factions->ReadPersistentState(Reader));
        EXPECT_TRUE(Reader.IsError());
        // A failed read leaves all four maps empty, including any section that was read before the
        // damage was met.
        EXPECT_TRUE(Factions->FactionPairAttitudes.empty());
        EXPECT_TRUE(Factions->StubFactions.empty());
        EXPECT_TRUE(Factions->StubPairAttitudes.empty());
        EXPECT_TRUE(Factions->AggressionResetData.empty());
    }
}

// Records the writer writes but the game cannot have made: an id no stub carries, or a reset whose end the clock
// cannot tell (its expiry sum overflowed).
TEST_F(AIFactionSaveTest, ARecordOfNoStubOrPastTheClockFailsTheLoadNamingIt)
{
    // The ids are odd, since an even one would be left out by the writer and never reach the
    // reader. In the third case 2147483647 + 1 no longer fits a signed 32-bit time.
    const struct
    {
        const char* Error;
        std::function<void(UOstraAIFactionsController&)> Fill;
    } Cases[] = {
        {"a stub faction of stub 2147483647, not a stub id (the player's 1, or 3 to 2,147,483,646)",
         [&](auto& F) { F.StubFactions = {{2147483647u, Villagers}}; }},
        {"a stub attitude of stub -1, not a stub id", [](auto& F) { F.StubPairAttitudes = {{UOstraAIFactionsController::PairKey(3, 0xFFFFFFFFu), EAttitude::Hostile}}; }},
        {"the aggression reset of stub 3 starts at 2147483647 and is forgotten after 1 seconds, not a time of the world clock",
         [](auto& F) { F.AggressionResetData = {{3, {2147483647, 1, EAttitude::Friendly}}}; }},
        {"the aggression reset of stub 5 starts at -4", [](auto& F) { F.AggressionResetData = {{5, {-4, 1, EAttitude::NotSet}}}; }},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Error);
        // Cleared because the writer puts out whatever the maps hold, and each case should have
        // its own record as the only one to complain of.
        Factions->StubFactions.clear();
        Factions->StubPairAttitudes.clear();
        Factions->AggressionResetData.clear();
        Case.Fill(*Factions);
        FMemorySaveArchive Writer(ESaveVersion::Current);
        // The writer puts such records out without objection; it is the read that rejects them.
        Factions->WritePersistentState(Writer);
        FMemorySaveArchive Reader(ESaveVersion::Current, Writer.Bytes);
        EXPECT_FALSE(Factions->ReadPersistentState(Reader));
        // The message has to name the block and the record, so a failed load can be traced to its
        // cause.
        EXPECT_THAT(Reader.GetErrorText(), testing::HasSubstr(FString("AI factions block: ") + Case.Error));
        EXPECT_TRUE(Factions->StubFactions.empty());
        EXPECT_TRUE(Factions->StubPairAttitudes.empty());
        EXPECT_TRUE(Factions->AggressionResetData.empty());
    }
}

TEST_F(AIFactionSaveTest, ASectionOfMoreRecordsThanItsCountHoldsKeepsTheBlockReadable)
{
    // Runs over the odd ids 1 to 139999, which is 70000 records, more than a two-byte count can
    // hold.
    for (uint32 Id = 1; Id < 2 * 70000; Id += 2)
    {
        Factions->StubFactions[Id] = Villagers;
    }
    Factions->StubPairAttitudes = {{UOstraAIFactionsController::PairKey(3, 5), EAttitude::Hostile}};
    FMemorySaveArchive Writer(ESaveVersion::Current);
    Factions->WritePersistentState(Writer);
    FMemorySaveArchive Reader(ESaveVersion::Current, Writer.Bytes);
    ASSERT_TRUE(Factions->ReadPersistentState(Reader));
    // The writer stops at the largest count, leaving out 4465 records. Had the count wrapped to
    // 70000 - 65536 = 4464 with all records written, the reader would take the rest for the next
    // section.
    EXPECT_EQ(Factions->StubFactions.size(), 65535u);
    EXPECT_EQ(Factions->GetAttitude(3, 5), EAttitude::Hostile) << "the sections after it read as written";
}

TEST(BundledFactionMatrixTest, TheProjectsMatrixSetsTheVillagersAgainstTheBanditsAndBesideThePlayer)
{
    // The content root is global state, set for the load below and cleared straight after it.
    FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Content");
    UGameplayTagsManager::Get().AddTagsFromConfig();
    // Starts after the tags are read, so it gathers what is logged while the matrix is loaded and
    // queried.
    FLogCapture Log;
    // The asset that Config/DefaultGame.ini names as the project's matrix.
    const UOstraAIFactionMatrixAsset* Matrix =
        TSoftObjectPtr<UOstraAIFactionMatrixAsset>(FSoftObjectPath("/Game/AI/DA_FactionMatrix.DA_FactionMatrix")).LoadSynchronous();
    // Cleared before the first assertion, because a fatal failure returns from the test and would
    // leave the root set for later tests.
    FAssetRegistry::Get().ClearContentRoot();
    ASSERT_NE(Matrix, nullptr);
    auto* Factions = NewObject<UOstraAIFactionsController>();
    // Assigned by hand, as this controller is made on its own without the fixture's world.
    Factions->FactionMatrix = Matrix;
    const FGameplayTag Player = FGameplayTag::RequestGameplayTag("OstraAI.Faction.Player");
    const FGameplayTag Bandits = FGameplayTag::RequestGameplayTag("OstraAI.Faction.Bandits");
    const FGameplayTag Villagers = FGameplayTag::RequestGameplayTag("OstraAI.Faction.Villagers");
    // Both directions are asked, since the matrix answers only for the exact order and has to hold
    // an entry for each.
    EXPECT_EQ(Factions->GetAttitudeBetweenFactions(Villagers, Player), EAttitude::Friendly);
    EXPECT_EQ(Factions->GetAttitudeBetweenFactions(Player, Villagers), EAttitude::Friendly);
    EXPECT_EQ(Factions->GetAttitudeBetweenFactions(Villagers, Bandits), EAttitude::Hostile);
    EXPECT_EQ(Factions->GetAttitudeBetweenFactions(Bandits, Villagers), EAttitude::Hostile);
    EXPECT_EQ(Factions->GetAttitudeBetweenFactions(Bandits, Player), EAttitude::Neutral);
    // Verbosity rises as messages become less severe, so any line at Warning or below that value
    // fails the test and prints its text.
    for (const FLogLine& Line : Log.GetLines())
        EXPECT_GT(Line.Verbosity, ELogVerbosity::Warning) << Line.Category << ": " << Line.Message;
    Factions->MarkAsGarbage();
}
