// Extensions: one instance per class and world, made from the settings' default objects, holding the population
// back until each reported ready, and their components chosen for the stub and the pawn events by their flags.
#include "EngineTestFixture.h"
#include "Extensions/PopulationExtension.h"
#include "Extensions/PopulationExtensionComponent_Flags.h"
#include "Extensions/PopulationExtensionComponent_Roads.h"
#include "Extensions/PopulationExtensionComponent_SpawnLocationProvider.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "PopulationSettings.h"
#include "PopulationSystemImpl.h"

#include <gmock/gmock.h>

namespace
{
// The list is a function-local static, so it outlives each test and every UHeardComponent appends
// to the same one. Lines stand in the order of the calls. The fixture's TearDown empties it, and
// without that the lines of one test would turn up in the next.
std::vector<FString>& HeardExtensionEvents()
{
    static std::vector<FString> Lines;
    return Lines;
}

// Writes its label and the kind of event to the shared list, so a test can read from one sequence
// which components were reached, by which event and in what order.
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
    // Counts the call and does not report ready. A population holding this extension therefore
    // stays held until the test calls ReportReady itself, and the count shows whether Initialize
    // ran exactly once.
    void Initialize(FStreamableManager&) override { ++Initialized; }
    int32 Initialized = 0;
};

// A road provider as a game would make one: the extension answers its interfaces through its components.
class URoadsTestComponent : public UPopulationExtensionComponent_Roads
{
    QS_CLASS(URoadsTestComponent, UPopulationExtensionComponent_Roads)
public:
    bool QueryRoadsInRadius(const FPopulationRoadsQuery& Query, std::vector<int64>& OutSegments) override
    {
        // A missing radius is treated as zero, and neither zero nor a negative radius adds a
        // segment. A positive one appends a single key with 1 in its upper 32 bits and 7 in its
        // lower ones, which no 32-bit value could hold.
        if (Query.Radius.value_or(0.0f) > 0.0f)
        {
            OutSegments.push_back((int64(1) << 32) | 7);
        }
        // The answer looks at the whole list and not at what this call added. A caller that passes
        // a list with entries gets true even when the radius adds none.
        return !OutSegments.empty();
    }
};

class UProviderTestComponent : public UPopulationExtensionComponent_SpawnLocationProvider
{
    QS_CLASS(UProviderTestComponent, UPopulationExtensionComponent_SpawnLocationProvider)
public:
    // The scope depends on nothing but the presence of a Config, so a caller can tell from the
    // answer whether its request arrived with one.
    EPopulationSpawnDistributionScope GetSpawnDistributionMethod(const FPopulationSpawnLocationRequest& Request) override
    {
        return Request.Config ? EPopulationSpawnDistributionScope::Entry : EPopulationSpawnDistributionScope::Default;
    }
    bool ProvideLocations(const FPopulationSpawnLocationRequest& Request, std::vector<FPopulationSpawnLocation>& OutLocations) override
    {
        // Locations are appended and the list is never cleared. They lie 100 apart along X,
        // starting at 0: a Count of 2 gives X 0 and X 100.
        for (int32 Index = 0; Index < Request.Count; ++Index)
        {
            OutLocations.push_back({FVector(100.0 * Index, 0.0, 0.0), FVector(0.0, 90.0, 0.0)});
        }
        // Unlike the road query above, the result depends on the request alone. A Count of 0 gives
        // false even if the list already holds locations.
        return Request.Count > 0;
    }
};

// Joins the extension base with four interfaces. It answers the flags question itself and forwards
// the road and location calls to the two components it points to, so the callers need to know
// nothing but the interfaces.
class URoadsTestExtension : public UPopulationExtension,
                            public IPopulationExtensionInterface_BehaviorProvider,
                            public IPopulationExtensionInterface_Flags,
                            public IPopulationExtensionInterface_Roads,
                            public IPopulationExtensionInterface_SpawnLocationProvider
{
    QS_CLASS(URoadsTestExtension, UPopulationExtension)
public:
    bool IsUsingRoadsAllowed(const FInstancedStruct*) const override { return true; }
    bool QueryRoadsInRadius(const FPopulationRoadsQuery& Query, std::vector<int64>& OutSegments) override
    {
        // Roads is used without a check, as Provider is below. Both pointers start null, so a test
        // has to set them before it calls through the interfaces.
        return Roads->QueryRoadsInRadius(Query, OutSegments);
    }
    EPopulationSpawnDistributionScope GetSpawnDistributionMethod(const FPopulationSpawnLocationRequest& Request) override
    {
        return Provider->GetSpawnDistributionMethod(Request);
    }
    bool ProvideLocations(const FPopulationSpawnLocationRequest& Request, std::vector<FPopulationSpawnLocation>& OutLocations) override
    {
        return Provider->ProvideLocations(Request, OutLocations);
    }
    URoadsTestComponent* Roads = nullptr;
    UProviderTestComponent* Provider = nullptr;
};

class FPopulationExtensionTest : public FEngineTest
{
protected:
    void TearDown() override
    {
        // The settings' default object is shared by all tests of the process. Leaving the list
        // filled would give the worlds of later tests an extension they never asked for, and one
        // that holds their population back.
        GetMutableDefault<UPopulationSettings>()->ExtensionCDOs.clear();
        HeardExtensionEvents().clear();
        FEngineTest::TearDown();
    }
};
} // namespace

QS_IMPLEMENT_CLASS(UHeardComponent, "PopulationTests")
QS_IMPLEMENT_CLASS(USlowExtension, "PopulationTests")
QS_IMPLEMENT_CLASS(URoadsTestComponent, "PopulationTests")
QS_IMPLEMENT_CLASS(UProviderTestComponent, "PopulationTests")
QS_IMPLEMENT_CLASS(URoadsTestExtension, "PopulationTests", [](auto& C) {
    // The interfaces in the C++ base list are named once more for the class's registration. Keep
    // the two lists in step when an interface is added or removed, as the tests reach each of them
    // through Cast.
    C.template Interface<IPopulationExtensionInterface_BehaviorProvider>();
    C.template Interface<IPopulationExtensionInterface_Flags>();
    C.template Interface<IPopulationExtensionInterface_Roads>();
    C.template Interface<IPopulationExtensionInterface_SpawnLocationProvider>();
})

TEST_F(FPopulationExtensionTest, ComponentsHearTheEventsTheirFlagsChoose)
{
    // A component can choose its events through Flags or through MoreFlags. The rows set at most
    // one of the two, so each route is shown to be enough without the other.
    struct FCase
    {
        const char* Name;
        FPopulationExtensionEvents Flags;
        uint8 MoreFlags;
    };
    using enum EPopulationExtensionEvent;
    // In MoreFlags, 2 reaches the stub event, 8 the pawn event, and 5, made of the bits 1 and 4,
    // reaches both. The row "none" sets neither field and must not be heard at all.
    const FCase Cases[] = {{"none", {}, 0},       {"stub", Stub, 0},        {"pawn", Pawn, 0},       {"both", {Stub, Pawn}, 0},
                           {"moreStub", {}, 2}, {"morePawn", {}, 8}, {"moreBoth", {}, 5}};
    auto* Extension = NewObject<USlowExtension>(World());
    for (const FCase& Case : Cases)
    {
        auto* Component = NewObject<UHeardComponent>(Extension);
        Component->Label = Case.Name;
        Component->Flags = Case.Flags;
        Component->MoreFlags = Case.MoreFlags;
        Extension->Components.push_back(Component);
    }
    // An empty slot in the component list must be passed over by both dispatches. It comes last,
    // after the components whose calls are checked.
    Extension->Components.push_back(nullptr);
    // The two dispatches run one after the other, so all stub lines come before the first pawn
    // line. Within each group the lines follow the order of Components, which is why ElementsAre
    // can demand an exact sequence.
    Extension->DispatchStubEvent(FPopulationExtensionContext());
    Extension->DispatchPawnEvent(FPopulationExtensionContext());
    EXPECT_THAT(HeardExtensionEvents(), testing::ElementsAre("stub stub", "both stub", "moreStub stub", "moreBoth stub", "pawn pawn", "both pawn", "morePawn pawn",
                                              "moreBoth pawn"));
}

TEST_F(FPopulationExtensionTest, TheWorldsPopulationMakesAnInstancePerClassAndWaitsUntilEachIsReady)
{
    // The list is filled before ReloadMap because the world the fixture set up came into being
    // without it. The population examined below belongs to the world made by the reload.
    GetMutableDefault<UPopulationSettings>()->ExtensionCDOs = {GetMutableDefault<USlowExtension>()};
    ReloadMap();
    auto* Population = Cast<UPopulationSystemImpl>(World()->GetSubsystem<UPopulationSystemInterface>());
    ASSERT_NE(Population, nullptr);
    auto* Instance = Cast<USlowExtension>(Population->GetExtension(USlowExtension::StaticClass()));
    ASSERT_NE(Instance, nullptr);
    // The settings name the class's default object, but the population has to work on an object of
    // its own. Otherwise the state of one world would be written into the defaults shared by the
    // rest.
    EXPECT_NE(Instance, GetDefault<USlowExtension>());
    EXPECT_EQ(Instance->Initialized, 1);
    EXPECT_EQ(Population->NumExtensions, 1);

    std::vector<uint32> Told;
    Population->OnSpawnEvent.AddLambda([&](ESpawnEventType, uint32 Id) { Told.push_back(Id); });
    // An id put here by hand stands for a despawn that has yet to be announced. A tick that is not
    // held passes it on to OnSpawnEvent, which makes the event a sign that the tick really ran.
    Population->DespawnedThisFrame = {9};
    Population->Tick(1.0f / 60.0f);
    EXPECT_TRUE(Told.empty()) << "held while the extension loads";
    // The second report must change nothing. With two extensions, counting one of them twice would
    // release the population while the other was still loading.
    Instance->ReportReady();
    Instance->ReportReady();
    EXPECT_EQ(Population->NumExtensionsReady, 1) << "an instance counts once";
    Population->Tick(1.0f / 60.0f);
    // Id 9 arrives now although it was queued before the held tick: holding delays the
    // announcement and does not lose it.
    EXPECT_THAT(Told, testing::ElementsAre(9u));
}

TEST_F(FPopulationExtensionTest, AnExtensionAnswersTheRoadAndSpawnLocationInterfacesThroughItsComponentsWhichNoEventReaches)
{
    auto* Extension = NewObject<URoadsTestExtension>(World());
    Extension->Roads = NewObject<URoadsTestComponent>(Extension);
    Extension->Provider = NewObject<UProviderTestComponent>(Extension);
    // The typed pointers serve the forwarding calls, while Components is the list the event
    // dispatch goes through. The same two objects have to be entered in both places.
    Extension->Components = {Extension->Roads, Extension->Provider};
    // The casts start from the base class pointer, which says nothing about the interfaces.
    // Whether they succeed therefore depends on the class of the object itself, and the
    // USlowExtension below, which has none of them, gives null.
    UPopulationExtension* Base = Extension;
    EXPECT_NE(Cast<IPopulationExtensionInterface_BehaviorProvider>(Base), nullptr);
    EXPECT_EQ(Cast<IPopulationExtensionInterface_Flags>(NewObject<USlowExtension>(World())), nullptr);
    ASSERT_NE(Cast<IPopulationExtensionInterface_Flags>(Base), nullptr);
    EXPECT_TRUE(Cast<IPopulationExtensionInterface_Flags>(Base)->IsUsingRoadsAllowed(nullptr));

    auto* Roads = Cast<IPopulationExtensionInterface_Roads>(Base);
    ASSERT_NE(Roads, nullptr);
    // The list starts with 5. The first query has no radius and adds nothing, yet returns true
    // because of that 5. The second, with radius 2000, appends the packed key, leaving two entries
    // with the caller's own in front.
    std::vector<int64> Segments = {5};
    EXPECT_TRUE(Roads->QueryRoadsInRadius({World(), FVector(), std::nullopt}, Segments)) << "the caller's keys stay";
    EXPECT_TRUE(Roads->QueryRoadsInRadius({World(), FVector(), 2000.0f}, Segments));
    EXPECT_THAT(Segments, testing::ElementsAre(5, (int64(1) << 32) | 7));

    auto* Provider = Cast<IPopulationExtensionInterface_SpawnLocationProvider>(Base);
    ASSERT_NE(Provider, nullptr);
    FPopulationSpawnLocationRequest Request;
    Request.Count = 2;
    // No Config was set, so the component answers Default. The check compares with EntryGroup and
    // thereby also pins down that Default has the same value as EntryGroup.
    EXPECT_EQ(Provider->GetSpawnDistributionMethod(Request), EPopulationSpawnDistributionScope::EntryGroup);
    // One entry is there beforehand. The two new ones land at index 1 with X 0 and at index 2 with
    // X 100, so index 2 is the one that shows the spacing.
    std::vector<FPopulationSpawnLocation> Locations(1);
    EXPECT_TRUE(Provider->ProvideLocations(Request, Locations));
    ASSERT_EQ(Locations.size(), 3u) << "appended after what the caller had";
    EXPECT_EQ(Locations[2].Location, FVector(100.0, 0.0, 0.0));
    EXPECT_EQ(Locations[2].Orientation, FVector(0.0, 90.0, 0.0));
    // The list still holds three locations at this point, so the false can only come from the
    // Count of 0.
    Request.Count = 0;
    EXPECT_FALSE(Provider->ProvideLocations(Request, Locations));

    // Neither kind chooses an event by itself.
    EXPECT_FALSE(Extension->Roads->HandlesStubEvent() || Extension->Roads->HandlesPawnEvent());
    // Both components were made without touching their flags. A game's component of either kind
    // hears events only after it sets flags of its own.
    EXPECT_FALSE(Extension->Provider->HandlesStubEvent() || Extension->Provider->HandlesPawnEvent());
}
