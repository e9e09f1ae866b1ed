#pragma once
// A set of enumeration flags as a reflected property: read and written as its raw mask in the underlying integer's
// own text and JSON forms and type name, so a field that turns from a raw mask into a flag set reads and writes as
// before.
#include "Core/EnumFlags.h"
#include "Object/Property.h"

template <typename E>
struct TPropertyTypeTraits<TEnumFlags<E>>
{
    using FFlags = TEnumFlags<E>;
    using FBits = typename FFlags::FBits;

    static constexpr EPropertyKind Kind = EPropertyKind::PlainData;
    static FString TypeName() { return PropertyTypeOf<FBits>().GetTypeName(); }
    static bool ImportText(std::string_view Text, FFlags& Value, FPropertyImportContext& Context)
    {
        FBits Bits = Value.GetBits();
        if (!PropertyTypeOf<FBits>().ImportText(Text, &Bits, Context))
            return false;
        Value = FFlags::FromBits(Bits);
        return true;
    }
    static void ExportText(FString& Out, const FFlags& Value)
    {
        const FBits Bits = Value.GetBits();
        PropertyTypeOf<FBits>().ExportText(Out, &Bits);
    }
    static bool ImportJson(const FJson& Json, FFlags& Value, FPropertyImportContext& Context)
    {
        FBits Bits = Value.GetBits();
        if (!PropertyTypeOf<FBits>().ImportJson(Json, &Bits, Context))
            return false;
        Value = FFlags::FromBits(Bits);
        return true;
    }
    static void ExportJson(FJson& Out, const FFlags& Value)
    {
        const FBits Bits = Value.GetBits();
        PropertyTypeOf<FBits>().ExportJson(Out, &Bits);
    }
};
