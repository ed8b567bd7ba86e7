#pragma once
#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>

class QWidget;

namespace ardemix {

// Who wrote a report: typed once at the first export and kept for the rest
// of the session (the program's run), printed on every report.
struct ReportAuthors {
    QString names;  // "Camille Martin, Léo Dubois"
    QString group;  // the class: "1re STI2D B"
    bool known() const { return !names.trimmed().isEmpty() || !group.trimmed().isEmpty(); }
};

// The question: the students' names and their class, filled with what was
// typed before. None when the student cancels.
std::optional<ReportAuthors> AskReportAuthors(QWidget* parent, const ReportAuthors& before);

// The name a save dialog proposes: "<what>-banc-<bench>-<date>.<extension>",
// e.g. "releve-banc-4242-2026-12-15.csv": a student finds their own file by
// its bench and its day among the class's.
QString ProposedFileName(const QString& what, std::uint32_t benchNumber, const QDate& date, const QString& extension);

}  // namespace ardemix
