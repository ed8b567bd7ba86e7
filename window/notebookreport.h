#pragma once
#include <QByteArray>
#include <QFont>
#include <QRectF>
#include <QString>
#include <functional>

class QPainter;
class QWidget;

namespace ardemix {

// The notebook's printed report as a PDF: `html` (bench, constants, table)
// laid out on landscape A4 pages, then a page headed "Courbes" on which
// `drawCharts` draws the curves (as lines and text), each page numbered,
// in `font` (a scalable one: DejaVu Sans, embedded). Asked after each page
// with the pages printed and their number, `goOn` answers false to cancel;
// a progress dialog over `parent` shows for an export longer than
// `progressDelayMilliseconds`. Answers false when cancelled, the PDF's bytes
// otherwise; a failure of the PDF engine raises HandlerError naming `path`.
struct PrintedReport {
    bool completed = false;
    QByteArray pdf;
};
PrintedReport PrintNotebookReport(const QString& path, const QString& title, const QString& html,
                                  const std::function<void(QPainter&, const QRectF&)>& drawCharts,
                                  const QFont& font, QWidget* parent,
                                  int progressDelayMilliseconds,
                                  const std::function<bool(int printed, int pageCount)>& goOn);

}  // namespace ardemix
