#include "HardwarePanel.h"

#include "ControllerPanel.h"

#include "core/MessageBoxes.h"
#include "link/DialString.h"
#include "ui/AccessibleNames.h"
#include "ui/DialogParts.h"
#include "ui/Guard.h"
#include "ui/MultiEntry.h"
#include "ui/Twips.h"
#include "ui/WaitCursor.h"
#include "ui/ocxInputDevice.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <optional>

namespace zamo::programming {

namespace {

constexpr ui::BoxShape kShape = ui::BoxShape::ErrorInProcedure;
// The synchronization period field's width in the design (twips).
constexpr int kSyncPeriodWidth = 2400;

bool isEnter(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

QGridLayout* grid(QWidget* frame)
{
    auto* layout = new QGridLayout(frame);
    layout->setContentsMargins(ui::px(frame, 120), ui::px(frame, 120), ui::px(frame, 120), ui::px(frame, 90));
    layout->setHorizontalSpacing(ui::px(frame, 90));
    layout->setVerticalSpacing(ui::px(frame, 60));
    return layout;
}

// The wait cursor for as long as a port test runs.
std::optional<ui::WaitCursor>& testCursor()
{
    static std::optional<ui::WaitCursor> cursor;
    return cursor;
}

} // namespace

HardwarePanel::HardwarePanel(MessageBoxes& boxes, QWidget* parent) : QFrame(parent), m_boxes(boxes)
{
    setObjectName(QStringLiteral("fraHardwareConfiguration"));
    setFrameShape(QFrame::NoFrame);
    buildSystemFrames();
    buildSiteFrames();
    buildControllerFrames();
    buildSensorFrames();
    for (QGroupBox* f : std::as_const(m_frames)) f->hide();
    ui::nameFields(*this, {{"lblDeviceSysName", "txtDeviceSysName"},
                           {"lblDeviceProffName", "txtDeviceProffName"},
                           {"lblDeviceProffEmail", "txtDeviceProffEmail"},
                           {"lblDeviceProffAddress", "txtDeviceProffAddress"},
                           {"lblDeviceProffPhone", "txtDeviceProffPhone"},
                           {"lblDeviceProffFax", "txtDeviceProffFax"},
                           {"lblDeviceProffAccount", "txtDeviceProffAccount"},
                           {"lblSystemSyncStartTime", "txtSystemSyncStartTime"},
                           {"lblSystemSyncPeriod", "txtSystemSyncPeriod"},
                           {"lblDaysToVerify", "meDaysToVerify"},
                           {"lblDeviceLocName", "txtDeviceLocName"},
                           {"lblDeviceLocDescription", "txtDeviceLocDescriptionMulti"},
                           {"lblLocationWaterFlow", "meLocationFlow"},
                           {"lblLocationCommType", "cmbLocationCommType"},
                           {"lblLocationPhoneNumber", "txtLocationPhoneNumber"}});
    for (const SensorControls& s : m_sensors) {
        ui::nameFor(s.typeLabel, s.type);
        ui::nameFor(s.responseLabel, s.response);
        ui::nameFor(s.delayLabel, s.delay);
        ui::nameFor(s.periodLabel, s.period);
    }
}

QGroupBox* HardwarePanel::frame(const char* name, int left, int top, int width, int height, QWidget* parent)
{
    auto* box = new QGroupBox(parent ? parent : this);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(ui::pxRect(this, left, top, width, height));
    m_frames.insert(box->objectName(), box);
    return box;
}

QLabel* HardwarePanel::label(const char* name, QWidget* parent, bool wrap)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setWordWrap(wrap);
    return l;
}

void HardwarePanel::guarded(const char* procedure, const std::function<void()>& fn)
{
    if (m_fill.filling() || !m_mgr) return;
    ui::guarded(m_boxes, kShape, QString::fromLatin1(procedure) + QStringLiteral(" of Form frmMain"), fn);
}

// A frame's first row: the name's label, and beside it the line edit of that text field.
void HardwarePanel::addNameRow(QGridLayout* layout, const char* labelName, TextField field, QWidget* frame)
{
    layout->addWidget(label(labelName, frame), 0, 0);
    auto* name = new QLineEdit(frame);
    addTextField(field, name);
    layout->addWidget(name, 0, 1);
}

void HardwarePanel::addTextField(TextField field, QWidget* editor)
{
    const TextFieldRule& rule = textFieldRule(field);
    editor->setObjectName(QString::fromLatin1(rule.control));
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        if (rule.entryLimit > 0) line->setMaxLength(rule.entryLimit);
        connect(line, &QLineEdit::textEdited, this, [this, field] {
            if (m_mgr && !m_fill.filling()) m_mgr->gate().keyPress(field, false);
        });
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(editor)) {
        text->setTabChangesFocus(true);
        text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        connect(text, &QPlainTextEdit::textChanged, this, [this, field] {
            if (m_mgr && !m_fill.filling()) m_mgr->gate().keyPress(field, false);
        });
    }
    editor->installEventFilter(this);
    m_fields[field] = editor;
    m_fieldOf.insert(editor, field);
}

QString HardwarePanel::fieldText(TextField field) const
{
    QWidget* w = m_fields.at(field);
    if (auto* line = qobject_cast<QLineEdit*>(w)) return line->text();
    return static_cast<QPlainTextEdit*>(w)->toPlainText();
}

// ---- system frames --------------------------------------------------------------------------------

void HardwarePanel::buildSystemFrames()
{
    buildSystemNameFrame();
    buildProffFrame();
    buildCommFrame();
}

void HardwarePanel::buildSystemNameFrame()
{
    QGroupBox* sys = frame("fraDeviceSysInformation", 240, 360, 8535, 975);
    auto* sysLayout = grid(sys);
    addNameRow(sysLayout, "lblDeviceSysName", TextField::SystemName, sys);
    sysLayout->setColumnStretch(1, 1);
}

// The specialist's name, address and numbers.
void HardwarePanel::buildProffFrame()
{
    QGroupBox* proff = frame("fraDeviceProffInformation", 240, 1680, 8535, 1815);
    auto* p = grid(proff);
    const auto field = [&](TextField f, const char* labelName, int row, int column, int span) {
        p->addWidget(label(labelName, proff), row, column);
        auto* edit = new QLineEdit(proff);
        addTextField(f, edit);
        p->addWidget(edit, row, column + 1, 1, span);
    };
    field(TextField::ProffName, "lblDeviceProffName", 0, 0, 1);
    field(TextField::ProffEmail, "lblDeviceProffEmail", 0, 2, 3);
    field(TextField::ProffAddress, "lblDeviceProffAddress", 1, 0, 5);
    field(TextField::ProffPhone, "lblDeviceProffPhone", 2, 0, 1);
    field(TextField::ProffFax, "lblDeviceProffFax", 2, 2, 1);
    field(TextField::ProffAccount, "lblDeviceProffAccount", 2, 4, 1);
    for (int c : {1, 3, 5}) p->setColumnStretch(c, 1);
}

// The communication frame: the two ports, the synchronization time and period, the verification.
void HardwarePanel::buildCommFrame()
{
    QGroupBox* comm = frame("fraHardwareSystemComm", 240, 3660, 8535, 3030);
    auto* commColumn = new QVBoxLayout(comm);
    commColumn->setContentsMargins(ui::px(this, 120), ui::px(this, 30), ui::px(this, 120), ui::px(this, 60));
    commColumn->setSpacing(ui::px(this, 30));
    buildPortFrames(comm, commColumn);
    buildSyncRow(comm, commColumn);
    buildVerificationFrame(comm, commColumn);
}

// A port's five choices and its test button, one row in the communication frame.
QGroupBox* HardwarePanel::portFrame(QGroupBox* comm, QVBoxLayout* commColumn, const char* name, const char* option,
                                    const char* test, QButtonGroup*& group, QPushButton*& button)
{
    QGroupBox* f = frame(name, 0, 0, 0, 0, comm);
    m_frames.remove(f->objectName()); // shown with its parent
    auto* row = new QHBoxLayout(f);
    row->setContentsMargins(ui::px(this, 120), 0, ui::px(this, 120), 0);
    group = new QButtonGroup(f);
    for (int i = 0; i < 5; ++i) {
        auto* b = new QRadioButton(f);
        b->setObjectName(QString::fromLatin1(option) + QString::number(i));
        group->addButton(b, i);
        row->addWidget(b);
    }
    row->addStretch();
    button = new QPushButton(f);
    button->setObjectName(QString::fromLatin1(test));
    button->setMinimumWidth(ui::px(this, 1215));
    row->addWidget(button);
    commColumn->addWidget(f);
    return f;
}

void HardwarePanel::buildPortFrames(QGroupBox* comm, QVBoxLayout* commColumn)
{
    m_fraMurn = portFrame(comm, commColumn, "fraMurn_ComPort", "optMurnPort", "cmdVerifyComPort", m_murnPorts,
                          m_cmdVerifyComPort);
    m_fraModem = portFrame(comm, commColumn, "fraModemPort", "optModemPort", "cmdVerifyModemPort", m_modemPorts,
                           m_cmdVerifyModemPort);
    connect(m_murnPorts, &QButtonGroup::idClicked, this,
            [this](int i) { guarded("optMurnPort_Click", [&] { m_mgr->ChangeMurnPort(i); }); });
    connect(m_modemPorts, &QButtonGroup::idClicked, this,
            [this](int i) { guarded("optModemPort_Click", [&] { m_mgr->ChangeModemPort(i); }); });
    connect(m_cmdVerifyComPort, &QPushButton::clicked, this,
            [this] { guarded("cmdVerifyComPort_Click", [&] { m_mgr->TestMurnPort(); }); });
    connect(m_cmdVerifyModemPort, &QPushButton::clicked, this,
            [this] { guarded("cmdVerifyModemPort_Click", [&] { m_mgr->TestModemPort(); }); });
}

void HardwarePanel::buildSyncRow(QGroupBox* comm, QVBoxLayout* commColumn)
{
    auto* syncRow = new QWidget(comm);
    commColumn->addWidget(syncRow);
    auto* s = new QHBoxLayout(syncRow);
    s->setContentsMargins(0, 0, 0, 0);
    s->addWidget(label("lblSystemSyncStartTime", syncRow, true), 1);
    m_txtSystemSyncStartTime = new ocxInputDevice(syncRow, "txtSystemSyncStartTime");
    m_txtSystemSyncStartTime->setFixedWidth(ui::px(this, 1500));
    s->addWidget(m_txtSystemSyncStartTime);
    s->addSpacing(ui::px(this, 240));
    s->addWidget(label("lblSystemSyncPeriod", syncRow, true), 1);
    m_txtSystemSyncPeriod = new ocxInputDevice(syncRow, "txtSystemSyncPeriod");
    m_txtSystemSyncPeriod->setFixedWidth(ui::px(this, kSyncPeriodWidth));
    s->addWidget(m_txtSystemSyncPeriod);
    connect(m_txtSystemSyncStartTime, &ocxInputDevice::UpClick, this,
            [this] { guarded("txtSystemSyncStartTime_UpClick", [&] { m_mgr->StepSyncStartTime(+1); }); });
    connect(m_txtSystemSyncStartTime, &ocxInputDevice::DownClick, this,
            [this] { guarded("txtSystemSyncStartTime_DownClick", [&] { m_mgr->StepSyncStartTime(-1); }); });
    connect(m_txtSystemSyncPeriod, &ocxInputDevice::UpClick, this,
            [this] { guarded("txtSystemSyncPeriod_UpClick", [&] { m_mgr->StepSyncPeriod(+1); }); });
    connect(m_txtSystemSyncPeriod, &ocxInputDevice::DownClick, this,
            [this] { guarded("txtSystemSyncPeriod_DownClick", [&] { m_mgr->StepSyncPeriod(-1); }); });
}

void HardwarePanel::buildVerificationFrame(QGroupBox* comm, QVBoxLayout* commColumn)
{
    QGroupBox* verification = frame("fraVerification", 0, 0, 0, 0, comm);
    commColumn->addWidget(verification);
    auto* v = new QHBoxLayout(verification);
    v->setContentsMargins(ui::px(this, 120), 0, ui::px(this, 120), 0);
    v->addWidget(label("lblDaysToVerify", verification));
    m_meDaysToVerify = new MultiEntry(verification, "meDaysToVerify");
    m_meDaysToVerify->setRule(kDaysToVerifyRule);
    m_meDaysToVerify->setFixedWidth(ui::px(this, 700));
    v->addWidget(m_meDaysToVerify);
    v->addStretch();
    auto* verifyGroup = new QButtonGroup(verification);
    for (int i = 0; i < 2; ++i) {
        m_optVerify[i] = new QRadioButton(verification);
        m_optVerify[i]->setObjectName(QStringLiteral("optVerify%1").arg(i));
        verifyGroup->addButton(m_optVerify[i], i);
        v->addWidget(m_optVerify[i]);
    }
    connect(verifyGroup, &QButtonGroup::idClicked, this,
            [this](int i) { guarded("optVerify_Click", [&] { m_mgr->ChangeVerify(i == 0); }); });
    connect(m_meDaysToVerify, &MultiEntry::Change, this, [this] {
        guarded("meDaysToVerify_Change", [&] { m_mgr->DaysToVerifyChanged(m_meDaysToVerify->Value()); });
    });
}

// ---- site frames ----------------------------------------------------------------------------------

// The site's and the controller's frames give 240 to 360 twips of the design's width to the sensor
// frame, whose lists and wrapped labels need it in the longer languages.
void HardwarePanel::buildSiteFrames()
{
    QGroupBox* info = frame("fraDeviceLocInformation", 240, 120, 3975, 2175);
    auto* i = grid(info);
    addNameRow(i, "lblDeviceLocName", TextField::SiteName, info);
    i->addWidget(label("lblDeviceLocDescription", info), 1, 0, Qt::AlignTop);
    auto* description = new QPlainTextEdit(info);
    addTextField(TextField::SiteDescription, description);
    ui::showWholeLines(description, 3);
    i->addWidget(description, 1, 1, Qt::AlignTop);
    i->setRowStretch(2, 1);
    i->setColumnStretch(1, 1);

    QGroupBox* flow = frame("fraHardwareLocationConfiguration", 240, 2520, 3975, 1575);
    auto* f = grid(flow);
    f->addWidget(label("lblLocationWaterFlow", flow), 0, 0, 1, 2);
    m_meLocationFlow = new MultiEntry(flow, "meLocationFlow");
    m_meLocationFlow->setRule(kSiteFlowRule);
    f->addWidget(m_meLocationFlow, 1, 0);
    m_cmbLocationWaterFlowUnit = new QComboBox(flow);
    m_cmbLocationWaterFlowUnit->setObjectName(QStringLiteral("cmbLocationWaterFlowUnit"));
    f->addWidget(m_cmbLocationWaterFlowUnit, 1, 1);
    f->setRowStretch(2, 1);
    connect(m_meLocationFlow, &MultiEntry::Change, this,
            [this] { guarded("meLocationFlow_Change", [&] { m_mgr->EditSiteFlow(m_meLocationFlow->Value()); }); });
    // activated: the user's choice only, never a selection made by the fill.
    connect(m_cmbLocationWaterFlowUnit, &QComboBox::activated, this, [this](int index) {
        guarded("cmbLocationWaterFlowUnit_Click", [&] { m_mgr->ChangeSiteFlowUnit(index); });
    });

    QGroupBox* comm = frame("fraHardwareLocationComm", 240, 4320, 3975, 2415);
    auto* c = grid(comm);
    c->addWidget(label("lblLocationCommType", comm), 0, 0);
    m_cmbLocationCommType = new QComboBox(comm);
    m_cmbLocationCommType->setObjectName(QStringLiteral("cmbLocationCommType"));
    c->addWidget(m_cmbLocationCommType, 1, 0);
    m_lblLocationPhoneNumber = label("lblLocationPhoneNumber", comm);
    c->addWidget(m_lblLocationPhoneNumber, 2, 0);
    m_txtLocationPhoneNumber = new QLineEdit(comm);
    m_txtLocationPhoneNumber->setObjectName(QStringLiteral("txtLocationPhoneNumber"));
    // Only what the modem may dial.
    m_txtLocationPhoneNumber->setMaxLength(kMaxDialLength);
    m_txtLocationPhoneNumber->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9 *#,WPTwpt!@()-]*")), m_txtLocationPhoneNumber));
    m_txtLocationPhoneNumber->setEnabled(false);
    m_txtLocationPhoneNumber->installEventFilter(this);
    c->addWidget(m_txtLocationPhoneNumber, 3, 0);
    c->setRowStretch(4, 1);
    connect(m_cmbLocationCommType, &QComboBox::activated, this, [this](int index) {
        guarded("cmbLocationCommType_Click",
                [&] { m_mgr->ChangeSiteCommType(m_cmbLocationCommType->itemText(index)); });
    });
}

// ---- controller frames ----------------------------------------------------------------------------

void HardwarePanel::buildControllerFrames()
{
    m_controllerFrame = frame("fraHardwareControllerConfiguration", 240, 120, 3975, 2950);
    m_stationFrame = frame("fraHardwareStationInfo", 240, 3120, 3975, 3615);
}

// ---- sensor frames --------------------------------------------------------------------------------

void HardwarePanel::buildSensorFrames()
{
    QGroupBox* sensors = frame("fraHardwareSensor", 4290, 120, 4485, 6615);
    auto* column = new QVBoxLayout(sensors);
    column->setContentsMargins(ui::px(this, 120), ui::px(this, 60), ui::px(this, 120), ui::px(this, 60));
    column->setSpacing(ui::px(this, 45));
    for (int i = 0; i < 3; ++i) {
        column->addWidget(buildSensorRow(i, sensors));
        if (i < 2) column->addStretch();
        connectSensor(i);
    }
    buildSensorCover();
}

QWidget* HardwarePanel::buildSensorRow(int i, QWidget* sensors)
{
    SensorControls& s = m_sensors[size_t(i)];
    auto* row = new QWidget(sensors);
    auto* g = new QGridLayout(row);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(ui::px(this, 90));
    g->setVerticalSpacing(ui::px(this, 30));
    const auto named = [i](const char* name) { return QString::fromLatin1(name) + QString::number(i); };
    s.config = new QLabel(row);
    s.config->setObjectName(named("lblSensorConfig"));
    QFont bold = s.config->font();
    bold.setBold(true);
    s.config->setFont(bold);
    s.config->setWordWrap(true);
    g->addWidget(s.config, 0, 0, 1, 3);
    // Three columns: the lists take the two at the right, the short numeric boxes only the last,
    // so that their longer labels ("Interrupt period (min)") keep to one or two lines in every
    // language.
    const auto line = [&](QLabel*& l, const char* labelName, QWidget* control, int r, bool list) {
        l = new QLabel(row);
        l->setObjectName(named(labelName));
        l->setWordWrap(true);
        g->addWidget(l, r, 0, 1, list ? 1 : 2);
        g->addWidget(control, r, list ? 1 : 2, 1, list ? 2 : 1);
    };
    s.type = new QComboBox(row);
    s.type->setObjectName(named("cmbSensorType"));
    line(s.typeLabel, "lblSensorType", s.type, 1, true);
    s.response = new QComboBox(row);
    s.response->setObjectName(named("cmbSensorResponse"));
    line(s.responseLabel, "lblSensorResponse", s.response, 2, true);
    s.delay = new ocxInputDevice(row, named("txtSensorTriggerDelay").toLatin1().constData());
    line(s.delayLabel, "lblSensorTriggerDelay", s.delay, 3, false);
    s.period = new ocxInputDevice(row, named("txtSensorShutdownTime").toLatin1().constData());
    line(s.periodLabel, "lblSensorShutdownTime", s.period, 4, false);
    // The lists take the room their longest entry needs ("Shutdown controller" and the longer
    // wordings of other languages): their labels wrap instead.
    g->setColumnStretch(0, 3);
    g->setColumnStretch(1, 2);
    g->setColumnStretch(2, 2);
    return row;
}

void HardwarePanel::connectSensor(int i)
{
    const SensorControls& s = m_sensors[size_t(i)];
    connect(s.type, &QComboBox::activated, this,
            [this, i](int index) { guarded("cmbSensorType_Click", [&] { m_mgr->EditSensorType(i, index); }); });
    connect(s.response, &QComboBox::activated, this,
            [this, i](int index) { guarded("cmbSensorResponse_Click", [&] { m_mgr->EditSensorResponse(i, index); }); });
    connect(s.delay, &ocxInputDevice::UpClick, this,
            [this, i] { guarded("txtSensorTriggerDelay_UpClick", [&] { m_mgr->StepSensorTriggerDelay(+1, i); }); });
    connect(s.delay, &ocxInputDevice::DownClick, this,
            [this, i] { guarded("txtSensorTriggerDelay_DownClick", [&] { m_mgr->StepSensorTriggerDelay(-1, i); }); });
    connect(s.period, &ocxInputDevice::UpClick, this,
            [this, i] { guarded("txtSensorShutdownTime_UpClick", [&] { m_mgr->StepSensorShutdownTime(+1, i); }); });
    connect(s.period, &ocxInputDevice::DownClick, this,
            [this, i] { guarded("txtSensorShutdownTime_DownClick", [&] { m_mgr->StepSensorShutdownTime(-1, i); }); });
}

// The cover over the sensor frame where the controller has no sensors: a note and a way to them.
void HardwarePanel::buildSensorCover()
{
    // In the sensor frame's place and as wide, so that the longer languages' titles fit.
    QGroupBox* cover = frame("fraHardwareSensorCover", 4290, 120, 4485, 6615);
    m_lblSensorCoverNote = label("lblSensorCoverNote", cover, true);
    m_lblSensorCoverNote->setGeometry(ui::pxRect(this, 240, 480, 4005, 1200));
    m_lblSensorCoverNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_cmdGoToSensor = new QPushButton(cover);
    m_cmdGoToSensor->setObjectName(QStringLiteral("cmdGoToSensor"));
    connect(m_cmdGoToSensor, &QPushButton::clicked, this, [this] {
        if (!m_fill.filling() && m_mgr) emit sensorSetupAsked();
    });
}

// ---- the presenter's view -------------------------------------------------------------------------

void HardwarePanel::showLayout(const HardwareLayoutContent& layout)
{
    const ui::FillScope filling(m_fill);
    for (const QString& name : hardwareFrames())
        if (QGroupBox* f = m_frames.value(name)) f->hide();
    for (auto it = layout.captions.cbegin(); it != layout.captions.cend(); ++it) {
        QWidget* w = findChild<QWidget*>(it.key());
        if (auto* box = qobject_cast<QGroupBox*>(w))
            box->setTitle(it.value());
        else if (auto* l = qobject_cast<QLabel*>(w))
            l->setText(it.value());
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            // A check box's caption takes more lines where a language's is longer than its frame.
            ui::wrapCaptionToParent(b, it.value(), ui::px(this, 2 * 120) + 4);
        else if (auto* entry = qobject_cast<QLineEdit*>(w))
            // An entry's words for the value it shows empty.
            entry->setPlaceholderText(it.value());
    }
    const auto fill = [](QComboBox* list, const QStringList& entries) {
        const QSignalBlocker blocker(list);
        list->clear();
        list->addItems(entries);
        // As wide as its longest entry in the language shown: the labels beside wrap instead.
        ui::fitListToEntries(list);
    };
    fill(m_cmbLocationWaterFlowUnit, layout.unitEntries);
    fill(m_cmbLocationCommType, layout.commTypes);
    for (SensorControls& s : m_sensors) {
        fill(s.type, layout.sensorTypes);
        fill(s.response, layout.sensorResponses);
    }
    for (const QString& name : layout.visibleFrames)
        if (QGroupBox* f = m_frames.value(name)) f->show();
    nameRepeatedControls();
}

// The three sensors' rows and the two ports' frames repeat their captions: each control says whose it
// is.
void HardwarePanel::nameRepeatedControls()
{
    for (const SensorControls& s : m_sensors)
        for (const auto& [label, field] : {std::pair<QLabel*, QWidget*>{s.typeLabel, s.type},
                                           {s.responseLabel, s.response},
                                           {s.delayLabel, s.delay},
                                           {s.periodLabel, s.period}})
            ui::nameInGroup(field, label->text(), s.config->text());
    for (QGroupBox* port : {m_fraMurn, m_fraModem})
        for (QAbstractButton* b : port->findChildren<QAbstractButton*>()) ui::nameInGroup(b, b->text(), port->title());
}

void HardwarePanel::selectOption(QButtonGroup* group, int option)
{
    // No option for a port the choice does not offer: every option clear.
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons()) b->setChecked(group->id(b) == option);
    group->setExclusive(true);
}

void HardwarePanel::showSystem(const SystemHardwareFill& fill)
{
    const ui::FillScope filling(m_fill);
    for (auto* w : std::initializer_list<QWidget*>{m_fraMurn, m_fraModem, m_cmdVerifyComPort, m_cmdVerifyModemPort,
                                                   m_txtSystemSyncStartTime, m_txtSystemSyncPeriod})
        w->setEnabled(fill.admin);
    for (auto* group : {m_murnPorts, m_modemPorts})
        for (QAbstractButton* b : group->buttons()) b->setEnabled(fill.admin);
    for (const auto& [field, text] : fill.texts) setFieldText(field, text);
    m_txtSystemSyncPeriod->setText(fill.syncPeriodText);
    // The design's width, or wider where a period's name in the language needs it.
    m_txtSystemSyncPeriod->setFixedWidth(
        std::max(ui::px(this, kSyncPeriodWidth), m_txtSystemSyncPeriod->widthToShow(fill.syncPeriodTexts)));
    m_txtSystemSyncStartTime->setText(fill.syncStartText);
    selectOption(m_murnPorts, fill.murnPort);
    selectOption(m_modemPorts, fill.modemPort);
    m_optVerify[fill.verifyOn ? 0 : 1]->setChecked(true);
    setDaysToVerify(fill.daysToVerify);
}

void HardwarePanel::showSite(const SiteHardwareFill& fill)
{
    const ui::FillScope filling(m_fill);
    m_meLocationFlow->setEnabled(fill.admin);
    m_cmbLocationWaterFlowUnit->setEnabled(fill.admin);
    m_cmbLocationCommType->setEnabled(fill.admin);
    for (const auto& [field, text] : fill.texts) setFieldText(field, text);
    // Its change event reaches the presenter, which takes no value while the panel fills.
    m_meLocationFlow->setValue(fill.flow);
    {
        const QSignalBlocker blocker(m_cmbLocationWaterFlowUnit);
        m_cmbLocationWaterFlowUnit->clear();
        m_cmbLocationWaterFlowUnit->addItems(fill.units);
        m_cmbLocationWaterFlowUnit->setCurrentIndex(fill.unitIndex);
    }
    {
        const QSignalBlocker blocker(m_cmbLocationCommType);
        m_cmbLocationCommType->clear();
        m_cmbLocationCommType->addItems(fill.commTypes);
        m_cmbLocationCommType->setCurrentIndex(fill.commIndex);
    }
    setSitePhone(fill.phoneLabelEnabled, fill.phoneEnabled, fill.phone);
}

void HardwarePanel::showControllerFrames(qint32 controllerID, bool admin)
{
    if (m_controllerPanel) m_controllerPanel->fillFrames(controllerID, admin);
}

void HardwarePanel::showSensors(const SensorFill& fill)
{
    const ui::FillScope filling(m_fill);
    m_frames.value(QStringLiteral("fraHardwareSensor"))->setVisible(!fill.cover);
    QGroupBox* cover = m_frames.value(QStringLiteral("fraHardwareSensorCover"));
    cover->setVisible(fill.cover);
    if (fill.cover) {
        cover->setTitle(fill.coverCaption);
        m_lblSensorCoverNote->setText(fill.coverNote);
        m_cmdGoToSensor->setText(fill.goCaption);
        // The note as high as its text; the button 100 twips below it.
        m_lblSensorCoverNote->resize(m_lblSensorCoverNote->width(),
                                     m_lblSensorCoverNote->heightForWidth(m_lblSensorCoverNote->width()));
        const int noteBottom = m_lblSensorCoverNote->y() + m_lblSensorCoverNote->height();
        m_cmdGoToSensor->adjustSize();
        m_cmdGoToSensor->move(m_lblSensorCoverNote->x(), noteBottom + ui::px(this, 100));
        return;
    }
    for (int i = 0; i < 3; ++i) showSensorRow(i, fill.rows[size_t(i)]);
}

void HardwarePanel::showSensorRow(int input, const SensorRowFill& row)
{
    const ui::FillScope filling(m_fill);
    SensorControls& s = m_sensors.at(size_t(input));
    s.config->setEnabled(row.titleEnabled);
    s.typeLabel->setEnabled(row.typeEnabled);
    s.type->setEnabled(row.typeEnabled);
    s.responseLabel->setEnabled(row.responseEnabled);
    s.response->setEnabled(row.responseEnabled);
    for (QWidget* w : std::initializer_list<QWidget*>{s.delayLabel, s.delay, s.periodLabel, s.period})
        w->setEnabled(row.delaysEnabled);
    {
        const QSignalBlocker a(s.type);
        const QSignalBlocker b(s.response);
        s.type->setCurrentIndex(row.typeIndex);
        s.response->setCurrentIndex(row.responseIndex);
    }
    s.delay->setText(row.delayText);
    s.period->setText(row.periodText);
}

void HardwarePanel::setFieldText(TextField field, const QString& text)
{
    const ui::FillScope filling(m_fill);
    QWidget* w = m_fields.at(field);
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
        line->setText(text);
    } else if (auto* edit = qobject_cast<QPlainTextEdit*>(w)) {
        edit->setPlainText(text);
    }
}

void HardwarePanel::setSiteFlow(double flow)
{
    // Not under the fill's flag: the entry's change event is how a converted flow is stored.
    m_meLocationFlow->setValue(flow);
}

void HardwarePanel::setSitePhone(bool labelEnabled, bool enabled, const QString& text)
{
    const ui::FillScope filling(m_fill);
    m_lblLocationPhoneNumber->setEnabled(labelEnabled);
    m_txtLocationPhoneNumber->setEnabled(enabled);
    m_txtLocationPhoneNumber->setText(text);
    m_txtLocationPhoneNumber->setModified(false);
}

void HardwarePanel::setSyncStart(const QString& text)
{
    m_txtSystemSyncStartTime->setText(text);
}

void HardwarePanel::setSyncPeriod(const QString& text)
{
    m_txtSystemSyncPeriod->setText(text);
}

void HardwarePanel::setDaysToVerify(int days)
{
    m_meDaysToVerify->setValue(days);
    // 0 is no day verified: the box shows its words for it (its placeholder), not a number it would
    // refuse if typed.
    if (days == 0) m_meDaysToVerify->setText(QString());
}

void HardwarePanel::setTesting(bool testing)
{
    m_cmdVerifyComPort->setEnabled(!testing);
    m_cmdVerifyModemPort->setEnabled(!testing);
    if (testing)
        testCursor().emplace();
    else
        testCursor().reset();
}

// ---- keyboard and focus ---------------------------------------------------------------------------

bool HardwarePanel::commitPending()
{
    QWidget* focused = focusWidget();
    if (!focused || !isAncestorOf(focused) || !m_mgr) return false;
    bool committed = false;
    ui::guarded(m_boxes, kShape, QStringLiteral("CommitPendingEdits of Form frmMain"), [&] {
        if (const auto it = m_fieldOf.constFind(focused); it != m_fieldOf.constEnd()) {
            committed = m_mgr->gate().typed(*it);
            m_mgr->fieldLeft(*it, fieldText(*it));
        } else if (focused == m_txtLocationPhoneNumber && m_txtLocationPhoneNumber->isModified()) {
            committed = true;
            m_txtLocationPhoneNumber->setModified(false);
            m_mgr->EditSitePhoneNumber(m_txtLocationPhoneNumber->text());
        } else if (m_controllerPanel && m_controllerPanel->commitPending(focused)) {
            committed = true;
        } else if (auto* entry = qobject_cast<MultiEntry*>(focused)) {
            committed = entry->commitPending();
        }
    });
    return committed;
}

bool HardwarePanel::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::FocusOut) return QFrame::eventFilter(watched, event);
    if (type == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason)
        return QFrame::eventFilter(watched, event);
    if (watched == m_txtLocationPhoneNumber) {
        const bool enter = type == QEvent::KeyPress && isEnter(static_cast<QKeyEvent*>(event));
        if (enter || type == QEvent::FocusOut) {
            m_txtLocationPhoneNumber->setModified(false);
            const QString text = m_txtLocationPhoneNumber->text();
            guarded("txtLocationPhoneNumber_Validate", [&] { m_mgr->EditSitePhoneNumber(text); });
        }
        return QFrame::eventFilter(watched, event);
    }
    const auto it = m_fieldOf.constFind(watched);
    if (it == m_fieldOf.constEnd()) return QFrame::eventFilter(watched, event);
    const TextField field = *it;
    if (type == QEvent::FocusOut) {
        guarded("Validate", [&] { m_mgr->fieldLeft(field, fieldText(field)); });
        return QFrame::eventFilter(watched, event);
    }
    auto* key = static_cast<QKeyEvent*>(event);
    if (isEnter(key)) {
        // Enter commits at once; the key goes on (a description box starts a new line).
        guarded("KeyPress", [&] { m_mgr->fieldKeyPress(field, true, fieldText(field)); });
        return QFrame::eventFilter(watched, event);
    }
    // A description box takes no more characters from the keyboard than its limit.
    if (auto* edit = qobject_cast<QPlainTextEdit*>(watched)) {
        const int limit = textFieldRule(field).entryLimit;
        const bool adds = !key->text().isEmpty() && key->text().at(0).isPrint();
        if (adds && limit > 0 && edit->toPlainText().size() >= limit && !edit->textCursor().hasSelection()) return true;
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace zamo::programming
