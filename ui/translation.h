#pragma once

class QCoreApplication;

// Qt's own dialogs, buttons and context menus (file and print dialogs, Undo/Copy/Paste) in Chinese,
// as the program's own texts are: Qt's Chinese translation installed on app, and Chinese as the
// default locale for month and weekday names. False when the translation is not installed; the
// program then runs with Qt's English texts.
bool loadQtTranslation(QCoreApplication &app);
