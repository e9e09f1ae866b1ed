#pragma once
// A blend space: animation samples placed on one or two axes; a blend position weights the samples around it.
// Nothing is drawn; the weighted samples are what graph helpers read.
//
//   {"Class": "BlendSpace", "SampleData": [{"Animation": "/Game/A_Walk", "SampleValue": [0, 0, 0]},
//    {"Animation": "/Game/A_Run", "SampleValue": [300, 0, 0]}]}
#include "Animation/AnimSequence.h"

#include <vector>

struct FBlendSample
{
    QS_STRUCT(FBlendSample)
    UAnimSequence* Animation = nullptr;
    // Position on the axes (Z unused).
    FVector SampleValue;
};

struct FBlendSampleData
{
    int32 SampleDataIndex = INDEX_NONE;
    UAnimSequence* Animation = nullptr;
    float TotalWeight = 0.0f;
};

class UBlendSpace : public UObject
{
    QS_CLASS(UBlendSpace, UObject)
public:
    std::vector<FBlendSample> SampleData;

    // The samples weighted at the position (weights sum to 1), heaviest first: inverse-distance weights, a sample
    // at the position taking everything. False for a space without samples.
    bool GetSamplesFromBlendInput(const FVector& BlendInput, std::vector<FBlendSampleData>& OutSampleDataList) const;
};

// A blend space of additive aim poses, addressed by yaw and pitch.
class UAimOffsetBlendSpace : public UBlendSpace
{
    QS_CLASS(UAimOffsetBlendSpace, UBlendSpace)
};
