#pragma once
// A circle that bounds a fight: quests hand it to NPCs as their combat arena, found by its community tag. It
// registers with the population system under its community tags in BeginPlay and leaves in EndPlay. The circle is
// horizontal (heights do not count) around the actor's location. Game thread only.
#include "Actors/CommunityObject.h"

class ACombatArena : public ACommunityObject
{
    QS_CLASS(ACombatArena, ACommunityObject)
public:
    ACombatArena();

    USceneComponent* RootSceneComponent = nullptr;
    // Centimetres; a negative radius holds only the centre.
    float Radius = 1000.0f;

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    // Not one of the points NPCs use: the community system does not index it.
    ECommunityObjectType GetCommunityObjectType() const override { return ECommunityObjectType::None; }

    FVector GetCenter() const { return GetActorLocation(); }
    float GetRadius() const { return Radius; }
    bool IsLocationInside(const FVector& Location) const;
    // False for null.
    bool IsActorInside(const AActor* Actor) const;
    // The location itself when inside, else the nearest point of the circle at the location's height.
    FVector GetClosestPointInside(const FVector& Location) const;
};
