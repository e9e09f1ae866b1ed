// Reading and writing tags, containers and queries as registered properties (configuration text, JSON content).
#include "Tags/GameplayTagQuery.h"
#include "Tags/GameplayTagsManager.h"

#include "Core/StringUtils.h"
#include "Object/Property.h"

#include <array>
#include <nlohmann/json.hpp>

namespace
{
using namespace QSPropertyText;

// Stores the message, prefixed with the type name, in Context.Error and returns false, so a parser
// can report and leave in one statement. Callers pass a false result up without calling this
// again, so the innermost and most precise message is the one that survives.
bool Fail(FPropertyImportContext& Context, std::string_view TypeName, const FString& What)
{
    Context.Error = FString(TypeName) + ": " + What;
    return false;
}

// A tag's name: "A.B", A.B, (TagName="A.B"); empty, "None" and () are the empty tag.
bool ImportTagText(std::string_view Text, FGameplayTag& Out, FPropertyImportContext& Context)
{
    std::string_view Body = QS::TrimView(Text);
    FString Name;
    // StripParens narrows Body in place when it finds brackets, and its answer picks the form: a
    // field list inside brackets, or otherwise the whole text as one name.
    if (StripParens(Body))
    {
        for (std::string_view Field : SplitTopLevel(Body))
        {
            const size_t Eq = Field.find('=');
            if (Eq == std::string_view::npos || !QS::EqualsIgnoreCase(QS::TrimView(Field.substr(0, Eq)), "TagName"))
            {
                return Fail(Context, "FGameplayTag", "expected (TagName=\"...\"): " + FString(Text));
            }
            // A repeated TagName overwrites the earlier one, so the last field wins.
            Name = Unquote(Field.substr(Eq + 1));
        }
    }
    else
    {
        Name = Unquote(Body);
    }
    // These spellings succeed before the lookup; otherwise clearing a tag would be reported as an
    // unknown name.
    if (Name.empty() || QS::EqualsIgnoreCase(Name, "None"))
    {
        Out = FGameplayTag();
        return true;
    }
    // Only names the tags manager already knows are accepted. On an unknown name Out keeps its old
    // value, because it is assigned only after the node is found.
    const FGameplayTagNode* Node = UGameplayTagsManager::Get().FindTagNode(FName(std::string_view(Name), 0));
    if (!Node)
    {
        return Fail(Context, "FGameplayTag", "unknown gameplay tag \"" + Name + "\"");
    }
    Out = Node->GetCompleteTag();
    return true;
}

// Reads a tag from null (the empty tag), a string or {"TagName": "A.B"}. Both string forms are
// quoted and handed to ImportTagText, so JSON and configuration text share one set of rules for
// empty names, "None" and unknown tags.
bool ImportTagJson(const FJson& Json, FGameplayTag& Out, FPropertyImportContext& Context)
{
    if (Json.is_null())
    {
        Out = FGameplayTag();
        return true;
    }
    if (Json.is_string())
    {
        return ImportTagText(Quote(Json.get_ref<const std::string&>()), Out, Context);
    }
    // The size check makes TagName the sole member allowed: an object with anything beside it is
    // refused rather than partly read.
    if (Json.is_object() && Json.size() == 1 && Json.contains("TagName") && Json["TagName"].is_string())
    {
        return ImportTagText(Quote(Json["TagName"].get_ref<const std::string&>()), Out, Context);
    }
    return Fail(Context, "FGameplayTag", "expected a tag name, not " + Json.dump());
}

// Appends to Out. An invalid tag becomes (TagName="None"), which ImportTagText reads back as the
// empty tag.
void ExportTagText(FString& Out, const FGameplayTag& Tag) { Out += "(TagName=" + Quote(Tag.IsValid() ? Tag.ToString() : "None") + ")"; }

// The items of a bracketed list: ("A",(TagName="B")).
bool ImportTagList(std::string_view Text, FGameplayTagContainer& Out, FPropertyImportContext& Context)
{
    std::string_view Body = Text;
    // Blank text counts as an empty list, so "GameplayTags=" with nothing after it is accepted.
    // This has to come before StripParens, whose failure is an error here.
    if (QS::TrimView(Body).empty())
    {
        return true;
    }
    if (!StripParens(Body))
    {
        return Fail(Context, "FGameplayTagContainer", "expected a list in brackets: " + FString(Text));
    }
    for (std::string_view Item : SplitTopLevel(Body))
    {
        FGameplayTag Tag;
        // An empty item is not parsed and is no error; the default tag goes to AddTag. When a
        // later item fails, the tags added before it stay in Out, which is why callers pass a
        // local container and use it only on success.
        if (!Item.empty() && !ImportTagText(Item, Tag, Context))
        {
            return false;
        }
        Out.AddTag(Tag);
    }
    return true;
}

// One table serves both directions, so import recognises the names export writes. A new expression
// type needs an entry here: without one, import rejects its name and export writes "Undefined".
constexpr std::array<std::pair<EGameplayTagQueryExprType, std::string_view>, 6> ExprNames{{
    {EGameplayTagQueryExprType::AnyTagsMatch, "AnyTagsMatch"},
    {EGameplayTagQueryExprType::AllTagsMatch, "AllTagsMatch"},
    {EGameplayTagQueryExprType::NoTagsMatch, "NoTagsMatch"},
    {EGameplayTagQueryExprType::AnyExprMatch, "AnyExprMatch"},
    {EGameplayTagQueryExprType::AllExprMatch, "AllExprMatch"},
    {EGameplayTagQueryExprType::NoExprMatch, "NoExprMatch"},
}};

// Ignores case. Undefined doubles as the "no such name" answer, which both importers turn into an
// error.
EGameplayTagQueryExprType ExprTypeOf(std::string_view Name)
{
    for (const auto& [Type, TypeName] : ExprNames)
    {
        if (QS::EqualsIgnoreCase(Name, TypeName))
        {
            return Type;
        }
    }
    return EGameplayTagQueryExprType::Undefined;
}

// The fallback is reached for a nested expression without a type; at the top, the query exporters
// handle the empty query before they get here.
std::string_view ExprTypeName(EGameplayTagQueryExprType Type)
{
    for (const auto& [Known, TypeName] : ExprNames)
    {
        if (Known == Type)
        {
            return TypeName;
        }
    }
    return "Undefined";
}

// Fields of one bracketed expression: Kind=(items) and, at the top only, UserDescription="...".
bool ImportExprText(std::string_view Text, FGameplayTagQueryExpression& Out, FString* UserDescription, FPropertyImportContext& Context)
{
    // Works by recursion. For (AllExprMatch=((AnyTagsMatch=("A")),(NoTagsMatch=("B")))) the outer
    // brackets come off, the key is AllExprMatch, and its value splits into two bracketed items
    // that are each parsed by another call. Out is expected to arrive with type Undefined.
    std::string_view Body = Text;
    if (!StripParens(Body))
    {
        return Fail(Context, "FGameplayTagQuery", "expected an expression in brackets: " + FString(Text));
    }
    for (std::string_view Field : SplitTopLevel(Body))
    {
        // Skipping empty fields lets () succeed with Out still Undefined, which BuildQuery turns
        // into the empty query.
        if (Field.empty())
        {
            continue;
        }
        // The first '=' ends the key; later ones belong to nested expressions or quoted text
        // inside the value.
        const size_t Eq = Field.find('=');
        if (Eq == std::string_view::npos)
        {
            return Fail(Context, "FGameplayTagQuery", "expected Name=Value: " + FString(Field));
        }
        const std::string_view Key = QS::TrimView(Field.substr(0, Eq));
        const std::string_view Value = QS::TrimView(Field.substr(Eq + 1));
        // Nested calls pass a null UserDescription, so a description below the top falls through
        // to ExprTypeOf and is refused as an unknown kind.
        if (UserDescription && QS::EqualsIgnoreCase(Key, "UserDescription"))
        {
            *UserDescription = Unquote(Value);
            continue;
        }
        const EGameplayTagQueryExprType Type = ExprTypeOf(Key);
        // Out.ExprType also records that a kind was already read:
        // (AnyTagsMatch=("A"),NoTagsMatch=("B")) fails at the second field instead of overwriting
        // the first.
        if (Type == EGameplayTagQueryExprType::Undefined || Out.ExprType != EGameplayTagQueryExprType::Undefined)
        {
            return Fail(Context, "FGameplayTagQuery", "expected one of AnyTagsMatch, AllTagsMatch, NoTagsMatch, AnyExprMatch, AllExprMatch, NoExprMatch once: " + FString(Key));
        }
        // Must be set before UsesTagSet, which decides from the type how the value is read.
        Out.ExprType = Type;
        if (Out.UsesTagSet())
        {
            FGameplayTagContainer Tags;
            if (!ImportTagList(Value, Tags, Context))
            {
                return false;
            }
            Out.AddTags(Tags);
            continue;
        }
        std::string_view Items = Value;
        if (!StripParens(Items))
        {
            return Fail(Context, "FGameplayTagQuery", "expected a list of expressions in brackets: " + FString(Value));
        }
        for (std::string_view Item : SplitTopLevel(Items))
        {
            // An empty item adds an expression of type Undefined, which evaluates to false when
            // the query is matched.
            FGameplayTagQueryExpression Sub;
            if (!Item.empty() && !ImportExprText(Item, Sub, nullptr, Context))
            {
                return false;
            }
            Out.AddExpr(Sub);
        }
    }
    return true;
}

// Writes Kind=(items) without brackets around the whole. The caller adds those, which lets the
// query exporter put UserDescription beside the kind in the same pair. Tags appear as bare quoted
// names, as in AnyTagsMatch=("A","B").
void ExportExprText(FString& Out, const FGameplayTagQueryExpression& Expr)
{
    Out += FString(ExprTypeName(Expr.ExprType)) + "=(";
    bool bFirst = true;
    for (const FGameplayTag& Tag : Expr.TagSet)
    {
        Out += bFirst ? "" : ",";
        Out += Quote(Tag.ToString());
        bFirst = false;
    }
    for (const FGameplayTagQueryExpression& Sub : Expr.ExprSet)
    {
        Out += bFirst ? "(" : ",(";
        ExportExprText(Out, Sub);
        Out += ")";
        bFirst = false;
    }
    Out += ")";
}

// The JSON twin of ImportExprText, with the same rule of one kind per object and a description at
// the top only. An empty object succeeds and leaves Out Undefined. The UserDescription key must
// match in case here, while the kind names still ignore it.
bool ImportExprJson(const FJson& Json, FGameplayTagQueryExpression& Out, FString* UserDescription, FPropertyImportContext& Context)
{
    if (!Json.is_object())
    {
        return Fail(Context, "FGameplayTagQuery", "expected an object, not " + Json.dump());
    }
    for (const auto& [Key, Value] : Json.items())
    {
        if (UserDescription && Key == "UserDescription" && Value.is_string())
        {
            *UserDescription = Value.get<std::string>();
            continue;
        }
        const EGameplayTagQueryExprType Type = ExprTypeOf(Key);
        // The array check comes before the item loop, so a single value such as {"AnyTagsMatch":
        // "A"} is an error, not a list of one. A description that is not a string also ends up
        // here.
        if (Type == EGameplayTagQueryExprType::Undefined || Out.ExprType != EGameplayTagQueryExprType::Undefined || !Value.is_array())
        {
            return Fail(Context, "FGameplayTagQuery", "expected one of AnyTagsMatch, AllTagsMatch, NoTagsMatch, AnyExprMatch, AllExprMatch, NoExprMatch with an array: " + Key);
        }
        Out.ExprType = Type;
        for (const FJson& Item : Value)
        {
            if (Out.UsesTagSet())
            {
                FGameplayTag Tag;
                if (!ImportTagJson(Item, Tag, Context))
                {
                    return false;
                }
                Out.AddTag(Tag);
            }
            else
            {
                FGameplayTagQueryExpression Sub;
                if (!ImportExprJson(Item, Sub, nullptr, Context))
                {
                    return false;
                }
                Out.AddExpr(Sub);
            }
        }
    }
    return true;
}

// Replaces Out with an object of one member, so further members such as the description have to be
// added after this call.
void ExportExprJson(FJson& Out, const FGameplayTagQueryExpression& Expr)
{
    // Created as an array so that an empty set is written as [] and not null, which the importer
    // would refuse.
    FJson Items = FJson::array();
    for (const FGameplayTag& Tag : Expr.TagSet)
    {
        Items.push_back(Tag.ToString());
    }
    for (const FGameplayTagQueryExpression& Sub : Expr.ExprSet)
    {
        FJson Item;
        ExportExprJson(Item, Sub);
        Items.push_back(std::move(Item));
    }
    Out = FJson::object();
    Out[std::string(ExprTypeName(Expr.ExprType))] = std::move(Items);
}
} // namespace

// --- FGameplayTag -----------------------------------------------------------------------------------------------

bool TPropertyTypeTraits<FGameplayTag>::ImportText(std::string_view Text, FGameplayTag& Value, FPropertyImportContext& Context)
{
    return ImportTagText(Text, Value, Context);
}

void TPropertyTypeTraits<FGameplayTag>::ExportText(FString& Out, const FGameplayTag& Value) { ExportTagText(Out, Value); }

bool TPropertyTypeTraits<FGameplayTag>::ImportJson(const FJson& Json, FGameplayTag& Value, FPropertyImportContext& Context)
{
    return ImportTagJson(Json, Value, Context);
}

// The empty tag is an empty string here, where the text form writes "None"; ImportTagJson accepts
// both.
void TPropertyTypeTraits<FGameplayTag>::ExportJson(FJson& Out, const FGameplayTag& Value) { Out = Value.IsValid() ? Value.ToString() : FString(); }

// --- FGameplayTagContainer --------------------------------------------------------------------------------------

bool TPropertyTypeTraits<FGameplayTagContainer>::ImportText(std::string_view Text, FGameplayTagContainer& Value, FPropertyImportContext& Context)
{
    std::string_view Body = Text;
    if (!StripParens(Body))
    {
        return Fail(Context, "FGameplayTagContainer", "expected (GameplayTags=(...)): " + FString(Text));
    }
    // Tags collect in a local container and reach Value only after every field has parsed, so a
    // failed import leaves Value unchanged. Repeated GameplayTags fields add up, and () gives an
    // empty container.
    FGameplayTagContainer Result;
    for (std::string_view Field : SplitTopLevel(Body))
    {
        if (Field.empty())
        {
            continue;
        }
        const size_t Eq = Field.find('=');
        // A field without '=' gets an empty key, which matches neither name and ends in the error
        // below. Eq + 1 is therefore used only when '=' was found.
        const std::string_view Key = Eq == std::string_view::npos ? std::string_view() : QS::TrimView(Field.substr(0, Eq));
        if (QS::EqualsIgnoreCase(Key, "GameplayTags"))
        {
            if (!ImportTagList(Field.substr(Eq + 1), Result, Context))
            {
                return false;
            }
        }
        else if (!QS::EqualsIgnoreCase(Key, "ParentTags")) // derived from the explicit tags, never read
        {
            return Fail(Context, "FGameplayTagContainer", "expected (GameplayTags=(...)): " + FString(Text));
        }
    }
    Value = std::move(Result);
    return true;
}

void TPropertyTypeTraits<FGameplayTagContainer>::ExportText(FString& Out, const FGameplayTagContainer& Value)
{
    // Two tags give (GameplayTags=((TagName="A"),(TagName="B"))). ParentTags is not written, since
    // import derives the parents again.
    Out += "(GameplayTags=(";
    bool bFirst = true;
    for (const FGameplayTag& Tag : Value)
    {
        Out += bFirst ? "" : ",";
        ExportTagText(Out, Tag);
        bFirst = false;
    }
    Out += "))";
}

bool TPropertyTypeTraits<FGameplayTagContainer>::ImportJson(const FJson& Json, FGameplayTagContainer& Value, FPropertyImportContext& Context)
{
    // Both a bare array and {"GameplayTags": [...]} are accepted. An object without that member
    // stays selected itself and fails the array check.
    const FJson* Items = &Json;
    if (Json.is_object() && Json.contains("GameplayTags"))
    {
        Items = &Json["GameplayTags"];
    }
    // Null, bare or under GameplayTags, clears the container and counts as success.
    if (Items->is_null())
    {
        Value.Reset();
        return true;
    }
    if (!Items->is_array())
    {
        return Fail(Context, "FGameplayTagContainer", "expected an array of tag names, not " + Json.dump());
    }
    // As in ImportText, one bad item fails the import and Value keeps its old tags.
    FGameplayTagContainer Result;
    for (const FJson& Item : *Items)
    {
        FGameplayTag Tag;
        if (!ImportTagJson(Item, Tag, Context))
        {
            return false;
        }
        Result.AddTag(Tag);
    }
    Value = std::move(Result);
    return true;
}

void TPropertyTypeTraits<FGameplayTagContainer>::ExportJson(FJson& Out, const FGameplayTagContainer& Value)
{
    // Starting from an array makes an empty container [] rather than null.
    Out = FJson::array();
    for (const FGameplayTag& Tag : Value)
    {
        Out.push_back(Tag.ToString());
    }
}

// --- FGameplayTagQuery ------------------------------------------------------------------------------------------

bool TPropertyTypeTraits<FGameplayTagQuery>::ImportText(std::string_view Text, FGameplayTagQuery& Value, FPropertyImportContext& Context)
{
    // The parsed tree is only an intermediate: BuildQuery normalises it and derives the tag
    // dictionary and automatic description. Value is assigned after parsing succeeds, so an error
    // keeps the old query.
    FGameplayTagQueryExpression Root;
    FString Description;
    if (!ImportExprText(Text, Root, &Description, Context))
    {
        return false;
    }
    Value = FGameplayTagQuery::BuildQuery(Root, Description);
    return true;
}

void TPropertyTypeTraits<FGameplayTagQuery>::ExportText(FString& Out, const FGameplayTagQuery& Value)
{
    Out += "(";
    if (!Value.IsEmpty())
    {
        ExportExprText(Out, Value.GetRootExpression());
        // Only the user's own text is saved. Writing GetDescription instead would turn the
        // automatic description into a user description on the next load, and the reloaded query
        // would no longer compare equal.
        if (!Value.GetUserDescription().empty())
        {
            Out += ",UserDescription=" + Quote(Value.GetUserDescription());
        }
    }
    Out += ")";
}

bool TPropertyTypeTraits<FGameplayTagQuery>::ImportJson(const FJson& Json, FGameplayTagQuery& Value, FPropertyImportContext& Context)
{
    // Null clears the query; {} has the same effect through BuildQuery, as its root stays
    // Undefined.
    if (Json.is_null())
    {
        Value.Clear();
        return true;
    }
    FGameplayTagQueryExpression Root;
    FString Description;
    if (!ImportExprJson(Json, Root, &Description, Context))
    {
        return false;
    }
    Value = FGameplayTagQuery::BuildQuery(Root, Description);
    return true;
}

void TPropertyTypeTraits<FGameplayTagQuery>::ExportJson(FJson& Out, const FGameplayTagQuery& Value)
{
    // Without this, an empty query would be written with an "Undefined" member, which import
    // rejects.
    if (Value.IsEmpty())
    {
        Out = FJson::object();
        return;
    }
    ExportExprJson(Out, Value.GetRootExpression());
    // Added after ExportExprJson, which would otherwise overwrite it.
    if (!Value.GetUserDescription().empty())
    {
        Out["UserDescription"] = Value.GetUserDescription();
    }
}
