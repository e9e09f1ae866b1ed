#pragma once
// FAlphaBlendArgs as a reflected value: a structure of BlendTime and BlendOption (the option by its name), in
// configuration text "(BlendTime=0.3,BlendOption=HermiteCubic)" and in content documents
// {"BlendTime": 0.3, "BlendOption": "HermiteCubic"}. Only files that register such a member include this, so the
// blend's own header stays free of reflection.
#include "Core/AlphaBlend.h"
#include "Object/Property.h"

class UEnum;
class UScriptStruct;

// The option's names, "Linear" to "Custom".
UEnum* QSStaticEnum(EAlphaBlendOption*);

namespace QSPrivate
{
UScriptStruct* AlphaBlendArgsStruct();
} // namespace QSPrivate

template <>
struct TPropertyTypeTraits<FAlphaBlendArgs>
{
    static FString TypeName() { return "AlphaBlendArgs"; }
    static bool ImportText(std::string_view Text, FAlphaBlendArgs& Value, FPropertyImportContext& Context);
    static void ExportText(FString& Out, const FAlphaBlendArgs& Value);
    static bool ImportJson(const FJson& Json, FAlphaBlendArgs& Value, FPropertyImportContext& Context);
    static void ExportJson(FJson& Out, const FAlphaBlendArgs& Value);
};
