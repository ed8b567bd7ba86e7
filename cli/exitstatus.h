#pragma once
#include <array>
#include <string>
#include <string_view>

namespace ardemix {

// The exit statuses of ardemix-bench, in one place: the code returns them,
// --help lists them from here, and the README quotes that list (a test
// holds it to it).
inline constexpr int kExitOk = 0;
inline constexpr int kExitOutput = 1;    // the output could not be written
inline constexpr int kExitUsage = 2;     // bad option, unreadable input or bad script line
inline constexpr int kExitFindings = 3;  // check: some rows are not points of their own bench

struct ExitStatus {
    int Code;
    std::string_view Meaning;  // as --help says it
};
inline constexpr std::array<ExitStatus, 4> kExitStatuses = {{
    {kExitOk, "fait (check : chaque ligne est un point de son propre banc)"},
    {kExitOutput, "la sortie n'a pas pu être écrite (sortie standard pleine ou fermée)"},
    {kExitUsage, "option erronée, fichier ou entrée standard illisible, ligne de script erronée (le message nomme la "
                 "ligne et le mot en cause), ou pour check un fichier qui n'est pas un CSV de relevé (les autres sont "
                 "tout de même contrôlés)"},
    {kExitFindings, "check : des lignes ne sont pas des points de leur propre banc"},
}};

// "Codes de sortie :" then one line per status, "  N  meaning".
inline std::string ExitStatusList()
{
    std::string text = "Codes de sortie :\n";
    for (const ExitStatus& status : kExitStatuses)
        text += "  " + std::to_string(status.Code) + "  " + std::string(status.Meaning) + "\n";
    return text;
}

}  // namespace ardemix
