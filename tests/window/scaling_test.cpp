// The bench window on a screen scaled by two (run under Xvfb on a
// 2560 x 1600 screen with QT_SCALE_FACTOR=2): wholly on the screen, centred
// on its available area, every text in an outline font that fits its box.
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QRadioButton>
#include <QSaveFile>
#include <QScreen>
#include <memory>

#include "benchfont.h"
#include "programwindows.h"
#include "tpanel.h"
#include "uitest.h"

using namespace ardemix;
using namespace ardemix::uitest;

// The time limit of a wait on the X server (a window exposed, the bridge to
// the screen reader connected): the answer comes from other processes, which
// a loaded machine may run late. The waits end as soon as their condition
// holds; the limit only stops a test that would otherwise hang.
constexpr int kXServerWaitMs = 60000;

class ScalingTest : public QObject {
    Q_OBJECT

private slots:
    void init() { m_fixture = std::make_unique<UiFixture>(); }
    void cleanup()
    {
        QVERIFY(m_fixture->errors().messages().isEmpty());
        m_fixture.reset();
    }

    void wholeWindowOnTheScreenInOutlineFonts()
    {
        QScreen* screen = QGuiApplication::primaryScreen();
        QCOMPARE(screen->devicePixelRatio(), 2.0);
        QVERIFY(!AtDesignScale());
        ProgramWindows windows([] { return 0; });
        TForm1& form = windows.Form1;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form, kXServerWaitMs));

        // On the screen, centred on its available area.
        const QRect area = screen->availableGeometry();
        QVERIFY2(area.contains(form.frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(form.frameGeometry().x()).arg(form.frameGeometry().y())
                                .arg(form.width()).arg(form.height())));
        QVERIFY(qAbs(form.frameGeometry().center().x() - area.center().x()) <= 1);
        QVERIFY(qAbs(form.frameGeometry().center().y() - area.center().y()) <= 1);

        // Every text in an outline font, fitting where it is drawn.
        int texts = 0;
        for (QWidget* w : form.findChildren<QWidget*>()) {
            QString text;
            if (auto* panel = qobject_cast<TPanel*>(w))
                text = panel->caption().trimmed();
            else if (auto* label = qobject_cast<QLabel*>(w))
                text = label->text();
            else if (auto* radio = qobject_cast<QRadioButton*>(w))
                text = radio->text();
            else if (qobject_cast<QLineEdit*>(w) || qobject_cast<QMenuBar*>(w))
                text = QStringLiteral("-");
            if (text.isEmpty())
                continue;
            ++texts;
            const QString family = QFontInfo(w->font()).family();
            QVERIFY2(QFontDatabase::isScalable(family), qPrintable(w->objectName() + QLatin1String(": ") + family));
            if (auto* panel = qobject_cast<TPanel*>(w))
                QVERIFY2(QFontMetrics(w->font()).horizontalAdvance(text) <= panel->innerRect().width(),
                         qPrintable(w->objectName()));
            if (qobject_cast<QLabel*>(w) != nullptr && w->parentWidget() != nullptr)
                QVERIFY2(w->parentWidget()->rect().contains(w->geometry()), qPrintable(w->objectName()));
        }
        qInfo("%d texts", texts);
        QVERIFY2(texts > 30, qPrintable(QString::number(texts)));
        // The menus pop up in the application's font.
        QVERIFY(QFontDatabase::isScalable(QFontInfo(QApplication::font()).family()));

        // Drawn at two device pixels per design pixel.
        const QPixmap picture = form.grab();
        QCOMPARE(picture.size(), form.size() * 2);
        QSaveFile out(QCoreApplication::applicationDirPath() + QStringLiteral("/bench-window-2x.png"));
        QVERIFY(out.open(QIODevice::WriteOnly));
        QVERIFY(picture.save(&out, "PNG"));
        QVERIFY(out.commit());
        qInfo("window %dx%d at (%d, %d) on %dx%d, font %s %dpx, drawn to %s", form.width(), form.height(),
              form.frameGeometry().x(), form.frameGeometry().y(), area.width(), area.height(),
              qPrintable(form.font().family()), form.font().pixelSize(), qPrintable(out.fileName()));
    }

private:
    std::unique_ptr<UiFixture> m_fixture;
};

int main(int argc, char** argv)
{
    PrepareProcess();
    QApplication app(argc, argv);
    AfterApplication();
    // As the program's entry does.
    QApplication::setFont(BenchFont());
    ScalingTest tests;
    return RunTests(tests, argc, argv);
}

#include "scaling_test.moc"
