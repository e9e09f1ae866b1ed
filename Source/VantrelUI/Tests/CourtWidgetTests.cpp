// The court board's widgets over the real court: the tile's state, the layout's connections between tiles, and the
// infamy notification's anger test.
#include "Court/CourtSubsystem.h"
#include "EngineTestFixture.h"
#include "Framework/PlayerController.h"
#include "QuestSystemDouble.h"
#include "SaveSystemDouble.h"
#include "ServiceDoubles.h"
#include "TestGameplayTags.h"
#include "UI/CanvasPanel.h"
#include "UI/WidgetTree.h"
#include "UISystem/Court/CourtLayoutDrawBase.h"
#include "UISystem/Court/CourtTileWidget.h"
#include "UISystem/Court/InfamyNotificationWidget.h"
#include "UISystem/Notifications/AlertLevelNotificationInfo.h"

#include <gtest/gtest.h>

namespace
{
FGameplayTag CourtTag(const char* Name) { return FGameplayTag::RequestGameplayTag(FName(Name)); }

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
        FServiceDoubles::Install({UTestQuestSystem::StaticClass(), UTestSaveSystem::StaticClass()},
                                 {UQuestSystemInterface::StaticClass(), USaveSystemInterface::StaticClass()});
        RegisterTestGameplayTags("CourtWidgetTestTags", {"Board.Root", "Board.Officer", "Board.Lone", "Board.Ambush", "Board.Activities", "Board.Act.A",
                                                         "Board.Camp", "Board.Hidden", "Board.Encounter", "Board.Bar", "Board.BarsToHandle"});
        Root = MakeEntry<UCompoundCourtEntry>("BoardRoot", "Board.Root");
        Officer = MakeEntry<UCompoundCourtEntry>("BoardOfficer", "Board.Officer");
        Officer->ChildEntryFactThreshold = 1;
        auto* Lone = MakeEntry<UCompoundCourtEntry>("BoardLone", "Board.Lone");
        auto* Ambush = MakeEntry<UEncounterCourtEntry>("BoardAmbush", "Board.Ambush");
        Ambush->EncounterTag = CourtTag("Board.Encounter");
        Ambush->MaxCompletionCount = 4;
        Activities = MakeEntry<UMultipleActivityCourtEntry>("BoardActivities", "Board.Activities");
        Activities->EntrySubTagsToQuests = {{CourtTag("Board.Act.A"), nullptr}};
        auto* Camp = MakeEntry<UEncounterCourtEntry>("BoardCamp", "Board.Camp");
        auto* Hidden = MakeEntry<UEncounterCourtEntry>("BoardHidden", "Board.Hidden");
        Root->Children = {Officer, Lone, Ambush};
        Officer->Children = {Activities, Camp};
        Lone->Children = {Hidden};
        Entries = {Root, Officer, Ambush, Activities, Camp, Hidden};

        UCourtSettings* Settings = ChangeDefaults<UCourtSettings>();
        Settings->CourtRoot = TSoftObjectPtr<UCompoundCourtEntry>(FSoftObjectPath(Root));
        Settings->AlertLevelTag = CourtTag("Board.Bar");
        Settings->AlertLevelsToHandleTag = CourtTag("Board.BarsToHandle");
        FEngineTest::SetUp();
        Court()->StartCourt(nullptr);
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    UCourtSubsystem* Court() const { return GameInstance()->GetSubsystem<UCourtSubsystem>(); }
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
        Tile->TargetEntry = Entry;
        Canvas.AddChildToCanvas(Tile)->SetAnchors({{Index, Index}, {Index + 0.5, Index + 0.5}});
        return Tile;
    }

    UCompoundCourtEntry* Root = nullptr;
    UCompoundCourtEntry* Officer = nullptr;
    UMultipleActivityCourtEntry* Activities = nullptr;
    std::vector<UCourtEntry*> Entries;
};
} // namespace

TEST_F(CourtWidgetTest, TheTileShowsItsOverrideEvenForAResolvedEntry)
{
    auto* Tile = MakeWidget<UCourtTileWidget>();
    EXPECT_EQ(Tile->GetTileState(), ECourtEntryPowerState::Full) << "no entry";
    Tile->SetTargetEntry(CourtTag("Board.Activities"));
    ASSERT_EQ(Tile->TargetEntry, Activities);
    EXPECT_EQ(Tile->GetTileState(), ECourtEntryPowerState::Full);
    Court()->SetEntryStatus(CourtTag("Board.Act.A"), ECourtEntryStatus::Resolved);
    EXPECT_EQ(Tile->GetTileState(), ECourtEntryPowerState::Depleted);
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
    for (UCourtEntry* Entry : {Entries[5], Entries[4], Entries[3], Entries[2], Entries[1], Entries[0]})
    {
        Tiles[Entry->GetEntryTag().ToString()] = AddTile(*Canvas, Entry, Index++);
    }
    auto* Untargeted = MakeWidget<UCourtTileWidget>();
    Canvas->AddChildToCanvas(Untargeted);
    Layout->BuildConnections();
    Layout->BuildConnections();

    EXPECT_EQ(Layout->RootEntryTag, CourtTag("Board.Root"));
    EXPECT_EQ(Layout->WidgetEntryMap.size(), 6u) << "a tile without an entry is no board tile";
    std::vector<std::pair<FString, FString>> Links;
    for (const FCourtLayoutConnection& Connection : Layout->GetConnections())
    {
        Links.emplace_back(Connection.ParentTile->TargetEntry->GetEntryTag().ToString(), Connection.ChildTile->TargetEntry->GetEntryTag().ToString());
    }
    const std::vector<std::pair<FString, FString>> Expected{
        {"Board.Root", "Board.Officer"}, {"Board.Root", "Board.Ambush"}, {"Board.Officer", "Board.Activities"}, {"Board.Officer", "Board.Camp"}};
    EXPECT_EQ(Links, Expected) << "rebuilt, not appended; Hidden sits under a tileless entry";
    const FCourtLayoutConnection& First = Layout->GetConnections().front();
    EXPECT_EQ(First.ParentAnchor, FVector2D(5.0, 5.0)) << "the parent's minimum anchor";
    EXPECT_EQ(First.ChildAnchor, FVector2D(4.5, 4.5)) << "the child's maximum anchor";
    EXPECT_EQ(First.ParentState, Tiles["Board.Root"]->GetTileState());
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
        Record->ChangeInfo.ActivityTag = CourtTag(Case.ActivityTag);
        EXPECT_EQ(Widget->HasOfficer(), Case.bOfficer) << Case.ActivityTag;
        EXPECT_EQ(Widget->HasEntryReachedAngerLevel(), Case.bAngry) << Case.ActivityTag;
    }
}
