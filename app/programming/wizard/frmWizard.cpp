#include "frmWizard.h"

#include "core/GlobalValues.h"
#include "core/TextProvider.h"
#include "ui/DialogParts.h"
#include "ui/Twips.h"
#include "ui/ocxInputDevice.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zamo::programming {

namespace {

QString fixed2(double v)
{
    return QString::number(v, 'f', 2);
}

QFormLayout* form(QWidget* page)
{
    auto* f = new QFormLayout;
    static_cast<QVBoxLayout*>(page->layout())->addLayout(f);
    return f;
}

template <class W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

frmWizard::frmWizard(const TextProvider& texts, QWidget* owner)
    : QDialog(owner, ui::titleOnlyFlags()), m_texts(texts), m_flow(texts)
{
    setObjectName(QStringLiteral("frmWizard"));
    setWindowTitle(texts.text(428));
    setModal(true);

    // The picture strip on the left.
    auto* picture = new QFrame(this);
    picture->setObjectName(QStringLiteral("picWizard"));
    picture->setFixedWidth(ui::px(this, 1800));
    picture->setStyleSheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2e7d32, "
                                          "stop:1 #a5d6a7);"));
    m_lblWizardTitle = named(new QLabel(this), "lblWizardTitle");
    QFont bold = m_lblWizardTitle->font();
    bold.setBold(true);
    m_lblWizardTitle->setFont(bold);
    m_pages = named(new QStackedWidget(this), "fraPages");
    m_pages->setMinimumSize(ui::px(this, 6000), ui::px(this, 3600));

    const QString navText[4] = {texts.text(1035), QStringLiteral("< ") + texts.text(1029), texts.text(1091),
                                texts.text(174)};
    for (int i = 0; i < 4; ++i) {
        m_nav[i] = ui::dialogButton(this, "cmdNavButton");
        m_nav[i]->setObjectName(QStringLiteral("cmdNavButton%1").arg(i));
        m_nav[i]->setText(navText[i]);
        m_nav[i]->setAutoDefault(false);
    }
    connect(m_nav[1], &QPushButton::clicked, this, [this] { move(-1); });
    connect(m_nav[2], &QPushButton::clicked, this, [this] { move(+1); });
    connect(m_nav[3], &QPushButton::clicked, this, [this] { QDialog::reject(); });

    auto* right = new QVBoxLayout;
    right->addWidget(m_lblWizardTitle);
    right->addWidget(m_pages, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_nav[0]);
    buttons->addStretch();
    buttons->addWidget(m_nav[1]);
    buttons->addWidget(m_nav[2]);
    buttons->addSpacing(ui::px(this, 240));
    buttons->addWidget(m_nav[3]);
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(picture);
    layout->addLayout(right, 1);

    buildPages();
    ui::explainSteppers(this, texts);
    showPage();
}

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

QButtonGroup* frmWizard::options(QWidget* page, const char* name, std::initializer_list<int> texts, int chosen)
{
    auto* group = new QButtonGroup(page);
    int i = 0;
    for (const int text : texts) {
        auto* b = new QRadioButton(m_texts.text(text), page);
        b->setObjectName(QString::fromLatin1(name) + QString::number(i));
        group->addButton(b, i);
        b->setChecked(i == chosen);
        page->layout()->addWidget(b);
        ++i;
    }
    return group;
}

frmWizard::FlowRows frmWizard::flowRows(QWidget* page, const char* boxName, const char* unitsName)
{
    const TextProvider& t = m_texts;
    FlowRows rows;
    rows.box = new ocxInputDevice(page, boxName);
    rows.box->setFixedWidth(ui::px(this, 1500));
    // Every unit of every flow setting: "GPM", "GPH", "L/min", "m³/hr".
    rows.units = named(new QComboBox(page), unitsName);
    rows.units->addItems({t.text(949), t.text(948), t.text(371), t.text(370)});
    rows.unitLabel = new QLabel(t.text(487), page);
    QFormLayout* f = form(page);
    f->addRow(t.text(486), rows.box);
    f->addRow(rows.unitLabel, rows.units);
    return rows;
}

void frmWizard::buildPages()
{
    const TextProvider& t = m_texts;
    // 0: the introduction.
    prompt(page(0), 480);

    // 1: the site's name and description.
    QWidget* p = page(1);
    prompt(p, 438);
    QFormLayout* f = form(p);
    m_txtLocName = named(new QLineEdit(p), "txtLocName");
    m_txtLocDescription = named(new QPlainTextEdit(p), "txtLocDescription");
    m_txtLocDescription->setTabChangesFocus(true);
    f->addRow(t.text(261), m_txtLocName);
    f->addRow(t.text(273), m_txtLocDescription);

    // 2: communications.
    p = page(2);
    prompt(p, 481);
    f = form(p);
    m_cmbLocCommType = named(new QComboBox(p), "cmbLocCommType");
    m_cmbLocCommType->addItems({t.text(892), t.text(893)});
    f->addRow(t.text(483), m_cmbLocCommType);
    m_lblLocComm2 = named(new QLabel(t.text(482), p), "lblLocComm2");
    m_lblLocComm2->setWordWrap(true);
    p->layout()->addWidget(m_lblLocComm2);
    auto* f2 = form(p);
    m_txtLocTelephone = named(new QLineEdit(p), "txtLocTelephone");
    m_lblTelephone = new QLabel(t.text(484), p);
    f2->addRow(m_lblTelephone, m_txtLocTelephone);
    connect(m_cmbLocCommType, &QComboBox::activated, this, [this](int index) { commChosen(index); });

    // 3: the site's flow.
    p = page(3);
    prompt(p, 485);
    const FlowRows site = flowRows(p, "txtLocWaterFlow", "cmbLocWaterFlowUnits");
    m_txtLocWaterFlow = site.box;
    m_cmbLocWaterFlowUnits = site.units;
    m_lblUnits = site.unitLabel;
    connect(m_txtLocWaterFlow, &ocxInputDevice::UpClick, this, [this] { stepFlow(+1); });
    connect(m_txtLocWaterFlow, &ocxInputDevice::DownClick, this, [this] { stepFlow(-1); });

    // 4: a sensor's type.
    p = page(4);
    prompt(p, 488);
    m_opnSensorType = options(p, "opnSensorType", {489, 490, 491, 492, 493, 494}, 0);

    // 5: the flow sensor's delays.
    p = page(5);
    prompt(p, 495);
    f = form(p);
    m_txtOverflowStartup = new ocxInputDevice(p, "txtOverflowStartup");
    m_txtOverflowInterrupt = new ocxInputDevice(p, "txtOverflowInterrupt");
    f->addRow(t.text(464) + QLatin1Char(' ') + t.text(947), m_txtOverflowStartup);
    f->addRow(t.text(496) + QLatin1Char(' ') + t.text(447), m_txtOverflowInterrupt);

    // 6: a sensor's response.
    p = page(6);
    prompt(p, 497);
    m_opnSensorResp = options(p, "opnSensorResp", {433, 434, 435, 436}, 0);

    // 7: the number of controllers.
    p = page(7);
    prompt(p, 462);
    form(p)->addRow(t.text(461), new ocxInputDevice(p, "txtNumControllers"));

    // 8: a controller at the site interface.
    p = page(8);
    prompt(p, 500);
    options(p, "opnCont1Ans", {431, 430}, 0);

    // 9: the controller's name and description.
    p = page(9);
    prompt(p, 474);
    f = form(p);
    m_txtContName = named(new QLineEdit(p), "txtContName");
    m_txtContDescription = named(new QPlainTextEdit(p), "txtContDescription");
    m_txtContDescription->setTabChangesFocus(true);
    f->addRow(t.text(261), m_txtContName);
    f->addRow(t.text(273), m_txtContDescription);

    // 10: its model and stations.
    p = page(10);
    prompt(p, 473);
    auto* models = named(new QComboBox(p), "cmbContType");
    for (int model = 1; model <= 3; ++model) models->addItem(GlobalValues::GetControllerTypeName(model));
    form(p)->addRow(t.text(525), models);
    prompt(p, 501);
    form(p)->addRow(t.text(670), new ocxInputDevice(p, "txtContNumberOfStations"));

    // 11: the Vosk's production.
    p = page(11);
    prompt(p, 457);
    options(p, "opnVoskAnswer", {431, 430}, 0);

    // 12: season adjust and valve delay.
    p = page(12);
    prompt(p, 471);
    f = form(p);
    f->addRow(t.text(470) + QStringLiteral(" %"), new ocxInputDevice(p, "txtSeasonAdjust"));
    f->addRow(t.text(318) + QLatin1Char(' ') + t.text(447), new ocxInputDevice(p, "txtValveDelay"));

    // 13: the controller's flow.
    p = page(13);
    prompt(p, 503);
    flowRows(p, "txtContWaterFlow", "cmbContWaterFlowUnits");

    // 14: stations one by one or all alike.
    p = page(14);
    prompt(p, 454);
    options(p, "opnStnProgAnswer", {452, 453}, 0);

    // 15: a station's name.
    p = page(15);
    prompt(p, 507);
    p->layout()->addWidget(named(new QLineEdit(p), "txtStnName"));

    // 16: every station's name.
    p = page(16);
    prompt(p, 508);
    auto* table = named(new QTableWidget(0, 2, p), "mfgStnNameTable");
    p->layout()->addWidget(table);

    // 17: a station's flow.
    p = page(17);
    prompt(p, 509);
    flowRows(p, "txtStnWaterflow", "txtStnWaterflowUnits");

    // 18: the master valve.
    p = page(18);
    prompt(p, 459);
    options(p, "opnMasterValveAnswer", {431, 430}, 0);

    // 19: cycle and soak.
    p = page(19);
    prompt(p, 510);
    form(p)->addRow(t.text(450) + QLatin1Char(' ') + t.text(447), new ocxInputDevice(p, "txtCycleTime"));
    prompt(p, 448);
    form(p)->addRow(t.text(451) + QLatin1Char(' ') + t.text(447), new ocxInputDevice(p, "txtSoakTime"));

    // 20: the end.
    prompt(page(20), 458);
}

WizardInputs frmWizard::inputs() const
{
    WizardInputs in;
    in.siteName = m_txtLocName->text();
    in.siteDescription = m_txtLocDescription->toPlainText();
    in.commType = m_cmbLocCommType->currentIndex();
    in.phone = m_txtLocTelephone->text();
    in.flow = m_flowValue;
    in.unit = m_cmbLocWaterFlowUnits->currentIndex();
    in.choice = m_flow.page() == WizardFlow::kSensorResponse ? m_opnSensorResp->checkedId() : m_opnSensorType->checkedId();
    in.startup = m_txtOverflowStartup->text().toDouble();
    in.interrupt = m_txtOverflowInterrupt->text().toDouble();
    return in;
}

void frmWizard::move(int direction)
{
    direction > 0 ? m_flow.next(inputs()) : m_flow.back(inputs());
    showPage();
}

void frmWizard::commChosen(int index)
{
    const bool modem = WizardFlow::phoneEnabled(index);
    m_lblLocComm2->setEnabled(modem);
    m_lblTelephone->setEnabled(modem);
    m_txtLocTelephone->setEnabled(modem);
    if (!modem) m_txtLocTelephone->clear();
}

void frmWizard::stepFlow(int direction)
{
    m_flowValue = WizardFlow::steppedFlow(m_flowValue, direction);
    m_txtLocWaterFlow->setText(fixed2(m_flowValue));
    const bool unit = WizardFlow::unitEnabled(m_flowValue);
    if (!unit) m_cmbLocWaterFlowUnits->setCurrentIndex(0);
    m_cmbLocWaterFlowUnits->setEnabled(unit);
    m_lblUnits->setEnabled(unit);
}

void frmWizard::showPage()
{
    const int p = m_flow.page();
    const WizardSite& site = m_flow.site();
    switch (p) {
    case WizardFlow::kSiteInfo:
        m_txtLocName->setText(site.name);
        m_txtLocDescription->setPlainText(site.description);
        break;
    case WizardFlow::kComm:
        m_cmbLocCommType->setCurrentIndex(site.commType);
        commChosen(site.commType);
        m_txtLocTelephone->setText(site.phone);
        break;
    case WizardFlow::kSiteFlow:
        m_flowValue = site.flow;
        m_txtLocWaterFlow->setText(fixed2(site.flow));
        m_cmbLocWaterFlowUnits->setCurrentIndex(site.unit);
        m_cmbLocWaterFlowUnits->setEnabled(WizardFlow::unitEnabled(site.flow));
        m_lblUnits->setEnabled(WizardFlow::unitEnabled(site.flow));
        break;
    case WizardFlow::kSensorType: m_opnSensorType->button(m_flow.choice())->setChecked(true); break;
    case WizardFlow::kFlowSensor:
        m_txtOverflowStartup->setText(fixed2(0));
        m_txtOverflowInterrupt->setText(fixed2(0));
        break;
    case WizardFlow::kSensorResponse: m_opnSensorResp->button(m_flow.choice())->setChecked(true); break;
    case WizardFlow::kControllerInfo: {
        const auto& records = m_flow.controllers();
        const int current = m_flow.currentController();
        if (current >= 0 && current < int(records.size())) {
            m_txtContName->setText(records[size_t(current)].name);
            m_txtContDescription->setPlainText(records[size_t(current)].description);
        }
        break;
    }
    default: break;
    }
    m_lblWizardTitle->setVisible(m_flow.titleVisible());
    m_lblWizardTitle->setText(m_flow.title());
    m_nav[1]->setEnabled(m_flow.backEnabled());
    m_nav[2]->setEnabled(m_flow.nextEnabled());
    m_pages->setCurrentIndex(p);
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

void frmWizard::reject()
{
    QDialog::reject();
}

} // namespace zamo::programming
