#include "runtime/qt/window_accessible.h"

#include <QAccessibleWidget>
#include <QWidget>

#include "runtime/presentation.h"
#include "runtime/qt/qt_window.h"

namespace rt::qt {
namespace {

QAccessibleInterface* WindowInterface(const QString& className, QObject* object) {
    if (className != QLatin1String(QtWindow::staticMetaObject.className())) return nullptr;
    auto* window = static_cast<QtWindow*>(object);
    // A window that asks is an alert, as a stock message box is: a reader says its title and the
    // question, the label it holds, as it opens.
    if (window->Core() && present::IsAlert(*window->Core()))
        return new QAccessibleWidget(window, QAccessible::AlertMessage);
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
