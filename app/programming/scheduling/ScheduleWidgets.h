#pragma once

// The Scheduling tab's own controls: the run-time and start-time entries laid over grid cells, the
// program tile and the used-start indicator. Each only shows and reports; the tab's presenter decides.

#include "ScheduleRules.h"

#include "ui/PaintedText.h"

#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>
#include <array>
#include <optional>

namespace zamo::programming {

// Background colour of a shade.
QColor shadeColour(Shade shade);

// A run time as the user edits it: in the form its controller's model takes run times in (whole
// minutes on a Dax, h:mm on the others); either form may be typed. Up and Down step a minute. The entry only holds
// text: its host reads it whole when the entry closes.
class RuntimeEntry : public QLineEdit {
    Q_OBJECT
public:
    explicit RuntimeEntry(QWidget* parent);
    zam::EnumControllerType controllertype() const { return m_model; }
    void setControllertype(zam::EnumControllerType model) { m_model = model; }
    QString DisplayText() const { return text(); }
    // Shows minutes in the model's form.
    void setMinutes(qint64 minutes);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    zam::EnumControllerType m_model = zam::eNoController;
};

// A start time as "hh:mm" or "OFF", shown in 12- or 24-hour form. Up and Down step by the increment
// (minutes), Delete turns it to "OFF". The entry only holds text: its host reads it whole when the
// entry closes.
class StartTimeEntry : public QLineEdit {
    Q_OBJECT
public:
    explicit StartTimeEntry(QWidget* parent);
    // The minute shown in the entry's form; none shows the empty slot's word.
    void setMinute(std::optional<zam::MinuteOfDay> minute);
    // What an empty slot shows (the stored "OFF" in the program's language); typed, it empties the slot
    // as "OFF" does.
    void setEmptyText(const QString& text) { m_emptyText = text; }
    // The text as its host reads it: the empty slot's word, in any case, as "OFF".
    QString typedText() const;
    bool TwelveHour() const { return m_twelveHour; }
    void setTwelveHour(bool v) { m_twelveHour = v; }
    int timeincrement() const { return m_increment; }
    void setTimeincrement(int minutes) { m_increment = minutes; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void show(int minutesOfDay);
    QString m_emptyText = QStringLiteral("OFF");
    bool m_twelveHour = false;
    int m_increment = 3;
};

// The host's part in the in-place editing of a grid: the editor a cell gets, loading it and
// committing its value, which arrows it takes to move, and its own height where it keeps one.
class CellEditorHost {
public:
    virtual ~CellEditorHost() = default;
    // None: the cell is not edited.
    virtual QWidget* createCellEditor(QWidget* parent, const QModelIndex& index) = 0;
    virtual void loadCellEditor(QWidget* editor, const QModelIndex& index) = 0;
    virtual void commitCellEditor(QWidget* editor, const QModelIndex& index) = 0;
    // Whether the editor takes this arrow key to move to another cell.
    virtual bool arrowMovesFrom(QWidget* editor, int key) = 0;
    // The editor's height where it keeps its own (none: the cell's).
    virtual std::optional<int> ownEditorHeight(QWidget* editor) = 0;
};

// The in-place editing of a grid, as a view's delegate: its host makes the editor a cell gets, loads
// it and commits its value. The view calls these when an editor opens and when it closes with a
// commit; the host ends an edit through finish(). Keys inside an editor: Enter commits and closes,
// Escape closes without a commit (the cell keeps the value it had when the editor opened), Tab and
// Shift+Tab commit and close, as do the arrows where the host asks for them; each of these keys is
// reported once the edit has ended. Leaving the editor for another control commits and closes.
class CellEditorDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // host outlives the delegate.
    CellEditorDelegate(CellEditorHost& host, QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

    // The editor open (null when none).
    QWidget* editor() const { return m_editor; }
    // Ends the open edit: with the value committed, or without (Escape).
    void finish(bool commit);

signals:
    // An edit ended by a key: Enter, Escape, Tab, Backtab or an arrow.
    void endedByKey(int key);
    // The editor is gone (after a commit or not).
    void editorDestroyed(const QModelIndex& index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* editorOf(QObject* watched) const;

    CellEditorHost& m_host;
    mutable QPointer<QWidget> m_editor;
    mutable QPointer<QWidget> m_loaded;
};

// A program's tile: its letter, its schedule picture and its next water date. A click on the
// picture, or Space or Enter on the tile, raises ScheduleClick unless the tile is disabled.
class ocxScheduleSummary : public QWidget, public ui::PaintedTexts {
    Q_OBJECT
public:
    explicit ocxScheduleSummary(QWidget* parent);
    void setContent(const TileContent& content);
    const TileContent& content() const { return m_content; }
    bool Disabled() const { return m_content.disabled; }
    QRect pictureRect() const;
    QSize sizeHint() const override;
    // The letter, the weekday initials inside their cells (or the schedule's text) and the date.
    QList<ui::PaintedText> paintedTexts() const override;

signals:
    void ScheduleClick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The seven day cells of the picture, Sunday first.
    std::array<QRect, 7> dayCells() const;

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
