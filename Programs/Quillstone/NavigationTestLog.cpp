/*
 * Prints the paths of the navigation testing actors and follows the test characters. Watch prints
 * each testing actor's path at once and binds to the move completion of each test AI controller
 * present at that moment, so actors spawned later are not covered. Report is a separate snapshot
 * of where the test characters stand when it is called.
 */
#include "NavigationTestLog.h"

#include "AI/AITypes.h"
#include "Core/Log.h"
#include "Core/StringUtils.h"
#include "Framework/PrimitiveComponent.h"
#include "Framework/World.h"
#include "Navigation/NavigationPath.h"
#include "Navigation/NavigationTestingActor.h"
#include "Object/Class.h"
#include "OstraRoadsNavigationPath.h"
#include "OstraRoadsTestPathDrawing.h"
#include "OstraRoadsUnifiedNavigationTestAIController.h"
#include "OstraRoadsUnifiedNavigationTestCharacter.h"

QS_DEFINE_LOG_CATEGORY(LogQuillstoneNavTest, Log);

namespace
{
// Compares with the drawing's own constants, so the words follow if those colours are changed; a
// colour outside the four reads "other".
const char* ColorName(const FColor& Color)
{
    using D = FOstraRoadsTestPathDrawing;
    if (Color == D::RoadColor)
        return "orange";
    if (Color == D::NavMeshColor)
        return "light blue";
    if (Color == D::MixedColor)
        return "light green";
    if (Color == D::PlainColor)
        return "plain orange";
    return "other";
}

void PrintPath(const ANavigationTestingActor& Actor)
{
    const FNavigationPath* Path = Actor.GetLastPath().get();
    // The cast gives null both without a scene proxy and with a proxy of another class. The
    // stretch colours come from the proxy, so in either case the path is reported as "none", even
    // if the actor holds one.
    const auto* Proxy = Actor.RenderingComponent ? dynamic_cast<const FOstraRoadsTestPathSceneProxy*>(Actor.RenderingComponent->GetSceneProxy()) : nullptr;
    if (!Path || !Proxy)
    {
        QS_LOG(LogQuillstoneNavTest, Display, "Test path of %s: none", Actor.GetName().c_str());
        return;
    }
    // Null for a path of another class, which the code then reports as a navigation-mesh path.
    const auto* Road = Path->CastPath<FOstraRoadsNavigationPath>();
    const FOstraRoadsTestPathDrawing& Drawing = Proxy->GetDrawing();
    QS_LOG(LogQuillstoneNavTest, Display, "Test path of %s to %s: %d points, %s", Actor.GetName().c_str(), Actor.GoalActor.IsValid() ? Actor.GoalActor->GetName().c_str() : "none",
           int32(Path->PathPoints.size()), Road ? "a road path record" : "a navigation-mesh path");
    for (size_t Index = 0; Index < Path->PathPoints.size(); ++Index)
    {
        const FVector& At = Path->PathPoints[Index].Location;
        // -1 marks a point without road flags: the path is no road path, or its point infos end
        // before this index.
        const int32 Flags = Road && Index < Road->RoadPointInfos.size() ? int32(Road->RoadPointInfos[Index].PointFlags) : -1;
        // A colour belongs to the stretch that leaves the point. With three points and two
        // colours, the last point gets no "then" part.
        const FString Stretch = Index < Drawing.StretchColors.size() ? QS::Printf(", then %s", ColorName(Drawing.StretchColors[Index])) : FString();
        QS_LOG(LogQuillstoneNavTest, Display, "Test path point %d at (%.1f, %.1f, %.1f), road flags %d%s", int32(Index), At.X, At.Y, At.Z, Flags, Stretch.c_str());
    }
}
} // namespace

void QuillstoneNavigationTestLog::Watch(UWorld* World)
{
    if (!World)
        return;
    // The static casts here and below rely on ForEachActor handing over actors of the class passed
    // to it.
    World->ForEachActor(ANavigationTestingActor::StaticClass(), [](AActor* Actor) { PrintPath(*static_cast<ANavigationTestingActor*>(Actor)); });
    World->ForEachActor(AOstraRoadsUnifiedNavigationTestAIController::StaticClass(), [](AActor* Actor) {
        auto* Controller = static_cast<AOstraRoadsUnifiedNavigationTestAIController*>(Actor);
        // Told before the controller forgets its goal.
        Controller->ReceiveMoveCompleted.AddLambda([Controller](FAIRequestID, EPathFollowingResult Result) {
            const AActor* Goal = Controller->GetCurrentGoal();
            const APawn* Pawn = Controller->GetPawn();
            QS_LOG(LogQuillstoneNavTest, Display, "Test character %s: move to %s ended %s", Pawn ? Pawn->GetName().c_str() : "none", Goal ? Goal->GetName().c_str() : "no waypoint",
                   StaticEnum<EPathFollowingResult>()->GetNameStringByValue(int64(Result)).c_str());
        });
    });
}

void QuillstoneNavigationTestLog::Report(UWorld* World)
{
    if (!World)
        return;
    World->ForEachActor(AOstraRoadsUnifiedNavigationTestCharacter::StaticClass(), [](AActor* Actor) {
        const FVector At = Actor->GetActorLocation();
        QS_LOG(LogQuillstoneNavTest, Display, "Test character %s at (%.0f, %.0f, %.0f)", Actor->GetName().c_str(), At.X, At.Y, At.Z);
    });
}
