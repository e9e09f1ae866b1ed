/*
 * Builds tag queries from expression trees and tests them against tag containers. BuildQuery sends
 * the caller's tree through Normalise, a single recursive walk that copies the parts each node
 * uses while it fills the query's tag dictionary and automatic description. Matches later walks
 * that stored copy with Evaluate, so changes to the caller's expression after building have no
 * effect. The MakeQuery functions are shortcuts that build a one-node tree and take the same path.
 */
#include "Tags/GameplayTagQuery.h"

#include <algorithm>

namespace
{
// Recurses through sub-expressions and stops at the first item that settles the answer. With
// unrelated tags, "all of (any of A, B), (none of C)" is true for a container holding B, and false
// once C is added.
bool Evaluate(const FGameplayTagQueryExpression& Expr, const FGameplayTagContainer& Tags)
{
    const auto HasTag = [&Tags](const FGameplayTag& Tag) { return Tags.HasTag(Tag); };
    const auto Matches = [&Tags](const FGameplayTagQueryExpression& Sub) { return Evaluate(Sub, Tags); };
    switch (Expr.ExprType)
    {
    case EGameplayTagQueryExprType::AnyTagsMatch:
        return std::any_of(Expr.TagSet.begin(), Expr.TagSet.end(), HasTag);
    case EGameplayTagQueryExprType::AllTagsMatch:
        return std::all_of(Expr.TagSet.begin(), Expr.TagSet.end(), HasTag);
    case EGameplayTagQueryExprType::NoTagsMatch:
        return std::none_of(Expr.TagSet.begin(), Expr.TagSet.end(), HasTag);
    case EGameplayTagQueryExprType::AnyExprMatch:
        return std::any_of(Expr.ExprSet.begin(), Expr.ExprSet.end(), Matches);
    case EGameplayTagQueryExprType::AllExprMatch:
        return std::all_of(Expr.ExprSet.begin(), Expr.ExprSet.end(), Matches);
    case EGameplayTagQueryExprType::NoExprMatch:
        return std::none_of(Expr.ExprSet.begin(), Expr.ExprSet.end(), Matches);
    // A node without a type is false wherever it stands, so a NoExprMatch parent counts it as a
    // sub-expression that does not match.
    case EGameplayTagQueryExprType::Undefined:
        break;
    }
    return false;
}

// Tag and expression forms share a word; what stands in the brackets tells them apart, as in
// ANY(A, B) and ANY(ALL(A), NONE(B)).
const char* DescriptionWord(EGameplayTagQueryExprType Type)
{
    switch (Type)
    {
    case EGameplayTagQueryExprType::AnyTagsMatch:
    case EGameplayTagQueryExprType::AnyExprMatch:
        return "ANY";
    case EGameplayTagQueryExprType::AllTagsMatch:
    case EGameplayTagQueryExprType::AllExprMatch:
        return "ALL";
    case EGameplayTagQueryExprType::NoTagsMatch:
    case EGameplayTagQueryExprType::NoExprMatch:
        return "NONE";
    case EGameplayTagQueryExprType::Undefined:
        break;
    }
    return "UNDEFINED";
}

// Keeps only what the expression's type uses and gathers the dictionary. An empty tag stays: it is never
// in a container, so "all of (empty)" must stay false rather than become "all of nothing".
FGameplayTagQueryExpression Normalise(const FGameplayTagQueryExpression& Expr, std::vector<FGameplayTag>& Dictionary, FString& Description)
{
    // Dictionary and Description are shared by all levels of the recursion and only appended to.
    // "All of (any of A, B), (none of B)" yields the text ALL(ANY(A, B), NONE(B)) and the
    // dictionary A, B.
    FGameplayTagQueryExpression Result;
    Result.ExprType = Expr.ExprType;
    Description += DescriptionWord(Expr.ExprType);
    Description += "(";
    bool bFirst = true;
    if (Expr.UsesTagSet())
    {
        for (const FGameplayTag& Tag : Expr.TagSet)
        {
            Result.TagSet.push_back(Tag);
            // The linear search keeps first-seen order without duplicates. Empty tags stay in the
            // expression but are left out of the dictionary.
            if (Tag.IsValid() && std::find(Dictionary.begin(), Dictionary.end(), Tag) == Dictionary.end())
            {
                Dictionary.push_back(Tag);
            }
            Description += bFirst ? "" : ", ";
            Description += Tag.ToString();
            bFirst = false;
        }
    }
    else if (Expr.UsesExprSet())
    {
        for (const FGameplayTagQueryExpression& Sub : Expr.ExprSet)
        {
            // The separator has to go in before the recursive call, which appends the
            // sub-expression's own text.
            Description += bFirst ? "" : ", ";
            Result.ExprSet.push_back(Normalise(Sub, Dictionary, Description));
            bFirst = false;
        }
    }
    Description += ")";
    return Result;
}
} // namespace

FGameplayTagQueryExpression& FGameplayTagQueryExpression::AddTag(const FGameplayTag& Tag)
{
    TagSet.push_back(Tag);
    return *this;
}

FGameplayTagQueryExpression& FGameplayTagQueryExpression::AddTags(const FGameplayTagContainer& Tags)
{
    // Appends without removing duplicates; repeated tags remain in the set, and just the query's
    // dictionary drops them.
    TagSet.insert(TagSet.end(), Tags.begin(), Tags.end());
    return *this;
}

FGameplayTagQueryExpression& FGameplayTagQueryExpression::AddExpr(const FGameplayTagQueryExpression& Expr)
{
    // Stores a copy, so later changes to Expr do not reach this tree.
    ExprSet.push_back(Expr);
    return *this;
}

bool FGameplayTagQueryExpression::UsesTagSet() const
{
    // Undefined is false here and in UsesExprSet, so Normalise drops both sets of an untyped node.
    return ExprType == EGameplayTagQueryExprType::AnyTagsMatch || ExprType == EGameplayTagQueryExprType::AllTagsMatch ||
           ExprType == EGameplayTagQueryExprType::NoTagsMatch;
}

bool FGameplayTagQueryExpression::UsesExprSet() const
{
    return ExprType == EGameplayTagQueryExprType::AnyExprMatch || ExprType == EGameplayTagQueryExprType::AllExprMatch ||
           ExprType == EGameplayTagQueryExprType::NoExprMatch;
}

const FGameplayTagQuery FGameplayTagQuery::EmptyQuery;

FGameplayTagQuery FGameplayTagQuery::BuildQuery(const FGameplayTagQueryExpression& RootExpression, std::string_view UserDescription)
{
    FGameplayTagQuery Query;
    // The user description is dropped too, so the result equals EmptyQuery.
    if (RootExpression.ExprType == EGameplayTagQueryExprType::Undefined)
    {
        return Query;
    }
    Query.Root = Normalise(RootExpression, Query.TagDictionary, Query.AutoDescription);
    Query.UserDescription = FString(UserDescription);
    return Query;
}

FGameplayTagQuery FGameplayTagQuery::MakeQuery_MatchAnyTags(const FGameplayTagContainer& Tags)
{
    // An empty container still gives a typed, non-empty query, but one that matches nothing. The
    // all and none variants below match every container in that case.
    return BuildQuery(FGameplayTagQueryExpression().AnyTagsMatch().AddTags(Tags));
}

FGameplayTagQuery FGameplayTagQuery::MakeQuery_MatchAllTags(const FGameplayTagContainer& Tags)
{
    return BuildQuery(FGameplayTagQueryExpression().AllTagsMatch().AddTags(Tags));
}

FGameplayTagQuery FGameplayTagQuery::MakeQuery_MatchNoTags(const FGameplayTagContainer& Tags)
{
    return BuildQuery(FGameplayTagQueryExpression().NoTagsMatch().AddTags(Tags));
}

FGameplayTagQuery FGameplayTagQuery::MakeQuery_MatchTag(const FGameplayTag& Tag)
{
    // With a single tag, "all" and "any" give the same answer; an empty tag makes a query that
    // never matches.
    return BuildQuery(FGameplayTagQueryExpression().AllTagsMatch().AddTag(Tag));
}

bool FGameplayTagQuery::Matches(const FGameplayTagContainer& Tags) const { return !IsEmpty() && Evaluate(Root, Tags); }
