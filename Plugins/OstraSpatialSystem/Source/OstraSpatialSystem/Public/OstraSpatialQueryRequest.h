#pragma once
// A query of the spatial index: the elements within Distance of Center (the box's nearest point counts, equality
// included) that pass every criterion. Layers' own query operations ignore InLayers; the blueprint query runs the
// request in each layer it names.
#include "Core/Box.h"
#include "Core/Math.h"
#include "Object/InstancedStruct.h"
#include "Object/SubclassOf.h"
#include "Tags/GameplayTagContainer.h"

#include <vector>

class AActor;
struct FOstraSpatialElement;

struct FOstraSpatialQueryRequest
{
    QS_STRUCT(FOstraSpatialQueryRequest)

    // Walks Criteria in order: an empty entry, or one holding a structure that is no criterion, is skipped; the
    // first criterion that fails fails the element.
    bool PassesCriteria(const FOstraSpatialElement& Element) const;
    bool HasCriteria() const { return !Criteria.empty(); }

    FGameplayTagContainer InLayers;
    FVector Center;
    // Centimetres.
    float Distance = 100.0f;
    // FOstraSpatialQueryCriterion kinds.
    std::vector<FInstancedStruct> Criteria;
    // Carried along; queries run synchronously whatever it holds.
    bool bIsAsync = false;
};

namespace OstraSpatial
{
// The distance rule of every layer: the squared distances by which Center lies outside the box on X, Y and Z,
// summed in that order, stay within Distance squared (in double precision).
inline bool IsWithinDistance(const FBox& Box, const FVector& Center, float Distance)
{
    const double D = double(Distance);
    const double Limit = D * D;
    double Sum = 0.0;
    const double Mins[3] = {Box.Min.X, Box.Min.Y, Box.Min.Z};
    const double Maxs[3] = {Box.Max.X, Box.Max.Y, Box.Max.Z};
    const double Point[3] = {Center.X, Center.Y, Center.Z};
    for (int Axis = 0; Axis < 3; ++Axis)
    {
        if (Point[Axis] < Mins[Axis])
        {
            Sum += (Mins[Axis] - Point[Axis]) * (Mins[Axis] - Point[Axis]);
        }
        else if (Point[Axis] > Maxs[Axis])
        {
            Sum += (Point[Axis] - Maxs[Axis]) * (Point[Axis] - Maxs[Axis]);
        }
        if (Sum > Limit)
        {
            return false;
        }
    }
    return true;
}
} // namespace OstraSpatial

// A test an element must pass. The base passes nothing.
struct FOstraSpatialQueryCriterion
{
    QS_STRUCT(FOstraSpatialQueryCriterion)
    virtual ~FOstraSpatialQueryCriterion() = default;
    virtual bool Test(const FOstraSpatialElement& Element, const FOstraSpatialQueryRequest& Request) const { return false; }
};

// Shape tests are not supported: these pass nothing.
struct FOstraSpatialQueryCriterion_Geo_ExactShapeTest : FOstraSpatialQueryCriterion
{
    QS_DERIVED_STRUCT(FOstraSpatialQueryCriterion_Geo_ExactShapeTest, FOstraSpatialQueryCriterion)
};

struct FOstraSpatialQueryCriterion_Geo_InsideArcAngle : FOstraSpatialQueryCriterion
{
    QS_DERIVED_STRUCT(FOstraSpatialQueryCriterion_Geo_InsideArcAngle, FOstraSpatialQueryCriterion)
    // Degrees.
    float CentralAngle = 45.0f;
    float ArcAngleSpan = 90.0f;
    bool bExactShapeTest = false;
};

// The element's box (location +- extent) lies more than Distance from the request's centre (single precision).
struct FOstraSpatialQueryCriterion_Geo_FurtherThan : FOstraSpatialQueryCriterion
{
    QS_DERIVED_STRUCT(FOstraSpatialQueryCriterion_Geo_FurtherThan, FOstraSpatialQueryCriterion)
    bool Test(const FOstraSpatialElement& Element, const FOstraSpatialQueryRequest& Request) const override;
    float Distance = 25.0f;
};

// Tag criteria fail for an element without tags. The plain kinds match the element's tags and their parents, the
// Exact kinds only the tags listed.
struct FOstraSpatialQueryCriterion_Tags_HasTag : FOstraSpatialQueryCriterion
{
    QS_DERIVED_STRUCT(FOstraSpatialQueryCriterion_Tags_HasTag, FOstraSpatialQueryCriterion)
    bool Test(const FOstraSpatialElement& Element, const FOstraSpatialQueryRequest& Request) const override;
    FGameplayTag Tag;
};

struct FOstraSpatialQueryCriterion_Tags_HasTagExact : FOstraSpatialQueryCriterion
{
    QS_DERIVED_STRUCT(FOstraSpatialQueryCriterion_Tags_HasTagExact, FOstraSpatialQueryCriterion)
    bool Test(const FOstraSpatialElement& Element, const FOstraSpatialQueryRequest& Request) const override;
    FGameplayTag Tag;
};

// An empty Tags never passes.
struct FOstraSpatialQueryCriterion_Tags_HasAnyTag : FOstraSpatialQueryCriterion
{
    QS_DERIVED_STRUCT(FOstraSpatialQueryCriterion_Tags_HasAnyTag, FOstraSpatialQueryCriterion)
    bool Test(const FOstraSpatialElement& Element, const FOstraSpatialQueryRequest& Request) const override;
    FGameplayTagContainer Tags;
};

struct FOstraSpatialQueryCriterion_Tags_HasAnyTagExact : FOstraSpatialQueryCriterion
{
    QS_DERIVED_STRUCT(FOstraSpatialQueryCriterion_Tags_HasAnyTagExact, FOstraSpatialQueryCriterion)
    bool Test(const FOstraSpatialElement& Element, const FOstraSpatialQueryRequest& Request) const override;
    FGameplayTagContainer Tags;
};

// An empty Tags always passes (for an element with tags).
struct FOstraSpatialQueryCriterion_Tags_HasAllTags : FOstraSpatialQueryCriterion
{
    QS_DERIVED_STRUCT(FOstraSpatialQueryCriterion_Tags_HasAllTags, FOstraSpatialQueryCriterion)
    bool Test(const FOstraSpatialElement& Element, const FOstraSpatialQueryRequest& Request) const override;
    FGameplayTagContainer Tags;
};

struct FOstraSpatialQueryCriterion_Tags_HasAllTagsExact : FOstraSpatialQueryCriterion
{
    QS_DERIVED_STRUCT(FOstraSpatialQueryCriterion_Tags_HasAllTagsExact, FOstraSpatialQueryCriterion)
    bool Test(const FOstraSpatialElement& Element, const FOstraSpatialQueryRequest& Request) const override;
    FGameplayTagContainer Tags;
};

// The element's actor is of ActorClass or derives from it; fails without an actor or a class.
struct FOstraSpatialQueryCriterion_Logic_ActorClassFilter : FOstraSpatialQueryCriterion
{
    QS_DERIVED_STRUCT(FOstraSpatialQueryCriterion_Logic_ActorClassFilter, FOstraSpatialQueryCriterion)
    bool Test(const FOstraSpatialElement& Element, const FOstraSpatialQueryRequest& Request) const override;
    TSubclassOf<AActor> ActorClass;
};
