#pragma once
#include <QMainWindow>
#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "notebook.h"
#include "studentsdialog.h"

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QTableWidget;
class QTimer;
class QWidget;

namespace ardemix {

class Announcer;
class CharacteristicCharts;

// The measurement notebook's window ("Relevés"): a view over the notebook
// model (Notebook) with its table, the curves against torque with their
// fits, and the exports a lab report needs. It knows the bench only through
// NotebookBench: the row the instruments give now (the bench window reads it
// from the readout it last showed, never from the boxes' texts, which take
// typed text), the bench number, the decimal separator, and the coarse brake
// a student moves.
class NotebookWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit NotebookWindow(NotebookBench& bench, QWidget* parent = nullptr);
    ~NotebookWindow() override;

    // The least size at which the notebook shows all its parts without
    // scrolling: what it asks for where it is placed.
    QSize unscrolledMinimumSize();

    // The commands, also placed in the bench window's "Relevés" menu.
    QAction* noteAction() const { return m_note; }
    QAction* sweepAction() const { return m_sweep; }
    QAction* clearAction() const { return m_clear; }
    QAction* changeBenchAction() const { return m_changeBench; }
    QAction* exportCsvAction() const { return m_exportCsv; }
    QAction* exportChartAction() const { return m_exportChart; }
    QAction* printAction() const { return m_print; }
    QAction* removeAction() const { return m_remove; }
    QAction* undoRemovalAction() const { return m_undoRemoval; }
    // Adds the commands to a menu, after "Ouvrir le relevé".
    void fillMenu(QMenu* menu);

    // Appends what the instruments show now.
    void NoteMeasurement();
    // Records one row per coarse brake position from `from` to `to`, each at
    // the steady running point, then puts the brake back.
    void SweepCoarseBrake(int from, int to, int step);
    // Empties the notebook; rows not yet exported are cleared only if the
    // user confirms.
    void ClearNotebook();
    // Removes the table's current row (Suppr), and puts it back (Ctrl+Z).
    void RemoveCurrentRow();
    void UndoRemoval();

    // Makes the bench the one numbered `benchNumber` (a teacher's choice) and
    // starts the notebook anew on it; rows not yet exported go only if the
    // user confirms (the clear question). False when they stay.
    bool ChangeBench(std::uint32_t benchNumber);
    // The writes behind the export commands. A failure raises HandlerError
    // naming the file and the reason; the rows stay.
    void WriteCsv(const QString& path);
    void WriteChart(const QString& path);  // .svg, otherwise PNG
    // The PDF is printed page by page under a progress dialog; its
    // "Annuler" leaves the file as it was and the rows unexported, and
    // WriteReport then answers false.
    bool WriteReport(const QString& path);
    // The report's text as the PDF prints it (the students, their class,
    // the date, the bench, the series drawn, the constants, the table); the
    // curves follow on a page of their own, drawn as lines and text.
    QString reportHtml() const;
    // Who writes the report: asked by the export command before the first
    // report of the session, then kept and printed on every report. Tests
    // answer the question; none cancels the export.
    using AuthorsQuestion = std::function<std::optional<ReportAuthors>(QWidget* parent, const ReportAuthors& before)>;
    void setAuthorsQuestion(AuthorsQuestion question) { m_authorsQuestion = std::move(question); }
    const ReportAuthors& authors() const { return m_authors; }
    void setAuthors(const ReportAuthors& authors) { m_authors = authors; }
    // The day the report is dated; today unless a test sets it.
    void setReportDate(const QDate& date) { m_reportDate = date; }
    // The label of a series as the student sees it: the motor, the supply
    // with its sliders' positions (never the true voltage, which would give
    // the voltmeter's error away), the mode.
    QString seriesLabel(const SeriesKey& series) const;
    // `text` with every series named as seriesLabel names it.
    QString asSeen(const std::string& text) const;
    // What the window last told a screen reader.
    Announcer& announcer() const { return *m_announcer; }

    const std::vector<MeasurementRow>& rows() const { return m_notebook.rows(); }
    const Notebook& notebook() const { return m_notebook; }
    // The curves and constants are redrawn a moment after the rows change,
    // once for a burst of notes; this redraws them now if they are behind.
    void flushPendingRedraw();
    // The series the curves and constants show: the one the student picked
    // while it has rows, otherwise that of the last brake row.
    std::optional<SeriesKey> shownSeries() const;
    // The number of the bench the rows come from: the bench window's own.
    std::uint32_t benchNumber() const;
    // Rows noted since the last CSV export or printed report.
    int unexportedRows() const;
    // The line the close confirmation adds while rows are unexported, or empty.
    QString closeNote() const;

    // Questions put to the user; tests answer them.
    using SweepRange = ardemix::SweepRange;
    using SweepQuestion = std::function<std::optional<SweepRange>(QWidget* parent)>;
    void setSweepQuestion(SweepQuestion question) { m_sweepQuestion = std::move(question); }
    // The save dialog: asked with a caption, the folder it opens in and its
    // filters (";;" between them), and the name it proposes; answers the
    // file chosen (empty to cancel) and the filter chosen (empty for the
    // first).
    struct SaveRequest {
        QString caption;
        QString folder;
        QString filters;
        QString proposedName;
    };
    struct SaveChoice {
        QString path;
        QString filter;
    };
    using SaveFileQuestion = std::function<SaveChoice(QWidget* parent, const SaveRequest& request)>;
    void setSaveQuestion(SaveFileQuestion question) { m_saveQuestion = std::move(question); }
    // The shorter form: the file only, under the first filter.
    using SaveQuestion = std::function<QString(QWidget* parent, const QString& caption, const QString& filter)>;
    void setSaveQuestion(SaveQuestion question);
    // Where the save dialogs open: the user's documents folder, else the
    // home folder, else the temporary folder.
    static QString saveFolder();
    // `path` as the file to write: a name without one of the filters'
    // extensions gets the chosen filter's (the first when none is named).
    static QString NameWithExtension(const QString& path, const QString& filters, const QString& chosenFilter);
    // Asked before unexported rows are cleared; true clears them.
    using ClearQuestion = std::function<bool(QWidget* parent, const QString& text)>;
    void setClearQuestion(ClearQuestion question) { m_clearQuestion = std::move(question); }
    // The number of the bench to change to, from 0 to kLargestBenchNumber,
    // starting at the current one; nothing when cancelled.
    using BenchNumberQuestion = std::function<std::optional<std::uint32_t>(QWidget* parent, std::uint32_t current)>;
    void setBenchNumberQuestion(BenchNumberQuestion question) { m_benchNumberQuestion = std::move(question); }
    // Asked after each page of the report with the pages printed and their
    // number; false cancels the export, as the dialog's "Annuler" does.
    using PrintProgress = std::function<bool(int printed, int pageCount)>;
    void setPrintProgress(PrintProgress progress) { m_printProgress = std::move(progress); }
    // The progress dialog appears only for an export longer than this.
    static constexpr int kProgressDelayMilliseconds = 500;

signals:
    void rowsChanged();

private:
    void createActions();
    void createCentralWidget();
    void refresh();
    // Brings the table up to the rows: appends the new ones, or rebuilds it
    // after a clear or a change of decimal separator.
    void updateTable(const std::string& separator);
    // The table's description for a screen reader: how many rows, which columns.
    void describeTable();
    void rebuildTable();
    void redraw();
    // "Où en suis-je ?": the series the lab still needs and the rows
    // repeated, by the teacher's check's rules, beside the table.
    void createProgress(QWidget* parent);
    void refreshProgress();
    static constexpr int kProgressLines = 4;
    static constexpr int kProgressMinimumWidth = 150;
    static constexpr int kProgressWidth = 210;
    static constexpr int kRedrawDelayMilliseconds = 100;
    // Says what a command noted: in the notebook's status bar, and in the
    // bench window's title while the notebook is not shown.
    void announce(const QString& text);
    static constexpr int kAnnouncementMilliseconds = 5000;
    // Lists the rows' series in the picker and draws the shown one.
    void refreshSeries();
    void onSeriesChosen(int index);
    QString askSaveFile(const QString& caption, const QString& filters, const QString& proposedName);
    QString proposedName(const QString& what, const QString& extension) const;
    // "Compte rendu exporté : /home/…/compte-rendu-banc-4242-2026-12-15.pdf"
    void announceWritten(const QString& what, const QString& path);
    void askAndSweep();
    void askAndChangeBench();
    void askAndWriteCsv();
    void askAndWriteChart();
    void askAndWriteReport();

    NotebookBench& m_bench;
    Notebook m_notebook;
    std::vector<SeriesKey> m_series;  // the picker's entries, in order

    QAction* m_note = nullptr;
    QAction* m_sweep = nullptr;
    QAction* m_clear = nullptr;
    QAction* m_changeBench = nullptr;
    QAction* m_exportCsv = nullptr;
    QAction* m_exportChart = nullptr;
    QAction* m_print = nullptr;
    QAction* m_remove = nullptr;
    QAction* m_undoRemoval = nullptr;
    Announcer* m_announcer = nullptr;
    ReportAuthors m_authors;
    QDate m_reportDate;
    QLabel* m_benchLabel = nullptr;
    QLabel* m_constants = nullptr;
    QLabel* m_constantsSource = nullptr;
    QComboBox* m_seriesPicker = nullptr;
    QTableWidget* m_table = nullptr;
    std::size_t m_tableRows = 0;   // rows the table shows
    std::string m_tableSeparator;  // the separator they were written with
    QTimer* m_redrawTimer = nullptr;
    CharacteristicCharts* m_charts = nullptr;
    QGroupBox* m_progress = nullptr;
    QLabel* m_progressSummary = nullptr;
    std::vector<QLabel*> m_progressLines;

    SweepQuestion m_sweepQuestion;
    SaveFileQuestion m_saveQuestion;
    ClearQuestion m_clearQuestion;
    BenchNumberQuestion m_benchNumberQuestion;
    PrintProgress m_printProgress;
    AuthorsQuestion m_authorsQuestion;
};

}  // namespace ardemix
