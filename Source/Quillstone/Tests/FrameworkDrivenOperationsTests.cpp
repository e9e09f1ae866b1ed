/*
 * Checks how several game services start, bind and stop inside a running test world, along with
 * the defaults of two plain records and a dummy character's body part lookup. The fixtures install
 * service doubles before the base fixture brings up the world and uninstall them after it is gone,
 * so subsystem lookups find the doubles. The doubles leave the stop functions to their base
 * classes, so the tests first arm timers, handles and actors by hand and then watch the inherited
 * code clear them. The quest tests work on the journal of a doubled quest system, or with none at
 * all.
 */
#include "EngineTestFixture.h"
#include "GameFrameworkDoubles.h"
#include "Camera/CameraSpecDef.h"
#include "Characters/DummyAppearanceNPC.h"
#include "LootBags/LootBagSubsystem.h"
#include "Traversal/TraversalSubsystem.h"
#include "QuestObjective.h"
#include "UISystem/Notifications/QuestNotificationMiddlemanSystem.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Object/ClassRegistration.h"

namespace
{
// Only the reset and save functions are replaced, with ones that do nothing or report success.
// Shutdown is inherited, so the test below runs the base class's own clean-up.
class UTestLootBags : public ULootBagSubsystem
{
    QS_CLASS(UTestLootBags, ULootBagSubsystem)
    QS_SERVICE_DOUBLE()
public:
    void Reset() override {}
    bool Save(SaveArchiveBase&) override { return true; }
    bool Load(SaveArchiveBase&) override { return true; }
};

class UTestTraversal : public UTraversalSubsystem
{
    QS_CLASS(UTestTraversal, UTraversalSubsystem)
    QS_SERVICE_DOUBLE()
public:
    void OnBeginPlay() override
    {
        // The timer loops so that it cannot run out by itself before the test ends the map. It is
        // stored in the inherited TimerHandle, which is the one OnEndPlay has to clear.
        GetWorld()->GetTimerManager().SetTimer(TimerHandle, FTimerDelegate::CreateLambda([] {}), 1.0f, true);
    }
};

class MiddlemanTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FServiceDoubles::Install(Doubles(), {UQuestSystemInterface::StaticClass()});
        FEngineTest::SetUp();
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    // SetUp calls this to choose the doubles. The quest interface is listed as replaced whatever
    // it returns, so the empty list of the derived fixture leaves the world with no quest system
    // at all.
    virtual std::vector<const UClass*> Doubles() const { return {UTestQuestSystem::StaticClass()}; }
    UQuestNotificationMiddlemanSystem* Middleman() const { return World()->GetSubsystem<UQuestNotificationMiddlemanSystem>(); }
};

class MiddlemanWithoutQuestsTest : public MiddlemanTest
{
protected:
    std::vector<const UClass*> Doubles() const override { return {}; }
};
} // namespace

QS_IMPLEMENT_CLASS(UTestLootBags, "QuillstoneTests", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UTestTraversal, "QuillstoneTests", [](auto& C) { C.TestDouble(); })

class ServiceStopTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FServiceDoubles::Install({UTestLootBags::StaticClass(), UTestTraversal::StaticClass(), UTestSaveSystem::StaticClass()},
                                 {ULootBagSubsystem::StaticClass(), UTraversalSubsystem::StaticClass(), USaveSystemInterface::StaticClass()});
        FEngineTest::SetUp();
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
};

TEST_F(ServiceStopTest, TheLootBagsStopTheirTimerTakeTheirBagsAwayAndLeaveTheSaveSystem)
{
    auto* LootBags = GameInstance()->GetSubsystem<UTestLootBags>();
    ASSERT_NE(LootBags, nullptr);
    AActor* Bag = World()->SpawnActor<AActor>();
    AActor* Gone = World()->SpawnActor<AActor>();
    LootBags->SpawnedLootBags = {Bag, Gone};
    // The destroyed bag stays in the list on purpose: Shutdown must cope with a bag that went away
    // earlier and still take away the living one.
    Gone->Destroy();
    World()->GetTimerManager().SetTimer(LootBags->RangeUpdateTimer, FTimerDelegate::CreateLambda([] {}), 1.0f, false);
    // No real binding is made. A valid handle is enough to make Shutdown unbind from the save
    // system, which the log then shows.
    LootBags->GameLoadedHandle = FDelegateHandle::Generate();
    auto* Saves = Cast<UTestSaveSystem>(GetSaveSystem());
    ASSERT_NE(Saves, nullptr);
    // Whatever was logged while the world came up is dropped, so the log compared below holds only
    // the calls made by Shutdown, in their order: first the unbinding, then the unregistering.
    Saves->Log.clear();
    LootBags->Shutdown();
    EXPECT_TRUE(Bag->IsActorBeingDestroyed());
    EXPECT_TRUE(LootBags->SpawnedLootBags.empty());
    EXPECT_FALSE(LootBags->RangeUpdateTimer.IsValid());
    EXPECT_FALSE(LootBags->GameLoadedHandle.IsValid());
    EXPECT_EQ(Saves->Log, (std::vector<FString>{"unbind-game-loaded", "unregister:TestLootBags"}));
}

TEST_F(ServiceStopTest, TheTraversalServiceClearsItsTimerWhenTheMapEnds)
{
    auto* Traversal = World()->GetSubsystem<UTestTraversal>();
    ASSERT_NE(Traversal, nullptr);
    Traversal->OnBeginPlay();
    EXPECT_TRUE(World()->GetTimerManager().IsTimerActive(Traversal->TimerHandle));
    // OnEndPlay resets the member, so a copy is needed to ask the timer manager about the timer
    // itself. Resetting the handle alone would leave the timer running.
    const FTimerHandle Armed = Traversal->TimerHandle;
    Traversal->OnEndPlay();
    EXPECT_FALSE(Traversal->TimerHandle.IsValid());
    EXPECT_FALSE(World()->GetTimerManager().TimerExists(Armed));
}

TEST_F(MiddlemanTest, BindsItsThreeHandlersToTheJournalOnce)
{
    ASSERT_NE(Middleman(), nullptr);
    Middleman()->BindToQuestJournal();
    // The second call must change nothing. If it bound again, the counts below would be 2 and each
    // journal event would be handled twice.
    Middleman()->BindToQuestJournal();
    UJournal* Journal = GameInstance()->GetSubsystem<UQuestSystemInterface>()->GetJournal();
    EXPECT_EQ(Journal->OnQuestAdded.Num(), 1);
    EXPECT_EQ(Journal->OnQuestTracked.Num(), 0);
    EXPECT_EQ(Journal->OnQuestUpdated.Num(), 1);
    EXPECT_EQ(Journal->OnQuestObjectiveUpdated.Num(), 1);
    UQuest* Quest = NewObject<UQuest>(World());
    // Pending notifications are kept by quest id, so the quest gets a known one. The two events
    // broadcast below concern the same quest and must leave a single entry, of type Added.
    Quest->Id = FGuid(1, 2, 3, 4);
    Journal->OnQuestObjectiveUpdated.Broadcast(Quest, FObjective(), false);
    Journal->OnQuestAdded.Broadcast(Quest, false);
    EXPECT_EQ(Middleman()->GetPendingQuestNotifications(), (std::map<FGuid, EQuestNotificationType>{{Quest->Id, EQuestNotificationType::Added}}));
}

TEST_F(MiddlemanWithoutQuestsTest, WithoutAQuestSystemTheMiddlemanStaysUnbound)
{
    ASSERT_NE(Middleman(), nullptr);
    // There is no journal to bind to, so the call only has to return without harm. The check after
    // it confirms that the quest system was really absent.
    Middleman()->BindToQuestJournal();
    EXPECT_EQ(GameInstance()->GetSubsystem<UQuestSystemInterface>(), nullptr);
}

TEST(FrameworkRecords, ObjectivesAndCameraSpecsStartWithTheirDefaults)
{
    const FObjective A;
    const FObjective B;
    EXPECT_TRUE(A.Id.IsValid());
    // Two objects are needed to show that every default-made objective gets a fresh id and not one
    // shared constant.
    EXPECT_NE(A.Id, B.Id);
    EXPECT_TRUE(A.Text.IsEmpty());
    EXPECT_FALSE(A.bPushTimeToSpecificHour);
    EXPECT_EQ(A.CompletedObjectiveTimeProgression, EQuestTimeProgressionType::None);
    EXPECT_EQ(A.TimeProgressionTargetHour, 8);
    EXPECT_FALSE(A.bIsOptional);
    EXPECT_FALSE(A.bIsTimeSensitive);
    EXPECT_EQ(A.DayPhase, EObjectiveDayPhase::DayAndNight);
    EXPECT_TRUE(A.Mappins.empty());
    EXPECT_EQ(A.State, EObjectiveState::EOS_None);
    EXPECT_EQ(A.MaxCount, 0u);
    EXPECT_EQ(A.CurrentCount, 0.0f);
    EXPECT_EQ(A.TimeRevealed, FDateTime());

    const FCameraSpecDef Spec;
    EXPECT_EQ(Spec.BlendParams.BlendTime, 0.0f);
    EXPECT_EQ(Spec.BlendParams.BlendFunction, EViewTargetBlendFunction::VTBlend_Cubic);
    EXPECT_EQ(Spec.BlendParams.BlendExp, 2.0f);
    EXPECT_EQ(Spec.BlendParams.BlendCurve, nullptr);
    EXPECT_FALSE(Spec.BlendParams.bLockOutgoing);
    EXPECT_EQ(Spec.PopPolicy, ECameraPopPolicy::PopOnBlendedOut);
    EXPECT_EQ(Spec.TargetCamera, nullptr);
    EXPECT_FALSE(Spec.GameplayCameraClass);
}

TEST_F(MiddlemanTest, TheAppearanceDummyAnswersTheMeshOfOneBodyPartOnly)
{
    auto* Dummy = World()->SpawnActor<ADummyAppearanceNPC>();
    ASSERT_NE(Dummy, nullptr);
    ASSERT_NE(Dummy->HairMesh, nullptr);
    struct FCase
    {
        uint8 Type;
        USkeletalMeshComponent* Expected;
    };
    // Each body part is a single bit from 1 to 128. Zero, the pair 1 + 2 = 3 and all bits
    // together, 255, name no single part and must give null, not the first part that fits.
    const FCase Cases[] = {
        {1, Dummy->HairMesh},  {2, Dummy->HeadMesh}, {4, Dummy->BeardMeshComponent}, {8, Dummy->TorsoMesh},        {16, Dummy->HandMesh},
        {32, Dummy->LegMesh},  {64, Dummy->FeetMesh}, {128, Dummy->EyebrowMeshComponent}, {0, nullptr}, {3, nullptr}, {255, nullptr},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(Dummy->GetMeshComponentByBodyMeshType(EBodyMeshType(Case.Type)), Case.Expected) << int32(Case.Type);
    }
}
