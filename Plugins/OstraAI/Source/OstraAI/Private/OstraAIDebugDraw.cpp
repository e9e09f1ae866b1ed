// The AI's debug overlays: the subsystem's summary and, above each NPC, its agent's name, montages and actions.
#include "Actions/OstraAIActionExecutionContext.h"
#include "OstraAIBoard.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraDebugCanvas.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/AnimSequence.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Core/StringUtils.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Pawn.h"

namespace
{
constexpr FColor SummaryColor{0, 255, 255, 255};
constexpr FColor AnimationsColor{255, 255, 0, 255};
constexpr FColor ActionsColor{0, 255, 0, 255};

FOstraDebugServiceTextStyle ScaledStyle(float Scale)
{
    FOstraDebugServiceTextStyle Style;
    Style.Scale = FVector2D(double(Scale), double(Scale));
    return Style;
}

// The pawn's simple collision half-height: its capsule's, 0 for a pawn without one.
float PawnHalfHeight(const APawn& Pawn)
{
    const auto* Capsule = Cast<UCapsuleComponent>(Pawn.GetRootComponent());
    return Capsule ? Capsule->GetScaledCapsuleHalfHeight() : 0.0f;
}

// The common gate of the overlays above an NPC: its anchor projected, or false when it is not drawn.
bool OverlayAnchor(const UOstraAIStub& Stub, const FOstraDebugCanvas& Canvas, float Below, FVector2D& OutPoint)
{
    const APawn* Pawn = Stub.IsInitializedAndHasPawn() ? Stub.GetPawn() : nullptr;
    if (!Pawn)
    {
        return false;
    }
    const FVector Anchor = Stub.GetStubLocation() + FVector(0, 0, PawnHalfHeight(*Pawn) - Below);
    if (!Canvas.IsLocationVisible(Anchor))
    {
        return false;
    }
    OutPoint = Canvas.ProjectLocation(Anchor);
    return true;
}

// The action's tag without any "OstraAI." (in any case).
FString ShortActionName(const FString& Tag)
{
    static constexpr std::string_view Prefix = "OstraAI.";
    FString Result;
    for (size_t I = 0; I < Tag.size();)
    {
        if (QS::EqualsIgnoreCase(std::string_view(Tag).substr(I, Prefix.size()), Prefix))
        {
            I += Prefix.size();
            continue;
        }
        Result += Tag[I++];
    }
    return Result;
}

// Prints the text without its last line break, when there is any text.
void PrintLines(FOstraDebugCanvas& Canvas, FString Text, FColor Color)
{
    if (Text.empty())
    {
        return;
    }
    if (Text.back() == '\n')
    {
        Text.pop_back();
    }
    Canvas.Print(Text, Color);
}
} // namespace

void UOstraAISubsystem::DrawDebugInfo(FOstraDebugCanvas& Canvas) const
{
    if (!IsEnabled())
    {
        return;
    }
    FOstraDebugServiceTextStyle Style;
    Style.HorizontalTextAlign = EOstraHorizontalTextAlign::Left;
    Style.EnableShadow = true;
    Canvas.SetCursor(FVector2D(Canvas.GetWidth() - 180.0, Canvas.GetHeight() - 100.0));
    Canvas.PushStyle(Style);
    FString Text;
    for (const FString& Line : GetDebugInfoLines())
    {
        Text += Line + "\n";
    }
    Canvas.Print(Text, SummaryColor);
    Canvas.PopStyle();
}

void UOstraAIStub::DrawDebugName(FOstraDebugCanvas& Canvas) const
{
    FVector2D Point;
    if (!OverlayAnchor(*this, Canvas, 5.0f, Point))
    {
        return;
    }
    Canvas.PushStyle(ScaledStyle(1.2f));
    Canvas.PrintAt(GetFName().ToString(), Point);
    Canvas.PopStyle();
}

FString UOstraAIStub::GetMontageSegmentName(const FAnimMontageInstance& Instance)
{
    const UAnimMontage* Montage = Instance.GetMontage();
    if (!Montage)
    {
        return {};
    }
    const float Position = Instance.GetPosition();
    for (const FSlotAnimationTrack& Track : Montage->SlotAnimTracks)
    {
        for (const FAnimSegment& Segment : Track.AnimSegments)
        {
            if (Segment.StartPos <= Position && Position <= Segment.StartPos + Segment.GetLength() && Segment.AnimReference)
            {
                return Segment.AnimReference->GetName();
            }
        }
    }
    return {};
}

void UOstraAIStub::DrawDebugAnimations(FOstraDebugCanvas& Canvas) const
{
    FVector2D Point;
    if (!OverlayAnchor(*this, Canvas, 50.0f, Point))
    {
        return;
    }
    Canvas.PushStyle(ScaledStyle(1.1f));
    Canvas.SetCursor(Point);
    const auto* Mesh = GetPawn()->FindComponentByClass<USkeletalMeshComponent>();
    const UAnimInstance* Anim = Mesh ? Mesh->GetAnimInstance() : nullptr;
    FString Text;
    for (const FAnimMontageInstance* Instance : Anim ? Anim->GetMontageInstances() : std::vector<FAnimMontageInstance*>())
    {
        const float Rate = Instance ? Anim->Montage_GetPlayRate(Instance->GetMontage()) : 0.0f;
        if (Rate == 0.0f)
        {
            continue;
        }
        if (Rate != 1.0f)
        {
            Text += QS::Printf("[x%.2f]\n", Rate);
        }
        Text += QS::Printf("%s\n(%s)\n", Instance->GetMontage() ? Instance->GetMontage()->GetName().c_str() : "None", GetMontageSegmentName(*Instance).c_str());
    }
    PrintLines(Canvas, std::move(Text), AnimationsColor);
    Canvas.PopStyle();
}

void UOstraAIStub::DrawDebugActions(FOstraDebugCanvas& Canvas) const
{
    FVector2D Point;
    if (!OverlayAnchor(*this, Canvas, 35.0f, Point))
    {
        return;
    }
    Canvas.PushStyle(ScaledStyle(1.1f));
    Canvas.SetCursor(Point);
    FString Text;
    if (const UOstraAIBoard* Board = GetAIBoard())
    {
        for (const UOstraAIActionExecutionContext* Action : Board->ActiveActions)
        {
            if (Action)
            {
                Text += ShortActionName(Action->GetActionTag().ToString()) + "\n";
            }
        }
    }
    PrintLines(Canvas, std::move(Text), ActionsColor);
    Canvas.PopStyle();
}
