#pragma once
// Which sequence of a hierarchy (the root, or a sub-sequence played inside it) something belongs to, and the
// binding of an object within it.
#include "Core/Guid.h"
#include "Object/ObjectMacros.h"

struct FMovieSceneSequenceID
{
    QS_STRUCT(FMovieSceneSequenceID)
    uint32 Value = 0;
    static constexpr FMovieSceneSequenceID Root() { return FMovieSceneSequenceID{}; }
    bool operator==(const FMovieSceneSequenceID&) const = default;
    bool operator<(const FMovieSceneSequenceID& Other) const { return Value < Other.Value; }
};

struct FMovieSceneObjectBindingID
{
    QS_STRUCT(FMovieSceneObjectBindingID)
    FGuid Guid;
    FMovieSceneSequenceID SequenceID;

    bool IsValid() const { return Guid.IsValid(); }
    bool operator==(const FMovieSceneObjectBindingID&) const = default;
    bool operator<(const FMovieSceneObjectBindingID& Other) const
    {
        return Guid != Other.Guid ? Guid < Other.Guid : SequenceID < Other.SequenceID;
    }
};

// What a template's tokens act on: the objects of a binding in a sequence, or nothing (a master track).
struct FMovieSceneEvaluationOperand
{
    FMovieSceneSequenceID SequenceID;
    FGuid ObjectBindingID;

    bool IsValid() const { return ObjectBindingID.IsValid(); }
    bool operator==(const FMovieSceneEvaluationOperand&) const = default;
    bool operator<(const FMovieSceneEvaluationOperand& Other) const
    {
        return SequenceID == Other.SequenceID ? ObjectBindingID < Other.ObjectBindingID : SequenceID < Other.SequenceID;
    }
};
