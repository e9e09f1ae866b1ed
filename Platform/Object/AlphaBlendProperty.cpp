/*
 * Describes the blend option enumeration and the FAlphaBlendArgs structure to the reflection
 * system, and forwards that structure's property traits to the type made from the description.
 * Each descriptor is a function-local static, so the first caller builds it and later callers
 * share it. A trait call passes through StructType, which makes sure the structure is described
 * before anything is read or written.
 */
#include "Object/AlphaBlendProperty.h"
#include "Object/Class.h"
#include "Object/ClassRegistration.h"

UEnum* QSStaticEnum(EAlphaBlendOption*)
{
    // In the enumeration's order; each value is its index.
    static const int64 Values[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    // Names and values are paired by position: HermiteCubic, at index 2, gets Values[2] = 2.
    // MakeEnum drops names beyond the count it is given, so a new option needs an entry in both
    // lists.
    static UEnum* Enum = QSPrivate::MakeEnum("EAlphaBlendOption",
                                             "Linear, Cubic, HermiteCubic, Sinusoidal, QuadraticInOut, CubicInOut, QuarticInOut, QuinticInOut, "
                                             "CircularIn, CircularOut, CircularInOut, ExpIn, ExpOut, ExpInOut, Custom",
                                             Values, int32(std::size(Values)));
    return Enum;
}
static_assert(int(EAlphaBlendOption::Custom) == 14, "the name table above lists every option in order");

namespace QSPrivate
{
UScriptStruct* AlphaBlendArgsStruct()
{
    static UScriptStruct* Struct = RegisterStructType<FAlphaBlendArgs>("FAlphaBlendArgs", "CoreUObject", [](auto& S) {
        QS_PROPERTY(S, BlendTime);
        QS_PROPERTY(S, BlendOption);
    });
    return Struct;
}
} // namespace QSPrivate

namespace
{
const FPropertyType& StructType()
{
    // Calls the function rather than reading the global below, so a trait used during another
    // file's static initialisation does not depend on which file is initialised first.
    static const FPropertyType& Type = QSPrivate::MakeStructType(QSPrivate::AlphaBlendArgsStruct());
    return Type;
}
// Registered with the other structures as the program starts, so content can name it before any user asks.
[[maybe_unused]] UScriptStruct* const GAlphaBlendArgsStruct = QSPrivate::AlphaBlendArgsStruct();
} // namespace

bool TPropertyTypeTraits<FAlphaBlendArgs>::ImportText(std::string_view Text, FAlphaBlendArgs& Value, FPropertyImportContext& Context)
{
    return StructType().ImportText(Text, &Value, Context);
}
void TPropertyTypeTraits<FAlphaBlendArgs>::ExportText(FString& Out, const FAlphaBlendArgs& Value) { StructType().ExportText(Out, &Value); }
bool TPropertyTypeTraits<FAlphaBlendArgs>::ImportJson(const FJson& Json, FAlphaBlendArgs& Value, FPropertyImportContext& Context)
{
    return StructType().ImportJson(Json, &Value, Context);
}
void TPropertyTypeTraits<FAlphaBlendArgs>::ExportJson(FJson& Out, const FAlphaBlendArgs& Value) { StructType().ExportJson(Out, &Value); }
