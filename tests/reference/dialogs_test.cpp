// The about box and the help-remarks dialog: their settings, Enter and
// Escape, and where they open.
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <memory>

#include "documentlauncher.h"
#include "aboutbox.h"
#include "resourcesbrowser.h"
#include "helpdialog.h"
#include "uitest.h"

using namespace ardemix;
using namespace ardemix::uitest;

namespace {
// Gives a new, unshown dialog owned by the caller. A name other than "about" yields the help
// dialog, so a misspelt name in a data row would test that one without complaint.
std::unique_ptr<QDialog> MakeDialog(const QString& which)
{
    if (which == QLatin1String("about"))
        return std::make_unique<AboutBox>();
    return std::make_unique<HelpDialog>();
}
}  // namespace

// Most tests are driven by rows whose first column names the window to build, so one body covers
// both dialogs. The static ones read properties of a dialog that is never shown; keys() runs it
// modally under the watchdog, and the last test shows, moves and reopens the window.
class DialogsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void settings_data();
    void settings();
    void controls_data();
    void controls();
    void aboutBoxShowsTheApplicationIcon();
    void keys_data();
    void keys();
    void firstShowingCentredThenWhereLeft_data();
    void firstShowingCentredThenWhereLeft();
};

// Runs once, before the tests. The icon has two colours, a blue square from pixel 8 to 23 on red,
// so that an empty or plain picture in the about box cannot pass for it.
void DialogsTest::initTestCase()
{
    QPixmap icon(32, 32);
    icon.fill(Qt::red);
    // The painter is a temporary that ends with this statement, so the pixmap is finished before
    // the icon is made from it.
    QPainter(&icon).fillRect(8, 8, 16, 16, Qt::blue);
    QApplication::setWindowIcon(QIcon(icon));
}

void DialogsTest::settings_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("client");
    QTest::newRow("about") << "about" << "A propos" << QSize(298, 213);
    QTest::newRow("help") << "help" << "remarques sur les rubriques d'aide." << QSize(332, 214);
}

void DialogsTest::settings()
{
    QFETCH(QString, which);
    QFETCH(QString, caption);
    QFETCH(QSize, client);
    const std::unique_ptr<QDialog> dialog = MakeDialog(which);
    QCOMPARE(dialog->windowTitle(), caption);
    QVERIFY(dialog->isHidden());
    QVERIFY(dialog->isModal());
    // Fixed, at the designed size, or wider where this font's texts need it.
    QCOMPARE(dialog->minimumSize(), dialog->size());
    // Equal minimum, maximum and current sizes are what makes the window fixed.
    QCOMPARE(dialog->maximumSize(), dialog->size());
    // expandedTo() takes the larger value on each axis, so this holds when neither axis is below
    // the design. For 298x213, a dialog of 310x213 stays 310x213 and passes, while 290x213 becomes
    // 298x213 and fails. The height is then held exactly by the next line.
    QCOMPARE(dialog->size().expandedTo(client), dialog->size());
    QCOMPARE(dialog->height(), client.height());
    const Qt::WindowFlags flags = dialog->windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(dialog->font().pointSize(), 8);
}

// Place and text of each control; labels may only widen for a wider font.
void DialogsTest::controls_data()
{
    // Places are relative to the control's own parent, as QWidget::pos() gives them. An empty text
    // marks a control of which just the place and size are compared.
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("text");
    QTest::newRow("about-panel") << "about" << "Panel1" << QRect(8, 8, 281, 161) << "";
    QTest::newRow("about-icon") << "about" << "ProgramIcon" << QRect(24, 16, 32, 32) << "";
    QTest::newRow("about-product") << "about" << "ProductName" << QRect(88, 16, 132, 13) << "Ardemix, version 1.0";
    QTest::newRow("about-date") << "about" << "Label2" << QRect(88, 32, 73, 13) << "du 10/12/2004";
    QTest::newRow("about-credit") << "about" << "CreditLabel" << QRect(8, 80, 159, 13) << AboutBox::kCreditLine;
    QTest::newRow("about-contact") << "about" << "Label1" << QRect(8, 104, 132, 13) << AboutBox::kContactLine;
    QTest::newRow("about-comments") << "about" << "Comments" << QRect(8, 120, 178, 13)
                                    << "pour commentaires et informations......";
    QTest::newRow("about-ok") << "about" << "OKButton" << QRect(111, 180, 75, 25) << "OK";
    QTest::newRow("help-1") << "help" << "Label1" << QRect(8, 48, 251, 13)
                            << "- Les rubriques d'aide font appel à des fichiers HTML.";
    QTest::newRow("help-2") << "help" << "Label2" << QRect(8, 80, 312, 13)
                            << "- Les rubriques d'aide nécessitent un logiciel de navigation internet";
    QTest::newRow("help-3") << "help" << "Label3" << QRect(8, 112, 260, 13)
                            << "- Les rubriques d'aide peuvent déclencher votre firewall";
    QTest::newRow("help-ok") << "help" << "OKBtn" << QRect(79, 180, 75, 25) << "OK";
    QTest::newRow("help-cancel") << "help" << "CancelBtn" << QRect(159, 180, 75, 25) << "Annuler";
}

// Three cases by type: a button must match its size and text exactly, a label with text may be
// larger than designed, and everything else, the icon label and the panel included, must have the
// exact size.
void DialogsTest::controls()
{
    QFETCH(QString, which);
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QFETCH(QString, text);
    const std::unique_ptr<QDialog> dialog = MakeDialog(which);
    auto* control = dialog->findChild<QWidget*>(name);
    QVERIFY(control != nullptr);
    QCOMPARE(control->pos(), place.topLeft());
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        QCOMPARE(button->size(), place.size());
        QCOMPARE(button->text(), text);
        // Enter goes to the default button, so "OK" must be it and "Annuler" must not.
        QCOMPARE(button->isDefault(), text == QLatin1String("OK"));
    } else if (auto* label = qobject_cast<QLabel*>(control); label != nullptr && !text.isEmpty()) {
        QCOMPARE(label->text(), text);
        QVERIFY(label->width() >= place.width());
        QVERIFY(label->height() >= place.height());
        // The whole text shows, on one line unless the label wraps.
        if (!label->wordWrap()) {
            QCOMPARE(label->height(), place.height());
            // Measures the text in the label's own font, so a wider font than the designed one
            // must have widened the label instead of cutting the text.
            QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(text));
        }
    } else {
        QCOMPARE(control->size(), place.size());
    }
}

void DialogsTest::aboutBoxShowsTheApplicationIcon()
{
    AboutBox box;
    box.show();
    auto* icon = box.findChild<QLabel*>(QStringLiteral("ProgramIcon"));
    // Compared as images because QPixmap has no comparison of its own.
    QCOMPARE(icon->pixmap().toImage(), QApplication::windowIcon().pixmap(32, 32).toImage());
    QVERIFY(icon->hasScaledContents());
    auto* contact = box.findChild<QLabel*>(QStringLiteral("Label1"));
    auto* comments = box.findChild<QLabel*>(QStringLiteral("Comments"));
    QCOMPARE(contact->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QVERIFY(contact->wordWrap() && comments->wordWrap());
    QVERIFY(contact->y() < comments->y());
    // controls() compares the labels with these same constants, and an empty text there would skip
    // the text comparison. This check keeps those two rows meaningful.
    QVERIFY(!AboutBox::kCreditLine.isEmpty() && !AboutBox::kContactLine.isEmpty());
    box.hide();
}

// "result" is what exec() returns: 1 is QDialog::Accepted, 2 the help dialog's code for leaving by
// Escape. Escape does not close the about box, so its row expects 1 from the button click that
// follows.
void DialogsTest::keys_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("result");
    QTest::newRow("about-enter") << "about" << int(Qt::Key_Return) << true << 1;
    QTest::newRow("about-escape") << "about" << int(Qt::Key_Escape) << false << 1;
    QTest::newRow("help-enter") << "help" << int(Qt::Key_Return) << true << 1;
    QTest::newRow("help-keypad-enter") << "help" << int(Qt::Key_Enter) << true << 1;
    QTest::newRow("help-escape") << "help" << int(Qt::Key_Escape) << true << 2;
}

// The dialog runs modally, as the main window shows it; the key goes to
// whatever has the focus in it.
void DialogsTest::keys()
{
    QFETCH(QString, which);
    QFETCH(int, key);
    QFETCH(bool, closes);
    QFETCH(int, result);
    UiFixture ui;
    const std::unique_ptr<QDialog> dialog = MakeDialog(which);
    bool closedByKey = false;
    // exec() blocks until the dialog closes, so the key has to be sent from this callback,
    // registered beforehand.
    ui.watchdog().expect([&](QWidget* modal) {
        QCOMPARE(modal, dialog.get());
        // Falls back on the dialog itself when no child has the focus.
        QWidget* target = modal->focusWidget() != nullptr ? modal->focusWidget() : modal;
        QTest::keyClick(target, Qt::Key(key));
        // Read straight after the key and before the button is clicked; later, the dialog would be
        // closed in either case and the two could not be told apart.
        closedByKey = !modal->isVisible();
        // A box that stays open is closed by its button.
        if (modal->isVisible())
            modal->findChild<QPushButton*>()->click();
    });
    QCOMPARE(dialog->exec(), result);
    QCOMPARE(closedByKey, closes);
    QCOMPARE(ui.watchdog().pending(), 0);
}

void DialogsTest::firstShowingCentredThenWhereLeft_data()
{
    QTest::addColumn<QString>("which");
    QTest::newRow("about") << "about";
    QTest::newRow("help") << "help";
    QTest::newRow("resources") << "resources";
}

void DialogsTest::firstShowingCentredThenWhereLeft()
{
    QFETCH(QString, which);
    UiFixture ui;
    const QString resources = JoinStoredPath(CurrentFolder(), QStringLiteral("\\Ressources"));
    // Held as a QWidget because the resources browser does not come from MakeDialog(). QWidget's
    // virtual destructor makes deletion through this type correct.
    std::unique_ptr<QWidget> window;
    if (which == QLatin1String("resources"))
        window = std::make_unique<ResourcesBrowser>(resources, resources);
    else
        window = MakeDialog(which);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const QRect screen = window->screen()->geometry();
    // One pixel of slack, since centres are halved in whole numbers. On a screen 800 wide the
    // centre is (0 + 799) / 2 = 399, and windows of odd and even width round differently. The
    // frame is measured, so the title bar counts.
    QVERIFY(qAbs(window->frameGeometry().center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(window->frameGeometry().center().y() - screen.center().y()) <= 1);

    window->move(40, 30);
    window->hide();
    window->show();
    // Centring belongs to the first showing; done at each one, it would undo the user's move to
    // (40, 30).
    QCOMPARE(window->pos(), QPoint(40, 30));
    QVERIFY(ui.errors().messages().isEmpty());
}

ARDEMIX_UITEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
