#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace ardemix {

// What the front ends say to the student beyond the bench's own catalogue,
// written once so that every edition says it alike.

// A bench number in the page's address that is not one the program gives:
// why, which bench runs instead, and what to do. "« 1000000 » n'est pas un
// numéro de banc (de 0 à 999999) : ce banc-ci est le n° 4242. Demandez
// l'adresse exacte à votre professeur."
std::string AddressBenchRefusal(std::string_view asked, std::uint32_t benchNumber);

// "Banc n° 4242": how every edition names the bench a student works on.
std::string BenchCaption(std::uint32_t benchNumber);

// "Série tracée : Crouzet 82 830 501 — …", above the curves of a report.
std::string ShownSeriesCaption(std::string_view seriesLabel);

// The name proposed for an exported file: "releve-banc-4242-2026-03-09.csv",
// so that the exports of several sessions and benches stand apart.
std::string ExportFileName(std::string_view what, std::uint32_t benchNumber, std::string_view isoDate,
                           std::string_view extension);

// The printed report's first line in the browser: the bench, the students
// (or that they were not given), the class when given, the date.
std::string PrintedReportHeader(std::uint32_t benchNumber, std::string_view names, std::string_view group,
                                std::string_view date);

// Where the curves go before any row is noted.
std::string NoCurvesYet();

// The browser edition's storage: the rows could not be kept, or what was
// kept could not be read back (`unreadRows` of `rows`; rows < 0 when the
// whole notebook is unreadable), and is set aside under a key of its own
// or, where the browser refused that too, left as it is.
std::string NotebookNotKept();
std::string KeptNotebookSetAside(int unreadRows, int rows, bool setAside);

}  // namespace ardemix
