// The court board's widgets over the real court: the tile's state, the layout's connections between tiles, and the
// infamy notification's anger test.
#include "Court/CourtSubsystem.h"
#include "EngineTestFixture.h"
#include "Framework/PlayerController.h"
#include "QuestSystemDouble.h"
#include "SaveSystemDouble.h"
#include "ServiceDoubles.h"
#include "TestGameplayTags.h"
#include "InputBlockProcessor.h"
#include "OstraInputModule.h"
#include "UI/CanvasPanel.h"
#include "UI/SlateWindowElementList.h"
#include "UI/WidgetTree.h"
#include "UISystem/Court/CourtWidgetBase.h"
#include "UISystem/Court/CourtLayoutDrawBase.h"
#include "UISystem/Court/CourtTileWidget.h"
#include "UISystem/Court/InfamyNotificationWidget.h"
#include "UISystem/Notifications/AlertLevelNotificationInfo.h"
#include "Object/ClassRegistration.h"
#include "UI/WidgetAnimation.h"

#include <gmock/gmock.h>

#include <gtest/gtest.h>

// The designer's infamy widget: records the steps' events, a line each.
class URecordingInfamyWidget : public UInfamyNotificationWidget
{
    QS_CLASS(URecordingInfamyWidget, UInfamyNotificationWidget)
public:
    // Two decimals keep float rounding out of the comparison: a level of 100 out of 1000 is logged
    // as 0.10.
    void InitializeProgressBar(float MainProgress, float BackgroundProgress) override { Events.push_back(QS::Printf("bar %.2f %.2f", MainProgress, BackgroundProgress)); }
    // Called repeatedly while the bar moves, so it keeps just the latest value. Logging it would
    // tie the event list to the number of ticks.
    void UpdateProgressBar(float Progress) override { LastProgress = Progress; }
    void TriggerDovorAnimation(int32 DovorIndex) override { Events.push_back(QS::Printf("edict %d", DovorIndex)); }
    void TriggerActivityCompleteAnimation() override { Events.push_back("activity"); }
    void TriggerOfficerTransitionAnimation() override { Events.push_back("officer"); }
    void SwitchToInfamyBar() override { Events.push_back("switch"); }
    void OnAnimationsDone() override { Events.push_back("done"); }
    std::vector<FString> Events;
    // Lies outside the 0 to 1 of a bar, so an update that did not come is not mistaken for an
    // empty bar.
    float LastProgress = -1.0f;
};
QS_IMPLEMENT_CLASS(URecordingInfamyWidget, "VantrelUITests")

// The board's paint, for the test to call with a geometry of its own.
class UCourtBoardTestLayout : public UCourtLayoutDrawBase
{
    QS_CLASS(UCourtBoardTestLayout, UCourtLayoutDrawBase)
public:
    void PaintBoard(FSlateWindowElementList& OutElements, const FGeometry& Geometry, int32 LayerId) const { OnPaint(OutElements, Geometry, LayerId); }
};
QS_IMPLEMENT_CLASS(UCourtBoardTestLayout, "VantrelUITests")

namespace
{
// The tag must be registered already, which SetUp does before it makes the first entry.
FGameplayTag CourtTag(const char* Name) { return FGameplayTag::RequestGameplayTag(FName(Name)); }

// Makes an entry that starts as revealed. Thresholds, counts and children are left to the caller.
template <typename T>
T* MakeEntry(const char* Name, const char* EntryTag)
{
    T* Entry = NewObject<T>(GetTransientPackage(), nullptr, FName(Name));
    Entry->EntryTag = CourtTag(EntryTag);
    Entry->DefaultStatus = ECourtEntryStatus::Revealed;
    return Entry;
}

// The court of the board:
//   Root: Officer, Lone, Ambush
//     Officer (angered at 1 resolved activity): Activities (Act.A), Camp
//     Lone (no tile on the board): Hidden
class CourtWidgetTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // Installed ahead of the base SetUp, so the court finds the quest and save doubles when
        // the game instance comes up.
        FServiceDoubles::Install({UTestQuestSystem::StaticClass(), UTestSaveSystem::StaticClass()},
                                 {UQuestSystemInterface::StaticClass(), USaveSystemInterface::StaticClass()});
        RegisterTestGameplayTags("CourtWidgetTestTags", {"Board.Root", "Board.Officer", "Board.Lone", "Board.Ambush", "Board.Activities", "Board.Act.A",
                                                         "Board.Camp", "Board.Hidden", "Board.Encounter", "Board.Bar", "Board.BarsToHandle"});
        Root = MakeEntry<UCompoundCourtEntry>("BoardRoot", "Board.Root");
        Officer = MakeEntry<UCompoundCourtEntry>("BoardOfficer", "Board.Officer");
        // A single resolved activity is enough to anger the officer, so resolving Board.Act.A
        // alone takes it to that point.
        Officer->ChildEntryFactThreshold = 1;
        auto* Lone = MakeEntry<UCompoundCourtEntry>("BoardLone", "Board.Lone");
        auto* Ambush = MakeEntry<UEncounterCourtEntry>("BoardAmbush", "Board.Ambush");
        Ambush->EncounterTag = CourtTag("Board.Encounter");
        Ambush->MaxCompletionCount = 4;
        Activities = MakeEntry<UMultipleActivityCourtEntry>("BoardActivities", "Board.Activities");
        // The one sub-activity has no quest behind it. As it is the only one, resolving it
        // resolves the whole entry, and a tile of the entry goes from full to depleted in one
        // step.
        Activities->EntrySubTagsToQuests = {{CourtTag("Board.Act.A"), nullptr}};
        auto* Camp = MakeEntry<UEncounterCourtEntry>("BoardCamp", "Board.Camp");
        auto* Hidden = MakeEntry<UEncounterCourtEntry>("BoardHidden", "Board.Hidden");
        // The order of the children is the order of the layout's walk, and the expected link lists
        // depend on it.
        Root->Children = {Officer, Lone, Ambush};
        Officer->Children = {Activities, Camp};
        Lone->Children = {Hidden};
        // The tests pick entries by index: 0 root, 1 officer, 2 ambush, 3 activities, 4 camp, 5
        // hidden. Lone is left out on purpose, since it is the entry without a tile.
        Entries = {Root, Officer, Ambush, Activities, Camp, Hidden};

        // The settings are changed on the class defaults and before the base SetUp, so they are in
        // place when the court subsystem is created and when StartCourt runs. StartCourt itself
        // needs the game instance and comes last.
        UCourtSettings* Settings = ChangeDefaults<UCourtSettings>();
        Settings->CourtRoot = TSoftObjectPtr<UCompoundCourtEntry>(FSoftObjectPath(Root));
        Settings->AlertLevelTag = CourtTag("Board.Bar");
        Settings->AlertLevelsToHandleTag = CourtTag("Board.BarsToHandle");
        FEngineTest::SetUp();
        Court()->StartCourt(nullptr);
    }
    void TearDown() override
    {
        // The engine side goes first, while the doubles it uses are still installed.
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    UCourtSubsystem* Court() const { return GameInstance()->GetSubsystem<UCourtSubsystem>(); }
    // The widget gets its owning player by hand and is not put on screen. A test that needs the
    // widget constructed calls AddToViewport itself.
    template <typename T>
    T* MakeWidget()
    {
        T* Widget = NewObject<T>(World());
        Widget->SetOwningPlayer(World()->GetFirstPlayerController());
        return Widget;
    }
    // A tile of the entry placed on the canvas with distinct anchors: minimum (i, i), maximum (i + 0.5, i + 0.5).
    UCourtTileWidget* AddTile(UCanvasPanel& Canvas, UCourtEntry* Entry, double Index)
    {
        auto* Tile = MakeWidget<UCourtTileWidget>();
        // The entry is assigned directly, without the lookup by tag that SetTargetEntry does.
        Tile->TargetEntry = Entry;
        Canvas.AddChildToCanvas(Tile)->SetAnchors({{Index, Index}, {Index + 0.5, Index + 0.5}});
        return Tile;
    }

    UCompoundCourtEntry* Root = nullptr;
    UCompoundCourtEntry* Officer = nullptr;
    UMultipleActivityCourtEntry* Activities = nullptr;
    // Holds the entries that have a tile on a full board, in the fixed order SetUp gives them.
    std::vector<UCourtEntry*> Entries;
};
} // namespace

TEST_F(CourtWidgetTest, TheTileShowsItsOverrideEvenForAResolvedEntry)
{
    auto* Tile = MakeWidget<UCourtTileWidget>();
    // A tile without an entry falls back to full power, the same answer an unknown tag gets.
    EXPECT_EQ(Tile->GetTileState(), ECourtEntryPowerState::Full) << "no entry";
    Tile->SetTargetEntry(CourtTag("Board.Activities"));
    ASSERT_EQ(Tile->TargetEntry, Activities);
    EXPECT_EQ(Tile->GetTileState(), ECourtEntryPowerState::Full);
    // The status is set on the sub-activity, and the tile, which targets its parent, has to see
    // the change without being told.
    Court()->SetEntryStatus(CourtTag("Board.Act.A"), ECourtEntryStatus::Resolved);
    EXPECT_EQ(Tile->GetTileState(), ECourtEntryPowerState::Depleted);
    // The entry stays resolved underneath, so this shows that the override is looked at before the
    // entry's own state.
    Tile->SetOverrideState(true, ECourtEntryPowerState::Mid);
    EXPECT_EQ(Tile->GetTileState(), ECourtEntryPowerState::Mid);
}

TEST_F(CourtWidgetTest, TheLayoutLinksTilesBreadthFirstAndSkipsEntriesWithoutATile)
{
    auto* Layout = MakeWidget<UCourtLayoutDrawBase>();
    auto* Canvas = NewObject<UCanvasPanel>(Layout);
    Layout->WidgetTree = NewObject<UWidgetTree>(Layout);
    Layout->WidgetTree->RootWidget = Canvas;
    // Placed in another order than the court's, so the order found is the walk's.
    std::map<FString, UCourtTileWidget*> Tiles;
    double Index = 0.0;
    // Hidden is placed first with index 0 and the root last with index 5. A layout that followed
    // the order of the canvas children would give the links in the wrong order.
    for (UCourtEntry* Entry : {Entries[5], Entries[4], Entries[3], Entries[2], Entries[1], Entries[0]})
    {
        Tiles[Entry->GetEntryTag().ToString()] = AddTile(*Canvas, Entry, Index++);
    }
    // Its entry is null, so it must be skipped and not entered in the map under an empty tag.
    auto* Untargeted = MakeWidget<UCourtTileWidget>();
    Canvas->AddChildToCanvas(Untargeted);
    Layout->BuildConnections();
    // The second call must replace the links of the first. Appending would give eight links in
    // place of four.
    Layout->BuildConnections();

    // The test does not name the root to the layout, so the walk's starting point has to come from
    // the court.
    EXPECT_EQ(Layout->RootEntryTag, CourtTag("Board.Root"));
    EXPECT_EQ(Layout->WidgetEntryMap.size(), 6u) << "a tile without an entry is no board tile";
    std::vector<std::pair<FString, FString>> Links;
    for (const FCourtLayoutConnection& Connection : Layout->GetConnections())
    {
        Links.emplace_back(Connection.ParentTile->TargetEntry->GetEntryTag().ToString(), Connection.ChildTile->TargetEntry->GetEntryTag().ToString());
    }
    // Both links of the root come before those of the officer, which makes the walk breadth first.
    // Lone has no tile, so it gets no link, and the walk does not go on to Hidden although that
    // one has a tile.
    const std::vector<std::pair<FString, FString>> Expected{
        {"Board.Root", "Board.Officer"}, {"Board.Root", "Board.Ambush"}, {"Board.Officer", "Board.Activities"}, {"Board.Officer", "Board.Camp"}};
    EXPECT_EQ(Links, Expected) << "rebuilt, not appended; Hidden sits under a tileless entry";
    const FCourtLayoutConnection& First = Layout->GetConnections().front();
    // A line leaves the parent at its minimum anchor and reaches the child at its maximum one. The
    // root has index 5, giving (5, 5), and the officer index 4, giving 4 + 0.5.
    EXPECT_EQ(First.ParentAnchor, FVector2D(5.0, 5.0)) << "the parent's minimum anchor";
    EXPECT_EQ(First.ChildAnchor, FVector2D(4.5, 4.5)) << "the child's maximum anchor";
    EXPECT_EQ(First.BrushIndex, uint8(Tiles["Board.Root"]->GetTileState())) << "built in the parent's state";
}

TEST_F(CourtWidgetTest, AConstructedBoardDrawsEachLineInItsChildsStateAndWalksACyclicTreeOnce)
{
    auto* Layout = MakeWidget<UCourtBoardTestLayout>();
    auto* Canvas = NewObject<UCanvasPanel>(Layout);
    Layout->WidgetTree = NewObject<UWidgetTree>(Layout);
    Layout->WidgetTree->RootWidget = Canvas;
    // One brush for each power state, each with a resource object of its own, so the resource on a
    // drawn quad tells which brush was used. The object's class does not matter here.
    for (int32 State = 0; State < 4; ++State)
    {
        FSlateBrush Brush;
        Brush.ResourceObject = NewObject<UWidgetTree>(Layout);
        Layout->ConnectionBrushes.push_back(Brush);
    }
    std::map<FString, UCourtTileWidget*> Tiles;
    double Index = 0.0;
    for (UCourtEntry* Entry : Entries)
    {
        // Steps of 0.1 place the root at minimum 0 and the officer at maximum 0.1 + 0.5 = 0.6, the
        // two anchors the position check at the end is worked from.
        Tiles[Entry->GetEntryTag().ToString()] = AddTile(*Canvas, Entry, 0.1 * Index++);
    }
    // A mis-authored court: the officer lists the root under it, and the camp also sits under the root.
    Officer->Children.push_back(Root);
    // The camp is now reachable by two ways and the root is reachable from its own child. The
    // first asks for one line per parent, and the second would keep the walk going forever if
    // visited entries were expanded again.
    Root->Children.push_back(Entries[4]);
    // Brush indices follow the states: full 0, mid 1, low 2, depleted 3. Officer, ambush and camp
    // each get a different state, so the index on a link shows whose state was taken.
    Tiles["Board.Root"]->SetOverrideState(true, ECourtEntryPowerState::Full);
    Tiles["Board.Activities"]->SetOverrideState(true, ECourtEntryPowerState::Full);
    Tiles["Board.Officer"]->SetOverrideState(true, ECourtEntryPowerState::Mid);
    Tiles["Board.Ambush"]->SetOverrideState(true, ECourtEntryPowerState::Low);
    Tiles["Board.Camp"]->SetOverrideState(true, ECourtEntryPowerState::Depleted);
    // Putting the layout on screen builds the links, so the bad children must be in place by now.
    // They are taken out again right after, and the links already built are kept.
    Layout->AddToViewport();
    Officer->Children.pop_back();
    Root->Children.pop_back();

    std::vector<std::tuple<FString, FString, uint8>> Links;
    for (const FCourtLayoutConnection& Connection : Layout->GetConnections())
    {
        Links.emplace_back(Connection.ParentTile->TargetEntry->GetEntryTag().ToString(), Connection.ChildTile->TargetEntry->GetEntryTag().ToString(),
                           Connection.BrushIndex);
    }
    using FLink = std::tuple<FString, FString, uint8>;
    // Officer to root is drawn as a line, but no second round of the root's links follows it. The
    // first link has index 1, the officer's mid state, and not the root's 0.
    EXPECT_THAT(Links, testing::ElementsAre(FLink{"Board.Root", "Board.Officer", 1}, FLink{"Board.Root", "Board.Ambush", 2},
                                            FLink{"Board.Root", "Board.Camp", 3}, FLink{"Board.Officer", "Board.Activities", 0},
                                            FLink{"Board.Officer", "Board.Camp", 3}, FLink{"Board.Officer", "Board.Root", 0}));

    // The widget at (10, 20), 100 by 50 layout units shown at twice the size.
    FSlateWindowElementList Elements;
    Layout->PaintBoard(Elements, FGeometry{FVector2D(10.0, 20.0), FVector2D(100.0, 50.0), 2.0f}, 3);
    const std::vector<FSlateDrawElement>& Quads = Elements.GetElements();
    ASSERT_EQ(Quads.size(), Links.size());
    const float Offsets[5] = {0.71f, 0.15f, 0.34f, 0.05f, 1.0f};
    for (size_t K = 0; K < Quads.size(); ++K)
    {
        const FSlateDrawElement& Quad = Quads[K];
        SCOPED_TRACE(K);
        EXPECT_EQ(Quad.Type, ESlateDrawElementType::CustomVerts);
        EXPECT_EQ(Quad.LayerId, 3);
        EXPECT_EQ(Quad.Resource, Layout->ConnectionBrushes[std::get<2>(Links[K])].ResourceObject);
        // Two triangles that share the diagonal from corner 0 to corner 2.
        EXPECT_THAT(Quad.Indices, testing::ElementsAre(0u, 1u, 2u, 2u, 3u, 0u));
        ASSERT_EQ(Quad.Vertices.size(), 4u);
        const float V0 = float(K) * Offsets[K % 5];
        const float Expected[4][2] = {{0.0f, V0}, {1.0f, V0}, {1.0f, V0 + 1.0f}, {0.0f, V0 + 1.0f}};
        for (size_t Corner = 0; Corner < 4; ++Corner)
        {
            EXPECT_FLOAT_EQ(Quad.Vertices[Corner].TexCoords[0], Expected[Corner][0]);
            EXPECT_FLOAT_EQ(Quad.Vertices[Corner].TexCoords[1], Expected[Corner][1]);
        }
    }
    // Root (min 0, 0) to Officer (max 0.6, 0.6): from (10, 20) to (10 + 0.6 * 200, 20 + 0.6 * 100), 140 wide.
    const FVector2D P0(10.0, 20.0), P1(130.0, 80.0);
    // The unit normal of the line: its direction (120, 60) turned to (60, -120) and divided by the
    // length, about 134.2, which gives roughly (0.447, -0.894).
    const FVector2D Normal = FVector2D((P1 - P0).Y, -(P1 - P0).X) * (1.0 / (P1 - P0).Size());
    const std::vector<FSlateVertex>& First = Quads[0].Vertices;
    // Corners 0 and 2 are opposite each other, so these two fix the quad. Each lies 140 units from
    // the line's end along the normal, on different sides: about (-52.6, 145.2) and (192.6,
    // -45.2).
    EXPECT_NEAR((First[0].Position - (P0 - Normal * 140.0)).Size(), 0.0, 1e-6);
    EXPECT_NEAR((First[2].Position - (P1 + Normal * 140.0)).Size(), 0.0, 1e-6);
    EXPECT_EQ(First[0].PixelSize[0], 140);
}

TEST_F(CourtWidgetTest, TwoTilesAtOneAnchorDrawADegenerateQuadAndABoardWithoutItsRootDrawsNothing)
{
    auto* Layout = MakeWidget<UCourtBoardTestLayout>();
    auto* Canvas = NewObject<UCanvasPanel>(Layout);
    Layout->WidgetTree = NewObject<UWidgetTree>(Layout);
    Layout->WidgetTree->RootWidget = Canvas;
    UCourtTileWidget* RootTile = AddTile(*Canvas, Root, 0.25);
    auto* Ambush = MakeWidget<UCourtTileWidget>();
    Ambush->TargetEntry = Entries[2];
    // The child's maximum anchor equals the root's minimum, 0.25, so the line starts and ends at
    // (25, 25). With a length of zero there is no normal to divide out, and the corners must all
    // fall on that point and not turn into NaN.
    Canvas->AddChildToCanvas(Ambush)->SetAnchors({{0.0, 0.0}, {0.25, 0.25}});
    Layout->AddToViewport();
    ASSERT_EQ(Layout->GetConnections().size(), 1u);
    FSlateWindowElementList Elements;
    Layout->PaintBoard(Elements, FGeometry{FVector2D(0.0, 0.0), FVector2D(100.0, 100.0), 1.0f}, 0);
    ASSERT_EQ(Elements.GetElements().size(), 1u);
    for (const FSlateVertex& Vertex : Elements.GetElements()[0].Vertices)
    {
        EXPECT_EQ(Vertex.Position, FVector2D(25.0, 25.0));
    }

    // Only the map entry is taken away and the link list still holds its one link. Painting must
    // therefore look for the root's tile first and stop when it is not there.
    Layout->WidgetEntryMap.erase(RootTile->TargetEntry->GetEntryTag());
    FSlateWindowElementList None;
    Layout->PaintBoard(None, FGeometry{FVector2D(0.0, 0.0), FVector2D(100.0, 100.0), 1.0f}, 0);
    EXPECT_TRUE(None.GetElements().empty());
}

TEST_F(CourtWidgetTest, TheTileTellsItsKindAndSideAndAnUnknownEntryShowsFull)
{
    struct FCase
    {
        UCourtEntry* Entry;
        ECourtTileType Type;
    };
    // The kind comes from the entry's place and class: the root is the boss, a compound entry
    // below it a mini boss, and encounter and multiple-activity entries are plain activities. A
    // tile without an entry has no kind and is not allied either.
    const FCase Cases[] = {{Root, ECourtTileType::Boss}, {Officer, ECourtTileType::MiniBoss}, {Entries[2], ECourtTileType::Activity},
                           {Activities, ECourtTileType::Activity}, {nullptr, ECourtTileType::None}};
    for (const FCase& Case : Cases)
    {
        auto* Tile = MakeWidget<UCourtTileWidget>();
        Tile->TargetEntry = Case.Entry;
        EXPECT_EQ(Tile->GetTileType(), Case.Type) << (Case.Entry ? Case.Entry->GetName() : FString("no entry"));
        EXPECT_FALSE(Tile->IsAllied());
    }
    auto* Unknown = MakeWidget<UCourtTileWidget>();
    // The tag is registered but belongs to no court entry, so the lookup leaves the target null
    // and the tile takes the state of a tile without one.
    Unknown->SetTargetEntry(CourtTag("Board.Bar"));
    EXPECT_EQ(Unknown->TargetEntry, nullptr);
    EXPECT_EQ(Unknown->GetTileState(), ECourtEntryPowerState::Full);
}

TEST_F(CourtWidgetTest, AnEdictsAnimationHoldsInputBackForItsLengthAndHalfASecond)
{
    FInputBlockProcessor* Block = FOstraInputModule::Get() ? FOstraInputModule::Get()->GetInputBlockProcessor() : nullptr;
    ASSERT_NE(Block, nullptr);
    auto* Page = MakeWidget<UCourtWidgetBase>();
    auto* Fade = NewObject<UWidgetAnimation>(Page);
    Fade->StartTime = 1.0f;
    Fade->EndTime = 3.0f;
    // The animation runs from 1 to 3, so it adds 3 - 1 + 0.5 = 2.5 seconds. Without an animation
    // just the half second is added.
    for (const auto& [Animation, Added] : std::vector<std::pair<UWidgetAnimation*, float>>{{Fade, 2.5f}, {nullptr, 0.5f}})
    {
        // Read again for each case, because the block time piles up and the second call adds to
        // what the first one left.
        const float Before = Block->BlockTimeRemaining;
        Page->DisableInputDuringDovorAnimation(Animation);
        EXPECT_NEAR(Block->BlockTimeRemaining - Before, Added, 1e-5);
    }
}

TEST_F(CourtWidgetTest, TheInfamyNotificationIsAngryOnlyForAFullyAngeredOfficer)
{
    auto* Widget = MakeWidget<UInfamyNotificationWidget>();
    EXPECT_FALSE(Widget->HasEntryReachedAngerLevel()) << "no record";
    auto* Record = NewObject<UAlertLevelNotificationInfo>(Widget);
    Widget->AlertNotification = Record;
    struct FCase
    {
        const char* ActivityTag;
        bool bResolved;
        bool bOfficer;
        bool bAngry;
    };
    // The order matters, because the resolved status carries over from one case to the next. The
    // officer is asked about while nothing is resolved, then the activity itself, which is no
    // officer, and last the officer again, now past its threshold of 1.
    const FCase Cases[] = {
        {"Board.Officer", false, true, false},
        {"Board.Activities", true, false, false},
        {"Board.Officer", true, true, true},
    };
    for (const FCase& Case : Cases)
    {
        if (Case.bResolved)
        {
            Court()->SetEntryStatus(CourtTag("Board.Act.A"), ECourtEntryStatus::Resolved);
        }
        // The record is changed in place after the widget received it, so the widget has to read
        // the tag at each call.
        Record->ChangeInfo.ActivityTag = CourtTag(Case.ActivityTag);
        EXPECT_EQ(Widget->HasOfficer(), Case.bOfficer) << Case.ActivityTag;
        EXPECT_EQ(Widget->HasEntryReachedAngerLevel(), Case.bAngry) << Case.ActivityTag;
    }
}

TEST_F(CourtWidgetTest, TheInfamyNotificationPlaysTheStepsItsChangeCallsForOneAfterAnother)
{
    // Turns the levels below into round shares of the bar: 100 / 1000 = 0.10 and 600 / 1000 =
    // 0.60.
    ChangeDefaults<UCourtSettings>()->MaxAlertLevel = 1000;
    struct FCase
    {
        const char* ActivityTag;
        std::vector<FString> Events;
    };
    // The edicts run from the previous index up to but not including the new one: 2, 3 and 4 for a
    // change from 2 to 5. The bar is set up a second time after the switch, or directly after the
    // first when there is no officer or activity step.
    const FCase Cases[] = {
        {"Board.Officer", {"bar 0.10 0.60", "officer", "switch", "bar 0.10 0.60", "edict 2", "edict 3", "edict 4", "done"}},
        {"Board.Act.A", {"bar 0.10 0.60", "activity", "switch", "bar 0.10 0.60", "edict 2", "edict 3", "edict 4", "done"}},
        // A tag naming no court entry: only the bar and the edicts.
        {"Board.Bar", {"bar 0.10 0.60", "bar 0.10 0.60", "edict 2", "edict 3", "edict 4", "done"}},
    };
    for (const FCase& Case : Cases)
    {
        auto* Widget = MakeWidget<URecordingInfamyWidget>();
        auto* Record = NewObject<UAlertLevelNotificationInfo>(Widget);
        Record->ChangeInfo.ActivityTag = CourtTag(Case.ActivityTag);
        Record->ChangeInfo.PreviousAlertLevel = 100.0f;
        Record->ChangeInfo.NewAlertLevel = 600.0f;
        Record->ChangeInfo.PreviousDovorIndex = 2;
        Record->ChangeInfo.NewDovorIndex = 5;
        Widget->Show(Record);
        ASSERT_EQ(Widget->AlertNotification, Record) << Case.ActivityTag;
        Widget->TriggerUpdateAnimations();
        // Long enough for all the steps to run out one after another. A shorter time would cut off
        // the list before its last event.
        Loop.TickSeconds(10.0);
        EXPECT_EQ(Widget->Events, Case.Events) << Case.ActivityTag;
        // The progress updates are not in the event list, so this checks separately that the bar
        // ended at its new level.
        EXPECT_FLOAT_EQ(Widget->LastProgress, 0.6f) << Case.ActivityTag;
        // Takes the widget down before the next case shows its own, so the cases do not run into
        // each other.
        Widget->HideNotificationImmediately();
    }

    // A widget without a record has nothing to play.
    auto* Empty = MakeWidget<URecordingInfamyWidget>();
    Empty->TriggerUpdateAnimations();
    // The end must still be reported, or whoever waits for it would wait forever.
    EXPECT_EQ(Empty->Events, std::vector<FString>{"done"});
}

TEST(InfamyProgressStep, TheBarEasesFromOneLevelToTheOtherAndAFallOfAQuarterBarEndsAtOnce)
{
    auto* Widget = NewObject<URecordingInfamyWidget>();
    FInfamyProgressAnimation Rise(0.2f, 0.7f);
    // The two durations in this test fit 0.5 + 2 * change: a rise of 0.5 gives 1.5 seconds and a
    // fall of 0.5 gives -0.5. At a fall of 0.25 the time reaches zero.
    EXPECT_FLOAT_EQ(Rise.Duration, 1.5f);
    EXPECT_FLOAT_EQ(Rise.ElapsedTime, -1.0f) << "not started";
    // Starts the animation by hand, taking the elapsed time from its marker of -1 to the
    // beginning.
    Rise.ElapsedTime = 0.0f;
    // 0.75 of 1.5 seconds is half the time. The curve is symmetric, so the bar is halfway as well:
    // 0.2 + 0.5 * 0.5 = 0.45.
    Rise.Tick(*Widget, 0.75f);
    EXPECT_NEAR(Widget->LastProgress, 0.45f, 1e-5f) << "half the time, half the way";
    // Elapsed time adds up over the ticks: 0.75 + 0.375 = 1.125, three quarters of 1.5. The eased
    // share there is about 0.854, so the bar stands near 0.627.
    Rise.Tick(*Widget, 0.375f);
    EXPECT_NEAR(Widget->LastProgress, 0.2f + 0.5f * FInfamyProgressAnimation::Ease(0.75f), 1e-5f);
    // The curve is a half cosine, (1 - cos(pi * t)) / 2, so a quarter of the time covers only
    // about 0.146 of the way.
    EXPECT_NEAR(FInfamyProgressAnimation::Ease(0.25f), (1.0f - std::cos(3.14159265f / 4.0f)) / 2.0f, 1e-6f);

    FInfamyProgressAnimation Fall(0.8f, 0.3f);
    EXPECT_FLOAT_EQ(Fall.Duration, -0.5f);
    Fall.ElapsedTime = 0.0f;
    // The duration is negative, so dividing the elapsed time by it would give a share below zero.
    // The first tick has to go straight to the end value.
    Fall.Tick(*Widget, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(Widget->LastProgress, 0.3f) << "no time to run: the end value on the first tick";
    Widget->MarkAsGarbage();
}
