#pragma once

#include <QWidget>

class QLabel;

namespace zamo {

class TextProvider;

// The window shown while the program starts: a borderless black window with the product picture and
// its version ("Version: 1.4.7", text 107), centred on the screen, not in the task bar.
class frmBrevikSplash : public QWidget {
    Q_OBJECT
public:
    // texts: the version line's words, the one service the window uses.
    explicit frmBrevikSplash(const TextProvider& texts, QWidget* parent = nullptr);
    QLabel* lblVersion() const { return m_version; }
    QLabel* lblStatus() const { return m_status; }
    // What start-up is doing ("Opening the network...", "Building the screen..."), painted at once.
    void showStatus(const QString& text);

private:
    QLabel* m_picture;
    QLabel* m_version;
    QLabel* m_status;
};

// The product picture of the splash and about windows, drawn (no image file is shipped).
QPixmap productPicture(const QSize& size, const QString& title);

} // namespace zamo
