/*
 * Registers the module's console variables and one command through static objects, so they exist
 * once this file's initialisers have run. Two variables write through a reference into plain
 * globals that game code can read directly; the others keep their value in the console object,
 * which has internal linkage, so other sources must look it up by its console name. That makes the
 * name strings an interface: the significance settings find three of them by text. The switch for
 * quest movies is separate, an atomic that the command sets and IsQuestMoviePlaybackDisabled
 * reads.
 */
#include "QuillstoneConsoleVariables.h"
#include "Core/ConsoleManager.h"
#include "QuillstoneSharedHelpers.h"

#include <atomic>

namespace QuillstoneCVars
{
// Storage for the two FAutoConsoleVariableRef registrations below, which bind to it by reference.
// The values given here are the defaults, since those registrations carry none.
bool bNavWalking = false;
int32 InitialTickPose = 0;
} // namespace QuillstoneCVars

namespace
{
using QuillstoneShared::Cheat;
// A one-way latch: the command below stores true and nothing stores false, so movies stay disabled
// until the process ends. Being atomic, it can be read from another thread without a lock.
std::atomic<bool> GDisableQuestMoviePlayback{false};

FAutoConsoleCommand CmdDisableQuestMoviePlayback("DisableQuestMoviePlayback", "Disables movie playback from quest graph",
                                                 [] { GDisableQuestMoviePlayback.store(true); });

// Movement, traversal and vampiric powers.
FAutoConsoleVariableRef CVarNavWalking("ov.movement.navwalking", QuillstoneCVars::bNavWalking, "Whether to enable NavWalking for NPCs.");
TAutoConsoleVariable<int32> CVarGeomProcessorEnabled("ov.movement.GeomProcessorEnabled", 1, "Whether movement geom processor is enabled.");
// The range starts at zero because a tolerance is a distance either side of flat; a negative one
// has no meaning.
TAutoConsoleVariable<float> CVarFlatSurfaceTolerance("ov.traversal.flatsurfacetolerance", 30.0f, FConsoleVariableRange{0.0, 100000.0},
                                                     "Value of distance tolerance when testing, if surface is flat with FindSurfaceNormalSimple.");
// The range spans 0 to 90 degrees, from level ground to a vertical face.
TAutoConsoleVariable<float> CVarVaultingMinSlopeAngle("ov.vaulting.minslopeangle", 55.0f, FConsoleVariableRange{0.0, 90.0},
                                                      "Minimum slope angle before the ledge to detect climb up or vaulting possibility.");
TAutoConsoleVariable<bool> CVarClawRideFloorTest("ov.ClawRide.FloorTest", true, "When true, ClawRide does additional FloorTestSimple when trying to land.");
// The default of -1 stands for no override and is the lowest value in the range. Zero is already a
// real override here, unlike in the two Shadowstep distance overrides below, whose help texts ask
// for a value greater than 0.
TAutoConsoleVariable<float> CVarWaterTraversalDepth("ov.Water.TraversalDepth", -1.0f, FConsoleVariableRange{-1.0, 100000.0},
                                                    "If >= 0, it overrides the depth in water at which characters get the InWater tag applied on them.");
TAutoConsoleVariable<float> CVarShadowstepAimDelay(
    "ov.ShadowstepAim.Delay", 0.3f, FConsoleVariableRange{0.0, 60.0}, "When holding Shadowstep input, this is the amount of time after which the targeting particle effect will appear.");
// Going by the help text, 0 and -1 both leave the normal distance in place, so this variable
// cannot be used to force a snapping distance of zero.
TAutoConsoleVariable<float> CVarShadowstepGroundSnapping(
    "ov.ShadowstepAim.GroundSnappingDistanceOverride", -1.0f, FConsoleVariableRange{-1.0, 100000.0},
    "If greater than 0, overrides the GroundSnappingDistance value. GroundSnappingDistance is 250 by default. Player capsule height is 276   = 2 * (96 + 42)");
TAutoConsoleVariable<float> CVarShadowstepInterpolationSpeed("ov.ShadowstepAim.InterpolationSpeed", 20.0f, FConsoleVariableRange{0.0, 1000.0},
                                                             "Speed of interpolating effect location during Shadowstep aim.");
// Depends on three other variables: the delay sets when the effect appears, and UseSecondRadius
// and UseFallback supply the alternative targets. With this set to true and the default delay of
// 0.3, the help text gives alternative targets for the first 0.3 seconds of aiming and a single
// target after that.
TAutoConsoleVariable<bool> CVarShadowstepSingleTarget(
    "ov.ShadowstepAim.IsSingleTarget", false,
    "When true, Shadowstep uses alternative aim targets (a.k.a. UseSecondRadius + UseFallback) only when targeting particle effect is not displayed. So it "
    "switches to single target after [ov.ShadowstepAim.Delay].If false, Shadowstep always uses alternative aim targets.");
// The range is symmetric about zero, unlike those of the neighbouring distances, so a negative
// correction is accepted as well.
TAutoConsoleVariable<float> CVarShadowstepRoofSnappingCorrection(
    "ov.ShadowstepAim.RoofSnappingCorrection", 40.0f, FConsoleVariableRange{-100000.0, 100000.0},
    "When snapping to a roof ledge, visual effect (only!) will be moved closer to the edge of the roof by this amount.");
TAutoConsoleVariable<float> CVarShadowstepRoofSnappingDistance(
    "ov.ShadowstepAim.RoofSnappingDistanceOverride", -1.0f, FConsoleVariableRange{-1.0, 100000.0},
    "If greater than 0, overrides the RoofCornerDistance value for AntiGrav roof transitions in Shadowstep. RoofCornerDistance is 200 by default.");
// A budget in sweeps, not in time. The help text has processing pause at a convenient moment after
// the count is exceeded, so a frame can run somewhat past 400.
TAutoConsoleVariable<int32> CVarShadowstepSweepThreshold(
    "ov.ShadowstepAim.SweepThreshold", 400,
    "While aiming with Shadowstep: after exceeding this number of sweeps, geom processing is suspended till next frame at a convenient moment in the algorithm.");
TAutoConsoleVariable<bool> CVarShadowstepUseFallback(
    "ov.ShadowstepAim.UseFallback", true,
    "If true, when aim target is invalid, it is automatically swapped for a valid possible target if there is any. If false, aim behaviour is not changed.");
TAutoConsoleVariable<bool> CVarShadowstepUseSecondRadius("ov.ShadowstepAim.UseSecondRadius", true,
                                                         "If true, we calculate 16 additional points around target point as possible fallback targets.");
TAutoConsoleVariable<float> CVarShadowstepPromptDelay("ov.ShadowstepAim.PromptDelay", 0.5f, FConsoleVariableRange{0.0, 60.0},
                                                      "When aiming with Shadowstep, how many seconds need to pass before we show you 'Cancel' prompt.");
// This delay is also the time base for CutTime below, so changing it moves the camera cut as well.
TAutoConsoleVariable<float> CVarShadowstepCombatTeleportDelay("ov.ShadowstepCombat.TeleportDelay", 0.25f, FConsoleVariableRange{0.0, 60.0},
                                                              "During combat, how long it takes between triggering Shadowstep and appearing behind target");
TAutoConsoleVariable<float> CVarShadowstepCombatTimeDilation("ov.ShadowstepCombat.TimeDilation", 0.2f, FConsoleVariableRange{0.0, 1.0}, "During combat, how strong is time dilation");
TAutoConsoleVariable<float> CVarShadowstepCombatLinger("ov.ShadowstepCombat.TimeDilationLingerDuration", 0.5f, FConsoleVariableRange{0.0, 60.0},
                                                       "If greater than 0, how long should time dilation linger after combat shadowstep ends");
// The default is already the lowest value the help text permits, so tune it upwards only.
TAutoConsoleVariable<float> CVarShadowstepCombatCameraLinger(
    "ov.ShadowstepCombat.CameraLingerTime", 0.6f, FConsoleVariableRange{0.0, 60.0},
    "How long to wait after Shadowstep ends, before blending out back to combat camera. For technical reasons can't be lower than 0.6");
// A fraction of TeleportDelay, not a time in seconds: with the defaults, 0.9 of 0.25 seconds puts
// the cut 0.225 seconds after the start.
TAutoConsoleVariable<float> CVarShadowstepCombatCutTime("ov.ShadowstepCombat.CutTime", 0.9f, FConsoleVariableRange{0.0, 10.0},
                                                        "When should camera cut happen during TeleportDelay time. Value is clamped to <0, 1>");

// Characters, animation and dialogue optimisation.
FAutoConsoleVariableRef CVarInitialTickPose("ov.anim.initialtickpose", QuillstoneCVars::InitialTickPose,
                                            "Whether to enable initial tick and evaluation of animation pose before first rendering of leader skeletal mesh component.");
// The help text ties this to construction, so a change at run time concerns meshes built
// afterwards, not those already in the world.
TAutoConsoleVariable<int32> CVarCharacterMeshUpdateOverlaps("g.CharacterMesh.UpdateOverlaps", 0,
                                                            "Whether to enable bUpdateOverlapsOnAnimationFinalize on a character mesh on construction.");
TAutoConsoleVariable<int32> CVarBackgroundHumanoidLOD("ov.dlg.Optimization.BackgroundHumanoidCharacterLOD", 1,
                                                      "LOD used by humanoid characters with background priority.");
TAutoConsoleVariable<int32> CVarBackgroundDummyLOD("ov.dlg.Optimization.BackgroundDummyAppearanceLOD", 1, "LOD used by dummy appearances with background priority.");
TAutoConsoleVariable<bool> CVarPetsEnabled("ov.Pets.Enabled", true, "If true, Bram can pet cats & dogs etc.");
// UQuillstoneSignificanceSettings finds this variable by its exact name and copies later changes
// into CastShadowEnabled. A failed lookup there is passed over without a message, so a rename has
// to be made in both places.
TAutoConsoleVariable<int32> CVarSignificanceCastShadows("Quillstone.SignificanceCastShadowsEnabled", 1,
                                                        "Enables Significance Manager for PointLights (1: enabled; 0: disabled)");
// Also mirrored by the significance settings, which convert the whole number to a float. The
// default of 800 is not copied at start-up: the configured distance stands until this variable
// changes.
TAutoConsoleVariable<int32> CVarSignificanceNPCAudioMaxDistance("Quillstone.SignificanceNPCAudioMaxDistance", 800,
                                                                "Distance (in cm) in which NPC audio components are deactivated");
// The third variable mirrored by the significance settings; they treat any non-zero value as
// enabled.
TAutoConsoleVariable<int32> CVarSignificanceNPCAudioDistanceEnabled("Quillstone.SignificanceNPCAudioDistanceEnabled", 1,
                                                                    "Enables Significance Manager for NPC audio components (1: enabled; 0: disabled)");

// World, audio, saving and quests.
TAutoConsoleVariable<float> CVarCharacterDirectionalIntensity("ov.Lighting.CharacterDirectionalIntensityMultiplier", 1.0f, FConsoleVariableRange{0.0, 100.0},
                                                              "Changes the intensity of character directional light.");
// An offset added to the light's own temperature, hence the signed range and a default of zero,
// which changes nothing.
TAutoConsoleVariable<float> CVarCharacterDirectionalTemperature("ov.Lighting.CharacterDirectionalTemperatureOffset", 0.0f, FConsoleVariableRange{-20000.0, 20000.0},
                                                                "Changes the temperature offset of character directional light.");
TAutoConsoleVariable<float> CVarNoSSTeleportDistance("ov.streaming.NoSSTeleportDistance", 5000.0f, FConsoleVariableRange{0.0, 10000000.0},
                                                     "Distance below which quest teleport nodes will never create a streaming source and show a loading screen.");
// Works as a pair with the interval below: the distance is looked at when the timer fires, so at
// 0.2 seconds a change can be noticed up to that much late.
TAutoConsoleVariable<float> CVarMidAirSaveLockDistance("Player.MidAirSaveLockMinDistanceToGround", 200.0f, FConsoleVariableRange{0.0, 100000.0},
                                                       "Minimal distance from player to ground a save lock is activated");
TAutoConsoleVariable<float> CVarMidAirSaveLockInterval("Player.MidAirSaveLockTimerInterval", 0.2f, FConsoleVariableRange{0.0, 60.0}, "Interval of a timer checking player distance to ground");
TAutoConsoleVariable<bool> CVarTransportDebug("ov.ai.TransportSysten.Debug", false, "");

// For the console only.
TAutoConsoleVariable<bool> CVarSkillsInChapelsOnly("ov.Cheats.SkillsPurchasableInChapelsOnly", true, "Toggle chapels being the only place you can buy skills",
                                                   Cheat);
// No cheat flag is passed here or for the rest of this group; the chapel toggle above is the one
// registration that passes it.
TAutoConsoleVariable<bool> CVarShowSecondRadius("ov.ShadowstepAim.ShowSecondRadius", false, "Whether to show second radius or not.");
TAutoConsoleVariable<bool> CVarShadowstepTraversalTest(
    "ov.ShadowstepAim.TraversalTest", false,
    "Switches Shadowstep aim to use TraversalTest function instead. Use for debug testing new functionality. You can also change via ImGui traversal debug for "
    "Shadowstep - TraversalTest checkbox");
// Relevance is compared with a signed threshold: raising the value towards zero stops more meshes
// from ticking, lowering it keeps more of them ticking.
TAutoConsoleVariable<float> CVarDistanceTickOptThreshold("ov.character.DistanceTickOptThreshold", -25.0f, FConsoleVariableRange{-1000.0, 1000.0},
                                                         "We disable some meshes' ticks, when character's relevance goes under this threshold.");
TAutoConsoleVariable<bool> CVarAllowRespawn("ov.AllowRespawn", true, "Allows for respawning player after death.");
TAutoConsoleVariable<bool> CVarPetsDebug("ov.Pets.Debug", false, "");
TAutoConsoleVariable<int32> CVarAudioPoseMockupDebug("AudioPoseMockupDebug", 0, "0=Off, 1=On");
} // namespace

// The atomic has internal linkage, so this function is how other sources learn whether the command
// has been run.
bool QuillstoneCVars::IsQuestMoviePlaybackDisabled() { return GDisableQuestMoviePlayback.load(); }
