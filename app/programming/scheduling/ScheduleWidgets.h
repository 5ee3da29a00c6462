#pragma once

// The Scheduling tab's own controls: the run-time and start-time entries laid over grid cells, the
// program tile and the used-start indicator. Each only shows and reports; the tab's presenter decides.

#include "ScheduleRules.h"

#include <QLineEdit>
#include <QWidget>

namespace zamo::programming {

// Background colour of a shade.
QColor shadeColour(Shade shade);

// A run time as the user edits it: whole minutes in mode 0 (Dax), h:mm in the others. Up and Down
// step a minute. Changed fires on the user's edits only, never when the program sets a value.
class RuntimeEntry : public QLineEdit {
    Q_OBJECT
public:
    explicit RuntimeEntry(QWidget* parent);
    int controllertype() const { return m_mode; }
    void setControllertype(int mode) { m_mode = mode; }
    QString DisplayText() const { return text(); }
    qint64 Minutes() const { return m_minutes; }
    // Sets the minutes held and shows them in the mode's form.
    void setMinutes(qint64 minutes);
    bool Validated() const { return m_validated; }
    void setValidated(bool v) { m_validated = v; }

signals:
    void Changed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_mode = 0;
    qint64 m_minutes = 0;
    bool m_validated = false;
};

// A start time as "hh:mm" or "OFF", shown in 12- or 24-hour form. Up and Down step by the increment
// (minutes), Delete turns it to "OFF". Changed fires on the user's edits only.
class StartTimeEntry : public QLineEdit {
    Q_OBJECT
public:
    explicit StartTimeEntry(QWidget* parent);
    // "hh:mm" (24-hour) or "OFF"; an unreadable text reads "OFF".
    QString timetext() const;
    void setTimetext(const QString& text);
    // What an empty slot shows (the stored "OFF" in the program's language); typed, it empties the slot
    // as "OFF" does.
    void setEmptyText(const QString& text) { m_emptyText = text; }
    bool TwelveHour() const { return m_twelveHour; }
    void setTwelveHour(bool v) { m_twelveHour = v; }
    int timeincrement() const { return m_increment; }
    void setTimeincrement(int minutes) { m_increment = minutes; }

signals:
    void Changed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void show(int minutesOfDay);
    int m_minutes = -1; // -1: "OFF"
    QString m_emptyText = QStringLiteral("OFF");
    bool m_twelveHour = false;
    int m_increment = 3;
};

// A program's tile: its letter, its schedule picture and its next water date. A click on the
// picture raises ScheduleClick unless the tile is disabled.
class ocxScheduleSummary : public QWidget {
    Q_OBJECT
public:
    explicit ocxScheduleSummary(QWidget* parent);
    void setContent(const TileContent& content);
    const TileContent& content() const { return m_content; }
    bool Disabled() const { return m_content.disabled; }
    QRect pictureRect() const;
    QSize sizeHint() const override;

signals:
    void ScheduleClick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TileContent m_content;
};

// A program's start-time slots: a green box per used slot, grey per "OFF" one.
class ocxUsedStarts : public QWidget {
    Q_OBJECT
public:
    explicit ocxUsedStarts(QWidget* parent);
    void setContent(const UsedStarts& content);
    const UsedStarts& content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    UsedStarts m_content;
};

} // namespace zamo::programming
