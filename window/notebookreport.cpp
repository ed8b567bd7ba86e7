#include "notebookreport.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QProgressDialog>
#include <QScreen>
#include <QTextDocument>
#include <QTextFrame>
#include <QUrl>

#include "savefile.h"

namespace ardemix {

namespace {

// Lays the report out on the writer's pages and paints them one by one;
// false if the user cancelled.
bool PrintPages(const QString& path, QTextDocument& document, QPdfWriter& writer,
                const std::function<void(QPainter&, const QRectF&)>& drawCharts, QWidget* parent, int progressDelay,
                const std::function<bool(int, int)>& goOn)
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
    const int textPages = document.pageCount();  // the whole layout, done here
    const int pageCount = textPages + 1;         // and the curves' page
    const QPointF pageNumberAt(body.width() - horizontalMargin * writer.logicalDpiX() / screenDpiX,
                               body.height() - verticalMargin * writer.logicalDpiY() / screenDpiY
                                   + QFontMetrics(document.defaultFont(), &writer).ascent()
                                   + 5 * writer.logicalDpiY() / 72.0);

    QProgressDialog progress(QStringLiteral("Impression du compte rendu…"), QStringLiteral("Annuler"), 0, pageCount,
                             parent);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(progressDelay);
    for (int page = 0; page < pageCount; ++page) {
        if (page > 0 && !writer.newPage())
            WriteFailed(path, QStringLiteral("une nouvelle page du document PDF n'a pas pu être commencée"));
        painter.save();
        if (page < textPages) {
            painter.translate(0, -page * body.height());
            const QRectF view(0, page * body.height(), body.width(), body.height());
            painter.setClipRect(view);
            QAbstractTextDocumentLayout::PaintContext context;
            context.clip = view;
            // Black on white paper, whatever the screen's palette.
            context.palette.setColor(QPalette::Text, Qt::black);
            layout->draw(&painter, context);
            painter.setClipping(false);
            painter.translate(0, page * body.height());
        } else {
            // The curves on a page of their own, under their heading: the
            // heading never ends a page alone.
            const qreal left = horizontalMargin * writer.logicalDpiX() / screenDpiX;
            const qreal top = verticalMargin * writer.logicalDpiY() / screenDpiY;
            const QRectF inside(left, top, body.width() - 2 * left, body.height() - 2 * top);
            QFont heading = document.defaultFont();
            heading.setPointSizeF(16);
            heading.setBold(true);
            painter.setFont(heading);
            painter.setPen(Qt::black);
            const qreal headingHeight = QFontMetricsF(heading, &writer).height() * 1.5;
            painter.drawText(QRectF(inside.left(), inside.top(), inside.width(), headingHeight),
                             Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Courbes"));
            if (drawCharts)
                drawCharts(painter, inside.adjusted(0, headingHeight, 0, 0));
        }
        painter.setFont(document.defaultFont());
        painter.setPen(Qt::black);
        const QString number = QString::number(page + 1);
        painter.drawText(qRound(pageNumberAt.x() - painter.fontMetrics().horizontalAdvance(number)),
                         qRound(pageNumberAt.y()), number);
        painter.restore();

        // Between pages the window is drawn again and the dialog's
        // "Annuler" heard; the dialog is modal, so nothing else happens.
        progress.setValue(page + 1);
        QCoreApplication::processEvents();
        const bool more = goOn ? goOn(page + 1, pageCount) : true;
        if (!more || progress.wasCanceled()) {
            painter.end();
            return false;
        }
    }
    if (!painter.end())
        WriteFailed(path, QStringLiteral("le document PDF n'a pas pu être terminé"));
    return true;
}

}  // namespace

PrintedReport PrintNotebookReport(const QString& path, const QString& title, const QString& html,
                                  const std::function<void(QPainter&, const QRectF&)>& drawCharts,
                                  const QFont& font, QWidget* parent,
                                  int progressDelayMilliseconds,
                                  const std::function<bool(int printed, int pageCount)>& goOn)
{
    PrintedReport report;
    // The writer and its buffer go before the bytes are handed on.
    {
        QBuffer buffer(&report.pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        // Landscape: the eleven columns fit without wrapping.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(15, 15, 15, 15),
                                         QPageLayout::Millimeter));
        writer.setTitle(title);
        QTextDocument document;
        document.setDefaultFont(font);
        document.setHtml(html);
        report.completed = PrintPages(path, document, writer, drawCharts, parent, progressDelayMilliseconds, goOn);
    }
    return report;
}

}  // namespace ardemix
