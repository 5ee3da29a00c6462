#include "frmWizard.h"
#include "core/ControllerModels.h"

#include "core/GlobalValues.h"
#include "core/MessageBoxes.h"
#include "core/TextProvider.h"
#include "link/DialString.h"
#include "programming/device/HardwareContent.h"
#include "ui/AccessibleNames.h"
#include "ui/DialogParts.h"
#include "ui/MultiEntry.h"
#include "ui/Twips.h"
#include "ui/ocxInputDevice.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace zamo::programming {

namespace {

QFormLayout* form(QWidget* page)
{
    auto* f = new QFormLayout;
    f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    static_cast<QVBoxLayout*>(page->layout())->addLayout(f);
    return f;
}

template <class W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

void check(QButtonGroup* group, int id)
{
    if (QAbstractButton* b = group->button(id)) b->setChecked(true);
}

} // namespace

frmWizard::frmWizard(WizardContext context, MessageBoxes& boxes, WizardSiteMaker& maker, QWidget* owner)
    : QDialog(owner, ui::titleOnlyFlags()), m_texts(*context.texts), m_boxes(boxes), m_maker(maker),
      m_flow(std::move(context))
{
    setObjectName(QStringLiteral("frmWizard"));
    setWindowTitle(withoutAccelerator(m_texts.text(428)));
    setModal(true);

    QWidget* picture = buildPictureAndTitle();
    buildNavigation();
    layOutWindow(picture);
    buildPages();
    ui::explainSteppers(this, m_texts);
    // Room for the largest page from the start: the window keeps its size from page to page.
    QSize room = m_pages->minimumSize();
    for (int i = 0; i < m_pages->count(); ++i) room = room.expandedTo(m_pages->widget(i)->sizeHint());
    m_pages->setMinimumSize(room);
    m_flow.setView(this);
    m_flow.show();
}

// The picture strip on the left, the page's title and the stack of pages; returns the strip.
QWidget* frmWizard::buildPictureAndTitle()
{
    auto* picture = new QFrame(this);
    picture->setObjectName(QStringLiteral("picWizard"));
    picture->setFixedWidth(ui::px(this, 1800));
    picture->setStyleSheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2e7d32, "
                                          "stop:1 #a5d6a7);"));
    m_lblWizardTitle = named(new QLabel(this), "lblWizardTitle");
    QFont bold = m_lblWizardTitle->font();
    bold.setBold(true);
    m_lblWizardTitle->setFont(bold);
    m_lblWizardTitle->setWordWrap(true);
    // Hidden on the introduction only; its line is kept so that the pages do not move.
    QSizePolicy titleLine = m_lblWizardTitle->sizePolicy();
    titleLine.setRetainSizeWhenHidden(true);
    m_lblWizardTitle->setSizePolicy(titleLine);
    m_pages = named(new QStackedWidget(this), "fraPages");
    m_pages->setMinimumSize(ui::px(this, 8400), ui::px(this, 4800));
    return picture;
}

// The navigation buttons and Create.
void frmWizard::buildNavigation()
{
    const QString navText[4] = {m_texts.text(1035), QStringLiteral("< ") + m_texts.text(1029), m_texts.text(1091),
                                m_texts.text(174)};
    for (int i = 0; i < 4; ++i) {
        m_nav[i] = ui::dialogButton(this, "cmdNavButton");
        m_nav[i]->setObjectName(QStringLiteral("cmdNavButton%1").arg(i));
        m_nav[i]->setText(navText[i]);
        m_nav[i]->setAutoDefault(false);
        // A click leaves the focus where the typing is, so that Next and Back read it whole first.
        m_nav[i]->setFocusPolicy(Qt::TabFocus);
    }
    m_cmdCreate = ui::dialogButton(this, "cmdCreate");
    m_cmdCreate->setText(m_texts.text(1400));
    m_cmdCreate->setAutoDefault(false);
    // Its place is kept on every page: Next never moves, so a click meant for Next never lands on it.
    QSizePolicy keep = m_cmdCreate->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_cmdCreate->setSizePolicy(keep);
    connect(m_nav[1], &QPushButton::clicked, this, [this] { move(-1); });
    connect(m_nav[2], &QPushButton::clicked, this, [this] { move(+1); });
    connect(m_nav[3], &QPushButton::clicked, this, [this] { QDialog::reject(); });
    connect(m_cmdCreate, &QPushButton::clicked, this, [this] { this->create(); });
}

// The picture at the left; at the right the title, the pages and the buttons below them.
void frmWizard::layOutWindow(QWidget* picture)
{
    auto* right = new QVBoxLayout;
    right->addWidget(m_lblWizardTitle);
    right->addWidget(m_pages, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_nav[0]);
    buttons->addStretch();
    buttons->addWidget(m_nav[1]);
    buttons->addWidget(m_nav[2]);
    buttons->addWidget(m_cmdCreate);
    buttons->addSpacing(ui::px(this, 240));
    buttons->addWidget(m_nav[3]);
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(picture);
    layout->addLayout(right, 1);
}

// ---- the pages ---------------------------------------------------------------------------------------

QWidget* frmWizard::page(int index)
{
    auto* frame = new QFrame(m_pages);
    frame->setObjectName(QStringLiteral("fraInformation%1").arg(index));
    frame->setFrameShape(QFrame::NoFrame);
    auto* column = new QVBoxLayout(frame);
    column->setAlignment(Qt::AlignTop);
    m_pages->addWidget(frame);
    return frame;
}

QLabel* frmWizard::prompt(QWidget* page, int text)
{
    auto* l = new QLabel(m_texts.text(text), page);
    l->setWordWrap(true);
    page->layout()->addWidget(l);
    return l;
}

// Option buttons with their ids (the answer each stands for) and caption texts.
QButtonGroup* frmWizard::options(QWidget* page, const char* name, std::initializer_list<std::pair<int, int>> idTexts)
{
    auto* group = new QButtonGroup(page);
    for (const auto& [id, text] : idTexts) {
        auto* b = new QRadioButton(m_texts.text(text), page);
        b->setObjectName(QString::fromLatin1(name) + QString::number(id));
        group->addButton(b, id);
        page->layout()->addWidget(b);
    }
    return group;
}

// The flow of a page: typed as the Hardware tab's entry of its level takes it (rule), refused with
// that entry's box.
frmWizard::FlowRows frmWizard::flowRows(QWidget* page, const char* boxName, const char* unitsName,
                                        const NumberRule& rule)
{
    FlowRows rows;
    rows.box = new MultiEntry(page, boxName);
    rows.box->setRule(rule);
    rows.box->setMessages(&m_boxes, &m_texts);
    // A refused flow stays as typed, to be put right rather than typed again.
    rows.box->setKeepsRefusedText(true);
    rows.box->setFixedWidth(ui::px(this, 1500));
    rows.units = named(new QComboBox(page), unitsName);
    rows.units->addItems(m_flow.unitEntries());
    rows.unitLabel = new QLabel(m_texts.text(487), page);
    QFormLayout* f = form(page);
    f->addRow(m_texts.text(486), rows.box);
    f->addRow(rows.unitLabel, rows.units);
    // Named outright: the label is shown and hidden with the unit list's own rules.
    ui::nameAs(rows.units, withoutAccelerator(m_texts.text(487)));
    return rows;
}

// A box the user steps but does not type into; step(direction) gives the text to show.
ocxInputDevice* frmWizard::stepper(QWidget* page, const char* name, const std::function<QString(int)>& step)
{
    auto* box = new ocxInputDevice(page, name);
    box->setFixedWidth(ui::px(this, 1500));
    connect(box, &ocxInputDevice::UpClick, this, [box, step] { box->setText(step(+1)); });
    connect(box, &ocxInputDevice::DownClick, this, [box, step] { box->setText(step(-1)); });
    return box;
}

void frmWizard::buildPages()
{
    prompt(page(WizardFlow::kIntro), 480);
    buildSitePages();
    buildSensorPages();
    buildControllerPages();
    buildStationPages();
    QWidget* p = page(WizardFlow::kSummary);
    m_lblSummary = prompt(p, 1401);
    m_lblSummary->setObjectName(QStringLiteral("lblSummary"));
    // Read only, each line whole (a long one wraps), indented by what it belongs to.
    m_txtWizardSummary = named(new QTextBrowser(p), "txtWizardSummary");
    static_cast<QVBoxLayout*>(p->layout())->addWidget(m_txtWizardSummary, 1);
    ui::nameFor(m_lblSummary, m_txtWizardSummary);
}

// A page of a question under its prompt, answered by one of its options.
QButtonGroup* frmWizard::questionPage(int index, int promptText, const char* name,
                                      std::initializer_list<std::pair<int, int>> idTexts)
{
    QWidget* p = page(index);
    prompt(p, promptText);
    return options(p, name, idTexts);
}

// A page of a name (at most 50 characters) and a description under its prompt.
void frmWizard::namePage(int index, int promptText, QLineEdit*& name, const char* nameControl,
                         QPlainTextEdit*& description, const char* descriptionControl)
{
    QWidget* p = page(index);
    prompt(p, promptText);
    QFormLayout* f = form(p);
    name = named(new QLineEdit(p), nameControl);
    name->setMaxLength(50);
    description = named(new QPlainTextEdit(p), descriptionControl);
    description->setTabChangesFocus(true);
    f->addRow(m_texts.text(261), name);
    f->addRow(m_texts.text(273), description);
}

void frmWizard::buildSitePages()
{
    const TextProvider& t = m_texts;
    namePage(WizardFlow::kSiteInfo, 438, m_txtLocName, "txtLocName", m_txtLocDescription, "txtLocDescription");

    QWidget* p = page(WizardFlow::kComm);
    prompt(p, 481);
    QFormLayout* f = form(p);
    m_cmbLocCommType = named(new QComboBox(p), "cmbLocCommType");
    m_cmbLocCommType->addItems(m_flow.commTypes());
    f->addRow(t.text(483), m_cmbLocCommType);
    m_lblLocComm2 = named(new QLabel(t.text(482), p), "lblLocComm2");
    m_lblLocComm2->setWordWrap(true);
    p->layout()->addWidget(m_lblLocComm2);
    m_txtLocTelephone = named(new QLineEdit(p), "txtLocTelephone");
    m_txtLocTelephone->setMaxLength(kMaxDialLength);
    m_lblTelephone = new QLabel(t.text(484), p);
    form(p)->addRow(m_lblTelephone, m_txtLocTelephone);
    ui::nameAs(m_txtLocTelephone, withoutAccelerator(t.text(484)));
    connect(m_cmbLocCommType, &QComboBox::activated, this, [this] { commChosen(); });

    p = page(WizardFlow::kSiteFlow);
    prompt(p, 485);
    m_siteFlow = flowRows(p, "txtLocWaterFlow", "cmbLocWaterFlowUnits", wizardFlowRule(WizardFlow::kSiteFlow));
    connect(m_siteFlow.box, &MultiEntry::Change, this, [this] { siteFlowChanged(); });
}

void frmWizard::buildSensorPages()
{
    const TextProvider& t = m_texts;
    m_opnSensorType = questionPage(WizardFlow::kSensorType, 488, "opnSensorType",
                                   {{0, 489}, {1, 490}, {2, 491}, {3, 492}, {4, 493}, {5, 494}});

    QWidget* p = page(WizardFlow::kFlowSensor);
    prompt(p, 495);
    QFormLayout* f = form(p);
    m_txtOverflowStartup = stepper(p, "txtOverflowStartup", [this](int d) { return m_flow.stepTriggerDelay(d); });
    m_txtOverflowInterrupt = stepper(p, "txtOverflowInterrupt", [this](int d) { return m_flow.stepShutdownTime(d); });
    f->addRow(t.text(464) + QLatin1Char(' ') + t.text(947), m_txtOverflowStartup);
    f->addRow(t.text(496) + QLatin1Char(' ') + t.text(447), m_txtOverflowInterrupt);

    // The site interface's responses, as its sensor panel offers them.
    m_opnSensorResp = questionPage(WizardFlow::kSensorResponse, 497, "opnSensorResp", {{0, 434}, {1, 435}, {2, 436}});
}

void frmWizard::buildControllerPages()
{
    buildControllerNamePages();
    buildControllerTypePage();
    buildControllerTimingPages();
}

// How many controllers, whether one is attached, and its name and description.
void frmWizard::buildControllerNamePages()
{
    const TextProvider& t = m_texts;
    QWidget* p = page(WizardFlow::kControllerCount);
    prompt(p, 462);
    m_txtNumControllers = named(new QLineEdit(p), "txtNumControllers");
    m_txtNumControllers->setValidator(new QIntValidator(0, 999, m_txtNumControllers));
    m_txtNumControllers->setMaxLength(3);
    m_txtNumControllers->setFixedWidth(ui::px(this, 1500));
    form(p)->addRow(t.text(461), m_txtNumControllers);

    m_opnCont1Ans = questionPage(WizardFlow::kControllerAttached, 500, "opnCont1Ans", {{0, 431}, {1, 430}});

    namePage(WizardFlow::kControllerInfo, 474, m_txtContName, "txtContName", m_txtContDescription,
             "txtContDescription");
}

// The controller's model and its number of stations.
void frmWizard::buildControllerTypePage()
{
    const TextProvider& t = m_texts;
    QWidget* p = page(WizardFlow::kControllerType);
    prompt(p, 473);
    m_cmbContType = named(new QComboBox(p), "cmbContType");
    for (const zam::EnumControllerType model : kListedModels)
        m_cmbContType->addItem(GlobalValues::GetControllerTypeName(model));
    form(p)->addRow(t.text(525), m_cmbContType);
    prompt(p, 501);
    m_txtContNumberOfStations = stepper(p, "txtContNumberOfStations", [this](int d) { return m_flow.stepStations(d); });
    form(p)->addRow(t.text(670).trimmed(), m_txtContNumberOfStations);
    // The flow shows the page again: the model's fewest stations.
    connect(m_cmbContType, &QComboBox::activated, this,
            [this](int index) { m_flow.chooseModel(modelAtListIndex(index)); });
}

// Production, the season adjustment and valve delay, and the controller's flow.
void frmWizard::buildControllerTimingPages()
{
    const TextProvider& t = m_texts;
    m_opnVoskAnswer = questionPage(WizardFlow::kVoskProduction, 457, "opnVoskAnswer", {{0, 431}, {1, 430}});

    QWidget* p = page(WizardFlow::kSeasonDelay);
    prompt(p, 471);
    QFormLayout* f = form(p);
    m_txtSeasonAdjust = stepper(p, "txtSeasonAdjust", [this](int d) { return m_flow.stepSeasonAdjust(d); });
    // The percent sign follows the value, as the Scheduling tab shows it, not the caption's colon.
    auto* seasonRow = new QHBoxLayout;
    seasonRow->addWidget(m_txtSeasonAdjust);
    seasonRow->addWidget(named(new QLabel(QStringLiteral("%"), p), "lblSeasonAdjustUnit"));
    seasonRow->addStretch();
    f->addRow(t.text(470), seasonRow);
    if (auto* caption = qobject_cast<QLabel*>(f->labelForField(seasonRow))) ui::nameFor(caption, m_txtSeasonAdjust);
    m_txtValveDelay = stepper(p, "txtValveDelay", [this](int d) {
        // The flow shows the page again, the delay's unit with it.
        if (const WizardNotice n = m_flow.stepValveDelay(d)) showWizardNotice(m_boxes, m_texts, n);
        return m_flow.valveDelayText();
    });
    m_lblValveDelayUnit = named(new QLabel(p), "lblValveDelayUnit");
    auto* delayRow = new QHBoxLayout;
    delayRow->addWidget(m_txtValveDelay);
    delayRow->addWidget(m_lblValveDelayUnit);
    delayRow->addStretch();
    f->addRow(t.text(318), delayRow);

    p = page(WizardFlow::kControllerFlow);
    prompt(p, 503);
    m_controllerFlow =
        flowRows(p, "txtContWaterFlow", "cmbContWaterFlowUnits", wizardFlowRule(WizardFlow::kControllerFlow));
}

void frmWizard::buildStationPages()
{
    const TextProvider& t = m_texts;
    m_opnStnProgAnswer = questionPage(WizardFlow::kStationMode, 454, "opnStnProgAnswer", {{0, 452}, {1, 453}});

    QWidget* p = page(WizardFlow::kStationName);
    QLabel* namePrompt = prompt(p, 507);
    m_txtStnName = named(new QLineEdit(p), "txtStnName");
    p->layout()->addWidget(m_txtStnName);
    ui::nameFor(namePrompt, m_txtStnName);

    p = page(WizardFlow::kStationNames);
    QLabel* namesPrompt = prompt(p, 508);
    m_mfgStnNameTable = named(new QTableWidget(0, 1, p), "mfgStnNameTable");
    ui::nameFor(namesPrompt, m_mfgStnNameTable);
    m_mfgStnNameTable->setHorizontalHeaderLabels({t.text(142)});
    m_mfgStnNameTable->horizontalHeader()->setStretchLastSection(true);
    static_cast<QVBoxLayout*>(p->layout())->addWidget(m_mfgStnNameTable, 1);

    p = page(WizardFlow::kStationFlow);
    prompt(p, 509);
    m_stationFlow = flowRows(p, "txtStnWaterflow", "txtStnWaterflowUnits", wizardFlowRule(WizardFlow::kStationFlow));

    m_opnMasterValveAnswer = questionPage(WizardFlow::kMasterValve, 459, "opnMasterValveAnswer", {{0, 431}, {1, 430}});

    p = page(WizardFlow::kCycleSoak);
    prompt(p, 510);
    m_txtCycleTime = stepper(p, "txtCycleTime", [this](int d) { return m_flow.stepCycle(d); });
    form(p)->addRow(t.text(450) + QLatin1Char(' ') + t.text(447), m_txtCycleTime);
    prompt(p, 448);
    m_txtSoakTime = stepper(p, "txtSoakTime", [this](int d) { return m_flow.stepSoak(d); });
    form(p)->addRow(t.text(451) + QLatin1Char(' ') + t.text(447), m_txtSoakTime);
}

// ---- moving ------------------------------------------------------------------------------------------

WizardInputs frmWizard::inputs()
{
    WizardInputs in;
    const int p = m_flow.page();
    const bool site = p == WizardFlow::kSiteInfo;
    in.name = site ? m_txtLocName->text() : m_txtContName->text();
    in.description = site ? m_txtLocDescription->toPlainText() : m_txtContDescription->toPlainText();
    in.modem = m_cmbLocCommType->currentText() == m_texts.text(893);
    in.phone = m_txtLocTelephone->text();
    const FlowRows& rows = p == WizardFlow::kSiteFlow         ? m_siteFlow
                           : p == WizardFlow::kControllerFlow ? m_controllerFlow
                                                              : m_stationFlow;
    in.flow = rows.box->Value();
    in.unit = std::max(rows.units->currentIndex(), 0);
    QButtonGroup* group = nullptr;
    switch (p) {
    case WizardFlow::kSensorType: group = m_opnSensorType; break;
    case WizardFlow::kSensorResponse: group = m_opnSensorResp; break;
    case WizardFlow::kControllerAttached: group = m_opnCont1Ans; break;
    case WizardFlow::kVoskProduction: group = m_opnVoskAnswer; break;
    case WizardFlow::kStationMode: group = m_opnStnProgAnswer; break;
    case WizardFlow::kMasterValve: group = m_opnMasterValveAnswer; break;
    default: break;
    }
    in.choice = group ? std::max(group->checkedId(), 0) : 0;
    in.count = m_txtNumControllers->text();
    in.stationName = m_txtStnName->text();
    for (int r = 0; r < m_mfgStnNameTable->rowCount(); ++r) {
        const QTableWidgetItem* item = m_mfgStnNameTable->item(r, 0);
        in.stationNames << (item ? item->text() : QString());
    }
    return in;
}

void frmWizard::move(int direction)
{
    // Typing not yet taken by a flow entry is taken now, as leaving the box would; a refused flow keeps
    // the page, its entry showing the text as typed.
    bool refused = false;
    for (MultiEntry* e : {m_siteFlow.box, m_controllerFlow.box, m_stationFlow.box})
        refused = e->commitTyped() == MultiEntry::Commit::Refused || refused;
    if (refused) return;
    // The flow shows the page it then stands on; a refused answer stays on its page.
    if (direction > 0) {
        if (const WizardNotice notice = m_flow.next(inputs())) showWizardNotice(m_boxes, m_texts, notice);
    } else {
        m_flow.back(inputs());
    }
}

void frmWizard::create()
{
    if (m_created.done() || m_flow.page() != WizardFlow::kSummary) return;
    m_created = m_maker.createSite(m_flow.answers());
    m_flow.show();
}

// ---- showing -----------------------------------------------------------------------------------------

void frmWizard::commChosen()
{
    const bool modem = m_cmbLocCommType->currentText() == m_texts.text(893);
    m_lblLocComm2->setEnabled(modem);
    m_lblTelephone->setEnabled(modem);
    m_txtLocTelephone->setEnabled(modem);
    if (!modem) m_txtLocTelephone->clear();
}

void frmWizard::siteFlowChanged()
{
    // A site without a flow keeps no unit: the list waits on its first entry.
    const bool unit = m_siteFlow.box->Value() != 0;
    if (!unit) m_siteFlow.units->setCurrentIndex(0);
    m_siteFlow.units->setEnabled(unit);
    m_siteFlow.unitLabel->setEnabled(unit);
}

void frmWizard::showSitePage(const WizardPage& page)
{
    const WizardSite& site = page.answers->site;
    const WizardSensor* sensor = page.sensor;
    switch (page.at.page) {
    case WizardFlow::kSiteInfo:
        m_txtLocName->setText(site.name);
        m_txtLocDescription->setPlainText(site.description);
        break;
    case WizardFlow::kComm:
        m_cmbLocCommType->setCurrentIndex(m_cmbLocCommType->count() == 1 ? 0 : int(site.modem));
        m_txtLocTelephone->setText(site.phone);
        commChosen();
        break;
    case WizardFlow::kSiteFlow:
        m_siteFlow.units->setCurrentIndex(site.unit);
        m_siteFlow.box->setValue(site.flow);
        break;
    case WizardFlow::kSensorType: check(m_opnSensorType, sensor ? sensor->type : 0); break;
    case WizardFlow::kFlowSensor:
        m_txtOverflowStartup->setText(page.triggerDelay);
        m_txtOverflowInterrupt->setText(page.shutdownTime);
        break;
    case WizardFlow::kSensorResponse: check(m_opnSensorResp, sensor ? sensor->response : 2); break;
    case WizardFlow::kControllerCount: m_txtNumControllers->setText(QString::number(site.controllers)); break;
    case WizardFlow::kControllerAttached: check(m_opnCont1Ans, site.interfaceIsController ? 1 : 0); break;
    default: break;
    }
}

void frmWizard::showControllerPage(const WizardPage& page)
{
    const WizardController* c = page.controller;
    if (!c) return;
    switch (page.at.page) {
    case WizardFlow::kControllerInfo:
        m_txtContName->setText(c->name);
        m_txtContDescription->setPlainText(c->description);
        break;
    case WizardFlow::kControllerType:
        m_cmbContType->setCurrentIndex(modelListIndex(c->model));
        m_txtContNumberOfStations->setText(page.stationCount);
        break;
    case WizardFlow::kVoskProduction: check(m_opnVoskAnswer, c->newVosk ? 1 : 0); break;
    case WizardFlow::kSeasonDelay:
        m_txtSeasonAdjust->setText(page.seasonAdjust);
        m_txtValveDelay->setText(page.valveDelay);
        m_lblValveDelayUnit->setText(m_texts.text(page.valveDelayUnitText));
        break;
    case WizardFlow::kControllerFlow:
        m_controllerFlow.units->setCurrentIndex(c->unit);
        m_controllerFlow.box->setValue(c->flow);
        break;
    case WizardFlow::kStationMode: check(m_opnStnProgAnswer, c->individual ? 0 : 1); break;
    default: showStationPage(page); break;
    }
}

void frmWizard::showStationPage(const WizardPage& page)
{
    const WizardController* c = page.controller;
    const WizardStation* s = page.station;
    if (!c) return;
    if (page.at.page == WizardFlow::kStationNames) {
        m_mfgStnNameTable->setRowCount(int(c->stations.size()));
        QStringList numbers;
        for (int j = 0; j < int(c->stations.size()); ++j) {
            numbers << GlobalValues::FormatID2(j + 1);
            m_mfgStnNameTable->setItem(j, 0, new QTableWidgetItem(c->stations[size_t(j)].name));
        }
        m_mfgStnNameTable->setVerticalHeaderLabels(numbers);
        return;
    }
    if (!s) return;
    switch (page.at.page) {
    case WizardFlow::kStationName: m_txtStnName->setText(s->name); break;
    case WizardFlow::kStationFlow:
        m_stationFlow.units->setCurrentIndex(s->unit);
        m_stationFlow.box->setValue(s->flow);
        break;
    case WizardFlow::kMasterValve: check(m_opnMasterValveAnswer, s->masterValve ? 1 : 0); break;
    case WizardFlow::kCycleSoak:
        m_txtCycleTime->setText(QString::number(s->cycle));
        m_txtSoakTime->setText(QString::number(s->soak));
        break;
    default: break;
    }
}

void frmWizard::showSummary(const WizardPage& page)
{
    QString html;
    for (const WizardSummaryLine& line : wizardSummary(*page.answers, *page.context))
        html += QStringLiteral("<p style=\"margin-top:0; margin-bottom:2px; margin-left:%1px;%2\">%3</p>")
                    .arg(ui::px(this, 300) * line.depth)
                    .arg(line.depth == 0 ? QStringLiteral(" font-weight:bold;") : QString())
                    .arg(line.text.toHtmlEscaped());
    m_txtWizardSummary->setHtml(html);
    m_lblSummary->setText(m_created.done() ? wizardCreatedText(m_texts, m_created) : m_texts.text(1401));
}

void frmWizard::showPage(const WizardPage& page)
{
    const int p = page.at.page;
    if (p <= WizardFlow::kControllerAttached)
        showSitePage(page);
    else if (p < WizardFlow::kSummary)
        showControllerPage(page);
    else
        showSummary(page);
    m_lblWizardTitle->setVisible(page.titleVisible);
    m_lblWizardTitle->setText(page.title);
    // Once the site is made the wizard only closes.
    m_nav[1]->setEnabled(page.backEnabled && !m_created.done());
    m_nav[2]->setEnabled(page.nextEnabled);
    m_cmdCreate->setVisible(p == WizardFlow::kSummary);
    m_cmdCreate->setEnabled(!m_created.done());
    m_pages->setCurrentIndex(p);
    // A page reached by Next or Back takes the typing at its first field; a page shown again where it
    // stands (a refused answer, a model chosen) keeps the field the user is in.
    if (!(page.at == m_shownAt)) focusFirstField(m_pages->currentWidget());
    m_shownAt = page.at;
}

// The page's first field in the Tab order: for a question, its chosen answer, so that the arrow keys
// change it. A page without a field leaves the focus where it is.
void frmWizard::focusFirstField(QWidget* page)
{
    if (!page) return;
    for (QRadioButton* option : page->findChildren<QRadioButton*>())
        if (option->isChecked() && option->isVisibleTo(page)) {
            option->setFocus(Qt::TabFocusReason);
            return;
        }
    for (QWidget* w = nextInFocusChain(); w != this; w = w->nextInFocusChain())
        if (page->isAncestorOf(w) && w->isVisibleTo(page) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
}

void frmWizard::closeEvent(QCloseEvent* event)
{
    // The window has no close box: a close asked of it by the window system (its frame's button, a
    // key of the desktop) is refused, and Exit is the way out. Exit's own closing never comes here.
    event->ignore();
}

void frmWizard::keyPressEvent(QKeyEvent* event)
{
    // Enter is Next (not inside a description box, where it starts a line); Escape is Exit.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !qobject_cast<QPlainTextEdit*>(focusWidget())) {
        if (m_nav[2]->isEnabled()) move(+1);
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace zamo::programming
