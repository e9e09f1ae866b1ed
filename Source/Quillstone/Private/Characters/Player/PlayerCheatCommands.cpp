// The player's console cheats: typed at the console (or given with -ExecCmds), they reach the pawn of the game
// world's first player controller when it answers the cheats. Arguments are checked before anything runs.
#include "Characters/QuillstonePlayerCharacter.h"
#include "Core/ConsoleManager.h"
#include "Core/Log.h"
#include "Core/StringUtils.h"
#include "Framework/Engine.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "QuillstoneSharedHelpers.h"

#include <charconv>
#include <cmath>

QS_DECLARE_LOG_CATEGORY(LogQuillstoneCheats);
QS_DEFINE_LOG_CATEGORY(LogQuillstoneCheats, Log);

namespace
{
using QuillstoneShared::Cheat;

// Any gap in the chain from engine to pawn ends in the same warning and a null result, so callers
// need just a null check and no message of their own. The result is the pawn itself seen through
// its interface, looked up afresh for each command because the pawn may change in between.
IDebugCheatProvider* FindCheatProvider(const char* Command)
{
    UWorld* World = GEngine ? GEngine->GetGameWorld() : nullptr;
    APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    auto* Provider = Controller ? Cast<IDebugCheatProvider>(Controller->GetPawn()) : nullptr;
    if (!Provider)
    {
        QS_LOG(LogQuillstoneCheats, Warning, "%s: no possessed pawn answers the cheats", Command);
    }
    return Provider;
}

// The number must fill the whole argument: "12.5" passes, while "12.5m" stops at the "m" and is
// refused. "inf" parses but fails the finite check, and a missing argument becomes an empty text
// that does not parse. Out may already be written when this returns false, so use it only after
// true.
bool ParseFloat(const std::vector<FString>& Args, const char* Command, float& Out)
{
    const FString Text = Args.empty() ? FString() : Args[0];
    const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Out);
    if (Args.size() != 1 || Error != std::errc() || End != Text.data() + Text.size() || !std::isfinite(Out))
    {
        QS_LOG(LogQuillstoneCheats, Warning, "%s: expects one finite number, got \"%s\"", Command, Text.c_str());
        return false;
    }
    return true;
}

// "Locked", "Mortal" or "All", by name (any letter case) or by value.
bool ParseKillType(const std::vector<FString>& Args, ECheatKillEnemiesType& Out)
{
    // The position in this table is also the number accepted, so "1" picks Mortal. Reordering the
    // entries changes what the digits mean.
    static constexpr std::pair<const char*, ECheatKillEnemiesType> Types[] = {
        {"Locked", ECheatKillEnemiesType::Locked}, {"Mortal", ECheatKillEnemiesType::Mortal}, {"All", ECheatKillEnemiesType::All}};
    const FString Text = Args.empty() ? FString() : Args[0];
    // With no argument or more than one the loop never starts, and the call falls through to the
    // warning.
    for (size_t Index = 0; Args.size() == 1 && Index < std::size(Types); ++Index)
    {
        const auto& [Name, Type] = Types[Index];
        if (QS::EqualsIgnoreCase(Text, Name) || Text == std::to_string(Index))
        {
            Out = Type;
            return true;
        }
    }
    QS_LOG(LogQuillstoneCheats, Warning, "KillEnemies: expects Locked, Mortal or All, got \"%s\"", Text.c_str());
    return false;
}

// The argument is parsed before the pawn is looked up, so a bad number logs only its own warning.
// Any finite height is passed on, negative ones included.
FAutoConsoleCommand CmdDealFallDamage("DealFallDamage", "DealFallDamage <height>: the player takes the damage of a fall from that height.",
                                      FConsoleCommandWithArgs::CreateLambda([](const std::vector<FString>& Args) {
                                          float Height = 0.0f;
                                          if (ParseFloat(Args, "DealFallDamage", Height))
                                          {
                                              if (IDebugCheatProvider* Provider = FindCheatProvider("DealFallDamage"))
                                              {
                                                  Provider->DealFallDamage(Height);
                                              }
                                          }
                                      }),
                                      Cheat);
// Takes no arguments, so the only check left is whether a pawn answers.
FAutoConsoleCommand CmdHealWounds("HealWounds", "Heals every wound of the player.", [] {
    if (IDebugCheatProvider* Provider = FindCheatProvider("HealWounds"))
    {
        Provider->HealWounds();
    }
}, Cheat);
FAutoConsoleCommand CmdMitigateWounds("MitigateWounds", "Mitigates every wound of the player.", [] {
    if (IDebugCheatProvider* Provider = FindCheatProvider("MitigateWounds"))
    {
        Provider->MitigateWounds();
    }
}, Cheat);
FAutoConsoleCommand CmdKillEnemies("KillEnemies", "KillEnemies <Locked|Mortal|All>: kills the enemies within 1500 units of the player.",
                                   FConsoleCommandWithArgs::CreateLambda([](const std::vector<FString>& Args) {
                                       // Only an initial value, not a default: a call without an
                                       // argument fails in ParseKillType and kills nothing.
                                       ECheatKillEnemiesType Type = ECheatKillEnemiesType::Locked;
                                       if (ParseKillType(Args, Type))
                                       {
                                           if (IDebugCheatProvider* Provider = FindCheatProvider("KillEnemies"))
                                           {
                                               Provider->KillEnemies(uint8(Type));
                                           }
                                       }
                                   }),
                                   Cheat);
} // namespace
