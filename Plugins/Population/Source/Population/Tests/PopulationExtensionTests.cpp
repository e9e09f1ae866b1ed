// Extensions: one instance per class and world, made from the settings' default objects, holding the population
// back until each reported ready, and their components chosen for the stub and the pawn events by their flags.
#include "EngineTestFixture.h"
#include "Extensions/PopulationExtension.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "PopulationSettings.h"
#include "PopulationSystemImpl.h"

#include <gmock/gmock.h>

namespace
{
std::vector<FString>& HeardExtensionEvents()
{
    static std::vector<FString> Lines;
    return Lines;
}

class UHeardComponent : public UPopulationExtensionComponent
{
    QS_CLASS(UHeardComponent, UPopulationExtensionComponent)
public:
    void OnStubEvent(const FPopulationExtensionContext&) override { HeardExtensionEvents().push_back(Label + " stub"); }
    void OnPawnEvent(const FPopulationExtensionContext&) override { HeardExtensionEvents().push_back(Label + " pawn"); }
    FString Label;
};

// Ready only when told.
class USlowExtension : public UPopulationExtension
{
    QS_CLASS(USlowExtension, UPopulationExtension)
public:
    void Initialize(FStreamableManager&) override { ++Initialized; }
    int32 Initialized = 0;
};

class FPopulationExtensionTest : public FEngineTest
{
protected:
    void TearDown() override
    {
        GetMutableDefault<UPopulationSettings>()->ExtensionCDOs.clear();
        HeardExtensionEvents().clear();
        FEngineTest::TearDown();
    }
};
} // namespace

QS_IMPLEMENT_CLASS(UHeardComponent, "PopulationTests")
QS_IMPLEMENT_CLASS(USlowExtension, "PopulationTests")

TEST_F(FPopulationExtensionTest, ComponentsHearTheEventsTheirFlagsChoose)
{
    struct FCase
    {
        const char* Name;
        uint8 Flags;
        uint8 MoreFlags;
    };
    const FCase Cases[] = {{"none", 0, 0}, {"stub", 1, 0}, {"pawn", 2, 0}, {"both", 3, 0}, {"moreStub", 0, 2}, {"morePawn", 0, 8}, {"moreBoth", 0, 5}};
    auto* Extension = NewObject<USlowExtension>(World());
    for (const FCase& Case : Cases)
    {
        auto* Component = NewObject<UHeardComponent>(Extension);
        Component->Label = Case.Name;
        Component->Flags = Case.Flags;
        Component->MoreFlags = Case.MoreFlags;
        Extension->Components.push_back(Component);
    }
    Extension->Components.push_back(nullptr);
    Extension->DispatchStubEvent(FPopulationExtensionContext());
    Extension->DispatchPawnEvent(FPopulationExtensionContext());
    EXPECT_THAT(HeardExtensionEvents(), testing::ElementsAre("stub stub", "both stub", "moreStub stub", "moreBoth stub", "pawn pawn", "both pawn", "morePawn pawn",
                                              "moreBoth pawn"));
}

TEST_F(FPopulationExtensionTest, TheWorldsPopulationMakesAnInstancePerClassAndWaitsUntilEachIsReady)
{
    GetMutableDefault<UPopulationSettings>()->ExtensionCDOs = {GetMutableDefault<USlowExtension>()};
    ReloadMap();
    auto* Population = Cast<UPopulationSystemImpl>(World()->GetSubsystem<UPopulationSystemInterface>());
    ASSERT_NE(Population, nullptr);
    auto* Instance = Cast<USlowExtension>(Population->GetExtension(USlowExtension::StaticClass()));
    ASSERT_NE(Instance, nullptr);
    EXPECT_NE(Instance, GetDefault<USlowExtension>());
    EXPECT_EQ(Instance->Initialized, 1);
    EXPECT_EQ(Population->NumExtensions, 1);

    std::vector<uint32> Told;
    Population->OnSpawnEvent.AddLambda([&](ESpawnEventType, uint32 Id) { Told.push_back(Id); });
    Population->DespawnedThisFrame = {9};
    Population->Tick(1.0f / 60.0f);
    EXPECT_TRUE(Told.empty()) << "held while the extension loads";
    Instance->ReportReady();
    Instance->ReportReady();
    EXPECT_EQ(Population->NumExtensionsReady, 1) << "an instance counts once";
    Population->Tick(1.0f / 60.0f);
    EXPECT_THAT(Told, testing::ElementsAre(9u));
}
