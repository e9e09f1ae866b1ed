/*
 * Checks how sections are laid across a located path, how each is cut into gaps, and how a chain
 * of gaps is chosen through them. Helpers build small inputs along the X axis, so the expected
 * distances and widths can be worked out by hand. The section tests go from path points through a
 * location to samples, then from wall, region and agent hits to gaps, rejected spans and failed
 * samples. The gap path tests skip those stages and build their gaps directly. Expected numbers
 * rest on the default tuning: a section reaches 300 to either side, and the window ends 300 past
 * the pawn.
 */
#include "OstraRoadsUnifiedPathSections.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace OstraRoadsUnified;

// Runs the real geometry and location steps, so the section tests start from the same input as the
// production chain. The pawn must be close enough to be located; otherwise the expectation inside
// fails and the caller works on with whatever Location then holds.
FOstraUnifiedPathLocation Locate(const std::vector<FVector>& Points, const FVector& Pawn)
{
    FOstraUnifiedPathData Data;
    for (const FVector& Point : Points)
        Data.Points.emplace_back(Point);
    FOstraUnifiedPathGeometry Geometry;
    BuildPathGeometry(Data, Geometry);
    FOstraUnifiedPathLocation Location;
    EXPECT_TRUE(LocateOnPath(Geometry, Pawn, FOstraUnifiedPathTuning(), Location));
    return Location;
}

// A region whose only edge lies far beyond every section: each section is free from end to end.
FOstraUnifiedPathRegion FarRegion()
{
    FOstraUnifiedPathRegion Region;
    // The edge has to exist even though no section reaches it: a region without edges is reported
    // as NoRegionOrSamples, and no section would be built. At Y = 5000 it is well beyond the 300
    // that a section extends.
    AddRegionEdge(Region, FVector(0, 5000, 0), FVector(100, 5000, 0), 1, 0, EOstraUnifiedEdgeKind::Wall);
    return Region;
}

// The wall lies parallel to the path, so a section across the path crosses it at Y. The normal's
// sign tells which side is open: at Y = -150 a normal of 1 opens towards the path and -1 opens
// away from it.
FOstraUnifiedWall WallAlongX(double Y, double NormalY, double FromX = -1000, double ToX = 1000)
{
    FOstraUnifiedWall Wall;
    Wall.Start = FVector(FromX, Y, 0);
    Wall.End = FVector(ToX, Y, 0);
    Wall.Normal = FVector(0, NormalY, 0);
    Wall.Length = float(ToX - FromX);
    return Wall;
}

FVector Heading(double Degrees) { return FVector(std::cos(FMath::DegreesToRadians(Degrees)), std::sin(FMath::DegreesToRadians(Degrees)), 0); }

TEST(UnifiedPathSamples, RegularAndCornerDistancesAlongTheWindow)
{
    struct FCase
    {
        const char* Name;
        std::vector<FVector> Points;
        FVector Pawn;
        std::vector<float> Distances;
        std::vector<uint8> Kinds;
    };
    const FVector Bend(300, 0, 0);
    // Window ends follow from the pawn: at 200 the last sample is 500, at 150 it is 450. The
    // pawn's own distance is a sample too, hence the 150 between 100 and 200. Kind 2 is the bend
    // itself and kind 1 the pair beside it at 260 and 340; a turn of 10 degrees is too slight to
    // get them, one of 15 is enough.
    const std::vector<FCase> Cases = {
        {"straight", {FVector(0, 0, 0), FVector(500, 0, 0)}, FVector(200, 0, 0), {0, 100, 200, 300, 400, 500}, {0, 0, 0, 0, 0, 0}},
        // The corner takes the regular sample at the bend; those beside it lie 40 off, clear of the regular ones.
        {"bend of 15", {FVector(0, 0, 0), Bend, Bend + Heading(15) * 400}, FVector(150, 0, 0), {0, 100, 150, 200, 260, 300, 340, 400, 450}, {0, 0, 0, 0, 1, 2, 1, 0, 0}},
        {"bend of 10", {FVector(0, 0, 0), Bend, Bend + Heading(10) * 400}, FVector(150, 0, 0), {0, 100, 150, 200, 300, 400, 450}, {0, 0, 0, 0, 0, 0, 0}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FOstraUnifiedPathSections Sections;
        ASSERT_TRUE(BuildSections(Locate(Case.Points, Case.Pawn), FarRegion(), nullptr, nullptr, FOstraUnifiedSectionTuning(), Sections));
        EXPECT_EQ(Sections.SampleCount, int32(Case.Distances.size()));
        // Has to stop the test on a mismatch, because the loop below indexes Sections by the
        // expected count.
        ASSERT_EQ(Sections.Sections.size(), Case.Distances.size());
        EXPECT_TRUE(Sections.FailedSamples.empty());
        for (size_t Index = 0; Index < Case.Distances.size(); ++Index)
        {
            const FOstraUnifiedPathSection& Section = Sections.Sections[Index];
            EXPECT_NEAR(Section.Distance, Case.Distances[Index], 0.01) << Index;
            EXPECT_EQ(Section.SampleKind, Case.Kinds[Index]) << Index;
            EXPECT_EQ(Section.SampleIndex, int32(Index));
            ASSERT_EQ(Section.Gaps.size(), 1u);
            // With nothing to hit, the single gap is the whole section, 300 to each side of the
            // path.
            EXPECT_NEAR(Section.Gaps[0].Width, 600, 1e-3);
        }
        EXPECT_EQ(Sections.GapCount, int32(Case.Distances.size()));
    }

    // The corner's section runs across the bisector of the two directions.
    FOstraUnifiedPathSections Sections;
    BuildSections(Locate({FVector(0, 0, 0), Bend, Bend + Heading(15) * 400}, FVector(150, 0, 0)), FarRegion(), nullptr, nullptr, FOstraUnifiedSectionTuning(), Sections);
    // Index 5 is the sample at 300 in the bend of 15. The path turns from 0 to 15 degrees there,
    // so the section's direction is expected at 7.5, with the lateral a quarter turn
    // counter-clockwise from it.
    const FOstraUnifiedPathSection& Corner = Sections.Sections[5];
    EXPECT_TRUE(Corner.Direction.Equals(Heading(7.5), 1e-4));
    EXPECT_TRUE(Corner.Lateral.Equals(FVector(-Corner.Direction.Y, Corner.Direction.X, 0), 1e-6));
}

TEST(UnifiedPathSamples, AgentsAndWallEndsAddSamplesMergingWithinOne)
{
    // The pawn at 200 gives a window of 0 to 500 on this path of 1000, with regular samples each
    // 100.
    const FOstraUnifiedPathLocation Location = Locate({FVector(0, 0, 0), FVector(1000, 0, 0)}, FVector(200, 0, 0));
    // An agent adds samples at its distance along the path and one radius before and after: 200.8
    // - 90 = 110.8 and 200.8 + 90 = 290.8. The second agent is 391 aside, just over 90 + 300 =
    // 390.
    FOstraUnifiedNearbyAgents Agents;
    // 0.8 past the pawn's sample: merges into it as an agent sample; 110.8 and 290.8 are its own.
    Agents.Agents.push_back({FVector(200.8, 50, 0), 0, 0, 90, 0});
    // Farther off the path than the radius and the section's half width: no samples.
    Agents.Agents.push_back({FVector(600, 391, 0), 0, 0, 90, 1});
    FOstraUnifiedPathWalls Walls;
    // Ends at 350 (a sample of its own) and at 410 (within 25 of 400: none).
    Walls.Walls.push_back(WallAlongX(-250, 1, 350, 410));
    // Its ends at 130 and 160 are clear of the regular samples by more than 25, so only the
    // bOutsideWindow flag can keep them out of the expected list.
    FOstraUnifiedWall Beyond = WallAlongX(-250, 1, 130, 160);
    Beyond.bOutsideWindow = true;
    Walls.Walls.push_back(Beyond);

    FOstraUnifiedPathSections Sections;
    ASSERT_TRUE(BuildSections(Location, FarRegion(), &Walls, &Agents, FOstraUnifiedSectionTuning(), Sections));
    // The count covers the agents handed in, including the one too far away to add a sample.
    EXPECT_EQ(Sections.AgentCount, 2);
    // Distances are compared in tenths, so 110.8 becomes 1108 and rounding noise in the floats
    // can't fail the comparison.
    std::vector<std::pair<int, int>> Got;
    for (const FOstraUnifiedPathSection& Section : Sections.Sections)
        Got.emplace_back(int(std::lround(Section.Distance * 10)), Section.SampleKind);
    // The merged sample stays at 2000, not 2008, and only its kind changes to 3. Agent samples
    // merge within 1, which is why 1108 and 2908 survive although they are about 10 from a regular
    // sample; wall ends need more room.
    const std::vector<std::pair<int, int>> Expected = {{0, 0}, {1000, 0}, {1108, 3}, {2000, 3}, {2908, 3}, {3000, 0}, {3500, 4}, {4000, 0}, {5000, 0}};
    EXPECT_EQ(Got, Expected);
}

TEST(UnifiedPathSection, CutsTheFreeSpaceBetweenHitsThatOpenTowardsIt)
{
    // The sample sits at X = 200 facing along X, so its section runs from Y = -300 to Y = 300 and
    // the left end is the one with the lower Y.
    const FOstraUnifiedSamplePoint At{FVector(200, 0, 0), FVector(1, 0, 0), 200, 0};
    const FOstraUnifiedSectionTuning Tuning;
    struct FCase
    {
        const char* Name;
        std::vector<FOstraUnifiedWall> Walls;
        std::vector<float> GapWidths;
        std::vector<uint8> RejectedCodes;
    };
    // Facing walls at -150 and 150 cut the section into three spans: -300 to -150 is closed with
    // code 1, the middle 300 is a gap, and 150 to 300 is closed with code 3. Turn both normals
    // round and the result flips: the outer two spans of 150 are gaps and the middle is closed
    // with code 2. Walls 8 apart leave an open middle that is too narrow and gets code 5.
    const std::vector<FCase> Cases = {
        {"nothing crossed", {}, {600}, {}},
        {"corridor of 300", {WallAlongX(-150, 1), WallAlongX(150, -1)}, {300}, {1, 3}},
        {"walls facing away", {WallAlongX(-150, -1), WallAlongX(150, 1)}, {150, 150}, {2}},
        // Narrow free space is judged after the closed spans.
        {"8 apart", {WallAlongX(-4, 1), WallAlongX(4, -1)}, {}, {1, 3, 5}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FOstraUnifiedPathWalls Walls;
        Walls.Walls = Case.Walls;
        FOstraUnifiedPathSection Section;
        FOstraUnifiedFailedSample Failure;
        const bool bBuilt = BuildSection(At, EOstraUnifiedSampleKind::Regular, FarRegion(), &Walls, Tuning, 3, Section, Failure);
        // BuildSection succeeds exactly when at least one gap remains. On failure the section
        // still carries its rejected spans, which the checks below read.
        EXPECT_EQ(bBuilt, !Case.GapWidths.empty());
        std::vector<float> Widths;
        for (const FOstraUnifiedPathGap& Gap : Section.Gaps)
        {
            Widths.push_back(std::round(Gap.Width));
            // Each gap repeats the number of gaps in its section, so the count must be written
            // after the last gap is known.
            EXPECT_EQ(Gap.GapCount, int32(Section.Gaps.size()));
        }
        EXPECT_EQ(Widths, Case.GapWidths);
        std::vector<uint8> Codes;
        for (const FOstraUnifiedRejectedSpan& Span : Section.RejectedSpans)
            Codes.push_back(Span.Code);
        EXPECT_EQ(Codes, Case.RejectedCodes);
        if (!bBuilt)
        {
            EXPECT_EQ(Failure.Code, EOstraUnifiedFailedSampleCode::NoGap);
            EXPECT_EQ(Failure.Distance, 200);
            // Index 2 is the narrow span from -4 to 4, because the two closed spans are listed
            // before it.
            EXPECT_NEAR(Section.RejectedSpans[2].Width, 8, 1e-3);
        }
    }

    // The corridor's gap names its walls; a region edge on the same line as a wall takes the wall's place.
    FOstraUnifiedPathWalls Walls;
    Walls.Walls = {WallAlongX(-150, 1), WallAlongX(150, -1)};
    FOstraUnifiedPathRegion Region = FarRegion();
    // The new edge is index 1, after the far one, and lies exactly on the second wall's line. The
    // check on its normal makes sure it opens towards the path; facing the other way, it would
    // close the corridor.
    AddRegionEdge(Region, FVector(-1000, 150, 0), FVector(1000, 150, 0), 1, 0, EOstraUnifiedEdgeKind::Wall);
    ASSERT_EQ(Region.Edges[1].Normal.Y, -1);
    FOstraUnifiedPathSection Section;
    FOstraUnifiedFailedSample Failure;
    ASSERT_TRUE(BuildSection(At, EOstraUnifiedSampleKind::Corner, Region, &Walls, Tuning, 3, Section, Failure));
    // Three lines cross the section, but the wall and the edge at Y = 150 count as one hit. Two
    // hits at the same place would otherwise leave a span of no width between them.
    ASSERT_EQ(Section.Hits.size(), 2u);
    EXPECT_EQ(Section.Hits[1].SourceKind, EOstraUnifiedHitSource::RegionEdge);
    ASSERT_EQ(Section.Gaps.size(), 1u);
    const FOstraUnifiedPathGap& Gap = Section.Gaps[0];
    EXPECT_TRUE(Gap.Left.Equals(FVector(200, -150, 0), 1e-3));
    EXPECT_TRUE(Gap.Right.Equals(FVector(200, 150, 0), 1e-3));
    EXPECT_TRUE(Gap.Center.Equals(FVector(200, 0, 0), 1e-3));
    EXPECT_EQ(Gap.LeftSourceKind, EOstraUnifiedHitSource::Wall);
    EXPECT_EQ(Gap.LeftSourceIndex, 0);
    EXPECT_EQ(Gap.RightSourceKind, EOstraUnifiedHitSource::RegionEdge);
    // A source index counts within its own source: 0 is the first entry of Walls, and 1 is the
    // second edge of the region.
    EXPECT_EQ(Gap.RightSourceIndex, 1);
    EXPECT_EQ(Gap.LeftNormal.Y, 1);
    EXPECT_EQ(Section.SampleKind, EOstraUnifiedSampleKind::Corner);
    EXPECT_EQ(Section.SampleIndex, 3);
}

TEST(UnifiedPathSection, AgentsOccupyPartOfTheGaps)
{
    const FOstraUnifiedSamplePoint At{FVector(200, 0, 0), FVector(1, 0, 0), 200, 0};
    const FOstraUnifiedSectionTuning Tuning;
    struct FCase
    {
        const char* Name;
        FOstraUnifiedNearbyAgent Agent;
        std::vector<float> GapWidths;
        int32 Occupied;
        int32 Blocked;
    };
    // An agent of radius 90 at the centre covers -90 to 90 and leaves 300 - 90 = 210 on each side.
    // Moved 90 along the path it only touches the section, which doesn't count as occupied. A
    // radius of 400 covers the full 600, so the one gap is both occupied and blocked.
    const std::vector<FCase> Cases = {
        {"in the middle", {FVector(200, 0, 0), 0, 0, 90, 7}, {210, 210}, 1, 0},
        {"90 along the path", {FVector(290, 0, 0), 0, 0, 90, 7}, {600}, 0, 0},
        {"covering the section", {FVector(200, 0, 0), 0, 0, 400, 7}, {}, 1, 1},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FOstraUnifiedPathSection Section;
        FOstraUnifiedFailedSample Failure;
        // Each case needs a fresh section, since SubtractAgents changes its gaps in place. Before
        // the subtraction there is a single gap of 600.
        ASSERT_TRUE(BuildSection(At, EOstraUnifiedSampleKind::Agent, FarRegion(), nullptr, Tuning, 0, Section, Failure));
        FOstraUnifiedNearbyAgents Agents;
        Agents.Agents.push_back(Case.Agent);
        FOstraUnifiedPathSections Sections;
        SubtractAgents(Agents, Tuning, Section, Sections);
        std::vector<float> Widths;
        for (const FOstraUnifiedPathGap& Gap : Section.Gaps)
            Widths.push_back(std::round(Gap.Width));
        EXPECT_EQ(Widths, Case.GapWidths);
        EXPECT_EQ(Sections.OccupiedCount, Case.Occupied);
        EXPECT_EQ(Sections.BlockedGapCount, Case.Blocked);
    }

    FOstraUnifiedPathSection Section;
    FOstraUnifiedFailedSample Failure;
    ASSERT_TRUE(BuildSection(At, EOstraUnifiedSampleKind::Agent, FarRegion(), nullptr, Tuning, 0, Section, Failure));
    FOstraUnifiedNearbyAgents Agents;
    Agents.Agents.push_back(Cases[0].Agent);
    FOstraUnifiedPathSections Sections;
    SubtractAgents(Agents, Tuning, Section, Sections);
    ASSERT_EQ(Section.RejectedSpans.size(), 1u);
    const FOstraUnifiedRejectedSpan& Span = Section.RejectedSpans[0];
    EXPECT_EQ(Span.Code, EOstraUnifiedSpanCode::OccupiedByAgent);
    // The occupied span is the agent's width across the section at its centre, twice the radius of
    // 90.
    EXPECT_NEAR(Span.Width, 180, 1e-3);
    EXPECT_EQ(Span.LeftSourceKind, EOstraUnifiedHitSource::Agent);
    EXPECT_EQ(Span.RightSourceIndex, 7);
    ASSERT_EQ(Section.Gaps.size(), 2u);
    EXPECT_EQ(Section.Gaps[0].LeftSourceKind, 0) << "the section's end";
    EXPECT_EQ(Section.Gaps[0].RightSourceKind, EOstraUnifiedHitSource::Agent);
    // The index here is 7, the last value in the agent's record, and not the agent's position in
    // the list, which is 0.
    EXPECT_EQ(Section.Gaps[1].LeftSourceIndex, 7);
    // Splitting a gap renumbers the result, so the indices and counts of the two parts match the
    // section as it is now.
    EXPECT_EQ(Section.Gaps[1].GapIndex, 1);
    EXPECT_EQ(Section.Gaps[1].GapCount, 2);
}

TEST(UnifiedPathSections, WithoutARegionOrALocationOneFailedSampleAndNoSections)
{
    const FOstraUnifiedPathLocation Location = Locate({FVector(0, 0, 0), FVector(1000, 0, 0)}, FVector(200, 0, 0));
    FOstraUnifiedPathSections Sections;
    // Having nothing to build on is still a successful call. The reason is left in one failed
    // sample, placed at the pawn's distance of 200.
    EXPECT_TRUE(BuildSections(Location, FOstraUnifiedPathRegion(), nullptr, nullptr, FOstraUnifiedSectionTuning(), Sections));
    EXPECT_TRUE(Sections.Sections.empty());
    ASSERT_EQ(Sections.FailedSamples.size(), 1u);
    EXPECT_EQ(Sections.FailedSamples[0].Code, EOstraUnifiedFailedSampleCode::NoRegionOrSamples);
    EXPECT_EQ(Sections.FailedSamples[0].Distance, 200);

    // The same Sections object is used again, so a count of 1 rather than 2 shows that the call
    // clears what the previous one left.
    EXPECT_TRUE(BuildSections(FOstraUnifiedPathLocation(), FarRegion(), nullptr, nullptr, FOstraUnifiedSectionTuning(), Sections));
    EXPECT_EQ(Sections.FailedSamples.size(), 1u);

    // Closed sections are failed samples, not sections.
    FOstraUnifiedPathWalls Walls;
    Walls.Walls = {WallAlongX(-4, 1), WallAlongX(4, -1)};
    EXPECT_TRUE(BuildSections(Location, FarRegion(), &Walls, nullptr, FOstraUnifiedSectionTuning(), Sections));
    EXPECT_TRUE(Sections.Sections.empty());
    // SampleCount counts the samples tried, whether or not they became sections, so here it equals
    // the number of failures.
    EXPECT_EQ(int32(Sections.FailedSamples.size()), Sections.SampleCount);
    EXPECT_EQ(Sections.FailedSamples[0].Code, EOstraUnifiedFailedSampleCode::NoGap);
}

// FromY must not exceed ToY, or the width turns negative. Source kinds and indices keep their
// defaults, so these gaps suit tests that look only at position and width.
FOstraUnifiedPathGap GapAcross(double X, double FromY, double ToY)
{
    FOstraUnifiedPathGap Gap;
    Gap.Left = FVector(X, FromY, 0);
    Gap.Right = FVector(X, ToY, 0);
    Gap.Center = (Gap.Left + Gap.Right) * 0.5;
    Gap.Width = float(ToY - FromY);
    return Gap;
}

TEST(UnifiedGapPath, CostsAndConnections)
{
    // From 180 up a gap costs nothing. The points at 0, 36 and 90 lie on one line that starts at
    // 220 and falls by 10/9 per unit: 220 - 40 = 180 and 220 - 100 = 120. At 180 that line would
    // still give 20, so the cost drops to 0 in a step there.
    for (const auto& [Width, Cost] : std::vector<std::pair<float, float>>{{200, 0}, {180, 0}, {90, 120}, {36, 180}, {0, 220}})
        EXPECT_NEAR(GapCost(GapAcross(0, 0, Width)), Cost, 1e-3) << Width;

    // The first gap ends at Y = 50 and the second starts at 54 or 56, so the allowed distance
    // between their ranges lies between 4 and 6.
    EXPECT_TRUE(AreGapsConnected(GapAcross(0, -50, 50), GapAcross(100, 54, 150))) << "4 apart";
    EXPECT_FALSE(AreGapsConnected(GapAcross(0, -50, 50), GapAcross(100, 56, 150))) << "6 apart";
    // Gaps of no width give no lateral axis to compare along, and they count as connected even
    // though these are 300 apart in Y.
    EXPECT_TRUE(AreGapsConnected(GapAcross(0, 0, 0), GapAcross(100, 300, 300))) << "no axis";

    FOstraUnifiedPathWalls Walls;
    // The wall covers X = 0 to 50 at Y = 100. A line at X = 20 crosses it, while one at X = 60
    // passes beyond its end. Without any walls nothing is crossed.
    Walls.Walls = {WallAlongX(100, -1, 0, 50)};
    EXPECT_TRUE(CrossesWall(FVector(20, 0, 0), FVector(20, 200, 0), &Walls));
    EXPECT_FALSE(CrossesWall(FVector(60, 0, 0), FVector(60, 200, 0), &Walls));
    EXPECT_FALSE(CrossesWall(FVector(20, 0, 0), FVector(20, 200, 0), nullptr));
}

TEST(UnifiedGapPath, ChoosesAShortWideChainClearOfWalls)
{
    // Wraps plain gaps in sections. FindGapPath then works from the gaps alone, because the
    // sections' distances and directions stay at their defaults.
    auto SectionsOf = [](const std::vector<std::vector<FOstraUnifiedPathGap>>& Gaps) {
        FOstraUnifiedPathSections Sections;
        for (const auto& SectionGaps : Gaps)
        {
            FOstraUnifiedPathSection Section;
            Section.Gaps = SectionGaps;
            Sections.Sections.push_back(Section);
        }
        return Sections;
    };
    const FVector Start(0, 0, 0);
    const FVector End(400, 0, 0);
    std::vector<int32> Chosen;

    // A narrow gap on the line against a wide one a little aside: the wide one wins in the middle.
    const FOstraUnifiedPathSections Sections =
        SectionsOf({{GapAcross(100, -100, 100)}, {GapAcross(200, -20, 20), GapAcross(200, 30, 250)}, {GapAcross(300, -100, 100)}});
    // The middle gap on the line is 40 wide and costs about 176; the other is 220 wide and costs
    // nothing. Going through its centre at Y = 140 makes the way about 344 instead of 200, an
    // extra 144, which is still less.
    ASSERT_TRUE(FindGapPath(Sections, {0, 1, 2}, Start, End, nullptr, Chosen));
    EXPECT_EQ(Chosen, (std::vector<int32>{0, 1, 0}));
    // Only the selected sections take part.
    ASSERT_TRUE(FindGapPath(Sections, {0, 2}, Start, End, nullptr, Chosen));
    EXPECT_EQ(Chosen, (std::vector<int32>{0, 0}));

    // A wall between the middle's wide gap and the last section leaves the narrow one.
    FOstraUnifiedPathWalls Walls;
    FOstraUnifiedWall Wall;
    // From the wide gap's centre (200, 140) to the last centre (300, 0), a straight line passes X
    // = 250 at Y = 70, inside the wall's 25 to 300. From the narrow gap's centre the line stays at
    // Y = 0 and misses it.
    Wall.Start = FVector(250, 25, 0);
    Wall.End = FVector(250, 300, 0);
    Walls.Walls.push_back(Wall);
    ASSERT_TRUE(FindGapPath(Sections, {0, 1, 2}, Start, End, &Walls, Chosen));
    EXPECT_EQ(Chosen, (std::vector<int32>{0, 0, 0}));

    struct FCase
    {
        const char* Name;
        FOstraUnifiedPathSections Sections;
        std::vector<int32> Selected;
    };
    // In the first case the ranges end at 100 and start at 106. The last case selects section 1
    // where only section 0 exists, which must be refused and not read past the end.
    const std::vector<FCase> Failing = {
        {"middle cut off by more than 5", SectionsOf({{GapAcross(100, -100, 100)}, {GapAcross(200, 106, 300)}, {GapAcross(300, -100, 100)}}), {0, 1, 2}},
        {"a section without gaps", SectionsOf({{GapAcross(100, -100, 100)}, {}}), {0, 1}},
        {"nothing selected", SectionsOf({{GapAcross(100, -100, 100)}}), {}},
        {"unknown section", SectionsOf({{GapAcross(100, -100, 100)}}), {0, 1}},
    };
    for (const FCase& Case : Failing)
        EXPECT_FALSE(FindGapPath(Case.Sections, Case.Selected, Start, End, nullptr, Chosen)) << Case.Name;
    FOstraUnifiedPathWalls Across;
    // The helper makes walls along X only, so both ends are replaced to turn this one across the
    // path at X = 50, between the start and the first gap at X = 100.
    Across.Walls.push_back(WallAlongX(0, 1, 50, 50));
    Across.Walls[0].Start = FVector(50, -500, 0);
    Across.Walls[0].End = FVector(50, 500, 0);
    EXPECT_FALSE(FindGapPath(Sections, {0, 1, 2}, Start, End, &Across, Chosen)) << "a wall between the start and every first gap";
}
} // namespace
