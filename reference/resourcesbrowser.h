#pragma once
#include <QFileInfo>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QCloseEvent;
class QListView;
class QMenu;
class QShowEvent;

namespace ardemix {

class FolderModel;

// The resources browser: a non-modal window listing a folder with large
// icons. It reads the main window's two folder paths, which outlive it.
//
// The list has a root text and a shown folder. The root text is either the
// special name "rfStartup" (any ASCII case) or a path; assigning one that
// equals the current one, ignoring ASCII case, does nothing. Navigation in
// the list changes the shown folder, never the root text.
class ResourcesBrowser : public QMainWindow {
    Q_OBJECT
public:
    // Reads the "rfStartup" folder at once; throws HandlerError if it cannot.
    ResourcesBrowser(const QString& resourcesPath, const QString& resourcesHome, QWidget* parent = nullptr);
    ~ResourcesBrowser() override;

    // Handlers of the window's events and of its one menu command. They
    // throw HandlerError; the window's own Qt entry points catch it.
    void FormShow();
    void FormClose();
    void showResourcesHome();  // Niveaurepertoire1Click, "Repertoire \"ressources\""

    // The root text last assigned to the list, and the folder it shows.
    QString rootText() const;
    QString shownFolder() const;
    // The names the list shows, in their order.
    QStringList shownNames() const;

    // Assigns the list's root text. A folder that cannot be resolved keeps
    // the previous root and shown folder and throws HandlerError
    // "Erreur de définition du chemin : "<text>"".
    void setRootText(const QString& text);

    // The folder that "rfStartup" stands for: the desktop's autostart folder
    // when it exists, else the user's home folder.
    static QString StartupFolder();

    // The question asked before an item goes to the trash (true: go on).
    // Tests answer it; by default a modal message box asks the user.
    using DeleteConfirmation = std::function<bool(const QFileInfo& item)>;
    void setDeleteConfirmation(DeleteConfirmation confirm);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QFileInfo selectedItem() const;
    void selectName(const QString& name);
    void showFolder(const QString& folder);
    void openItem(const QFileInfo& item);
    void openSelected();
    void goToParent();
    void refresh();
    void showProperties();
    void startRename();
    void moveToTrash();
    void copyToClipboard();
    void pasteFromClipboard();
    void showContextMenu(const QPoint& position);
    QAction* makeAction(const char* name, const QString& caption, void (ResourcesBrowser::*operation)());

    const QString& m_resourcesPath;
    const QString& m_resourcesHome;
    QString m_rootText;
    FolderModel* m_model = nullptr;
    QListView* m_list = nullptr;
    QMenu* m_contextMenu = nullptr;
    QAction* m_openAction = nullptr;
    QAction* m_copyAction = nullptr;
    QAction* m_pasteAction = nullptr;
    QAction* m_trashAction = nullptr;
    QAction* m_renameAction = nullptr;
    QAction* m_propertiesAction = nullptr;
    QAction* m_refreshAction = nullptr;
    DeleteConfirmation m_confirmDelete;
};

}  // namespace ardemix
