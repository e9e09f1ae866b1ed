/*
 * Prints vectors and rotators for debug displays and refusal messages; both compact forms pass
 * their three values and labels to Compact.
 */
#include "Core/VectorText.h"

namespace
{
FString Compact(const char* Prefix, const char* const Names[3], const double Values[3])
{
    // Two thresholds apply: this test needs all three values to be tiny, the loop drops single
    // ones by a far smaller limit. So (5, 0.00001, 0) gives "V(X=5.00, Y=0.00)".
    if (std::abs(Values[0]) <= FMath::KindaSmallNumber && std::abs(Values[1]) <= FMath::KindaSmallNumber && std::abs(Values[2]) <= FMath::KindaSmallNumber)
    {
        return FString(Prefix) + "(0)";
    }
    FString Result = FString(Prefix) + "(";
    bool bFirst = true;
    for (int32 I = 0; I < 3; ++I)
    {
        if (std::abs(Values[I]) > FMath::SmallNumber)
        {
            Result += (bFirst ? "" : ", ") + QS::Printf("%s=%.2f", Names[I], Values[I]);
            bFirst = false;
        }
    }
    return Result + ")";
}
} // namespace

FString ToString(const FVector& V) { return QS::Printf("X=%3.3f Y=%3.3f Z=%3.3f", V.X, V.Y, V.Z); }

FString ToCompactString(const FVector& V)
{
    static const char* const Names[3] = {"X", "Y", "Z"};
    const double Values[3] = {V.X, V.Y, V.Z};
    return Compact("V", Names, Values);
}

FString ToCompactString(const FRotator& R)
{
    static const char* const Names[3] = {"P", "Y", "R"};
    // Full turns are taken out first, so a yaw of 360 degrees prints as "R(0)".
    const FRotator N = R.GetNormalized();
    const double Values[3] = {N.Pitch, N.Yaw, N.Roll};
    return Compact("R", Names, Values);
}

FString WorldBoundsText() { return "the world's bounds of \xC2\xB1" + QS::FormatGrouped(int64(FMath::WorldMax)); }

FString DescribeBeyondWorld(const FVector& Point) { return QS::Printf("(%g, %g, %g) lies beyond %s", Point.X, Point.Y, Point.Z, WorldBoundsText().c_str()); }
