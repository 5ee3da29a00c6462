/*
 * Puts the language's texts on the main window's controls and menus. Tables pair a control's
 * object name with a text number and a kind, grouped into sections by screen frame.
 * ApplyLanguageCaptions walks these sections, finds each control inside its frame, looks up the
 * text and hands both to assign, which picks the setter by kind and widget class; the menus follow
 * from MenuMgr's own definitions. A text that fails to load or a control that is not found is
 * reported in a message box, and the walk goes on with the next entry.
 */
#include "MainTexts.h"

#include "MenuMgr.h"
#include "ScreenMgr.h"

#include "core/MessageBoxes.h"
#include "core/TextProvider.h"
#include "zamplatform/ZamError.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>
#include <algorithm>
#include <initializer_list>

namespace zamo {

namespace {

using K = CaptionRow::Kind;

// The Programming screen's frame and its summary of the device's configuration.
std::vector<CaptionRow> programSummaryRows()
{
    // Each row is a control's object name, a text number and, where the plain caption is not
    // meant, a kind. The names are matched exactly, so the "(3)" in "lblSummaryTotalRunTime2(3)"
    // is part of the name and not an index to be evaluated. The first row names the screen's frame
    // itself, which the lookup handles apart from its children.
    return {
        {"fraProgramScreen", 513},
        {"fraSummaryConfiguration", 514},
        {"lblMinutes", 515},
        {"lblPgm", 516},
        {"lblSchType", 517, K::LeadingBlank},
        {"lblNextWDate", 518, K::LeadingBlank},
        {"lblSTUsed", 1060, K::LeadingBlank},
        {"lblSummaryStartTime", 519},
        {"lblSummaryTotalRunTime2(3)", 520},
        {"lblSummaryTotalRunTime2(2)", 520},
        {"lblSummaryTotalRunTime2(1)", 520},
        {"lblSummaryTotalRunTime2(0)", 520},
        {"Label2", 521},
        {"Label1", 299},
        {"lblSummaryTotalRunTime(3)", 520},
        {"lblSummaryTotalRunTime(2)", 520},
        {"lblSummaryTotalRunTime(1)", 520},
        {"lblSummaryTotalRunTime(0)", 520},
        {"lblSummaryStationName", 523},
        {"lblSummaryRunTime", 524},
        {"lblSummaryMasterValve", 293},
        {"lblSummaryCycleTime", 294},
        {"lblSummaryDelayUnit", 953},
        {"lblSummaryControllerType", 525},
        {"lblSummaryNumberOfStations", 220},
        {"lblSummaryControllerName", 954},
        {"lblSummaryTotal", 526},
        {"lblSummarySoakTime", 295},
        {"lblEffectiveTotal", 526},
    };
}

// The Programming screen's configuration of the device's hardware, its windows and its sensors.
std::vector<CaptionRow> programHardwareRows()
{
    // A text number may serve several controls: the three lblSensorTriggerDelay rows share 464,
    // while lblSensorConfig0 to lblSensorConfig2 take 557, 558 and 559. Changing a shared text
    // therefore changes each of its controls.
    return {
        {"fraDeviceConfiguration", 251},
        {"fraNonWW", 199},
        {"cmdDeleteNonWW", 163},
        {"cmdEditNonWW", 162},
        {"cmdAddNonWW", 564},
        {"fraHardwareConfiguration", 527},
        {"fraHardwareSensor", 554},
        {"lblSensorTriggerDelay2", 464},
        {"lblSensorTriggerDelay1", 464},
        {"lblSensorTriggerDelay0", 464},
        {"lblSensorShutdownTime2", 556},
        {"lblSensorShutdownTime1", 556},
        {"lblSensorShutdownTime0", 556},
        {"lblSensorConfig0", 557},
        {"lblSensorConfig1", 558},
        {"lblSensorConfig2", 559},
        {"lblSensorType0", 560},
        {"lblSensorType1", 560},
        {"lblSensorType2", 560},
        {"lblSensorResponse0", 561},
        {"lblSensorResponse1", 561},
        {"lblSensorResponse2", 561},
        {"fraHardwareSensorCover", 562},
        {"lblSensorCoverNote", 563},
    };
}

// The Programming screen's communication settings.
std::vector<CaptionRow> programCommRows()
{
    // The modem and Murn_Com options use the same texts, and their numbers run against the option
    // index: option 4 takes 531, option 1 takes 534, and option 0 takes 444 from outside that run.
    return {
        {"fraHardwareSystemComm", 528}, {"fraModemPort", 529},           {"cmdVerifyModemPort", 530},
        {"optModemPort4", 531},         {"optModemPort3", 532},          {"optModemPort2", 533},
        {"optModemPort1", 534},         {"optModemPort0", 444},          {"fraMurn_ComPort", 535},
        {"cmdVerifyComPort", 530},      {"optMurnPort4", 531},           {"optMurnPort3", 532},
        {"optMurnPort2", 533},          {"optMurnPort1", 534},           {"optMurnPort0", 444},
        {"lblSystemSyncPeriod", 536},   {"lblSystemSyncStartTime", 537},
    };
}

// The Programming screen's information on each level of device.
std::vector<CaptionRow> programDeviceRows()
{
    // The txtDeviceSysName row is of kind Contents: if the control is a line edit, its text is
    // replaced by text 115 each time the captions are applied, so a value loaded into the field
    // has to be set after that.
    return {
        {"fraDeviceProffInformation", 542},
        {"lblDeviceProffAddress", 543},
        {"lblDeviceProffEmail", 544},
        {"lblDeviceProffFax", 545},
        {"lblDeviceProffPhone", 546},
        {"lblDeviceProffAccount", 547},
        {"lblDeviceProffName", 261},
        {"fraDeviceSysInformation", 252},
        {"txtDeviceSysName", 115, K::Contents},
        {"lblDeviceSysName", 548},
        {"fraDeviceLocInformation", 285},
        {"lblDeviceLocName", 261},
        {"lblDeviceLocDescription", 273},
        {"fraHardwareLocationConfiguration", 538},
        {"lblLocationWaterFlow", 274},
        {"fraHardwareLocationComm", 539},
        {"lblLocationPhoneNumber", 276},
        {"lblLocationCommType", 483},
        {"fraHardwareStationInfo", 549},
        {"chkStationMasterValve", 550},
        {"lblStationSoakTimeMinutes", 447},
        {"lblStationCycleTimeMinutes", 447},
        {"lblStationNumberOfStations", 670},
        {"lblStationSoakTime", 451},
        {"lblStationCycleTime", 450},
        {"lblStationName", 551},
        {"lblStationNumber", 552},
        {"lblStationWaterFlow", 553},
        {"fraHardwareControllerConfiguration", 540},
        {"chkControllerVoskVersion", 541},
        {"lblDeviceContName", 261},
        {"lblDeviceContDescription", 273},
        {"lblControllerType", 525},
        {"lblControllerWaterFlow", 274},
    };
}

// The Programming screen's tab strip, and the names screen readers say for its tables and lists.
std::vector<CaptionRow> programNameRows()
{
    // tabProgramFunctions needs two rows because they set different things: FirstTab writes the
    // visible text of the tab at index 0, Name writes the accessible name of the whole control.
    // Name rows change nothing on screen.
    return {
        {"tabProgramFunctions", 565, K::FirstTab},
        {"tabProgramFunctions", 1636, K::Name},
        {"tvwProgramTree", 1633, K::Name},
        {"mfgSummaryStartTimeTable", 519, K::Name},
        {"mfgSummaryRunTimeTable", 1634, K::Name},
        {"cmbLocationWaterFlowUnit", 1630, K::Name},
        {"cmbControllerWaterFlowUnit", 1631, K::Name},
        {"cmbStationWaterFlowUnit", 1632, K::Name},
        {"lstStationList", 1635, K::Name},
        {"flexNonWW", 1682, K::Name},
    };
}

// The rows of the groups in their order.
std::vector<CaptionRow> joined(std::initializer_list<std::vector<CaptionRow>> groups)
{
    // Copies the groups one after another, so rows are applied, and failures reported, in the
    // order the groups are passed. The cost is paid once, since the only caller fills a static
    // table.
    std::vector<CaptionRow> rows;
    for (const auto& group : groups) rows.insert(rows.end(), group.begin(), group.end());
    return rows;
}

} // namespace

// The sections are applied from top to bottom. A screen may have more than one section:
// eProgramScreen comes first with the joined groups and again at the end with its verification
// rows, so code searching by screen must not stop at the first match.
const std::vector<CaptionSection>& mainWindowCaptionSections()
{
    static const std::vector<CaptionSection> sections = {
        {eProgramScreen, "fraProgramScreen",
         joined(
             {programSummaryRows(), programHardwareRows(), programCommRows(), programDeviceRows(), programNameRows()})},
        {eAnalysisScreen,
         "fraAnalysisScreen",
         {
             {"fraAnalysisScreen", 573},
             {"cmdAnalysisUpdate", 574},
             {"lblEvalLabel(2)", 2051},
             {"lblEvalLabel(1)", 575},
             {"lblEvalLabel(0)", 955},
             {"lblCostPerUnit", 576},
             {"lblLabels(6)", 577},
             {"lblLabels(5)", 181},
             {"lblLabels(4)", 180},
             {"lblLabels(3)", 578},
             {"lblLabels(2)", 579},
             {"lblLabels(0)", 580},
             {"lblAnalysisPlotTitle", 586},
         }},
        {eOverviewScreen,
         "fraOverviewScreen",
         {
             {"fraOverviewScreen", 566},
             {"cmdUpdateOverview", 567},
             {"cmdOverviewShowAll", 569},
             {"cmdOverviewHideAll", 570},
             {"lblEndDate", 325},
             {"lblStartDate", 324},
         }},
        {eHomeScreen,
         "fraHomeScreen",
         {
             {"fraHomeScreen", 571},
         }},
        // The Programming screen's verification settings.
        {eProgramScreen,
         "fraProgramScreen",
         {
             {"fraVerification", 1065},
             {"optVerify0", 1066},
             {"optVerify1", 1067},
         }},
    };
    return sections;
}

// A screen listed here still gets captions on the controls that are found; only the message for
// those not found is held back. With the list empty, a missing control is reported for each screen
// unless its frame carries the kCaptionOnlyFrame property.
const std::vector<EnumScreenType>& screensNotBuiltYet()
{
    // The screens whose frames are still placeholder pages: their controls are not in the window yet.
    // A screen leaves this list when its content lands (the caption test then checks its rows).
    static const std::vector<EnumScreenType> screens = {};
    return screens;
}

QString missingStringTitle()
{
    return QStringLiteral("Missing String");
}

// Title and message are fixed in the code rather than looked up by number, so they can be shown
// when the text lookup itself has failed.
QString missingStringMessage()
{
    return QStringLiteral("Missing language string detected - your Zamo language files may be out of date.\n\n"
                          "Please report this error to the Brevik Ruvirevudi field-service department.");
}

namespace {

// Assigns a caption to whatever kind of control carries it; false when a tab strip has no tab.
bool assign(QWidget* w, const QString& text, CaptionRow::Kind kind)
{
    // The strip may be a QTabWidget or a bare QTabBar, which share no base class with setTabText,
    // so each is tried in turn. The count test keeps index 0 valid; a strip without tabs is left
    // unchanged.
    if (kind == K::FirstTab) {
        if (auto* tabs = qobject_cast<QTabWidget*>(w); tabs && tabs->count() > 0) {
            tabs->setTabText(0, text);
            return true;
        }
        if (auto* bar = qobject_cast<QTabBar*>(w); bar && bar->count() > 0) {
            bar->setTabText(0, text);
            return true;
        }
        return false;
    }
    // This has to return before the class tests below, or the name meant for screen readers would
    // be written as visible text.
    if (kind == K::Name) {
        w->setAccessibleName(text);
        return true;
    }
    // The blank is added to the freshly loaded text, not to what the control shows, so applying
    // the captions again does not pile up blanks. Contents and plain rows both pass through here
    // unchanged.
    const QString caption = kind == K::LeadingBlank ? QLatin1Char(' ') + text : text;
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        edit->setText(caption);
        return true;
    }
    if (auto* label = qobject_cast<QLabel*>(w)) {
        label->setText(caption);
        return true;
    }
    // The base class covers push buttons, check boxes and radio buttons in one test. Qt reads an
    // ampersand in a button's text as the mark of its shortcut letter.
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        button->setText(caption);
        return true;
    }
    if (auto* box = qobject_cast<QGroupBox*>(w)) {
        box->setTitle(caption);
        return true;
    }
    // A borderless frame: its caption is kept, not drawn.
    w->setWindowTitle(caption);
    return true;
}

} // namespace

// Can be run again, for instance after another language is loaded, since each setter replaces the
// former text. There is one message box per failure and no summary, so a text table lacking three
// of the numbers used once brings up three boxes.
void ApplyLanguageCaptions(const TextProvider& texts, MessageBoxes& boxes, QWidget& window, MenuMgr& menus)
{
    auto missingString = [&] {
        boxes.msgBox(missingStringMessage(), MessageBoxes::OkOnly, MessageBoxes::Information, missingStringTitle());
    };
    // Keeps one failure from ending the whole run: a ZamError raised inside fn is reported, and
    // the caller continues with its next row or item. Other exception types pass through.
    auto step = [&](const std::function<void()>& fn) {
        try {
            fn();
        } catch (const zam::ZamError&) {
            missingString();
        }
    };
    const auto& notBuilt = screensNotBuiltYet();
    for (const auto& section : mainWindowCaptionSections()) {
        // The screen's own frame: a dialog the window owns may have a control of the same name.
        auto* frame = window.findChild<QWidget*>(QString::fromLatin1(section.frame));
        // A caption-only page (a screen plugged in by a test) holds none of its screen's controls.
        const bool built = std::find(notBuilt.begin(), notBuilt.end(), section.screen) == notBuilt.end() &&
                           !(frame && frame->property(kCaptionOnlyFrame).toBool());
        // Without a frame, each row of the section finds no control, so a missing
        // fraOverviewScreen is reported six times, once for each row. The frame's own name is
        // compared first because findChild searches only below the object it is called on.
        for (const auto& row : section.rows) {
            QWidget* control = nullptr;
            if (frame)
                control = frame->objectName() == QLatin1String(row.control)
                              ? frame
                              : frame->findChild<QWidget*>(QString::fromLatin1(row.control));
            if (!control) {
                // A control the window should hold and does not: the language tables and the window
                // are out of step.
                if (built) missingString();
                // The row must end here, as assign uses the control without a null check.
                continue;
            }
            // The lookup runs inside the step, before assign is entered, so a text that cannot be
            // loaded leaves the control with its former caption.
            step([&] { assign(control, texts.text(row.textNumber), row.kind); });
        }
    }
    // Title and items are separate steps, so a title that fails does not keep the menu's items
    // from getting their captions.
    for (int menu : MenuMgr::mainMenus()) {
        step([&] { menus.setTitleCaption(menu, texts.text(MenuMgr::menuTitleText(menu))); });
        const auto& defs = MenuMgr::menuDefs(menu);
        // The index counts separators too, because it is the item's position in menuDefs: with a
        // separator at index 2, the item after it is captioned as 3. Separators get a fixed "-"
        // and no text lookup.
        for (int i = 0; i < int(defs.size()); ++i) {
            if (defs[i].separator())
                menus.setCaption(menu, i, QStringLiteral("-"));
            else
                step([&] { menus.setCaption(menu, i, texts.text(defs[i].textNumber)); });
        }
    }
}

} // namespace zamo
