#pragma once
// The movie sets' questions to a dialogue about where its speakers stand (implemented by the dialogue asset).
#include "Core/Math.h"
#include "Object/Object.h"
#include "Tags/GameplayTagContainer.h"

#include <vector>

struct FMovieSetCharacterPosition
{
    QS_STRUCT(FMovieSetCharacterPosition)
    FGameplayTag SpeakerTag;
    // In movie-set space.
    FVector Position;
    FVector Forward;
};

struct FMovieSetCharacterPositionsForCameraPosition
{
    QS_STRUCT(FMovieSetCharacterPositionsForCameraPosition)
    int32 CameraPositionIndex = 0;
    std::vector<int32> CharacterPositionIndices;
};

// Where cameras and characters stand in a movie set, in its space.
struct FMovieSetPositioningData
{
    QS_STRUCT(FMovieSetPositioningData)
    std::vector<FVector> CameraPositions;
    std::vector<FMovieSetCharacterPosition> CharacterPositions;
    std::vector<FMovieSetCharacterPositionsForCameraPosition> CharacterPositionsByCameraPosition;
};

class UMovieSetPositioningDataSource : public UInterface
{
    QS_CLASS(UMovieSetPositioningDataSource, UInterface)
};

class IMovieSetPositioningDataSource
{
    QS_INTERFACE(UMovieSetPositioningDataSource)
public:
    virtual ~IMovieSetPositioningDataSource() = default;
    // A copy of the positioning data; false when there is none.
    virtual bool GetPositioningData(FMovieSetPositioningData& OutData) const = 0;
    // The two speakers that orient the stage; false without a first speaker.
    virtual bool GetPositioningSpeakers(FGameplayTag& OutFirst, FGameplayTag& OutSecond) const = 0;
    // The world transform of the character speaking under the tag; false when none does.
    virtual bool GetSpeakerTransform(const FGameplayTag& Tag, FTransform& OutTransform) const = 0;
    // The rotation under which the default movie set is placed; false without one.
    virtual bool GetDefaultPlacement(FQuat& OutRotation) const = 0;
};
