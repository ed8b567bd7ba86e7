// Placeholder implementations so that the window links while the reference
// subsystem is being written. Replaced file by file.
#include <QDir>
#include <QDesktopServices>
#include <QUrl>

#include "documentlauncher.h"
#include "taboutbox.h"
#include "tform4.h"
#include "tokbottomdlg.h"

namespace ardemix {

// Opens a document by joining its stored path to the process's current folder and passing the
// result to the desktop as a local file URL. The window's state is one string, which its show,
// close and menu handlers overwrite and both getters return; the dialogs only set their titles.
QString CurrentFolder() { return QDir::currentPath(); }
// No separator is added, so the stored text must begin with one: "/home/u" and "\docs\a.pdf" give
// "/home/u/docs/a.pdf".
QString JoinStoredPath(const QString& folder, const QString& stored)
{
    QString rel = stored;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return folder + rel;
}
void SetFileOpener(FileOpener) {}
void OpenWithDefaultApplication(const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }
void OpenDocument(const QString& stored) { OpenWithDefaultApplication(JoinStoredPath(CurrentFolder(), stored)); }

TForm4::TForm4(const QString& resourcesPath, const QString& resourcesHome, QWidget* parent)
    : QMainWindow(parent), m_resourcesPath(resourcesPath), m_resourcesHome(resourcesHome)
{
    setWindowTitle(QStringLiteral("Ressouces"));
}
TForm4::~TForm4() = default;
// Reads through the reference at each call, so a path changed since construction is picked up
// here.
void TForm4::FormShow() { m_rootText = m_resourcesPath; }
void TForm4::FormClose() { m_rootText = QStringLiteral("rfstartup"); }
void TForm4::Niveaurepertoire1Click() { m_rootText = m_resourcesHome; }
QString TForm4::rootText() const { return m_rootText; }
QString TForm4::shownFolder() const { return m_rootText; }

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) { setWindowTitle(QStringLiteral("A propos")); }
TOKBottomDlg::TOKBottomDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("remarques sur les rubriques d'aide."));
}

}  // namespace ardemix
