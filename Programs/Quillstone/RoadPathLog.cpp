/*
 * Turns the -roadpath= switch into one path search and logs the result. Run parses the text,
 * checks both end points, asks the roads subsystem for a path, then prints a summary and one line
 * for each point. Bad input stops before the search; a missing world or subsystem is reported as
 * "NoPath".
 */
#include "RoadPathLog.h"

#include "Core/CommandLine.h"
#include "Core/Log.h"
#include "Core/StringUtils.h"
#include "Core/VectorText.h"
#include "Framework/World.h"
#include "Navigation/NavigationPath.h"
#include "OstraRoadsNavigationPath.h"
#include "OstraRoadsSubsystemInterface.h"
#include "Object/Class.h"
#include "Object/Property.h"
#include "OstraRoadsUtils.h"

#include <cmath>
#include <cstdlib>

QS_DEFINE_LOG_CATEGORY(LogQuillstoneRoads, Log);

namespace
{
// Out is filled as the parts are read, so its contents count only when the answer is true.
bool ParseRoadPathNumbers(const FString& Text, double (&Out)[6])
{
    const std::vector<std::string_view> Parts = QSPropertyText::SplitTopLevel(Text);
    if (Parts.size() != 6)
        return false;
    for (size_t I = 0; I < 6; ++I)
    {
        // The copy gives strtod the terminating zero that a string view lacks.
        const FString Part(Parts[I]);
        char* End = nullptr;
        Out[I] = std::strtod(Part.c_str(), &End);
        // "12x" fails because strtod stops before the x, and "nan" or "1e999" because the result
        // is not finite. An empty part needs its own test: its start is also its end.
        if (Part.empty() || End != Part.c_str() + Part.size() || !std::isfinite(Out[I]))
            return false;
    }
    return true;
}
} // namespace

void QuillstoneRoadPathLog::Run(const FString& CommandLine, UWorld* World)
{
    FString Text;
    if (!FParse::Value(CommandLine, "roadpath=", Text))
        return;
    double V[6];
    if (!ParseRoadPathNumbers(Text, V))
    {
        QS_LOG(LogQuillstoneRoads, Error, "Command line refused: -roadpath=%s: give six finite numbers X1,Y1,Z1,X2,Y2,Z2", Text.c_str());
        return;
    }
    const FVector Start(V[0], V[1], V[2]);
    const FVector End(V[3], V[4], V[5]);
    for (const FVector& Point : {Start, End})
    {
        if (!FMath::IsWithinWorld(Point))
        {
            QS_LOG(LogQuillstoneRoads, Error, "Command line refused: -roadpath=%s: %s", Text.c_str(), DescribeBeyondWorld(Point).c_str());
            return;
        }
    }
    UOstraRoadsSubsystemInterface* Roads = World ? World->GetSubsystem<UOstraRoadsSubsystemInterface>() : nullptr;
    std::shared_ptr<FNavigationPath> Path;
    // Success needs both a true answer and a path object, so Path can be used freely wherever
    // bFound holds.
    const bool bFound = Roads && Roads->GeneratePath(Roads, Start, End, Path) && Path;
    // Null for a path of another type; the summary then says so, and its points print default road
    // data.
    const FOstraRoadsNavigationPath* Road = bFound ? Path->CastPath<FOstraRoadsNavigationPath>() : nullptr;
    const size_t NumPoints = bFound ? Path->PathPoints.size() : 0;
    QS_LOG(LogQuillstoneRoads, Display, "Road path from (%.1f, %.1f, %.1f) to (%.1f, %.1f, %.1f): %s, length %.1f, %d points%s", V[0], V[1], V[2], V[3],
           V[4], V[5], bFound ? "Success" : "NoPath", bFound ? Path->GetLength() : 0.0, int32(NumPoints), bFound && !Road ? " (a navigation-mesh path)" : "");
    for (size_t Index = 0; Index < NumPoints; ++Index)
    {
        const FNavPathPoint& Point = Path->PathPoints[Index];
        // The index test covers a road record list shorter than the point list.
        const FOstraRoadsPointInfo Info = Road && Index < Road->RoadPointInfos.size() ? Road->RoadPointInfos[Index] : FOstraRoadsPointInfo();
        // A road record's point names its way point; any other point is "-".
        const bool bWayPoint = (Info.PointFlags & EOstraRoadsPointFlags::WayPoint) != 0;
        const FString Label = bWayPoint ? QS::Printf("%u", unsigned(Point.NodeRef)) : FString("-");
        QS_LOG(LogQuillstoneRoads, Display, "Road path point %s at (%.1f, %.1f, %.1f), segment %d, flags 0x%02x", Label.c_str(), Point.Location.X,
               Point.Location.Y, Point.Location.Z, Info.SegmentIndex, unsigned(Info.PointFlags));
    }
}
