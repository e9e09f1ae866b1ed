/*
 * Turns the shadows of placed lights on and off by their distance from the viewer. BeginPlay
 * registers suitable light components with the significance manager, which calls
 * CalculateShadowSignificance to rate them 1 or 0; the registered callback applies that rating to
 * the component. EndPlay unregisters the components. The feature works only if the significance
 * settings enable it.
 */
#include "World/QuillstoneLightBase.h"
#include "Core/ConsoleManager.h"
#include "Framework/LightComponent.h"
#include "Framework/SignificanceManager.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Settings/QuillstoneSignificanceSettings.h"

#include <cmath>

QS_IMPLEMENT_CLASS(AQuillstoneLightBase, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, LightComponents);
    QS_PROPERTY(C, ShadowCastingDistanceRatio);
})

namespace
{
// The renderer's shadow-distance variables, looked up once (the engine registers them; a program without the engine
// reads the defaults: the scale and the multiplier 1, the multiplier's switch off). The significance manager's
// workers read the render-thread copies, the game thread the game-thread copies.
struct FShadowDistanceVariables
{
    IConsoleVariable* DistanceScale = FConsoleManager::Get().FindVariable("r.Shadow.DistanceScale");
    IConsoleVariable* Multiplier = FConsoleManager::Get().FindVariable("r.Shadow.ov.DistanceScaleMultiplier");
    IConsoleVariable* MultiplierEnable = FConsoleManager::Get().FindVariable("r.Shadow.ov.DistanceScaleMultiplier.Enable");
};

float ReadShadowVariable(const IConsoleVariable* Variable, bool bGameThread, float Default)
{
    // A variable that is not registered yields the caller's default, so the range calculation
    // needs no special case.
    if (!Variable)
    {
        return Default;
    }
    return bGameThread ? Variable->GetFloat() : Variable->GetFloatOnRenderThread();
}

bool LightSignificanceEnabled()
{
    // Both the general switch and the shadow switch must be on.
    const UQuillstoneSignificanceSettings* Settings = GetDefault<UQuillstoneSignificanceSettings>();
    return Settings->SignificanceEnabled && Settings->CastShadowEnabled;
}
} // namespace

AQuillstoneLightBase::AQuillstoneLightBase() { PrimaryActorTick.bCanEverTick = false; }

float AQuillstoneLightBase::CalculateShadowSignificance(UObject* Light, const FTransform& Viewpoint)
{
    // The lookup by name runs on the first call only; later calls reuse the pointers.
    static const FShadowDistanceVariables Variables;
    const auto* Component = Cast<ULightComponent>(Light);
    const auto* Owner = Component ? Cast<AQuillstoneLightBase>(Component->GetOwner()) : nullptr;
    if (!Owner)
    {
        // Rated 0, which means no shadow, if the object is not a light component owned by this
        // class.
        return 0.0f;
    }
    const bool bGameThread = ConsoleThreads::ReadsGameThreadCopy();
    // The multiplier counts only while its enable variable is above zero; otherwise 1 leaves the
    // range unchanged.
    const float Multiplier =
        ReadShadowVariable(Variables.MultiplierEnable, bGameThread, 0.0f) > 0.0f ? ReadShadowVariable(Variables.Multiplier, bGameThread, 1.0f) : 1.0f;
    // A ratio of 0.5 and a draw distance of 4000, with both variables at 1, give a range of 2000.
    const float Range =
        Owner->ShadowCastingDistanceRatio * Component->MaxDrawDistance * ReadShadowVariable(Variables.DistanceScale, bGameThread, 1.0f) * Multiplier;
    const FVector View = Viewpoint.GetLocation();
    const FVector Place = Component->GetComponentLocation();
    const double DX = View.X - Place.X;
    const double DY = View.Y - Place.Y;
    // Height is ignored and squares are compared, which saves a root. For the range of 2000, a
    // viewer 1500 away on X and 1200 on Y gives 3,690,000 against 4,000,000, so the shadow stays
    // on.
    return float(DX * DX + DY * DY) <= Range * Range ? 1.0f : 0.0f;
}

void AQuillstoneLightBase::BeginPlay()
{
    AActor::BeginPlay();
    USignificanceManager* Manager = USignificanceManager::Get(GetWorld());
    if (!Manager || !LightSignificanceEnabled())
    {
        return;
    }
    for (ULightComponent* Light : LightComponents)
    {
        // A light with no maximum draw distance would get a range of 0 and lose its shadow almost
        // everywhere, so it is left alone. Lights that cast no shadow are left out too, or the
        // callback would switch their shadows on.
        if (Light && Light->CastShadows && std::fabs(Light->MaxDrawDistance) > 1e-8f)
        {
            // The rating may run on worker threads, but a sequential callback runs on the game
            // thread, where the component may be changed.
            Manager->RegisterObject(Light, NAME_None, &AQuillstoneLightBase::CalculateShadowSignificance,
                                    USignificanceManager::EPostSignificanceType::Sequential, [](UObject* Object, float, float Significance, bool) {
                                        if (auto* Component = Cast<ULightComponent>(Object))
                                        {
                                            // Comparing floats exactly works because the rating is
                                            // either 1.0f or 0.0f, never computed in between.
                                            Component->SetCastShadows(Significance == 1.0f);
                                        }
                                    });
        }
    }
}

void AQuillstoneLightBase::EndPlay(EEndPlayReason Reason)
{
    AActor::EndPlay(Reason);
    USignificanceManager* Manager = USignificanceManager::Get(GetWorld());
    if (!Manager || !LightSignificanceEnabled())
    {
        return;
    }
    for (ULightComponent* Light : LightComponents)
    {
        // The component pointer is the key the light was registered under.
        Manager->UnregisterObject(Light);
    }
}
