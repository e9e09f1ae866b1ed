/*
 * Checks the curve helpers on curves built in memory: first reading, with and without an external
 * asset, then writing, where a key is either updated or added. The expected numbers follow from
 * linear interpolation between the keys.
 */
#include "RuntimeCruvesUtilities.h"

#include <gtest/gtest.h>

namespace
{
TEST(RuntimeCruvesUtilities, ReadTheOwnCurvesOrTheExternalAsset)
{
    FRuntimeFloatCurve Float;
    EXPECT_EQ(URuntimeCruvesUtilities::GetValueForTimeInFloatCurve(Float, 3.0f), 0.0f);
    Float.EditorCurveData.AddKey(0.0f, 0.0f);
    Float.EditorCurveData.AddKey(2.0f, 4.0f);
    // Halfway between 0 at time 0 and 4 at time 2.
    EXPECT_EQ(URuntimeCruvesUtilities::GetValueForTimeInFloatCurve(Float, 1.0f), 2.0f);
    UCurveFloat& External = *NewObject<UCurveFloat>();
    External.FloatCurve.AddKey(0.0f, 7.0f);
    Float.ExternalCurve = &External;
    // The external curve replaces the own keys altogether; its single key holds 7 at any time.
    EXPECT_EQ(URuntimeCruvesUtilities::GetValueForTimeInFloatCurve(Float, 1.0f), 7.0f);

    FRuntimeVectorCurve Vector;
    Vector.VectorCurves[0].AddKey(0.0f, 1.0f);
    Vector.VectorCurves[2].AddKey(0.0f, 0.0f);
    Vector.VectorCurves[2].AddKey(1.0f, 10.0f);
    // X holds its only key, Y has no keys and gives 0, and Z is halfway from 0 to 10.
    EXPECT_EQ(URuntimeCruvesUtilities::GetValueForTimeInVectorCurve(Vector, 0.5f), FVector(1.0, 0.0, 5.0));
    UCurveVector& ExternalVector = *NewObject<UCurveVector>();
    ExternalVector.FloatCurvesY.AddKey(0.0f, 3.0f);
    Vector.ExternalCurve = &ExternalVector;
    // The own X and Z keys are not mixed in: the asset has keys for Y alone, so the other two read
    // 0.
    EXPECT_EQ(URuntimeCruvesUtilities::GetValueForTimeInVectorCurve(Vector, 0.5f), FVector(0.0, 3.0, 0.0));
}

TEST(RuntimeCruvesUtilities, SettingUpdatesTheKeyWithinTheToleranceOrAddsOne)
{
    FRuntimeVectorCurve Curve;
    URuntimeCruvesUtilities::SetValueForTimeInVectorCurve(Curve, 1.0f, FVector(1.0, 2.0, 3.0));
    // Within 0.0001 of the key: the same key takes the value.
    URuntimeCruvesUtilities::SetValueForTimeInVectorCurve(Curve, 1.00005f, FVector(4.0, 5.0, 6.0));
    for (const FRichCurve& Component : Curve.VectorCurves)
    {
        ASSERT_EQ(Component.GetNumKeys(), 1);
        // The update changes the value only; the key does not move to 1.00005.
        EXPECT_EQ(Component.Keys[0].Time, 1.0f);
    }
    EXPECT_EQ(URuntimeCruvesUtilities::GetValueForTimeInVectorCurve(Curve, 1.0f), FVector(4.0, 5.0, 6.0));
    // Beyond it, and before the first key: new keys in time order.
    URuntimeCruvesUtilities::SetValueForTimeInVectorCurve(Curve, 1.001f, FVector(7.0, 8.0, 9.0));
    URuntimeCruvesUtilities::SetValueForTimeInVectorCurve(Curve, 0.0f, FVector(-1.0, -2.0, -3.0));
    ASSERT_EQ(Curve.VectorCurves[1].GetNumKeys(), 3);
    EXPECT_EQ(Curve.VectorCurves[1].Keys[0].Value, -2.0f);
    // 1.001 lies 0.001 from the key, ten times the tolerance, so it became a third key, sorted
    // after times 0 and 1.
    EXPECT_EQ(Curve.VectorCurves[1].Keys[2].Value, 8.0f);
    // With an external curve, its curves are written instead (no rotation unwinding: 350 stays 350).
    UCurveVector& External = *NewObject<UCurveVector>();
    Curve.ExternalCurve = &External;
    URuntimeCruvesUtilities::SetValueForTimeInVectorCurve(Curve, 2.0f, FVector(0.0, 0.0, 0.0));
    URuntimeCruvesUtilities::SetValueForTimeInVectorCurve(Curve, 3.0f, FVector(350.0, 0.0, 0.0));
    EXPECT_EQ(External.FloatCurvesX.GetNumKeys(), 2);
    // Unwinding would have stored -10, the nearest equivalent angle to the 0 before it.
    EXPECT_EQ(External.FloatCurvesX.Keys[1].Value, 350.0f);
    // Still the three keys from before the asset was set.
    EXPECT_EQ(Curve.VectorCurves[0].GetNumKeys(), 3);
}
} // namespace
