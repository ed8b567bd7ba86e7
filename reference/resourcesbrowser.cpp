/*
 * Shows a folder as icons, lets the user walk through folders, and opens, copies, pastes, trashes
 * and renames items. A root text goes through setRootText(), which resolves it and calls
 * showFolder(); walking calls showFolder() directly and leaves the root text as it was. Menu
 * actions and keys end in the same member functions, which work on the selected item; pasting,
 * trashing and refreshing reread the model. Failures are thrown by Raise() as HandlerError, so
 * event code runs these functions through ConnectHandler() or RunHandler().
 */
#include "resourcesbrowser.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QShowEvent>
#include <QUrl>
#include <QVBoxLayout>

#include "connecthandler.h"
#include "documentlauncher.h"
#include "errorbox.h"
#include "fileoperations.h"
#include "foldermodel.h"
#include "menukey.h"
#include "formlayout.h"
#include "propertiesdialog.h"
#include "questionbox.h"
#include "windowplacement.h"

namespace ardemix {

namespace {
// The two spellings differ only in case and setRootText() ignores case, so both lead to
// StartupFolder().
const QString kStartupRoot = QStringLiteral("rfStartup");
const QString kStartupRootAssigned = QStringLiteral("rfstartup");

[[noreturn]] void Raise(const QString& message) { throw HandlerError(message.toStdString()); }

// The list view, telling whether a name is being edited.
class ResourceListView : public QListView {
public:
    using QListView::QListView;
    // state() is protected in the view's base class, so a subclass is needed to ask it.
    bool editing() const { return state() == EditingState; }
};

bool AskBeforeTrash(const QFileInfo& item, QWidget* parent)
{
    // The default answer is No, so confirming without reading does not move the item.
    return AskQuestion(parent, QStringLiteral("Confirmation"),
                       QStringLiteral("Voulez-vous vraiment placer « %1 » dans la corbeille ?").arg(item.fileName()),
                       QStringLiteral("Oui"), QStringLiteral("Non"), DefaultAnswer::No);
}

// The file system's bytes of a path, in a URL and back: QUrl's own local
// file conversions go through UTF-8 and lose other names.
QUrl UrlOfPath(const QString& path)
{
    return QUrl::fromEncoded("file://" + EncodeFileName(path).toPercentEncoding("/"));
}

QString PathOfUrl(const QUrl& url)
{
    // The path is taken still fully encoded, so that the percent decoding here gives back the very
    // bytes that UrlOfPath() put in.
    return DecodeFileName(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

// The parent of a clean absolute path; the root is its own parent.
QString ParentFolder(const QString& folder)
{
    const qsizetype slash = folder.lastIndexOf(QLatin1Char('/'));
    // "/a/b" gives "/a", and both "/a" and "/" give "/". A trailing slash would give the folder
    // itself, hence the need for a clean path.
    return slash <= 0 ? QStringLiteral("/") : folder.left(slash);
}

QList<QUrl> LocalFilesOnClipboard()
{
    QList<QUrl> files;
    if (const QMimeData* data = QGuiApplication::clipboard()->mimeData())
        for (const QUrl& url : data->urls())
            if (url.isLocalFile())
                files.append(url);
    return files;
}
}  // namespace

ResourcesBrowser::ResourcesBrowser(const QString& resourcesPath, const QString& resourcesHome, QWidget* parent)
    : QMainWindow(parent), m_resourcesPath(resourcesPath), m_resourcesHome(resourcesHome)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Ressouces"));
    setFont(EightPointFont());
    // Outer size 696 × 480 with the desktop's usual 4-pixel border and
    // 23-pixel caption bar.
    resize(696 - 8, 480 - 27);
    setAttribute(Qt::WA_QuitOnClose, false);
    // Hiding and showing again does not centre the window anew; only its first showing does.
    CentreOnFirstShowing(*this);

    QAction* home = menuBar()->addAction(QStringLiteral("Repertoire \"ressources\""));
    home->setObjectName(QStringLiteral("Niveaurepertoire1"));
    ConnectHandler(home, &QAction::triggered, this, &ResourcesBrowser::showResourcesHome);
    AddMenuKey(*this);
    AddMenuAccelerators(*this);

    m_model = new FolderModel(this);
    // Errors are shown once the editor has closed, not inside its commit.
    ConnectHandler(
        m_model, &FolderModel::renameFailed, this,
        [](const QString& newName) { Raise(QStringLiteral("Le changement de nom en %1 a échoué").arg(newName)); },
        Qt::QueuedConnection);

    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    // eventFilter() casts m_list to this class without a check, so it must be created as one.
    m_list = new ResourceListView(client);
    m_list->setObjectName(QStringLiteral("ShellListView1"));
    m_list->setAccessibleName(QStringLiteral("Fichiers du dossier"));
    m_list->setModel(m_model);
    m_list->setViewMode(QListView::IconMode);
    m_list->setIconSize(QSize(32, 32));
    m_list->setGridSize(QSize(84, 72));
    m_list->setMovement(QListView::Static);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setWordWrap(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    m_list->setDragDropMode(QAbstractItemView::NoDragDrop);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The selection stays as visible when the list loses the focus.
    QPalette palette = m_list->palette();
    // The inactive colours are replaced by the active ones for the selection only.
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    m_list->setPalette(palette);
    // The filter sees the list's keys before the list does; see eventFilter().
    m_list->installEventFilter(this);
    layout->addWidget(m_list);
    setCentralWidget(client);

    ConnectHandler(m_list, &QListView::doubleClicked, this,
                   [this](const QModelIndex& index) { openItem(m_model->fileInfo(index)); });
    ConnectHandler(m_list, &QListView::customContextMenuRequested, this, &ResourcesBrowser::showContextMenu);

    m_openAction = makeAction("OpenAction", QStringLiteral("Ouvrir"), &ResourcesBrowser::openSelected);
    m_copyAction = makeAction("CopyAction", QStringLiteral("Copier"), &ResourcesBrowser::copyToClipboard);
    m_pasteAction = makeAction("PasteAction", QStringLiteral("Coller"), &ResourcesBrowser::pasteFromClipboard);
    m_trashAction = makeAction("TrashAction", QStringLiteral("Placer dans la corbeille"), &ResourcesBrowser::moveToTrash);
    m_renameAction = makeAction("RenameAction", QStringLiteral("Renommer"), &ResourcesBrowser::startRename);
    m_propertiesAction = makeAction("PropertiesAction", QStringLiteral("Propriétés"), &ResourcesBrowser::showProperties);
    m_refreshAction = makeAction("RefreshAction", QStringLiteral("Actualiser"), &ResourcesBrowser::refresh);
    // Kept for the window's lifetime and filled anew by each showContextMenu().
    m_contextMenu = new QMenu(this);
    m_contextMenu->setObjectName(QStringLiteral("ContextMenu"));

    // Comes last, as it needs both the model and the list to exist.
    setRootText(kStartupRoot);
}

ResourcesBrowser::~ResourcesBrowser() = default;

// The window owns the action, so the context menu can be cleared and refilled without losing it.
QAction* ResourcesBrowser::makeAction(const char* name, const QString& caption, void (ResourcesBrowser::*operation)())
{
    auto* action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    ConnectHandler(action, &QAction::triggered, this, operation);
    return action;
}

void ResourcesBrowser::FormShow() { setRootText(m_resourcesPath); }

// Puts a different text in place of the resources path. Otherwise the next FormShow() would find
// its text unchanged in setRootText() and return without reading the folder.
void ResourcesBrowser::FormClose() { setRootText(kStartupRootAssigned); }

void ResourcesBrowser::showResourcesHome()
{
    m_list->hide();
    // The detour forces a change: when the root text is already the resources home but the user
    // has walked elsewhere, setting it again would do nothing.
    setRootText(kStartupRootAssigned);
    setRootText(m_resourcesHome);
    m_list->show();
}

QString ResourcesBrowser::rootText() const { return m_rootText; }

// This can differ from rootText() once the user has walked into another folder.
QString ResourcesBrowser::shownFolder() const { return m_model->folder(); }

QStringList ResourcesBrowser::shownNames() const { return m_model->names(); }

QString ResourcesBrowser::StartupFolder()
{
    // The first that is a folder now; the last always is, so the window can
    // always be built and closed, also without a home folder.
    const QByteArray home = qgetenv("HOME");
    QByteArray config = qgetenv("XDG_CONFIG_HOME");
    // An unset or relative value is replaced: with HOME at /home/u the folders tried are
    // /home/u/.config/autostart and then /home/u.
    if (!config.startsWith('/'))
        config = home + "/.config";
    for (const QByteArray& folder : {config + "/autostart", home})
        if (folder.startsWith('/') && IsFolder(DecodeFileName(folder)))
            return QDir::cleanPath(DecodeFileName(folder));
    if (IsFolder(StartFolder()))
        return StartFolder();
    return QStringLiteral("/");
}

void ResourcesBrowser::setRootText(const QString& text)
{
    // The same text in another ASCII case is no change either, and the folder is then not read
    // again.
    if (EqualIgnoringAsciiCase(text, m_rootText))
        return;
    // A bare drive-like text ending with a colon means its root.
    QString parsed = text;
    // "C:" becomes "C:/", which is then tested like any other relative path.
    if (parsed.endsWith(QLatin1Char(':')))
        parsed += QLatin1Char('/');
    const QString folder = EqualIgnoringAsciiCase(text, kStartupRoot) ? StartupFolder() : parsed;
    // The check comes before any assignment, so a refused text leaves both the root text and the
    // shown folder as they were.
    if (folder.isEmpty() || !IsFolder(folder))
        Raise(QStringLiteral("Erreur de définition du chemin : \"%1\"").arg(parsed));
    m_rootText = text;
    // Model paths are kept absolute and clean, as ParentFolder() relies on that form.
    showFolder(QDir::cleanPath(folder.startsWith(QLatin1Char('/')) ? folder
                                                                    : CurrentFolder() + QLatin1Char('/') + folder));
}

// A function set here takes the place of the question box in moveToTrash(); an empty one brings
// the box back.
void ResourcesBrowser::setDeleteConfirmation(DeleteConfirmation confirm) { m_confirmDelete = std::move(confirm); }

void ResourcesBrowser::showEvent(QShowEvent* event)
{
    // Only a change from hidden to visible; a restored minimised window
    // keeps what it shows.
    if (!event->spontaneous())
        RunHandler([this] { FormShow(); });
    QMainWindow::showEvent(event);
}

void ResourcesBrowser::closeEvent(QCloseEvent* event)
{
    // The window is only hidden. A close handler that fails keeps it open.
    bool closed = false;
    // The flag is set only once FormClose() has returned, so an exception leaves it false.
    RunHandler([this, &closed] {
        FormClose();
        closed = true;
    });
    if (closed)
        event->accept();
    else
        event->ignore();
}

bool ResourcesBrowser::eventFilter(QObject* watched, QEvent* event)
{
    // Keys that the name editor passes on are not the list's.
    if (watched != m_list || event->type() != QEvent::KeyPress || static_cast<ResourceListView*>(m_list)->editing())
        return QMainWindow::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // The keypad's Enter carries KeypadModifier; dropping it makes both Enter keys act alike.
    // Other modifiers still count, so Ctrl+Enter goes on to the list.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (enter && modifiers == Qt::AltModifier)
        RunHandler([this] { showProperties(); });
    else if (enter && modifiers == Qt::NoModifier)
        RunHandler([this] { openSelected(); });
    else if (key->key() == Qt::Key_Backspace && modifiers == Qt::NoModifier)
        RunHandler([this] { goToParent(); });
    else if (key->key() == Qt::Key_F5 && modifiers == Qt::NoModifier)
        RunHandler([this] { refresh(); });
    else
        return QMainWindow::eventFilter(watched, event);
    // A handled key stops here and never reaches the list.
    return true;
}

QFileInfo ResourcesBrowser::selectedItem() const
{
    const QModelIndexList selected = m_list->selectionModel()->selectedIndexes();
    // Without a selection the result has an empty path, which the callers test before acting.
    return selected.isEmpty() ? QFileInfo() : m_model->fileInfo(selected.first());
}

void ResourcesBrowser::selectName(const QString& name)
{
    // An unknown or empty name leaves the selection as it is.
    const QModelIndex index = m_model->indexOfName(name);
    if (index.isValid())
        m_list->setCurrentIndex(index);
}

void ResourcesBrowser::showFolder(const QString& folder)
{
    m_model->setFolder(folder);
    m_list->scrollToTop();
}

void ResourcesBrowser::openItem(const QFileInfo& item)
{
    if (item.filePath().isEmpty())
        return;
    // IsFolder() follows links, so a link to a folder is entered. The path stays that of the link,
    // so going up returns to the folder holding it.
    if (IsFolder(item.absoluteFilePath()))
        showFolder(QDir::cleanPath(item.absoluteFilePath()));
    else
        OpenWithDefaultApplication(item.absoluteFilePath());
}

void ResourcesBrowser::openSelected() { openItem(selectedItem()); }

void ResourcesBrowser::goToParent()
{
    const QString folder = shownFolder();
    const QString parent = ParentFolder(folder);
    // At the root there is nowhere to go, and a parent that has since vanished is not shown.
    if (parent == folder || !IsFolder(parent))
        return;
    showFolder(parent);
    // From "/home/u" the list shows "/home" with "u" selected, so the user sees where they came
    // from.
    selectName(folder.mid(folder.lastIndexOf(QLatin1Char('/')) + 1));
}

void ResourcesBrowser::refresh()
{
    // The name is taken first, because rereading resets the model and clears the selection.
    const QString selected = selectedItem().fileName();
    m_model->reread();
    selectName(selected);
}

void ResourcesBrowser::showProperties()
{
    const QFileInfo item = selectedItem();
    if (!item.filePath().isEmpty())
        ShowPropertiesDialog(item, this);
}

void ResourcesBrowser::startRename()
{
    const QModelIndexList selected = m_list->selectionModel()->selectedIndexes();
    // Only opens the editor; the rename itself happens in the model's setData() when the editor
    // commits.
    if (!selected.isEmpty())
        m_list->edit(selected.first());
}

void ResourcesBrowser::moveToTrash()
{
    // Held as a copy, so the item trashed is the one that was asked about.
    const QFileInfo item = selectedItem();
    if (item.filePath().isEmpty())
        return;
    const bool confirmed = m_confirmDelete ? m_confirmDelete(item) : AskBeforeTrash(item, this);
    if (!confirmed)
        return;
    // Our own trash code: Qt's waits for good on a trash it cannot write.
    if (!MoveToTrash(item.absoluteFilePath()))
        Raise(QStringLiteral("La suppression de %1 a échoué").arg(item.fileName()));
    m_model->reread();
}

void ResourcesBrowser::copyToClipboard()
{
    const QFileInfo item = selectedItem();
    if (item.filePath().isEmpty())
        return;
    auto* data = new QMimeData;
    // Built from the raw bytes, so a name that is not valid UTF-8 survives the trip to
    // pasteFromClipboard().
    const QUrl url = UrlOfPath(item.absoluteFilePath());
    data->setUrls({url});
    // Desktop file managers read this form too.
    data->setData(QStringLiteral("x-special/gnome-copied-files"), "copy\n" + url.toEncoded());
    // The clipboard takes ownership of the data.
    QGuiApplication::clipboard()->setMimeData(data);
}

void ResourcesBrowser::pasteFromClipboard()
{
    QString pasted;
    for (const QUrl& url : LocalFilesOnClipboard()) {
        const QString source = PathOfUrl(url);
        pasted = CopyIntoFolder(source, shownFolder());
        if (pasted.isEmpty()) {
            // The first failure ends the paste. Copies already made stay, and the reread shows
            // them before the error is raised.
            m_model->reread();
            Raise(QStringLiteral("La copie de %1 a échoué").arg(QFileInfo(source).fileName()));
        }
    }
    // Empty here means that the clipboard held no local files, as a failed copy has already
    // raised.
    if (pasted.isEmpty())
        return;
    m_model->reread();
    // The copy may have been given another name, so the returned path is used rather than the
    // source's; after several files the last one is selected.
    selectName(QFileInfo(pasted).fileName());
}

void ResourcesBrowser::showContextMenu(const QPoint& position)
{
    const QModelIndex index = m_list->indexAt(position);
    // The actions work on the selection, so the item under the pointer must be selected before the
    // menu opens.
    if (index.isValid())
        m_list->setCurrentIndex(index);
    else
        m_list->clearSelection();
    // The window's actions outlive this; only the separators, which the menu owns, are deleted.
    m_contextMenu->clear();
    if (index.isValid())
        m_contextMenu->addActions({m_openAction, m_copyAction});
    m_contextMenu->addAction(m_pasteAction);
    // Pasting goes into the shown folder even when the menu was opened on an item.
    m_pasteAction->setEnabled(!LocalFilesOnClipboard().isEmpty());
    if (index.isValid()) {
        m_contextMenu->addSeparator();
        m_contextMenu->addActions({m_trashAction, m_renameAction});
        m_contextMenu->addSeparator();
        m_contextMenu->addAction(m_propertiesAction);
    } else {
        m_contextMenu->addAction(m_refreshAction);
    }
    // Not exec(): the chosen command runs as its own event.
    m_contextMenu->popup(m_list->viewport()->mapToGlobal(position));
}

}  // namespace ardemix
