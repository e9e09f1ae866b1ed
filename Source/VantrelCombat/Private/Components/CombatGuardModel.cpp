/*
 * Turns stick input into a guard direction, stamps when each guard was taken up, and decides how
 * an incoming swing is answered. Direction changes and block presses write the stamps into a map
 * that the caller passes in. DecideDefense later weighs those stamps, the previous guard and the
 * release time against the windows in the settings. The settings are optional: without them a
 * partly deflected stick gives no new guard, and the release delay counts as zero.
 */
#include "Components/CombatGuardModel.h"
#include "Core/Math.h"
#include "Core/Random.h"
#include "Settings/CombatConfig.h"

#include <algorithm>
#include <cmath>

std::optional<FGuardSettings> FGuardSettings::From(const UCombatConfig* Config)
{
    if (!Config)
    {
        return std::nullopt;
    }
    FGuardSettings Settings;
    Settings.DeadZone = Config->AttackDirectionSelectionDeadzone;
    Settings.TopAngle = Config->TopInputDirectionAngle;
    Settings.DiagonalAngle = Config->DiagonalBlockAngle;
    Settings.BottomAngle = Config->BottomInputDirectionAngle;
    Settings.GuardReleaseDelay = Config->GuardReleaseDelay;
    Settings.DualGuardWindow = Config->DualGuardWindow;
    Settings.ParryInputCooldown = Config->ParryInputCooldown;
    Settings.bEnableOmniblock = Config->bEnableOmniblock;
    return Settings;
}

EBlockingDirection FCombatGuardModel::DirectionFromAngle(double AngleDegrees, const std::optional<FGuardSettings>& Settings)
{
    if (!Settings)
    {
        return EBlockingDirection::None;
    }
    const double A = Settings->TopAngle;
    const double W = Settings->DiagonalAngle;
    const double B = Settings->BottomAngle;
    const double C = std::abs(AngleDegrees);
    const bool bRight = AngleDegrees > 0.0;
    // The sectors are mirrored, so the size of the angle picks the band and its sign the side.
    // With top 60, diagonal 20 and bottom 50, the bands end at 40 (top), 60 (upper diagonal), 110
    // (side) and 150 (lower diagonal); the rest is bottom.
    if (C < A - W)
    {
        return EBlockingDirection::Top;
    }
    if (C < A)
    {
        return bRight ? EBlockingDirection::TopRight : EBlockingDirection::TopLeft;
    }
    if (C < 180.0 - B - W)
    {
        return bRight ? EBlockingDirection::Right : EBlockingDirection::Left;
    }
    if (C < 180.0 - B + W)
    {
        return bRight ? EBlockingDirection::BottomRight : EBlockingDirection::BottomLeft;
    }
    return EBlockingDirection::Bottom;
}

EBlockingDirection FCombatGuardModel::DirectionFromStick(const FGuardStick& Stick, EBlockingDirection Current, bool bAutoParryWindow,
                                                         const std::optional<FGuardSettings>& Settings)
{
    const double A = Stick.Right;
    const double F = Stick.Forward;
    // Exact full deflection needs neither settings nor dead zone. Right is tested before Forward,
    // so (1, 1) gives Right.
    if (A == 1.0)
    {
        return EBlockingDirection::Right;
    }
    if (A == -1.0)
    {
        return EBlockingDirection::Left;
    }
    if (F == 1.0)
    {
        return EBlockingDirection::Top;
    }
    if (F == -1.0)
    {
        return EBlockingDirection::Bottom;
    }
    if (Settings && std::sqrt(F * F + A * A + Stick.Up * Stick.Up) > Settings->DeadZone)
    {
        // The dead zone counts Up as well, but the angle uses only Forward and Right.
        const double SquaredLength = F * F + A * A;
        double Forward = F;
        if (SquaredLength < 1e-8)
        {
            Forward = 0.0;
        }
        else if (SquaredLength != 1.0)
        {
            Forward = F / std::sqrt(SquaredLength);
        }
        // Forward 0.5 with Right -0.5 normalizes to 0.707, which is 45 degrees, and becomes -45
        // for the left side.
        double Angle = std::acos(std::clamp(Forward, -1.0, 1.0)) * 180.0 / FMath::Pi;
        if (A < 0.0)
        {
            Angle = -Angle;
        }
        return DirectionFromAngle(Angle, Settings);
    }
    return bAutoParryWindow ? Current : EBlockingDirection::None;
}

EBlockingDirection FCombatGuardModel::GuardForSwing(EWeaponSwingDirection Swing)
{
    switch (Swing)
    {
    case EWeaponSwingDirection::Left: return EBlockingDirection::Right;
    case EWeaponSwingDirection::Right: return EBlockingDirection::Left;
    case EWeaponSwingDirection::Top: return EBlockingDirection::Top;
    case EWeaponSwingDirection::Bottom: return EBlockingDirection::Bottom;
    // Any other swing has no fixed answer, so two calls for the same swing may differ.
    default: return 0.5f > FMath::FRand() ? EBlockingDirection::Left : EBlockingDirection::Right;
    }
}

float FCombatGuardModel::TakenUpAt(const FGuardTakeUpTimes& Times, EBlockingDirection Direction)
{
    // A lookup with find adds no entry; a guard never taken up counts as taken at time 0.
    const auto Found = Times.find(Direction);
    return Found != Times.end() ? Found->second : 0.0f;
}

void FCombatGuardModel::TakeUp(FGuardTakeUpTimes& Times, EBlockingDirection Direction, float Now, const std::optional<FGuardSettings>& Settings)
{
    float& TakenUp = Times[Direction];
    // Compared before the stamp is overwritten. With a cooldown of 0.3, take-ups at 5.0, 5.2 and
    // 5.4 lock both later ones, as each restarts the wait.
    bParryLocked = Settings && Now - TakenUp < Settings->ParryInputCooldown;
    TakenUp = Now;
}

void FCombatGuardModel::OnDirectionChanged(FGuardTakeUpTimes& Times, EBlockingDirection From, EBlockingDirection Current, bool bBlocking, float Now,
                                           const std::optional<FGuardSettings>& Settings)
{
    if (bBlocking)
    {
        TakeUp(Times, Current, Now, Settings);
    }
    PreviousDirection = From;
}

void FCombatGuardModel::OnBlockPressed(FGuardTakeUpTimes& Times, EBlockingDirection Current, float Now, const std::optional<FGuardSettings>& Settings)
{
    TakeUp(Times, Current, Now, Settings);
    // A new press forgets the earlier guard, so the dual guard window cannot credit it.
    PreviousDirection = EBlockingDirection::None;
}

bool FCombatGuardModel::IsPastReleaseDelay(const FGuardTakeUpTimes& Times, EBlockingDirection Current, float Now,
                                           const std::optional<FGuardSettings>& Settings)
{
    return Now - TakenUpAt(Times, Current) > (Settings ? Settings->GuardReleaseDelay : 0.0f);
}

EDefenseType FCombatGuardModel::DecideDefense(const FGuardDefenseFacts& Facts, const FGuardTakeUpTimes& Times, const std::optional<FGuardSettings>& Settings,
                                              const FGuardDefenseQueries& Queries) const
{
    // Drawn once, so that the current and the previous guard are judged against the same swing.
    const EBlockingDirection Meeting = GuardForSwing(Facts.Swing);
    const auto Covers = [Meeting](EBlockingDirection Guard) { return Guard == Meeting; };
    // Without a query no parry window accepts anything.
    const auto Accepts = [&Queries](float Time) { return Queries.ParryWindowAccepts && Queries.ParryWindowAccepts(Time); };
    const bool bOmniblockAllowed = Settings && Settings->bEnableOmniblock && !Facts.bFatigued;

    if (Facts.bAttackParryWhileAttacking && Facts.bOwnAttackStarting && Facts.bOwnSwingReachedNoOne)
    {
        return EDefenseType::AttackParry;
    }
    // The later of the two times counts, so a guard held since before the window is judged from
    // the window's start.
    if (Facts.bAutoParryWindow && Facts.bCanParry && Accepts(std::max(TakenUpAt(Times, Facts.Guard), float(Facts.AutoParryWindowStartTime))))
    {
        if (Covers(Facts.Guard == EBlockingDirection::None ? EBlockingDirection::Top : Facts.Guard))
        {
            return EDefenseType::Parry;
        }
        // An accepted auto parry window settles the answer here; a wrong guard does not go on to
        // the ordinary checks below.
        return bOmniblockAllowed ? EDefenseType::OmniBlock : EDefenseType::None;
    }
    if (Facts.bAttackingOrDashing)
    {
        return Queries.AttackParryAnswer ? Queries.AttackParryAnswer() : EDefenseType::None;
    }
    // A released guard still defends until the release delay has passed.
    if (!Facts.bBlockingState && Facts.Now - BlockReleaseTime > (Settings ? Settings->GuardReleaseDelay : 0.0f))
    {
        return EDefenseType::None;
    }

    const float GuardTime = TakenUpAt(Times, Facts.Guard);
    const bool bCurrentCovers = Covers(Facts.Guard);
    // Automatic guard selection lets a wrong guard parry, but it does not give the plain block
    // below.
    if ((bCurrentCovers || Facts.bAutoSelectGuard) && Facts.bCanParry && Accepts(GuardTime))
    {
        return EDefenseType::Parry;
    }
    EDefenseType Result = EDefenseType::None;
    if (bCurrentCovers)
    {
        Result = EDefenseType::SpecialDefense;
    }
    else if (Settings && Facts.Now - GuardTime < Settings->DualGuardWindow && Covers(PreviousDirection))
    {
        // The guard just left still covers the swing for a short while, but it parries only if no
        // other guard has replaced it.
        const bool bParry = Facts.Guard == EBlockingDirection::None && Facts.bCanParry && Accepts(TakenUpAt(Times, PreviousDirection));
        Result = bParry ? EDefenseType::Parry : EDefenseType::SpecialDefense;
    }
    else if (bOmniblockAllowed)
    {
        // Asked before the guard is looked at: the answer may have to load the user's settings.
        const bool bWithAnyGuard = Queries.OmniblockWithAnyGuard && Queries.OmniblockWithAnyGuard();
        if (Facts.Guard == EBlockingDirection::None || bWithAnyGuard)
        {
            Result = EDefenseType::OmniBlock;
        }
    }
    // Only a successful block can be raised to a parry by chance; None stays None.
    if ((Result == EDefenseType::SpecialDefense || Result == EDefenseType::OmniBlock) && FMath::FRand() < Facts.ParryOnBlockChance)
    {
        Result = EDefenseType::Parry;
    }
    return Result;
}
