// The UI sound service over hand-built sound tables: the page rules before the lookup, the index by page, the switch,
// the dialogue lines' and items' own sounds, and what a broken table gets. Posts are read from the sound engine's
// record of the global audio component.
#include "UI/UiAudioConnection.h"
#include "UI/VantrelUIAudioImpl.h"
#include "Items/ItemBaseDataAsset.h"
#include "SpecialChoices/NPCPaymentSpecialChoice.h"
#include "SpecialChoices/ProgressTimeRelativeSpecialChoice.h"
#include "UISystem/Audio/VantrelUIAudioSettings.h"
#include "UISystem/Dialogue/CinematicDialogueChoiceLineWidget.h"
#include "AllocationCounter.h"
#include "EngineTestFixture.h"
#include "GlobalAudioComponent.h"
#include "WwiseExtensionsBlueprintLibrary.h"
#include "Audio/AkAudioType.h"
#include "Audio/AkSoundEngine.h"
#include "Core/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

using testing::ElementsAre;
using testing::IsEmpty;

namespace
{
using ECat = EUIAudioCategory;
using EType = EUIAudioWidgetType;
using EAct = EUIAudioWidgetAction;

// The three keys of one sound request. It stays an aggregate so that tests can write a request as
// a braced list.
struct FUIAudioRequest
{
    ECat Category;
    EType Type;
    EAct Action;
};

// Boots an engine with an empty sound table installed in the settings. Tests add their rows before
// the first request, then compare what TakePosted returns with the event names given to AddRow.
class UIAudioTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // NumTaken starts at 0 for each test, so the sound engine's record has to start empty as
        // well, or posts of an earlier test could be counted as new.
        FAkAudioDevice::Get()->ResetForTests();
        FEngineTest::SetUp();
        // The game instance owns the table, so this has to follow the base SetUp that boots the
        // engine.
        Table = NewObject<UDataTable>(GameInstance());
        Table->SetRowStruct(FUiAudioConnection::StaticStruct());
        ChangeDefaults<UVantrelUIAudioSettings>()->UIAudioConnectionTable = Table;
    }
    void TearDown() override
    {
        // The setting lives in class defaults rather than in this fixture, so it is cleared while
        // the game instance owning the table is still there.
        ChangeDefaults<UVantrelUIAudioSettings>()->UIAudioConnectionTable = nullptr;
        FEngineTest::TearDown();
    }
    // A row posting the named event (none for nullptr).
    void AddRow(ECat Category, EType Type, EAct Action, const char* EventName,
                EUIAudioWidgetContext Context = EUIAudioWidgetContext::None, EItemMaterialType Material = EItemMaterialType::None)
    {
        FUiAudioConnection Row;
        Row.UiAudioCategory = Category;
        Row.WidgetType = Type;
        Row.WidgetAction = Action;
        Row.WidgetContext = Context;
        Row.ItemMaterialSound = Material;
        Row.AudioEvent = EventName ? NewObject<UAkAudioEvent>(GameInstance(), UAkAudioEvent::StaticClass(), FName(EventName)) : nullptr;
        // The row count gives each row a name of its own: Row0 in an empty table, then Row1. This
        // holds as long as rows are added and not removed.
        Table->AddRow(FName("Row" + std::to_string(Table->GetNumRows())), Row);
    }
    // The subsystem is looked up by its base class; the cast reaches the index counts, the row
    // choice and the remembered page, which the tests inspect directly.
    UVantrelUIAudioImpl* Audio() const { return Cast<UVantrelUIAudioImpl>(GameInstance()->GetSubsystem<UVantrelUIAudio>()); }
    void Play(const FUIAudioRequest& Request, const UWidget* Widget = nullptr) const
    {
        UVantrelUIAudio::PlayUISound(Request.Category, Request.Type, Request.Action, Widget, World());
    }
    // The events posted on the global component since the last call.
    std::vector<FString> TakePosted()
    {
        // The device returns its whole record, so NumTaken serves as a cursor into it. With Save
        // already taken and Pause posted since, the record holds two events, the loop starts at
        // index 1 and the result is just Pause.
        std::vector<FString> Names;
        const auto Events = FAkAudioDevice::Get()->GetEventsPostedOn(UWwiseExtensionsBlueprintLibrary::GetGlobalAudioComponent(World()));
        for (size_t Index = NumTaken; Index < Events.size(); ++Index)
        {
            Names.push_back(Events[Index]->GetName());
        }
        NumTaken = Events.size();
        return Names;
    }

    UDataTable* Table = nullptr;
    // How many posts on the global component TakePosted has already handed out.
    size_t NumTaken = 0;
};

// Rows for the page rules: one open sound per page, the hub's hover on both hub pages, and hovers of the main menu
// with a row that can never sound ahead of two that match.
class UIAudioPageRulesTest : public UIAudioTest
{
protected:
    void SetUp() override
    {
        UIAudioTest::SetUp();
        for (const auto& [Category, Event] : std::vector<std::pair<ECat, const char*>>{{ECat::Pause, "Pause"},
                                                                                        {ECat::Inventory, "Inventory"},
                                                                                        {ECat::Save, "Save"},
                                                                                        {ECat::Load, "Load"},
                                                                                        {ECat::Nexus, "Nexus"},
                                                                                        {ECat::Map, "Map"},
                                                                                        {ECat::GameHUB, "GameHUB"}})
        {
            AddRow(Category, EType::Open, EAct::Open, Event);
        }
        // This row matches a hub hover by its own page, yet the hub's hover is expected to sound
        // as NexusHover. Hearing HubRowHover would show that the page was not redirected.
        AddRow(ECat::GameHUB, EType::GenericWidget, EAct::Hover, "HubRowHover");
        AddRow(ECat::Nexus, EType::GenericWidget, EAct::Hover, "NexusHover");
        AddRow(ECat::Main, EType::GenericWidget, EAct::Hover, nullptr);
        AddRow(ECat::Main, EType::GenericWidget, EAct::Hover, "MainHover");
        AddRow(ECat::Main, EType::GenericWidget, EAct::Hover, "MainHoverSecond");
        // NUM_PAGES is one past the last page, so this row checks that a matching row is not
        // enough when its category is no page.
        AddRow(ECat::NUM_PAGES, EType::GenericWidget, EAct::Hover, "NoPage");
    }
};
} // namespace

// Plays short request sequences and compares the posted events, since several rules depend on the
// page opened before and not just on the current request.
TEST_F(UIAudioPageRulesTest, PageRulesDecideWhichRowSounds)
{
    const auto Open = [](ECat Category) { return FUIAudioRequest{Category, EType::Open, EAct::Open}; };
    const auto Hover = [](ECat Category) { return FUIAudioRequest{Category, EType::GenericWidget, EAct::Hover}; };
    struct FCase
    {
        const char* Name;
        std::vector<FUIAudioRequest> Requests;
        std::vector<FString> Posted;
    };
    // The remembered page explains the longer sequences. After Nexus, the first Map is silent but
    // becomes the remembered page, so the second Map sounds. After Nexus, Pause is silent too, and
    // Inventory then sounds because Pause has replaced the hub; had Nexus still been remembered,
    // Inventory would have been the silent one. The value 200 lies past NUM_PAGES and checks the
    // range beyond the boundary itself.
    const std::vector<FCase> Cases = {
        {"pause over the save page is silent", {Open(ECat::Save), Open(ECat::Pause)}, {"Save"}},
        {"pause over the load page is silent", {Open(ECat::Load), Open(ECat::Pause)}, {"Load"}},
        {"pause over the inventory sounds", {Open(ECat::Inventory), Open(ECat::Pause)}, {"Inventory", "Pause"}},
        {"a page over the hub is silent once", {Open(ECat::Nexus), Open(ECat::Map), Open(ECat::Map)}, {"Nexus", "Map"}},
        {"pause over the hub is silent and then remembered", {Open(ECat::Nexus), Open(ECat::Pause), Open(ECat::Inventory)}, {"Nexus", "Inventory"}},
        {"a hub hover uses the hub page's rows", {Hover(ECat::GameHUB)}, {"NexusHover"}},
        {"a hub open uses its own rows", {Open(ECat::Map), Open(ECat::GameHUB)}, {"Map", "GameHUB"}},
        {"a row without event or context is skipped, the first match plays", {Hover(ECat::Main)}, {"MainHover"}},
        {"no page beyond the last", {Hover(ECat::NUM_PAGES), {ECat(200), EType::GenericWidget, EAct::Hover}}, {}},
        {"no matching row plays nothing", {{ECat::Pause, EType::Open, EAct::Hover}}, {}},
    };
    for (const FCase& Case : Cases)
    {
        // Each case starts from a page that no rule names.
        Play(Open(ECat::Crafting));
        // The table has no Crafting row, so the opening request changes the remembered page
        // without a sound. Taking here also drops anything left over, so that a case sees just its
        // own posts.
        TakePosted();
        for (const FUIAudioRequest& Request : Case.Requests)
        {
            Play(Request);
        }
        // The lists are compared whole, so an extra sound or a wrong order fails as surely as a
        // missing one. The check is not fatal, and the remaining cases still run.
        EXPECT_EQ(TakePosted(), Case.Posted) << Case.Name;
    }
}

// Counts indexed rows per page and then over all pages, so that a row filed under a wrong page or
// dropped by mistake shows up.
TEST_F(UIAudioPageRulesTest, TheIndexHoldsOnlyRowsThatCanSoundOnAPage)
{
    // A request goes first so that the counts are read from an index that has been built.
    Play({ECat::Main, EType::GenericWidget, EAct::Hover});
    // Main has three hover rows in the table, and the one without an event is left out.
    EXPECT_EQ(Audio()->GetNumIndexedRows(ECat::Main), 2);
    // The hub's open row and its own hover row both count, although hub hovers are answered from
    // the Nexus rows: the redirection belongs to the lookup, not to the index.
    EXPECT_EQ(Audio()->GetNumIndexedRows(ECat::GameHUB), 2);
    EXPECT_EQ(Audio()->GetNumIndexedRows(ECat::NUM_PAGES), 0);
    int32 Total = 0;
    for (int32 Page = 0; Page < NumUIAudioPages; ++Page)
    {
        Total += Audio()->GetNumIndexedRows(ECat(Page));
    }
    // The setup adds 7 open rows and 6 hover rows, 13 in all, so 11 are expected: two each for
    // Main, GameHUB and Nexus, and one each for Pause, Inventory, Save, Load and Map.
    EXPECT_EQ(Total, Table->GetNumRows() - 2) << "the silent row and the row of no page are left out";
}

// Measures the row choice alone, without posting, because a post may allocate for reasons of its
// own.
TEST_F(UIAudioPageRulesTest, ChoosingASoundAllocatesNothingOnceIndexed)
{
    const FUIAudioRequest Requests[] = {{ECat::Main, EType::GenericWidget, EAct::Hover},
                                        {ECat::GameHUB, EType::GenericWidget, EAct::Hover},
                                        {ECat::Nexus, EType::Open, EAct::Open},
                                        {ECat::Pause, EType::Open, EAct::Open},
                                        {ECat::Map, EType::Back, EAct::Select}};
    // This first choice gets the one-time cost of indexing out of the way; it has to come before
    // the counting scope opens.
    Audio()->ChooseSoundRow(ECat::Main, EType::GenericWidget, EAct::Hover, nullptr);
    QSAllocationCounter::FScope Allocations;
    int32 Found = 0;
    for (int32 Round = 0; Round < 100; ++Round)
    {
        for (const FUIAudioRequest& Request : Requests)
        {
            // Adds 1 for each row found. The Map request with Back and Select matches no row, so
            // the path of a failed lookup is measured as well.
            Found += Audio()->ChooseSoundRow(Request.Category, Request.Type, Request.Action, nullptr) != nullptr;
        }
    }
    // The 500 choices must not allocate even once. The count is for this thread, so work on other
    // threads does not disturb it.
    EXPECT_EQ(Allocations.ThisThread(), 0u);
    // Guards against a hollow pass in which every lookup fails early and so allocates nothing.
    EXPECT_GT(Found, 0);
}

TEST_F(UIAudioPageRulesTest, WhileSwitchedOffNothingSoundsAndNoPageIsRemembered)
{
    Play({ECat::Save, EType::Open, EAct::Open});
    UVantrelUIAudio::DisableUIAudio();
    EXPECT_FALSE(Audio()->IsUIAudioEnabled());
    // This open must leave no trace. If Inventory were remembered, the Pause after switching on
    // again would sound, and the list would read Save, Pause, MainHover.
    Play({ECat::Inventory, EType::Open, EAct::Open});
    Play({ECat::Main, EType::GenericWidget, EAct::Hover});
    UVantrelUIAudio::EnableUIAudio();
    EXPECT_EQ(Audio()->GetLastOpenedCategory(), ECat::Save);
    Play({ECat::Pause, EType::Open, EAct::Open});
    // Shows that sound is really back, so the silence of the Pause before it comes from the page
    // rule and not from the switch.
    Play({ECat::Main, EType::GenericWidget, EAct::Hover});
    EXPECT_THAT(TakePosted(), ElementsAre("Save", "MainHover")) << "the pause menu still opens over the save page";
}

// Needs no booted engine: the mapping is a static function of the line, and the objects live in
// the transient package.
TEST(UIAudioDialogueLines, AChoiceLineSoundsAsItsKindOfLine)
{
    auto* Line = NewObject<UCinematicDialogueChoiceLineWidget>(GetTransientPackage());
    auto* TimeAdvance = NewObject<UProgressTimeRelativeSpecialChoice>(GetTransientPackage());
    auto* Payment = NewObject<UNPCPaymentSpecialChoice>(GetTransientPackage());
    struct FCase
    {
        bool bProgressing;
        USpecialDialogueChoice* Special;
        EType Expected;
    };
    // The time advance case is also progressing, which shows that a special choice outranks the
    // important line. The payment case is not progressing, so its type comes from the special
    // choice alone.
    for (const FCase& Case : std::vector<FCase>{{false, nullptr, EType::DialogueSelectUnimportantLine},
                                                {true, nullptr, EType::DialogueSelectImportantLine},
                                                {true, TimeAdvance, EType::DialogueSelectTimeAdvanceLine},
                                                {false, Payment, EType::DialogueSelectPayMoneyLine}})
    {
        // One line object serves all cases, so both fields are written each round and nothing
        // carries over from the previous case.
        Line->Line.bProgressing = Case.bProgressing;
        Line->Line.SpecialChoice = Case.Special;
        EXPECT_EQ(UVantrelUIAudioImpl::GetDialogueLineWidgetType(Line, EType::GenericWidget), Case.Expected) << int(Case.Expected);
    }
    // Without a line the type passed in comes back unchanged.
    EXPECT_EQ(UVantrelUIAudioImpl::GetDialogueLineWidgetType(nullptr, EType::GenericWidget), EType::GenericWidget);
}

// Opens the hub first because the next page over it would be silent under the page rules. The
// dialogue sounds all the same, and the hub stays the remembered page.
TEST_F(UIAudioTest, ADialogueLineSkipsThePageRules)
{
    AddRow(ECat::Nexus, EType::Open, EAct::Open, "Nexus");
    AddRow(ECat::Dialogue, EType::DialogueSelectImportantLine, EAct::Select, "Important");
    AddRow(ECat::Dialogue, EType::GenericWidget, EAct::Select, "Generic");
    auto* Line = NewObject<UCinematicDialogueChoiceLineWidget>(World());
    Line->Line.bProgressing = true;
    Play({ECat::Nexus, EType::Open, EAct::Open});
    // The widget turns the generic type into the important line's type; the same request without a
    // widget, just below, falls to the generic row.
    Play({ECat::Dialogue, EType::GenericWidget, EAct::Select}, Line);
    Play({ECat::Dialogue, EType::GenericWidget, EAct::Select});
    EXPECT_THAT(TakePosted(), ElementsAre("Nexus", "Important", "Generic"));
    EXPECT_EQ(Audio()->GetLastOpenedCategory(), ECat::Nexus);
}

// An item can post two sounds, that of its material and then that of the page's row. Which ones
// are due depends on the page, the requested type and the item.
TEST_F(UIAudioTest, AnItemSoundsItsMaterialAndItsRowUnlessLooted)
{
    AddRow(ECat::ItemMaterial, EType::ItemMaterial, EAct::Select, "Cloth", EUIAudioWidgetContext::None, EItemMaterialType::Cloth);
    AddRow(ECat::ItemMaterial, EType::ItemMaterial, EAct::Select, "Potion", EUIAudioWidgetContext::None, EItemMaterialType::Potion);
    // The page has a matching row on purpose: looting must stay with the material sound even
    // though this row could play.
    AddRow(ECat::Looting, EType::ItemMaterial, EAct::Select, "LootRow", EUIAudioWidgetContext::ItemMaterial);
    AddRow(ECat::Inventory, EType::ItemMaterial, EAct::Select, "InventoryRow", EUIAudioWidgetContext::ItemMaterial);
    // The three consume rows differ in action as well as type: potion and manual are filed under
    // Event, paper under Select. The test requests Select throughout, so the service has to pick
    // the action together with the type.
    AddRow(ECat::Inventory, EType::ConsumePotion, EAct::Event, "DrinkPotion");
    AddRow(ECat::Inventory, EType::ConsumePaper, EAct::Select, "ReadPaper");
    AddRow(ECat::Inventory, EType::ConsumeManual, EAct::Event, "ReadManual");
    struct FCase
    {
        ECat Category;
        EType Type;
        EItemMaterialType Material;
        EItemType ItemType;
        std::vector<FString> Posted;
    };
    // Wood has no material row, so just the page's row sounds. The two Book cases differ in item
    // type alone, which is what separates ReadPaper from ReadManual. Shop stays silent although a
    // Cloth material row exists.
    const std::vector<FCase> Cases = {
        {ECat::Looting, EType::ItemMaterial, EItemMaterialType::Cloth, EItemType::Clothing, {"Cloth"}},
        {ECat::Inventory, EType::ItemMaterial, EItemMaterialType::Cloth, EItemType::Clothing, {"Cloth", "InventoryRow"}},
        {ECat::Inventory, EType::ItemMaterial, EItemMaterialType::Wood, EItemType::Misc, {"InventoryRow"}},
        {ECat::Inventory, EType::InventoryConsumeItem, EItemMaterialType::Potion, EItemType::Consumable, {"DrinkPotion"}},
        {ECat::Inventory, EType::InventoryUseEquipRead, EItemMaterialType::Book, EItemType::Readable, {"ReadPaper"}},
        {ECat::Inventory, EType::InventoryUseEquipRead, EItemMaterialType::Book, EItemType::CharDev, {"ReadManual"}},
        {ECat::Shop, EType::ItemMaterial, EItemMaterialType::Cloth, EItemType::Clothing, {}},
    };
    auto* Item = NewObject<UItemBaseDataAsset>(GameInstance());
    for (const FCase& Case : Cases)
    {
        Item->ItemMaterial = Case.Material;
        Item->ItemType = Case.ItemType;
        Audio()->PlayItemDataSound(Case.Category, Case.Type, EAct::Select, *Item, World());
        EXPECT_EQ(TakePosted(), Case.Posted) << int(Case.Category) << " " << int(Case.Type) << " " << int(Case.Material);
    }
    UVantrelUIAudio::PlayUIItemMaterialSound(ECat::Looting, EType::ItemMaterial, EAct::Select, -1, World());
    EXPECT_THAT(TakePosted(), IsEmpty()) << "no item, no sound";
}

TEST_F(UIAudioTest, ATableOfOtherRowsIsNotIndexedAndNamesTheTable)
{
    // The table gets a recognisable name so that the log can be searched for it.
    UDataTable* Other = NewObject<UDataTable>(GameInstance(), UDataTable::StaticClass(), FName("DT_NotSounds"));
    Other->SetRowStruct(FTableRowBase::StaticStruct());
    ChangeDefaults<UVantrelUIAudioSettings>()->UIAudioConnectionTable = Other;
    FLogCapture Log;
    Play({ECat::Pause, EType::Open, EAct::Open});
    Play({ECat::Pause, EType::Open, EAct::Open});
    // Two requests and one message: the unusable table is reported once, not on each request.
    EXPECT_EQ(Log.Count("DT_NotSounds"), 1);
    EXPECT_EQ(Audio()->GetNumIndexedRows(ECat::Pause), 0);
    EXPECT_THAT(TakePosted(), IsEmpty());
}

TEST_F(UIAudioTest, WithoutATableNothingPlaysWithOneWarning)
{
    ChangeDefaults<UVantrelUIAudioSettings>()->UIAudioConnectionTable = nullptr;
    // With the table pointer null, the soft path is what remains to name a table. It points to a
    // missing asset, and the warning has to carry that name.
    ChangeDefaults<UVantrelUIAudioSettings>()->UIAudioConnection = FSoftObjectPath("/Game/UI/DT_Missing.DT_Missing");
    FLogCapture Log;
    for (int32 Index = 0; Index < 3; ++Index)
    {
        Play({ECat::Pause, EType::Open, EAct::Open});
    }
    // Three requests share a single warning, so a missing table does not flood the log.
    EXPECT_EQ(Log.Count("No UI sound plays"), 1);
    EXPECT_TRUE(Log.Contains("DT_Missing"));
    EXPECT_THAT(TakePosted(), IsEmpty());
}

TEST_F(UIAudioTest, IsGameThreadOnly)
{
    // With a matching row in place, the request has a sound to play, so its refusal comes from the
    // thread and not from an empty table.
    AddRow(ECat::Pause, EType::Open, EAct::Open, "Pause");
    // The death test runs the block in a child process, so the abort does not end the test run.
    // The text is matched against the child's error output, so dying for another reason does not
    // pass. The worker is joined because destroying a joinable thread would itself terminate the
    // process.
    EXPECT_DEATH(
        {
            std::thread Worker([this] { Play({ECat::Pause, EType::Open, EAct::Open}); });
            Worker.join();
        },
        "off the game thread");
}
