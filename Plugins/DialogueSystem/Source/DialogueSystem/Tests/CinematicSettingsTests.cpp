// The dialogue system's tuning: its console variables, its settings read from the game configuration, the voice
// language and the short names of speakers.
#include "Core/ConsoleManager.h"
#include "Object/ClassRegistration.h"
#include "Settings/CinematicSettings.h"
#include "Settings/DialogueSystemConsoleVariables.h"
#include "Settings/DialogueSystemTags.h"
#include "TestSupport/EngineTestFixture.h"

#include <gtest/gtest.h>

#include <set>

// Checks the registered variables against a table written out by hand. It looks them up by name,
// so a variable that was renamed or removed is noticed, while an additional one is not. A change
// to a default, flag or help text has to be made in the table too.
TEST(DialogueConsoleVariables, AllThirtyFiveAreRegisteredWithTheirTypesDefaultsFlagsAndHelpTexts)
{
    using EType = EConsoleVariableType;
    const uint32 Default = uint32(EConsoleVariableFlags::Default);
    const struct
    {
        const char* Name;
        EType Type;
        // Kept as text so that one column can hold the defaults of all four types; the switch at
        // the end of the test converts it according to Type.
        const char* DefaultText;
        uint32 Flags;
        const char* Help;
    } Rows[] = {
        {"ov.dlg.Rendering.CinematicModeBoundsScale", EType::Float, "1.1", Default, "Bounds scale applied to the main mesh of the character when in cinematic mode."},
        {"ov.dlg.CreteRestrictedArea", EType::Bool, "true", Default, "Whether a restricted area should be created when dialogue playback starts."},
        {"ov.dlg.Lighting.KeyLightOnLightChannel2", EType::Bool, "true", Default,
         "When enabled, participants have light channel 2 active for the duration of the dialogue. This requires the dialogue key light to also "
         "use light channel 2, which should be configured in Blueprint."},
        {"ov.dlg.Cameras.DisableAutoFocus", EType::Bool, "false", Default, "Disables tag-based dialogue camera auto-focus globally."},
        {"ov.dlg.Physics.FreezeClothsOnSequenceChange", EType::Bool, "true", Default, "When enabled, cloth physics will be frozen when switching dialogue nodes."},
        {"ov.dlg.Physics.FreezeClothsOnSkip", EType::Bool, "true", Default, "When enabled, cloth physics will be frozen for the duration of line skip."},
        {"ov.dlg.MinFadeDuration", EType::Float, "0.2", Default, "Minimum duration a face can have if it's enabled."},
        {"ov.dlg.Cameras.PrintDebugFocusInfo", EType::Bool, "false", Default, "Enables printing debug info about auto focus."},
        {"ov.dlg.Physics.CameraCutAngularSpeedThreshold", EType::Float, "180", Default,
         "Angular speed threshold (degrees/s) for the camera. If exceeded, a shot change is assumed for cloth stabilization."},
        {"ov.dlg.Physics.CameraCutSpeedThreshold", EType::Float, "500", Default,
         "Linear speed threshold (cm/s) for the camera. If exceeded, a shot change is assumed for cloth stabilization."},
        {"ov.dlg.Physics.ChaosClothCompSettleFrames", EType::Int, "30", Default,
         "The number of additional simulation frames to forcefully evaluate when a sudden transform jump is detected, for a Chaos Cloth component."},
        {"ov.dlg.Physics.ChaosClothCompStabilizationSimDeltaTime", EType::Float, "0.016667", Default,
         "Time step used for each forced simulation frame when settling a Chaos Cloth component."},
        {"ov.dlg.Physics.CharacterBoneAngularSpeedThreshold", EType::Float, "180", Default,
         "Angular speed threshold (degrees/s) for a character bone. If exceeded, the character is assumed to have moved significantly for cloth "
         "stabilization."},
        {"ov.dlg.Physics.CharacterBoneMovementSpeedThreshold", EType::Float, "500", Default,
         "Linear speed threshold (cm/s) for a character bone. If exceeded, the character is assumed to have moved significantly for cloth "
         "stabilization."},
        {"ov.dlg.Physics.CharacterSignificantMovementDuration", EType::Float, "0.2", Default,
         "Time in seconds for which a character is considered to have moved significantly after significant movement was detected."},
        {"ov.dlg.Lighting.CinematicLightsDisableShadows", EType::Int, "0", uint32(EConsoleVariableFlags::Scalability),
         "Allow disabling cinematic light's shadows."},
        {"DialogueLevelSequence.DefaultClockSource", EType::Int, "0", Default,
         "Specifies the default clock source for newly created level sequences. 0: Tick, 1: Platform, 2: Audio, 3: RelativeTimecode, 4: "
         "Timecode, 5: Custom"},
        {"DialogueLevelSequence.DefaultDisplayRate", EType::String, "30fps", Default,
         "Specifies the default display frame rate for newly created level sequences; also defines frame locked frame rate where sequences are "
         "set to be frame locked. Examples: 30 fps, 120/1 (120 fps), 30000/1001 (29.97), 0.01s (10ms)."},
        {"DialogueLevelSequence.DefaultLockEngineToDisplayRate", EType::Int, "0", Default,
         "0: Playback locked to playback frames\n1: Unlocked playback with sub frame interpolation"},
        {"DialogueLevelSequence.DefaultTickResolution", EType::String, "24000fps", Default,
         "Specifies the default tick resolution for newly created level sequences. Examples: 30 fps, 120/1 (120 fps), 30000/1001 (29.97), 0.01s "
         "(10ms)."},
        {"ov.dlg.Lighting.DirectionalLightIntensityMultiplier", EType::Float, "1", Default,
         "Multiplier for the intensity of the additional directional light used in dialogues."},
        {"ov.dlg.Lighting.EnableAdaptiveDirectionalLightAngleOffset", EType::Bool, "true", Default,
         "Whether angle offset of directional light should be scaled based on the camera direction."},
        {"ov.dlg.Physics.EnableAutomaticClothStabilization", EType::Bool, "true", Default,
         "If enabled, automatically triggers cloth stabilization when sudden movements are detected."},
        {"ov.dlg.Playback.CVarFreezeFrameOnShotChange", EType::Bool, "true", Default,
         "Whether the current frame should be held one frame longer when camera shot changes, to hide visual glitches."},
        {"ov.dlg.Lighting.KeyLightIntensityMultiplier", EType::Float, "1", Default, "Multiplier for the intensity of the key light used in dialogues."},
        {"ov.dlg.Physics.MaxChaosClothTicksPerFrame", EType::Int, "120", Default,
         "Maximum total number of Chaos cloth ticks allowed per frame across all stabilized Chaos cloth components."},
        {"ov.dlg.Lighting.MaxDirectionalLightAngleOffset", EType::Float, "0", Default, "Max angle the light will be rotated by relative to camera."},
        {"ov.dlg.Physics.MaxLegacyClothTicksPerFrame", EType::Int, "90", Default,
         "Maximum total number of legacy cloth ticks allowed per frame across all stabilized skeletal meshes."},
        {"ov.dlg.MovieSetRestrictedArea.MaxRange", EType::Float, "500", Default,
         "Maximum range of the movie set restricted area. Values less than or equal to zero disable the limit."},
        {"ov.dlg.MovieSetRestrictedArea.MinRange", EType::Float, "100", Default, "Minimum range of the movie set restricted area."},
        {"ov.dlg.MovieSetRestrictedArea.SoftBuffer", EType::Float, "200", Default,
         "Additional range around the restriccted area where pawns will get hidden only if not currently visible."},
        {"cinematic.ShowSubtitlesForDevelopmentOnlyLines", EType::Bool, "false", Default, "Show subtitles for lines ignored by localization."},
        {"ov.dlg.Physics.SkelMeshCompLegacyClothSettleFrames", EType::Int, "30", Default,
         "The number of additional legacy cloth simulation frames to forcefully evaluate when a sudden transform jump is detected."},
        {"ov.dlg.Physics.SkelMeshCompStabilizationSimDeltaTime", EType::Float, "0.016667", Default,
         "Time step used for each forced simulation frame when settling a Skeletal Mesh component's cloth."},
        {"ov.dlg.Playback.UseCustomSpawnRegister", EType::Bool, "true", Default,
         "Use custom spawn register which allows for persisting spawnables between sequences."},
    };
    // Guards the table itself: a row dropped by accident would otherwise just reduce what is
    // checked. Adding a variable means adding its row and raising this number.
    ASSERT_EQ(std::size(Rows), 35u);
    for (const auto& Row : Rows)
    {
        IConsoleVariable* Variable = FConsoleManager::Get().FindVariable(Row.Name);
        // An ASSERT, because the lines below dereference the pointer. A missing variable ends the
        // test here with its name instead of crashing.
        ASSERT_NE(Variable, nullptr) << Row.Name;
        EXPECT_EQ(Variable->GetName(), Row.Name);
        EXPECT_EQ(Variable->GetType(), Row.Type) << Row.Name;
        EXPECT_EQ(Variable->GetFlags(), Row.Flags) << Row.Name;
        // The help text is compared character by character, including line breaks and spelling, so
        // even a small rewording has to be made on both sides.
        EXPECT_EQ(Variable->GetHelp(), Row.Help) << Row.Name;
        // Reads the value through the getter of the row's type. This gives the default only as
        // long as no other code in the process has left the variable changed, which is why tests
        // that set variables reset them.
        switch (Row.Type)
        {
        case EType::Bool: EXPECT_EQ(Variable->GetBool(), FString(Row.DefaultText) == "true") << Row.Name; break;
        case EType::Int: EXPECT_EQ(Variable->GetInt(), std::stoi(Row.DefaultText)) << Row.Name; break;
        // The text goes through a float, so a small tolerance replaces exact equality; 0.016667,
        // for example, has no exact binary form.
        case EType::Float: EXPECT_NEAR(Variable->GetFloat(), std::stof(Row.DefaultText), 1e-6) << Row.Name; break;
        case EType::String: EXPECT_EQ(Variable->GetString(), Row.DefaultText) << Row.Name; break;
        }
    }
}

TEST(DialogueConsoleVariables, LevelSequenceRatesParseTheirFormsAndFallBackWhenUnparsable)
{
    const struct
    {
        const char* Text;
        // An empty optional means that the parser must refuse the text, not that it returns some
        // default rate. Falling back is the job of the two getters tested further down.
        std::optional<FDialogueFrameRate> Expected;
    } Cases[] = {
        {"30fps", FDialogueFrameRate{30, 1}},      {"30 fps", FDialogueFrameRate{30, 1}}, {"120/1", FDialogueFrameRate{120, 1}},
        {"30000/1001", FDialogueFrameRate{30000, 1001}}, {"0.01s", FDialogueFrameRate{1000, 10}}, {"24000fps", FDialogueFrameRate{24000, 1}},
        {"fast", std::nullopt},                    {"0fps", std::nullopt},                {"30/0", std::nullopt},
        {"-1s", std::nullopt},                     {"", std::nullopt},
    };
    // Three forms are accepted. "30 fps" is a rate, with or without the space. "30000/1001" is a
    // fraction and keeps both its numbers. "0.01s" is the length of one frame and gives 1000/10,
    // which is 100 frames a second. A zero rate, a zero denominator, a negative length, a plain
    // word and empty text are refused.
    for (const auto& Case : Cases)
    {
        EXPECT_EQ(ParseDialogueFrameRate(Case.Text), Case.Expected) << Case.Text;
    }

    // With the variables untouched, the getters parse the default texts "24000fps" and "30fps".
    EXPECT_EQ(GetDialogueDefaultTickResolution(), (FDialogueFrameRate{24000, 1}));
    EXPECT_EQ(GetDialogueDefaultDisplayRate(), (FDialogueFrameRate{30, 1}));
    // The console accepts text that is not a rate, because these variables are plain strings. The
    // text is judged when a getter reads it, so ProcessLine succeeds here and the fallback shows
    // in the checks below.
    ASSERT_TRUE(FConsoleManager::Get().ProcessLine("DialogueLevelSequence.DefaultTickResolution soon"));
    ASSERT_TRUE(FConsoleManager::Get().ProcessLine("DialogueLevelSequence.DefaultDisplayRate 0/0"));
    // The fallback is not the variable's own default: unreadable text gives 60000/1, although the
    // variable starts as 24000fps. For the display rate the two are the same, 30/1.
    EXPECT_EQ(GetDialogueDefaultTickResolution(), (FDialogueFrameRate{60000, 1}));
    EXPECT_EQ(GetDialogueDefaultDisplayRate(), (FDialogueFrameRate{30, 1}));
    // Console variables are shared by the whole process. Without the reset, "soon" and "0/0" would
    // stay in place and the table test would fail if it ran afterwards.
    CVarDialogueLevelSequenceDefaultTickResolution.AsVariable()->ResetToDefault();
    CVarDialogueLevelSequenceDefaultDisplayRate.AsVariable()->ResetToDefault();
}

TEST(DialogueNativeTags, TheTenTagsAreDeclaredByTheDialogueSystem)
{
    // Compared as a whole set, so a tag missing from the module and a tag added to it both fail.
    // Eight are look-at directions; the remaining two are the look-at target parent and the idle
    // tag.
    const std::set<FString> Expected = {"Dialogue.AutoLookAt.Bottom",   "Dialogue.AutoLookAt.BottomLeft", "Dialogue.AutoLookAt.BottomRight",
                                        "Dialogue.AutoLookAt.Left",     "Dialogue.AutoLookAt.Right",      "Dialogue.AutoLookAt.Top",
                                        "Dialogue.AutoLookAt.TopLeft",  "Dialogue.AutoLookAt.TopRight",   "Dialogue.LookAtTarget",
                                        "Dialogue.Idle"};
    std::set<FString> Declared;
    for (const FNativeGameplayTag* Tag : FNativeGameplayTag::GetRegisteredNativeTags())
    {
        // The registry also holds native tags of other modules linked into the test program, so
        // the module name picks out the ones to be compared.
        if (Tag->GetModuleName() == "DialogueSystem")
        {
            Declared.insert(FString(Tag->GetTagNameText()));
        }
    }
    EXPECT_EQ(Declared, Expected);
}

// The rows for PlayerIdentityTag and PlayerVoiceTag name these two tags, so they are registered
// for the import to find. They must not count as belonging to the DialogueSystem module, or the
// tag test above would find twelve tags instead of ten.
QS_DEFINE_NATIVE_TAG(TAG_DialogueTest_Player, "DialogueTest.Player");
QS_DEFINE_NATIVE_TAG(TAG_DialogueTest_Voice, "DialogueTest.Voice");

namespace
{
// Every configured property of the settings with a value unlike its default (so a field left unread shows), in the
// configuration's own text.
const struct FSettingsRow
{
    // Used twice: as the key of a configuration line and as the name looked up by reflection. It
    // has to match the property's name, or the test stops at that row.
    const char* Key;
    // Goes unchanged into the configuration and, apart from the brackets added for containers,
    // into ImportText. Both routes therefore start from the same text and must arrive at the same
    // value.
    const char* Text;
    // A container's configuration line holds one element; its whole value is in brackets.
    bool bContainer = false;
} SettingsRows[] = {
    {"bUseBaseDialogueClass", "False"},
    {"DialogueFactCategory", "DialogueFacts"},
    {"PlayerIdentityTag", "(TagName=\"DialogueTest.Player\")"},
    {"PlayerVoiceTag", "(TagName=\"DialogueTest.Voice\")"},
    {"PlayerCharacterName", "NSLOCTEXT(\"\", \"\", \"Player One\")"},
    {"SpeakerDefinitions", "/Game/Data/DT_Speakers.DT_Speakers"},
    {"DefaultVoiceLanguage", "de"},
    {"SupportedVoiceLanguages", "fr", true},
    {"bSupportLanguageChunks", "True"},
    {"MaxDialogueLineLength", "120"},
    {"TranslationStats", "(FilePath=\"a.csv\")"},
    {"VoiceOverStats", "(FilePath=\"b.csv\")"},
    {"CinematicTextCSV", "(FilePath=\"c.csv\")"},
    {"NonCinematicTextCSV", "(FilePath=\"d.csv\")"},
    {"DevCinematicLineDelimiters", "(Open=\"[\",Close=\"]\")", true},
    {"AnimationSlotNameEyes", "EyeSlot"},
    {"SlotNameHead", "HeadBone"},
    {"SlotNamePelvis", "PelvisBone"},
    {"LookAtEaseInCurve", "/Game/Curves/C_In.C_In"},
    {"LookAtEaseOutCurve", "/Game/Curves/C_Out.C_Out"},
    {"DefaultLimits", "(ChestTwistStartAngle=1,ChestSwingUpStartAngle=2,ChestSwingDownStartAngle=3,ChestTwistMaxAngle=4,ChestSwingUpMaxAngle=5,"
                      "ChestSwingDownMaxAngle=6,NeckTwistMaxAngle=7,NeckSwingMaxAngle=8,HeadTwistStartAngle=9,HeadSwingStartAngle=10,"
                      "HeadTwistMaxAngle=11,HeadSwingMaxAngle=12)"},
    {"LookAtEyeCurveExponentRange", "(X=0.5,Y=7)"},
    {"LookAtEyeCurveOffset", "0.25"},
    {"StabilizationThresholdsByLookAtType", "(Eyes, (DeadZoneThreshold=1,InterpolationDistanceThreshold=2,InterpolationTime=3,SnapDistanceThreshold=4))", true},
    {"CustomLookAtTargetParentTag", "(TagName=\"Dialogue.LookAtTarget\")"},
    {"EmptyWave", "/Game/Audio/EmptyWave.EmptyWave"},
    {"DefaultCommunityRow", "/Game/Data/DT_Community.DT_Community"},
    {"DialogueActorCapsule", "/Script/Platform.Actor"},
    {"VolumeTraversalStep", "(X=1,Y=2,Z=3)"},
    {"MaxPlayerTeleportDistance", "650"},
    {"RestrictedAreaHideChannels", "ECC_Pawn", true},
    {"DefaultMovieSets", "/Game/Dialogues/BP_Stage.BP_Stage_C", true},
    {"MovieSetRestrictedAreaClass", "/Game/Dialogues/BP_Area.BP_Area_C"},
    {"DefaultMovieSetPositioningQuery", "/Game/AI/EQ_MovieSet.EQ_MovieSet"},
    {"DefaultLightSettings", "(IntensityMultiplier=2,KeyMultiplier=3,LocationPresetOverride=Cave,bIgnoreStrongestNearbyLight=True)"},
    {"LoosePriorityDistance", "1250"},
    {"DebugDialogueStartAudioBeep", "/Game/Audio/Beep_Start.Beep_Start"},
    {"DebugDialogueEndAudioBeep", "/Game/Audio/Beep_End.Beep_End"},
    {"LipsyncEmotions", "/Game/Data/DT_Emotions.DT_Emotions"},
    {"LipSyncDirectoryPath", "LipSync/Data"},
    {"SpecialChoices", "/Game/Data/DT_Special.DT_Special"},
    {"FullscreenChoiceSlots", "/Game/Data/DT_Slots.DT_Slots"},
    {"DefaultChoiceColor", "(R=0.1,G=0.2,B=0.3,A=1)"},
    {"UsedDefaultChoiceColor", "(R=0.2,G=0.3,B=0.4,A=1)"},
    {"ProgressingChoiceColor", "(R=0.3,G=0.4,B=0.5,A=1)"},
    {"UsedProgressingChoiceColor", "(R=0.4,G=0.5,B=0.6,A=1)"},
    {"DefaultTimedChoiceDuration", "7.5"},
    {"FullscreenChoiceInputActions", "(DataTable=None,RowName=\"Accept\")", true},
    {"SpokenTextPreviewLength", "14"},
    {"PostDialogueCameraPitch", "-12"},
    {"InputNameByVoiceSetType", "(((TagName=\"Dialogue.Idle\"),Greeting))"},
    {"InvalidVoiceSetTypeInputName", "Invalid"},
    {"VoiceSetTypeDescriptions", "/Game/Data/DT_VoiceTypes.DT_VoiceTypes"},
    {"AnimationTickBuckets", "3"},
    {"SpeakerCapsuleRadius", "36"},
    {"SpeakerCapsuleHalfHeight", "90"},
    {"DefaultDialogueAudioPreset", "/Game/Audio/DAP_Default.DAP_Default"},
    {"DefaultDialogueSpeakerAudioPreset", "/Game/Audio/DSAP_Default.DSAP_Default"},
    {"CutsceneStateGroupName", "Cutscene"},
    {"AutoFocusDeadZoneRadius", "4"},
    {"AutoFocusDeadZoneRadiusExponent", "1.2"},
    {"AutoFocusSmoothingTime", "1.75"},
    {"AutoFocusInterpolationRadiusMultiplier", "1.6"},
    {"AutoFocusSnapRadiusMultiplier", "2.5"},
    {"GarmentOffsetIdleTypes", "/Game/Data/DT_GarmentTypes.DT_GarmentTypes"},
    {"GarmentOffsetMultipliers", "/Game/Data/DT_GarmentMultipliers.DT_GarmentMultipliers"},
    {"IdleConfigByType", "(FaceIdle, (bIsAdditive=True,bPerformDynamicBlend=True,bNormalizeWeights=True,BlendInTime=0.5,BlendOutTime=0.75))", true},
    {"CinematicAnimLayerClass", "/Script/Platform.AnimInstance"},
};

// Supplies the rows as the game configuration through the GetConfig hook of the engine fixture, so
// the settings are filled by the normal loading path and not by assignments in the test.
class CinematicSettingsConfigTest : public FEngineTest
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        // The section is named by module and class, and the class appears without its U prefix.
        // Under another heading the lines would not be read as belonging to these settings.
        FString Ini = "[/Script/DialogueSystem.CinematicSettings]\n";
        for (const FSettingsRow& Row : SettingsRows)
        {
            // One line per row, such as "MaxDialogueLineLength=120". A container row gives a
            // single element in the same way, for example "SupportedVoiceLanguages=fr".
            Ini += FString(Row.Key) + "=" + Row.Text + "\n";
        }
        // Never read from configuration: the running language starts from the default.
        Ini += "CurrentVoiceLanguage=fr\n";
        return {{"Game", Ini}};
    }
};
} // namespace

// Works in both directions. Each row must name a configured property whose loaded value equals the
// row's text, and each configured property must have a row. A new configured field without a row
// fails the second loop, so the table cannot fall behind the class.
TEST_F(CinematicSettingsConfigTest, EveryConfiguredFieldIsReadIntoTheDefaultsAndTheRunningLanguageIsNot)
{
    const UCinematicSettings* Settings = UCinematicSettings::Get();
    std::set<FString> Covered;
    for (const FSettingsRow& Row : SettingsRows)
    {
        const FProperty* Property = UCinematicSettings::StaticClass()->FindPropertyByName(Row.Key);
        ASSERT_NE(Property, nullptr) << Row.Key;
        EXPECT_TRUE(Property->HasAnyFlags(EPropertyFlags::Config)) << Row.Key;
        // A new object for each row, so a value imported for one row cannot influence the
        // comparison of another.
        auto* Expected = NewObject<UCinematicSettings>();
        FPropertyImportContext Context;
        // A single configuration line adds one element, while ImportText expects the whole
        // container. For SupportedVoiceLanguages "fr" becomes "(fr)", a list with one entry; a
        // plain row such as "120" is passed on as it is.
        const FString Whole = Row.bContainer ? "(" + FString(Row.Text) + ")" : FString(Row.Text);
        // Stops the test if the text cannot be parsed. Comparing after a failed import would
        // report a wrong value and hide the real cause, which is the error in the context.
        ASSERT_TRUE(Property->ImportText(Whole, Expected, Context)) << Row.Key << ": " << Context.Error;
        // Exporting both sides to text allows one comparison for all property types, so structs,
        // tags, maps and asset references need no code of their own here.
        EXPECT_EQ(Property->ExportText(Settings), Property->ExportText(Expected)) << Row.Key;
        Covered.insert(Row.Key);
    }
    // The reverse check, over all properties the class reports. Those without the Config flag,
    // such as the running voice language, are passed over.
    for (const FProperty* Property : UCinematicSettings::StaticClass()->GetAllProperties())
    {
        if (Property->HasAnyFlags(EPropertyFlags::Config))
        {
            EXPECT_TRUE(Covered.contains(Property->GetName())) << Property->GetName() << " has no row";
        }
    }
    // The configuration holds a line for this property too, so the missing flag is what keeps "fr"
    // from being loaded into it.
    EXPECT_FALSE(UCinematicSettings::StaticClass()->FindPropertyByName("CurrentVoiceLanguage")->HasAnyFlags(EPropertyFlags::Config));
    // Constructed with the default "en", which "fr" alone does not support; the configured values come later.
    EXPECT_EQ(Settings->GetGameVoiceLanguage(), "en");
}

// A plain TEST, without the configuration that CinematicSettingsConfigTest supplies, so it sees
// the values given in code. The row values above are chosen to differ from these:
// MaxDialogueLineLength is 999 here and 120 there.
TEST(CinematicSettings, TheDefaultsAreThoseOfTheProject)
{
    const auto* Settings = NewObject<UCinematicSettings>();
    EXPECT_EQ(Settings->GetGameVoiceLanguage(), "en");
    // The default language has to be in the supported list, since a language outside it is
    // refused. That is why the list starts with "en" and is not empty.
    EXPECT_EQ(Settings->SupportedVoiceLanguages, std::vector<FName>{"en"});
    EXPECT_EQ(Settings->DialogueFactCategory, "Fact");
    EXPECT_EQ(Settings->MaxDialogueLineLength, 999);
    EXPECT_EQ(Settings->SlotNameHead, "head");
    EXPECT_EQ(Settings->SlotNamePelvis, "pelvis");
    EXPECT_EQ(Settings->AnimationSlotNameEyes, "Eyes");
    EXPECT_EQ(Settings->DefaultLimits.ChestTwistStartAngle, 35.0f);
    EXPECT_EQ(Settings->DefaultLimits.HeadSwingMaxAngle, 20.0f);
    EXPECT_EQ(Settings->LookAtEyeCurveExponentRange, FVector2D(0.2, 5.0));
    EXPECT_EQ(Settings->SpeakerCapsuleRadius, 34.0f);
    EXPECT_EQ(Settings->SpeakerCapsuleHalfHeight, 88.0f);
    EXPECT_EQ(Settings->MaxPlayerTeleportDistance, 500.0f);
    EXPECT_EQ(Settings->SpokenTextPreviewLength, 10);
    EXPECT_FLOAT_EQ(Settings->AutoFocusDeadZoneRadiusExponent, 1.1f);
    // With no table configured, the getters return null, so code that uses these tables has to
    // expect it.
    EXPECT_EQ(Settings->GetFullscreenChoiceSlots(), nullptr);
    EXPECT_EQ(Settings->GetVoiceSetTypeDescriptions(), nullptr);
    // This switch lives in a separate settings class for the user, which is reached through its
    // own Get.
    EXPECT_TRUE(UCinematicUserSettings::Get()->bAllowMovieSetVisualization);
}

TEST(CinematicSettings, TheVoiceLanguageChangesOnlyToASupportedLanguage)
{
    auto* Settings = NewObject<UCinematicSettings>();
    // The list is set on this object alone; the shared settings stay as they are. "fr" is left out
    // on purpose to serve as the refused language.
    Settings->SupportedVoiceLanguages = {"en", "de"};
    EXPECT_FALSE(Settings->SetGameVoiceLanguage("fr"));
    // An empty name is refused like an unsupported one and does not act as a request for the
    // default. After both refusals the language is still "en".
    EXPECT_FALSE(Settings->SetGameVoiceLanguage(FName()));
    EXPECT_EQ(Settings->GetGameVoiceLanguage(), "en");
    EXPECT_TRUE(Settings->SetGameVoiceLanguage("de"));
    EXPECT_EQ(Settings->GetGameVoiceLanguage(), "de");
    // The default itself can be unsupported. Going back to it passes the same check, so the call
    // returns false and the language stays at "de", the last one accepted, and does not return to
    // "en".
    Settings->DefaultVoiceLanguage = "fr";
    EXPECT_FALSE(Settings->SetGameVoiceLanguageToDefault());
    EXPECT_EQ(Settings->GetGameVoiceLanguage(), "de");
}

TEST(CinematicSettings, ASpeakerIsNamedByWhatFollowsItsFirstDotAndALookAtTargetByItsLastPart)
{
    UGameplayTagsManager& Tags = UGameplayTagsManager::Get();
    // The tags are added before the settings object is made, so they are already known whenever it
    // builds its table of short names. They go into the global tag manager, so their names should
    // not clash with those of other tests.
    const FGameplayTag Villager = Tags.AddTag("Character.Demo.Villager", "", EGameplayTagSourceType::Native, "DialogueSystemTests");
    const FGameplayTag Window = Tags.AddTag("Dialogue.LookAtTarget.W", "", EGameplayTagSourceType::Native, "DialogueSystemTests");
    const FGameplayTag Single = Tags.AddTag("Lonely", "", EGameplayTagSourceType::Native, "DialogueSystemTests");
    auto* Settings = NewObject<UCinematicSettings>();
    // The part up to the first dot is dropped and the rest is kept with its dots:
    // "Character.Demo.Villager" gives "Demo.Villager", not "Villager".
    EXPECT_EQ(Settings->GetSpeakerNameForTag(Villager), "Demo.Villager");
    // Look-at targets follow another rule. Cutting after the first dot would give
    // "LookAtTarget.W", but a tag below Dialogue.LookAtTarget is shortened to its last part, "W".
    EXPECT_EQ(Settings->GetSpeakerNameForTag(Window), "W");
    // A tag without a dot has nothing after it, so the result is the empty name and not the tag
    // itself. Callers have to allow for that.
    EXPECT_EQ(Settings->GetSpeakerNameForTag(Single), FName());
    // The reverse table must use the same short names as the getter, or a name shown for a speaker
    // could not be turned back into its tag. Looking up with at() throws for a missing name and
    // does not insert an empty tag.
    EXPECT_EQ(Settings->SpeakerTagsByShortName.at("W"), Window);
    EXPECT_EQ(Settings->SpeakerTagsByShortName.at("Demo.Villager"), Villager);
}
