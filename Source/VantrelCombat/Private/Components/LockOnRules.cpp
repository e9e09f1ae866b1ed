#include "Components/LockOnRules.h"

#include <algorithm>
#include <cmath>

std::optional<float> FLockOnRules::Score(const FLockOnScoreOptions& Options, const FVector& Origin, const FVector& Reference, const FVector& Location)
{
    const FVector ToCandidate = Location - Origin;
    const double DistanceSquared = ToCandidate.SizeSquared();
    const double Distance = std::sqrt(DistanceSquared);
    const FVector Direction = DistanceSquared < 1e-8 ? FVector::ZeroVector() : ToCandidate / Distance;
    const float E = float(Reference.Dot(Direction));
    if (Options.bExcludeBehind && E < 0.0f)
    {
        return std::nullopt;
    }
    // The reference turned a right angle to the right, exactly: a candidate on the reference line has G = 0.
    const double G = FVector(-Reference.Y, Reference.X, Reference.Z).Dot(Direction);
    if ((Options.Side == ETargetChangeDirection::Left && G > 0.0) || (Options.Side == ETargetChangeDirection::Right && G <= 0.0))
    {
        return std::nullopt;
    }
    const float S = float(std::sqrt(Distance));
    float Score = 2.0f - E;
    if (Options.bDistanceWeighting)
    {
        Score *= S;
    }
    if (Options.bDetached)
    {
        Score = (E >= 0.8f ? Score : Score + 60.0f) * S;
    }
    return Score;
}

std::optional<size_t> FLockOnRules::FirstPassing(std::vector<FLockOnScored> Scored, const std::function<bool(size_t Index)>& Passes)
{
    // A heap rather than a sort: usually one of the first few wins, and the rest are never ordered.
    const auto Later = [](const FLockOnScored& A, const FLockOnScored& B) { return A.Score > B.Score || (A.Score == B.Score && A.Index > B.Index); };
    std::make_heap(Scored.begin(), Scored.end(), Later);
    while (!Scored.empty())
    {
        std::pop_heap(Scored.begin(), Scored.end(), Later);
        const size_t Index = Scored.back().Index;
        Scored.pop_back();
        if (Passes(Index))
        {
            return Index;
        }
    }
    return std::nullopt;
}
