/*
 * Turns the idle sections of a sequence into animation parameters on cinematic characters. Each
 * section's template adds an entry to one accumulator token shared by the frame; when executed,
 * that token groups the entries by idle type and binding, ranks them by easing and hands the top
 * two to the matching anim instance. The instance written is remembered in persistent data, so
 * that tear-down can remove the parameters for the idle types that end with their section.
 * Sections that carry their animation in a payload struct get it moved to the common sequence
 * property on load.
 */
#include "MovieScene/MovieSceneCinematicIdleTrack.h"
#include "Animation/AnimSequence.h"
#include "Cinematic/CinematicAnimInstance.h"
#include "Cinematic/CinematicCharacter.h"
#include "Cinematics/MovieSceneEvaluation.h"
#include "Object/ClassRegistration.h"
#include "Object/WeakObjectPtr.h"

#include <algorithm>
#include <map>

QS_IMPLEMENT_ABSTRACT_CLASS(UMovieSceneCinematicIdleSection, "DialogueSystem", [](auto& C) { QS_PROPERTY(C, IdleSequence); })
QS_IMPLEMENT_ABSTRACT_CLASS(UMovieSceneCinematicIdleTrack, "DialogueSystem")
QS_IMPLEMENT_STRUCT(FAnimationPayloadSectionData, "DialogueSystem", [](auto& S) { QS_PROPERTY(S, Animation); })
QS_IMPLEMENT_CLASS(UMovieSceneAnimationPayloadSection, "DialogueSystem", [](auto& C) {
    QS_PROPERTY(C, AnimationPayloadData);
    QS_PROPERTY(C, bAnimationPayloadDataTransferred);
})
QS_IMPLEMENT_CLASS(UMovieSceneAnimationPayloadTrack, "DialogueSystem")
QS_IMPLEMENT_CLASS(UMovieSceneIdleOverlaySection, "DialogueSystem")
QS_IMPLEMENT_CLASS(UMovieSceneIdleOverlayTrack, "DialogueSystem")
QS_IMPLEMENT_CLASS(UMovieSceneFaceIdleSection, "DialogueSystem")
QS_IMPLEMENT_CLASS(UMovieSceneFaceIdleTrack, "DialogueSystem")
QS_IMPLEMENT_CLASS(UMovieSceneFaceIdleOverlaySection, "DialogueSystem")
QS_IMPLEMENT_CLASS(UMovieSceneFaceIdleOverlayTrack, "DialogueSystem")
QS_IMPLEMENT_CLASS(UMovieSceneEyeIdleSection, "DialogueSystem")
QS_IMPLEMENT_CLASS(UMovieSceneEyeIdleTrack, "DialogueSystem")

const UClass* UMovieSceneAnimationPayloadTrack::GetSectionClass() const { return UMovieSceneAnimationPayloadSection::StaticClass(); }
const UClass* UMovieSceneIdleOverlayTrack::GetSectionClass() const { return UMovieSceneIdleOverlaySection::StaticClass(); }
const UClass* UMovieSceneFaceIdleTrack::GetSectionClass() const { return UMovieSceneFaceIdleSection::StaticClass(); }
const UClass* UMovieSceneFaceIdleOverlayTrack::GetSectionClass() const { return UMovieSceneFaceIdleOverlaySection::StaticClass(); }
const UClass* UMovieSceneEyeIdleTrack::GetSectionClass() const { return UMovieSceneEyeIdleSection::StaticClass(); }

UMovieSceneCinematicIdleSection::UMovieSceneCinematicIdleSection()
{
    Weight.DefaultValue = 1.0f;
    EvalOptions.CompletionMode = EMovieSceneCompletionMode::RestoreState;
}

// Copies the animation out of the payload struct once. The flag is itself a registered property,
// so once saved it stops later loads from overwriting a newer IdleSequence with the payload.
void UMovieSceneAnimationPayloadSection::PostLoad()
{
    Super::PostLoad();
    if (bAnimationPayloadDataTransferred)
    {
        return;
    }
    IdleSequence = Cast<UAnimSequence>(AnimationPayloadData.Animation);
    bAnimationPayloadDataTransferred = true;
    MarkPackageDirty();
}

UMovieSceneCinematicIdleTrack::UMovieSceneCinematicIdleTrack() { SupportedBlendTypes.Add(EMovieSceneBlendType::Absolute); }

UMovieSceneCinematicIdleSection* UMovieSceneCinematicIdleTrack::AddNewSection()
{
    // The class comes from the virtual GetSectionClass, so each concrete track creates its own
    // section type through this one method. A class returned there must derive from
    // UMovieSceneCinematicIdleSection.
    auto* Section = NewObject<UMovieSceneCinematicIdleSection>(this, const_cast<UClass*>(GetSectionClass()));
    AddSection(Section);
    return Section;
}

namespace
{
// One idle section's contribution in a frame.
struct FIdleEntry
{
    ECinematicIdleType Type = ECinematicIdleType::Idle;
    FMovieSceneEvaluationOperand Operand;
    UAnimSequence* Sequence = nullptr;
    float Easing = 0.0f;
    float Weight = 1.0f;
    FMovieSceneSharedDataId TemplateId;
};

// The anim instance an idle template last wrote, for its tear-down.
struct FIdleWrittenInstance : IPersistentEvaluationData
{
    TWeakObjectPtr<UCinematicAnimInstanceBase> Instance;
};

// Body idles and their overlay go to the main anim instance, the remaining types to the head's.
// Callers must expect null.
UCinematicAnimInstanceBase* IdleInstanceOf(const ACinematicCharacter& Character, ECinematicIdleType Type)
{
    if (Type == ECinematicIdleType::Idle || Type == ECinematicIdleType::IdleOverlay)
    {
        return Character.GetCinematicAnimInstance();
    }
    return Character.GetCinematicHeadAnimInstance();
}

// Templates can share a token only if they ask for it under the same id, so the id is allocated
// once and kept for the whole run.
const FMovieSceneSharedDataId& IdleAccumulatorId()
{
    static const FMovieSceneSharedDataId Id = FMovieSceneSharedDataId::Allocate();
    return Id;
}

// Gathers every idle section of the frame and sets, per kind and binding, the two strongest as A and B.
class FIdleAccumulatorToken : public IMovieSceneSharedExecutionToken
{
public:
    std::vector<FIdleEntry> Entries;

    void Execute(FPersistentEvaluationData& PersistentData, IMovieScenePlayer& Player) override
    {
        std::map<std::pair<ECinematicIdleType, FMovieSceneEvaluationOperand>, std::vector<const FIdleEntry*>> Groups;
        for (const FIdleEntry& Entry : Entries)
        {
            // The groups hold pointers into Entries, so Entries must not grow or shrink while this
            // runs.
            Groups[{Entry.Type, Entry.Operand}].push_back(&Entry);
        }
        for (auto& [Key, Group] : Groups)
        {
            // Stable, so sections with equal easing keep the order in which they were evaluated.
            // With easings 0.3, 1.0 and 0.6, A is the 1.0 section, B the 0.6 one, and the 0.3 one
            // is dropped.
            std::stable_sort(Group.begin(), Group.end(), [](const FIdleEntry* L, const FIdleEntry* R) { return L->Easing > R->Easing; });
            FCinematicIdleParams Params;
            Params.A = Group[0]->Sequence;
            Params.WeightA = Group[0]->Weight;
            // Alpha is the easing of A alone; B's easing decides its rank but is not passed on.
            Params.Alpha = Group[0]->Easing;
            Params.B = Group.size() > 1 ? Group[1]->Sequence : nullptr;
            Params.WeightB = Group.size() > 1 ? Group[1]->Weight : 0.0f;
            for (UObject* Bound : Player.FindBoundObjects(Key.second))
            {
                const auto* Character = Cast<ACinematicCharacter>(Bound);
                UCinematicAnimInstanceBase* Instance = Character ? IdleInstanceOf(*Character, Key.first) : nullptr;
                if (!Instance)
                {
                    continue;
                }
                Instance->SetIdleParams(Key.first, Params);
                // Filed under the template of the section that became A, together with the
                // binding. TearDown builds the same key from its own template id and operand, so
                // the two must stay in step.
                PersistentData.GetOrAdd<FIdleWrittenInstance>(FSharedPersistentDataKey{Group[0]->TemplateId, Key.second}).Instance = Instance;
            }
        }
    }
};

struct FMovieSceneCinematicIdleSectionTemplate : FMovieSceneEvalTemplate
{
    explicit FMovieSceneCinematicIdleSectionTemplate(const UMovieSceneCinematicIdleSection& InSection)
        : Section(&InSection), Type(InSection.GetCinematicIdleType()), TemplateId(FMovieSceneSharedDataId::Allocate())
    {
    }

    void Evaluate(const FMovieSceneEvaluationOperand& Operand, const FMovieSceneContext& Context, const FPersistentEvaluationData&,
                  FMovieSceneExecutionTokens& Tokens) const override
    {
        const UMovieSceneCinematicIdleSection* Idle = Section.Get();
        // A section without a sequence adds no entry, so it cannot take the A or B place from one
        // that has something to play.
        if (!Idle || !Idle->IdleSequence)
        {
            return;
        }
        auto* Accumulator = static_cast<FIdleAccumulatorToken*>(Tokens.FindShared(IdleAccumulatorId()));
        if (!Accumulator)
        {
            // The first idle section evaluated in the frame creates the token. Ownership moves
            // into Tokens, hence the second lookup for the raw pointer.
            Tokens.AddShared(IdleAccumulatorId(), std::make_unique<FIdleAccumulatorToken>());
            Accumulator = static_cast<FIdleAccumulatorToken*>(Tokens.FindShared(IdleAccumulatorId()));
        }
        const FFrameTime Time = Context.GetTime();
        // Easing and weight are sampled now, so the token needs no access to the section when it
        // executes.
        Accumulator->Entries.push_back({Type, Operand, Idle->IdleSequence, Idle->EvaluateEasing(Time), Idle->Weight.Evaluate(Time), TemplateId});
    }

    void TearDown(FPersistentEvaluationData& PersistentData, IMovieScenePlayer&, bool) const override
    {
        // Face and eye idles outlive their section: the character's dialogue handlers own them.
        if (Type != ECinematicIdleType::Idle && Type != ECinematicIdleType::IdleOverlay && Type != ECinematicIdleType::FaceIdleOverlay)
        {
            return;
        }
        const FSharedPersistentDataKey Key{TemplateId, PersistentData.GetOperand()};
        // A record exists only if this template's section was ranked as A for the binding;
        // otherwise there is nothing to undo here.
        if (const auto* Written = PersistentData.Find<FIdleWrittenInstance>(Key))
        {
            if (UCinematicAnimInstanceBase* Instance = Written->Instance.Get())
            {
                Instance->RemoveIdleParams(Type);
            }
            // Dropping the record keeps a repeated tear-down from removing parameters that another
            // section has set since.
            PersistentData.Reset(Key);
        }
    }

    TWeakObjectPtr<const UMovieSceneCinematicIdleSection> Section;
    // Copied from the section at construction, so TearDown still knows the type after the weakly
    // held section is gone.
    ECinematicIdleType Type;
    FMovieSceneSharedDataId TemplateId;
};
} // namespace

std::unique_ptr<FMovieSceneEvalTemplate> UMovieSceneCinematicIdleTrack::CreateTemplateForSection(const UMovieSceneSection& Section) const
{
    const auto* Idle = Cast<UMovieSceneCinematicIdleSection>(&Section);
    // A section of another kind, or one whose class this track does not support, gets no template
    // and so is not evaluated.
    return Idle && SupportsSectionClass(Idle->GetClass()) ? std::make_unique<FMovieSceneCinematicIdleSectionTemplate>(*Idle) : nullptr;
}
