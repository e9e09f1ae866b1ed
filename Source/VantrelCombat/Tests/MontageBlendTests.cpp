// Combat montages blend in by the world's blend-time matrices and start in one of their "Random_" sections.
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/AnimSequence.h"
#include "Animation/CombatAnimMetaData.h"
#include "Animation/SkeletalMeshComponent.h"
#include "CombatBlueprintFunctionLibrary.h"
#include "CombatDoubles.h"
#include "CombatTestFixture.h"
#include "Content/DataTable.h"
#include "Core/Random.h"
#include "Framework/Character.h"
#include "Framework/World.h"
#include "Settings/CombatConfig.h"
#include "VantrelCombatTags.h"

#include <gmock/gmock.h>

#include <set>

namespace
{
class MontageBlendTest : public CombatWorldTest
{
protected:
    // The custom matrix is registered twice, as a soft pointer in the configuration and as a table
    // on the combat system, at the same position in both lists. Both tables start without rows,
    // and each test adds the ones it needs.
    void SetUp() override
    {
        CombatWorldTest::SetUp();
        Global = Matrix();
        Combat()->GlobalBlendTimes = Global;
        Custom = Matrix();
        Config = NewObject<UCombatConfig>(World());
        Config->CustomBlendTimes.push_back(TSoftObjectPtr<UDataTable>(Custom));
        Combat()->CombatConfig = Config;
        Combat()->CustomBlendTimes = {Custom};
        Character = World()->SpawnActor<ACharacter>();
        Anim = NewObject<UAnimInstance>(Character->GetMesh());
        Character->GetMesh()->SetAnimInstance(Anim);
    }
    // The row struct is set before any row is added. A row is named after the animation type that
    // was playing, and its fields hold the blend times into the next type.
    UDataTable* Matrix() const
    {
        auto* Table = NewObject<UDataTable>(World());
        Table->SetRowStruct(FQSBlendTimeMatrixRow::StaticStruct());
        return Table;
    }
    // A montage of the type, 3 s long, with the named sections one second apart.
    UAnimMontage* Montage(const FGameplayTag& Type, std::vector<const char*> Sections = {}) const
    {
        auto* Sequence = NewObject<UAnimSequence>(World());
        Sequence->SequenceLength = 3.0f;
        auto* Made = NewObject<UAnimMontage>(World());
        Made->SlotAnimTracks.push_back(FSlotAnimationTrack{FName("DefaultSlot"), {FAnimSegment{Sequence, 0.0f, 0.0f, 3.0f}}});
        Made->SequenceLength = 3.0f;
        // The section index doubles as its start time in seconds, which later checks rely on. The
        // callers name at most three sections, so each one begins inside the 3 seconds.
        for (size_t Index = 0; Index < Sections.size(); ++Index)
        {
            Made->CompositeSections.push_back({FName(Sections[Index]), float(Index)});
        }
        // An invalid tag leaves the montage without metadata, which is how the tests make an
        // untyped one.
        if (Type.IsValid())
        {
            auto* Meta = NewObject<UCombatAnimMetaData>(Made);
            Meta->AnimationMontageType = Type;
            Made->MetaData.push_back(Meta);
        }
        return Made;
    }
    // Without bCustom an empty soft pointer is passed, so the global matrix alone decides. The
    // result is the montage length, or 0 when nothing was played.
    float Play(UAnimMontage* Played, bool bCustom = true, float StartAt = 0.0f) const
    {
        return UCombatBlueprintFunctionLibrary::PlayMontageWithBlend(Anim, bCustom ? TSoftObjectPtr<UDataTable>(Custom) : TSoftObjectPtr<UDataTable>(),
                                                                     Played, 1.0f, EMontagePlayReturnType::MontageLength, StartAt, true);
    }

    UDataTable* Global = nullptr;
    UDataTable* Custom = nullptr;
    UCombatConfig* Config = nullptr;
    ACharacter* Character = nullptr;
    UAnimInstance* Anim = nullptr;
};
} // namespace

TEST_F(MontageBlendTest, TheBlendInComesFromThePreviousTypesRowWithACustomValueOfZeroOrMoreReplacingIt)
{
    FQSBlendTimeMatrixRow FromNothing;
    FromNothing.Attack = 0.3f;
    FromNothing.Block = 0.2f;
    Global->AddRow(FName("NoAnimation"), FromNothing);
    FQSBlendTimeMatrixRow FromAttack;
    FromAttack.Block = 0.4f;
    FromAttack.Hit = 0.5f;
    Global->AddRow(FName("Attack"), FromAttack);
    // Zero is a real blend time and minus one is not: from Attack, Block drops from 0.4 to 0,
    // while Hit keeps the global 0.5.
    FQSBlendTimeMatrixRow CustomFromAttack;
    CustomFromAttack.Block = 0.0f;
    CustomFromAttack.Hit = -1.0f;
    Custom->AddRow(FName("Attack"), CustomFromAttack);

    struct FCase
    {
        const char* Name;
        FGameplayTag Previous; // empty: nothing plays
        FGameplayTag Next;
        bool bCustom;
        float Expected;
    };
    const FCase Cases[] = {
        {"nothing playing reads the NoAnimation row", FGameplayTag(), TAG_Animation_Attack, true, 0.3f},
        {"a custom 0 replaces the global time", TAG_Animation_Attack, TAG_Animation_Block, true, 0.0f},
        {"without the custom matrix the global time holds", TAG_Animation_Attack, TAG_Animation_Block, false, 0.4f},
        {"a negative custom value is ignored", TAG_Animation_Attack, TAG_Animation_Hit, true, 0.5f},
        {"a previous type without a row cuts at once", TAG_Animation_Hit, TAG_Animation_Block, true, 0.0f},
    };
    for (const FCase& Case : Cases)
    {
        // Stopped without a blend, so that the montage of the case before does not count as the
        // previous animation.
        Anim->Montage_Stop(0.0f);
        if (Case.Previous.IsValid())
        {
            Anim->Montage_Play(Montage(Case.Previous));
        }
        UAnimMontage* Next = Montage(Case.Next);
        // Both values differ from what any case expects, so a blend time or an alpha that was left
        // alone shows up. A missing row has to give 0, not this 0.9.
        Next->BlendIn = FAlphaBlend(0.9f);
        Next->BlendIn.SetAlpha(0.5f);
        EXPECT_GT(Play(Next, Case.bCustom), 0.0f) << Case.Name;
        EXPECT_FLOAT_EQ(Next->BlendIn.GetBlendTime(), Case.Expected) << Case.Name;
        EXPECT_EQ(Next->BlendIn.GetBlendOption(), EAlphaBlendOption::HermiteCubic) << Case.Name;
        EXPECT_EQ(int(EAlphaBlendOption::HermiteCubic), 2);
        EXPECT_EQ(Next->BlendIn.GetAlpha(), 0.0f) << Case.Name << ": the blend starts over";
    }
}

TEST_F(MontageBlendTest, AMontageWithoutTypeKeepsItsBlendInUnlessItsMetaNamesACustomBlend)
{
    FQSBlendTimeMatrixRow FromNothing;
    FromNothing.Attack = 0.3f;
    Global->AddRow(FName("NoAnimation"), FromNothing);
    // The NoAnimation row exists, yet a montage without a type has no field to read in it, so the
    // time and the linear option stay.
    UAnimMontage* Untyped = Montage(FGameplayTag());
    Untyped->BlendIn = FAlphaBlend(0.9f);
    Play(Untyped);
    EXPECT_FLOAT_EQ(Untyped->BlendIn.GetBlendTime(), 0.9f);
    EXPECT_EQ(Untyped->BlendIn.GetBlendOption(), EAlphaBlendOption::Linear);

    // A custom blend for the previous type replaces the whole blend-in, matrix time included.
    UAnimMontage* Attack = Montage(TAG_Animation_Attack);
    FAlphaBlend Own(0.05f);
    Own.SetBlendOption(EAlphaBlendOption::Cubic);
    // With nothing playing, the previous type is the NoAnimation tag, so that is the key looked
    // up. The matrix would have given 0.3 with a hermite curve.
    Cast<UCombatAnimMetaData>(Attack->MetaData[0])->CustomBlendPerPreviousAnimation[TAG_Animation_NoAnimation] = Own;
    // The untyped montage still plays and has to go, or it would be the previous animation.
    Anim->Montage_Stop(0.0f);
    Play(Attack);
    EXPECT_FLOAT_EQ(Attack->BlendIn.GetBlendTime(), 0.05f);
    EXPECT_EQ(Attack->BlendIn.GetBlendOption(), EAlphaBlendOption::Cubic);
    // Without an anim instance the call plays nothing and returns 0.
    EXPECT_EQ(UCombatBlueprintFunctionLibrary::PlayMontageWithBlend(nullptr, {}, Attack, 1.0f, EMontagePlayReturnType::MontageLength, 0.0f, true), 0.0f);
}

TEST_F(MontageBlendTest, AMontageStartsInOneOfItsRandomSectionsAndASingleSectionAtTheGivenTime)
{
    // The seed makes the twenty draws repeatable. The prefix matches in either case, so "random_A"
    // is a candidate and "Intro" is not.
    FMath::SRand(7);
    UAnimMontage* Sectioned = Montage(TAG_Animation_Attack, {"Intro", "random_A", "Random_B"});
    std::set<float> Starts;
    for (int32 Round = 0; Round < 20; ++Round)
    {
        Anim->Montage_Stop(0.0f);
        Play(Sectioned, true, 0.25f);
        Starts.insert(Anim->Montage_GetPosition(Sectioned));
    }
    // The sections begin at 1 s and 2 s; the requested offset is added.
    EXPECT_THAT(Starts, testing::ElementsAre(1.25f, 2.25f));

    // The only section begins at 0 s, so the position is the requested time itself.
    UAnimMontage* Single = Montage(TAG_Animation_Attack, {"Random_Only"});
    Anim->Montage_Stop(0.0f);
    Play(Single, true, 0.5f);
    EXPECT_EQ(Anim->Montage_GetPosition(Single), 0.5f);
}

TEST_F(MontageBlendTest, ThePlayersRandomSectionsComeInFairRoundsThroughItsHistory)
{
    // The history is kept on the player's combat component, so the character needs one for the
    // rounds to be fair.
    auto* History = Cast<UPlayerCombatComponent>(Character->AddComponentByClass(UTestPlayerCombat::StaticClass()));
    UAnimMontage* Sectioned = Montage(TAG_Animation_Attack, {"Random_A", "Random_B", "Random_C"});
    for (uint32 Seed = 1; Seed < 30; ++Seed)
    {
        // The record is read as a copy and has to be written back. Only the used sections are
        // cleared, so the last index carries over from the seed before.
        FMath::SRand(Seed);
        { auto Record = History->GetSectionHistory(); Record.Used.clear(); History->SetSectionHistory(Record); }
        std::vector<float> Starts;
        for (int32 Round = 0; Round < 4; ++Round)
        {
            Anim->Montage_Stop(0.0f);
            Play(Sectioned);
            Starts.push_back(Anim->Montage_GetPosition(Sectioned));
        }
        // The first three starts must be a permutation of the three sections. The fourth opens a
        // new round and may be any section but the one just played.
        EXPECT_EQ(std::set<float>(Starts.begin(), Starts.begin() + 3), (std::set<float>{0.0f, 1.0f, 2.0f})) << Seed;
        EXPECT_NE(Starts[3], Starts[2]) << Seed;
        // Sections lie one second apart from 0, so a start position in seconds equals the
        // section's index.
        EXPECT_EQ(float(History->GetSectionHistory().LastIndex), Starts[3]) << "section indices, not positions among the candidates";
    }
}
