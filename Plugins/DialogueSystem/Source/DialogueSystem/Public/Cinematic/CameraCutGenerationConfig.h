#pragma once
// How the sequence generation tools cut a dialogue's camera shots: the shots at the start, middle and end of a
// response and on choices. Authoring data: the running game only carries it with the dialogues.
#include "Content/DataAsset.h"

#include <vector>

QS_ENUM(ECameraShot, uint8, None = 0, Wide = 1, Full = 2, Side = 3, Mid = 4, Ots = 5, Mfs = 6, Mcu = 7, Cu = 8, Custom1 = 9, Custom2 = 10)
QS_ENUM(ECutRepetitionMode, uint8, PingPong = 0, Loop = 1, Stay = 2, NoRepetition = 3)

struct FResponseCameraCutDefinition
{
    QS_STRUCT(FResponseCameraCutDefinition)
    ECameraShot Shot = ECameraShot::None;
    int32 Repetitions = 0;
};

struct FResponseCameraCutsDefinitionSet
{
    QS_STRUCT(FResponseCameraCutsDefinitionSet)
    std::vector<FResponseCameraCutDefinition> CutDefinitions;
    ECutRepetitionMode RepetitionMode = ECutRepetitionMode::PingPong;
};

struct FChoiceCameraCutDefinition
{
    QS_STRUCT(FChoiceCameraCutDefinition)
    ECameraShot Shot = ECameraShot::None;
    // Seconds.
    float Duration = 0.0f;
};

class UCameraCutGenerationConfig : public UDataAsset
{
    QS_CLASS(UCameraCutGenerationConfig, UDataAsset)
public:
    FResponseCameraCutsDefinitionSet StartCutDefinitionSet;
    std::vector<FResponseCameraCutsDefinitionSet> MiddleCutDefinitionSet;
    FResponseCameraCutsDefinitionSet EndCutDefinitionSet;
    bool bMatchChoiceShotWithPrecedingNodes = false;
    bool bMatchChoiceShotWithFollowingNodes = false;
    std::vector<FChoiceCameraCutDefinition> ChoiceCutDefinitions;
};
