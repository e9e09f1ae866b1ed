#pragma once
// What the shader compilation filters know of a shader platform: its data-driven information record, as the
// platform's configuration gives it. Nothing compiles here; the filters answer what would be compiled.
#include "Core/Name.h"

struct FDataDrivenShaderPlatformInfo
{
    FName Name;
    bool bIsPC = true;
    bool bSupportsMeshShadersTier1 = false;
};
