/*
 * Places collision sweeps, an IK target and a look-at target relative to a ledge. They share one
 * ledge frame, whose origin is the ledge edge and whose axes come from a forward and an up
 * direction. Sweep tests take the ledge result they are given, whereas the two targets ask the
 * avatar's traversal component for its current ledge and have a fallback when there is none. The
 * collision test runs its sweeps in order and stops as soon as its logic operator is decided.
 */
#include "Traversal/QuillstoneTraversalSweepTest.h"
#include "Animation/QuillstoneIKTarget.h"
#include "Characters/Components/QSPlayerTraversalComponent.h"
#include "Characters/LookAt/QuillstoneLookAtCharacterInterface.h"
#include "Framework/Actor.h"
#include "Object/ClassRegistration.h"
#include "Traversal/OstraGeomProcessor.h"

QS_IMPLEMENT_STRUCT(FQuillstoneTraversalSweepTestLocation, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, LedgeRelativeLocation);
    QS_PROPERTY(S, bUseTestDirectionAsForwardAxis);
})
QS_IMPLEMENT_STRUCT(FQuillstoneTraversalSweepTest, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, Start);
    QS_PROPERTY(S, End);
    QS_PROPERTY(S, bExpectedBlockingHit);
    QS_PROPERTY(S, bAllowedStartPenetration);
})
QS_IMPLEMENT_STRUCT(FQuillstoneTraversalSweepTest_Sphere, "Quillstone", [](auto& S) { QS_PROPERTY(S, SphereRadius); })
QS_IMPLEMENT_STRUCT(FQuillstoneTraversalExtraData_CollisionTest, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, Logic);
    QS_PROPERTY(S, SweepTests);
})
QS_IMPLEMENT_STRUCT(FQuillstoneLedgeLookAtTarget, "Quillstone", [](auto& S) { QS_PROPERTY(S, LedgeRelativeTransform); })

namespace QuillstoneLedgeFrame
{
// Forward is kept exactly and Z is rebuilt from the cross products, so a tilted Up still gives
// right angles. Forward (1,0,0) with Up (0,0,1) gives Y (0,1,0) and Z (0,0,1). The two inputs must
// not be parallel, or there is no Y axis to derive.
FTransform Make(const FQuillstoneLedgeTestResult& Result, const FVector& Forward, const FVector& Up)
{
    const FVector X = Forward.GetSafeNormal();
    const FVector Y = Up.Cross(X).GetSafeNormal();
    const FVector Z = X.Cross(Y);
    return FTransform(FQuat::FromAxes(X, Y, Z), Result.LedgeEdge);
}

FTransform ForLocation(const FQuillstoneLedgeTestResult& Result, const FQuillstoneTraversalSweepTestLocation& Location)
{
    // Start and End each choose their own forward axis, so one sweep can mix the wall normal and
    // the test direction.
    return Make(Result, Location.bUseTestDirectionAsForwardAxis ? Result.TestDirection : Result.WallNormal, Result.UpDirection);
}

FVector ToWorld(const FQuillstoneLedgeTestResult& Result, const FQuillstoneTraversalSweepTestLocation& Location)
{
    return ForLocation(Result, Location).TransformPosition(Location.LedgeRelativeLocation);
}

// Returns false and leaves OutFrame untouched when there is no avatar, traversal component or
// current ledge. The up axis comes from the component here, not from the ledge result.
bool ForAvatar(const AActor* Avatar, FTransform& OutFrame)
{
    const auto* Traversal = Avatar ? Avatar->FindComponentByClass<UQSPlayerTraversalComponent>() : nullptr;
    FQuillstoneLedgeTestResult Result;
    if (!Traversal || !const_cast<UQSPlayerTraversalComponent*>(Traversal)->GetCurrentLedgeResult(Result))
    {
        return false;
    }
    OutFrame = Make(Result, Result.WallNormal, Traversal->UpDirection);
    return true;
}
} // namespace QuillstoneLedgeFrame

bool FQuillstoneTraversalSweepTest::Evaluate(FOstraGeomProcessor& Processor, const FQuillstoneLedgeTestResult& Result) const
{
    FCollisionShape Shape;
    BuildShape(Shape);
    Processor.Trace(QuillstoneLedgeFrame::ToWorld(Result, Start), QuillstoneLedgeFrame::ToWorld(Result, End), Shape, FQuat());
    // The outcome is read from the newest record, so no other trace may come between the call
    // above and this line.
    const FOstraGeomRecordView Hit = Processor.GetRecord(Processor.Num() - 1);
    const bool bBlocking = Hit.bBlockingHit;
    // Start penetration matters only to a test that expects a hit; one that expects none has
    // already failed on the blocking hit itself.
    return bBlocking == bExpectedBlockingHit && !(bBlocking && Hit.bStartPenetrating && !bAllowedStartPenetration);
}

bool FQuillstoneTraversalExtraData_CollisionTest::Evaluate(FOstraGeomProcessor& Processor, const FQuillstoneLedgeTestResult& Result) const
{
    using ELogic = EQuillstoneTraversalCollisionTestLogicOperator;
    for (const FInstancedStruct& Entry : SweepTests)
    {
        // Empty entries and entries that hold no sweep test are skipped and count neither as
        // passed nor as failed.
        const auto* Test = Entry.GetMemory() ? Entry.GetPtr<FQuillstoneTraversalSweepTest>() : nullptr;
        if (!Test)
        {
            continue;
        }
        const bool bPassed = Test->Evaluate(Processor, Result);
        if (Logic == ELogic::Any && bPassed)
        {
            return true;
        }
        // All ends at the first failure and None at the first pass, which also spares the
        // remaining traces.
        if ((Logic == ELogic::All && !bPassed) || (Logic == ELogic::None && bPassed))
        {
            return false;
        }
    }
    // Any without a passing test fails, unless there was nothing to test.
    if (Logic == ELogic::Any)
    {
        return std::none_of(SweepTests.begin(), SweepTests.end(), [](const FInstancedStruct& Entry) {
            return Entry.GetMemory() && Entry.GetPtr<FQuillstoneTraversalSweepTest>();
        });
    }
    // All and None get here when no test decided against them, including when the list is empty.
    return true;
}

FTransform FQuillstoneIKTarget_Ledge::GetTargetTransform(const AActor* Character) const
{
    FTransform Frame;
    // The relative transform is applied first and the ledge frame second, which carries it from
    // ledge space to world space.
    return QuillstoneLedgeFrame::ForAvatar(Character, Frame) ? RelativeTransform * Frame : FQuillstoneIKTarget::GetTargetTransform(Character);
}

void FQuillstoneLedgeLookAtTarget::UpdateLocation(const AActor* Avatar)
{
    FTransform Frame;
    if (QuillstoneLedgeFrame::ForAvatar(Avatar, Frame))
    {
        Location = (LedgeRelativeTransform * Frame).GetLocation();
        return;
    }
    const USceneComponent* Root = Avatar ? Avatar->GetRootComponent() : nullptr;
    const FVector Origin = Avatar ? Avatar->GetActorLocation() : FVector();
    // Without a ledge the target lies 1000 units ahead of the avatar; with no avatar at all it
    // becomes (1000, 0, 0).
    Location = Origin + (Root ? Root->GetForwardVector() : FVector(1, 0, 0)) * 1000.0;
}

void FQuillstoneLedgeLookAtTarget::Update(const IQuillstoneLookAtCharacterInterface& Character, float DeltaSeconds)
{
    // The interface is cross-cast to the actor behind it; if that fails, the null takes the
    // fallback path in UpdateLocation.
    UpdateLocation(dynamic_cast<const AActor*>(&Character));
}

FRotator FQuillstoneLedgeLookAtTarget::GetAimRotation(const IQuillstoneLookAtCharacterInterface& Character) const
{
    // Aims at the stored Location, so Update has to run first for the rotation to follow the
    // current ledge.
    return QuillstoneLookAtRotationTowards(Character.GetLookAtOrigin(), Location);
}
