#pragma once
#include <QFileInfo>

class QDialog;
class QWidget;

namespace ardemix {

// The properties of a listed item: name, kind, size, location, modified date
// and permissions. The window is not modal, like a desktop's properties
// sheet, and goes away when closed. Its value labels are named "name",
// "kind", "size", "location", "modified" and "permissions".
QDialog* ShowPropertiesDialog(const QFileInfo& item, QWidget* parent);

}  // namespace ardemix
