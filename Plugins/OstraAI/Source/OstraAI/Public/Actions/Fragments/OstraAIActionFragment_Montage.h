#pragma once
// The montage fragments. Each run chooses one montage of the list, purely at random or from a shuffle bag shared by
// every NPC whose fragment lists the same montages, loads it, and plays it from a random "Random_" section at the
// configuration's blend-in and play rate. The body montage holds the action until the montage ends; the
// additional and target montages play once and do not.
#include "Actions/OstraAIActionFragment.h"
#include "Object/SoftObjectPtr.h"

#include <map>

class UAnimMontage;
class UAnimInstance;

QS_ENUM(EOstraAIMontageRandomizationType, uint8, PureRandom = 0, GlobalShuffleBag = 1)

struct FOstraAIActionFragmentInstanceData_Montage : FOstraAIActionFragmentInstanceData
{
    QS_DERIVED_STRUCT(FOstraAIActionFragmentInstanceData_Montage, FOstraAIActionFragmentInstanceData)
    static constexpr int32 NoInstance = -1;
    // Chosen and loaded for this run; none when nothing could be.
    UAnimMontage* Montage = nullptr;
    TWeakObjectPtr<UAnimInstance> AnimInstance;
    int32 MontageInstanceId = NoInstance;
    // Seconds added to the start position.
    float StartOffset = 0.0f;
    bool bNoBlendIn = false;
    float PlayRate = 1.0f;
};

// What a shuffle bag remembers of one montage list.
struct FOstraAIMontageShuffleMemory
{
    std::vector<int32> UsedIndices;
    std::vector<int32> RecentIndices;
    // World seconds.
    float LastPickTime = 0.0f;
};

namespace OstraAIActions
{
// Uniform u in [0, 1] from the shared 15-bit generator.
float RandomUnit();
// min(trunc(u * Count), Count - 1); 0 for an empty count.
int32 RandomIndex(int32 Count);
// The key of a montage list: its paths folded in order.
uint32 HashMontageList(const std::vector<TSoftObjectPtr<UAnimMontage>>& Montages);
// Draws an index of a list of Count montages from the bag's memory at world time Now. Picks within 2 s of each
// other never repeat a montage until all were picked; the bag never comes up empty.
int32 PickFromShuffleBag(FOstraAIMontageShuffleMemory& Memory, int32 Count, float Now);
// The label of a montage list: "x%.2g : " when the rate is not 1, the names within 60 characters, " [+ %d more]".
FString MontageListLabel(const std::vector<TSoftObjectPtr<UAnimMontage>>& Montages, float PlayRateMultiplier);
} // namespace OstraAIActions

struct FOstraAIActionFragment_Montage : FOstraAIActionFragment
{
    OSTRA_AI_FRAGMENT_KIND(FOstraAIActionFragment_Montage, FOstraAIActionFragment)
    bool Collect(UOstraAIActionExecutionContext& Context) const override;
    void InitInstanceData(UOstraAIActionExecutionContext& Context, FInstancedStruct& OutInstanceData) const override;
    bool Start(UOstraAIActionExecutionContext& Context, FOstraAIActionFragmentInstanceData& InstanceData) const override;
    void End(UOstraAIActionExecutionContext& Context, FOstraAIActionFragmentInstanceData& InstanceData) const override;
    void Tick(UOstraAIActionExecutionContext& Context, FOstraAIActionFragmentInstanceData& InstanceData, float DeltaSeconds) const override;
    FString GetNodeLabel() const override { return OstraAIActions::MontageListLabel(Montages, PlayRateMultiplier); }
    FName GetNodeIcon() const override { return FName("OstraGenericTree.Icon.Animation"); }
    FColor GetNodeColor() const override { return FColor{0x3C, 0x4A, 0x59, 255}; }
    // The shuffle bags of this kind, by montage list.
    virtual std::map<uint32, FOstraAIMontageShuffleMemory>& GetShuffleBags() const;

    std::vector<TSoftObjectPtr<UAnimMontage>> Montages;
    float PlayRateMultiplier = 1.0f;
    bool bIgnoreRandomizedPlayrateModifiersFromAIConfig = false;
    EOstraAIMontageRandomizationType MontageRandomizationType = EOstraAIMontageRandomizationType::PureRandom;
};

struct FOstraAIActionFragment_AdditionalMontage : FOstraAIActionFragment
{
    OSTRA_AI_FRAGMENT_KIND(FOstraAIActionFragment_AdditionalMontage, FOstraAIActionFragment)
    bool Collect(UOstraAIActionExecutionContext& Context) const override;
    void InitInstanceData(UOstraAIActionExecutionContext& Context, FInstancedStruct& OutInstanceData) const override;
    bool Start(UOstraAIActionExecutionContext& Context, FOstraAIActionFragmentInstanceData& InstanceData) const override;
    FString GetNodeLabel() const override { return OstraAIActions::MontageListLabel(Montages, PlayRateMultiplier); }
    FName GetNodeIcon() const override { return FName("OstraGenericTree.Icon.Animation"); }
    FColor GetNodeColor() const override { return FColor{0xFF, 0xC0, 0xCB, 255}; }
    // The face's anim instance; the base kind finds none.
    virtual UAnimInstance* GetTargetAnimInstance(UOstraAIActionExecutionContext& Context) const;

    std::vector<TSoftObjectPtr<UAnimMontage>> Montages;
    bool bIsAFaceMontage = false;
    float PlayRateMultiplier = 1.0f;
    EOstraAIMontageRandomizationType MontageRandomizationType = EOstraAIMontageRandomizationType::PureRandom;
};

// Plays Montage on the current target once.
struct FOstraAIActionFragment_TargetMontage : FOstraAIActionFragment
{
    QS_DERIVED_STRUCT(FOstraAIActionFragment_TargetMontage, FOstraAIActionFragment)
    bool Collect(UOstraAIActionExecutionContext& Context) const override;
    bool Start(UOstraAIActionExecutionContext& Context, FOstraAIActionFragmentInstanceData& InstanceData) const override;
    FString GetNodeLabel() const override;
    UAnimMontage* Montage = nullptr;
};

// Plays the exit montage the board kept from the last exit of slow-motion targeting, from its offset.
struct FOstraAIActionFragment_VatsExitMontage_TEMP : FOstraAIActionFragment_Montage
{
    OSTRA_AI_FRAGMENT_KIND(FOstraAIActionFragment_VatsExitMontage_TEMP, FOstraAIActionFragment_Montage)
    bool Collect(UOstraAIActionExecutionContext& Context) const override;
    void InitInstanceData(UOstraAIActionExecutionContext& Context, FInstancedStruct& OutInstanceData) const override;
    FString GetNodeLabel() const override { return "(TEMP) Play VATS Exit Montage"; }
};
