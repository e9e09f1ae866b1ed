// The HUD's compass: its strip geometry as pure rules, then a compass over the mappin double and the combat double:
// pins made visible and hidden by range, area, astral state and tracking, the pool, the world markers and the modes.
#include "EngineTestFixture.h"
#include "GameFrameworkDoubles.h"
#include "MappinInstance.h"
#include "FactsDB.h"
#include "ActorStubDoubles.h"
#include "OstraAIBoard.h"
#include "OstraAIStub.h"
#include "OstraAIDef.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "QuestSystemInterface.h"
#include "ServiceDoubles.h"
#include "VantrelEffectTags.h"
#include "Subsystems/CombatSubsystem.h"
#include "UISystem/UIManagerSubsystem.h"
#include "UISystem/Widgets/CompassHeadingWidget.h"
#include "UISystem/Widgets/CompassPinWidget.h"
#include "UISystem/Widgets/CompassWidget.h"
#include "UISystem/Widgets/MappinWidget.h"
#include "AllocationCounter.h"
#include "Core/ConsoleManager.h"
#include "Framework/LocalPlayer.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "UI/CanvasPanel.h"
#include "UI/CanvasPanelSlot.h"
#include "UI/WidgetTree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

// Plays the designer: keeps every mode it is told of, and ticks on demand.
class UCompassTestWidget : public UCompassWidget
{
    QS_CLASS(UCompassTestWidget, UCompassWidget)
public:
    // Tests change the doubles first and then call this, because the compass takes up most of
    // those changes in its tick. The default geometry and the thirtieth of a second stand in for a
    // real frame.
    void TickNow() { NativeTick(FGeometry(), 1.0f / 30.0f); }
    // Grows in the order the compass reports its modes. Nothing here empties it, so a test clears
    // it just before the step it checks, or it would also see the modes reported while the compass
    // was being set up.
    std::vector<ECompassMode> Modes;

protected:
    void BP_OnCompassModeUpdated(ECompassMode Mode) override { Modes.push_back(Mode); }
};
QS_IMPLEMENT_CLASS(UCompassTestWidget, "VantrelUITests")

namespace
{
TEST(CompassGeometryTest, DirectionsMapToTheStripAsOneTable)
{
    struct FCase
    {
        FVector Direction;
        float Expected;
    };
    // The strip runs from 0 to 1 with +X at 0.5, and a full turn is its whole length: +Y is a
    // quarter turn on at 0.75, -Y a quarter turn back at 0.25. Z plays no part while there is a
    // horizontal direction. A purely vertical vector has none and reads 0.75, and -X lands on the
    // end 1.0, not on 0.0.
    for (const FCase& Case : {FCase{{1, 0, 7}, 0.5f}, FCase{{0, -1, -3}, 0.25f}, FCase{{-1, 0, 0}, 1.0f}, FCase{{0, 0, 5}, 0.75f}, FCase{{0, 1, 0}, 0.75f},
                              FCase{{3, 0, 0}, 0.5f}, FCase{{0, -3, 0}, 0.25f}})
    {
        SCOPED_TRACE(testing::Message() << Case.Direction.X << "," << Case.Direction.Y << "," << Case.Direction.Z);
        EXPECT_NEAR(UCompassWidget::DirectionVectorToCompassYaw(Case.Direction), Case.Expected, 1e-6f);
    }
    // Both components are non-zero here, so a missing normalisation would show in a way the axis
    // cases of length 3 need not reveal.
    const FVector Long(3.0 / std::sqrt(2.0), -3.0 / std::sqrt(2.0), 0.0);
    EXPECT_NEAR(UCompassWidget::DirectionVectorToCompassYaw(Long), UCompassWidget::DirectionVectorToCompassYaw(Long / 3.0), 1e-6f)
        << "a vector of length 3 reads as its unit vector";
}

TEST(CompassGeometryTest, FacingPlusXAPinAheadIsCentredAndOneBehindSitsAtTheInvisibleEdge)
{
    // The pin position takes the complement of the strip value the view direction has. Facing +X
    // that is 1 - 0.5 = 0.5, which leaves a pin straight ahead in the centre.
    const float Yaw = 1.0f - UCompassWidget::DirectionVectorToCompassYaw(FVector(1, 0, 0));
    EXPECT_NEAR(UCompassWidget::ComputePinPosition(FVector(0, 0, 0), FVector(500, 0, 0), Yaw), 0.5, 1e-6);
    // Straight behind is the seam of the strip, where 0 and 1 are the same direction. Rounding may
    // pick either end, so both are accepted, and the fade has to be exactly zero at whichever
    // comes out.
    const double Behind = UCompassWidget::ComputePinPosition(FVector(0, 0, 0), FVector(-500, 0, 0), Yaw);
    EXPECT_TRUE(std::abs(Behind) < 1e-6 || std::abs(Behind - 1.0) < 1e-6) << Behind;
    EXPECT_EQ(UCompassElementWidget::EdgeFade(Behind), 0.0f);
}

TEST(CompassGeometryTest, TheEdgeFadeIsFullToAThirdAndGoneBeyondFiftyFivePercent)
{
    struct FCase
    {
        // Distance from the centre as a share of half the strip: 0 is the centre, 1 an end. It
        // becomes a position as 0.5 ± D/2, so 0.3 stands for 0.65 and 0.35.
        double D;
        float Alpha;
    };
    // Opacity stays 1 up to 0.3 and is 0 from 0.55 on. The case 0.425 is the midpoint of that
    // band, (0.55 - 0.425) / 0.25 = 0.5, and so expects half opacity.
    for (const FCase& Case : {FCase{0.0, 1.0f}, FCase{0.3, 1.0f}, FCase{0.425, 0.5f}, FCase{0.55, 0.0f}, FCase{0.8, 0.0f}, FCase{1.0, 0.0f}})
    {
        SCOPED_TRACE(Case.D);
        EXPECT_NEAR(UCompassElementWidget::EdgeFade(0.5 + Case.D / 2.0), Case.Alpha, 1e-5f) << "right of the centre";
        EXPECT_NEAR(UCompassElementWidget::EdgeFade(0.5 - Case.D / 2.0), Case.Alpha, 1e-5f) << "left of the centre";
    }
    // NaN fails every ordered comparison, so a plain range check could let it through into the
    // widget's opacity. The result must be a real zero.
    EXPECT_EQ(UCompassElementWidget::EdgeFade(std::nan("")), 0.0f) << "no place, no opacity";
}

// Runs a real compass widget over doubles of the mappin, combat and quest systems. A test fills
// the doubles' tables, tells the compass about a pin with AddPin, ticks, and then reads the stubs
// and widgets the compass holds.
class CompassTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The doubles go in before the base SetUp, since the subsystems are fetched straight after
        // it and cast to the double types. With other implementations in place the casts would
        // give null and the two asserts would stop the test.
        FServiceDoubles::Install({UTestMappins::StaticClass(), UTestCombat::StaticClass(), UTestQuestSystem::StaticClass()},
                                 {UMappinSystemInterface::StaticClass(), UCombatSubsystem::StaticClass(), UQuestSystemInterface::StaticClass()});
        FEngineTest::SetUp();
        Controller = World()->GetFirstPlayerController();
        // With zero rotation the view looks along +X, so an offset of (1000, 0, 0) is dead ahead
        // and expected at 0.5. The positions checked in the tests rest on this.
        Controller->SetControlRotation(FRotator(0.0, 0.0, 0.0));
        Mappins = Cast<UTestMappins>(GameInstance()->GetSubsystem<UMappinSystemInterface>());
        Combat = Cast<UTestCombat>(World()->GetSubsystem<UCombatSubsystem>());
        ASSERT_NE(Mappins, nullptr);
        ASSERT_NE(Combat, nullptr);
        // Two kinds are shown and one is hidden for every test. MainQuest is not set here, so a
        // test that uses it switches it on itself.
        Mappins->ConfigRows[EMappinType::Village].bVisibleInCompass = true;
        Mappins->ConfigRows[EMappinType::User].bVisibleInCompass = true;
        Mappins->ConfigRows[EMappinType::House].bVisibleInCompass = false;
    }

    void TearDown() override
    {
        // Reverse of SetUp: the engine side is taken down while the doubles are still installed,
        // and only then are they removed.
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }

    // Builds by hand the widget tree a designer would supply, puts the compass on screen and ticks
    // it once. The default share of 1 leaves the whole strip to tracked pins, while 0.8 holds them
    // between 0.1 and 0.9.
    UCompassTestWidget* MakeCompass(float ClampShare = 1.0f)
    {
        auto* Compass = CreateWidget<UCompassTestWidget>(Controller);
        Compass->WidgetTree = NewObject<UWidgetTree>(Compass);
        auto* Root = NewObject<UCanvasPanel>(Compass->WidgetTree, nullptr, FName("Root"));
        Compass->PinContainer = NewObject<UCanvasPanel>(Compass->WidgetTree, nullptr, FName("PinContainer"));
        Compass->SpatialPinContainer = NewObject<UCanvasPanel>(Compass->WidgetTree, nullptr, FName("SpatialPinContainer"));
        Root->AddChild(Compass->PinContainer);
        Root->AddChild(Compass->SpatialPinContainer);
        Compass->WidgetTree->RootWidget = Root;
        Compass->HeadingWidgetClass = UCompassHeadingWidget::StaticClass();
        Compass->MapPinWidgetClass = UCompassPinWidget::StaticClass();
        Compass->ClampedMappinPositionPercentage = ClampShare;
        // The containers, widget classes and clamp share are all in place before this call. The
        // tests find the headings and the first 32 pool widgets present as soon as MakeCompass
        // returns, so whatever they need, such as the manager's directions, has to be set before
        // calling it.
        Compass->AddToViewport(0);
        Compass->TickNow();
        return Compass;
    }
    // A pin of the double at an offset from the compass's view.
    FMappinInstanceId Pin(uint64 Value, EMappinType Type, const FVector& Offset, const UCompassWidget& Compass)
    {
        // Only the double's tables are filled here. The compass hears of the pin when the test
        // calls AddPin, and the same value is the key for its type, location and range.
        const FMappinInstanceId Id{Value};
        Mappins->PinTypes[Value] = Type;
        Mappins->PinLocations[Value] = Compass.GetViewLocation() + Offset;
        return Id;
    }
    // Null means either that the compass has no stub for the id or that its stub holds no widget
    // at the moment. A test that has to tell the two apart looks into GetPinStubs itself.
    static UCompassPinWidget* Shown(const UCompassWidget& Compass, FMappinInstanceId Id, bool bSpatial = false)
    {
        // The stubs are keyed by a signed 64-bit number while the id holds an unsigned one, hence
        // the cast.
        const auto Found = Compass.GetPinStubs().find(int64(Id.Value));
        if (Found == Compass.GetPinStubs().end())
        {
            return nullptr;
        }
        return Cast<UCompassPinWidget>((bSpatial ? Found->second.Stub.SpatialWidget : Found->second.Stub.CompassWidget).Get());
    }
    // The strip position is stored as the slot's horizontal minimum anchor. The widget must sit in
    // a canvas panel, because the cast result is used without a check.
    static double AnchorOf(const UWidget& Widget) { return Cast<UCanvasPanelSlot>(Widget.Slot)->GetAnchors().Minimum.X; }

    APlayerController* Controller = nullptr;
    UTestMappins* Mappins = nullptr;
    UTestCombat* Combat = nullptr;
};

TEST_F(CompassTest, APinAheadIsCentredOneBehindFadesOutAndATrackedOneBehindIsHeldInsideTheClampedShare)
{
    // A share of 0.8 leaves (1 - 0.8) / 2 = 0.1 free at each end, which is where the 0.1 and 0.9
    // expected below come from.
    UCompassTestWidget* Compass = MakeCompass(0.8f);
    const FMappinInstanceId Ahead = Pin(1, EMappinType::Village, FVector(1000, 0, 0), *Compass);
    const FMappinInstanceId Behind = Pin(2, EMappinType::Village, FVector(-1000, 0, 0), *Compass);
    // The small Y offset moves this pin a hair off the seam straight behind. The check still
    // accepts either end of the clamped range.
    const FMappinInstanceId Tracked = Pin(3, EMappinType::Village, FVector(-1000, 0.001, 0), *Compass);
    Mappins->TrackedPin = Tracked;
    for (const FMappinInstanceId Id : {Ahead, Behind, Tracked})
    {
        Compass->AddPin(Id, EMappinType::Village, EMappinState::Regular, true, Mappins->PinLocations[Id.Value]);
    }
    Compass->TickNow();
    ASSERT_NE(Shown(*Compass, Ahead), nullptr);
    EXPECT_NEAR(AnchorOf(*Shown(*Compass, Ahead)), 0.5, 1e-6);
    EXPECT_FLOAT_EQ(Shown(*Compass, Ahead)->GetRenderOpacity(), 1.0f);
    ASSERT_NE(Shown(*Compass, Behind), nullptr);
    // An untracked pin behind the player keeps its widget and is merely transparent. This differs
    // from a pin out of range, which has no widget at all.
    EXPECT_EQ(Shown(*Compass, Behind)->GetRenderOpacity(), 0.0f);
    ASSERT_NE(Shown(*Compass, Tracked), nullptr);
    const double Clamped = AnchorOf(*Shown(*Compass, Tracked));
    EXPECT_TRUE(std::abs(Clamped - 0.1) < 1e-6 || std::abs(Clamped - 0.9) < 1e-6) << Clamped;
    EXPECT_EQ(Cast<UCanvasPanelSlot>(Shown(*Compass, Tracked)->Slot)->GetZOrder(), 50000) << "the tracked pin above the others";
}

TEST_F(CompassTest, ThePinsLookIsItsDistanceOverItsRangeAndARangeOfNoLengthReadsAsZero)
{
    UCompassTestWidget* Compass = MakeCompass();
    const FMappinInstanceId Id = Pin(1, EMappinType::Village, FVector(500, 0, 0), *Compass);
    UCompassPinWidget* Probe = nullptr;
    Compass->AddPin(Id, EMappinType::Village, EMappinState::Regular, true, Mappins->PinLocations[1]);
    // The widget exists only after a tick, and the curves belong to the widget, so the tick has to
    // come before they are edited.
    Compass->TickNow();
    Probe = Shown(*Compass, Id);
    ASSERT_NE(Probe, nullptr);
    // Opacity falls from 1 at the pin to 0 at the range's end; scale from 1 to 0.5.
    Probe->AlphaForDistance.EditorCurveData.Keys = {{0.0f, 1.0f}, {1.0f, 0.0f}};
    Probe->ScaleForDistance.EditorCurveData.Keys = {{0.0f, 1.0f}, {1.0f, 0.5f}};
    struct FCase
    {
        float Range;
        float Opacity;
        float Scale;
    };
    // The pin is 500 away. A range of 1000 gives a share of 0.5, so opacity is 0.5 and scale 1 -
    // 0.5 * 0.5 = 0.75. A range of 2000 gives 0.25, so 0.75 and 0.875. Zero, negative and infinite
    // ranges all read as share 0, which leaves both values at 1.
    for (const FCase& Case : {FCase{1000.0f, 0.5f, 0.75f}, FCase{2000.0f, 0.75f, 0.875f}, FCase{0.0f, 1.0f, 1.0f}, FCase{-5.0f, 1.0f, 1.0f},
                              FCase{std::numeric_limits<float>::infinity(), 1.0f, 1.0f}})
    {
        SCOPED_TRACE(Case.Range);
        Mappins->CompassRanges[1] = Case.Range;
        // UpdatePin is called directly with the distance, so the look is checked without the edge
        // fade, which goes into the render opacity only.
        Probe->UpdatePin(500.0f);
        EXPECT_NEAR(Probe->ElementOpacity, Case.Opacity, 1e-5f);
        EXPECT_NEAR(Probe->GetPinScale(), Case.Scale, 1e-5f);
    }
    // The last case left an infinite range behind, so a finite one is needed again. The tick then
    // measures the distance itself: 500 / 1000 gives a look of 0.5, and the fade at the centre is
    // 1.
    Mappins->CompassRanges[1] = 1000.0f;
    Compass->TickNow();
    EXPECT_NEAR(Probe->GetRenderOpacity(), 0.5f, 1e-5f) << "the edge fade (1 at the centre) times the look";
}

TEST_F(CompassTest, RangeAstralStateAndKindDecideWhichPinsShow)
{
    UCompassTestWidget* Compass = MakeCompass();
    const FMappinInstanceId Near = Pin(1, EMappinType::Village, FVector(900, 0, 0), *Compass);
    const FMappinInstanceId Far = Pin(2, EMappinType::Village, FVector(5000, 0, 0), *Compass);
    const FMappinInstanceId User = Pin(3, EMappinType::User, FVector(100, 0, 0), *Compass);
    const FMappinInstanceId Hidden = Pin(4, EMappinType::House, FVector(100, 0, 0), *Compass);
    // Near, at 900, lies inside its 1000 and Far, at 5000, lies outside. User and Hidden are close
    // by, so their results come from their kind and not from distance.
    Mappins->CompassRanges[1] = 1000.0f;
    Mappins->CompassRanges[2] = 1000.0f;
    for (const FMappinInstanceId Id : {Near, Far, User, Hidden})
    {
        Compass->AddPin(Id, Mappins->PinTypes[Id.Value], EMappinState::Regular, true, Mappins->PinLocations[Id.Value]);
    }
    Compass->TickNow();
    EXPECT_NE(Shown(*Compass, Near), nullptr);
    EXPECT_EQ(Shown(*Compass, Far), nullptr) << "beyond its range";
    EXPECT_NE(Shown(*Compass, User), nullptr);
    EXPECT_FALSE(Compass->GetPinStubs().contains(4)) << "a kind the compass does not show gets no stub";
    EXPECT_TRUE(Shown(*Compass, User)->IsTrackedCached()) << "the player's own pin counts as tracked";

    // No second AddPin is needed. The stub of Far outlived the tick that gave it no widget, so
    // tracking alone brings it back.
    Mappins->TrackedPin = Far;
    Compass->TickNow();
    EXPECT_NE(Shown(*Compass, Far), nullptr) << "the tracked pin shows at any distance";

    UQuestSystemInterface* Quests = GameInstance()->GetSubsystem<UQuestSystemInterface>();
    ASSERT_NE(Quests, nullptr);
    ASSERT_NE(Quests->GetFactsDB(), nullptr);
    // Only this fact changes. Far is still the tracked pin, so its disappearance shows that
    // tracking no longer lifts the range: 5000 against 1000.
    Quests->GetFactsDB()->FactSetInt(TAG_Fact_IsInAstral, 1);
    Compass->TickNow();
    EXPECT_EQ(Shown(*Compass, User), nullptr) << "the astral world hides the player's own pin";
    EXPECT_EQ(Shown(*Compass, Far), nullptr) << "and a tracked pin shows only within range";
    EXPECT_NE(Shown(*Compass, Near), nullptr);
}

TEST_F(CompassTest, InsideAPinsAreaThePinAndItsMarkerVanishAndTheModeIsPinAreaUntilCombat)
{
    UCompassTestWidget* Compass = MakeCompass();
    const FMappinInstanceId Id = Pin(1, EMappinType::MainQuest, FVector(500, 0, 0), *Compass);
    // The kind has to be visible before AddPin, because a pin of a kind the compass does not show
    // gets no stub.
    Mappins->ConfigRows[EMappinType::MainQuest].bVisibleInCompass = true;
    Mappins->TrackedQuestPins = {Id};
    // The setting is switched on before AddPin as well, since the stub's world marker flag is
    // checked right after the pin is added.
    Compass->OnSettingChanged(EOstraSetting::Game_Interface_TrackedObjectiveDisplay, 1.0f, EOstraSettingChangeMode{});
    Compass->AddPin(Id, EMappinType::MainQuest, EMappinState::Regular, true, Mappins->PinLocations[1]);
    ASSERT_TRUE(Compass->GetPinStubs().at(1).Has(FCompassPinStub::SpatialEnabled)) << "a quest pin gets its world marker with the setting on";
    Compass->TickNow();
    EXPECT_NE(Shown(*Compass, Id), nullptr);

    Compass->Modes.clear();
    Compass->OnPinAreaEntered(Id);
    Compass->TickNow();
    EXPECT_EQ(Shown(*Compass, Id), nullptr);
    EXPECT_EQ(Shown(*Compass, Id, true), nullptr);
    // Exactly one entry is expected: entering the area reports the mode, and the tick after it
    // must not report the same mode again.
    EXPECT_THAT(Compass->Modes, testing::ElementsAre(ECompassMode::PinArea));
    // Only the flag is set and nothing is broadcast, so the mode must be worked out when asked
    // for. The pin area is still entered, which shows that combat takes precedence over it.
    Combat->bInCombat = true;
    EXPECT_EQ(Compass->GetCurrentCompassMode(), ECompassMode::Combat);
    Combat->bInCombat = false;
    Compass->OnPinAreaLeft(Id);
    Compass->TickNow();
    EXPECT_NE(Shown(*Compass, Id), nullptr);
    EXPECT_EQ(Compass->GetCurrentCompassMode(), ECompassMode::Default);
}

TEST_F(CompassTest, TheThirtyThirdPinGrowsThePoolToSixtyFourAndFramesMakeNoWidgets)
{
    UCompassTestWidget* Compass = MakeCompass();
    // The pool is filled when the compass is set up, before any pin is added.
    EXPECT_EQ(Compass->GetCreatedPinCount(), 32);
    for (uint64 Value = 1; Value <= 33; ++Value)
    {
        const FMappinInstanceId Id = Pin(Value, EMappinType::Village, FVector(100.0 * double(Value), 50, 0), *Compass);
        Compass->AddPin(Id, EMappinType::Village, EMappinState::Regular, true, Mappins->PinLocations[Value]);
    }
    Compass->TickNow();
    EXPECT_EQ(Compass->GetCreatedPinCount(), 64);
    // 64 created minus 33 in use leaves 31.
    EXPECT_EQ(Compass->GetPooledPinCount(), 31);
    // Later frames must reuse the widgets the pins already hold. Taking new ones each frame would
    // empty the pool and make it grow again.
    for (int32 Frame = 0; Frame < 5; ++Frame)
    {
        Compass->TickNow();
    }
    EXPECT_EQ(Compass->GetCreatedPinCount(), 64);
    Compass->RemovePin(FMappinInstanceId{33});
    // 31 spare widgets plus the returned one make 32, while the created count does not go down.
    EXPECT_EQ(Compass->GetPooledPinCount(), 32) << "a removed pin's widget goes back to the pool";
    EXPECT_EQ(Compass->GetCreatedPinCount(), 64);
}

TEST_F(CompassTest, AWarmCompassFrameAllocatesNothing)
{
    auto* Manager = Controller->GetLocalPlayer()->GetSubsystem<UUIManagerSubsystem>();
    // Set before the compass is made, so that eight headings take part in the measured frames too.
    Manager->CompassDirections.assign(8, FText::FromString("H"));
    UCompassTestWidget* Compass = MakeCompass(0.8f);
    for (uint64 Value = 1; Value <= 40; ++Value)
    {
        // One pin in four is a main quest pin, and the Y offsets run from -120 to 120 in steps of
        // 40, so the pins are not all on one line.
        const EMappinType Type = Value % 4 == 0 ? EMappinType::MainQuest : EMappinType::Village;
        const FMappinInstanceId Id = Pin(Value, Type, FVector(300.0 * double(Value), 40.0 * double(Value % 7) - 120.0, 0), *Compass);
        // Every third pin has a range of 2000. Pins 3 and 6 are within it, at about 900 and 1800,
        // while 9 and later multiples lie beyond. The measured frames thus handle pins with and
        // without a widget.
        Mappins->CompassRanges[Value] = Value % 3 == 0 ? 2000.0f : FLT_MAX;
        Compass->AddPin(Id, Type, EMappinState::Regular, true, Mappins->PinLocations[Value]);
    }
    Mappins->ConfigRows[EMappinType::MainQuest].bVisibleInCompass = true;
    Mappins->TrackedPin = FMappinInstanceId{5};
    Mappins->TrackedQuestPins = {FMappinInstanceId{4}, FMappinInstanceId{8}};
    // These two ticks let the pool and any buffers reach their size before counting starts.
    // Without them the first measured frame would carry the set-up cost.
    Compass->TickNow();
    Compass->TickNow();
    QSAllocationCounter::FScope Allocations;
    for (int32 Frame = 0; Frame < 10; ++Frame)
    {
        // Steps of 36 degrees over ten frames turn the view from 0 to 324, so pins cross the
        // centre, the fading edges and the clamped range during the count. The rotation call
        // itself is counted as well.
        Controller->SetControlRotation(FRotator(0.0, 36.0 * Frame, 0.0));
        Compass->TickNow();
    }
    EXPECT_EQ(Allocations.ThisThread(), 0u);
}

TEST_F(CompassTest, APinAtNoFinitePlaceIsLeftOffTheStrip)
{
    UCompassTestWidget* Compass = MakeCompass();
    const FMappinInstanceId Id = Pin(1, EMappinType::Village, FVector(500, 0, 0), *Compass);
    Compass->AddPin(Id, EMappinType::Village, EMappinState::Regular, true, Mappins->PinLocations[1]);
    Compass->TickNow();
    ASSERT_NE(Shown(*Compass, Id), nullptr);
    // Only the double's location changes and UpdatePinPosition is not called, so the tick must
    // read the place again. The pin has to lose its widget, because a NaN anchor would reach the
    // canvas layout.
    Mappins->PinLocations[1] = FVector(std::nan(""), 0, 0);
    Compass->TickNow();
    EXPECT_EQ(Shown(*Compass, Id), nullptr);
}

TEST_F(CompassTest, GuardSignalsKeepTheListsAndAttackersEmptyThem)
{
    UCompassTestWidget* Compass = MakeCompass();
    auto* Guard = NewObject<UOstraAIStub>(World());
    // The same guard is announced twice before a single end, so a removal that stopped at the
    // first match would leave an entry behind.
    Combat->BroadcastOnPreCombat(Guard);
    Combat->BroadcastOnPreCombat(Guard);
    Combat->BroadcastOnPreCombatEnd(Guard);
    EXPECT_TRUE(Compass->GetPreCombatGuards().empty()) << "one end removes every entry";
    EXPECT_TRUE(Compass->GetPreCombatAggressiveGuards().empty());

    // The guard has just left the watching list, so the aggressive list can hold a guard the other
    // one does not. An end signal for such a guard changes nothing.
    Combat->BroadcastOnPreCombatAggressionChange(true, Guard);
    EXPECT_EQ(Compass->GetPreCombatAggressiveGuards().size(), 1u);
    Combat->BroadcastOnPreCombatEnd(Guard);
    EXPECT_EQ(Compass->GetPreCombatAggressiveGuards().size(), 1u) << "not watching, so the aggressive entry stays";

    // Puts the guard into both lists, so the attacker signal below has something to empty in each.
    Combat->BroadcastOnPreCombat(Guard);
    // The flag is raised before the broadcast because the mode is worked out while the signal is
    // handled. Raised afterwards, the recorded mode would not be combat. The end of combat below
    // follows the same order.
    Combat->bInCombat = true;
    Compass->Modes.clear();
    Combat->OnNewAiAttackerRegistered.Broadcast(Guard, nullptr);
    EXPECT_TRUE(Compass->GetPreCombatGuards().empty());
    EXPECT_TRUE(Compass->GetPreCombatAggressiveGuards().empty());
    EXPECT_THAT(Compass->Modes, testing::ElementsAre(ECompassMode::Combat));
    Combat->bInCombat = false;
    Combat->OnCombatEnded.Broadcast();
    EXPECT_EQ(Compass->Modes.back(), ECompassMode::Default);

    // Leaving the screen must drop the compass's bindings, otherwise the broadcast after it would
    // still add a mode.
    Compass->RemoveFromParent();
    Compass->Modes.clear();
    Combat->OnCombatEnded.Broadcast();
    EXPECT_TRUE(Compass->Modes.empty()) << "a compass off screen hears nothing";
}

TEST_F(CompassTest, QuestTrackingWithoutPinsDoesNothingAndUnknownIdsAreIgnored)
{
    UCompassTestWidget* Compass = MakeCompass();
    // A null quest and an empty guid stand for a quest with nothing to show. The calls after it
    // name an id that was not added, and none of them may create a stub for it.
    Compass->OnQuestTracked(nullptr, FGuid(), false);
    Compass->UpdatePinState(FMappinInstanceId{77}, EMappinType::Village, EMappinState::Completed);
    Compass->UpdatePinPosition(FMappinInstanceId{77}, FVector(1, 2, 3));
    Compass->RemovePin(FMappinInstanceId{77});
    Compass->RemoveSpatialPin(FMappinInstanceId{77});
    EXPECT_TRUE(Compass->GetPinStubs().empty());
}

TEST_F(CompassTest, HeadingsSpreadOverTheTurnFromTheManagersDirections)
{
    auto* Manager = Controller->GetLocalPlayer()->GetSubsystem<UUIManagerSubsystem>();
    ASSERT_NE(Manager, nullptr);
    // The directions are read while the compass is set up, so they are assigned before
    // MakeCompass.
    Manager->CompassDirections = {FText::FromString("N"), FText::FromString("E"), FText::FromString("S"), FText::FromString("W")};
    UCompassTestWidget* Compass = MakeCompass();
    ASSERT_EQ(Compass->GetHeadingWidgets().size(), 4u);
    std::vector<double> Anchors;
    for (const UCompassHeadingWidget* Heading : Compass->GetHeadingWidgets())
    {
        Anchors.push_back(AnchorOf(*Heading));
    }
    // Heading i of n sits at 0.5 + i / n, wrapped to the strip. With four that is 0.5, 0.75, 1.0
    // wrapped to 0.0, and 0.25, so the first direction is in the centre when facing +X.
    EXPECT_THAT(Anchors, testing::ElementsAre(testing::DoubleNear(0.5, 1e-6), testing::DoubleNear(0.75, 1e-6), testing::DoubleNear(0.0, 1e-6),
                                              testing::DoubleNear(0.25, 1e-6)));
    EXPECT_EQ(Compass->GetHeadingWidgets()[0]->GetLabel().ToString(), "N");
}
} // namespace

TEST_F(CompassTest, APinSetsUpItsIconWithEachPinItTakes)
{
    auto* PinWidget = CreateWidget<UCompassPinWidget>(Controller);
    // The pin takes an id while it has no icon widget yet, and this must do no harm. The icon is
    // attached next, and from then on it follows each id given to the pin.
    PinWidget->SetMappinId(FMappinInstanceId{7});
    PinWidget->Mappin = CreateWidget<UMappinWidget>(Controller);
    PinWidget->SetMappinId(FMappinInstanceId{8});
    EXPECT_EQ(PinWidget->Mappin->ShownMappinId.Value, 8u);
    PinWidget->SetMappinId(FMappinInstanceId{9});
    EXPECT_EQ(PinWidget->Mappin->ShownMappinId.Value, 9u) << "a pooled pin taking another pin";
}

TEST_F(CompassTest, ThePlayersRestrictedAreaEventRecomputesTheMode)
{
    auto* AI = World()->GetSubsystem<UOstraAISubsystem>();
    ASSERT_NE(AI, nullptr);
    // The console variable outlives this test, so the last line puts it back to its default.
    FConsoleManager::Get().FindVariable("ov.ai.Subsystem")->Set("1", EConsoleSetBy::Console);
    const auto* Definition = NewObject<UOstraAIDef>(World());
    auto* Player = NewObject<UTestAIStub>(World());
    // The subsystem finds the player by this stub, as the assert below confirms. The board and
    // definition are given before registering, and the second agent differs in its id.
    Player->Id = 1;
    Player->Board = NewObject<UOstraAIBoard>(Player);
    Player->UseDefinition(Definition);
    AI->RegisterStub(Player);
    ASSERT_EQ(AI->FindPlayerStub(), Player);
    auto* Other = NewObject<UTestAIStub>(World());
    Other->Id = 5;
    Other->Board = NewObject<UOstraAIBoard>(Other);
    Other->UseDefinition(Definition);
    AI->RegisterStub(Other);
    UCompassTestWidget* Compass = MakeCompass();
    auto* Area = NewObject<UObject>(World());
    // The area is written straight to the board without an event. The player is therefore already
    // inside while the other agent's event is handled, and the silence there comes from whose
    // event it was, not from a lack of areas.
    Player->Board->EnteredGuardAreas.push_back(Area);

    Compass->Modes.clear();
    AI->SendEvent(Other, TAG_OstraAI_Event_RestrictedArea_NumEnteredChanged, FInstancedStruct());
    // Events are handled in ProcessEvents, so each check has to follow a call to it.
    AI->ProcessEvents(0.0f);
    EXPECT_TRUE(Compass->Modes.empty()) << "another agent's areas";
    AI->SendEvent(Player, TAG_OstraAI_Event_RestrictedArea_NumEnteredChanged, FInstancedStruct());
    AI->ProcessEvents(0.0f);
    ASSERT_FALSE(Compass->Modes.empty());
    EXPECT_EQ(Compass->Modes.back(), ECompassMode::RestrictedArea);

    Compass->RemoveFromParent();
    Compass->Modes.clear();
    // The area is still on the player's board, so a compass that kept its subscription would
    // report the mode again here.
    AI->SendEvent(Player, TAG_OstraAI_Event_RestrictedArea_NumEnteredChanged, FInstancedStruct());
    AI->ProcessEvents(0.0f);
    EXPECT_TRUE(Compass->Modes.empty()) << "unsubscribed when taken down";
    FConsoleManager::Get().FindVariable("ov.ai.Subsystem")->ResetToDefault();
}
