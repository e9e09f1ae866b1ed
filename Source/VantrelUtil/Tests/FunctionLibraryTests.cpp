/*
 * Tests of two static function libraries: text and colour conversion, tag and data lookup, the
 * player's abilities, overlap and teleport queries, and the binding of sequence actors by tag. The
 * pure helpers run without a game; the rest use fixtures with a running world and a player pawn.
 * Where an answer depends on a collision scene or on the source of quest actors, a test double is
 * installed first, and some tests then ask it what it was given. Many tests also pass null or
 * worldless arguments, which have to give an empty answer.
 */
#include "Abilities/GameplayAbility.h"
#include "Abilities/GameplayEffect.h"
#include "Audio/AkAudioType.h"
#include "Cinematic/CinematicCharacter.h"
#include "CollisionSceneDouble.h"
#include "Cinematics/LevelSequence.h"
#include "Content/CurveTable.h"
#include "Core/Log.h"
#include "Framework/Engine.h"
#include "Framework/PlayerController.h"
#include "Framework/PrimitiveComponent.h"
#include "GenericBlueprintFunctionLibrary.h"
#include "Object/ClassRegistration.h"
#include "VantrelBlueprintFunctionLibrary.h"
#include "VantrelCharacterTags.h"
#include "VantrelPlayerTags.h"
#include "VantrelUtilTestTypes.h"

#include <gtest/gtest.h>

// An ability blocked while its owner is dead, and one derived from it.
class UUtilTestAbility : public UGameplayAbility
{
    QS_CLASS(UUtilTestAbility, UGameplayAbility)
public:
    // The derived ability inherits this block, since its construction runs this constructor too.
    UUtilTestAbility() { ActivationBlockedTags.AddTag(TAG_Character_State_Dead); }
};
// Adds nothing but a class of its own, which lets the tests tell a match by base class from a
// match by exact class.
class UUtilTestStrongerAbility : public UUtilTestAbility
{
    QS_CLASS(UUtilTestStrongerAbility, UUtilTestAbility)
};
// An effect whose defaults carry interface data.
class UUtilTestEffect : public UGameplayEffect
{
    QS_CLASS(UUtilTestEffect, UGameplayEffect)
public:
    // Runs for the class default object too, which is where a lookup by class finds the data, as
    // the test makes no instance.
    UUtilTestEffect() { AddComponent<UGameplayEffectUIData>(); }
};
QS_IMPLEMENT_CLASS(UUtilTestAbility, "VantrelUtilTests")
QS_IMPLEMENT_CLASS(UUtilTestStrongerAbility, "VantrelUtilTests")
QS_IMPLEMENT_CLASS(UUtilTestEffect, "VantrelUtilTests")

using Library = UVantrelBlueprintFunctionLibrary;

// --- pure helpers ---

TEST(WorldDistanceToText, ShowsMetresBelowAKilometreAndKilometresFromOneOnAlwaysRoundedUp)
{
    struct FCase
    {
        float Distance;
        const char* Expected;
    };
    // Distances are in centimetres. 99999 is 999.99 m and rounds up to 1000 m, still in metres
    // because the unit follows from the distance before rounding. 123456 is 1.23456 km and rounds
    // up to 1.3, while 120000 is exactly 1.2 and must not become 1.3.
    const FCase Cases[] = {
        {99999.0f, "1000 m"}, {100000.0f, "1 km"}, {123456.0f, "1.3 km"}, {0.0f, "0 m"},
        {50.0f, "1 m"},       {1234.0f, "13 m"},   {5000000.0f, "50 km"}, {120000.0f, "1.2 km"},
        {125000.0f, "1.3 km"}, {120000000000.0f, "1200000 km"},
    };
    for (const FCase& Case : Cases)
    {
        FText Text;
        Library::WorldDistanceToText(Case.Distance, Text);
        EXPECT_EQ(Text.ToString(), Case.Expected) << Case.Distance;
        FText Generic;
        UGenericBlueprintFunctionLibrary::WorldDistanceToText(Case.Distance, Generic);
        EXPECT_EQ(Generic.ToString(), Case.Expected) << Case.Distance;
    }
}

TEST(DoubleToTextCultureInvariant, FormatsWithExactlyTheGivenOptions)
{
    // Both switches are on, giving the plus sign and the thousands separator; two decimals at
    // least and at most turn .5678 into .57.
    EXPECT_EQ(Library::DoubleToTextCultureInvariant(1234.5678, ERoundingMode::HalfToEven, true, true, 1, 10, 2, 2).ToString(), "+1,234.57");
    // -0.5 rounds away from zero to -1 and is then filled up to three whole digits.
    EXPECT_EQ(Library::DoubleToTextCultureInvariant(-0.5, ERoundingMode::HalfFromZero, false, false, 3, 10, 0, 0).ToString(), "-001");
    EXPECT_EQ(Library::DoubleToTextCultureInvariant(2.0, ERoundingMode::ToZero, false, false, 1, 10, 1, 4).ToString(), "2.0");
}

TEST(NavMeshTileEdge, IsTheNearerOfTheHorizontalDistancesToTheTileGrid)
{
    struct FCase
    {
        FVector Location;
        float Expected;
    };
    // The expected values follow from grid lines every 2584 units, with 1292 the middle of a tile.
    // For (3000, 5000) the nearest lines are 2584 and 5168, which are 416 and 168 away, so the
    // answer is 168. Negative coordinates work alike: -2000 lies 584 from -2584. Height does not
    // count.
    const FCase Cases[] = {
        {FVector(1292, 0, 0), 0.0f},     {FVector(1292, 1292, 0), 1292.0f}, {FVector(-100, 500, 0), 100.0f},
        {FVector(3000, 5000, 99999), 168.0f}, {FVector(2584, 1000, 0), 0.0f}, {FVector(-2000, -1500, 0), 584.0f},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_FLOAT_EQ(Library::K2_GetDistanceToNavMeshTileEdge(Case.Location), Case.Expected) << Case.Location;
    }
}

TEST(SquareGate, PullsDiagonalStickInputTowardsTheGateEdges)
{
    struct FCase
    {
        FVector2D Input;
        FVector2D Expected;
    };
    // One factor scales both axes, so the direction stays: 0.312 / 0.6 and 0.416 / 0.8 are both
    // 0.52. Half deflection along one axis gives 0.5 * 0.5 = 0.25. The zero input has to give
    // zero; a NaN from dividing by its length would fail the comparison.
    const FCase Cases[] = {
        {{1, 0}, {1, 0}}, {{0.6, 0.8}, {0.312, 0.416}}, {{0, 0}, {0, 0}}, {{0, -0.5}, {0, -0.25}}, {{1e-9, 0}, {0, 0}},
    };
    for (const FCase& Case : Cases)
    {
        const FVector2D Result = Library::ProjectCircular2DInputToSquareGate(Case.Input);
        EXPECT_NEAR(Result.X, Case.Expected.X, 1e-9) << Case.Input.X << "," << Case.Input.Y;
        EXPECT_NEAR(Result.Y, Case.Expected.Y, 1e-9) << Case.Input.X << "," << Case.Input.Y;
    }
}

TEST(ColourSpaces, ConvertBetweenLinearAndSRGBKeepingAlpha)
{
    // 0.5 lies on the power curve: 1.055 * 0.5^(1/2.4) - 0.055 is about 0.7354. 0.001 is below the
    // limit of 0.0031308, under which the value is just multiplied by 12.92.
    const FLinearColor Encoded = UGenericBlueprintFunctionLibrary::ConvertLinearToSRGB(FLinearColor(0.5f, 0.001f, 1.0f, 0.3f));
    EXPECT_NEAR(Encoded.R, 0.7353569f, 1e-6f);
    EXPECT_NEAR(Encoded.G, 0.01292f, 1e-7f); // the linear segment at the bottom
    EXPECT_NEAR(Encoded.B, 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(Encoded.A, 0.3f);
    const FLinearColor Decoded = UGenericBlueprintFunctionLibrary::ConvertSRGBToLinear(Encoded);
    EXPECT_TRUE(Decoded.Equals(FLinearColor(0.5f, 0.001f, 1.0f, 0.3f), 1e-6f)) << Decoded;
}

TEST(FunctionLibrary, AnswersTheFactsOfTheRunningBuild)
{
    EXPECT_TRUE(Library::IsGameRunning());
    EXPECT_FALSE(Library::IsShippingBuild());
    EXPECT_FALSE(Library::IsSimulateInEditor());
    EXPECT_EQ(UGenericBlueprintFunctionLibrary::GetNetCompatibleChangelist(), 0);
    // With the flag saying that the name is a bool, the leading b is dropped; without it the b is
    // taken as a word.
    EXPECT_EQ(Library::StringToHumanReadable("bCanSprint", true), "Can Sprint");
    EXPECT_EQ(Library::StringToHumanReadable("bCanSprint", false), "B Can Sprint");
}

TEST(FunctionLibrary, LooksTagsUpByNameWithoutReportingMissingOnes)
{
    // Capturing starts before the lookups, so that a report by any of them shows up in the last
    // check.
    FLogCapture Log;
    EXPECT_EQ(Library::GetGameplayTagFromName("Player.IsVampire"), TAG_Player_IsVampire.GetTag());
    EXPECT_EQ(Library::GetGameplayTagFromString("player.isvampire"), TAG_Player_IsVampire.GetTag());
    EXPECT_FALSE(Library::GetGameplayTagFromName("Player.IsWerewolf").IsValid());
    EXPECT_FALSE(Library::GetGameplayTagFromString("").IsValid());
    EXPECT_TRUE(Log.GetLines().empty());
}

TEST(FunctionLibrary, FindsTheInterfaceDataOfAnEffect)
{
    EXPECT_NE(Library::GetUIData(UUtilTestEffect::StaticClass()), nullptr);
    EXPECT_EQ(Library::GetUIData(UGameplayEffect::StaticClass()), nullptr);
    EXPECT_EQ(Library::GetUIData(nullptr), nullptr);
}

TEST(FunctionLibrary, ReadsCurveRowsAtTimeZeroAndLoadsSoundDataAndSetsSelectability)
{
    auto* Table = NewObject<UCurveTable>();
    Table->AddRow("Damage").AddKey(0.0f, 42.0f);
    EXPECT_FLOAT_EQ(Library::GetValueFromCurveTableRowHandle(FCurveTableRowHandle{Table, "Damage"}), 42.0f);
    // Started after the good lookup, so the line found below comes from the missing row, which
    // also reads as 0.
    FLogCapture Log;
    EXPECT_FLOAT_EQ(Library::GetValueFromCurveTableRowHandle(FCurveTableRowHandle{Table, "Missing"}), 0.0f);
    EXPECT_TRUE(Log.Contains("VantrelBlueprintFunctionLibrary"));

    auto* Event = NewObject<UAkAudioEvent>();
    Library::LoadAkEventData(Event);
    Library::LoadAkEventData(nullptr);
    EXPECT_TRUE(Event->IsDataLoaded());

    auto* Component = NewObject<UPrimitiveComponent>();
    Library::SetComponentSelectable(Component, false);
    // The null call asks for the opposite value, and the component has to keep the false it was
    // given.
    Library::SetComponentSelectable(nullptr, true);
    EXPECT_FALSE(Component->IsSelectable());
    // A plain TEST has no fixture to clean up after it, so the objects made here are destroyed by
    // hand.
    DestroyAllObjects();
}

// --- with a running game ---

namespace
{
class FunctionLibraryTest : public FUtilEngineTest
{
protected:
    // A class default object belongs to no world. It is a valid context object and so leads to a
    // different report than null does.
    UObject* NoWorld() const { return GetMutableDefault<UUtilTestEffect>(); }
};
} // namespace

TEST_F(FunctionLibraryTest, ReachesThePlayersAbilitySystemAndItsTags)
{
    EXPECT_EQ(Library::GetPlayerAbilitySystemComponent(World()), PlayerPawn()->AbilitySystem);
    PlayerAbilities().AddLooseGameplayTag(TAG_Character_State_Stun_MothBrood);
    const FGameplayTagContainer Owned = Library::GetPlayerOwnedGameplayTags(World());
    EXPECT_EQ(Owned.Num(), 1);
    EXPECT_TRUE(Owned.HasTagExact(TAG_Character_State_Stun_MothBrood));

    FLogCapture Log;
    EXPECT_EQ(Library::GetPlayerAbilitySystemComponent(nullptr), nullptr);
    EXPECT_TRUE(Library::GetPlayerOwnedGameplayTags(NoWorld()).IsEmpty());
    EXPECT_TRUE(Log.Contains("no world-context object"));
    EXPECT_TRUE(Log.Contains("has no world"));

    World()->GetFirstPlayerController()->UnPossess();
    // Drops the two reports above, so the empty log speaks for the missing pawn alone.
    Log.Clear();
    EXPECT_EQ(Library::GetPlayerAbilitySystemComponent(World()), nullptr);
    EXPECT_TRUE(Log.GetLines().empty()); // a missing pawn is no error
}

TEST_F(FunctionLibraryTest, TellsWhetherThePlayerHasAndCanActivateAnAbility)
{
    EXPECT_FALSE(Library::DoesPlayerHaveAbility(World(), UUtilTestAbility::StaticClass(), false));
    EXPECT_FALSE(Library::CanPlayerActivateAbility(World(), UUtilTestAbility::StaticClass()));
    // Grants the derived class, while the questions below name the base class.
    const FGameplayAbilitySpecHandle Handle = PlayerAbilities().GiveAbility(FGameplayAbilitySpec(UUtilTestStrongerAbility::StaticClass()));

    // A subclass counts; granted is not running.
    EXPECT_TRUE(Library::DoesPlayerHaveAbility(World(), UUtilTestAbility::StaticClass(), false));
    EXPECT_FALSE(Library::DoesPlayerHaveAbility(World(), UUtilTestAbility::StaticClass(), true));
    // Makes the ability count as running without a real activation.
    PlayerAbilities().FindAbilitySpecFromHandle(Handle)->ActiveCount = 1;
    EXPECT_TRUE(Library::DoesComponentHaveAbility(&PlayerAbilities(), UUtilTestAbility::StaticClass(), true));
    EXPECT_FALSE(Library::DoesComponentHaveAbility(nullptr, UUtilTestAbility::StaticClass(), false));

    EXPECT_TRUE(Library::CanPlayerActivateAbility(World(), UUtilTestAbility::StaticClass()));
    // The blocked tag from the ability's constructor now refuses it, although it is still granted.
    PlayerAbilities().AddLooseGameplayTag(TAG_Character_State_Dead);
    EXPECT_FALSE(Library::CanPlayerActivateAbility(World(), UUtilTestAbility::StaticClass()));
    EXPECT_FALSE(Library::CanPlayerActivateAbility(nullptr, UUtilTestAbility::StaticClass()));
}

TEST_F(FunctionLibraryTest, UnlockingChangesTheLevelOfTheExactClassOrGrantsANewSpec)
{
    UAbilitySystemComponent& Abilities = PlayerAbilities();
    Abilities.GiveAbility(FGameplayAbilitySpec(UUtilTestStrongerAbility::StaticClass(), 1));
    // Only a subclass is granted: the base class gets a spec of its own.
    Library::UnlockAbilityOrChangeLevel(&Abilities, UUtilTestAbility::StaticClass(), 3);
    ASSERT_EQ(Abilities.GetActivatableAbilities().size(), 2u);
    const FGameplayAbilitySpec& Granted = Abilities.GetActivatableAbilities()[1];
    EXPECT_EQ(Granted.Ability->GetClass(), UUtilTestAbility::StaticClass());
    EXPECT_EQ(Granted.Level, 3);
    EXPECT_EQ(Granted.InputID, INDEX_NONE);
    EXPECT_EQ(Granted.SourceObject.Get(), &Abilities);

    // This class is already granted, so its spec at index 0 goes from level 1 to 5 in place and
    // the count stays at two.
    Library::UnlockAbilityOrChangeLevel(&Abilities, UUtilTestStrongerAbility::StaticClass(), 5);
    ASSERT_EQ(Abilities.GetActivatableAbilities().size(), 2u);
    EXPECT_EQ(Abilities.GetActivatableAbilities()[0].Level, 5);
    Library::UnlockAbilityOrChangeLevel(nullptr, UUtilTestAbility::StaticClass(), 1);
}

TEST_F(FunctionLibraryTest, FlushesThePlayersKeysOnTheNextTimerTick)
{
    APlayerController* Controller = World()->GetFirstPlayerController();
    const int32 Before = Controller->GetFlushPressedKeysCount();
    Library::FlushPressedKeysNextTick(World());
    EXPECT_EQ(Controller->GetFlushPressedKeysCount(), Before);
    Loop.Tick();
    EXPECT_EQ(Controller->GetFlushPressedKeysCount(), Before + 1);
    // A second tick shows that the flush was scheduled once and does not repeat.
    Loop.Tick();
    EXPECT_EQ(Controller->GetFlushPressedKeysCount(), Before + 1);
}

TEST_F(FunctionLibraryTest, DisplayGammaIsTheEnginesAndFallsBackToTheDefaultWithout)
{
    EXPECT_FLOAT_EQ(UGenericBlueprintFunctionLibrary::GetDisplayGamma(), 2.2f);
    // The engine's field is read directly as well, so that setter and getter cannot pass by
    // agreeing on a value kept elsewhere.
    UGenericBlueprintFunctionLibrary::SetDisplayGamma(1.8f);
    EXPECT_FLOAT_EQ(Engine()->DisplayGamma, 1.8f);
    EXPECT_FLOAT_EQ(UGenericBlueprintFunctionLibrary::GetDisplayGamma(), 1.8f);
}


TEST_F(FunctionLibraryTest, CapsuleOverlapsGiveTheLivingComponentsAndWhetherOneBlocks)
{
    // Shared with the world, so the test can still change the answers and read back the last query
    // after handing it over.
    auto Scene = std::make_shared<FCollisionSceneDouble>();
    World()->SetCollisionScene(Scene);
    AActor* Wall = World()->SpawnActor<AActor>();
    auto* Alive = NewObject<UPrimitiveComponent>(Wall);
    auto* Gone = NewObject<UPrimitiveComponent>(Wall);
    // Each entry is an actor, its component and whether it blocks. The second component is marked
    // as garbage next and has to be left out of the answer.
    Scene->Results = {{Wall, Alive, true}, {Wall, Gone, false}};
    Gone->MarkAsGarbage();

    std::vector<UPrimitiveComponent*> Components{nullptr};
    const bool bBlocking = Library::CapsuleOverlapByChannel(World(), ECollisionChannel::ECC_Pawn, FVector(1, 2, 3), FRotator(0, 90, 0), 34.0f, 88.0f,
                                                             {PlayerPawn()}, Components);
    EXPECT_TRUE(bBlocking);
    EXPECT_EQ(Components, (std::vector<UPrimitiveComponent*>{nullptr, Alive})); // appended to what the caller had
    EXPECT_EQ(Scene->LastChannel, ECollisionChannel::ECC_Pawn);
    EXPECT_EQ(Scene->LastShape.Shape, FCollisionShape::EShape::Capsule);
    EXPECT_FLOAT_EQ(Scene->LastShape.Radius, 34.0f);
    EXPECT_FLOAT_EQ(Scene->LastShape.HalfHeight, 88.0f);
    EXPECT_TRUE(Scene->LastParams.IsIgnored(PlayerPawn()));
    EXPECT_EQ(Scene->LastPosition, FVector(1, 2, 3));

    Components.clear();
    EXPECT_FALSE(Library::CapsuleOverlapByChannel(nullptr, ECollisionChannel::ECC_Pawn, FVector(), FRotator(), 1.0f, 1.0f, {}, Components));
    EXPECT_TRUE(Components.empty());
}

TEST_F(FunctionLibraryTest, TeleportSpotsComeFromTheWorldsSearch)
{
    EXPECT_TRUE(Library::CanFindTeleportSpot(World(), PlayerPawn(), FVector(10, 0, 0), FRotator()));
    EXPECT_EQ(Library::FindTeleportSpot(World(), PlayerPawn(), FVector(10, 0, 0), FRotator()), FVector(10, 0, 0));
    auto Scene = std::make_shared<FCollisionSceneDouble>();
    Scene->Nudge = FVector(0, 0, 40);
    World()->SetCollisionScene(Scene);
    // The double shifts the spot by its nudge, so (10, 0, 0) becomes (10, 0, 40); without the 40
    // the world's search would have been bypassed.
    EXPECT_EQ(Library::FindTeleportSpot(World(), PlayerPawn(), FVector(10, 0, 0), FRotator()), FVector(10, 0, 40));
    Scene->bSpotFree = false;
    EXPECT_FALSE(Library::CanFindTeleportSpot(World(), PlayerPawn(), FVector(10, 0, 0), FRotator()));
    EXPECT_EQ(Library::FindTeleportSpot(nullptr, PlayerPawn(), FVector(10, 0, 0), FRotator()), FVector::ZeroVector());
}

// --- binding sequence actors by tag ---

namespace
{
class BindSequenceTest : public FUtilEngineTest
{
protected:
    void SetUp() override
    {
        FUtilEngineTest::SetUp();
        // The installed source is one global pointer, and Source is a member of this fixture. The
        // previous one is kept for TearDown to put back, or later tests would be left with a
        // pointer to a destroyed object.
        Installed = IQSSequenceActorSource::Get();
        IQSSequenceActorSource::Install(&Source);
        SequenceActor = World()->SpawnActor<ALevelSequenceActor>();
        Sequence = NewObject<ULevelSequence>(SequenceActor);
        Sequence->MovieScene = NewObject<UMovieScene>(Sequence);
        SequenceActor->SetSequence(Sequence);
    }
    void TearDown() override
    {
        IQSSequenceActorSource::Install(Installed);
        FUtilEngineTest::TearDown();
    }
    UMovieScene& Scene() const { return *Sequence->MovieScene; }
    // Each call makes a binding with a new Guid, so binding a tag twice puts two bindings in its
    // group.
    FMovieSceneObjectBindingID Bind(FName Tag)
    {
        const FMovieSceneObjectBindingID Binding{FGuid::NewGuid(), {}};
        Scene().TagBinding(Tag, Binding);
        return Binding;
    }
    // Enters a new actor in the source's list for the tag. The list may name one actor twice,
    // which a test below does on purpose.
    template <typename T = AUtilTestSpeaker>
    T* SpawnRegistered(const FGameplayTag& Tag)
    {
        T* Actor = World()->SpawnActor<T>();
        Source.Registered[Tag].push_back(Actor);
        return Actor;
    }
    // Binding and spawnable share a Guid. Tag goes on the template and not on the binding, so a
    // test can make the two differ.
    AUtilTestTemplateActor* AddSpawnable(UMovieScene& Into, const FMovieSceneObjectBindingID& Binding, const FGameplayTag& Tag, UClass* Definition,
                                         const FVector& Location)
    {
        auto* Template = NewObject<AUtilTestTemplateActor>(&Into);
        Template->QuestTags.AddTag(Tag);
        Template->Definition = Definition;
        Into.Spawnables.push_back({Binding.Guid, "Spawnable", Template, FTransform(Location)});
        return Template;
    }

    FUtilTestSequenceActorSource Source;
    const IQSSequenceActorSource* Installed = nullptr;
    ALevelSequenceActor* SequenceActor = nullptr;
    ULevelSequence* Sequence = nullptr;
    FCinematicModeStateOverrides Params{{}, {nullptr, nullptr}, {}};
};
} // namespace

TEST_F(BindSequenceTest, BindsTaggedGroupsToTheActorsCarryingTheTagAndStoresTheCharactersStates)
{
    const FMovieSceneObjectBindingID First = Bind("Character.Main.Bram");
    const FMovieSceneObjectBindingID Second = Bind("Character.Main.Bram");
    AUtilTestSpeaker* Bram = SpawnRegistered(TAG_Character_Main_Bram);
    AUtilTestSpeaker* Double = SpawnRegistered(TAG_Character_Main_Bram);
    Source.Registered[TAG_Character_Main_Bram].push_back(Bram); // a second quest component of one owner
    auto* Prop = SpawnRegistered<AUtilTestTemplateActor>(TAG_Character_Main_Bram);

    FQSActorsBindingData Data = Library::BindSequenceActorsByTag(SequenceActor, Params);
    for (const FMovieSceneObjectBindingID& Binding : {First, Second})
    {
        const ALevelSequenceActor::FBindingOverride* Override = SequenceActor->FindBindingOverride(Binding);
        ASSERT_NE(Override, nullptr);
        EXPECT_TRUE(Override->bOverridesDefault);
        // The source lists Bram, Double, Bram again and Prop. Bram is bound once all the same,
        // which leaves three actors in the order of their registration.
        ASSERT_EQ(Override->Actors.size(), 3u);
        EXPECT_EQ(Override->Actors[0].Get(), Bram);
        EXPECT_EQ(Override->Actors[2].Get(), Prop);
    }
    // States are stored for each listed entry and not for each binding: Bram is listed twice and
    // stores twice, while Double stores once although there are two bindings.
    EXPECT_EQ(Bram->Stores, 2);
    EXPECT_EQ(Double->Stores, 1);
    EXPECT_EQ(Bram->LastOverrides, &Params); // the parameters are handed through
    EXPECT_EQ(Data.BoundActors.Num(), 4);
    // Four entries still fit in the list's inline storage, so no heap memory is taken.
    EXPECT_FALSE(Data.BoundActors.HasAllocation());
    EXPECT_TRUE(Data.SpawnableTemplates.IsEmpty());

    // Only characters still alive get their states back; the data is emptied either way.
    Double->Destroy();
    // Makes sure Double is really gone when unbinding walks the entries. Bram then gets one
    // restore for each of the two stores.
    CollectGarbage();
    Library::UnbindSequenceActors(Data);
    EXPECT_EQ(Bram->Restores, 2);
    EXPECT_TRUE(Data.BoundActors.IsEmpty());
    EXPECT_TRUE(Data.SpawnableTemplates.IsEmpty());
}

TEST_F(BindSequenceTest, ForTagsNobodyCarriesItRecordsTheMatchingSpawnableTemplates)
{
    UClass* Definition = AUtilTestPawn::StaticClass();
    // All four bindings use one tag, and no actor is registered for it. They differ in what backs
    // them: a spawnable in the root sequence, one in a sub-sequence, one whose template carries
    // another tag, and none at all.
    const FMovieSceneObjectBindingID InRoot = Bind("Character.State.Dead");
    const FMovieSceneObjectBindingID InSub = Bind("Character.State.Dead");
    const FMovieSceneObjectBindingID ChildTagOnly = Bind("Character.State.Dead");
    const FMovieSceneObjectBindingID WithoutSpawnable = Bind("Character.State.Dead");
    AddSpawnable(Scene(), InRoot, TAG_Character_State_Dead, nullptr, FVector(1, 0, 0));
    auto* SubSequence = NewObject<ULevelSequence>(Sequence);
    SubSequence->MovieScene = NewObject<UMovieScene>(SubSequence);
    Scene().SubSequences.push_back(SubSequence);
    AddSpawnable(*SubSequence->MovieScene, InSub, TAG_Character_State_Dead, Definition, FVector(2, 0, 0));
    AddSpawnable(Scene(), ChildTagOnly, TAG_Character_State_Stun_MothBrood, Definition, FVector(3, 0, 0));
    Bind("Not.A.Registered.Tag");

    FLogCapture Log;
    const FQSActorsBindingData Data = Library::BindSequenceActorsByTag(SequenceActor, Params);
    EXPECT_TRUE(Log.GetLines().empty()); // an unknown tag name is skipped silently
    ASSERT_EQ(Data.SpawnableTemplates.Num(), 2);
    EXPECT_EQ(Data.SpawnableTemplates[0].TemplateClass, AUtilTestTemplateActor::StaticClass());
    // A template without a pawn definition is recorded all the same, with null in that place.
    EXPECT_EQ(Data.SpawnableTemplates[0].PawnDefinition, nullptr);
    EXPECT_EQ(Data.SpawnableTemplates[1].PawnDefinition, Definition);
    EXPECT_EQ(Data.SpawnableTemplates[1].BindingTag, FName("Character.State.Dead"));
    // The place is that of the second recorded template, at x = 2, and not of the first, at 1; the
    // one at 3 was not recorded.
    EXPECT_EQ(Data.SpawnTransform.GetLocation(), FVector(2, 0, 0));
    EXPECT_TRUE(Data.BoundActors.IsEmpty());
    EXPECT_TRUE(SequenceActor->GetBindingOverrides().empty());
    (void)WithoutSpawnable;
}

TEST_F(BindSequenceTest, GivesNothingWithoutASequenceActorOrSequence)
{
    Bind("Character.Main.Bram");
    // Registered up front, so that the empty answers that follow come from what is taken away and
    // not from a lack of actors.
    AUtilTestSpeaker* Bram = SpawnRegistered(TAG_Character_Main_Bram);
    EXPECT_TRUE(Library::BindSequenceActorsByTag(nullptr, Params).BoundActors.IsEmpty());
    SequenceActor->SetSequence(nullptr);
    EXPECT_TRUE(Library::BindSequenceActorsByTag(SequenceActor, Params).BoundActors.IsEmpty());
    SequenceActor->SetSequence(Sequence);
    Source.bHasQuestSystem = false;
    EXPECT_TRUE(Library::BindSequenceActorsByTag(SequenceActor, Params).BoundActors.IsEmpty());
    IQSSequenceActorSource::Install(nullptr);
    EXPECT_TRUE(Library::BindSequenceActorsByTag(SequenceActor, Params).BoundActors.IsEmpty());
    // A tag nobody carries and no spawnable: nothing changes.
    IQSSequenceActorSource::Install(&Source);
    Source.bHasQuestSystem = true;
    Source.Registered.clear();
    const FQSActorsBindingData Data = Library::BindSequenceActorsByTag(SequenceActor, Params);
    EXPECT_TRUE(Data.BoundActors.IsEmpty());
    EXPECT_TRUE(Data.SpawnableTemplates.IsEmpty());
    EXPECT_TRUE(SequenceActor->GetBindingOverrides().empty());
    // No call in this test got as far as storing the character's state.
    EXPECT_EQ(Bram->Stores, 0);
}
