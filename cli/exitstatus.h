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
inline constexpr int kExitFindings = 3;  // check: the summary flags something

struct ExitStatus {
    int Code;
    std::string_view Meaning;  // as --help says it
};
inline constexpr std::array<ExitStatus, 4> kExitStatuses = {{
    {kExitOk, "fait (check : le bilan ne signale rien)"},
    {kExitOutput, "la sortie n'a pas pu être écrite (sortie standard pleine ou fermée)"},
    {kExitUsage, "option erronée, fichier ou entrée standard illisible, ligne de script erronée (le message nomme la "
                 "ligne et le mot en cause), ou pour check un fichier qui n'est pas un CSV de relevé, un dossier "
                 "illisible ou sans fichier, une limite du parcours atteinte ou une liste de classe erronée (les "
                 "autres fichiers sont tout de même contrôlés)"},
    {kExitFindings, "check : le bilan (ou la liste de la classe) signale quelque chose"},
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
