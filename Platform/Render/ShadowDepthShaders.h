#pragma once
// The shadow-depth shaders that "ov.Shadow.CompileOnlyVSMOnConsoles" keeps out on consoles, so that a console
// renders shadows only through virtual shadow maps.
#include "Core/CoreTypes.h"

#include <span>
#include <string_view>

struct FDataDrivenShaderPlatformInfo;

namespace ShadowDepthShaders
{
// The nine shadow-depth shader types the switch filters (six vertex, three pixel).
std::span<const std::string_view> FilteredShaderTypes();

// The compilation filter of a shadow-depth shader type: EngineAnswer is the engine's own decision (after its layer
// support detection). A filtered type on a platform that is not a PC is refused while the switch is on; the virtual
// shadow map variants and every other type keep the engine's answer.
bool ShouldCompileShadowDepthShader(std::string_view ShaderType, const FDataDrivenShaderPlatformInfo& Platform, bool bEngineAnswer);
} // namespace ShadowDepthShaders
