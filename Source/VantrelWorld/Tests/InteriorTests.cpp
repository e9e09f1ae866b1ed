/*
 * Tests how interiors are tracked as the player's capsule moves through volumes, and what a volume
 * does with its settings while it plays. Volumes and the old component report entry and exit to
 * the interior subsystem, which keeps the overlapped brushes newest first and announces the data
 * of the front one. The fixture spawns volumes, floors and markers and records those announcements
 * by type name. Recording has to be switched on before the moves a test wants to see. Further
 * tests cover readiness after a load, the move out at nightfall, the choice of settings, the time
 * curves and the post process side.
 */
#include "Core/Log.h"
#include "DoorTestTypes.h"
#include "Framework/BoxComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/CollisionProfile.h"
#include "Framework/World.h"
#include "GameFrameworkDoubles.h"
#include "Interiors/DEPRECATED_InteriorVolumeComponent.h"
#include "Interiors/InteriorSubsystem.h"
#include "Interiors/InteriorVolume.h"
#include "Interiors/InteriorVolumeConfig.h"
#include "SaveSystemDouble.h"

#include <gtest/gtest.h>

namespace
{
// Turns interior data into a word that can be compared. Invalid data gives "none" whatever type it
// holds, so being outside cannot be mistaken for the enum's default value.
FString InteriorTypeName(const FInteriorVolumeData& Data)
{
    return Data.bIsValid ? StaticEnum<EInteriorVolumeType>()->GetNameStringByValue(int64(Data.VolumeType)) : FString("none");
}

// Adds interiors to the door fixture, which supplies the world, the player, the clock and the save
// system double.
class FInteriorTest : public FDoorTest
{
protected:
    // Extends the base fixture's config with the collision profile the interior brushes use. The
    // profile answers queries alone and overlaps pawns while ignoring the other channels listed,
    // so a brush notices a character without stopping it.
    std::map<FString, FString> GetConfig() const override
    {
        std::map<FString, FString> Config = FDoorTest::GetConfig();
        // Assignment, not appending: an "Engine" entry from the base would be replaced.
        Config["Engine"] = "[/Script/Engine.CollisionProfile]\n"
                           "+Profiles=(Name=\"PawnTrigger\",CollisionEnabled=QueryOnly,ObjectTypeName=\"WorldDynamic\",CustomResponses=("
                           "(Channel=\"WorldStatic\",Response=ECR_Ignore),(Channel=\"WorldDynamic\",Response=ECR_Ignore),"
                           "(Channel=\"Pawn\",Response=ECR_Overlap),(Channel=\"Visibility\",Response=ECR_Ignore),(Channel=\"Camera\",Response=ECR_Ignore)))\n";
        return Config;
    }

    void SetUp() override
    {
        // The base setup comes first so that this fixture's config is in place when the profiles
        // are read again below.
        FDoorTest::SetUp();
        // The profiles are read once per process: this fixture's brushes need its own.
        UCollisionProfile::Reload();
    }

    UInteriorSubsystem* Interiors() const { return GameInstance()->GetSubsystem<UInteriorSubsystem>(); }

    // A volume with its own settings of the type, its box of the extent about the place.
    AInteriorVolume* SpawnInterior(const FVector& Location, const FVector& Extent, EInteriorVolumeType Type,
                                   const std::function<void(AInteriorVolume&)>& Configure = {})
    {
        FActorSpawnParameters Params;
        // Begin play is held back until FinishSpawning because the volume settles its
        // ActiveSettings then; extent, type and Configure's changes must all be in by that time.
        Params.bDeferConstruction = true;
        auto* Volume = Cast<AInteriorVolume>(World()->SpawnActor(AInteriorVolume::StaticClass(), FTransform(Location), Params));
        // The extent is half the size on each axis: 100 about x = 1000 reaches from 900 to 1100.
        Volume->BrushComponent->SetBoxExtent(Extent);
        Volume->bUseOverrideSettings = true;
        Volume->OverrideSettings.VolumeType = Type;
        // Runs after the defaults above, so a test can undo them, for example by switching
        // bUseOverrideSettings off again to try the config.
        if (Configure)
        {
            Configure(*Volume);
        }
        Volume->FinishSpawning(FTransform(Location));
        return Volume;
    }

    // A blocking slab 400 by 400 and 20 thick. Location is its centre, so the surface lies 10
    // above it.
    AActor* SpawnFloor(const FVector& Location)
    {
        auto* Floor = World()->SpawnActor<AActor>(AActor::StaticClass(), FTransform(Location));
        auto* Box = Cast<UBoxComponent>(Floor->AddComponentByClass(UBoxComponent::StaticClass()));
        Box->SetBoxExtent(FVector(200, 200, 10));
        // Static and blocking on all channels, so that the search for ground below a kick-out
        // target can hit it.
        Box->SetCollisionObjectType(ECollisionChannel::ECC_WorldStatic);
        Box->SetCollisionResponseToAllChannels(ECollisionResponse::ECR_Block);
        Floor->SetRootComponent(Box);
        // The box joined the actor after the spawn and does not have the spawn transform, so it is
        // placed by hand.
        Box->SetWorldLocation(Location);
        return Floor;
    }

    // An actor that only has a place.
    AActor* SpawnMarker(const FTransform& Transform)
    {
        auto* Marker = World()->SpawnActor<AActor>();
        // An actor takes its transform from its root component, so the root has to exist before
        // SetActorTransform.
        Marker->SetRootComponent(Cast<USceneComponent>(Marker->AddComponentByClass(USceneComponent::StaticClass())));
        Marker->SetActorTransform(Transform);
        return Marker;
    }

    // The topmost type after each announcement, "none" outside every interior.
    void RecordTopmost()
    {
        // The list is shared between the fixture and the lambda, so it stays valid for as long as
        // either of them holds it. A second call begins a new list and leaves the old one to the
        // earlier subscription.
        auto Names = std::make_shared<std::vector<FString>>();
        RecordedTopmost = Names;
        Interiors()->OnTopmostInteriorChanged.AddLambda([Names](const FInteriorVolumeData& Data) { Names->push_back(InteriorTypeName(Data)); });
    }
    // Needs RecordTopmost first, since the pointer is null until then. Returns a copy, which later
    // announcements do not change.
    std::vector<FString> Topmost() const { return *RecordedTopmost; }
    std::shared_ptr<std::vector<FString>> RecordedTopmost;
};

// Asks the subsystem for its present state, where Topmost() gives the history of announcements.
FString TopmostName(const UInteriorSubsystem& Interiors) { return InteriorTypeName(Interiors.GetTopmostInteriorData()); }
} // namespace

TEST_F(FInteriorTest, TheNewestInteriorIsTopmostAndLeavingItGivesTheOneAroundItThenNone)
{
    // The cave spans x from -500 to 500 and the mine from 200 to 400, so the mine lies wholly
    // inside the cave along x and x = 300 is in both.
    SpawnInterior(FVector(0, 0, 0), FVector(500, 500, 300), EInteriorVolumeType::Cave);
    SpawnInterior(FVector(300, 0, 0), FVector(100, 100, 300), EInteriorVolumeType::Mines);
    // The player begins outside both boxes and recording starts afterwards, so the four moves
    // below account for all the entries.
    auto* Player = SpawnPlayer(FVector(-2000, 0, 0), false);
    RecordTopmost();
    int32 Changed = 0;
    Interiors()->OnInteriorChangedDelegate.AddLambda([&Changed](const FInteriorVolumeData&) { ++Changed; });

    // Entering at 0 gives Cave; 300 adds Mines on top; back at 0 the mine is left and the cave,
    // never left, is topmost again; -2000 leaves the last one. That is one announcement for each
    // move.
    for (const FVector& Spot : {FVector(0, 0, 0), FVector(300, 0, 0), FVector(0, 0, 0), FVector(-2000, 0, 0)})
    {
        Player->SetActorLocation(Spot);
    }
    EXPECT_EQ(Topmost(), (std::vector<FString>{"Cave", "Mines", "Cave", "none"}));
    EXPECT_EQ(Changed, 4) << "both notifications carry every change";
    EXPECT_FALSE(Interiors()->IsInInterior());
    EXPECT_TRUE(Interiors()->OverlappedInteriors.empty());
    EXPECT_TRUE(Interiors()->InteriorData.empty());

    auto* Npc = SpawnStandingCharacter<ACharacter>(FVector(-2000, 0, 0));
    // Stands in the cave like the player did, yet adds no fifth entry.
    Npc->SetActorLocation(FVector(0, 0, 0));
    EXPECT_EQ(Topmost().size(), 4u) << "only the player's capsule enters";
}

TEST_F(FInteriorTest, ABrushEnteredAgainMovesToTheFrontAndOneWithoutDataIsNoInterior)
{
    auto* Cave = SpawnInterior(FVector(5000, 0, 0), FVector(50, 50, 50), EInteriorVolumeType::Cave);
    auto* Mine = SpawnInterior(FVector(7000, 0, 0), FVector(50, 50, 50), EInteriorVolumeType::Mines);
    UInteriorSubsystem& Subsystem = *Interiors();
    // The subsystem is driven directly and there is no player here, so the order of entries is
    // exactly the order of these calls. Cave, Mine, Cave must end as two entries with Cave in
    // front.
    Subsystem.EnterInterior(*Cave->BrushComponent, Cave->ActiveSettings);
    Subsystem.EnterInterior(*Mine->BrushComponent, Mine->ActiveSettings);
    Subsystem.EnterInterior(*Cave->BrushComponent, Cave->ActiveSettings);
    ASSERT_EQ(Subsystem.OverlappedInteriors.size(), 2u) << "listed once";
    EXPECT_EQ(TopmostName(Subsystem), "Cave");
    // A repeated entry is not counted: the cave was entered twice and a single exit removes it.
    Subsystem.LeaveInterior(*Cave->BrushComponent);
    EXPECT_EQ(TopmostName(Subsystem), "Mines") << "one exit leaves it";

    // Empties the data but not the list of overlapped brushes, so the mine is still in front with
    // nothing stored for it.
    Subsystem.InteriorData.clear();
    EXPECT_EQ(TopmostName(Subsystem), "none") << "a front brush without data reads as no interior";

    // Entering again stores the data anew. Mine then Cave leaves the cave on top for the two
    // destructions below.
    Subsystem.EnterInterior(*Mine->BrushComponent, Mine->ActiveSettings);
    Subsystem.EnterInterior(*Cave->BrushComponent, Cave->ActiveSettings);
    RecordTopmost();
    // Destroying a volume takes its brush off the list. Here the topmost interior stays the cave,
    // so listeners hear nothing; destroying the cave next empties the list and announces "none".
    Mine->Destroy();
    EXPECT_TRUE(Topmost().empty()) << "the end of play of an interior below the top announces nothing";
    Cave->Destroy();
    EXPECT_EQ(Topmost(), (std::vector<FString>{"none"}));
}

TEST_F(FInteriorTest, AFinishedLoadReportsTheInteriorThePlayerStandsInOnceReady)
{
    // The player stands at the origin before the volume exists, so no movement can report the
    // entry. It has to come from the end of the load.
    auto* Player = SpawnPlayer(FVector(0, 0, 0), false);
    // Streamed in around the player before the load ends: it waits for the subsystem.
    SpawnInterior(FVector(0, 0, 0), FVector(300, 300, 300), EInteriorVolumeType::Habitat);
    ASSERT_FALSE(Interiors()->IsReady());
    ASSERT_FALSE(Interiors()->IsInInterior());
    RecordTopmost();
    std::vector<FString> Order;
    Interiors()->OnInteriorSubsystemReady.AddLambda([&] { Order.push_back("ready"); });

    // The load's end makes the subsystem ready, upon which the waiting volume reports the player
    // inside it. One brush is listed although two announcements are made, so a listener must cope
    // with the same interior twice in a row.
    SaveSystem()->GameLoaded.Broadcast("Slot");
    EXPECT_TRUE(Interiors()->IsReady());
    EXPECT_EQ(Order, std::vector<FString>{"ready"});
    EXPECT_EQ(Interiors()->OverlappedInteriors.size(), 1u);
    EXPECT_EQ(TopmostName(*Interiors()), "Habitat");
    EXPECT_EQ(Topmost(), (std::vector<FString>{"Habitat", "Habitat"})) << "the volume's entry, then the subsystem's own announcement";

    // A map change takes the readiness back before the new map's volumes arrive.
    GameInstance()->GetEngine()->OnPreLoadMap.Broadcast("/Game/Maps/Empty");
    EXPECT_FALSE(Interiors()->IsReady());
    Player->SetActorLocation(FVector(-2000, 0, 0));
    EXPECT_FALSE(Interiors()->IsInInterior());
}

TEST_F(FInteriorTest, AtNightfallThePlayerIsPutOnTheFloorUnderTheKickOutTarget)
{
    // One nightfall or daybreak with the player inside the interior, varying the target, the
    // floor, the interior's own switch and the phase.
    struct FCase
    {
        const char* Name;
        bool bTarget;
        bool bFloor;
        bool bKickOut;
        EDayPhase Phase;
        // Where the player's feet end up (the capsule's centre is its half-height above).
        FVector ExpectedFeet;
        // Whether the player is put at the target, in which case the target's rotation is taken
        // over too.
        bool bMoved;
    };
    const FVector Inside(0, 0, 0);
    // The target hangs 490 above the floor's surface, so a player on the floor shows that the
    // ground was searched for and the target's height was not simply used.
    const FVector Target(3000, 0, 500);
    // The floor's top at 10.
    const FCase Cases[] = {
        {"on the floor under the target", true, true, true, EDayPhase::Night, FVector(3000, 0, 10), true},
        {"no floor within reach", true, false, true, EDayPhase::Night, Target, true},
        {"no target", false, true, true, EDayPhase::Night, Inside, false},
        {"the interior lets the player stay", true, true, false, EDayPhase::Night, Inside, false},
        {"daybreak", true, true, true, EDayPhase::Day, Inside, false},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        AActor* Floor = Case.bFloor ? SpawnFloor(FVector(3000, 0, 0)) : nullptr;
        // Spawned for each case, even the one without a target; there the volume just isn't told
        // about it.
        auto* Marker = SpawnMarker(FTransform(FRotator(0, 90, 0), Target));
        auto* Home = SpawnInterior(Inside, FVector(300, 300, 300), EInteriorVolumeType::Interior, [&](AInteriorVolume& V) {
            V.OverrideSettings.bKickOutPlayerAtNight = Case.bKickOut;
            if (Case.bTarget)
                V.KickOutTarget = Marker;
        });
        auto* Player = SpawnPlayer(FVector(-2000, 0, 0), false);
        // Moved in from outside, so that the capsule's overlap with the volume begins and the
        // interior counts the player as inside.
        Player->SetActorLocation(Inside);
        Clock()->PhaseChanged.Broadcast(Case.Phase);
        // The half-height is added where the player was set down on the floor: feet at 10 put the
        // capsule's centre at 10 plus the half-height. With no floor found the actor's centre goes
        // to the target itself, and a player left alone stays at the origin, so both compare
        // without it.
        const double HalfHeight = Case.bFloor && Case.bMoved ? Player->GetCapsuleComponent()->GetScaledCapsuleHalfHeight() : 0.0;
        const FVector Expected = Case.ExpectedFeet + FVector(0, 0, HalfHeight);
        // The tolerance of 1.5 units leaves room for a small gap between capsule and floor.
        EXPECT_NEAR(FVector::Dist(Player->GetActorLocation(), Expected), 0.0, 1.5) << Player->GetActorLocation();
        if (Case.bMoved)
        {
            EXPECT_NEAR(Player->GetActorRotation().Yaw, 90.0, 0.01) << "turned as the target is";
        }
        // All cases use the same places, so what one leaves behind would overlap or block in the
        // next. The step of zero length passes no game time.
        Player->Destroy();
        Home->Destroy();
        Marker->Destroy();
        if (Floor)
            Floor->Destroy();
        Step(0.0f);
    }
}

TEST_F(FInteriorTest, TheSettingsInForceComeFromTheConfigOrTheOverrideAndMissingBothIsReported)
{
    auto* Config = NewObject<UInteriorVolumeConfig>(GameInstance());
    Config->InteriorVolumeData.VolumeType = EInteriorVolumeType::Elderwake;
    auto* Marker = SpawnMarker(FTransform());
    {
        // The capture lives in its own block, so the later one that looks for the same message
        // begins after this one has ended.
        FLogCapture Log;
        // Cave is the type put into the override settings; with the override off the config's
        // Elderwake must win.
        auto* FromConfig = SpawnInterior(FVector(), FVector(10, 10, 10), EInteriorVolumeType::Cave, [&](AInteriorVolume& V) {
            V.bUseOverrideSettings = false;
            V.InteriorConfig = Config;
            V.KickOutTarget = Marker;
        });
        EXPECT_EQ(FromConfig->ActiveSettings.VolumeType, EInteriorVolumeType::Elderwake);
        EXPECT_TRUE(FromConfig->ActiveSettings.InteriorFogSettings.bIsInteriorFogOverride) << "the config's fog takes over";
        // The target is set on the placed volume and not in the config, and has to reach the
        // settings in force all the same.
        EXPECT_EQ(FromConfig->ActiveSettings.KickOutTargetActor.Get(), Marker);
        EXPECT_FALSE(Log.Contains("No interior config set"));
    }
    // A config is present but the override stays on, so the config's type and its fog flag must
    // both stay out.
    auto* Overridden = SpawnInterior(FVector(), FVector(10, 10, 10), EInteriorVolumeType::Cave, [&](AInteriorVolume& V) { V.InteriorConfig = Config; });
    EXPECT_EQ(Overridden->ActiveSettings.VolumeType, EInteriorVolumeType::Cave);
    EXPECT_FALSE(Overridden->ActiveSettings.InteriorFogSettings.bIsInteriorFogOverride);

    FLogCapture Log;
    // Neither source is chosen: override off and no config. The volume still gets usable settings
    // and logs the message, so a forgotten config does not leave it empty.
    auto* Bare = SpawnInterior(FVector(), FVector(10, 10, 10), EInteriorVolumeType::Mines, [&](AInteriorVolume& V) { V.bUseOverrideSettings = false; });
    EXPECT_EQ(Bare->ActiveSettings.VolumeType, EInteriorVolumeType::Mines) << "falls back to its own settings";
    EXPECT_TRUE(Log.Contains("No interior config set, falling back to default"));
    EXPECT_EQ(AInteriorVolume::MissingConfigText().ToString(), "No interior config set, falling back to default");
}

TEST_F(FInteriorTest, TheCurvesFollowTheHourOnlyWhenSwitchedOnAndWriteBackIntoTheSharedConfig)
{
    auto* Config = NewObject<UInteriorVolumeConfig>(GameInstance());
    // A reference into the config, so the keys added below are seen by both volumes spawned from
    // it.
    FInteriorVolumePostProcessCurve& Curves = Config->InteriorVolumeData.PostProcessCurveSettings;
    Curves.bUseIntensityCurve = true;
    Curves.IntensityCurve.EditorCurveData.AddKey(0.0f, 0.0f);
    // Rises evenly from 0 at hour 0 to 2.4 at hour 24, or 0.1 an hour: 12:00 reads 1.2 and 18:30
    // reads 1.85.
    Curves.IntensityCurve.EditorCurveData.AddKey(24.0f, 2.4f);
    Curves.bUseWhiteTempCurve = true;
    // A curve with a single key has the same value at all hours, here 5000.
    Curves.WhiteTempCurve.EditorCurveData.AddKey(0.0f, 5000.0f);
    // Three whole days plus twelve hours: the days must drop out and leave an hour of 12, not 84.
    Clock()->MoveClockTo(GameTime::MsPerDay * 3 + GameTime::ToMilliseconds(12, 0, 0));
    auto Spawn = [&](bool bFromCurve) {
        return SpawnInterior(FVector(), FVector(10, 10, 10), EInteriorVolumeType::Cave, [&](AInteriorVolume& V) {
            V.bUseOverrideSettings = false;
            V.InteriorConfig = Config;
            V.bUsePostProcessSettingsFromCurve = bFromCurve;
        });
    };

    // Checked before the second volume exists, because that one writes its curve values into the
    // config they share.
    auto* Still = Spawn(false);
    Still->SetTime(6.0f);
    EXPECT_EQ(Still->TimeOfDay, 0.0f);
    EXPECT_FALSE(Still->ActiveSettings.PostProcessSettings.bOverride_BloomIntensity) << "curves off: the time changes nothing";

    auto* Following = Spawn(true);
    EXPECT_NEAR(Following->TimeOfDay, 12.0f, 1e-3) << "the hour of the game's day at begin play";
    EXPECT_NEAR(Following->ActiveSettings.PostProcessSettings.BloomIntensity, 1.2f, 1e-4);
    EXPECT_TRUE(Following->ActiveSettings.PostProcessSettings.bOverride_BloomIntensity);
    EXPECT_EQ(Following->ActiveSettings.PostProcessSettings.WhiteTemp, 5000.0f);
    // Moving the clock is enough, with no call to SetTime: the following volume hears the change
    // itself, and 18:30 becomes 18.5. The still one keeps its 0.
    Clock()->MoveClockTo(GameTime::MsPerDay * 4 + GameTime::ToMilliseconds(18, 30, 0));
    EXPECT_NEAR(Following->TimeOfDay, 18.5f, 1e-3);
    EXPECT_NEAR(Following->ActiveSettings.PostProcessSettings.BloomIntensity, 1.85f, 1e-4);
    EXPECT_NEAR(Config->InteriorVolumeData.PostProcessSettings.BloomIntensity, 1.85f, 1e-4) << "the shared config carries the last values";
    // The clock's changes pass by a volume with its curves off, just as the direct SetTime did.
    EXPECT_EQ(Still->TimeOfDay, 0.0f);
}

TEST_F(FInteriorTest, AVolumeIsABoundedPostProcessVolumeOfItsWorldWhileItPlays)
{
    auto* Volume = SpawnInterior(FVector(1000, 0, 0), FVector(100, 100, 100), EInteriorVolumeType::Cave, [](AInteriorVolume& V) {
        V.Priority = 3.0f;
        V.BlendRadius = 50.0f;
        V.BlendWeight = 0.5f;
        V.OverrideSettings.PostProcessSettings.bOverride_WhiteTemp = true;
        V.OverrideSettings.PostProcessSettings.WhiteTemp = 4000.0f;
    });
    auto* Low = SpawnInterior(FVector(1000, 0, 0), FVector(100, 100, 100), EInteriorVolumeType::Cave);
    ASSERT_EQ(World()->GetPostProcessVolumes().size(), 2u);
    // Low was spawned second but comes first, so the world's list goes by priority and not by
    // order of arrival.
    EXPECT_EQ(World()->GetPostProcessVolumes().front(), static_cast<IInterface_PostProcessVolume*>(Low)) << "lower priorities first";
    const FPostProcessVolumeProperties Properties = Volume->GetProperties();
    EXPECT_EQ(Properties.Settings->WhiteTemp, 4000.0f);
    EXPECT_EQ(Properties.Priority, 3.0f);
    EXPECT_EQ(Properties.BlendRadius, 50.0f);
    EXPECT_EQ(Properties.BlendWeight, 0.5f);
    EXPECT_TRUE(Properties.bIsEnabled);
    EXPECT_FALSE(Properties.bIsUnbound);
    float Distance = 0.0f;
    EXPECT_TRUE(Volume->EncompassesPoint(FVector(1000, 0, 0), 0.0f, &Distance));
    EXPECT_EQ(Distance, 0.0f);
    // The box ends at x = 1100, so 1140 is 40 outside it. A radius of exactly 40 still counts as
    // inside and the distance is reported.
    EXPECT_TRUE(Volume->EncompassesPoint(FVector(1140, 0, 0), 40.0f, &Distance));
    EXPECT_NEAR(Distance, 40.0f, 1e-3);
    // One less than the distance fails, even though the volume's BlendRadius is 50: the radius
    // passed in decides. The distance pointer may be null.
    EXPECT_FALSE(Volume->EncompassesPoint(FVector(1140, 0, 0), 39.0f, nullptr));
    Volume->Destroy();
    EXPECT_EQ(World()->GetPostProcessVolumes().size(), 1u);
}

TEST_F(FInteriorTest, TheOldInteriorComponentReportsThroughItsParentShape)
{
    auto* House = World()->SpawnActor<AActor>(AActor::StaticClass(), FTransform(FVector(0, 0, 0)));
    auto* Shape = Cast<UBoxComponent>(House->AddComponentByClass(UBoxComponent::StaticClass()));
    House->SetRootComponent(Shape);
    Shape->SetBoxExtent(FVector(200, 200, 200));
    // The profile from this fixture's config; it makes the shape overlap pawns, which is where the
    // component's reports come from.
    Shape->SetCollisionProfileName(FName("PawnTrigger"));
    auto* Old = NewObject<UDEPRECATED_InteriorVolumeComponent>(House);
    Old->bUseOverrideSettings = true;
    Old->OverrideSettings.VolumeType = EInteriorVolumeType::Slot1;
    // Attached before BeginPlay, by which time the component must be able to find the shape above
    // it; ParentShape is checked right after.
    Old->SetupAttachment(Shape);
    Old->RegisterComponent();
    Old->BeginPlay();
    ASSERT_EQ(Old->ParentShape, Shape);
    EXPECT_EQ(Old->ActiveSettings.VolumeType, EInteriorVolumeType::Slot1);
    auto* Player = SpawnPlayer(FVector(-2000, 0, 0), false);

    // The player crosses the shape and not the component, which has no volume of its own to enter.
    Player->SetActorLocation(FVector(0, 0, 0));
    EXPECT_EQ(TopmostName(*Interiors()), "Slot1");
    EXPECT_TRUE(Old->GetProperties().bIsEnabled);
    // Hiding affects the blending alone. The overlap goes on being tracked, so walking out below
    // still ends the interior.
    House->SetActorHiddenInGame(true);
    EXPECT_FALSE(Old->GetProperties().bIsEnabled) << "a hidden owner blends nothing in";
    Player->SetActorLocation(FVector(-2000, 0, 0));
    EXPECT_FALSE(Interiors()->IsInInterior());
}
