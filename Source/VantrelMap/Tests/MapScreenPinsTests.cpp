// What the map screen asks the pin service: the four rules that decide whether a pin shows on the world map, the
// first-sight set and the icons the pin widgets draw.
#include "MapScreen/MapScreenPins.h"
#include "MappinFilter.h"
#include "MappinSystemImpl.h"
#include "ProgressionDoubles.h"
#include "VantrelMapSettings.h"
#include "Content/DataTable.h"
#include "Content/PaperSprite.h"
#include "EngineTestFixture.h"
#include "Framework/World.h"
#include "ServiceDoubles.h"

#include <gtest/gtest.h>

namespace
{
// Checks MapScreenPins against UMappinSystemImpl, with doubles for the open-world journal and the
// chapel system. A pin's state comes from the journal double and its kind's row from a table that
// Configure builds, so the visibility tests prepare both before asking Shows. Settings are changed
// on the class's defaults, which GetVantrelMapSettings reads; some are taken over by LoadSettings,
// others are read later. The remaining tests cover the first-sight set and the loaded icons.
class MapScreenPinsTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The doubles go in before the base SetUp, which brings up the game instance and the
        // world. The pin service is not replaced, so the cast below expects UMappinSystemImpl.
        FServiceDoubles::Install({UTestOpenWorldJournal::StaticClass(), UTestChapelSystem::StaticClass()},
                                 {UOpenWorldJournalInterface::StaticClass(), UChapelSystemInterface::StaticClass()});
        FEngineTest::SetUp();
        Mappins = Cast<UMappinSystemImpl>(GameInstance()->GetSubsystem<UMappinSystemInterface>());
        Journal = Cast<UTestOpenWorldJournal>(GameInstance()->GetSubsystem<UOpenWorldJournalInterface>());
        Chapels = Cast<UTestChapelSystem>(World()->GetSubsystem<UChapelSystemInterface>());
        ASSERT_TRUE(Mappins && Journal && Chapels);
        Mappins->OnBeginPlay();
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    // A loaded icon under a path of its own.
    static TSoftObjectPtr<UPaperSprite> Sprite(const char* Name)
    {
        // The counter makes each path differ, so two icons made under one name remain two objects.
        static int32 Count = 0;
        const FString Path = "/Game/Map/Icons/" + FString(Name) + std::to_string(++Count);
        return TSoftObjectPtr<UPaperSprite>(NewObject<UPaperSprite>(nullptr, UPaperSprite::StaticClass(), FName(Path)));
    }
    static FMappinConfigRow Row(EMappinType Type, bool bOwnCompletedIcon = false)
    {
        FMappinConfigRow Config;
        Config.Type = Type;
        Config.bVisibleInMap = true;
        Config.States[EMappinState::Regular].Icon = Sprite("Regular");
        // This decides whether completed pins of the kind follow the completed zoom limit and the
        // hiding switch: Village, without an icon, does; House, with one, does not.
        if (bOwnCompletedIcon)
        {
            Config.States[EMappinState::Completed].Icon = Sprite("Done");
        }
        return Config;
    }
    void Configure(std::vector<FMappinConfigRow> Rows, std::vector<const char*> FilterClasses = {})
    {
        auto* Table = NewObject<UDataTable>(nullptr, UDataTable::StaticClass(), FName("/Game/Map/DT_MapScreenTypes"));
        Table->SetRowStruct(FMappinConfigRow::StaticStruct());
        for (const FMappinConfigRow& Config : Rows)
        {
            Table->AddRow(FName(StaticEnum<EMappinType>()->GetNameStringByValue(int64(Config.Type))), Config);
        }
        UVantrelMapSettings* Settings = ChangeDefaults<UVantrelMapSettings>();
        Settings->MappinTypesConfig = TSoftObjectPtr<UDataTable>(Table);
        // Filters left in the settings could hide pins on their own account, so just the requested
        // ones remain.
        Settings->MappinFilters.clear();
        for (const char* Class : FilterClasses)
        {
            FMappinFilterConfig Filter;
            Filter.Filter = TSoftClassPtr<UMappinFilter>(FSoftObjectPath(Class));
            Settings->MappinFilters.push_back(Filter);
        }
        // Comes last, since the service loads from the settings as they stand at this call.
        Mappins->LoadSettings();
    }
    FMappinInstanceId Add(EMappinType Type, EMappinState State, int32 Index, const FGuid& Guid = FGuid(5, 5, 5, 5))
    {
        const FMappinInstanceId Id = Mappins->AddMappin(Type, Guid, Index, FVector(100.0 * Index, 0, 0), EMappinDayPhaseType::None, false, false);
        // The state goes into the journal double under the pin's id, so it is set once the pin
        // exists. Pins that share the default guid are given different indices to keep them apart.
        Journal->PinStates[Id.Value] = State;
        return Id;
    }
    bool Shows(FMappinInstanceId Id, bool bFastTravel = false) const { return MapScreenPins::ShouldShowOnWorldMap(Mappins, Id, bFastTravel, World()); }

    UMappinSystemImpl* Mappins = nullptr;
    UTestOpenWorldJournal* Journal = nullptr;
    UTestChapelSystem* Chapels = nullptr;
};

TEST_F(MapScreenPinsTest, ACompletedPinWithoutItsOwnIconShowsFromTheCompletedZoomUnlessCompletedPinsAreHidden)
{
    Configure({Row(EMappinType::Village), Row(EMappinType::House, true), Row(EMappinType::FastTravel)});
    // Set after LoadSettings and still in force, as this limit is read from the defaults later on.
    ChangeDefaults<UVantrelMapSettings>()->CompletedMappinMinZoom = 0.5f;
    const FMappinInstanceId Plain = Add(EMappinType::Village, EMappinState::Completed, 1);
    const FMappinInstanceId OwnIcon = Add(EMappinType::House, EMappinState::Completed, 2);
    const FMappinInstanceId Travel = Add(EMappinType::FastTravel, EMappinState::Completed, 3);
    const FMappinInstanceId Regular = Add(EMappinType::Village, EMappinState::Regular, 4);
    const UVantrelMapSettings* Settings = UVantrelMapSettings::GetVantrelMapSettings();
    // The normalised zoom runs from MinVirtualZoom to MaxZoom. With 0.3 and 10 the completed limit
    // of 0.5 lies at 5.15, so Below is 5.053 and At is 6.12, both inside the service's clamp of
    // 1.55 to 10.
    const float Below = Settings->MinVirtualZoom + 0.49f * (Settings->MaxZoom - Settings->MinVirtualZoom);
    const float At = Settings->MinVirtualZoom + 0.6f * (Settings->MaxZoom - Settings->MinVirtualZoom);

    struct FCase
    {
        float Zoom;
        bool bHideCompleted;
        bool bTracked;
        bool bPlain, bOwnIcon, bTravel, bRegular;
    };
    // Only the plain completed pin reacts: hidden below the limit, shown above it, hidden again by
    // the switch, and shown in spite of both while tracked.
    for (const FCase& Case : {FCase{Below, false, false, false, true, true, true}, FCase{At, false, false, true, true, true, true},
                              FCase{At, true, false, false, true, true, true}, FCase{Below, true, true, true, true, true, true}})
    {
        SCOPED_TRACE(testing::Message() << "zoom " << Case.Zoom << " hide " << Case.bHideCompleted << " tracked " << Case.bTracked);
        Mappins->SetCurrentZoom(Case.Zoom);
        // The call below toggles, and the service keeps its state from case to case, so it is made
        // only when the state differs.
        if (Mappins->ShouldHideCompletedMappins() != Case.bHideCompleted)
        {
            Mappins->ToggleDisplayingCompletedMappins();
        }
        Case.bTracked ? Mappins->SetTrackedMappin(Plain) : Mappins->UntrackMappin();
        EXPECT_EQ(Shows(Plain), Case.bPlain);
        EXPECT_EQ(Shows(OwnIcon), Case.bOwnIcon);
        EXPECT_EQ(Shows(Travel), Case.bTravel);
        EXPECT_EQ(Shows(Regular), Case.bRegular);
    }
}

TEST_F(MapScreenPinsTest, InFastTravelModeFastTravelPinsFollowTheChapelEvenWhenTheFilterHidesThem)
{
    Configure({Row(EMappinType::FastTravel), Row(EMappinType::Village)}, {"/Script/VantrelMap.CustomMappinFilter"});
    // Hides the whole kind on the ordinary map. Open still shows in fast-travel mode, where its
    // chapel decides instead of the filter.
    Mappins->SetMappinFilteredInCustomFilter(EMappinType::FastTravel, true);
    const FGuid OpenChapel(1, 2, 3, 4), ClosedChapel(4, 3, 2, 1);
    Chapels->FastTravelChapels = {OpenChapel};
    // The pin carries the chapel's guid, which ties it to the chapel it is judged by.
    const FMappinInstanceId Open = Add(EMappinType::FastTravel, EMappinState::Regular, 0, OpenChapel);
    const FMappinInstanceId Closed = Add(EMappinType::FastTravel, EMappinState::Regular, 0, ClosedChapel);
    const FMappinInstanceId Village = Add(EMappinType::Village, EMappinState::Regular, 1);

    EXPECT_FALSE(Shows(Open)) << "filtered out on the ordinary map";
    EXPECT_TRUE(Shows(Open, true));
    EXPECT_FALSE(Shows(Closed, true)) << "its chapel cannot be travelled to";
    EXPECT_TRUE(Shows(Village, true)) << "other kinds are not asked about chapels";
    EXPECT_FALSE(MapScreenPins::PassesFastTravelRule(Mappins, FMappinInstanceId{12345}, true, World())) << "a missing pin";
    // Outside fast-travel mode the rule does not apply and lets even a missing pin through;
    // another rule has to refuse it.
    EXPECT_TRUE(MapScreenPins::PassesFastTravelRule(Mappins, FMappinInstanceId{12345}, false, World()));
}

TEST_F(MapScreenPinsTest, LockedInvisibleAndMissingPinsNeverShowAndAKindWithoutARowPasses)
{
    Configure({Row(EMappinType::Village)});
    // The Village row is visible in the map, so it is the journal's state that hides the pin here.
    EXPECT_FALSE(Shows(Add(EMappinType::Village, EMappinState::Locked, 1)));
    EXPECT_FALSE(Shows(Add(EMappinType::Village, EMappinState::Invisible, 2)));
    EXPECT_TRUE(Shows(Add(EMappinType::Pillory, EMappinState::Regular, 3))) << "no row";
    EXPECT_FALSE(Shows(FMappinInstanceId{99}));
    EXPECT_FALSE(MapScreenPins::PassesDiscoveredRegionRule(Mappins, FMappinInstanceId{99}, World()));
}

TEST_F(MapScreenPinsTest, TheFirstSightSetIsTheSavedPreviouslySeenSetAndSomeKindsNeverAnimate)
{
    const FMappinInstanceId Village = Add(EMappinType::Village, EMappinState::Regular, 1);
    EXPECT_FALSE(MapScreenPins::IsPreviouslySeen(Mappins, Village));
    MapScreenPins::MarkPreviouslySeen(Mappins, Village);
    EXPECT_TRUE(MapScreenPins::IsPreviouslySeen(Mappins, Village));
    for (const EMappinType Quiet : {EMappinType::StoryQuest, EMappinType::Player, EMappinType::User, EMappinType::FastTravel,
                                    EMappinType::NanoPoiDestroyedShrine, EMappinType::NanoPoiTower})
    {
        EXPECT_FALSE(MapScreenPins::IsAnimatedWhenFirstSeen(Quiet)) << int32(Quiet);
    }
    // A side quest and a transport do animate, so neither the quests nor the NanoPoi kinds are
    // quiet as a group.
    EXPECT_TRUE(MapScreenPins::IsAnimatedWhenFirstSeen(EMappinType::SideQuest));
    EXPECT_TRUE(MapScreenPins::IsAnimatedWhenFirstSeen(EMappinType::NanoPoiTransport));
}

TEST_F(MapScreenPinsTest, TheSettingsIconsAreLoadedWithTheSettings)
{
    UVantrelMapSettings* Settings = ChangeDefaults<UVantrelMapSettings>();
    Settings->MissingMappinIcon = Sprite("Missing");
    Settings->CompletedMappinIcon = Sprite("Completed");
    Settings->ElevationTypeIcons[EMappinElevationType::Above] = Sprite("Above");
    Settings->DayPhaseIcons[EMappinDayPhaseType::Night] = Sprite("Night");
    // The icons have to be in the settings before this call, which makes them available to the
    // getters below.
    Mappins->LoadSettings();
    EXPECT_EQ(MapScreenPins::GetMissingMappinIcon(Mappins), Settings->MissingMappinIcon.Get());
    EXPECT_EQ(MapScreenPins::GetCompletedMappinIcon(Mappins), Settings->CompletedMappinIcon.Get());
    EXPECT_EQ(MapScreenPins::GetElevationTypeIcon(Mappins, EMappinElevationType::Above), Settings->ElevationTypeIcons[EMappinElevationType::Above].Get());
    // No icon was set for Below: the answer is null, without falling back to the missing icon,
    // which is set.
    EXPECT_EQ(MapScreenPins::GetElevationTypeIcon(Mappins, EMappinElevationType::Below), nullptr);
    EXPECT_EQ(MapScreenPins::GetDayPhaseIcon(Mappins, EMappinDayPhaseType::Night), Settings->DayPhaseIcons[EMappinDayPhaseType::Night].Get());
    EXPECT_EQ(MapScreenPins::GetMissingMappinIcon(nullptr), nullptr);
}
} // namespace
