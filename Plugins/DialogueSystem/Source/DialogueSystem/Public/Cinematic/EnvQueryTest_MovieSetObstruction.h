#pragma once
// Scores the candidate places of a default movie set: how free the cameras' views of the characters, the
// characters' capsules and the lines between characters would be there, under the dialogue's placement rotation.
// A place off the navigation mesh scores 0 and is filtered out.
#include "AI/EnvironmentQuery/EnvQueryTest.h"

struct FMovieSetPositioningData;

class UEnvQueryTest_MovieSetObstruction : public UEnvQueryTest
{
    QS_CLASS(UEnvQueryTest_MovieSetObstruction, UEnvQueryTest)
public:
    UEnvQueryTest_MovieSetObstruction();
    void RunTest(FEnvQueryInstance& QueryInstance) const override;
    FText GetDescriptionTitle() const override;
    FText GetDescriptionDetails() const override;

    // Weights of the three checks in the score (0 or below: left out).
    float CameraVisibilityWeight = 1.0f;
    float CharacterCollisionWeight = 1.0f;
    float CharacterLineOfSightWeight = 1.0f;
    // The capsule a character is tested with, cm.
    float CharacterCapsuleRadius = 40.0f;
    float CharacterCapsuleHalfHeight = 90.0f;
    // How far a place may lie from the navigation mesh.
    FVector NavProjectionExtent{0.0, 0.0, 0.0};

    // The weighted share of passed checks with the stage at the transform, 0 to 1.
    float ScorePlacement(const UWorld& World, const FMovieSetPositioningData& Data, const FTransform& Stage) const;
};
