// Small pieces that join the game's AI to its neighbours: the selector that names a community's NPC by its entry,
// the post-dialogue action that sends that NPC back to its action point, the attack montage an AI attack ability finds for a combat mode, and the root-motion scaling service's two
// configurations.
#include "AI/CommunityActorSelector.h"
#include "AI/QuillstoneAIAttackAbility.h"
#include "AI/TeleportToActionPointPostDialogueAction.h"
#include "ActorStubDoubles.h"
#include "Actors/ActionPoint.h"
#include "Cinematic/CinematicDialogue.h"
#include "CommunityEntry.h"
#include "CommunityRow.h"
#include "PersistencySystemInterface.h"
#include "PopulationDoubles.h"
#include "AI/Services/QuillstoneAIService_RootMotionScaling.h"
#include "AIDoubles.h"
#include "Animation/CombatAnimMetaData.h"
#include "Animation/CombatAnimations.h"
#include "Definitions/VantrelNPCDefinition.h"
#include "EngineTestFixture.h"
#include "OstraAIDef.h"
#include "ServiceDoubles.h"
#include "Settings/CombatConfig.h"
#include "Subsystems/CombatSubsystem.h"
#include "VantrelAIConfig.h"
#include "VantrelAICoreTags.h"
#include "VantrelAISettings.h"
#include "VantrelCombatTags.h"
#include "Abilities/GameplayAbilitySpec.h"
#include "Animation/AnimMontage.h"
#include "Content/DataTable.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraAITags.h"

#include <gtest/gtest.h>

// Adds nothing to the game's ability, so the look-up under test is the inherited one.
class UHookTestAttackAbility : public UQuillstoneAIAttackAbility
{
    QS_CLASS(UHookTestAttackAbility, UQuillstoneAIAttackAbility)
};

// The sword animations: a left and a right attack, told apart by their meta data's queries.
class UHookTestSwordAnimations : public UCombatAnimationConfig
{
    QS_CLASS(UHookTestSwordAnimations, UCombatAnimationConfig)
};

// The test edits this class's default object, so its configuration map has to be emptied again
// afterwards.
class UHookTestNPCDefinition : public UVantrelNPCDefinition
{
    QS_CLASS(UHookTestNPCDefinition, UVantrelNPCDefinition)
};

// Needs no values: the test only compares the address of its default object with what the service
// returns.
class UHookTestAIConfig : public UVantrelAIConfig
{
    QS_CLASS(UHookTestAIConfig, UVantrelAIConfig)
};

// An agent whose AI definition the test gives.
class UHookTestStub : public UTestAIStub
{
    QS_CLASS(UHookTestStub, UTestAIStub)
public:
    // Stores the pointer straight into the inherited cache, so the agent has a definition without
    // any look-up. The caller's object is used, not copied.
    void Define(const UOstraAIDef* Definition) { CachedAIDefinition = Definition; }
};

QS_IMPLEMENT_CLASS(UHookTestAttackAbility, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UHookTestSwordAnimations, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UHookTestNPCDefinition, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UHookTestAIConfig, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UHookTestStub, "QuillstoneTests")

namespace
{
// An empty row type: the tests only ask whether a table has a row of a given name, never what the
// row contains.
struct FHookTestRow
{
    QS_STRUCT(FHookTestRow)
};
} // namespace
QS_IMPLEMENT_STRUCT(FHookTestRow, "QuillstoneTests")

namespace
{
class AIGameHookTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The doubles are installed before the base fixture sets up and removed after it has torn
        // down, so they are in place for the whole time the fixture's world exists.
        FServiceDoubles::Install({UTestAISubsystem::StaticClass()}, {UOstraAISubsystem::StaticClass()});
        FEngineTest::SetUp();
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    // Builds a montage whose only meta data holds a query for the one direction tag. The query for
    // Left matches a container holding Left, but neither one holding only Right nor an empty one.
    static UAnimMontage* Attack(UObject* Outer, const FGameplayTag& Direction)
    {
        auto* Montage = NewObject<UAnimMontage>(Outer);
        auto* Meta = NewObject<UCombatAnimMetaData>(Montage);
        Meta->TagQuery = FGameplayTagQuery::MakeQuery_MatchTag(Direction);
        Montage->MetaData.push_back(Meta);
        return Montage;
    }
};

// Adds one condition at a time: no table, a table with no entry name, a name without a row, then a
// name with one. Validity needs both the table and a row in it.
TEST_F(AIGameHookTest, ACommunitySelectorIsValidOnlyForAnEntryItsTableHolds)
{
    auto* Table = NewObject<UDataTable>(World());
    Table->SetRowStruct(FHookTestRow::StaticStruct());
    Table->AddRow(FName("Blacksmith"), FHookTestRow());
    auto* Selector = NewObject<UCommunityActorSelector>(World());
    EXPECT_TRUE(Selector->GetEntryNameOptions().empty());
    EXPECT_FALSE(Selector->IsSelectorValid()) << "no table";
    Selector->Definition = Table;
    EXPECT_FALSE(Selector->IsSelectorValid()) << "a none entry, even with its table";
    Selector->EntryName = FName("Baker");
    EXPECT_FALSE(Selector->IsSelectorValid()) << "a row the table lacks";
    // The row handle is put together from the two fields without asking whether the row exists, so
    // "Baker" still gets a handle although the selector is invalid.
    EXPECT_EQ(Selector->GetRowHandle().DataTable, Table);
    EXPECT_EQ(Selector->GetRowHandle().RowName, FName("Baker"));
    Selector->EntryName = FName("Blacksmith");
    EXPECT_TRUE(Selector->IsSelectorValid());
    EXPECT_EQ(Selector->GetCommunityDefinition(), Table) << "the community system knows the community by its table";
    EXPECT_EQ(Selector->GetResolveOwner(), Selector);
}

// Each link of the look-up may be missing: the ability's agent's game NPC definition, the combat mode's weapon
// animation type, the type's configuration, a montage whose meta data matches.
TEST_F(AIGameHookTest, AnAttackAbilityFindsTheFirstMatchingAttackOfItsCombatModesAnimations)
{
    // The NPC definition names its animation configuration by class, so the look-up reads the
    // class's default object. The montages must therefore be put there; an instance made here
    // would go unnoticed.
    auto* Swords = GetMutableDefault<UHookTestSwordAnimations>();
    UAnimMontage* Left = Attack(World(), TAG_Combat_ActionDirection_Left);
    UAnimMontage* Right = Attack(World(), TAG_Combat_ActionDirection_Right);
    // Left comes first, so finding Right later shows that the query decides and not the position
    // in the list.
    Swords->Attacks.AnimMontages = {Left, Right};
    auto* Definition = GetMutableDefault<UHookTestNPCDefinition>();
    Definition->CombatAnimationConfigs.clear();
    // Hand2Hand gets a weapon type as well, so that a configuration entry with no class can be
    // tried apart from an entry that is missing.
    ChangeDefaults<UVantrelAISettings>()->CombatModeTagToWeaponAnimationType = {{TAG_OstraAI_CombatMode_Sword, EWeaponAnimationType::Sword},
                                                                                {TAG_OstraAI_CombatMode_Hand2Hand, EWeaponAnimationType::HandToHand}};

    auto* Pawn = World()->SpawnActor<APawn>();
    auto* Stub = NewObject<UTestAIStub>(World());
    UTestStubComponent::AddTo(*Pawn, Stub);
    auto* Ability = NewObject<UHookTestAttackAbility>(World());
    FGameplayAbilityActorInfo Info;
    // With the pawn as owner and avatar, the activated ability can reach the stub that was added
    // to the pawn.
    Info.OwnerActor = Pawn;
    Info.AvatarActor = Pawn;
    static_cast<UGameplayAbility*>(Ability)->ActivateAbility(Info);
    const FGameplayTagContainer RightTags(TAG_Combat_ActionDirection_Right);

    // From here each call has more of the chain in place than the one before, so each null result
    // has a cause of its own.
    EXPECT_EQ(Ability->BP_GetAttackMontage(TAG_OstraAI_CombatMode_Sword, RightTags), nullptr) << "no NPC definition";
    Stub->Definition = Definition;
    // The mapping set above has keys for Sword and Hand2Hand only; this tag is neither, and it
    // does not borrow the type of one of them.
    EXPECT_EQ(Ability->BP_GetAttackMontage(TAG_OstraAI_CombatMode, RightTags), nullptr) << "a mode without a weapon type";
    EXPECT_EQ(Ability->BP_GetAttackMontage(TAG_OstraAI_CombatMode_Sword, RightTags), nullptr) << "no configuration for the type";
    // Writes a key with an empty class, which differs from the absent key tried just before: the
    // entry is found, but there is no class to take a default object from.
    Definition->CombatAnimationConfigs[EWeaponAnimationType::HandToHand] = nullptr;
    EXPECT_EQ(Ability->BP_GetAttackMontage(TAG_OstraAI_CombatMode_Hand2Hand, RightTags), nullptr) << "an empty configuration";
    Definition->CombatAnimationConfigs[EWeaponAnimationType::Sword] = UHookTestSwordAnimations::StaticClass();
    EXPECT_EQ(Ability->BP_GetAttackMontage(TAG_OstraAI_CombatMode_Sword, RightTags), Right);
    EXPECT_EQ(Ability->BP_GetAttackMontage(TAG_OstraAI_CombatMode_Sword, FGameplayTagContainer(TAG_Combat_ActionDirection_Left)), Left);
    // An empty container satisfies neither query, and the look-up does not fall back to the first
    // montage.
    EXPECT_EQ(Ability->BP_GetAttackMontage(TAG_OstraAI_CombatMode_Sword, FGameplayTagContainer()), nullptr) << "nothing matches";
    // Default objects outlive the test, while the montages were created under its world. Without
    // this clean-up the defaults would carry these entries into later tests.
    Definition->CombatAnimationConfigs.clear();
    Swords->Attacks.AnimMontages.clear();
}

// The two configurations come by different ways: the sliding one from the class named in the
// agent's AI definition, the combat one from the subsystem of the agent's world.
TEST_F(AIGameHookTest, TheGamesScalingServiceScalesWithItsAgentsConfigurationAndItsWorldsCombatConfiguration)
{
    auto* Stub = NewObject<UHookTestStub>(World());
    FQuillstoneAIService_RootMotionScaling Service;
    Service.Stub = Stub;
    EXPECT_EQ(Service.GetSlidingConfig(), nullptr) << "no AI definition";
    auto* AIDefinition = NewObject<UOstraAIDef>(World());
    AIDefinition->Config = UHookTestAIConfig::StaticClass();
    Stub->Define(AIDefinition);
    // The definition holds only a class, and the service answers with that class's default object
    // instead of creating an instance.
    EXPECT_EQ(Service.GetSlidingConfig(), GetDefault<UHookTestAIConfig>());

    auto* Combat = NewObject<UCombatConfig>(World());
    UCombatSubsystem* CombatService = World()->GetSubsystem<UCombatSubsystem>();
    ASSERT_NE(CombatService, nullptr);
    // Kept so that the subsystem gets its own configuration back once the comparison is done.
    UCombatConfig* Saved = CombatService->CombatConfig;
    CombatService->CombatConfig = Combat;
    EXPECT_EQ(Service.GetCombatConfig(), Combat);
    CombatService->CombatConfig = Saved;
    // The world is reached through the agent, so without one the answer is null, whatever the
    // subsystem holds.
    Service.Stub = nullptr;
    EXPECT_EQ(Service.GetCombatConfig(), nullptr);
}
} // namespace

namespace
{
// A community of one entry, "Smith", in its phase "Work", whose members a dialogue's participant names by a selector.
class TeleportToActionPointTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FServiceDoubles::Install({UTestCommunity::StaticClass()}, {UCommunitySystemInterface::StaticClass()});
        FEngineTest::SetUp();
        Village = NewObject<UDataTable>(World(), nullptr, FName("DT_Village"));
        Village->SetRowStruct(FHookTestRow::StaticStruct());
        Village->AddRow(Smith, FHookTestRow());
        // The double knows a community by its table; 7 is the id the tests expect to see in the
        // applied activation.
        Communities()->Communities[Village] = 7;
        // "Work" is the second of two phases and the first stays unnamed, so an action that took
        // phase 0 instead of the entry's current one would report the wrong name.
        Row.Phases.resize(2);
        Row.Phases[1].PhaseName = FName("Work");
        // The entry only points at the fixture's row, so the row has to live as long as the entry
        // does.
        Entry.Row = &Row;
        Entry.RowName = Smith;
        Entry.CurrentPhaseIndex = 1;
        Selector = NewObject<UCommunityActorSelector>(World());
        Selector->Definition = Village;
        Selector->EntryName = Smith;
        Participant.SelectActor = Selector;
        Dialogue = NewObject<UCinematicDialogue>(World());
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    UTestCommunity* Communities() const { return World()->GetSubsystem<UTestCommunity>(); }
    // A member of the entry, holding a registered action point when bAtPoint.
    UTestActorStub* Member(uint32 Id, bool bAtPoint)
    {
        auto* Stub = NewObject<UTestActorStub>(World());
        Stub->Id = Id;
        Stub->EntryRecord = &Entry;
        if (bAtPoint)
        {
            auto* Point = World()->SpawnActor<AActionPoint>();
            // The guid is set before the point is registered, so that the persistency system has
            // an identity to give an id for. A point without these steps has id 0, as a later test
            // shows.
            Point->PersistentActorGuid = FGuid::NewGuid();
            World()->GetSubsystem<UPersistencySystemInterface>()->RegisterActor(Point);
            Stub->Assignment.Object = Point;
        }
        // Appends, so members are visited in the order the test creates them; the tests on the
        // first and the last member rely on this.
        Communities()->Rows[{Village, Smith}].Stubs.push_back(Stub);
        return Stub;
    }
    // Goes from the member's assigned object to the persistent id of that actor, narrowed to 32
    // bits to compare with the id the action keeps.
    static uint32 PointIdOf(const UActorStub& Stub)
    {
        return uint32(Stub.GetWorld()->GetSubsystem<UPersistencySystemInterface>()->GetIdForActor(Cast<AActor>(Stub.GetAssignedCommunityObject())));
    }
    // Prepares a fresh action and performs a copy of it, as the dialogue run does.
    FTeleportToActionPointPostDialogueAction Run()
    {
        const FPostDialogueActionContext Context{&Participant, Dialogue, World()};
        FTeleportToActionPointPostDialogueAction Prepared;
        Prepared.PrepareAction(Context);
        // Performing on a copy shows that what was prepared survives copying. The prepared
        // original is returned, so the tests read the results of the preparation, untouched by the
        // performance.
        FTeleportToActionPointPostDialogueAction Copy = Prepared;
        Copy.PerformAction(Context);
        return Prepared;
    }

    const FName Smith{"Smith"};
    UDataTable* Village = nullptr;
    FCommunityRow Row;
    FCommunityEntry Entry;
    UCommunityActorSelector* Selector = nullptr;
    FDialogueSequenceActor Participant;
    UCinematicDialogue* Dialogue = nullptr;
};

// Members 11 and 13 are at points and 15 is not. The result is 13: a later member at a point
// replaces an earlier one, and a member without a point does not erase what was found.
TEST_F(TeleportToActionPointTest, TheLastMemberAtAnActionPointIsTeleportedBackToItInItsEntrysCurrentPhase)
{
    EXPECT_FLOAT_EQ(FTeleportToActionPointPostDialogueAction().GetRequiredDelay(), 0.5f);
    Member(11, true);
    UTestActorStub* Last = Member(13, true);
    Member(15, false);
    const FTeleportToActionPointPostDialogueAction Prepared = Run();
    EXPECT_TRUE(Prepared.bFound);
    // Checked first because two zero ids would also be equal, and the comparison below would then
    // prove nothing.
    ASSERT_NE(PointIdOf(*Last), 0u);
    EXPECT_EQ(Prepared.ActionPointId, PointIdOf(*Last));
    EXPECT_EQ(Prepared.MemberId, 13u);
    ASSERT_EQ(Communities()->AppliedActivations.size(), 1u);
    const UTestCommunity::FAppliedActivation& Applied = Communities()->AppliedActivations[0];
    EXPECT_EQ(Applied.CommunityId, 7u);
    EXPECT_EQ(Applied.Operation, ECommunityEntryOperation::ActivateWithTeleport);
    EXPECT_EQ(Applied.EntryName, Smith);
    EXPECT_EQ(Applied.PhaseName, FName("Work")) << "the phase the entry is in";
    EXPECT_EQ(Applied.PreferredObjectId, int32(PointIdOf(*Last))) << "the action point is taken first";
}

// The removed member 13 stands between two members at points. Skipping it would give 15; stopping
// there keeps 11, which was found before it.
TEST_F(TeleportToActionPointTest, ARemovedMemberEndsTheVisitBeforeTheMembersAfterIt)
{
    UTestActorStub* First = Member(11, true);
    Member(13, false)->MarkAsGarbage();
    Member(15, true);
    const FTeleportToActionPointPostDialogueAction Prepared = Run();
    EXPECT_EQ(Prepared.MemberId, 11u);
    EXPECT_EQ(Prepared.ActionPointId, PointIdOf(*First));
    ASSERT_EQ(Communities()->AppliedActivations.size(), 1u);
    EXPECT_EQ(Communities()->AppliedActivations[0].PreferredObjectId, int32(PointIdOf(*First)));
}

TEST_F(TeleportToActionPointTest, NothingIsActivatedWithoutACommunitySelectorACommunityAnActiveEntryOrAPointFound)
{
    // One way to prevent the activation: whether the member has a point, and a change that breaks
    // one link of a set-up that otherwise works.
    struct FCase
    {
        const char* Name;
        bool bAtPoint;
        std::function<void()> Break;
    };
    const std::vector<FCase> Cases = {
        {"no member at a point", false, [] {}},
        {"another selector", true, [this] { Participant.SelectActor = NewObject<UBaseActorSelector>(World()); }},
        {"a table no community has", true, [this] { Communities()->Communities.clear(); }},
        {"an inactive entry", true, [this] { Entry.CurrentPhaseIndex = -1; }},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // Members are appended to the entry's list, so one left from the case before could supply
        // a point where this case wants none.
        Communities()->Rows.clear();
        Communities()->AppliedActivations.clear();
        Member(11, Case.bAtPoint);
        // Runs after the member is added and before the action is prepared, so the preparation
        // already meets the broken link.
        Case.Break();
        Run();
        EXPECT_TRUE(Communities()->AppliedActivations.empty());
        // Restores all three things a case may have changed, whichever it was, so the next case
        // starts from a working set-up.
        Participant.SelectActor = Selector;
        Communities()->Communities[Village] = 7;
        Entry.CurrentPhaseIndex = 1;
    }
}

// Being found and having an id are separate: the entry is still activated for a point whose id is
// 0, and that 0 becomes -1 in the request.
TEST_F(TeleportToActionPointTest, APointWithoutAPersistentIdStillTeleportsTheEntryWithoutATarget)
{
    UTestActorStub* Stub = Member(11, false);
    // The point is spawned but neither given a guid nor registered, unlike those the helper makes.
    Stub->Assignment.Object = World()->SpawnActor<AActionPoint>();
    const FTeleportToActionPointPostDialogueAction Prepared = Run();
    EXPECT_TRUE(Prepared.bFound);
    EXPECT_EQ(Prepared.ActionPointId, 0u);
    ASSERT_EQ(Communities()->AppliedActivations.size(), 1u);
    EXPECT_EQ(Communities()->AppliedActivations[0].PreferredObjectId, -1) << "no target";
}

// A dialogue's community spawning asks the selector for the member to bring into the world: the entry's first member
// whose pawn is not there; none for a community the community system does not know.
TEST_F(TeleportToActionPointTest, TheSelectorNamesTheFirstMemberWithoutAPawnAsTheStubToSpawn)
{
    // 0 stands for no stub to spawn.
    EXPECT_EQ(Selector->GetStubIdToSpawn(), 0u) << "no member yet";
    Member(21, false);
    Member(22, false);
    // Neither member has a pawn, so the earlier one is named; the teleport action, by contrast,
    // keeps the last match.
    EXPECT_EQ(Selector->GetStubIdToSpawn(), 21u);
    EXPECT_EQ(Selector->GetSelectedObject(), nullptr) << "no member stands in the world";
    // Both members remain listed under the table and the entry, so the 0 that follows comes from
    // the missing community alone.
    Communities()->Communities.erase(Village);
    EXPECT_EQ(Selector->GetStubIdToSpawn(), 0u) << "an unknown community";
}
} // namespace
