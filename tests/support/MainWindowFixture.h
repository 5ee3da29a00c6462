#pragma once

// What the main window's tests share: the window's texts in English and French, a small network
// (one site with its site interface, a Dax, a Vosk with stations), and a context of seams whose
// user level a test chooses.

#include "ScriptedBoxes.h"

#include "PageScreen.h"
#include "TestOverviewPage.h"
#include "core/AppServices.h"
#include "core/CommReport.h"
#include "mainwindow/Operations.h"
#include "mainwindow/frmMain.h"

#include "zamcore/CVerifyMgr.h"
#include "zamcore/Controllers.h"
#include "zamcore/NonWaterWindow.h"
#include "zamcore/cAlarm.h"
#include "zamcore/cController.h"
#include "zamcore/cNote.h"
#include "zamcore/cOffDate.h"
#include "zamcore/cProgram.h"
#include "zamcore/cSite.h"
#include "zamcore/cStation.h"
#include "zamcore/cSystem.h"
#include "zamcore/cVerFunctions.h"
#include "zamplatform/Clock.h"

#include <QHash>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <tuple>

namespace zamtest {

// The window's texts with their English wording (the few the provider alone defines are worded
// here as the program's tables word them).
inline QHash<int, QString> englishWindowTexts()
{
    return {
        {115, "Zamo"},
        {1025, "Home"},
        {944, "Program"},
        {349, "Overview"},
        {343, "Analysis"},
        {614, "There are no stations in the database. This tool can not be used."},
        {723, "Overview Error"},
        {615, "Analysis Error"},
        {734, "User does not have privileges to access this function."},
        {735, "User Not Allowed"},
        {1410, "Saving the Network"},
        {1411, "%1 of %2 records written"},
        {1412, "Opening the Network"},
        {1413, "%1 of %2 records read"},
        {2139, "%1 records read"},
        {1414, "Zamo cannot write to the database file: the file or its folder is read-only. Zamo will end; nothing "
               "was written to the file.\n\nAllow your user account to change the file and its folder (in their "
               "properties, or ask the computer's administrator), then start Zamo again."},
        {1415, "Zamo can keep your changes in a new file beside the database file, so that neither program's work is "
               "lost:\n\n%1\n\nThe database file stays as the other program left it. Save your changes into the "
               "new file?"},
        {1416, "Your changes were saved into the new file:\n\n%1\n\nThe database file was not changed and still "
               "holds the other program's work."},
        {1417, "Changes Saved in a New File"},
        // toolbar
        {1029, "Back"},
        {1030, "Print"},
        {1031, "Synchronize"},
        {589, "&Save"},
        {144, "Program"},
        {345, "Overview"},
        {564, "Add"},
        {163, "Delete"},
        {185, "Verify"},
        {160, "Report"},
        {1026, "Month"},
        {1027, "Water"},
        {322, "Alarms"},
        {151, "Notes"},
        {287, "Non WW"},
        {1028, "Export"},
        {1033, "Login"},
        {1034, "Settings"},
        {1035, "Help"},
        // the toolbar's own wordings (shorter in some languages)
        {1536, "Back"},
        {1537, "Synchronize"},
        {1538, "&Save"},
        {1539, "Water"},
        {1540, "Non WW"},
        {1541, "Login"},
        {1542, "Settings"},
        // menus
        {587, "&File"},
        {223, "&Login"},
        {193, "&Print"},
        {1070, "Print Pre&view"},
        {738, "Print Setup"},
        {590, "E&xit"},
        {592, "&View"},
        {593, "&Back"},
        {594, "&Home"},
        {595, "&Report"},
        {956, "&Month"},
        {957, "&Water"},
        {958, "&Alarms"},
        {959, "&Notes"},
        {960, "Non &WW"},
        {961, "&Reports"},
        {596, "&Irrigation Summary Report"},
        {962, "&Configuration Report"},
        {597, "&Tools"},
        {598, "&Program"},
        {965, "&Overview"},
        {966, "&Analysis"},
        {967, "&Settings"},
        {599, "&Hardware"},
        {963, "&CSV File Export"},
        {964, "&Verify"},
        {600, "S&ynchronize"},
        {601, "&Help"},
        {602, "&Zamo Help"},
        {603, "&Brevik Web Site"},
        {604, "&About Zamo"},
        {428, "Programming Wizard"},
        // pop-up
        {695, "Sort by &ID"},
        {696, "Sort by &Name"},
        {697, "&Overview"},
        {698, "&Alarms"},
        {699, "Set System &Date/Time"},
        {700, "Set System Season Ad&just"},
        {701, "Set System Ra&in Off Days"},
        {702, "&Turn System On/Off"},
        {703, "S&ynchronize System"},
        {704, "&Configure Hardware"},
        {705, "Set Site &Date/Time"},
        {706, "Set Site Season Ad&just"},
        {707, "Set Site Ra&in Off Days"},
        {708, "&Turn Site On/Off"},
        {709, "S&ynchronize Site"},
        {710, "&Program"},
        {711, "Set &Date/Time"},
        {712, "Set Season Ad&just"},
        {713, "Set Ra&in Off Days "},
        {714, "&Turn On/Off"},
        {715, "S&ynchronize Controller"},
        {716, "Run Pro&gram"},
        {717, "Run &Station"},
        {718, "Stop Statio&ns"},
        {719, "&Repair"},
        {720, "R&eset Sensors"},
        {721, "&Add a Special Events Note"},
        {722, "&Edit a Special Events Note"},
        {1050, "&Show Unread Alarms"},
        {995, "Clear Alarms"},
        {192, "Verification Results Summary"},
        // frames
        {513, "Programming Screen"},
        {566, "Overview Screen"},
        {571, "Home Screen"},
        {573, "Analysis Screen"},
    };
}

inline QHash<int, QString> frenchWindowTexts()
{
    QHash<int, QString> t = englishWindowTexts();
    const QHash<int, QString> fr = {
        {1025, "Accueil"},
        {944, "Programme"},
        {349, "Vue d'ensemble"},
        {343, "Analyse"},
        {1029, "Retour"},
        {1030, "Imprimer"},
        {1031, "Tout synchroniser"},
        {1536, "Retour"},
        {1537, "Synchroniser"},
        {1538, "&Enregistrer"},
        {1539, "Arrosage"},
        {1540, "Non-arrosage"},
        {1541, "Connexion"},
        {1542, "Réglages"},
        {589, "&Enregistrer"},
        {144, "Programme"},
        {345, "Vue d'ensemble"},
        {564, "Ajouter"},
        {163, "Supprimer"},
        {185, "Vérifier"},
        {160, "Rapport"},
        {1026, "Mois"},
        {1027, "Arrosage"},
        {322, "Alarmes"},
        {151, "Notes"},
        {287, "Hors arrosage"},
        {1028, "Exporter"},
        {1033, "Connexion"},
        {1034, "Paramètres"},
        {1035, "Aide"},
        {587, "&Fichier"},
        {223, "&Connexion"},
        {193, "&Imprimer"},
        {1070, "&Aperçu avant impression"},
        {738, "Configuration de l'impression"},
        {590, "&Quitter"},
        {592, "&Affichage"},
        {593, "&Retour"},
        {594, "&Accueil"},
        {595, "&Rapport"},
        {956, "&Mois"},
        {957, "A&rrosage"},
        {958, "A&larmes"},
        {959, "&Notes"},
        {960, "&Hors arrosage"},
        {961, "&Rapports"},
        {596, "Rapport de synthèse d'&irrigation"},
        {962, "Rapport de &configuration"},
        {597, "&Outils"},
        {598, "&Programmation"},
        {965, "&Vue d'ensemble"},
        {966, "&Analyse"},
        {967, "&Paramètres"},
        {599, "&Matériel"},
        {963, "Exportation &CSV"},
        {964, "&Vérifier"},
        {600, "S&ynchroniser"},
        {601, "&Aide"},
        {602, "&Aide de Zamo"},
        {603, "Site &Web de Brevik"},
        {604, "À &propos de Zamo"},
        {428, "Assistant de programmation"},
        {571, "Écran d'accueil"},
        {513, "Écran de programmation"},
        {566, "Écran de vue d'ensemble"},
        {573, "Écran d'analyse"},
    };
    for (auto it = fr.begin(); it != fr.end(); ++it) t.insert(it.key(), it.value());
    return t;
}

// A fixed clock for the status bar.
class StillClock : public zam::Clock {
public:
    zam::DateTime now() const override { return zam::DateTime::fromParts(2024, 5, 14, 9, 41); }
};

// One site (ID 7) with its site interface (controller 70, model 0), a Dax (71) and a Vosk (72) with
// two stations and three unread alarms; the system's ID is 1.
inline void buildSmallNetwork(zam::cSystem& sys, bool withStations = true)
{
    sys.setSystemID(1);
    sys.setSystemName(QStringLiteral("Test park"));
    sys.setControllers(std::make_shared<zam::Controllers>());
    sys.setSites(std::make_shared<zam::Sites>());
    sys.setOffDates(std::make_shared<zam::OffDates>());
    sys.setNotes(std::make_shared<zam::Notes>());
    sys.setNonWaterBlocks(std::make_shared<zam::NonWaterWindows>());
    sys.Sites()->Add(7, 7, 1, 1, QStringLiteral("North"), 1000, QString(), 300, 1, 0, QString(), false,
                     zam::DateTime::fromParts(2023, 1, 2), zam::DateTime::fromTimeOfDay(1, 5), false,
                     std::make_shared<zam::NonWaterWindows>());
    const zam::EnumControllerType types[] = {zam::eNoController, zam::eDaxController, zam::eVoskController};
    for (int k = 0; k < 3; ++k) {
        auto c = std::make_shared<zam::cController>();
        c->setControllerID(70 + k);
        c->setLocalID(k);
        c->setLocationID(7);
        c->setControllerName(QStringLiteral("Controller %1").arg(k));
        c->setControllerType(types[k]);
        c->setPowerState(true);
        auto stations = std::make_shared<zam::Stations>();
        if (withStations && k == 2) {
            for (int st = 0; st < 2; ++st)
                stations->Add(100 + st, st + 1, 72, QStringLiteral("Zone %1").arg(st + 1), 1.5f, 1, false, 0, 0, true,
                              false);
        }
        c->setStations(stations);
        c->setPrograms(std::make_shared<zam::Programs>());
        auto alarms = std::make_shared<zam::Alarms>();
        if (k == 2)
            for (int a = 0; a < 3; ++a)
                alarms->Add(200 + a, a + 1, 72, 1, QStringLiteral("3/4/2005"), QStringLiteral("3/4/2005 6:10:00 AM"), 5,
                            true, true);
        c->setAlarms(alarms);
        sys.Controllers()->AddByObject(c);
    }
}

// The context of a test: English texts unless given, scripted boxes, a still clock, a network in
// memory, and a user level the test sets (2 administrator, 0 normal).
struct TestContext {
    std::shared_ptr<zamo::MapTextProvider> texts;
    std::shared_ptr<ScriptedBoxes> boxes;
    zamo::AppServices services;
    zamo::Privilege userLevel = zamo::Privilege::Administrator;

    explicit TestContext(QHash<int, QString> table = englishWindowTexts(), int language = 0)
        : texts(std::make_shared<zamo::MapTextProvider>(std::move(table), language)),
          boxes(std::make_shared<ScriptedBoxes>(texts))
    {
        services.texts = texts;
        services.boxes = boxes;
        services.clock = std::make_shared<StillClock>();
        services.system = std::make_shared<zam::cSystem>();
        services.verifyMgr = std::make_shared<zam::CVerifyMgr>();
        services.verFunctions = std::make_shared<zam::cVerFunctions>();
        services.commReport = std::make_shared<zamo::CommReport>(services.clock);
        buildSmallNetwork(*services.system);
        // The password module's check as the shell installs it: the box when refused and asked for.
        services.hasPrivilege = [this](zamo::Privilege required, bool showMessage) {
            const bool granted = userLevel >= required;
            if (!granted && showMessage)
                boxes->msgBox(texts->text(734), zamo::MessageBoxes::OkOnly, zamo::MessageBoxes::Critical,
                              texts->text(735));
            return granted;
        };
    }
};

// An argument as a record shows it: a device as "Site:7", anything else as its QVariant text.
template <typename T>
QString recordedArg(const T& value)
{
    return QVariant::fromValue(value).toString();
}
inline QString recordedArg(const zamo::DeviceRef& device)
{
    return zamo::toText(device);
}

// Records every routine run through an Operations table, with its arguments: "<name>(<args>)".
struct OpRecorder {
    QStringList calls;
    // Registers each routine as one that records its call (and gives an empty result).
    template <typename... Routines>
    void record(zamo::Operations& ops, const Routines&... routines)
    {
        (recordOne(ops, routines), ...);
    }
    // The same for a list of routines made with std::tie.
    template <typename... Routines>
    void record(zamo::Operations& ops, const std::tuple<Routines&...>& routines)
    {
        std::apply([&](const auto&... r) { (recordOne(ops, r), ...); }, routines);
    }

private:
    template <typename R, typename... A>
    void recordOne(zamo::Operations& ops, const zamo::Op<R(A...)>& routine)
    {
        ops.add(routine, [this, name = routine.name()](A... args) -> R {
            QStringList parts{recordedArg(std::decay_t<A>(args))...};
            calls << (parts.isEmpty() ? name
                                      : name + QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')'));
            if constexpr (!std::is_void_v<R>) return R{};
        });
    }
};

// The Home screen as a page: the screen switch's protocol and its open routine, nothing else.
struct TestHomeState {};
class TestHomePage : public zamtest::PageScreen<TestHomeState> {
public:
    explicit TestHomePage(zamo::MainContext& c)
        : PageScreen(c, zamo::eHomeScreen, QStringLiteral("fraHomeScreen"),
                     {QStringLiteral("HomeMgr.ShowHomeScreen"), QStringLiteral("HomeMgr.HideHomeScreen")})
    {}
    void registerOperations(zamo::Operations& ops) override
    {
        ops.add(zamo::op::GoToHome, [this] {
            openScreen({zamo::eHomeScreen, QStringLiteral("Home"), false, false, 0});
        });
    }
};

// The Programming screen as a page: its open routine keeps the device it is given, and Back brings
// the one it showed back.
struct TestProgramState {
    zamo::DeviceRef device{zamo::Level::System, 1};
    bool operator==(const TestProgramState&) const = default;
};
class TestProgramPage : public zamtest::PageScreen<TestProgramState> {
public:
    explicit TestProgramPage(zamo::MainContext& c)
        : PageScreen(c, zamo::eProgramScreen, QStringLiteral("fraProgramScreen"),
                     {QStringLiteral("ProgMgr.ShowProgramScreen"), QStringLiteral("ProgMgr.HideProgramScreen")})
    {}
    void registerOperations(zamo::Operations& ops) override
    {
        ops.add(zamo::op::GoToProgram, [this](zamo::DeviceRef device) {
            openScreen({zamo::eProgramScreen, QStringLiteral("Program"), true, true, 0}, [&] { m_state = {device}; });
        });
    }
};

// The window's four screens as pages: Home and Programming pages of the tests, the program's
// placeholder pages of the screens still to come and the Overview's stand-in.
inline void installPages(zamo::frmMain& window)
{
    window.setScreen(std::make_unique<TestHomePage>(window.context()));
    window.setScreen(std::make_unique<TestProgramPage>(window.context()));
    installPlaceholderPages(window);
}

} // namespace zamtest
