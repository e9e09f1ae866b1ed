/*
 * Turns a blend position into normalised sample weights: one pass gathers inverse-square weights
 * and their sum, a second divides by that sum.
 */
#include "Animation/BlendSpace.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_STRUCT(FBlendSample, "Engine", [](auto& S) {
    QS_PROPERTY(S, Animation);
    QS_PROPERTY(S, SampleValue);
})
QS_IMPLEMENT_CLASS(UBlendSpace, "Engine", [](auto& C) { QS_PROPERTY(C, SampleData); })
QS_IMPLEMENT_CLASS(UAimOffsetBlendSpace, "Engine")

bool UBlendSpace::GetSamplesFromBlendInput(const FVector& BlendInput, std::vector<FBlendSampleData>& OutSampleDataList) const
{
    OutSampleDataList.clear();
    if (SampleData.empty())
    {
        return false;
    }
    const FVector Position(BlendInput.X, BlendInput.Y, 0.0);
    double Total = 0.0;
    for (size_t Index = 0; Index < SampleData.size(); ++Index)
    {
        const FVector Sample(SampleData[Index].SampleValue.X, SampleData[Index].SampleValue.Y, 0.0);
        const double Distance = (Sample - Position).Size();
        // The inverse square below would divide by zero here, so this sample replaces the weights
        // gathered so far; of several samples at the same point the first wins.
        if (Distance < 1e-6)
        {
            OutSampleDataList.assign(1, {int32(Index), SampleData[Index].Animation, 1.0f});
            return true;
        }
        const double Weight = 1.0 / (Distance * Distance);
        OutSampleDataList.push_back({int32(Index), SampleData[Index].Animation, float(Weight)});
        Total += Weight;
    }
    for (FBlendSampleData& Sample : OutSampleDataList)
    {
        // With samples at X 0 and 300 and an input of 100, the raw weights 1/10000 and 1/40000
        // become 0.8 and 0.2.
        Sample.TotalWeight = float(Sample.TotalWeight / Total);
    }
    // Stable, so samples of equal weight stay in index order.
    std::stable_sort(OutSampleDataList.begin(), OutSampleDataList.end(),
                     [](const FBlendSampleData& A, const FBlendSampleData& B) { return A.TotalWeight > B.TotalWeight; });
    return true;
}
