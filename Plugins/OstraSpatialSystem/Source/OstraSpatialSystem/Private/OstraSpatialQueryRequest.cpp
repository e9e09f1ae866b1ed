/*
 * Decides which of the elements within reach a query keeps. A layer calls PassesCriteria for each
 * candidate, and that runs the Test of each criterion in the request until one fails. The
 * geometric test measures against the element's box, the tag tests ask its tag container, and the
 * class filter asks its actor. An element that lacks the tags or the actor a test needs fails that
 * test. The tests shown change neither element nor request.
 */
#include "OstraSpatialQueryRequest.h"
#include "Framework/Actor.h"
#include "Object/ClassRegistration.h"
#include "OstraSpatialElement.h"

QS_IMPLEMENT_STRUCT(FOstraSpatialQueryRequest, "OstraSpatialSystem", [](auto& S) {
    QS_PROPERTY(S, InLayers);
    QS_PROPERTY(S, Center);
    QS_PROPERTY(S, Distance);
    QS_PROPERTY(S, Criteria);
    QS_PROPERTY(S, bIsAsync, EPropertyFlags::Transient);
})
QS_IMPLEMENT_STRUCT(FOstraSpatialQueryCriterion, "OstraSpatialSystem")
QS_IMPLEMENT_STRUCT(FOstraSpatialQueryCriterion_Geo_ExactShapeTest, "OstraSpatialSystem")
QS_IMPLEMENT_STRUCT(FOstraSpatialQueryCriterion_Geo_InsideArcAngle, "OstraSpatialSystem", [](auto& S) {
    QS_PROPERTY(S, CentralAngle);
    QS_PROPERTY(S, ArcAngleSpan);
    QS_PROPERTY(S, bExactShapeTest);
})
QS_IMPLEMENT_STRUCT(FOstraSpatialQueryCriterion_Geo_FurtherThan, "OstraSpatialSystem", [](auto& S) { QS_PROPERTY(S, Distance); })
QS_IMPLEMENT_STRUCT(FOstraSpatialQueryCriterion_Tags_HasTag, "OstraSpatialSystem", [](auto& S) { QS_PROPERTY(S, Tag); })
QS_IMPLEMENT_STRUCT(FOstraSpatialQueryCriterion_Tags_HasTagExact, "OstraSpatialSystem", [](auto& S) { QS_PROPERTY(S, Tag); })
QS_IMPLEMENT_STRUCT(FOstraSpatialQueryCriterion_Tags_HasAnyTag, "OstraSpatialSystem", [](auto& S) { QS_PROPERTY(S, Tags); })
QS_IMPLEMENT_STRUCT(FOstraSpatialQueryCriterion_Tags_HasAnyTagExact, "OstraSpatialSystem", [](auto& S) { QS_PROPERTY(S, Tags); })
QS_IMPLEMENT_STRUCT(FOstraSpatialQueryCriterion_Tags_HasAllTags, "OstraSpatialSystem", [](auto& S) { QS_PROPERTY(S, Tags); })
QS_IMPLEMENT_STRUCT(FOstraSpatialQueryCriterion_Tags_HasAllTagsExact, "OstraSpatialSystem", [](auto& S) { QS_PROPERTY(S, Tags); })
QS_IMPLEMENT_STRUCT(FOstraSpatialQueryCriterion_Logic_ActorClassFilter, "OstraSpatialSystem", [](auto& S) { QS_PROPERTY(S, ActorClass); })

bool FOstraSpatialQueryRequest::PassesCriteria(const FOstraSpatialElement& Element) const
{
    // All criteria must hold, so an empty list lets every element pass. The first failure ends the
    // loop, which makes it worthwhile to put cheap or selective criteria first.
    for (const FInstancedStruct& Entry : Criteria)
    {
        const FOstraSpatialQueryCriterion* Criterion = Entry.GetPtr<FOstraSpatialQueryCriterion>();
        // An entry that yields no criterion is ignored; it doesn't reject the element.
        if (Criterion && !Criterion->Test(Element, *this))
        {
            return false;
        }
    }
    return true;
}

// Measures from the request's centre to the nearest point of the element's box, not to its middle.
// With the centre at 0, an element at X 100 with half size 30 has a gap of 70: it passes for
// Distance 60 (4900 > 3600) and fails for 80 (4900 < 6400).
bool FOstraSpatialQueryCriterion_Geo_FurtherThan::Test(const FOstraSpatialElement& Element, const FOstraSpatialQueryRequest& Request) const
{
    const FVector Location = Element.GetLocation();
    const FVector Extent = Element.GetExtent();
    const double Point[3] = {Request.Center.X, Request.Center.Y, Request.Center.Z};
    const double Middle[3] = {Location.X, Location.Y, Location.Z};
    const double Half[3] = {Extent.X, Extent.Y, Extent.Z};
    float Sum = 0.0f;
    for (int Axis = 0; Axis < 3; ++Axis)
    {
        const double Below = (Middle[Axis] - Half[Axis]) - Point[Axis];
        const double Above = Point[Axis] - (Middle[Axis] + Half[Axis]);
        // Zero when the point lies between the two faces on this axis. The gap is rounded to float
        // before squaring, while the layer's own distance rule works in double, so the two can
        // differ slightly right at a limit.
        const float Outside = float(Below > 0.0 ? Below : Above > 0.0 ? Above : 0.0);
        Sum += Outside * Outside;
    }
    // Distance is the criterion's own, not the request's; together they select a ring. The
    // comparison is strict, so with Distance 0 an element whose box holds the centre still fails.
    return Sum > Distance * Distance;
}

// Matches through the tag hierarchy: an element tagged A.B passes for Tag A, which the exact
// variant refuses.
bool FOstraSpatialQueryCriterion_Tags_HasTag::Test(const FOstraSpatialElement& Element, const FOstraSpatialQueryRequest&) const
{
    const FGameplayTagContainer* Own = Element.GetTags();
    return Own && Own->HasTag(Tag);
}

bool FOstraSpatialQueryCriterion_Tags_HasTagExact::Test(const FOstraSpatialElement& Element, const FOstraSpatialQueryRequest&) const
{
    const FGameplayTagContainer* Own = Element.GetTags();
    return Own && Own->HasTagExact(Tag);
}

bool FOstraSpatialQueryCriterion_Tags_HasAnyTag::Test(const FOstraSpatialElement& Element, const FOstraSpatialQueryRequest&) const
{
    const FGameplayTagContainer* Own = Element.GetTags();
    // One common tag is enough, so an empty Tags matches nothing.
    return Own && Own->HasAny(Tags);
}

bool FOstraSpatialQueryCriterion_Tags_HasAnyTagExact::Test(const FOstraSpatialElement& Element, const FOstraSpatialQueryRequest&) const
{
    const FGameplayTagContainer* Own = Element.GetTags();
    return Own && Own->HasAnyExact(Tags);
}

bool FOstraSpatialQueryCriterion_Tags_HasAllTags::Test(const FOstraSpatialElement& Element, const FOstraSpatialQueryRequest&) const
{
    const FGameplayTagContainer* Own = Element.GetTags();
    // An empty Tags is met by an element that has a container, but one without a container fails
    // even then.
    return Own && Own->HasAll(Tags);
}

bool FOstraSpatialQueryCriterion_Tags_HasAllTagsExact::Test(const FOstraSpatialElement& Element, const FOstraSpatialQueryRequest&) const
{
    const FGameplayTagContainer* Own = Element.GetTags();
    return Own && Own->HasAllExact(Tags);
}

bool FOstraSpatialQueryCriterion_Logic_ActorClassFilter::Test(const FOstraSpatialElement& Element, const FOstraSpatialQueryRequest&) const
{
    const AActor* Actor = Element.GetActor();
    // Without an ActorClass the filter rejects every element; it doesn't mean "any class". Actors
    // of derived classes pass.
    return Actor && ActorClass && Actor->IsA(ActorClass.Get());
}
