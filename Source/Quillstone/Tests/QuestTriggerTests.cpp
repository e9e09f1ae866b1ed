// Quest triggers: their shapes, and what their trigger component reports to the real quest middleman as actors enter
// and leave, count against the limit, or arrive while the trigger is still beginning play.
#include "EngineTestFixture.h"
#include "Framework/BoxComponent.h"
#include "Framework/Character.h"
#include "Framework/PlayerController.h"
#include "Framework/CollisionProfile.h"
#include "Framework/SphereComponent.h"
#include "Object/ClassRegistration.h"
#include "Quest/Conditions/QuestConditionReferenceUsers.h"
#include "Quest/Conditions/QuestConditionStreamedActorType.h"
#include "Quest/QuestNodeBranch.h"
#include "Quest/QuestNodeGate.h"
#include "Quest/QuestNodePause.h"
#include "Quest/QuestTriggerBox.h"
#include "Quest/QuestTriggerComponent.h"
#include "Quest/QuestTriggerSphere.h"
#include "Quest/QuestVolume.h"
#include "Actors/ActorReference.h"
#include "QuestActorObserver.h"
#include "QuestComponent.h"
#include "QuestMiddlemanSystem/QuestMiddlemanSystemInterface.h"
#include "QuestSystemInterface.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
using enum ECombinedTriggerConditionType;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Reports the overlap that arrives while it begins play, as a pawn standing in a trigger at load does.
class AEarlyOverlapTrigger : public AQuestTriggerBox
{
    QS_CLASS(AEarlyOverlapTrigger, AQuestTriggerBox)
public:
    // Super::BeginPlay runs first, so the component has had its own start before the overlap is
    // broadcast, while the broadcast still falls inside this call. EarlyVisitor has to be set
    // before play begins; when it is null the class behaves as a plain AQuestTriggerBox.
    void BeginPlay() override
    {
        Super::BeginPlay();
        if (EarlyVisitor)
        {
            CollisionComponent->OnComponentBeginOverlap.Broadcast(CollisionComponent, EarlyVisitor, nullptr, 0, false, FHitResult());
        }
    }
    AActor* EarlyVisitor = nullptr;
};

// Fixture over the real middleman. Listen registers callbacks that append to Heard, Enter and
// Leave fire the collision component's delegates by hand, and the tests compare Heard as an exact
// sequence. A test that moves characters instead depends on the collision profiles from GetConfig,
// because those decide which shapes overlap at all.
class QuestTriggerTest : public FEngineTest
{
protected:
    // The two profiles written here join those in PawnTriggerProfileConfig. PlayerPawnTrigger
    // answers queries only, ignores WorldStatic and overlaps Pawn, so a walking character can
    // raise overlaps with the notice shape without being blocked by it.
    std::map<FString, FString> GetConfig() const override
    {
        return {{"Engine", FString(PawnTriggerProfileConfig) + "+Profiles=(Name=\"Pawn\",CollisionEnabled=QueryAndPhysics,ObjectTypeName=\"Pawn\")\n" +
                               "+Profiles=(Name=\"PlayerPawnTrigger\",CollisionEnabled=QueryOnly,ObjectTypeName=\"WorldDynamic\",CustomResponses=("
                               "(Channel=\"WorldStatic\",Response=ECR_Ignore),(Channel=\"Pawn\",Response=ECR_Overlap)))\n"}};
    }
    // The reload comes after the base SetUp so that the profiles are read with this fixture's
    // config in place.
    void SetUp() override
    {
        FEngineTest::SetUp();
        UCollisionProfile::Reload();
    }
    // The second reload follows the base TearDown, so that the profiles of this fixture do not
    // stay behind for the next test.
    void TearDown() override
    {
        FEngineTest::TearDown();
        UCollisionProfile::Reload();
    }
    UQuestMiddlemanSystemInterface* Middleman() const { return GameInstance()->GetSubsystem<UQuestMiddlemanSystemInterface>(); }

    // Listens under the trigger's own path for both codes: "enter <who>", "exit <who>".
    void Listen(AActor* Trigger)
    {
        // The reference names the trigger by its object path, so it matches that one actor and no
        // other trigger in the world.
        auto* Reference = NewObject<UStaticActorReference>(World());
        Reference->Actor = TSoftObjectPtr<AActor>(FSoftObjectPath(Trigger));
        // One registration per direction, both writing to the same list, so Heard also keeps the
        // order between enters and exits.
        for (const auto& [Code, Label] : {std::pair{IsInsideOrEnter, "enter "}, std::pair{IsOutsideOrExit, "exit "}})
        {
            Middleman()->RegisterTriggerActorFunc(Reference, {1, 1}, Code, EQuestTimeProgressionType::None,
                                                  FQuestTriggerFunc::CreateLambda([this, Label = FString(Label)](UObject* Other) {
                                                      // Label was copied into an FString owned by the
                                                      // lambda, since the callback runs long after the
                                                      // loop's pair is gone. A null actor would show up as
                                                      // "none" rather than crash, so a report that should
                                                      // not have happened is visible in Heard.
                                                      Heard.push_back(Label + (Other ? Other->GetName() : FString("none")));
                                                  }));
        }
    }
    // Broadcasts the begin overlap directly, without moving anything. That makes the number of
    // entries exact, lets the same actor enter twice without leaving, and allows a null actor,
    // none of which a real walk would give.
    static void Enter(AQuestTrigger* Trigger, AActor* Other)
    {
        Trigger->CollisionComponent->OnComponentBeginOverlap.Broadcast(Trigger->CollisionComponent, Other, nullptr, 0, false, FHitResult());
    }
    // The counterpart of Enter. It does not check that the actor entered before, so a test may
    // send an exit on its own.
    static void Leave(AQuestTrigger* Trigger, AActor* Other)
    {
        Trigger->CollisionComponent->OnComponentEndOverlap.Broadcast(Trigger->CollisionComponent, Other, nullptr, 0);
    }
    // Gives the actor a fixed name so that expectations can be plain text such as "enter Walker".
    // Names must differ between actors of one world, which is why callers pass a new one for each
    // spawn.
    AActor* Named(const char* Name)
    {
        FActorSpawnParameters Params;
        Params.Name = FName(Name);
        return World()->SpawnActor<AActor>(nullptr, FTransform(), Params);
    }

    // Filled by the callbacks from Listen in the order they arrive. It is not emptied between
    // phases of a test, so a test that wants only the later reports clears it first.
    std::vector<FString> Heard;
};
} // namespace

QS_IMPLEMENT_CLASS(AEarlyOverlapTrigger, "QuillstoneTests", [](auto&) {})

TEST_F(QuestTriggerTest, BoxAndSphereTriggersCarryANoticeShapeTheOffsetLargerAndVolumesNone)
{
    auto* Box = World()->SpawnActor<AQuestTriggerBox>();
    auto* BoxShape = Cast<UBoxComponent>(Box->CollisionComponent);
    auto* BoxNotice = Cast<UBoxComponent>(Box->NoticeCollisionComponent);
    ASSERT_TRUE(BoxShape && BoxNotice);
    EXPECT_EQ(BoxShape->GetUnscaledBoxExtent(), FVector(200.0, 200.0, 200.0));
    // The notice is 300 larger on each axis: 200 + 300 = 500. The sphere below follows the same
    // rule with its radius, 400 + 300 = 700.
    EXPECT_EQ(BoxNotice->GetUnscaledBoxExtent(), FVector(500.0, 500.0, 500.0));
    EXPECT_EQ(BoxShape->GetCollisionProfileName(), FName("PawnTrigger"));
    // The two shapes need different profiles: the inner one reports actors to the trigger, the
    // outer one serves the player's notice.
    EXPECT_EQ(BoxNotice->GetCollisionProfileName(), FName("PlayerPawnTrigger"));
    EXPECT_EQ(Box->GetRootComponent(), BoxShape);
    // The notice hangs on the collision shape, which is also the root, so moving the trigger moves
    // both.
    EXPECT_EQ(BoxNotice->GetAttachParent(), BoxShape);
    EXPECT_TRUE(Box->IsHidden());
    EXPECT_FALSE(Box->bCanBeDamaged);

    auto* Sphere = World()->SpawnActor<AQuestTriggerSphere>();
    EXPECT_EQ(Cast<USphereComponent>(Sphere->CollisionComponent)->GetUnscaledSphereRadius(), 400.0f);
    EXPECT_EQ(Cast<USphereComponent>(Sphere->NoticeCollisionComponent)->GetUnscaledSphereRadius(), 700.0f);

    auto* Volume = World()->SpawnActor<AQuestVolume>();
    // A volume takes its brush as the collision shape. With no notice component, code that asks
    // for one has to accept null.
    EXPECT_EQ(Volume->GetCollisionComponent(), Volume->BrushComponent);
    EXPECT_EQ(Volume->GetNoticeCollisionComponent(), nullptr);
    EXPECT_EQ(Volume->BrushComponent->GetCollisionProfileName(), FName("PawnTrigger"));

    // A placed box of another size and a non-uniform scale: after loading, the notice follows both.
    BoxShape->SetBoxExtent(FVector(100.0, 50.0, 10.0));
    BoxShape->SetRelativeScale3D(FVector(2.0, 1.0, 0.5));
    // PostLoad is called by hand because a spawned actor is not loaded. The offset is added to the
    // unscaled extent, (100, 50, 10) + 300 = (400, 350, 310), and the scale is carried over
    // separately. Adding the offset after scaling would give other numbers, for example 2 * 100 +
    // 300 = 500 on X.
    Box->PostLoad();
    EXPECT_EQ(BoxNotice->GetUnscaledBoxExtent(), FVector(400.0, 350.0, 310.0));
    EXPECT_EQ(BoxNotice->GetRelativeTransform().GetScale3D(), FVector(2.0, 1.0, 0.5));
}

TEST_F(QuestTriggerTest, APawnWalkingThroughTheBoxIsReportedEnteringAndLeaving)
{
    auto* Box = World()->SpawnActor<AQuestTriggerBox>();
    // The trigger has to be enabled before the walk, as a disabled one binds no handlers and the
    // overlaps would pass unheard.
    Box->QuestTriggerComponent->Enable();
    Listen(Box);
    // The walker starts at X = 1000, beyond both the box edge at 200 and the notice edge at 500.
    // The first move puts it at the centre and the second takes it out again, which makes one
    // entry and one exit.
    auto* Walker = World()->SpawnActor<ACharacter>(nullptr, FTransform(FVector(1000.0, 0.0, 0.0)));
    Walker->SetActorLocation(FVector(0.0, 0.0, 0.0));
    Walker->SetActorLocation(FVector(1000.0, 0.0, 0.0));
    // Exactly two reports: the overlap with the larger notice box on the way must not add an entry
    // of its own.
    EXPECT_THAT(Heard, ElementsAre("enter " + Walker->GetName(), "exit " + Walker->GetName()));
    EXPECT_TRUE(Box->QuestTriggerComponent->IsEnabled());
}

TEST_F(QuestTriggerTest, EntriesPastTheLimitAreNotReportedWhileLeavingAlwaysIs)
{
    auto* Box = World()->SpawnActor<AQuestTriggerBox>();
    UQuestTriggerComponent* Trigger = Box->QuestTriggerComponent;
    // With a limit of 2 the first two entries are reported, and a third is counted but kept quiet.
    Trigger->OverlapLimit = 2;
    Listen(Box);
    AActor* Walker = Named("Walker");

    // Disabled: nothing is bound, so neither entering nor leaving is heard.
    Enter(Box, Walker);
    Leave(Box, Walker);
    EXPECT_THAT(Heard, IsEmpty());

    Trigger->Enable();
    // The component is made active explicitly, so that the checks below can see the moment when it
    // stops being so.
    Trigger->Activate(true);
    Enter(Box, Walker);
    // A null actor is neither reported nor counted. Had it counted, the total would already be 2
    // and the component would be inactive at the next check.
    Enter(Box, nullptr);
    EXPECT_TRUE(Trigger->IsActive());
    Enter(Box, Walker);
    EXPECT_FALSE(Trigger->IsActive()) << "the entry that reaches the limit deactivates the component";
    // This entry comes after the limit: it raises the count from 2 to 3 but adds nothing to Heard.
    Enter(Box, Walker);
    // The exit is still reported although the component is no longer active, so a listener waiting
    // for the actor to leave is not left hanging by the limit.
    Leave(Box, Walker);
    Leave(Box, nullptr);
    EXPECT_THAT(Heard, ElementsAre("enter Walker", "enter Walker", "exit Walker"));
    // Three real entries make 3. The null entry added nothing and the exit took nothing away, so
    // the number counts entries, not the actors now inside.
    EXPECT_EQ(Trigger->GetOverlapCount(), 3);

    // Disabling and enabling again restarts the count and binds the handlers once.
    Heard.clear();
    Trigger->Disable();
    // An exit that would have been reported a moment ago is silent now, which shows that Disable
    // removes the exit handler as well.
    Leave(Box, Walker);
    EXPECT_THAT(Heard, IsEmpty());
    Trigger->Enable();
    // The second call must not bind the handlers again. If it did, the single entry below would be
    // heard twice.
    Trigger->Enable();
    EXPECT_EQ(Trigger->GetOverlapCount(), 0);
    Enter(Box, Walker);
    EXPECT_THAT(Heard, ElementsAre("enter Walker"));
}

TEST_F(QuestTriggerTest, AnEntryWhileTheTriggerBeginsPlayIsReportedOnceOnTheNextTick)
{
    // The two rounds share a world and differ in one step: whether the trigger is destroyed
    // between the early overlap and the tick that would report it.
    for (const bool bDestroyFirst : {false, true})
    {
        SCOPED_TRACE(bDestroyFirst ? "the trigger goes before the tick" : "the trigger stays");
        Heard.clear();
        AActor* Walker = Named(bDestroyFirst ? "Late" : "Early");
        // Deferred spawning leaves a gap before BeginPlay in which the fields can be set. An
        // ordinary spawn would begin play at once, with EarlyVisitor still null and the component
        // not told to enable itself.
        auto* Trigger = World()->SpawnActorDeferred<AEarlyOverlapTrigger>(AEarlyOverlapTrigger::StaticClass(), FTransform());
        Trigger->QuestTriggerComponent->bEnableOnStart = true;
        Trigger->EarlyVisitor = Walker;
        // BeginPlay runs inside this call, and with it the early overlap.
        Trigger->FinishSpawning(FTransform());
        // The listener registers after the overlap has been broadcast. It can hear the entry only
        // because the report is held back for a tick, which is what lets listeners that start
        // later than the trigger catch a pawn already standing in it.
        Listen(Trigger);
        EXPECT_THAT(Heard, IsEmpty());
        if (bDestroyFirst)
        {
            // The held report must go with its trigger: nothing may be delivered for a destroyed
            // one.
            Trigger->Destroy();
        }
        // The first tick delivers the held entry; the second shows that it is not delivered again.
        Loop.Tick();
        Loop.Tick();
        if (bDestroyFirst)
        {
            EXPECT_THAT(Heard, IsEmpty());
        }
        else
        {
            EXPECT_THAT(Heard, ElementsAre("enter Early"));
        }
    }
}

TEST_F(QuestTriggerTest, TheNoticeZoneTellsTheMiddlemanWhoStandsInIt)
{
    auto* Box = World()->SpawnActor<AQuestTriggerBox>();
    Box->QuestTriggerComponent->Enable();
    auto* Reference = NewObject<UStaticActorReference>(World());
    Reference->Actor = TSoftObjectPtr<AActor>(FSoftObjectPath(Box));
    // The notice depends on someone waiting for this trigger, so a registration with a time
    // progression is made first. Its callback is left empty, as only the notice is looked at here.
    Middleman()->RegisterTriggerActorFunc(Reference, {1, 1}, IsInsideOrEnter, EQuestTimeProgressionType::Small, FQuestTriggerFunc());
    std::vector<bool> Notices;
    Middleman()->OnTriggerNoticeStateUpdated.AddLambda([&](bool bActive, EQuestTimeProgressionType, bool) { Notices.push_back(bActive); });

    APlayerController* Controller = World()->GetFirstPlayerController();
    auto* Player = World()->SpawnActor<APawn>();
    // Possession is what makes Player the player's pawn. The other pawn spawned below has the same
    // class and differs only in not being possessed by this controller.
    Controller->Possess(Player);
    UShapeComponent* Notice = Box->NoticeCollisionComponent;
    // Three broadcasts lead to two notices: the unpossessed pawn adds none, then the player's
    // entry gives true and the player's exit gives false.
    Notice->OnComponentBeginOverlap.Broadcast(Notice, World()->SpawnActor<APawn>(), nullptr, 0, false, FHitResult());
    Notice->OnComponentBeginOverlap.Broadcast(Notice, Player, nullptr, 0, false, FHitResult());
    Notice->OnComponentEndOverlap.Broadcast(Notice, Player, nullptr, 0);
    EXPECT_THAT(Notices, ElementsAre(true, false));
}

TEST_F(QuestTriggerTest, ATriggerConditionOffersItsNamesByHostAndAnEnterLatchesUntilTheWaitEnds)
{
    auto* Branch = NewObject<UQuestNodeBranch>(World());
    auto* Pause = NewObject<UQuestNodePause>(World());
    // The outer object acts as the host. Under a branch, which asks once, the condition offers
    // states; under a pause it offers four names and starts as Enter.
    auto* UnderBranch = NewObject<UQuestConditionTriggerType>(Branch);
    EXPECT_EQ(UnderBranch->Condition, FName("IsInside"));
    EXPECT_THAT(UnderBranch->GetConditionNames(), ElementsAre(FName("IsInside"), FName("IsOutside")));
    EXPECT_FALSE(UnderBranch->IsFinal());
    // A gate offers no names, yet a condition can still be made under it. A name that fits nothing
    // then maps to Unknown and evaluates to false instead of failing.
    auto* UnderGate = NewObject<UQuestConditionTriggerType>(NewObject<UQuestNodeGate>(World()));
    EXPECT_THAT(UnderGate->GetConditionNames(), IsEmpty());
    UnderGate->Condition = FName("Sideways");
    EXPECT_EQ(UnderGate->GetConditionType(), ETriggerConditionType::Unknown);
    EXPECT_FALSE(UnderGate->EvaluateCondition());

    auto* Condition = NewObject<UQuestConditionTriggerType>(Pause);
    EXPECT_EQ(Condition->Condition, FName("Enter"));
    EXPECT_EQ(Condition->GetConditionNames().size(), 4u);
    // Enter is final, meaning that once seen it holds for the rest of the wait, while IsInside
    // above is a state that can change back.
    EXPECT_TRUE(Condition->IsFinal());
    auto* Box = World()->SpawnActor<AQuestTriggerBox>();
    auto* Tag = NewObject<UTaggedActorReference>(World());
    Tag->ActorRequest.Tag = FGameplayTag::RequestGameplayTag(FName("Time.IsDay"));
    // The tagged reference finds the box through this tag on its quest component, not through its
    // path, so both sides must carry the same tag.
    Box->QuestComponent->IDTags.AddTag(Tag->ActorRequest.Tag);
    Condition->TriggerRef = FActorReference{Tag};
    AActor* Walker = Named("Walker");
    auto* WalkerRef = NewObject<UStaticActorReference>(World());
    WalkerRef->Actor = Walker;
    Condition->ActorRef = FActorReference{WalkerRef};
    FQuestRunContext Context{World(), GameInstance(), EQuestActivationMode::Normal};
    Condition->BeginEvaluation(Context, nullptr);
    // Beginning twice must register once. The single EndEvaluation further down has to be enough
    // to silence the condition, and a second registration would survive it.
    Condition->BeginEvaluation(Context, nullptr);
    // The trigger is enabled after the condition has registered, so registering does not require a
    // trigger that is already running.
    Box->QuestTriggerComponent->Enable();
    Enter(Box, Named("Stranger"));
    EXPECT_FALSE(Condition->EvaluateCondition()) << "another actor";
    Enter(Box, Walker);
    EXPECT_TRUE(Condition->EvaluateCondition());
    Leave(Box, Walker);
    EXPECT_TRUE(Condition->EvaluateCondition()) << "an entry once seen stays seen";
    // The end does two things, checked one after the other: it clears the latch, and it removes
    // the registration so that a later entry cannot set the latch again.
    Condition->EndEvaluation(Context);
    EXPECT_FALSE(Condition->EvaluateCondition());
    Enter(Box, Walker);
    EXPECT_FALSE(Condition->EvaluateCondition()) << "unregistered at the end of the wait";

    // A forced trigger counts as registered and does not register again.
    Condition->ForceEvaluatingConditionToTrue();
    // The condition already counts as registered, so this call returns without listening. Forcing
    // it to false then clears the latch, and the real entry that follows goes unheard.
    Condition->BeginEvaluation(Context, nullptr);
    Condition->ForceEvaluatingConditionToFalse();
    Enter(Box, Walker);
    EXPECT_FALSE(Condition->EvaluateCondition());
}

TEST_F(QuestTriggerTest, AStreamedActorConditionComputesItsStatesAndLatchesItsActorStreamingInOrOut)
{
    auto* Branch = NewObject<UQuestNodeBranch>(World());
    auto* Pause = NewObject<UQuestNodePause>(World());
    // The quest system's play makes its actor observer.
    auto* Quests = GameInstance()->GetSubsystem<UQuestSystemInterface>();
    Quests->OnBeginPlay(nullptr);
    UQuestActorObserver* Observer = Quests->GetActorObserver();
    // The rest of the test works through the observer, so there is no point in going on without
    // it.
    ASSERT_NE(Observer, nullptr);
    auto* Tag = NewObject<UTaggedActorReference>(World());
    Tag->ActorRequest.Tag = FGameplayTag::RequestGameplayTag(FName("Time.IsDay"));
    auto* Box = World()->SpawnActor<AQuestTriggerBox>();
    auto* Other = World()->SpawnActor<AQuestTriggerBox>();
    // Only Box gets the tag. Other is registered with the observer in the same way but must never
    // match the reference.
    Box->QuestComponent->IDTags.AddTag(Tag->ActorRequest.Tag);

    auto* State = NewObject<UQuestConditionStreamedActorType>(Branch);
    EXPECT_EQ(State->Condition, FName("Exists"));
    EXPECT_THAT(State->GetConditionNames(), ElementsAre(FName("Exists"), FName("DoesNotExist")));
    EXPECT_FALSE(State->IsFinal());
    State->ActorRef = FActorReference{Tag};
    // The box is already in the world but not yet registered with the observer, and Exists is
    // false. The condition therefore asks the observer, not the world.
    EXPECT_FALSE(State->EvaluateCondition());
    Observer->RegisterQuestComponent(Box->QuestComponent);
    EXPECT_TRUE(State->EvaluateCondition());
    State->Condition = FName("DoesNotExist");
    EXPECT_FALSE(State->EvaluateCondition());
    State->Condition = FName("Sideways");
    EXPECT_FALSE(State->EvaluateCondition()) << "an unknown name matches no kind";
    // Leaves nothing registered, so that the first event case starts from an empty observer.
    Observer->UnregisterQuestComponent(Box->QuestComponent);

    FQuestRunContext Context{World(), GameInstance(), EQuestActivationMode::Normal};
    const struct
    {
        const char* Name;
        bool bRegisters; // the event that makes it true
    } Cases[] = {{"GetsStreamedIn", true}, {"GetsStreamedOut", false}};
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        auto* Event = NewObject<UQuestConditionStreamedActorType>(Pause);
        Event->Condition = FName(Case.Name);
        Event->ActorRef = FActorReference{Tag};
        EXPECT_TRUE(Event->IsFinal());
        const auto Come = [&](AQuestTrigger* Actor) { Observer->RegisterQuestComponent(Actor->QuestComponent); };
        const auto Go = [&](AQuestTrigger* Actor) { Observer->UnregisterQuestComponent(Actor->QuestComponent); };
        // Awaited is the event the case waits for and Opposite is the other one. For
        // GetsStreamedIn they are Come and Go; for GetsStreamedOut they swap, so one sequence of
        // steps serves both cases.
        const auto Awaited = [&](AQuestTrigger* Actor) { Case.bRegisters ? Come(Actor) : Go(Actor); };
        const auto Opposite = [&](AQuestTrigger* Actor) { Case.bRegisters ? Go(Actor) : Come(Actor); };
        // An actor can only stream out after it was in, so both are registered before the
        // controller starts listening.
        if (!Case.bRegisters)
        {
            Come(Box);
            Come(Other);
        }
        // The controller is set up by hand, without a running quest. Owner and Node have to be
        // filled before Start, which takes up the condition to watch from them.
        auto* Controller = NewObject<UQuestConditionStreamedActorType_Controller>(World());
        Controller->Owner = Event;
        Controller->Node = Pause;
        Controller->Start(Context);
        Awaited(Other);
        EXPECT_FALSE(Controller->IsLatched()) << "an actor the reference does not name";
        Opposite(Box);
        EXPECT_FALSE(Controller->IsLatched()) << "the other direction";
        Awaited(Box);
        EXPECT_TRUE(Controller->IsLatched());

        // The latch is cleared by hand so that the last check can fail only through an event that
        // arrives after Stop.
        Controller->SetLatched(false);
        Controller->Stop(Context);
        // Opposite first, then Awaited, so that the awaited event is a real change again: for
        // GetsStreamedIn the box leaves and comes back.
        Opposite(Box);
        Awaited(Box);
        EXPECT_FALSE(Controller->IsLatched()) << "not heard after Stop";
        // Both are taken out before the next case. In the GetsStreamedOut case they are gone
        // already, so this also relies on a repeated removal doing no harm.
        Observer->UnregisterQuestComponent(Box->QuestComponent);
        Observer->UnregisterQuestComponent(Other->QuestComponent);
    }
    Quests->OnEndPlay();
}

TEST_F(QuestTriggerTest, ThePlayerWalkingThroughTheNoticeZoneTurnsTheNoticeOnAndOffAndAnotherCharacterDoesNot)
{
    auto* Box = World()->SpawnActor<AQuestTriggerBox>();
    Box->QuestTriggerComponent->Enable();
    auto* Reference = NewObject<UStaticActorReference>(World());
    Reference->Actor = TSoftObjectPtr<AActor>(FSoftObjectPath(Box));
    Middleman()->RegisterTriggerActorFunc(Reference, {1, 1}, IsInsideOrEnter, EQuestTimeProgressionType::Small, FQuestTriggerFunc());
    std::vector<bool> Notices;
    Middleman()->OnTriggerNoticeStateUpdated.AddLambda([&](bool bActive, EQuestTimeProgressionType, bool) { Notices.push_back(bActive); });
    // Between the trigger box and the edge of the notice box.
    const double NoticeEdge = Cast<UBoxComponent>(Box->NoticeCollisionComponent)->GetScaledBoxExtent().X;
    const double TriggerEdge = Cast<UBoxComponent>(Box->CollisionComponent)->GetScaledBoxExtent().X;
    // The walk needs a strip that lies in the notice but outside the trigger. With edges at 500
    // and 200 the strip is 300 wide, and its middle, 350, is where the characters stop; Away is at
    // 1500.
    ASSERT_GT(NoticeEdge, TriggerEdge + 50.0);
    const FVector InNotice((NoticeEdge + TriggerEdge) / 2.0, 0.0, 0.0);
    const FVector Away(NoticeEdge + 1000.0, 0.0, 0.0);

    // The stranger walks the same path as the player later on, in and out, so the only difference
    // between the two is possession.
    auto* Stranger = World()->SpawnActor<ACharacter>(nullptr, FTransform(Away));
    Stranger->SetActorLocation(InNotice);
    Stranger->SetActorLocation(Away);
    EXPECT_THAT(Notices, IsEmpty()) << "a character that is not the player's";

    auto* Player = World()->SpawnActor<ACharacter>(nullptr, FTransform(Away));
    // The player is possessed before the first move, because the overlap is judged at the moment
    // it happens.
    World()->GetFirstPlayerController()->Possess(Player);
    // At 350 the player has not reached the trigger box, so the notice comes on ahead of any entry
    // into the trigger itself.
    Player->SetActorLocation(InNotice);
    EXPECT_THAT(Notices, ElementsAre(true));
    Player->SetActorLocation(Away);
    EXPECT_THAT(Notices, ElementsAre(true, false));
}
