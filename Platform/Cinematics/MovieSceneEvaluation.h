#pragma once
// Evaluating a movie scene's custom tracks: each section gets one evaluation template from its track; a sweep
// evaluates the templates of the sections at a time, which queue execution tokens; the tokens run after the sweep,
// with the player's playback context. Times are in frames of the movie scene's tick resolution.
#include "Cinematics/FrameTime.h"

#include <memory>
#include <vector>

class UObject;

// Where an evaluation stands: the time and the rate its frames count in.
struct FMovieSceneContext
{
    FFrameTime Time;
    FFrameRate FrameRate;

    FFrameTime GetTime() const { return Time; }
    FFrameRate GetFrameRate() const { return FrameRate; }
};

// What plays the scene: the tokens reach the world through its playback context.
class IMovieScenePlayer
{
public:
    virtual ~IMovieScenePlayer() = default;
    virtual UObject* GetPlaybackContext() const = 0;
};

class IMovieSceneExecutionToken
{
public:
    virtual ~IMovieSceneExecutionToken() = default;
    virtual void Execute(const FMovieSceneContext& Context, IMovieScenePlayer& Player) = 0;
};

// The tokens of one sweep, run in the order they were added.
class FMovieSceneExecutionTokens
{
public:
    void Add(std::unique_ptr<IMovieSceneExecutionToken> Token)
    {
        if (Token)
        {
            Tokens.push_back({Context, std::move(Token)});
        }
    }
    // The context the next tokens are queued with.
    void SetContext(const FMovieSceneContext& InContext) { Context = InContext; }
    // Runs and drops every token.
    void Apply(IMovieScenePlayer& Player);
    size_t Num() const { return Tokens.size(); }

private:
    struct FQueued
    {
        FMovieSceneContext Context;
        std::unique_ptr<IMovieSceneExecutionToken> Token;
    };
    FMovieSceneContext Context;
    std::vector<FQueued> Tokens;
};

// One section's evaluation; made by its track for that section.
struct FMovieSceneEvalTemplate
{
    virtual ~FMovieSceneEvalTemplate() = default;
    virtual void Evaluate(const FMovieSceneContext& Context, FMovieSceneExecutionTokens& ExecutionTokens) const = 0;
};
