#pragma once
// FBox and FBox2D as reflected values: structures of Min, Max and IsValid, in content documents
// {"Min": {"X": 0, "Y": 0, "Z": 0}, "Max": {...}, "IsValid": true}. Only files that register such a member include
// this, so the boxes' own headers stay free of reflection.
#include "Core/Box.h"
#include "Core/Box2D.h"
#include "Object/Property.h"

class UScriptStruct;

namespace QSPrivate
{
UScriptStruct* BoxStruct();
UScriptStruct* Box2DStruct();
} // namespace QSPrivate

template <>
struct TPropertyTypeTraits<FBox>
{
    static FString TypeName() { return "Box"; }
    static bool ImportText(std::string_view Text, FBox& Value, FPropertyImportContext& Context);
    static void ExportText(FString& Out, const FBox& Value);
    static bool ImportJson(const FJson& Json, FBox& Value, FPropertyImportContext& Context);
    static void ExportJson(FJson& Out, const FBox& Value);
};

template <>
struct TPropertyTypeTraits<FBox2D>
{
    static FString TypeName() { return "Box2D"; }
    static bool ImportText(std::string_view Text, FBox2D& Value, FPropertyImportContext& Context);
    static void ExportText(FString& Out, const FBox2D& Value);
    static bool ImportJson(const FJson& Json, FBox2D& Value, FPropertyImportContext& Context);
    static void ExportJson(FJson& Out, const FBox2D& Value);
};
