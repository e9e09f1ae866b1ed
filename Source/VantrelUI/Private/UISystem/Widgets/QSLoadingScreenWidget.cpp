/*
 * Runs a loading screen with its fades, flavor texts, videos and shader progress. Both ways of
 * showing it start in PrepareForRequest and reach OnFadeInFinished, which fires the caller's
 * callback; FadeOutLoadingScreen leads to deactivation. Flavor texts are a queue of timed steps
 * that the tick advances from the front, and each text's fade-out queues the next text. Videos
 * follow one another through the player's end event, and GetEarliestHideTime keeps the screen up
 * for them.
 */
#include "UISystem/Widgets/QSLoadingScreenWidget.h"
#include "UISystem/Audio/VantrelUIAudio.h"
#include "UISystem/Audio/VantrelUIAudioSettings.h"
#include "UISystem/Widgets/ImageCycler.h"
#include "Content/StringTable.h"
#include "Core/Math.h"
#include "Core/PlatformTime.h"
#include "Core/Random.h"
#include "Core/StringUtils.h"
#include "Framework/BinkMediaPlayer.h"
#include "Framework/ShaderPipelineCache.h"
#include "Object/ClassRegistration.h"
#include "UI/TextBlock.h"
#include "UI/WidgetAnimation.h"

#include <algorithm>
#include <limits>
#include <cmath>
#include <numbers>

QS_IMPLEMENT_CLASS(UQSLoadingScreenWidget, "VantrelUI", [](auto& C) {
    C.template Interface<IOstraLoadingScreenWidgetInterface>();
    QS_PROPERTY(C, FlavorTextStringTable);
    QS_PROPERTY(C, FlavorTextHoldDuration);
    QS_PROPERTY(C, LoadingScreenStringTable);
    QS_PROPERTY(C, VideoPlayer);
    QS_BIND_WIDGET_OPTIONAL(C, Fade);
    QS_BIND_WIDGET_OPTIONAL(C, ShaderCompilationMessageBox);
    QS_BIND_WIDGET_OPTIONAL(C, ShaderCompilationProgressLabel);
    QS_BIND_WIDGET(C, FlavorText);
    QS_BIND_WIDGET(C, Panel);
    QS_BIND_WIDGET(C, Content);
    QS_BIND_WIDGET(C, FullLoadingContent);
    QS_BIND_WIDGET(C, VideoContainer);
    QS_BIND_WIDGET(C, BackgroundImages);
    QS_BIND_WIDGET(C, FadeInAnim);
    QS_BIND_WIDGET(C, FadeOutAnim);
})

namespace
{
// Progress is updated only while more jobs than this are outstanding; at exactly 100 it is not.
constexpr int32 LoadingShaderJobsShown = 100;
constexpr float LoadingShaderDisplayDelay = 0.5f;
// Length of the fade-in, followed by the fade-out and the pause after it. The hold comes from
// FlavorTextHoldDuration: with a hold of 5 seconds, one text takes 1 + 5 + 1 + 0.5 = 7.5 seconds.
constexpr float FlavorShowSeconds = 1.0f;
constexpr float FlavorFadeSeconds = 1.0f;
constexpr float FlavorPauseSeconds = 0.5f;
constexpr double FlavorSlideUnits = 20.0;

void SetLoadingVisibility(UWidget* Widget, ESlateVisibility Visibility)
{
    if (Widget)
    {
        Widget->SetVisibility(Visibility);
    }
}
} // namespace

// --- steps ---

float FTweenAnimation::Progress() const
{
    // A step without a duration counts as complete, which also avoids a division by zero.
    return Duration > 0.0f ? std::clamp(Elapsed / Duration, 0.0f, 1.0f) : 1.0f;
}

void FFlavorFadeInAnimation::Start(UQSLoadingScreenWidget& Widget)
{
    UTextBlock* Text = Widget.FlavorText;
    if (!Text)
    {
        return;
    }
    // The present place of the text is where the slide ends; it starts FlavorSlideUnits to the
    // left of it.
    TargetTransform = Text->GetRenderTransform();
    StartTransform = TargetTransform;
    StartTransform.Translation.X -= FlavorSlideUnits;
    // The local Text is the text block and hides the member of the same name, which holds the
    // words to show.
    Text->SetText(this->Text);
    Text->SetRenderOpacity(0.0f);
    Text->SetRenderTransform(StartTransform);
}

void FFlavorFadeInAnimation::Update(UQSLoadingScreenWidget& Widget, float)
{
    if (UTextBlock* Text = Widget.FlavorText)
    {
        const float T = Progress();
        // A quarter circle that rises fast and levels out. At T = 0.5 the opacity is sqrt(0.75),
        // about 0.87, and Along below is about 0.79, so the text is still some 4.2 of its 20 units
        // left of the target.
        const float Ease = std::sqrt(1.0f - (T - 1.0f) * (T - 1.0f));
        Text->SetRenderOpacity(Ease);
        FWidgetTransform Transform;
        const double Along = 1.0 - std::cos(Ease * std::numbers::pi / 2.0);
        Transform.Translation.X = StartTransform.Translation.X + (TargetTransform.Translation.X - StartTransform.Translation.X) * Along;
        Transform.Translation.Y = StartTransform.Translation.Y + (TargetTransform.Translation.Y - StartTransform.Translation.Y) * Along;
        Text->SetRenderTransform(Transform);
    }
}

void FFlavorFadeOutAnimation::Start(UQSLoadingScreenWidget& Widget)
{
    if (Widget.FlavorText)
    {
        Widget.FlavorText->SetRenderOpacity(1.0f);
    }
}

void FFlavorFadeOutAnimation::Update(UQSLoadingScreenWidget& Widget, float)
{
    if (Widget.FlavorText)
    {
        // Half a cosine wave: 1 at the start, 0.5 halfway and 0 at the end.
        Widget.FlavorText->SetRenderOpacity(float((1.0 + std::cos(std::numbers::pi * Progress())) / 2.0));
    }
}

void FFlavorFadeOutAnimation::Finish(UQSLoadingScreenWidget& Widget)
{
    // The pause step is still waiting in the queue at this point, so the next text lines up behind
    // it.
    Widget.QueueNextFlavorText();
}

// --- the widget ---

FString UQSLoadingScreenWidget::GetVideoUrl(const FString& VideoName)
{
    return QS::Printf("./Movies/%s.bk2", VideoName.c_str());
}

// Returns the numbers from 0 to Count - 1 in random order, by drawing from those left until none
// remain. A count of zero gives an empty list.
std::vector<int32> UQSLoadingScreenWidget::ShuffleIndices(int32 Count)
{
    std::vector<int32> Left;
    for (int32 Index = 0; Index < Count; ++Index)
    {
        Left.push_back(Index);
    }
    std::vector<int32> Order;
    Order.reserve(Left.size());
    while (!Left.empty())
    {
        const double Draw = double(FMath::Rand() & FMath::RandMax) / double(FMath::RandMax);
        // Draw can be exactly 1, which would point one past the end, hence the min. With 4 left, a
        // draw of 0.6 gives floor(2.4) = 2.
        const size_t Position = std::min(size_t(std::floor(Draw * double(Left.size()))), Left.size() - 1);
        Order.push_back(Left[Position]);
        Left.erase(Left.begin() + std::ptrdiff_t(Position));
    }
    return Order;
}

FText UQSLoadingScreenWidget::FormatProgressValue(float Progress)
{
    FNumberFormattingOptions Options;
    // Halves go to the even neighbour: 0.125 is 12.5 percent and gives 12, 0.375 is 37.5 and gives
    // 38. The result is the bare number without a percent sign.
    Options.SetUseGrouping(true).SetRoundingMode(ERoundingMode::HalfToEven).SetMaximumFractionalDigits(0);
    return FText::AsNumber(double(Progress) * 100.0, &Options);
}

void UQSLoadingScreenWidget::NativeOnInitialized()
{
    Super::NativeOnInitialized();
    // Emptied first, so that a repeated initialization does not list the texts twice.
    FlavorTexts.clear();
    if (FlavorTextStringTable)
    {
        FlavorTexts.reserve(size_t(FlavorTextStringTable->GetNumEntries()));
        const FName TableId = FlavorTextStringTable->GetStringTableId();
        FlavorTextStringTable->EnumerateKeysAndSourceStrings([this, TableId](const FString& Key, const FString&) {
            // Each text refers to the table by its key, so the source string is not needed here.
            // Returning true goes on to the next entry.
            FlavorTexts.push_back(FText::FromStringTable(TableId, Key));
            return true;
        });
    }
    FString Format;
    // Format serves only to test that the entry exists. Without it the progress label is left
    // alone.
    bHasProgressFormat = LoadingScreenStringTable && LoadingScreenStringTable->FindEntry("ShaderCompilationProgressFormat", Format);
    if (bHasProgressFormat)
    {
        ProgressFormat = FText::FromStringTable(LoadingScreenStringTable->GetStringTableId(), "ShaderCompilationProgressFormat");
    }
    ShuffledOrder = ShuffleIndices(int32(FlavorTexts.size()));
    OrderCursor = 0;
}

void UQSLoadingScreenWidget::PrepareForRequest(const FLoadingScreenParams& Params, bool bWithFade)
{
    // Calls off a fade-out still under way: OnFadeOutFinished deactivates only while this flag is
    // set, so a late end cannot close the screen that is now wanted again.
    bFadingOut = false;
    SetLoadingVisibility(VideoContainer, Params.bPlayVideo ? ESlateVisibility::SelfHitTestInvisible : ESlateVisibility::Collapsed);
    if (Params.bPlayVideo && VideoPlayer)
    {
        VideoIndex = 0;
        PlayNextVideo();
    }
    if (FlavorText)
    {
        FlavorText->SetRenderOpacity(0.0f);
    }
    SetLoadingVisibility(ShaderCompilationMessageBox, ESlateVisibility::Collapsed);
    if (BackgroundImages)
    {
        // A background image belongs to a decorated, faded request without video. In the other
        // cases the image of an earlier request is removed.
        if (bWithFade && Params.bShowDecorations && !Params.bPlayVideo)
        {
            BackgroundImages->ShowRandomImage(false);
        }
        else
        {
            BackgroundImages->Clear();
        }
    }
}

void UQSLoadingScreenWidget::ShowLoadingScreenImmediately(const FLoadingScreenParams& Params)
{
    PrepareForRequest(Params, false);
    if (Panel)
    {
        Panel->SetRenderOpacity(1.0f);
    }
    SetLoadingVisibility(Content, ESlateVisibility::SelfHitTestInvisible);
    SetLoadingVisibility(FullLoadingContent, ESlateVisibility::Collapsed);
    // There is no animation to wait for. If an earlier fade-in is still waiting, its callback
    // fires here too.
    OnFadeInFinished();
}

void UQSLoadingScreenWidget::FadeInLoadingScreen(const FLoadingScreenParams& Params, TDelegate<void()> OnFinished)
{
    PrepareForRequest(Params, true);
    SetLoadingVisibility(FullLoadingContent, Params.bShowDecorations ? ESlateVisibility::SelfHitTestInvisible : ESlateVisibility::Collapsed);
    // Stored before the animation is started, because without one OnFadeInFinished runs within
    // this call and needs it.
    PendingFadeIn = std::move(OnFinished);
    if (Params.bShowDecorations && !Params.bPlayVideo)
    {
        // The rest of an earlier request's sequence is cleared first, or two texts would be queued
        // one behind the other.
        ResetFlavorSequence();
        QueueNextFlavorText();
    }
    if (FadeInAnim)
    {
        PlayAnimation(FadeInAnim, 0.0f, 1, EUMGSequencePlayMode::Forward, 1.0f);
    }
    else
    {
        // Nothing to wait for: the system must not stay in its fade-in.
        OnFadeInFinished();
    }
}

void UQSLoadingScreenWidget::NotifyLoadingScreenStarted()
{
    OnFadeInFinished();
}

// Reached from the end of the animation, from an immediate show and from
// NotifyLoadingScreenStarted, so it may run more than once for one request.
void UQSLoadingScreenWidget::OnFadeInFinished()
{
    ShaderDisplayDelay = LoadingShaderDisplayDelay;
    CurrentShaderJobs = 0;
    ShownProgress = 0.0f;
    // Taken out of the member before the call, so that a second arrival finds nothing to fire and
    // a callback that starts another fade-in can store its own.
    TDelegate<void()> Callback = std::move(PendingFadeIn);
    PendingFadeIn.Unbind();
    Callback.ExecuteIfBound();
}

void UQSLoadingScreenWidget::FadeOutLoadingScreen()
{
    bFadingOut = true;
    // Keeps the front step, so the movement now on screen can end, and drops those waiting behind
    // it.
    while (Steps.size() > 1)
    {
        Steps.pop_back();
    }
    if (FadeOutAnim)
    {
        PlayAnimation(FadeOutAnim, 0.0f, 1, EUMGSequencePlayMode::Forward, 1.0f);
    }
    else
    {
        OnFadeOutFinished();
    }
}

void UQSLoadingScreenWidget::OnFadeOutFinished()
{
    if (bFadingOut && IsActivated())
    {
        bFadingOut = false;
        DeactivateWidget();
    }
}

void UQSLoadingScreenWidget::OnAnimationFinished(const UWidgetAnimation* Animation)
{
    Super::OnAnimationFinished(Animation);
    // The null test matters: an unset animation member would otherwise equal a null argument.
    if (Animation && Animation == FadeInAnim)
    {
        OnFadeInFinished();
    }
    else if (Animation && Animation == FadeOutAnim)
    {
        OnFadeOutFinished();
    }
}

void UQSLoadingScreenWidget::OnLoadingScreenStateChanged(ELoadingScreenState NewState)
{
    if (NewState == ELoadingScreenState::Hold || NewState == ELoadingScreenState::PostLoad)
    {
        SetLoadingVisibility(ShaderCompilationMessageBox, ESlateVisibility::Collapsed);
    }
}

void UQSLoadingScreenWidget::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
    Super::NativeTick(MyGeometry, InDeltaTime);
    TickShaderProgress(InDeltaTime);
    TickSteps(InDeltaTime);
}

void UQSLoadingScreenWidget::TickShaderProgress(float DeltaTime)
{
    // Added in 64 bits so that the sum does not wrap, then capped to fit an int32.
    const uint64 Outstanding = uint64(FShaderPipelineCache::NumPrecompilesRemaining()) + FShaderPipelineCache::NumPrecompilesInFlight();
    CurrentShaderJobs = int32(std::min<uint64>(Outstanding, uint64(std::numeric_limits<int32>::max())));
    // Updated before the early returns below, so the peak includes small counts and those seen
    // during the delay.
    PeakShaderJobs = std::max(PeakShaderJobs, CurrentShaderJobs);
    if (CurrentShaderJobs <= LoadingShaderJobsShown)
    {
        return;
    }
    // Uses up the delay in ticks above the threshold, so that a short burst of jobs does not make
    // the box flash up.
    if (ShaderDisplayDelay > 0.0f)
    {
        ShaderDisplayDelay -= DeltaTime;
        return;
    }
    // The share of the largest count seen that is done: with a peak of 1000 and 250 left, 0.75.
    // The peak is above 100 here, so the division is sound.
    const float Progress = std::clamp(1.0f - float(CurrentShaderJobs) / float(PeakShaderJobs), 0.0f, 1.0f);
    // The shown value only rises until the next reset. If new jobs push the share from 0.75 back
    // to 0.6, the label stays at 0.75.
    if (Progress <= ShownProgress)
    {
        return;
    }
    ShownProgress = Progress;
    SetLoadingVisibility(ShaderCompilationMessageBox, ESlateVisibility::SelfHitTestInvisible);
    if (ShaderCompilationProgressLabel && bHasProgressFormat)
    {
        ShaderCompilationProgressLabel->SetText(FText::FormatNamed(ProgressFormat, {{"Value", FormatProgressValue(ShownProgress)}}));
    }
}

void UQSLoadingScreenWidget::TickSteps(float DeltaTime)
{
    if (Steps.empty())
    {
        return;
    }
    FTweenAnimation& Step = *Steps.front();
    // A step that has not advanced yet is started just before its first update, so it reads the
    // state its predecessor left.
    if (Step.Elapsed <= 0.0f)
    {
        Step.Elapsed = 0.0f;
        Step.Start(*this);
    }
    Step.Elapsed += DeltaTime;
    Step.Update(*this, DeltaTime);
    // One tick ends at most one step, and time beyond its duration is not passed on to the next.
    if (Step.Duration <= Step.Elapsed)
    {
        // Taken off the queue before Finish, which may append new steps. Done keeps the step alive
        // until its Finish has returned.
        std::unique_ptr<FTweenAnimation> Done = std::move(Steps.front());
        Steps.pop_front();
        Done->Finish(*this);
    }
}

void UQSLoadingScreenWidget::ResetFlavorSequence()
{
    // Zero or more marks a step that has been started. Such a step still gets its Finish; one that
    // has not started is just dropped.
    if (!Steps.empty() && Steps.front()->Elapsed >= 0.0f)
    {
        std::unique_ptr<FTweenAnimation> Running = std::move(Steps.front());
        Steps.clear();
        // Its end may queue the next text: the queue is emptied after it.
        Running->Finish(*this);
    }
    Steps.clear();
}

void UQSLoadingScreenWidget::QueueNextFlavorText()
{
    if (FlavorTexts.empty())
    {
        return;
    }
    // Every text has had its turn before the order is drawn anew. The cursor survives a reset, so
    // the next request goes on with texts not yet used in this round.
    if (OrderCursor >= ShuffledOrder.size())
    {
        ShuffledOrder = ShuffleIndices(int32(FlavorTexts.size()));
        OrderCursor = 0;
    }
    const int32 Index = ShuffledOrder[OrderCursor++];
    Steps.push_back(std::make_unique<FFlavorFadeInAnimation>(FlavorTexts[size_t(Index)], FlavorShowSeconds));
    // A plain tween changes nothing on screen and only lets time pass: here the hold, further down
    // the pause.
    Steps.push_back(std::make_unique<FTweenAnimation>(FlavorTextHoldDuration));
    Steps.push_back(std::make_unique<FFlavorFadeOutAnimation>(FlavorFadeSeconds));
    Steps.push_back(std::make_unique<FTweenAnimation>(FlavorPauseSeconds));
}

const std::vector<FString>* UQSLoadingScreenWidget::GetVideoNames() const
{
    const UOstraLoadingSystem* Loading = UOstraLoadingSystem::Get(this);
    // Points into the loading system's current parameters, so callers fetch it anew each time and
    // do not keep it.
    return Loading ? &Loading->GetCurrentParams().VideoNames : nullptr;
}

void UQSLoadingScreenWidget::PlayNextVideo()
{
    const std::vector<FString>* Names = GetVideoNames();
    // An index past the last name ends the sequence, and clearing the flag lets
    // GetEarliestHideTime release the screen.
    if (!VideoPlayer || !Names || size_t(VideoIndex) >= Names->size())
    {
        bVideoPlaying = false;
        return;
    }
    const FString& Name = (*Names)[size_t(VideoIndex)];
    // The end handler is taken off before the player is stopped and reopened, so that the old
    // video cannot advance the index. It is added again at the end.
    VideoPlayer->OnMediaReachedEnd.Remove(MediaEndHandle);
    VideoPlayer->Stop();
    VideoPlayer->SetLooping(false);
    VideoPlayer->OpenUrl(GetVideoUrl(Name));
    VideoPlayer->Play();
    bVideoPlaying = true;
    VideoStartTime = FPlatformTime::Seconds();
    VideoDuration = VideoPlayer->GetDuration();
    const UVantrelUIAudioSettings* Audio = GetDefault<UVantrelUIAudioSettings>();
    // The test for an empty name keeps it from matching a setting that was left empty.
    if (!Name.empty() && (Name == Audio->DayVideoName || Name == Audio->NightVideoName))
    {
        const EUIAudioWidgetType Sound = Name == Audio->DayVideoName ? EUIAudioWidgetType::VideoDay : EUIAudioWidgetType::VideoNight;
        UVantrelUIAudio::PlayUISound(EUIAudioCategory::HUD, Sound, EUIAudioWidgetAction::Open, this, this);
    }
    MediaEndHandle = VideoPlayer->OnMediaReachedEnd.AddWeakLambda(this, [this] { OnMediaReacheEnd(); });
}

void UQSLoadingScreenWidget::OnMediaReacheEnd()
{
    if (VideoPlayer)
    {
        VideoPlayer->OnMediaReachedEnd.Remove(MediaEndHandle);
    }
    MediaEndHandle = FDelegateHandle();
    UVantrelUIAudio::PlayUISound(EUIAudioCategory::HUD, EUIAudioWidgetType::VideoDay, EUIAudioWidgetAction::Close, this, this);
    // PlayNextVideo reads the raised index and either opens the next video or ends the sequence.
    ++VideoIndex;
    PlayNextVideo();
}

double UQSLoadingScreenWidget::GetEarliestHideTime() const
{
    if (!bVideoPlaying)
    {
        // Zero lies in the past, so nothing has to be waited for.
        return 0.0;
    }
    const std::vector<FString>* Names = GetVideoNames();
    if (Names && size_t(VideoIndex) + 1 < Names->size())
    {
        // While more videos follow, the answer stays one second ahead of the clock and so is not
        // reached before the last one plays.
        return FPlatformTime::Seconds() + 1.0;
    }
    // The last video counts with its full length and a small margin: started at 100.0 with 8
    // seconds, it gives 108.1.
    return VideoStartTime + VideoDuration + 0.1;
}

void UQSLoadingScreenWidget::NativeOnDeactivated()
{
    Super::NativeOnDeactivated();
    if (VideoPlayer && bVideoPlaying)
    {
        // Removed before Close, so that closing the player cannot start the next video on an
        // inactive screen.
        VideoPlayer->OnMediaReachedEnd.Remove(MediaEndHandle);
        VideoPlayer->Close();
        bVideoPlaying = false;
    }
}
