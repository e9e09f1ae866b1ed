/*
 * Describes FBox and FBox2D to the reflection system and forwards their property traits to the
 * structure types made from those descriptions. The two boxes run through separate but parallel
 * paths: a trait asks for the value type, which asks for the structure descriptor, and each is
 * built once on first use.
 */
#include "Object/BoxProperty.h"

#include "Object/Class.h"
#include "Object/ClassRegistration.h"

namespace QSPrivate
{
UScriptStruct* BoxStruct()
{
    static UScriptStruct* Struct = RegisterStructType<FBox>("Box", "CoreUObject", [](auto& S) {
        QS_PROPERTY(S, Min);
        QS_PROPERTY(S, Max);
        // The name is given explicitly because it differs from the member's: content says IsValid
        // while the member is bIsValid. Changing this text would change the key that stored
        // content must use.
        S.Property("IsValid", &FBox::bIsValid);
    });
    return Struct;
}
UScriptStruct* Box2DStruct()
{
    static UScriptStruct* Struct = RegisterStructType<FBox2D>("Box2D", "CoreUObject", [](auto& S) {
        QS_PROPERTY(S, Min);
        QS_PROPERTY(S, Max);
        S.Property("IsValid", &FBox2D::bIsValid);
    });
    return Struct;
}
} // namespace QSPrivate

namespace
{
const FPropertyType& BoxValueType()
{
    // Going through BoxStruct, not through GBoxStruct, keeps this valid even when it is called
    // before this file's globals are initialised.
    static const FPropertyType& Type = QSPrivate::MakeStructType(QSPrivate::BoxStruct());
    return Type;
}
const FPropertyType& Box2DValueType()
{
    static const FPropertyType& Type = QSPrivate::MakeStructType(QSPrivate::Box2DStruct());
    return Type;
}
// The pointers are not read again here. Their initialisers matter: they register both structures
// at start-up, even if no box is ever imported or exported.
[[maybe_unused]] UScriptStruct* const GBoxStruct = QSPrivate::BoxStruct();
[[maybe_unused]] UScriptStruct* const GBox2DStruct = QSPrivate::Box2DStruct();
} // namespace

bool TPropertyTypeTraits<FBox>::ImportText(std::string_view Text, FBox& Value, FPropertyImportContext& Context)
{
    return BoxValueType().ImportText(Text, &Value, Context);
}
void TPropertyTypeTraits<FBox>::ExportText(FString& Out, const FBox& Value) { BoxValueType().ExportText(Out, &Value); }
bool TPropertyTypeTraits<FBox>::ImportJson(const FJson& Json, FBox& Value, FPropertyImportContext& Context)
{
    return BoxValueType().ImportJson(Json, &Value, Context);
}
void TPropertyTypeTraits<FBox>::ExportJson(FJson& Out, const FBox& Value) { BoxValueType().ExportJson(Out, &Value); }

bool TPropertyTypeTraits<FBox2D>::ImportText(std::string_view Text, FBox2D& Value, FPropertyImportContext& Context)
{
    return Box2DValueType().ImportText(Text, &Value, Context);
}
void TPropertyTypeTraits<FBox2D>::ExportText(FString& Out, const FBox2D& Value) { Box2DValueType().ExportText(Out, &Value); }
bool TPropertyTypeTraits<FBox2D>::ImportJson(const FJson& Json, FBox2D& Value, FPropertyImportContext& Context)
{
    return Box2DValueType().ImportJson(Json, &Value, Context);
}
void TPropertyTypeTraits<FBox2D>::ExportJson(FJson& Out, const FBox2D& Value) { Box2DValueType().ExportJson(Out, &Value); }
