// The debug service hosting the AI's extension: the categories it registers, switched by their console variables,
// the listeners that keep the overlays' flags, and the agents' four draw handlers under those categories.
#include "AIAgentFixture.h"
#include "OstraAIDebugServiceExtension.h"
#include "OstraAITags.h"
#include "OstraDebugCanvas.h"
#include "OstraDebugServiceSubsystem.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

// A service that describes itself on the services' overlay.
struct FDescribedTestService : FOstraAIService
{
    QS_DERIVED_STRUCT(FDescribedTestService, FOstraAIService)
    void DescribeDebug(FString& Out) const override { Out += "  cooling down\n"; }
};
QS_IMPLEMENT_STRUCT(FDescribedTestService, "OstraAITests")

namespace
{
class AIDebugCategoryTest : public AIAgentTest
{
protected:
    // Console variables belong to the process and not to the world, so a value left at 1 would
    // switch categories on in the next test.
    void TearDown() override
    {
        for (const char* Name : {"ov.ai.Names", "ov.ai.Animations", "ov.ai.Actions", "ov.ai.LT", "ov.ai.Services"})
        {
            FConsoleManager::Get().FindVariable(Name)->ResetToDefault();
        }
        AIAgentTest::TearDown();
    }
    UOstraDebugServiceSubsystem* Service() const { return UOstraDebugServiceSubsystem::GetDebugServiceSubsystem(World()); }
    // FindCategory returns a reference even for an unknown name, and unknown names share one
    // fallback object. A category is therefore missing exactly when its address equals that of a
    // name nobody registers.
    bool Exists(FName Category) const { return &Service()->FindCategory(Category) != &Service()->FindCategory("no.such.category"); }
    // Goes through the console's own line parser, as typed input does: Set("ov.ai.Names", 1) runs
    // the line "ov.ai.Names 1".
    static void Set(const char* Variable, int32 Value) { FConsoleManager::Get().ProcessLine(QS::Printf("%s %d", Variable, Value)); }
};

TEST_F(AIDebugCategoryTest, TheServiceHostsOnlyConcreteExtensionsAndInitialisesThem)
{
    // Null, an abstract class and an unrelated class are each refused with null, and the empty
    // list afterwards shows that a refused class leaves nothing behind.
    EXPECT_EQ(Service()->AddExtension(nullptr), nullptr);
    EXPECT_EQ(Service()->AddExtension(UOstraDebugServiceExtension::StaticClass()), nullptr) << "the base is abstract";
    EXPECT_EQ(Service()->AddExtension(UOstraAIStub::StaticClass()), nullptr) << "no extension";
    EXPECT_TRUE(Service()->Extensions.empty());
    EXPECT_FALSE(Exists("ai.Names"));

    UOstraDebugServiceExtension* Extension = Service()->AddExtension(UOstraAIDebugServiceExtension::StaticClass());
    ASSERT_NE(Extension, nullptr);
    EXPECT_EQ(Extension->DebugService.Get(), Service());
    EXPECT_EQ(Extension->GetOuter(), Service());
    EXPECT_THAT(Service()->Extensions, ElementsAre(Extension));
    std::vector<FString> Names;
    for (const FName Category : UOstraAIDebugServiceExtension::GetCategoryNames())
    {
        Names.push_back(Category.ToString());
    }
    // ElementsAre compares order as well as content, so moving a name in the extension's list
    // fails here.
    EXPECT_THAT(Names, ElementsAre("ai.ST", "ai.Aggression", "ai.Names", "ai.Animations", "ai.Actions", "ai.Services", "ai.LT", "ai.LT.Test", "ai.DebugInfo"));
    for (const FName Category : UOstraAIDebugServiceExtension::GetCategoryNames())
    {
        EXPECT_TRUE(Exists(Category)) << Category.ToString();
        EXPECT_FALSE(Service()->FindCategory(Category).bEnabled) << Category.ToString();
        int32 Calls = 0;
        const FDelegateHandle Handle = Service()->AddDrawCallback(Category, FOstraDebugServiceDrawHandler::CreateLambda([&Calls](FOstraDebugCanvas&, const FOstraDebugServiceCategory&) { ++Calls; }));
        EXPECT_TRUE(Handle.IsValid()) << Category.ToString();
        // The handler refers to Calls, which ends with this iteration, so it has to be removed
        // before the loop goes on.
        Service()->RemoveFromCategory(Category, Handle);
        EXPECT_FALSE(Service()->FindCategory(Category).DrawCallbacks.IsBound());
    }
}

TEST_F(AIDebugCategoryTest, EachOverlayFlagFollowsTheVariableOfItsCategoryUntilTheExtensionGoes)
{
    struct FCase
    {
        const char* Variable;
        FName Category;
        // The flags are read through static functions, so a row needs no extension object, and
        // they can still be asked after the extension is gone.
        bool (*Shown)();
    };
    const FCase Cases[] = {
        {"ov.ai.Names", "ai.Names", &UOstraAIDebugServiceExtension::AreNamesShown},
        {"ov.ai.Animations", "ai.Animations", &UOstraAIDebugServiceExtension::AreAnimationsShown},
        {"ov.ai.Actions", "ai.Actions", &UOstraAIDebugServiceExtension::AreActionsShown},
        {"ov.ai.LT", "ai.LT", &UOstraAIDebugServiceExtension::IsLogicTreeShown},
    };
    Set("ov.ai.Actions", 1); // on before the extension comes
    UOstraDebugServiceExtension* Extension = Service()->AddExtension(UOstraAIDebugServiceExtension::StaticClass());
    EXPECT_TRUE(Service()->FindCategory("ai.Actions").bEnabled);
    EXPECT_TRUE(UOstraAIDebugServiceExtension::AreActionsShown()) << "read at once";
    // Back to off, so that each row below starts from off and its first Set counts as a change.
    Set("ov.ai.Actions", 0);

    for (const FCase& Case : Cases)
    {
        int32 Told = 0;
        // The count goes 1 when the variable becomes 1, stays 1 at value 2, and reaches 2 at value
        // 0: listeners hear a change between off and on, not a change of value.
        const FDelegateHandle Listener = Service()->AddToCategory(Case.Category, FOstraDebugServiceDrawDelegate::CreateLambda([&](UWorld* Switched) {
            EXPECT_EQ(Switched, World());
            ++Told;
        }));
        Set(Case.Variable, 1);
        EXPECT_TRUE(Service()->FindCategory(Case.Category).bEnabled) << Case.Variable;
        EXPECT_TRUE(Case.Shown()) << Case.Variable;
        Set(Case.Variable, 2);
        EXPECT_EQ(Told, 1) << Case.Variable << ": still on, nobody is told";
        Set(Case.Variable, 0);
        EXPECT_FALSE(Case.Shown()) << Case.Variable;
        EXPECT_EQ(Told, 2) << Case.Variable;
        // The listener refers to this iteration's Told and must not outlive it. It would also keep
        // ObjectRegistrations bound, which the last check of this test forbids.
        Service()->RemoveFromCategory(Case.Category, Listener);
    }

    // The words given to "ai.LT" are kept with its flag; a category without a variable is switched by hand only.
    Service()->SetCategoryEnabled("ai.LT", true, {"callstack", "all"});
    EXPECT_TRUE(UOstraAIDebugServiceExtension::IsLogicTreeShown());
    EXPECT_THAT(UOstraAIDebugServiceExtension::GetLogicTreeWords(), ElementsAre("callstack", "all"));
    Service()->SetCategoryEnabled("ai.LT.Test", true);
    EXPECT_TRUE(Service()->FindCategory("ai.LT.Test").bEnabled);
    // Lowers the flag while its listener still exists, as the loop after Deinitialize expects it
    // to read false.
    Service()->SetCategoryEnabled("ai.LT", false);

    // Only the extension's listeners go. The categories belong to the service and keep following
    // their variables, so below bEnabled turns true while the flags stay false.
    Extension->Deinitialize();
    for (const FCase& Case : Cases)
    {
        Set(Case.Variable, 1);
        EXPECT_TRUE(Service()->FindCategory(Case.Category).bEnabled) << Case.Variable << ": the category stays";
        EXPECT_FALSE(Case.Shown()) << Case.Variable << ": its listener is gone";
        EXPECT_FALSE(Service()->FindCategory(Case.Category).ObjectRegistrations.IsBound()) << Case.Variable;
    }
}

TEST_F(AIDebugCategoryTest, ACategorysToggleRunsOnlyWhenItGoesOnOrOffAndItsListenersAlsoHearNewWords)
{
    auto* Variable = FConsoleManager::Get().FindVariable("ov.ai.Services");
    // Records the toggle's argument for each call, so that both the number and the direction of
    // the switches can be checked.
    std::vector<bool> Toggles;
    int32 Told = 0;
    Service()->RegisterCategory("test.Category", Variable, FOstraDebugServiceToggle::CreateLambda([&Toggles](bool bOn) { Toggles.push_back(bOn); }));
    Service()->AddToCategory("test.Category", FOstraDebugServiceDrawDelegate::CreateLambda([&Told](UWorld*) { ++Told; }));
    Service()->SetCategoryEnabled("no.such.category", true); // nothing

    Set("ov.ai.Services", 1);
    // Already on, so the toggle stays quiet, but the words differ and the listeners are told a
    // second time. The identical call after it changes neither state nor words and tells nobody.
    Service()->SetCategoryEnabled("test.Category", true, {"verbose"});
    Service()->SetCategoryEnabled("test.Category", true, {"verbose"});
    EXPECT_THAT(Toggles, ElementsAre(true));
    EXPECT_EQ(Told, 2) << "on, then new words";
    Set("ov.ai.Services", 0);
    EXPECT_THAT(Toggles, ElementsAre(true, false));
    EXPECT_THAT(Service()->FindCategory("test.Category").Words, ElementsAre("verbose")) << "a variable switches, the words stay";

    // Registered again without its variable, the category no longer follows it; the service lets go of variables
    // as it goes, so a later change reaches nothing.
    Service()->RegisterCategory("test.Category", nullptr, FOstraDebugServiceToggle());
    // The variable goes from 0 to 1 while no category follows it. It is left at 1 on purpose, so
    // that registering with the variable again must find the category on at once.
    Set("ov.ai.Services", 1);
    EXPECT_FALSE(Service()->FindCategory("test.Category").bEnabled);
    Service()->RegisterCategory("test.Category", Variable, FOstraDebugServiceToggle());
    EXPECT_TRUE(Service()->FindCategory("test.Category").bEnabled) << "the variable is read at registration";
    Service()->Deinitialize();
    EXPECT_FALSE(Exists("test.Category"));
    Set("ov.ai.Services", 0);
    // The variable outlives the service, so a binding left behind would call into a service that
    // has ended. No extension is added in this test, so the test category is the one follower to
    // let go.
    EXPECT_FALSE(Variable->OnChanged().IsBound());
}

TEST_F(AIDebugCategoryTest, AnAgentKeepsItsFourOverlaysUnderTheirCategoriesWhileInitialised)
{
    const FName Overlays[] = {"ai.Names", "ai.Animations", "ai.Actions", "ai.Services"};
    UAgentTestStub* Plain = MakeStub(5);
    GivePawn(Plain);
    AI()->RegisterStub(Plain);
    // Without this check, an agent that never initialised would also leave the categories unbound,
    // and the loop below would pass for the wrong reason.
    ASSERT_TRUE(Plain->IsReady());
    for (const FName Category : Overlays)
    {
        // For a missing category this looks at the shared fallback object, so it also shows that
        // the agent's handlers were not bound there by mistake.
        EXPECT_FALSE(Service()->FindCategory(Category).DrawCallbacks.IsBound()) << "no category in the game: nothing kept";
    }

    // Added after the first agent is ready. That agent does not bind later, so the handlers found
    // below are the second agent's, and none remain once it is deinitialised.
    Service()->AddExtension(UOstraAIDebugServiceExtension::StaticClass());
    UAgentTestStub* Stub = MakeStub(7);
    GivePawn(Stub);
    AI()->RegisterStub(Stub);
    ASSERT_TRUE(Stub->IsReady());
    for (const FName Category : Overlays)
    {
        EXPECT_TRUE(Service()->FindCategory(Category).DrawCallbacks.IsBoundToObject(Stub)) << Category.ToString();
    }
    Stub->Deinitialize();
    for (const FName Category : Overlays)
    {
        EXPECT_FALSE(Service()->FindCategory(Category).DrawCallbacks.IsBound()) << Category.ToString();
    }
}

TEST_F(AIDebugCategoryTest, TheServicesOverlayListsEveryNodeOnlyWhileTheRootRuns)
{
    GiveServices();
    // A reference into the definition's own tree, so what is set through it is part of the
    // definition. All changes are made before RegisterStub, as the agent starts its services from
    // that definition.
    FOstraAIService& Root = Definition->ServiceTree->Services.GetMutable<FOstraAIService>();
    Root.Tag = TAG_OstraAI_Service_Combat;
    FDescribedTestService Child;
    Child.bAutoStart = true;
    // The grandchild keeps the default bAutoStart and is expected as "(stopped)", while its parent
    // sets the flag and runs. It is added before Child is wrapped for the root, so that the
    // wrapped value contains it.
    Child.ChildServices.push_back(FInstancedStruct::Make(FOstraAIService()));
    Root.ChildServices.push_back(FInstancedStruct::Make(Child));
    UAgentTestStub* Stub = MakeStub(7);
    GivePawn(Stub);
    AI()->RegisterStub(Stub);
    ASSERT_TRUE(Stub->IsInitializedAndHasPawn());

    const FOstraDebugCanvasView View{Stub->GetStubLocation() - FVector(500, 0, 0), FRotator(), 90.0f};
    FOstraDebugCanvas Canvas(1280, 720, 1.0f, View);
    Stub->DrawDebugServices(Canvas);
    // Each level is indented by two spaces. The tagged root is listed by its tag, and the untagged
    // nodes by their struct's name. The text from DescribeDebug follows its own node as it was
    // written, with the two spaces it brings itself.
    EXPECT_THAT(Canvas.GetDrawnLines(), ElementsAre("Service.Combat", "  DescribedTestService", "  cooling down", "    OstraAIService (stopped)"));

    OstraAIService::Stop(*Stub->GetCurrentAIService());
    // A canvas keeps what was drawn on it, so a fresh one is needed to show that nothing is drawn
    // once the root has stopped, not even for its children.
    FOstraDebugCanvas Stopped(1280, 720, 1.0f, View);
    Stub->DrawDebugServices(Stopped);
    EXPECT_TRUE(Stopped.GetDrawn().empty());
}
} // namespace
