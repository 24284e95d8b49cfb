// The reason an entry's last value was refused, shown at once below the entry, as a beep is often
// silent on a desktop. It is a label of the window, not a tooltip, so that the key release after
// the refused Tab or Enter does not hide it; its warning mark lies in the note, not in the entry,
// where it would take room from the text the entry shows again.
#pragma once

#include <QLabel>

class QLineEdit;

namespace rt::qt {

class RefusalNote : public QLabel {
    Q_OBJECT
public:
    // A note of `window` for `entry`, the widget of control `control`.
    RefusalNote(QWidget& window, QLineEdit& entry, int control);

    void Tell(const QString& why);  // the reason, below the entry, shown anew so that a reader speaks it

protected:
    // Shown while the entry is: a tab page hidden takes the note along.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PlaceBelowEntry();

    QLineEdit& entry_;
};

}  // namespace rt::qt
