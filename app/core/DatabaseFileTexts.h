#pragma once

// The pieces the database file's module (DatabaseFile.h) words its boxes with: the numbers of its
// texts and a path as the user reads it. Nothing here calls back into the module.

#include <QDir>
#include <QString>

namespace zamo::DatabaseFileTexts {

// Text numbers of the file's life.
inline constexpr int kCannotUse = 1101; // "The database file cannot be used, so Zamo will end. ..."
inline constexpr int kNotOpenedTitle = 1102;
inline constexpr int kInUse = 1103;    // "The database file is in use by another program. ..."
inline constexpr int kReadOnly = 1414; // "Zamo cannot write to the database file: ..."
inline constexpr int kNotWhole = 1701; // "The database file looks damaged, so Zamo did not copy it over its backup ..."
inline constexpr int kGone = 1702;     // "The database file is no longer there, so Zamo had nothing to copy ..."
inline constexpr int kKeptAsItWas = 1703; // "The backup was kept as it was ... %1 ... %2 ..."
inline constexpr int kNoWayBack = 2350; // "The file at the backup's name ... no backup Zamo can go back to ...: %1 %2"
inline constexpr int kBackupTitle = 1704;
inline constexpr int kNoBackupYet = 1716;   // "No earlier backup was found in its place: %1"
inline constexpr int kEmptyWords = 1717;    // "The file is empty."
inline constexpr int kNotWholeWords = 1718; // "The file is not a whole database: ..."
inline constexpr int kFolderTarget = 1720;  // "“%1” is a folder, not a file. ..."
inline constexpr int kPipeTarget = 1721;    // "“%1” is a pipe or a device, not a file. ..."
inline constexpr int kMissing = 1900;       // "The database file is missing: %1 ..."
inline constexpr int kOfferBackup = 1901;   // "... the backup ... %1 ... Open the network from the backup? ..."
inline constexpr int kOfferKept = 1902;     // "... a copy of the network kept in a new file ... %1 ... Open ...?"
inline constexpr int kOfferEmpty = 1903;    // "Start with an empty network instead? ..."
inline constexpr int kMissingTitle = 1904;  // "Database File Missing"
inline constexpr int kNewerWords = 1905;    // "... written by a newer version of Zamo: ... %1 ... up to %2."
inline constexpr int kUnknownWords = 1906;  // "The database file's version, “%1”, is no version number ..."
inline constexpr int kFromTemplate =
    1907; // "Zamo began this run with an empty network ... did not copy it over the backup."
inline constexpr int kNoFileToCopy = 1908;  // "The database file's place holds no file ... did not copy it ...: %1 %2"
inline constexpr int kBackupFailed = 1909;  // "Zamo could not write the backup: %1 %2"
inline constexpr int kBackupPlace = 1910;   // "In the backup's place there is no file Zamo may replace: %1 %2"
inline constexpr int kUnreadable = 1911;    // "The database file cannot be read, so Zamo did not copy it ...: %1 %2"
inline constexpr int kRestoreFailed = 1912; // "Zamo could not put the copy in the database file's place: %1 %2 ..."
inline constexpr int kCannotOpen = 1913;   // "This version of Zamo cannot open the database file, so ... backup: %1 %2"
inline constexpr int kFolderWords = 1915;  // "It is a folder, not a file."
inline constexpr int kPipeWords = 1916;    // "It is a named pipe or a socket, not a file."
inline constexpr int kDeviceWords = 1917;  // "It is a device, not a file."
inline constexpr int kLinkWords = 1918;    // "It is a link to a file that is not there."
inline constexpr int kForeignWords = 1919; // "It is no Zamo database: it may be another program's file."
inline constexpr int kUnreadableWords = 1921;     // "Your user account may not read it."
inline constexpr int kForeignObjectsWords = 2231; // "The file holds objects that Zamo never puts ... (%1): ..."
inline constexpr int kTriggersWord = 2232;        // "triggers"
inline constexpr int kViewsWord = 2233;           // "views"
inline constexpr int kVirtualTablesWord = 2234;   // "virtual tables"
inline constexpr int kDenied = 2235; // "Zamo cannot write to the database file: your user account is not allowed ..."
inline constexpr int kSaveDenied = 2236; // "The database file cannot be written: your user account ... %1 ..."
inline constexpr int kOtherAtExit =
    2129; // "The database file now holds another network, “%2”, ... did not copy it ...: %1"
inline constexpr int kNotOffered = 2346;  // "Zamo does not offer its backup ...: %1 %2"
inline constexpr int kSavedAt = 2347;     // "Last saved: %1"
inline constexpr int kKeptThisRun = 2348; // "... your latest changes in a new file ...: %1 ... under the name %2 ..."
inline constexpr int kNotSetAside = 2354; // "... could not move aside the file at the backup's name ...: %1 %2"
inline constexpr int kSetAside = 2355;    // "The file at the backup's name ... moved it aside ...: %1"
inline constexpr int kHeldAtExit =
    2121; // "Another program is writing to the database file ... did not copy it ...: %1"
inline constexpr int kMovedAway =
    2122; // "The database file is missing, and nothing stands beside it ...: %1 ... %2 ..."
inline constexpr int kLastNetwork = 2123; // "the network “%1” (controllers: %2)"
inline constexpr int kOfferSearch = 2124; // "Yes: look for the database file ... No: ... empty network ... Cancel: ..."
inline constexpr int kSearchTitle = 2125; // "Look for the Database File"
inline constexpr int kNotUsable = 2126;   // "Zamo cannot open this file as its network: %1"
inline constexpr int kOpenTitle = 1412;   // "Opening the Network"
inline constexpr int kLookingWhole = 2127; // "Checking the database file"
// The save's (each says the network is still held, and the way on follows it).
inline constexpr int kChangedInPlace = 1230; // "Another program changed or rewrote the database file ..."
inline constexpr int kSaveGone = 1705;       // "The database file is no longer there ... %1 ..."
inline constexpr int kSaveNoFolder = 1706;   // "The folder of the database file is no longer there ... %1 ..."
inline constexpr int kSaveNotWhole =
    1707; // "The database file looks damaged, or is no longer a Zamo database ... %1 ... %2"
inline constexpr int kSaveReadOnly = 1708; // "The database file cannot be written ... read-only ... %1 ..."
inline constexpr int kSaveHeld = 1941;     // "Another program is writing to the database file and holds it ... %1 ..."
inline constexpr int kSaveDiskFull = 1942; // "There is no space left on the disk of the database file ... %1 ..."
// The kept copy's, the export's and the printout's.
inline constexpr int kKeptFolderFailed =
    1714; // "The new file could not be written in the folder: %1 %2 Choose another folder?"
inline constexpr int kExportFailed = 635;    // "Error while accessing the file:" (the file and the reason follow)
inline constexpr int kPrintoutFailed = 1581; // "The PDF file “%1” could not be written. ..." (the reason follows)

// The exit backup's progress window: its title is the backup's box's (kBackupTitle), its captions
// count the copy in megabytes, then the check of the copy.
inline constexpr int kCopyingToBackup = 2356; // "Copying the database file to its backup: %1 of %2 MB"
inline constexpr int kCheckingPages = 2357;   // "Checking the backup's pages: %1 of %2 MB"
inline constexpr int kCheckingRows = 2358;    // "Checking the backup's rows: %1 MB read"

// The progress window of the version stamp, shown only when its write waits on the disk (its title
// is the opening's, kOpenTitle).
inline constexpr int kStampStage = 1980; // "Writing the program's version into the database file"

// Text numbers of the progress windows and of the network kept in a new file.
inline constexpr int kSaveTitle = 1410;      // "Saving the Network"
inline constexpr int kSaveStage = 1411;      // "%1 of %2 records written"
inline constexpr int kOpenStage = 1413;      // "%1 of %2 records read"
inline constexpr int kOpenUntotalled = 2139; // "%1 records read", until the total is known
inline constexpr int kKeepOffer = 1415;    // "... keep your changes in a new file beside the database file ... %1 ..."
inline constexpr int kKept = 1416;         // "Your changes were saved into the new file: %1 ..."
inline constexpr int kKeptTitle = 1417;    // "Changes Saved in a New File"
inline constexpr int kRefusedTitle = 1231; // "Database Not Saved"
inline constexpr int kBesideOffer = 1709;  // "Zamo can keep the network in a new file beside the database file: %1 ..."
inline constexpr int kFolderOffer = 1710;  // "... in a new file in a folder you choose. Choose a folder now?"
inline constexpr int kNetworkKept = 1711;  // "The network was saved into the new file: %1"
inline constexpr int kWithHistory = 1712;  // "The new file also holds the watering history ..."
inline constexpr int kNoHistory = 1713;    // "The new file holds the network without its stored watering ..."
inline constexpr int kNoHistoryCopy =
    2237; // "... the watering history could not be copied in the database file's folder ... %1"
inline constexpr int kChooseFolder = 1715;  // "Choose a Folder for the New File"
inline constexpr int kKeepBeside = 1943;    // "No keeps your network in a new file beside the database file: %1"
inline constexpr int kKeepInFolder = 1944;  // "No keeps your network in a new file in a folder you choose."
inline constexpr int kNotTheNetwork = 2128; // "The new file does not hold the network Zamo has open."

// A path as the user reads it.
inline QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace zamo::DatabaseFileTexts
