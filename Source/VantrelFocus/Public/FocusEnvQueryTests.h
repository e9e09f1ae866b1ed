#pragma once
// The query tests of focus abilities: how many non-friendly characters in combat stand around a point, how well a
// point lies in front of the current ability sequence, and on which side of the target, seen from the player, it
// lies. Each works on vector items and does nothing for a querier that is not an actor.
#include "AI/EnvironmentQuery/EnvQuery.h"

class UEnvQueryTest_CountActorsInSphere : public UEnvQueryTest
{
    QS_CLASS(UEnvQueryTest_CountActorsInSphere, UEnvQueryTest)
public:
    UEnvQueryTest_CountActorsInSphere();
    void RunTest(FEnvQueryInstance& QueryInstance) const override;

    float SphereRadius = 300.0f;
    float MinActors = 0.0f;
    float MaxActors = 10.0f;
};

class UEnvQueryTest_FocusAbilitySequenceCustomDot2D : public UEnvQueryTest
{
    QS_CLASS(UEnvQueryTest_FocusAbilitySequenceCustomDot2D, UEnvQueryTest)
public:
    UEnvQueryTest_FocusAbilitySequenceCustomDot2D();
    void RunTest(FEnvQueryInstance& QueryInstance) const override;
    FText GetDescriptionTitle() const override;

    // Face along the querier's own rotation even while a sequence plays (the origin stays the sequence's).
    bool bUseTargetActorDirection = false;
};

class UEnvQueryTest_LeftOrRightOfTargetDot : public UEnvQueryTest
{
    QS_CLASS(UEnvQueryTest_LeftOrRightOfTargetDot, UEnvQueryTest)
public:
    UEnvQueryTest_LeftOrRightOfTargetDot();
    void RunTest(FEnvQueryInstance& QueryInstance) const override;
};
