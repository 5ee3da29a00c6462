/*
 * Turns a fixed two-language table into a text provider that holds one language. Each row pairs a
 * number with both wordings; a call walks the whole table, picks one wording per row and files it
 * in a new provider under the row's number. The language is therefore settled when the provider is
 * built, and a test that needs both languages asks for two providers. The table is constant and
 * each call builds its own provider, so what one test changes in its provider does not reach
 * another's.
 */
#pragma once

// The texts the dialog tests need, in English and French, as the text provider gives them by number.

#include "core/TextProvider.h"

#include <memory>

namespace dlgtest {

// A plain aggregate, so the table can be written as brace lists. The order of the fields is the
// order of the values in each row: swapping the two wordings here would swap the languages without
// any compile error, since both have the same type.
struct TextRow {
    // The key the text is filed under; the position of a row in the table plays no part in it.
    int number;
    // UTF-8 bytes of a string literal, which live as long as the program, so a row owns nothing
    // and frees nothing. This wording is also used for a language other than 1.
    const char* en;
    const char* fr;
};

// Being inline gives the program one shared table however many sources include this header. Long
// texts are split into adjacent literals that the compiler joins, as in row 1308, so the comma
// between the English and the French matters: without it both would run together in the first
// wording and the second would be left null. Numbers 146 and 430 each have two rows with the same
// wording, so a change to one belongs in both. The trailing spaces in rows such as 164 and 234 are
// part of the text.
inline const TextRow kTexts[] = {
    {104, "&OK", "&OK"},
    {125, "&Cancel", "&Annuler"},
    {133, "Alarm Information", "Informations sur les alarmes"},
    {134, "Site", "Site"},
    {135, "Controller", "Programmateur"},
    {136, "Date", "Date"},
    {137, "Time", "Heure"},
    {138, "Duration", "Durée"},
    {139, "Description", "Description"},
    {140, "Alarm(s):", "Alarme(s) :"},
    {141, "Watering Event Information", "Informations sur les arrosages"},
    {142, "Station", "Station"},
    {143, "Start Time", "Heure de début"},
    {146, "Event(s)", "Événement(s)"},
    {193, "&Print", "&Imprimer"},
    {144, "Program", "Programme"},
    {146, "Event(s)", "Événement(s)"},
    {147, "Non Water Window Information", "Fenêtres sans arrosage"},
    {148, "Type", "Type"},
    {149, "End Time", "Heure de fin"},
    {150, "Repeats", "Répétition"},
    {151, "Notes", "Notes"},
    {152, "Non Water Window(s)", "Fenêtre(s) sans arrosage"},
    {153, "Hydraulic Conflicts", "Conflits hydrauliques"},
    {154, "Overflow", "Dépassement"},
    {155, "Conflicting Devices", "Appareils en conflit"},
    {156, "Conflict Day(s)", "Jour(s) de conflit"},
    {157, "Communications Report", "Rapport de communication"},
    {158, "Name", "Nom"},
    {159, "Device", "Appareil"},
    {160, "Report", "Rapport"},
    {161, "Status of communications between PC and site interfaces:",
     "État des communications entre le PC et les interfaces de site :"},
    {162, "Edit", "Modifier"},
    {163, "Delete", "Supprimer"},
    {164, "Special Event Notes ", "Notes d'événements spéciaux "},
    {165, "Date Created", "Date de création"},
    {166, "Text", "Texte"},
    {215, "Rain off programming", "Programmation arrêt pluie"},
    {216, "Select the number of days to be off (1-7):", "Nombre de jours d'arrêt (1-7) :"},
    {217, "Season adjust programming", "Programmation de l'ajustement saisonnier"},
    {218, "Set the value for the season adjust (10%-150%)", "Valeur de l'ajustement saisonnier (10%-150%)"},
    {219, "(6 or 9)", "(6 ou 9)"},
    {220, "Number of stations", "Nombre de stations"},
    {221, "Run time value", "Durée d'arrosage"},
    {222, "Set the run time value (0-30)", "Réglez la durée d'arrosage (0-30)"},
    {226, "Yearly", "Annuelle"},
    {227, "Monthly", "Mensuelle"},
    {228, "Weekly", "Hebdomadaire"},
    {230, "Recurrence of note:", "Récurrence de la note :"},
    {231, "Input note text:", "Texte de la note :"},
    {234, "Special event note for ", "Note d'événement spécial du "},
    {235, "On/Off setting", "Marche/Arrêt"},
    {236, "Turn off", "Arrêter"},
    {237, "Turn on", "Mettre en marche"},
    {238, "This will set the controller to 'On/Off' disregarding the 'Off' date setting and the 'Rain Off' setting. ",
     "Le programmateur sera mis en marche ou arrêté sans tenir compte des dates d'arrêt ni de l'arrêt pluie. "},
    {266, "Never", "Jamais"},
    {280, "Response", "Réponse"},
    {336, "Print Home", "Imprimer l'accueil"},
    {337, "Printing...", "Impression..."},
    {338, "Print Program", "Imprimer le programme"},
    {339, "Print Overview", "Imprimer la vue d'ensemble"},
    {340, "Print Analysis", "Imprimer l'analyse"},
    {341, "Program Verification", "Vérification de la programmation"},
    {342, "Verifying...", "Vérification..."},
    {343, "Analysis", "Analyse"},
    {344, "Computing...", "Calcul..."},
    {345, "Overview", "Vue d'ensemble"},
    {346, "Refreshing...", "Actualisation..."},
    {351, "Database Creation", "Création de la base"},
    {352, "Compiling database...", "Compilation de la base..."},
    {359, "Program Selection", "Sélection du programme"},
    {360, "Program D", "Programme D"},
    {361, "Program C", "Programme C"},
    {362, "Program B", "Programme B"},
    {363, "Program A", "Programme A"},
    {364, "Select program to turn on:", "Programme à lancer :"},
    {396, "Station Selection", "Sélection de la station"},
    {399, "Select station to turn on:", "Station à lancer :"},
    {430, "Yes", "Oui"},
    {431, "No", "Non"},
    {614, "There are no stations in the database. This tool can not be used.",
     "La base ne contient aucune station. Cet outil ne peut pas être utilisé."},
    {430, "Yes", "Oui"},
    {624, "Total water flow", "Débit total"},
    {641, "There is no station information. Please call distributor.",
     "Aucune information de station. Veuillez appeler le distributeur."},
    {642, "Database Error", "Erreur de base de données"},
    {643, "Another note was found associated with this date. Do you want to add another one?",
     "Une note existe déjà à cette date. Voulez-vous en ajouter une autre ?"},
    {644, "Add Note", "Ajouter une note"},
    {645, "There are notes associated with this date.", "Il y a des notes associées à cette date."},
    {646, "Note Not Found", "Note introuvable"},
    {647, "Are you sure you want to delete this note?", "Voulez-vous vraiment supprimer cette note ?"},
    {648, "Delete Note", "Supprimer la note"},
    {868, "Select the number of stations:", "Choisissez le nombre de stations :"},
    {906, "Select option:", "Choisissez :"},
    {1065, "Automatic Verification", "Vérification automatique"},
    {1068, "Do not show this message again", "Ne plus afficher ce message"},
    {1069, "The programming has changed. Do you want to verify it now for the coming days?",
     "La programmation a changé. Voulez-vous la vérifier maintenant pour les jours à venir ?"},
    {1086, "None of this controller's stations can be reached by this command.",
     "Aucune station de ce programmateur ne peut être atteinte par cette commande."},
    {1207, "Change this value with the Up and Down arrow keys or the arrows beside it; it cannot be typed.",
     "Cette valeur se change avec les flèches Haut et Bas du clavier ou les flèches à côté de la case ; elle ne "
     "se tape pas."},
    {1301, "Status", "État"},
    {1307, "Synchronize Site", "Synchroniser le site"},
    {1308,
     "You have changed a sensor alarm setting.  This change will not take effect until the next Zamo "
     "Synchronization with this site.\n\nDo you want to Synchronize this site now?",
     "Vous avez modifié le réglage d'alarme d'un capteur. La modification ne prendra effet qu'à la prochaine "
     "synchronisation de Zamo avec ce site.\n\nVoulez-vous synchroniser ce site maintenant ?"},
    {1309, "No (sync later)", "Non (plus tard)"},
};

// The provider of one language: 0 English, 1 French.
inline std::shared_ptr<zamo::MapTextProvider> texts(int language)
{
    // Starts from an empty map, so it holds no text from elsewhere before the loop. The language
    // number is passed on unchanged, even when it is neither 0 nor 1.
    auto provider = std::make_shared<zamo::MapTextProvider>(QHash<int, QString>{}, language);
    // Only 1 selects French: for row 135, language 1 files "Programmateur", while 0 or 2 files
    // "Controller". The bytes are decoded explicitly as UTF-8 to keep accents such as those in
    // "Durée", which requires this header to be saved in that encoding.
    for (const auto& row : kTexts) provider->set(row.number, QString::fromUtf8(language == 1 ? row.fr : row.en));
    // The caller shares ownership and may still set further texts on the provider.
    return provider;
}

} // namespace dlgtest
