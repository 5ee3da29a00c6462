#pragma once

// Laying a window out offscreen and listing the captions its controls cut. With ZAMO_SCREENSHOTS set
// to a folder, each window looked at is also saved there as a picture.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>

namespace zamtest {

// Every shown label and button of the window whose text is wider than the control.
inline QStringList textsThatDoNotFit(QWidget& w)
{
    QStringList out;
    for (QLabel* l : w.findChildren<QLabel*>()) {
        if (l->text().isEmpty() || !l->pixmap().isNull() || !l->isVisibleTo(&w)) continue;
        const bool fits = l->wordWrap() ? l->heightForWidth(l->width()) <= l->height()
                                        : l->fontMetrics().horizontalAdvance(l->text()) <= l->width();
        if (!fits) out << l->text();
    }
    for (QAbstractButton* b : w.findChildren<QAbstractButton*>()) {
        const int room = b->width() - (qobject_cast<QCheckBox*>(b) ? 24 : 8);
        if (b->isVisibleTo(&w) && b->fontMetrics().horizontalAdvance(QString(b->text()).remove(u'&')) > room)
            out << b->text();
    }
    return out;
}

// Shows the window, checks its captions and saves its picture when asked.
inline void lookAtCaptions(QWidget& w, const QString& name)
{
    w.show();
    QApplication::processEvents();
    const QStringList cut = textsThatDoNotFit(w);
    EXPECT_TRUE(cut.isEmpty()) << name.toStdString() << ": " << cut.join(u'|').toStdString();
    const QString folder = qEnvironmentVariable("ZAMO_SCREENSHOTS");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        w.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }
    w.hide();
}

} // namespace zamtest
