#include "runtime/qt/window_accessible.h"

#include <QAccessibleWidget>
#include <QWidget>

#include "runtime/presentation.h"
#include "runtime/qt/control_widgets.h"
#include "runtime/qt/qt_window.h"

namespace rt::qt {
namespace {

// A window that asks: an alert, described by its question, as a stock message box is.
class AlertInterface : public QAccessibleWidget {
public:
    explicit AlertInterface(QtWindow* window) : QAccessibleWidget(window, QAccessible::AlertMessage) {}
    QString text(QAccessible::Text t) const override {
        const Window* core = static_cast<QtWindow*>(widget())->Core();
        if (t == QAccessible::Description && core) return Shown(present::AlertText(*core));
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* WindowInterface(const QString& className, QObject* object) {
    if (className != QLatin1String(QtWindow::staticMetaObject.className())) return nullptr;
    auto* window = static_cast<QtWindow*>(object);
    if (window->Core() && present::IsAlert(*window->Core())) return new AlertInterface(window);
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
