// The AI service drives its controllers in one fixed order: all created before the first Initialize, ticked only
// while the AI is on, told of each event before the event's subscribers, of each agent's end while its board and tags
// are still there, and of every agent's end before any controller's Deinitialize.
#include "AIAgentFixture.h"
#include "OstraAIControllers.h"
#include "OstraAIEvent.h"
#include "OstraAISettings.h"
#include "OstraAITags.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>

namespace
{
// One log shared by the controller, the listener and the tests, so that calls from different
// objects end up in a single order. It lives as long as the process, which is why the fixture and
// the tests clear it.
std::vector<std::string>& FrameworkCalls()
{
    static std::vector<std::string> List;
    return List;
}
} // namespace

// The reactions slot filled with a controller that records what the service calls on it, and what it sees then.
class UCountingReactionsController : public UOstraAIReactionsController
{
    QS_CLASS(UCountingReactionsController, UOstraAIReactionsController)
public:
    // The check runs inside the call, as looking after start-up could not show what existed at
    // this moment. An outer of another class also logs "too early", because the cast then gives
    // null.
    void Initialize() override
    {
        const UOstraAISubsystem* AI = Cast<UOstraAISubsystem>(GetOuter());
        // The null test comes first and guards every getter after it. The seven getters leave out
        // this controller and the debug one, which the size of nine accounts for.
        const bool bAllMade = AI && AI->GetAggressionController() && AI->GetFactionsController() && AI->GetTicketsController() &&
                              AI->GetCombatController() && AI->GetCooldownController() && AI->GetCounterController() && AI->GetTestController() &&
                              AI->GetControllers().size() == 9;
        FrameworkCalls().push_back(bAllMade ? "Initialize after all nine" : "Initialize too early");
    }
    void Deinitialize() override
    {
        FrameworkCalls().push_back("Deinitialize");
        UOstraAIReactionsController::Deinitialize();
    }
    void Tick(float DeltaSeconds) override
    {
        FrameworkCalls().push_back("Tick");
        UOstraAIReactionsController::Tick(DeltaSeconds);
    }
    void OnEvent(const FOstraAIEvent& Event) override { FrameworkCalls().push_back("OnEvent " + Event.EventTag.ToString()); }
    void OnStubInitialized(UOstraAIStub* Stub) override { FrameworkCalls().push_back("OnStubInitialized " + Stub->GetName()); }
    void OnStubDeinitialized(UOstraAIStub* Stub) override
    {
        // The board is read before the base class handles the agent's end. A missing board and a
        // board without the tag both log "without", so only the tagged agent proves that board and
        // tags are still there.
        const UOstraAIBoard* Board = Stub->GetAIBoard();
        FrameworkCalls().push_back("OnStubDeinitialized " + Stub->GetName() + (Board && Board->HasTag(TAG_OstraAI_Flag_ForceCombat, true) ? " with its tags" : " without"));
        UOstraAIReactionsController::OnStubDeinitialized(Stub);
    }
};
QS_IMPLEMENT_CLASS(UCountingReactionsController, "OstraAITests")

// Hears the service's events as a subscriber does.
class UFrameworkEventListener : public UObject
{
    QS_CLASS(UFrameworkEventListener, UObject)
public:
    void OnEvent(UOstraAIStub*, FOstraAIEvent Event) { FrameworkCalls().push_back("subscriber " + Event.EventTag.ToString()); }
};
QS_IMPLEMENT_CLASS(UFrameworkEventListener, "OstraAITests")

class AIControllerFrameworkTest : public AIAgentTest
{
protected:
    void SetUp() override
    {
        // Cleared before the base set-up, so that nothing logged by an earlier test counts here.
        FrameworkCalls().clear();
        AIAgentTest::SetUp();
        // The class has to be in the settings before the map is reloaded, because it is the
        // reloaded map's service that creates the counting controller.
        ChangeDefaults<UOstraAISettings>()->ReactionControllerClass = TSoftClassPtr<UOstraAIReactionsController>(UCountingReactionsController::StaticClass());
        ReloadMap();
        // The definition went with the first map.
        Definition = NewObject<UOstraAIDef>(World());
        Definition->AIBoardClass = UOstraAIBoard::StaticClass();
    }
    // The pawn is given before the stub is registered. With both in place the agent initialises at
    // once, which is why the three OnStubInitialized entries come before the first "Tick".
    UAgentTestStub* Agent(uint32 Id)
    {
        UAgentTestStub* Stub = MakeStub(Id);
        GivePawn(Stub);
        AI()->RegisterStub(Stub);
        return Stub;
    }
};

TEST_F(AIControllerFrameworkTest, ControllersHearTheServiceInItsFixedOrder)
{
    ASSERT_EQ(AI()->GetControllers().at(1), AI()->GetReactionsController());
    // A single entry: the first map's service ran without the counting controller, so its start
    // and end left nothing in the log.
    EXPECT_THAT(FrameworkCalls(), testing::ElementsAre("Initialize after all nine"));
    // Controllers that override nothing are listed and reachable.
    EXPECT_EQ(AI()->GetControllers().at(5), AI()->GetCooldownController());
    EXPECT_EQ(AI()->GetControllers().at(6), AI()->GetCounterController());
    EXPECT_EQ(AI()->GetControllers().at(7), AI()->GetTestController());
    EXPECT_TRUE(AI()->GetControllers().at(8)->IsA(UOstraAIDebugController::StaticClass()));

    FrameworkCalls().clear();
    UAgentTestStub* A = Agent(3);
    Agent(5);
    Agent(7);
    // Only Agent3 gets the tag, so the end of the log must read "with its tags" for it and
    // "without" for Agent5 and Agent7.
    A->GetAIBoard()->AddTag(TAG_OstraAI_Flag_ForceCombat);
    auto* Listener = NewObject<UFrameworkEventListener>(World());
    AI()->SubscribeToStubEvent(nullptr, TAG_OstraAI_Event_Alarm, FOstraAIEventDelegate::Create(Listener, FName("OnEvent"), &UFrameworkEventListener::OnEvent));
    FOstraAIEvent Alarm;
    Alarm.EventTag = TAG_OstraAI_Event_Alarm;
    // The event is not delivered on the spot. The expected list has "Tick" ahead of "OnEvent", so
    // it waits for the frame below and reaches the controllers after their tick.
    AI()->ReportEvent(Alarm);
    Frame();
    // Reloading ends the old service and starts a new one, so the list closes with the three
    // agents' ends, one "Deinitialize" and the next map's "Initialize after all nine".
    ReloadMap();
    EXPECT_THAT(FrameworkCalls(), testing::ElementsAre("OnStubInitialized Agent3", "OnStubInitialized Agent5", "OnStubInitialized Agent7", "Tick",
                                              "OnEvent OstraAI.Event.Alarm", "subscriber OstraAI.Event.Alarm",
                                              "OnStubDeinitialized Agent3 with its tags", "OnStubDeinitialized Agent5 without",
                                              "OnStubDeinitialized Agent7 without", "Deinitialize", "Initialize after all nine"));
}

TEST_F(AIControllerFrameworkTest, WithTheAIOffControllersStartAndStopButNeverTickOrMeetAnAgent)
{
    SetSwitches(0, 1);
    // Drops the "Initialize" entry left by the fixture's own reload, so the log holds only what
    // happens with the AI off.
    FrameworkCalls().clear();
    UAgentTestStub* Stub = MakeStub(3);
    GivePawn(Stub);
    AI()->RegisterStub(Stub);
    Frame();
    ReloadMap();
    // Exact match: an OnStubInitialized, a "Tick" or an OnStubDeinitialized entry would each make
    // the list too long.
    EXPECT_THAT(FrameworkCalls(), testing::ElementsAre("Deinitialize", "Initialize after all nine"));
}
