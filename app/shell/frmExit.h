#pragma once

#include <QDialog>

class QLabel;

namespace zamo {

class TextProvider;

// The wait window of a long save: text 167 "Please wait until Brevik's Zamo exits." (kind 0, at exit)
// or text 168 "Please wait while saving." (kind 1, the Save command).
class frmExit : public QDialog {
    Q_OBJECT
public:
    // texts: the window's message, the one service it uses.
    frmExit(const TextProvider& texts, int formType, QWidget* owner = nullptr);
    QLabel* lblMessage() const { return m_message; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_message;
};

} // namespace zamo
