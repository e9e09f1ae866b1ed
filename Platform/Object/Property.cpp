/*
 * Reads and writes property values as text and as JSON, and copies and compares them, through one
 * FPropertyType object per kind of value. A document enters as JSON text, is checked for depth and
 * parsed, and ImportPropertiesFromJson hands each member to its FProperty, whose type fills the
 * memory; containers and structs call the types of their elements in turn. Failures return false
 * and leave the reason in the import context, with values read before the failure still in place.
 * Object references that cannot be resolved yet are queued in the thread's innermost
 * FDeferredObjectReferenceScope, whose Resolve must run once the objects exist and while the
 * target memory still stands.
 */
#include "Object/Property.h"
#include "Object/ClassRegistration.h"
#include "Core/StringUtils.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <unordered_map>
#include <nlohmann/json.hpp>

// --- text helpers -----------------------------------------------------------------------------------------------

std::vector<std::string_view> QSPropertyText::SplitTopLevel(std::string_view Text, char Separator)
{
    // The parts are views into Text, so they are valid only as long as the caller's characters
    // are. "(1,2),3" gives "(1,2)" and "3", because the first comma lies at depth 1.
    std::vector<std::string_view> Parts;
    // All three kinds of bracket share one counter; whether a closing bracket fits its opening one
    // is not checked.
    int32 Depth = 0;
    bool bQuoted = false;
    size_t Start = 0;
    for (size_t I = 0; I < Text.size(); ++I)
    {
        const char C = Text[I];
        if (bQuoted)
        {
            // Skips the escaped character, so that \" does not end the quoted part.
            if (C == '\\')
                ++I;
            else if (C == '"')
                bQuoted = false;
            continue;
        }
        if (C == '"')
            bQuoted = true;
        else if (C == '(' || C == '[' || C == '{')
            ++Depth;
        else if (C == ')' || C == ']' || C == '}')
            --Depth;
        else if (C == Separator && Depth == 0)
        {
            Parts.push_back(QS::TrimView(Text.substr(Start, I - Start)));
            Start = I + 1;
        }
    }
    // What follows the last separator. Blank text gives no parts at all, while "a," gives "a" and
    // an empty second part, so a trailing separator stays visible to callers that count.
    const std::string_view Last = QS::TrimView(Text.substr(Start));
    if (!Last.empty() || !Parts.empty())
    {
        Parts.push_back(Last);
    }
    return Parts;
}

// Removes one outer pair of brackets. Text is trimmed even when the answer is false, so callers
// that need the original for an error message pass a copy. Only the first and the last character
// are looked at.
bool QSPropertyText::StripParens(std::string_view& Text)
{
    Text = QS::TrimView(Text);
    if (Text.size() >= 2 && Text.front() == '(' && Text.back() == ')')
    {
        Text = QS::TrimView(Text.substr(1, Text.size() - 2));
        return true;
    }
    return false;
}

// Text without quotes at both ends is returned trimmed but otherwise unchanged, so bare words and
// numbers need no quotes. Inside quotes, blanks at the ends are kept.
FString QSPropertyText::Unquote(std::string_view Text)
{
    Text = QS::TrimView(Text);
    if (Text.size() < 2 || Text.front() != '"' || Text.back() != '"')
    {
        return FString(Text);
    }
    FString Result;
    for (size_t I = 1; I + 1 < Text.size(); ++I)
    {
        // The second condition keeps the closing quote from being taken as an escaped character: a
        // backslash directly before it stands for itself.
        if (Text[I] == '\\' && I + 2 < Text.size())
        {
            const char Next = Text[++I];
            // Only n and t have a meaning of their own; any other escaped character, such as a
            // quote or a backslash, stands for itself.
            Result += Next == 'n' ? '\n' : (Next == 't' ? '\t' : Next);
            continue;
        }
        Result += Text[I];
    }
    return Result;
}

// The inverse of Unquote: whatever goes in comes back unchanged. A quote, a backslash and a line
// break are escaped, so the result stays on one line and SplitTopLevel can find its end.
FString QSPropertyText::Quote(std::string_view Text)
{
    FString Result = "\"";
    for (char C : Text)
    {
        if (C == '"' || C == '\\')
            Result += '\\';
        if (C == '\n')
        {
            Result += "\\n";
            continue;
        }
        Result += C;
    }
    Result += '"';
    return Result;
}

// Returns null when the value fits and otherwise a phrase for the error message. The comparison is
// strict because a value exactly at the limit would round up to infinity.
const char* QSPropertyText::FloatValueProblem(double Value)
{
    // Below this a double rounds to a finite float (the largest float plus half its last step).
    constexpr double FloatLimit = 0x1.ffffffp127;
    if (!std::isfinite(Value))
    {
        return "not a finite number";
    }
    return std::fabs(Value) < FloatLimit ? nullptr : "beyond the range of a float";
}

// --- defaults of every value type -------------------------------------------------------------------------------

bool FPropertyType::ImportJson(const FJson& Json, void* Value, FPropertyImportContext& Context) const
{
    if (Json.is_string())
    {
        // Quoting first lets ImportText take the string as one value: blanks at its ends, commas
        // and brackets inside it are not read as syntax.
        return ImportText(QSPropertyText::Quote(Json.get_ref<const std::string&>()), Value, Context);
    }
    if (Json.is_number() || Json.is_boolean())
    {
        // The printed form of a number or boolean is read like content text, so the range checks
        // of ImportText apply to JSON too.
        return ImportText(Json.dump(), Value, Context);
    }
    if (Json.is_null())
    {
        // For object and class references "None" is the null pointer.
        return ImportText("None", Value, Context);
    }
    // Arrays and objects end here; types that accept them override this method.
    Context.Error = GetTypeName() + ": unexpected JSON " + Json.dump();
    return false;
}

// Types without a JSON form of their own become a JSON string holding their text, without the
// quotes that ExportText may have added. The base ImportJson quotes such a string again before
// reading it.
void FPropertyType::ExportJson(FJson& Out, const void* Value) const
{
    FString Text;
    ExportText(Text, Value);
    Out = QSPropertyText::Unquote(Text);
}

namespace
{
using namespace QSPropertyText;

// Returns false so that a caller can record the reason and leave in one statement.
bool Fail(FPropertyImportContext& Context, const FString& What, std::string_view Text)
{
    Context.Error = What + ": " + FString(Text);
    return false;
}

// One template for bool, the integers and the floating-point types, told apart at compile time. A
// value is stored only after its check has passed, so a failed import leaves the old one.
template <typename T>
class TNumericType final : public FPropertyType
{
    // Shared by the text and the JSON path. The limit is that of a float for double properties as
    // well, so 1e39 is refused by both.
    static bool StoreFloating(double Number, void* Value, FPropertyImportContext& Context, std::string_view Text)
    {
        if (const char* Problem = FloatValueProblem(Number))
            return Fail(Context, Problem, Text);
        *static_cast<T*>(Value) = T(Number);
        return true;
    }

public:
    // Keeps only the pointer, so the name must outlive the type; the built-in types pass string
    // literals.
    explicit TNumericType(const char* InName) : Name(InName) {}
    FString GetTypeName() const override { return Name; }
    EPropertyKind GetKind() const override { return std::is_same_v<T, bool> ? EPropertyKind::Bool : EPropertyKind::PlainData; }
    size_t GetValueSize() const override { return sizeof(T); }
    size_t GetValueAlignment() const override { return alignof(T); }
    bool ImportText(std::string_view Text, void* Value, FPropertyImportContext& Context) const override
    {
        const FString Clean = Unquote(Text);
        if constexpr (std::is_same_v<T, bool>)
        {
            const auto Parsed = QS::ParseBool(Clean);
            if (!Parsed)
                return Fail(Context, "not a bool", Text);
            *static_cast<T*>(Value) = *Parsed;
        }
        else if constexpr (std::is_floating_point_v<T>)
        {
            const auto Parsed = QS::ParseDouble(Clean);
            if (!Parsed)
                return Fail(Context, "not a number", Text);
            return StoreFloating(*Parsed, Value, Context, Text);
        }
        else
        {
            if constexpr (std::is_signed_v<T>)
            {
                // Parsed at full width first and then compared with the limits of T, so an int8
                // refuses 200 instead of wrapping it to -56.
                const auto Parsed = QS::ParseInt(Clean);
                if (!Parsed || *Parsed < std::numeric_limits<T>::min() || *Parsed > std::numeric_limits<T>::max())
                    return Fail(Context, FString("not a ") + Name, Text);
                *static_cast<T*>(Value) = T(*Parsed);
            }
            else
            {
                // Unsigned types need a parser of their own, because the upper half of uint64 does
                // not fit a signed 64-bit number.
                const auto Parsed = QS::ParseUInt(Clean);
                if (!Parsed || *Parsed > std::numeric_limits<T>::max())
                    return Fail(Context, FString("not a ") + Name, Text);
                *static_cast<T*>(Value) = T(*Parsed);
            }
        }
        return true;
    }
    void ExportText(FString& Out, const void* Value) const override
    {
        const T V = *static_cast<const T*>(Value);
        // The integers go through std::to_string, which prints a uint8 of 65 as "65" and not as
        // the character A.
        if constexpr (std::is_same_v<T, bool>)
            Out += V ? "True" : "False";
        else if constexpr (std::is_floating_point_v<T>)
            Out += QS::SanitizeFloat(V);
        else
            Out += std::to_string(V);
    }
    // Booleans and floating-point numbers are stored directly. Whole numbers take the way through
    // text, for the range check there.
    bool ImportJson(const FJson& Json, void* Value, FPropertyImportContext& Context) const override
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            if (Json.is_boolean())
            {
                *static_cast<T*>(Value) = Json.get<bool>();
                return true;
            }
        }
        if (Json.is_number())
        {
            if constexpr (std::is_floating_point_v<T>)
                return StoreFloating(Json.get<double>(), Value, Context, Json.dump());
            // A JSON number with a fraction or an exponent is refused for integers and bool, even
            // when it is whole: 3.0 is not read as 3.
            if (Json.is_number_float())
                return Fail(Context, FString("not a ") + Name, Json.dump());
        }
        return FPropertyType::ImportJson(Json, Value, Context);
    }
    void ExportJson(FJson& Out, const void* Value) const override { Out = *static_cast<const T*>(Value); }
    void Copy(void* Dest, const void* Src) const override { *static_cast<T*>(Dest) = *static_cast<const T*>(Src); }
    // Floating-point values compare as C++ does: NaN differs from itself, and 0 equals -0.
    bool Identical(const void* A, const void* B) const override { return *static_cast<const T*>(A) == *static_cast<const T*>(B); }

private:
    const char* Name;
};

class FStringType final : public FPropertyType
{
public:
    FString GetTypeName() const override { return "FString"; }
    EPropertyKind GetKind() const override { return EPropertyKind::String; }
    size_t GetValueSize() const override { return sizeof(FString); }
    size_t GetValueAlignment() const override { return alignof(FString); }
    // Every text is a valid string, so this import cannot fail.
    bool ImportText(std::string_view Text, void* Value, FPropertyImportContext&) const override
    {
        *static_cast<FString*>(Value) = Unquote(Text);
        return true;
    }
    void ExportText(FString& Out, const void* Value) const override { Out += Quote(*static_cast<const FString*>(Value)); }
    // A JSON string is stored as it is, without the detour through quoting. A number or boolean
    // arrives as its printed form, so 5 becomes "5".
    bool ImportJson(const FJson& Json, void* Value, FPropertyImportContext& Context) const override
    {
        if (Json.is_string())
        {
            *static_cast<FString*>(Value) = Json.get<std::string>();
            return true;
        }
        return FPropertyType::ImportJson(Json, Value, Context);
    }
    void Copy(void* Dest, const void* Src) const override { *static_cast<FString*>(Dest) = *static_cast<const FString*>(Src); }
    bool Identical(const void* A, const void* B) const override { return *static_cast<const FString*>(A) == *static_cast<const FString*>(B); }
};

class FNameType final : public FPropertyType
{
public:
    FString GetTypeName() const override { return "FName"; }
    EPropertyKind GetKind() const override { return EPropertyKind::Name; }
    size_t GetValueSize() const override { return sizeof(FName); }
    size_t GetValueAlignment() const override { return alignof(FName); }
    bool ImportText(std::string_view Text, void* Value, FPropertyImportContext& Context) const override
    {
        const FString Name = Unquote(Text);
        // The length is checked before the FName is made, so a text over the limit becomes an
        // import error and the old value stays.
        if (FName::IsTooLong(Name))
        {
            Context.Error = QS::Printf("a name of %zu bytes is longer than the name limit of %d characters", Name.size(), FName::MaxLength);
            return false;
        }
        *static_cast<FName*>(Value) = FName(Name);
        return true;
    }
    void ExportText(FString& Out, const void* Value) const override { Out += Quote(static_cast<const FName*>(Value)->ToString()); }
    void Copy(void* Dest, const void* Src) const override { *static_cast<FName*>(Dest) = *static_cast<const FName*>(Src); }
    bool Identical(const void* A, const void* B) const override { return *static_cast<const FName*>(A) == *static_cast<const FName*>(B); }
};

// NSLOCTEXT("Ns", "Key", "Source"), LOCTEXT("Key", "Source"), INVTEXT("Source"), LOCTABLE("Table", "Key") or a plain string.
class FTextType final : public FPropertyType
{
public:
    FString GetTypeName() const override { return "FText"; }
    EPropertyKind GetKind() const override { return EPropertyKind::Text; }
    size_t GetValueSize() const override { return sizeof(FText); }
    size_t GetValueAlignment() const override { return alignof(FText); }
    bool ImportText(std::string_view Text, void* Value, FPropertyImportContext& Context) const override
    {
        Text = QS::TrimView(Text);
        // Recognizes Name(...) and collects the unquoted arguments. False means only that the text
        // has another form; the next form is tried, and a text that fits none is kept as a plain
        // string. A quoted text starts with a quote, so "INVTEXT(x)" in quotes stays plain.
        auto Macro = [&](std::string_view Name, std::vector<FString>& Args) {
            // The bracket must follow the name directly, so a text that merely begins with one of
            // these words is not taken for a call.
            if (!QS::StartsWith(Text, Name) || Text.size() <= Name.size() || Text[Name.size()] != '(')
                return false;
            std::string_view Inner = Text.substr(Name.size());
            if (!StripParens(Inner))
                return false;
            // The split respects quotes, so a comma inside one of the texts does not make another
            // argument.
            for (std::string_view Arg : SplitTopLevel(Inner))
                Args.push_back(Unquote(Arg));
            return true;
        };
        std::vector<FString> Args;
        FText& Out = *static_cast<FText*>(Value);
        if (Macro("NSLOCTEXT", Args))
        {
            // Once the form is recognized, a wrong number of arguments is an error and no longer
            // falls back to a plain string.
            if (Args.size() != 3)
                return Fail(Context, "NSLOCTEXT takes three texts", Text);
            Out = FText::AsLocalizable(Args[0], Args[1], Args[2]);
        }
        else if (Macro("LOCTEXT", Args))
        {
            if (Args.size() != 2)
                return Fail(Context, "LOCTEXT takes two texts", Text);
            Out = FText::AsLocalizable("", Args[0], Args[1]);
        }
        else if (Macro("INVTEXT", Args))
        {
            if (Args.size() != 1)
                return Fail(Context, "INVTEXT takes one text", Text);
            Out = FText::AsCultureInvariant(Args[0]);
        }
        else if (Macro("LOCTABLE", Args))
        {
            if (Args.size() != 2)
                return Fail(Context, "LOCTABLE takes a table and a key", Text);
            Out = FText::FromStringTable(FName(Args[0]), Args[1]);
        }
        else
        {
            Out = FText::FromString(Unquote(Text));
        }
        return true;
    }
    void ExportText(FString& Out, const void* Value) const override
    {
        const FText& T = *static_cast<const FText*>(Value);
        // The string table is asked first, because such a text has a key as well and would
        // otherwise be written as NSLOCTEXT, without its table.
        if (T.IsFromStringTable())
            Out += "LOCTABLE(" + Quote(T.GetTableId().ToString()) + ", " + Quote(T.GetKey()) + ")";
        else if (!T.GetKey().empty())
            Out += "NSLOCTEXT(" + Quote(T.GetNamespace()) + ", " + Quote(T.GetKey()) + ", " + Quote(T.GetSourceString()) + ")";
        else if (T.IsCultureInvariant())
            Out += "INVTEXT(" + Quote(T.GetSourceString()) + ")";
        else
            Out += Quote(T.GetSourceString());
    }
    // A JSON string is always a plain text, even when it reads like LOCTEXT(...). An object gives
    // either Table and Key or Namespace, Key and Source.
    bool ImportJson(const FJson& Json, void* Value, FPropertyImportContext& Context) const override
    {
        FText& Out = *static_cast<FText*>(Value);
        if (Json.is_string())
        {
            Out = FText::FromString(Json.get<std::string>());
            return true;
        }
        if (Json.is_object())
        {
            // Members that are present must be texts (reading another type would throw).
            for (const auto& [Member, Item] : Json.items())
                if (!Item.is_string())
                    return Fail(Context, "FText: " + Member + " must be a text", Item.dump());
            // A member that is absent counts as an empty text.
            auto Member = [&Json](const char* Name) { const auto It = Json.find(Name); return It == Json.end() ? FString() : It->get<std::string>(); };
            // Table decides the form: when it is present, Namespace and Source are not read.
            if (Json.contains("Table"))
                Out = FText::FromStringTable(FName(Member("Table")), Member("Key"));
            else
                Out = FText::AsLocalizable(Member("Namespace"), Member("Key"), Member("Source"));
            return true;
        }
        return FPropertyType::ImportJson(Json, Value, Context);
    }
    void ExportJson(FJson& Out, const void* Value) const override
    {
        const FText& T = *static_cast<const FText*>(Value);
        // The same order of cases as in ExportText: table before key, and a plain string for a
        // text that has neither.
        if (T.IsFromStringTable())
            Out = FJson{{"Table", T.GetTableId().ToString()}, {"Key", T.GetKey()}};
        else if (!T.GetKey().empty())
            Out = FJson{{"Namespace", T.GetNamespace()}, {"Key", T.GetKey()}, {"Source", T.GetSourceString()}};
        else
            Out = T.GetSourceString();
    }
    void Copy(void* Dest, const void* Src) const override { *static_cast<FText*>(Dest) = *static_cast<const FText*>(Src); }
    bool Identical(const void* A, const void* B) const override { return static_cast<const FText*>(A)->IdenticalTo(*static_cast<const FText*>(B)); }
};

// Holds a path only: reading one loads nothing, and equality is that of the paths.
class FSoftPathType final : public FPropertyType
{
public:
    FString GetTypeName() const override { return "FSoftObjectPath"; }
    EPropertyKind GetKind() const override { return EPropertyKind::SoftObject; }
    size_t GetValueSize() const override { return sizeof(FSoftObjectPath); }
    size_t GetValueAlignment() const override { return alignof(FSoftObjectPath); }
    bool ImportText(std::string_view Text, void* Value, FPropertyImportContext& Context) const override
    {
        return QSPrivate::ImportSoftPath(Text, *static_cast<FSoftObjectPath*>(Value), Context);
    }
    void ExportText(FString& Out, const void* Value) const override { Out += Quote(static_cast<const FSoftObjectPath*>(Value)->ToString()); }
    void Copy(void* Dest, const void* Src) const override { *static_cast<FSoftObjectPath*>(Dest) = *static_cast<const FSoftObjectPath*>(Src); }
    bool Identical(const void* A, const void* B) const override { return *static_cast<const FSoftObjectPath*>(A) == *static_cast<const FSoftObjectPath*>(B); }
};

// An enumeration of any underlying type, kept as its size and sign. Values travel as int64 between
// the checks against the enum's table and the memory.
class FEnumType final : public FPropertyType
{
public:
    FEnumType(UEnum* InEnum, size_t InSize, bool bInSigned) : Enum(InEnum), Size(InSize), bSigned(bInSigned) {}
    FString GetTypeName() const override { return Enum->GetFName().ToString(); }
    EPropertyKind GetKind() const override { return EPropertyKind::PlainData; }
    size_t GetValueSize() const override { return Size; }
    // Relies on an integer's alignment being equal to its size.
    size_t GetValueAlignment() const override { return Size; }
    const UEnum* GetEnum() const override { return Enum; }
    // The sign decides how a narrow value is widened: the byte 0xFF reads as -1 when signed and as
    // 255 when unsigned. A wrong flag would make the look-up in the enum fail. Sizes other than 1,
    // 2 and 4 are read as 8 bytes.
    int64 Read(const void* Value) const
    {
        switch (Size)
        {
        case 1: return bSigned ? int64(*static_cast<const int8*>(Value)) : int64(*static_cast<const uint8*>(Value));
        case 2: return bSigned ? int64(*static_cast<const int16*>(Value)) : int64(*static_cast<const uint16*>(Value));
        case 4: return bSigned ? int64(*static_cast<const int32*>(Value)) : int64(*static_cast<const uint32*>(Value));
        default: return *static_cast<const int64*>(Value);
        }
    }
    // Needs no sign: cutting to the unsigned type of the same width keeps the bits, so -1 is
    // stored in one byte as 0xFF, which Read turns back into -1 for a signed enum.
    void Write(void* Value, int64 V) const
    {
        switch (Size)
        {
        case 1: *static_cast<uint8*>(Value) = uint8(V); break;
        case 2: *static_cast<uint16*>(Value) = uint16(V); break;
        case 4: *static_cast<uint32*>(Value) = uint32(V); break;
        default: *static_cast<int64*>(Value) = V; break;
        }
    }
    bool ImportText(std::string_view Text, void* Value, FPropertyImportContext& Context) const override
    {
        const FString Clean = Unquote(Text);
        const int64 ByName = Enum->GetValueByName(Clean);
        if (ByName != INDEX_NONE || Enum->IsValidEnumValue(INDEX_NONE))
        {
            if (ByName != INDEX_NONE)
            {
                Write(Value, ByName);
                return true;
            }
        }
        // A number in the text is accepted too, but only when it is the value of an entry.
        if (const auto Number = QS::ParseInt(Clean); Number && Enum->IsValidEnumValue(*Number))
        {
            Write(Value, *Number);
            return true;
        }
        return Fail(Context, "not a value of " + GetTypeName(), Text);
    }
    void ExportText(FString& Out, const void* Value) const override
    {
        const int64 V = Read(Value);
        const FName Name = Enum->GetNameByValue(V);
        // A value that no entry has is written as its number.
        Out += Enum->IsValidEnumValue(V) ? Name.ToString() : std::to_string(V);
    }
    bool ImportJson(const FJson& Json, void* Value, FPropertyImportContext& Context) const override
    {
        // Whole numbers are checked against the entries here; names, which come as strings, go
        // through ImportText.
        if (Json.is_number_integer())
        {
            const int64 V = Json.get<int64>();
            if (!Enum->IsValidEnumValue(V))
                return Fail(Context, "not a value of " + GetTypeName(), Json.dump());
            Write(Value, V);
            return true;
        }
        return FPropertyType::ImportJson(Json, Value, Context);
    }
    void Copy(void* Dest, const void* Src) const override { std::memcpy(Dest, Src, Size); }
    bool Identical(const void* A, const void* B) const override { return Read(A) == Read(B); }

private:
    UEnum* Enum;
    size_t Size;
    bool bSigned;
};

// Declared ahead because FStructType calls it and its body in turn makes an FStructType.
bool ImportStructFromJson(const UScriptStruct* Struct, const FJson& Json, void* Value, FPropertyImportContext& Context);

// Reads and writes a reflected struct member by member through its descriptor. Members the content
// does not name keep the values they have, so a caller that wants defaults must set them first.
class FStructType final : public FPropertyType
{
public:
    explicit FStructType(UScriptStruct* InStruct) : Struct(InStruct) {}
    FString GetTypeName() const override { return "F" + Struct->GetName(); }
    EPropertyKind GetKind() const override { return EPropertyKind::Struct; }
    size_t GetValueSize() const override { return Struct->GetOps().Size; }
    size_t GetValueAlignment() const override { return Struct->GetOps().Alignment; }
    const UScriptStruct* GetStruct() const override { return Struct; }
    bool ImportText(std::string_view Text, void* Value, FPropertyImportContext& Context) const override
    {
        // A copy, because StripParens changes its argument and the message below quotes the text
        // as it was given.
        std::string_view Inner = Text;
        if (!StripParens(Inner))
            return Fail(Context, GetTypeName() + " is written in brackets", Text);
        // For "(X=1,Y=2)" the fields are "X=1" and "Y=2"; commas inside nested brackets or quotes
        // do not split.
        for (std::string_view Field : SplitTopLevel(Inner))
        {
            // Empty fields are skipped, so a trailing comma does no harm.
            if (Field.empty())
                continue;
            // The first equals sign ends the name. Any later one belongs to the value, as in
            // Offset=(X=1,Y=2).
            const size_t Eq = Field.find('=');
            if (Eq == std::string_view::npos)
                return Fail(Context, GetTypeName() + ": expected Name=Value", Field);
            const std::string_view Key = QS::TrimView(Field.substr(0, Eq));
            const FProperty* Property = Struct->FindPropertyByName(FName(Key));
            if (!Property)
                return Fail(Context, GetTypeName() + ": no member", Key);
            // Gets the address of the whole struct, not of the member: the property finds its own
            // place in it. Members read before a failure keep their new values.
            if (!Property->ImportText(QS::TrimView(Field.substr(Eq + 1)), Value, Context))
                return false;
        }
        return true;
    }
    void ExportText(FString& Out, const void* Value) const override
    {
        Out += '(';
        bool bFirst = true;
        for (const FProperty* Property : Struct->GetAllProperties())
        {
            if (!bFirst)
                Out += ',';
            bFirst = false;
            Out += Property->GetName() + "=";
            // The type works on the member's own address, so the offset is applied here first.
            Property->GetType().ExportText(Out, Property->ContainerPtrToValuePtr(Value));
        }
        Out += ')';
    }
    bool ImportJson(const FJson& Json, void* Value, FPropertyImportContext& Context) const override
    {
        if (!ImportStructFromJson(Struct, Json, Value, Context))
            return false;
        // Runs only after every member was read without an error. Nested structs come through this
        // method too, so theirs has already run when the outer one does.
        Struct->AfterImport(Value);
        return true;
    }
    void ExportJson(FJson& Out, const void* Value) const override
    {
        Out = FJson::object();
        for (const FProperty* Property : Struct->GetAllProperties())
        {
            FJson Member;
            Property->GetType().ExportJson(Member, Property->ContainerPtrToValuePtr(Value));
            Out[Property->GetName()] = std::move(Member);
        }
    }
    void Copy(void* Dest, const void* Src) const override { Struct->CopyScriptStruct(Dest, Src); }
    bool Identical(const void* A, const void* B) const override { return Struct->CompareScriptStruct(A, B); }

private:
    UScriptStruct* Struct;
};

// A JSON object sets members by name; a JSON array sets them in declaration order ([x, y, z]).
bool ImportStructFromJson(const UScriptStruct* Struct, const FJson& Json, void* Value, FPropertyImportContext& Context)
{
    // Only the object form of a transform is special; an array falls through to the general case
    // and fills the members in registered order.
    if (Struct == QSPrivate::MathStruct(static_cast<const FTransform*>(nullptr)) && Json.is_object())
    {
        // Content writes transforms as location, rotator and scale.
        FTransform& T = *static_cast<FTransform*>(Value);
        // A separate context for the members, with the same owner for new objects, so that an
        // inner error can be put behind the member's name in the outer one.
        FPropertyImportContext Inner = Context;
        for (const auto& [Key, Member] : Json.items())
        {
            if (QS::EqualsIgnoreCase(Key, "Location") || QS::EqualsIgnoreCase(Key, "Translation"))
            {
                if (!PropertyTypeOf<FVector>().ImportJson(Member, &T.Translation, Inner))
                    return Fail(Context, "FTransform." + Key, Inner.Error);
            }
            else if (QS::EqualsIgnoreCase(Key, "Rotation"))
            {
                FRotator R;
                // Four numbers are a quaternion in the order X, Y, Z, W. Everything else is read
                // as a rotator, so [0, 90, 0] is a yaw of 90, and is then converted.
                if (Member.is_array() && Member.size() == 4)
                {
                    if (!PropertyTypeOf<FQuat>().ImportJson(Member, &T.Rotation, Inner))
                        return Fail(Context, "FTransform.Rotation", Inner.Error);
                }
                else
                {
                    if (!PropertyTypeOf<FRotator>().ImportJson(Member, &R, Inner))
                        return Fail(Context, "FTransform.Rotation", Inner.Error);
                    T.Rotation = R.Quaternion();
                }
            }
            else if (QS::EqualsIgnoreCase(Key, "Scale") || QS::EqualsIgnoreCase(Key, "Scale3D"))
            {
                if (!PropertyTypeOf<FVector>().ImportJson(Member, &T.Scale3D, Inner))
                    return Fail(Context, "FTransform." + Key, Inner.Error);
            }
            else
                return Fail(Context, "FTransform: no member", Key);
        }
        return true;
    }
    if (Json.is_array())
    {
        const std::vector<const FProperty*> Properties = Struct->GetAllProperties();
        // Fewer values than members are fine, the rest stay as they are; more are refused before
        // anything is written.
        if (Json.size() > Properties.size())
            return Fail(Context, "F" + Struct->GetName() + ": too many values", Json.dump());
        for (size_t I = 0; I < Json.size(); ++I)
        {
            // Goes through FProperty, so a member's own limits apply to values given by position
            // as well as by name.
            if (!Properties[I]->ImportJson(Json[I], Value, Context))
                return false;
        }
        return true;
    }
    if (Json.is_object())
    {
        return ImportPropertiesFromJson(Struct, Value, Json, Context);
    }
    // A string holds the bracketed text form, such as "(X=1,Y=2)". The type object made here
    // serves this one call and does not own the descriptor.
    if (Json.is_string())
    {
        return PropertyTypeOf<FString>().GetTypeName().empty() ? false : FStructType(const_cast<UScriptStruct*>(Struct)).ImportText(Json.get<std::string>(), Value, Context);
    }
    return Fail(Context, "F" + Struct->GetName() + ": expected an object", Json.dump());
}

// A pointer to an object of a given class. Content gives either a path to an object that exists
// or, in JSON, an object written inline, which is created here.
class FObjectType final : public FPropertyType
{
public:
    // Keeps the function and not the class, which is asked for at each use; making the type does
    // not call it.
    explicit FObjectType(QSPrivate::FStaticClassFn InClass) : ClassFn(InClass) {}
    FString GetTypeName() const override { return "U" + ClassFn()->GetName() + "*"; }
    EPropertyKind GetKind() const override { return EPropertyKind::Object; }
    size_t GetValueSize() const override { return sizeof(UObject*); }
    size_t GetValueAlignment() const override { return alignof(UObject*); }
    const UClass* GetPropertyClass() const override { return ClassFn(); }
    bool IsObjectReference() const override { return true; }
    bool ImportText(std::string_view Text, void* Value, FPropertyImportContext& Context) const override
    {
        bool bOk = false;
        // The lambda holds the address of the value and may run after this call, when a deferred
        // reference is resolved. Value must stay where it is until then; meanwhile a deferred
        // reference reads as null.
        UObject* Object = QSPrivate::ImportObjectReference(Text, ClassFn(), Context, bOk, [Value](UObject* Later) { *static_cast<UObject**>(Value) = Later; });
        if (bOk)
            *static_cast<UObject**>(Value) = Object;
        return bOk;
    }
    void ExportText(FString& Out, const void* Value) const override { QSPrivate::ExportObjectReference(Out, *static_cast<UObject* const*>(Value)); }
    bool ImportJson(const FJson& Json, void* Value, FPropertyImportContext& Context) const override
    {
        if (!Json.is_object())
            return FPropertyType::ImportJson(Json, Value, Context);
        // An inline object: {"Class": "...", members...}.
        const auto ClassIt = Json.find("Class");
        UClass* const Class = ClassFn();
        // Without a Class member the object is of the property's own class.
        UClass* ObjectClass = Class;
        if (ClassIt != Json.end())
        {
            if (!ClassIt->is_string())
                return Fail(Context, "inline object: Class must be a text", ClassIt->dump());
            bool bOk = false;
            // The property's class is passed as the base, so a class that does not derive from it
            // is refused.
            ObjectClass = QSPrivate::ImportClass(Quote(ClassIt->get<std::string>()), Class, Context, bOk);
            if (!bOk || !ObjectClass)
                return false;
        }
        // Creation would refuse an abstract class too; asking first puts the reason into the
        // import error.
        if (ObjectClass->HasAnyClassFlags(EClassFlags::Abstract))
            return Fail(Context, "inline object of an abstract class", ObjectClass->GetName());
        // Counts this level until the method returns, on every path. The import of the members
        // below can come back here for objects inside this one.
        const QSPrivate::FImportNesting Nesting;
        if (Nesting.TooDeep())
            return Fail(Context, QS::Printf("inline objects nest deeper than %d levels", MaxImportNesting), ObjectClass->GetName());
        // "ObjectName" names the object in its outer, so that other members of the document can refer to it by path.
        FName ObjectName;
        if (const auto NameIt = Json.find("ObjectName"); NameIt != Json.end())
        {
            // The length is checked before an FName is made of the text.
            if (!NameIt->is_string() || NameIt->get<std::string>().empty() || NameIt->get<std::string>().size() > size_t(FName::MaxLength))
                return Fail(Context, "inline object: ObjectName must be a name", NameIt->dump());
            ObjectName = FName(NameIt->get<std::string>());
            // Refuses a name already used under the same outer, so that a path names one object
            // only. The null class means that an object of another class also takes the name.
            if (StaticFindObject(nullptr, Context.Outer, ObjectName))
                return Fail(Context, "inline object: the name is taken", ObjectName.ToString());
        }
        UObject* Object = NewObject<UObject>(Context.Outer, ObjectClass, ObjectName);
        if (!Object)
            return Fail(Context, "cannot create", ObjectClass->GetName());
        // Works on a copy without the two keys handled above; as they name no properties, the
        // import of the members would refuse them.
        FJson Members = Json;
        Members.erase("Class");
        Members.erase("ObjectName");
        FPropertyImportContext Inner;
        // Objects written inside this one get it as their outer, so marking this object as garbage
        // takes them along.
        Inner.Outer = Object;
        if (!ImportPropertiesFromJson(ObjectClass, Object, Members, Inner))
        {
            Context.Error = Inner.Error;
            // A half-filled object is not kept. The property itself is written only on success, so
            // it still holds its old value here.
            Object->MarkAsGarbage();
            return false;
        }
        *static_cast<UObject**>(Value) = Object;
        return true;
    }
    // Copies the pointer and not the object, so both sides then refer to the same one.
    void Copy(void* Dest, const void* Src) const override { *static_cast<UObject**>(Dest) = *static_cast<UObject* const*>(Src); }
    // Two references are equal when they point to the same object; equal contents do not count.
    bool Identical(const void* A, const void* B) const override { return *static_cast<UObject* const*>(A) == *static_cast<UObject* const*>(B); }

private:
    QSPrivate::FStaticClassFn ClassFn;
};

class FClassType final : public FPropertyType
{
public:
    explicit FClassType(QSPrivate::FStaticClassFn InBase) : BaseFn(InBase) {}
    FString GetTypeName() const override { return "UClass*"; }
    EPropertyKind GetKind() const override { return EPropertyKind::Class; }
    size_t GetValueSize() const override { return sizeof(UClass*); }
    size_t GetValueAlignment() const override { return alignof(UClass*); }
    const UClass* GetPropertyClass() const override { return BaseFn(); }
    // "None" succeeds with a null class, so bOk and not the pointer tells whether to store.
    bool ImportText(std::string_view Text, void* Value, FPropertyImportContext& Context) const override
    {
        bool bOk = false;
        UClass* Class = QSPrivate::ImportClass(Text, BaseFn(), Context, bOk);
        if (bOk)
            *static_cast<UClass**>(Value) = Class;
        return bOk;
    }
    void ExportText(FString& Out, const void* Value) const override { QSPrivate::ExportClass(Out, *static_cast<UClass* const*>(Value)); }
    void Copy(void* Dest, const void* Src) const override { *static_cast<UClass**>(Dest) = *static_cast<UClass* const*>(Src); }
    bool Identical(const void* A, const void* B) const override { return *static_cast<UClass* const*>(A) == *static_cast<UClass* const*>(B); }

private:
    QSPrivate::FStaticClassFn BaseFn;
};

// Dynamic arrays, and fixed-size arrays (std::array<E, N>, Dim N): those take at most N values from content, and the
// elements after the last value written keep their defaults (their Ops clear by filling and never resize).
class FArrayType final : public FPropertyType
{
public:
    // Dim 0 means a dynamic array. Inner is kept by reference and must outlive this type.
    FArrayType(const FPropertyType& InInner, QSPrivate::FArrayOps InOps, int32 InDim = 0) : Inner(InInner), Ops(InOps), Dim(InDim) {}
    FString GetTypeName() const override
    {
        return Dim ? Inner.GetTypeName() + "[" + std::to_string(Dim) + "]" : "TArray<" + Inner.GetTypeName() + ">";
    }
    EPropertyKind GetKind() const override { return Dim ? EPropertyKind::FixedArray : EPropertyKind::DynamicArray; }
    // Answers 1 for a dynamic array, so 0 never reaches a caller.
    int32 GetArrayDim() const override { return Dim ? Dim : 1; }
    size_t GetValueSize() const override { return Ops.Size; }
    size_t GetValueAlignment() const override { return Ops.Alignment; }
    const FPropertyType* GetInner() const override { return &Inner; }
    const QSPrivate::FArrayOps* GetArrayOps() const override { return &Ops; }
    bool ImportText(std::string_view Text, void* Value, FPropertyImportContext& Context) const override
    {
        std::string_view Body = Text;
        if (!StripParens(Body))
            return Fail(Context, GetTypeName() + " is written in brackets", Text);
        const std::vector<std::string_view> Items = Body.empty() ? std::vector<std::string_view>() : SplitTopLevel(Body);
        // Checked before the value is cleared, so a list that is too long leaves the old elements
        // alone.
        if (Dim && Items.size() > size_t(Dim))
            return Fail(Context, GetTypeName() + ": too many values", Text);
        // The old content goes first, and the array gets its full size before the first element is
        // read. Elements then do not move while later ones are read, which matters because a
        // deferred object reference keeps the address of its element.
        Ops.Clear(Value);
        Ops.Resize(Value, Items.size());
        for (size_t I = 0; I < Items.size(); ++I)
        {
            if (!Inner.ImportText(Items[I], Ops.At(Value, I), Context))
                return false;
        }
        return true;
    }
    void ExportText(FString& Out, const void* Value) const override
    {
        Out += '(';
        const size_t N = Ops.Num(Value);
        for (size_t I = 0; I < N; ++I)
        {
            if (I)
                Out += ',';
            // At takes a pointer that is not const; the element is only read here.
            Inner.ExportText(Out, Ops.At(const_cast<void*>(Value), I));
        }
        Out += ')';
    }
    bool ImportJson(const FJson& Json, void* Value, FPropertyImportContext& Context) const override
    {
        if (!Json.is_array())
            return Fail(Context, GetTypeName() + ": expected an array", Json.dump());
        // As in the text form, shape and length are checked before the old elements are given up.
        if (Dim && Json.size() > size_t(Dim))
            return Fail(Context, GetTypeName() + ": too many values", Json.dump());
        Ops.Clear(Value);
        Ops.Resize(Value, Json.size());
        for (size_t I = 0; I < Json.size(); ++I)
        {
            if (!Inner.ImportJson(Json[I], Ops.At(Value, I), Context))
                return false;
        }
        return true;
    }
    void ExportJson(FJson& Out, const void* Value) const override
    {
        Out = FJson::array();
        const size_t N = Ops.Num(Value);
        for (size_t I = 0; I < N; ++I)
        {
            FJson Item;
            Inner.ExportJson(Item, Ops.At(const_cast<void*>(Value), I));
            Out.push_back(std::move(Item));
        }
    }
    void Copy(void* Dest, const void* Src) const override
    {
        // Dest is cleared before the elements of Src are read, so the two must be different
        // arrays.
        const size_t N = Ops.Num(Src);
        Ops.Clear(Dest);
        Ops.Resize(Dest, N);
        for (size_t I = 0; I < N; ++I)
            Inner.Copy(Ops.At(Dest, I), Ops.At(const_cast<void*>(Src), I));
    }
    bool Identical(const void* A, const void* B) const override
    {
        const size_t N = Ops.Num(A);
        // Arrays of different length are never equal; the check also keeps the loop inside both.
        if (N != Ops.Num(B))
            return false;
        for (size_t I = 0; I < N; ++I)
            if (!Inner.Identical(Ops.At(const_cast<void*>(A), I), Ops.At(const_cast<void*>(B), I)))
                return false;
        return true;
    }
    // The form of configuration files: each line is one element, in order, and is read by the
    // element type.
    bool ImportLines(const std::vector<FString>& Lines, void* Value, FPropertyImportContext& Context) const
    {
        // Lines has at least one entry when the message asks for the last one, because its size is
        // above Dim here.
        if (Dim && Lines.size() > size_t(Dim))
            return Fail(Context, GetTypeName() + ": too many values", Lines.back());
        Ops.Clear(Value);
        Ops.Resize(Value, Lines.size());
        for (size_t I = 0; I < Lines.size(); ++I)
            if (!Inner.ImportText(Lines[I], Ops.At(Value, I), Context))
                return false;
        return true;
    }

private:
    const FPropertyType& Inner;
    QSPrivate::FArrayOps Ops;
    int32 Dim;
};

// Maps: text "((Key,Value),(Key,Value))"; JSON an object {"Key": Value} or an array of [Key, Value].
// Sets: like arrays.
class FMapType final : public FPropertyType
{
public:
    // A null InValue makes this a set, whose entries are keys alone; each method below tells the
    // two apart by ValueType.
    FMapType(const FPropertyType& InKey, const FPropertyType* InValue, QSPrivate::FMapOps InOps) : Key(InKey), ValueType(InValue), Ops(InOps) {}
    EPropertyKind GetKind() const override { return ValueType ? EPropertyKind::Map : EPropertyKind::Set; }
    size_t GetValueSize() const override { return Ops.Size; }
    size_t GetValueAlignment() const override { return Ops.Alignment; }
    // Null for a map, which has two element types and not one; a set answers its key type.
    const FPropertyType* GetInner() const override { return ValueType ? nullptr : &Key; }
    FString GetTypeName() const override
    {
        return ValueType ? "TMap<" + Key.GetTypeName() + "," + ValueType->GetTypeName() + ">" : "TSet<" + Key.GetTypeName() + ">";
    }
    bool AddEntry(std::string_view KeyText, std::string_view ValueText, void* Value, FPropertyImportContext& Context) const
    {
        // The key is read into storage of its own, because its place in the container is known
        // only when its value is. DeleteKey below must be reached on every path.
        void* KeyStorage = Ops.NewKey();
        bool bKeyOk = false;
        {
            // The temporary key is deleted before any deferred reference is resolved, and a queued
            // one would then write into freed memory. So an object used as a key must be found at
            // once.
            const FDeferredObjectReferenceScope::FSuppress KeyIsTemporary;
            bKeyOk = Key.ImportText(KeyText, KeyStorage, Context);
        }
        bool bOk = bKeyOk;
        if (bKeyOk)
        {
            // A key that is there already gives its existing slot, so the later entry wins:
            // "((A,1),(A,2))" ends with A at 2. When the value then fails to read, the entry stays
            // in the container.
            void* Slot = Ops.FindOrAdd(Value, KeyStorage);
            if (ValueType)
                bOk = ValueType->ImportText(ValueText, Slot, Context);
        }
        Ops.DeleteKey(KeyStorage);
        return bOk;
    }
    bool ImportPair(std::string_view Pair, void* Value, FPropertyImportContext& Context) const
    {
        // An entry of a set is the key's text as it stands, without brackets of its own.
        if (!ValueType)
            return AddEntry(Pair, {}, Value, Context);
        std::string_view Body = Pair;
        if (!StripParens(Body))
            return Fail(Context, GetTypeName() + ": an entry is (Key,Value)", Pair);
        const std::vector<std::string_view> Parts = SplitTopLevel(Body);
        // A key or value that contains a comma needs quotes or brackets, or it counts as another
        // part.
        if (Parts.size() != 2)
            return Fail(Context, GetTypeName() + ": an entry is (Key,Value)", Pair);
        return AddEntry(Parts[0], Parts[1], Value, Context);
    }
    bool ImportText(std::string_view Text, void* Value, FPropertyImportContext& Context) const override
    {
        std::string_view Body = Text;
        if (!StripParens(Body))
            return Fail(Context, GetTypeName() + " is written in brackets", Text);
        // "((1,A),(2,B))" has lost its outer brackets here and splits into "(1,A)" and "(2,B)". An
        // empty pair of brackets leaves the container empty.
        Ops.Clear(Value);
        if (Body.empty())
            return true;
        for (std::string_view Pair : SplitTopLevel(Body))
            if (!ImportPair(Pair, Value, Context))
                return false;
        return true;
    }
    void ExportText(FString& Out, const void* Value) const override
    {
        Out += '(';
        bool bFirst = true;
        // Entries are written in the order in which the container visits them; V is used only for
        // maps.
        Ops.ForEach(Value, [&](const void* K, const void* V) {
            if (!bFirst)
                Out += ',';
            bFirst = false;
            if (ValueType)
            {
                Out += '(';
                Key.ExportText(Out, K);
                Out += ',';
                ValueType->ExportText(Out, V);
                Out += ')';
            }
            else
                Key.ExportText(Out, K);
        });
        Out += ')';
    }
    // The JSON twin of AddEntry, with the same rules for the temporary key and for duplicates.
    // ValueJson is null for sets.
    bool ImportJsonEntry(const FJson& KeyJson, const FJson* ValueJson, void* Value, FPropertyImportContext& Context) const
    {
        void* KeyStorage = Ops.NewKey();
        bool bOk = false;
        {
            const FDeferredObjectReferenceScope::FSuppress KeyIsTemporary;
            bOk = Key.ImportJson(KeyJson, KeyStorage, Context);
        }
        if (bOk)
        {
            void* Slot = Ops.FindOrAdd(Value, KeyStorage);
            if (ValueType && ValueJson)
                bOk = ValueType->ImportJson(*ValueJson, Slot, Context);
        }
        Ops.DeleteKey(KeyStorage);
        return bOk;
    }
    bool ImportJson(const FJson& Json, void* Value, FPropertyImportContext& Context) const override
    {
        // Cleared before the shape is checked, unlike arrays: a document of the wrong shape leaves
        // the container empty.
        Ops.Clear(Value);
        if (Json.is_object() && ValueType)
        {
            // Member names of a JSON object are always strings, so the key type gets a string and
            // converts it; the name "5" becomes 5 for an int32 key.
            for (const auto& [K, V] : Json.items())
                if (!ImportJsonEntry(FJson(K), &V, Value, Context))
                    return false;
            return true;
        }
        // An object given for a set is refused here as well, since only maps accept that form.
        if (!Json.is_array())
            return Fail(Context, GetTypeName() + ": expected an object or an array", Json.dump());
        for (const FJson& Entry : Json)
        {
            if (!ValueType)
            {
                if (!ImportJsonEntry(Entry, nullptr, Value, Context))
                    return false;
                continue;
            }
            if (!Entry.is_array() || Entry.size() != 2)
                return Fail(Context, GetTypeName() + ": an entry is [Key, Value]", Entry.dump());
            if (!ImportJsonEntry(Entry[0], &Entry[1], Value, Context))
                return false;
        }
        return true;
    }
    void ExportJson(FJson& Out, const void* Value) const override
    {
        // Maps are written as an array of [Key, Value] pairs, since a JSON object could hold
        // string keys only. The import takes both forms.
        Out = FJson::array();
        Ops.ForEach(Value, [&](const void* K, const void* V) {
            FJson KJ;
            Key.ExportJson(KJ, K);
            if (!ValueType)
            {
                Out.push_back(std::move(KJ));
                return;
            }
            FJson VJ;
            ValueType->ExportJson(VJ, V);
            Out.push_back(FJson::array({std::move(KJ), std::move(VJ)}));
        });
    }
    void Copy(void* Dest, const void* Src) const override
    {
        // As with arrays, Dest must not be Src, which would be emptied before it is visited.
        Ops.Clear(Dest);
        Ops.ForEach(Src, [&](const void* K, const void* V) {
            void* Slot = Ops.FindOrAdd(Dest, K);
            if (ValueType)
                ValueType->Copy(Slot, V);
        });
    }
    // Compares the exported texts, so two containers are equal when they give the same entries in
    // the same order of visiting.
    bool Identical(const void* A, const void* B) const override
    {
        FString TA, TB;
        ExportText(TA, A);
        ExportText(TB, B);
        return TA == TB;
    }
    bool ImportLines(const std::vector<FString>& Lines, void* Value, FPropertyImportContext& Context) const
    {
        // Configured lines replace the whole content and do not add to it.
        Ops.Clear(Value);
        // One line may hold the whole map: "((K,V),(K,V))".
        if (Lines.size() == 1 && QS::StartsWith(QS::TrimView(Lines[0]), "(("))
            return ImportText(Lines[0], Value, Context);
        for (const FString& Line : Lines)
            if (!ImportPair(Line, Value, Context))
                return false;
        return true;
    }

private:
    const FPropertyType& Key;
    const FPropertyType* ValueType;
    QSPrivate::FMapOps Ops;
};

// Makes the descriptor of a math type that cannot carry QS_STRUCT itself. The members are added
// first and the descriptor is registered last, so whoever finds it sees it complete. It is never
// freed.
template <typename T>
UScriptStruct* BuildMathStruct(const char* Name, void (*Build)(QSPrivate::TPropertyBuilder<T>&))
{
    auto* Struct = new UScriptStruct(FName(Name), FName("CoreUObject"), nullptr, QSPrivate::MakeStructOps<T>());
    QSPrivate::TPropertyBuilder<T> Builder(Struct);
    Build(Builder);
    QSPrivate::RegisterStructDescriptor(Struct);
    return Struct;
}
} // namespace

// --- the built-in types -----------------------------------------------------------------------------------------

namespace QSPrivate
{
// Each of these functions answers the same object at every call. IsSamePropertyType relies on
// that: two different addresses mean two different built-in types. The language makes the first
// call of a static local thread-safe.
const FPropertyType& BoolType() { static TNumericType<bool> T("bool"); return T; }
const FPropertyType& Int8Type() { static TNumericType<int8> T("int8"); return T; }
const FPropertyType& Int16Type() { static TNumericType<int16> T("int16"); return T; }
const FPropertyType& Int32Type() { static TNumericType<int32> T("int32"); return T; }
const FPropertyType& Int64Type() { static TNumericType<int64> T("int64"); return T; }
const FPropertyType& UInt8Type() { static TNumericType<uint8> T("uint8"); return T; }
const FPropertyType& UInt16Type() { static TNumericType<uint16> T("uint16"); return T; }
const FPropertyType& UInt32Type() { static TNumericType<uint32> T("uint32"); return T; }
const FPropertyType& UInt64Type() { static TNumericType<uint64> T("uint64"); return T; }
bool IsJsonNull(const FJson& Json) { return Json.is_null(); }
void SetJsonNull(FJson& Out) { Out = nullptr; }

const FPropertyType& FloatType() { static TNumericType<float> T("float"); return T; }
const FPropertyType& DoubleType() { static TNumericType<double> T("double"); return T; }
const FPropertyType& StringType() { static FStringType T; return T; }
const FPropertyType& NameType() { static FNameType T; return T; }
const FPropertyType& TextType() { static FTextType T; return T; }
const FPropertyType& SoftObjectPathType() { static FSoftPathType T; return T; }

// Value types made at run time live for the process; they are made once per C++ type.
const FPropertyType& MakeEnumType(UEnum* Enum, size_t Size, bool bSigned) { return *new FEnumType(Enum, Size, bSigned); }
const FPropertyType& MakeStructType(UScriptStruct* Struct)
{
    // Guards the table, as different threads may ask for a struct type at the same time.
    static std::mutex Lock;
    // Never destroyed: the types live for the process, reachable from here to its end.
    static auto* Types = new std::unordered_map<const UScriptStruct*, const FPropertyType*>();
    const std::lock_guard Guard(Lock);
    // A reference to the table's slot, null when the struct is new; filling it below also fills
    // the table. One struct always gives the same type object.
    const FPropertyType*& Type = (*Types)[Struct];
    if (!Type)
        Type = new FStructType(Struct);
    return *Type;
}
const FPropertyType& MakeObjectType(FStaticClassFn Class) { return *new FObjectType(Class); }
const FPropertyType& MakeClassType(FStaticClassFn Base) { return *new FClassType(Base); }
const FPropertyType& MakeArrayType(const FPropertyType& Inner, FArrayOps Ops, const std::type_info&) { return *new FArrayType(Inner, Ops); }
const FPropertyType& MakeFixedArrayType(const FPropertyType& Inner, FArrayOps Ops, int32 Dim) { return *new FArrayType(Inner, Ops, Dim); }
const FPropertyType& MakeMapType(const FPropertyType& Key, const FPropertyType& Value, FMapOps Ops, const std::type_info&)
{
    return *new FMapType(Key, &Value, Ops);
}
// The null value type is what makes FMapType behave as a set.
const FPropertyType& MakeSetType(const FPropertyType& Inner, FMapOps Ops, const std::type_info&) { return *new FMapType(Inner, nullptr, Ops); }

// The parameter only selects the overload and is never read, so callers pass a typed null pointer.
// The order of the members below is the order in which a JSON array fills them: [1, 2, 3] sets X,
// Y and Z. Changing it changes what existing content means.
UScriptStruct* MathStruct(const FVector*)
{
    static UScriptStruct* Struct = BuildMathStruct<FVector>("Vector", [](TPropertyBuilder<FVector>& S) {
        QS_PROPERTY(S, X);
        QS_PROPERTY(S, Y);
        QS_PROPERTY(S, Z);
    });
    return Struct;
}
UScriptStruct* MathStruct(const FVector2D*)
{
    static UScriptStruct* Struct = BuildMathStruct<FVector2D>("Vector2D", [](TPropertyBuilder<FVector2D>& S) {
        QS_PROPERTY(S, X);
        QS_PROPERTY(S, Y);
    });
    return Struct;
}
UScriptStruct* MathStruct(const FRotator*)
{
    // An array gives pitch, yaw and roll in that order, in contrast to the X, Y, Z of a vector.
    static UScriptStruct* Struct = BuildMathStruct<FRotator>("Rotator", [](TPropertyBuilder<FRotator>& S) {
        QS_PROPERTY(S, Pitch);
        QS_PROPERTY(S, Yaw);
        QS_PROPERTY(S, Roll);
    });
    return Struct;
}
UScriptStruct* MathStruct(const FQuat*)
{
    static UScriptStruct* Struct = BuildMathStruct<FQuat>("Quat", [](TPropertyBuilder<FQuat>& S) {
        QS_PROPERTY(S, X);
        QS_PROPERTY(S, Y);
        QS_PROPERTY(S, Z);
        // W comes last, as the four-number rotation of a transform expects.
        QS_PROPERTY(S, W);
    });
    return Struct;
}
UScriptStruct* MathStruct(const FTransform*)
{
    static UScriptStruct* Struct = BuildMathStruct<FTransform>("Transform", [](TPropertyBuilder<FTransform>& S) {
        // Rotation comes first in the array form of a transform. The object form does not use
        // these entries when it is read; ImportStructFromJson handles its names.
        QS_PROPERTY(S, Rotation);
        QS_PROPERTY(S, Translation);
        QS_PROPERTY(S, Scale3D);
    });
    return Struct;
}
UScriptStruct* MathStruct(const FLinearColor*)
{
    static UScriptStruct* Struct = BuildMathStruct<FLinearColor>("LinearColor", [](TPropertyBuilder<FLinearColor>& S) {
        QS_PROPERTY(S, R);
        QS_PROPERTY(S, G);
        QS_PROPERTY(S, B);
        // With three values in an array the alpha keeps whatever it was.
        QS_PROPERTY(S, A);
    });
    return Struct;
}
UScriptStruct* MathStruct(const FColor*)
{
    static UScriptStruct* Struct = BuildMathStruct<FColor>("Color", [](TPropertyBuilder<FColor>& S) {
        QS_PROPERTY(S, R);
        QS_PROPERTY(S, G);
        QS_PROPERTY(S, B);
        QS_PROPERTY(S, A);
    });
    return Struct;
}
UScriptStruct* MathStruct(const FIntPoint*)
{
    static UScriptStruct* Struct = BuildMathStruct<FIntPoint>("IntPoint", [](TPropertyBuilder<FIntPoint>& S) {
        QS_PROPERTY(S, X);
        QS_PROPERTY(S, Y);
    });
    return Struct;
}

// Only stores the path and always succeeds; whether something exists there is not asked here.
bool ImportSoftPath(std::string_view Text, FSoftObjectPath& Out, FPropertyImportContext&)
{
    Out = FSoftObjectPath(Unquote(Text));
    return true;
}

// Null is a valid answer for "None", so bOk and not the pointer tells success from failure.
UClass* ImportClass(std::string_view Text, UClass* Base, FPropertyImportContext& Context, bool& bOk)
{
    const FString Name = Unquote(Text);
    bOk = false;
    if (Name.empty() || QS::EqualsIgnoreCase(Name, "None"))
    {
        bOk = true;
        return nullptr;
    }
    // A name under /Script/ or without any slash is looked up among the registered classes. Any
    // other path, such as one under /Game/, names a class that comes from content.
    UClass* Class = QS::StartsWith(Name, "/Script/") || Name.find('/') == FString::npos ? UClass::FindClass(Name)
                                                                                          : ResolveSoftClass(FSoftObjectPath(Name), true);
    if (!Class)
    {
        Fail(Context, "unknown class", Name);
        return nullptr;
    }
    // Without a Base any class is accepted.
    if (Base && !Class->IsChildOf(Base))
    {
        Fail(Context, "class is not a " + Base->GetName(), Name);
        return nullptr;
    }
    bOk = true;
    return Class;
}

// Finds the object a text names. The result has three cases: bOk with an object, bOk with null for
// "None" or a reference put off until later, and not bOk with the reason in Context. Assign is
// called only in the deferred case; passing an empty one rules deferral out.
UObject* ImportObjectReference(std::string_view Text, UClass* Class, FPropertyImportContext& Context, bool& bOk, const std::function<void(UObject*)>& Assign)
{
    const FString Path = Unquote(Text);
    bOk = false;
    if (Path.empty() || QS::EqualsIgnoreCase(Path, "None"))
    {
        bOk = true;
        return nullptr;
    }
    const FSoftObjectPath Reference(Path);
    // Tried before loading: a path into the package that is being read may name an object that a
    // later part of the same document creates. An object that exists already is used at once. The
    // class of a deferred one is checked in Resolve.
    if (!Reference.ResolveObject() && Assign && FDeferredObjectReferenceScope::Defer(Reference, Class, Assign))
    {
        bOk = true;
        return nullptr;
    }
    UObject* Object = Reference.TryLoad();
    if (!Object)
    {
        Fail(Context, "object not found", Path);
        return nullptr;
    }
    if (Class && !Object->IsA(Class))
    {
        Fail(Context, "object is not a " + Class->GetName(), Path);
        return nullptr;
    }
    bOk = true;
    return Object;
}

// Null is written as the bare word None, which the imports turn back into null.
void ExportClass(FString& Out, const UClass* Class) { Out += Class ? Quote(Class->GetPathName()) : FString("None"); }
void ExportObjectReference(FString& Out, const UObject* Object) { Out += Object ? Quote(Object->GetPathName()) : FString("None"); }

// Lines holds the values found for one property in the configuration. None leaves the property as
// it is. Arrays, sets and maps take an entry from each line; for any other type the last line
// wins, so "1" and then "2" gives 2.
bool ImportConfigValues(const FProperty& Property, const std::vector<FString>& Lines, void* Container, FPropertyImportContext& Context)
{
    if (Lines.empty())
        return true;
    void* Value = Property.ContainerPtrToValuePtr(Container);
    const FPropertyType& Type = Property.GetType();
    if (const auto* Array = dynamic_cast<const FArrayType*>(&Type))
        return Array->ImportLines(Lines, Value, Context);
    if (const auto* Map = dynamic_cast<const FMapType*>(&Type))
        return Map->ImportLines(Lines, Value, Context);
    return Type.ImportText(Lines.back(), Value, Context);
}
} // namespace QSPrivate

bool IsSamePropertyType(const FPropertyType& A, const FPropertyType& B)
{
    // Enough for the built-in types, which exist once each; the cases below are for types that are
    // made more than once.
    if (&A == &B)
        return true;
    const EPropertyKind Kind = A.GetKind();
    if (Kind != B.GetKind())
        return false;
    switch (Kind)
    {
    // The descriptor is the struct's identity, so two type objects for one struct are the same
    // type.
    case EPropertyKind::Struct: return A.GetStruct() == B.GetStruct();
    case EPropertyKind::PlainData:
        // Enumerations are described per use (a bag keeps its own); the same enumeration of the same width is one type.
        return A.GetEnum() && A.GetEnum() == B.GetEnum() && A.GetValueSize() == B.GetValueSize();
    case EPropertyKind::DynamicArray:
        // Of one element type, a vector and a bag's own container are still not one type.
        return A.GetArrayOps()->Resize == B.GetArrayOps()->Resize && IsSamePropertyType(*A.GetInner(), *B.GetInner());
    case EPropertyKind::FixedArray:
    case EPropertyKind::Set:
        return A.GetArrayDim() == B.GetArrayDim() && IsSamePropertyType(*A.GetInner(), *B.GetInner());
    default:
        // Every other type is made once per C++ type (enumerations of one size and sign included), but an
        // enumeration of another width or a map of other types is another type.
        return false;
    }
}

// Copies the registered members one by one. Instanced ones are left out because copying an object
// reference copies only the pointer, and Dest would end up sharing an object that belongs to Src.
// Transient ones keep the value Dest has.
void CopyPropertyValues(const UStruct* Struct, void* Dest, const void* Src)
{
    for (const FProperty* Property : Struct->GetAllProperties())
    {
        if (Property->HasAnyFlags(EPropertyFlags::Instanced | EPropertyFlags::Transient))
        {
            continue;
        }
        Property->GetType().Copy(Property->ContainerPtrToValuePtr(Dest), Property->ContainerPtrToValuePtr(Src));
    }
}

namespace
{
// How many inline objects are being read inside one another. This and the two below are kept per
// thread, so imports on different threads do not affect each other.
thread_local int32 GImportNesting = 0;
// The innermost open scope of this thread, or null. Scopes form a chain through their Outer.
thread_local FDeferredObjectReferenceScope* GDeferredScope = nullptr;
thread_local int32 GDeferralSuppressed = 0;
} // namespace

// Remembers the enclosing scope and takes its place. Scopes must end in reverse order on the
// thread that opened them, or the chain would point to one that is gone.
FDeferredObjectReferenceScope::FDeferredObjectReferenceScope(FString InPackageName) : PackageName(std::move(InPackageName)), Outer(GDeferredScope)
{
    GDeferredScope = this;
}

// Only restores the enclosing scope. References still pending are dropped without being assigned,
// so Resolve has to be called before.
FDeferredObjectReferenceScope::~FDeferredObjectReferenceScope() { GDeferredScope = Outer; }

bool FDeferredObjectReferenceScope::Defer(const FSoftObjectPath& Path, const UClass* Class, const std::function<void(UObject*)>& Assign)
{
    FDeferredObjectReferenceScope* Scope = GDeferredScope;
    // Only the innermost scope is asked, and only for paths into its own package. False tells the
    // caller to load the object now.
    if (!Scope || GDeferralSuppressed > 0 || !QS::EqualsIgnoreCase(Path.GetLongPackageName(), Scope->PackageName))
    {
        return false;
    }
    Scope->Pending.push_back({Path, Class, Assign});
    return true;
}

bool FDeferredObjectReferenceScope::Resolve(FString& OutError)
{
    // The list is taken out first, and clear gives the moved-from vector a defined, empty state. A
    // second call therefore starts with nothing, also after a failure.
    std::vector<FPending> Kept = std::move(Pending);
    Pending.clear();
    for (const FPending& Reference : Kept)
    {
        // Only looks for an object that exists, without loading: everything the document creates
        // must be there before Resolve runs.
        UObject* Object = Reference.Path.ResolveObject();
        if (!Object)
        {
            OutError = "object not found: " + Reference.Path.ToString();
            // Stops at the first failure. References assigned before it keep their objects; the
            // rest stay null.
            return false;
        }
        if (Reference.Class && !Object->IsA(Reference.Class))
        {
            OutError = "object is not a " + Reference.Class->GetName() + ": " + Reference.Path.ToString();
            return false;
        }
        Reference.Assign(Object);
    }
    return true;
}

// A counter and not a flag, so that the end of a nested suppression, as for a map inside a key,
// does not lift the outer one.
FDeferredObjectReferenceScope::FSuppress::FSuppress() { ++GDeferralSuppressed; }
FDeferredObjectReferenceScope::FSuppress::~FSuppress() { --GDeferralSuppressed; }

// Counts up before comparing, so the outermost object is level 1 and exactly MaxImportNesting
// levels are allowed. A level that is refused is counted too, and the destructor takes it back.
QSPrivate::FImportNesting::FImportNesting() : bTooDeep(++GImportNesting > MaxImportNesting) {}

QSPrivate::FImportNesting::~FImportNesting() { --GImportNesting; }

// Works on the raw text, so a document that is too deep is turned away before any JSON value is
// built. Answers the offset of the first bracket beyond the limit, or nothing. Whether the text is
// valid JSON is left to the parser.
std::optional<size_t> FindJsonTextTooDeep(std::string_view Text)
{
    int32 Depth = 0;
    bool bInString = false;
    for (size_t I = 0; I < Text.size(); ++I)
    {
        const char C = Text[I];
        // Brackets inside strings do not count: ["[["] has a depth of 1.
        if (bInString)
        {
            if (C == '\\')
                ++I; // the escaped character, a quote among them
            else if (C == '"')
                bInString = false;
            continue;
        }
        switch (C)
        {
        case '"': bInString = true; break;
        case '[':
        case '{':
            // A depth of exactly MaxJsonDepth is still accepted.
            if (++Depth > MaxJsonDepth)
                return I;
            break;
        case ']':
        case '}': --Depth; break;
        default: break;
        }
    }
    return std::nullopt;
}

FString DescribeJsonTextTooDeep(size_t Offset)
{
    return QS::Printf("values nest deeper than %d levels (at byte %s)", MaxJsonDepth, QS::FormatGrouped(int64(Offset)).c_str());
}

// Applies the limits of this one property and then lets its type read the value. Both checks come
// before anything is written, so a value refused by them leaves the property as it was.
bool FProperty::ImportJson(const FJson& Json, void* Container, FPropertyImportContext& Context) const
{
    // A MaxElements of 0 means no limit. Only the outermost array or object is counted, not what
    // lies inside its elements.
    if (MaxElements > 0 && Json.is_structured() && Json.size() > size_t(MaxElements))
    {
        Context.Error = QS::FormatGrouped(int64(Json.size())) + " values, beyond the limit of " + QS::FormatGrouped(MaxElements);
        return false;
    }
    if (bWithinWorld)
    {
        // Visits every number at any depth with a list of its own instead of recursion. The
        // pointers lead into Json, which does not change meanwhile. For [[1, 2], 3] it takes the
        // outer array, then 3, then the inner array with its numbers.
        std::vector<const FJson*> Pending{&Json};
        while (!Pending.empty())
        {
            const FJson& Value = *Pending.back();
            Pending.pop_back();
            if (Value.is_number() && !FMath::IsWithinWorld(Value.get<double>()))
            {
                Context.Error = QS::Printf("%g lies beyond the world's bounds of \xC2\xB1%s", Value.get<double>(), QS::FormatGrouped(int64(FMath::WorldMax)).c_str());
                return false;
            }
            if (Value.is_structured())
            {
                for (const FJson& Inner : Value)
                {
                    Pending.push_back(&Inner);
                }
            }
        }
    }
    return Type->ImportJson(Json, ContainerPtrToValuePtr(Container), Context);
}

// Sets the properties that Object names and leaves the others alone. The first unknown name or bad
// value ends the import; properties set before it keep their new values.
bool ImportPropertiesFromJson(const UStruct* Struct, void* Container, const FJson& Object, FPropertyImportContext& Context)
{
    if (!Object.is_object())
    {
        Context.Error = Struct->GetName() + ": expected an object";
        return false;
    }
    for (const auto& [Key, Member] : Object.items())
    {
        // Looked up without interning: a member that names no property leaves no name behind.
        const FName PropertyName = FName::Find(Key);
        const FProperty* Property = PropertyName.IsNone() ? nullptr : Struct->FindPropertyByName(PropertyName);
        if (!Property)
        {
            Context.Error = Struct->GetName() + ": no property " + Key;
            return false;
        }
        if (!Property->ImportJson(Member, Container, Context))
        {
            // Each level puts its own name in front, so the message of a nested failure reads as a
            // path from the outermost struct to the value.
            Context.Error = Struct->GetName() + "." + Key + ": " + Context.Error;
            return false;
        }
    }
    return true;
}

namespace
{
bool ParseJsonText(std::string_view Text, FJson& Out, FPropertyImportContext& Context)
{
    // The depth is checked before the parser sees the text.
    if (const std::optional<size_t> TooDeep = FindJsonTextTooDeep(Text))
    {
        Context.Error = DescribeJsonTextTooDeep(*TooDeep);
        return false;
    }
    // The last two arguments mean no callback and no exceptions: text that is not JSON gives a
    // discarded value, which is tested next.
    Out = FJson::parse(Text, nullptr, false);
    if (Out.is_discarded())
    {
        Context.Error = "not JSON: " + FString(Text);
        return false;
    }
    return true;
}
} // namespace

bool ImportPropertiesFromJsonText(const UStruct* Struct, void* Container, std::string_view Text, FPropertyImportContext& Context)
{
    FJson Object;
    // The container is not touched unless the whole text has parsed.
    return ParseJsonText(Text, Object, Context) && ImportPropertiesFromJson(Struct, Container, Object, Context);
}

// For a single value without an FProperty, so the property's limits on element count and world
// bounds do not apply here.
bool ImportJsonText(const FPropertyType& Type, std::string_view Text, void* Value, FPropertyImportContext& Context)
{
    FJson Json;
    return ParseJsonText(Text, Json, Context) && Type.ImportJson(Json, Value, Context);
}

// Gives compact JSON on one line, in a form that ImportJsonText takes for the same type.
FString ExportJsonText(const FPropertyType& Type, const void* Value)
{
    FJson Json;
    Type.ExportJson(Json, Value);
    return Json.dump();
}
