#include "notebookwindow.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardPaths>
#include <QSvgGenerator>
#include <QStatusBar>
#include <QTableWidget>
#include <QTextDocument>
#include <QTextFrame>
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
#include "questionbox.h"
#include "savefile.h"
#include "tform1.h"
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

NotebookWindow::NotebookWindow(TForm1& bench, QWidget* parent) : QMainWindow(parent), m_bench(bench)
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
    m_note = command(QStringLiteral("Noterlamesure1"), QStringLiteral("Noter la mesure"), &NotebookWindow::NoteMeasurement);
    // The program's one shortcut, working from both windows.
    m_note->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    m_note->setShortcutContext(Qt::ApplicationShortcut);
    m_sweep = command(QStringLiteral("Releveautomatique1"), QStringLiteral("Relevé automatique…"), &NotebookWindow::askAndSweep);
    m_clear = command(QStringLiteral("Effacerlereleve1"), QStringLiteral("Effacer le relevé"), &NotebookWindow::ClearNotebook);
    m_exportCsv = command(QStringLiteral("ExporterenCSV1"), QStringLiteral("Exporter en CSV…"), &NotebookWindow::askAndWriteCsv);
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
    menu->addActions({m_note, m_sweep, m_clear});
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
    // Wrapped, the two texts take any width: the notebook can sit beside
    // the bench on a laptop's screen.
    for (QLabel* wrapped : {m_constants, m_constantsSource})
        wrapped->setMinimumWidth(120);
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
    if (m_rows.size() < m_tableRows || separator != m_tableSeparator) {
        m_table->setRowCount(0);
        m_tableRows = 0;
        m_tableSeparator = separator;
    }
    if (m_rows.size() == m_tableRows)
        return;
    const std::vector<MeasurementColumn>& columns = MeasurementColumns();
    m_table->setRowCount(static_cast<int>(m_rows.size()));
    for (std::size_t r = m_tableRows; r < m_rows.size(); ++r) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            auto* item = new QTableWidgetItem(QString::fromStdString(MeasurementCell(columns[c], m_rows[r], separator)));
            if (columns[c].IsNumber())
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_table->setItem(static_cast<int>(r), static_cast<int>(c), item);
        }
    }
    m_tableRows = m_rows.size();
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

std::optional<SeriesKey> NotebookWindow::shownSeries() const
{
    if (m_chosenSeries && std::find(m_series.begin(), m_series.end(), *m_chosenSeries) != m_series.end())
        return m_chosenSeries;
    return DefaultSeries(m_rows);
}

void NotebookWindow::refreshSeries()
{
    const std::string sep = m_bench.decimalSeparator();
    m_series = ListSeries(m_rows);
    if (m_chosenSeries && std::find(m_series.begin(), m_series.end(), *m_chosenSeries) == m_series.end())
        m_chosenSeries.reset();
    const std::optional<SeriesKey> shown = shownSeries();
    {
        const QSignalBlocker quiet(m_seriesPicker);
        m_seriesPicker->clear();
        for (const SeriesKey& series : m_series)
            m_seriesPicker->addItem(QString::fromStdString(SeriesLabel(series, sep)));
        const auto at = shown ? std::find(m_series.begin(), m_series.end(), *shown) : m_series.end();
        m_seriesPicker->setCurrentIndex(at != m_series.end() ? static_cast<int>(at - m_series.begin()) : -1);
    }
    // The series' constants are derived once, for the lines, the curves and the texts.
    if (shown) {
        const SeriesConstants derived = DeriveSeriesConstants(m_rows, *shown);
        m_charts->showPlots(SeriesPlots(m_rows, *shown, derived), sep);
        m_constants->setText(constantsText(derived.Values));
        m_constantsSource->setText(QString::fromStdString(ConstantsSource(derived, sep)));
    } else {
        m_charts->setSeries(m_rows, std::nullopt, sep);
        m_constants->setText(constantsText(MotorConstants{}));
        m_constantsSource->setText(QString());
    }
}

void NotebookWindow::onSeriesChosen(int index)
{
    if (index < 0 || index >= static_cast<int>(m_series.size()))
        return;
    m_chosenSeries = m_series[static_cast<std::size_t>(index)];
    refreshSeries();
}

QString NotebookWindow::constantsText(const MotorConstants& k) const
{
    const std::string sep = m_bench.decimalSeparator();
    QStringList parts;
    for (const ConstantDefinition& constant : DerivedConstantDefinitions())
        parts << QString::fromUtf8(constant.Label.data(), static_cast<qsizetype>(constant.Label.size()))
                     + QStringLiteral(" : ") + QString::fromStdString(ConstantText(constant, k, sep));
    return parts.join(QStringLiteral(" · "));
}

MeasurementRow NotebookWindow::currentRow() const
{
    // The model's last readout, never the boxes' texts: a student may type into those.
    return ardemix::NoteMeasurement(m_bench.bench(), m_bench.lastReadout(), m_bench.decimalSeparator());
}

void NotebookWindow::NoteMeasurement()
{
    m_rows.push_back(currentRow());
    refresh();
    announce(QStringLiteral("Mesure n° %1 notée.").arg(m_rows.size()));
}

void NotebookWindow::announce(const QString& text)
{
    statusBar()->showMessage(text, kAnnouncementMilliseconds);
    // With the notebook out of sight the student still sees that it worked.
    if (!isVisible())
        m_bench.showConfirmation(text);
}

void NotebookWindow::SweepCoarseBrake(int from, int to, int step)
{
    if (step < 1 || from > to)
        return;
    const auto slider = TForm1::Slider::CoarseBrake;
    const int original = m_bench.slider(slider)->value();
    // A solve at a neighbouring position and back gives the running point
    // of a motor that has just started, as a second look would.
    const auto solveAgainAt = [&](int position) {
        m_bench.moveSlider(slider, position < kCoarseBrakeMax ? position + 1 : position - 1);
        m_bench.moveSlider(slider, position);
    };
    const std::size_t before = m_rows.size();
    std::optional<int> stalledAt;
    for (int position = from; position <= to; position += step) {
        const bool wasAtRest = m_bench.bench().TachometerReading == 0;
        if (m_bench.slider(slider)->value() == position)
            solveAgainAt(position);
        else
            m_bench.moveSlider(slider, position);
        if (wasAtRest && m_bench.bench().TachometerReading != 0)
            solveAgainAt(position);
        m_rows.push_back(currentRow());
        // A motor that turned and now stands still has stalled: every further
        // position would note the same stall point again.
        if (!wasAtRest && m_bench.bench().TachometerReading == 0) {
            stalledAt = position;
            break;
        }
    }
    m_bench.moveSlider(slider, original);
    refresh();
    const std::size_t noted = m_rows.size() - before;
    if (stalledAt)
        announce(QStringLiteral("Le moteur a calé au frein gros %1 : relevé arrêté, %2 mesures notées dont le point de calage.")
                     .arg(*stalledAt)
                     .arg(noted));
    else
        announce(QStringLiteral("Relevé automatique : %1 mesures notées.").arg(noted));
}

void NotebookWindow::ClearNotebook()
{
    if (unexportedRows() > 0 && m_clearQuestion
        && !m_clearQuestion(this, QStringLiteral("Effacer le relevé ?\n") + closeNote()))
        return;
    m_rows.clear();
    m_exported = 0;
    refresh();
}

int NotebookWindow::unexportedRows() const { return static_cast<int>(m_rows.size() - std::min(m_exported, m_rows.size())); }

QString NotebookWindow::closeNote() const
{
    const int n = unexportedRows();
    if (n == 0)
        return {};
    return n == 1 ? QStringLiteral("Le relevé d'une mesure n'a pas été exporté.")
                  : QStringLiteral("Le relevé de %1 mesures n'a pas été exporté.").arg(n);
}

void NotebookWindow::WriteCsv(const QString& path)
{
    const std::string csv = NotebookCsv(m_rows, benchNumber(), m_bench.decimalSeparator());
    SaveBytes(path, QByteArray::fromStdString(csv));
    m_exported = m_rows.size();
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
    if (const std::optional<SeriesKey> shown = shownSeries()) {
        const SeriesConstants derived = DeriveSeriesConstants(m_rows, *shown);
        html += QStringLiteral("<p>%1</p>").arg(constantsText(derived.Values).toHtmlEscaped());
        html += QStringLiteral("<p>%1</p>").arg(QString::fromStdString(ConstantsSource(derived, sep)).toHtmlEscaped());
    } else {
        html += QStringLiteral("<p>%1</p>").arg(constantsText(MotorConstants{}).toHtmlEscaped());
    }
    html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\"><tr>");
    for (const std::string& header : MeasurementHeaders())
        html += QStringLiteral("<th>%1</th>").arg(QString::fromStdString(header).toHtmlEscaped());
    html += QStringLiteral("</tr>");
    for (const MeasurementRow& row : m_rows) {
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

    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        // Landscape: the eleven columns fit without wrapping.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(15, 15, 15, 15),
                                         QPageLayout::Millimeter));
        writer.setTitle(QStringLiteral("Compte rendu, banc n° %1").arg(benchNumber()));
        QTextDocument document;
        document.setDefaultFont(reportFont);
        document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("ardemix:charts.png")), charts);
        document.setHtml(html);
        if (!PrintReportPages(path, document, writer))
            return false;  // cancelled: the file as it was, the rows still unexported
    }
    SaveBytes(path, pdf);
    m_exported = m_rows.size();
    return true;
}

bool NotebookWindow::PrintReportPages(const QString& path, QTextDocument& document, QPdfWriter& writer)
{
    QPainter painter;
    if (!painter.begin(&writer))
        WriteFailed(path, QStringLiteral("le document PDF n'a pas pu être commencé"));
    // Laid out on the writer's pages, as a printed document is: its fonts
    // measured at the writer's resolution, 2 cm inside the page's margins
    // (in screen pixels, scaled to the writer by the layout), and each
    // page numbered at the bottom right.
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    layout->setPaintDevice(&writer);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal screenDpiX = screen ? qRound(screen->logicalDotsPerInchX()) : 96;
    const qreal screenDpiY = screen ? qRound(screen->logicalDotsPerInchY()) : 96;
    const int horizontalMargin = int((2 / 2.54) * screenDpiX);
    const int verticalMargin = int((2 / 2.54) * screenDpiY);
    QTextFrameFormat frame = document.rootFrame()->frameFormat();
    frame.setLeftMargin(horizontalMargin);
    frame.setRightMargin(horizontalMargin);
    frame.setTopMargin(verticalMargin);
    frame.setBottomMargin(verticalMargin);
    document.rootFrame()->setFrameFormat(frame);
    const QRectF body(QPointF(0, 0), writer.pageLayout().paintRectPixels(writer.resolution()).size());
    document.setPageSize(body.size());
    const int pageCount = document.pageCount();  // the whole layout, done here
    const QPointF pageNumberAt(body.width() - horizontalMargin * writer.logicalDpiX() / screenDpiX,
                               body.height() - verticalMargin * writer.logicalDpiY() / screenDpiY
                                   + QFontMetrics(document.defaultFont(), &writer).ascent()
                                   + 5 * writer.logicalDpiY() / 72.0);

    QProgressDialog progress(QStringLiteral("Impression du compte rendu…"), QStringLiteral("Annuler"), 0, pageCount,
                             this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(kProgressDelayMilliseconds);
    for (int page = 0; page < pageCount; ++page) {
        if (page > 0 && !writer.newPage())
            WriteFailed(path, QStringLiteral("une nouvelle page du document PDF n'a pas pu être commencée"));
        painter.save();
        painter.translate(0, -page * body.height());
        const QRectF view(0, page * body.height(), body.width(), body.height());
        painter.setClipRect(view);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = view;
        // Black on white paper, whatever the screen's palette.
        context.palette.setColor(QPalette::Text, Qt::black);
        layout->draw(&painter, context);
        painter.setClipping(false);
        painter.setFont(document.defaultFont());
        const QString number = QString::number(page + 1);
        painter.drawText(qRound(pageNumberAt.x() - painter.fontMetrics().horizontalAdvance(number)),
                         qRound(pageNumberAt.y() + view.top()), number);
        painter.restore();

        // Between pages the window is drawn again and the dialog's
        // "Annuler" heard; the dialog is modal, so nothing else happens.
        progress.setValue(page + 1);
        QCoreApplication::processEvents();
        const bool goOn = m_printProgress ? m_printProgress(page + 1, pageCount) : true;
        if (!goOn || progress.wasCanceled()) {
            painter.end();
            return false;
        }
    }
    if (!painter.end())
        WriteFailed(path, QStringLiteral("le document PDF n'a pas pu être terminé"));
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
    const QString path = askSaveFile(QStringLiteral("Exporter le graphique"),
                                     QStringLiteral("Image PNG (*.png);;Dessin SVG (*.svg)"));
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
