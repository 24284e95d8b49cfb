#include "runtime/qt/window_accessible.h"

#include <QAccessibleWidget>
#include <QLineEdit>
#include <QWidget>

#include "runtime/presentation.h"
#include "runtime/qt/qt_window.h"

namespace rt::qt {
namespace {

// An entry the user does not type into (the fee), as a reader meets it: text to read, read-only,
// not editable; Qt's own interface would offer it for editing.
class ReadOnlyEntry : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ReadOnlyEntry(QLineEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.editable = false;
        return s;
    }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Value ? Edit()->text() : QAccessibleWidget::text(t);
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(this)
                                                  : QAccessibleWidget::interface_cast(type);
    }

    // The text, its cursor and its selection, as shown.
    QString text(int start, int end) const override { return Edit()->text().mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(Edit()->text().size()); }
    int cursorPosition() const override { return Edit()->cursorPosition(); }
    void setCursorPosition(int position) override { Edit()->setCursorPosition(position); }
    int selectionCount() const override { return Edit()->hasSelectedText() ? 1 : 0; }
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        if (index != 0 || !Edit()->hasSelectedText()) return;
        *start = Edit()->selectionStart();
        *end = *start + static_cast<int>(Edit()->selectedText().size());
    }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override { Edit()->deselect(); }
    void setSelection(int, int start, int end) override { Edit()->setSelection(start, end - start); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }

private:
    QLineEdit* Edit() const { return static_cast<QLineEdit*>(widget()); }
};

QAccessibleInterface* WindowInterface(const QString& className, QObject* object) {
    if (className == QLatin1String("QLineEdit") && object->property(PresentsReadOnlyProperty).toBool())
        return new ReadOnlyEntry(static_cast<QLineEdit*>(object));
    // A refused entry's note is a notification, which a reader speaks as it appears.
    if (className == QLatin1String("QLabel") &&
        (object->objectName().startsWith(RefusalNotePrefix) || object->objectName() == QLatin1String(AnnouncementName)))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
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
