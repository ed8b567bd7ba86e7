/*
 * Composes the French sentences, captions and file names that surround the bench's own screens.
 * Each function builds a new string from its arguments and keeps no state, and the texts go out as
 * they are composed here. AddressBenchRefusal takes its reason from ReadBenchNumber, and the
 * printed header reuses BenchCaption so that a bench is named alike in both.
 */
#include "messages.h"

#include "catalogue.h"

namespace ardemix {

std::string AddressBenchRefusal(std::string_view asked, std::uint32_t benchNumber)
{
    // Parsed again just for the error message. A number that does parse leaves the reason empty,
    // so this is meant for one already refused.
    const Result<std::uint32_t> number = ReadBenchNumber(asked);
    const std::string why = number ? std::string() : number.error().Message;
    return why + " : ce banc-ci est le n° " + std::to_string(benchNumber)
           + ". Demandez l'adresse exacte à votre professeur.";
}

std::string BenchCaption(std::uint32_t benchNumber) { return "Banc n° " + std::to_string(benchNumber); }

std::string ShownSeriesCaption(std::string_view seriesLabel) { return "Série tracée : " + std::string(seriesLabel); }

std::string ExportFileName(std::string_view what, std::uint32_t benchNumber, std::string_view isoDate,
                           std::string_view extension)
{
    // The extension comes without its dot, which is added here.
    return std::string(what) + "-banc-" + std::to_string(benchNumber) + "-" + std::string(isoDate) + "."
           + std::string(extension);
}

std::string PrintedReportHeader(std::uint32_t benchNumber, std::string_view names, std::string_view group,
                                std::string_view date)
{
    std::string header = BenchCaption(benchNumber) + " — " + (names.empty() ? "noms non indiqués" : std::string(names));
    if (!group.empty())
        header += " — classe " + std::string(group);
    return header + " — " + std::string(date);
}

std::string NoCurvesYet() { return "Aucune mesure notée : les courbes apparaîtront ici."; }

std::string NotebookNotKept()
{
    return "Le navigateur n'a pas gardé le relevé : exportez-le en CSV avant de fermer la page.";
}

std::string KeptNotebookSetAside(int unreadRows, int rows, bool setAside)
{
    // A negative count of rows makes unreadRows irrelevant; otherwise 2 of 12 gives "2 lignes sur
    // 12", while 0 and 1 keep the singular.
    const std::string what = rows < 0 ? std::string("le relevé entier")
                                      : std::to_string(unreadRows) + (unreadRows > 1 ? " lignes" : " ligne") + " sur "
                                            + std::to_string(rows);
    return "Le relevé gardé dans le navigateur n'a pas pu être relu (" + what + ") : "
           + (setAside ? "il est mis de côté" : "il reste tel quel") + ", rien n'est effacé.";
}

}  // namespace ardemix
