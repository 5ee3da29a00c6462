#pragma once

// The water-day schedule editor of a program, opened from its tile: the schedule type (weekdays,
// odd, even, interval), the weekday buttons, the interval and the days until the next watering, and
// the next watering date. The two day counts take typed numbers within their range as well as the
// arrows; a refused keystroke is said under them at once. Every change goes into the model at once
// (there is no cancel); OK closes and redraws the tab; a schedule that never waters is asked about
// first. Enter is OK, Escape the close box. A click, Space or an arrow key chooses a type.

#include <QDialog>
#include <array>
#include <functional>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace zamo {

class MessageBoxes;
class TextProvider;
class ocxInputDevice;

namespace programming {

class SchedulePresenter;

class frmWaterdaySchedule : public QDialog {
    Q_OBJECT
public:
    frmWaterdaySchedule(SchedulePresenter& mgr, const TextProvider& texts, MessageBoxes& boxes, QWidget* owner);
    // The program edited (1 A ... 4 D); sets the window up from the model.
    void prepare(int programLocalID);
    bool acceptedByOk() const { return m_ok; }

    QRadioButton* option(int type) const { return m_options[size_t(type)]; }
    QPushButton* dayButton(int day) const { return m_days[size_t(day)]; }
    ocxInputDevice* intervalBox() const { return m_interval; }
    ocxInputDevice* remainingBox() const { return m_remaining; }
    QLabel* nextDateLabel() const { return m_nextDate; }
    // What a box refused of the typing and what it takes, under the boxes.
    QLabel* typingNote() const { return m_typingNote; }

public slots:
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The window's controls, group by group: the schedule types and the day buttons, the interval
    // and remaining-days steppers, the next date and OK; then their places.
    void buildTypesAndDays();
    void buildDayCounts();
    void buildDateAndOk();
    void place();
    void fill();
    void setLabel();
    // Says at the boxes what the typing into box could not take, and what box takes.
    void refuse(ocxInputDevice* box, const QString& attempt);
    // A step or a type chosen: the note goes.
    void sayNothing();
    // Asks about a schedule that never waters; false keeps the window open.
    bool mayClose();
    void guarded(const char* procedure, const std::function<void()>& fn);

    SchedulePresenter& m_mgr;
    const TextProvider& m_texts;
    MessageBoxes& m_boxes;
    int m_program = 1;
    bool m_ok = false;
    QGroupBox* m_frame = nullptr;
    std::array<QRadioButton*, 4> m_options{};
    std::array<QPushButton*, 7> m_days{};
    QLabel* m_intervalLabel = nullptr;
    QLabel* m_intervalLabel2 = nullptr;
    QLabel* m_remainingLabel = nullptr;
    QLabel* m_nextDate = nullptr;
    QLabel* m_typingNote = nullptr;
    ocxInputDevice* m_interval = nullptr;
    ocxInputDevice* m_remaining = nullptr;
    QPushButton* m_cmdOK = nullptr;
};

} // namespace programming
} // namespace zamo
