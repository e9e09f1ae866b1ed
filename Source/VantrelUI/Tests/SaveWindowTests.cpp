// The save and load window over the save system's list: what each mode lists and in which order, the entry objects
// kept across rebuilds, the selection after a delete, the requests and their refusals, and the events it follows
// only while active.
#include "EngineTestFixture.h"
#include "LoadingScreenWaiter.h"
#include "OstraLoadingSystem.h"
#include "PresentationDoubles.h"
#include "SaveSystemDouble.h"
#include "ServiceDoubles.h"
#include "UISystem/SaveLoad/AsyncAction_SaveGameScreenshot.h"
#include "UISystem/SaveLoad/AsyncAction_UpdateSavesList.h"
#include "UISystem/SaveLoad/SaveUIObject.h"
#include "UISystem/SaveLoad/SaveWindowBase.h"
#include "Framework/PlayerController.h"
#include "PersistencySettings.h"
#include "SaveGame/PngImage.h"
#include "SaveGame/SaveGameSystem.h"
#include "Core/Tasks.h"
#include "SaveArchiveBase.h"
#include "SaveGameInterface.h"
#include "Object/ClassRegistration.h"
#include "UI/ListView.h"
#include "UI/WidgetTree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAre;
using testing::IsEmpty;

namespace
{
class SaveWindow : public FEngineTest
{
protected:
    void SetUp() override
    {
        FServiceDoubles::Install({UTestSaveSystem::StaticClass(), UTestUIAudio::StaticClass()},
                                 {USaveSystemInterface::StaticClass(), UVantrelUIAudio::StaticClass()});
        FEngineTest::SetUp();
        ASSERT_TRUE(WaitOutLoadingScreen(Loop));
        // The cast succeeds when the double has taken the place of the save system; the assertion
        // stops the test here and not at a null pointer further on.
        Saves = Cast<UTestSaveSystem>(GetSaveSystem());
        ASSERT_NE(Saves, nullptr);
        Window = NewObject<USaveWindowBase>(World(), nullptr, FName("SaveWindow"));
        Window->SetOwningPlayer(World()->GetFirstPlayerController());
        // The window is made with NewObject and not from a designed widget, so the tree and the
        // list view it works on are supplied by hand.
        Window->WidgetTree = NewObject<UWidgetTree>(Window);
        Window->SaveListView = NewObject<UListView>(Window);
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    // A save of the type, saved on the day of the month given (a later day is newer).
    void AddSave(const char* Name, ESaveType Type, int32 Day, bool bCanBeBase = false, int32 Counter = 0)
    {
        UTestSaveSystem::FListedSave Save;
        Save.Info.Name = Name;
        Save.Info.bHasMetadata = true;
        Save.Info.SaveType = Type;
        // The day alone decides the order among the saves made here, so it has to be a valid day
        // of May and different for each save whose place a test checks.
        Save.Info.Date = FDateTime(2026, 5, Day);
        Save.Info.bHasValidDate = true;
        Save.Info.bCanBeBaseForNewGamePlus = bCanBeBase;
        Save.Info.NewGamePlusCounter = Counter;
        // This changes the double's list and nothing else; the window sees the save at its next
        // refresh or when it hears that the list changed.
        Saves->Listed.push_back(Save);
    }
    // The shown entries by slot name ("new" for the new-save entry).
    std::vector<FString> Shown() const
    {
        std::vector<FString> Names;
        // Keeps the order in which the window shows its entries, so a comparison with this list
        // also checks the sorting.
        for (const USaveUIObject* Entry : Window->GetShownEntries())
        {
            Names.push_back(Entry->bIsNewSaveButton ? FString("new") : Entry->SaveInfo.Name);
        }
        return Names;
    }
    FString Selected() const
    {
        // Reads the selection from the list view itself, so it shows what is really selected
        // there; "none" means no selected item.
        const auto* Entry = Cast<USaveUIObject>(Window->SaveListView->GetSelectedItem());
        return !Entry ? FString("none") : Entry->bIsNewSaveButton ? FString("new") : Entry->SaveInfo.Name;
    }

    UTestSaveSystem* Saves = nullptr;
    USaveWindowBase* Window = nullptr;
};
} // namespace

TEST_F(SaveWindow, EachModeListsItsKindsOfSaveNewestFirst)
{
    // One save of every type, each a day newer than the one before; the New Game+ base can be one, a used base cannot.
    const char* Names[] = {"Manual", "Auto", "FinalAuto", "ReturnToSafety", "Debug", "Quick", "Honor", "Base"};
    for (int32 Type = 0; Type < 8; ++Type)
    {
        // The loop index serves as the save type, so the names have to stand in the order of the
        // enum's values. The base is the one save of the loop marked as usable for New Game+.
        AddSave(Names[Type], ESaveType(Type), 1 + Type, Type == int32(ESaveType::NewGamePlusBase));
    }
    // On day 20 this save is the newest. It is marked as a possible base, but its counter is 1, so
    // it leads the save and load lists and is missing from the New Game+ list.
    AddSave("UsedBase", ESaveType::Manual, 20, true, 1);
    struct FCase
    {
        ESaveLoadWindowType Mode;
        bool bNewAllowed;
        std::vector<FString> Shown;
    };
    // The days run from Manual on 1 to Base on 8, with UsedBase on 20, and the lists are these
    // read backwards. Save mode leaves out the automatic and quick saves, load mode brings them
    // back. Debug is in none of the lists, and Base appears for New Game+ alone. The new-save
    // entry comes first when a new save is allowed, and in save mode only.
    const FCase Cases[] = {
        {ESaveLoadWindowType::Save, true, {"new", "UsedBase", "Honor", "ReturnToSafety", "Manual"}},
        {ESaveLoadWindowType::Save, false, {"UsedBase", "Honor", "ReturnToSafety", "Manual"}},
        {ESaveLoadWindowType::Load, true, {"UsedBase", "Honor", "Quick", "ReturnToSafety", "FinalAuto", "Auto", "Manual"}},
        {ESaveLoadWindowType::NewGamePlus, true, {"Base"}},
    };
    // The cases share one window, so each refresh has to replace the list and the selection of the
    // case before.
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(int32(Case.Mode));
        Saves->bNewSaveAllowed = Case.bNewAllowed;
        Window->SetType(Case.Mode);
        Window->RefreshSaveList(false);
        EXPECT_EQ(Shown(), Case.Shown);
        // Reading front() needs at least one expected entry in each case, which the table keeps
        // to.
        EXPECT_EQ(Selected(), Case.Shown.front()) << "the first entry is selected";
    }
}

TEST_F(SaveWindow, WithoutSavesSaveModeShowsOnlyTheNewSaveEntryAndLoadModeNothing)
{
    Saves->bNewSaveAllowed = true;
    // No type has been set at this point, so this check rests on a new window starting in save
    // mode.
    Window->RefreshSaveList(false);
    EXPECT_THAT(Shown(), ElementsAre("new"));
    Window->SetType(ESaveLoadWindowType::Load);
    Window->RefreshSaveList(false);
    EXPECT_THAT(Shown(), IsEmpty());
    EXPECT_EQ(Selected(), "none");
}

TEST_F(SaveWindow, ARebuildKeepsTheEntryObjectOfEachSaveAndDropsTheSavesThatLeft)
{
    AddSave("A", ESaveType::Manual, 1);
    AddSave("B", ESaveType::Manual, 2);
    Saves->bNewSaveAllowed = true;
    Window->RefreshSaveList(false);
    // Holds the new-save entry, B and A, as B is a day newer. After the rebuild the list is the
    // new-save entry, C and A, so index 0 and index 2 stand for the same saves in both vectors.
    const std::vector<USaveUIObject*> Before = Window->GetShownEntries();
    Saves->Listed[0].Info.DisplayName = "renamed";
    // Index 1 is B, and index 0, renamed above, is A. A keeps its slot name and changes its
    // display name, which tells a kept object from an outdated record.
    Saves->Listed.erase(Saves->Listed.begin() + 1);
    AddSave("C", ESaveType::Manual, 3);
    Window->RefreshSaveList(false);
    const std::vector<USaveUIObject*> After = Window->GetShownEntries();
    EXPECT_THAT(Shown(), ElementsAre("new", "C", "A"));
    EXPECT_EQ(After[0], Before[0]) << "the new-save entry is kept";
    EXPECT_EQ(After[2], Before[2]) << "the same object for the same slot";
    EXPECT_EQ(After[2]->SaveInfo.DisplayName, "renamed") << "its record copied again";
    // The map behind the list has to let go of B too, or a save that is gone would keep its entry
    // object.
    EXPECT_EQ(Window->SaveMap.count("B"), 0u);
}

TEST_F(SaveWindow, WhileActiveAChangedListIsRebuiltKeepingTheSelectionsPlaceAndADeletedLastSaveLeavesTheNewLastSelected)
{
    AddSave("Old", ESaveType::Manual, 1);
    AddSave("Mid", ESaveType::Manual, 2);
    AddSave("New", ESaveType::Manual, 3);
    Window->SetType(ESaveLoadWindowType::Load);
    // Activation fills the list and starts the subscriptions, so the test needs no refresh call
    // from here on.
    Window->ActivateWidget();
    EXPECT_THAT(Shown(), ElementsAre("New", "Mid", "Old"));
    // Index 2 is "Old", the last entry. After its delete two entries are left, so the kept place 2
    // is past the end and the selection falls back to index 1, "Mid".
    Window->SaveListView->SetSelectedIndex(2);
    Window->RequestDeleteSave("Old");
    // Stands for the save system's news that its list changed. The window is expected to rebuild
    // on this event.
    Saves->SaveListChanged.Broadcast();
    EXPECT_THAT(Shown(), ElementsAre("New", "Mid"));
    EXPECT_EQ(Selected(), "Mid");

    Window->DeactivateWidget();
    // "Later" is in the save system's list but must not reach the window, which stopped listening
    // when it was deactivated.
    AddSave("Later", ESaveType::Manual, 4);
    Saves->SaveListChanged.Broadcast();
    EXPECT_THAT(Shown(), ElementsAre("New", "Mid")) << "an inactive window does not follow";
    EXPECT_EQ(Saves->SaveListChanged.Num(), 0) << "deactivation ends the subscriptions";
    EXPECT_EQ(Saves->ThumbnailSaved.Num(), 0);
}

TEST_F(SaveWindow, AWrittenScreenshotUpdatesOnlyItsSavesEntry)
{
    AddSave("A", ESaveType::Manual, 1);
    AddSave("B", ESaveType::Manual, 2);
    Window->SetType(ESaveLoadWindowType::Load);
    Window->ActivateWidget();
    std::vector<FString> Updated;
    for (const auto& [Name, Entry] : Window->SaveMap)
    {
        // The name is captured by value because the handler runs after the loop has ended; the
        // vector is shared by reference, so the handlers of both entries write to the same record.
        Entry->OnSaveUpdated.AddLambda([&Updated, Name] { Updated.push_back(Name); });
    }
    Saves->ThumbnailSaved.Broadcast("B");
    // No entry has this name; the event has to be ignored without touching another entry.
    Saves->ThumbnailSaved.Broadcast("Gone");
    EXPECT_THAT(Updated, ElementsAre("B"));
}

TEST_F(SaveWindow, SaveRequestsAreRefusedWhileSavingIsLockedWithoutAskingTheSaveSystem)
{
    // With requests set to succeed, a refusal can come from nowhere but the lock.
    Saves->bRequestsSucceed = true;
    Saves->bSavingLocked = true;
    EXPECT_FALSE(Window->IsSavingEnabled());
    EXPECT_EQ(Window->RequestNewSave(), ESaveRequestResult::SavingLocked);
    EXPECT_EQ(Window->RequestOverwriteSave("A"), ESaveRequestResult::SavingLocked);
    // The refusal has to happen in the window, before the save system is called, so the new save
    // leaves no line in its log.
    EXPECT_THAT(Saves->Log, testing::Not(testing::Contains("manual save")));

    Saves->bSavingLocked = false;
    EXPECT_TRUE(Window->IsSavingEnabled());
    EXPECT_EQ(Window->RequestNewSave(), ESaveRequestResult::Success);
    EXPECT_EQ(Window->RequestOverwriteSave("A"), ESaveRequestResult::Success);
    // Unlocked but turned down by the save system, a request answers Failure, which callers can
    // tell from SavingLocked.
    Saves->bRequestsSucceed = false;
    EXPECT_EQ(Window->RequestNewSave(), ESaveRequestResult::Failure);
    // The log has grown over the whole test and may hold other lines, so the check asks for these
    // two among them.
    EXPECT_THAT(Saves->Log, testing::IsSupersetOf({"manual save", "save to:A"}));
}

TEST_F(SaveWindow, LoadingASaveLiftsTheMainMenusLoadingScreenBlockFirst)
{
    UOstraLoadingSystem* Loading = UOstraLoadingSystem::Get(World());
    ASSERT_NE(Loading, nullptr);
    // The test sets the block itself, so that its absence afterwards shows the work of
    // RequestLoadSave.
    Loading->AddMainMenuLoadingScreenBlock();
    Window->RequestLoadSave("Slot");
    EXPECT_FALSE(Loading->HasMainMenuLoadingScreenBlock());
    EXPECT_THAT(Saves->Log, testing::Contains("load:Slot"));
}

TEST_F(SaveWindow, WaitingForTheSaveListEndsAtOnceOrWithTheRefreshThatRunsOrThatItStarts)
{
    struct FCase
    {
        ESaveListWaitType Wait;
        bool bRefreshing;
        bool bAtOnce;
        bool bStartsRefresh;
    };
    // The columns after the wait type say whether a refresh is running, whether the action answers
    // at once and whether it starts a refresh. A plain wait with nothing running has nothing to
    // wait for and answers at once. An update joins a refresh that is already running and starts
    // one only when there is none.
    const FCase Cases[] = {
        {ESaveListWaitType::WaitOnly, false, true, false},
        {ESaveListWaitType::WaitOnly, true, false, false},
        {ESaveListWaitType::UpdateAndWait, false, false, true},
        {ESaveListWaitType::UpdateAndWait, true, false, false},
    };
    for (const FCase& Case : Cases)
    {
        // The trace number holds the wait type in the tens and the running refresh in the ones.
        SCOPED_TRACE(int32(Case.Wait) * 10 + Case.bRefreshing);
        // The log must hold nothing but this case's calls, as it is compared as a whole below.
        Saves->Log.clear();
        Saves->bUpdatingSaveList = Case.bRefreshing;
        int32 Fired = 0;
        auto* Action = UAsyncAction_UpdateSavesList::WaitForSaveListUpdate(Window, Case.Wait);
        // The handler is added before Activate, since a plain wait with no refresh running answers
        // inside that call.
        Action->SaveListUpdated.AddLambda([&Fired] { ++Fired; });
        Action->Activate();
        EXPECT_EQ(Fired, Case.bAtOnce ? 1 : 0);
        EXPECT_EQ(Saves->Log, Case.bStartsRefresh ? std::vector<FString>{"update list"} : std::vector<FString>{});
        // The first broadcast ends the wait where the action has not answered yet; the second must
        // find no listener. In the at-once case neither of them may raise the count above 1.
        Saves->SaveListUpdated.Broadcast();
        Saves->SaveListUpdated.Broadcast();
        EXPECT_EQ(Fired, 1) << "once, and the action no longer listens";
    }
}

TEST_F(SaveWindow, AScreenshotIsHandedOverDecodedOrAsNoneForASaveWithout)
{
    AddSave("Pictured", ESaveType::Manual, 1);
    // A default image is enough here, as the result is judged by whether a texture comes and not
    // by what it shows.
    Saves->Listed[0].Info.Thumbnail = std::make_shared<const FBgraImage>();
    AddSave("Plain", ESaveType::Manual, 2);
    std::vector<FString> Results;
    for (const char* Slot : {"Pictured", "Plain", "Missing"})
    {
        auto* Action = UAsyncAction_SaveGameScreenshot::GetSaveScreenshotAsync(Window, Slot);
        Action->OnResult.AddLambda([&Results, Slot](FSaveThumbnailTexturePtr Texture) { Results.push_back(FString(Slot) + (Texture ? " picture" : " none")); });
        Action->Activate();
    }
    // No frame runs between Activate and this check, so both answers have to arrive within their
    // calls, which also puts them in the order of the requests.
    EXPECT_THAT(Results, ElementsAre("Pictured picture", "Plain none")) << "a slot the save system does not know never answers";
}

TEST_F(SaveWindow, ASaveWhoseMetadataDidNotParseIsListedLastAndCanStillBeDeleted)
{
    AddSave("Good", ESaveType::Manual, 1);
    // The record keeps its defaults apart from the name. Without a date it sorts behind "Good",
    // and the default type still has to pass the filter of load mode.
    UTestSaveSystem::FListedSave Damaged;
    Damaged.Info.Name = "Damaged"; // no metadata: no type but the default, no date
    Saves->Listed.push_back(Damaged);
    Window->SetType(ESaveLoadWindowType::Load);
    Window->ActivateWidget();
    EXPECT_THAT(Shown(), ElementsAre("Good", "Damaged"));
    // The delete goes by slot name, so it needs nothing from the metadata.
    Window->RequestDeleteSave("Damaged");
    Saves->SaveListChanged.Broadcast();
    EXPECT_THAT(Shown(), ElementsAre("Good"));
    EXPECT_THAT(Saves->Log, testing::Contains("delete:Damaged"));
}

namespace
{
// The one owner of persistent state of the test's world: the game's own save system refuses to save without one.
class USaveWindowTestSavable : public UObject, public ISaveGameInterface
{
    QS_CLASS(USaveWindowTestSavable, UObject)
public:
    // The interface asks a const method for a mutable object, which is why the const is cast away.
    UObject* _getUObject() const override { return const_cast<USaveWindowTestSavable*>(this); }
    ESaveVersion GetFirstSaveVersion() const override { return SectionNotRequired; }
    // Save and Load use the same stream operator, and the archive decides the direction. A field
    // added to one must be added to the other at the same place. Both answer false once the
    // archive reports an error.
    bool Save(SaveArchiveBase& Archive) override
    {
        Archive << Value;
        return !Archive.IsError();
    }
    bool Load(SaveArchiveBase& Archive) override
    {
        Archive << Value;
        return !Archive.IsError();
    }
    int32 Value = 7;
};
} // namespace

QS_IMPLEMENT_CLASS(USaveWindowTestSavable, "VantrelUITests", [](auto& C) { C.template Interface<ISaveGameInterface>(); })

namespace
{
// The window over the game's own save system: saves written through it are listed, overwritten in place and pictured.
class SaveWindowOnTheSaveSystem : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        ASSERT_TRUE(WaitOutLoadingScreen(Loop));
        // The test saves twice within a few frames; a minimal cooldown above zero could keep the
        // second save from starting.
        ChangeDefaults<UPersistencySettings>()->AllSavesMinimalCooldown = 0.0f;
        Savable = NewObject<USaveWindowTestSavable>(World());
        GetSaveSystem()->RegisterSavable(Savable);
        Window = NewObject<USaveWindowBase>(World(), nullptr, FName("SaveWindow"));
        Window->SetOwningPlayer(World()->GetFirstPlayerController());
        Window->WidgetTree = NewObject<UWidgetTree>(Window);
        Window->SaveListView = NewObject<UListView>(Window);
        // The tests on this fixture do not call RefreshSaveList, so the window has to be active to
        // hear of the saves it writes.
        Window->ActivateWidget();
    }
    // Each frame sees the end of the work handed to workers so far (the writes, the thumbnail's encoding).
    void NextFrame()
    {
        GetSaveGameSystem()->WaitForAsyncOperations();
        FTasks::WaitUntilIdle();
        // The second wait takes in save operations that a task finished in the line above may have
        // queued.
        GetSaveGameSystem()->WaitForAsyncOperations();
        Loop.Tick();
    }
    // Frames until the save system has written the save and may save again (at most ten seconds of them).
    bool WaitForSaveToEnd()
    {
        // 600 frames are ten seconds at 60 frames per second. The limit makes a save that never
        // ends fail the test and not hang it.
        for (int32 Frame = 0; Frame < 600; ++Frame)
        {
            NextFrame();
            // The three conditions cover different stages: the write, the lock on further saves
            // and the rebuild of the list. A test that went on after the first could have its next
            // request refused or read an old list.
            if (!GetSaveSystem()->IsSaveOrLoadInProgress() && !GetSaveSystem()->IsSavingLocked() && !GetSaveSystem()->IsUpdatingSaveList())
            {
                // One frame more gives the window the chance to take in the finished list before
                // the test reads it.
                NextFrame();
                return true;
            }
        }
        return false;
    }
    std::vector<USaveUIObject*> Saves() const
    {
        std::vector<USaveUIObject*> Entries = Window->GetShownEntries();
        // Removes the new-save entry from the copy made above, so the window's own list stays as
        // it is.
        std::erase_if(Entries, [](const USaveUIObject* Entry) { return Entry->bIsNewSaveButton; });
        return Entries;
    }

    void TearDown() override
    {
        // Comes before the base tear-down, while the save system still exists to take the object
        // off its list.
        GetSaveSystem()->UnregisterSavable(Savable);
        FEngineTest::TearDown();
    }

    USaveWindowBase* Window = nullptr;
    USaveWindowTestSavable* Savable = nullptr;
};
} // namespace

TEST_F(SaveWindowOnTheSaveSystem, ANewSaveIsListedOverwrittenInPlaceAndPicturedAt320By180)
{
    ASSERT_EQ(Window->RequestNewSave(), ESaveRequestResult::Success);
    ASSERT_TRUE(WaitForSaveToEnd());
    const std::vector<USaveUIObject*> First = Saves();
    ASSERT_EQ(First.size(), 1u);
    // The save system chooses the slot name, so the test reads it from the entry and uses it for
    // the overwrite and the picture.
    const FString Slot = First[0]->SaveInfo.Name;
    const FDateTime Written = First[0]->SaveInfo.Date;

    ASSERT_EQ(Window->RequestOverwriteSave(Slot), ESaveRequestResult::Success);
    ASSERT_TRUE(WaitForSaveToEnd());
    const std::vector<USaveUIObject*> After = Saves();
    ASSERT_EQ(After.size(), 1u) << "an overwrite makes no second save";
    EXPECT_EQ(After[0], First[0]) << "the same entry object for the same slot";
    EXPECT_EQ(After[0]->SaveInfo.Name, Slot);
    // Equal dates are accepted, because the two saves can fall into the same step of the clock.
    EXPECT_GE(After[0]->SaveInfo.Date, Written);

    FSaveThumbnailTexturePtr Picture;
    // Kept apart from the picture, because a null texture is also an answer, one that means the
    // save has none.
    bool bAnswered = false;
    auto* Action = UAsyncAction_SaveGameScreenshot::GetSaveScreenshotAsync(Window, Slot);
    Action->OnResult.AddLambda([&](FSaveThumbnailTexturePtr Texture) {
        Picture = Texture;
        bAnswered = true;
    });
    Action->Activate();
    // The picture is read and decoded over several frames, so the loop waits for the answer, for
    // 60 frames at most.
    for (int32 Frame = 0; Frame < 60 && !bAnswered; ++Frame)
    {
        NextFrame();
    }
    ASSERT_TRUE(bAnswered);
    // The size check below wants one side to touch the box and the other to stay inside it. A 16
    // to 9 viewport fills 320 x 180, while a 4 to 3 one gives 240 x 180.
    ASSERT_TRUE(Picture && Picture->IsValid());
    // The viewport's picture fitted into the 320 x 180 box, its aspect kept.
    EXPECT_TRUE((Picture->Width == 320 && Picture->Height <= 180) || (Picture->Height == 180 && Picture->Width <= 320))
        << Picture->Width << " x " << Picture->Height;
}
