/*
 * Chooses, plays and follows the animation montages of an action. InitInstanceData picks a montage
 * from the list and loads it into the run's record, and Start plays it. A body montage stays
 * running until its instance ends, and Tick scales its rate by the hit-stop value on the board.
 * Additional and target montages are started and then left alone. Shuffle memory is static and
 * shared by lists with the same hash, while the memory of random sections lives on each
 * character's board.
 */
#include "Actions/Fragments/OstraAIActionFragment_Montage.h"
#include "Actions/OstraAIActionExecutionContext.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Core/Hash.h"
#include "Core/Log.h"
#include "Core/Random.h"
#include "Core/StringUtils.h"
#include "Framework/Actor.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraAIBoard.h"
#include "OstraAIPayloads.h"
#include "OstraAIConfig.h"
#include "OstraAIConsoleVariables.h"
#include "OstraAIDef.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_STRUCT(FOstraAIActionFragmentInstanceData_Montage, "OstraAI", [](auto& S) { QS_PROPERTY(S, Montage); })
QS_IMPLEMENT_STRUCT(FOstraAIActionFragment_Montage, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Montages);
    QS_PROPERTY(S, PlayRateMultiplier);
    QS_PROPERTY(S, bIgnoreRandomizedPlayrateModifiersFromAIConfig);
    QS_PROPERTY(S, MontageRandomizationType);
})
QS_IMPLEMENT_STRUCT(FOstraAIActionFragment_AdditionalMontage, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Montages);
    QS_PROPERTY(S, bIsAFaceMontage);
    QS_PROPERTY(S, PlayRateMultiplier);
    QS_PROPERTY(S, MontageRandomizationType);
})
QS_IMPLEMENT_STRUCT(FOstraAIActionFragment_TargetMontage, "OstraAI", [](auto& S) { QS_PROPERTY(S, Montage); })

// --- choice ---

float OstraAIActions::RandomUnit() { return float(FMath::Rand() & 0x7FFF) * 3.0518509e-05f; }

// RandomUnit includes 1.0, reached at its highest draw of 32767, so the result must be clamped:
// with a Count of 4 that draw gives 4, which becomes 3. A Count of 0 also returns 0, so callers
// have to check the index against the list before using it.
int32 OstraAIActions::RandomIndex(int32 Count)
{
    if (Count <= 0)
    {
        return 0;
    }
    return std::min(int32(std::trunc(RandomUnit() * float(Count))), Count - 1);
}

// Builds the key of a shuffle bag from the paths of the montages, without loading them. Fragments
// that hold the same list in the same order get the same key and so share one bag. The hashes are
// folded in list order, which makes the order part of the key.
uint32 OstraAIActions::HashMontageList(const std::vector<TSoftObjectPtr<UAnimMontage>>& Montages)
{
    const auto HashText = [](std::string_view Text) { return uint32(XXH3Hash64(Text.data(), Text.size())); };
    uint32 Value = 0;
    for (const TSoftObjectPtr<UAnimMontage>& Montage : Montages)
    {
        const FString& Path = Montage.ToSoftObjectPath().ToString();
        // The part after the colon, if there is one, is lower-cased before hashing, so its case
        // does not change the key.
        const size_t SubPathAt = Path.find(':');
        const FString SubPath = SubPathAt == FString::npos ? FString() : QS::ToLower(std::string_view(Path).substr(SubPathAt + 1));
        const uint32 Hash = HashCombineFast(HashCombineFast(HashText(Montage.GetLongPackageName()), HashText(Montage.GetAssetName())), HashText(SubPath));
        Value = HashCombineFast(Value, Hash);
    }
    return Value;
}

// Draws an index that is in neither list of the memory. UsedIndices is the current bag and is
// emptied when nothing is left to draw; RecentIndices holds the draws of the current burst and
// prevents a repeat across two bags. A list of one entry or none returns 0 and leaves the memory
// untouched.
int32 OstraAIActions::PickFromShuffleBag(FOstraAIMontageShuffleMemory& Memory, int32 Count, float Now)
{
    if (Count <= 1)
    {
        return 0;
    }
    const auto Holds = [](const std::vector<int32>& List, int32 Index) { return std::find(List.begin(), List.end(), Index) != List.end(); };
    // A pause of more than two seconds makes earlier draws no longer recent. The absolute value
    // covers a clock that went back: the bags are static and outlive a world, so a last pick at
    // 500 and a Now of 3 must also clear the list.
    if (std::abs(Now - Memory.LastPickTime) > 2.0f)
    {
        Memory.RecentIndices.clear();
    }
    std::vector<int32> Candidates;
    for (int32 Index = 0; Index < Count; ++Index)
    {
        if (!Holds(Memory.UsedIndices, Index) && !Holds(Memory.RecentIndices, Index))
        {
            Candidates.push_back(Index);
        }
    }
    // With three montages, draws of 0 and 1, a pause, then 2 leave all three used but only 2
    // recent, so the new bag offers 0 and 1. If all three came in one burst, the recent list is
    // full and is cleared first; otherwise no candidate would remain.
    if (Candidates.empty())
    {
        // A new bag: it still avoids the montages drawn lately unless every one was.
        if (int32(Memory.RecentIndices.size()) >= Count)
        {
            Memory.RecentIndices.clear();
        }
        for (int32 Index = 0; Index < Count; ++Index)
        {
            std::erase(Memory.UsedIndices, Index);
            if (!Holds(Memory.RecentIndices, Index))
            {
                Candidates.push_back(Index);
            }
        }
    }
    const int32 Pick = Candidates.empty() ? 0 : Candidates[size_t(RandomIndex(int32(Candidates.size())))];
    // The pick goes into both lists but not twice into one, which the size test on RecentIndices
    // relies on.
    for (std::vector<int32>* List : {&Memory.UsedIndices, &Memory.RecentIndices})
    {
        if (!Holds(*List, Pick))
        {
            List->push_back(Pick);
        }
    }
    // The time moves on with each draw, so a series of draws less than two seconds apart counts as
    // one burst however long it lasts.
    Memory.LastPickTime = Now;
    return Pick;
}

// Makes a short label of asset names, led by the rate when it is not 1, such as "x1.5 : ". Null
// entries are left out of both the names and the count of the rest.
FString OstraAIActions::MontageListLabel(const std::vector<TSoftObjectPtr<UAnimMontage>>& Montages, float PlayRateMultiplier)
{
    FString Label = PlayRateMultiplier != 1.0f ? QS::Printf("x%.2g : ", double(PlayRateMultiplier)) : FString();
    std::vector<FString> Names;
    for (const TSoftObjectPtr<UAnimMontage>& Montage : Montages)
    {
        if (!Montage.IsNull())
        {
            Names.push_back(Montage.GetAssetName());
        }
    }
    for (size_t Index = 0; Index < Names.size(); ++Index)
    {
        // Names are added while the text stays within 60 characters. After a first name of 40, the
        // label is 42 long with its separator, so a second of 30 no longer fits: the separator is
        // cut and " [+ 1 more]" follows. That suffix is not counted in the limit.
        if (Label.size() + Names[Index].size() > 60)
        {
            if (Label.ends_with(", "))
            {
                Label.resize(Label.size() - 2);
            }
            return Label + QS::Printf(" [+ %d more]", int32(Names.size() - Index));
        }
        Label += Names[Index];
        if (Index + 1 < Names.size())
        {
            Label += ", ";
        }
    }
    return Label;
}

namespace
{
float WorldSeconds(const UOstraAIActionExecutionContext& Context)
{
    const UOstraAIStub* Stub = Context.GetAIStub();
    const UWorld* World = Stub ? Stub->GetWorld() : nullptr;
    // Without a world the clock reads 0, so a shuffle draw still works but sees no time passing
    // between such calls.
    return World ? float(World->GetTimeSeconds()) : 0.0f;
}

// The record of one run with the montage chosen from the list and loaded.
void ChooseMontage(UOstraAIActionExecutionContext& Context, const std::vector<TSoftObjectPtr<UAnimMontage>>& Montages,
                   EOstraAIMontageRandomizationType Randomization, std::map<uint32, FOstraAIMontageShuffleMemory>& Bags, FInstancedStruct& Out)
{
    // The record is made before anything can fail, so Start can cast it in every case. A montage
    // that was not chosen or not loaded shows as a null Montage, which Start tests.
    auto& Data = Out.InitializeAs<FOstraAIActionFragmentInstanceData_Montage>();
    const int32 Count = int32(Montages.size());
    int32 Index = 0;
    // A shuffle list of one entry keeps index 0 and makes no bag. Any other randomization type
    // draws independently, so the same montage may come twice in a row.
    if (Randomization == EOstraAIMontageRandomizationType::GlobalShuffleBag && Count > 1)
    {
        Index = OstraAIActions::PickFromShuffleBag(Bags[OstraAIActions::HashMontageList(Montages)], Count, WorldSeconds(Context));
    }
    else if (Randomization != EOstraAIMontageRandomizationType::GlobalShuffleBag)
    {
        Index = OstraAIActions::RandomIndex(Count);
    }
    // This catches an empty list, where index 0 is not below a Count of 0, and an entry left
    // unset. Neither is logged, unlike a montage that is set but fails to load.
    if (Index >= Count || Montages[size_t(Index)].IsNull())
    {
        return;
    }
    // Loaded now: a montage resolved only when already loaded would quietly play nothing.
    Data.Montage = Montages[size_t(Index)].LoadSynchronous();
    if (!Data.Montage)
    {
        QS_LOG(LogOstraAI, Warning, "Cannot load montage (NOT COOKED?): %s", Montages[size_t(Index)].ToSoftObjectPath().ToString().c_str());
    }
}

UAnimInstance* BodyAnimInstance(const UOstraAIActionExecutionContext& Context)
{
    const UOstraAIStub* Stub = Context.GetAIStub();
    const AActor* Actor = Stub ? Stub->GetActor() : nullptr;
    const USkeletalMeshComponent* Mesh = Actor ? Actor->FindComponentByClass<USkeletalMeshComponent>() : nullptr;
    return Mesh ? Mesh->GetAnimInstance() : nullptr;
}

// The start of a "Random_" section (any case) of a montage of several sections, drawn without repetition through the
// board's memory of the montage; 0 when there is none.
float RandomSectionStart(const UAnimMontage& Montage, UOstraAIBoard* Board)
{
    if (Montage.GetNumSections() <= 1)
    {
        return 0.0f;
    }
    std::vector<int32> Sections;
    for (int32 Index = 0; Index < Montage.GetNumSections(); ++Index)
    {
        // The section names are matched without regard to case, and the indices kept are those of
        // the montage itself, so they can be handed to GetSectionStartAndEndTime directly.
        if (QS::StartsWith(Montage.GetSectionName(Index).ToString(), "Random_", true))
        {
            Sections.push_back(Index);
        }
    }
    if (Sections.empty())
    {
        return 0.0f;
    }
    int32 Section = Sections.front();
    if (Board)
    {
        // The memory is kept per montage name on the board, so one character's draws do not affect
        // another's. With sections 1, 3 and 4 and a memory of 1 and 4, section 3 is next; the call
        // after that finds none left, clears the memory and plays 1. Without a board, the first
        // random section is used each time.
        std::vector<int32>& Used = Board->UsedRandomMontageMap[FName(Montage.GetName())];
        std::vector<int32> Remaining;
        std::copy_if(Sections.begin(), Sections.end(), std::back_inserter(Remaining),
                     [&Used](int32 Index) { return std::find(Used.begin(), Used.end(), Index) == Used.end(); });
        if (Remaining.empty())
        {
            // Every section was used: the list starts over from its first entry.
            Used.clear();
        }
        else
        {
            Section = Remaining[size_t(OstraAIActions::RandomIndex(int32(Remaining.size())))];
        }
        // Also recorded after a restart, so the first section counts as used in the new round.
        Used.push_back(Section);
    }
    float Start = 0.0f;
    float End = 0.0f;
    Montage.GetSectionStartAndEndTime(Section, Start, End);
    return Start;
}

// The playing instance of the montage: blend target not zero, smallest position.
FAnimMontageInstance* FindStartedInstance(UAnimInstance& Anim, const UAnimMontage* Montage)
{
    const FAnimMontageInstance* Best = nullptr;
    Anim.ForEachMontageInstance([&Best, Montage](const FAnimMontageInstance& Instance) {
        // An older copy of the same montage that is blending out has a desired weight of 0 and is
        // passed over. Among those left, the smallest position is taken as the one just started.
        if (Instance.GetMontage() == Montage && Instance.GetDesiredWeight() != 0.0f && (!Best || Instance.GetPosition() < Best->GetPosition()))
        {
            Best = &Instance;
        }
    });
    // Visited without a list; the caller changes the instance, found again by its id.
    return Best ? Anim.GetMontageInstanceForID(Best->GetInstanceID()) : nullptr;
}
} // namespace

// --- body montage ---

std::map<uint32, FOstraAIMontageShuffleMemory>& FOstraAIActionFragment_Montage::GetShuffleBags() const
{
    // One map serves all users of this function for the life of the process, so two characters
    // with the same montage list draw from the same bag and avoid repeating each other.
    static std::map<uint32, FOstraAIMontageShuffleMemory> Bags;
    return Bags;
}

bool FOstraAIActionFragment_Montage::Collect(UOstraAIActionExecutionContext& Context) const
{
    // An empty list is neither collected nor allowed to complete the branch. The walk does not go
    // below this fragment in either case.
    if (!Montages.empty())
    {
        Context.CollectFragment(*this);
        Context.MarkBranchComplete();
    }
    return false;
}

void FOstraAIActionFragment_Montage::InitInstanceData(UOstraAIActionExecutionContext& Context, FInstancedStruct& OutInstanceData) const
{
    // The draw happens here and not in Start, so the shuffle memory moves on even if the montage
    // is not played in the end.
    ChooseMontage(Context, Montages, MontageRandomizationType, GetShuffleBags(), OutInstanceData);
}

// Works out blend time, rate and start position, plays the montage and ties the record to the new
// instance by id. Without a loaded montage or a body anim instance it returns false, and the
// action does not wait for an animation.
bool FOstraAIActionFragment_Montage::Start(UOstraAIActionExecutionContext& Context, FOstraAIActionFragmentInstanceData& InstanceData) const
{
    auto& Data = static_cast<FOstraAIActionFragmentInstanceData_Montage&>(InstanceData);
    UAnimInstance* Anim = Data.Montage ? BodyAnimInstance(Context) : nullptr;
    if (!Anim)
    {
        return false;
    }
    UOstraAIStub* Stub = Context.GetAIStub();
    UOstraAIBoard* Board = Stub ? Stub->GetAIBoard() : nullptr;
    const UOstraAIDef* Definition = Stub ? Stub->GetAIDefinition() : nullptr;
    const UOstraAIConfig* Config = Definition ? Definition->GetAIConfig() : nullptr;
    float BlendIn = Data.Montage->GetDefaultBlendInTime();
    float Rate = 1.0f;
    if (Config)
    {
        // The blend time depends on the montage active now, so it must be read before the play
        // call below replaces that montage.
        BlendIn = Config->GetBlendTime(Data.Montage, Anim->GetCurrentActiveMontage(), Stub);
        Rate = Config->GetMontagePlayRate(Anim, Data.Montage, Stub);
        const auto Range = Config->RandomPlayrateModifiersPerActionType.find(Context.GetActionTag());
        const bool bHelper = Board && Board->HasTicketOfType(TAG_OstraAI_Ticket_Helper);
        // The random factor is skipped for a character holding a helper ticket, for a fragment
        // that opts out and for an action type without a range. With bounds of 0.9 and 1.1, a draw
        // of 0.25 gives 0.95, which multiplies the rate from the config.
        if (!bHelper && !bIgnoreRandomizedPlayrateModifiersFromAIConfig && Range != Config->RandomPlayrateModifiersPerActionType.end())
        {
            const float Lower = Range->second.LowerBound.Value;
            const float Upper = Range->second.UpperBound.Value;
            Rate *= Lower + OstraAIActions::RandomUnit() * (Upper - Lower);
        }
    }
    const float BlendTime = !Data.bNoBlendIn && BlendIn > 0.0f ? BlendIn : 0.0f;
    // The offset counts from the chosen section, not from the start of the montage: a section at
    // 2.0 with an offset of 0.5 starts at 2.5 seconds.
    const float StartPosition = RandomSectionStart(*Data.Montage, Board) + Data.StartOffset;
    // This is the rate without hit stop. Tick multiplies it afresh each time, so it must not be
    // overwritten with a slowed value.
    Data.PlayRate = Rate * PlayRateMultiplier;
    Data.AnimInstance = Anim;
    // The last argument stops the other montages, so the body montage takes over from the one
    // before it.
    Anim->Montage_PlayWithBlendIn(Data.Montage, FAlphaBlend(BlendTime), Data.PlayRate, EMontagePlayReturnType::MontageLength, StartPosition, true);
    if (Board)
    {
        // Clears a rate left by an earlier hit stop, which Tick could otherwise apply to the new
        // montage.
        Board->CurrentHitStopPlayRate = 1.0f;
    }
    if (FAnimMontageInstance* Instance = FindStartedInstance(*Anim, Data.Montage))
    {
        Data.MontageInstanceId = Instance->GetInstanceID();
        // By the instance's id, not the record: the record may be gone by the time a late end arrives.
        const int32 InstanceId = Data.MontageInstanceId;
        // The weak binding covers a context that was destroyed, and the IsEnded test one that
        // still exists but has finished its action. If no running record has the id, the late end
        // is ignored.
        Instance->OnMontageEnded = FOnMontageEnded::CreateWeakLambda(&Context, [&Context, InstanceId](UAnimMontage*, bool) {
            if (Context.IsEnded())
            {
                return;
            }
            for (FOstraAIActionFragmentInstanceData* Running : Context.GetRunning())
            {
                if (Running->Fragment->IsA(FOstraAIActionFragment_Montage::StaticStruct()))
                {
                    auto* Record = static_cast<FOstraAIActionFragmentInstanceData_Montage*>(Running);
                    if (Record->MontageInstanceId == InstanceId)
                    {
                        // The id is cleared along with the finish, so Tick and End no longer look
                        // for an instance that is gone.
                        Record->MontageInstanceId = FOstraAIActionFragmentInstanceData_Montage::NoInstance;
                        Record->MarkFinished();
                    }
                }
            }
        });
    }
    else
    {
        QS_LOG(LogOstraAI, Warning, "<ANIMATION> ERROR - No playing Montage Instance for: %s", Data.Montage->GetName().c_str());
    }
    if (UOstraAISubsystem* AI = Stub ? UOstraAISubsystem::Get() : nullptr)
    {
        AI->SendEvent(Stub, TAG_OstraAI_Event_MontageStarted, FInstancedStruct());
    }
    // Ticking is needed for the hit stop alone; the end of the montage arrives through the
    // delegate.
    Context.AddToTickList(Data);
    return true;
}

void FOstraAIActionFragment_Montage::Tick(UOstraAIActionExecutionContext& Context, FOstraAIActionFragmentInstanceData& InstanceData, float DeltaSeconds) const
{
    auto& Data = static_cast<FOstraAIActionFragmentInstanceData_Montage&>(InstanceData);
    const UOstraAIStub* Stub = Context.GetAIStub();
    const UOstraAIBoard* Board = Stub ? Stub->GetAIBoard() : nullptr;
    UAnimInstance* Anim = Data.AnimInstance.Get();
    // Hit stop applies only to the action that started it. The validity test matters because two
    // empty tags would compare equal, and a board without any hit stop would then match an action
    // without a tag.
    if (!Board || !Anim || !Context.GetActionTag().IsValid() || Context.GetActionTag() != Board->CurrentHitStopActionTag ||
        Data.MontageInstanceId == FOstraAIActionFragmentInstanceData_Montage::NoInstance)
    {
        return;
    }
    if (FAnimMontageInstance* Instance = Anim->GetMontageInstanceForID(Data.MontageInstanceId); Instance && Instance->IsActive())
    {
        // The rate is assigned from the stored base, so it does not shrink from tick to tick: a
        // base of 0.8 at a hit-stop rate of 0.1 runs at 0.08 and returns to 0.8 when the curve is
        // back at 1.
        Instance->PlayRate = Board->CurrentHitStopPlayRate * Data.PlayRate;
    }
}

// Detaches the record from the instance but does not stop the montage, which plays on until it
// ends or another replaces it. An id already cleared means that the montage ended first and there
// is nothing to unbind.
void FOstraAIActionFragment_Montage::End(UOstraAIActionExecutionContext& Context, FOstraAIActionFragmentInstanceData& InstanceData) const
{
    auto& Data = static_cast<FOstraAIActionFragmentInstanceData_Montage&>(InstanceData);
    UAnimInstance* Anim = Data.AnimInstance.Get();
    if (!Anim || Data.MontageInstanceId == FOstraAIActionFragmentInstanceData_Montage::NoInstance)
    {
        return;
    }
    if (FAnimMontageInstance* Instance = Anim->GetMontageInstanceForID(Data.MontageInstanceId))
    {
        Instance->OnMontageEnded.Unbind();
    }
}

// --- additional and target montages ---

bool FOstraAIActionFragment_AdditionalMontage::Collect(UOstraAIActionExecutionContext& Context) const
{
    // The branch is not marked complete, since this montage comes in addition to the body montage
    // and does not take its place.
    if (!Montages.empty())
    {
        Context.CollectFragment(*this);
    }
    return false;
}

void FOstraAIActionFragment_AdditionalMontage::InitInstanceData(UOstraAIActionExecutionContext& Context, FInstancedStruct& OutInstanceData) const
{
    // Separate from the bags of the body montage, so the same list used in both places does not
    // use up the other's draws.
    static std::map<uint32, FOstraAIMontageShuffleMemory> Bags;
    ChooseMontage(Context, Montages, MontageRandomizationType, Bags, OutInstanceData);
}

UAnimInstance* FOstraAIActionFragment_AdditionalMontage::GetTargetAnimInstance(UOstraAIActionExecutionContext& Context) const
{
    // With no anim instance for a face montage, Start returns before playing anything.
    return bIsAFaceMontage ? nullptr : BodyAnimInstance(Context);
}

bool FOstraAIActionFragment_AdditionalMontage::Start(UOstraAIActionExecutionContext& Context, FOstraAIActionFragmentInstanceData& InstanceData) const
{
    auto& Data = static_cast<FOstraAIActionFragmentInstanceData_Montage&>(InstanceData);
    UAnimInstance* Anim = Data.Montage ? GetTargetAnimInstance(Context) : nullptr;
    if (!Anim)
    {
        return false;
    }
    UOstraAIStub* Stub = Context.GetAIStub();
    const UOstraAIBoard* Board = Stub ? Stub->GetAIBoard() : nullptr;
    const UOstraAIDef* Definition = Stub ? Stub->GetAIDefinition() : nullptr;
    const UOstraAIConfig* Config = Definition ? Definition->GetAIConfig() : nullptr;
    const bool bHelper = Board && Board->HasTicketOfType(TAG_OstraAI_Ticket_Helper);
    // A helper plays at rate 1 here, apart from the multiplier. This differs from the body
    // montage, where a helper skips the random factor but still gets the rate from the config.
    const float Rate = Config && !bHelper ? Config->GetMontagePlayRate(Anim, Data.Montage, Stub) : 1.0f;
    // The last argument leaves other montages running, so the body montage is not cut off. No
    // instance id is kept, so this montage neither follows the hit stop nor holds the action open.
    Anim->Montage_Play(Data.Montage, Rate * PlayRateMultiplier, EMontagePlayReturnType::MontageLength, 0.0f, false);
    return false;
}

bool FOstraAIActionFragment_TargetMontage::Collect(UOstraAIActionExecutionContext& Context) const
{
    if (Montage)
    {
        Context.CollectFragment(*this);
    }
    return false;
}

// Plays the montage on the body of the board's current target, at normal rate. If the target, its
// actor, its mesh or the montage is missing, nothing is played and nothing is logged.
bool FOstraAIActionFragment_TargetMontage::Start(UOstraAIActionExecutionContext& Context, FOstraAIActionFragmentInstanceData& InstanceData) const
{
    const UOstraAIStub* Stub = Context.GetAIStub();
    const UOstraAIBoard* Board = Stub ? Stub->GetAIBoard() : nullptr;
    const UOstraAIStub* Target = Board ? Board->GetTarget() : nullptr;
    const AActor* Actor = Target ? Target->GetActor() : nullptr;
    const USkeletalMeshComponent* Mesh = Actor ? Actor->FindComponentByClass<USkeletalMeshComponent>() : nullptr;
    if (UAnimInstance* Anim = Mesh && Montage ? Mesh->GetAnimInstance() : nullptr)
    {
        Anim->Montage_Play(Montage, 1.0f);
    }
    return false;
}

FString FOstraAIActionFragment_TargetMontage::GetNodeLabel() const
{
    return Montage ? "Target Montage: " + Montage->GetName() : FString("MISSING TARGET MONTAGE");
}

// --- exit of slow-motion targeting ---

QS_IMPLEMENT_STRUCT(FOstraAIActionFragment_VatsExitMontage_TEMP, "OstraAI")

bool FOstraAIActionFragment_VatsExitMontage_TEMP::Collect(UOstraAIActionExecutionContext& Context) const
{
    // Collected without a condition: whether there is an exit montage is found out only when the
    // record is made.
    Context.CollectFragment(*this);
    Context.MarkBranchComplete();
    return false;
}

void FOstraAIActionFragment_VatsExitMontage_TEMP::InitInstanceData(UOstraAIActionExecutionContext& Context, FInstancedStruct& OutInstanceData) const
{
    // Uses the same record as the body montage but takes the montage from the last exit event on
    // the board, without a random choice. If the board has no such payload, Montage stays null.
    auto& Data = OutInstanceData.InitializeAs<FOstraAIActionFragmentInstanceData_Montage>();
    const UOstraAIStub* Stub = Context.GetAIStub();
    const UOstraAIBoard* Board = Stub ? Stub->GetAIBoard() : nullptr;
    if (const FOstraAI_ExitedVats_Payload* Exit = Board ? Board->GetRecentEvents().ExitedVats.Payload.GetPtr<FOstraAI_ExitedVats_Payload>() : nullptr)
    {
        Data.Montage = Exit->ExitMontage.Get();
        // FOstraAIActionFragment_Montage::Start reads these two fields: an offset of 0.4 in a
        // montage without random sections starts it at 0.4 seconds, and bNoBlendIn forces a blend
        // time of 0 whatever the config says.
        Data.StartOffset = Exit->StartTimeOffset;
        Data.bNoBlendIn = Exit->bBlendInstant;
    }
}
