// Qt's own texts (the standard Yes/No buttons, the file, colour, print and
// page set-up dialogs) in the program's language, from the translations
// that come with Qt.
#pragma once

// Replaces the Qt translation of the process with the one for `language`
// (0 German, 1 English, 2 Polish; English needs none). Without the
// translation files Qt's texts stay English.
void ApplyQtTranslations(int language);
