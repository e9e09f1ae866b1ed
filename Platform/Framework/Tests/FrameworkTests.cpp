/*
 * Drives a booted engine loop by hand, one frame at a time, and checks what the game world, its
 * actors, components, timers, camera and input did in response. A fixture test usually loads a
 * small map, changes something, runs frames and compares state or the shared list that
 * TestEvents() returns, to which the test doubles append as they are initialised, begin play, tick
 * or end. That list also holds what the map's own actors recorded, so a test clears it, filters it
 * or compares positions in it. The timer manager and URL tests need no engine. SceneTreeTest
 * builds a small component tree and compares its world transforms with ones recomputed from the
 * relative transforms.
 */
#include "Core/CoreDelegates.h"
#include "FrameworkTestFixture.h"
#include "Framework/WorldTickTiming.h"
#include "Framework/BackBuffer.h"
#include "Framework/BoxComponent.h"
#include "Framework/SphereComponent.h"
#include "Framework/Controller.h"
#include "Framework/DefaultPawn.h"
#include "Framework/PlayerState.h"
#include "Framework/SpectatorPawn.h"
#include "Framework/FloatingPawnMovement.h"
#include "Framework/MinimalViewInfo.h"
#include "Framework/Engine.h"
#include "Framework/GameplayStatics.h"
#include "Framework/GameViewportClient.h"
#include "Framework/InputComponent.h"
#include "Framework/PlayerCameraManager.h"
#include "Framework/PlayerInput.h"
#include "Framework/PlayerStart.h"
#include "Framework/ScopedMovementUpdate.h"
#include "Framework/SpringArmComponent.h"
#include "Framework/Ticker.h"
#include "Framework/World.h"
#include "Framework/WorldPartitionStreaming.h"
#include "Framework/WorldSettings.h"
#include "Object/ClassRegistration.h"
#include "Object/WeakObjectPtr.h"
#include "Object/SoftObjectPtr.h"
#include "Core/Log.h"

#include <chrono>
#include <gmock/gmock.h>

#include <map>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

// The world is looked up again on each call, so the result follows map changes: after another load
// it is the new world, and after a refused load it is null. A pointer kept from an earlier call
// must not be used once a map has been loaded or a pending travel has run.
UWorld* FrameworkTest::World() const { return Loop.GetEngine()->GetGameWorld(); }

// The fixture has already started the engine when the body runs, so the test only inspects the
// result and loads no map itself.
TEST_F(FrameworkTest, BootsTheConfiguredGameInstanceWithServicesBeforeInit)
{
    UEngine* Engine = Loop.GetEngine();
    ASSERT_NE(Engine, nullptr);
    EXPECT_EQ(GEngine, Engine);
    EXPECT_TRUE(Engine->GameInstance->IsA<UTestGameInstance>());
    EXPECT_EQ(Engine->GameInstance->GetNumLocalPlayers(), 1);
    EXPECT_NE(Engine->GameViewport, nullptr);
    // Being the first entry matters: nothing among the doubles may record an event before the game
    // instance's Init. front() needs a list that is not empty, which holds as long as Init records
    // its event.
    EXPECT_EQ(TestEvents().front(), "GameInstance.Init");
    // This service answers false from ShouldCreateSubsystem, so no instance exists and the lookup
    // gives null instead of creating one on demand.
    EXPECT_EQ(Engine->GameInstance->GetSubsystem<UTestRefusedService>(), nullptr);
}

TEST_F(FrameworkTest, LoadingAMapRunsTheGameModeAndBeginsPlayAfterTheWorldServices)
{
    // The options keep their leading question mark all the way to the game mode, which is why
    // SeenOptions is compared with "?Custom=1" and not with "Custom=1".
    LoadTestMap("?Custom=1");
    UWorld* W = World();
    ASSERT_NE(W, nullptr);
    auto* GameMode = W->GetAuthGameMode<ATestGameMode>();
    ASSERT_NE(GameMode, nullptr);
    EXPECT_EQ(GameMode->SeenOptions, "?Custom=1");
    APlayerController* PC = W->GetFirstPlayerController();
    ASSERT_NE(PC, nullptr);
    EXPECT_TRUE(PC->IsA<ATestPlayerController>());
    EXPECT_NE(PC->GetHUD<ATestHUD>(), nullptr);
    ASSERT_NE(PC->GetPawn<ATestPawn>(), nullptr);
    // A pawn left at the origin would fail here, so this also proves that the player's pawn was
    // given a starting place and not just created.
    EXPECT_TRUE(PC->GetPawn()->GetActorLocation().Equals(FVector(100, 200, 50)));
    EXPECT_EQ(PC->GetLocalPlayer(), Loop.GetEngine()->GameInstance->GetFirstGamePlayer());

    // Lookup through the abstract service class finds its implementation.
    auto* Service = W->GetSubsystem<UTestServiceInterface>();
    // The query names UTestServiceInterface, whose own Answer gives 0. Getting 7 shows that the
    // object found is the derived service and that the call reached its override.
    ASSERT_NE(Service, nullptr);
    EXPECT_EQ(Service->Answer(), 7);
    const std::vector<FString>& Events = TestEvents();
    // Gives the index of the first matching event, or the size of the list if the event was not
    // recorded. A missing event therefore sorts behind the recorded ones, and the left side of
    // each EXPECT_LT must really have happened for the comparison to hold.
    auto Position = [&](const char* Event) { return std::find(Events.begin(), Events.end(), Event) - Events.begin(); };
    EXPECT_LT(Position("Service.OnWorldBeginPlay"), Position("Actor.BeginPlay:placed"));
    EXPECT_LT(Position("Actor.BeginPlay:placed"), Position("Component.BeginPlay"));
}

TEST_F(FrameworkTest, TheEndOfFrameComesAfterTheWorldsTickAndEachSpawnIsAnnounced)
{
    LoadTestMap();
    std::vector<FString> Order;
    // The counter is read inside the callback, so the text carries the number of the frame that is
    // just ending. The delegate belongs to the whole process and the lambda refers to the local
    // Order, so the handle is kept and removed before the test returns.
    const FDelegateHandle EndFrame = FCoreDelegates::OnEndFrame().AddLambda([&] { Order.push_back("end of frame " + std::to_string(World()->GetFrameCounter())); });
    const FDelegateHandle Spawned =
        World()->AddOnActorSpawnedHandler(TDelegate<void(AActor*)>::CreateLambda([&](AActor* Actor) { Order.push_back("spawned " + Actor->GetName()); }));
    Loop.Tick();
    FActorSpawnParameters Params;
    Params.Name = FName("Announced");
    World()->SpawnActor<AActor>(nullptr, FTransform(), Params);
    // With the handler removed, the unnamed actor spawned next leaves no entry. That makes the
    // expected list hold exactly one spawn between the two frame ends.
    World()->RemoveOnActorSpawnedHandler(Spawned);
    World()->SpawnActor<AActor>();
    Loop.Tick();
    FCoreDelegates::OnEndFrame().Remove(EndFrame);
    // Two frames ran, so the first one's number is one less than the counter now shows. If the
    // counter reads 8, the expected order is "end of frame 7", "spawned Announced", "end of frame
    // 8".
    const uint64 First = World()->GetFrameCounter() - 1;
    EXPECT_EQ(Order, (std::vector<FString>{"end of frame " + std::to_string(First), "spawned Announced", "end of frame " + std::to_string(First + 1)}));
}

TEST_F(FrameworkTest, APlacedActorIsPostLoadedOnceWithItsMapValuesBeforeItInitialises)
{
    LoadTestMap();
    // Copies the events that start with the prefix, in recorded order. The match is anchored at
    // the start, so "Actor." does not pick up component events. The list is read on each call,
    // which lets the same helper serve both before and after the clear below.
    auto Seen = [](const char* Prefix) {
        std::vector<FString> Out;
        std::copy_if(TestEvents().begin(), TestEvents().end(), std::back_inserter(Out), [Prefix](const FString& Event) { return Event.starts_with(Prefix); });
        return Out;
    };
    EXPECT_THAT(Seen("Component.PostLoad"), testing::SizeIs(1));
    // The label "placed" already appears in the PostLoad entry. The map's values must therefore be
    // on the actor before PostLoad runs, and construction and play come after it.
    EXPECT_THAT(Seen("Actor."), testing::ElementsAre("Actor.PostLoad:placed", "Actor.OnConstruction:placed", "Actor.BeginPlay:placed"));
    const std::vector<FString>& Events = TestEvents();
    // The component is post-loaded before the actor that owns it, so an actor's PostLoad may rely
    // on its components having had theirs.
    EXPECT_LT(std::find(Events.begin(), Events.end(), "Component.PostLoad"), std::find(Events.begin(), Events.end(), "Actor.PostLoad:placed"));

    // An actor spawned at run time is not loaded content.
    TestEvents().clear();
    // The spawned recorder has no map values, so its label is empty and its events end in a bare
    // colon. It is constructed and begins play inside SpawnActor, without a frame in between.
    ASSERT_NE(World()->SpawnActor<ATestRecorderActor>(), nullptr);
    EXPECT_THAT(Seen("Actor."), testing::ElementsAre("Actor.OnConstruction:", "Actor.BeginPlay:"));
    EXPECT_THAT(Seen("Component.PostLoad"), testing::IsEmpty());
}

TEST_F(FrameworkTest, AMapCanAddAComponentToOnePlacedActorThatRunsLikeItsOwn)
{
    FString Error;
    // The map is loaded directly here, and the single frame that follows is what gives the added
    // component a tick time above zero.
    ASSERT_TRUE(Loop.LoadMap("/Game/Maps/AddedComponent", Error)) << Error;
    Loop.Tick();
    ATestRecorderActor* Recorder = nullptr;
    for (AActor* Actor : World()->GetActors())
    {
        // Keeps the first recorder met and ignores later ones. The cast gives null for actors of
        // other classes, which leaves the search open.
        Recorder = Recorder ? Recorder : Cast<ATestRecorderActor>(Actor);
    }
    ASSERT_NE(Recorder, nullptr);
    auto* Extra = Cast<UTestTickComponent>(Recorder->FindComponentByName(FName("Extra")));
    ASSERT_NE(Extra, nullptr);
    // The added component has the same class as the recorder's native ticker, so the two are told
    // apart by address. A map entry that merely changed the native one would fail here.
    EXPECT_NE(Extra, Recorder->Ticker);
    EXPECT_GT(Extra->TotalTime, 0.0f);
    // One call is for the native ticker and one for the added component. A third would mean that
    // one of them was post-loaded twice.
    EXPECT_EQ(std::count(TestEvents().begin(), TestEvents().end(), "Component.PostLoad"), 2);
}

namespace
{
// Loads a class synchronously through a soft path. The path names the generated class, asset name
// plus "_C", and not the asset alone. The result is null when the content is refused, which the
// test of broken content relies on.
UClass* LoadFrameworkTestContentClass(const char* Path)
{
    return TSoftClassPtr<AActor>(FSoftObjectPath(Path)).LoadSynchronous();
}
} // namespace

TEST_F(FrameworkTest, AContentClassAddsComponentsThatEachInstanceOwnsRegisteredAndTickingAsItsOwn)
{
    LoadTestMap();
    UClass* Class = LoadFrameworkTestContentClass("/Game/Blueprints/BP_AddsComponents.BP_AddsComponents_C");
    UClass* Child = LoadFrameworkTestContentClass("/Game/Blueprints/BP_AddsComponentsChild.BP_AddsComponentsChild_C");
    ASSERT_NE(Class, nullptr);
    ASSERT_NE(Child, nullptr);
    // The map's own recorder has already recorded its components' BeginPlay while loading.
    // Clearing here makes the count of 6 further down cover just the three actors spawned next:
    // three actors with two tickers each.
    TestEvents().clear();
    auto* First = Cast<ATestRecorderActor>(World()->SpawnActor(Class, FTransform()));
    auto* Second = Cast<ATestRecorderActor>(World()->SpawnActor(Class, FTransform()));
    auto* Derived = Cast<ATestRecorderActor>(World()->SpawnActor(Child, FTransform()));
    ASSERT_TRUE(First && Second && Derived);
    Loop.Tick();

    // Lists component names in the order in which the actor holds them. The order is part of what
    // is checked, so nothing is sorted here.
    auto Names = [](const AActor* Actor) {
        std::vector<FString> Out;
        for (const UActorComponent* Component : Actor->GetComponents())
        {
            Out.push_back(Component->GetName());
        }
        return Out;
    };
    // After the native ones, in the document's order; a child class's after its parent's.
    EXPECT_THAT(Names(First), testing::ElementsAre("Root", "Ticker", "Extra", "Lamp"));
    EXPECT_THAT(Names(Derived), testing::ElementsAre("Root", "Ticker", "Extra", "Lamp", "Shade"));
    auto* Extra = Cast<UTestTickComponent>(First->FindComponentByName(FName("Extra")));
    auto* OtherExtra = Cast<UTestTickComponent>(Second->FindComponentByName(FName("Extra")));
    auto* DerivedExtra = Cast<UTestTickComponent>(Derived->FindComponentByName(FName("Extra")));
    ASSERT_TRUE(Extra && OtherExtra && DerivedExtra);
    EXPECT_NE(Extra, OtherExtra) << "every instance owns its own";
    EXPECT_EQ(Extra->GetOwner(), First);
    EXPECT_TRUE(Extra->IsRegistered());
    EXPECT_TRUE(Extra->HasBegunPlay());
    // The content's value, then the frame's ticks on top; a child class's sub-object value holds over its parent's.
    EXPECT_GT(Extra->TotalTime, 100.0f);
    // The two bounds tell whose value won. The parent's value lies near 100 and the child's near
    // 7, and one frame adds only a small fraction of a second, so a result between 7 and 100 can
    // only have started from the child's value.
    EXPECT_GT(DerivedExtra->TotalTime, 7.0f);
    EXPECT_LT(DerivedExtra->TotalTime, 100.0f);
    EXPECT_EQ(First->Label, "added");
    EXPECT_EQ(std::count(TestEvents().begin(), TestEvents().end(), "Component.BeginPlay"), 6) << "the native and the added ticker of three actors";

    auto* Lamp = Cast<USceneComponent>(First->FindComponentByName(FName("Lamp")));
    auto* Shade = Cast<USceneComponent>(Derived->FindComponentByName(FName("Shade")));
    ASSERT_TRUE(Lamp && Shade);
    EXPECT_EQ(Lamp->GetAttachParent(), First->GetRootComponent());
    EXPECT_TRUE(Lamp->bHiddenInGame);
    // Shade comes from the child class and hangs from Lamp, which comes from the parent class. The
    // parent must be found within the same instance, so the comparison is with Derived's own Lamp.
    EXPECT_EQ(Shade->GetAttachParent(), Derived->FindComponentByName(FName("Lamp")));

    // A map sets a placed instance's values on an added component by its name, as on a native one.
    FString Error;
    // This load ends the world that held First, Second and Derived, so none of those pointers is
    // used below. Class is still used, to find the placed instance.
    ASSERT_TRUE(Loop.LoadMap("/Game/Maps/PlacedContentClass", Error)) << Error;
    AActor* Placed = nullptr;
    for (AActor* Actor : World()->GetActors())
    {
        Placed = Actor->IsA(Class) ? Actor : Placed;
    }
    ASSERT_NE(Placed, nullptr);
    auto* PlacedExtra = Cast<UTestTickComponent>(Placed->FindComponentByName(FName("Extra")));
    ASSERT_NE(PlacedExtra, nullptr);
    // No frame has run since this load, so the value may be exactly 50, hence "at least". Staying
    // under 100 shows that the map's value replaced the one from the class.
    EXPECT_GE(PlacedExtra->TotalTime, 50.0f);
    EXPECT_LT(PlacedExtra->TotalTime, 100.0f);
}

// Each case pairs a broken document with a fragment of the error that it must log. The fragments
// name the list, the component entry and the problem, so a change to the wording of these messages
// has to be matched here.
TEST_F(FrameworkTest, AContentClassThatAddsAComponentBadlyIsRefusedWithAClearError)
{
    struct FCase
    {
        const char* Path;
        const char* Problem;
    };
    const FCase Cases[] = {
        {"/Game/Broken/BP_ComponentsNotAList", "\"Components\" is a list"},
        {"/Game/Broken/BP_ComponentUnnamed", "each entry names its component"},
        {"/Game/Broken/BP_ComponentUnknownClass", "Components: Extra: unknown class NoSuchComponent"},
        {"/Game/Broken/BP_ComponentNotAComponent", "Components: Extra: TestPawn is not a component class"},
        {"/Game/Broken/BP_ComponentOnNoActor", "Components: Extra: only an actor's class adds components"},
        {"/Game/Broken/BP_ComponentTwice", "Components: Extra: BP_ComponentTwice_C has a sub-object of that name already"},
        {"/Game/Broken/BP_ComponentNativeName", "Components: Ticker: BP_ComponentNativeName_C has a sub-object of that name already"},
        {"/Game/Broken/BP_ComponentUnknownParent", "Components: Lamp: no scene component Nowhere to hang from"},
        {"/Game/Broken/BP_ComponentParentNotAScene", "Components: Lamp: no scene component Ticker to hang from"},
        {"/Game/Broken/BP_ComponentBadValue", "Components: Extra: TestTickComponent.TotalTime"},
        {"/Game/Broken/BP_ComponentUnknownMember", "Components: Extra: no member TotalTime"},
    };
    LoadTestMap();
    for (const FCase& Case : Cases)
    {
        // A fresh capture for each case keeps the message of one broken class from satisfying the
        // check for the next.
        FLogCapture Capture;
        // The class path repeats the asset name: "/Game/Broken/BP_ComponentTwice" becomes
        // "/Game/Broken/BP_ComponentTwice.BP_ComponentTwice_C".
        const FString Name = FSoftObjectPath(Case.Path).GetAssetName();
        EXPECT_EQ(LoadFrameworkTestContentClass((FString(Case.Path) + "." + Name + "_C").c_str()), nullptr) << Case.Path;
        EXPECT_TRUE(Capture.Contains(Case.Problem)) << Case.Path;
        // A refused class must not stay registered under its name. A half-built class left behind
        // would be found by later lookups although its load had failed.
        EXPECT_EQ(UClass::FindClass(Name + "_C"), nullptr) << Case.Path;
    }
    // A good one still loads and spawns afterwards.
    UClass* Good = LoadFrameworkTestContentClass("/Game/Blueprints/BP_AddsComponents.BP_AddsComponents_C");
    // The good class adds a component called Extra, the same name that several refused classes
    // used, so leftovers from those attempts would show up here.
    ASSERT_NE(Good, nullptr);
    AActor* Spawned = World()->SpawnActor(Good, FTransform());
    ASSERT_NE(Spawned, nullptr);
    EXPECT_NE(Spawned->FindComponentByName(FName("Extra")), nullptr);
}

TEST_F(FrameworkTest, MapsPlaceNoEditorOnlyActorsAndOnlyCreatedActorsHearOfTheirCreation)
{
    // The counter is static and shared by all actors of these classes for the life of the process,
    // so it has to be reset before the map loads.
    ATestCreationCounter::Created = 0;
    FString Error;
    ASSERT_TRUE(Loop.LoadMap("/Game/Maps/EditorOnlyActors", Error)) << Error;
    std::vector<FString> Names;
    // The walk over ATestCreationCounter also meets derived classes, and the editor-only actor is
    // one of them. If the map had placed such an actor, its name would be in this list.
    World()->ForEachActor<ATestCreationCounter>([&](ATestCreationCounter* Actor) { Names.push_back(Actor->GetName()); });
    EXPECT_THAT(Names, testing::ElementsAre("Placed"));
    // The placed actor exists but was not announced as created. Placing by a map and spawning are
    // separate paths, and only the second one reaches PostActorCreated.
    EXPECT_EQ(ATestCreationCounter::Created, 0);

    auto* Spawned = World()->SpawnActor<ATestEditorOnlyActor>();
    ASSERT_NE(Spawned, nullptr) << "tests and authoring code still spawn them";
    EXPECT_EQ(ATestCreationCounter::Created, 1);
    auto* Package = Cast<UPackage>(Spawned->GetOutermost());
    ASSERT_NE(Package, nullptr);
    // Spawning alone leaves the package clean. It becomes dirty only through the explicit call
    // below, so code that asks whether a package has changes is not misled by actors made at run
    // time.
    EXPECT_FALSE(Package->IsDirty());
    Spawned->MarkPackageDirty();
    EXPECT_TRUE(Package->IsDirty());
}

TEST_F(FrameworkTest, PlacedActorsNameEachOtherWhicheverComesFirst)
{
    FString Error;
    ASSERT_TRUE(Loop.LoadMap("/Game/Maps/NamedEachOther", Error)) << Error;
    std::map<FString, ATestReferencingActor*> Placed;
    // Indexes the actors by name, so the checks do not depend on the order in which the world
    // walks them.
    World()->ForEachActor<ATestReferencingActor>([&](ATestReferencingActor* Actor) { Placed[Actor->GetName()] = Actor; });
    ASSERT_EQ(Placed.size(), 2u);
    // First names an actor that comes later in the map, and Second one that comes earlier. Both
    // must resolve, so a loader cannot settle each name while it has only read the actors up to
    // that point.
    EXPECT_EQ(Placed["First"]->Other.Get(), Placed["Second"]) << "a later actor";
    EXPECT_EQ(Placed["Second"]->Other.Get(), Placed["First"]);
}

TEST_F(FrameworkTest, PawnsGetTheirDefaultControllerWhenPlacedOrSpawnedAsTheyAsk)
{
    FString Error;
    ASSERT_TRUE(Loop.LoadMap("/Game/Maps/PlacedPawns", Error)) << Error;
    // Searches by name on each call and gives null both when no actor has the name and when the
    // actor found is not a pawn.
    auto Pawn = [this](const char* Name) {
        APawn* Found = nullptr;
        for (AActor* Actor : World()->GetActors())
        {
            Found = Actor->GetName() == Name ? Cast<APawn>(Actor) : Found;
        }
        return Found;
    };
    ASSERT_NE(Pawn("Guarded"), nullptr);
    ASSERT_NE(Pawn("Guarded")->GetController(), nullptr) << "placed: possessed before it begins play";
    EXPECT_EQ(Pawn("Unguarded")->GetController(), nullptr);

    for (const EAutoPossessAI Kind : {EAutoPossessAI::PlacedInWorld, EAutoPossessAI::Spawned, EAutoPossessAI::PlacedInWorldOrSpawned, EAutoPossessAI::Disabled})
    {
        FActorSpawnParameters Params;
        // Construction is deferred because the possession settings below must be in place before
        // FinishSpawning, which is where the pawn gets its controller. Setting them after a
        // complete spawn would be too late for this check.
        Params.bDeferConstruction = true;
        auto* Spawned = Cast<APawn>(World()->SpawnActor(ATestPawn::StaticClass(), FTransform(), Params));
        ASSERT_NE(Spawned, nullptr);
        Spawned->AIControllerClass = AController::StaticClass();
        Spawned->AutoPossessAI = Kind;
        Spawned->FinishSpawning(FTransform());
        // These pawns are created at run time, so Spawned and PlacedInWorldOrSpawned ask for a
        // controller, while PlacedInWorld and Disabled do not. The result is compared for all four
        // kinds, so an unwanted controller fails as well as a missing one.
        const bool bWanted = Kind == EAutoPossessAI::Spawned || Kind == EAutoPossessAI::PlacedInWorldOrSpawned;
        EXPECT_EQ(Spawned->GetController() != nullptr, bWanted) << int(Kind);
    }
}

TEST_F(FrameworkTest, ADestroyedPawnLeavesItsControllerWhichGoesWithItUnlessItIsThePlayers)
{
    LoadTestMap();
    APlayerController* PC = World()->GetFirstPlayerController();
    ASSERT_NE(PC->GetPawn(), nullptr);
    APawn* PlayerPawn = PC->GetPawn();
    auto* Npc = World()->SpawnActor<ATestPawn>(ATestPawn::StaticClass(), FTransform());
    auto* NpcController = World()->SpawnActor<AController>(AController::StaticClass(), FTransform());
    NpcController->Possess(Npc);
    // A pawn the controller no longer holds takes nothing with it.
    auto* Former = World()->SpawnActor<ATestPawn>(ATestPawn::StaticClass(), FTransform());
    auto* Keeper = World()->SpawnActor<AController>(AController::StaticClass(), FTransform());
    auto* Held = World()->SpawnActor<ATestPawn>(ATestPawn::StaticClass(), FTransform());
    // Possessing Held makes Keeper let go of Former. Former then has no hold on Keeper, and
    // destroying it later must leave both Keeper and its new pawn alone.
    Keeper->Possess(Former);
    Keeper->Possess(Held);
    // A weak pointer is needed here because the controller is expected to be destroyed together
    // with its pawn. Asking the raw pointer afterwards would mean touching a destroyed object.
    const TWeakObjectPtr<AController> WeakNpcController(NpcController);

    ASSERT_TRUE(Npc->Destroy());
    EXPECT_FALSE(WeakNpcController.IsValid()) << "an NPC's controller goes with its pawn";
    // The player's controller survives the same event that ends the NPC's controller, but it must
    // drop the dead pawn, so GetPawn gives null and not a stale pointer.
    ASSERT_TRUE(PlayerPawn->Destroy());
    EXPECT_FALSE(PC->IsActorBeingDestroyed()) << "the player's controller stays";
    EXPECT_EQ(PC->GetPawn(), nullptr);
    ASSERT_TRUE(Former->Destroy());
    EXPECT_FALSE(Keeper->IsActorBeingDestroyed());
    EXPECT_EQ(Keeper->GetPawn(), Held);
}

// The cases range from a map that does not exist, through documents that cannot be read, to single
// bad values inside an otherwise readable map. For a bad value the message names the document and,
// where there is one, the actor's index and the field, so that an author can find the spot.
TEST_F(FrameworkTest, MapsThatCannotBeLoadedAreRefusedWithAClearError)
{
    struct FCase
    {
        const char* Url;
        const char* Message;
    };
    const FCase Cases[] = {
        {"/Game/Maps/Missing", "map not found"},
        {"/Game/Maps/NotJson", "cannot be read"},
        {"/Game/Maps/Broken", "unknown actor class NoSuchActorClass"},
        {"/Game/../Secrets", "not a map path"},
        {"/Game/Maps/TestMap?refuse", "refused by test"},
        {"/Game/Maps/NotAMap", "not a map: /Game/Maps/NotAMap is a document of class /Script/EnhancedInput.InputAction"},
        {"/Game/Maps/NaNTime", "NaNTime.json: WorldSettings: WorldSettings.TimeDilation: not a finite number"},
        {"/Game/Maps/FarLocation", "FarLocation.json: actor 0: Location is [x, y, z], numbers within a float's range"},
        {"/Game/Maps/LongActorName", "LongActorName.json: actor 0: Name is longer than the name limit of 1023 characters"},
        {"/Game/Maps/BadComponentClass", "BadComponentClass.json: actor 0: component Extra: unknown component class \"TestRecorderActor\""},
        {"/Game/Maps/BadObjects", "BadObjects.json: Objects must be an array of object names"},
    };
    for (const FCase& Case : Cases)
    {
        FString Error;
        EXPECT_FALSE(Loop.LoadMap(Case.Url, Error)) << Case.Url;
        EXPECT_THAT(Error, testing::HasSubstr(Case.Message)) << Case.Url;
        // A refused load leaves the engine without a game world and does not fall back to an
        // earlier one. Code that handles a failed load must therefore cope with a null world.
        EXPECT_EQ(World(), nullptr) << Case.Url;
    }
    LoadTestMap(); // a good map still loads afterwards
    EXPECT_NE(World(), nullptr);
}

TEST_F(FrameworkTest, AWorldKnowsTheObjectsItsMapPackageHoldsBesideItsActors)
{
    LoadTestMap("/Game/Maps/WithObjects");
    ASSERT_NE(World(), nullptr);
    // An object is known by its full name within the package, outer and object joined by a dot.
    // The last part or the first part alone does not match, as the third check shows.
    EXPECT_TRUE(World()->HasMapObject("BiomesWorldInfo.BiomesWorldInfo"));
    EXPECT_TRUE(World()->HasMapObject("biomesworldinfo.BIOMESWORLDINFO")) << "object names ignore case";
    EXPECT_FALSE(World()->HasMapObject("BiomesWorldInfo"));
    // The list belongs to the loaded map. After this load the names from the previous map must be
    // gone, which the next check confirms.
    LoadTestMap();
    EXPECT_FALSE(World()->HasMapObject("BiomesWorldInfo.BiomesWorldInfo")) << "a map without the list holds none";
}

TEST_F(FrameworkTest, AMapsTimeDilationIsClampedToTheWorldsRange)
{
    // The expected values are the two ends of the permitted range and the ordinary rate. A map
    // asking for too much gets 20, one asking for reversed time gets 0.0001 and not zero or less,
    // and the plain test map runs at 1. A clamp returns its bound unchanged, so exact comparison
    // is fine.
    const std::pair<const char*, float> Cases[] = {{"/Game/Maps/FastTime", 20.0f}, {"/Game/Maps/ReversedTime", 0.0001f}, {"/Game/Maps/TestMap", 1.0f}};
    for (const auto& [Url, Expected] : Cases)
    {
        LoadTestMap(Url);
        ASSERT_NE(World(), nullptr) << Url;
        EXPECT_EQ(World()->GetWorldSettings()->TimeDilation, Expected) << Url;
    }
}

TEST_F(FrameworkTest, TravelOpensTheMapInTheNextFrameAndAnnouncesEachStep)
{
    LoadTestMap();
    UEngine* Engine = Loop.GetEngine();
    // Weak, not an address: the new world may be allocated where the old one was.
    const TWeakObjectPtr<UWorld> Before(World());
    std::vector<FString> Events;
    Engine->OnPreLoadMap.AddLambda([&](const FString& URL) { Events.push_back("PreLoadMap " + URL); });
    // This delegate is shared by the whole process, not owned by the engine object, and its lambda
    // writes to the local Events. It is therefore removed by handle once the travel is over.
    const FDelegateHandle InitHandle = FWorldDelegates::OnPreWorldInitialization().AddLambda([&](UWorld* W) {
        // Records how far the new world has been built when listeners first see it. The expected
        // "level=1 services=0" means that the persistent level exists but the subsystem collection
        // does not, so a listener here must not look up world services.
        Events.push_back(QS::Printf("PreWorldInit level=%d services=%d", W->PersistentLevel != nullptr, W->GetSubsystemCollection() != nullptr));
    });
    Engine->OnPostLoadMap.AddLambda([&](UWorld* W) { Events.push_back("PostLoadMap " + W->GetMapName()); });
    Engine->OnTravelFailure.AddLambda([&](const FString& URL, const FString&) { Events.push_back("TravelFailure " + URL); });

    // OpenLevel only records the request. The options text "Again" is joined to the map path with
    // a question mark, giving "/Game/Maps/TestMap?Again", and the old world stays in use until the
    // next frame begins the travel.
    UGameplayStatics::OpenLevel(Before.Get(), "/Game/Maps/TestMap", true, "Again");
    EXPECT_TRUE(Engine->HasPendingTravel());
    EXPECT_EQ(World(), Before.Get()) << "travel waits for the next frame";
    Loop.Tick();
    EXPECT_FALSE(Before.IsValid());
    ASSERT_NE(World(), nullptr);
    EXPECT_FALSE(Engine->HasPendingTravel());
    EXPECT_EQ(World()->GetURL().ToString(), "/Game/Maps/TestMap?Again");

    // A failed travel still announces PreLoadMap and still gives up the old world. It then reports
    // TravelFailure, with neither a world initialisation nor a PostLoadMap, and leaves the game
    // world null.
    Engine->SetClientTravel("/Game/Maps/Missing");
    Loop.Tick();
    EXPECT_EQ(World(), nullptr);
    FWorldDelegates::OnPreWorldInitialization().Remove(InitHandle);
    EXPECT_THAT(Events, testing::ElementsAre("PreLoadMap /Game/Maps/TestMap?Again", "PreWorldInit level=1 services=0", "PostLoadMap TestMap",
                                             "PreLoadMap /Game/Maps/Missing", "TravelFailure /Game/Maps/Missing"));
}

TEST_F(FrameworkTest, StreamingCompletesInTheFrameAfterBeginPlayOrWhenTheEngineBlocksOnIt)
{
    LoadTestMap();
    // Right after the load, streaming is still open even though the map is in place. One frame has
    // to pass first, so code that waits for streaming must keep asking after it loads a map.
    EXPECT_FALSE(World()->IsStreamingCompleted());
    Loop.Tick();
    EXPECT_TRUE(World()->IsStreamingCompleted());

    LoadTestMap();
    // The request is a one-shot flag: the engine honours it during the frame and resets it, so a
    // caller that wants to block again has to set it again.
    World()->bRequestedBlockOnAsyncLoading = true;
    Loop.Tick();
    EXPECT_TRUE(World()->IsStreamingCompleted());
    EXPECT_FALSE(World()->bRequestedBlockOnAsyncLoading) << "the engine clears the request once it has blocked";
}

TEST_F(FrameworkTest, WorldPartitionStreamingCompletesWithTheWorldsUnlessATestHoldsIt)
{
    LoadTestMap();
    EXPECT_FALSE(FWorldPartitionStreaming::IsStreamingCompleted(World()));
    Loop.Tick();
    EXPECT_TRUE(FWorldPartitionStreaming::IsStreamingCompleted(World()));
    // While held, streaming reports incomplete even after a further frame, which would otherwise
    // have completed it. Releasing the hold takes effect at once, as the next query succeeds
    // without another frame.
    FWorldPartitionStreaming::HoldStreamingForTesting(World(), true);
    Loop.Tick();
    EXPECT_FALSE(FWorldPartitionStreaming::IsStreamingCompleted(World()));
    FWorldPartitionStreaming::HoldStreamingForTesting(World(), false);
    EXPECT_TRUE(FWorldPartitionStreaming::IsStreamingCompleted(World()));
    // A null world counts as not completed, so a caller may ask before any world exists.
    EXPECT_FALSE(FWorldPartitionStreaming::IsStreamingCompleted(nullptr));
}

TEST_F(FrameworkTest, TheViewportWindowPresentsItsBackBufferEveryFrame)
{
    FViewportWindow* Window = Loop.GetEngine()->GameViewport->GetWindow();
    ASSERT_NE(Window, nullptr);
    int32 Presented = 0;
    int32 WithoutBuffer = 0;
    // The callback runs once per frame and may receive a null buffer, so it has to test for that
    // before reading the size. The two counters tell frames with a picture from frames without
    // one.
    Window->OnBackBufferReady.AddLambda([&](FViewportWindow& W, FBackBuffer* Buffer) {
        EXPECT_EQ(&W, Window);
        if (!Buffer)
        {
            ++WithoutBuffer;
            return;
        }
        ++Presented;
        EXPECT_EQ(Buffer->Width, 1280);
        EXPECT_EQ(Buffer->Height, 720);
        // Four bytes per pixel and no padding: a row takes 1280 x 4 = 5120 bytes, and the whole
        // buffer 5120 x 720 = 3,686,400 bytes.
        EXPECT_EQ(Buffer->RowPitch, 1280 * 4);
        EXPECT_EQ(Buffer->Bytes.size(), size_t(1280 * 720 * 4));
    });
    Loop.TickFrames(2);
    EXPECT_EQ(Presented, 2);

    // Shrinking to no area drops the buffer at once, but the window still announces each frame.
    // The next tick therefore raises WithoutBuffer and leaves Presented at 2.
    Window->Resize(0, 0);
    EXPECT_EQ(Window->GetBackBuffer(), nullptr);
    Loop.Tick();
    EXPECT_EQ(Presented, 2);
    EXPECT_EQ(WithoutBuffer, 1) << "a window without area presents no buffer";
    // This format stores four 16-bit floats, or 8 bytes per pixel, so three pixels make a row of
    // 24 bytes. No frame runs after this resize, because the callback above expects the 1280 x 720
    // size.
    Window->Resize(3, 2, EPixelFormat::PF_FloatRGBA);
    ASSERT_NE(Window->GetBackBuffer(), nullptr);
    EXPECT_EQ(Window->GetBackBuffer()->RowPitch, 24);
}

TEST_F(FrameworkTest, PauseStopsWorldTimeActorsAndTimersButNotTheCoreTickerOrPausedTickers)
{
    LoadTestMap();
    UWorld* W = World();
    auto* Recorder = Cast<ATestRecorderActor>(W->FindActorByName("Recorder"));
    ASSERT_NE(Recorder, nullptr);
    int32 TimerCalls = 0;
    FTimerHandle Handle;
    // The timer loops every half second and 60 frames make one second, so it fires twice before
    // the pause, at 0.5 and at 1.0.
    W->GetTimerManager().SetTimer(Handle, FTimerDelegate::CreateLambda([&] { ++TimerCalls; }), 0.5f, true);
    int32 CoreTicks = 0;
    // Returning true keeps the ticker registered for the next frame. The core ticker is shared by
    // the whole process and the lambda refers to a local counter, so the handle has to be removed
    // before the test ends.
    const auto TickerHandle = FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateLambda([&](float) {
        ++CoreTicks;
        return true;
    }));
    Loop.TickFrames(60);
    EXPECT_EQ(TimerCalls, 2);
    EXPECT_NEAR(W->GetTimeSeconds(), 1.0, 1e-4);
    ASSERT_TRUE(W->GetFirstPlayerController()->SetPause(true));
    // The tick count is taken after the pause begins, so the comparison below covers paused frames
    // only.
    const int32 TicksBefore = Recorder->Ticks;
    Loop.TickFrames(60);
    EXPECT_EQ(TimerCalls, 2);
    EXPECT_EQ(Recorder->Ticks, TicksBefore);
    EXPECT_NEAR(W->GetTimeSeconds(), 1.0, 1e-4);
    // Real time runs on through the pause, 60 + 60 frames making 2 seconds, while world time stays
    // at 1. The core ticker likewise counts all 120 frames.
    EXPECT_NEAR(W->GetRealTimeSeconds(), 2.0, 1e-4);
    EXPECT_EQ(CoreTicks, 120);
    ASSERT_TRUE(W->GetFirstPlayerController()->SetPause(false));
    // Thirty more frames are half a second, just enough for the timer's third call at world time
    // 1.5. The paused second must not have counted towards it.
    Loop.TickFrames(30);
    EXPECT_EQ(TimerCalls, 3);
    FTSTicker::RemoveTicker(TickerHandle);
}

TEST_F(FrameworkTest, TimeDilationScalesTheWorldAndEachActorsOwnTime)
{
    LoadTestMap();
    UWorld* W = World();
    auto* Recorder = Cast<ATestRecorderActor>(W->FindActorByName("Recorder"));
    // The two factors multiply. Sixty frames are one real second, the world at 0.5 advances by 0.5
    // s, and the recorder's own factor of 2 brings its time back to 0.5 x 2 = 1 s. Its component
    // receives the actor's scaled time too, not the world's.
    W->GetWorldSettings()->SetTimeDilation(0.5f);
    Recorder->CustomTimeDilation = 2.0f;
    // Both totals restart from zero so that only the frames run below are measured.
    Recorder->TotalTime = 0.0f;
    Recorder->Ticker->TotalTime = 0.0f;
    Loop.TickFrames(60);
    EXPECT_NEAR(W->GetTimeSeconds(), 0.5, 1e-3);
    EXPECT_NEAR(Recorder->TotalTime, 1.0f, 1e-3);
    EXPECT_NEAR(Recorder->Ticker->TotalTime, 1.0f, 1e-3);
}

TEST_F(FrameworkTest, BackAtFullRateAComponentsFirstTickTakesTheTimeThatWaitedForItsInterval)
{
    LoadTestMap();
    UTestTickComponent* Ticker = Cast<ATestRecorderActor>(World()->FindActorByName("Recorder"))->Ticker;
    Ticker->SetComponentTickInterval(0.1f);
    Ticker->TotalTime = 0.0f;
    // 0.05 s waits for the interval; the next frame ticks at full rate and takes it with its own.
    Loop.TickFrames(3);
    EXPECT_FLOAT_EQ(Ticker->TotalTime, 0.0f);
    Ticker->SetComponentTickInterval(0.0f);
    Loop.TickFrames(1);
    // Three waiting frames plus the current one give 4/60, about 0.0667 s. The frame after that
    // must add only its own 1/60; had the waiting time been kept, the total would jump further
    // than 5/60.
    EXPECT_NEAR(Ticker->TotalTime, 4.0f / 60.0f, 1e-4);
    Loop.TickFrames(1);
    EXPECT_NEAR(Ticker->TotalTime, 5.0f / 60.0f, 1e-4);
}

TEST_F(FrameworkTest, DestroyingAnActorEndsItsPlayAndInvalidatesReferencesAtOnce)
{
    LoadTestMap();
    auto* Recorder = Cast<ATestRecorderActor>(World()->FindActorByName("Recorder"));
    TWeakObjectPtr<ATestRecorderActor> Weak(Recorder);
    TWeakObjectPtr<UTestTickComponent> WeakComponent(Recorder->Ticker);
    // Loading the map has recorded events already. Clearing them lets the check below demand the
    // exact list, with the actor's EndPlay before its component's.
    TestEvents().clear();
    EXPECT_TRUE(Recorder->Destroy());
    // Weak references fail at once, before any frame runs, although the memory is released later.
    // Code holding such a reference can thus tell that the actor is gone within the same frame.
    EXPECT_FALSE(Weak.IsValid());
    EXPECT_FALSE(WeakComponent.IsValid());
    EXPECT_THAT(TestEvents(), testing::ElementsAre("Actor.EndPlay:placed", "Component.EndPlay"));
    Loop.Tick(); // the memory goes at the end of the frame; ticking must not touch it
    EXPECT_EQ(World()->FindActorByName("Recorder"), nullptr);
}

TEST_F(FrameworkTest, AComponentsOwnerFollowsRenamesOfItAndOfTheObjectsBetweenItAndItsActor)
{
    LoadTestMap();
    AActor* First = World()->SpawnActor<AActor>();
    AActor* Second = World()->SpawnActor<AActor>();
    auto* Direct = NewObject<UActorComponent>(First);
    // A plain object stands between Nested and the actor. The owner has to be found by going up
    // the chain of outers, since Nested's direct outer is not an actor.
    UObject* Holder = NewObject<UObject>(First);
    auto* Nested = NewObject<UActorComponent>(Holder);
    EXPECT_EQ(Direct->GetOwner(), First);
    EXPECT_EQ(Nested->GetOwner(), First);

    // A null name keeps the object's name and changes only its outer. Moving Holder does not touch
    // Nested itself, so an owner remembered inside Nested would go stale unless the move reaches
    // the objects below as well.
    ASSERT_TRUE(Direct->Rename(nullptr, Second));
    ASSERT_TRUE(Holder->Rename(nullptr, Second));
    EXPECT_EQ(Direct->GetOwner(), Second);
    EXPECT_EQ(Nested->GetOwner(), Second);

    // Up the chain from here there is a package and no actor, so Nested has neither an owner nor a
    // world. Both queries must give null and not the last known answer.
    ASSERT_TRUE(Holder->Rename(nullptr, GetTransientPackage()));
    EXPECT_EQ(Nested->GetOwner(), nullptr);
    EXPECT_EQ(Nested->GetWorld(), nullptr);
}

TEST_F(FrameworkTest, AnActorsLevelFollowsRenamesOfIt)
{
    LoadTestMap();
    AActor* Actor = World()->SpawnActor<AActor>();
    ULevel* Level = Actor->GetLevel();
    ASSERT_NE(Level, nullptr);
    EXPECT_EQ(Actor->GetWorld(), World());
    // Outside a level the actor has no level and no world. Renaming it back under the level
    // restores both, so neither answer may be cached past a change of outer.
    ASSERT_TRUE(Actor->Rename(nullptr, GetTransientPackage()));
    EXPECT_EQ(Actor->GetLevel(), nullptr);
    EXPECT_EQ(Actor->GetWorld(), nullptr);
    ASSERT_TRUE(Actor->Rename(nullptr, Level));
    EXPECT_EQ(Actor->GetLevel(), Level);
    EXPECT_EQ(Actor->GetWorld(), World());
}

TEST_F(FrameworkTest, AComponentLookupSearchesAgainWhenTheActorOrItsComponentsChange)
{
    LoadTestMap();
    AActor* First = World()->SpawnActor<AActor>();
    AActor* Second = World()->SpawnActor<AActor>();
    TComponentLookup<USceneComponent> Lookup;
    EXPECT_EQ(Lookup.Find(nullptr), nullptr);
    // Searching and finding nothing is a result that a lookup may remember. The component added
    // next must make it search again, or this first miss would be repeated.
    EXPECT_EQ(Lookup.Find(First), nullptr);
    auto* Added = Cast<USceneComponent>(First->AddComponentByClass(USceneComponent::StaticClass()));
    EXPECT_EQ(Lookup.Find(First), Added);
    auto* OnSecond = Cast<USceneComponent>(Second->AddComponentByClass(USceneComponent::StaticClass()));
    EXPECT_EQ(Lookup.Find(Second), OnSecond);
    // Switching to Second and back must not mix up the answers, even though one Lookup object
    // serves both actors.
    EXPECT_EQ(Lookup.Find(First), Added);
    // The lookup must notice that the component it found earlier has been destroyed and give null,
    // not the old pointer.
    Added->DestroyComponent();
    EXPECT_EQ(Lookup.Find(First), nullptr);
}

TEST_F(FrameworkTest, ActorsSpawnedDuringPlayBeginPlayAtOnceAndEndWithTheMap)
{
    LoadTestMap();
    FActorSpawnParameters Params;
    // Deferring leaves time to set the label before play begins. Play starts inside
    // FinishSpawning, since the world is already playing, and the label is what later identifies
    // this actor's EndPlay event.
    Params.bDeferConstruction = true;
    auto* Spawned = World()->SpawnActor<ATestRecorderActor>(nullptr, FTransform(FVector(1, 2, 3)), Params);
    ASSERT_NE(Spawned, nullptr);
    Spawned->Label = "spawned";
    EXPECT_FALSE(Spawned->HasActorBegunPlay());
    Spawned->FinishSpawning(FTransform(FVector(1, 2, 3)));
    EXPECT_TRUE(Spawned->HasActorBegunPlay());
    EXPECT_EQ(Spawned->GetActorLocation(), FVector(1, 2, 3));
    TestEvents().clear();
    FString Error;
    ASSERT_TRUE(Loop.LoadMap("", Error)) << Error; // loading again ends the first map
    // Loading the map again also records events of the new world, and the order of the two EndPlay
    // events is not part of the rule. The check therefore asks only that both are present.
    EXPECT_THAT(TestEvents(), testing::IsSupersetOf({"Actor.EndPlay:placed", "Actor.EndPlay:spawned"}));
}

TEST_F(FrameworkTest, AWalkOverTheActorsSkipsThoseDestroyedDuringItAndLeavesThoseSpawnedForTheNext)
{
    LoadTestMap();
    UWorld* W = World();
    AActor* A = W->SpawnActor<AActor>();
    AActor* B = W->SpawnActor<AActor>();
    AActor* C = W->SpawnActor<AActor>();
    AActor* D = W->SpawnActor<AActor>();
    AActor* Late = nullptr;
    // Reduces a walk or a raw actor array to the five actors of interest, since the map has
    // others. The null test comes first because the level's array may hold emptied slots, and a
    // null slot would equal Late for as long as Late is null.
    auto Ours = [&](const auto& Actors) {
        std::vector<AActor*> Result;
        for (AActor* Actor : Actors)
        {
            if (Actor && (Actor == A || Actor == B || Actor == C || Actor == D || Actor == Late))
            {
                Result.push_back(Actor);
            }
        }
        return Result;
    };
    std::vector<AActor*> Visited;
    // The outer walk destroys an actor it has passed, runs a second walk that destroys one still
    // ahead, and spawns a new one. Removing entries from the array at once would shift the later
    // ones under both walks, so the slots may only be closed up once walking is over.
    for (AActor* Actor : W->GetActors())
    {
        Visited.push_back(Actor);
        if (Actor == B)
        {
            W->DestroyActor(A); // behind the walk: the walk must not lose its place
            for (AActor* Inner : W->GetActors())
            {
                if (Inner == C)
                {
                    W->DestroyActor(C); // ahead of the outer walk, from a nested one
                }
            }
            // The new actor is appended while the outer walk is still running. It must wait for
            // the next walk, so that a loop which spawns as it goes still comes to an end.
            Late = W->SpawnActor<AActor>();
        }
    }
    // A was visited before it was destroyed, so its address is still in Visited and is only
    // compared here. C was destroyed before the outer walk reached it, and Late arrived after the
    // walk had begun, so neither appears.
    EXPECT_THAT(Ours(Visited), testing::ElementsAre(A, B, D));
    EXPECT_THAT(Ours(W->PersistentLevel->Actors), testing::ElementsAre(B, D, Late));
    EXPECT_THAT(W->PersistentLevel->Actors, testing::Not(testing::Contains(nullptr))) << "the walk closes up the emptied slots";
}

TEST(TimerManager, FiresOneShotAndLoopingTimersAndReplacesAPendingTimerByItsHandle)
{
    FTimerManager Timers;
    std::vector<FString> Fired;
    FTimerHandle Once, Loop;
    Timers.SetTimer(Once, FTimerDelegate::CreateLambda([&] { Fired.push_back("once"); }), 1.0f, false);
    // The last argument is the delay before the first call and differs from the loop's rate: the
    // first call comes at 0.5 and later ones each 0.25 after that.
    Timers.SetTimer(Loop, FTimerDelegate::CreateLambda([&] { Fired.push_back("loop"); }), 0.25f, true, 0.5f);
    // A single long tick has to deliver each call that fell due in it. Up to 0.9 these are the
    // calls at 0.5 and 0.75, while the one-shot timer waits for 1.0.
    Timers.Tick(0.9f);
    EXPECT_THAT(Fired, testing::ElementsAre("loop", "loop")); // at 0.5 and 0.75
    // Restarting with the same handle replaces the pending timer: it fires 1.0 after now, once.
    Timers.SetTimer(Once, FTimerDelegate::CreateLambda([&] { Fired.push_back("replaced"); }), 1.0f, false);
    Timers.ClearTimer(Loop);
    // Time is now 1.4, past the 1.0 at which the first one-shot would have fired. The count
    // staying at 2 proves that it was replaced and not joined by a second timer. The new one is
    // due at 0.9 + 1.0 = 1.9.
    Timers.Tick(0.5f);
    EXPECT_EQ(Fired.size(), 2u);
    Timers.Tick(0.5f);
    EXPECT_THAT(Fired, testing::ElementsAre("loop", "loop", "replaced"));
    EXPECT_FALSE(Timers.TimerExists(Once));
    // Clearing a timer also resets the caller's handle, so it no longer passes for a valid one.
    // For a one-shot timer that has fired, it is TimerExists that reports the end.
    EXPECT_FALSE(Loop.IsValid());
}

TEST(TimerManager, ATimerMayRestartItselfFromItsCallback)
{
    FTimerManager Timers;
    FTimerHandle Handle;
    int32 Calls = 0;
    // The callback is held in a named function object because a lambda cannot refer to itself. It
    // captures by reference, so Restart, Handle and Calls must outlive the timers made from it.
    std::function<void()> Restart = [&] {
        ++Calls;
        if (Calls < 3)
        {
            // The handle is set again while its own timer is still firing. The clean-up of the
            // finished one-shot, which follows the callback, must not remove the timer that has
            // just been started under the same handle.
            Timers.SetTimer(Handle, FTimerDelegate::CreateLambda(Restart), 1.0f, false);
        }
    };
    Timers.SetTimer(Handle, FTimerDelegate::CreateLambda(Restart), 1.0f, false);
    // Calls one and two each start another timer and the third does not. Three ticks use them up,
    // and the two left over show that nothing fires afterwards.
    for (int32 I = 0; I < 5; ++I)
    {
        Timers.Tick(1.0f);
    }
    EXPECT_EQ(Calls, 3);
    EXPECT_FALSE(Timers.TimerExists(Handle));
}

TEST(TimerManager, ALoopingTimerKeepsItsCallbackWhileItsCallbackAddsTimersAndStopsWhenItClearsItsObject)
{
    struct FLooper
    {
        FTimerManager Timers;
        // The same 64 handles are used in each call, so later calls replace the earlier timers and
        // do not pile up more. With a delay of 10 seconds and only 5 seconds of ticks, none of
        // these ever fires.
        std::vector<FTimerHandle> Added = std::vector<FTimerHandle>(64);
        int32 Calls = 0;
        // Runs as the callback of a looping timer owned by this same object's manager. The
        // manager's storage may move while this call is in progress, so the manager cannot go on
        // using a reference to the firing timer's entry or to the callback stored in it.
        void Fire()
        {
            ++Calls;
            // Enough new timers to move the list that holds the firing timer.
            for (FTimerHandle& Handle : Added)
            {
                Timers.SetTimer(Handle, FTimerDelegate::CreateLambda([] {}), 10.0f, false);
            }
            if (Calls == 3)
            {
                // Clears the timers bound to this object, which includes the looping one that is
                // firing now. The manager must notice this after the callback returns and not
                // schedule the loop again, so the count stays at 3 through the last two ticks.
                Timers.ClearAllTimersForObject(this);
            }
        }
    } Looper;
    FTimerHandle Loop;
    // A raw binding stores the plain address of Looper, which is also the key by which
    // ClearAllTimersForObject finds the timer. The object has to stay in place for as long as the
    // timer exists.
    Looper.Timers.SetTimer(Loop, FTimerDelegate::CreateRaw(&Looper, &FLooper::Fire), 1.0f, true);
    for (int32 I = 0; I < 5; ++I)
    {
        Looper.Timers.Tick(1.0f);
    }
    EXPECT_EQ(Looper.Calls, 3);
    EXPECT_FALSE(Looper.Timers.TimerExists(Loop));
}

TEST(TimerManager, PausedTimersKeepTheirRemainingTime)
{
    FTimerManager Timers;
    FTimerHandle Handle;
    int32 Calls = 0;
    Timers.SetTimer(Handle, FTimerDelegate::CreateLambda([&] { ++Calls; }), 1.0f, false);
    // After 0.4 of 1.0 seconds, 0.6 remain. The pause freezes that remainder, so the 5 seconds
    // ticked next count for nothing, and after the pause is lifted another 0.6 is enough to fire.
    Timers.Tick(0.4f);
    Timers.PauseTimer(Handle);
    Timers.Tick(5.0f);
    EXPECT_EQ(Calls, 0);
    EXPECT_NEAR(Timers.GetTimerRemaining(Handle), 0.6f, 1e-5);
    Timers.UnPauseTimer(Handle);
    Timers.Tick(0.6f);
    EXPECT_EQ(Calls, 1);
    // A timer that has finished reports -1 as its remaining time. Zero would be ambiguous, since
    // it could also mean a timer that is due right now.
    EXPECT_EQ(Timers.GetTimerRemaining(Handle), -1.0f);
}

TEST(Url, ParsesMapAndOptions)
{
    // Options are separated by question marks and may stand alone or carry a value. Lookups ignore
    // case, while the options string gives back the original spelling and order.
    const FURL Url = FURL::Parse("/Game/Maps/Demo?forcemainquest?Difficulty=2");
    EXPECT_EQ(Url.Map, "/Game/Maps/Demo");
    EXPECT_TRUE(Url.HasOption("ForceMainQuest"));
    EXPECT_EQ(Url.GetOption("difficulty"), "2");
    // A missing option gives the caller's default, so a caller can tell it from an option that was
    // set.
    EXPECT_EQ(Url.GetOption("missing", "x"), "x");
    EXPECT_EQ(Url.GetOptionsString(), "?forcemainquest?Difficulty=2");
}

TEST_F(FrameworkTest, APendingControlRotationLandsOnTheNextCameraUpdateUnlessTheControllerSetsItsOwnFirst)
{
    LoadTestMap();
    APlayerController* PC = World()->GetFirstPlayerController();
    APlayerCameraManager* Camera = PC->PlayerCameraManager;
    ASSERT_NE(Camera, nullptr);
    Camera->SetPendingControlRotation(FRotator(10, 20, 0));
    EXPECT_TRUE(Camera->HasPendingControlRotation());
    // The pending rotation is not applied by the setter but by the camera's update within the
    // frame. Applying it also uses it up, so a later frame does not force the same rotation again.
    Loop.Tick();
    EXPECT_TRUE(PC->GetControlRotation().Equals(FRotator(10, 20, 0)));
    EXPECT_FALSE(Camera->HasPendingControlRotation());

    Camera->SetPendingControlRotation(FRotator(0, 90, 0));
    // Dropping the pending rotation before the frame leaves the controller at its previous
    // rotation. The tick below must not bring back the 90 degree yaw.
    Camera->ClearPendingControlRotation();
    Loop.Tick();
    EXPECT_TRUE(PC->GetControlRotation().Equals(FRotator(10, 20, 0)));
}

namespace
{
// A view target that looks from a fixed eye point with its own lens.
class AFixedEyeActor : public AActor
{
    QS_CLASS(AFixedEyeActor, AActor)
public:
    // Fills in the view from constants and ignores where the actor stands, so a camera that used
    // the actor's transform instead would give visibly different numbers.
    void CalcCamera(float DeltaTime, FMinimalViewInfo& OutResult) override
    {
        OutResult.Location = FVector(1, 2, 3);
        OutResult.Rotation = FRotator(-30, 45, 0);
        OutResult.FOV = 60.0f;
    }
};
} // namespace
QS_IMPLEMENT_CLASS(AFixedEyeActor, "FrameworkTests")

TEST_F(FrameworkTest, AFloatingPawnTakesInputFromAControllerThatDoesNotPossessItAndMovesWhilePaused)
{
    LoadTestMap();
    APlayerController* PC = World()->GetFirstPlayerController();
    APawn* Possessed = PC->GetPawn();
    auto* Flyer = World()->SpawnActor<ADefaultPawn>();
    // The pawn gets the controller's input rules while the controller keeps the pawn it possesses.
    // The check of GetPawn below guards that second half.
    Flyer->SetControllerWithoutPossession(PC);
    // Without this the movement component would stop together with the world once the game is
    // paused, and the pawn would stay where it is.
    Flyer->MovementComponent->SetTickableWhenPaused(true);
    EXPECT_EQ(PC->GetPawn(), Possessed);
    ASSERT_TRUE(UGameplayStatics::SetGamePaused(World(), true));

    Flyer->AddMovementInput(FVector(2, 0, 0));
    Loop.Tick();
    // Input longer than 1 is capped: one frame at full speed.
    EXPECT_NEAR(Flyer->GetActorLocation().X, double(Flyer->MovementComponent->MaxSpeed) * World()->GetDeltaSeconds(), 1e-3);
    const FVector Moved = Flyer->GetActorLocation();

    // The controller's input rules hold for the pawn it does not possess.
    PC->SetIgnoreMoveInput(true);
    // The controller now ignores movement, so this input has no effect. The pawn must also stand
    // still and not coast on from the previous frame, since its location is compared with the one
    // saved.
    Flyer->AddMovementInput(FVector(1, 0, 0));
    Loop.Tick();
    EXPECT_TRUE(Flyer->GetActorLocation().Equals(Moved));
}

TEST_F(FrameworkTest, TheViewTargetChangesAtOnceAndTheCameraLooksThroughItsCalcCameraWhilePaused)
{
    LoadTestMap();
    APlayerController* PC = World()->GetFirstPlayerController();
    auto* Eye = World()->SpawnActor<AFixedEyeActor>();
    ASSERT_TRUE(UGameplayStatics::SetGamePaused(World(), true));
    PC->SetViewTarget(Eye);
    EXPECT_EQ(PC->GetViewTarget(), Eye);
    // The target has already changed, but the cached view still dates from the last update. One
    // frame is needed before the camera asks the new target for its view, and that happens even
    // though the game is paused.
    Loop.Tick();
    // A reference into the camera manager, not a copy. A later update rewrites what it shows, so
    // it is read here before the target changes again.
    const FMinimalViewInfo& View = PC->PlayerCameraManager->GetCameraCacheView();
    EXPECT_TRUE(View.Location.Equals(FVector(1, 2, 3)));
    EXPECT_TRUE(View.Rotation.Equals(FRotator(-30, 45, 0)));
    EXPECT_EQ(View.FOV, 60.0f);
    PC->SetViewTarget(PC->GetPawn());
    Loop.Tick();
    EXPECT_TRUE(PC->PlayerCameraManager->GetCameraLocation().Equals(PC->GetPawn()->GetPawnViewLocation()));
}

TEST_F(FrameworkTest, RotationInputTurnsTheControllerThroughTheCameraUnlessLookInputIsIgnored)
{
    LoadTestMap();
    APlayerController* PC = World()->GetFirstPlayerController();
    PC->SetControlRotation(FRotator());
    // Turning input is only collected here and added to the control rotation when the camera
    // updates. Starting from zero, yaw 30 and pitch -10 become exactly that rotation after one
    // frame.
    PC->AddYawInput(30.0f);
    PC->AddPitchInput(-10.0f);
    Loop.Tick();
    EXPECT_TRUE(PC->GetControlRotation().Equals(FRotator(-10, 30, 0)));
    // The input is cleared once it has been applied. If it were kept, the same turn would be
    // repeated on each following frame.
    EXPECT_TRUE(PC->GetRotationInput().IsZero());
    PC->SetIgnoreLookInput(true);
    PC->AddYawInput(30.0f);
    Loop.Tick();
    EXPECT_TRUE(PC->GetControlRotation().Equals(FRotator(-10, 30, 0)));
}

TEST_F(FrameworkTest, CinematicModeSuspendsMovementLookPawnAndHudOnceAndLeavingRestoresThem)
{
    LoadTestMap();
    APlayerController* PC = World()->GetFirstPlayerController();
    APawn* Pawn = PC->GetPawn();
    ASSERT_NE(Pawn, nullptr);
    // Entering twice must count once. If each call stacked another ignore request for movement or
    // look, the single leaving call below would undo only one of them and the player would remain
    // stuck.
    for (int32 Twice = 0; Twice < 2; ++Twice)
    {
        PC->SetCinematicMode(true, true, true, true, true);
    }
    EXPECT_TRUE(PC->IsInCinematicMode());
    EXPECT_TRUE(PC->IsMoveInputIgnored());
    EXPECT_TRUE(PC->IsLookInputIgnored());
    EXPECT_TRUE(Pawn->IsHidden());
    EXPECT_FALSE(PC->GetHUD()->bShowHUD);
    PC->SetCinematicMode(false, true, true, true, true);
    EXPECT_FALSE(PC->IsMoveInputIgnored());
    EXPECT_FALSE(PC->IsLookInputIgnored());
    EXPECT_FALSE(Pawn->IsHidden());
    EXPECT_TRUE(PC->GetHUD()->bShowHUD);
}

TEST_F(FrameworkTest, TheControllersStackHoldsThePawnsComponentItsOwnAndThePushedOnesByPriority)
{
    LoadTestMap();
    APlayerController* PC = World()->GetFirstPlayerController();
    ASSERT_NE(PC->PlayerInput, nullptr);
    ASSERT_NE(PC->InputComponent, nullptr);
    APawn* Pawn = PC->GetPawn();
    ASSERT_NE(Pawn->InputComponent, nullptr);
    auto* A = NewObject<UInputComponent>(PC);
    auto* B = NewObject<UInputComponent>(PC);
    auto* C = NewObject<UInputComponent>(PC);
    A->Priority = 2;
    B->Priority = 2;
    C->Priority = -1;
    PC->PushInputComponent(A);
    PC->PushInputComponent(B);
    PC->PushInputComponent(C);
    // A is already on the stack, so this moves it and does not add a second entry. Among equal
    // priorities the last one pushed stands on top.
    PC->PushInputComponent(A); // pushed again: above its equals
    std::vector<UInputComponent*> Stack;
    PC->BuildInputStack(Stack);
    // The list runs from the bottom up: the pawn's component, the controller's own, then the
    // pushed ones by rising priority. C stands above the first two despite its priority of -1,
    // because priority sorts only the pushed components among themselves.
    EXPECT_EQ(Stack, (std::vector<UInputComponent*>{Pawn->InputComponent, PC->InputComponent, C, B, A}));
    // A pushed component that is destroyed leaves the stack.
    B->MarkAsGarbage();
    EXPECT_EQ(PC->GetPushedInputComponents(), (std::vector<UInputComponent*>{C, A}));
    // Giving up the pawn drops its component.
    PC->UnPossess();
    EXPECT_EQ(Pawn->InputComponent, nullptr);
}

TEST_F(FrameworkTest, ThePlayerStateFollowsThePossessedPawnAndTellsOfEachChange)
{
    LoadTestMap();
    APlayerController* PC = World()->GetFirstPlayerController();
    ASSERT_NE(PC->PlayerState, nullptr);
    APawn* First = PC->GetPawn();
    ASSERT_NE(First, nullptr);
    EXPECT_EQ(PC->PlayerState->GetPawn(), First);
    std::vector<std::pair<APawn*, APawn*>> Changes;
    // The callback receives the new pawn before the old one, and the pairs are stored in that
    // order. {nullptr, First} therefore reads as First being given up.
    PC->PlayerState->OnPawnSet.AddLambda([&Changes](APlayerState*, APawn* New, APawn* Old) { Changes.emplace_back(New, Old); });
    auto* Second = World()->SpawnActor<ASpectatorPawn>();
    // The controller still holds First here, so possessing Second first gives up the old pawn.
    // Listeners see two changes, First to none and none to Second, and not one direct exchange.
    PC->Possess(Second);
    PC->UnPossess();
    EXPECT_EQ(PC->PlayerState->GetPawn(), nullptr);
    const std::vector<std::pair<APawn*, APawn*>> Expected = {{nullptr, First}, {Second, nullptr}, {nullptr, Second}};
    EXPECT_EQ(Changes, Expected);
    EXPECT_TRUE(Second->IsA<ADefaultPawn>());
}

namespace
{
// Notes its name in the frame's order of ticks.
class UOrderedTickComponent : public UActorComponent
{
    QS_CLASS(UOrderedTickComponent, UActorComponent)
public:
    // Ticking has to be allowed in the constructor; without it the component would exist but never
    // record its name.
    UOrderedTickComponent() { PrimaryComponentTick.bCanEverTick = true; }
    // The name is read at the time of the tick, so a component that is renamed after it was added
    // shows up under its new name.
    void TickComponent(float, ELevelTick) override { TestEvents().push_back(GetName()); }
};

// Notes its name and the group it ticked in ("X@0"), and runs its one-off action on its first tick.
class UGroupNotingTickComponent : public UActorComponent
{
    QS_CLASS(UGroupNotingTickComponent, UActorComponent)
public:
    UGroupNotingTickComponent() { PrimaryComponentTick.bCanEverTick = true; }
    void TickComponent(float, ELevelTick) override
    {
        // The group is read from the tick settings and written as a number. The tests expect 0 for
        // the group before physics and 4 for the one after it, so "Z@4" means that Z ticked after
        // physics.
        TestEvents().push_back(GetName() + "@" + std::to_string(int(ETickingGroup(PrimaryComponentTick.TickGroup))));
        if (OnFirstTick)
        {
            // The stored action is taken out before it is called. It therefore runs only once, and
            // the member is already empty while the action is running, whatever the action does.
            std::exchange(OnFirstTick, nullptr)();
        }
    }
    std::function<void()> OnFirstTick;
};

// Records its own tick as "Actor".
class AOrderedTickActor : public AActor
{
    QS_CLASS(AOrderedTickActor, AActor)
public:
    AOrderedTickActor() { PrimaryActorTick.bCanEverTick = true; }
    void Tick(float) override { TestEvents().push_back("Actor"); }
};

// Adds a ticking component named "Added" while it begins play.
class AAddsComponentInBeginPlayActor : public AActor
{
    QS_CLASS(AAddsComponentInBeginPlayActor, AActor)
public:
    void BeginPlay() override
    {
        // The base class runs first, so the component arrives after the base has dealt with the
        // components that were present. The new one has to be started by the act of adding it, and
        // must not be started a second time.
        AActor::BeginPlay();
        Added = Cast<UOrderedTickComponent>(AddComponentByClass(UOrderedTickComponent::StaticClass()));
        Added->Rename("Added");
    }
    UOrderedTickComponent* Added = nullptr;
};

// A view target that looks from the origin along +X with a 90 degree lens.
class AOriginEyeActor : public AActor
{
    QS_CLASS(AOriginEyeActor, AActor)
public:
    // Together the three values make projection easy to work out by hand: depth is simply X, and
    // at depth 100 the view reaches 100 units to each side.
    void CalcCamera(float, FMinimalViewInfo& OutResult) override
    {
        OutResult.Location = FVector::ZeroVector();
        OutResult.Rotation = FRotator();
        OutResult.FOV = 90.0f;
    }
};

// A view target that looks from wherever the actor stands, with its lens.
class APlacedEyeActor : public AActor
{
    QS_CLASS(APlacedEyeActor, AActor)
public:
    // The root component holds the location and rotation that CalcCamera reads back. Tests place
    // the eye by moving the actor.
    APlacedEyeActor() { SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root")); }
    void CalcCamera(float, FMinimalViewInfo& OutResult) override
    {
        OutResult.Location = GetActorLocation();
        OutResult.Rotation = GetActorRotation();
        OutResult.FOV = Lens;
    }
    float Lens = 90.0f;
};
} // namespace
QS_IMPLEMENT_CLASS(UOrderedTickComponent, "FrameworkTests")
QS_IMPLEMENT_CLASS(AOrderedTickActor, "FrameworkTests")
QS_IMPLEMENT_CLASS(UGroupNotingTickComponent, "FrameworkTests")
QS_IMPLEMENT_CLASS(AAddsComponentInBeginPlayActor, "FrameworkTests")
QS_IMPLEMENT_CLASS(AOriginEyeActor, "FrameworkTests")
QS_IMPLEMENT_CLASS(APlacedEyeActor, "FrameworkTests")

TEST_F(FrameworkTest, AViewTargetBlendMovesTheViewOverItsTimeByItsFunction)
{
    LoadTestMap();
    APlayerController* PC = World()->GetFirstPlayerController();
    APlayerCameraManager* Camera = PC->PlayerCameraManager;
    auto* From = World()->SpawnActor<APlacedEyeActor>();
    auto* To = World()->SpawnActor<APlacedEyeActor>();
    // The two ends differ in location, rotation and lens so that one blend shows all three at
    // work. From yaw 170 to -170 the short way is 20 degrees through 180, not 340 degrees back
    // through zero.
    To->SetActorLocation(FVector(100, 0, 0));
    To->SetActorRotation(FRotator(0, -170, 0));
    From->SetActorRotation(FRotator(0, 170, 0));
    To->Lens = 60.0f;
    struct FCase
    {
        const char* Name;
        EViewTargetBlendFunction Function;
        float Exponent;
        bool bLock;
        double Alpha; // at a quarter of the blend
    };
    // At a quarter of the time t is 0.25. Linear gives 0.25, cubic 3t² - 2t³ = 0.1875 - 0.03125 =
    // 0.15625, and ease in with exponent 2 gives t² = 0.0625.
    const FCase Cases[] = {
        {"linear", EViewTargetBlendFunction::VTBlend_Linear, 0.0f, false, 0.25},
        {"cubic", EViewTargetBlendFunction::VTBlend_Cubic, 0.0f, false, 0.15625},
        {"ease in", EViewTargetBlendFunction::VTBlend_EaseIn, 2.0f, false, 0.0625},
        {"linear, outgoing locked", EViewTargetBlendFunction::VTBlend_Linear, 0.0f, true, 0.25},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // Each case starts again from the origin with a plain cut to the outgoing target and an
        // update of no time. The camera's last view is then known, and nothing of the previous
        // case's blend is left.
        From->SetActorLocation(FVector());
        PC->SetViewTarget(From);
        Camera->UpdateCamera(0.0f);
        PC->SetViewTargetWithBlend(To, 2.0f, Case.Function, Case.Exponent, Case.bLock);
        EXPECT_EQ(PC->GetViewTarget(), To) << "the target changes at once";
        ASSERT_TRUE(Camera->GetViewTargetBlend().has_value());
        EXPECT_EQ(Camera->GetViewTargetBlend()->Params.BlendFunction, Case.Function);
        // The outgoing target moves on; only a locked blend holds its view where it was.
        From->SetActorLocation(FVector(-100, 0, 0));
        // Half a second of a two second blend is the quarter for which the table holds its values.
        Camera->UpdateCamera(0.5f);
        const double Start = Case.bLock ? 0.0 : -100.0;
        // An unlocked linear blend runs from the moved start: -100 + 200 x 0.25 = -50. The locked
        // one starts from the old view at 0: 0 + 100 x 0.25 = 25. For both, the lens is 90 - 30 x
        // 0.25 = 82.5 degrees.
        EXPECT_NEAR(Camera->GetCameraLocation().X, Start + (100.0 - Start) * Case.Alpha, 1e-4);
        EXPECT_NEAR(Camera->GetFOVAngle(), 90.0 - 30.0 * Case.Alpha, 1e-4);
        // From yaw 170 to -170 through 180.
        EXPECT_NEAR(FRotator::NormalizeAxis(Camera->GetCameraRotation().Yaw), FRotator::NormalizeAxis(170.0 + 20.0 * Case.Alpha), 1e-4);
        // 0.5 + 1.5 uses up the two seconds exactly. The blend is then gone and the view is the
        // target's own, which is why the lens may be compared without a tolerance.
        Camera->UpdateCamera(1.5f);
        EXPECT_FALSE(Camera->GetViewTargetBlend().has_value());
        EXPECT_TRUE(Camera->GetCameraLocation().Equals(FVector(100, 0, 0)));
        EXPECT_TRUE(Camera->GetRootComponent()->GetComponentLocation().Equals(FVector(100, 0, 0))) << "its root follows the view";
        EXPECT_EQ(Camera->GetFOVAngle(), 60.0f);
    }
    // A cut ends a running blend; a zero time is a cut.
    PC->SetViewTargetWithBlend(From, 1.0f);
    // The blend started just above is still running when this one asks for no time at all. Nothing
    // may be left to interpolate, even before the camera is updated again.
    PC->SetViewTargetWithBlend(To, 0.0f);
    EXPECT_FALSE(Camera->GetViewTargetBlend().has_value());
}

TEST_F(FrameworkTest, ACameraFadeRunsOverItsTimeAndTellsEachChangeOfItsState)
{
    LoadTestMap();
    APlayerCameraManager* Camera = World()->GetFirstPlayerController()->PlayerCameraManager;
    std::vector<std::pair<ECameraFadeState, ECameraFadeState>> Changes;
    // Collects each change as a pair of old and new state. Entries are expected only when the
    // state changes, so the updates in the middle of a fade add none.
    Camera->OnCameraFadeStateChanged.AddLambda([&Changes](ECameraFadeState Old, ECameraFadeState New) { Changes.emplace_back(Old, New); });
    using S = ECameraFadeState;

    Camera->StartCameraFade(0.0f, 1.0f, 1.0f, FLinearColor(0.0f, 0.0f, 0.0f), false, true);
    EXPECT_EQ(Camera->GetCameraFadeState(), S::Fading);
    // A quarter of a one second fade from 0 to 1 gives 0.25. The next update brings the elapsed
    // time to 1.25, which is held at the target of 1 and does not run past it.
    Camera->UpdateCamera(0.25f);
    EXPECT_NEAR(Camera->GetFadeAmount(), 0.25f, 1e-5f);
    Camera->UpdateCamera(1.0f);
    EXPECT_EQ(Camera->GetFadeAmount(), 1.0f) << "an overshoot ends at the target";
    EXPECT_EQ(Camera->GetCameraFadeState(), S::Faded);
    Camera->StartCameraFade(1.0f, 0.0f, 0.5f, FLinearColor(0.0f, 0.0f, 0.0f));
    Camera->UpdateCamera(0.5f);
    EXPECT_EQ(Camera->GetCameraFadeState(), S::Clear);
    EXPECT_EQ((Changes), (std::vector<std::pair<S, S>>{{S::Clear, S::Fading}, {S::Fading, S::Faded}, {S::Faded, S::Fading}, {S::Fading, S::Clear}}));

    // The fully-faded switch and a fade of no time change the state at once; a stop clears a running fade.
    Changes.clear();
    // The next four calls run without a camera update in between. The changes they cause must be
    // reported by the calls themselves, in the order of the calls.
    Camera->SetCameraFullyFaded(true);
    EXPECT_EQ(Camera->GetFadeAmount(), 1.0f);
    Camera->SetCameraFullyFaded(false);
    Camera->StartCameraFade(0.0f, 1.0f, 0.0f, FLinearColor(1.0f, 0.0f, 0.0f));
    Camera->StartCameraFade(1.0f, 0.0f, 2.0f, FLinearColor(1.0f, 0.0f, 0.0f));
    Camera->StopCameraFade();
    // Three seconds are longer than the two second fade that was stopped. If the stop had left the
    // fade running, it would finish here and add another change.
    Camera->UpdateCamera(3.0f);
    EXPECT_EQ((Changes), (std::vector<std::pair<S, S>>{{S::Clear, S::Faded}, {S::Faded, S::Clear}, {S::Clear, S::Faded}, {S::Faded, S::Fading}, {S::Fading, S::Clear}}));
    EXPECT_EQ(Camera->GetFadeAmount(), 0.0f);
}

TEST_F(FrameworkTest, ATickWithPrerequisitesRunsAfterThemInItsGroupAndACycleStillTicks)
{
    LoadTestMap();
    AActor* Owner = World()->SpawnActor<AActor>();
    auto Add = [&](const char* Name) {
        auto* Component = Cast<UOrderedTickComponent>(Owner->AddComponentByClass(UOrderedTickComponent::StaticClass()));
        // A name of one character is what the filter in Ticks looks for, so the components are
        // renamed before the first frame is measured.
        Component->Rename(Name);
        return Component;
    };
    UOrderedTickComponent* A = Add("A");
    UOrderedTickComponent* B = Add("B");
    UOrderedTickComponent* C = Add("C");
    A->AddTickPrerequisiteComponent(C);
    // Adding the same prerequisite again changes nothing. One removal is therefore enough later,
    // and the size check below shows a single entry.
    A->AddTickPrerequisiteComponent(C);
    B->AddTickPrerequisiteComponent(A);
    EXPECT_EQ(A->PrimaryComponentTick.Prerequisites.size(), 1u);
    auto Ticks = [&] {
        TestEvents().clear();
        Loop.Tick();
        std::vector<FString> Ours = TestEvents();
        // The map's own actors record events in the same frame, all with longer names. Keeping
        // only names of one character leaves the order of A, B and C.
        std::erase_if(Ours, [](const FString& Event) { return Event.size() != 1; });
        return Ours;
    };
    // They were registered as A, B, C. A waits for C and B waits for A, which turns the order into
    // C, A, B.
    EXPECT_THAT(Ticks(), testing::ElementsAre("C", "A", "B"));

    // A prerequisite in another group holds nothing back; a cycle runs in registration order.
    C->PrimaryComponentTick.TickGroup = ETickingGroup::TG_PostPhysics;
    // Now each of the three waits for another: A for C, B for A and C for B. While C sits in a
    // later group, A's wait for it does not count, so A runs, then B, and C follows in its own
    // group.
    C->AddTickPrerequisiteComponent(B);
    EXPECT_THAT(Ticks(), testing::ElementsAre("A", "B", "C"));
    // With all three in one group the cycle is complete and no order can satisfy it. The frame
    // must not hang or drop a tick, so it falls back to the order of registration.
    C->PrimaryComponentTick.TickGroup = A->PrimaryComponentTick.TickGroup;
    EXPECT_THAT(Ticks(), testing::ElementsAre("A", "B", "C")) << "a cycle ticks once each, in registration order";
    A->RemoveTickPrerequisiteComponent(C);
    EXPECT_TRUE(A->PrimaryComponentTick.Prerequisites.empty());
}

TEST_F(FrameworkTest, ATickReadsItsGroupWhenTheFrameReachesItSoAGroupChangedMidFrameCountsAtOnce)
{
    LoadTestMap();
    AActor* Owner = World()->SpawnActor<AActor>();
    constexpr ETickingGroup Pre = ETickingGroup::TG_PrePhysics, Post = ETickingGroup::TG_PostPhysics;
    auto Add = [&](const char* Name, ETickingGroup Group) {
        auto* Component = Cast<UGroupNotingTickComponent>(Owner->AddComponentByClass(UGroupNotingTickComponent::StaticClass()));
        Component->Rename(Name);
        Component->PrimaryComponentTick.TickGroup = Group;
        return Component;
    };
    // In registration order: W and Y tick after physics, X and Z before it; X moves the others on its first tick.
    UGroupNotingTickComponent* W = Add("W", Post);
    UGroupNotingTickComponent* X = Add("X", Pre);
    UGroupNotingTickComponent* Y = Add("Y", Post);
    UGroupNotingTickComponent* Z = Add("Z", Pre);
    // Runs inside X's tick, while the group before physics is being worked through. At that moment
    // W's place in the registration order is behind X, and those of Y and Z are still ahead.
    X->OnFirstTick = [&] {
        W->PrimaryComponentTick.TickGroup = Pre;
        Y->PrimaryComponentTick.TickGroup = Pre;
        Z->PrimaryComponentTick.TickGroup = Post;
    };
    const auto Ticks = [&] {
        TestEvents().clear();
        Loop.Tick();
        std::vector<FString> Ours = TestEvents();
        // Keeps only entries shaped like "X@0". The length is tested first, so the second
        // character is read only when it exists.
        std::erase_if(Ours, [](const FString& Event) { return Event.size() != 3 || Event[1] != '@'; });
        return Ours;
    };
    // Y joins the group that is running and Z leaves it before their turns; W's turn in that group had passed.
    EXPECT_THAT(Ticks(), testing::ElementsAre("X@0", "Y@0", "Z@4"));
    EXPECT_THAT(Ticks(), testing::ElementsAre("W@0", "X@0", "Y@0", "Z@4"));
    // A change between frames, and a tick added later, keep registration order within each group.
    W->PrimaryComponentTick.TickGroup = Post;
    // V is registered last, so it ticks last within its group. W returns to the later group and
    // goes ahead of Z there, because it was registered first.
    Add("V", Pre);
    EXPECT_THAT(Ticks(), testing::ElementsAre("X@0", "Y@0", "V@0", "W@4", "Z@4"));
    // A tick that is unregistered drops out of its group.
    Y->UnregisterComponent();
    EXPECT_THAT(Ticks(), testing::ElementsAre("X@0", "V@0", "W@4", "Z@4"));
}

TEST_F(FrameworkTest, TheWorldTickTimingAddsEachGroupsTimeOnlyWhileARecordIsSet)
{
    LoadTestMap();
    AActor* Owner = World()->SpawnActor<AActor>();
    auto* Slow = Cast<UGroupNotingTickComponent>(Owner->AddComponentByClass(UGroupNotingTickComponent::StaticClass()));
    Slow->PrimaryComponentTick.TickGroup = ETickingGroup::TG_PostPhysics;
    // The first tick spends 2 ms in the post-physics group.
    Slow->OnFirstTick = [] {
        const auto Until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2);
        while (std::chrono::steady_clock::now() < Until)
        {
        }
    };
    FWorldTickTiming Timing;
    // The record is a plain pointer to a local variable. It must be set back to null before Timing
    // goes out of scope, and doing so right after the frame keeps later frames from being added.
    WorldTickTiming::SetRecord(&Timing);
    Loop.Tick();
    WorldTickTiming::SetRecord(nullptr);
    EXPECT_EQ(Timing.WorldTicks, 1);
    EXPECT_GE(Timing.GroupSeconds[int32(ETickingGroup::TG_PostPhysics)], 0.002);

    // A copy of the totals, against which the frame without a record is compared. Both the tick
    // count and the group's seconds must stay exactly as they were.
    const FWorldTickTiming Before = Timing;
    Loop.Tick();
    EXPECT_EQ(Timing.WorldTicks, Before.WorldTicks) << "a frame without a record adds nothing";
    EXPECT_EQ(Timing.GroupSeconds[int32(ETickingGroup::TG_PostPhysics)], Before.GroupSeconds[int32(ETickingGroup::TG_PostPhysics)]);
}

TEST_F(FrameworkTest, AComponentAddedWhileItsActorBeginsPlayBeginsPlayOnceAndTicks)
{
    LoadTestMap();
    // The world is already playing, so BeginPlay runs inside SpawnActor and Added is set when the
    // call returns.
    auto* Actor = World()->SpawnActor<AAddsComponentInBeginPlayActor>();
    ASSERT_NE(Actor->Added, nullptr);
    EXPECT_TRUE(Actor->Added->HasBegunPlay());
    TestEvents().clear();
    Loop.Tick();
    // Exactly one entry for one frame. Zero would mean that the component was left unregistered,
    // and two that it had been registered twice.
    EXPECT_EQ(std::count(TestEvents().begin(), TestEvents().end(), FString("Added")), 1);
}

TEST_F(FrameworkTest, AComponentMadeToTickAfterAnActorWaitsForItsTick)
{
    LoadTestMap();
    // The component registers before the actor that it waits for.
    AActor* Holder = World()->SpawnActor<AActor>();
    auto* Component = Cast<UOrderedTickComponent>(Holder->AddComponentByClass(UOrderedTickComponent::StaticClass()));
    Component->Rename("C");
    AOrderedTickActor* Actor = World()->SpawnActor<AOrderedTickActor>();
    auto Ticks = [&] {
        TestEvents().clear();
        Loop.Tick();
        std::vector<FString> Ours = TestEvents();
        std::erase_if(Ours, [](const FString& Event) { return Event != "C" && Event != "Actor"; });
        return Ours;
    };
    // Without a prerequisite the order of registration decides, and the component was registered
    // first. This gives the starting order that the next step has to reverse.
    EXPECT_THAT(Ticks(), testing::ElementsAre("C", "Actor"));
    Component->AddTickPrerequisiteActor(Actor);
    Component->AddTickPrerequisiteActor(Actor);
    // A null actor is ignored and a repeated one is not added again, so only one prerequisite
    // remains after the three calls.
    Component->AddTickPrerequisiteActor(nullptr);
    EXPECT_EQ(Component->PrimaryComponentTick.Prerequisites.size(), 1u);
    EXPECT_THAT(Ticks(), testing::ElementsAre("Actor", "C"));
}

TEST_F(FrameworkTest, AWorldPointProjectsOntoTheViewportThroughTheCameraAndNotFromBehindIt)
{
    LoadTestMap();
    APlayerController* PC = World()->GetFirstPlayerController();
    FVector2D Size;
    ASSERT_TRUE(PC->GetLocalPlayer()->ViewportClient->GetViewportSize(Size));
    EXPECT_EQ(Size, FVector2D(1280, 720));
    PC->SetViewTarget(World()->SpawnActor<AOriginEyeActor>());
    // The new view target reaches the cached camera view only with an update, and the projection
    // works from that view.
    Loop.Tick();

    struct FCase
    {
        // With a 90 degree lens on a 1280 x 720 viewport, the screen X is 640 + 640 x right /
        // depth. The point (100, 100, 0) lands on 1280 and (100, 300, 0) on 2560, which is off
        // screen but still a success. The height uses the same scale: 360 - 640 x 56.25 / 100 = 0.
        FVector Point;
        bool bProjects;
        FVector2D Screen;
    };
    // A 90 degree lens: a point as far right as ahead lands on the right edge; the height follows the aspect.
    const FCase Cases[] = {
        {{100, 0, 0}, true, {640, 360}},
        {{100, 100, 0}, true, {1280, 360}},
        {{100, -100, 0}, true, {0, 360}},
        {{100, 0, 56.25}, true, {640, 0}},
        {{100, 300, 0}, true, {2560, 360}},
        {{-100, 0, 0}, false, {-1, -1}},
        {{0, 50, 0}, false, {-1, -1}},
    };
    for (const FCase& Case : Cases)
    {
        // The starting value of -1 shows whether the output was written. Points behind the camera
        // or level with it are refused, and for these the value must stay untouched.
        FVector2D Screen(-1, -1);
        EXPECT_EQ(PC->ProjectWorldLocationToScreen(Case.Point, Screen), Case.bProjects) << Case.Point;
        EXPECT_NEAR(Screen.X, Case.Screen.X, 1e-6) << Case.Point;
        EXPECT_NEAR(Screen.Y, Case.Screen.Y, 1e-6) << Case.Point;
    }
}

TEST_F(FrameworkTest, AComponentAttachedToASpringArmKeepingItsWorldTransformHangsFromTheArmsEnd)
{
    LoadTestMap();
    AActor* Owner = World()->SpawnActor<AActor>();
    auto* Arm = NewObject<USpringArmComponent>(Owner, nullptr, FName("Arm"));
    Owner->SetRootComponent(Arm);
    Arm->TargetArmLength = 200.0f;
    // With yaw 90 the arm looks along +Y, and its end lies its length behind it: 200 units along
    // -Y from (0, 0, 100), which gives (0, -200, 100).
    Arm->SetWorldLocationAndRotation(FVector(0, 0, 100), FRotator(0, 90, 0));
    auto* Camera = NewObject<USceneComponent>(Owner, nullptr, FName("Camera"));
    Camera->SetWorldLocation(FVector(10, 20, 30));
    // Keeping the world transform must take the arm's end as the parent frame and not the arm's
    // origin. Otherwise the camera would jump as soon as it is attached.
    ASSERT_TRUE(Camera->AttachToComponent(Arm, true));
    EXPECT_TRUE(Camera->GetComponentLocation().Equals(FVector(10, 20, 30), 1e-6));
    // With nothing of its own left, the camera sits exactly at the frame it hangs from. This
    // exposes where that frame is.
    Camera->SetRelativeTransform(FTransform());
    EXPECT_TRUE(Camera->GetComponentLocation().Equals(FVector(0, -200, 100), 1e-6)) << Camera->GetComponentLocation();
}

TEST_F(FrameworkTest, AnAttachmentTakesEachPartOfTheTransformByItsOwnRule)
{
    LoadTestMap();
    AActor* ParentActor = World()->SpawnActor<AActor>();
    auto* Parent = NewObject<USceneComponent>(ParentActor, nullptr, FName("Parent"));
    ParentActor->AddOwnedComponent(Parent);
    ParentActor->SetRootComponent(Parent);
    // A parent with a turn, an offset and a scale makes each rule give a different number. Keeping
    // the world puts the child 50 units along world Y from the parent, which is 50 along the
    // parent's X, or 25 after dividing by its scale of 2. The yaw becomes 0 - 90 = -90 and the
    // scale 3 / 2 = 1.5.
    Parent->SetWorldTransform(FTransform(FRotator(0, 90, 0).Quaternion(), FVector(100, 0, 0), FVector(2)));
    using R = EAttachmentRule;
    struct FCase
    {
        const char* Name;
        FAttachmentTransformRules Rules;
        FVector RelativeLocation;
        double RelativeYaw;
        FVector RelativeScale;
    };
    // The child starts at world (100, 50, 0), yaw 0, scale 3, relative to nothing.
    const FCase Cases[] = {
        {"keep relative", {R::KeepRelative, R::KeepRelative, R::KeepRelative}, FVector(100, 50, 0), 0.0, FVector(3)},
        {"keep world", {R::KeepWorld, R::KeepWorld, R::KeepWorld}, FVector(25, 0, 0), -90.0, FVector(1.5)},
        {"snap, keep world scale", {R::SnapToTarget, R::SnapToTarget, R::KeepWorld}, FVector(0, 0, 0), 0.0, FVector(1.5)},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // A new child for each case, so the rules of one attachment do not start from the result
        // of another.
        AActor* ChildActor = World()->SpawnActor<AActor>();
        auto* Child = NewObject<USceneComponent>(ChildActor, nullptr, FName("Child"));
        ChildActor->SetRootComponent(Child);
        Child->SetWorldTransform(FTransform(FQuat(), FVector(100, 50, 0), FVector(3)));
        ASSERT_TRUE(ChildActor->AttachToComponent(Parent, Case.Rules));
        EXPECT_EQ(ChildActor->GetAttachParentActor(), ParentActor);
        EXPECT_TRUE(Child->GetRelativeLocation().Equals(Case.RelativeLocation, 1e-6)) << Child->GetRelativeLocation();
        EXPECT_NEAR(Child->GetRelativeRotation().Yaw, Case.RelativeYaw, 1e-6);
        EXPECT_TRUE(Child->GetRelativeTransform().GetScale3D().Equals(Case.RelativeScale, 1e-6)) << Child->GetRelativeTransform().GetScale3D();
    }
    // Below itself: refused, nothing changes.
    auto* Below = NewObject<USceneComponent>(ParentActor, nullptr, FName("Below"));
    ParentActor->AddOwnedComponent(Below);
    ASSERT_TRUE(Below->AttachToComponent(Parent, false));
    // Below hangs from the actor's own root, so this attachment would close a loop in the tree,
    // and following parents or updating children would then have no end. The call reports failure
    // and the root stays without a parent.
    EXPECT_FALSE(ParentActor->AttachToComponent(Below, FAttachmentTransformRules{}));
    EXPECT_EQ(Parent->GetAttachParent(), nullptr);

    // A destroyed parent lets its children of other actors go where they are; a destroyed child leaves its parent.
    AActor* Carried = World()->SpawnActor<AActor>();
    auto* CarriedRoot = NewObject<USceneComponent>(Carried, nullptr, FName("Carried"));
    Carried->AddOwnedComponent(CarriedRoot);
    Carried->SetRootComponent(CarriedRoot);
    ASSERT_TRUE(Carried->AttachToComponent(Below, FAttachmentTransformRules{}));
    AActor* Gone = World()->SpawnActor<AActor>();
    auto* GoneRoot = NewObject<USceneComponent>(Gone, nullptr, FName("Gone"));
    Gone->AddOwnedComponent(GoneRoot);
    Gone->SetRootComponent(GoneRoot);
    ASSERT_TRUE(Gone->AttachToComponent(Parent, FAttachmentTransformRules{}));
    Gone->Destroy();
    Loop.Tick();
    Parent->SetWorldLocation(FVector(0, 0, 500)); // would reach the destroyed child if it were still listed
    // Taken after the parent has moved, so it is the place that Carried last reached by following.
    // It has to stay there once the parent actor and its components are gone.
    const FVector CarriedAt = Carried->GetActorLocation();
    ParentActor->Destroy();
    Loop.Tick();
    EXPECT_EQ(Carried->GetAttachParentActor(), nullptr);
    EXPECT_TRUE(Carried->GetActorLocation().Equals(CarriedAt, 1e-6)) << Carried->GetActorLocation();
}

// The world transform as the relative transforms up the chain give it, for plain components and posed sockets.
static FTransform WorldFromRelativeChain(const USceneComponent* Component)
{
    // Goes up to the root and multiplies the relative transforms on the way back down. It is an
    // independent reference for the world transforms that the components report, so it must not
    // use any of their stored world values.
    const USceneComponent* Parent = Component->GetAttachParent();
    if (!Parent)
    {
        return Component->GetRelativeTransform();
    }
    FTransform ParentWorld = WorldFromRelativeChain(Parent);
    if (const auto* Posed = Cast<UTestPosedComponent>(Parent); Posed && Component->GetAttachSocketName() == FName("Hand"))
    {
        // The pose lies between the component and what hangs from its socket: it is applied after
        // the child's own relative transform and before the parent's world transform. A child
        // attached without the socket skips it.
        ParentWorld = Posed->HandPose * ParentWorld;
    }
    // The left factor is applied first, so the order runs from the child outwards. Swapping the
    // factors would turn the parent's offset by the child's rotation.
    return Component->GetRelativeTransform() * ParentWorld;
}

// A scene tree of two actors: Root > Child > Grandchild, and Other.
class SceneTreeTest : public FrameworkTest
{
protected:
    // The base set-up starts the engine and has to come first, since the tree needs a loaded world
    // to spawn its actors in.
    void SetUp() override
    {
        FrameworkTest::SetUp();
        LoadTestMap();
        Root = MakeRoot("Root");
        Child = MakePart<USceneComponent>(Root, "Child", FTransform(FRotator(0, 90, 0), FVector(100, 0, 0)));
        // With Root at the origin, Child's yaw of 90 turns the offset (0, 10, 5) into (-10, 0, 5),
        // so Grandchild starts at world (90, 0, 5). Its scale of 2 enlarges what is below it and
        // does not change its own location.
        Grandchild = MakePart<USceneComponent>(Child, "Grandchild", FTransform(FRotator(), FVector(0, 10, 5), FVector(2)));
        Other = MakeRoot("Other");
        Other->SetWorldTransform(FTransform(FRotator(0, -45, 0), FVector(0, 500, 0)));
    }
    // Each root gets an actor of its own. Root and Other therefore belong to different actors, and
    // moving a part between them crosses an actor boundary.
    USceneComponent* MakeRoot(const char* Name)
    {
        AActor* Actor = World()->SpawnActor<AActor>();
        auto* Component = NewObject<USceneComponent>(Actor, nullptr, FName(Name));
        Actor->AddOwnedComponent(Component);
        Actor->SetRootComponent(Component);
        return Component;
    }
    // The new part belongs to the same actor as its parent. The relative transform is set first
    // and the attachment keeps it, so Relative describes the part as seen from its parent or
    // socket. A failed attachment is only reported, because the component still has to be
    // returned.
    template <typename T>
    T* MakePart(USceneComponent* Parent, const char* Name, const FTransform& Relative, FName Socket = NAME_None)
    {
        auto* Component = NewObject<T>(Parent->GetOwner(), nullptr, FName(Name));
        Parent->GetOwner()->AddOwnedComponent(Component);
        Component->SetRelativeTransform(Relative);
        EXPECT_TRUE(Component->AttachToComponent(Parent, false, Socket));
        return Component;
    }
    // Compares the stored world transform of each component with the one its chain gives. Called
    // right after a change, it catches a component that was not told of it, and the message shows
    // both locations.
    void ExpectWorldsFollowTheirChains(std::initializer_list<const USceneComponent*> Components) const
    {
        for (const USceneComponent* Component : Components)
        {
            EXPECT_TRUE(Component->GetComponentTransform().Equals(WorldFromRelativeChain(Component), 1e-9))
                << Component->GetName() << " at " << Component->GetComponentLocation() << ", its chain gives "
                << WorldFromRelativeChain(Component).GetLocation();
        }
    }

    USceneComponent* Root = nullptr;
    USceneComponent* Child = nullptr;
    USceneComponent* Grandchild = nullptr;
    USceneComponent* Other = nullptr;
};

TEST_F(SceneTreeTest, EveryChangeOfATransformOrAnAttachmentReachesTheWorldTransformsBelowIt)
{
    // One change to the tree. The steps share one tree and build on each other, so their order
    // matters: the grandchild can only come back under the child after an earlier step has taken
    // it away.
    struct FStep
    {
        const char* Name;
        std::function<void()> Change;
        // The component whose world transform the step keeps, if any.
        USceneComponent* KeptWorld;
    };
    const std::vector<FStep> Steps = {
        {"the root moves", [&] { Root->SetWorldLocation(FVector(10, 20, 30)); }, nullptr},
        {"the root turns", [&] { Root->SetRelativeRotation(FRotator(0, 30, 0)); }, nullptr},
        {"the child grows", [&] { Child->SetRelativeScale3D(FVector(3)); }, nullptr},
        {"the root sweeps without a world", [&] { Root->AddWorldOffset(FVector(0, 0, 7), false); }, nullptr},
        {"the child goes to Other keeping its world", [&] { Child->AttachToComponent(Other, true); }, Child},
        {"Other moves", [&] { Other->SetWorldRotation(FRotator(0, 180, 0)); }, nullptr},
        {"the grandchild goes to the root keeping its relative", [&] { Grandchild->AttachToComponent(Root, false); }, nullptr},
        {"the child comes back by rules", [&] { Child->AttachToComponent(Root, {EAttachmentRule::KeepWorld, EAttachmentRule::SnapToTarget, EAttachmentRule::KeepRelative}); }, nullptr},
        {"the grandchild leaves keeping its world", [&] { Grandchild->DetachFromComponent(true); }, Grandchild},
        {"the grandchild goes under the child", [&] { Grandchild->AttachToComponent(Child, false); }, nullptr},
        {"the child leaves keeping its relative", [&] { Child->DetachFromComponent(false); }, nullptr},
        {"the child moves alone", [&] { Child->SetWorldLocationAndRotation(FVector(-5, 0, 0), FRotator(0, 10, 0)); }, nullptr},
    };
    for (const FStep& Step : Steps)
    {
        SCOPED_TRACE(Step.Name);
        // Copied before the change is made, since the component's own transform is about to be
        // recomputed. For steps that keep no world transform it is an unused identity.
        const FTransform Before = Step.KeptWorld ? Step.KeptWorld->GetComponentTransform() : FTransform();
        Step.Change();
        ExpectWorldsFollowTheirChains({Root, Child, Grandchild, Other});
        if (Step.KeptWorld)
        {
            // The tolerance is wider than in the chain check. Keeping a world transform goes
            // through the parent's inverse and back, which adds rounding on top of the plain
            // products.
            EXPECT_TRUE(Step.KeptWorld->GetComponentTransform().Equals(Before, 1e-6)) << Step.KeptWorld->GetComponentLocation();
        }
    }
}

TEST_F(SceneTreeTest, AMoveInADeferringScopeReachesTheChildAtOnceAndItsUpdateWhenTheScopeCloses)
{
    int32 ChildUpdates = 0;
    // Counts the notifications on the lowest component, two levels under the one that is moved, so
    // a notification has to travel down the whole chain to be seen.
    Grandchild->TransformUpdated.AddLambda([&ChildUpdates](USceneComponent*) { ++ChildUpdates; });
    {
        FScopedMovementUpdate Outer(Root);
        {
            // The inner scope closes while the outer one is still open and must not announce
            // anything by itself. The count is still 0 after both moves and becomes 1 when the
            // outer scope ends, so the two moves are told as one.
            FScopedMovementUpdate Inner(Root);
            Root->SetWorldLocation(FVector(0, 0, 100));
            ExpectWorldsFollowTheirChains({Root, Child, Grandchild});
        }
        Root->AddWorldOffset(FVector(50, 0, 0));
        ExpectWorldsFollowTheirChains({Root, Child, Grandchild});
        EXPECT_EQ(ChildUpdates, 0);
    }
    EXPECT_EQ(ChildUpdates, 1);
    // A scope of the child's own defers its update, not its world transform.
    {
        // This scope is on the grandchild, while the move is made on the root, which has no scope
        // now. The grandchild's location must already be right inside the scope, although its
        // notification is held back.
        FScopedMovementUpdate ChildScope(Grandchild);
        Root->SetWorldLocation(FVector(1, 2, 3));
        ExpectWorldsFollowTheirChains({Root, Child, Grandchild});
        EXPECT_EQ(ChildUpdates, 1);
    }
}

TEST_F(SceneTreeTest, ADestroyedParentLeavesItsChildrenWhereTheyWereAndTheirOwnChildrenStillFollowThem)
{
    // Off a posed socket: it keeps where the pose had it.
    auto* Hand = MakePart<UTestPosedComponent>(Root, "Hand", FTransform(FVector(0, 0, 50)));
    auto* Held = MakePart<USceneComponent>(Hand, "Held", FTransform(FVector(5, 0, 0)), FName("Hand"));
    Hand->HandPose = FTransform(FRotator(0, 90, 0), FVector(20, 0, 0));
    // The held part sits at (5, 0, 0) in the hand. The pose turns that to (0, 5, 0) and adds (20,
    // 0, 0), and the posed component adds 50 in height, giving (20, 5, 50). Letting go has to keep
    // that place and not fall back to the relative values.
    const FTransform HeldAt = Held->GetComponentTransform();
    Hand->DestroyComponent();
    EXPECT_EQ(Held->GetAttachParent(), nullptr);
    EXPECT_TRUE(Held->GetComponentTransform().Equals(HeldAt, 1e-9)) << Held->GetComponentLocation();

    // Off a parent of another actor that goes with its actor.
    Child->AttachToComponent(Other, true);
    const FVector ChildAt = Child->GetComponentLocation();
    // The parent goes away as part of its actor's destruction and not by a call on the component.
    // Child belongs to Root's actor, so it lives on and must be let go before the frame releases
    // the parent.
    Other->GetOwner()->Destroy();
    Loop.Tick();
    EXPECT_EQ(Child->GetAttachParent(), nullptr);
    EXPECT_TRUE(Child->GetComponentLocation().Equals(ChildAt, 1e-6)) << Child->GetComponentLocation();
    // The move proves that Child still passes its transform on. Grandchild was not touched by the
    // loss of Other and has to follow as before.
    Child->SetWorldLocation(FVector(0, 0, -40));
    ExpectWorldsFollowTheirChains({Child, Grandchild});
}

TEST_F(SceneTreeTest, WhatHangsFromALiveSocketFollowsItsPoseWithNoCallOnItself)
{
    auto* Posed = MakePart<UTestPosedComponent>(Root, "Posed", FTransform(FVector(0, 0, 50)));
    auto* Held = MakePart<USceneComponent>(Posed, "Held", FTransform(FVector(5, 0, 0)), FName("Hand"));
    // Charm does not hang from the socket itself but from something that does. It shows that a
    // live pose reaches further down than the direct child.
    auto* Charm = MakePart<USceneComponent>(Held, "Charm", FTransform(FVector(0, 1, 0)));
    auto* OnBody = MakePart<USceneComponent>(Posed, "OnBody", FTransform(FVector(0, 0, 9)));
    const FTransform BodyAt = OnBody->GetComponentTransform();
    for (const FTransform& Pose : {FTransform(FVector(30, 0, 0)), FTransform(FRotator(45, 0, 0), FVector(0, 0, 10))})
    {
        // The pose is assigned as plain data, so no component is notified. The parts below must
        // work out their place from the pose when they are asked; with the first pose Held is at
        // (35, 0, 50) and Charm at (35, 1, 50).
        Posed->HandPose = Pose;
        ExpectWorldsFollowTheirChains({Held, Charm});
        EXPECT_TRUE(OnBody->GetComponentTransform().Equals(BodyAt, 1e-9));
    }
    Root->SetWorldLocation(FVector(100, 0, 0));
    ExpectWorldsFollowTheirChains({Held, Charm, OnBody});
    // Leaving the socket keeps the world transform, which the pose no longer moves.
    Held->AttachToComponent(Posed, true);
    const FTransform Left = Charm->GetComponentTransform();
    Posed->HandPose = FTransform(FVector(0, 70, 0));
    EXPECT_TRUE(Charm->GetComponentTransform().Equals(Left, 1e-9)) << Charm->GetComponentLocation();

    // The camera on a spring arm follows the arm's length, which is set directly.
    auto* Arm = MakePart<USpringArmComponent>(Root, "Arm", FTransform());
    auto* Camera = MakePart<USceneComponent>(Arm, "Camera", FTransform());
    // A plain member is written and nothing is told of it, just like the pose. Root stands at X =
    // 100 and the arm reaches 120 back, so the camera must be at -20.
    Arm->TargetArmLength = 120.0f;
    EXPECT_TRUE(Camera->GetComponentLocation().Equals(FVector(-20, 0, 0), 1e-9)) << Camera->GetComponentLocation();
}

TEST_F(FrameworkTest, ComponentAndActorVisitorsSeeOnlyTheirClassInOrderAndAVisitorCanStopThem)
{
    LoadTestMap();
    AActor* Actor = World()->SpawnActor<AActor>();
    auto* Root = Cast<USceneComponent>(Actor->AddComponentByClass(USceneComponent::StaticClass()));
    auto* FirstBox = Cast<UBoxComponent>(Actor->AddComponentByClass(UBoxComponent::StaticClass()));
    auto* Sphere = Cast<USphereComponent>(Actor->AddComponentByClass(USphereComponent::StaticClass()));
    auto* SecondBox = Cast<UBoxComponent>(Actor->AddComponentByClass(UBoxComponent::StaticClass()));
    ASSERT_TRUE(Root && FirstBox && Sphere && SecondBox);

    std::vector<UPrimitiveComponent*> Primitives;
    // The walk reports true when it ran to its end. The plain scene component is passed over
    // because it is not a primitive, while boxes and the sphere come in the order in which they
    // were added.
    EXPECT_TRUE(Actor->ForEachComponent<UPrimitiveComponent>([&](UPrimitiveComponent* Primitive) { Primitives.push_back(Primitive); }));
    EXPECT_THAT(Primitives, testing::ElementsAre(FirstBox, Sphere, SecondBox));
    std::vector<UBoxComponent*> Boxes;
    EXPECT_FALSE(Actor->ForEachComponent<UBoxComponent>([&](UBoxComponent* Box) {
        Boxes.push_back(Box);
        // Returning false ends the walk after the first box, and the walk passes that on as its
        // own result. A visitor that returns nothing, like the one above, sees all matching
        // components.
        return false;
    }));
    EXPECT_THAT(Boxes, testing::ElementsAre(FirstBox));

    APlayerStart* Start = World()->SpawnActor<APlayerStart>();
    APlayerStart* Doomed = World()->SpawnActor<APlayerStart>();
    World()->DestroyActor(Doomed);
    std::vector<APlayerStart*> Starts;
    World()->ForEachActor<APlayerStart>([&](APlayerStart* Visited) {
        Starts.push_back(Visited);
        if (Visited == Start)
        {
            // Spawning while the walk runs must not extend it, or a visitor that adds an actor of
            // the class it visits might never finish.
            World()->SpawnActor<APlayerStart>(); // for the next walk
        }
    });
    EXPECT_THAT(Starts, testing::Contains(Start));
    EXPECT_THAT(Starts, testing::Not(testing::Contains(Doomed)));
    // The actor spawned after Start was destroyed before the walk, and the one spawned during it
    // has to wait, so Start is the last one visited. The map may hold player starts of its own,
    // which is why only the end of the list is fixed.
    EXPECT_EQ(Starts.back(), Start);
}
