#include "ui/DialogParts.h"

#include "ui/Twips.h"

#include <QHBoxLayout>
#include <QPushButton>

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

QHBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons, RowAlign align)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QWidget* b : buttons) row->addWidget(b);
    if (align == RowAlign::Centred) row->addStretch();
    return row;
}

} // namespace zamo::ui
