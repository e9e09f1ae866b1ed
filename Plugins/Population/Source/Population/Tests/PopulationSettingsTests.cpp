// The population settings: every configured value with its default and its key, and the extension list.
#include "ActorStub.h"
#include "Core/ConfigCache.h"
#include "Object/ClassRegistration.h"
#include "PopulationSettings.h"
#include "PopulationTags.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using FSettings = UPopulationSettings;

// std::to_string writes a float with six decimals, so Text(1.5f) is "1.500000". The float rows
// therefore build their expected texts with this same function, while the int rows can write "41"
// directly. A difference beyond the sixth decimal would not show.
FString Text(float Value) { return std::to_string(Value); }
FString Text(int32 Value) { return std::to_string(Value); }
// The channels come in the order R, G, B, A, so the default inner trigger colour reads
// "46,204,113,255". An expected text with the alpha first would not match.
FString Text(const FColor& C) { return std::to_string(C.R) + "," + std::to_string(C.G) + "," + std::to_string(C.B) + "," + std::to_string(C.A); }
template <typename T>
FString Text(const std::vector<T>& Values)
{
    // A semicolon follows each element, the last one too: Giant and Dwarf give "Giant;Dwarf;", an
    // empty list gives "". The elements keep their order, so comparing two texts also compares the
    // order.
    FString Out;
    for (const T& Value : Values)
    {
        // The choice is made at compile time, since an FName has to be turned into text first
        // while other element types are appended as they are and so must be strings already.
        if constexpr (std::is_same_v<T, FName>)
            Out += Value.ToString() + ";";
        else
            Out += Value + ";";
    }
    return Out;
}

// One setting under test. Read turns the value into text whatever its type, so a single loop can
// compare floats, colours, paths, lists and maps with the two expected strings.
struct FSettingsRow
{
    const char* ConfigLine; // one or more lines, each value distinct from its default and from every other row's
    std::function<FString(const FSettings&)> Read;
    FString Default;
    FString Configured;
};

const std::vector<FSettingsRow>& SettingsRows()
{
    using S = const FSettings&;
    // The table is built on the first call and shared by both passes of the test. The rows of the
    // two name lists use "+" lines, yet their configured texts hold just the two new names: a
    // configured list takes the place of the built-in one instead of adding to it.
    static const std::vector<FSettingsRow> Rows = {
        {"DefaultStubClass=/Game/Stubs/NpcStub.NpcStub_C", [](S V) { return V.DefaultStubClass.ToString(); }, "/Script/Population.ActorStub", "/Game/Stubs/NpcStub.NpcStub_C"},
        {"DefaultPlayerStubClass=/Game/Stubs/PlayerStub.PlayerStub_C", [](S V) { return V.DefaultPlayerStubClass.ToString(); }, "/Script/Population.ActorStub", "/Game/Stubs/PlayerStub.PlayerStub_C"},
        {"DefaultPlayerAIDefinition=/Game/AI/PlayerAI.PlayerAI_C", [](S V) { return V.DefaultPlayerAIDefinition.ToString(); }, "", "/Game/AI/PlayerAI.PlayerAI_C"},
        {"DefaultPlayerDefinition=/Game/Defs/Player.Player_C", [](S V) { return V.DefaultPlayerDefinition.ToString(); }, "", "/Game/Defs/Player.Player_C"},
        {"FakeFastOutPlaybackRate=1.5", [](S V) { return Text(V.FakeFastOutPlaybackRate); }, Text(3.0f), Text(1.5f)},
        {"MinSecondsInSingleAP=41", [](S V) { return Text(V.MinSecondsInSingleAP); }, "40", "41"},
        {"MaxSecondsInSingleAP=121", [](S V) { return Text(V.MaxSecondsInSingleAP); }, "120", "121"},
        {"InfrequentAPChangeTimeMultiplier=3.25", [](S V) { return Text(V.InfrequentAPChangeTimeMultiplier); }, Text(3.0f), Text(3.25f)},
        {"FrequentAPChangeTimeMultiplier=0.35", [](S V) { return Text(V.FrequentAPChangeTimeMultiplier); }, Text(0.3f), Text(0.35f)},
        {"APDistanceTolerance=6.5", [](S V) { return Text(V.APDistanceTolerance); }, Text(5.0f), Text(6.5f)},
        {"APDistanceToleranceAtSpawn=151", [](S V) { return Text(V.APDistanceToleranceAtSpawn); }, Text(150.0f), Text(151.0f)},
        {"APAcceptableRadius=7.5", [](S V) { return Text(V.APAcceptableRadius); }, Text(5.0f), Text(7.5f)},
        {"DistanceWithoutStepInMontage=21", [](S V) { return Text(V.DistanceWithoutStepInMontage); }, Text(20.0f), Text(21.0f)},
        {"AngleWithoutLocomotionRotation=22", [](S V) { return Text(V.AngleWithoutLocomotionRotation); }, Text(20.0f), Text(22.0f)},
        {"+AllowedWorkCategories=Praying\n+AllowedWorkCategories=Guarding", [](S V) { return Text(V.AllowedWorkCategories); }, "Eating;Reactions;Sitting;Sleeping;Standing;Working;", "Praying;Guarding;"},
        {"+AllowedBodyTypes=Giant\n+AllowedBodyTypes=Dwarf", [](S V) { return Text(V.AllowedBodyTypes); }, "Man;Woman;Child;Ghoul;", "Giant;Dwarf;"},
        {"PreviewNPCDef=/Game/Defs/Preview.Preview_C", [](S V) { return V.PreviewNPCDef.ToString(); }, "", "/Game/Defs/Preview.Preview_C"},
        {"BlockAbilitiesTagsWhenUsingThisAp=(GameplayTags=((TagName=\"Character.State.ActionPoint\")))",
         [](S V) { return V.BlockAbilitiesTagsWhenUsingThisAp.ToStringSimple(); }, "", "Character.State.ActionPoint"},
        {"OuterTriggerColor=(R=1,G=2,B=3,A=4)", [](S V) { return Text(V.OuterTriggerColor); }, "255,0,0,255", "1,2,3,4"},
        {"OuterTriggerLineThickness=2.5", [](S V) { return Text(V.OuterTriggerLineThickness); }, Text(2.0f), Text(2.5f)},
        {"InnerTriggerColor=(R=5,G=6,B=7,A=8)", [](S V) { return Text(V.InnerTriggerColor); }, "46,204,113,255", "5,6,7,8"},
        {"InnerTriggerLineThickness=2.75", [](S V) { return Text(V.InnerTriggerLineThickness); }, Text(2.0f), Text(2.75f)},
        {"HardGuardAreaColor=(R=9,G=10,B=11,A=12)", [](S V) { return Text(V.HardGuardAreaColor); }, "255,0,0,255", "9,10,11,12"},
        {"SoftGuardAreaColor=(R=13,G=14,B=15,A=16)", [](S V) { return Text(V.SoftGuardAreaColor); }, "255,255,0,255", "13,14,15,16"},
        {"SpawnRangeFar=152", [](S V) { return Text(V.SpawnRangeFar); }, Text(150.0f), Text(152.0f)},
        {"SpawnRangeNear=52", [](S V) { return Text(V.SpawnRangeNear); }, Text(50.0f), Text(52.0f)},
        {"SpawnLevelOffsetNormal=13", [](S V) { return Text(int32(V.SpawnLevelOffsetNormal)); }, "3", "13"},
        {"SpawnLevelOffsetBosses=15", [](S V) { return Text(int32(V.SpawnLevelOffsetBosses)); }, "5", "15"},
        {"SpawnLevelOffsetNormalOutscaled=-2", [](S V) { return Text(int32(V.SpawnLevelOffsetNormalOutscaled)); }, "0", "-2"},
        {"SpawnLevelOffsetBossesOutscaled=23", [](S V) { return Text(int32(V.SpawnLevelOffsetBossesOutscaled)); }, "3", "23"},
        {"SpawnLevelDifficultyModifiers=((Easy,-3),(Overpowered,9))",
         [](S V) {
             // Writes each pair as number:change. The configured line names two modifiers and must
             // read back as "0:-3;4:9;", so the whole map is replaced: none of the five default
             // pairs, such as 2:2, survives beside the configured ones.
             FString Out;
             for (const auto& [Modifier, Change] : V.SpawnLevelDifficultyModifiers)
                 Out += std::to_string(int32(Modifier)) + ":" + std::to_string(int32(Change)) + ";";
             return Out;
         },
         "0:-1;1:0;2:2;3:3;4:4;", "0:-3;4:9;"},
        {"PopulationAreaEntryProcessorClass=/Script/Population.PopulationAreaEntryProcessor",
         [](S V) { return FString(V.PopulationAreaEntryProcessorClass ? V.PopulationAreaEntryProcessorClass->GetName() : "none"); }, "none", "PopulationAreaEntryProcessor"},
        {"NpcLevelScalingDelays=/Game/Population/Delays.Delays", [](S V) { return V.NpcLevelScalingDelays.ToString(); }, "", "/Game/Population/Delays.Delays"},
    };
    return Rows;
}

// Puts the given key lines under the settings' own section header and reloads the class default
// object in place. An empty argument clears the whole text, header included, which brings the
// built-in defaults back. The text has to be set before ReloadConfig, which reads it.
void LoadSettings(const FString& Section)
{
    FConfigCache::Get().SetFileText("Game", Section.empty() ? FString() : "[/Script/Population.PopulationSettings]\n" + Section);
    GetMutableDefault<UPopulationSettings>()->ReloadConfig();
}

// Fixture for tests that write to the settings' class default object, which is one object for the
// whole test program.
class PopulationSettingsTest : public testing::Test
{
protected:
    // The default object outlives the test, so configured values would leak into later ones. The
    // NPC level cases of this program, for example, count on Hard adding 2, a pair the configured
    // modifier map does not have.
    void TearDown() override { LoadSettings(""); }
};

// Two concrete extensions registered in the reverse of their names' order, and an abstract one that makes none.
class UTestExtensionB : public UPopulationExtension
{
    QS_CLASS(UTestExtensionB, UPopulationExtension)
};
class UTestExtensionA : public UPopulationExtension
{
    QS_CLASS(UTestExtensionA, UPopulationExtension)
};
class UTestExtensionBase : public UPopulationExtension
{
    // Registered as abstract further down, so it must be missing from the collected list. If it
    // were taken in, the list would hold eight entries instead of seven.
    QS_CLASS(UTestExtensionBase, UPopulationExtension)
};
} // namespace

namespace
{
// The extension classes of this program are its tests' own: no engine start collects them for every world.
class FTestsOwnExtensionList : public testing::Environment
{
public:
    // With the flag already set, OnEngineStartupComplete leaves the list as it is. The
    // environment's set-up runs once before the first test, so engine starts made by fixtures find
    // the flag set.
    void SetUp() override { GetMutableDefault<UPopulationSettings>()->bExtensionListBuilt = true; }
};
// The variable exists so that the registration runs during static initialization, before the tests
// start. GoogleTest takes ownership of the environment and deletes it, so nothing here may.
[[maybe_unused]] testing::Environment* const GTestsOwnExtensionList = testing::AddGlobalTestEnvironment(new FTestsOwnExtensionList);
} // namespace

QS_IMPLEMENT_CLASS(UTestExtensionB, "PopulationTests")
QS_IMPLEMENT_CLASS(UTestExtensionA, "PopulationTests")
QS_IMPLEMENT_ABSTRACT_CLASS(UTestExtensionBase, "PopulationTests")

TEST_F(PopulationSettingsTest, EveryValueHasItsDefaultAndIsReadFromItsOwnKey)
{
    LoadSettings("");
    // The reference stays good across the second LoadSettings, because a reload changes the same
    // default object rather than making a new one.
    const FSettings& Settings = *GetDefault<UPopulationSettings>();
    // All rows are configured together in one section, so a value read from another setting's key
    // shows up. APDistanceToleranceAtSpawn and SpawnRangeFar both default to 150, but are
    // configured as 151 and 152.
    FString Section;
    for (const FSettingsRow& Row : SettingsRows())
    {
        EXPECT_EQ(Row.Read(Settings), Row.Default) << Row.ConfigLine;
        Section += FString(Row.ConfigLine) + "\n";
    }
    LoadSettings(Section);
    for (const FSettingsRow& Row : SettingsRows())
    {
        EXPECT_EQ(Row.Read(Settings), Row.Configured) << Row.ConfigLine;
    }
    // The static getters must give the configured lists as well, not the built-in names.
    EXPECT_EQ(Text(UPopulationSettings::GetBodyTypes()), "Giant;Dwarf;");
    EXPECT_EQ(Text(UPopulationSettings::GetWorkCategories()), "Praying;Guarding;");
}

TEST_F(PopulationSettingsTest, TheExtensionListHoldsOneDefaultObjectPerConcreteClassInNameOrder)
{
    UPopulationSettings* Settings = GetMutableDefault<UPopulationSettings>();
    Settings->ExtensionCDOs = {GetMutableDefault<UTestExtensionA>()}; // a stale list is replaced, not extended
    Settings->CollectExtensionDefaults();
    // The concrete extensions of this test program: these two, the area tests' pool, the crowd tests' torch, the
    // extension tests' road and slow ones and the spawn tests' one.
    ASSERT_EQ(Settings->ExtensionCDOs.size(), 7u);
    // The fatal size check above protects these indexed reads. Both the count and the positions
    // depend on the concrete extension classes registered anywhere in this test program, so adding
    // one means updating this list and the count in the next test. Names are compared without the
    // U prefix.
    EXPECT_EQ(Settings->ExtensionCDOs[0]->GetClass()->GetName(), "AreaPoolExtension");
    EXPECT_EQ(Settings->ExtensionCDOs[1]->GetClass()->GetName(), "CrowdTorchExtension");
    EXPECT_EQ(Settings->ExtensionCDOs[2]->GetClass()->GetName(), "RoadsTestExtension");
    EXPECT_EQ(Settings->ExtensionCDOs[3]->GetClass()->GetName(), "SlowExtension");
    EXPECT_EQ(Settings->ExtensionCDOs[4]->GetClass()->GetName(), "SpawnTestExtension");
    // Compared by address: the list must hold the class default objects themselves, not new
    // instances. A comes before B although B is registered first.
    EXPECT_EQ(Settings->ExtensionCDOs[5], GetDefault<UTestExtensionA>());
    EXPECT_EQ(Settings->ExtensionCDOs[6], GetDefault<UTestExtensionB>());
    // The list belongs to the shared default object, so it is emptied for the tests that follow.
    Settings->ExtensionCDOs.clear();
}

TEST_F(PopulationSettingsTest, TheFirstEngineStartBuildsTheExtensionListAndLaterStartsKeepIt)
{
    UPopulationSettings* Settings = GetMutableDefault<UPopulationSettings>();
    // The global environment has set this flag, so it must be cleared for the start below to count
    // as the first one.
    Settings->bExtensionListBuilt = false;
    Settings->OnEngineStartupComplete();
    EXPECT_TRUE(Settings->bExtensionListRequested);
    EXPECT_TRUE(Settings->bExtensionListBuilt);
    EXPECT_EQ(Settings->ExtensionCDOs.size(), 7u);
    // Emptied to make a rebuild visible: a second collection would bring the seven entries back,
    // while a start that keeps the list leaves it empty. The flag stays set, as the environment
    // left it.
    Settings->ExtensionCDOs.clear();
    Settings->OnEngineStartupComplete();
    EXPECT_TRUE(Settings->ExtensionCDOs.empty());
}
