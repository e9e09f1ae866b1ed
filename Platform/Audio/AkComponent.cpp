#include "Audio/AkComponent.h"
#include "Core/Log.h"
#include "Object/ClassRegistration.h"

#include <cmath>

QS_IMPLEMENT_CLASS(UAkComponent, "AkAudio")

void UAkComponent::SetOcclusionRefreshInterval(float Seconds)
{
    if (!(Seconds >= 0.0f) || !std::isfinite(Seconds))
    {
        QS_LOG(LogCore, Warning, "UAkComponent::SetOcclusionRefreshInterval: %s refuses the interval %f", GetName().c_str(), double(Seconds));
        return;
    }
    OcclusionRefreshInterval = Seconds;
}

void UAkComponent::SetParameter(FName Parameter, float Value)
{
    if (!std::isfinite(Value))
    {
        QS_LOG(LogCore, Warning, "UAkComponent::SetParameter: %s refuses a value for %s that is not finite", GetName().c_str(),
               Parameter.ToString().c_str());
        return;
    }
    FParameterRecord& Record = Parameters[Parameter];
    Record.Value = Value;
    ++Record.SetCount;
}

float UAkComponent::GetParameter(FName Parameter, float Default) const
{
    const auto It = Parameters.find(Parameter);
    return It != Parameters.end() ? It->second.Value : Default;
}

int32 UAkComponent::GetParameterSetCount(FName Parameter) const
{
    const auto It = Parameters.find(Parameter);
    return It != Parameters.end() ? It->second.SetCount : 0;
}
