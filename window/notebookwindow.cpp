/*
 * Shows the measurements noted from the bench as a table, with curves, derived constants and a
 * checklist beside them, and writes them out as CSV, a picture or a PDF report. A command changes
 * m_notebook and then calls refresh, which brings the table up to date at once and leaves the rest
 * to a short timer ending in redraw. m_tableRows and m_tableSeparator record what the table
 * currently holds, and m_series what the picker lists, so both must stay in step with the widgets.
 * Questions to the user go through function members that can be replaced or left empty; the
 * askAnd... methods put them and pass the answers to methods that do the work without asking for
 * them.
 */
#include "notebookwindow.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QSvgGenerator>
#include <QTableWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

#include "announcer.h"
#include "benchfont.h"
#include "catalogue.h"
#include "characteristiccharts.h"
#include "connecthandler.h"
#include "controls.h"
#include "errorbox.h"
#include "measurementtable.h"
#include "menukey.h"
#include "notebookcompleteness.h"
#include "notebookreport.h"
#include "questionbox.h"
#include "reportcharts.h"
#include "savefile.h"
#include "teachersettings.h"
#include "windowplacement.h"

namespace ardemix {

namespace {

QStringList ToQStrings(const std::vector<std::string>& texts)
{
    QStringList list;
    for (const std::string& text : texts)
        list << QString::fromStdString(text);
    return list;
}

// The range question of the automatic sweep.
std::optional<NotebookWindow::SweepRange> AskSweepRange(QWidget* parent)
{
    // The dialog lives on the stack and owns its fields as their parent, so they go with it; the
    // values are therefore read before returning.
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Relevé automatique"));
    CentreOnFirstShowing(dialog);
    auto* form = new QFormLayout(&dialog);
    auto* from = new QSpinBox(&dialog);
    auto* to = new QSpinBox(&dialog);
    auto* step = new QSpinBox(&dialog);
    from->setRange(0, kCoarseBrakeMax);
    to->setRange(0, kCoarseBrakeMax);
    // Left untouched, the fields describe the whole travel of the brake, from 0 to kCoarseBrakeMax
    // by steps of 10.
    to->setValue(kCoarseBrakeMax);
    // The least step is 1: a step of 0 would never move the brake on.
    step->setRange(1, kCoarseBrakeMax);
    step->setValue(10);
    form->addRow(QString::fromStdString(Catalogue().Captions.SweepFrom), from);
    form->addRow(QStringLiteral("à"), to);
    form->addRow(QStringLiteral("par pas de"), step);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The two ends may be typed in either order: from 80 to 20 comes back as 20 to 80, so the
    // caller gets from <= to.
    return NotebookWindow::SweepRange{std::min(from->value(), to->value()), std::max(from->value(), to->value()),
                                      step->value()};
}

// A scroll area that asks for a given width, whatever its content would.
class NarrowScrollArea : public QScrollArea {
public:
    NarrowScrollArea(int width, QWidget* parent) : QScrollArea(parent), m_width(width) {}
    // A splitter shares out its first widths by the size hints of its panes, so the width is fixed
    // here while the height still follows the content.
    QSize sizeHint() const override { return {m_width, QScrollArea::sizeHint().height()}; }

private:
    int m_width;
};

}  // namespace

// The order matters: the questions are set first, createActions makes the actions that
// createCentralWidget puts on the button and the table, and the redraw timer exists before
// refresh, which starts it.
NotebookWindow::NotebookWindow(NotebookBench& bench, QWidget* parent) : QMainWindow(parent), m_bench(bench)
{
    setObjectName(QStringLiteral("NotebookWindow"));
    setWindowTitle(QStringLiteral("Relevés"));
    resize(900, 720);
    // Each question is a function member, so that another can stand in for the dialog. Left empty,
    // the sweep, save and bench number questions drop their command, whereas the clear and authors
    // questions let it go on unasked.
    m_sweepQuestion = AskSweepRange;
    m_saveQuestion = [](QWidget* parentWidget, const SaveRequest& request) {
        SaveChoice choice;
        // The dialog opens in the folder with the proposed name filled in.
        choice.path = QFileDialog::getSaveFileName(parentWidget, request.caption,
                                                   QDir(request.folder).filePath(request.proposedName),
                                                   request.filters, &choice.filter);
        return choice;
    };
    m_authorsQuestion = AskReportAuthors;
    m_clearQuestion = [](QWidget* parentWidget, const QString& text) {
        // Effacer loses rows that were not exported, so the answer chosen by default is No.
        return AskQuestion(parentWidget, QStringLiteral("Relevés"), text, QStringLiteral("Effacer"),
                           QStringLiteral("Annuler"), DefaultAnswer::No);
    };
    m_benchNumberQuestion = [](QWidget* parentWidget, std::uint32_t current) -> std::optional<std::uint32_t> {
        bool ok = false;
        const int number = QInputDialog::getInt(parentWidget, QStringLiteral("Changer de banc"),
                                                QStringLiteral("Numéro du banc donné (0 à %1) :").arg(kLargestBenchNumber),
                                                static_cast<int>(current), 0, static_cast<int>(kLargestBenchNumber), 1, &ok);
        // A cancelled dialog is told by ok alone, since the number returned then is as valid as
        // any other. The minimum of 0 given above is what makes the cast to unsigned below keep
        // the value.
        if (!ok)
            return std::nullopt;
        return static_cast<std::uint32_t>(number);
    };
    createActions();
    createCentralWidget();
    // The school's choice: without it the notebook shows what was measured,
    // not what it derives (the view then carries no constants nor curves).
    m_notebook.showConstants(NotebookConstantsShown());
    // The labels are hidden rather than left out: refreshSeries goes on setting their text without
    // having to test for them.
    if (!m_notebook.constantsShown()) {
        m_constants->hide();
        m_constantsSource->hide();
    }
    // A short pause gathers a burst of notes into one redraw of the curves.
    m_redrawTimer = new QTimer(this);
    m_redrawTimer->setSingleShot(true);
    m_redrawTimer->setInterval(kRedrawDelayMilliseconds);
    ConnectHandler(m_redrawTimer, &QTimer::timeout, this, &NotebookWindow::redraw);
    refresh();
    // The refresh above has only started the timer; this draws at once, so that the window does
    // not open with blank curves and an empty checklist.
    flushPendingRedraw();
}

NotebookWindow::~NotebookWindow() = default;

std::uint32_t NotebookWindow::benchNumber() const { return m_bench.benchNumber(); }

void NotebookWindow::createActions()
{
    // Makes an action owned by the window, with its object name and its handler, connected through
    // ConnectHandler as the timer and the picker are.
    const auto command = [this](const QString& name, const QString& caption, auto handler) {
        auto* action = new QAction(caption, this);
        action->setObjectName(name);
        ConnectHandler(action, &QAction::triggered, this, handler);
        return action;
    };
    m_note =
        command(QStringLiteral("Noterlamesure1"), QStringLiteral("Noter la mesure"), &NotebookWindow::NoteMeasurement);
    // The program's one shortcut, working from both windows.
    m_note->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    m_note->setShortcutContext(Qt::ApplicationShortcut);
    m_sweep = command(QStringLiteral("Releveautomatique1"), QStringLiteral("Relevé automatique…"),
                      &NotebookWindow::askAndSweep);
    m_clear = command(QStringLiteral("Effacerlereleve1"), QStringLiteral("Effacer le relevé"),
                      &NotebookWindow::ClearNotebook);
    m_changeBench = command(QStringLiteral("Changerdebanc1"), QStringLiteral("Changer de banc…"),
                            &NotebookWindow::askAndChangeBench);
    m_exportCsv =
        command(QStringLiteral("ExporterenCSV1"), QStringLiteral("Exporter en CSV…"), &NotebookWindow::askAndWriteCsv);
    m_exportChart = command(QStringLiteral("Exporterlegraphique1"), QStringLiteral("Exporter le graphique…"),
                            &NotebookWindow::askAndWriteChart);
    m_print = command(QStringLiteral("Imprimerlecompterendu1"), QStringLiteral("Exporter le compte rendu en PDF…"),
                      &NotebookWindow::askAndWriteReport);
    // A wrong row goes on its own: Suppr in the table, Ctrl+Z puts it back.
    m_remove = command(QStringLiteral("Supprimerlamesure1"), QStringLiteral("Supprimer la mesure"),
                       &NotebookWindow::RemoveCurrentRow);
    m_remove->setShortcut(QKeySequence(Qt::Key_Delete));
    // Suppr acts while the focus is in the table, to which createCentralWidget adds this action;
    // elsewhere in the window the key keeps its usual meaning.
    m_remove->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_undoRemoval = command(QStringLiteral("Annulerlasuppression1"), QStringLiteral("Annuler la suppression"),
                            &NotebookWindow::UndoRemoval);
    m_undoRemoval->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    m_undoRemoval->setShortcutContext(Qt::WindowShortcut);
    // Nothing has been removed yet. RemoveCurrentRow and UndoRemoval set this again from what the
    // notebook can still put back.
    m_undoRemoval->setEnabled(false);
    addAction(m_undoRemoval);
    QMenu* own = menuBar()->addMenu(QStringLiteral("Relevés"));
    fillMenu(own);
    // Placed before m_clear, giving note, sweep, remove, undo, clear, change of bench. They are
    // inserted here and not in fillMenu, so a menu filled by that method alone does not carry
    // them.
    own->insertActions(m_clear, {m_remove, m_undoRemoval});
    AddMenuKey(*this);
    AddMenuAccelerators(*this);
}

// Takes the menu as a parameter: the same action objects can stand in several menus, and enabling
// or disabling one then shows in all of them.
void NotebookWindow::fillMenu(QMenu* menu)
{
    menu->addActions({m_note, m_sweep, m_clear, m_changeBench});
    menu->addSeparator();
    menu->addActions({m_exportCsv, m_exportChart, m_print});
}

// Needs the actions made by createActions: the button triggers m_note and the table takes
// m_remove. The widgets made here are owned by their parents, so the members are plain pointers
// that live as long as the window.
void NotebookWindow::createCentralWidget()
{
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    auto* top = new QHBoxLayout;
    m_benchLabel = new QLabel(central);
    m_benchLabel->setObjectName(QStringLiteral("BenchNumber"));
    QFont bold = m_benchLabel->font();
    bold.setBold(true);
    m_benchLabel->setFont(bold);
    auto* noteButton = new QPushButton(QStringLiteral("Noter la mesure"), central);
    noteButton->setObjectName(QStringLiteral("NoteButton"));
    noteButton->setToolTip(QStringLiteral("Ctrl+M"));
    // The button triggers the action instead of calling NoteMeasurement, so that button, menu and
    // shortcut all take the same path.
    connect(noteButton, &QPushButton::clicked, m_note, &QAction::trigger);
    top->addWidget(m_benchLabel);
    top->addStretch();
    top->addWidget(noteButton);
    layout->addLayout(top);

    // The series the curves and the constants are read from.
    auto* pickerRow = new QHBoxLayout;
    // Alt+S reaches it from anywhere in the window.
    auto* pickerLabel = new QLabel(QStringLiteral("&Série tracée :"), central);
    m_seriesPicker = new QComboBox(central);
    m_seriesPicker->setObjectName(QStringLiteral("SeriesPicker"));
    m_seriesPicker->setAccessibleName(QStringLiteral("Série tracée"));
    m_seriesPicker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    pickerLabel->setBuddy(m_seriesPicker);
    // activated comes only from a choice made by the user, not from setCurrentIndex, so
    // refreshSeries can set the index without being called again from here.
    ConnectHandler(m_seriesPicker, &QComboBox::activated, this, &NotebookWindow::onSeriesChosen);
    pickerRow->addWidget(pickerLabel);
    pickerRow->addWidget(m_seriesPicker);
    pickerRow->addStretch();
    layout->addLayout(pickerRow);

    auto* split = new QSplitter(Qt::Vertical, central);
    // The table, and beside it what the lab still needs.
    auto* tableRow = new QSplitter(Qt::Horizontal, split);
    tableRow->setObjectName(QStringLiteral("TableRow"));
    // Neither the table nor the checklist can be dragged down to nothing and lost from view.
    tableRow->setChildrenCollapsible(false);
    m_table = new QTableWidget(0, static_cast<int>(MeasurementColumns().size()), tableRow);
    m_table->setObjectName(QStringLiteral("NotebookTable"));
    m_table->setHorizontalHeaderLabels(ToQStrings(MeasurementHeaders()));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab goes on to the next control; the arrows move from cell to cell.
    m_table->setTabKeyNavigation(false);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setAccessibleName(QStringLiteral("Tableau des mesures"));
    m_table->addAction(m_remove);
    // The right-click menu is made of the table's own actions, here the removal added just above.
    m_table->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Columns sized from the rows in view, so that a new row costs the same
    // with ten rows or ten thousand.
    m_table->horizontalHeader()->setResizeContentsPrecision(0);
    createProgress(tableRow);
    // Pane 0 is the table because it was created before the checklist, and a splitter numbers its
    // children in that order. It takes the width gained when the window grows.
    tableRow->setStretchFactor(0, 1);
    m_charts = new CharacteristicCharts(split);
    m_charts->setObjectName(QStringLiteral("NotebookCharts"));
    layout->addWidget(split, 1);
    m_constants = new QLabel(central);
    m_constants->setObjectName(QStringLiteral("DerivedConstants"));
    m_constants->setWordWrap(true);
    layout->addWidget(m_constants);
    m_constantsSource = new QLabel(central);
    m_constantsSource->setObjectName(QStringLiteral("ConstantsSource"));
    m_constantsSource->setWordWrap(true);
    layout->addWidget(m_constantsSource);
    // Wrapped, the two texts take any width: the notebook can sit beside
    // the bench on a laptop's screen.
    for (QLabel* wrapped : {m_constants, m_constantsSource})
        wrapped->setMinimumWidth(120);
    m_announcer = new Announcer(central);
    // On a screen smaller than the notebook's least size (a laptop at twice
    // the scale) the window takes what the screen has and its content
    // scrolls, the focused control kept in view.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("NotebookScroll"));
    SetUpScrolledContent(*scroll);
    // The content follows the size of the window and the scroll bars come in only below its
    // minimum size; without this it would keep its own size whatever the window's.
    scroll->setWidgetResizable(true);
    scroll->setWidget(central);
    setCentralWidget(scroll);
    // Called for its effect: QMainWindow creates the status bar on the first call, so it already
    // has its place in the layout before the first message.
    statusBar();
}

// The size at which nothing needs scrolling. The scroll area itself would report a small minimum
// whatever it holds, so its content is measured instead. The cast relies on createCentralWidget
// having set a QScrollArea as central widget.
QSize NotebookWindow::unscrolledMinimumSize()
{
    const auto* scroll = static_cast<const QScrollArea*>(centralWidget());
    // Measured in the fonts and style it will be shown in, before its first
    // showing too, when the layout may still hold sizes from before them.
    QWidget* content = scroll->widget();
    content->ensurePolished();
    // invalidate drops the cached sizes and activate computes them again; the hint read next would
    // otherwise come from the cache.
    content->layout()->invalidate();
    content->layout()->activate();
    QSize least = content->minimumSizeHint();
    // The menu bar and the status bar lie outside the central widget and take height from the
    // window, not width.
    least.rheight() += menuBar()->sizeHint().height() + statusBar()->sizeHint().height();
    return least;
}

// To be called after any change to the rows or the bench. The table is cheap to bring up to date
// and is done now; curves, constants and checklist wait for the timer.
void NotebookWindow::refresh()
{
    const std::string sep = m_bench.decimalSeparator();
    m_benchLabel->setText(QStringLiteral("Banc n° %1").arg(benchNumber()));
    updateTable(sep);
    describeTable();
    // Starting a timer that is already running begins its delay again: three notes in quick
    // succession give one redraw, a full delay after the third.
    m_redrawTimer->start();
    emit rowsChanged();
}

// Writes only the rows added since the last call: with 10 rows in the table and 12 in the
// notebook, rows 10 and 11 (counted from 0) are written. This holds as long as the rows already
// shown have not changed; rebuildTable serves the case where they have.
void NotebookWindow::updateTable(const std::string& separator)
{
    const std::vector<MeasurementRow>& rows = m_notebook.rows();
    // Fewer rows than shown means that the notebook was cleared or cut, and another separator
    // changes the text of cells already written. Either way the table starts again from nothing.
    if (rows.size() < m_tableRows || separator != m_tableSeparator) {
        m_table->setRowCount(0);
        m_tableRows = 0;
        m_tableSeparator = separator;
    }
    // Nothing new to write, and returning here also leaves the table scrolled where the student
    // had it.
    if (rows.size() == m_tableRows)
        return;
    const std::vector<MeasurementColumn>& columns = MeasurementColumns();
    m_table->setRowCount(static_cast<int>(rows.size()));
    for (std::size_t r = m_tableRows; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            auto* item = new QTableWidgetItem(QString::fromStdString(MeasurementCell(columns[c], rows[r], separator)));
            if (columns[c].IsNumber())
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // setItem hands the item over to the table, which deletes it when setRowCount drops
            // its row.
            m_table->setItem(static_cast<int>(r), static_cast<int>(c), item);
        }
    }
    m_tableRows = rows.size();
    m_table->scrollToBottom();
}

// What a screen reader says of the table: the number of rows, with wordings of their own for none
// and one, then the number of columns and their names.
void NotebookWindow::describeTable()
{
    const std::size_t n = m_notebook.rows().size();
    m_table->setAccessibleDescription(
        (n == 0 ? QStringLiteral("Aucune mesure notée")
                : n == 1 ? QStringLiteral("1 mesure notée") : QStringLiteral("%1 mesures notées").arg(n))
        + QStringLiteral(", une par ligne, en %1 colonnes : ").arg(MeasurementHeaders().size())
        + ToQStrings(MeasurementHeaders()).join(QStringLiteral(", ")));
}

// Does now what the timer would do later, and nothing when no redraw is waiting. Stopping the
// timer first spares a second, identical redraw.
void NotebookWindow::flushPendingRedraw()
{
    if (m_redrawTimer->isActive()) {
        m_redrawTimer->stop();
        redraw();
    }
}

// The part of refresh that is put off, reached from the timer or through flushPendingRedraw.
void NotebookWindow::redraw()
{
    refreshSeries();
    refreshProgress();
}

void NotebookWindow::createProgress(QWidget* parent)
{
    // As tall as the table's pane allows, the rest scrolling; as narrow as
    // its lines wrap readably, the table taking the rest of the width.
    auto* scroll = new NarrowScrollArea(kProgressWidth, parent);
    scroll->setObjectName(QStringLiteral("ProgressScroll"));
    SetUpScrolledContent(*scroll);
    scroll->setWidgetResizable(true);
    // No sideways scrolling is needed, since every line in the box wraps to the width it is given.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMinimumWidth(kProgressMinimumWidth);
    m_progress = new QGroupBox(QStringLiteral("Où en suis-je ?"), scroll);
    m_progress->setObjectName(QStringLiteral("Progress"));
    scroll->setWidget(m_progress);
    m_progress->setAccessibleName(QStringLiteral("Où en suis-je ?"));
    auto* lines = new QVBoxLayout(m_progress);
    const auto line = [&](const QString& name) {
        auto* label = new QLabel(m_progress);
        label->setObjectName(name);
        // Wrapped, a line takes any width; the table keeps the most.
        label->setWordWrap(true);
        lines->addWidget(label);
        return label;
    };
    m_progressSummary = line(QStringLiteral("ProgressSummary"));
    // The labels are made once, in a fixed number, and refreshProgress only changes their text and
    // weight.
    for (int i = 0; i < kProgressLines; ++i)
        m_progressLines.push_back(line(QStringLiteral("ProgressLine%1").arg(i)));
    lines->addStretch();
}

void NotebookWindow::refreshProgress()
{
    // The teacher's check's own rules on the rows as they would be handed in;
    // no value of any row is shown.
    const NotebookProgress progress = ProgressOf(m_notebook.rows());
    m_progressSummary->setText(QString::fromStdString(ProgressSummary(progress)));
    QFont strong = m_progressSummary->font();
    strong.setBold(true);
    m_progressSummary->setFont(strong);
    const std::vector<ProgressLine> lines = ProgressChecklist(progress);
    // Stops at the shorter of the two lists, so that neither is read past its end should the
    // number of lines and of labels differ.
    for (std::size_t i = 0; i < m_progressLines.size() && i < lines.size(); ++i) {
        QLabel* label = m_progressLines[i];
        label->setText(QString::fromStdString(lines[i].Text));
        // What is left to do stands out.
        QFont font = label->font();
        font.setBold(!lines[i].Done);
        label->setFont(font);
    }
    m_progress->setAccessibleDescription(m_progressSummary->text());
}

std::optional<SeriesKey> NotebookWindow::shownSeries() const { return m_notebook.shownSeries(); }

// Fills the picker, the curves and the constants from one single view of the notebook, so that the
// three always speak of the same series.
void NotebookWindow::refreshSeries()
{
    const std::string sep = m_bench.decimalSeparator();
    const NotebookView view = m_notebook.view(sep);
    // Kept in the order of the picker's entries: onSeriesChosen turns an index of the picker into
    // a series through this list.
    m_series = view.series;
    {
        // Emptying and refilling the picker changes its current index several times; the blocker
        // keeps these passing states from being signalled, up to the end of the block.
        const QSignalBlocker quiet(m_seriesPicker);
        m_seriesPicker->clear();
        for (const SeriesKey& series : m_series)
            m_seriesPicker->addItem(seriesLabel(series));
        const auto at = view.shown ? std::find(m_series.begin(), m_series.end(), *view.shown) : m_series.end();
        // The place in the list is the picker's index: the third series gives 2. With no series
        // shown, -1 leaves the picker without a selection.
        m_seriesPicker->setCurrentIndex(at != m_series.end() ? static_cast<int>(at - m_series.begin()) : -1);
    }
    m_seriesPicker->setAccessibleDescription(
        m_series.empty() ? QStringLiteral("Aucune série : notez des mesures")
                         : (m_notebook.constantsShown()
                                ? QStringLiteral("La série dont les courbes et les constantes sont montrées, parmi %1")
                                : QStringLiteral("La série dont les courbes sont montrées, parmi %1"))
                               .arg(m_series.size() == 1 ? QStringLiteral("1 série")
                                                         : QStringLiteral("%1 séries").arg(m_series.size())));
    if (view.shown)
        m_charts->showPlots(view.plots, sep);
    else
        m_charts->setSeries(m_notebook.rows(), std::nullopt, sep);
    m_constants->setText(QString::fromStdString(ConstantsSummary(view.constantLines)));
    // The text names series by their true voltage, so it goes through asSeen to match the picker
    // just above.
    m_constantsSource->setText(asSeen(view.constantsSource));
}

void NotebookWindow::onSeriesChosen(int index)
{
    // The bounds are checked before the cast: -1, the index of an empty picker, would become a
    // huge position once unsigned.
    if (index < 0 || index >= static_cast<int>(m_series.size()))
        return;
    m_notebook.chooseSeries(m_series[static_cast<std::size_t>(index)]);
    // The choice shows at once, without the timer. Only what depends on the series is redone; the
    // table and the checklist cover all the rows and stay as they are.
    refreshSeries();
}

// Hands the bench's present reading to the notebook, which answers with the sentence to announce.
// Should it add no row, the refresh is harmless: updateTable finds the same number and writes
// nothing.
void NotebookWindow::NoteMeasurement()
{
    const std::string said = m_notebook.note(m_bench.currentRow());
    refresh();
    announce(QString::fromStdString(said));
}

void NotebookWindow::announce(const QString& text)
{
    statusBar()->showMessage(text, kAnnouncementMilliseconds);
    // With the notebook out of sight the student still sees (and a screen
    // reader still hears) that it worked, in the bench window; otherwise
    // the notebook says it, once.
    if (isVisible())
        m_announcer->announce(text);
    else
        m_bench.announce(text.toStdString());
}

// A refusal and a run are reported apart. The reason for a refusal is announced when there is one,
// and the table is refreshed only if the sweep ran.
void NotebookWindow::SweepCoarseBrake(int from, int to, int step)
{
    const SweepOutcome outcome = m_notebook.sweep(m_bench, SweepRange{from, to, step});
    if (!outcome.refused.empty())
        announce(QString::fromStdString(outcome.refused));
    if (!outcome.ran)
        return;
    refresh();
    announce(QString::fromStdString(Notebook::sweepAnnouncement(outcome)));
}

// Asks only when rows would be lost that were not exported. With nothing to lose, or with no
// question set, it clears at once.
void NotebookWindow::ClearNotebook()
{
    if (unexportedRows() > 0 && m_clearQuestion
        && !m_clearQuestion(this, QString::fromStdString(m_notebook.clearQuestion())))
        return;
    m_notebook.clear();
    refresh();
}

void NotebookWindow::RemoveCurrentRow()
{
    const int row = m_table->currentRow();
    // currentRow is -1 when no cell is current. Otherwise it is also the row's place in the
    // notebook, since updateTable writes the rows in the notebook's order.
    if (row < 0)
        return;
    const std::string said = m_notebook.removeRow(static_cast<std::size_t>(row));
    m_undoRemoval->setEnabled(m_notebook.canUndoRemoval());
    rebuildTable();
    // Rebuilding has dropped the current cell, so it is set again to let Suppr be pressed several
    // times running. Removing the last of 5 rows (row 4) leaves 4, and min(4, 3) selects row 3.
    // The column falls back to 0 when the table reports -1.
    if (m_table->rowCount() > 0)
        m_table->setCurrentCell(std::min(row, m_table->rowCount() - 1), std::max(0, m_table->currentColumn()));
    announce(QString::fromStdString(said));
}

// updateTable alone would not do: with 9 rows shown and one put back at place 2, it would write
// only row 9 and leave rows 2 to 8 with their old text. Setting m_tableRows to 0 makes it write
// them all.
void NotebookWindow::rebuildTable()
{
    // A row left or came back in the middle: the table is written afresh.
    m_table->setRowCount(0);
    m_tableRows = 0;
    refresh();
}

void NotebookWindow::UndoRemoval()
{
    const std::string said = m_notebook.undoRemoval();
    m_undoRemoval->setEnabled(m_notebook.canUndoRemoval());
    // An empty sentence is taken as nothing put back: the table is left alone and nothing is
    // announced.
    if (said.empty())
        return;
    rebuildTable();
    announce(QString::fromStdString(said));
}

void NotebookWindow::askAndChangeBench()
{
    if (!m_benchNumberQuestion)
        return;
    if (const std::optional<std::uint32_t> number = m_benchNumberQuestion(this, benchNumber()))
        ChangeBench(*number);
}

// Answers false when the user declines, with the bench and the rows as they were, and true once
// the change is made.
bool NotebookWindow::ChangeBench(std::uint32_t benchNumber)
{
    // The rows were taken on the bench that goes: the notebook starts anew.
    if (unexportedRows() > 0 && m_clearQuestion
        && !m_clearQuestion(this, QString::fromStdString(m_notebook.changeBenchQuestion())))
        return false;
    // The dialog already keeps to this limit, but the method can also be called directly, so a
    // larger number is brought down to kLargestBenchNumber.
    m_bench.changeBench(std::min(benchNumber, kLargestBenchNumber));
    m_notebook.clear();
    refresh();
    // Reads the number back from the bench, so that the one announced is the one in force. The
    // parameter hides the method of the same name, hence this->.
    announce(QStringLiteral("Banc n° %1.").arg(this->benchNumber()));
    return true;
}

int NotebookWindow::unexportedRows() const { return m_notebook.unexportedRows(); }

QString NotebookWindow::closeNote() const { return QString::fromStdString(m_notebook.closeNote()); }

void NotebookWindow::WriteCsv(const QString& path)
{
    SaveBytes(path, QByteArray::fromStdString(m_notebook.csv(benchNumber(), m_bench.decimalSeparator())));
    // Marked only once SaveBytes has returned: if it throws, the rows still count as unexported
    // and clearing them still asks first.
    m_notebook.markExported();
    announceWritten(QStringLiteral("Relevé exporté en CSV"), path);
}

void NotebookWindow::announceWritten(const QString& what, const QString& path)
{
    // The full path, with the system's own separators, tells the student where the file went even
    // if only its name was typed.
    announce(what + QStringLiteral(" : ") + QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
}

QString NotebookWindow::asSeen(const std::string& text) const
{
    // The constants' source names series as the answer key does, by their
    // true voltage; the student reads them as the picker names them.
    QString seen = QString::fromStdString(text);
    const std::string sep = m_bench.decimalSeparator();
    // Replaces each series' label by the picker's name for it, as plain text. The separator must
    // be the one the text was made with, or the labels sought would not be found in it.
    for (const SeriesKey& series : ListSeries(m_notebook.rows()))
        seen.replace(QString::fromStdString(SeriesLabel(series, sep)), seriesLabel(series));
    return seen;
}

// The one name for a series throughout the window: picker, chart caption and report all use it. It
// is worked out from the rows as well as the key, so it has to be asked again when the rows
// change.
QString NotebookWindow::seriesLabel(const SeriesKey& series) const
{
    return QString::fromStdString(SeriesLabelAsSet(m_notebook.rows(), series, m_bench.decimalSeparator()));
}

// The extension alone decides the format: .svg in any case gives a drawing, anything else a PNG.
// The rows are not marked as exported, since a picture of curves does not keep their figures.
void NotebookWindow::WriteChart(const QString& path)
{
    flushPendingRedraw();  // the pictures show every row
    const std::string sep = m_bench.decimalSeparator();
    const NotebookView view = m_notebook.view(sep);
    // The picture says whose curves they are: the bench and the series.
    QString caption = QStringLiteral("Banc n° %1").arg(benchNumber());
    if (view.shown)
        caption += QStringLiteral(" — ") + seriesLabel(*view.shown);
    // With no series to show, plots made from no rows stand in, so that DrawCharts is called the
    // same way in both cases.
    const std::vector<SeriesPlot> plots = view.shown ? view.plots : SeriesPlots({}, SeriesKey{});
    const QFont font = PrintFont(8);
    const QSize size(1200, 840);
    const auto draw = [&](QPaintDevice& device) {
        QPainter painter(&device);
        // A new QImage holds undefined pixels, so the whole surface is painted before anything is
        // drawn on it.
        painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
        // The margins of 12 and 8 on each side leave an area of 1176 by 824 out of the 1200 by
        // 840.
        DrawCharts(painter, QRectF(QPointF(0, 0), QSizeF(size)).adjusted(12, 8, -12, -8), plots, sep, caption, font);
    };
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        // The drawing is made in memory, and the inner block ends the generator and its buffer
        // before the bytes are saved.
        QByteArray svg;
        {
            QBuffer buffer(&svg);
            QSvgGenerator generator;
            generator.setOutputDevice(&buffer);
            generator.setSize(size);
            generator.setViewBox(QRect(QPoint(0, 0), size));
            generator.setTitle(QStringLiteral("Relevés, banc n° %1").arg(benchNumber()));
            generator.setResolution(96);
            draw(generator);
        }
        SaveBytes(path, svg);
    } else {
        QImage image(size, QImage::Format_RGB32);
        draw(image);
        // Encoded in memory first: if the encoding fails, nothing has yet been written to the
        // path.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG"))
            WriteFailed(path, QStringLiteral("l'image n'a pas pu être encodée"));
        SaveBytes(path, png);
    }
    announceWritten(QStringLiteral("Courbes exportées"), path);
}

// The report's text as HTML for PrintNotebookReport, without the curves, which are painted
// separately. Text from the students, the series and the cells is escaped: a name typed as A<B has
// to print as such and not open a tag.
QString NotebookWindow::reportHtml() const
{
    const std::string sep = m_bench.decimalSeparator();
    const auto escaped = [](const QString& text) { return text.toHtmlEscaped(); };
    // A date set in m_reportDate wins over today's; proposedName follows the same rule, so that
    // the file name and the page agree.
    const QDate date = m_reportDate.isValid() ? m_reportDate : QDate::currentDate();
    QString html = QStringLiteral("<h1>Compte rendu de mesures</h1>");
    // The three texts go in through a single arg call, which fills all the places at once. In a
    // chain of calls, a %2 typed in the names would itself be replaced by the class.
    html += QStringLiteral("<p>Élèves : %1<br>Classe : %2<br>Date : %3</p>")
                .arg(escaped(m_authors.names.isEmpty() ? QStringLiteral("—") : m_authors.names),
                     escaped(m_authors.group.isEmpty() ? QStringLiteral("—") : m_authors.group),
                     date.toString(QStringLiteral("dd/MM/yyyy")));
    html += QStringLiteral("<p><b>Banc n° %1</b></p>").arg(benchNumber());
    const NotebookView view = m_notebook.view(sep);
    if (view.shown)
        html += QStringLiteral("<p>Série tracée : %1</p>").arg(escaped(seriesLabel(*view.shown)));
    html += QStringLiteral("<p>%1</p>").arg(escaped(QString::fromStdString(ConstantsSummary(view.constantLines))));
    if (view.shown)
        html += QStringLiteral("<p>%1</p>").arg(escaped(asSeen(view.constantsSource)));
    // The header row comes again at the top of every page the table spans.
    html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\"><thead><tr>");
    for (const std::string& header : MeasurementHeaders())
        html += QStringLiteral("<th>%1</th>").arg(escaped(QString::fromStdString(header)));
    html += QStringLiteral("</tr></thead>");
    for (const MeasurementRow& row : m_notebook.rows()) {
        html += QStringLiteral("<tr>");
        for (const std::string& cell : MeasurementCells(row, sep))
            html += QStringLiteral("<td align=\"right\">%1</td>").arg(escaped(QString::fromStdString(cell)));
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    return html;
}

// Answers false only when the user cancels the printing; failures come out as exceptions. The PDF
// is complete in memory before the file is touched.
bool NotebookWindow::WriteReport(const QString& path)
{
    flushPendingRedraw();  // the pictures show every row
    // Never the window's own font: the bench's dialog font is bitmaps only,
    // and the PDF engine, failing to embed it, also breaks the screen's
    // drawing of it (see PrintFont).
    const QFont reportFont = PrintFont(8);
    // QFontInfo tells which font the system really found, which may be a substitute for the one
    // requested. It is checked before any page is laid out.
    if (!QFontDatabase::isScalable(QFontInfo(reportFont).family()))
        WriteFailed(path, QStringLiteral("la police DejaVu Sans n'est pas installée"));
    const std::string sep = m_bench.decimalSeparator();
    const NotebookView view = m_notebook.view(sep);
    const std::vector<SeriesPlot> plots = view.shown ? view.plots : SeriesPlots({}, SeriesKey{});
    const QString caption = view.shown ? QStringLiteral("Banc n° %1 — %2").arg(benchNumber()).arg(seriesLabel(*view.shown))
                                       : QStringLiteral("Banc n° %1").arg(benchNumber());
    const auto drawCharts = [&](QPainter& painter, const QRectF& area) {
        DrawCharts(painter, area, plots, sep, caption, reportFont, 8);
    };
    const PrintedReport report
        = PrintNotebookReport(path, QStringLiteral("Compte rendu, banc n° %1").arg(benchNumber()), reportHtml(),
                              drawCharts, reportFont, this, kProgressDelayMilliseconds, m_printProgress);
    if (!report.completed)
        return false;  // cancelled: the file as it was, the rows still unexported
    // The order counts here as in WriteCsv: saved, then marked as exported, then announced, so
    // that a failed save neither marks the rows nor claims success.
    SaveBytes(path, report.pdf);
    m_notebook.markExported();
    announceWritten(QStringLiteral("Compte rendu exporté en PDF"), path);
    return true;
}

// Takes a simpler question, which knows only the caption and the filters and answers with a path,
// and fits it to the full form. The folder and the proposed name are not passed on. The chosen
// filter stays empty, so NameWithExtension falls back on the first one offered.
void NotebookWindow::setSaveQuestion(SaveQuestion question)
{
    // An empty function must be stored as empty: wrapped in the lambda below it would pass
    // askSaveFile's test and then throw when called.
    if (!question) {
        m_saveQuestion = nullptr;
        return;
    }
    m_saveQuestion = [question = std::move(question)](QWidget* parentWidget, const SaveRequest& request) {
        return SaveChoice{question(parentWidget, request.caption, request.filters), QString()};
    };
}

QString NotebookWindow::saveFolder()
{
    // An installed copy's own folder cannot be written, and a student looks
    // for a report among their documents.
    const QString home = QDir::homePath();
    // Documents first, then the home folder unless that is the root of the file system. Each is
    // tried only if it exists, as the standard location may be empty or name a folder never
    // created.
    for (const QString& folder : {QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                                  home == QDir::rootPath() ? QString() : home}) {
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    }
    return QDir::tempPath();
}

// Completes the path typed with an extension on offer. With the two filters below, "courbes" and
// the SVG one give "courbes.svg"; "essai.1" and the PNG one give "essai.1.png", since 1 is not on
// offer; "a.svg" stays as it is under either.
QString NotebookWindow::NameWithExtension(const QString& path, const QString& filters, const QString& chosenFilter)
{
    // "Image PNG (*.png);;Dessin SVG (*.svg)": each filter's extension.
    QStringList extensions;
    QString chosenExtension;
    for (const QString& filter : filters.split(QStringLiteral(";;"))) {
        const qsizetype star = filter.lastIndexOf(QLatin1String("(*."));
        // From "(*.png)" at star, skipping three characters leaves "png)", and dropping the last
        // one leaves "png". Each filter is expected to end with a single pattern of this form.
        const QString extension = filter.mid(star + 3).chopped(1).toLower();
        extensions << extension;
        // The first filter's extension is taken as a fallback, then replaced when the chosen
        // filter comes up. An empty or unknown choice thus gives the first one.
        if (filter == chosenFilter || chosenExtension.isEmpty())
            chosenExtension = extension;
    }
    // A name that already ends with an offered extension keeps it; any
    // other (none, or a dot inside the name) gets the chosen filter's.
    if (path.isEmpty() || extensions.contains(QFileInfo(path).suffix().toLower()))
        return path;
    return path + QLatin1Char('.') + chosenExtension;
}

QString NotebookWindow::proposedName(const QString& what, const QString& extension) const
{
    return ProposedFileName(what, benchNumber(), m_reportDate.isValid() ? m_reportDate : QDate::currentDate(), extension);
}

// An empty answer means that the user cancelled or that no question is set, and callers then write
// nothing. NameWithExtension hands an empty path back unchanged, so a cancel never turns into a
// file called ".csv".
QString NotebookWindow::askSaveFile(const QString& caption, const QString& filters, const QString& proposed)
{
    if (!m_saveQuestion)
        return {};
    const SaveChoice choice = m_saveQuestion(this, SaveRequest{caption, saveFolder(), filters, proposed});
    return NameWithExtension(choice.path, filters, choice.filter);
}

void NotebookWindow::askAndSweep()
{
    // Over the window the student works in: the bench's while the notebook is closed.
    QWidget* over = isVisible() || QApplication::activeWindow() == nullptr ? this : QApplication::activeWindow();
    // A missing question and a cancelled dialog both give nullopt, and no sweep starts.
    if (const auto range = m_sweepQuestion ? m_sweepQuestion(over) : std::nullopt)
        SweepCoarseBrake(range->from, range->to, range->step);
}

void NotebookWindow::askAndWriteCsv()
{
    const QString path = askSaveFile(QStringLiteral("Exporter en CSV"), QStringLiteral("CSV (*.csv)"),
                                     proposedName(QStringLiteral("releve"), QStringLiteral("csv")));
    if (!path.isEmpty())
        WriteCsv(path);
}

void NotebookWindow::askAndWriteChart()
{
    // Both formats are offered here, but the choice of filter acts only through the extension it
    // may add: WriteChart looks at nothing but the final path.
    const QString path = askSaveFile(QStringLiteral("Exporter le graphique"),
                                     QStringLiteral("Image PNG (*.png);;Dessin SVG (*.svg)"),
                                     proposedName(QStringLiteral("courbes"), QStringLiteral("png")));
    if (!path.isEmpty())
        WriteChart(path);
}

void NotebookWindow::askAndWriteReport()
{
    // The students say who they are once a session, before the first report.
    if (!m_authors.known() && m_authorsQuestion) {
        const std::optional<ReportAuthors> authors = m_authorsQuestion(this, m_authors);
        // Cancelling here gives up the whole export, before any file name is asked, and leaves
        // m_authors unchanged so that the question comes again next time.
        if (!authors)
            return;
        // Kept for the following reports and read by reportHtml, so it has to be set before
        // WriteReport runs.
        m_authors = *authors;
    }
    const QString path = askSaveFile(QStringLiteral("Exporter le compte rendu en PDF"), QStringLiteral("PDF (*.pdf)"),
                                     proposedName(QStringLiteral("compte-rendu"), QStringLiteral("pdf")));
    if (!path.isEmpty())
        WriteReport(path);
}

}  // namespace ardemix
