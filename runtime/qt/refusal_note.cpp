/*
 * Builds a framed label with a warning mark and keeps it under its entry. Each Tell sets the text,
 * measures and moves the note, then shows it; afterwards an event filter on the entry makes its
 * visibility follow the entry's.
 */
#include "runtime/qt/refusal_note.h"

#include <QEvent>
#include <QLineEdit>
#include <QStyle>
#include <QToolTip>
#include "runtime/presentation.h"
#include "runtime/qt/window_accessible.h"

namespace rt::qt {

RefusalNote::RefusalNote(QWidget& window, QLineEdit& entry, int control) : QLabel(&window), entry_(entry) {
    setObjectName(QString::fromLatin1(RefusalNotePrefix) + QString::number(control));
    setPalette(QToolTip::palette());
    setAutoFillBackground(true);
    setFrameShape(QFrame::Box);
    setMargin(2);
    const int size = fontMetrics().height();
    auto* mark = new QLabel(this);
    mark->setObjectName(QStringLiteral("refusal"));
    mark->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(size, size));
    mark->setGeometry(3, 3, size, size);
    // Leaves room for the mark: at a font height of 16 it ends at x 19, and the text starts at 23
    // (frame 1, margin 2, indent 20).
    setIndent(size + 4);
    entry_.installEventFilter(this);
}

void RefusalNote::Tell(const QString& why) {
    setText(why);
    setAccessibleName(why);
    PlaceBelowEntry();
    raise();
    setVisible(false);
    // On a hidden tab page the note stays hidden until the entry's Show event.
    setVisible(entry_.isVisible());
}

// Across where the model puts it; on one line where it fits, else wrapped at words, so that the
// reason is read whole.
void RefusalNote::PlaceBelowEntry() {
    const QPoint at = entry_.mapTo(parentWidget(), QPoint(0, entry_.height()));
    const present::Span across = present::RefusalNoteSpan(at.x(), parentWidget()->width(),
                                                          fontMetrics().averageCharWidth() * present::RefusalNoteChars);
    // An earlier reason may have left wrapping on, which would spoil the one-line measurement.
    setWordWrap(false);
    adjustSize();
    if (width() > across.w) {
        setWordWrap(true);
        resize(across.w, heightForWidth(across.w));
    }
    move(across.x, at.y());
}

bool RefusalNote::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &entry_ && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        setVisible(event->type() == QEvent::Show);
    return QLabel::eventFilter(watched, event);
}

}  // namespace rt::qt
