#pragma once
// Rendering overrides while a cinematic dialogue plays: the dialogue's start-up task applies the cinematic values
// when a dialogue starts and the gameplay values (or what it kept) when it ends. A variable at exactly
// RenderingOverrideSentinel applies no override.
#include "Core/ConsoleManager.h"

namespace VantrelRenderingOverrides
{
constexpr float RenderingOverrideSentinel = -10.0f;

// True when the variable holds a value to apply (anything but the sentinel).
inline bool IsOverrideSet(const TAutoConsoleVariable<float>& Variable) { return Variable.GetValueOnGameThread() != RenderingOverrideSentinel; }
} // namespace VantrelRenderingOverrides

// Override of "r.VT.MaxUploadsPerFrame" during cinematic dialogues.
extern TAutoConsoleVariable<float> CVarCinematicDialogueVTMaxUploadsPerFrame;
// Overrides of "r.Nanite.ViewMeshLODBias.Min" and ".Offset" during cinematic dialogues.
extern TAutoConsoleVariable<float> CVarCinematicDialogueNaniteViewMeshLODBiasMin;
extern TAutoConsoleVariable<float> CVarCinematicDialogueNaniteViewMeshLODBiasOffset;
// The same two given back to gameplay when a dialogue that overrode them ends.
extern TAutoConsoleVariable<float> CVarGameplayNaniteViewMeshLODBiasMin;
extern TAutoConsoleVariable<float> CVarGameplayNaniteViewMeshLODBiasOffset;
