// What every window shares besides the error box: the question box, the
// placement rule, the helper that runs a signal's handler through the catch
// point, and the program's icon.
#include <QAbstractButton>
#include <QFile>
#include <QImageReader>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <memory>

#include "connecthandler.h"
#include "errorbox.h"
#include "programicon.h"
#include "questionbox.h"
#include "uitest.h"
#include "windowplacement.h"

using namespace ardemix;
using namespace ardemix::uitest;

namespace {

// A small window in the screen's top-left corner, far from its centre, so
// that a box centred on its parent and one centred on the screen differ.
std::unique_ptr<QWidget> CornerWindow()
{
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(QStringLiteral("coin"));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    window->setGeometry(area.x(), area.y(), 160, 90);
    window->show();
    window->activateWindow();
    return window;
}

QPoint AvailableCentre(const QWidget& window) { return window.screen()->availableGeometry().center(); }

// Records every way it is called.
class Receiver : public QObject {
public:
    void onFire() { calls << QStringLiteral("member"); }
    void onValue(int value) { calls << QStringLiteral("member %1").arg(value); }
    QStringList calls;
};

}  // namespace

class CommonUiTest : public QObject {
    Q_OBJECT

private slots:
    void init() { m_fixture = std::make_unique<UiFixture>(); }
    void cleanup() { m_fixture.reset(); }

    void questionBox_data();
    void questionBox();
    void messageBoxesCentredOnTheScreen_data();
    void messageBoxesCentredOnTheScreen();
    void centredPlace_data();
    void centredPlace();
    void secondWindowPlace_data();
    void secondWindowPlace();
    void connectHandlerRunsThroughTheCatchPoint();
    void connectHandlerQueued();
    void programIcon();

private:
    std::unique_ptr<UiFixture> m_fixture;
};

// Each way of answering, with either preselected answer.
void CommonUiTest::questionBox_data()
{
    QTest::addColumn<bool>("yesPreselected");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes default, Enter")   << true  << "Enter"  << true;
    QTest::newRow("yes default, Escape")  << true  << "Escape" << false;
    QTest::newRow("yes default, close")   << true  << "close"  << false;
    QTest::newRow("no default, Enter")    << false << "Enter"  << false;
    QTest::newRow("no default, yes")      << false << "yes"    << true;
    QTest::newRow("no default, no")       << false << "no"     << false;
    QTest::newRow("no default, Escape")   << false << "Escape" << false;
}

void CommonUiTest::questionBox()
{
    QFETCH(bool, yesPreselected);
    QFETCH(QString, answer);
    QFETCH(bool, yes);
    const QString text = QStringLiteral("Placer « <b>gras.txt</b> » dans la corbeille ?\nSuite");
    bool seen = false;
    m_fixture->watchdog().expect([&](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        QVERIFY(box != nullptr);
        seen = true;
        QCOMPARE(box->windowTitle(), QStringLiteral("Titre"));
        QCOMPARE(box->text(), text);
        // The markup is shown as typed, never as bold.
        QCOMPARE(box->textFormat(), Qt::PlainText);
        QCOMPARE(box->icon(), QMessageBox::Question);
        QCOMPARE(box->buttons().size(), 2);
        QAbstractButton* yesButton = box->buttons().at(0)->text() == QLatin1String("Oui") ? box->buttons().at(0)
                                                                                           : box->buttons().at(1);
        QAbstractButton* noButton = box->buttons().at(0) == yesButton ? box->buttons().at(1) : box->buttons().at(0);
        QCOMPARE(yesButton->text(), QStringLiteral("Oui"));
        QCOMPARE(noButton->text(), QStringLiteral("Non"));
        QCOMPARE(box->defaultButton()->text(), yesPreselected ? QStringLiteral("Oui") : QStringLiteral("Non"));
        QCOMPARE(box->escapeButton()->text(), QStringLiteral("Non"));
        if (answer == QLatin1String("Enter"))
            QTest::keyClick(box, Qt::Key_Return);
        else if (answer == QLatin1String("Escape"))
            QTest::keyClick(box, Qt::Key_Escape);
        else if (answer == QLatin1String("yes"))
            yesButton->click();
        else if (answer == QLatin1String("no"))
            noButton->click();
        else
            box->close();
    });
    QCOMPARE(AskQuestion(nullptr, QStringLiteral("Titre"), text, QStringLiteral("Oui"), QStringLiteral("Non"),
                         yesPreselected ? DefaultAnswer::Yes : DefaultAnswer::No),
             yes);
    QVERIFY(seen);
}

// Both boxes come up in the middle of the screen, not over the window that
// asked, here a small one in the corner.
void CommonUiTest::messageBoxesCentredOnTheScreen_data()
{
    QTest::addColumn<QString>("which");
    QTest::newRow("question") << "question";
    QTest::newRow("error") << "error";
}

void CommonUiTest::messageBoxesCentredOnTheScreen()
{
    QFETCH(QString, which);
    const std::unique_ptr<QWidget> corner = CornerWindow();
    QVERIFY(QTest::qWaitForWindowActive(corner.get()));
    const QPoint centre = AvailableCentre(*corner);
    QVERIFY((corner->frameGeometry().center() - centre).manhattanLength() > 100);
    QPoint boxCentre;
    m_fixture->watchdog().expect([&](QWidget* dialog) {
        boxCentre = dialog->frameGeometry().center();
        qobject_cast<QMessageBox*>(dialog)->buttons().constFirst()->click();
    });
    if (which == QLatin1String("question")) {
        AskQuestion(corner.get(), QStringLiteral("Confirmation"), QStringLiteral("Fermer le programme?"),
                    QStringLiteral("OK"), QStringLiteral("Annuler"), DefaultAnswer::Yes);
    } else {
        SetErrorBoxHandler({});  // the real box, not the recorder
        ShowErrorBox(QStringLiteral("Impossible d'ouvrir le fichier image/batF.jpg"));
    }
    QCOMPARE(m_fixture->watchdog().pending(), 0);
    QVERIFY2(qAbs(boxCentre.x() - centre.x()) <= 1, qPrintable(QStringLiteral("across: %1").arg(boxCentre.x())));
    QVERIFY2(qAbs(boxCentre.y() - centre.y()) <= 1, qPrintable(QStringLiteral("down: %1").arg(boxCentre.y())));
}

void CommonUiTest::centredPlace_data()
{
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("place");
    // clang-format off
    QTest::newRow("whole screen")     << QSize(200, 100) << QRect(0, 0, 800, 600)       << QPoint(300, 250);
    QTest::newRow("below a panel")    << QSize(800, 600) << QRect(0, 40, 1024, 728)     << QPoint(112, 104);
    QTest::newRow("odd remainder")    << QSize(201, 101) << QRect(0, 0, 800, 600)       << QPoint(299, 249);
    QTest::newRow("second screen")    << QSize(300, 200) << QRect(1920, 0, 1280, 1024) << QPoint(2410, 412);
    QTest::newRow("exact fit")        << QSize(800, 576) << QRect(0, 24, 800, 576)      << QPoint(0, 24);
    QTest::newRow("taller than area") << QSize(300, 700) << QRect(0, 24, 800, 576)      << QPoint(250, 24);
    QTest::newRow("larger than area") << QSize(900, 700) << QRect(10, 24, 800, 576)     << QPoint(10, 24);
    // clang-format on
}

void CommonUiTest::centredPlace()
{
    QFETCH(QSize, outer);
    QFETCH(QRect, available);
    QFETCH(QPoint, place);
    QCOMPARE(CentredPlace(outer, available), place);
}

// Members with and without the signal's arguments, callables likewise; an
// error in one ends that handler in the error box and the others still run;
// the connection ends with its receiver.
// The notebook (preferred 900 x 720, at least 480 x 500 here) placed by
// the bench (792 x 580 with its frame), on screens students have.
void CommonUiTest::secondWindowPlace_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("first");
    QTest::addColumn<QRect>("firstAfter");
    QTest::addColumn<QRect>("second");
    // clang-format off
    // Room on the right of the centred bench: beside it, level with it.
    QTest::addRow("1920 x 1080, beside") << QRect(0, 0, 1920, 1052) << QRect(564, 236, 792, 580)
                                         << QRect(564, 236, 792, 580) << QRect(1356, 236, 564, 720);
    // Room on the left only, after the student moved the bench right.
    QTest::addRow("left side") << QRect(0, 0, 1920, 1052) << QRect(1100, 100, 792, 580)
                               << QRect(1100, 100, 792, 580) << QRect(200, 100, 900, 720);
    // Tall enough, not wide enough: under the bench.
    QTest::addRow("portrait, under") << QRect(0, 0, 1080, 1880) << QRect(144, 650, 792, 580)
                                     << QRect(144, 650, 792, 580) << QRect(144, 1230, 900, 650);
    // A 1366 x 768 laptop (a panel of 28 pixels): the bench to the left
    // edge, the notebook on the rest of the width, as high as it may be.
    QTest::addRow("1366 x 768") << QRect(0, 28, 1366, 740) << QRect(287, 108, 792, 580)
                                << QRect(0, 108, 792, 580) << QRect(792, 48, 574, 720);
    // 1.5 on 1920 x 1080, seen by the program as 1280 x 720: the notebook
    // never below the screen's bottom edge.
    QTest::addRow("1280 x 720") << QRect(0, 0, 1280, 720) << QRect(244, 70, 792, 580)
                                << QRect(0, 70, 792, 580) << QRect(792, 0, 488, 720);
    // Too small for both: over the lower right of the bench, on screen.
    QTest::addRow("1024 x 600") << QRect(0, 0, 1024, 600) << QRect(116, 10, 792, 580)
                                << QRect(116, 10, 792, 580) << QRect(124, 0, 900, 600);
    // clang-format on
}

void CommonUiTest::secondWindowPlace()
{
    QFETCH(QRect, available);
    QFETCH(QRect, first);
    QFETCH(QRect, firstAfter);
    QFETCH(QRect, second);
    const PairPlacement place = PlaceSecondWindow(first, QSize(900, 720), QSize(480, 500), available);
    QCOMPARE(place.first, firstAfter);
    QCOMPARE(place.second, second);
    QVERIFY(available.contains(place.first));
    QVERIFY(available.contains(place.second));
}

void CommonUiTest::connectHandlerRunsThroughTheCatchPoint()
{
    QScrollBar bar;
    bar.setRange(0, 10);
    auto receiver = std::make_unique<Receiver>();
    QStringList& calls = receiver->calls;
    ConnectHandler(&bar, &QScrollBar::valueChanged, receiver.get(), &Receiver::onValue);
    ConnectHandler(&bar, &QScrollBar::valueChanged, receiver.get(), &Receiver::onFire);
    ConnectHandler(&bar, &QScrollBar::valueChanged, receiver.get(), [&calls](int value) {
        if (value == 3)
            throw HandlerError("Erreur JPEG #53");
        calls << QStringLiteral("callable %1").arg(value);
    });
    ConnectHandler(&bar, &QScrollBar::valueChanged, receiver.get(), [&calls] { calls << QStringLiteral("callable"); });

    bar.setValue(2);
    bar.setValue(3);
    QCOMPARE(calls, (QStringList{"member 2", "member", "callable 2", "callable", "member 3", "member", "callable"}));
    QCOMPARE(m_fixture->errors().take(), QStringList{QStringLiteral("Erreur JPEG #53.")});

    receiver.reset();
    bar.setValue(4);  // nothing left to call
    QVERIFY(m_fixture->errors().messages().isEmpty());
}

// A queued handler runs from the event loop, still through the catch point.
void CommonUiTest::connectHandlerQueued()
{
    QScrollBar bar;
    bar.setRange(0, 10);
    Receiver receiver;
    ConnectHandler(
        &bar, &QScrollBar::valueChanged, &receiver,
        [](int value) { throw HandlerError(QStringLiteral("Le changement de nom en %1 a échoué").arg(value).toStdString()); },
        Qt::QueuedConnection);
    bar.setValue(5);
    QVERIFY(m_fixture->errors().messages().isEmpty());
    QCoreApplication::sendPostedEvents();
    QCOMPARE(m_fixture->errors().take(), QStringList{QStringLiteral("Le changement de nom en 5 a échoué.")});
}

// Both pictures come from this library's own resources: 32 x 32 as drawn,
// and the scalable one.
void CommonUiTest::programIcon()
{
    QVERIFY(QFile::exists(QStringLiteral(":/icons/ardemix.png")));
    QVERIFY(QFile::exists(QStringLiteral(":/icons/ardemix.svg")));
    const QIcon icon = ProgramIcon();
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.pixmap(32, 32).size(), QSize(32, 32));
    QImageReader scalable(QStringLiteral(":/icons/ardemix.svg"));
    QVERIFY2(scalable.canRead(), qPrintable(scalable.errorString()));
}

ARDEMIX_UITEST_MAIN(CommonUiTest)
#include "commonui_test.moc"
