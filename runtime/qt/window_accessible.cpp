#include "runtime/qt/window_accessible.h"

#include <QAccessibleWidget>
#include <QWidget>

#include "runtime/qt/qt_window.h"

namespace rt::qt {
namespace {

QAccessibleInterface* WindowInterface(const QString& className, QObject* object) {
    // A refused entry's note is a notification, which a reader speaks as it appears.
    if (className == QLatin1String("QLabel") && object->objectName().startsWith(RefusalNotePrefix))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
    if (className != QLatin1String(QtWindow::staticMetaObject.className())) return nullptr;
    auto* window = static_cast<QtWindow*>(object);
    const bool over = window->windowType() == Qt::Dialog;
    return new QAccessibleWidget(window, over ? QAccessible::Dialog : QAccessible::Window);
}

}  // namespace

void InstallWindowAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(WindowInterface);
        return true;
    }();
    (void)installed;
}

}  // namespace rt::qt
