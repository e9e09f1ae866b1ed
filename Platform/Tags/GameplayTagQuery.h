#pragma once
// Tag queries: a tree of expressions tested against a tag container, built with a small builder:
//
//   FGameplayTagQuery::BuildQuery(FGameplayTagQueryExpression().AllExprMatch()
//       .AddExpr(FGameplayTagQueryExpression().AnyTagsMatch().AddTag(A).AddTag(B))
//       .AddExpr(FGameplayTagQueryExpression().NoTagsMatch().AddTag(C)));
//
// Tag tests use the container's HasTag (parents count). An empty query matches nothing.
#include "Tags/GameplayTagContainer.h"

enum class EGameplayTagQueryExprType : uint8
{
    Undefined,
    AnyTagsMatch, // some tag of the set is in the container (false for an empty set)
    AllTagsMatch, // every tag of the set is (true for an empty set)
    NoTagsMatch,  // no tag of the set is (true for an empty set)
    AnyExprMatch, // some sub-expression matches (false for none)
    AllExprMatch, // every sub-expression matches (true for none)
    NoExprMatch,  // no sub-expression matches (true for none)
};

struct FGameplayTagQueryExpression
{
    FGameplayTagQueryExpression& AnyTagsMatch() { return SetType(EGameplayTagQueryExprType::AnyTagsMatch); }
    FGameplayTagQueryExpression& AllTagsMatch() { return SetType(EGameplayTagQueryExprType::AllTagsMatch); }
    FGameplayTagQueryExpression& NoTagsMatch() { return SetType(EGameplayTagQueryExprType::NoTagsMatch); }
    FGameplayTagQueryExpression& AnyExprMatch() { return SetType(EGameplayTagQueryExprType::AnyExprMatch); }
    FGameplayTagQueryExpression& AllExprMatch() { return SetType(EGameplayTagQueryExprType::AllExprMatch); }
    FGameplayTagQueryExpression& NoExprMatch() { return SetType(EGameplayTagQueryExprType::NoExprMatch); }

    // Tags go to the tag forms, expressions to the expression forms; the other kind is ignored when
    // the query is built.
    FGameplayTagQueryExpression& AddTag(const FGameplayTag& Tag);
    FGameplayTagQueryExpression& AddTags(const FGameplayTagContainer& Tags);
    FGameplayTagQueryExpression& AddExpr(const FGameplayTagQueryExpression& Expr);

    bool UsesTagSet() const;
    bool UsesExprSet() const;
    bool operator==(const FGameplayTagQueryExpression&) const = default;

    EGameplayTagQueryExprType ExprType = EGameplayTagQueryExprType::Undefined;
    std::vector<FGameplayTag> TagSet;
    std::vector<FGameplayTagQueryExpression> ExprSet;

private:
    FGameplayTagQueryExpression& SetType(EGameplayTagQueryExprType Type)
    {
        ExprType = Type;
        return *this;
    }
};

class FGameplayTagQuery
{
public:
    static const FGameplayTagQuery EmptyQuery;

    // A root of undefined type gives the empty query.
    static FGameplayTagQuery BuildQuery(const FGameplayTagQueryExpression& RootExpression, std::string_view UserDescription = {});
    static FGameplayTagQuery MakeQuery_MatchAnyTags(const FGameplayTagContainer& Tags);
    static FGameplayTagQuery MakeQuery_MatchAllTags(const FGameplayTagContainer& Tags);
    static FGameplayTagQuery MakeQuery_MatchNoTags(const FGameplayTagContainer& Tags);
    static FGameplayTagQuery MakeQuery_MatchTag(const FGameplayTag& Tag);

    bool Matches(const FGameplayTagContainer& Tags) const;
    bool IsEmpty() const { return Root.ExprType == EGameplayTagQueryExprType::Undefined; }
    void Clear() { *this = FGameplayTagQuery(); }

    const FGameplayTagQueryExpression& GetRootExpression() const { return Root; }
    // Every tag the query names, each once, in the order they first appear.
    const std::vector<FGameplayTag>& GetGameplayTagArray() const { return TagDictionary; }
    // The user's description, or the one made from the expressions when the user gave none.
    const FString& GetDescription() const { return UserDescription.empty() ? AutoDescription : UserDescription; }
    const FString& GetUserDescription() const { return UserDescription; }
    const FString& GetAutoDescription() const { return AutoDescription; }

    bool operator==(const FGameplayTagQuery& Other) const { return Root == Other.Root && UserDescription == Other.UserDescription; }
    bool operator!=(const FGameplayTagQuery& Other) const { return !(*this == Other); }

private:
    FGameplayTagQueryExpression Root;
    std::vector<FGameplayTag> TagDictionary;
    FString UserDescription;
    FString AutoDescription;
};

// Registered property. Configuration text: (AnyTagsMatch=("A","B")) for a tag form, (AllExprMatch=((...),(...)))
// for an expression form, with an optional UserDescription="..."; () is the empty query. JSON content: the same
// as an object, {"AllExprMatch": [{"AnyTagsMatch": ["A", "B"]}, {"NoTagsMatch": ["C"]}], "UserDescription": "..."}.
template <>
struct TPropertyTypeTraits<FGameplayTagQuery>
{
    static FString TypeName() { return "FGameplayTagQuery"; }
    static bool ImportText(std::string_view Text, FGameplayTagQuery& Value, FPropertyImportContext& Context);
    static void ExportText(FString& Out, const FGameplayTagQuery& Value);
    static bool ImportJson(const nlohmann::json& Json, FGameplayTagQuery& Value, FPropertyImportContext& Context);
    static void ExportJson(nlohmann::json& Out, const FGameplayTagQuery& Value);
};
