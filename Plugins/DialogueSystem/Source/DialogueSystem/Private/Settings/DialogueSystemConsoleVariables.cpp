/*
 * Defines the console variables that tune dialogue playback, lighting, cameras, cloth and
 * restricted areas, and turns frame rates written as text into a numerator and a denominator. Two
 * of the variables hold such text, and the two getters at the end read them anew at each call.
 * ParseDialogueFrameRate accepts a count with "fps", a fraction, or an interval in seconds, and
 * returns nothing for other text. The getters then use a fixed rate, so their callers always
 * receive one.
 */
#include "Settings/DialogueSystemConsoleVariables.h"

#include <cctype>
#include <charconv>
#include <cmath>

// The factor multiplies the bounds, so the default of 1.1 enlarges them by a tenth and 1.0 leaves
// them as they are.
TAutoConsoleVariable<float> CVarDialogueCinematicModeBoundsScale(
    "ov.dlg.Rendering.CinematicModeBoundsScale", 1.1f, FConsoleVariableRange{0.0, 100.0}, "Bounds scale applied to the main mesh of the character when in cinematic mode.");
TAutoConsoleVariable<bool> CVarDialogueCreateRestrictedArea(
    "ov.dlg.CreteRestrictedArea", true, "Whether a restricted area should be created when dialogue playback starts.");
TAutoConsoleVariable<bool> CVarDialogueKeyLightOnLightChannel2(
    "ov.dlg.Lighting.KeyLightOnLightChannel2", true,
    "When enabled, participants have light channel 2 active for the duration of the dialogue. This requires the dialogue key light to also use "
    "light channel 2, which should be configured in Blueprint.");
TAutoConsoleVariable<bool> CVarDialogueDisableAutoFocus(
    "ov.dlg.Cameras.DisableAutoFocus", false, "Disables tag-based dialogue camera auto-focus globally.");
TAutoConsoleVariable<bool> CVarDialogueFreezeClothsOnSequenceChange(
    "ov.dlg.Physics.FreezeClothsOnSequenceChange", true, "When enabled, cloth physics will be frozen when switching dialogue nodes.");
TAutoConsoleVariable<bool> CVarDialogueFreezeClothsOnSkip(
    "ov.dlg.Physics.FreezeClothsOnSkip", true, "When enabled, cloth physics will be frozen for the duration of line skip.");
TAutoConsoleVariable<float> CVarDialogueMinFadeDuration(
    "ov.dlg.MinFadeDuration", 0.2f, FConsoleVariableRange{0.0, 3600.0}, "Minimum duration a face can have if it's enabled.");
TAutoConsoleVariable<bool> CVarDialoguePrintDebugFocusInfo(
    "ov.dlg.Cameras.PrintDebugFocusInfo", false, "Enables printing debug info about auto focus.");
// The threshold is a speed, not a step per frame: at 60 frames a second, 180 degrees/s is a turn
// of 3 degrees between two frames, and at 30 it is 6.
TAutoConsoleVariable<float> CVarDialogueCameraCutAngularSpeedThreshold(
    "ov.dlg.Physics.CameraCutAngularSpeedThreshold", 180.0f, FConsoleVariableRange{0.0, 100000.0},
    "Angular speed threshold (degrees/s) for the camera. If exceeded, a shot change is assumed for cloth stabilization.");
// At 60 frames a second the default of 500 cm/s is about 8.3 cm between two frames.
TAutoConsoleVariable<float> CVarDialogueCameraCutSpeedThreshold(
    "ov.dlg.Physics.CameraCutSpeedThreshold", 500.0f, FConsoleVariableRange{0.0, 10000000.0},
    "Linear speed threshold (cm/s) for the camera. If exceeded, a shot change is assumed for cloth stabilization.");
TAutoConsoleVariable<int32> CVarDialogueChaosClothCompSettleFrames(
    "ov.dlg.Physics.ChaosClothCompSettleFrames", 30,
    "The number of additional simulation frames to forcefully evaluate when a sudden transform jump is detected, for a Chaos Cloth component.");
// Together with the settle frames above this sets how much cloth time is simulated: by default 30
// steps of 1/60 s, half a second. A change to either one changes that span.
TAutoConsoleVariable<float> CVarDialogueChaosClothCompStabilizationSimDeltaTime(
    "ov.dlg.Physics.ChaosClothCompStabilizationSimDeltaTime", 1.0f / 60.0f, FConsoleVariableRange{0.0, 1.0},
    "Time step used for each forced simulation frame when settling a Chaos Cloth component.");
TAutoConsoleVariable<float> CVarDialogueCharacterBoneAngularSpeedThreshold(
    "ov.dlg.Physics.CharacterBoneAngularSpeedThreshold", 180.0f, FConsoleVariableRange{0.0, 100000.0},
    "Angular speed threshold (degrees/s) for a character bone. If exceeded, the character is assumed to have moved significantly for cloth "
    "stabilization.");
TAutoConsoleVariable<float> CVarDialogueCharacterBoneMovementSpeedThreshold(
    "ov.dlg.Physics.CharacterBoneMovementSpeedThreshold", 500.0f, FConsoleVariableRange{0.0, 10000000.0},
    "Linear speed threshold (cm/s) for a character bone. If exceeded, the character is assumed to have moved significantly for cloth "
    "stabilization.");
TAutoConsoleVariable<float> CVarDialogueCharacterSignificantMovementDuration(
    "ov.dlg.Physics.CharacterSignificantMovementDuration", 0.2f, FConsoleVariableRange{0.0, 3600.0},
    "Time in seconds for which a character is considered to have moved significantly after significant movement was detected.");
TAutoConsoleVariable<int32> CVarDialogueCinematicLightsDisableShadows(
    "ov.dlg.Lighting.CinematicLightsDisableShadows", 0, "Allow disabling cinematic light's shadows.", uint32(EConsoleVariableFlags::Scalability));
TAutoConsoleVariable<int32> CVarDialogueLevelSequenceDefaultClockSource(
    "DialogueLevelSequence.DefaultClockSource", 0,
    "Specifies the default clock source for newly created level sequences. 0: Tick, 1: Platform, 2: Audio, 3: RelativeTimecode, 4: Timecode, "
    "5: Custom");
// Read by GetDialogueDefaultDisplayRate. Text that cannot be parsed gives 30/1, the same rate as
// this default.
TAutoConsoleVariable<FString> CVarDialogueLevelSequenceDefaultDisplayRate(
    "DialogueLevelSequence.DefaultDisplayRate", "30fps",
    "Specifies the default display frame rate for newly created level sequences; also defines frame locked frame rate where sequences are set "
    "to be frame locked. Examples: 30 fps, 120/1 (120 fps), 30000/1001 (29.97), 0.01s (10ms).");
TAutoConsoleVariable<int32> CVarDialogueLevelSequenceDefaultLockEngineToDisplayRate(
    "DialogueLevelSequence.DefaultLockEngineToDisplayRate", 0,
    "0: Playback locked to playback frames\n1: Unlocked playback with sub frame interpolation");
// Read by GetDialogueDefaultTickResolution. The default parses to 24000/1, but text that cannot be
// parsed gives 60000/1, so a typing error changes the resolution and does not restore this value.
TAutoConsoleVariable<FString> CVarDialogueLevelSequenceDefaultTickResolution(
    "DialogueLevelSequence.DefaultTickResolution", "24000fps",
    "Specifies the default tick resolution for newly created level sequences. Examples: 30 fps, 120/1 (120 fps), 30000/1001 (29.97), 0.01s "
    "(10ms).");
TAutoConsoleVariable<float> CVarDialogueDirectionalLightIntensityMultiplier(
    "ov.dlg.Lighting.DirectionalLightIntensityMultiplier", 1.0f, FConsoleVariableRange{0.0, 100.0},
    "Multiplier for the intensity of the additional directional light used in dialogues.");
TAutoConsoleVariable<bool> CVarDialogueEnableAdaptiveDirectionalLightAngleOffset(
    "ov.dlg.Lighting.EnableAdaptiveDirectionalLightAngleOffset", true,
    "Whether angle offset of directional light should be scaled based on the camera direction.");
TAutoConsoleVariable<bool> CVarDialogueEnableAutomaticClothStabilization(
    "ov.dlg.Physics.EnableAutomaticClothStabilization", true,
    "If enabled, automatically triggers cloth stabilization when sudden movements are detected.");
TAutoConsoleVariable<bool> CVarDialogueFreezeFrameOnShotChange(
    "ov.dlg.Playback.CVarFreezeFrameOnShotChange", true,
    "Whether the current frame should be held one frame longer when camera shot changes, to hide visual glitches.");
TAutoConsoleVariable<float> CVarDialogueKeyLightIntensityMultiplier(
    "ov.dlg.Lighting.KeyLightIntensityMultiplier", 1.0f, FConsoleVariableRange{0.0, 100.0}, "Multiplier for the intensity of the key light used in dialogues.");
// The budget is shared by all components: at 30 settle frames each, 120 ticks cover four of them
// in one frame.
TAutoConsoleVariable<int32> CVarDialogueMaxChaosClothTicksPerFrame(
    "ov.dlg.Physics.MaxChaosClothTicksPerFrame", 120,
    "Maximum total number of Chaos cloth ticks allowed per frame across all stabilized Chaos cloth components.");
TAutoConsoleVariable<float> CVarDialogueMaxDirectionalLightAngleOffset(
    "ov.dlg.Lighting.MaxDirectionalLightAngleOffset", 0.0f, FConsoleVariableRange{0.0, 180.0}, "Max angle the light will be rotated by relative to camera.");
// With the legacy default of 30 settle frames, 90 ticks cover three meshes in one frame.
TAutoConsoleVariable<int32> CVarDialogueMaxLegacyClothTicksPerFrame(
    "ov.dlg.Physics.MaxLegacyClothTicksPerFrame", 90,
    "Maximum total number of legacy cloth ticks allowed per frame across all stabilized skeletal meshes.");
// The range reaches down to -1.0 so that a value that disables the limit can be entered.
TAutoConsoleVariable<float> CVarDialogueRestrictedAreaMaxRange(
    "ov.dlg.MovieSetRestrictedArea.MaxRange", 500.0f, FConsoleVariableRange{-1.0, 10000000.0},
    "Maximum range of the movie set restricted area. Values less than or equal to zero disable the limit.");
TAutoConsoleVariable<float> CVarDialogueRestrictedAreaMinRange(
    "ov.dlg.MovieSetRestrictedArea.MinRange", 100.0f, FConsoleVariableRange{0.0, 10000000.0}, "Minimum range of the movie set restricted area.");
TAutoConsoleVariable<float> CVarDialogueRestrictedAreaSoftBuffer(
    "ov.dlg.MovieSetRestrictedArea.SoftBuffer", 200.0f, FConsoleVariableRange{0.0, 10000000.0},
    "Additional range around the restriccted area where pawns will get hidden only if not currently visible.");
TAutoConsoleVariable<bool> CVarDialogueShowSubtitlesForDevelopmentOnlyLines(
    "cinematic.ShowSubtitlesForDevelopmentOnlyLines", false, "Show subtitles for lines ignored by localization.");
TAutoConsoleVariable<int32> CVarDialogueSkelMeshCompLegacyClothSettleFrames(
    "ov.dlg.Physics.SkelMeshCompLegacyClothSettleFrames", 30,
    "The number of additional legacy cloth simulation frames to forcefully evaluate when a sudden transform jump is detected.");
TAutoConsoleVariable<float> CVarDialogueSkelMeshCompStabilizationSimDeltaTime(
    "ov.dlg.Physics.SkelMeshCompStabilizationSimDeltaTime", 1.0f / 60.0f, FConsoleVariableRange{0.0, 1.0},
    "Time step used for each forced simulation frame when settling a Skeletal Mesh component's cloth.");
TAutoConsoleVariable<bool> CVarDialogueUseCustomSpawnRegister(
    "ov.dlg.Playback.UseCustomSpawnRegister", true, "Use custom spawn register which allows for persisting spawnables between sequences.");

namespace
{
// Removes spaces and tabs only, so a line break stays and makes the number parsers refuse the
// text. The result is a view into the caller's text, valid only as long as that is; blank text
// becomes empty.
std::string_view Trim(std::string_view Text)
{
    while (!Text.empty() && (Text.front() == ' ' || Text.front() == '\t'))
    {
        Text.remove_prefix(1);
    }
    while (!Text.empty() && (Text.back() == ' ' || Text.back() == '\t'))
    {
        Text.remove_suffix(1);
    }
    return Text;
}

// The suffix must be passed in lower case, because only the characters of Text are lowered before
// they are compared.
bool EndsWithIgnoringCase(std::string_view Text, std::string_view Suffix)
{
    // Without this test the subtraction in the loop would wrap around for a text shorter than the
    // suffix and read outside it.
    if (Text.size() < Suffix.size())
    {
        return false;
    }
    for (size_t Index = 0; Index < Suffix.size(); ++Index)
    {
        // The cast matters for characters above 127: tolower is undefined for negative values
        // other than EOF, and char may be signed.
        if (std::tolower(static_cast<unsigned char>(Text[Text.size() - Suffix.size() + Index])) != Suffix[Index])
        {
            return false;
        }
    }
    return true;
}

std::optional<double> ParseNumber(std::string_view Text)
{
    Text = Trim(Text);
    double Value = 0.0;
    const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    // The number must fill the whole text, so "0.01x" is refused because parsing ends before the
    // x. The finite test is needed as from_chars also reads "inf" and "nan".
    if (Text.empty() || Error != std::errc() || End != Text.data() + Text.size() || !std::isfinite(Value))
    {
        return std::nullopt;
    }
    return Value;
}

std::optional<int32> ParsePositiveInt(std::string_view Text)
{
    Text = Trim(Text);
    int32 Value = 0;
    const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    // Zero and negative values are refused, so no rate gets a zero denominator. A value past the
    // int32 limit, such as 2147483648, comes back as an error, and "29.97" is refused because
    // parsing stops at the point.
    if (Text.empty() || Error != std::errc() || End != Text.data() + Text.size() || Value <= 0)
    {
        return std::nullopt;
    }
    return Value;
}

FDialogueFrameRate ReadFrameRate(const TAutoConsoleVariable<FString>& Variable, FDialogueFrameRate Fallback)
{
    // Read at every call, so a change made in the console counts from the next request on. The
    // value is taken through the game thread's accessor, so call it there.
    return ParseDialogueFrameRate(Variable.GetValueOnGameThread()).value_or(Fallback);
}
} // namespace

// The order of the tests is part of the grammar: "30fps" also ends in "s" and would be taken for
// an interval if that test came first. A bare number such as "30" has no unit and is refused.
std::optional<FDialogueFrameRate> ParseDialogueFrameRate(std::string_view Text)
{
    Text = Trim(Text);
    if (EndsWithIgnoringCase(Text, "fps"))
    {
        // The parser trims again, so the space in "30 fps" does no harm and the result is 30/1.
        // Fractional rates have to be written as a fraction: "29.97fps" gives nothing.
        const std::optional<int32> Frames = ParsePositiveInt(Text.substr(0, Text.size() - 3));
        return Frames ? std::optional(FDialogueFrameRate{*Frames, 1}) : std::nullopt;
    }
    // Both parts must be positive whole numbers. The fraction is kept as written, not reduced:
    // "30000/1001" stays exact and "120/2" stays 120/2. A unit after a fraction, as in "1/2s",
    // makes the denominator fail.
    if (const size_t Slash = Text.find('/'); Slash != std::string_view::npos)
    {
        const std::optional<int32> Numerator = ParsePositiveInt(Text.substr(0, Slash));
        const std::optional<int32> Denominator = ParsePositiveInt(Text.substr(Slash + 1));
        return Numerator && Denominator ? std::optional(FDialogueFrameRate{*Numerator, *Denominator}) : std::nullopt;
    }
    if (EndsWithIgnoringCase(Text, "s"))
    {
        // A frame interval: the rate is its inverse, kept exact for intervals of whole milliseconds and above.
        const std::optional<double> Seconds = ParseNumber(Text.substr(0, Text.size() - 1));
        // An interval of zero or less has no rate to invert.
        if (!Seconds || *Seconds <= 0.0)
        {
            return std::nullopt;
        }
        const double Milliseconds = std::round(*Seconds * 1000.0);
        // The small tolerance absorbs the rounding error of the multiplication. "0.01s" gives 10
        // and passes; "0.0333s" gives 33.3, which is 0.3 away from 33, and is refused, as is
        // "0.0005s", which rounds to 1 but is 0.5 away. The upper bound keeps the cast to int32 in
        // range.
        if (Milliseconds >= 1.0 && std::abs(Milliseconds - *Seconds * 1000.0) < 1e-9 && Milliseconds <= 2147483647.0)
        {
            // A rate of 1000 over the milliseconds is the inverse of the interval: "0.01s" becomes
            // 1000/10, which is 100 frames a second, left unreduced.
            return FDialogueFrameRate{1000, int32(Milliseconds)};
        }
        return std::nullopt;
    }
    return std::nullopt;
}

FDialogueFrameRate GetDialogueDefaultTickResolution()
{
    // The fallback is finer than the variable's own default and applies only when its text cannot
    // be parsed.
    return ReadFrameRate(CVarDialogueLevelSequenceDefaultTickResolution, FDialogueFrameRate{60000, 1});
}

FDialogueFrameRate GetDialogueDefaultDisplayRate() { return ReadFrameRate(CVarDialogueLevelSequenceDefaultDisplayRate, FDialogueFrameRate{30, 1}); }
