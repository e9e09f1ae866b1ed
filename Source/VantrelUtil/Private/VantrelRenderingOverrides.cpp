/*
 * Registers five console variables of type float that hold rendering overrides, three for
 * cinematic dialogue and two for gameplay. Each starts at the shared sentinel, which its help text
 * defines as no override, so a reader has to compare against the sentinel before using a value.
 */
#include "VantrelRenderingOverrides.h"

namespace
{
// The flag parameter takes a plain integer, so the enum value is converted once here and shared by
// all five variables.
constexpr uint32 ScalabilityFlag = uint32(EConsoleVariableFlags::Scalability);
} // namespace

// The help texts are registered as they stand, the missing separators included.
TAutoConsoleVariable<float> CVarCinematicDialogueVTMaxUploadsPerFrame(
    "ov.Override.CinematicDialogue.r.VT.MaxUploadsPerFrame", VantrelRenderingOverrides::RenderingOverrideSentinel, FConsoleVariableRange{-10.0, 100000.0},
    "Cinematic Dialogue override for r.VT.MaxUploadsPerFrame.No override is applied when set to the default sentinel value.", ScalabilityFlag);
// The range ends at 100, while the upload limit above goes up to 100000. This name also drops the
// r. prefix that the upload variable keeps, so a console name cannot be built by one rule from the
// setting it overrides.
TAutoConsoleVariable<float> CVarCinematicDialogueNaniteViewMeshLODBiasMin(
    "ov.Override.CinematicDialogue.Nanite.ViewMeshLODBias.Min", VantrelRenderingOverrides::RenderingOverrideSentinel, FConsoleVariableRange{-10.0, 100.0},
    "Cinematic Dialogue override for r.Nanite.ViewMeshLODBias.MinNo override is applied when set to the default sentinel value.", ScalabilityFlag);
TAutoConsoleVariable<float> CVarCinematicDialogueNaniteViewMeshLODBiasOffset(
    "ov.Override.CinematicDialogue.Nanite.ViewMeshLODBias.Offset", VantrelRenderingOverrides::RenderingOverrideSentinel, FConsoleVariableRange{-10.0, 100.0},
    "Cinematic Dialogue override for r.Nanite.ViewMeshLODBias.OffsetNo override is applied when set to the default sentinel value.", ScalabilityFlag);
TAutoConsoleVariable<float> CVarGameplayNaniteViewMeshLODBiasMin(
    "ov.Override.Gameplay.Nanite.ViewMeshLODBias.Min", VantrelRenderingOverrides::RenderingOverrideSentinel, FConsoleVariableRange{-10.0, 100.0},
    "Gameplay override for r.Nanite.ViewMeshLODBias.Min. No override is applied when set to the default sentinel value.", ScalabilityFlag);
TAutoConsoleVariable<float> CVarGameplayNaniteViewMeshLODBiasOffset(
    "ov.Override.Gameplay.Nanite.ViewMeshLODBias.Offset", VantrelRenderingOverrides::RenderingOverrideSentinel, FConsoleVariableRange{-10.0, 100.0},
    "Gameplay override for r.Nanite.ViewMeshLODBias.Offset. No override is applied when set to the default sentinel value.", ScalabilityFlag);
