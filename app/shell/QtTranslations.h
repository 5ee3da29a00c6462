#pragma once

namespace zamo {

// Puts Qt's own texts (the Yes and No buttons, the print and file dialogs) in the chosen language
// (0 English ... 4 Spanish) from the distribution's Qt translations, replacing the ones an earlier
// call loaded; English needs none. The few print dialog texts the distribution's catalogue lacks come
// from the program's own tables. False when the language's file is not installed: Qt's texts then
// stay English.
bool loadQtTranslations(int languageIndex);

// The chosen language (0 English ... 4 Spanish) for what the program's own tables do not write:
// Qt's own texts (loadQtTranslations) and the month and weekday names of dates, whose order and
// separators stay the region's (zam::Regional).
void applyProgramLanguage(int languageIndex);

} // namespace zamo
