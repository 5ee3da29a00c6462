/*
 * Builds what the shell needs to run in a test, in three layers. The text table starts from
 * wordings written out here and is then filled up from the program's own English table. The parts
 * put that table, the scripted boxes, two stores over files in a temporary folder, and the
 * settings and passwords in memory side by side. The context then places the same shared objects
 * into the slots of AppServices, so a change made through a part is seen through the context too,
 * until a test puts another object into a slot.
 */
#pragma once

// The shell's run context for tests (settings and password files of their own, scripted boxes, a
// fixed clock) and the English texts of the shell, shared by every folder that starts the program's
// shell or its windows.

#include "ScriptedBoxes.h"
#include "TestEnvironment.h"

#include "core/AppServices.h"
#include "core/DatabaseFilePorts.h"
#include "core/PasswordMgr.h"
#include "core/ResourceTexts.h"
#include "core/SecurityStore.h"
#include "core/SettingsMgr.h"
#include "core/TextProvider.h"

#include "zamplatform/Clock.h"
#include "zamplatform/SettingsStore.h"

#include <QDir>
#include <QTemporaryDir>
#include <memory>

namespace zamtest {

// The English texts of the shell that the tests ask for.
inline std::shared_ptr<zamo::MapTextProvider> shellTexts()
{
    // The numbers are the keys by which the program asks for a text, so their order here has no
    // meaning, but a number listed twice would keep only its last text. The spaces at the ends of
    // 184, 663, 864 and 994 belong to the texts, and an exact comparison in a test depends on
    // them. Marks such as %1 are places for QString::arg: 1411 filled with 12 and then 40 reads
    // "12 of 40 records written".
    auto texts = std::make_shared<zamo::MapTextProvider>(QHash<int, QString>{
        {104, QStringLiteral("&OK")},
        {107, QStringLiteral("Version")},
        {115, QStringLiteral("Brevik's Zamo Central Control")},
        {125, QStringLiteral("&Cancel")},
        {167, QStringLiteral("Please wait until Brevik's Zamo exits.")},
        {168, QStringLiteral("Please wait while saving.")},
        {1657, QStringLiteral("Message")},
        {184, QStringLiteral("Closing in ")},
        {187, QStringLiteral("&Cancel")},
        {223, QStringLiteral("&Login")},
        {225, QStringLiteral("Enter password (only letters and numbers):")},
        {430, QStringLiteral("Yes")},
        {431, QStringLiteral("No")},
        {649, QStringLiteral("Zamo Error")},
        {650, QStringLiteral("Zamo Warning")},
        {651, QStringLiteral("Zamo Information")},
        {662, QStringLiteral("Unable to locate the database template")},
        {663, QStringLiteral(" Please contact Brevik Field Service.")},
        {690, QStringLiteral("Are you sure you want to exit?")},
        {691, QStringLiteral("You have data that needs to be saved. Would you like to save now?")},
        {734, QStringLiteral("User does not have privileges to access this function.")},
        {735, QStringLiteral("User Not Allowed")},
        {864, QStringLiteral(" seconds... ")},
        {865, QStringLiteral("Wait")},
        {907, QStringLiteral("Password Input")},
        {908, QStringLiteral("The password has a maximum of 13 characters. It can only be letters and numbers.")},
        {909, QStringLiteral("Enter new password")},
        {910, QStringLiteral("Verify new password")},
        {911, QStringLiteral("Ignore password?")},
        {994, QStringLiteral("Zamo Communication Log: ")},
        {1004, QStringLiteral("The input field was blank. Try again or press Cancel.")},
        {1005, QStringLiteral("The string is too long for a password.")},
        {1006, QStringLiteral("One of the characters is not a number or letter. Please try again.")},
        {1007, QStringLiteral("Entries did not match.  Please retype both passwords.")},
        {1008, QStringLiteral("(ADMINISTRATOR)  Programming and system setting privileges enabled.")},
        {1009, QStringLiteral("(NORMAL)  User has limited privileges.")},
        {1101, QStringLiteral("The database file cannot be used, so Zamo will end. Nothing was written to it.")},
        {1102, QStringLiteral("Database Not Opened")},
        {1103,
         QStringLiteral("The database file is in use by another program. Close that program, then start Zamo again.")},
        {1104,
         QStringLiteral("Some rows of the database file belong to nothing else in it, so Zamo cannot show them:")},
        {1105,
         QStringLiteral("Yes: go on; they will be removed at the next save, and a copy of the file as it is now will "
                        "be kept beside it as %1. No: end Zamo and leave the file as it is.")},
        {1106, QStringLiteral("Database Check")},
        {1107,
         QStringLiteral("The password file cannot be used. Zamo starts at the normal level, and administrator login "
                        "is refused until the file is repaired.")},
        {1108, QStringLiteral("Administrator login is refused: the password file cannot be used.")},
        {1109, QStringLiteral("The settings file cannot be used. Zamo starts with the default settings and cannot keep "
                              "changes to them.")},
        {1230,
         QStringLiteral(
             "Another program changed or rewrote the database file after Zamo opened it. Saving now would erase what "
             "that program did to the file, so nothing was written. Your changes are kept in Zamo but are not saved.")},
        {1231, QStringLiteral("Database Not Saved")},
        {1301, QStringLiteral("Status")},
        {1304, QStringLiteral("Opening the network...")},
        {1305, QStringLiteral("Building the screen...")},
        {1410, QStringLiteral("Saving the Network")},
        {1411, QStringLiteral("%1 of %2 records written")},
        {1412, QStringLiteral("Opening the Network")},
        {1413, QStringLiteral("%1 of %2 records read")},
        {2139, QStringLiteral("%1 records read")},
        {1414,
         QStringLiteral("Zamo cannot write to the database file: the file or its folder is read-only. Zamo will end; "
                        "nothing was written to the file.\n\nAllow your user account to change the file and its "
                        "folder (in their properties, or ask the computer's administrator), then start Zamo again.")},
        {1415, QStringLiteral("Zamo can keep your changes in a new file beside the database file, so that neither "
                              "program's work is lost:\n\n%1\n\nThe database file stays as the other program left "
                              "it. Save your changes into the new file?")},
        {1416, QStringLiteral("Your changes were saved into the new file:\n\n%1\n\nThe database file was not "
                              "changed and still holds the other program's work.")},
        {1417, QStringLiteral("Changes Saved in a New File")},
        {1475, QStringLiteral("There is no space left on the disk.")},
        {1476, QStringLiteral("You are not allowed to write to this folder or file.")},
        {1477, QStringLiteral("The disk or folder can only be read.")},
        {1478, QStringLiteral("The folder does not exist.")},
        {1700, QStringLiteral(
                   "Zamo cannot write in its folder: the folder is read-only, so Zamo cannot keep its communication "
                   "log there. Zamo will end; nothing was written.\n\nAllow your user account to change the folder (in "
                   "its properties, or ask the computer's administrator), then start Zamo again.")},
        {1701, QStringLiteral("The database file looks damaged, so Zamo did not copy it over its backup:\n\n%1\n\n%2")},
        {1702,
         QStringLiteral("The database file is no longer there, so Zamo had nothing to copy to its backup:\n\n%1")},
        {1703, QStringLiteral("The backup was kept as it was: it holds the network as it stood the last time Zamo "
                              "ended with a whole database file.\n\n%1\n\nTo go back to it, end Zamo, copy it over the "
                              "database file under the name %2, then start Zamo again.")},
        {1704, QStringLiteral("Database Backup")},
        {1705, QStringLiteral(
                   "The database file is no longer there (it may have been deleted, moved or renamed), so your changes "
                   "could not be saved into it:\n\n%1\n\nZamo still holds the network with all your changes.")},
        {1706, QStringLiteral(
                   "The folder of the database file is no longer there (it may have been moved, renamed or deleted), "
                   "so your changes could not be saved:\n\n%1\n\nZamo still holds the network with all your changes.")},
        {1707,
         QStringLiteral("The database file looks damaged, or is no longer a Zamo database, so your changes could not "
                        "be saved into it:\n\n%1\n\n%2\n\nZamo still holds the network with all your changes.")},
        {1708,
         QStringLiteral("The database file cannot be written: the file or its folder is read-only, so your changes "
                        "could not be saved into it:\n\n%1\n\nZamo still holds the network with all your changes.")},
        {1709, QStringLiteral("Zamo can keep the network in a new file beside the database file:\n\n%1\n\nSave the "
                              "network into the new file?")},
        {1710, QStringLiteral("The folder of the database file cannot take a new file. Zamo can keep the network in a "
                              "new file in a folder you choose. Choose a folder now?")},
        {1711, QStringLiteral("The network was saved into the new file:\n\n%1")},
        {1712, QStringLiteral("The new file also holds the stored watering history.")},
        {1713, QStringLiteral("The new file holds the network without its stored watering: the watering history could "
                              "not be read from the database file.")},
        {1714, QStringLiteral(
                   "The new file could not be written in the folder:\n\n%1\n\n%2\n\nChoose another folder for it?")},
        {1715, QStringLiteral("Choose a Folder for the New File")},
        {1716, QStringLiteral("No earlier backup was found in its place:\n\n%1")},
        {1717, QStringLiteral("The file is empty.")},
        {1718, QStringLiteral("The file is not a whole database: it may have been cut short, overwritten in part or "
                              "replaced by another kind of file.")},
        {1980, QStringLiteral("Writing the program version into the database file")},
        {2160, QStringLiteral("Starting the communication log")},
    });
    // What the database file's life says (DbFileLife), in the program's own English table.
    const std::shared_ptr<zamo::TextProvider> file = zamo::createTextProvider(0);
    // The range stops at 1939; 1940 to 1944 come with the list after it. Numbers the program's
    // table lacks are skipped here. The list below also skips numbers that already have a text, so
    // 1475 to 1478 keep the wording written above while 1479 comes from the program's table. The
    // last loop copies its three numbers without asking, so they have to exist there.
    for (int number = 1900; number < 1940; ++number)
        if (file->has(number)) texts->set(number, file->text(number));
    // And what its writes and their table say at the save, the kept copy, the export and the printout.
    for (const int number : {635,  1475, 1476, 1477, 1478, 1479, 1480, 1581, 1720, 1721, 1940, 1941, 1942,
                             1943, 1944, 2120, 2121, 2122, 2123, 2124, 2125, 2126, 2127, 2128, 2129, 2231,
                             2232, 2233, 2234, 2235, 2236, 2237, 2238, 2346, 2347, 2348, 2350, 2354, 2355})
        if (!texts->has(number) && file->has(number)) texts->set(number, file->text(number));
    // And the captions of the exit backup's progress window.
    for (const int number : {2356, 2357, 2358}) texts->set(number, file->text(number));
    // Each call builds a new table, so a text that one test sets or replaces does not reach the
    // table of another.
    return texts;
}

// The settings and password files of a test, in a folder of its own (an INI settings file and a
// security file), the program's settings and passwords in memory (digested with few iterations,
// tests only), scripted boxes and the shell's texts: what reading and writing the settings, and the
// windows that do it, use without a run's context.
struct SettingsParts {
    // The folder is already there when this body runs, since members are made before it. The texts
    // have to come before the boxes, which are handed the pointer: in the other order the boxes
    // would get a null table.
    SettingsParts()
    {
        texts = shellTexts();
        boxes = std::make_shared<ScriptedBoxes>(texts);
        // filePath only joins the folder and the name; it neither looks for the file nor creates
        // it. A test that wants a file with certain contents can write it under the same name in
        // dir.
        settings = std::make_shared<zam::IniSettingsStore>(dir.filePath(QStringLiteral("Zamo.ini")));
        // A second file beside the settings, so a test can damage or replace one of the two and
        // leave the other as it was.
        security = std::make_shared<zamo::SecurityStore>(dir.filePath(QStringLiteral("Zamo-Security.ini")));
        settingsMgr = std::make_shared<zamo::SettingsMgr>();
        passwords = std::make_shared<zamo::PasswordMgr>(zamo::PasswordDigest::kMinIterations);
        // Done here once, so that CoreServices, which takes over only the pointer, starts with the
        // same passwords already set up.
        passwords->InitPasswords();
    }
    // The ports of reading and writing the settings, over the parts above.
    zamo::RegistryPorts registry() const
    {
        // The pointers are followed at the time of the call, so none of the first five parts may
        // be null. The texts go in as a plain pointer that does not keep the table alive: this
        // object, or another owner of the table, has to outlive the use of the ports.
        return {*settings, *security, *settingsMgr, *passwords, {*boxes, texts.get()}};
    }

    // Declared first and so destroyed last: the parts below let go of their stores before the
    // folder and the files in it are removed. A test that keeps a store longer than this object
    // holds one whose folder is gone.
    QTemporaryDir dir;
    std::shared_ptr<zamo::MapTextProvider> texts;
    std::shared_ptr<ScriptedBoxes> boxes;
    // Held by its interface, unlike the texts and boxes, whose own types let a test set a text or
    // read the boxes shown.
    std::shared_ptr<zam::SettingsStore> settings;
    std::shared_ptr<zamo::SecurityStore> security;
    std::shared_ptr<zamo::SettingsMgr> settingsMgr;
    std::shared_ptr<zamo::PasswordMgr> passwords;
};

// A context of the shell over the parts above, with a fixed clock; withTexts false leaves the run
// without texts (the settings are read before the language is known).
struct CoreServices : SettingsParts {
    // The parts are complete before this body runs, and only pointers are copied. After a test
    // replaces services.settings, the member settings still leads to the first store. The
    // registry() below reads the slots and so follows the replacement, while the one of
    // SettingsParts reads the members. It is not virtual, so a call through a SettingsParts
    // reference gets the members' version.
    explicit CoreServices(bool withTexts = true)
    {
        services.settings = settings;
        services.security = security;
        services.settingsMgr = settingsMgr;
        services.passwords = passwords;
        // Stands at 9:30 on 1 December 2026. Only the context's slot gets this clock:
        // zam::setClock is not called here, so a test of code that reads the library's clock has
        // to pin that one itself.
        services.clock = std::make_shared<zam::FixedClock>(zam::DateTime::fromParts(2026, 12, 1, 9, 30));
        services.boxes = boxes;
        // With false only this slot stays empty. The member texts and the boxes still have the
        // full table, so a test can put it into the slot later, as a run does once the language is
        // known.
        if (withTexts) services.texts = texts;
    }
    // The ports of reading and writing the settings as the run gives them (a test may have put
    // other stores into the context).
    zamo::RegistryPorts registry() { return zamo::registryPortsOf(services); }
    // The database file's ports over the context's slots (what a test puts there is read at each use).
    zamo::DatabaseFilePorts databaseFile() { return zamo::databaseFilePortsOf(services); }

    // Destroyed before the parts it shares, so its hold on the stores ends before the temporary
    // folder goes. Slots that the constructor does not fill, such as the system and the dialogs,
    // are left for the test to set.
    zamo::AppServices services;
};

} // namespace zamtest
