/*
 * Runs a message box that can be set up again for another message: prepare() asks dialogStyle()
 * for the button codes, picture, neutral answer and time limit, then dresses the same three
 * buttons and the labels. Clicks arrive in onChoice(), timer ticks in tick(), Escape and the
 * frame's close button in reject(). They close the box through finish(), which stores the result,
 * except that the Wait button only resets the countdown. The alignment from setTextAlign() carries
 * over from one message to the next, so it can be set before prepare().
 */
#include "frmDialog.h"

#include <algorithm>

#include "core/MessageBoxes.h"
#include "core/TextProvider.h"
#include "ui/AccessibleNames.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>

namespace zamo {

namespace {

// The clock face of the countdown box.
QPixmap timerPicture(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 120), 2));
    p.setBrush(QColor(250, 250, 235));
    p.drawEllipse(QRectF(2, 2, size - 4, size - 4));
    // The hands show three o'clock: at size 100 one runs from the centre (50, 50) up to (50, 22),
    // the other right to (72, 50).
    const QPointF c(size / 2.0, size / 2.0);
    p.drawLine(c, QPointF(c.x(), size * 0.22));
    p.drawLine(c, QPointF(size * 0.72, c.y()));
    return pm;
}

} // namespace

QPixmap dialogPicture(int number, int size)
{
    QStyle* style = QApplication::style();
    switch (number) {
    case 1: return timerPicture(size);
    case 2: return style->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(size, size);
    case 3: return style->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(size, size);
    case 4:
    case 6:
    case 7: return style->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(size, size);
    case 8: return style->standardIcon(QStyle::SP_DialogHelpButton).pixmap(size, size);
    // 5, 9 and numbers outside 1 to 9 get the warning picture, so an unknown number still has one.
    default: return style->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(size, size);
    }
}

frmDialog::frmDialog(const TextProvider& texts, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      m_texts(texts)
{
    setObjectName(QStringLiteral("frmDialog"));
    setModal(true);
    setFixedSize(ui::px(this, 5775), ui::px(this, 3015));

    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("imgTypeIcon"));
    m_icon->setGeometry(ui::px(this, 120), ui::px(this, 240), ui::px(this, 480), ui::px(this, 480));

    m_message = new QTextEdit(this);
    m_message->setObjectName(QStringLiteral("txtMessage"));
    m_message->setGeometry(ui::px(this, 720), ui::px(this, 240), ui::px(this, 4935), ui::px(this, 2055));
    m_message->setReadOnly(true);
    ui::nameAs(m_message, m_texts.text(1657));
    m_message->setStyleSheet(QStringLiteral("QTextEdit { background-color: rgb(215, 215, 193); }"));
    m_message->installEventFilter(this);

    // Index 0 is the rightmost button and the indexes run leftwards; m_choice and m_codes share
    // this index.
    const int xs[3] = {ui::px(this, 4680), ui::px(this, 3600), ui::px(this, 2520)};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(this);
        b->setObjectName(QStringLiteral("cmdChoice%1").arg(i));
        b->setGeometry(xs[i], ui::px(this, 2400), ui::px(this, 975), ui::px(this, 495));
        // Push buttons in a QDialog are auto-default unless told otherwise; without this the
        // dialog could pick one of them to press on Enter.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, i] { onChoice(i); });
        m_choice[static_cast<size_t>(i)] = b;
    }

    m_closing = new QLabel(this);
    m_closing->setObjectName(QStringLiteral("lblClosing"));
    // Left of the buttons; two lines where a translation is longer than the design's one.
    m_closing->setGeometry(ui::px(this, 120), ui::px(this, 2385), ui::px(this, 2355), ui::px(this, 540));
    m_closing->setWordWrap(true);
    m_closing->hide();

    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &frmDialog::tick);

    m_icon->setPixmap(dialogPicture(1, ui::px(this, 480)));
}

void frmDialog::setTextAlign(int alignment)
{
    const Qt::Alignment a = alignment == 1 ? Qt::AlignRight : (alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft);
    m_message->setAlignment(a);
    m_message->document()->setDefaultTextOption(QTextOption(a));
}

bool frmDialog::prepare(const QString& text, const QString& title, int style, int timeoutSeconds, int picture)
{
    const DialogStyle s = dialogStyle(style, timeoutSeconds, picture);
    // Leaves before anything is changed, so a refused style keeps the previous box's texts, codes
    // and countdown.
    if (!s.shown) return false;
    m_codes = s.codes;
    m_neutral = s.neutralAnswer;
    m_picture = s.picture;
    m_icon->setPixmap(dialogPicture(m_picture, ui::px(this, 480)));

    if (s.timeoutSeconds != 0) {
        // A limit of 3 shows 3 at once, then 2 and 1 at the next ticks, and the third tick closes
        // the box.
        m_remaining = s.timeoutSeconds;
        refreshCountdown();
        m_closing->show();
        m_timer->start();
    } else {
        m_timer->stop();
        m_closing->hide();
    }

    // Saved before clear() and put back before the new text goes in, so the message takes the
    // alignment given earlier by setTextAlign().
    const QTextOption option = m_message->document()->defaultTextOption();
    m_message->clear();
    m_message->document()->setDefaultTextOption(option);
    m_message->setPlainText(text);
    setWindowTitle(title);

    for (size_t i = 0; i < 3; ++i) {
        QPushButton* b = m_choice[i];
        b->setVisible(true);
        const int code = m_codes[i];
        // Code 0 marks an unused place. The button is made visible first because an earlier box
        // may have hidden it.
        if (code == 0) {
            b->setVisible(false);
            continue;
        }
        b->setText(m_texts.text(textOfButton(code)));
        b->setProperty("tag", tagOfButton(code));
    }
    fitButtonsToTexts();
    if (m_choice[0]->isVisible()) m_choice[0]->setFocus();
    return true;
}

void frmDialog::fitButtonsToTexts()
{
    // The design's buttons, from the right edge leftwards; all as wide as the widest caption needs
    // ("Abbrechen" does not fit the design's width).
    int width = ui::px(this, 975);
    // Tests isHidden() and not isVisible(), because the children of a dialog that is not yet shown
    // do not count as visible.
    for (QPushButton* b : m_choice)
        if (!b->isHidden())
            width = std::max(width,
                             b->fontMetrics().horizontalAdvance(QString(b->text()).remove(u'&')) + ui::px(this, 240));
    const int gap = ui::px(this, 105);
    int right = ui::px(this, 5655);
    // Hidden buttons keep their place in the row. At the design's width of 975 and gap of 105 the
    // left edges fall at 5655 - 975 = 4680, then 3600 and 2520, as in the constructor; wider
    // captions push the row to the left.
    for (QPushButton* b : m_choice) {
        b->setGeometry(right - width, b->y(), width, b->height());
        right -= width + gap;
    }
    // The countdown keeps to the left of the buttons shown.
    int left = ui::px(this, 2475) + gap;
    for (QPushButton* b : m_choice)
        if (!b->isHidden()) left = std::min(left, b->x());
    // Three buttons of the design's width put left at 2520, so the label gets 2520 - 105 - 120 =
    // 2295 instead of its 2355. The max() keeps the width from going negative when the captions
    // are very wide.
    m_closing->resize(std::max(0, left - gap - m_closing->x()), m_closing->height());
}

bool frmDialog::countdownRunning() const
{
    return m_timer->isActive();
}

void frmDialog::refreshCountdown()
{
    m_closing->setText(m_texts.text(184) + QString::number(m_remaining) + m_texts.text(864));
}

void frmDialog::tick()
{
    --m_remaining;
    if (m_remaining <= 0) {
        finish(MessageBoxes::kTimedOut);
        return;
    }
    refreshCountdown();
}

void frmDialog::onChoice(int index)
{
    // The tag, set in prepare() along with the caption, tells Wait apart from the buttons that
    // close the box, whatever its place.
    const QString tag = m_choice[static_cast<size_t>(index)]->property("tag").toString();
    if (tag == QLatin1String("Wait")) {
        // Shown at the next tick, which counts on from 20.
        m_remaining = 20;
        return;
    }
    const int code = m_codes[static_cast<size_t>(index)];
    finish(answerOfButton(code));
}

void frmDialog::finish(int result)
{
    m_result = result;
    // Stopped so that no later tick reaches a closed box and replaces its result with a timeout.
    m_timer->stop();
    m_closing->hide();
    QDialog::done(result);
}

void frmDialog::reject()
{
    // The frame's close button and Escape give the box's neutral answer, never an earlier box's.
    finish(m_neutral);
}

bool frmDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The message cannot be edited or selected from the keyboard: its focus goes on to the
    // rightmost button (when that is hidden the message keeps it).
    if (watched == m_message && event->type() == QEvent::FocusIn && m_choice[0]->isVisible()) m_choice[0]->setFocus();
    return QDialog::eventFilter(watched, event);
}

} // namespace zamo
