/*
 * Prints the command-line help and the console listing, and warns about arguments the game does
 * not read. The help and the warning walk the same constexpr table, so a row added there is at
 * once printed and accepted as known. The console listing comes from the console manager at run
 * time instead, so it depends on what has been registered when it is called. Both printers write
 * to standard output, while the warning goes through the log.
 */
#include "Usage.h"
#include "Core/CommandLine.h"
#include "Core/ConsoleManager.h"
#include "Core/Log.h"
#include "Core/StringUtils.h"

#include <cstdio>
#include <string_view>

QS_DECLARE_LOG_CATEGORY(LogQuillstoneUsage);
QS_DEFINE_LOG_CATEGORY(LogQuillstoneUsage, Log);

namespace
{
// Holds only pointers to string literals, which lets the table be constexpr. Whether Value is null
// decides both how the switch is printed and which form WarnUnknownSwitches accepts.
struct FUsageSwitch
{
    // As typed, without its leading "-": "frames" is matched as -frames=..., a name without a value as -NAME alone.
    const char* Name;
    // What follows the "=", or null for a switch that takes no value.
    const char* Value;
    // Printed unchanged with " Example: " straight after it, so the text brings its own full stop.
    const char* Meaning;
    // A whole argument with its leading dash; PrintUsage adds none here.
    const char* Example;
};

// Every switch the game reads, in the order a user meets them. The map is the first word without a leading "-".
constexpr FUsageSwitch UsageSwitches[] = {
    {"frames", "N", "Runs N frames of 1/60 s of game time (default 300), then exits; a save or a load adds the frames it needs.",
     "-frames=600"},
    {"input", "FILE",
     "Feeds a scripted-input file (one `<when> <action> <value>` a line) to the player through the real input path.",
     "-input=Programs/Quillstone/DemoWalk.input"},
    {"ExecCmds", "\"CMD;CMD\"", "Runs console lines before the first frame: `name value` sets a variable, a name alone runs a command.",
     "\"-ExecCmds=ov.movement.async 1\""},
    {"saveslot", "NAME", "Saves into the slot NAME after the frames, once saving is unlocked.", "-saveslot=DemoRoundTrip"},
    {"loadslot", "NAME", "Loads the slot NAME at start; the player stands where the save put it.", "-loadslot=DemoRoundTrip"},
    {"skiptime", "HOURS", "Moves the game clock HOURS ahead once the map began play (with -loadslot, once the game is loaded).",
     "-skiptime=12"},
    {"skipat", "SECONDS", "With -skiptime: moves the clock after SECONDS more of play instead of at once.", "-skipat=4"},
    {"roadpath", "X1,Y1,Z1,X2,Y2,Z2", "After the frames, asks the roads service for a path between the two points and prints it.",
     "-roadpath=-600,0,10,600,0,10"},
    {"savedir", "DIR", "The user's saved directory: user configuration, save slots, kept navigation tiles (default Saved/).",
     "-savedir=/tmp/qs-saved"},
    {"Culture", "CODE", "A culture given at start: the audio language option then leaves the voice-over language as it is.", "-Culture=fr"},
    {"dumpwidgets", nullptr, "After the frames, prints what the game viewport shows: its size and scale, then each widget with its place.",
     "-dumpwidgets"},
    {"endstate", nullptr,
     "After the frames, prints what the player keeps as the game answers it: the save lock, level and points, attributes, every fact.",
     "-endstate"},
    {"ClearOstraSettings", nullptr, "Starts the user settings as at a first launch, from their defaults, whatever the settings save holds.",
     "-ClearOstraSettings"},
    {"Culture", "NAME", "The run's culture (\"de\", \"es-MX\"): texts follow it, and choosing a text language in the settings does not change it.",
     "-Culture=de"},
    {"nullrhi", nullptr, "Starts as without a renderer: the user settings are not started (no defaults applied, nothing saved).",
     "-nullrhi"},
    {"OVCrashFatal", nullptr, "Stops the game with a fatal error as the game instance starts (crash tests); the exit status is not 0.",
     "-OVCrashFatal"},
    {"OVCrashOOM", nullptr, "Stops the game with an out-of-memory error as the game instance starts (crash tests).", "-OVCrashOOM"},
    {"thfrzum73", nullptr, "Sets the fact m.q.000.f.hands_on_demo to 1 in the facts database the quest system makes as play begins.",
     "-thfrzum73"},
    {"listcvars", nullptr, "Prints every console variable and command the game registers (docs/console.md) and exits 0.", "-listcvars"},
    {"help", nullptr, "Prints this usage and exits 0 (also --help and -?).", "-help"},
};

// A Markdown table cell: one line, no column bar of its own.
FString MarkdownCell(std::string_view Text)
{
    FString Out;
    for (const char C : Text)
    {
        // A bare bar would end the cell, so "a|b" becomes "a\|b".
        if (C == '|')
        {
            Out += "\\|";
        }
        else if (C == '\n' || C == '\r' || C == '\t')
        {
            // A line break would end the table row, so it becomes a space, as does a tab.
            Out += ' ';
        }
        else
        {
            Out += C;
        }
    }
    // Trimming comes last, so breaks and tabs at either end, by now spaces, go too. Text of
    // whitespace alone comes back empty.
    return QS::Trim(Out);
}

const char* ConsoleObjectKind(IConsoleObject& Object)
{
    // A null result is what marks the object as a command.
    IConsoleVariable* Variable = Object.AsVariable();
    if (!Variable)
    {
        return "command";
    }
    switch (Variable->GetType())
    {
    case EConsoleVariableType::Bool:
        return "bool";
    case EConsoleVariableType::Int:
        return "int";
    case EConsoleVariableType::Float:
        return "float";
    case EConsoleVariableType::String:
        return "string";
    }
    // Reached only by a type outside the four cases above.
    return "?";
}
} // namespace

bool QuillstoneUsage::WantsHelp(const FString& CommandLine)
{
    // "--help" is the switch "-help" after its first dash.
    return FParse::Param(CommandLine, "help") || FParse::Param(CommandLine, "-help") || FParse::Param(CommandLine, "?");
}

void QuillstoneUsage::PrintUsage()
{
    std::printf("Usage: Quillstone [MAP[?OPTION...]] [-SWITCH[=VALUE]...]\n"
                "Runs the game headless on the bundled content and prints what happens; README.md lists the bundled runs.\n"
                "\n"
                "Options:\n");
    // The map is printed apart because it is no switch and has no table row. This text is itself
    // the printf format, so a literal percent sign in it would have to be doubled; the table's
    // strings are passed as arguments and need no such care.
    std::printf("  MAP[?OPTION...]\n      The map to load: a /Game/Maps/ path (default /Game/Maps/Demo, Config/DefaultEngine.ini); "
                "options after ? go to the game mode. Example: /Game/Maps/CombatDemo\n");
    for (const FUsageSwitch& Switch : UsageSwitches)
    {
        // A null Value drops the equals sign as well: the rows give "-frames=N" but plain "-help".
        std::printf("  -%s%s%s\n      %s Example: %s\n", Switch.Name, Switch.Value ? "=" : "", Switch.Value ? Switch.Value : "", Switch.Meaning,
                    Switch.Example);
    }
}

bool QuillstoneUsage::WantsConsoleListing(const FString& CommandLine) { return FParse::Param(CommandLine, "listcvars"); }

void QuillstoneUsage::PrintConsoleListing()
{
    std::printf("| Name | Kind | Default | Flags | Help |\n|---|---|---|---|---|\n");
    for (IConsoleObject* Object : FConsoleManager::Get().GetAllObjects())
    {
        IConsoleVariable* Variable = Object->AsVariable();
        FString Flags;
        // Tests one bit of the object's flags and joins the names found, so a cheat that is also a
        // scalability setting shows "cheat, scalability".
        const auto AddFlag = [&Flags, Object](EConsoleVariableFlags Flag, const char* Name) {
            if ((Object->GetFlags() & uint32(Flag)) != 0)
            {
                Flags += (Flags.empty() ? "" : ", ") + FString(Name);
            }
        };
        AddFlag(EConsoleVariableFlags::Cheat, "cheat");
        AddFlag(EConsoleVariableFlags::ReadOnly, "read-only");
        AddFlag(EConsoleVariableFlags::Scalability, "scalability");
        const FString DefaultValue = Variable ? MarkdownCell(Variable->GetDefaultString()) : FString();
        // A command gets a blank cell, a variable whose default is empty or only whitespace shows
        // (empty), and other defaults stand in backticks. The blank cell thus never stands for an
        // empty default.
        const FString Default = !Variable ? FString() : DefaultValue.empty() ? FString("(empty)") : "`" + DefaultValue + "`";
        std::printf("| `%s` | %s | %s | %s | %s |\n", MarkdownCell(Object->GetName()).c_str(), ConsoleObjectKind(*Object), Default.c_str(), Flags.c_str(),
                    MarkdownCell(Object->GetHelp()).c_str());
    }
}

void QuillstoneUsage::WarnUnknownSwitches(int Argc, const char* const* Argv)
{
    // Starts at 1 because Argv[0] is by convention the program's name.
    for (int Index = 1; Index < Argc; ++Index)
    {
        const std::string_view Word = Argv[Index];
        // Passes over words without a dash, such as the map, and a dash on its own.
        if (Word.size() < 2 || Word[0] != '-')
        {
            continue;
        }
        // In -frames=600 the first equals sign is at 7, so the name is the 6 characters after the
        // dash, "frames". Without one, the name runs to the end of the word. Later equals signs
        // belong to the value.
        const size_t Equals = Word.find('=');
        const std::string_view Name = Word.substr(1, Equals == std::string_view::npos ? std::string_view::npos : Equals - 1);
        bool bKnown = false;
        // Name and form must both match: -FRAMES=600 is known, while -frames alone and -nullrhi=1
        // are warned about.
        for (const FUsageSwitch& Switch : UsageSwitches)
        {
            // A value switch is read only as -NAME=VALUE, a flag only alone.
            if (QS::EqualsIgnoreCase(Name, Switch.Name) && (Switch.Value != nullptr) == (Equals != std::string_view::npos))
            {
                bKnown = true;
                break;
            }
        }
        if (!bKnown)
        {
            // Prints the whole word, value included. The length is passed along because a
            // string_view does not promise a terminator.
            QS_LOG(LogQuillstoneUsage, Warning, "Unknown switch %.*s: the game does not read it (Quillstone -help lists the switches)",
                   int(Word.size()), Word.data());
        }
    }
}
