#include "RoadPathLog.h"

#include "Core/CommandLine.h"
#include "Core/Log.h"
#include "Core/StringUtils.h"
#include "Framework/World.h"
#include "GraphFollowing/OstraRoadsPathSearch.h"
#include "Object/Class.h"
#include "Object/Property.h"
#include "OstraRoadsUtils.h"

#include <cmath>
#include <cstdlib>

QS_DEFINE_LOG_CATEGORY(LogQuillstoneRoads, Log);

namespace
{
bool ParseRoadPathNumbers(const FString& Text, double (&Out)[6])
{
    const std::vector<std::string_view> Parts = QSPropertyText::SplitTopLevel(Text);
    if (Parts.size() != 6)
        return false;
    for (size_t I = 0; I < 6; ++I)
    {
        const FString Part(Parts[I]);
        char* End = nullptr;
        Out[I] = std::strtod(Part.c_str(), &End);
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
    const UOstraRoadsSubsystemInterface* Roads = World ? World->GetSubsystem<UOstraRoadsSubsystemInterface>() : nullptr;
    FOstraRoadsPathQuery Query;
    Query.GraphData = Roads ? Roads->GetGraphData() : nullptr;
    Query.StartLocation = FVector(V[0], V[1], V[2]);
    Query.EndLocation = FVector(V[3], V[4], V[5]);
    std::vector<FOstraRoadsPathPoint> Points;
    std::shared_ptr<FOstraRoadsPathSearch> Search;
    const EOstraRoadsFindPathStatus Status = OstraRoads::FindRoadPath(Query, Points, &Search);
    double Length = 0.0;
    for (size_t I = 1; I < Points.size(); ++I)
        Length += (Points[I].Location - Points[I - 1].Location).Size();
    QS_LOG(LogQuillstoneRoads, Display, "Road path from (%.1f, %.1f, %.1f) to (%.1f, %.1f, %.1f): %s, length %.1f, %d points", V[0], V[1], V[2], V[3],
           V[4], V[5], StaticEnum<EOstraRoadsFindPathStatus>()->GetNameStringByValue(int64(Status)).c_str(), Length, int32(Points.size()));
    for (const FOstraRoadsPathPoint& Point : Points)
    {
        int32 Label = Point.NodeIdx;
        for (const FOstraRoadsVirtualNode& Node : Search->VirtualNodes)
        {
            // A virtual node by the location the search gave it.
            if (Label == -1 && Node.NodeId != -1 && Node.Location == Point.Location)
                Label = Node.NodeId;
        }
        QS_LOG(LogQuillstoneRoads, Display, "Road path point %s at (%.1f, %.1f, %.1f), segment %d, flags 0x%02x", OstraRoads::GetNodeLabel(Label).c_str(),
               Point.Location.X, Point.Location.Y, Point.Location.Z, Point.SegmentIdx, unsigned(Point.Flags));
    }
}
