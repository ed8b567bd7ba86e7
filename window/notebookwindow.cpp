#include "notebookwindow.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFormLayout>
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

#include "benchfont.h"
#include "characteristiccharts.h"
#include "connecthandler.h"
#include "controls.h"
#include "errorbox.h"
#include "measurementtable.h"
#include "menukey.h"
#include "motortable.h"
#include "notebookreport.h"
#include "questionbox.h"
#include "savefile.h"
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
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Relevé automatique"));
    CentreOnFirstShowing(dialog);
    auto* form = new QFormLayout(&dialog);
    auto* from = new QSpinBox(&dialog);
    auto* to = new QSpinBox(&dialog);
    auto* step = new QSpinBox(&dialog);
    from->setRange(0, kCoarseBrakeMax);
    to->setRange(0, kCoarseBrakeMax);
    to->setValue(kCoarseBrakeMax);
    step->setRange(1, kCoarseBrakeMax);
    step->setValue(10);
    form->addRow(QStringLiteral("Frein, gros réglage : de"), from);
    form->addRow(QStringLiteral("à"), to);
    form->addRow(QStringLiteral("par pas de"), step);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return NotebookWindow::SweepRange{std::min(from->value(), to->value()), std::max(from->value(), to->value()),
                                      step->value()};
}

}  // namespace

NotebookWindow::NotebookWindow(NotebookBench& bench, QWidget* parent) : QMainWindow(parent), m_bench(bench)
{
    setObjectName(QStringLiteral("NotebookWindow"));
    setWindowTitle(QStringLiteral("Relevés"));
    resize(900, 720);
    m_sweepQuestion = AskSweepRange;
    m_saveQuestion = [](QWidget* parentWidget, const SaveRequest& request) {
        SaveChoice choice;
        choice.path = QFileDialog::getSaveFileName(parentWidget, request.caption, request.folder, request.filters,
                                                   &choice.filter);
        return choice;
    };
    m_clearQuestion = [](QWidget* parentWidget, const QString& text) {
        return AskQuestion(parentWidget, QStringLiteral("Relevés"), text, QStringLiteral("Effacer"),
                           QStringLiteral("Annuler"), DefaultAnswer::No);
    };
    m_benchNumberQuestion = [](QWidget* parentWidget, std::uint32_t current) -> std::optional<std::uint32_t> {
        bool ok = false;
        const int number = QInputDialog::getInt(parentWidget, QStringLiteral("Changer de banc"),
                                                QStringLiteral("Numéro du banc donné (0 à %1) :").arg(kLargestBenchNumber),
                                                static_cast<int>(current), 0, static_cast<int>(kLargestBenchNumber), 1, &ok);
        if (!ok)
            return std::nullopt;
        return static_cast<std::uint32_t>(number);
    };
    createActions();
    createCentralWidget();
    // A short pause gathers a burst of notes into one redraw of the curves.
    m_redrawTimer = new QTimer(this);
    m_redrawTimer->setSingleShot(true);
    m_redrawTimer->setInterval(kRedrawDelayMilliseconds);
    ConnectHandler(m_redrawTimer, &QTimer::timeout, this, &NotebookWindow::redraw);
    refresh();
    flushPendingRedraw();
}

NotebookWindow::~NotebookWindow() = default;

std::uint32_t NotebookWindow::benchNumber() const { return m_bench.benchNumber(); }

void NotebookWindow::createActions()
{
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
    m_print = command(QStringLiteral("Imprimerlecompterendu1"), QStringLiteral("Imprimer le compte rendu…"),
                      &NotebookWindow::askAndWriteReport);
    fillMenu(menuBar()->addMenu(QStringLiteral("Relevés")));
    AddMenuKey(*this);
    AddMenuAccelerators(*this);
}

void NotebookWindow::fillMenu(QMenu* menu)
{
    menu->addActions({m_note, m_sweep, m_clear, m_changeBench});
    menu->addSeparator();
    menu->addActions({m_exportCsv, m_exportChart, m_print});
}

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
    connect(noteButton, &QPushButton::clicked, m_note, &QAction::trigger);
    top->addWidget(m_benchLabel);
    top->addStretch();
    top->addWidget(noteButton);
    layout->addLayout(top);

    // The series the curves and the constants are read from.
    auto* pickerRow = new QHBoxLayout;
    auto* pickerLabel = new QLabel(QStringLiteral("Série tracée :"), central);
    m_seriesPicker = new QComboBox(central);
    m_seriesPicker->setObjectName(QStringLiteral("SeriesPicker"));
    m_seriesPicker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    pickerLabel->setBuddy(m_seriesPicker);
    ConnectHandler(m_seriesPicker, &QComboBox::activated, this, &NotebookWindow::onSeriesChosen);
    pickerRow->addWidget(pickerLabel);
    pickerRow->addWidget(m_seriesPicker);
    pickerRow->addStretch();
    layout->addLayout(pickerRow);

    auto* split = new QSplitter(Qt::Vertical, central);
    m_table = new QTableWidget(0, static_cast<int>(MeasurementColumns().size()), split);
    m_table->setObjectName(QStringLiteral("NotebookTable"));
    m_table->setHorizontalHeaderLabels(ToQStrings(MeasurementHeaders()));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Columns sized from the rows in view, so that a new row costs the same
    // with ten rows or ten thousand.
    m_table->horizontalHeader()->setResizeContentsPrecision(0);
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
    setCentralWidget(central);
}

void NotebookWindow::refresh()
{
    const std::string sep = m_bench.decimalSeparator();
    m_benchLabel->setText(QStringLiteral("Banc n° %1").arg(benchNumber()));
    updateTable(sep);
    m_redrawTimer->start();
    emit rowsChanged();
}

void NotebookWindow::updateTable(const std::string& separator)
{
    const std::vector<MeasurementRow>& rows = m_notebook.rows();
    if (rows.size() < m_tableRows || separator != m_tableSeparator) {
        m_table->setRowCount(0);
        m_tableRows = 0;
        m_tableSeparator = separator;
    }
    if (rows.size() == m_tableRows)
        return;
    const std::vector<MeasurementColumn>& columns = MeasurementColumns();
    m_table->setRowCount(static_cast<int>(rows.size()));
    for (std::size_t r = m_tableRows; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            auto* item = new QTableWidgetItem(QString::fromStdString(MeasurementCell(columns[c], rows[r], separator)));
            if (columns[c].IsNumber())
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_table->setItem(static_cast<int>(r), static_cast<int>(c), item);
        }
    }
    m_tableRows = rows.size();
    m_table->scrollToBottom();
}

void NotebookWindow::flushPendingRedraw()
{
    if (m_redrawTimer->isActive()) {
        m_redrawTimer->stop();
        redraw();
    }
}

void NotebookWindow::redraw() { refreshSeries(); }

std::optional<SeriesKey> NotebookWindow::shownSeries() const { return m_notebook.shownSeries(); }

void NotebookWindow::refreshSeries()
{
    const std::string sep = m_bench.decimalSeparator();
    const NotebookView view = m_notebook.view(sep);
    m_series = view.series;
    {
        const QSignalBlocker quiet(m_seriesPicker);
        m_seriesPicker->clear();
        for (const SeriesKey& series : m_series)
            m_seriesPicker->addItem(QString::fromStdString(SeriesLabel(series, sep)));
        const auto at = view.shown ? std::find(m_series.begin(), m_series.end(), *view.shown) : m_series.end();
        m_seriesPicker->setCurrentIndex(at != m_series.end() ? static_cast<int>(at - m_series.begin()) : -1);
    }
    if (view.shown)
        m_charts->showPlots(view.plots, sep);
    else
        m_charts->setSeries(m_notebook.rows(), std::nullopt, sep);
    m_constants->setText(QString::fromStdString(ConstantsSummary(view.constantLines)));
    m_constantsSource->setText(QString::fromStdString(view.constantsSource));
}

void NotebookWindow::onSeriesChosen(int index)
{
    if (index < 0 || index >= static_cast<int>(m_series.size()))
        return;
    m_notebook.chooseSeries(m_series[static_cast<std::size_t>(index)]);
    refreshSeries();
}

void NotebookWindow::NoteMeasurement()
{
    const std::string said = m_notebook.note(m_bench.currentRow());
    refresh();
    announce(QString::fromStdString(said));
}

void NotebookWindow::announce(const QString& text)
{
    statusBar()->showMessage(text, kAnnouncementMilliseconds);
    // With the notebook out of sight the student still sees that it worked.
    if (!isVisible())
        m_bench.announce(text.toStdString());
}

void NotebookWindow::SweepCoarseBrake(int from, int to, int step)
{
    const SweepOutcome outcome = m_notebook.sweep(m_bench, SweepRange{from, to, step});
    if (!outcome.ran)
        return;
    refresh();
    announce(QString::fromStdString(Notebook::sweepAnnouncement(outcome)));
}

void NotebookWindow::ClearNotebook()
{
    if (unexportedRows() > 0 && m_clearQuestion
        && !m_clearQuestion(this, QString::fromStdString(m_notebook.clearQuestion())))
        return;
    m_notebook.clear();
    refresh();
}

void NotebookWindow::askAndChangeBench()
{
    if (!m_benchNumberQuestion)
        return;
    if (const std::optional<std::uint32_t> number = m_benchNumberQuestion(this, benchNumber()))
        ChangeBench(*number);
}

bool NotebookWindow::ChangeBench(std::uint32_t benchNumber)
{
    // The rows were taken on the bench that goes: the notebook starts anew.
    if (unexportedRows() > 0 && m_clearQuestion
        && !m_clearQuestion(this, QString::fromStdString(m_notebook.changeBenchQuestion())))
        return false;
    m_bench.changeBench(std::min(benchNumber, kLargestBenchNumber));
    m_notebook.clear();
    refresh();
    announce(QStringLiteral("Banc n° %1.").arg(this->benchNumber()));
    return true;
}

int NotebookWindow::unexportedRows() const { return m_notebook.unexportedRows(); }

QString NotebookWindow::closeNote() const { return QString::fromStdString(m_notebook.closeNote()); }

void NotebookWindow::WriteCsv(const QString& path)
{
    SaveBytes(path, QByteArray::fromStdString(m_notebook.csv(benchNumber(), m_bench.decimalSeparator())));
    m_notebook.markExported();
}

void NotebookWindow::WriteChart(const QString& path)
{
    flushPendingRedraw();  // the pictures show every row
    const QSize size(1200, 840);
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        QByteArray svg;
        {
            QBuffer buffer(&svg);
            QSvgGenerator generator;
            generator.setOutputDevice(&buffer);
            generator.setSize(size);
            generator.setViewBox(QRect(QPoint(0, 0), size));
            generator.setTitle(QStringLiteral("Relevés, banc n° %1").arg(benchNumber()));
            QPainter painter(&generator);
            m_charts->render(painter, QRect(QPoint(0, 0), size));
        }
        SaveBytes(path, svg);
        return;
    }
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        m_charts->render(painter, image.rect());
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        WriteFailed(path, QStringLiteral("l'image n'a pas pu être encodée"));
    SaveBytes(path, png);
}

QString NotebookWindow::reportHtml() const
{
    const std::string sep = m_bench.decimalSeparator();
    QString html = QStringLiteral("<h1>Compte rendu de mesures</h1><p><b>Banc n° %1</b></p>").arg(benchNumber());
    const NotebookView view = m_notebook.view(sep);
    html +=
        QStringLiteral("<p>%1</p>").arg(QString::fromStdString(ConstantsSummary(view.constantLines)).toHtmlEscaped());
    if (view.shown)
        html += QStringLiteral("<p>%1</p>").arg(QString::fromStdString(view.constantsSource).toHtmlEscaped());
    html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\"><tr>");
    for (const std::string& header : MeasurementHeaders())
        html += QStringLiteral("<th>%1</th>").arg(QString::fromStdString(header).toHtmlEscaped());
    html += QStringLiteral("</tr>");
    for (const MeasurementRow& row : m_notebook.rows()) {
        html += QStringLiteral("<tr>");
        for (const std::string& cell : MeasurementCells(row, sep))
            html += QStringLiteral("<td align=\"right\">%1</td>").arg(QString::fromStdString(cell).toHtmlEscaped());
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    return html;
}

bool NotebookWindow::WriteReport(const QString& path)
{
    flushPendingRedraw();  // the pictures show every row
    // Never the window's own font: the bench's dialog font is bitmaps only,
    // and the PDF engine, failing to embed it, also breaks the screen's
    // drawing of it (see PrintFont).
    const QFont reportFont = PrintFont(8);
    if (!QFontDatabase::isScalable(QFontInfo(reportFont).family()))
        WriteFailed(path, QStringLiteral("la police DejaVu Sans n'est pas installée"));
    QString html = reportHtml();

    // The curves go in as a picture after the table; the document is laid
    // out on as many pages as the table needs.
    QImage charts(QSize(1600, 1120), QImage::Format_RGB32);
    charts.fill(Qt::white);
    {
        QPainter painter(&charts);
        m_charts->render(painter, charts.rect());
    }
    html += QStringLiteral("<h2>Courbes</h2><p><img src=\"ardemix:charts.png\" width=\"720\"></p>");

    const PrintedReport report =
        PrintNotebookReport(path, QStringLiteral("Compte rendu, banc n° %1").arg(benchNumber()), html, charts,
                            reportFont, this, kProgressDelayMilliseconds, m_printProgress);
    if (!report.completed)
        return false;  // cancelled: the file as it was, the rows still unexported
    SaveBytes(path, report.pdf);
    m_notebook.markExported();
    return true;
}

void NotebookWindow::setSaveQuestion(SaveQuestion question)
{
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
    for (const QString& folder : {QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                                  home == QDir::rootPath() ? QString() : home}) {
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    }
    return QDir::tempPath();
}

QString NotebookWindow::NameWithExtension(const QString& path, const QString& filters, const QString& chosenFilter)
{
    // "Image PNG (*.png);;Dessin SVG (*.svg)": each filter's extension.
    QStringList extensions;
    QString chosenExtension;
    for (const QString& filter : filters.split(QStringLiteral(";;"))) {
        const qsizetype star = filter.lastIndexOf(QLatin1String("(*."));
        const QString extension = filter.mid(star + 3).chopped(1).toLower();
        extensions << extension;
        if (filter == chosenFilter || chosenExtension.isEmpty())
            chosenExtension = extension;
    }
    // A name that already ends with an offered extension keeps it; any
    // other (none, or a dot inside the name) gets the chosen filter's.
    if (path.isEmpty() || extensions.contains(QFileInfo(path).suffix().toLower()))
        return path;
    return path + QLatin1Char('.') + chosenExtension;
}

QString NotebookWindow::askSaveFile(const QString& caption, const QString& filters)
{
    if (!m_saveQuestion)
        return {};
    const SaveChoice choice = m_saveQuestion(this, SaveRequest{caption, saveFolder(), filters});
    return NameWithExtension(choice.path, filters, choice.filter);
}

void NotebookWindow::askAndSweep()
{
    if (const auto range = m_sweepQuestion ? m_sweepQuestion(this) : std::nullopt)
        SweepCoarseBrake(range->from, range->to, range->step);
}

void NotebookWindow::askAndWriteCsv()
{
    const QString path = askSaveFile(QStringLiteral("Exporter en CSV"), QStringLiteral("CSV (*.csv)"));
    if (!path.isEmpty())
        WriteCsv(path);
}

void NotebookWindow::askAndWriteChart()
{
    const QString path =
        askSaveFile(QStringLiteral("Exporter le graphique"), QStringLiteral("Image PNG (*.png);;Dessin SVG (*.svg)"));
    if (!path.isEmpty())
        WriteChart(path);
}

void NotebookWindow::askAndWriteReport()
{
    const QString path = askSaveFile(QStringLiteral("Imprimer le compte rendu"), QStringLiteral("PDF (*.pdf)"));
    if (!path.isEmpty())
        WriteReport(path);
}

}  // namespace ardemix
