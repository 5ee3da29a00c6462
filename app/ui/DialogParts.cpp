#include "ui/DialogParts.h"

#include "ui/Twips.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextDocument>
#include <QTreeView>

#include <algorithm>
#include <cmath>

namespace zamo::ui {

Qt::WindowFlags titleOnlyFlags()
{
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
}

Qt::WindowFlags fixedDialogFlags(bool closeBox)
{
    Qt::WindowFlags flags = titleOnlyFlags() | Qt::MSWindowsFixedSizeDialogHint;
    if (closeBox) flags |= Qt::WindowCloseButtonHint;
    return flags;
}

QPushButton* dialogButton(QWidget* parent, const char* objectName, int minimumWidthTwips)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(objectName));
    b->setMinimumWidth(px(parent, minimumWidthTwips));
    return b;
}

int titleBarWidth(const QWidget* window, const QString& title)
{
    QFont bold = window->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // The window manager draws the title in its own font, which may be wider than the program's (a
    // desktop whose sans-serif is Liberation Sans under a bar in DejaVu Sans Bold: a tenth wider), and
    // beside it the bar's icon, three buttons, their gaps and margins: about ten of the program's
    // lines (openbox's stock bar takes 115 pixels of them).
    const int text = metrics.horizontalAdvance(title);
    return text + text / 10 + 10 * metrics.height();
}

QString wrappedCaption(const QFontMetrics& metrics, const QString& caption, int width)
{
    QStringList lines;
    QString line;
    for (const QString& word : caption.split(u' ', Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + u' ' + word;
        if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
            lines << line;
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.isEmpty()) lines << line;
    return lines.join(u'\n');
}

void wrapCaptionToParent(QAbstractButton* button, const QString& caption, int margins)
{
    const QWidget* parent = button->parentWidget();
    const int indicator = button->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button) +
                          button->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, button);
    const int room = (parent ? parent->contentsRect().width() : button->width()) - margins - indicator - 4;
    button->setText(wrappedCaption(button->fontMetrics(), caption, room));
}

int headingWidth(const QHeaderView* header, int section)
{
    const QString heading = header->model()->headerData(section, header->orientation()).toString();
    const QStyle* style = header->style();
    return header->fontMetrics().horizontalAdvance(heading) +
           2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) +
           style->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header);
}

int lineWidthFor(const QLineEdit* field, const QString& value)
{
    QStyleOptionFrame option;
    option.initFrom(field);
    option.lineWidth =
        field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    option.features = QStyleOptionFrame::None;
    const QMargins text = field->textMargins();
    // QLineEdit keeps two pixels beside its text inside its contents, and a pixel for the cursor.
    const QSize content(field->fontMetrics().horizontalAdvance(value) + text.left() + text.right() + 4 + 1,
                        field->fontMetrics().height());
    return field->style()->sizeFromContents(QStyle::CT_LineEdit, &option, content, field).width();
}

void keepRoomFor(QLineEdit* field, const QStringList& values)
{
    int widest = 0;
    for (const QString& value : values) widest = std::max(widest, lineWidthFor(field, value));
    field->setMinimumWidth(widest);
}

void showWholeLines(QPlainTextEdit* box, int lines)
{
    // The document lays its lines at its margin, each as high as the font's ascent and descent.
    const double line = QFontMetricsF(box->font()).height();
    const double margins = 2 * box->document()->documentMargin();
    box->setFixedHeight(int(std::ceil(lines * line + margins)) + 2 * box->frameWidth());
}

void keepRoomFor(QListWidget* list, const QStringList& rows)
{
    int widest = 0;
    for (const QString& row : rows) widest = std::max(widest, list->fontMetrics().horizontalAdvance(row));
    // An item's text has a focus frame's margin and a pixel on each side; the list its frame and bar.
    const QStyle* style = list->style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    const int need = widest + 2 * margin + 2 * list->frameWidth() +
                     style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list->verticalScrollBar());
    list->setMinimumWidth(std::max(list->minimumWidth(), need));
    list->setMaximumWidth(std::max(list->maximumWidth(), list->minimumWidth()));
}

void tabEntersChosen(QWidget* window)
{
    QHash<QWidget*, QList<QRadioButton*>> groups;
    for (QRadioButton* b : window->findChildren<QRadioButton*>())
        if (b->autoExclusive()) groups[b->parentWidget()] << b;
    for (const QList<QRadioButton*>& group : std::as_const(groups)) {
        if (std::none_of(group.cbegin(), group.cend(), [](const QRadioButton* b) { return b->isChecked(); })) continue;
        for (QRadioButton* b : group)
            b->setFocusPolicy(b->isChecked() ? Qt::FocusPolicy(b->focusPolicy() | Qt::TabFocus)
                                             : Qt::FocusPolicy(b->focusPolicy() & ~Qt::TabFocus));
    }
}

void fitListToEntries(QComboBox* list)
{
    // The list's own hint follows its entries; its cached minimum does not, so it is set here.
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    list->setMinimumWidth(list->sizeHint().width());
}

void scrollRatherThanElide(QTreeView* tree)
{
    tree->header()->setStretchLastSection(false);
    tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

void widenSectionsToHeadings(QHeaderView* header)
{
    if (!header->model()) return;
    for (int s = 0; s < header->count(); ++s) {
        if (header->isSectionHidden(s)) continue;
        const int room = headingWidth(header, s);
        if (header->sectionSize(s) < room) header->resizeSection(s, room);
    }
}

QHBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons, RowAlign align)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QWidget* b : buttons) row->addWidget(b);
    if (align == RowAlign::Centred) row->addStretch();
    return row;
}

} // namespace zamo::ui
