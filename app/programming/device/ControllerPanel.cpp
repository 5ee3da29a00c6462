#include "ControllerPanel.h"
#include "core/ControllerModels.h"

#include "HardwarePanel.h"

#include "ui/AccessibleNames.h"
#include "ui/DialogParts.h"
#include "ui/Guard.h"
#include "ui/MultiEntry.h"
#include "ui/Twips.h"
#include "ui/WholeRowsList.h"
#include "ui/ocxInputDevice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalBlocker>

namespace zamo::programming {

namespace {

constexpr ui::BoxShape kShape = ui::BoxShape::ErrorInProcedure;

// A longer language's caption takes a second line rather than being cut.
QLabel* label(const char* name, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setWordWrap(true);
    return l;
}

QGridLayout* grid(QWidget* frame)
{
    // Narrow margins and gaps across: the frames are as wide as the design's, and the name field keeps
    // room for the longest name the program gives under any font.
    auto* layout = new QGridLayout(frame);
    layout->setContentsMargins(ui::px(frame, 90), ui::px(frame, 120), ui::px(frame, 90), ui::px(frame, 90));
    layout->setHorizontalSpacing(ui::px(frame, 60));
    layout->setVerticalSpacing(ui::px(frame, 45));
    return layout;
}

void fillList(QComboBox* list, const QStringList& entries, int index)
{
    const QSignalBlocker blocker(list);
    if (list->count() != entries.size() || [&] {
            for (int i = 0; i < entries.size(); ++i)
                if (list->itemText(i) != entries[i]) return true;
            return false;
        }()) {
        list->clear();
        list->addItems(entries);
        // As wide as its longest entry in the language shown.
        ui::fitListToEntries(list);
    }
    list->setCurrentIndex(index);
}

} // namespace

ControllerPanel::ControllerPanel(HardwarePanel& hardware, MessageBoxes& boxes)
    : QObject(&hardware), m_hardware(hardware), m_boxes(boxes)
{
    buildControllerFrame();
    buildStationFrame();
    tabIntoSensorsLast();
    ui::nameFields(*m_hardware.controllerFrame(), {{"lblDeviceContName", "txtDeviceContName"},
                                                   {"lblDeviceContDescription", "txtDeviceContDescriptionMulti"},
                                                   {"lblControllerType", "cmbControllerType"},
                                                   {"lblControllerWaterFlow", "meControllerFlow"}});
    ui::nameFields(*m_hardware.stationFrame(), {{"lblStationName", "txtStationName"},
                                                {"lblStationWaterFlow", "meStationFlow"},
                                                {"lblStationCycleTime", "txtStationCycleTime"},
                                                {"lblStationSoakTime", "txtStationSoakTime"}});

    m_hardware.setControllerPanel(this);
}

// Tab reads the tab as the eye does: the controller's frame, its stations below, then the sensors at
// the right. The sensor frame is made before this panel's fields, which would put it first.
void ControllerPanel::tabIntoSensorsLast()
{
    const auto tabStops = [](const QWidget* frame) {
        QList<QWidget*> stops;
        for (QWidget* w : frame->findChildren<QWidget*>())
            if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()) stops << w;
        return stops;
    };
    const QList<QWidget*> stations = tabStops(m_hardware.stationFrame());
    const auto* sensors = m_hardware.findChild<QWidget*>(QStringLiteral("fraHardwareSensor"));
    if (stations.isEmpty() || !sensors) return;
    QWidget* previous = stations.last();
    for (QWidget* w : tabStops(sensors)) {
        QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

void ControllerPanel::fillFrames(qint32 controllerID, bool admin)
{
    if (m_mgr) m_mgr->FillControllerHardware(controllerID, admin);
}

void ControllerPanel::guarded(const char* procedure, const std::function<void()>& fn)
{
    if (m_fill.filling() || !m_mgr) return;
    ui::guarded(m_boxes, kShape, QString::fromLatin1(procedure) + QStringLiteral(" of Form frmMain"), fn);
}

void ControllerPanel::buildControllerFrame()
{
    QGroupBox* frame = m_hardware.controllerFrame();
    auto* g = grid(frame);
    g->addWidget(label("lblDeviceContName", frame), 0, 0);
    m_txtDeviceContName = new QLineEdit(frame);
    m_hardware.addTextField(TextField::ControllerName, m_txtDeviceContName);
    g->addWidget(m_txtDeviceContName, 0, 1, 1, 2);
    g->addWidget(label("lblDeviceContDescription", frame), 1, 0, Qt::AlignTop);
    auto* description = new QPlainTextEdit(frame);
    m_hardware.addTextField(TextField::ControllerDescription, description);
    ui::showWholeLines(description, 2);
    g->addWidget(description, 1, 1, 1, 2);
    g->addWidget(label("lblControllerType", frame), 2, 0);
    m_cmbControllerType = new QComboBox(frame);
    m_cmbControllerType->setObjectName(QStringLiteral("cmbControllerType"));
    g->addWidget(m_cmbControllerType, 2, 1, 1, 2);
    m_chkControllerVoskVersion = new QCheckBox(frame);
    m_chkControllerVoskVersion->setObjectName(QStringLiteral("chkControllerVoskVersion"));
    g->addWidget(m_chkControllerVoskVersion, 3, 0, 1, 3);
    g->addWidget(label("lblControllerWaterFlow", frame), 4, 0);
    m_meControllerFlow = new MultiEntry(frame, "meControllerFlow");
    m_meControllerFlow->setRule(kDecimalFlowRule);
    g->addWidget(m_meControllerFlow, 4, 1);
    m_cmbControllerWaterFlowUnit = new QComboBox(frame);
    m_cmbControllerWaterFlowUnit->setObjectName(QStringLiteral("cmbControllerWaterFlowUnit"));
    g->addWidget(m_cmbControllerWaterFlowUnit, 4, 2);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(2, 1);
    g->setRowStretch(5, 1);

    // activated and clicked: the user's choices only (mouse or keyboard), never a fill's.
    connect(m_cmbControllerType, &QComboBox::activated, this, [this](int index) {
        guarded("cmbControllerType_Click", [&] { m_mgr->ChangeControllerModel(modelAtListIndex(index)); });
    });
    connect(m_chkControllerVoskVersion, &QCheckBox::clicked, this, [this](bool ticked) {
        guarded("chkControllerVoskVersion_Click", [&] { m_mgr->EditNewVoskFlag(ticked); });
    });
    connect(m_meControllerFlow, &MultiEntry::Change, this, [this] {
        guarded("meControllerFlow_Change", [&] { m_mgr->EditControllerFlow(m_meControllerFlow->Value()); });
    });
    connect(m_cmbControllerWaterFlowUnit, &QComboBox::activated, this, [this](int index) {
        guarded("cmbControllerWaterFlowUnit_Click", [&] { m_mgr->ChangeControllerFlowUnit(index); });
    });
}

// Cycle and soak are edited on the Scheduling tab: their fields stay hidden here.
void ControllerPanel::buildHiddenCycleSoak(QGroupBox* frame)
{
    for (const char* name : {"txtStationCycleTime", "txtStationSoakTime"}) {
        auto* box = new ocxInputDevice(frame, name);
        m_cycleSoak << box;
    }
    for (const char* name :
         {"lblStationCycleTime", "lblStationSoakTime", "lblStationCycleTimeMinutes", "lblStationSoakTimeMinutes"})
        m_cycleSoak << label(name, frame);
    for (QWidget* w : std::as_const(m_cycleSoak)) w->hide();
}

void ControllerPanel::buildStationFrame()
{
    QGroupBox* frame = m_hardware.stationFrame();
    auto* g = grid(frame);
    // Half the usual margin under the check box: with it a new controller's eight stations show whole
    // in the list under Nimbus Sans too (two pixels more than the usual margin leaves).
    QMargins margins = g->contentsMargins();
    margins.setBottom(ui::px(frame, 45));
    g->setContentsMargins(margins);
    m_lblStationNumberOfStations = label("lblStationNumberOfStations", frame);
    g->addWidget(m_lblStationNumberOfStations, 0, 0, 1, 3);
    // Its rows whole or out of sight: a taller font leaves the last one below the edge, not cut by it.
    m_lstStationList = new ui::WholeRowsList(frame);
    m_lstStationList->setObjectName(QStringLiteral("lstStationList"));
    m_lstStationList->setMinimumWidth(ui::px(frame, 1300));
    // No wider than the design's: the labels beside it keep their room under a wider font.
    m_lstStationList->setMaximumWidth(ui::px(frame, 1500));
    g->addWidget(m_lstStationList, 1, 0, 6, 1);
    m_lblStationNumber = label("lblStationNumber", frame);
    g->addWidget(m_lblStationNumber, 1, 1, 1, 2);
    g->addWidget(label("lblStationName", frame), 2, 1, 1, 2);
    m_txtStationName = new QLineEdit(frame);
    m_txtStationName->setObjectName(QStringLiteral("txtStationName"));
    // The keyboard enters at most 25 characters (see eventFilter); a longer stored name is shown
    // whole, and cut with a warning when it is committed.
    m_txtStationName->installEventFilter(this);
    g->addWidget(m_txtStationName, 3, 1, 1, 2);
    g->addWidget(label("lblStationWaterFlow", frame), 4, 1, 1, 2);
    m_meStationFlow = new MultiEntry(frame, "meStationFlow");
    m_meStationFlow->setRule(kDecimalFlowRule);
    g->addWidget(m_meStationFlow, 5, 1);
    m_cmbStationWaterFlowUnit = new QComboBox(frame);
    m_cmbStationWaterFlowUnit->setObjectName(QStringLiteral("cmbStationWaterFlowUnit"));
    g->addWidget(m_cmbStationWaterFlowUnit, 5, 2);
    g->setRowStretch(6, 1);
    m_chkStationMasterValve = new QCheckBox(frame);
    m_chkStationMasterValve->setObjectName(QStringLiteral("chkStationMasterValve"));
    g->addWidget(m_chkStationMasterValve, 7, 0, 1, 3);
    g->setColumnStretch(0, 2);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(2, 1);
    buildHiddenCycleSoak(frame);

    // The row the user moves to, by click or arrow key, shows its station.
    connect(m_lstStationList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) guarded("lstStationList_Click", [&] { m_mgr->SelectStation(row); });
    });
    connect(m_txtStationName, &QLineEdit::textEdited, this, [this] {
        if (!m_fill.filling()) m_nameTyped = true;
    });
    connect(m_meStationFlow, &MultiEntry::Change, this,
            [this] { guarded("meStationFlow_Change", [&] { m_mgr->EditStationFlow(m_meStationFlow->Value()); }); });
    connect(m_cmbStationWaterFlowUnit, &QComboBox::activated, this, [this](int index) {
        guarded("cmbStationWaterFlowUnit_Click", [&] { m_mgr->ChangeStationFlowUnit(index); });
    });
    // A keyboard toggle commits as a click does.
    connect(m_chkStationMasterValve, &QCheckBox::clicked, this, [this](bool checked) {
        guarded("chkStationMasterValve_Click", [&] { m_mgr->EditStationMasterValve(checked); });
    });
}

// ---- the presenter's view -------------------------------------------------------------------------

void ControllerPanel::showController(const ControllerFill& fill)
{
    const ui::FillScope filling(m_fill);
    for (QWidget* w : std::initializer_list<QWidget*>{m_cmbControllerType, m_chkControllerVoskVersion,
                                                      m_meControllerFlow, m_cmbControllerWaterFlowUnit})
        w->setEnabled(fill.admin);
    m_hardware.setFieldText(TextField::ControllerName, fill.name);
    ui::keepRoomFor(m_txtDeviceContName, fill.givenNames);
    m_hardware.setFieldText(TextField::ControllerDescription, fill.description);
    fillList(m_cmbControllerType, fill.models, fill.modelIndex);
    m_meControllerFlow->setTag(fill.flowTag);
    m_meControllerFlow->setValue(fill.flow);
    fillList(m_cmbControllerWaterFlowUnit, fill.units, fill.unitIndex);
    m_chkControllerVoskVersion->setVisible(fill.voskVisible);
    m_chkControllerVoskVersion->setChecked(fill.voskChecked);
}

void ControllerPanel::setControllerFlow(double flow)
{
    // Not under the fill's flag: a converted flow reaches the controller through the change event.
    m_meControllerFlow->setValue(flow);
}

void ControllerPanel::selectModel(zam::EnumControllerType model)
{
    const QSignalBlocker blocker(m_cmbControllerType);
    m_cmbControllerType->setCurrentIndex(modelListIndex(model));
}

void ControllerPanel::showStationList(const StationListFill& fill)
{
    const ui::FillScope filling(m_fill);
    m_nameTyped = false;
    m_chkStationMasterValve->setChecked(false);
    {
        const QSignalBlocker blocker(m_lstStationList);
        m_lstStationList->clear();
        m_lstStationList->addItems(fill.rows);
        ui::keepRoomFor(m_lstStationList, fill.givenRows);
        m_lstStationList->setCurrentRow(fill.rows.isEmpty() ? -1 : 0);
    }
    m_txtStationName->setEnabled(fill.nameEnabled);
    m_meStationFlow->setEnabled(fill.nameEnabled);
    m_cmbStationWaterFlowUnit->setEnabled(fill.nameEnabled);
    m_chkStationMasterValve->setEnabled(fill.masterValveEnabled);
    // The caption may not fit the frame: it is whole in the tip.
    m_chkStationMasterValve->setToolTip(m_chkStationMasterValve->text());
    for (QWidget* w : std::as_const(m_cycleSoak)) w->hide();
}

void ControllerPanel::selectStationRow(int row)
{
    const QSignalBlocker blocker(m_lstStationList);
    m_lstStationList->setCurrentRow(row);
}

void ControllerPanel::showStationDetails(const StationDetailsFill& fill)
{
    m_lblStationNumberOfStations->setText(fill.countText);
    if (!fill.hasStation) return;
    {
        const ui::FillScope filling(m_fill);
        m_txtStationName->setText(fill.name);
        m_nameTyped = false;
        m_lblStationNumber->setText(fill.numberText);
        fillList(m_cmbStationWaterFlowUnit, fill.units, fill.unitIndex);
        m_chkStationMasterValve->setChecked(fill.masterValve);
    }
    // The presenter holds the panel's ready flag off: the echo is no edit.
    m_meStationFlow->setValue(fill.flow);
}

void ControllerPanel::setStationFlow(double flow)
{
    m_meStationFlow->setValue(flow);
}

void ControllerPanel::setStationName(const QString& name)
{
    const ui::FillScope filling(m_fill);
    m_txtStationName->setText(name);
}

void ControllerPanel::setStationRow(int row, const QString& text)
{
    if (QListWidgetItem* item = m_lstStationList->item(row)) item->setText(text);
}

void ControllerPanel::setMasterValve(bool checked)
{
    const ui::FillScope filling(m_fill);
    m_chkStationMasterValve->setChecked(checked);
}

// ---- keyboard and focus ---------------------------------------------------------------------------

void ControllerPanel::commitStationName()
{
    m_nameTyped = false;
    const QString text = m_txtStationName->text();
    guarded("txtStationName_Validate", [&] { m_mgr->EditStationName(text); });
}

bool ControllerPanel::commitPending(QWidget* focused)
{
    if (focused != m_txtStationName || !m_nameTyped) return false;
    commitStationName();
    return true;
}

bool ControllerPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_txtStationName) return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            commitStationName();
            // Leaving the box afterwards commits again, with the same result.
            m_nameTyped = true;
            return QObject::eventFilter(watched, event);
        }
        // Every character key counts as typing, also one the box does not take.
        if (!key->text().isEmpty() && !m_fill.filling()) m_nameTyped = true;
        const bool adds = !key->text().isEmpty() && key->text().at(0).isPrint();
        if (adds && m_txtStationName->text().size() >= kStationNameLength && !m_txtStationName->hasSelectedText())
            return true;
    } else if (event->type() == QEvent::FocusOut &&
               static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        if (m_nameTyped) commitStationName();
        m_nameTyped = false;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zamo::programming
